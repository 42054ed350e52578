/*
 * Feeds one block of known samples at a time through the enhancer and checks the output against
 * the mid/side formula. The fixture owns the module and its sample buffers, and the pointer arrays
 * handed to the module point into those buffers. A test sets parameters, calls Init and then Run.
 * That order matters: a mix set before Init holds from the first sample, while one set afterwards
 * glides in.
 */
#include "engine/fx/StereoEnhancer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
// 48 samples at 48 kHz are 1 ms, so the 10 ms glide spans ten blocks.
constexpr uint32_t kEnhancerBlock = 48;

class StereoEnhancerTest : public ::testing::Test
{
protected:
    // The outputs start at 9, a value no test signal produces, so an output that was never written
    // can be recognised. The modulation buffer has 4 floats in front of its samples.
    StereoEnhancerTest()
        : left(kEnhancerBlock), right(kEnhancerBlock), modulation(4 + kEnhancerBlock, 0.0f), outLeft(kEnhancerBlock, 9.0f), outRight(kEnhancerBlock, 9.0f)
    {
        // Two ramps with different offsets and slopes, so swapped or merged channels cannot match
        // by chance.
        for (uint32_t i = 0; i < kEnhancerBlock; ++i) {
            left[i] = 0.5f + 0.01f * static_cast<float>(i);
            right[i] = -0.25f + 0.02f * static_cast<float>(i);
        }
        inputs[0] = left.data();
        inputs[1] = right.data();
        // The pointer skips the 4 leading floats, which leaves the connection marker at index -1
        // from the module's side.
        inputs[2] = modulation.data() + 4;
        outputs[0] = outLeft.data();
        outputs[1] = outRight.data();
    }

    void SetMix(float value) { enhancer.SetParameterPlain(StereoEnhancer::kMidSideMix, value); }
    void SetCompensation(bool on) { enhancer.SetParameterPlain(StereoEnhancer::kConfGainComp, on ? 1.0f : 0.0f); }
    // Connected marker and first sample of the mix modulation.
    void Modulate(bool connected, float offset)
    {
        modulation[3] = connected ? kConnectedMarker : 0.0f;
        // The remaining modulation samples stay 0, so an offset taken from anywhere but the first
        // sample would not show up in the output.
        modulation[4] = offset;
    }

    bool Run()
    {
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = 3;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kEnhancerBlock;
        return RunModule(enhancer, context);
    }

    // The mix weight of sample i, read back from a left-only input without compensation.
    float MixWeightOfSample(uint32_t i) const { return outLeft[i] - 0.5f; }
    // With L = 1 and R = 0 the mid part is 0.5 and the side part is w, so left is 0.5 + w. An
    // output of 1.25 therefore means w = 0.75.
    void FeedLeftOnly()
    {
        std::fill(left.begin(), left.end(), 1.0f);
        std::fill(right.begin(), right.end(), 0.0f);
    }

    StereoEnhancer enhancer;
    std::vector<float> left, right, modulation, outLeft, outRight;
    // These point into the vectors above, so the vectors must not be resized after construction.
    float* inputs[3] = {};
    float* outputs[2] = {};
};

TEST_F(StereoEnhancerTest, ParametersAndDefaults)
{
    EXPECT_EQ(enhancer.GetName(), "MidSideMixer");
    EXPECT_EQ(enhancer.GetInputCount(), 3u);
    EXPECT_EQ(enhancer.GetOutputCount(), 2u);
    ASSERT_EQ(enhancer.GetParameterCount(), 2u);
    EXPECT_EQ(enhancer.GetParameter(0).GetName(), "MidSideMix");
    EXPECT_EQ(enhancer.GetParameter(1).GetName(), "ConfGainComp");
    EXPECT_EQ(enhancer.GetParameterNormalized(0), 0.5f);
    EXPECT_EQ(enhancer.GetParameterNormalized(1), 1.0f);
    EXPECT_TRUE(enhancer.IsGainCompensated());
}

TEST_F(StereoEnhancerTest, DefaultSettingsPassLeftAndRightThrough)
{
    // At the default w = 0.5 the compensation is sqrt(1 / (0.5 + 0.5)) = 1, so it can stay on
    // without changing the level.
    enhancer.Init(kRate, kEnhancerBlock);
    ASSERT_TRUE(Run());
    for (uint32_t i = 0; i < kEnhancerBlock; ++i) {
        ASSERT_NEAR(outLeft[i], left[i], 1e-6f) << i;
        ASSERT_NEAR(outRight[i], right[i], 1e-6f) << i;
    }
}

