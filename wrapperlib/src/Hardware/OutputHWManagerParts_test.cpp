/*
 * Drives the part functions of the hardware manager on controllers connected under a model name
 * and compares the display payloads byte for byte, in the order they are written. A
 * PartsDisplayLog records from its construction on, so a test creates it after the setup whose
 * output must not count. PartsCompactBrowser and PartsRecordingBrowser are handed to the manager
 * by pointer and note the calls they receive; where neither is installed, the manager's own
 * compact browser supplies states and buttons. Tests that draw several queued screens run the
 * screen rate timer's callback by hand between them.
 */
#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// Every "Hardware Display" payload written while it lives.
struct PartsDisplayLog
{
    // The registry is given the address of the recorder member, so the log must stay where it was
    // built while it is registered; a copy would not be the registered listener.
    explicit PartsDisplayLog(HardwareTestController& controller) : controller(controller)
    {
        controller.GetParameterRegistry()->RegisterParamListener(controller.DisplayId(), &recorder);
    }
    // Needs a live controller. A log declared after its controller is destroyed first, since
    // locals die in reverse order, and unregisters in time.
    ~PartsDisplayLog() { controller.GetParameterRegistry()->RemoveParamListener(controller.DisplayId(), &recorder); }
    std::vector<std::string> Texts() const { return recorder.Texts(); }
    HardwareTestController& controller;
    ValueRecorder recorder;
};

// Keeps 00 bytes, which a string built from a plain literal would end at; the payloads are full of
// them.
std::string PartBytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

// The header of a part screen: 01 01 00 00 02, the text, 00.
std::string PartHeader(const std::string& text)
{
    return PartBytes({1, 1, 0, 0, 2}) + text + PartBytes({0});
}

// The buttons payload of the compact browser in its first state, preset browsing.
std::string PresetBrowsingButtons()
{
    // Expected where a test installs no PartsCompactBrowser, so that the manager's own compact
    // browser builds the buttons.
    return BuildFourEntryPayload({{{"Types", 0, 0}, {"", 29, 0}, {"", 58, 0}, {"", 57, 0}}});
}

// Notes which state was asked for and reports success, but leaves the state member as it is: a
// test sees the request, not a transition.
struct PartsCompactBrowser : ICompactBrowser
{
    int32_t GetCurrentStateId() const override { return state; }
    bool EnterBrowsingPresets() override { return Called("presets"); }
    bool EnterBrowsingFilters() override { return Called("filters"); }
    bool EnterAddingOrReplacingPart() override
    {
        calls.push_back("adding");
        return true;
    }
    bool EnterEditingParts() override { return Called("editing"); }
    bool EnterControllingPart() override { return Called("controlling"); }
    bool Called(const char* call)
    {
        calls.push_back(call);
        return true;
    }
    // A fixed answer, so the buttons payload expected in a test does not depend on the state
    // entered before.
    std::array<FourEntryItem, 4> UpdateButtons() override { return {{{"Back", 1, 2}, {}, {}, {}}}; }
    int32_t state = 0;
    std::vector<std::string> calls;
};

// Events and named calls go into two lists. The order within a list can be checked, the order
// between an event and a call cannot.
struct PartsRecordingBrowser : IControllerBrowser
{
    bool DispatchEvent(const ControllerEvent& event) override
    {
        events.push_back(event);
        return true;
    }
    void Display() override {}
    void ShowPartBrowsing() override { calls.push_back("ShowPartBrowsing"); }
    void OnControlledSlot(int slot) override { calls.push_back("OnControlledSlot " + std::to_string(slot)); }
    void UpdateAddPartButtonText() override { calls.push_back("UpdateAddPartButtonText"); }
    void EmitHotswappedSlotChanged(int slot) override { calls.push_back("HotswappedSlotChanged " + std::to_string(slot)); }
    void EmitSetTextForAddOrReplaceSlot(const std::string& text) override
    {
        calls.push_back("SetTextForAddOrReplaceSlot " + text);
    }
    std::vector<ControllerEvent> events;
    std::vector<std::string> calls;
};

