/*
 * Checks takeover and lookup through tables of cases, with a new manager for each case so that no
 * slot state leaks from one to the next. Takeover cases run as sequences, because an outcome
 * depends on the reports before it; lookup cases set up both working copies, publish them and ask
 * for one slot. The remaining tests cover bank separation, resets and pairs outside the table.
 */
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
// One call of a sequence: the control reports incoming; the parameter is at
// value before it (-1: keep what the previous call left).
struct Step
{
    float incoming;
    float parameterBefore;
    bool applied;
    float parameterAfter;
};

// The parameter and the slot's state both carry over from step to step, so the order of the steps
// matters. All of them use bank 0, controller 7 on channel 1.
void RunSteps(TestManager& manager, TakeoverMode mode, std::initializer_list<Step> steps)
{
    float parameter = 0.0f;
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        if (step.parameterBefore >= 0.0f)
            parameter = step.parameterBefore;
        const bool applied = manager.ApplyTakeover(0, 7, 1, mode, step.incoming, parameter);
        EXPECT_EQ(applied, step.applied);
        EXPECT_NEAR(parameter, step.parameterAfter, 1e-4);
    }
}
} // namespace

TEST(MidiTakeover, ModesFollowTheirRules)
{
    struct Case
    {
        const char* what;
        TakeoverMode mode;
        std::initializer_list<Step> steps;
    };
    // In the first hook case 0.2 is merely remembered, 0.45 is still below 0.5, and 0.55 crosses
    // it. In the automation case the jump to 0.9 drops the hook, so 0.65 is refused and 0.95
    // crosses anew. In the third scale case the step is 0.25 * 0.7 / 0.65, about 0.27, which would
    // carry the parameter from 0.3 past the control, so it lands on 0.35 and follows down to 0.2.
    // Mode 9 matches no branch and leaves the value alone.
    const Case cases[] = {
        {"hook: caught when the control crosses the parameter",
         hook,
         {{0.2f, 0.5f, false, 0.5f}, {0.45f, -1, false, 0.5f}, {0.55f, -1, true, 0.55f}, {0.3f, -1, true, 0.3f}}},
        {"hook: within 1/128 on the first report",
         hook,
         {{0.505f, 0.5f, true, 0.505f}, {0.9f, -1, true, 0.9f}}},
        {"hook: the same control value twice",
         hook,
         {{0.2f, 0.5f, false, 0.5f}, {0.2f, -1, false, 0.5f}}},
        {"hook: automation moved the hooked parameter",
         hook,
         {{0.5f, 0.5f, true, 0.5f}, {0.6f, -1, true, 0.6f}, {0.65f, 0.9f, false, 0.9f}, {0.95f, -1, true, 0.95f}}},
        {"scale: parameter 0.8, control 0.2 to 0.3",
         scale,
         {{0.2f, 0.8f, false, 0.8f}, {0.3f, -1, true, 0.8f + 0.2f / 0.7f * 0.1f * 0.8f}}},
        {"scale: parameter 0.2, control 0.5 to 0.6",
         scale,
         {{0.5f, 0.2f, false, 0.2f}, {0.6f, -1, true, 0.4f}}},
        {"scale: meets the control and joins it",
         scale,
         {{0.1f, 0.3f, false, 0.3f}, {0.35f, -1, true, 0.35f}, {0.2f, -1, true, 0.2f}}},
        {"none applies directly", none, {{0.9f, 0.1f, true, 0.9f}}},
        {"knob applies directly", knob, {{0.3f, 0.8f, true, 0.3f}}},
        {"global with global mode none applies directly", global, {{0.7f, 0.1f, true, 0.7f}}},
        {"legacy relative: 127 is 63 steps down", legacy_relative, {{1.0f, 0.4f, true, 1.0f / 127.0f}}},
        {"legacy relative: 1 is one step up", legacy_relative, {{1.0f / 127.0f, 0.4f, true, 65.0f / 127.0f}}},
        {"legacy relative: 64 is the centre", legacy_relative, {{64.0f / 127.0f, 0.4f, true, 64.0f / 127.0f}}},
        {"an unknown mode never applies", static_cast<TakeoverMode>(9), {{0.7f, 0.1f, false, 0.1f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestManager manager;
        RunSteps(manager, c.mode, c.steps);
    }
}

// Index 137 below is 1 * 130 + 7. The same report of 0.6 is refused in bank 1 and hooks in bank 0,
// because only bank 0 remembers a report on the other side of 0.5.
TEST(MidiTakeover, BanksAreApartAndLearningResetsTheSlot)
{
    TestManager manager;
    float parameter = 0.5f;
    EXPECT_FALSE(manager.ApplyTakeover(0, 7, 1, hook, 0.2f, parameter));
    parameter = 0.5f;
    EXPECT_FALSE(manager.ApplyTakeover(1, 7, 1, hook, 0.6f, parameter)); // bank 1 has no previous value
    EXPECT_TRUE(manager.ApplyTakeover(0, 7, 1, hook, 0.6f, parameter));   // bank 0 crosses from 0.2
    EXPECT_EQ(manager.takeoverStates[0][137].hooked.load(), 1);

    ASSERT_TRUE(manager.SetMIDICCAssigned(3, 7, 1, false));
    for (int bank = 0; bank < 2; ++bank) {
        EXPECT_EQ(manager.takeoverStates[bank][137].hooked.load(), 0);
        EXPECT_EQ(manager.takeoverStates[bank][137].lastIncoming.load(), -1.0f);
        EXPECT_EQ(manager.takeoverStates[bank][137].lastValue.load(), -1.0f);
    }
    // Fills the slot again after the learning reset; without this the check on the last line would
    // pass even if the name change reset nothing.
    manager.ApplyTakeover(0, 7, 1, hook, 0.6f, parameter);
    manager.SetCurrentMidiConfigName({"Other", false}); // another name resets the whole table
    EXPECT_EQ(manager.takeoverStates[0][137].lastIncoming.load(), -1.0f);
}

TEST(MidiTakeover, AssignmentIndexChecksItsRange)
{
    EXPECT_EQ(MidiConfigManager::GetAssignmentIndex(0, 0), 0);
    EXPECT_EQ(MidiConfigManager::GetAssignmentIndex(129, 15), 2079);
    EXPECT_EQ(MidiConfigManager::GetAssignmentIndex(128, 3), 3 * 130 + 128);

    testsupport::LogCapture capture("internal error\n");
    if (!testsupport::LogCapture::Active("internal", 4))
        GTEST_SKIP() << "logging cannot be switched on";
    struct Case
    {
        int controller;
        int channel;
        std::string condition;
        std::string message;
    };
    // Two of these pairs give an index inside the table, so the result check alone would miss
    // them: 130 on channel 0 is controller 0 of channel 1, and -1 on channel 1 gives 129, the last
    // slot of channel 0. Channel -1 passes the channel check, which has no lower bound, and is
    // caught by its result of -125.
    const Case cases[] = {
        {130, 0, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"},
        {5, 16, "channel < MidiAssignmentConfig::kNbChannels", "out of range channel"},
        {5, -1, "result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers",
         "out of range controller index"},
        {-1, 1, "inMidiCC >= 0", "out of range CC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        capture.lines.clear();
        // With "internal" at error the foundation escalates a failed assertion to an exception.
        EXPECT_THROW(MidiConfigManager::GetAssignmentIndex(c.controller, c.channel), std::logic_error);
        const std::vector<std::string> lines = capture.Matching(4, "assert fail  => " + c.condition + "\nat file : ");
        // Channel 16 breaks the result check as well (16 * 130 + 5 = 2085); one line shows that
        // the exception stops at the first failure.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("MidiConfigManagerTakeover.cpp:"), std::string::npos);
        EXPECT_NE(lines[0].find("\n" + c.message), std::string::npos);
    }
}

// The mode is none, which would apply at once in a valid slot, so each refusal comes from the
// range test. ApplyTakeover forms the index before that test, so the assertion has to return
// rather than throw for these calls to end in false.
TEST(MidiTakeover, OutOfRangeSlotsLeaveTheTableAlone)
{
    TestManager manager;
    float parameter = 0.3f;
    EXPECT_FALSE(manager.ApplyTakeover(0, 130, 15, none, 0.9f, parameter));
    EXPECT_FALSE(manager.ApplyTakeover(0, -1, 1, none, 0.9f, parameter));
    EXPECT_FALSE(manager.ApplyTakeover(2, 1, 1, none, 0.9f, parameter));
    EXPECT_EQ(parameter, 0.3f);
    // Index 129 is what controller -1 on channel 1 works out to, so this slot would show a stray
    // write.
    EXPECT_EQ(manager.takeoverStates[0][129].lastIncoming.load(), -1.0f);
}

TEST(MidiLookup, SidesAnswerInTheirOrder)
{
    struct Case
    {
        const char* what;
        bool mainConfigFirst;
        std::string controllerName;
        bool controllerReadonly;
        std::string mainName;
        bool controllerIgnore;
        int controller; // 1: assigned on both sides, 2: main only, 3: controller only
        bool found;
        // An ignored slot loses found but keeps its parameter, hence rows with false and 200. With
        // found false, 0 skips the parameter check.
        int32_t paramId;
    };
    const Case cases[] = {
        {"main first answers its slot", true, "Pendrel", true, "Mine", false, 1, true, 100},
        {"named controller side answers", false, "Pendrel", false, "Mine", false, 1, true, 200},
        {"read-only controller hides main-only slots", false, "Pendrel", true, "Mine", false, 2, false, 0},
        {"writable controller passes main-only slots on", false, "Pendrel", false, "Mine", false, 2, true, 100},
        {"ignore hides a named controller's slot", false, "Pendrel", false, "Mine", true, 1, false, 200},
        {"generic controller gives way to a named main", false, "Default", false, "Mine", false, 1, true, 100},
        {"read-only generic controller keeps its slot", false, "Generic 9 Knobs + 9 Faders", true, "Mine", true, 1,
         true, 200},
        {"generic controller with an unnamed main", false, "Default", false, "", true, 1, false, 200},
        {"unnamed controller side gives way", false, "", true, "Mine", false, 1, true, 100},
        {"main first passes unassigned slots on", true, "Pendrel", false, "Mine", false, 3, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestManager manager;
        MidiAssignmentConfig main = MakeConfig(c.mainName, false);
        main.AddCCAssignment(1, 0, 100, false, false);
        main.AddCCAssignment(2, 0, 101, false, false);
        main.SetTakeover(1, 0, hook);
        MidiAssignmentConfig ctl = MakeConfig(c.controllerName, true, c.controllerReadonly);
        ctl.AddCCAssignment(1, 0, 200, c.controllerIgnore, false);
        ctl.AddCCAssignment(3, 0, 300, false, true);
        manager.currentMainConfig = main;
        manager.currentControllerConfig = ctl;
        manager.SetMainConfigFirst(c.mainConfigFirst); // publishes
        const CCAssignmentInfo info = manager.GetCCAssignmentInfo(c.controller, 0, true, 1);
        EXPECT_EQ(info.found, c.found);
        if (c.found || c.paramId != 0) {
            // Slot 2 exists on the main side alone, with parameter 101, so its expected number is
            // fixed here and not taken from the row.
            EXPECT_EQ(info.paramId, c.controller == 2 ? 101 : c.paramId);
        }
        // Without the controller side the main slot answers in each row, and its hook survives
        // because only none is replaced.
        const CCAssignmentInfo mainOnly = manager.GetCCAssignmentInfo(1, 0, false);
        EXPECT_EQ(mainOnly.paramId, 100);
        EXPECT_EQ(mainOnly.takeover, hook);
    }
}

TEST(MidiLookup, MainSideTakeoverNoneBecomesTheGlobalMode)
{
    TestManager manager;
    manager.globalTakeoverMode = scale;
    manager.currentMainConfig.AddCCAssignment(4, 2, 9, false, true);
    // Lookups read the mode and the assignment from the snapshot, so the direct edits above need
    // publishing first.
    manager.PublishCurrentMidiConfigs();
    const CCAssignmentInfo info = manager.GetCCAssignmentInfo(4, 2, true);
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.takeover, scale);
    EXPECT_TRUE(info.onlyIfChanged);
    EXPECT_FALSE(manager.GetCCAssignmentInfo(5, 2, true).found);
}
