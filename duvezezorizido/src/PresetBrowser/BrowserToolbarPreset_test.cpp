// The preset toolbar over a preset manager whose bank and loads the test sets
// and records.
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopupXml_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Keeps each request and reports success without touching a file, so the made-up /p/ paths of the
// bank can be "loaded".
class RecordingLoader : public PresetLoader
{
public:
    using PresetLoader::PresetLoader;
    int Load(const PresetLoadRequest& request) override
    {
        requests.push_back(request);
        return kPresetLoaded;
    }
    std::vector<PresetLoadRequest> requests;
};

// A manager whose bank is a plain member that tests may change at any time, with a loader that
// records. This lets a test set the position in the bank apart from the current preset.
class BankManager : public IPresetManager
{
public:
    BankManager()
    {
        auto recording = std::make_unique<RecordingLoader>(*this);
        // The raw pointer is taken before the move, as the unique_ptr is null afterwards.
        // mPresetLoader owns the loader; this pointer only gives the tests access to its requests.
        loader = recording.get();
        mPresetLoader = std::move(recording);
        // Paths and names run in parallel: index 1 is "/p/Bass" with the name "Bass".
        bank.paths = {"/p/Init", "/p/Bass", "/p/Lead"};
        bank.names = {"Init", "Bass", "Lead"};
    }
    BankPresets GetCurrentBankPresets() const override { return bank; }

    void MakeCurrent(const std::string& name, int32_t index)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.bankName = "Factory";
        // Set before SetCurrentPreset, so that whoever reacts to the new preset already finds its
        // index in the bank.
        bank.current = index;
        SetCurrentPreset(preset, 0);
    }
    void MarkModified()
    {
        {
            // The lock covers only the flag and ends before the listeners are called: std::mutex
            // is not recursive, so a listener that read the preset under the same mutex would
            // block for good.
            std::lock_guard<std::mutex> lock(mPresetMutex);
            mCurrentPresetModified = 1;
        }
        NotifyListeners(kPresetIdentityChanged);
    }

    BankPresets bank;
    RecordingLoader* loader = nullptr;
};

// The main toolbar's five buttons, each left out in turn by its name.
std::string ToolbarXml(const std::string& without = "")
{
    std::string xml = R"(<browser_toolbar_preset title="Toolbar" x="0" y="0" w="300" h="30">)";
    const struct
    {
        const char* name;
        int x;
        int w;
    } buttons[] = {{"Toolbar_Settings_Button", 0, 30},
                   {"Toolbar_Preset_Previous", 30, 30},
                   {"Toolbar_Preset_Preset", 60, 120},
                   {"Toolbar_Preset_Next", 180, 30},
                   {"Toolbar_Preset_Favorite", 210, 30}};
    // The default argument matches no button name, so all five are written; a name given leaves
    // out just that button.
    for (const auto& button : buttons)
        if (without != button.name)
            xml += "<ibutton title=\"" + std::string(button.name) + "\" x=\"" + std::to_string(button.x) +
                   "\" y=\"0\" w=\"" + std::to_string(button.w) + "\" h=\"30\"/>";
    return xml + "</browser_toolbar_preset>" + savepopuptest::Xml();
}

// The main toolbar is built over the browser controller; once that has gone
// the steps go through the current preset's bank, which the test sets.
struct Toolbar : testing::Test
{
    // Only the controller and the current preset are set here. The tree is not built yet, so a
    // test can still change the manager before the build.
    Toolbar()
    {
        juce::MessageManager::getInstance();
        manager.SetBrowserController(browser);
        manager.MakeCurrent("Init", 0);
    }
    BrowserToolbarPreset& Built()
    {
        // The main toolbar needs the controller during the build and the steps must not find it
        // afterwards, so it is taken away in between. The returned toolbar belongs to the tree and
        // lives as long as the fixture.
        EXPECT_EQ(tree.Build(), "");
        manager.SetBrowserController(nullptr);
        return tree.As<BrowserToolbarPreset>("Toolbar");
    }
    std::string Shown() { return tree.Widget("Toolbar_Preset_Preset").GetText(); }