// The normalized value whose note number int(128 v) is note.
float NoteValue(int note)
{
    // Aims at the middle of the note's step, so that float rounding cannot fall into the step
    // below: 60 gives 60.5 / 128, which times 128 is 60.5 and truncates to 60.
    return (static_cast<float>(note) + 0.5f) / 128.0f;
}

// The notes are part 1's low and high, then part 2's low and high, in the order the multi part
// screen sends them.
void SetRanges(HardwareTestController& controller, int a, int b, int d, int f)
{
    controller.Set("Slot1_LowNote", NoteValue(a));
    controller.Set("Slot1_HighNote", NoteValue(b));
    controller.Set("Slot2_LowNote", NoteValue(d));
    controller.Set("Slot2_HighNote", NoteValue(f));
}
} // namespace

TEST(OutputHWManagerParts, SplitPointOnATextDisplayController)
{
    struct Row
    {
        uint8_t note;
        bool enabled;
        const char* expected;
    };
    // The second row shows that a disabled split hides its note. In the third, 200 lies outside
    // the 128 note names, so the title line is sent with nothing below it.
    const Row rows[] = {{60, true, "Split Point:\nC3"}, {60, false, "Split Point:\nOff"}, {200, true, "Split Point:\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // A fresh controller for each row, so that the last display text checked below cannot stem
        // from the row before.
        HardwareControllerPtr controller = MakeHardwareController("Keys");
        PartsDisplayLog display(*controller);
        controller->Hardware().DisplaySplitPoint(row.note, row.enabled);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{row.expected}));
        EXPECT_EQ(controller->Hardware().GetLastDisplayText(), row.expected);
    }
}

TEST(OutputHWManagerParts, SplitPointPromptAndPopupOnTheCompactModel)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    PartsDisplayLog display(*controller);
    OutputHWManager& hardware = controller->Hardware();
    // The three calls follow one another without the timer callback, since these displays are sent
    // directly and not through the screen queue.
    hardware.DisplaySplitPoint(60, true);
    hardware.DisplaySplitPointPrompt();
    hardware.DisplayPopupCompact("One", "Two");
    // In the first payload the bytes after "C3" are its closing 00, then 02 00 for the empty
    // second field, then 03 00 00 for the third field with the value 0.
    EXPECT_EQ(display.Texts(),
              (std::vector<std::string>{
                  PartBytes({0x17, 1}) + "Split Point : C3" + PartBytes({0, 2, 0, 3, 0, 0}),
                  PartBytes({0x12, 1}) + "Split point setting" + PartBytes({0, 2}) +
                      "Press a key to set split\nOr release button to edit" + PartBytes({0}),
                  PartBytes({0x17, 1}) + "One" + PartBytes({0, 2}) + "Two" + PartBytes({0, 3, 0, 0})}));
}

TEST(OutputHWManagerParts, CompactOnlyDisplaysSendNothingElsewhere)
{
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    PartsDisplayLog display(*controller);
    OutputHWManager& hardware = controller->Hardware();
    // These calls return at their model test, before they need a compact browser or a browser
    // controller. DisplaySplitPoint is not among them, because it has a text form for this model.
    hardware.DisplaySplitPointPrompt();
    hardware.DisplayMultiPart(0, false);
    hardware.DisplayPartOctave(1);
    hardware.DisplayPartMidiChannel(1);
    hardware.DisplayRemovePart2Prompt();
    hardware.DisplayPopupCompact("a", "b");
    EXPECT_TRUE(display.Texts().empty());
}

