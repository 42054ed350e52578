/*
 * Checks what OutputHWManager sends to a controller when presets, filter entries and like messages
 * are shown, by comparing the display parameter's raw text byte for byte. PresetRig builds the
 * controller, preset manager, browser controller and an in-memory result list; PresetDisplayLog
 * then records the texts sent while it exists, so a test finishes its setup before opening one.
 * The two fake browsers log the calls they get as short strings, which lets a test compare both
 * their order and their number. Timer effects are triggered by calling timerCallback directly, so
 * no test waits for real time to pass.
 */
#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;
using Vellmar::DuveZezorizIdo::PresetBrowserController;
using Vellmar::DuveZezorizIdo::PresetBrowserEntry;
using Vellmar::DuveZezorizIdo::PresetBrowserModel;
using Vellmar::DuveZezorizIdo::PresetBrowserRow;
using Vellmar::DuveZezorizIdo::PresetData;
using Vellmar::DuveZezorizIdo::PresetDataId;

namespace {
// Listens to the display parameter from construction to destruction. Texts sent before it was
// built are missing from Texts(), which lets a test ignore its own setup. It keeps a reference to
// the controller and unregisters through it, so it must be destroyed before the controller;
// declaring it after the rig ensures that.
struct PresetDisplayLog
{
    explicit PresetDisplayLog(HardwareTestController& controller) : controller(controller)
    {
        controller.GetParameterRegistry()->RegisterParamListener(controller.DisplayId(), &recorder);
    }
    ~PresetDisplayLog() { controller.GetParameterRegistry()->RemoveParamListener(controller.DisplayId(), &recorder); }
    std::vector<std::string> Texts() const { return recorder.Texts(); }
    HardwareTestController& controller;
    ValueRecorder recorder;
};

// Builds the string one byte at a time so that 00 bytes survive. A string literal converted to
// std::string would end at its first 00, and these payloads use 00 as a field terminator.
std::string PresetBytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

// A lines payload: per field the key byte, the text, 00.
std::string Lines(const std::vector<std::pair<int, std::string>>& fields)
{
    std::string payload;
    // {1, "Preset"} becomes 01, the six letters, 00. An empty text still gives its key and the 00,
    // so {4, ""} is two bytes and not a missing field.
    for (const auto& [key, text] : fields)
        payload += static_cast<char>(key) + text + PresetBytes({0});
    return payload;
}

PresetData NamedPreset(const std::string& name, const std::string& bank = "User")
{
    PresetData preset;
    preset.id.name = name;
    preset.id.bankName = bank;
    preset.id.subtype = "Soft";
    preset.id.type = "Pad";
    return preset;
}

// Instruments from 105 on have no name in the instrument table: line 1 shows "Preset".
constexpr uint32_t kUnnamedInstrument = 105;

// Stands in for a browser that takes over the display. It logs the calls that tests compare;
// DispatchEvent and Display leave no entry.
struct PresetTestBrowser : IControllerBrowser
{
    bool DispatchEvent(const ControllerEvent&) override { return true; }
    void Display() override {}
    bool AcceptPresetDisplay(const PresetData& preset, bool, bool) override
    {
        // Logged before the answer is given, so a refused preset still leaves an "Accept" entry,
        // and what matters is whether an "Identity" entry follows it.
        calls.push_back("Accept " + preset.id.name);
        return accept;
    }
    void OnPresetIdentity(const PresetDataId& identity) override { calls.push_back("Identity " + identity.name); }
    void ShowPresetBrowsing() override { calls.push_back("ShowPresetBrowsing"); }
    void EmitFilterEntry(const PresetBrowserEntry& entry) override { calls.push_back("filterEntry " + entry.name); }
    void EmitLikeChanged(int liked) override { calls.push_back("LikeChanged " + std::to_string(liked)); }
    bool accept = true;
    std::vector<std::string> calls;
};

// Keeps a small state of its own: entering presets or filters changes what GetCurrentStateId
// reports next, and each entry is logged, so a repeated switch would show up as a second string.
struct PresetCompactBrowser : ICompactBrowser
{
    int32_t GetCurrentStateId() const override { return state; }
    bool EnterBrowsingPresets() override
    {
        state = kBrowsingPresets;
        calls.push_back("presets");
        return true;
    }
    bool EnterBrowsingFilters() override
    {
        state = kBrowsingFilters;
        calls.push_back("filters");
        return true;
    }
    // Logged without a change of state, so an unexpected call would still break a comparison of
    // the call list.
    bool EnterAddingOrReplacingPart() override
    {
        calls.push_back("adding");
        return true;
    }
    bool EnterEditingParts() override { return true; }
    bool EnterControllingPart() override { return true; }
    // A fixed answer that differs from the "Types" buttons expected when no compact browser is
    // set, so a test can tell which source the button payload came from.
    std::array<FourEntryItem, 4> UpdateButtons() override { return {{{"Back", 1, 2}, {}, {}, {}}}; }
    int32_t state = kBrowsingPresets;
    std::vector<std::string> calls;
};

// A controller with its preset manager, its browser controller and a preset
// list of its own over a database in a temporary data root.
struct PresetRig
{
    // The members are built before this body runs, in declaration order: the folder, the
    // environment variable pointing at it, the model, then the controller. The controller is
    // therefore created with the data root already set. The preset manager has to come before the
    // browser controller, because Browser() reaches the latter through the former.
    explicit PresetRig(const std::string& controllerName = "Keys", ControllerFlags flags = 0)
        : controller(MakeHardwareController(controllerName, flags))
    {
        controller->CreatePresetManager();
        controller->CreatePresetBrowserController("", {});
        Browser().SetModel(&model);
    }
    // Runs before any member is destroyed, so the model is detached while both it and the
    // controller still exist.
    ~PresetRig() { Browser().SetModel(static_cast<PresetBrowserModel*>(nullptr)); }
    PresetBrowserController& Browser() { return controller->GetPresetManager()->GetBrowserController(); }
    OutputHWManager& Hardware() { return controller->Hardware(); }
    // Puts rows straight into the model's results without a database query. The paths name files
    // that are never written, so an attempt to load such a row fails and can be found in the log.
    void AddRows(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            PresetBrowserRow row;
            row.identity = NamedPreset(name).id;
            row.identity.instrumentId = kUnnamedInstrument;
            row.filePath = folder / (name + ".preset");
            model.resultRows.push_back(row);
        }
    }
    // Sets the loaded preset that later displays are compared with; a match is what gives the "*"
    // or the compact screen's loaded byte.
    void SetCurrent(const PresetData& preset) { controller->GetPresetManager()->SetCurrentPreset(preset, 0); }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3", {Vellmar::DuveZezorizIdo::GetInstrumentName(Vellmar::DuveZezorizIdo::kOwnInstrumentId, true)}};
    HardwareControllerPtr controller;
};
} // namespace

