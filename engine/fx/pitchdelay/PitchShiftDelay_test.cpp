/*
 * Checks the pitch-shifting delay at three levels: its static window and fade laws, the targets
 * and ramp state its getters report, and the audio it renders. The fixture sets plain defaults, a
 * test adds its own settings, and only then is Init called, since the first block places the ramps
 * at the current parameter values. Tests that sweep settings build a new module and rig for each
 * row, so no delay line, ramp or smoother state carries over. Rendered tests judge echoes by peak
 * position and area, shifts by dominant frequency, and stability by finite, bounded output.
 */
#include "engine/fx/pitchdelay/PitchShiftDelay.h"

#include "engine/dsp/ClockSeed.h"
#include "engine/fx/pitchdelay/DelayFxRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::DelayFxRig;
using P = PitchShiftDelay;

// At 48 kHz a block of 48 samples lasts exactly 1 ms, so block counts in these tests read directly
// as milliseconds and 100 ms is 4800 samples.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// A 100 ms delay, no shift, filters wide open, dry input only on the line.
double AreaAround(const std::vector<float>& x, size_t at)
{
    // Sums 17 samples centred on the given index. The caller must keep at + 8 inside the vector.
    // With an index below 8 the unsigned subtraction wraps to a huge start, the loop never runs
    // and the result is 0.
    double sum = 0.0;
    for (size_t i = at - 8; i <= at + 8; ++i)
        sum += x[i];
    return sum;
}

class PitchShiftDelayTest : public ::testing::Test
{
protected:
    PitchShiftDelayTest()
    {
        // A fixed non-zero seed replaces the clock seed, so the spray draws repeat from run to
        // run. Zero would not do, because the random state would then stay at 0.
        delay.SetRandomSeed(0x1234567u);
        delay.SetParameterPlain(P::kPitchShift, 0.0f);
        delay.SetParameterPlain(P::kDetune, 0.0f);
        delay.SetParameterPlain(P::kDelayOffset, 0.0f);
        delay.SetParameterPlain(P::kDelayTimeMs, 100.0f);
        delay.SetParameterPlain(P::kHPFreq, 20.0f);
        delay.SetParameterPlain(P::kLPFreq, 20000.0f);
    }
    // Kept apart from the constructor so that a test can set its parameters, or pass another
    // sample rate, before the module is prepared.
    void Start(float rate = kRate) { delay.Init(rate, kBlock); }

    // Must stay declared before the rig: members are constructed in declaration order and the rig
    // is built from this module.
    P delay{"PitchShiftDelay1"};
    DelayFxRig rig{delay, kBlock, 2};
};

TEST(PitchShiftDelayLaws, WindowLengthFollowsThePitch)
{
    // Small shifts share one window length, still unchanged at 2.6 half steps, so those rows use a
    // tight tolerance. The larger rows work out at about 10 ms per half step: 12 gives 0.120 s and
    // 24 gives 0.240 s. Each pitch is also compared with its negative, because the law must be
    // even.
    const struct
    {
        float halfSteps;
        float seconds;
        float tolerance;
    } rows[] = {
        {0.0f, 0.029985627f, 1e-9f},  {2.0f, 0.029985627f, 1e-9f},  {-2.6f, 0.029985627f, 1e-9f},
        {12.0f, 0.120f, 0.003f},      {-12.0f, 0.120f, 0.003f},     {24.0f, 0.240f, 0.006f},
        {-24.0f, 0.240f, 0.006f},     {2.7f, 0.030f, 0.001f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.halfSteps);
        EXPECT_NEAR(P::WindowSeconds(row.halfSteps), row.seconds, row.tolerance);
        EXPECT_FLOAT_EQ(P::WindowSeconds(row.halfSteps), P::WindowSeconds(-row.halfSteps));
    }
}