TEST(OutputHWManagerParts, TheMultiPartHeaderTellsTheSplitOrTheEdgeBeingEdited)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    OutputHWManager& hardware = controller->Hardware();
    PartsCompactBrowser compact;
    hardware.SetCompactBrowser(&compact);
    const std::string buttons = BuildFourEntryPayload({{{"Back", 1, 2}, {}, {}, {}}});
    // Six groups of key, value and 00 follow the screen byte: the four notes, then the edge in w
    // and the editing flag in c.
    const auto screen = [](int a, int b, int d, int f, int w, int c) {
        return PartBytes({0x1D, 1, a, 0, 2, b, 0, 3, d, 0, 4, f, 0, 5, w, 0, 6, c, 0});
    };
    {
        // The ranges adjoin, 59 + 1 = 60, so the header names part 1's high note, 59, which is B2.
        SetRanges(*controller, 0, 59, 60, 127);
        PartsDisplayLog display(*controller);
        hardware.DisplayMultiPart(0, false);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{screen(0, 59, 60, 127, 0, 0), PartHeader("Split Point: B2"),
                                                             buttons}));
    }
    {
        // Replaces the header that told the edge of the call before (the split
        // text on the first call with editing): the edge shown is this call's.
        PartsDisplayLog display(*controller);
        // Runs the screen rate timer's callback directly instead of waiting for it. The log is
        // listening already, so a payload sent by the callback itself would appear as an extra
        // text and fail the comparison.
        hardware.timerCallback(OutputHWManager::kScreenRate);
        hardware.DisplayMultiPart(2, true);
        // While editing, the edge decides the header even though the ranges still adjoin: edge 2
        // is part 2's low note, 60, hence C3.
        EXPECT_EQ(display.Texts(),
                  (std::vector<std::string>{screen(0, 59, 60, 127, 2, 1), PartHeader("Part 2 Start: C3"), buttons}));
    }
    {
        PartsDisplayLog display(*controller);
        hardware.timerCallback(OutputHWManager::kScreenRate);
        hardware.DisplayMultiPart(1, true);
        // Edge 1 is part 1's high note, 59, hence B2.
        EXPECT_EQ(display.Texts(),
                  (std::vector<std::string>{screen(0, 59, 60, 127, 1, 1), PartHeader("Part 1 Stop: B2"), buttons}));
    }
    {
        // Part 2 below part 1: the split is part 1's low note.
        SetRanges(*controller, 60, 127, 0, 59);
        PartsDisplayLog display(*controller);
        hardware.timerCallback(OutputHWManager::kScreenRate);
        hardware.DisplayMultiPart(3, false);
        // With editing off, edge 3 is still sent in the screen but has no say in the header; 60 ==
        // 59 + 1 gives part 1's low note.
        EXPECT_EQ(display.Texts(),
                  (std::vector<std::string>{screen(60, 127, 0, 59, 3, 0), PartHeader("Split Point: C3"), buttons}));
    }
    {
        SetRanges(*controller, 40, 80, 50, 127);
        // Stores edge 0 in place of the 3 left by the block above, which is what
        // RedisplayMultiPart then reads. The ranges neither adjoin one way (50 is not 81) nor the
        // other (40 is not 128), so the header is "Multi Part".
        hardware.SetMultiPartEdit(0, false);
        PartsDisplayLog display(*controller);
        hardware.timerCallback(OutputHWManager::kScreenRate);
        hardware.RedisplayMultiPart();
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{screen(40, 80, 50, 127, 0, 0), PartHeader("Multi Part"),
                                                             buttons}));
    }
    // One entry per display, the one through RedisplayMultiPart included.
    EXPECT_EQ(compact.calls, std::vector<std::string>(5, "editing"));
}

TEST(OutputHWManagerParts, PartOctaveFromTheTransposeOctaveValue)
{
    struct Row
    {
        float value;
        const char* octave;
    };
    // int(0.5 * 8) - 4 = 0, then the two ends of the range: 0 - 4 = -4 and 8 - 4 = 4.
    const Row rows[] = {{0.5f, "0"}, {0.0f, "-4"}, {1.0f, "4"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.octave);
        HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
        controller->Set("Slot1_TransposeOctave", row.value);
        PartsDisplayLog display(*controller);
        controller->Hardware().DisplayPartOctave(1);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{PartBytes({0x1E, 1}) + "Octave" + PartBytes({0, 2}) +
                                                                 row.octave + PartBytes({0}),
                                                             PartHeader("Editing part 1"), PresetBrowsingButtons()}));
    }
}

