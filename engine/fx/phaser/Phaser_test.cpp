/*
 * Exercises the phaser from outside: the compensation table, the dry path, DC gain, the notch and
 * peak pattern, clearing of the chain and the targets of the sweep. Most cases set parameters
 * before Init, then stream signals through an EffectRig with six inputs and two outputs in blocks
 * of 48 samples. Level cases run one or two seconds so that smoothers and filters settle before
 * the measurement. Sweep cases need a single block, because they read where the coefficient slew
 * limiters are heading and not where they have arrived.
 */
#include "engine/fx/phaser/Phaser.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace Vellmar::dsp {
namespace {

using testing::EffectRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

std::unique_ptr<Phaser> MakePhaser(float gain, float feedback, float poles, float freqHz)
{
    auto phaser = std::make_unique<Phaser>();
    phaser->SetParameterPlain(Phaser::kGain, gain);
    phaser->SetParameterPlain(Phaser::kFeedback, feedback);
    phaser->SetParameterPlain(Phaser::kNPoles, poles);
    phaser->SetParameterPlain(Phaser::kFreq, freqHz);
    phaser->Init(kRate, kBlock);
    return phaser;
}

TEST(PhaserCompensation, TableReadAtFeedbackTimesHundred)
{
    const struct
    {
        float feedback;
        float gain;
    } rows[] = {
        {0.0f, 1.05925f},
        {0.5f, 0.97499f},
        {0.255f, 1.0378f},  // halfway between entries 25 and 26
        {0.99f, 0.2873f},   // entries 99 and 100
        {1.0f, 0.2873f},
        {NAN, 1.05925f},  // NaN and the infinities read the ends
        {INFINITY, 0.2873f},
        {-INFINITY, 1.05925f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.feedback);
        // The expected gains are written with four or five decimals, so the tolerance covers their
        // rounding.
        EXPECT_NEAR(Phaser::CompensationGain(row.feedback), row.gain, 1e-4f);
    }
}

TEST(Phaser, GainZeroPassesTheInput)
{
    // With gain 0 the mix reduces to (0 + input) / 1, so twelve stages, feedback and a full sweep
    // must leave no trace.
    auto phaser = MakePhaser(0.0f, 0.6f, 12.0f, 800.0f);
    phaser->SetParameterPlain(Phaser::kLFOAmount, 1.0f);
    EffectRig rig(6, 2, kBlock);
    const size_t length = 4800;
    const auto left = testing::Sine(length, 440.0, kRate);
    const auto right = testing::Sine(length, 2500.0, kRate, 0.3f);
    rig.SetSignal(0, left);
    rig.SetSignal(1, right);
    const auto out = rig.Run(*phaser, length);
    // Compared exactly: even a rounding difference in the dry path fails.
    EXPECT_EQ(out[0], left);
    EXPECT_EQ(out[1], right);
}

TEST(Phaser, SteadyLevelAtDc)
{
    // At DC the chain passes the input; the loop raises it by 1 / (1 - feedback).
    const struct
    {
        // Third row: feedback 0.5 raises the chain to 1 / (1 - 0.5) = 2, so the output is (0.97499
        // x 2 + 1) / 2 = 1.475. Fourth row: 0.99 raises it to 100, giving about 14.87.
        float gain;
        float feedback;
        float poles;
        float expected;  // (gain x table x chain + x) / (1 + gain)
    } rows[] = {
        {1.0f, 0.0f, 2.0f, (1.05925f + 1.0f) / 2.0f},
        {0.5f, 0.0f, 2.0f, (0.5f * 1.05925f + 1.0f) / 1.5f},
        {1.0f, 0.5f, 4.0f, (0.97499f * 2.0f + 1.0f) / 2.0f},
        {1.0f, 0.99f, 2.0f, (0.2873f * 100.0f + 1.0f) / 2.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "gain " << row.gain << ", feedback " << row.feedback);
        // At 15 kHz w is 94248 against 2 sr = 96000, a coefficient near 0.009. Each stage then
        // remembers little, and even the 0.99 loop settles well within the second that is
        // rendered.
        auto phaser = MakePhaser(row.gain, row.feedback, row.poles, 15000.0f);
        EffectRig rig(6, 2, kBlock);
        rig.SetSignal(0, testing::Constant(48000, 1.0f));
        rig.SetSignal(1, testing::Constant(48000, 1.0f));
        const auto out = rig.Run(*phaser, 48000);
        // The tolerance is relative because the expected levels span about 1.02 to 14.87.
        EXPECT_NEAR(out[0].back(), row.expected, row.expected * 2e-4f);
        EXPECT_NEAR(out[1].back(), row.expected, row.expected * 2e-4f);
    }
}

TEST(Phaser, StagesAddQuarterTurnsAtTheCentre)
{
    // Each stage turns a sine at the bilinear image of "Freq" by 90 degrees:
    // two stages cancel it against the input, four restore it.
    const double freqHz = 1000.0;
    // The coefficient is not pre-warped, so the quarter turn falls slightly below "Freq": 1000 Hz
    // at 48 kHz lands near 998.6 Hz.
    const double centre = kRate / std::numbers::pi * std::atan(std::numbers::pi * freqHz / kRate);
    // Two stages turn the chain by 180 degrees, leaving (1.05925 - 1) / 2 = 0.0296; four make a
    // full turn and add up to 1.0296. Six and twelve stages make one and a half and three turns,
    // hence the same two values.
    const float notch = (1.05925f - 1.0f) / 2.0f;
    const float peak = (1.05925f + 1.0f) / 2.0f;
    const struct
    {
        float poles;
        float amplitude;
    } rows[] = {{2.0f, notch}, {4.0f, peak}, {6.0f, notch}, {12.0f, peak}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.poles);
        auto phaser = MakePhaser(1.0f, 0.0f, row.poles, static_cast<float>(freqHz));
        EffectRig rig(6, 2, kBlock);
        const size_t length = 96000;
        rig.SetSignal(0, testing::Sine(length, centre, kRate));
        rig.SetSignal(1, testing::Sine(length, centre, kRate));
        const auto out = rig.Run(*phaser, length);
        EXPECT_EQ(phaser->GetStageCount(), static_cast<uint32_t>(row.poles));
        EXPECT_NEAR(testing::SineAmplitude(out[0], length / 2), row.amplitude, 1e-3);
        EXPECT_NEAR(testing::SineAmplitude(out[1], length / 2), row.amplitude, 1e-3);
    }
}