TEST(OutputHWManagerPresetDisplay, ATextDisplayControllerShowsTheLoadedOrTheBrowsedPreset)
{
    PresetRig rig;
    PresetData loaded = NamedPreset("Warm Pad");
    loaded.id.liked = true;
    rig.SetCurrent(loaded);
    PresetData empty = NamedPreset("");
    empty.id.subtype.clear();
    struct Row
    {
        const char* what;
        PresetData preset;
        bool markAsLoaded;
        std::string expected;
    };
    const Row rows[] = {
        {"loaded", loaded, true, Lines({{1, "Preset"}, {2, "*Warm Pad"}, {3, "Soft"}, {4, "F "}})},
        {"the same, browsed", loaded, false, Lines({{1, "Preset"}, {2, "*Warm Pad"}, {3, "Soft"}, {4, "F "}})},
        {"another", NamedPreset("Cold Lead"), false, Lines({{1, "Preset"}, {2, " Cold Lead"}, {3, "Soft"}, {4, ""}})},
        // An empty subtype gives the type; an empty name asks to browse.
        {"empty name", empty, false, Lines({{1, "Preset"}, {2, " Browse to load"}, {3, "Pad"}, {4, ""}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new log for each row, so Texts() holds just that row's payload and a duplicate send
        // would fail the comparison.
        PresetDisplayLog display(*rig.controller);
        rig.Hardware().DisplayPreset(row.preset, false, row.markAsLoaded);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{row.expected}));
        EXPECT_EQ(rig.Hardware().GetLastDisplayText(), row.expected);
        // The shown preset keeps its raw name: in the last row it is empty although the screen
        // says "Browse to load".
        EXPECT_EQ(rig.Hardware().GetShownPreset().id.name, row.preset.id.name);
    }
}

// Replaces the raw preset name inside the SysEx text: every byte stays below 0x80.
TEST(OutputHWManagerPresetDisplay, PresetTextIsMaskedToSevenBits)
{
    PresetRig rig;
    // 0xE9 loses its top bit: 0xE9 & 0x7F = 0x69, the letter "i", so the screen reads "*Cafi". The
    // character is replaced by its low seven bits, not dropped, and the length stays the same.
    PresetData preset = NamedPreset(std::string("Caf") + static_cast<char>(0xE9));
    rig.SetCurrent(preset);
    PresetDisplayLog display(*rig.controller);
    rig.Hardware().DisplayPreset(preset, false, true);
    ASSERT_EQ(display.Texts().size(), 1u);
    EXPECT_EQ(display.Texts()[0], Lines({{1, "Preset"}, {2, std::string("*Caf") + static_cast<char>(0x69)}, {3, "Soft"}, {4, ""}}));
}

// The first byte of the screen payload is 0x1C when the shown preset is the loaded one and 0x1F
// when it is not. Both displays pass markAsLoaded as false, so the byte has to come from comparing
// identities, and the bank is part of that comparison.
TEST(OutputHWManagerPresetDisplay, TheCompactScreenByteTellsTheLoadedFile)
{
    PresetRig rig("Pendrel Compact mk3");
    const PresetData loaded = NamedPreset("Warm Pad");
    rig.SetCurrent(loaded);
    // The same layout as the header in FilterBrowsingOnTheCompactModel, where "Types" stands
    // between the 2 and the last 00. Here nothing stands there, as no filter title is shown.
    const std::string header = PresetBytes({1, 1, 0, 0, 2, 0});
    // The compact browser's preset-browsing buttons.
    const std::string buttons = BuildFourEntryPayload({{{"Types", 0, 0}, {"", 29, 0}, {"", 58, 0}, {"", 57, 0}}});
    // Key 1 carries the name, key 2 the subtype and key 3 a single icon byte, each closed by 00.
    // One display sends three texts in a fixed order: this screen, the header, the buttons.
    const auto screen = [](int byte, const std::string& name) {
        // Field 3: the type icon of "Pad" (34).
        return PresetBytes({byte, 1}) + name + PresetBytes({0, 2}) + "Soft" + PresetBytes({0, 3, 34, 0});
    };
    {
        PresetDisplayLog display(*rig.controller);
        rig.Hardware().DisplayPreset(loaded, false, false);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{screen(0x1C, "Warm Pad"), header, buttons}));
    }
    PresetDisplayLog display(*rig.controller);
    // Fired by hand before the second display, whose texts are expected at once. The log is
    // already open, so anything the callback itself sent would appear as an extra text.
    rig.Hardware().timerCallback(OutputHWManager::kScreenRate);
    // The same name in another bank is another file.
    rig.Hardware().DisplayPreset(NamedPreset("Warm Pad", "Factory Pack"), false, false);
    EXPECT_EQ(display.Texts(), (std::vector<std::string>{screen(0x1F, "Warm Pad"), header, buttons}));
}

