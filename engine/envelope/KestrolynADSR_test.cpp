/*
 * Drives the envelope the way its owner would and checks state, level and coefficients. The
 * fixture writes parameters between blocks, then runs blocks through RunModule and appends the
 * rendered samples to a history that the tests index by sample. Tests often clear that history
 * just before a gate or parameter change, so that index 0 is the first affected sample. States are
 * seen at block ends only, while levels can be checked sample by sample. The last test leaves the
 * fixture aside and compares two complete renders that differ only in how the samples are cut into
 * blocks.
 */
#include "engine/envelope/KestrolynADSR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
// At 48000 Hz a block of 48 samples lasts exactly 1 ms, so block counts passed to Run read as
// milliseconds.
constexpr uint32_t kBlock = 48;
using P = KestrolynADSR::ParameterIndex;
using S = KestrolynADSR::State;

// One envelope run through the owner protocol, with its five inputs behind
// modulation headers and every output sample kept.
class EnvelopeTest : public testing::Test
{
protected:
    // Besides the call before each test, table-driven tests call this at the start of a case to
    // get a new envelope, unconnected inputs and an empty history, so nothing carries over from
    // the case before.
    void SetUp() override
    {
        // Zeroing the header along with the samples leaves the marker at 0, which means not
        // connected until Modulate sets it.
        for (auto& buffer : inputStorage)
            buffer.assign(kModulationHeaderFloats + kBlock, 0.0f);
        // The pointers skip the header, so sample 0 is inputs[k][0] and the marker sits just
        // before it at inputs[k][-1].
        for (uint32_t k = 0; k < 5; ++k)
            inputs[k] = inputStorage[k].data() + kModulationHeaderFloats;
        output.assign(kBlock, 0.0f);
        outputs[0] = output.data();
        envelope = std::make_unique<KestrolynADSR>();
        envelope->Init(kRate, kBlock);
        history.clear();
    }

    // Connects input k with a constant normalized offset.
    void Modulate(uint32_t k, float offset, float marker = kConnectedMarker)
    {
        // The marker and the samples are set separately so that a test can leave an offset in the
        // buffer while marking the input as unconnected.
        inputs[k][-1] = marker;
        std::fill_n(inputs[k], kBlock, offset);
    }

    // The sample count must not exceed kBlock, because both the output buffer and the prepared
    // envelope are sized for that. A failed ASSERT_TRUE leaves this function only, not the test
    // that called it.
    void Run(uint32_t blocks, uint32_t samples = kBlock)
    {
        for (uint32_t b = 0; b < blocks; ++b) {
            ProcessContext context;
            context.inputs = inputs;
            context.inputCount = 5;
            context.outputs = outputs;
            context.outputCount = 1;
            context.sampleCount = samples;
            ASSERT_TRUE(RunModule(*envelope, context));
            history.insert(history.end(), output.begin(), output.begin() + samples);
        }
    }

    // Runs until the state is reached; false after `limit` blocks.
    bool RunUntil(S state, uint32_t limit = 100000)
    {
        // The state is tested before each block, so a state already reached renders nothing. A
        // segment that starts and ends inside one block goes unnoticed. The default limit is 100 s
        // of audio.
        for (uint32_t b = 0; b < limit; ++b) {
            if (envelope->GetState() == state)
                return true;
            Run(1);
        }
        // Covers a state reached in the very last block, which the loop no longer tests.
        return envelope->GetState() == state;
    }

    // 30 ms: the sustain smoother has arrived from the level it was reset to.
    void Settle() { Run(30); }

    // Takes effect in the next block. Writing 1 over 1 is no change, whereas 0 followed by 1
    // retriggers even with no block in between.
    void Gate(float value) { envelope->SetParameterPlain(P::kGateIn, value); }

    std::unique_ptr<KestrolynADSR> envelope;
    std::array<std::vector<float>, 5> inputStorage;
    // Point into inputStorage, so they have to be set again whenever those vectors are
    // reallocated.
    float* inputs[5] = {};
    std::vector<float> output;
    float* outputs[1] = {};
    // The samples of all blocks since the last clear, end to end; back() is the latest level after
    // velocity gain.
    std::vector<float> history;
};

