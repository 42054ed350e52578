/*
 * Checks the jet flanger from its parts up to the whole: the voltage-to-clock curve and the bucket
 * line are called directly, while the other tests run the complete effect through an EffectRig and
 * look at its samples or at the last control voltage. Expected values are worked out from the
 * constants of the processing code, so changing a gain, a range or the voltage top there means
 * adapting them here. Tests on the fixture set their parameters or connections before Start, which
 * calls Init, unless they build an instance of their own.
 */
#include "engine/fx/jetflanger/JetFlangerLite.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vellmar::dsp {
namespace {

using testing::EffectRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
// "MixWet" 0: (-0.64 x 1.07 x) x (-1.4579438), about 0.998 x.
constexpr float kDryGain = 0.64f * 1.07f * 1.4579438f;

// Delay in ms is 256 / rate x 1000: 256 / 578000 gives 0.443 and 256 / 22800 about 11.2. The row
// at -3 expects the same delay as -0.625, which proves the lower limit.
TEST(JetFlangerClock, ControlVoltageToClockRate)
{
    const struct
    {
        float controlVoltage;
        double delayMs;  // 256 ticks
        double tolerance;
    } rows[] = {
        {5.45f, 0.443, 0.002},   // manual 0, depth 0: about 578 kHz
        {0.186f, 10.1, 0.05},    // manual 5.264
        {-0.625f, 11.2, 0.05},   // lowest clock, about 22.8 kHz
        {-3.0f, 11.2, 0.05},     // limited
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.controlVoltage);
        const double rate = JetFlangerLite::ClockFromControl(row.controlVoltage);
        EXPECT_NEAR(256.0 / rate * 1000.0, row.delayMs, row.tolerance);
    }
    EXPECT_NEAR(JetFlangerLite::ClockFromControl(5.45f), 578000.0, 1000.0);
    EXPECT_NEAR(JetFlangerLite::ClockFromControl(-0.625f), 22800.0, 100.0);
}

// Drives the line with a fixed clock and no filters around it, at rates below, at and well above
// one tick per sample.
TEST(JetFlangerBucket, RestsAtTheRestValueAndDelaysBy256Ticks)
{
    const struct
    {
        float ticksPerSample;
        int minTicks;  // ring writes per sample
        int maxTicks;
    } rows[] = {
        {0.5f, 0, 1},   // a clock below the sample rate skips samples
        {1.0f, 1, 1},
        {3.7f, 3, 4},
        {12.8f, 12, 13},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.ticksPerSample);
        BucketBrigade bucket;
        bucket.Reset();
        // A resting input leaves all stages equal, so the read-out is -7.24 + 7.36 = 0.12 at any
        // phase.
        for (int t = 0; t < 100; ++t)
            ASSERT_NEAR(bucket.Process(BucketBrigade::kRestValue, row.ticksPerSample), 0.12f, 1e-5f);

        // A step of 1 ring unit comes out 256 ticks later.
        bucket.Reset();
        // In samples: 512 at 0.5 ticks per sample, about 69.2 at 3.7 and 20 at 12.8. The loop
        // limit of 2000 covers the longest.
        const double expectedDelay = 256.0 / row.ticksPerSample;
        // Stays -1 if the step never arrives, which then fails the comparison with the expected
        // delay.
        int crossing = -1;
        int minTicks = 1000;
        int maxTicks = -1;
        for (int t = 0; t < 2000 && crossing < 0; ++t)
        {
            const uint8_t before = bucket.GetWriteIndex();
            const float b = bucket.Process(BucketBrigade::kRestValue + 1.0f, row.ticksPerSample);
            // The subtraction is cut to eight bits, so a wrapped index still counts correctly:
            // from 250 to 6 is 12 ticks.
            const int ticks = static_cast<uint8_t>(bucket.GetWriteIndex() - before);
            minTicks = std::min(minTicks, ticks);
            maxTicks = std::max(maxTicks, ticks);
            // 0.62 is the middle of the step from 0.12 to 1.12, a level the output limit of 1.8
            // leaves untouched.
            if (b > 0.62f)
                crossing = t;
        }
        EXPECT_NEAR(crossing, expectedDelay, 1.5);
        EXPECT_EQ(minTicks, row.minTicks);
        EXPECT_EQ(maxTicks, row.maxTicks);
    }
}