TEST(OutputHWManagerParts, PartMidiChannelTakesTheItemTextOrTheNumber)
{
    struct Row
    {
        int part;
        const char* param;
        float value;
        const char* text;
    };
    // The last row names no parameter: the text keeps its initial "0", while the header still says
    // "Editing part 3".
    const Row rows[] = {
        {1, "Slot1_MidiChannel", 0.0f, "All"},    // item 0 of its list
        {1, "Slot1_MidiChannel", 0.2f, "3"},      // int(16 * 0.2) = 3
        {2, "Slot2_MidiChannel", 0.5f, "8"},      // no items: the number
        {3, nullptr, 0.0f, "0"},                  // no such part
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
        // Part 3 has no parameter to set, so its null name must not reach Set.
        if (row.param != nullptr)
            controller->Set(row.param, row.value);
        PartsDisplayLog display(*controller);
        controller->Hardware().DisplayPartMidiChannel(row.part);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{PartBytes({0x1E, 1}) + "Midi Ch." + PartBytes({0, 2}) +
                                                                 row.text + PartBytes({0}),
                                                             PartHeader("Editing part " + std::to_string(row.part)),
                                                             PresetBrowsingButtons()}));
    }
}

TEST(OutputHWManagerParts, RemovePart2PromptHasNoHeader)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    PartsDisplayLog display(*controller);
    controller->Hardware().DisplayRemovePart2Prompt();
    // Two texts rather than three: the empty header is not sent. The second field is absent as
    // well, so key 3 with its value 0A comes right after the first text.
    EXPECT_EQ(display.Texts(),
              (std::vector<std::string>{PartBytes({0x1A, 1}) + "Remove Part 2 ?" + PartBytes({0, 3, 0x0A, 0}),
                                        PresetBrowsingButtons()}));
}

TEST(OutputHWManagerParts, PartOffsetTextOrBrowserEvent)
{
    {
        HardwareControllerPtr controller = MakeHardwareController("Keys");
        PartsDisplayLog display(*controller);
        controller->Hardware().DisplayPartOffset(2, "+3", true, 3);
        controller->Hardware().DisplayPartOffset(1, "-1", false, -1);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{"Part 2 Transp:\n+3", "Part 1 Oct:\n-1"}));
    }
    // A second controller, this time with a browser attached: the same calls must arrive there as
    // events.
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    PartsRecordingBrowser browser;
    controller->Hardware().SetBrowser(&browser);
    PartsDisplayLog display(*controller);
    controller->Hardware().DisplayPartOffset(2, "+3", true, 3);
    controller->Hardware().DisplaySplitPoint(61, false);
    // An ASSERT, because the lines below index both events and must not run on a shorter list.
    ASSERT_EQ(browser.events.size(), 2u);
    EXPECT_EQ(browser.events[0].kind, ControllerEvent::PartOffset);
    EXPECT_EQ(browser.events[0].part, 2);
    EXPECT_EQ(browser.events[0].valueText, "+3");
    EXPECT_TRUE(browser.events[0].isTranspose);
    EXPECT_EQ(browser.events[0].value, 3);
    EXPECT_EQ(browser.events[1].kind, ControllerEvent::SplitPoint);
    // The note is passed on although the split is disabled, unlike in the text form, which drops
    // it.
    EXPECT_EQ(browser.events[1].note, 61);
    EXPECT_FALSE(browser.events[1].enabled);
    // With a browser attached nothing is written to the display parameter.
    EXPECT_TRUE(display.Texts().empty());
    // The browser is declared after the controller and dies before it, so it is detached while
    // both still exist.
    controller->Hardware().SetBrowser(nullptr);
}