TEST_F(EnvelopeTest, CoefficientsAtFortyEightKilohertz)
{
    struct Case
    {
        const char* name;
        uint32_t parameter;
        float seconds;
        // A pointer to the getter lets one loop body check three different coefficients.
        float (KestrolynADSR::*coefficient)() const;
        float expected;
    };
    // The decay and release values equal 1 - exp(-1 / 12000): a time of 1 s, or 48000 samples,
    // gives a time constant of a quarter of that.
    for (const Case& c : {Case{"attack 1 ms", P::kAttack, 0.001f, &KestrolynADSR::GetAttackCoefficient, 0.0215008f},
                          Case{"decay 1 s", P::kDecay, 1.0f, &KestrolynADSR::GetDecayCoefficient, 0.0000833299f},
                          Case{"release 1 s", P::kRelease, 1.0f, &KestrolynADSR::GetReleaseCoefficient,
                               0.0000833299f}}) {
        SCOPED_TRACE(c.name);
        envelope->SetParameterPlain(c.parameter, c.seconds);
        Run(1);
        // The tolerance is relative because the attack coefficient is about 258 times the other
        // two; a fixed margin suited to the attack would accept badly wrong decay values.
        EXPECT_NEAR(((*envelope).*c.coefficient)(), c.expected, c.expected * 2e-5f);
    }
}

TEST_F(EnvelopeTest, DispersionScalesTheTimes)
{
    Run(1);
    EXPECT_EQ(envelope->GetAttackMultiplier(), 1.0f);
    envelope->SetParameterPlain(P::kDispVintageAmount, 1.0f);
    envelope->SetParameterPlain(P::kDispEnvAmount, 0.5f);
    envelope->SetParameterPlain(P::kConfDispAttack, 0.5f);
    envelope->SetParameterPlain(P::kConfDispDecay, -1.0f);
    envelope->SetParameterPlain(P::kConfDispRelease, 1.0f);
    Run(1);
    // With the vintage amount at 1, a multiplier is 1 + envelope amount * deviation: 1 + 0.5 * 0.5
    // = 1.25 for attack, 1 - 0.5 * 1 = 0.5 for decay and 1 + 0.5 * 1 = 1.5 for release.
    EXPECT_FLOAT_EQ(envelope->GetAttackMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(envelope->GetDecayMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(envelope->GetReleaseMultiplier(), 1.5f);

    // A doubled decay time (1 s x 2) gives the coefficient of 2 s: 1 - exp(-1 / 24000).
    envelope->SetParameterPlain(P::kConfDispDecay, 1.0f);
    // Raising the amount from 0.5 to 1 makes the decay multiplier 1 + 1 * 1 = 2 instead of 1.5.
    envelope->SetParameterPlain(P::kDispEnvAmount, 1.0f);
    envelope->SetParameterPlain(P::kDecay, 1.0f);
    Run(1);
    EXPECT_NEAR(envelope->GetDecayCoefficient(), 4.16658e-5f, 1e-9f);
}

TEST_F(EnvelopeTest, FullCycleAtDefaultTargets)
{
    envelope->SetParameterPlain(P::kAttack, 0.01f);
    envelope->SetParameterPlain(P::kDecay, 0.05f);
    envelope->SetParameterPlain(P::kSustain, 0.5f);
    envelope->SetParameterPlain(P::kRelease, 0.05f);
    Run(1);
    EXPECT_EQ(envelope->GetState(), S::kIdle);
    EXPECT_EQ(history.back(), 0.0f);
    // Drops the idle block so that the position of the peak counts samples from the gate opening.
    history.clear();

    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kDecayState));
    // The attack aims at 1.529 and stops exactly at the peak 1 after about the set time.
    const size_t peakAt = std::find(history.begin(), history.end(), 1.0f) - history.begin();
    // std::find gives the end when no sample is exactly 1, so this also guards the iterator
    // arithmetic further down.
    ASSERT_LT(peakAt, history.size());
    const double attackSeconds = static_cast<double>(peakAt) / kRate;
    // The margin of 0.5 ms is 24 samples.
    EXPECT_NEAR(attackSeconds, 0.01, 0.0005);
    EXPECT_EQ(*std::max_element(history.begin(), history.end()), 1.0f);

    // The decay heads for 0.499 and stops at the sustain level 0.5.
    ASSERT_TRUE(RunUntil(S::kSustainState));
    Settle();
    EXPECT_EQ(history.back(), 0.5f);
    EXPECT_EQ(envelope->GetParameter(P::kOutState).PeekPlain(), 3.0f);
    // The decay target lies below the sustain level, so this catches a level that slips under 0.5
    // before the segment changes.
    EXPECT_GE(*std::min_element(history.begin() + peakAt, history.end()), 0.5f);

    Gate(0.0f);
    Run(1);
    EXPECT_EQ(envelope->GetState(), S::kReleaseState);
    EXPECT_EQ(envelope->GetParameter(P::kOutState).PeekPlain(), 4.0f);
    ASSERT_TRUE(RunUntil(S::kIdle));
    EXPECT_EQ(history.back(), 0.0f);
    EXPECT_EQ(envelope->GetParameter(P::kOutState).PeekPlain(), 0.0f);
}