class JetFlangerTest : public ::testing::Test
{
protected:
    // Init is kept out of the construction so that a test can choose settings first and have them
    // active from the first block, without glides.
    void Start() { flanger.Init(kRate, kBlock); }

    JetFlangerLite flanger;
    EffectRig rig{4, 2, kBlock};
};

// Fully wet with regeneration, so an error in the starting filter states would circulate and show
// up in the output.
TEST_F(JetFlangerTest, SilenceAfterResetStaysQuiet)
{
    flanger.SetParameterPlain(JetFlangerLite::kMixWet, 1.0f);
    flanger.SetParameterPlain(JetFlangerLite::kRegen, 0.5f);
    Start();
    const auto out = rig.Run(flanger, 24000);
    for (int c = 0; c < 2; ++c)
    {
        // The filter states start near the circuit's rest: what is left of the
        // rounding is a small offset that decays away.
        const size_t tailStart = out[c].size() - 4800; // the last 100 ms
        float peak = 0.0f, tail = 0.0f;
        for (size_t t = 0; t < out[c].size(); ++t)
        {
            // The reference picks which maximum a sample counts towards: the first 19200 samples
            // go to peak, the last 4800 to tail with its tighter limit.
            float& level = t < tailStart ? peak : tail;
            level = std::max(level, std::fabs(out[c][t]));
        }
        EXPECT_LT(peak, 1e-3f) << "channel " << c;
        EXPECT_LT(tail, 1e-5f) << "channel " << c;
    }
}

// Leaves the mix at its initial 0. The sample-by-sample comparison also shows that the dry path
// has neither delay nor low-pass, since the 3 kHz sine would reveal either.
TEST_F(JetFlangerTest, DryOnlyScalesTheInput)
{
    Start();
    const size_t length = 4800;
    const auto left = testing::Sine(length, 440.0, kRate);
    const auto right = testing::Sine(length, 3000.0, kRate, 0.5f);
    rig.SetSignal(0, left);
    rig.SetSignal(1, right);
    const auto out = rig.Run(flanger, length);
    for (size_t t = 0; t < length; ++t)
    {
        ASSERT_NEAR(out[0][t], kDryGain * left[t], 1e-5f) << t;
        ASSERT_NEAR(out[1][t], kDryGain * right[t], 1e-5f) << t;
    }
}

// The first block of 16 computes the gains and settles. The next block of 48 does not compute them
// again, so its samples 16 to 47 depend on ApplyParameterChanges having filled the buffer beyond
// the short block.
TEST_F(JetFlangerTest, SettledGainsCoverALongerBlockAfterAShortOne)
{
    Start();
    EffectRig shortRig(4, 2, 16);
    shortRig.Run(flanger, 16);
    const auto input = testing::Sine(kBlock, 1000.0, kRate);
    rig.SetSignal(0, input);
    rig.SetSignal(1, input);
    const auto out = rig.Run(flanger, kBlock);
    for (size_t t = 0; t < kBlock; ++t)
        ASSERT_NEAR(out[0][t], kDryGain * input[t], 1e-5f) << t;
}