TEST(PitchShiftDelayLaws, CrossfadeShapes)
{
    // With a fade of 0.2, a ramp value of 0.05 is a quarter of the way in: the raised cosine gives
    // 0.5 - 0.5 cos(pi/4) = 0.1464 and the line gives 0.25. At 0.95 the distance to the end is
    // again 0.05, so the sine gives sin(pi/8) = 0.3827. Plateau rows with tolerance 0 demand a
    // gain of exactly 1.
    const struct
    {
        float (*shape)(float, float);
        const char* name;
        float a;
        float fade;
        float expected;
        float tolerance;
    } rows[] = {
        {P::RaisedCosineFade, "raised cosine", 0.0f, 0.2f, 0.0f, 1e-6f},
        {P::RaisedCosineFade, "raised cosine", 0.1f, 0.2f, 0.5f, 1e-6f},
        {P::RaisedCosineFade, "raised cosine", 0.2f, 0.2f, 1.0f, 1e-6f},
        {P::RaisedCosineFade, "raised cosine", 0.5f, 0.2f, 1.0f, 0.0f},
        {P::RaisedCosineFade, "raised cosine", 0.9f, 0.2f, 0.5f, 1e-5f},
        {P::RaisedCosineFade, "raised cosine", 1.0f, 0.2f, 0.0f, 1e-6f},
        {P::RaisedCosineFade, "raised cosine", 0.05f, 0.2f, 0.1464f, 2e-3f},
        {P::SineFade, "quarter sine", 0.0f, 0.2f, 0.0f, 1e-6f},
        {P::SineFade, "quarter sine", 0.1f, 0.2f, 0.7071f, 1e-3f},
        {P::SineFade, "quarter sine", 0.2f, 0.2f, 1.0f, 1e-6f},
        {P::SineFade, "quarter sine", 0.95f, 0.2f, 0.3827f, 2e-3f},
        {P::LinearFade, "linear", 0.05f, 0.2f, 0.25f, 1e-6f},
        {P::LinearFade, "linear", 0.95f, 0.2f, 0.25f, 1e-5f},
        {P::LinearFade, "linear", 0.6f, 0.2f, 1.0f, 0.0f},
        // A fade fraction of 0 is 1e-8: a hard switch at the ends.
        {P::RaisedCosineFade, "raised cosine", 0.0f, 0.0f, 0.0f, 1e-6f},
        {P::RaisedCosineFade, "raised cosine", 0.5f, 0.0f, 1.0f, 0.0f},
        {P::LinearFade, "linear", 1e-3f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.name << " a " << row.a << " fade " << row.fade);
        EXPECT_NEAR(row.shape(row.a, row.fade), row.expected, row.tolerance);
    }
}

TEST_F(PitchShiftDelayTest, TempoIsOneHundredUntilTheFirstBlock)
{
    // The tempo comes from the process context, so the built-in 100 holds until a block delivers
    // the rig's 90.
    EXPECT_FLOAT_EQ(delay.GetTempo(), 100.0f);
    Start();
    rig.tempo = 90.0f;
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    EXPECT_FLOAT_EQ(delay.GetTempo(), 90.0f);
}

TEST_F(PitchShiftDelayTest, SyncedDelayTargets)
{
    // At 100 BPM index 3 is one beat, 0.6 s; the triplet takes two thirds of it (0.4 s) and the
    // dotted type one and a half times (0.9 s). The 4 s limit applies before that factor, which is
    // why the negative tempo with a triplet gives 4 x 2/3 = 2.667 s and not 4 s.
    const struct
    {
        float tempo;
        float index;
        float type;
        float seconds;
    } rows[] = {
        {120.0f, 5.0f, 2.0f, 3.0f},   // a bar, dotted
        {30.0f, 8.0f, 2.0f, 4.02f},   // 64 s: 4 s, dotted 6 s, then the line's 4.02 s
        {100.0f, 3.0f, 0.0f, 0.6f},
        {100.0f, 3.0f, 1.0f, 0.4f},
        {100.0f, 3.0f, 2.0f, 0.9f},
        {120.0f, 0.0f, 0.0f, 0.0625f},
        {0.0f, 0.0f, 0.0f, 4.0f},     // no tempo: the longest time
        {-60.0f, 3.0f, 1.0f, 4.0f * 0.6666667f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.tempo << " BPM, index " << row.index << ", type " << row.type);
        P synced("Synced");
        synced.SetParameterPlain(P::kMidiSync, 1.0f);
        synced.SetParameterPlain(P::kDelayTimeSynced, row.index);
        synced.SetParameterPlain(P::kRateSyncedType, row.type);
        synced.Init(kRate, kBlock);
        DelayFxRig syncedRig(synced, kBlock, 2);
        syncedRig.tempo = row.tempo;
        // The target is read only after a block has run, because the tempo it depends on arrives
        // with that block.
        ASSERT_TRUE(syncedRig.RunBlock(nullptr, nullptr));
        EXPECT_NEAR(synced.GetDelayTarget(), row.seconds * kRate, 0.5);
    }
}