TEST_F(EnvelopeTest, GateChangesMidSegmentContinueFromTheLevel)
{
    struct Case
    {
        const char* name;
        S runTo;         // segment reached with the gate open
        uint32_t blocks; // further blocks before the gate moves
        float gate;      // new gate value
        S expected;
    };
    // Three further blocks put the level well inside the segment: the 20 ms attack and the 200 ms
    // decay and release are far from over by then.
    for (const Case& c : {Case{"off in attack", S::kAttackState, 3, 0.0f, S::kReleaseState},
                          Case{"off in decay", S::kDecayState, 3, 0.0f, S::kReleaseState},
                          Case{"on in release", S::kReleaseState, 3, 1.0f, S::kAttackState}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        envelope->SetParameterPlain(P::kAttack, 0.02f);
        envelope->SetParameterPlain(P::kDecay, 0.2f);
        envelope->SetParameterPlain(P::kSustain, 0.3f);
        envelope->SetParameterPlain(P::kRelease, 0.2f);
        Gate(1.0f);
        Run(1);
        // A release can only be reached by way of an open gate, so this case first runs to sustain
        // and then closes it.
        if (c.runTo == S::kReleaseState) {
            ASSERT_TRUE(RunUntil(S::kSustainState));
            Gate(0.0f);
        }
        ASSERT_TRUE(RunUntil(c.runTo));
        Run(c.blocks);
        const float before = history.back();
        // Keeps the next check meaningful: from above 0.05, a restart at 0 would miss the 0.01
        // margin by far.
        ASSERT_GT(before, 0.05f);
        Gate(c.gate);
        Run(1);
        EXPECT_EQ(envelope->GetState(), c.expected);
        // No jump: the first sample is one step away from the last one.
        EXPECT_NEAR(history[history.size() - kBlock], before, 0.01f);
        // The end of the block shows the direction: a reopened gate climbs from the current level,
        // a closed one falls from it.
        const bool rising = c.expected == S::kAttackState;
        EXPECT_EQ(history.back() > before, rising);
    }
}

TEST_F(EnvelopeTest, ResidualChargeRaisesPeakAndSustain)
{
    struct Case
    {
        const char* name;
        float hasCharge;
        float expectedPeak;
        float expectedSustain;
    };
    // The charge kept is 0.05 of the level at the retrigger: 0.8 * 0.05 = 0.04. It lifts the peak
    // from 1 to 1.04 and the sustain from 0.8 to 0.84.
    for (const Case& c : {Case{"with charge", 1.0f, 1.04f, 0.84f}, Case{"without charge", 0.0f, 1.0f, 0.8f}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        envelope->SetParameterNormalized(P::kHasResidualCharge, c.hasCharge);
        envelope->SetParameterPlain(P::kSustain, 0.8f);
        envelope->SetParameterPlain(P::kAttack, 0.01f);
        envelope->SetParameterPlain(P::kDecay, 0.02f);
        Gate(1.0f);
        ASSERT_TRUE(RunUntil(S::kSustainState));
        Settle();
        // The first gate starts from level 0, so there is no charge yet and both cases settle at
        // the plain sustain level.
        ASSERT_FLOAT_EQ(history.back(), 0.8f);

        // Retrigger at level 0.8.
        Gate(0.0f);
        // No block runs between the two writes, so the level is still 0.8 when the attack
        // restarts; a release block in between would lower it and the expected charge with it.
        Gate(1.0f);
        history.clear();
        Run(1);
        EXPECT_EQ(envelope->GetState(), S::kAttackState);
        EXPECT_FLOAT_EQ(envelope->GetPeak(), c.expectedPeak);
        ASSERT_TRUE(RunUntil(S::kSustainState));
        // No Settle is needed here, since the sustain parameter has not moved since the first
        // cycle.
        Run(2);
        EXPECT_FLOAT_EQ(*std::max_element(history.begin(), history.end()), c.expectedPeak);
        EXPECT_FLOAT_EQ(history.back(), c.expectedSustain);

        // The offset holds through the release until the next gate on.
        Gate(0.0f);
        Run(1);
        // Subtracting 1 from the float 1.04 leaves a rounding error, hence the margin instead of
        // an exact comparison.
        EXPECT_NEAR(envelope->GetResidualOffset(), c.expectedPeak - 1.0f, 1e-6f);
    }
}

TEST_F(EnvelopeTest, ZeroSustainHoldsUntilGateOffThenEndsAtOnce)
{
    // Sustain is left at its default of 0. Reaching that level must not end the note, because only
    // the gate may do so.
    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kSustainState));
    Run(100);
    EXPECT_EQ(envelope->GetState(), S::kSustainState);
    EXPECT_EQ(history.back(), 0.0f);
    Gate(0.0f);
    Run(1);
    // The release starts at level 0, already at its end, so the envelope passes through it to idle
    // within a single block.
    EXPECT_EQ(envelope->GetState(), S::kIdle);
    EXPECT_EQ(envelope->GetParameter(P::kOutState).PeekPlain(), 0.0f);
}

