/*
 * Drives a fake module through RunModule and checks how changed flags and the reset flag live from
 * a setter or reset to the block that consumes them. The fixture prepares the module and runs one
 * block, so its tests start with nothing pending. A refused block must leave everything pending,
 * while a processed one clears it whatever its result. The remaining tests cover value comparison,
 * names, refused indices and the limit on log lines.
 */
#include "engine/framework/UnitModule.h"

#include "engine/framework/FakeModule_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::FakeModule;

class UnitModuleTest : public ::testing::Test
{
protected:
    // Init marks all three parameters changed and sets the reset flag; the block after it consumes
    // both. Without that block the checks for single flags would also see the marks left by Init.
    UnitModuleTest() : module("Reverb", 2, 2, std::vector<std::string>{"Wet", "Size", "Damp"})
    {
        module.Init(44100.0f, 44);
        ProcessBlock();
    }

    // One block by the owners' protocol.
    bool ProcessBlock(uint32_t outputCount = 2, uint32_t sampleCount = 44)
    {
        ProcessContext context;
        context.outputs = outputs;
        context.outputCount = outputCount;
        context.sampleCount = sampleCount;
        return RunModule(module, context);
    }

    // Indices come out in ascending order, so they can be compared directly with lists such as {0,
    // 1, 2}.
    std::vector<uint32_t> ChangedFlags() const
    {
        std::vector<uint32_t> changed;
        for (uint32_t i = 0; i < module.GetParameterCount(); ++i)
            if (module.IsParameterChanged(i))
                changed.push_back(i);
        return changed;
    }

    FakeModule module;
    // Two channels would do for the module; the third lets a test pass one output too many with a
    // valid pointer behind it.
    float samples[3][44] = {};
    float* outputs[3] = {samples[0], samples[1], samples[2]};
};

TEST_F(UnitModuleTest, ChangedFlagFollowsTheValueUntilTheNextProcessedBlock)
{
    struct Step
    {
        const char* what;
        bool plain;
        float value;
        bool changed;
    };
    // Each sequence starts from a processed value of 0 and touches parameter 0 only, so the single
    // flag and the any flag must agree at each step. Returning from 0.3 to 0 expects the flag to
    // stay up, because an earlier step already raised it.
    const std::vector<std::vector<Step>> sequences = {
        {{"same normalized", false, 0.0f, false}},
        {{"different", false, 0.3f, true}, {"back to the first", false, 0.0f, true}},
        {{"NaN counts as equal", false, std::nanf(""), false}},
        {{"same plain", true, 0.0f, false}, {"different plain", true, 0.6f, true}},
    };
    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE(sequence.front().what);
        module.SetParameterNormalized(0, 0.0f);
        ProcessBlock();
        ASSERT_TRUE(ChangedFlags().empty());
        for (const Step& step : sequence)
        {
            SCOPED_TRACE(step.what);
            EXPECT_TRUE(step.plain ? module.SetParameterPlain(0, step.value) : module.SetParameterNormalized(0, step.value));
            EXPECT_EQ(module.IsParameterChanged(0), step.changed);
            EXPECT_EQ(module.IsAnyParameterChanged(), step.changed);
        }
        ProcessBlock();
        // changedAtApply shows what the module saw during the block, so the flags must still be up
        // while changes are applied and be gone once RunModule returns.
        EXPECT_EQ(module.changedAtApply, (sequence.back().changed ? std::vector<uint32_t>{0} : std::vector<uint32_t>{}));
        EXPECT_TRUE(ChangedFlags().empty());
        EXPECT_FALSE(module.IsAnyParameterChanged());
    }
}

TEST_F(UnitModuleTest, PlainValueIsComparedWithTheConvertedNormalizedValue)
{
    // Mapping raises the flag by itself, so a block has to consume it before the value comparisons
    // below mean anything.
    ASSERT_TRUE(module.SetParameterMapping(1, 1, 20.0f, 20000.0f, 0.0f, 0.5f, false));
    ProcessBlock();
    module.SetParameterNormalized(1, 0.5f);
    ProcessBlock();
    // Normalized 0.5 maps to 20 + 0.5 * 19980 = 10010, so this plain value equals the current one
    // and raises no flag.
    module.SetParameterPlain(1, 10010.0f);
    EXPECT_FALSE(module.IsParameterChanged(1));
    module.SetParameterPlain(1, 20000.0f);
    EXPECT_TRUE(module.IsParameterChanged(1));
    EXPECT_FLOAT_EQ(module.GetParameterNormalized(1), 1.0f);
    // The plain value was the newer form after the setter. Reading the normalized value above
    // converted it and kept the result, which brings both forms in step.
    EXPECT_EQ(module.GetParameter(1).GetNewer(), ModuleParam::kInStep);
}

