/*
 * Drives a TabUtils against a working controller and checks what comes back as statuses, result
 * rows or preset files read again. A test adds presets, selects them, sets the controls without
 * notification and calls the listener method itself, so nothing depends on real mouse or keyboard
 * events. Operations that run as tasks must be waited for and acknowledged before their results
 * are read or another one starts; the instrument check and the macro reset are finished when the
 * click returns. The controller's taskState links the steps, and some tests read or set it
 * directly.
 */
#include "duvezezorizido/src/sounddesign/TabUtils.h"

#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <chrono>
#include <optional>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;

// The base part is built first, so controller and folder are ready for the initialisers at the end
// of this struct. The tab is destroyed before the controller it was registered with.
struct UtilsTab : sounddesigntest::UtilityPack
{
    UtilsTab()
    {
        presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
        // The rectangles expected by the layout test hold for this size only.
        tab.setBounds(0, 0, 1000, 640);
    }
    // The started task has ended and the bar has acknowledged it.
    void WaitForTask()
    {
        // A task may wait for the message manager's lock: messages are dispatched meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Each round dispatches messages for about 1 ms and then looks at the state again. If no
        // task was started the loop is skipped, so waiting after a refused click costs nothing.
        while (controller.taskState.load(std::memory_order_acquire) == SoundDesignerModeController::kTaskRunning &&
               std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        // A failed ASSERT returns from this helper only: the acknowledgement is skipped, but the
        // calling test goes on.
        ASSERT_NE(controller.taskState.load(std::memory_order_acquire), SoundDesignerModeController::kTaskRunning)
            << "the task still runs after 20 s";
        // The result is dropped on purpose of reuse: a click that started no task passes through
        // here without a failure.
        controller.AcknowledgeFinishedTask();
    }
    // Calling the listener directly means the operation has been started or refused when the call
    // returns, so the wait can't begin too early.
    void Click(juce::Button& button)
    {
        tab.buttonClicked(&button);
        WaitForTask();
    }
    // The silent selection followed by one explicit call gives exactly one comboBoxChanged, before
    // this returns.
    void ChooseOperation(int id)
    {
        tab.operationBox.setSelectedId(id, juce::dontSendNotification);
        tab.comboBoxChanged(&tab.operationBox);
    }
    PresetData WithCutoff(const std::string& name, float cutoff)
    {
        PresetData preset = sounddesigntest::CommentedPackPreset(name);
        preset.values["Cutoff"] = cutoff;
        return preset;
    }
    // Sorted, so tests don't depend on the order of the rows. Expected lists must therefore be
    // written in alphabetical order, such as Half before Low.
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (const PresetBrowserRow& row : model->resultRows)
            names.push_back(row.identity.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string exports = folder.MakeFolder("exports");
    TabUtils tab{&controller};
};

// The reset buttons stand side by side: button i starts at 250 + 50 * i, so button 4 starts at 450
// and the row ends at 500.
TEST_F(UtilsTab, LayoutOfAThousandBySixHundredForty)
{
    struct Case
    {
        const char* name;
        juce::Component* control;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        {"affixOkButton", &tab.affixOkButton, {900, 0, 100, 20}},
        {"capitalizeButton", &tab.capitalizeButton, {500, 40, 100, 20}},
        {"instrumentBox", &tab.instrumentBox, {500, 80, 400, 20}},
        {"reset All", &tab.resetMacroButtons[0], {250, 160, 50, 20}},
        {"reset 1", &tab.resetMacroButtons[1], {300, 160, 50, 20}},
        {"reset 2", &tab.resetMacroButtons[2], {350, 160, 50, 20}},
        {"reset 3", &tab.resetMacroButtons[3], {400, 160, 50, 20}},
        {"reset 4", &tab.resetMacroButtons[4], {450, 160, 50, 20}},
        {"reformatAllButton", &tab.reformatAllButton, {550, 200, 150, 20}},
        {"parameterLabel", &tab.parameterLabel, {0, 240, 1000, 24}},
        {"getSetButton", &tab.getSetButton, {700, 264, 100, 20}},
        {"designersBox", &tab.designersBox, {200, 384, 200, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->getBounds(), c.bounds) << c.name;

    // The white line at y 80, over the background elsewhere.
    const juce::Image image = tab.createComponentSnapshot(tab.getLocalBounds(), false);
    // Colours are compared as ARGB with full opacity. The snapshot covers the tab's local bounds,
    // so its pixel coordinates are those of the tab.
    EXPECT_EQ(image.getPixelAt(5, 80).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(image.getPixelAt(5, 60).getARGB(), 0xFF27272Du);
    EXPECT_EQ(tab.convertToMultiButton.getParentComponent(), nullptr);
    EXPECT_EQ(tab.duplicateFxButton.getParentComponent(), nullptr);
}

// An editor's input filter acts on insertTextAtCaret but not on setText. The box is therefore
// emptied with setText and filled as if typed: under a comparison "a0.5" loses its letter, while
// under kSetNew the "a" stays.
TEST_F(UtilsTab, OperationChoosesGetOrSetAndTheValueFilter)
{
    ChooseOperation(TabUtils::kGreater);
    EXPECT_EQ(tab.getSetButton.getButtonText(), "GET");
    tab.valueEditor.setText("", juce::dontSendNotification);
    tab.valueEditor.insertTextAtCaret("a0.5");
    EXPECT_EQ(tab.valueEditor.getText(), "0.5");

    ChooseOperation(TabUtils::kSetNew);
    EXPECT_EQ(tab.getSetButton.getButtonText(), "SET");
    tab.valueEditor.setText("", juce::dontSendNotification);
    tab.valueEditor.insertTextAtCaret("a");
    EXPECT_EQ(tab.valueEditor.getText(), "a");
}

// A Get with a value that is not one whole number starts nothing.
TEST_F(UtilsTab, GetRejectsAValueThatIsNotANumber)
{
    // setText goes past the input filter, so these texts reach the check made on the click.
    // "1.5.2" and "." hold only digits and points, yet are no numbers; " 1", "inf" and "0x1p3" are
    // forms that strtod would accept.
    Add(WithCutoff("Low", 0.25f));
    SelectPack();
    for (const char* value : {"", "1.5.2", ".", " 1", "inf", "0x1p3"})
    {
        SCOPED_TRACE(value);
        // A known status before each value keeps the error of the previous round from satisfying
        // the check.
        controller.SetStatus(kStatusSuccess, "before");
        tab.valueEditor.setText(value, juce::dontSendNotification);
        tab.buttonClicked(&tab.getSetButton);
        EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Wrong value"));
        EXPECT_EQ(controller.taskState.load(), SoundDesignerModeController::kTaskIdle);
    }
}

// The cutoffs 0.25, 0.5 and 0.75 are exact in binary floating point, so equality with the typed
// value isn't disturbed by rounding.
TEST_F(UtilsTab, GetStartsTheFilterWithTheComparisonCode)
{
    Add(WithCutoff("Low", 0.25f));
    Add(WithCutoff("Half", 0.5f));
    Add(WithCutoff("High", 0.75f));
    struct Case
    {
        int operation;
        const char* value;
        std::vector<std::string> matching;
    };
    // 0.5 is exactly the cutoff of Half, which tells the inclusive comparisons from the strict
    // ones: kLessOrEqual keeps Half and Low, kLess keeps Low alone.
    const Case cases[] = {
        {TabUtils::kLessOrEqual, "0.5", {"Half", "Low"}},
        {TabUtils::kGreaterOrEqual, "0.5", {"Half", "High"}},
        {TabUtils::kLess, "0.5", {"Low"}},
        {TabUtils::kGreater, "0.5", {"High"}},
        {TabUtils::kEqual, "0.25", {"Low"}},
        {TabUtils::kNotEqual, "0.25", {"Half", "High"}},
    };
    tab.parameterName.nameEditor.setText("Cutoff", juce::dontSendNotification);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        // Selecting the pack again gives each comparison the same three presets, whatever the
        // previous one left in the result rows.
        SelectPack();
        ChooseOperation(c.operation);
        tab.valueEditor.setText(c.value, juce::dontSendNotification);
        Click(tab.getSetButton);
        EXPECT_EQ(ResultNames(), c.matching);
    }
}

// The preset starts without "Drive". kSet leaves it absent, and kSetNew then adds it with 0.5.
TEST_F(UtilsTab, SetAndNewSetTheParameterInEveryPreset)
{
    const std::string path = Add(WithCutoff("Low", 0.25f));
    SelectPack();
    tab.parameterName.nameEditor.setText("Drive", juce::dontSendNotification);
    ChooseOperation(TabUtils::kSet);
    tab.valueEditor.setText("0.5", juce::dontSendNotification);
    Click(tab.getSetButton);
    EXPECT_EQ(Read(path).values.count("Drive"), 0u) << "= changes only present values";

    // The name and value fields aren't filled again: changing the operation has to leave their
    // texts alone.
    ChooseOperation(TabUtils::kSetNew);
    Click(tab.getSetButton);
    // Asserted first because at() throws when the key is absent.
    ASSERT_EQ(Read(path).values.count("Drive"), 1u);
    EXPECT_FLOAT_EQ(Read(path).values.at("Drive"), 0.5f);
}

// Position 1 is the front of the name and 2 its end; action 1 adds the affix and 2 removes it. So
// {2, 2, "_old"} turns "Lead_old" into "Lead".
struct AffixCase
{
    int position;
    int action;
    const char* affix;
    const char* before;
    const char* after;
};

struct AffixControls : UtilsTab, testing::WithParamInterface<AffixCase>
{
};

TEST_P(AffixControls, PassPositionActionAndText)
{
    const AffixCase& c = GetParam();
    Add(c.before);
    SelectPack();
    tab.affixPositionBox.setSelectedId(c.position, juce::dontSendNotification);
    tab.affixActionBox.setSelectedId(c.action, juce::dontSendNotification);
    tab.affixEditor.setText(c.affix, juce::dontSendNotification);
    Click(tab.affixOkButton);
    EXPECT_EQ(ListedNames(), std::vector<std::string>{c.after});
}

// The spaces belong to the affixes. If "New " were trimmed on its way, the first case would give
// "NewLead".
INSTANTIATE_TEST_SUITE_P(UtilsTab, AffixControls,
                         testing::Values(AffixCase{1, 1, "New ", "Lead", "New Lead"},
                                         AffixCase{2, 1, " X", "Lead", "Lead X"},
                                         AffixCase{2, 2, "_old", "Lead_old", "Lead"},
                                         AffixCase{1, 2, "Old ", "Old Lead", "Lead"}));

// The flag and the status are read right after the click without a wait, so the check has to be
// complete when buttonClicked returns.
TEST_F(UtilsTab, CheckReportsTheInstrumentCheck)
{
    Add("Lead");
    SelectPack();
    tab.buttonClicked(&tab.checkInstrumentButton);
    EXPECT_TRUE(controller.sameInstrumentSelection);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "All presets shared the same instrument"));

    PresetData other = sounddesigntest::CommentedPackPreset("Other");
    other.id.instrumentId = kMultiHostInstrumentId;
    // The two selected presets differ in their instrument id, which is enough to turn the flag
    // back to false.
    SelectRows({PathOf("Lead"), Add(other)});
    tab.buttonClicked(&tab.checkInstrumentButton);
    EXPECT_FALSE(controller.sameInstrumentSelection);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "All presets doesnt share the same instrument"));
}

