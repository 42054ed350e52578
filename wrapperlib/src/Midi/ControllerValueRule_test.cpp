// One rule turns a MIDI controller value into a parameter value on the
// controller thread and on the audio thread; each path keeps its differences.
#include "wrapperlib/src/Midi/ControllerValueRule.h"

#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;

namespace {
// What one path must return for a row. The rows fill this by position, and the order differs from
// ControllerValueResult, where value comes first.
struct Expect
{
    bool sendValue;
    float value;
    // False just in the hook and scale rows that hold the control back; value is then the
    // unchanged current value.
    bool applied;
    bool sendPosition;
};
} // namespace

// Runs each row through the three paths with equal inputs, so a difference between the
// expectations comes from the path's flags alone.
TEST(ControllerValueRule, EachPathKeepsItsResultsForTheSameInputs)
{
    struct Row
    {
        const char* what;
        float min;
        float max;
        TakeoverMode takeover;
        bool relative;
        // Obeyed by the controller thread path alone, so a row that sets it with an unchanged
        // value expects sendValue false there and true on both audio paths.
        bool onlyIfChanged;
        float controllerValue;
        float current;
        // One value for all three paths: the position is computed from the range before takeover
        // or path flags play a part.
        float position;
        Expect controllerThread;
        Expect audioThread;
        Expect audioOffline;
    };
    // Written out instead of using kRelativeControllerRest, so that a change of that constant
    // makes the rest rows fail.
    constexpr float k64 = 64.0f / 127.0f;
    constexpr float kStep = 1.0f / 127.0f;
    // Traces for the relative rows: 65 on 0.25..0.75 adds 1/127 of the range 0.5, so 0.5 becomes
    // about 0.5039. 127 adds 63/127 of 0.5 to 0.7, about 0.948, and is cut to 0.75; 0 takes 64/127
    // of 0.5 from 0.3, about 0.048, and is raised to 0.25. On 0.8..0.2 the result 0.495 is first
    // raised to 0.8, then cut to 0.2. The hook rows use 0.005 as a distance inside 1/128, about
    // 0.0078, and one whose raw value 0.5 is far from the current 0.75 while its position matches
    // it.
    const Row rows[] = {
        {"absolute through the range", 0.2f, 0.6f, none, false, false, 0.5f, 0.1f, 0.4f,
         {true, 0.4f, true, true}, {true, 0.4f, true, false}, {true, 0.4f, true, false}},
        {"absolute at the current value reports no position", 0.0f, 1.0f, none, false, false, 0.25f, 0.25f, 0.25f,
         {true, 0.25f, true, false}, {true, 0.25f, true, false}, {true, 0.25f, true, false}},
        {"only if changed, unchanged", 0.0f, 1.0f, none, false, true, 0.25f, 0.25f, 0.25f,
         {false, 0.25f, true, false}, {true, 0.25f, true, false}, {true, 0.25f, true, false}},
        {"only if changed, changed", 0.0f, 1.0f, none, false, true, 0.75f, 0.25f, 0.75f,
         {true, 0.75f, true, true}, {true, 0.75f, true, false}, {true, 0.75f, true, false}},
        {"relative at the 64 rest", 0.0f, 1.0f, none, true, false, k64, 0.3f, k64,
         {true, 0.3f, true, false}, {true, 0.3f, true, false}, {true, 0.3f, true, false}},
        {"relative 65 is one step of the range up", 0.25f, 0.75f, none, true, false, 65.0f / 127.0f, 0.5f,
         0.25f + 0.5f * 65.0f / 127.0f,
         {true, 0.5f + 0.5f * kStep, true, false}, {true, 0.5f + 0.5f * kStep, true, false},
         {true, 0.5f + 0.5f * kStep, true, false}},
        {"relative 63 is one step of the range down", 0.25f, 0.75f, none, true, false, 63.0f / 127.0f, 0.5f,
         0.25f + 0.5f * 63.0f / 127.0f,
         {true, 0.5f - 0.5f * kStep, true, false}, {true, 0.5f - 0.5f * kStep, true, false},
         {true, 0.5f - 0.5f * kStep, true, false}},
        {"relative 127 clamps at the maximum", 0.25f, 0.75f, none, true, false, 1.0f, 0.7f, 0.75f,
         {true, 0.75f, true, false}, {true, 0.75f, true, false}, {true, 0.75f, true, false}},
        {"relative 0 clamps at the minimum", 0.25f, 0.75f, none, true, false, 0.0f, 0.3f, 0.25f,
         {true, 0.25f, true, false}, {true, 0.25f, true, false}, {true, 0.25f, true, false}},
        {"relative on an inverted range ends at its maximum", 0.8f, 0.2f, none, true, false, 65.0f / 127.0f, 0.5f,
         0.8f - 0.6f * 65.0f / 127.0f,
         {true, 0.2f, true, false}, {true, 0.2f, true, false}, {true, 0.2f, true, false}},
        {"relative at rest, only if changed", 0.0f, 1.0f, none, true, true, k64, 0.3f, k64,
         {false, 0.3f, true, false}, {true, 0.3f, true, false}, {true, 0.3f, true, false}},
        {"relative steps whatever the takeover", 0.0f, 1.0f, hook, true, false, 65.0f / 127.0f, 0.5f,
         65.0f / 127.0f,
         {true, 0.5f + kStep, true, false}, {true, 0.5f + kStep, true, false}, {true, 0.5f + kStep, true, false}},
        {"relative with legacy relative takeover steps from the current value", 0.0f, 1.0f, legacy_relative, true,
         false, 1.0f, 0.4f, 1.0f,
         {true, 0.4f + 63.0f * kStep, true, false}, {true, 0.4f + 63.0f * kStep, true, false},
         {true, 0.4f + 63.0f * kStep, true, false}},
        {"legacy relative 127 is 63 steps down from the rest", 0.0f, 1.0f, legacy_relative, false, false, 1.0f, 0.4f,
         1.0f,
         {true, kStep, true, false}, {true, kStep, true, false}, {true, kStep, true, false}},
        {"legacy relative 64 is the rest", 0.0f, 1.0f, legacy_relative, false, false, k64, 0.4f, k64,
         {true, k64, true, false}, {true, k64, true, false}, {true, k64, true, false}},
        {"hook far from the parameter waits, offline follows", 0.0f, 1.0f, hook, false, false, 0.2f, 0.5f, 0.2f,
         {false, 0.5f, false, true}, {false, 0.5f, false, false}, {true, 0.2f, true, false}},
        {"hook within 1/128 takes over", 0.0f, 1.0f, hook, false, false, 0.505f, 0.5f, 0.505f,
         {true, 0.505f, true, true}, {true, 0.505f, true, false}, {true, 0.505f, true, false}},
        {"hook compares the position in the range", 0.5f, 1.0f, hook, false, false, 0.5f, 0.75f, 0.75f,
         {true, 0.75f, true, true}, {true, 0.75f, true, false}, {true, 0.75f, true, false}},
        {"scale waits for a second report, offline follows", 0.0f, 1.0f, scale, false, false, 0.5f, 0.2f, 0.5f,
         {false, 0.2f, false, true}, {false, 0.2f, false, false}, {true, 0.5f, true, false}},
        {"knob follows at once and reports its position", 0.0f, 1.0f, knob, false, false, 0.3f, 0.8f, 0.3f,
         {true, 0.3f, true, true}, {true, 0.3f, true, false}, {true, 0.3f, true, false}},
        {"knob at the current value still reports its position", 0.0f, 1.0f, knob, false, false, 0.3f, 0.3f, 0.3f,
         {true, 0.3f, true, true}, {true, 0.3f, true, false}, {true, 0.3f, true, false}},
    };
    // Takeover state is looked up by controller and channel. One fixed pair is enough, since no
    // row compares two controls.
    constexpr int kController = 7;
    constexpr int kChannel = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rule reads min, max, takeover, isRelative and onlyIfChanged; paramId and found
        // merely make the assignment complete.
        CCAssignmentInfo assignment;
        assignment.paramId = 3;
        assignment.found = true;
        assignment.min = row.min;
        assignment.max = row.max;
        assignment.takeover = row.takeover;
        assignment.isRelative = row.relative;
        assignment.onlyIfChanged = row.onlyIfChanged;
        // Ties each path to its column of the row. Offline differs from the live audio path in the
        // hook and scale rows, where the mode becomes none and the control is followed at once.
        const std::pair<const char*, std::pair<ControllerValuePath, Expect>> paths[] = {
            {"controller thread", {ControllerValuePath::ControllerThread(), row.controllerThread}},
            {"audio thread", {ControllerValuePath::AudioThread(false), row.audioThread}},
            {"audio thread offline", {ControllerValuePath::AudioThread(true), row.audioOffline}},
        };
        for (const auto& [name, pathAndExpect] : paths) {
            SCOPED_TRACE(name);
            const auto& [path, expect] = pathAndExpect;
            // Must be new for each path: takeover remembers earlier reports, and a shared manager
            // would let one path's report count as the second one that the scale row waits for.
            MidiTesting::TestManager takeover; // no takeover history
            const ControllerValueResult result = ApplyControllerValueRule(
                takeover, kController, kChannel, assignment, row.controllerValue, row.current, path);
            // The flag is compared exactly, and behind it the rule compares floats with !=. The
            // only-if-changed rows therefore use inputs that give back the current value bit for
            // bit, such as 0.25 in 0..1 or a relative control at rest.
            EXPECT_EQ(result.sendValue, expect.sendValue);
            // The tolerance absorbs rounding, as the rule and the table compute in a different
            // order. It is far below the smallest step tested, 0.5/127 or about 0.0039.
            EXPECT_NEAR(result.value, expect.value, 1e-6);
            EXPECT_EQ(result.applied, expect.applied);
            // True on the controller thread alone, and there for absolute controls outside legacy
            // relative mode, when a takeover mode is set or the position differs from the current
            // value.
            EXPECT_EQ(result.sendPosition, expect.sendPosition);
            EXPECT_NEAR(result.position, row.position, 1e-6);
        }
    }
}