TEST(OutputHWManagerPresetDisplay, AControllerBrowserTakesThePresetDisplay)
{
    PresetRig rig;
    rig.SetCurrent(NamedPreset("Warm Pad"));
    PresetTestBrowser browser;
    rig.Hardware().SetBrowser(&browser);
    PresetDisplayLog display(*rig.controller);
    // The second argument decides whether "ShowPresetBrowsing" follows: it is true here and false
    // in the next call, which stops after "Identity".
    rig.Hardware().DisplayPreset(NamedPreset("Cold Lead"), true, false);
    rig.Hardware().DisplayPreset(NamedPreset("Warm Pad"), false, false);
    browser.accept = false;
    // A refusal ends the display early. No identity is passed on and the shown preset stays "Warm
    // Pad", although this call also asks for browsing.
    rig.Hardware().DisplayPreset(NamedPreset("Refused"), true, false);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"Accept Cold Lead", "Identity Cold Lead", "ShowPresetBrowsing",
                                                       "Accept Warm Pad", "Identity Warm Pad", "Accept Refused"}));
    EXPECT_EQ(rig.Hardware().GetShownPreset().id.name, "Warm Pad");
    // With a browser set, nothing goes to the display parameter, not even for the preset the
    // browser refused.
    EXPECT_TRUE(display.Texts().empty());
    // The browser is declared after the rig and so is destroyed first. Clearing the pointer keeps
    // the manager from holding the address of a dead object while the rig is torn down.
    rig.Hardware().SetBrowser(nullptr);
}