TEST_F(PitchShiftDelayTest, FreeDelayTargetsAreClamped)
{
    delay.SetParameterPlain(P::kMidiSync, 0.0f);
    delay.SetParameterPlain(P::kDelayTimeMs, 250.0f);
    Start();
    ASSERT_TRUE(rig.RunBlock(nullptr, nullptr));
    // 250 ms x 48 samples per ms is 12000. The lower bound of 48 samples is 1 ms, and the upper
    // one, 4.02 s, is 192960 samples.
    EXPECT_NEAR(delay.GetDelayTarget(), 12000.0, 1e-3);
    EXPECT_FLOAT_EQ(delay.GetMinDelaySamples(), 48.0f);
    EXPECT_NEAR(delay.GetMaxDelaySamples(), 4.02f * kRate, 0.1f);
}

TEST_F(PitchShiftDelayTest, NoShiftIsAPlainDelayOnTheFixedHead)
{
    delay.SetParameterPlain(P::kFeedback, 0.5f);
    Start();
    const size_t at = 48000;  // the delay ramp and the bypass have settled
    // The 12000 samples after the impulse leave room for two echoes, at about 4801 and 9602.
    const std::vector<float> impulse = testing::Impulse(at + 12000, at);
    const auto out = rig.Render(impulse, impulse);

    EXPECT_FLOAT_EQ(delay.GetBypassCurrent(), 1.0f);
    for (int32_t c = 0; c < 2; ++c)
        EXPECT_FLOAT_EQ(delay.GetRampPhase(c), P::kRestPhase);
    for (const auto* channel : {&out.left, &out.right}) {
        // The interpolated reads spread an echo over a few samples: compare areas
        // (the 20 Hz high-pass takes a few hundredths over them).
        const size_t first = testing::IndexOfPeak(*channel, at, at + 7000);
        // The echo arrives after the 4800 samples of 100 ms plus one more. The search stops at
        // 7000, before the second echo can be taken for the first.
        EXPECT_NEAR(static_cast<double>(first - at), 4801.0, 2.0);
        const double echo = AreaAround(*channel, first);
        EXPECT_NEAR(echo, 1.0, 0.04);
        // Feedback 0.5: the second echo one delay later at half the level.
        const size_t second = testing::IndexOfPeak(*channel, first + 2400, first + 7200);
        // The search starts 2400 samples past the first echo, so its tail cannot win. The spacing
        // is 4801 again: each trip round the feedback loop costs the same extra sample.
        EXPECT_NEAR(static_cast<double>(second - first), 4801.0, 2.0);
        EXPECT_NEAR(AreaAround(*channel, second) / echo, 0.5, 0.02);
    }
}

TEST_F(PitchShiftDelayTest, DelayOffsetSpreadsTheChannels)
{
    delay.SetParameterPlain(P::kDelayOffset, 20.0f);
    Start();
    const size_t at = 48000;
    const std::vector<float> impulse = testing::Impulse(at + 12000, at);
    const auto out = rig.Render(impulse, impulse);
    // An offset of 20 ms is 960 samples, split evenly: the left channel comes 480 early, near
    // 4321, and the right 480 late, near 5281. Ending the search at 8000 keeps out a second left
    // echo, which would fall near 8642.
    const double left = static_cast<double>(testing::IndexOfPeak(out.left, at, at + 8000) - at);
    const double right = static_cast<double>(testing::IndexOfPeak(out.right, at, at + 8000) - at);
    EXPECT_NEAR(left, 4801.0 - 480.0, 2.0);
    EXPECT_NEAR(right, 4801.0 + 480.0, 2.0);
}