TEST_F(UnitModuleTest, InitAndResetMarkParametersAndSetTheResetFlag)
{
    struct Case
    {
        const char* what;
        void (*action)(FakeModule&);
        bool allChanged;
        bool prepared;
    };
    const Case cases[] = {
        {"Init", [](FakeModule& m) { m.Init(48000.0f, 48); }, true, true},
        {"Reset(true)", [](FakeModule& m) { m.Reset(true); }, true, false},
        {"Reset(false)", [](FakeModule& m) { m.Reset(false); }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The change to parameter 2 is consumed by a block and the one to parameter 1 is left
        // pending. A partial reset must then show {1}, while a full one shows all three. Adding
        // 0.1 to the current value makes it differ on every pass.
        module.SetParameterNormalized(2, module.GetParameterNormalized(2) + 0.1f);
        ProcessBlock();
        module.SetParameterNormalized(1, module.GetParameterNormalized(1) + 0.1f);
        // The count runs on across the cases and already includes the fixture's Init, so only the
        // difference is checked.
        const int prepareCalls = module.prepareCalls;
        c.action(module);
        EXPECT_TRUE(module.IsResetPending());
        EXPECT_EQ(module.prepareCalls, prepareCalls + (c.prepared ? 1 : 0));
        EXPECT_EQ(ChangedFlags(), (c.allChanged ? std::vector<uint32_t>{0, 1, 2} : std::vector<uint32_t>{1}));

        ProcessBlock(2, module.preparedBlock);
        // The reset flag has to be visible while changes are applied, and may be cleared only
        // afterwards.
        EXPECT_TRUE(module.resetSeenAtApply);
        EXPECT_FALSE(module.IsResetPending());
        EXPECT_TRUE(ChangedFlags().empty());
    }
}

TEST_F(UnitModuleTest, SkippedBlockKeepsPendingChanges)
{
    struct Case
    {
        const char* what;
        uint32_t outputCount;
        uint32_t sampleCount;
        bool applyResult;
    };
    // Three separate reasons to refuse a block: too many outputs, too many samples, and a module
    // that declines to apply its changes. In the last case the flags have already been looked at,
    // yet they must stay up.
    const Case cases[] = {
        {"3 outputs for a module with 2", 3, 44, true},
        {"block longer than prepared", 2, 48, true},
        {"ApplyParameterChanges refuses", 2, 44, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        module.Reset(true);
        module.applyResult = c.applyResult;
        const int processCalls = module.processCalls;
        EXPECT_FALSE(ProcessBlock(c.outputCount, c.sampleCount));
        EXPECT_EQ(module.processCalls, processCalls);
        EXPECT_TRUE(module.IsResetPending());
        EXPECT_EQ(ChangedFlags(), (std::vector<uint32_t>{0, 1, 2}));
        // Accepting again before the valid block shows that a refusal is not sticky: the same
        // pending changes go through on the next try, with exactly one more Process call.
        module.applyResult = true;
        EXPECT_TRUE(ProcessBlock());
        EXPECT_EQ(module.processCalls, processCalls + 1);
    }
}

TEST_F(UnitModuleTest, RefusedBlocksAreLoggedOncePerPreparation)
{
    testing::LogCapture capture;
    if (!capture.Active())
        GTEST_SKIP() << "this logger cannot be switched on by log.conf";
    // Two refusals for different reasons share one log line. A new Init allows one more, so three
    // refusals give two lines in total.
    EXPECT_FALSE(ProcessBlock(3));
    EXPECT_FALSE(ProcessBlock(2, 48));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("audio_engine"), std::string::npos);
    module.Init(44100.0f, 44);
    EXPECT_FALSE(ProcessBlock(2, 48));
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST_F(UnitModuleTest, ProcessResultIsReportedAndFlagsAreClearedEitherWay)
{
    // Unlike a refused block, one whose Process fails has already applied its changes. RunModule
    // reports false, but the flags are cleared and the changes are not applied a second time.
    module.processResult = false;
    module.Reset(true);
    EXPECT_FALSE(ProcessBlock());
    EXPECT_FALSE(module.IsResetPending());
    EXPECT_TRUE(ChangedFlags().empty());
}

TEST_F(UnitModuleTest, UnpreparedModuleIsNeverProcessed)
{
    FakeModule fresh("Fresh", 0, 2, 1u);
    // The reset flag is pending from construction on, but without Init there is no prepared block
    // size, so even four samples are refused.
    EXPECT_TRUE(fresh.IsResetPending());
    ProcessContext context;
    context.outputs = outputs;
    context.outputCount = 2;
    context.sampleCount = 4;
    EXPECT_FALSE(RunModule(fresh, context));
    EXPECT_EQ(fresh.processCalls, 0);
}

TEST_F(UnitModuleTest, NamesJoinModuleAndParameterNames)
{
    FakeModule unnamed("", 0, 0, std::vector<std::string>{"Attack"});
    struct Case
    {
        FakeModule* module;
        uint32_t index;
        uint32_t capacity;
        std::string text;
        uint32_t wanted;
    };
    // Reverb_Size needs 6 + 1 + 4 = 11 characters; capacity 8 keeps seven of them and the
    // terminator. Index 3 is past the end, so nothing is appended and wanted stays 0.
    const Case cases[] = {
        {&module, 0, 64, "Reverb_Wet", 10},
        {&module, 2, 64, "Reverb_Damp", 11},
        {&module, 1, 8, "Reverb_", 11},
        {&unnamed, 0, 64, "Attack", 6},
        {&module, 3, 64, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Left uninitialized, so the case with the refused index relies on the buffer's
        // constructor to terminate the text.
        char text[64];
        ParameterNameBuffer buffer(text, c.capacity);
        c.module->GetParameterName(c.index, buffer);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(buffer.wanted, c.wanted);
    }
}

TEST_F(UnitModuleTest, IndicesBeyondTheParametersAreRefused)
{
    // With three parameters, 3 is the first invalid index. Refused setters return false, the
    // getter returns 0, and no flag of a valid parameter may be raised.
    EXPECT_FALSE(module.SetParameterNormalized(3, 0.5f));
    EXPECT_FALSE(module.SetParameterPlain(100, 0.5f));
    EXPECT_FLOAT_EQ(module.GetParameterNormalized(3), 0.0f);
    EXPECT_FALSE(module.SetParameterMapping(3, 1, 0.0f, 1.0f, 0.0f, 0.5f, false));
    EXPECT_FALSE(module.SetParameterSteps(3, 4.0f, 0.0f, 1.0f));
    EXPECT_TRUE(ChangedFlags().empty());
}

TEST_F(UnitModuleTest, SteppedParameterRestartsAtItsLowerBound)
{
    // Descending steps 2, 1, 0: normalized 0 with the plain value at the lower bound.
    ASSERT_TRUE(module.SetParameterSteps(2, 3.0f, 2.0f, -1.0f));
    EXPECT_TRUE(module.IsParameterChanged(2));
    EXPECT_FLOAT_EQ(module.GetParameterNormalized(2), 0.0f);
    EXPECT_FLOAT_EQ(module.GetParameter(2).GetPlain(), 0.0f);
    // Storing normalized 0 makes that form the newer one, so the plain value now follows the
    // steps: position 0 is 2, and normalized 1 is the last position, 2 + 2 * -1 = 0.
    module.SetParameterNormalized(2, 0.0f);
    EXPECT_FLOAT_EQ(module.GetParameter(2).GetPlain(), 2.0f);
    module.SetParameterNormalized(2, 1.0f);
    EXPECT_FLOAT_EQ(module.GetParameter(2).GetPlain(), 0.0f);
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

// Setter and getter refusals share one counter and one log line per module: 100 rounds of two
// calls count 200 but log once. The module is never prepared, which parameter access does not
// need.
TEST(UnitModuleRefusals, OnlyTheFirstParameterRefusalIsLoggedAndAllAreCounted)
{
    testing::LogCapture capture;
    if (!capture.Active())
        GTEST_SKIP() << "this logger cannot be switched on by log.conf";
    testing::FakeModule module("Reverb", 2, 2, std::vector<std::string>{"Wet", "Size", "Damp"});
    for (int call = 0; call < 100; ++call)
    {
        EXPECT_FALSE(module.SetParameterNormalized(3, 0.5f));
        EXPECT_EQ(module.GetParameterNormalized(7), 0.0f);
    }
    EXPECT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(module.GetParameterRefusalCount(), 200u);
}

}  // namespace
}  // namespace Vellmar::dsp
