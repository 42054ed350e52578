#include "wrapperlib/src/VST3/BaseControllerPartCommands_test.h"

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

} // namespace Vellmar::WrapperLib::PartCommandTesting