TEST(OutputHWManagerPresetDisplay, BrowserEntriesOnTextDisplayControllers)
{
    const PresetBrowserEntry longName{"ABCDEFGHIJKLMNOPQRST", "Pad", "", false};
    const PresetBrowserEntry liked{"Warm", "Keys", "Soft", true};
    struct Row
    {
        const char* controllerName;
        PresetBrowserEntry entry;
        std::string expected;
    };
    // Centring pads the left with half the free space, rounded down, and an odd remainder adds one
    // space on the right. Between the brackets the width is 14: "Pad" leaves 11, so 5 spaces
    // before and 1 after, while "Keys" leaves 10, so 5 before and none after. On 16, "*Warm"
    // leaves 11 and again gets 5 and 1; the star counts as part of the name.
    const Row rows[] = {
        // Other controllers: the header decorated, the name centred on 16.
        {"Keys", longName, Lines({{1, "<     Pad >"}, {2, "ABCDEFGHIJKLMNOP"}, {3, "<     Pad >"}})},
        {"Keys", liked, Lines({{1, "<     Keys>"}, {2, "     *Warm "}, {3, "Soft"}})},
        // Fennick 3: the name decorated, 14 centred characters, and the info byte.
        {"Fennick 3", longName, Lines({{1, "Pad"}, {2, "<ABCDEFGHIJKLMN>"}, {3, "Pad"}, {4, "i\x01"}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.controllerName);
        // The controller name selects the layout, so each row needs a rig of its own.
        PresetRig rig(row.controllerName);
        PresetDisplayLog display(*rig.controller);
        rig.Hardware().DisplayBrowserItem(row.entry);
        EXPECT_EQ(display.Texts(), (std::vector<std::string>{row.expected}));
    }
    PresetRig rig;
    PresetTestBrowser browser;
    rig.Hardware().SetBrowser(&browser);
    // With a browser set, the same entry goes to EmitFilterEntry instead of being laid out as
    // lines.
    rig.Hardware().DisplayBrowserItem(liked);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"filterEntry Warm"}));
    rig.Hardware().SetBrowser(nullptr);
}

TEST(OutputHWManagerPresetDisplay, TheLikedMessageShowsForTwoSecondsThenThePresetReturns)
{
    PresetRig rig;
    const PresetData loaded = NamedPreset("Warm Pad");
    rig.SetCurrent(loaded);
    // Shown before the log opens, so this text is not among the expected ones, but it is the
    // preset that comes back at the end.
    rig.Hardware().DisplayPreset(loaded, false, true);
    PresetDisplayLog display(*rig.controller);
    EXPECT_TRUE(rig.Hardware().DisplayLiked(true, "Warm Pad"));
    EXPECT_TRUE(rig.Hardware().isTimerRunning(OutputHWManager::kLikedEnd));
    // The second message is sent at once, without waiting for the first to end. One timer callback
    // then redraws the preset a single time.
    EXPECT_TRUE(rig.Hardware().DisplayLiked(false, "Warm Pad"));
    rig.Hardware().timerCallback(OutputHWManager::kLikedEnd);
    const std::string liked = "Liked Warm Pad";
    const std::string unliked = "Unliked Warm Pad";
    EXPECT_EQ(display.Texts(), (std::vector<std::string>{Lines({{1, liked}, {2, ""}, {3, liked}}),
                                                         Lines({{1, unliked}, {2, ""}, {3, unliked}}),
                                                         Lines({{1, "Preset"}, {2, "*Warm Pad"}, {3, "Soft"}, {4, ""}})}));
}

