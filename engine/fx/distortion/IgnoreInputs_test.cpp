/*
 * Checks which channel pointers a wrapped module receives when one input is dropped. A recorder
 * module stores the pointers it is handed, and the tests compare them by address with the owner's
 * lists, once through a full run inside an IOSubset and once with fewer inputs than declared.
 */
#include "engine/fx/distortion/IgnoreInputs.h"

#include "engine/framework/UnitModule.h"
#include "engine/fx/variant/IOSubset.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Vellmar::dsp {
namespace {

// Records the input lists it is handed.
class InputRecorder : public UnitModule
{
public:
    InputRecorder() : UnitModule("Recorder", 5, 4, std::vector<std::string>{"P"}) {}
    void Prepare(float, uint32_t) override {}
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const ProcessContext& context) override
    {
        // Copies the pointers, since the narrowed list behind context.inputs is rebuilt on the
        // next call.
        applied.assign(context.inputs, context.inputs + context.inputCount);
        return true;
    }
    bool Process(const ProcessContext& context) override
    {
        processed.assign(context.inputs, context.inputs + context.inputCount);
        outputs.assign(context.outputs, context.outputs + context.outputCount);
        return true;
    }
    std::vector<float*> applied;
    std::vector<float*> processed;
    std::vector<float*> outputs;
};

TEST(IgnoreInputs, DropsOneInputForBothCallsUnderASubset)
{
    // The recorder declares 5 inputs, the wrapper adds the dropped one to make 6, and the subset
    // exposes 2 of the 4 outputs.
    IOSubset<IgnoreInputs<InputRecorder, 2>, 6, 2> module;
    EXPECT_EQ(module.GetInputCount(), 6u);
    EXPECT_EQ(module.GetOutputCount(), 2u);

    std::array<float, 8> channels{};
    std::array<float*, 6> inputs{};
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = &channels[i];
    std::array<float*, 2> outputs{&channels[6], &channels[7]};
    ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = 6;
    context.outputs = outputs.data();
    context.outputCount = 2;
    context.sampleCount = 4;
    module.Init(48000.0f, 4);
    EXPECT_TRUE(RunModule(module, context));

    const std::vector<float*> expected{inputs[0], inputs[1], inputs[3], inputs[4], inputs[5]};
    EXPECT_EQ(module.applied, expected);
    EXPECT_EQ(module.processed, expected);
    // The recorder still sees its four declared outputs; the two that the subset doesn't supply
    // arrive as null.
    const std::vector<float*> expectedOutputs{outputs[0], outputs[1], nullptr, nullptr};
    EXPECT_EQ(module.outputs, expectedOutputs);
}

TEST(IgnoreInputs, ShortListGivesWhatIsThere)
{
    IgnoreInputs<InputRecorder, 2> module;
    EXPECT_EQ(module.GetInputCount(), 6u);
    std::array<float, 3> channels{};
    std::array<float*, 3> inputs{&channels[0], &channels[1], &channels[2]};
    ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = 3;
    module.ApplyParameterChanges(context);
    // Of three inputs, index 2 is dropped, so two remain. The reported count shrinks with them,
    // and the recorder sees no null padding.
    const std::vector<float*> expected{inputs[0], inputs[1]};
    EXPECT_EQ(module.applied, expected);
}

}  // namespace
}  // namespace Vellmar::dsp