// Expected left voltage: 5.45 - manual - (1 + lfo) x depth / 2. With manual 1, depth 2 and the LFO
// at -1 that is 4.45, and the mirrored right one is 5.45 - 4.45 = 1.0.
TEST_F(JetFlangerTest, ControlVoltageFromManualDepthAndReverse)
{
    const struct
    {
        const char* label;
        float manual;
        float depth;
        bool reverse;
        float lfoPhaseDegrees;  // triangle: 90 is its top (+1)
        float cvLeft;
        float cvRight;
    } rows[] = {
        {"manual 0, depth 0", 0.0f, 0.0f, false, 0.0f, 5.45f, 5.45f},
        {"manual at its top", 5.264f, 0.0f, false, 0.0f, 0.186f, 0.186f},
        {"depth at the LFO top", 0.0f, 2.0f, false, 90.0f, 3.45f, 3.45f},
        {"reverse mirrors the right", 0.0f, 2.0f, true, 90.0f, 3.45f, 2.0f},
        {"reverse at the LFO bottom", 1.0f, 2.0f, true, 270.0f, 4.45f, 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        // A new instance per row, because only the reset of a first block places the slew directly
        // on the voltage; a reused one would still be sliding after 1 ms.
        JetFlangerLite jet;
        jet.SetParameterPlain(JetFlangerLite::kManualRange, row.manual);
        jet.SetParameterPlain(JetFlangerLite::kAutoDepth, row.depth);
        jet.SetParameterPlain(JetFlangerLite::kReverseMod, row.reverse ? 1.0f : 0.0f);
        jet.SetParameterPlain(IGenerator::kPhaseInit, row.lfoPhaseDegrees);
        jet.Init(kRate, kBlock);
        EffectRig jetRig(4, 2, kBlock);
        jetRig.Run(jet, kBlock);
        EXPECT_NEAR(jet.GetLastControlVoltage(0), row.cvLeft, 1e-3f);
        EXPECT_NEAR(jet.GetLastControlVoltage(1), row.cvRight, 1e-3f);
    }
}

// A constant 0.5 on input 3 shifts the manual range by half of its 5.264, so the voltage falls by
// 2.632 to 2.818.
TEST_F(JetFlangerTest, ManualRangeModulationIsANormalizedOffset)
{
    rig.Connect(3, 0.5f);
    Start();
    rig.Run(flanger, kBlock);
    EXPECT_NEAR(flanger.GetLastControlVoltage(0), 5.45f - 0.5f * 5.264f, 1e-3f);
}

TEST_F(JetFlangerTest, SyncedRateUsesTheTwentyEightLengths)
{
    const auto& table = flanger.GetLfo().GetRateTable();
    ASSERT_EQ(table.size(), 28u);
    EXPECT_FLOAT_EQ(table.front(), 8.0f);
    EXPECT_FLOAT_EQ(table[2], 16.0f / 3.0f);
    EXPECT_FLOAT_EQ(table.back(), 0.015625f);

    flanger.SetParameterPlain(JetFlangerLite::kAutoSync, 1.0f);
    flanger.SetParameterPlain(JetFlangerLite::kAutoRateSync, 9.0f);
    Start();
    rig.Run(flanger, kBlock);
    EXPECT_TRUE(flanger.GetLfo().IsSynced());
    // Step 9 of the table has to arrive at the LFO as a length of 1, so this covers both the table
    // order and the handover of the index.
    EXPECT_FLOAT_EQ(flanger.GetLfo().GetRate(), 1.0f);
}

// Extreme settings: full regeneration and a depth of 5.45, which swings the voltage from 5.45 down
// to 0 and so crosses nearly the whole clock range. At 5 Hz the one second holds five full sweeps.
TEST_F(JetFlangerTest, WetPathSweepsAndStaysBounded)
{
    flanger.SetParameterPlain(JetFlangerLite::kMixWet, 1.0f);
    flanger.SetParameterPlain(JetFlangerLite::kRegen, 1.0f);
    flanger.SetParameterPlain(JetFlangerLite::kAutoDepth, 5.45f);
    flanger.SetParameterPlain(JetFlangerLite::kAutoRateUnSync, 5.0f);
    Start();
    const size_t length = 48000;
    rig.SetSignal(0, testing::Sine(length, 220.0, kRate));
    rig.SetSignal(1, testing::Sine(length, 330.0, kRate));
    const auto out = rig.Run(flanger, length);
    for (int c = 0; c < 2; ++c)
    {
        ASSERT_TRUE(testing::AllFinite(out[c]));
        const double amplitude = testing::SineAmplitude(out[c], length / 2);
        // The lower bound makes sure the wet path really carries signal; a silent output would
        // pass the other two checks.
        EXPECT_GT(amplitude, 0.1);
        // 10 is the limit Process applies to its output.
        EXPECT_LE(*std::max_element(out[c].begin(), out[c].end()), 10.0f);
    }
}

// With one input and one output missing, the left channel must come out exactly as in the dry
// test, and the rig hands back an empty vector for the output that was not connected.
TEST_F(JetFlangerTest, AbsentOutputsAreSkippedAndAbsentInputsReplaced)
{
    Start();
    const size_t length = 960;
    const auto left = testing::Sine(length, 440.0, kRate);
    rig.SetSignal(0, left);
    rig.SetInputAbsent(1);
    rig.SetOutputAbsent(1);
    const auto out = rig.Run(flanger, length);
    EXPECT_TRUE(out[1].empty());
    for (size_t t = 0; t < length; ++t)
        ASSERT_NEAR(out[0][t], kDryGain * left[t], 1e-5f) << t;
}

}  // namespace
}  // namespace Vellmar::dsp