TEST_F(EnvelopeTest, PositiveReleaseTargetNeverEnds)
{
    envelope->SetParameterPlain(P::kSustain, 1.0f);
    envelope->SetParameterPlain(P::kReleaseTarget, 0.2f);
    envelope->SetParameterPlain(P::kRelease, 0.01f);
    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kSustainState));
    Gate(0.0f);
    Run(1000);  // 1 s: a hundred release times
    EXPECT_EQ(envelope->GetState(), S::kReleaseState);
    // The level falls from 1 towards 0.2 and so never gets down to where a release ends; it rests
    // on the target instead.
    EXPECT_NEAR(history.back(), 0.2f, 1e-5f);
}

TEST_F(EnvelopeTest, SustainModulationGlidesInSustain)
{
    envelope->SetParameterPlain(P::kSustain, 0.5f);
    envelope->SetParameterPlain(P::kDecay, 0.01f);
    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kSustainState));
    Settle();
    ASSERT_FLOAT_EQ(history.back(), 0.5f);

    // Input 3 belongs to "Sustain", whose range is 0..1, so the offset adds directly: 0.5 + 0.25 =
    // 0.75.
    Modulate(3, 0.25f);
    history.clear();
    Run(1);
    EXPECT_GT(history.front(), 0.5f);
    // After 1 ms the level must have moved but still be short of 0.7, which tells a glide from a
    // jump.
    EXPECT_LT(history.back(), 0.7f);
    Run(19);  // 20 ms: twice the smoothing time
    EXPECT_EQ(envelope->GetState(), S::kSustainState);
    EXPECT_NEAR(history.back(), 0.75f, 1e-4f);

    // The marker, not the buffer, decides.
    Modulate(3, 0.25f, 0.0f);
    Run(20);
    EXPECT_NEAR(history.back(), 0.5f, 1e-4f);
}

