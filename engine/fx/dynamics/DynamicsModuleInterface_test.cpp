/*
 * Drives the dynamics module base class through a fake gain computer and checks what the base does
 * around it: turning the gain into an output, running parameter callbacks, and preparing and
 * clearing the smoothers. The usual path is to initialise a module, set parameters, then run a
 * whole block through RunModule or call ApplyParameterChanges alone. The fake's log shows the
 * order in which its hook and callbacks ran.
 */
#include "engine/fx/dynamics/DynamicsModuleInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

// Gain computer that writes a constant gain and records the order of calls.
class FakeDynamics : public DynamicsModuleInterface<DynamicsTools::SmootherFixed, DynamicsTools::SmootherAR>
{
public:
    static constexpr uint32_t kTime = 1;
    static constexpr uint32_t kOther = 2;

    // The count of 3 includes the base's own switch at index 0, so the list supplies just the two
    // parameters at indices 1 and 2. The 2 is the number of gain channels.
    FakeDynamics()
        : DynamicsModuleInterface("Fake", 3, 2, {ModuleParam("Time", 1, 0.0f, 100.0f, 1.0f), ModuleParam("Other")})
    {
        // Set before Init, which turns these 10 ms into a coefficient.
        GetSmoother<0>().time = 0.01f;
        // rate is still 0 here; the callback has to read the member when it runs, after
        // PrepareDynamics has stored the real rate.
        AddTimeCallback(kTime, GetSmoother<1>(), &SmootherAR::SetAttackTime, rate);
        // Two callbacks on one parameter make the order of registration visible in the log. The
        // lambdas hold this, so the module must stay where it was built.
        AddParameterCallback(kTime, [this](float v) { log.push_back("first " + std::to_string(static_cast<int>(v))); });
        AddParameterCallback(kTime, [this](float v) { log.push_back("second " + std::to_string(static_cast<int>(v))); });
        AddParameterCallback(kOther, [this](float) { log.push_back("other"); });
    }

    std::vector<std::string> log;
    bool applyResult = true;
    float gain = 0.5f;
    float rate = 0.0f;

protected:
    void PrepareDynamics(float sampleRate, uint32_t) override { rate = sampleRate; }
    void ResetDynamics(bool) override {}
    bool ApplyDynamicsParameters(const ProcessContext&) override
    {
        log.push_back("apply");
        return applyResult;
    }
    // Overwrites the outputs with the bare gain and leaves the inputs unread, so a product with
    // the input seen in a test was made by the base afterwards.
    void ProcessDynamics(const ProcessContext& context) override
    {
        for (uint32_t c = 0; c < context.outputCount; ++c)
            if (context.outputs[c] != nullptr)
                for (uint32_t n = 0; n < context.sampleCount; ++n)
                    context.outputs[c][n] = gain;
    }
};

// Two channels of four samples. The context points into the block's own arrays, so a copied Block
// would still refer to the arrays of the first.
struct Block
{
    float in0[4] = {1.0f, -2.0f, 3.0f, 4.0f};
    float in1[4] = {0.5f, 0.25f, -1.0f, 2.0f};
    float out0[4] = {};
    float out1[4] = {};
    float* inputs[2] = {in0, in1};
    float* outputs[2] = {out0, out1};
    ProcessContext context;
    Block()
    {
        context.inputs = inputs;
        context.outputs = outputs;
        context.inputCount = 2;
        context.outputCount = 2;
        context.sampleCount = 4;
    }
};

TEST(DynamicsModuleInterfaceTest, OnlyComputeGainDecidesWhetherTheGainMultipliesTheInput)
{
    struct Row
    {
        float normalized;
        bool onlyGain;
    };
    // 0.5 still counts as off and 0.51 as on, which pins the switching point just above the
    // middle.
    for (const Row& row : {Row{0.0f, false}, Row{0.5f, false}, Row{0.51f, true}, Row{1.0f, true}})
    {
        SCOPED_TRACE(row.normalized);
        FakeDynamics module;
        module.Init(48000.0f, 4);
        module.SetParameterNormalized(FakeDynamics::kConfOnlyComputeGain, row.normalized);
        Block block;
        ASSERT_TRUE(RunModule(module, block.context));
        EXPECT_EQ(module.IsOnlyComputeGain(), row.onlyGain);
        for (int n = 0; n < 4; ++n)
        {
            EXPECT_FLOAT_EQ(block.out0[n], row.onlyGain ? 0.5f : 0.5f * block.in0[n]);
            EXPECT_FLOAT_EQ(block.out1[n], row.onlyGain ? 0.5f : 0.5f * block.in1[n]);
        }
    }
}

TEST(DynamicsModuleInterfaceTest, MultiplySkipsAbsentOutputsAndReadsAbsentInputsAsSilence)
{
    FakeDynamics module;
    module.Init(48000.0f, 4);
    Block block;
    block.inputs[1] = nullptr;
    block.outputs[0] = nullptr;
    // The 7 shows that silence is really written: 0.5 x 0 has to replace it.
    block.out1[0] = 7.0f;
    ASSERT_TRUE(RunModule(module, block.context));
    for (float v : block.out1)
        EXPECT_EQ(v, 0.0f);

    // Fewer channels in the context than the gain channel count.
    Block mono;
    mono.context.inputCount = 1;
    mono.context.outputCount = 1;
    ASSERT_TRUE(RunModule(module, mono.context));
    // 0.5 x -2 gives -1; the second channel stays at its initial 0 because the context declares
    // one output.
    EXPECT_FLOAT_EQ(mono.out0[1], -1.0f);
    EXPECT_EQ(mono.out1[0], 0.0f);
}

