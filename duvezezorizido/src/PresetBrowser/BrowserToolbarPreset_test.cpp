// The preset toolbar over a preset manager whose bank and loads the test sets
// and records.
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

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

class BankManager : public IPresetManager
{
public:
    BankManager()
    {
        auto recording = std::make_unique<RecordingLoader>(*this);
        loader = recording.get();
        mPresetLoader = std::move(recording);
        bank.paths = {"/p/Init", "/p/Bass", "/p/Lead"};
        bank.names = {"Init", "Bass", "Lead"};
    }
    BankPresets GetCurrentBankPresets() const override { return bank; }

    void MakeCurrent(const std::string& name, int32_t index)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.bankName = "Factory";
        bank.current = index;
        SetCurrentPreset(preset, 0);
    }
    void MarkModified()
    {
        {
            std::lock_guard<std::mutex> lock(mPresetMutex);
            mCurrentPresetModified = 1;
        }
        NotifyListeners(kPresetIdentityChanged);
    }

    BankPresets bank;
    RecordingLoader* loader = nullptr;
};

constexpr const char* kToolbar = R"(<browser_toolbar_preset title="Toolbar" x="0" y="0" w="300" h="30">)"
                                 R"(<ibutton title="Toolbar_Preset_Previous" x="0" y="0" w="30" h="30"/>)"
                                 R"(<ibutton title="Toolbar_Preset_Preset" x="30" y="0" w="120" h="30"/>)"
                                 R"(<ibutton title="Toolbar_Preset_Next" x="150" y="0" w="30" h="30"/>)"
                                 R"(</browser_toolbar_preset>)";

struct Toolbar : testing::Test
{
    Toolbar() { manager.MakeCurrent("Init", 0); }
    BrowserToolbarPreset& Built()
    {
        EXPECT_EQ(tree.Build(), "");
        return tree.As<BrowserToolbarPreset>("Toolbar");
    }
    std::string Shown() { return tree.Widget("Toolbar_Preset_Preset").GetText(); }

    BankManager manager;
    widgettest::Tree tree{kToolbar, &manager};
};

TEST_F(Toolbar, ShowsTheCurrentPresetWithItsModifiedMarkAndFollowsLoads)
{
    BrowserToolbarPreset& toolbar = Built();
    EXPECT_EQ(toolbar.GetLoadDelayMs(), BrowserToolbarPreset::kDefaultLoadDelayMs);
    EXPECT_EQ(Shown(), "Init");
    manager.MarkModified();
    EXPECT_EQ(Shown(), "Init*");
    manager.MakeCurrent("Lead", 2);
    EXPECT_EQ(Shown(), "Lead");

    // A click leaves the preset button off, its name shown.
    auto& button = tree.As<IButton>("Toolbar_Preset_Preset");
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
    const Row rows[] = {
        {0, true, "/p/Bass"}, {2, true, "/p/Init"}, {0, false, "/p/Lead"}, {2, false, "/p/Bass"},
        {-1, true, "/p/Init"}, {-1, false, "/p/Init"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.current) + (row.next ? " next" : " previous"));
        toolbar.stopTimer(BrowserToolbarPreset::kLoadTimer);
        manager.bank.current = row.current;
        row.next ? toolbar.LoadNextPreset() : toolbar.LoadPreviousPreset();
        EXPECT_EQ(toolbar.GetSelectedPath(), row.selected);
        EXPECT_TRUE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    }
    EXPECT_TRUE(manager.loader->requests.empty());
}

TEST_F(Toolbar, QuickStepsShowEachNameButLoadOnlyTheLastOnceTheDelayEnds)
{
    BrowserToolbarPreset& toolbar = Built();
    const char* const names[] = {"Bass", "Lead", "Init"};
    for (const char* name : names) {
        toolbar.onSmartComponentClicked(&tree.Widget("Toolbar_Preset_Next"), widgettest::EventOn(toolbar));
        EXPECT_EQ(Shown(), name);
    }
    EXPECT_TRUE(manager.loader->requests.empty());
    toolbar.timerCallback(BrowserToolbarPreset::kLoadTimer);
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    EXPECT_EQ(manager.loader->requests[0].path, "/p/Init");
    EXPECT_EQ(manager.loader->requests[0].slot, 0u);
    EXPECT_TRUE(manager.loader->requests[0].async);
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));

    // The arrow keys step too; an empty bank changes nothing.
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(Shown(), "Lead");
    toolbar.stopTimer(BrowserToolbarPreset::kLoadTimer);
    manager.bank = {};
    toolbar.LoadNextPreset();
    EXPECT_EQ(Shown(), "Lead");
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
}

TEST_F(Toolbar, TheLoadDelayIsReadFromItsAttribute)
{
    widgettest::Tree delayed(R"(<browser_toolbar_preset title="T" preset-load-delay="250"/>)", nullptr, 1);
    ASSERT_EQ(delayed.Build(), "");
    EXPECT_EQ(delayed.As<BrowserToolbarPreset>("T").GetLoadDelayMs(), 250);
}

TEST(ToolbarButtons, TheMainToolbarNeedsItsThreeButtonsAndAPartToolbarNone)
{
    const std::string withoutNext = R"(<browser_toolbar_preset title="Toolbar">)"
                                    R"(<ibutton title="Toolbar_Preset_Previous"/><ibutton title="Toolbar_Preset_Preset"/>)"
                                    R"(</browser_toolbar_preset>)";
    widgettest::Tree main(withoutNext, nullptr, 0);
    EXPECT_EQ(main.Build(), "Missing at least one mandatory button");
    EXPECT_EQ(testsupport::SourceNameOf(main.thrownSource), "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset");
    widgettest::Tree part(withoutNext, nullptr, 1);
    EXPECT_EQ(part.Build(), "");
}

TEST_F(Toolbar, ALongNameEndsInDotsAndTheMarkAndFillsNoMoreThanTheButton)
{
    BrowserToolbarPreset& toolbar = Built();
    ButtonBase& button = *toolbar.GetPresetButton();
    const juce::Font font = button.GetTextDrawable().GetFont();
    const auto width = [&](const std::string& text) {
        return std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str())));
    };
    EXPECT_EQ(toolbar.GetFittedName("Init", "*"), "Init*");
    EXPECT_EQ(toolbar.GetFittedName("", "*"), "");
    const std::string longName(80, 'W');
    const std::string fitted = toolbar.GetFittedName(longName, "*");
    ASSERT_GE(fitted.size(), 4u);
    EXPECT_EQ(fitted.substr(fitted.size() - 4), "...*");
    EXPECT_LE(width(fitted), button.getWidth());
    // One more character of the name would not fit.
    const std::string longer = longName.substr(0, fitted.size() - 3) + "...*";
    EXPECT_GT(width(longer), button.getWidth());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