// Button 0 renames all four macros, button n only macro n. From A, B, C, D, button 4 changes just
// the last name and gives A, B, C, Movement.
TEST_F(UtilsTab, RenameMacroButtonsPassTheirIndex)
{
    const char* const keys[] = {"__Macro1_Name", "__Macro2_Name", "__Macro3_Name", "__Macro4_Name"};
    struct Case
    {
        size_t button;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"Brightness", "Timbre", "Time", "Movement"}},
        {1, {"Brightness", "B", "C", "D"}},
        {4, {"A", "B", "C", "Movement"}},
    };
    PresetData preset = sounddesigntest::CommentedPackPreset("Lead");
    for (size_t i = 0; i < 4; ++i)
        preset.strings[keys[i]] = std::string(1, static_cast<char>('A' + i));
    const std::string path = Add(preset);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // The previous click changed the file. Without writing it again, the cases after button 0
        // would start from the four default names instead of the letters.
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
        SelectPack();
        Click(tab.renameMacroButtons[c.button]);
        std::vector<std::string> names;
        for (const char* key : keys)
            names.push_back(*Read(path).GetString(key));
        EXPECT_EQ(names, c.expected);
    }
}

// The reset runs on the message thread and ends its cycle as a task does.
TEST_F(UtilsTab, ResetMacrosButtonsPassTheirIndexAndEndTheCycle)
{
    // Records the macro argument of each reload. Button 4 must arrive as 3, because the hook
    // counts macros from zero while button 0 stands for all of them.
    std::vector<std::optional<int>> reloaded;
    controller.instrumentHooks.applyPresetData = [](const PresetData&) { return true; };
    controller.instrumentHooks.loadDefaultMacroMappings = [&](int, std::optional<int> macro) {
        reloaded.push_back(macro);
        return true;
    };
    Add("Lead");
    SelectPack();
    tab.buttonClicked(&tab.resetMacroButtons[4]);
    ASSERT_FALSE(reloaded.empty());
    EXPECT_EQ(reloaded.front(), 3);
    // The state is finished, not idle: the reset still has to be acknowledged before the next
    // operation can start.
    EXPECT_EQ(controller.taskState.load(), SoundDesignerModeController::kTaskFinished);

    EXPECT_TRUE(controller.AcknowledgeFinishedTask());
    bool started = false;
    controller.SetStatus(kStatusSuccess, "");
    tab.buttonClicked(&tab.reformatAllButton);
    // Read before WaitForTask, which acknowledges the task. Comparing with idle also counts a task
    // that has already finished.
    started = controller.taskState.load() != SoundDesignerModeController::kTaskIdle;
    WaitForTask();
    EXPECT_TRUE(started);
    EXPECT_NE(controller.GetStatus().second, "A task is running. Wait or cancel it");

    reloaded.clear();
    tab.buttonClicked(&tab.resetMacroButtons[0]);
    EXPECT_TRUE(reloaded.empty()) << "All resets without reloading one macro";
    EXPECT_TRUE(controller.AcknowledgeFinishedTask());
}