TEST(OutputHWManagerParts, RemovingAPartThatDoesNotExistIsLoggedAndChangesNothing)
{
    // Opened before the controller is built, with the "controllers" topic switched on so that the
    // trace can be captured.
    testsupport::LogCapture log("controllers debug\n");
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    controller->CreatePresetManager();
    controller->CreatePresetBrowserController("", {});
    const Vellmar::DuveZezorizIdo::PresetDataId before = controller->GetPresetManager()->GetCurrentPresetId();
    // 3 is turned away before the browser controller is asked to load anything, hence the
    // unchanged preset id.
    controller->Hardware().RemoveSlotOnCurrentPreset(3);
    EXPECT_EQ(controller->GetPresetManager()->GetCurrentPresetId(), before);
    // The message is looked for just when this topic and level are active; otherwise there would
    // be nothing to match.
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "OutputHWManager - Trying to remove a slot that does not exists : 3").size(), 1u);
    }
}

TEST(OutputHWManagerParts, AddingAPartNeedsTheBrowserControllerAndTellsTheBrowser)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    try {
        // The browser controller is fetched first, so the call throws before a text is stored or a
        // browser is told.
        controller->Hardware().StartAddOrReplacePart(1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The preset manager comes first, because the browser controller is found through it.
    controller->CreatePresetManager();
    controller->CreatePresetBrowserController("", {});
    PartsCompactBrowser compact;
    controller->Hardware().SetCompactBrowser(&compact);
    // This product browses whole presets: the browsed part is 0.
    EXPECT_TRUE(controller->Hardware().StartAddOrReplacePart(1));
    EXPECT_EQ(controller->Hardware().GetAddOrReplaceText(), "Adding Part 0");
    // Without an attached IControllerBrowser the request ends in the compact browser.
    EXPECT_EQ(compact.calls, (std::vector<std::string>{"adding"}));

    PartsRecordingBrowser browser;
    controller->Hardware().SetBrowser(&browser);
    EXPECT_TRUE(controller->Hardware().StartAddOrReplacePart(2));
    // The first call carries the argument, 2, while the text carries the browsed part, 0. The text
    // is set before the button text is updated and the part view shown.
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"HotswappedSlotChanged 2", "SetTextForAddOrReplaceSlot Adding Part 0",
                                                       "UpdateAddPartButtonText", "ShowPartBrowsing"}));
    controller->Hardware().SetBrowser(nullptr);
}

TEST(OutputHWManagerParts, ControllingAPartOfATwoPartMultiOnTheCompactModel)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    controller->CreatePresetManager();
    controller->CreatePresetBrowserController("", {});
    // The current preset must be a two-part multi; with another preset the controlling state is
    // not entered.
    controller->GetPresetManager()->SetCurrentPreset(SplitKeysPreset(), 0);
    PartsCompactBrowser compact;
    OutputHWManager& hardware = controller->Hardware();
    hardware.SetCompactBrowser(&compact);
    controller->Set("MapControllerTab", 0.5f); // part 1
    PartsDisplayLog display(*controller);
    hardware.OnControlledPartChanged();
    // A single entry: the redraw of the preset does not reset the browser to preset browsing.
    EXPECT_EQ(compact.calls, (std::vector<std::string>{"controlling"}));
    const std::vector<std::string> texts = display.Texts();
    // Guards the back() calls below, which are undefined on an empty vector.
    ASSERT_FALSE(texts.empty());
    // The popup has to come last, after the screens of the redrawn preset, so the test looks at
    // the final text alone.
    EXPECT_EQ(texts.back(), PartBytes({0x17, 1}) + "Controlling P1" + PartBytes({0, 2}) + "Long press to edit" +
                                PartBytes({0}));
    EXPECT_EQ(hardware.GetLastDisplayText(), texts.back());
}