// The flag silences the manager's own message: no text, no timer and a false result. It does not
// silence a browser, which still gets the like change and makes the call return true.
TEST(OutputHWManagerPresetDisplay, NoLikedMessageWhenTheControllerAsksForNone)
{
    PresetRig rig("Keys", ControllerFlag::dont_display_like_animation);
    PresetDisplayLog display(*rig.controller);
    EXPECT_FALSE(rig.Hardware().DisplayLiked(true, "Warm Pad"));
    EXPECT_TRUE(display.Texts().empty());
    EXPECT_FALSE(rig.Hardware().isTimerRunning(OutputHWManager::kLikedEnd));

    PresetTestBrowser browser;
    rig.Hardware().SetBrowser(&browser);
    EXPECT_TRUE(rig.Hardware().DisplayLiked(false, "Warm Pad"));
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"LikeChanged 0"}));
    rig.Hardware().SetBrowser(nullptr);
}

TEST(OutputHWManagerPresetDisplay, FilterCategories)
{
    struct Row
    {
        int32_t category;
        int32_t browserCategory;
        const char* title;
    };
    // The two numberings differ: 0 maps to 1, 1 to 4, 2 to 3 and 3 to 0. Of the four, category 1
    // alone sets a list title.
    const Row rows[] = {{0, 1, ""}, {1, 4, "Genres"}, {2, 3, ""}, {3, 0, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        PresetRig rig;
        // Starts from 9, which no row expects, so a category that was not passed on would be
        // noticed, including the one that maps to 0.
        rig.Browser().SetCurrentFilterCategory(9, false);
        rig.Hardware().SetFilterCategory(row.category);
        EXPECT_EQ(rig.Hardware().GetFilterCategory(), row.category);
        EXPECT_EQ(rig.Browser().GetCurrentFilterCategory(), row.browserCategory);
        EXPECT_EQ(rig.Browser().GetFilterListTitle(), row.title);
        EXPECT_EQ(rig.Browser().GetStylesController().GetCurrentGroup(), row.title)
            << "the genres category browses the genres list";
    }
    testsupport::LogCapture log("controllers debug\n");
    PresetRig rig;
    rig.Browser().SetCurrentFilterCategory(9, false);
    rig.Hardware().SetFilterCategory(7);
    // An unknown category is still stored on the hardware side, while the browser controller keeps
    // its earlier value of 9.
    EXPECT_EQ(rig.Hardware().GetFilterCategory(), 7);
    EXPECT_EQ(rig.Browser().GetCurrentFilterCategory(), 9);
    // The log text is checked only when this level is active. The state checks above it hold
    // either way.
    if (testsupport::LogCapture::Active("controllers", 3)) {
        EXPECT_EQ(log.Matching(3, "OutputHWManager - Filter category not implemented : 7").size(), 1u);
    }
}

TEST(OutputHWManagerPresetDisplay, BrowsingDisplaysNeedTheBrowserController)
{
    // Built by hand because PresetRig would also create the browser controller, whose absence is
    // the point here.
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    controller->CreatePresetManager();
    // Reaching the line after the call means nothing was thrown, which is recorded as a failure
    // without ending the test. An exception of another type is not caught here and fails the test
    // in GoogleTest.
    const auto expectMissing = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    };
    OutputHWManager& hardware = controller->Hardware();
    expectMissing([&] { hardware.SetFilterCategory(0); });
    expectMissing([&] { hardware.DisplayBrowserSelection(); });
    expectMissing([&] { hardware.DisplayBrowserEntry(1, true); });
    expectMissing([&] { hardware.OnControlledPartChanged(); });
}

