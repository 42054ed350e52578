/*
 * Checks the slew limiter, the one-pole and the interpolating one-pole against exact step sizes,
 * coefficients, ramp lengths and end values. Most tests build a smoother, pass it through Prepare,
 * set a value and a target, and then count Next calls or read the getters. The last part builds
 * two smoothers in the same state and requires ProcessBlock to give what the same number of Next
 * calls gives, including the state left behind. Where a glide must end on its target the
 * comparison is exact, since a near miss would keep the smoother busy.
 */
#include "engine/dsp/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

// At this rate a time of 0.1 is 4800 calls, 0.01 is 480 and 0.001 is 48; the expected numbers
// below build on that.
constexpr double kSmootherRate = 48000.0;

// One overload per value type, because the float and double bases are separate types. Segments are
// set before this call where a test needs them, so UpdateCoefficients runs with the final
// settings.
void Prepare(Smoother<float>& smoother, double rate = kSmootherRate, std::uint32_t steps = 1)
{
    smoother.SetSampleRate(static_cast<float>(rate));
    smoother.SetStepsPerCall(steps);
    smoother.UpdateCoefficients();
}

void Prepare(Smoother<double>& smoother, double rate = kSmootherRate, std::uint32_t steps = 1)
{
    smoother.SetSampleRate(rate);
    smoother.SetStepsPerCall(steps);
    smoother.UpdateCoefficients();
}

TEST(SmootherSRL, RampsAtRangePerTimeAndHoldsAtTheTarget)
{
    SmootherSRL smoother(0.1f, 1.0f);
    Prepare(smoother);
    // The step is range / (time x rate): 1 / (0.1 x 48000) = 1/4800 per call.
    EXPECT_FLOAT_EQ(smoother.GetStep(), 1.0f / 4800.0f);

    // Single-precision accumulation may need one call more than the exact 4800.
    smoother.SetValue(0.0f);
    smoother.SetTarget(1.0f);
    // The loop counts the calls that did not return 1, and the increment after it adds the one
    // that did. The limit of 10000 keeps a ramp that misses the target from looping forever.
    int calls = 0;
    while (smoother.Next() != 1.0f && calls < 10000)
        ++calls;
    ++calls;
    EXPECT_GE(calls, 4800);
    EXPECT_LE(calls, 4801);
    EXPECT_FALSE(smoother.IsGliding());
    for (int call = 0; call < 10; ++call)
        EXPECT_EQ(smoother.Next(), 1.0f);
}

TEST(SmootherSRL, StepsPerCallScaleTheStep)
{
    SmootherSRL smoother(0.1f, 2.0f);
    Prepare(smoother, kSmootherRate, 48);
    // 48 steps per call make one call worth 48 samples: 2 x 48 / 4800 = 0.02.
    EXPECT_FLOAT_EQ(smoother.GetStep(), 2.0f * 48.0f / 4800.0f);
}