TEST_F(PitchShiftDelayTest, ShiftsByTheGivenHalfSteps)
{
    // The expected tone is the input times 2^(half steps / 12): 300 Hz up 12 gives 600 Hz, and 200
    // Hz up 24 gives 800 Hz.
    const struct
    {
        float halfSteps;
        double inputHz;
    } rows[] = {{12.0f, 300.0}, {-12.0f, 600.0}, {7.0f, 400.0}, {-5.0f, 500.0}, {24.0f, 200.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.halfSteps);
        P shifter("Shifter");
        shifter.SetRandomSeed(99u);
        shifter.SetParameterPlain(P::kPitchShift, row.halfSteps);
        shifter.SetParameterPlain(P::kDetune, 0.0f);
        shifter.SetParameterPlain(P::kDelayTimeMs, 20.0f);
        shifter.SetParameterPlain(P::kLPFreq, 20000.0f);
        shifter.Init(kRate, kBlock);
        DelayFxRig shifterRig(shifter, kBlock, 2);
        const auto sine = testing::Sine(96000, static_cast<float>(row.inputHz), kRate);
        const auto out = shifterRig.Render(sine, sine);
        const double expected = row.inputHz * std::exp2(row.halfSteps / 12.0);
        // The grains put the tone on lines one grain rate apart: within 1.5 %.
        EXPECT_NEAR(testing::DominantFrequency(out.left, 48000, 96000, expected * 0.8, expected * 1.2, 1.0, kRate),
                    expected, expected * 0.015);
        EXPECT_NEAR(testing::DominantFrequency(out.right, 48000, 96000, expected * 0.8, expected * 1.2, 1.0, kRate),
                    expected, expected * 0.015);
        // The input tone itself is far below the shifted one.
        EXPECT_LT(testing::ToneLevel(out.left, 48000, 96000, row.inputHz, kRate),
                  0.2 * testing::ToneLevel(out.left, 48000, 96000, expected, kRate));
    }
}

TEST_F(PitchShiftDelayTest, FullDetuneShiftsTheChannelsApartByHalfAStep)
{
    delay.SetParameterPlain(P::kDetune, 100.0f);
    delay.SetParameterPlain(P::kDelayTimeMs, 20.0f);
    Start();
    const auto sine = testing::Sine(96000, 1000.0f, kRate);
    const auto out = rig.Render(sine, sine);
    // Detune alone counts as a shift: with the pitch at 0 the fixed head must still give way to
    // the moving ones.
    EXPECT_FLOAT_EQ(delay.GetBypassTarget(), 0.0f);
    // The detune is shared between the channels, half a step down and half a step up, so they end
    // one whole half step apart: about 971.5 Hz and 1029.3 Hz from a 1000 Hz input. The 2 Hz
    // tolerance below keeps both clear of the unshifted tone.
    EXPECT_DOUBLE_EQ(delay.GetPitchTarget(0), -0.5);
    EXPECT_DOUBLE_EQ(delay.GetPitchTarget(1), 0.5);
    EXPECT_NEAR(testing::DominantFrequency(out.left, 48000, 96000, 900.0, 1100.0, 0.5, kRate),
                1000.0 * std::exp2(-0.5 / 12.0), 2.0);
    EXPECT_NEAR(testing::DominantFrequency(out.right, 48000, 96000, 900.0, 1100.0, 0.5, kRate),
                1000.0 * std::exp2(0.5 / 12.0), 2.0);
}

