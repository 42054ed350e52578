/*
 * Checks a peak meter that jumps to a louder input at once and falls 20 dB in 1.7 seconds. The
 * fixture prepares a fresh stereo meter at 48 kHz for each test, sends short buffers through it
 * and compares the reported parameters and held levels with expected values. Levels carry over
 * from one run to the next, so the order of the feeds within a test matters.
 */
#include "engine/meter/DigitalPPMN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr uint32_t kBlock = 48;

// A prepared stereo meter and two input channels of one block.
class DigitalPPMTest : public ::testing::Test
{
protected:
    void SetUp() override { meter.Init(48000.0f, kBlock); }

    // Runs `frames` frames of constant left and right values, block by block.
    void Feed(float left, float right, uint32_t frames)
    {
        while (frames > 0)
        {
            const uint32_t count = std::min(frames, kBlock);
            // The count limits only what the meter reads; both buffers keep kBlock values, so a
            // later Run may still ask for a full block.
            leftBuffer.assign(kBlock, left);
            rightBuffer.assign(kBlock, right);
            Run(count);
            frames -= count;
        }
    }

    // With inputCount below 2 both pointers stay in the array, so the right buffer exists but is
    // not offered to the meter.
    bool Run(uint32_t count, uint32_t inputCount = 2)
    {
        float* channels[] = {leftBuffer.data(), rightBuffer.data()};
        ProcessContext context;
        context.inputs = channels;
        context.inputCount = inputCount;
        context.outputCount = 0;
        context.sampleCount = count;
        return RunModule(meter, context);
    }

    float Level(uint32_t channel) { return meter.GetParameterNormalized(channel); }

    DigitalPPMN<2> meter;
    std::vector<float> leftBuffer = std::vector<float>(kBlock, 0.0f);
    std::vector<float> rightBuffer = std::vector<float>(kBlock, 0.0f);
};

TEST_F(DigitalPPMTest, OneRawLevelParameterPerChannel)
{
    EXPECT_EQ(meter.GetInputCount(), 2u);
    EXPECT_EQ(meter.GetOutputCount(), 0u);
    ASSERT_EQ(meter.GetParameterCount(), 2u);
    const char* expected[] = {"DigitalPPM_Level1", "DigitalPPM_Level2"};
    for (uint32_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c);
        char text[64];
        ParameterNameBuffer buffer(text, sizeof text);
        meter.GetParameterName(c, buffer);
        EXPECT_EQ(buffer.View(), expected[c]);
        EXPECT_EQ(meter.GetParameter(c).GetKind(), ModuleParam::kRawKind);
        EXPECT_EQ(Level(c), 0.0f);
    }
    // The prefix is the module's name and the number is the index plus one, so index 3 of this
    // meter ends in Level4.
    DigitalPPMN<4> quad("Quad");
    char text[64];
    ParameterNameBuffer buffer(text, sizeof text);
    quad.GetParameterName(3, buffer);
    EXPECT_EQ(buffer.View(), "Quad_Level4");
}

TEST_F(DigitalPPMTest, ConstantInputJumpsThenStaysAtItsFixedPoint)
{
    leftBuffer.assign(kBlock, 0.5f);
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(Level(0), 0.5f);
    EXPECT_EQ(Level(1), 0.0f);

    // The fixed point x * k / (1 - d) is about x * 1.000014 at 48 kHz; from x
    // the float level cannot climb the hair, but it never falls below x.
    for (uint32_t frames : {1u, 2u, 47u, 48000u})
    {
        SCOPED_TRACE(frames);
        Feed(0.5f, 0.0f, frames);
        EXPECT_GE(Level(0), 0.5f);
        EXPECT_LE(Level(0), 0.5f * 1.000014f);
    }
}

// Each step rounds to float, and the decay factor's own rounding compounds
// over 81,600 steps: about 0.2 % of the level.
constexpr float kDecayTolerance = 0.003f;