TEST(Phaser, ChangingThePoleCountClearsTheChain)
{
    auto phaser = MakePhaser(1.0f, 0.0f, 6.0f, 300.0f);
    EffectRig rig(6, 2, kBlock);
    rig.SetSignal(0, testing::Sine(4800, 200.0, kRate));
    rig.SetSignal(1, testing::Sine(4800, 200.0, kRate));
    // Charges the six stages, so that there is state which could ring into the next run.
    rig.Run(*phaser, 4800);

    phaser->SetParameterPlain(Phaser::kNPoles, 8.0f);
    EffectRig silent(6, 2, kBlock);
    // The new rig feeds silence to the same phaser. Anything kept from the earlier chain would
    // appear as a non-zero sample, so the check is exact and starts at the first sample.
    const auto out = silent.Run(*phaser, kBlock);
    for (size_t t = 0; t < kBlock; ++t)
    {
        ASSERT_EQ(out[0][t], 0.0f) << t;
        ASSERT_EQ(out[1][t], 0.0f) << t;
    }
}

TEST(Phaser, SweepTargets)
{
    // The LFO starts at 90 degrees (sine at its top): the left channel sweeps
    // up by half the amount, the right one down, "Stereo" 180 apart.
    const float low = Phaser::AllpassCoefficient(30.0f, kRate);
    const float high = Phaser::AllpassCoefficient(15000.0f, kRate);
    // From normalized 0.5, amount 1 adds or subtracts 0.5: the left side reaches 1 (15 kHz), the
    // right side 0 (30 Hz). In the last row the modulation input alone gives 0.75 + 0.25 = 1.
    const struct
    {
        const char* label;
        float amount;
        float stereo;
        bool modulated;    // input 5 connected with +0.25
        float freqNormalized;
        float expectedLeft;   // -1: the static coefficient
        float expectedRight;
    } rows[] = {
        {"no sweep: the static coefficient", 0.0f, 180.0f, false, 0.5f, -1.0f, -1.0f},
        {"stereo 180", 1.0f, 180.0f, false, 0.5f, high, low},
        {"stereo 0", 1.0f, 0.0f, false, 0.5f, high, high},
        {"modulation input only", 0.0f, 0.0f, true, 0.75f, high, high},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Phaser phaser;
        phaser.SetParameterNormalized(Phaser::kFreq, row.freqNormalized);
        phaser.SetParameterPlain(Phaser::kLFOAmount, row.amount);
        phaser.SetParameterPlain(Phaser::kStereo, row.stereo);
        phaser.SetParameterPlain(IGenerator::kPhaseInit, 90.0f);
        phaser.Init(kRate, kBlock);
        EffectRig rig(6, 2, kBlock);
        if (row.modulated)
            rig.Connect(5, 0.25f);
        rig.Run(phaser, kBlock);
        // Both limit coefficients are positive (about 0.009 and 0.998), so a negative entry can't
        // be mistaken for a real expectation.
        const float expectedLeft = row.expectedLeft < 0.0f ? phaser.GetStaticCoefficient() : row.expectedLeft;
        const float expectedRight = row.expectedRight < 0.0f ? phaser.GetStaticCoefficient() : row.expectedRight;
        EXPECT_NEAR(phaser.GetCoefficientTarget(0), expectedLeft, 2e-4f);
        EXPECT_NEAR(phaser.GetCoefficientTarget(1), expectedRight, 2e-4f);
    }
}

TEST(Phaser, AbsentRightOutputAndMonoLfo)
{
    // A host switching the LFO to one output: the right channel follows the left.
    Phaser phaser;
    phaser.SetParameterPlain(Phaser::kLFOAmount, 1.0f);
    phaser.SetParameterPlain(Phaser::kStereo, 180.0f);
    phaser.SetParameterNormalized(Phaser::kFreq, 0.5f);
    phaser.SetParameterPlain(IGenerator::kPhaseInit, 90.0f);
    phaser.SetParameterNormalized(LFO::kStereo, 0.0f);
    phaser.Init(kRate, kBlock);
    EffectRig rig(6, 2, kBlock);
    rig.SetOutputAbsent(1);
    const auto out = rig.Run(phaser, kBlock);
    EXPECT_TRUE(out[1].empty());
    EXPECT_EQ(out[0].size(), kBlock);
    // With its own LFO value at 180 degrees the right channel would head for the 30 Hz end; equal
    // targets show that it took the left value.
    EXPECT_NEAR(phaser.GetCoefficientTarget(1), phaser.GetCoefficientTarget(0), 1e-6f);
    EXPECT_NEAR(phaser.GetCoefficientTarget(0), Phaser::AllpassCoefficient(15000.0f, kRate), 2e-4f);
}

}  // namespace
}  // namespace Vellmar::dsp