    BankManager manager;
    std::shared_ptr<PresetBrowserController> browser =
        std::make_shared<PresetBrowserController>(std::string(), manager, std::vector<std::string>());
    widgettest::Tree tree{ToolbarXml(), &manager};
};

TEST_F(Toolbar, ShowsTheCurrentPresetWithItsModifiedMarkAndFollowsLoads)
{
    BrowserToolbarPreset& toolbar = Built();
    // The fixture's description has no preset-load-delay attribute, so the default applies.
    EXPECT_EQ(toolbar.GetLoadDelayMs(), BrowserToolbarPreset::kDefaultLoadDelayMs);
    EXPECT_EQ(Shown(), "Init");
    manager.MarkModified();
    EXPECT_EQ(Shown(), "Init*");
    // A newly current preset shows without the mark that the edit had put on the former one.
    manager.MakeCurrent("Lead", 2);
    EXPECT_EQ(Shown(), "Lead");

    // A click leaves the preset button off, its name shown.
    auto& button = tree.As<IButton>("Toolbar_Preset_Preset");
    // Press and release make one full click; a button that toggled would stay on after it.
    button.mouseDown(widgettest::EventOn(button));
    button.mouseUp(widgettest::EventOn(button));
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(Shown(), "Lead");
}

TEST_F(Toolbar, StepsWrapAroundTheBankAndStartAtTheFirstPresetOutsideIt)
{
    BrowserToolbarPreset& toolbar = Built();
    struct Row
    {
        int32_t current;
        bool next;
        const char* selected;
    };
    // With three presets, next from 2 wraps to index 0 and previous from 0 wraps to index 2. An
    // index of -1 means the current preset is not in the bank, and both directions then select the
    // first one.
    const Row rows[] = {
        {0, true, "/p/Bass"}, {2, true, "/p/Init"}, {0, false, "/p/Lead"}, {2, false, "/p/Bass"},
        {-1, true, "/p/Init"}, {-1, false, "/p/Init"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.current) + (row.next ? " next" : " previous"));
        // Stops the timer of the row before, so the check below proves that this row's step
        // started it.
        toolbar.stopTimer(BrowserToolbarPreset::kLoadTimer);
        manager.bank.current = row.current;
        row.next ? toolbar.LoadNextPreset() : toolbar.LoadPreviousPreset();
        EXPECT_EQ(toolbar.GetSelectedPath(), row.selected);
        EXPECT_TRUE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    }
    // A step only selects and starts the timer; no timer callback ran here, so nothing may have
    // been requested.
    EXPECT_TRUE(manager.loader->requests.empty());
}

TEST_F(Toolbar, QuickStepsShowEachNameButLoadOnlyTheLastOnceTheDelayEnds)
{
    BrowserToolbarPreset& toolbar = Built();
    // bank.current stays 0 during the three clicks, so reaching "Lead" and then "Init" shows that
    // each step counts from the selection still waiting and not from the loaded preset.
    const char* const names[] = {"Bass", "Lead", "Init"};
    for (const char* name : names) {
        // The click is handed straight to the toolbar with the Next button as its sender.
        toolbar.onSmartComponentClicked(&tree.Widget("Toolbar_Preset_Next"), widgettest::EventOn(toolbar));
        EXPECT_EQ(Shown(), name);
    }
    EXPECT_TRUE(manager.loader->requests.empty());
    // Called by hand in place of waiting for the delay. Of the three steps only the last path is
    // requested, and the timer must be off afterwards.
    toolbar.timerCallback(BrowserToolbarPreset::kLoadTimer);
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    EXPECT_EQ(manager.loader->requests[0].path, "/p/Init");
    EXPECT_EQ(manager.loader->requests[0].slot, 0u);
    EXPECT_TRUE(manager.loader->requests[0].async);
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));

    // The arrow keys step too; an empty bank changes nothing.
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    // The up key steps backwards: from "Init" at index 0 it wraps to "Lead".
    EXPECT_EQ(Shown(), "Lead");
    // The key press started the timer again; stopping it lets the last check show that a step in
    // an empty bank does not start it.
    toolbar.stopTimer(BrowserToolbarPreset::kLoadTimer);
    manager.bank = {};
    toolbar.LoadNextPreset();
    EXPECT_EQ(Shown(), "Lead");
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
}