TEST_F(DigitalPPMTest, FallsTwentyDecibelsInOnePointSevenSeconds)
{
    leftBuffer.assign(kBlock, 0.0f);
    leftBuffer[0] = 1.0f;
    rightBuffer.assign(kBlock, 0.0f);
    rightBuffer[0] = -1.0f;
    ASSERT_TRUE(Run(1));
    // 81,600 samples are 1.7 s at 48 kHz, and 20 dB below 1.0 is 0.1. Feed overwrites both
    // buffers, so each impulse is read only once.
    Feed(0.0f, 0.0f, 81600);
    EXPECT_NEAR(Level(0), 0.1f, 0.1f * kDecayTolerance);
    EXPECT_NEAR(Level(1), 0.1f, 0.1f * kDecayTolerance);
}

TEST_F(DigitalPPMTest, ReleaseBelowTheHeldLevelKeepsTheInputInIt)
{
    // From 1.0 with 0.5 going on: the level falls towards x * 1.000014 and
    // covers 90 % of the way in 1.7 s, so it reads 0.5000070 + 0.4999930 * 0.1.
    leftBuffer.assign(kBlock, 1.0f);
    ASSERT_TRUE(Run(1));
    Feed(0.5f, 0.0f, 81600);
    EXPECT_NEAR(Level(0), 0.55f, 0.55f * kDecayTolerance);
}

TEST_F(DigitalPPMTest, ReadsMagnitudesAndReportsAtMostOne)
{
    leftBuffer.assign(kBlock, 0.0f);
    rightBuffer.assign(kBlock, 0.0f);
    leftBuffer[0] = -0.8f;
    rightBuffer[0] = 3.0f;
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(Level(0), 0.8f);
    // Only the reported parameter is limited to 1; the held level keeps the full 3.0.
    EXPECT_EQ(meter.GetHeldLevel(1), 3.0f);
    EXPECT_EQ(Level(1), 1.0f);
}

TEST_F(DigitalPPMTest, ReadingsLeaveTheChangedFlagsAlone)
{
    leftBuffer.assign(kBlock, 0.3f);
    float* channels[] = {leftBuffer.data(), rightBuffer.data()};
    ProcessContext context;
    context.inputs = channels;
    context.inputCount = 2;
    context.sampleCount = kBlock;
    for (bool flags : {false, true})
    {
        SCOPED_TRACE(flags);
        meter.SetAllParametersChanged(flags);
        // Process is called directly, without RunModule, so the flags read below show the effect
        // of this call alone.
        ASSERT_TRUE(meter.Process(context));
        EXPECT_EQ(meter.IsParameterChanged(0), flags);
        EXPECT_EQ(meter.IsParameterChanged(1), flags);
        EXPECT_EQ(meter.GetParameter(0).GetNewer(), ModuleParam::kNormalizedNewer);
    }
}

TEST_F(DigitalPPMTest, HeldLevelsPersistUntilResetState)
{
    Feed(0.6f, 0.4f, kBlock);
    Feed(0.0f, 0.0f, kBlock);
    // One silent block is 1 ms, which scales 0.6 by about 0.9986 to roughly 0.599.
    EXPECT_GT(meter.GetHeldLevel(0), 0.59f);
    for (bool hard : {false, true})
    {
        SCOPED_TRACE(hard);
        // Fed again in each pass; otherwise the second reset would find the levels already at zero
        // and prove nothing.
        Feed(0.6f, 0.4f, kBlock);
        meter.ResetState(hard);
        EXPECT_EQ(meter.GetHeldLevel(0), 0.0f);
        EXPECT_EQ(meter.GetHeldLevel(1), 0.0f);
    }
    Feed(0.6f, 0.4f, kBlock);
    meter.Init(44100.0f, kBlock);
    EXPECT_EQ(meter.GetHeldLevel(0), 0.0f);
}

TEST_F(DigitalPPMTest, AChannelTheContextLacksCountsAsSilence)
{
    Feed(0.7f, 0.7f, kBlock);
    leftBuffer.assign(kBlock, 0.7f);
    // The right buffer still holds 0.7, so reading it would keep the level from falling. Taken as
    // silence, the block lets it decay to about 0.699.
    ASSERT_TRUE(Run(kBlock, 1));
    EXPECT_NEAR(Level(0), 0.7f, 1e-5f);
    EXPECT_LT(Level(1), 0.7f);
    EXPECT_GT(Level(1), 0.69f);
}

}  // namespace
}  // namespace Vellmar::dsp