TEST_F(StereoEnhancerTest, MixAndCompensationSettings)
{
    struct Case
    {
        float mix;
        bool compensated;
        // outputs as a L + b R
        float leftFromL, leftFromR, rightFromL, rightFromR;
        // The compensation factor sqrt(1 / (w + 0.5)), or 1 when it is off.
        float gain;
    };
    const float sqrt2 = std::sqrt(2.0f);
    const Case cases[] = {
        {0.0f, true, 0.5f, 0.5f, 0.5f, 0.5f, sqrt2},
        {0.0f, false, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f},
        {1.0f, false, 1.5f, -0.5f, -0.5f, 1.5f, 1.0f},
        {1.0f, true, 1.5f, -0.5f, -0.5f, 1.5f, std::sqrt(1.0f / 1.5f)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << "mix " << row.mix << " compensated " << row.compensated);
        // A new module for each row starts at that row's mix, with no glide left from the row
        // before.
        StereoEnhancer fresh;
        fresh.SetParameterPlain(StereoEnhancer::kMidSideMix, row.mix);
        fresh.SetParameterPlain(StereoEnhancer::kConfGainComp, row.compensated ? 1.0f : 0.0f);
        fresh.Init(kRate, kEnhancerBlock);
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = 3;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kEnhancerBlock;
        ASSERT_TRUE(RunModule(fresh, context));
        for (uint32_t i = 0; i < kEnhancerBlock; ++i) {
            // For w = 1, left is (L + R) / 2 + (L - R) = 1.5 L - 0.5 R, which is the third row.
            ASSERT_NEAR(outLeft[i], (row.leftFromL * left[i] + row.leftFromR * right[i]) * row.gain, 1e-6f) << i;
            ASSERT_NEAR(outRight[i], (row.rightFromL * left[i] + row.rightFromR * right[i]) * row.gain, 1e-6f) << i;
        }
    }
}

TEST_F(StereoEnhancerTest, MixChangeGlidesOverTenMillisecondsButNotAfterReset)
{
    FeedLeftOnly();
    SetCompensation(false);
    enhancer.Init(kRate, kEnhancerBlock);
    ASSERT_TRUE(Run());
    EXPECT_NEAR(MixWeightOfSample(0), 0.5f, 1e-6f);
    SetMix(1.0f);
    const uint32_t tenMs = static_cast<uint32_t>(0.01f * kRate);
    // Ten blocks of 48 make up the 480 samples. The first sample moves w by about 1% of the 0.5
    // step, to roughly 0.505, hence the 0.51 limit.
    for (uint32_t done = 0; done < tenMs; done += kEnhancerBlock) {
        ASSERT_TRUE(Run());
        if (done == 0) {
            EXPECT_LT(MixWeightOfSample(0), 0.51f);
        }
    }
    // All but e^-5 of the step after 10 ms.
    EXPECT_NEAR(MixWeightOfSample(kEnhancerBlock - 1), 1.0f - 0.5f * std::exp(-5.0f), 1e-4f);

    SetMix(0.5f);
    // Without the reset the next block would glide down from about 0.997 instead of starting at
    // 0.5.
    enhancer.Reset(false);
    ASSERT_TRUE(Run());
    EXPECT_NEAR(MixWeightOfSample(0), 0.5f, 1e-6f);
}

TEST_F(StereoEnhancerTest, ConnectedModulationOffsetsTheMix)
{
    FeedLeftOnly();
    SetCompensation(false);
    struct Case
    {
        bool connected;
        float expected;
    };
    // The same 0.25 is written in both rows, so the marker alone decides between 0.5 + 0.25 and
    // 0.5.
    for (const Case& row : {Case{true, 0.75f}, Case{false, 0.5f}}) {
        SCOPED_TRACE(row.connected);
        Modulate(row.connected, 0.25f);
        enhancer.Init(kRate, kEnhancerBlock);
        ASSERT_TRUE(Run());
        EXPECT_NEAR(MixWeightOfSample(0), row.expected, 1e-6f);
        // Further blocks would expose an offset that is added again in each block instead of once
        // to the parameter value.
        for (int block = 0; block < 20; ++block)
            ASSERT_TRUE(Run());
        EXPECT_NEAR(MixWeightOfSample(kEnhancerBlock - 1), row.expected, 1e-6f);
    }
}

TEST_F(StereoEnhancerTest, AbsentChannelsAreSkippedOrSilent)
{
    enhancer.Init(kRate, kEnhancerBlock);
    // At w = 0.5 left is L / 2 + R / 2 + L / 2 - R / 2, so R cancels and a silent right input
    // leaves the left output equal to L.
    inputs[1] = nullptr;
    outputs[1] = nullptr;
    ASSERT_TRUE(Run());
    for (uint32_t i = 0; i < kEnhancerBlock; ++i)
        ASSERT_NEAR(outLeft[i], left[i], 1e-6f) << i;
    EXPECT_EQ(outRight, std::vector<float>(kEnhancerBlock, 9.0f));
}

}  // namespace
}  // namespace Vellmar::dsp