TEST_F(EnvelopeTest, TimeModulationActsAsANormalizedOffset)
{
    struct Case
    {
        const char* name;
        uint32_t index;
        float (KestrolynADSR::*coefficient)() const;
    };
    // The index serves as both parameter and input number, which works because inputs 1, 2 and 4
    // share their numbers with these parameters.
    for (const Case& c : {Case{"attack", P::kAttack, &KestrolynADSR::GetAttackCoefficient},
                          Case{"decay", P::kDecay, &KestrolynADSR::GetDecayCoefficient},
                          Case{"release", P::kRelease, &KestrolynADSR::GetReleaseCoefficient}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        KestrolynADSR reference;
        reference.Init(kRate, kBlock);
        reference.SetParameterNormalized(c.index, 0.5f);
        ProcessContext plain;
        plain.sampleCount = kBlock;
        // The coefficients are ready once the parameters are applied, so the reference renders no
        // audio and needs no output buffers.
        ASSERT_TRUE(reference.ApplyParameterChanges(plain));

        envelope->SetParameterNormalized(c.index, 0.3f);
        Modulate(c.index, 0.2f);
        Run(1);
        // 0.3 plus an offset of 0.2 must match 0.5 set directly. Comparing with a second envelope
        // keeps the test independent of how normalized values map to seconds.
        EXPECT_FLOAT_EQ(((*envelope).*c.coefficient)(), (reference.*c.coefficient)());

        Modulate(c.index, 0.2f, 0.0f);
        Run(1);
        // Without the marker the time falls back to 0.3, which is shorter than at 0.5 and so gives
        // a larger coefficient.
        EXPECT_GT(((*envelope).*c.coefficient)(), (reference.*c.coefficient)());
    }
}

TEST_F(EnvelopeTest, GateAtHalfAndRepeatedGateChangeNothing)
{
    Gate(0.5f);
    Run(10);
    EXPECT_EQ(envelope->GetState(), S::kIdle);

    envelope->SetParameterPlain(P::kSustain, 0.5f);
    envelope->SetParameterPlain(P::kDecay, 0.5f);
    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kDecayState));
    Run(5);
    // Legato: the same gate value again does not retrigger.
    const float before = history.back();
    Gate(1.0f);
    Run(1);
    EXPECT_EQ(envelope->GetState(), S::kDecayState);
    // A retrigger would turn the level upwards, so a level that keeps falling shows the decay went
    // on undisturbed.
    EXPECT_LT(history.back(), before);

    ASSERT_TRUE(RunUntil(S::kSustainState));
    // Moving from 1 to 0.5 is a change, but not one below 0.5, so the note is held.
    Gate(0.5f);
    Run(10);
    EXPECT_EQ(envelope->GetState(), S::kSustainState);
}

TEST_F(EnvelopeTest, VelocityGainJumpsOnResetAndRampsInFiveMilliseconds)
{
    envelope->SetParameterPlain(P::kSustain, 1.0f);
    envelope->SetParameterPlain(P::kNoteVelocity, 0.5f);
    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kSustainState));
    Settle();
    EXPECT_FLOAT_EQ(history.back(), 0.5f);

    // A change of 0.5 takes 2.5 ms (120 samples).
    envelope->SetParameterPlain(P::kNoteVelocity, 1.0f);
    history.clear();
    Run(3);
    // The gain moves 1 / 240 per sample, a full swing in 5 ms. Index 59 is the 60th sample: 0.5 +
    // 60 / 240 = 0.75. Index 118 is at 0.5 + 119 / 240, just under 1, and index 119 arrives.
    EXPECT_NEAR(history[59], 0.75f, 1e-4f);
    EXPECT_LT(history[118], 1.0f);
    EXPECT_FLOAT_EQ(history[119], 1.0f);

    // No velocity amount: full gain whatever the velocity.
    envelope->SetParameterPlain(P::kVelocityAmount, 0.0f);
    envelope->SetParameterPlain(P::kNoteVelocity, 0.0f);
    envelope->Reset(false);
    // Closing the gate for a block makes the next 1 count as an opening, whatever value the gate
    // held before.
    Gate(0.0f);
    Run(1);
    Gate(1.0f);
    ASSERT_TRUE(RunUntil(S::kSustainState));
    Run(1);
    EXPECT_FLOAT_EQ(history.back(), 1.0f);
}

