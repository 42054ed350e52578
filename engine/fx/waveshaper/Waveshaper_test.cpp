/*
 * Checks the soft-clip kernels against hand-worked values, then the whole waveshaper through a rig
 * that supplies inputs and collects outputs. The fixture sets stereo and full wet; a test adjusts
 * parameters, calls Start and runs one or more blocks. Tests of settled levels run many blocks
 * first, because the filters and the envelope need time to reach their final values.
 */
#include "engine/fx/waveshaper/Waveshaper.h"

#include "engine/fx/wavefolder/DistortionTestRig_test.h"
#include "engine/fx/waveshaper/SoftClipKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Vellmar::dsp {
namespace {

using testing::DistortionRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// The step from 0 to 2 gives (1.625 - 0) / 2 = 0.8125. The close pairs differ by less than the
// threshold of 0.0001 and so take the branch without the division. At 1 the two antiderivative
// branches meet: 0.75 - 0.125 and 1 - 0.375 are both 0.625.
TEST(SoftClipKernels, CurveAntiderivativeAndCompensation)
{
    const struct
    {
        const char* what;
        float value;
        float expected;
        float tolerance;
    } rows[] = {
        {"step 0 to 2", softclip::AntiAliased(2.0f, 0.0f), 0.8125f, 1e-7f},
        {"close pair inside", softclip::AntiAliased(0.50005f, 0.5f), softclip::Curve(0.500025f), 1e-6f},
        {"close pair above 1", softclip::AntiAliased(1.50005f, 1.5f), 1.0f, 0.0f},
        {"close pair below -1", softclip::AntiAliased(-3.0f, -3.00005f), -1.0f, 0.0f},
        {"curve at 1", softclip::Curve(1.0f), 1.0f, 0.0f},
        {"curve at 0.5", softclip::Curve(0.5f), 0.6875f, 0.0f},
        {"antiderivative at 2", softclip::Antiderivative(2.0f), 1.625f, 0.0f},
        {"antiderivative at 1", softclip::Antiderivative(1.0f), 0.625f, 0.0f},
        {"compensation at 0 dB", std::pow(10.0f, softclip::CompensationDb(0.0f) / 20.0f), 0.713f, 5e-4f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(row.value, row.expected, row.tolerance);
    }
    // Coarse on purpose, as the kernels work in float. Near 2.6 neighbouring floats are 2.4e-7
    // apart; divided by 2h = 0.002 that is an error of about 1e-4, whereas h = 1e-5 would give
    // about 1e-2 and miss the tolerance.
    const float h = 1e-3f;
    for (float x = -3.0f; x <= 3.0f; x += 0.01f)
    {
        const float slope = (softclip::Antiderivative(x + h) - softclip::Antiderivative(x - h)) / (2 * h);
        ASSERT_NEAR(slope, softclip::Curve(x), 2e-3f) << x;
    }
}

// Stereo, wet 1, 0 dB drive and gain, compensation off.
class WaveshaperTest : public ::testing::Test
{
protected:
    WaveshaperTest() : rig(4, 2, kBlock)
    {
        shaper.SetParameterNormalized(Waveshaper::kStereo, 1.0f);
        shaper.SetParameterNormalized(Waveshaper::kWet, 1.0f);
    }
    void Start() { shaper.Init(kRate, kBlock); }
    void RunBlocks(int count)
    {
        for (int i = 0; i < count; ++i)
            rig.Run(shaper);
    }

    Waveshaper shaper;
    DistortionRig rig;
};

TEST_F(WaveshaperTest, DryMixPassesTheInput)
{
    shaper.SetParameterNormalized(Waveshaper::kWet, 0.0f);
    // The high drive and an input of up to 2 clip heavily, so any part of the wet path in the
    // output would break the exact comparison.
    shaper.SetParameterPlain(Waveshaper::kDrive, 24.0f);
    for (uint32_t k = 0; k < kBlock; ++k)
        rig.Input(0)[k] = std::sin(0.3f * static_cast<float>(k)) * 2.0f;
    Start();
    rig.Run(shaper);
    for (uint32_t k = 0; k < kBlock; ++k)
        EXPECT_EQ(rig.Output(0)[k], rig.Input(0)[k]);
}

// Near 0 the curve has slope 1.5, so 0.01 becomes 0.015; the cubic part is 5e-7, far below the
// tolerance. With compensation the gain of 0.713 brings it to about 0.0107. Opposite signs on the
// channels check the symmetry.
TEST_F(WaveshaperTest, SmallSignalsGainTheCurveSlopeTimesTheCompensation)
{
    rig.Fill(0, 0.01f);
    rig.Fill(1, -0.01f);
    for (bool compensation : {false, true})
    {
        SCOPED_TRACE(compensation);
        shaper.SetParameterNormalized(Waveshaper::kAutoComp, compensation ? 1.0f : 0.0f);
        Start();
        RunBlocks(20);
        const float expected = 0.015f * (compensation ? std::pow(10.0f, -2.939394f / 20.0f) : 1.0f);
        EXPECT_NEAR(rig.Output(0)[kBlock - 1], expected, 1e-5f);
        EXPECT_NEAR(rig.Output(1)[kBlock - 1], -expected, 1e-5f);
    }
}

TEST_F(WaveshaperTest, OverloadFollowsTheDrivenEnvelope)
{
    // One envelope serves both channels; mono gives it one sample per frame.
    shaper.SetParameterNormalized(Waveshaper::kStereo, 0.0f);
    shaper.SetParameterPlain(Waveshaper::kDrive, 6.0f);
    rig.Fill(0, 0.2f);  // driven to about 0.4
    Start();
    rig.Run(shaper);
    // After one block of 48 samples the envelope has covered about 5 % of the way to 0.4, roughly
    // 0.02, so the flag is still off.
    EXPECT_EQ(shaper.GetParameterNormalized(Waveshaper::kOverload), 0.0f);
    RunBlocks(100);
    EXPECT_EQ(shaper.GetParameterNormalized(Waveshaper::kOverload), 1.0f);
    rig.Fill(0, 0.0f);
    int blocks = 0;
    // The input is now silent and the envelope decays; the limit of 100 ends the loop if the flag
    // stays on.
    while (shaper.GetParameterNormalized(Waveshaper::kOverload) == 1.0f && blocks < 100)
    {
        rig.Run(shaper);
        ++blocks;
    }
    // From about 0.4 to 0.25 with a time constant of 960 samples: about 450 samples.
    EXPECT_GE(blocks, 9);
    EXPECT_LE(blocks, 11);
}

TEST_F(WaveshaperTest, MonoWritesOnlyChannelZero)
{
    shaper.SetParameterNormalized(Waveshaper::kStereo, 0.0f);
    rig.Fill(0, 0.1f);
    rig.Fill(1, 0.1f);
    Start();
    rig.Run(shaper);
    EXPECT_EQ(shaper.GetChannelCount(), 1);
    EXPECT_NE(rig.Output(0)[4], DistortionRig::kUntouched);
    EXPECT_EQ(rig.Output(1)[4], DistortionRig::kUntouched);

    // Channel 0 has no output now, yet channel 1 must still be written. The stereo change takes
    // effect without another Start.
    rig.Remove(0);  // an absent output is skipped
    shaper.SetParameterNormalized(Waveshaper::kStereo, 1.0f);
    rig.Run(shaper);
    EXPECT_NE(rig.Output(1)[4], DistortionRig::kUntouched);
}

TEST_F(WaveshaperTest, ExtremeSettingsStayFinite)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-10.0f, 10.0f);
    shaper.SetParameterPlain(Waveshaper::kDrive, 120.0f);
    shaper.SetParameterPlain(Waveshaper::kOutGain, 24.0f);
    shaper.SetParameterNormalized(Waveshaper::kAutoComp, 1.0f);
    // Input 3 modulates the drive, so the constant 1 pushes it further on top of the 120 dB
    // setting.
    rig.Connect(3, 1.0f);
    Start();
    for (int block = 0; block < 50; ++block)
    {
        for (uint32_t k = 0; k < kBlock; ++k)
            rig.Input(0)[k] = rig.Input(1)[k] = sample(random);
        rig.Run(shaper);
        // Checked per block, so the trace stops at the first block with a bad value.
        ASSERT_TRUE(rig.AllFinite());
    }
}

}  // namespace
}  // namespace Vellmar::dsp