TEST_F(PitchShiftDelayTest, MonoLeavesTheSecondOutputAlone)
{
    delay.SetParameterPlain(P::kStereo, 0.0f);
    Start();
    const auto sine = testing::Sine(9600, 440.0f, kRate);
    // The 7 is a marker no wet signal would hold steadily, so finding it in every right sample
    // shows that the output was never written.
    const auto out = rig.Render(sine, sine, 7.0f);
    EXPECT_EQ(delay.GetChannelCount(), 1);
    for (float v : out.right)
        ASSERT_EQ(v, 7.0f);
    // Looks past the 4800-sample delay, where the echo must be present; otherwise a module that
    // rendered nothing at all would pass.
    EXPECT_GT(testing::PeakOf(out.left, 4800 + 100), 0.2f);
}

TEST_F(PitchShiftDelayTest, AbsentChannelsAreSilenceOrSkipped)
{
    // Drops channel 1 on both sides: its input must read as silence and its output must be
    // skipped, while channel 0 goes on as usual.
    rig.DropInput(1);
    rig.DropOutput(1);
    Start();
    const auto sine = testing::Sine(9600, 440.0f, kRate);
    const auto out = rig.Render(sine, {});
    EXPECT_TRUE(testing::AllFinite(out.left));
    EXPECT_GT(testing::PeakOf(out.left, 4800 + 100), 0.2f);
}

TEST_F(PitchShiftDelayTest, UnpreparedModuleRefusesBlocks)
{
    // A sample rate of 0 leaves the module unprepared, so the block must be refused.
    Start(0.0f);
    EXPECT_FALSE(rig.RunBlock(nullptr, nullptr));
}

TEST_F(PitchShiftDelayTest, CutoffsAboveNyquistStayStable)
{
    // The 20000 Hz low-pass lies above half the sample rate at all three rates; the 10000 Hz
    // high-pass does so only at 16000, where half the rate is 8000.
    for (float rate : {32000.0f, 22050.0f, 16000.0f}) {
        SCOPED_TRACE(rate);
        P low("LowRate");
        low.SetRandomSeed(5u);
        low.SetParameterPlain(P::kPitchShift, 0.0f);
        low.SetParameterPlain(P::kDetune, 0.0f);
        low.SetParameterNormalized(P::kLPFreq, 1.0f);
        low.SetParameterNormalized(P::kHPFreq, 1.0f);
        low.SetParameterPlain(P::kFeedback, 0.9f);
        low.Init(rate, kBlock);
        DelayFxRig lowRig(low, kBlock, 2);
        std::vector<float> noise(static_cast<size_t>(rate));
        // The generator needs a non-zero state, since an xorshift never leaves 0. The scale is
        // about 2^-32, which maps the 32-bit draws onto -0.5 to 0.5.
        uint32_t state = 17;
        for (float& v : noise)
            v = static_cast<float>(XorShift32(state)) * 2.3283064e-10f - 0.5f;
        const auto out = lowRig.Render(noise, noise);
        EXPECT_TRUE(testing::AllFinite(out.left));
        // Echoes of a 0.5 peak at feedback 0.9 sum to at most 0.5 / (1 - 0.9) = 5, so a limit of
        // 10 leaves room for filter overshoot yet still catches a runaway.
        EXPECT_LT(testing::PeakOf(out.left), 10.0f);
    }
}