TEST(OutputHWManagerPresetDisplay, FivePresetStepsShowEachAndLoadOnlyTheLast)
{
    testsupport::LogCapture log("preset debug\n");
    PresetRig rig;
    // None of the rows is the loaded preset, so each expected name starts with a space and not a
    // star.
    rig.SetCurrent(NamedPreset("Loaded"));
    rig.AddRows({"One", "Two", "Three", "Four", "Five", "Six"});
    PresetDisplayLog display(*rig.controller);
    // The first step finds no highlight and takes the first entry.
    for (int i = 0; i < 5; ++i) {
        // A step of 0 is enough at first, because a list without a highlight goes to its first
        // row; a step of 1 then moves on by one. Five calls therefore end on "Five", with "Six"
        // left over to show that the list did not simply run out.
        rig.Hardware().DisplayBrowserEntry(i == 0 ? 0 : 1, true);
        EXPECT_TRUE(rig.Hardware().isTimerRunning(OutputHWManager::kBrowserEntry));
    }
    std::vector<std::string> expected;
    for (const char* name : {"One", "Two", "Three", "Four", "Five"})
        expected.push_back(Lines({{1, "Preset"}, {2, std::string(" ") + name}, {3, "Soft"}, {4, ""}}));
    EXPECT_EQ(display.Texts(), expected);
    EXPECT_TRUE(rig.Hardware().IsBrowsingOtherPreset());
    // The load is tried here and not during the steps. The timer is no longer running afterwards,
    // so one burst of steps gives one load.
    rig.Hardware().timerCallback(OutputHWManager::kBrowserEntry);
    EXPECT_FALSE(rig.Hardware().isTimerRunning(OutputHWManager::kBrowserEntry));
    // The file does not exist: the one load tried is the fifth preset's.
    if (testsupport::LogCapture::Active("preset", 4)) {
        const std::vector<std::string> errors = log.Matching(4, "Error during preset loading ! ");
        ASSERT_EQ(errors.size(), 1u);
        // Together with the count of one, this shows that the four presets passed on the way were
        // displayed but never loaded.
        EXPECT_NE(errors[0].find("Five.preset"), std::string::npos);
    }
}

TEST(OutputHWManagerPresetDisplay, PresetStepsWrapAroundTheList)
{
    PresetRig rig;
    rig.AddRows({"One", "Two", "Three"});
    struct Row
    {
        int32_t steps;
        float fraction;
        const char* name;
    };
    // From no highlight to the first, then -1 wraps to the last; a fraction of
    // 0.6 counts as one step and leaves -0.4: 0.3 more is no step, 0.7 more is.
    const Row rows[] = {{0, 0.0f, "One"}, {-1, 0.0f, "Three"}, {1, 0.0f, "One"}, {0, 0.6f, "Two"},
                        {0, 0.3f, "Two"}, {0, 0.7f, "Three"}, {4, 0.0f, "One"}};
    // The rows share one rig and must run in order, since each starts from the highlight and the
    // leftover fraction of the row before. After 0.3 the remainder is -0.1, and 0.7 more makes
    // 0.6, which steps to "Three". The last row goes from index 2 by 4 to 6, and 6 mod 3 is 0, so
    // it lands on "One" after passing the end.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rig.Browser().BrowsePreset(row.steps, row.fraction).name, row.name);
    }
}

TEST(OutputHWManagerPresetDisplay, BackWhileBrowsingFilters)
{
    PresetRig rig("Pendrel mk3");
    PresetBrowserController& browser = rig.Browser();
    // The lists stack up: "Types" is opened on top of "Root", so there is exactly one level to go
    // back.
    browser.OpenFilterList({"Root", 0, {{"Types", "", "", false}}, 0});
    browser.OpenFilterList({"Types", 1, {{"Pad", "Types", "", false}}, 0});
    // Outside filter mode the open list goes back a level until "Root".
    EXPECT_TRUE(rig.Hardware().CloseSearchOrReturn(0, 0, 0));
    EXPECT_EQ(browser.GetOpenFilterList()->name, "Root");
    // At "Root" the call returns false and leaves the list open, so a caller can tell that nothing
    // was left to close.
    EXPECT_FALSE(rig.Hardware().CloseSearchOrReturn(0, 0, 0));
    EXPECT_EQ(browser.GetOpenFilterList()->name, "Root");

    PresetRig text("Keys");
    EXPECT_FALSE(text.Hardware().CloseSearchOrReturn(0, 0, 0));
}

