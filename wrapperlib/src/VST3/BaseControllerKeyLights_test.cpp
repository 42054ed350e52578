#include "wrapperlib/src/VST3/BaseControllerPartCommands_test.h"

#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib::PartCommandTesting {

namespace {

using Call = KeyLightHost::Call;

// The key colours expected: keys from..to-1 with the colour, in order.
struct Run
{
    int from;
    int to;
    int colour;
};

std::vector<Call> Colours(std::initializer_list<Run> runs)
{
    std::vector<Call> calls;
    for (const Run& run : runs)
        for (int key = run.from; key < run.to; ++key)
            calls.push_back({20, key, run.colour});
    return calls;
}

} // namespace

// Each zone parameter's change colours the keys by its rule; a parameter no
// rule concerns, or a MIDI mode other than 1 reached through a split, sends nothing.
TEST(BaseControllerKeyLights, ZoneRulesColourTheKeys)
{
    struct Setting
    {
        const char* name;
        float value;
    };
    struct Row
    {
        const char* what;
        std::vector<Setting> settings;
        const char* changed; // nullptr: a refresh
        std::vector<Call> expected;
    };
    const float lower40 = 41.0f / 129.0f;
    const float upper70 = 71.0f / 129.0f;
    const Row rows[] = {
        {"split at 0.5", {{"Split Mode", 1.0f}, {"Split Point", 0.5f}}, "Split Point", Colours({{0, 65, 1}, {64, 128, 6}})},
        {"split off", {{"Split Point", 0.5f}}, "Split Mode", Colours({{0, 128, 16}})},
        {"refresh without zones on", {}, nullptr, Colours({{0, 128, 16}})},
        {"bass on, grey keys off",
         {{"Bass On/Off", 1.0f}},
         "Bass On/Off",
         Colours({{0, 21, 17}, {21, 48, 1}, {48, 109, 6}, {109, 128, 17}})},
        {"bass on, grey keys on",
         {{"Bass On/Off", 1.0f}, {"Grey Keys", 1.0f}},
         "Grey Keys",
         Colours({{0, 21, 17}, {21, 60, 1}, {60, 109, 6}, {109, 128, 17}})},
        {"bass off", {}, "Grey Keys", Colours({{0, 21, 17}, {21, 109, 16}, {109, 128, 17}})},
        {"MIDI mode 1",
         {{"MIDI Mode", 0.25f}, {"Lower Split", lower40}, {"Upper Split", upper70}},
         "Upper Split",
         Colours({{0, 128, 17}, {36, 40, 10}, {40, 70, 1}, {70, 85, 6}})},
        {"MIDI mode 1, splits below the range",
         {{"MIDI Mode", 0.25f}, {"Lower Split", 31.0f / 129.0f}, {"Upper Split", 31.0f / 129.0f}},
         "Lower Split",
         Colours({{0, 128, 17}, {36, 85, 6}})},
        {"MIDI mode 0", {}, "MIDI Mode", Colours({{0, 128, 17}, {36, 85, 6}})},
        {"MIDI mode 2", {{"MIDI Mode", 0.5f}}, "MIDI Mode", Colours({{0, 128, 17}, {36, 49, 10}})},
        {"MIDI mode 3", {{"MIDI Mode", 0.75f}}, "MIDI Mode", Colours({{0, 128, 17}, {36, 85, 1}})},
        {"MIDI mode 4", {{"MIDI Mode", 1.0f}}, "MIDI Mode", Colours({{0, 128, 17}, {36, 85, 6}})},
        {"MIDI mode 2 through a split", {{"MIDI Mode", 0.5f}}, "Lower Split", {}},
        {"a key's own colour", {{"NoteColor61", 6.5f}}, "NoteColor61", {{20, 60, 6}}},
        {"another parameter", {}, "Resonance", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PartsControllerPtr controller = MakePartsController();
        for (const Setting& setting : row.settings)
            controller->Set(setting.name, setting.value);
        controller->host.calls.clear();
        controller->UpdateKeyLights(row.changed ? static_cast<int32_t>(controller->Id(row.changed)) : -1);
        EXPECT_EQ(controller->host.calls, row.expected);
    }
}

// A first playable note colours the keys below it, on its change and on a
// refresh; the split rule then waits for a split parameter's change.
TEST(BaseControllerKeyLights, FirstPlayableNoteColoursTheKeysBelowIt)
{
    PartsControllerPtr controller = MakePartsController(kFirstNoteInstrument);
    controller->Set("FirstPlayableNote", 21.5f / 128.0f);
    controller->host.calls.clear();
    controller->UpdateKeyLights(-1);
    EXPECT_EQ(controller->host.calls, Colours({{0, 21, 17}}));
    controller->host.calls.clear();
    controller->UpdateKeyLights(static_cast<int32_t>(controller->Id("Split Mode")));
    EXPECT_EQ(controller->host.calls, Colours({{0, 128, 16}}));
}

// A keyboard-note change reaches the hardware-integration host as the key's
// state whoever made it, except a position report and a silent set; only a
// value the engine reported changes the console's sounding notes. While MIDI
// learn is on, keys are not this dispatcher's.
using KeyStateFixture = consoletest::ProductConsoleFixture;

TEST_F(KeyStateFixture, AKeyboardNoteChangeSendsTheKeyStateAndTheEnginesNotesReachTheConsole)
{
    KeyLightHost host;
    BaseController& controller = *product.controller;
    controller.GetNksNotifier().SetVst3Host(&host);
    RemoteController& console = Console();
    const std::optional<uint32_t> first = controller.GetParameterRegistry()->GetWellKnownParamId(0, 0);
    const std::optional<uint32_t> midiAssign = controller.GetParameterRegistry()->GetReservedInternalParamId(2, 0);
    ASSERT_TRUE(first && midiAssign);
    constexpr int kKey = 60;
    const uint32_t id = *first + kKey;
    struct Row
    {
        const char* what;
        EditSource origin;
        bool learning;
        bool sent;
        bool sounding;
    };
    const Row rows[] = {
        {"the host", EditSource::Host, false, true, false},
        {"the controller", EditSource::Controller, false, true, false},
        {"the engine", EditSource::Engine, false, true, true},
        {"a MIDI controller", EditSource::MidiController, false, true, false},
        {"a behaviour's gesture", EditSource::BehaviourGesture, false, true, false},
        {"an editor view", EditSource::FirstRegistered, false, true, false},
        {"a position report", EditSource::MidiPosition, false, false, false},
        {"a silent set", EditSource::Silent, false, false, false},
        {"the engine while MIDI learn is on", EditSource::Engine, true, false, false},
    };
    const auto heard = [&](bool sent, int state) {
        return sent ? std::vector<KeyLightHost::Call>{{19, kKey, state}} : std::vector<KeyLightHost::Call>{};
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        controller.PerformEdit(ToInt(EditSource::Silent), id, ::ParamValue(0.0f));
        console.SetNoteSounding(kKey, false);
        if (row.learning)
            controller.PerformEdit(ToInt(EditSource::Controller), *midiAssign, ::ParamValue(1.0f));
        host.calls.clear();

        controller.PerformEdit(ToInt(row.origin), id, ::ParamValue(100.0f / 127.0f));
        EXPECT_EQ(host.calls, heard(row.sent, 1));
        EXPECT_EQ(console.IsNoteSounding(kKey), row.sounding);

        host.calls.clear();
        controller.PerformEdit(ToInt(row.origin), id, ::ParamValue(0.0f));
        EXPECT_EQ(host.calls, heard(row.sent, 0));
        EXPECT_FALSE(console.IsNoteSounding(kKey)) << "released";
        if (row.learning)
            controller.PerformEdit(ToInt(EditSource::Controller), *midiAssign, ::ParamValue(0.0f));
    }
    controller.GetNksNotifier().SetVst3Host(nullptr);
}

} // namespace Vellmar::WrapperLib::PartCommandTesting