TEST_F(PitchShiftDelayTest, ExtremeSettingsStayFinite)
{
    const struct
    {
        const char* name;
        float normalized;  // every parameter
        float feedback;
        float pitch;
    } rows[] = {
        {"all at 0", 0.0f, 0.0f, -24.0f},
        {"all at 1", 1.0f, 1.0f, 24.0f},
        {"full feedback, no shift", 0.5f, 1.0f, 0.0f},
        {"full feedback, octave down", 0.2f, 1.0f, -12.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        P extreme("Extreme");
        extreme.SetRandomSeed(7u);
        // Sets every parameter, the modulation flags included, to one normalized value. Feedback
        // and pitch must be written afterwards, or this loop would overwrite the row's own values.
        for (uint32_t k = 0; k < P::kParameterCount; ++k)
            extreme.SetParameterNormalized(k, row.normalized);
        extreme.SetParameterPlain(P::kFeedback, row.feedback);
        extreme.SetParameterPlain(P::kPitchShift, row.pitch);
        extreme.Init(kRate, kBlock);
        DelayFxRig extremeRig(extreme, kBlock, 2);
        extremeRig.tempo = 300.0f;
        std::vector<float> noise(96000);
        uint32_t state = 1;
        for (float& v : noise)
            v = static_cast<float>(XorShift32(state)) * 2.3283064e-10f - 0.5f;
        const auto out = extremeRig.Render(noise, noise);
        EXPECT_TRUE(testing::AllFinite(out.left));
        EXPECT_TRUE(testing::AllFinite(out.right));
        // At feedback 1 the echoes do not die away, so the limit is far looser than in the cutoff
        // test and only has to separate build-up from divergence.
        EXPECT_LT(testing::PeakOf(out.left), 50.0f);
    }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

TEST_F(PitchShiftDelayTest, SprayOffsetsEachHeadByAFreshShareAtItsWraps)
{
    // 100 ms of spray at 48 kHz is 4800 samples; with a shift of +7 half steps each head
    // takes u x m at its wraps, m = |P| / (|P| + 0.01) x 4800 (just below 4800); 2 s run.
    delay.SetParameterPlain(P::kSpray, 100.0f);
    delay.SetParameterPlain(P::kPitchShift, 7.0f);
    Start();
    std::vector<float> offsets0;
    std::vector<float> offsets1;
    const std::vector<float> input(kBlock, 0.25f);
    // 2000 blocks of 1 ms make the 2 s run. A draw is noticed as a change between two blocks, so a
    // head must not wrap twice within one block for the count to hold.
    for (int block = 0; block < 2000; ++block)
    {
        ASSERT_TRUE(rig.RunBlock(input.data(), input.data()));
        if (offsets0.empty() || offsets0.back() != delay.GetSprayOffset(0, 0))
            offsets0.push_back(delay.GetSprayOffset(0, 0));
        if (offsets1.empty() || offsets1.back() != delay.GetSprayOffset(0, 1))
            offsets1.push_back(delay.GetSprayOffset(0, 1));
    }
    EXPECT_FLOAT_EQ(delay.GetSprayAmount(), 4800.0f);
    // Each wrap of a head's ramp (rate x 2 s of them) draws one new offset.
    const double wraps = std::fabs(delay.GetRampRate(0)) * 2.0;
    for (const size_t drawn : {offsets0.size(), offsets1.size()})
    {
        EXPECT_GE(static_cast<double>(drawn), std::floor(wraps));
        EXPECT_LE(static_cast<double>(drawn), std::ceil(wraps) + 1.0);
    }
    // The share m is 7 / 7.01 x 4800, about 4793, so even the largest draw stays strictly below
    // the full spray amount.
    for (const float offset : offsets0)
    {
        EXPECT_GE(offset, 0.0f);
        EXPECT_LT(offset, 4800.0f);
    }
    for (const float offset : offsets1)
    {
        EXPECT_GE(offset, 0.0f);
        EXPECT_LT(offset, 4800.0f);
    }

    // Spray 0: each offset is 0 after its head's next wrap.
    delay.SetParameterPlain(P::kSpray, 0.0f);
    // A head keeps its old offset until it wraps, so the run must hold a wrap of both heads. 400
    // blocks are 0.4 s, which covers a full cycle at any rate above 2.5 per second.
    for (int block = 0; block < 400; ++block)
        ASSERT_TRUE(rig.RunBlock(input.data(), input.data()));
    EXPECT_EQ(delay.GetSprayAmount(), 0.0f);
    EXPECT_EQ(delay.GetSprayOffset(0, 0), 0.0f);
    EXPECT_EQ(delay.GetSprayOffset(0, 1), 0.0f);
}

}  // namespace
}  // namespace Vellmar::dsp