TEST(DynamicsModuleInterfaceTest, CallbacksRunAfterTheDerivedChangesOnlyForChangedParameters)
{
    FakeDynamics module;
    module.Init(48000.0f, 4);
    module.applyResult = false;
    module.SetParameterPlain(FakeDynamics::kTime, 40.0f);
    Block block;
    EXPECT_FALSE(module.ApplyParameterChanges(block.context));
    // kOther was not set, yet its callback runs: after Init it counts as changed. The callbacks
    // also run although the hook returned false, and that false becomes the result.
    EXPECT_EQ(module.log, (std::vector<std::string>{"apply", "first 40", "second 40", "other"}));

    module.SetAllParametersChanged(false);
    module.log.clear();
    module.SetParameterPlain(FakeDynamics::kTime, 20.0f);
    module.applyResult = true;
    EXPECT_TRUE(module.ApplyParameterChanges(block.context));
    EXPECT_EQ(module.log, (std::vector<std::string>{"apply", "first 20", "second 20"}));

    module.SetAllParametersChanged(false);
    module.log.clear();
    module.ApplyParameterChanges(block.context);
    EXPECT_EQ(module.log, (std::vector<std::string>{"apply"}));
}

TEST(DynamicsModuleInterfaceTest, TimeCallbackReadsTheSampleRateWhenItRuns)
{
    FakeDynamics module;
    module.Init(44100.0f, 4);
    module.SetParameterPlain(FakeDynamics::kTime, 10.0f);
    Block block;
    module.ApplyParameterChanges(block.context);
    // 10 ms are 441 samples at 44100 Hz and 960 at 96000 Hz. The second pass gets there without
    // setting the parameter again.
    EXPECT_NEAR(module.GetSmoother<1>().attackCoefficient, 1.0 - std::exp(-1.0 / 441.0), 1e-7);

    module.Init(96000.0f, 4);
    module.ApplyParameterChanges(block.context);
    EXPECT_NEAR(module.GetSmoother<1>().attackCoefficient, 1.0 - std::exp(-1.0 / 960.0), 1e-7);
}

TEST(DynamicsModuleInterfaceTest, SmootherCoefficients)
{
    DynamicsTools::SmootherAR ar;
    // Times of zero and below mean no smoothing: with a coefficient of 1 the state reaches the
    // target in one step.
    for (float ms : {0.0f, -3.0f})
    {
        SCOPED_TRACE(ms);
        ar.SetAttackTime(ms, 48000.0f);
        ar.SetReleaseTime(ms, 48000.0f);
        EXPECT_EQ(ar.attackCoefficient, 1.0f);
        EXPECT_EQ(ar.releaseCoefficient, 1.0f);
    }

    DynamicsTools::SmootherFixed fixed;
    EXPECT_EQ(fixed.time, 10.0f);
    EXPECT_EQ(fixed.coefficient, 0.0f);
    EXPECT_EQ(fixed.sampleRate, 48000.0f);
    fixed.time = 0.01f;
    fixed.state[0] = 3.0f;
    fixed.Init(48000.0f);
    EXPECT_NEAR(fixed.coefficient, 1.0 - std::exp(-1.0 / 480.0), 1e-8);
    EXPECT_EQ(fixed.state[0], 0.0f);
    fixed.time = 0.0f;
    fixed.Init(48000.0f);
    EXPECT_EQ(fixed.coefficient, 1.0f);
}

TEST(DynamicsModuleInterfaceTest, InitAndResetPrepareTheSmootherRecords)
{
    FakeDynamics module;
    module.Init(24000.0f, 4);
    EXPECT_NEAR(module.GetSmoother<0>().coefficient, 1.0 - std::exp(-1.0 / 240.0), 1e-8);
    EXPECT_EQ(module.GetSmoother<0>().sampleRate, 24000.0f);

    module.GetSmoother<0>().state[1] = 2.0f;
    module.GetSmoother<1>().state[0] = 3.0f;
    // With the flags cleared first, Reset(false) can be seen to leave them alone and Reset(true)
    // to set them again.
    module.SetAllParametersChanged(false);
    module.Reset(false);
    EXPECT_EQ(module.GetSmoother<0>().state[1], 0.0f);
    EXPECT_EQ(module.GetSmoother<1>().state[0], 0.0f);
    EXPECT_TRUE(module.IsResetPending());
    EXPECT_FALSE(module.IsParameterChanged(FakeDynamics::kTime));
    module.Reset(true);
    EXPECT_TRUE(module.IsParameterChanged(FakeDynamics::kTime));
}

TEST(DynamicsModuleInterfaceTest, ParameterSpaceStartsWithTheOwnParameter)
{
    FakeDynamics module;
    ASSERT_EQ(module.GetParameterCount(), 3u);
    char text[64];
    ParameterNameBuffer name(text, sizeof(text));
    module.GetParameterName(0, name);
    EXPECT_EQ(name.View(), "Fake_ConfOnlyComputeGain");
    ParameterNameBuffer second(text, sizeof(text));
    module.GetParameterName(2, second);
    EXPECT_EQ(second.View(), "Fake_Other");
    ParameterNameBuffer beyond(text, sizeof(text));
    module.GetParameterName(3, beyond);
    EXPECT_EQ(beyond.View(), "");
}

}  // namespace
}  // namespace Vellmar::dsp