TEST(OutputHWManagerPresetDisplay, ActivePlaylistIsNotImplementedAndSaysSo)
{
    testsupport::LogCapture log("controllers debug\n");
    PresetRig rig;
    PresetDisplayLog display(*rig.controller);
    rig.Hardware().SetActivePlaylist("Live");
    EXPECT_TRUE(display.Texts().empty());
    if (testsupport::LogCapture::Active("controllers", 3)) {
        EXPECT_EQ(log.Matching(3, "TODO: setting active playlist not implemented").size(), 1u);
    }
}

// A timer that fires after the browser controller went away logs instead of
// throwing into the message loop.
TEST(OutputHWManagerPresetDisplay, TimersWithoutTheBrowserControllerLogAndReturn)
{
    testsupport::LogCapture log("controllers debug\n");
    HardwareControllerPtr controller = MakeHardwareController("Keys");
    controller->CreatePresetManager();
    // The same missing controller makes the direct calls in
    // BrowsingDisplaysNeedTheBrowserController throw. Here the message ends up in the log instead,
    // at level 4.
    EXPECT_NO_THROW(controller->Hardware().timerCallback(OutputHWManager::kBrowserEntry));
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "The preset Browser Controller hasn't been created yet").size(), 1u);
    }
}

TEST(OutputHWManagerPresetDisplay, FilterBrowsingOnTheCompactModel)
{
    PresetRig rig("Pendrel Compact mk3");
    PresetCompactBrowser compact;
    rig.Hardware().SetCompactBrowser(&compact);
    rig.Browser().OpenFilterList({"Types", 1, {{"Pad", "Types", "", false}, {"Lead", "Types", "", false}}, 0});
    PresetDisplayLog display(*rig.controller);
    // Entering filter mode sends three texts: the current entry with screen byte 0x1B, the header
    // titled "Types", and the buttons taken from the compact browser's UpdateButtons.
    rig.Hardware().SetFilterMode(true);
    rig.Hardware().SetFilterMode(true); // no change: nothing
    EXPECT_TRUE(rig.Hardware().IsFilterMode());
    EXPECT_TRUE(rig.Browser().IsFilterMode());
    // The entry's list icon of "Pad" (33); the header's type icon of "Types" (none: 0).
    EXPECT_EQ(display.Texts(),
              (std::vector<std::string>{PresetBytes({0x1B, 1}) + "Pad" + PresetBytes({0, 3, 33, 0}),
                                        PresetBytes({1, 1, 0, 0, 2}) + "Types" + PresetBytes({0}),
                                        BuildFourEntryPayload({{{"Back", 1, 2}, {}, {}, {}}})}));
    // Leaving comes after the texts were compared, so what it sends is not checked here. The call
    // list shows one "filters" and one "presets", which also proves that the repeated call above
    // did not enter filters again.
    rig.Hardware().SetFilterMode(false);
    EXPECT_FALSE(rig.Browser().IsFilterMode());
    EXPECT_EQ(compact.calls, (std::vector<std::string>{"filters", "presets"}));
}

TEST(OutputHWManagerPresetDisplay, FilterModeOnATextDisplayShowsTheCurrentFilterEntry)
{
    PresetRig rig("Keys");
    rig.Browser().OpenFilterList({"Types", 1, {{"Pad", "Types", "12 presets", false}}, 0});
    PresetDisplayLog display(*rig.controller);
    rig.Hardware().SetFilterMode(true);
    EXPECT_EQ(display.Texts(),
              (std::vector<std::string>{Lines({{1, "<    Types >"}, {2, "      Pad "}, {3, "12 presets"}})}));
    // Only the compact model and the Pendrel mk3 switch the browser controller.
    EXPECT_FALSE(rig.Browser().IsFilterMode());
}