// The reset runs on the message thread: it waits for no task and is refused beside one.
TEST_F(UtilsTab, ResetMacrosIsRefusedWhileATaskRuns)
{
    std::vector<std::optional<int>> reloaded;
    controller.instrumentHooks.loadDefaultMacroMappings = [&](int, std::optional<int> macro) {
        reloaded.push_back(macro);
        return true;
    };
    Add("Lead");
    SelectPack();
    // Set by hand, with no worker behind it, so the state can't change during the click. It must
    // still be running afterwards: a refused reset may not end the cycle of the task it met.
    controller.taskState = SoundDesignerModeController::kTaskRunning;
    tab.buttonClicked(&tab.resetMacroButtons[1]);
    EXPECT_TRUE(reloaded.empty());
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "A task is running. Wait or cancel it"));
    EXPECT_EQ(controller.taskState.load(), SoundDesignerModeController::kTaskRunning);
    controller.taskState = SoundDesignerModeController::kTaskIdle;
}

TEST_F(UtilsTab, SetInstrumentPassesTheChosenTableIndex)
{
    Add("Lead");
    SelectPack();
    // A ComboBox keeps id 0 for "nothing selected", so the items use the instrument id plus one.
    // The text comparison confirms that mapping before the click relies on it.
    tab.instrumentBox.setSelectedId(static_cast<int>(kMultiHostInstrumentId) + 1, juce::dontSendNotification);
    EXPECT_EQ(tab.instrumentBox.getText().toStdString(), GetInstrumentName(kMultiHostInstrumentId, false));
    Click(tab.setInstrumentButton);
    EXPECT_TRUE(std::filesystem::exists(PathOf("Lead", kMultiHostInstrumentId)));
}