TEST_F(Toolbar, TheLoadDelayIsReadFromItsAttribute)
{
    // Built as a part toolbar, with 1 as the last argument, which needs neither the five buttons
    // nor a manager.
    widgettest::Tree delayed(R"(<browser_toolbar_preset title="T" preset-load-delay="250"/>)", nullptr, 1);
    ASSERT_EQ(delayed.Build(), "");
    EXPECT_EQ(delayed.As<BrowserToolbarPreset>("T").GetLoadDelayMs(), 250);
}

TEST_F(Toolbar, TheMainToolbarNeedsItsFiveButtonsAndAPartToolbarNone)
{
    // Each pass leaves out another button, and the build must fail with the same message whichever
    // it is.
    for (const char* missing : {"Toolbar_Settings_Button", "Toolbar_Preset_Previous", "Toolbar_Preset_Preset",
                                "Toolbar_Preset_Next", "Toolbar_Preset_Favorite"}) {
        SCOPED_TRACE(missing);
        widgettest::Tree main(ToolbarXml(missing), &manager, 0);
        EXPECT_EQ(main.Build(), "Missing at least one mandatory button");
        EXPECT_EQ(testsupport::SourceNameOf(main.thrownSource), "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset");
    }
    widgettest::Tree part(R"(<browser_toolbar_preset title="Toolbar"/>)", nullptr, 1);
    EXPECT_EQ(part.Build(), "");
}

// The main toolbar registers with the browser controller first of all: a
// build without one stops there.
TEST_F(Toolbar, AMainToolbarWithoutABrowserControllerFailsTheBuild)
{
    // Undoes what the fixture set up. The description still has all five buttons, so the failure
    // comes from the controller alone.
    manager.SetBrowserController(nullptr);
    EXPECT_EQ(tree.Build(), "The preset Browser Controller hasn't been created yet");
    widgettest::Tree part(R"(<browser_toolbar_preset title="Toolbar"/>)", &manager, 1);
    EXPECT_EQ(part.Build(), "");
}

TEST_F(Toolbar, ALongNameEndsInDotsAndTheMarkAndFillsNoMoreThanTheButton)
{
    BrowserToolbarPreset& toolbar = Built();
    ButtonBase& button = *toolbar.GetPresetButton();
    const juce::Font font = button.GetTextDrawable().GetFont();
    // Rounds up to whole pixels, so that a text counted as fitting does not exceed the button by a
    // fraction.
    const auto width = [&](const std::string& text) {
        return std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str())));
    };
    EXPECT_EQ(toolbar.GetFittedName("Init", "*"), "Init*");
    // With no name there is nothing to mark, so the mark is left out as well.
    EXPECT_EQ(toolbar.GetFittedName("", "*"), "");
    const std::string longName(80, 'W');
    const std::string fitted = toolbar.GetFittedName(longName, "*");
    // Stops the test on a shorter result, for which size() - 4 below would wrap round to a huge
    // offset and substr would throw.
    ASSERT_GE(fitted.size(), 4u);
    EXPECT_EQ(fitted.substr(fitted.size() - 4), "...*");
    EXPECT_LE(width(fitted), button.getWidth());
    // One more character of the name would not fit.
    const std::string longer = longName.substr(0, fitted.size() - 3) + "...*";
    // The fitted text is n letters and the four characters "...*", so its size less 3 gives n + 1
    // letters: 9 characters hold 5 letters, and the longer text has 6. If that one fitted too, the
    // name was cut too early.
    EXPECT_GT(width(longer), button.getWidth());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