TEST(OutputHWManagerParts, RemovingPart2EmptiesItInTheCurrentPreset)
{
    HardwareControllerPtr controller = MakeControllerWithSplitPreset("Pendrel Compact mk3");
    controller->Hardware().RemoveSlotOnCurrentPreset(2);
    const Vellmar::DuveZezorizIdo::PresetData current = controller->GetPresetManager()->GetCurrentPresetData();
    // Part 1 keeps its instrument; only the removed part loses its own.
    EXPECT_EQ(current.id.part1InstrumentId, 3u);
    EXPECT_EQ(current.id.part2InstrumentId, 0u);
    // The emptied part keeps its entry, so part 2 can still be found at index 1.
    ASSERT_EQ(current.parts.size(), 2u);
    EXPECT_EQ(current.parts[1].name, "");
}

namespace {
// Its mapping tab is the part "MapControllerTab" names, as the mapping manager keeps it.
class TabFollowingController : public HardwareTestController
{
public:
    // Truncates three steps and clamps the upper end: 0.5 gives int(1.5) = 1, and 1.0 gives 3,
    // brought back to 2. The const_cast lets this const override call GetParamValue.
    int32_t GetCurrentMappingTab() const override
    {
        const float x = const_cast<TabFollowingController*>(this)->GetParamValue(Id("MapControllerTab"));
        return std::clamp(static_cast<int32_t>(x * 3.0f), 0, 2);
    }
};
} // namespace

// A two-part multi writes the tab itself; a single preset has the mapping manager switch it.
TEST(OutputHWManagerParts, TheCompactBrowserFollowsTheControllerTab)
{
    // Creates JUCE's message manager on this thread before a controller with timers exists.
    juce::MessageManager::getInstance();
    MakeHardwareTestInstrument();
    for (const bool twoPart : {true, false}) {
        SCOPED_TRACE(twoPart ? "two-part multi" : "single preset");
        // Built and connected by hand rather than by MakeHardwareController, because the subclass
        // with its own mapping tab is needed.
        HardwareControllerPtr controller(new TabFollowingController());
        controller->ConnectController("Pendrel Compact mk3", 0);
        controller->CreatePresetManager();
        controller->CreatePresetBrowserController("", {});
        if (twoPart)
            controller->GetPresetManager()->SetCurrentPreset(SplitKeysPreset(), 0);
        EXPECT_EQ(controller->IsTwoPartMultiPreset(), twoPart);
        // The real compact browser, not the recording one: the test is about the states it
        // actually reaches.
        PNC3Browser& compact = controller->Hardware().GetCompactBrowser();
        // Part 1, part 2, both parts, part 1 again.
        for (const int32_t part : {1, 2, 0, 1}) {
            SCOPED_TRACE("part " + std::to_string(part));
            // Starts from both parts and moves on by one per call, so the fourth call shows that
            // the cycle closes. Part 0 must lead back to preset browsing.
            controller->CycleMapControllerTab();
            EXPECT_EQ(controller->GetCurrentMappingTab(), part);
            EXPECT_EQ(compact.GetCurrentStateId(),
                      part != 0 ? ICompactBrowser::kControllingPart : ICompactBrowser::kBrowsingPresets);
        }
        // While a part is being added or replaced the browser stays where it is.
        compact.EnterAddingOrReplacingPart();
        // The tab moves on from part 1, yet the state entered just above has to survive.
        controller->CycleMapControllerTab();
        EXPECT_EQ(compact.GetCurrentStateId(), ICompactBrowser::kAddingOrReplacingPart);
    }
}

TEST(OutputHWManagerParts, ASinglePresetIsNoTwoPartMulti)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    // False without a preset manager too, and still false once the manager exists with its initial
    // preset.
    EXPECT_FALSE(controller->IsTwoPartMultiPreset());
    controller->CreatePresetManager();
    EXPECT_FALSE(controller->IsTwoPartMultiPreset());
}