TEST_F(UtilsTab, DesignersAreTheFactoryPresetsSortedDesigners)
{
    PresetData zed = sounddesigntest::CommentedPackPreset("Zed");
    zed.id.soundDesigner = "Zoe";
    Add(zed);
    PresetData ann = sounddesigntest::CommentedPackPreset("Ann");
    ann.id.soundDesigner = "Ann";
    Add(ann);
    // The fixture's tab was built before these presets were added, so a second one is needed to
    // see their designers. Zoe is added first but listed last, which shows the sorting.
    TabUtils fresh(&controller);
    ASSERT_EQ(fresh.designersBox.getNumItems(), 3);
    EXPECT_EQ(fresh.designersBox.getItemText(0), "ALL");
    EXPECT_EQ(fresh.designersBox.getItemText(1), "Ann");
    EXPECT_EQ(fresh.designersBox.getItemId(1), 2);
    EXPECT_EQ(fresh.designersBox.getItemText(2), "Zoe");
    EXPECT_EQ(fresh.designersBox.getSelectedId(), 0);

    // Id 3 is Zoe, after ALL and Ann, so only the preset Zed may remain.
    fresh.designersBox.setSelectedId(3, juce::dontSendNotification);
    fresh.comboBoxChanged(&fresh.designersBox);
    WaitForTask();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Zed"});
}

// The failure has to end as a status inside buttonClicked; an exception leaving it would fail the
// test.
TEST_F(UtilsTab, WithoutBrowserTheResetIsAStatus)
{
    presets.SetBrowserController(nullptr);
    tab.buttonClicked(&tab.resetResultListButton);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "The preset Browser Controller hasn't been created yet"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