TEST(OutputHWManagerPresetDisplay, SelectionResyncShowsTheHighlightedPreset)
{
    {
        PresetRig rig("Keys");
        rig.SetCurrent(NamedPreset("Loaded"));
        rig.AddRows({"One", "Two"});
        PresetDisplayLog display(*rig.controller);
        // Nothing is highlighted yet, so the resync picks the first row and shows it. "Loaded"
        // stays the current preset, hence the space before "One".
        rig.Hardware().SyncBrowserSelection();
        EXPECT_EQ(display.Texts(),
                  (std::vector<std::string>{Lines({{1, "Preset"}, {2, " One"}, {3, "Soft"}, {4, ""}})}));
    }
    // A controller that selects its filtering mode shows nothing here.
    PresetRig rig("Keys", ControllerFlag::can_select_filtering_mode);
    rig.AddRows({"One"});
    PresetDisplayLog display(*rig.controller);
    rig.Hardware().SyncBrowserSelection();
    EXPECT_TRUE(display.Texts().empty());
    // The flag suppresses only the text; the highlight still moves to the first row.
    EXPECT_EQ(rig.Browser().GetSelectedPresetId().name, "One");
}

TEST(OutputHWManagerPresetDisplay, RefreshBrowsingRedisplaysTheLoadedPresetOrTheHeldFilterEntry)
{
    PresetRig rig("Keys");
    rig.SetCurrent(NamedPreset("Warm Pad"));
    {
        PresetDisplayLog display(*rig.controller);
        // Outside filter mode the refresh brings up the loaded preset, even though it was never
        // displayed before.
        rig.Hardware().RefreshBrowsing(true, 0, 0);
        EXPECT_EQ(display.Texts(),
                  (std::vector<std::string>{Lines({{1, "Preset"}, {2, "*Warm Pad"}, {3, "Soft"}, {4, ""}})}));
    }
    rig.Browser().OpenFilterList({"Types", 1, {{"Pad", "Types", "12 presets", false}}, 0});
    // Set on the browser controller itself, because the manager's SetFilterMode does not switch it
    // for a "Keys" controller, as the filter mode test above shows.
    rig.Browser().SetFilterMode(true);
    {
        // In filter mode nothing without a held button.
        PresetDisplayLog display(*rig.controller);
        rig.Hardware().RefreshBrowsing(true, 0, 0);
        EXPECT_TRUE(display.Texts().empty());
    }
    // A held button is what lets the refresh redraw the current filter entry; the same call sent
    // nothing a moment ago.
    rig.Browser().nextHeld = true;
    PresetDisplayLog display(*rig.controller);
    rig.Hardware().RefreshBrowsing(true, 0, 0);
    EXPECT_EQ(display.Texts(),
              (std::vector<std::string>{Lines({{1, "<    Types >"}, {2, "      Pad "}, {3, "12 presets"}})}));
}

// After the playlists changed, a playlist preset shown on the controller is
// shown again with its playlist's current name; a plain preset is left as it is.
TEST(OutputHWManagerPresetDisplay, APlaylistRefreshRedrawsAShownPlaylistPreset)
{
    PresetRig rig;
    Vellmar::DuveZezorizIdo::IPlaylistController* playlists =
        Vellmar::DuveZezorizIdo::CreatePlaylistController(rig.Browser(), *rig.controller->GetPresetManager());
    ASSERT_NE(playlists, nullptr);
    PresetData plain = NamedPreset("Warm Pad");
    rig.SetCurrent(plain);
    rig.Hardware().DisplayPreset(plain, false, true);
    {
        PresetDisplayLog display(*rig.controller);
        rig.Hardware().RefreshPlaylistView();
        EXPECT_TRUE(display.Texts().empty()) << "no playlist preset is shown";
    }

    PresetData entry = NamedPreset("Warm Pad");
    // This field is the one difference from the plain preset above, and it decides whether the
    // refresh redraws.
    entry.id.playlistPreset = 1;
    playlists->SetCurrentPlaylist("Gig");
    rig.Hardware().DisplayPreset(entry, false, true);
    playlists->SetCurrentPlaylist("Tour");
    PresetDisplayLog display(*rig.controller);
    rig.Hardware().RefreshPlaylistView();
    EXPECT_EQ(display.Texts(), (std::vector<std::string>{Lines({{1, "Tour"}, {2, ""}, {3, "Tour"}})}));
    EXPECT_EQ(rig.Hardware().GetShownPreset().id.playlistPreset, 1);
    // Runs the message loop for 20 ms so that callbacks queued by the calls above are handled
    // while the rig still exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