TEST(SmootherSRL, LastStepLandsExactlyOnTheTarget)
{
    SmootherSRL smoother(0.1f, 1.0f);
    Prepare(smoother);
    const float step = smoother.GetStep();
    // The distances are all shorter than one step of 1/4800, from both sides, so adding a full
    // step would overshoot the target.
    struct Case
    {
        const char* name;
        float start;
        float target;
    };
    const std::vector<Case> cases{
        {"half a step above", 0.25f, 0.25f + 0.5f * step},
        {"half a step below", 0.25f, 0.25f - 0.5f * step},
        {"just under a step above", 0.5f, 0.5f + 0.99f * step},
        {"just under a step below", 0.5f, 0.5f - 0.99f * step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smoother.SetCurrentAndTarget(c.start, c.target);
        // Compared without tolerance: the last step has to assign the target, as a sum could
        // differ in the last bit and leave IsGliding true.
        EXPECT_EQ(smoother.Next(), c.target);
        EXPECT_FALSE(smoother.IsGliding());
    }
}

TEST(SmootherLPF, CoefficientCoversAllButEToTheMinusFiveInOneTime)
{
    SmootherLPF smoother(0.01);
    Prepare(smoother);
    // 0.01 s is 480 calls, so c = exp(-5/480), about 0.98964, is the part of the distance left
    // after one call. The first call from 0 to 1 therefore returns about 0.01036.
    const double c = std::exp(-5.0 / 480.0);
    EXPECT_DOUBLE_EQ(smoother.GetCoefficient(), c);

    smoother.SetValue(0.0);
    smoother.SetTarget(1.0);
    EXPECT_FLOAT_EQ(smoother.Next(), static_cast<float>(1.0 - c));
    // Counting starts at 1 because the checked call above was the first of the 480. After them
    // c^480 = e^-5, about 0.0067, of the way is left and the current value is about 0.9933.
    for (int call = 1; call < 480; ++call)
        smoother.Next();
    EXPECT_NEAR(smoother.GetCurrent(), 1.0 - std::exp(-5.0), 1e-9);
}

TEST(SmootherLPF, TimeNotAboveOnePicoSecondIsReplaced)
{
    // Zero and negative times would give no usable coefficient. The limit itself is in the list to
    // show that it comes out unchanged.
    for (const double time : {0.0, -1.0, 1e-12}) {
        SCOPED_TRACE(time);
        EXPECT_EQ(SmootherLPF(time).GetTime(), 1e-12);
    }
    EXPECT_EQ(SmootherLPF(0.5).GetTime(), 0.5);
}

TEST(SmootherLPF, SetTargetSetsTheSnapThresholdOnlyForANewTarget)
{
    SmootherLPF smoother(0.01);
    Prepare(smoother);
    EXPECT_EQ(smoother.GetSnapThreshold(), 1e-12);

    struct Case
    {
        double target;
        double threshold;
    };
    // The threshold is the target's magnitude times 1e-12 with a floor of 1e-20. So -4 gives
    // 4e-12, while 1e-9 would give 1e-21 and is raised to the floor, as is 0.
    for (const Case c : {Case{2.0, 2e-12}, Case{-4.0, 4e-12}, Case{0.0, 1e-20}, Case{1e-9, 1e-20}}) {
        SCOPED_TRACE(c.target);
        smoother.SetValue(0.5);
        smoother.SetTarget(c.target);
        EXPECT_DOUBLE_EQ(smoother.GetSnapThreshold(), c.threshold);
    }

    // Same target again: nothing restarts, the glide goes on.
    smoother.SetValue(0.0);
    smoother.SetTarget(1.0);
    smoother.Next();
    const double current = smoother.GetCurrent();
    // This puts the smoother back at the same point of its glide with 1.0 already as target, so
    // the SetTarget below is a true repeat.
    smoother.SetCurrentAndTarget(current, 1.0);
    smoother.SetTarget(1.0);
    EXPECT_EQ(smoother.GetSnapThreshold(), 1e-12);
    EXPECT_EQ(smoother.GetCurrent(), current);

    // NaN counts as equal: the target stays.
    smoother.SetTarget(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(smoother.GetTarget(), 1.0);

    // SetValue and SetCurrentAndTarget keep the threshold.
    smoother.SetValue(1000.0);
    // 3000 set through SetTarget would have given 3e-9; the value checked below still comes from
    // the last new target, 1.0.
    smoother.SetCurrentAndTarget(5.0, 3000.0);
    EXPECT_EQ(smoother.GetSnapThreshold(), 1e-12);
}

TEST(SmootherLPF, GlideEndsExactlyOnTheTarget)
{
    SmootherLPF smoother(0.01);
    Prepare(smoother);
    smoother.SetValue(0.0);
    smoother.SetTarget(0.7);
    int calls = 0;
    // The distance shrinks by about 0.98964 per call, so it drops below 0.7 x 1e-12 after some
    // 2650 calls. The limit only matters if the glide fails to end.
    while (smoother.IsGliding() && calls < 100000) {
        smoother.Next();
        ++calls;
    }
    EXPECT_FALSE(smoother.IsGliding());
    EXPECT_EQ(smoother.GetCurrent(), 0.7);
    // The state is double but Next returns float, hence 0.7 above and 0.7f here.
    EXPECT_EQ(smoother.Next(), 0.7f);
}

TEST(SmootherInterpLPF, MovingTargetArrivesAfterNCalls)
{
    SmootherInterpLPF smoother(0.01);
    smoother.SetSegments(64);
    Prepare(smoother);
    smoother.SetValue(0.0);
    smoother.SetTarget(1.0);
    EXPECT_TRUE(smoother.IsRamping());
    // Calls 1 to 63 leave the linear ramp one segment short, at 63/64 = 0.984375. The 64th must
    // land on 1.0 exactly, without the rounding error of 64 additions.
    for (int call = 1; call < 64; ++call)
        smoother.Next();
    EXPECT_LT(smoother.GetMovingTarget(), 1.0);
    EXPECT_NEAR(smoother.GetMovingTarget(), 63.0 / 64.0, 1e-12);
    smoother.Next();
    EXPECT_EQ(smoother.GetMovingTarget(), 1.0);
    EXPECT_FALSE(smoother.IsRamping());

    // The same ramp taken in one block of 64 has to finish in the same way as the single calls.
    std::vector<float> block(64);
    smoother.SetValue(0.0);
    smoother.SetTarget(1.0);
    smoother.ProcessBlock(block.data(), 64);
    EXPECT_EQ(smoother.GetMovingTarget(), 1.0);
    EXPECT_FALSE(smoother.IsRamping());
}

TEST(SmootherInterpLPF, NewTargetMidRampRestartsFromTheMovingTarget)
{
    SmootherInterpLPF smoother(0.01);
    smoother.SetSegments(64);
    Prepare(smoother);
    smoother.SetValue(0.0);
    smoother.SetTarget(1.0);
    for (int call = 0; call < 32; ++call)
        smoother.Next();
    // The checks below start from this halfway point, 32/64, so the test stops here if it is
    // missed.
    ASSERT_NEAR(smoother.GetMovingTarget(), 0.5, 1e-12);

    smoother.SetTarget(0.0);
    smoother.Next();
    // The new ramp spreads the remaining 0.5 over a full 64 calls, whatever was left of the old
    // one: one call moves it by 0.5/64 to 0.4921875.
    EXPECT_NEAR(smoother.GetMovingTarget(), 0.5 - 0.5 / 64.0, 1e-12);
    for (int call = 1; call < 64; ++call)
        smoother.Next();
    EXPECT_EQ(smoother.GetMovingTarget(), 0.0);
}

TEST(SmootherInterpLPF, SetCurrentAndTargetStartsARampOnlyForDifferentValues)
{
    SmootherInterpLPF smoother(0.01);
    smoother.SetSegments(8);
    Prepare(smoother);
    smoother.SetCurrentAndTarget(0.25, 0.25);
    EXPECT_FALSE(smoother.IsRamping());
    // With value and target equal there is nothing to interpolate, so the first call already
    // returns the value.
    EXPECT_EQ(smoother.Next(), 0.25f);

    smoother.SetCurrentAndTarget(0.0, 2.0);
    EXPECT_TRUE(smoother.IsRamping());
    smoother.Next();
    // One of 8 segments from 0 to 2 is 0.25.
    EXPECT_DOUBLE_EQ(smoother.GetMovingTarget(), 0.25);
}

TEST(Smoother, ResetThenNextReturnsTheValueOnEverySubclass)
{
    SmootherSRL slewLimiter(0.1f, 1.0f);
    SmootherLPF onePole(0.01);
    SmootherInterpLPF interpolating(0.01);
    interpolating.SetSegments(16);
    Prepare(slewLimiter);
    Prepare(onePole);
    Prepare(interpolating);
    // All three are left in mid-glide, so that leftover target or ramp state would show in the
    // first Next after Reset.
    slewLimiter.SetCurrentAndTarget(0.9f, 0.1f);
    onePole.SetCurrentAndTarget(0.9, 0.1);
    interpolating.SetCurrentAndTarget(0.9, 0.1);

    // Reset and Next are reached through the base types. A subclass with state of its own, such as
    // a moving target, must have that reset as well, or its first result would drift away from
    // 0.3.
    Smoother<float>& floatBase = slewLimiter;
    Smoother<double>& doubleBase = onePole;
    Smoother<double>& interpolatingBase = interpolating;
    floatBase.Reset(0.3f);
    doubleBase.Reset(0.3);
    interpolatingBase.Reset(0.3);
    EXPECT_EQ(floatBase.Next(), 0.3f);
    EXPECT_EQ(doubleBase.Next(), 0.3f);
    EXPECT_EQ(interpolatingBase.Next(), 0.3f);
}

// Block forms against count calls of Next from the same state.
template <typename Make>
void ExpectBlockMatchesNext(const Make& make, std::uint32_t count, float tolerance)
{
    // The factory runs twice, so it must build the same state on both calls; the results are only
    // comparable from equal starts.
    auto stepwise = make();
    auto blockwise = make();
    // One extra element holds a marker no smoother here produces, which reveals a write past
    // count.
    std::vector<float> block(count + 1, -123.0f);
    blockwise->ProcessBlock(block.data(), count);
    EXPECT_EQ(block[count], -123.0f) << "wrote past the block";
    for (std::uint32_t k = 0; k < count; ++k) {
        const float expected = stepwise->Next();
        // Stops at the first differing sample, since later ones would mostly repeat the same
        // failure.
        ASSERT_NEAR(block[k], expected, tolerance) << "sample " << k;
    }
    EXPECT_NEAR(blockwise->GetCurrent(), stepwise->GetCurrent(), tolerance);
    EXPECT_EQ(blockwise->IsGliding(), stepwise->IsGliding());
    // Both continue alike.
    EXPECT_NEAR(blockwise->Next(), stepwise->Next(), tolerance);
}

TEST(SmootherBlockForms, MatchNextCalls)
{
    // Each of these lambdas returns a factory. The inner one captures by copy because start and
    // target are parameters of the outer call and are gone when the factory runs.
    auto slewLimiter = [](float start, float target) {
        return [=] {
            auto smoother = std::make_unique<SmootherSRL>(0.001f, 1.0f);
            Prepare(*smoother);
            smoother->SetCurrentAndTarget(start, target);
            return smoother;
        };
    };
    auto onePole = [](double start, double target) {
        return [=] {
            auto smoother = std::make_unique<SmootherLPF>(0.001);
            Prepare(*smoother);
            smoother->SetValue(start);
            smoother->SetTarget(target);
            return smoother;
        };
    };
    auto interpolating = [](double start, double target, int segments, int callsBefore) {
        return [=] {
            auto smoother = std::make_unique<SmootherInterpLPF>(0.001);
            smoother->SetSegments(segments);
            Prepare(*smoother);
            smoother->SetValue(start);
            smoother->SetTarget(target);
            // Advances the new smoother past part or all of its ramp, so a block can begin in a
            // later phase.
            for (int call = 0; call < callsBefore; ++call)
                smoother->Next();
            return smoother;
        };
    };

    // The counts place the arrival at different points: 0.2 is 9.6 steps away and is reached on
    // the 10th of 16 calls, 0.1 is 4.8 steps and is reached on the 5th, and 16/48 takes the whole
    // block. The falling glide over 2.0 covers only 32/48 and stays under way.
    struct SlewCase
    {
        const char* name;
        float start;
        float target;
        std::uint32_t count;
    };
    // 0.001 s at 48 kHz: a step of 1/48.
    for (const SlewCase& c : std::vector<SlewCase>{{"idle", 0.5f, 0.5f, 16},
                                                   {"rising, far", 0.0f, 1.0f, 16},
                                                   {"rising, reaches mid-block", 0.0f, 0.2f, 16},
                                                   {"falling, far", 1.0f, -1.0f, 32},
                                                   {"falling, reaches mid-block", 1.0f, 0.9f, 16},
                                                   {"exactly one block away", 0.0f, 16.0f / 48.0f, 16},
                                                   {"odd count", 0.0f, 0.1f, 7}}) {
        SCOPED_TRACE(c.name);
        // The tolerance allows for float rounding, as the block form may add up the steps in
        // another order.
        ExpectBlockMatchesNext(slewLimiter(c.start, c.target), c.count, 1e-5f);
    }

    // With 48 calls per time the distance shrinks by exp(-5/48), about 0.901, per call. A glide
    // from 0 to 1 gets within 1e-12 after about 266 calls, so 4096 samples hold the glide, the
    // snap and a long settled stretch.
    struct OnePoleCase
    {
        const char* name;
        double start;
        double target;
        std::uint32_t count;
    };
    for (const OnePoleCase& c : std::vector<OnePoleCase>{{"idle", 0.5, 0.5, 16},
                                                         {"rising", 0.0, 1.0, 64},
                                                         {"falling", 1.0, -0.5, 64},
                                                         {"snaps within the block", 0.0, 1.0, 4096},
                                                         {"odd count", 0.0, 1.0, 13}}) {
        SCOPED_TRACE(c.name);
        ExpectBlockMatchesNext(onePole(c.start, c.target), c.count, 1e-6f);
    }

    // With 8 segments and 8 calls before, the moving target has arrived while the output still
    // trails it, which leaves only the one-pole part for the block. One segment leaves no linear
    // ramp at all.
    struct InterpCase
    {
        const char* name;
        double start;
        double target;
        int segments;
        int callsBefore;
        std::uint32_t count;
    };
    for (const InterpCase& c : std::vector<InterpCase>{{"ramp of one block", 0.0, 1.0, 64, 0, 64},
                                                       {"falling ramp", 1.0, 0.0, 32, 0, 32},
                                                       {"ramp done, one-pole tail", 0.0, 1.0, 8, 8, 64},
                                                       {"no ramp with N = 1", 0.0, 1.0, 1, 0, 64}}) {
        SCOPED_TRACE(c.name);
        ExpectBlockMatchesNext(interpolating(c.start, c.target, c.segments, c.callsBefore), c.count, 1e-6f);
    }
}

TEST(SmootherBlockForms, OnePoleBlockEndsExactlyOnTheTargetOnceSnapped)
{
    SmootherLPF smoother(0.001);
    Prepare(smoother);
    smoother.SetValue(0.0);
    smoother.SetTarget(0.3);
    std::vector<float> block(4096);
    // The glide is over after a few hundred samples, so the rest of the block has to hold the
    // target exactly rather than creep towards it.
    smoother.ProcessBlock(block.data(), 4096);
    EXPECT_EQ(smoother.GetCurrent(), 0.3);
    EXPECT_FALSE(smoother.IsGliding());
    EXPECT_EQ(block.back(), 0.3f);
}

}  // namespace
}  // namespace Vellmar::dsp
