/*
 * Checks that the pass-through module copies exactly and touches nothing else. The fixture
 * initialises one module, and Run wraps the caller's pointer arrays in a context and passes it
 * through RunModule. Outputs are often prefilled with 5, a value outside the left and right ramps,
 * so an unwritten sample shows.
 */
#include "engine/fx/variant/BypassedModule.h"

#include "engine/fx/variant/ModuleVariant.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr uint32_t kBlock = 16;

std::vector<float> Ramp(float start)
{
    std::vector<float> samples(kBlock);
    // Steps of 0.125 are exact in binary, so the tests can compare with plain equality. Starts of
    // 1, -1 and 100 give ranges that do not overlap (1 to 2.875, -1 to 0.875, 100 to 101.875),
    // which exposes swapped channels.
    for (uint32_t i = 0; i < kBlock; ++i)
        samples[i] = start + 0.125f * static_cast<float>(i);
    return samples;
}

class BypassedModuleTest : public ::testing::Test
{
protected:
    BypassedModuleTest() { module.Init(48000.0f, kBlock); }

    // The input count is fixed at 3, so callers pass three entries and use nullptr for an absent
    // one.
    bool Run(float* const* inputs, float* const* outputs, uint32_t outputCount = 2, uint32_t samples = kBlock)
    {
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = 3;
        context.outputs = outputs;
        context.outputCount = outputCount;
        context.sampleCount = samples;
        return RunModule(module, context);
    }

    BypassedModule module;
};

TEST_F(BypassedModuleTest, CopiesInputsZeroAndOneAndIgnoresInputTwo)
{
    std::vector<float> left = Ramp(1.0f), right = Ramp(-1.0f), modulation = Ramp(100.0f);
    std::vector<float> outLeft(kBlock, 5.0f), outRight(kBlock, 5.0f);
    float* inputs[3] = {left.data(), right.data(), modulation.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ASSERT_TRUE(Run(inputs, outputs));
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);
}

TEST_F(BypassedModuleTest, InPlaceBuffersKeepTheirSamples)
{
    std::vector<float> left = Ramp(1.0f), right = Ramp(-1.0f);
    // The outputs alias the inputs here, so the expected samples must be copied before the run.
    const std::vector<float> leftBefore = left, rightBefore = right;
    float* inputs[3] = {left.data(), right.data(), nullptr};
    float* outputs[2] = {left.data(), right.data()};
    ASSERT_TRUE(Run(inputs, outputs));
    EXPECT_EQ(left, leftBefore);
    EXPECT_EQ(right, rightBefore);
}

TEST_F(BypassedModuleTest, AbsentChannelsAndEmptyBlocks)
{
    std::vector<float> left = Ramp(1.0f);
    std::vector<float> outLeft(kBlock, 5.0f), outRight(kBlock, 5.0f);
    // An absent right input copies silence; an absent output is skipped.
    float* inputs[3] = {left.data(), nullptr, nullptr};
    float* outputs[2] = {nullptr, outRight.data()};
    ASSERT_TRUE(Run(inputs, outputs));
    EXPECT_EQ(outRight, std::vector<float>(kBlock, 0.0f));
    // A block of 0 samples writes nothing.
    float* both[2] = {outLeft.data(), outRight.data()};
    // Only the sample count is 0; both output pointers are valid, so the surviving 5s show that no
    // sample was written.
    ASSERT_TRUE(Run(inputs, both, 2, 0));
    EXPECT_EQ(outLeft, std::vector<float>(kBlock, 5.0f));
}

TEST_F(BypassedModuleTest, UselessParameterIsMarkedChangedAndHeardNowhere)
{
    EXPECT_EQ(module.GetParameterCount(), 1u);
    EXPECT_EQ(module.GetInputCount(), 3u);
    EXPECT_EQ(module.GetOutputCount(), 2u);
    std::vector<float> left = Ramp(1.0f), right = Ramp(-1.0f);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    float* inputs[3] = {left.data(), right.data(), nullptr};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ASSERT_TRUE(Run(inputs, outputs));
    // The same inputs are run before and after the change to 0.75, and the second result must
    // still equal them exactly.
    ASSERT_TRUE(module.SetParameterNormalized(0, 0.75f));
    EXPECT_TRUE(module.IsParameterChanged(0));
    ASSERT_TRUE(Run(inputs, outputs));
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);

    // Inside a slot its name is the slot's name, "_", the parameter name.
    ModuleVariant<2, 2, BypassedModule> slot("FX1");
    char text[64] = {};
    ParameterNameBuffer buffer(text, sizeof(text));
    slot.GetParameterName(0, buffer);
    EXPECT_STREQ(text, "FX1_BypassUselessParam");
}

}  // namespace
}  // namespace Vellmar::dsp
