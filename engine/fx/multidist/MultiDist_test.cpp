/*
 * Runs the whole distortion module block by block through a rig of input and output buffers and
 * compares the samples with values worked out from the curve functions. The fixture switches off
 * compensation and oversampling, so a test turns on just the stage it examines. Parameters are set
 * first, Start then initialises the module, and later changes take effect at the next Run. State
 * such as the last input and the compensation gain carries from one Run to the next, and several
 * tests depend on that.
 */
#include "engine/fx/multidist/MultiDist.h"

#include "engine/fx/multidist/MultiDistCurves.h"
#include "engine/fx/wavefolder/DistortionTestRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Vellmar::dsp {
namespace {

using testing::DistortionRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// 0 dB everywhere, compensation, oversampling and anti-aliasing off, curve
// type 2, the distortion variant's type list 0..12.
class MultiDistTest : public ::testing::Test
{
protected:
    MultiDistTest() : rig(5, 4, kBlock)
    {
        // The list maps position to curve type. Here the two are equal, so a DistType of 2 selects
        // curve 2.
        dist.SetTypeList({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        dist.SetParameterPlain(MultiDist::kDistType, 2.0f);
        // AutoComp and ConfUpsamp default to on and are switched off here. ConfAntiAl is left
        // alone, so the fixture relies on its default being off.
        dist.SetParameterNormalized(MultiDist::kAutoComp, 0.0f);
        dist.SetParameterNormalized(MultiDist::kConfUpsamp, 0.0f);
    }
    void Start() { dist.Init(kRate, kBlock); }

    MultiDist dist;
    DistortionRig rig;
};

TEST_F(MultiDistTest, ParametersInOrderWithTheirDefaults)
{
    MultiDist fresh;
    const char* names[] = {"Stereo",          "DistType",          "Drive",              "OutputGain", "AutoComp",
                           "ConfFeedbackOn",  "ConfGainStagingIn", "ConfGainStagingOut", "ConfAntiAl", "ConfUpsamp"};
    ASSERT_EQ(fresh.GetParameterCount(), 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(fresh.GetParameter(i).GetName(), names[i]);
    EXPECT_EQ(fresh.GetParameter(MultiDist::kDistType).GetPlain(), 1.0f);
    EXPECT_EQ(fresh.GetParameter(MultiDist::kDistType).GetSteps(), 16.0f);
    EXPECT_EQ(fresh.GetParameterNormalized(MultiDist::kStereo), 1.0f);
    EXPECT_EQ(fresh.GetParameterNormalized(MultiDist::kAutoComp), 1.0f);
    EXPECT_EQ(fresh.GetParameterNormalized(MultiDist::kConfUpsamp), 1.0f);
    EXPECT_EQ(fresh.GetParameter(MultiDist::kDrive).GetUpperBound(), 60.0f);

    // A new list resizes the parameter to its length and puts the position back to 0. Position 2
    // of {4, 7, 9} then selects curve 9, which the test reads after a block has run.
    fresh.SetTypeList({4, 7, 9});
    EXPECT_EQ(fresh.GetParameter(MultiDist::kDistType).GetSteps(), 3.0f);
    EXPECT_EQ(fresh.GetParameter(MultiDist::kDistType).GetPlain(), 0.0f);
    fresh.SetParameterPlain(MultiDist::kDistType, 2.0f);
    fresh.Init(kRate, kBlock);
    rig.Run(fresh);
    EXPECT_EQ(fresh.GetCurveType(), 9);
}

TEST_F(MultiDistTest, HardClipDoublesAndClipsAtOne)
{
    rig.Ramp(0, -1.0f, 1.0f);
    Start();
    rig.Run(dist);
    for (uint32_t k = 0; k < kBlock; ++k)
    {
        const float x = rig.Input(0)[k];
        const float expected = std::fabs(x) <= 0.5f ? 2.0f * x : (x > 0.0f ? 1.0f : -1.0f);
        EXPECT_FLOAT_EQ(rig.Output(0)[k], expected) << x;
    }
}

TEST_F(MultiDistTest, AntiAliasedConstantSettlesOnTheCurve)
{
    // With a constant input two successive samples are equal, so the quotient (F(x) - F(p)) / (x -
    // p) has a zero divisor. The output must then be the curve's own value at x.
    dist.SetParameterNormalized(MultiDist::kConfAntiAl, 1.0f);
    for (float type : {0.0f, 3.0f, 9.0f, 12.0f})
    {
        SCOPED_TRACE(type);
        dist.SetParameterPlain(MultiDist::kDistType, type);
        rig.Fill(0, 0.3f);
        Start();
        rig.Run(dist);
        rig.Run(dist);
        EXPECT_FLOAT_EQ(rig.Output(0)[kBlock - 1], multidist::Curve(static_cast<int32_t>(type), 0.3f));
    }
}

TEST_F(MultiDistTest, MonoWritesChannelZeroOnly)
{
    dist.SetParameterNormalized(MultiDist::kStereo, 0.0f);
    rig.Fill(0, 0.1f);
    rig.Fill(1, 0.1f);
    Start();
    rig.Run(dist);
    EXPECT_FLOAT_EQ(rig.Output(0)[5], 0.2f);
    // Input 1 carries signal too, so an untouched output 1 shows that the mono setting, not a
    // silent input, kept it from being written.
    EXPECT_EQ(rig.Output(1)[5], DistortionRig::kUntouched);
}

TEST_F(MultiDistTest, CompensationRampsLinearlyToTheNewTarget)
{
    // The same distortion without compensation isolates the compensation gain.
    MultiDist plain;
    DistortionRig plainRig(5, 4, kBlock);
    plain.SetTypeList({0, 1, 2});
    plain.SetParameterPlain(MultiDist::kDistType, 2.0f);
    plain.SetParameterNormalized(MultiDist::kAutoComp, 0.0f);
    plain.SetParameterNormalized(MultiDist::kConfUpsamp, 0.0f);
    dist.SetParameterNormalized(MultiDist::kAutoComp, 1.0f);
    // Both modules get the same staging, so dividing one output by the other cancels the drive and
    // the curve and leaves the compensation gain alone. The input is tiny, which keeps type 2 in
    // its linear part.
    for (MultiDist* module : {&dist, &plain})
        module->SetParameterPlain(MultiDist::kConfGainStagingIn, -60.0f);
    rig.Fill(0, 0.001f);
    plainRig.Fill(0, 0.001f);
    Start();
    plain.Init(kRate, kBlock);
    rig.Run(dist);
    plainRig.Run(plain);
    // -60 dB selects the first table entry of type 2: 52.42987 dB is a gain of about 418.
    const float start = std::pow(10.0f, 52.42987f / 20.0f);
    EXPECT_NEAR(dist.GetCompensationGain(), start, start * 1e-5f);
    EXPECT_NEAR(rig.Output(0)[0] / plainRig.Output(0)[0], start, start * 1e-4f);

    for (MultiDist* module : {&dist, &plain})
        module->SetParameterPlain(MultiDist::kConfGainStagingIn, 0.0f);
    rig.Run(dist);
    plainRig.Run(plain);
    // This is the gain reached at the end of this block, not yet the table's value for 0 dB; the
    // steady value is checked after twenty more blocks.
    const float target = dist.GetCompensationGain();
    const float step = (target - start) / kBlock;
    for (uint32_t k = 0; k < kBlock; ++k)
    {
        SCOPED_TRACE(k);
        const float gain = rig.Output(0)[k] / plainRig.Output(0)[k];
        // Sample k uses start + (k + 1) * step, so the ramp has already moved at sample 0 and
        // lands on the target at sample 47. The next block can then continue without a repeated or
        // skipped value.
        EXPECT_NEAR(gain, start + static_cast<float>(k + 1) * step, start * 1e-4f);
    }
    EXPECT_NEAR(rig.Output(0)[kBlock - 1] / plainRig.Output(0)[kBlock - 1], target, start * 1e-4f);

    // At a steady 0 dB the gain is the table's.
    for (int block = 0; block < 20; ++block)
        rig.Run(dist);
    EXPECT_NEAR(dist.GetCompensationGain(), std::pow(10.0f, -5.631022f / 20.0f), 1e-5f);
    EXPECT_NEAR(rig.Output(0)[kBlock - 1], 0.002f * std::pow(10.0f, -5.631022f / 20.0f), 1e-7f);
}

TEST_F(MultiDistTest, TypeChangeUsesTheNewAntiderivativeOfThePreviousInput)
{
    dist.SetParameterNormalized(MultiDist::kConfAntiAl, 1.0f);
    rig.Fill(0, 0.4f);
    Start();
    rig.Run(dist);
    dist.SetParameterPlain(MultiDist::kDistType, 0.0f);
    rig.Fill(0, 0.6f);
    rig.Run(dist);
    // Both terms must come from the new type. An F(0.4) stored under type 2 has another constant
    // of integration, and subtracting it from a type 0 value would give a meaningless sample.
    const float expected =
        (multidist::Antiderivative(0, 0.6f) - multidist::Antiderivative(0, 0.4f)) / (0.6f - 0.4f);
    EXPECT_FLOAT_EQ(rig.Output(0)[0], expected);
    // The second sample repeats 0.6, so the difference is zero and the curve value itself is
    // expected.
    EXPECT_FLOAT_EQ(rig.Output(0)[1], multidist::Curve(0, 0.6f));
}

TEST_F(MultiDistTest, AntiAliasingSwitchedOnUsesThePreviousBlocksLastInput)
{
    // The ramp ends at 0.45. The module must remember that input even though anti-aliasing was off
    // when it arrived, otherwise the first quotient after the switch would start from a stale
    // point.
    rig.Ramp(0, 0.0f, 0.45f);
    Start();
    rig.Run(dist);
    dist.SetParameterNormalized(MultiDist::kConfAntiAl, 1.0f);
    rig.Fill(0, 0.1f);
    rig.Run(dist);
    const float expected = (multidist::Antiderivative(2, 0.1f) - multidist::Antiderivative(2, 0.45f)) / (0.1f - 0.45f);
    EXPECT_FLOAT_EQ(rig.Output(0)[0], expected);  // (0.1^2 - 0.45^2) / -0.35 = 0.55
    EXPECT_NEAR(rig.Output(0)[0], 0.55f, 1e-5f);
}

TEST_F(MultiDistTest, OversamplingKeepsLowFrequenciesAndFeedbackSendsSkipAbsentBuffers)
{
    dist.SetParameterNormalized(MultiDist::kConfUpsamp, 1.0f);
    dist.SetParameterNormalized(MultiDist::kConfFeedbackOn, 1.0f);
    dist.SetParameterPlain(MultiDist::kOutputGain, -6.0f);
    rig.Fill(0, 0.1f);
    rig.Fill(1, 0.1f);
    // With this buffer gone the module must still run and fill the remaining outputs.
    rig.Remove(3);
    Start();
    // Forty blocks are 1,920 samples, enough for the oversampling filters and gains to settle on
    // the constant.
    for (int block = 0; block < 40; ++block)
        rig.Run(dist);
    // The send on output 2 stays at 2 * 0.1 = 0.2, before the output gain. Outputs 0 and 1 carry
    // the -6 dB and end near 0.1.
    EXPECT_NEAR(rig.Output(2)[kBlock - 1], 0.2f, 1e-3f);
    EXPECT_NEAR(rig.Output(0)[kBlock - 1], 0.2f * std::pow(10.0f, -0.3f), 1e-3f);
    EXPECT_NEAR(rig.Output(1)[kBlock - 1], 0.2f * std::pow(10.0f, -0.3f), 1e-3f);
}

TEST_F(MultiDistTest, ExtremeSettingsStayFinite)
{
    // The fixed seed makes a failing block repeatable.
    std::mt19937 random(9);
    std::uniform_real_distribution<float> sample(-2.0f, 2.0f);
    MultiDist extreme;
    extreme.SetParameterNormalized(MultiDist::kDrive, 1.0f);
    extreme.SetParameterPlain(MultiDist::kConfGainStagingIn, 60.0f);
    extreme.SetParameterPlain(MultiDist::kConfGainStagingOut, 60.0f);
    extreme.SetParameterNormalized(MultiDist::kOutputGain, 1.0f);
    extreme.Init(kRate, kBlock);
    // Init is not called between combinations, so filter and anti-aliasing state from one type
    // runs on into the next, as it would when a user switches while playing.
    for (float type = 0.0f; type < 16.0f; type += 1.0f)
        for (float antiAliasing : {0.0f, 1.0f})
        {
            SCOPED_TRACE(::testing::Message() << "type " << type << " anti-aliasing " << antiAliasing);
            extreme.SetParameterPlain(MultiDist::kDistType, type);
            extreme.SetParameterNormalized(MultiDist::kConfAntiAl, antiAliasing);
            for (int block = 0; block < 10; ++block)
            {
                for (uint32_t k = 0; k < kBlock; ++k)
                    rig.Input(0)[k] = rig.Input(1)[k] = sample(random);
                rig.Run(extreme);
                ASSERT_TRUE(rig.AllFinite());
            }
        }
}

}  // namespace
}  // namespace Vellmar::dsp