TEST_F(EnvelopeTest, NonFiniteTimesJumpAndNonFiniteTargetsKeepTheDefaults)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const uint32_t target : {P::kAttackTarget, P::kDecayTarget, P::kReleaseTarget}) {
        SCOPED_TRACE(target);
        for (const float bad : {kNaN, kInf}) {
            SetUp();
            envelope->SetParameterPlain(P::kSustain, 0.5f);
            envelope->SetParameterPlain(target, bad);
            Gate(1.0f);
            // Comparisons with NaN are false, so a NaN target used as it stands could keep a
            // segment from ever ending; the limit of 100 blocks makes that fail quickly.
            ASSERT_TRUE(RunUntil(S::kSustainState, 100));
            Gate(0.0f);
            ASSERT_TRUE(RunUntil(S::kIdle, 100));
            EXPECT_TRUE(std::all_of(history.begin(), history.end(), [](float v) { return std::isfinite(v); }));
        }
    }
    for (const uint32_t time : {P::kAttack, P::kDecay, P::kRelease}) {
        SCOPED_TRACE(time);
        SetUp();
        envelope->SetParameterPlain(P::kSustain, 0.5f);
        envelope->SetParameterPlain(time, kNaN);
        Gate(1.0f);
        ASSERT_TRUE(RunUntil(S::kSustainState, 100));
        Gate(0.0f);
        ASSERT_TRUE(RunUntil(S::kIdle, 100));
    }
}

// Whole blocks and blocks with odd tails give the same samples, bit for bit, over a full
// cycle with the sustain smoother settled (the wide sustain and idle paths agree with the
// one-sample ones).
TEST(EnvelopeBlocks, WideAndSingleSamplePathsAgree)
{
    auto render = [](const std::vector<uint32_t>& lengths) {
        KestrolynADSR envelope;
        envelope.SetParameterPlain(P::kAttack, 0.004f);
        envelope.SetParameterPlain(P::kDecay, 0.02f);
        envelope.SetParameterPlain(P::kSustain, 0.6f);
        envelope.SetParameterPlain(P::kRelease, 0.01f);
        envelope.SetParameterPlain(P::kNoteVelocity, 0.7f);
        envelope.Init(kRate, kBlock);
        std::vector<float> output(kBlock);
        float* outputs[1] = {output.data()};
        std::vector<float> history;
        auto run = [&](uint32_t samples, const std::vector<uint32_t>& pattern) {
            for (uint32_t done = 0, b = 0; done < samples; ++b) {
                ProcessContext context;
                context.outputs = outputs;
                context.outputCount = 1;
                // The cut keeps the total the same for both patterns, so the gate moves at the
                // same sample in each render.
                context.sampleCount = std::min(pattern[b % pattern.size()], samples - done);
                EXPECT_TRUE(RunModule(envelope, context));
                history.insert(history.end(), output.begin(), output.begin() + context.sampleCount);
                done += context.sampleCount;
            }
        };
        // Both renders use whole blocks here, so they enter the compared part in the same state.
        run(30 * kBlock, {kBlock});  // settles the sustain smoother
        envelope.SetParameterPlain(P::kGateIn, 1.0f);
        run(100 * kBlock, lengths);  // attack, decay, sustain
        envelope.SetParameterPlain(P::kGateIn, 0.0f);
        run(100 * kBlock, lengths);  // release, idle
        return history;
    };
    const std::vector<float> whole = render({kBlock});
    // The lengths pair up to 48 (3 + 45, 1 + 47, 2 + 46), so each pair spans one whole block of
    // the other render while its odd lengths exercise the one-sample paths.
    const std::vector<float> split = render({3, 45, 1, 47, 2, 46});
    // Equal sizes have to be certain before the loop indexes both vectors.
    ASSERT_EQ(whole.size(), split.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(whole[i], split[i]) << "sample " << i;
}

}  // namespace
}  // namespace Vellmar::dsp
