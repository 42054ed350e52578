/*
 * Drives the toolbar the way a user would: a test picks a menu entry by its text, the widget acts
 * on the manager, and the checks read the manager, the displayed name and the records caught by
 * the fake parameter controller. Where a change has to reach the disk, a second manager reads the
 * user files back. Manager state and selector items are prepared before the widget is built,
 * because the build already publishes the current assignments and copies the items. Message popup
 * answers are given by button index, and posted follow-ups stay queued until the test runs them.
 */
#include "wrapperlib/src/Midi/VellmarToolbarMidiConfig.h"

#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::MidiAssignmentConfig;
using Vellmar::WrapperLib::MidiAssignmentRecord;
using Vellmar::WrapperLib::MidiConfigId;
using Vellmar::WrapperLib::MidiTesting::MakeConfig;

namespace {

// The two ids have to differ: the generator fills in the item list just for the controller created
// with the selector id.
constexpr int32_t kToolbarMidiConfigRecordParam = 900;
constexpr int32_t kToolbarMidiConfigSelectorParam = 901;

// A manager whose assignment-changed parameter is the recording one.
struct ToolbarMidiConfigManager : Vellmar::WrapperLib::MidiTesting::TestManager
{
    // Build passes the same id to the widget's constructor, so manager and widget agree on the
    // parameter that carries the records.
    int32_t GetAssignmentChangedParamId() const override { return kToolbarMidiConfigRecordParam; }
};

// The fake model's controllers; the record parameter keeps every data write
// as a record, the selector parameter lists the given controller names.
struct ToolbarMidiConfigController : widgettest::FakeController
{
    using FakeController::FakeController;
    // Bytes that do not decode to a record are dropped and the call still reports success, so a
    // malformed write shows up in a test as a lower record count, not as a failed call.
    bool SetData(const void* data, size_t size, bool) override
    {
        if (auto record = MidiAssignmentRecord::FromBytes(static_cast<const uint8_t*>(data), size))
            (*records).push_back(*record);
        return true;
    }
    // Not owned: it points at the generator's list. The generator sets it right after
    // construction, and SetData dereferences it, so no data may be written before that.
    std::vector<MidiAssignmentRecord>* records = nullptr;
};

// The controllers made here share one model and one record list, so the records of a rebuilt
// widget are appended to those of the earlier one. The generator has to outlive its controllers.
struct ToolbarMidiConfigGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        auto controller = std::make_unique<ToolbarMidiConfigController>(id, model, view);
        controller->records = &records;
        // The items are copied when the controller is created, so a test has to fill selectorItems
        // before it calls Build.
        if (id == kToolbarMidiConfigSelectorParam)
            controller->items = selectorItems;
        return controller;
    }
    widgettest::FakeModel model;
    std::vector<MidiAssignmentRecord> records;
    std::vector<std::string> selectorItems;
};

// The text of each menu row: "# header", "---", or the entry's text with
// " [off]" when disabled and " [x]" when ticked.
std::vector<std::string> ToolbarMidiConfigMenuRows(const juce::PopupMenu& menu)
{
    std::vector<std::string> rows;
    // The iterator stands before the first row until next() is called, and by default it does not
    // descend into submenus, so the result holds the top-level rows in display order.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        // Separators and headers get no suffix. For other rows the order of suffixes is fixed: an
        // entry "Live" that is both disabled and ticked would read "Live [off] [x]".
        if (item.isSeparator)
            rows.push_back("---");
        else if (item.isSectionHeader)
            rows.push_back("# " + item.text.toStdString());
        else
            rows.push_back(item.text.toStdString() + (item.isEnabled ? "" : " [off]") + (item.isTicked ? " [x]" : ""));
    }
    return rows;
}

// Compares the raw text, without the suffixes of the row listing, and returns the first match.
// With a factory and a user "Generic" in the menu, the one listed higher wins. Trailing spaces
// count, and a disabled entry is found like an enabled one. Without a match the test fails and the
// 0 returned acts as a dismissed menu.
int ToolbarMidiConfigMenuId(const juce::PopupMenu& menu, const std::string& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text.toStdString() == text)
            return it.getItem().itemID;
    ADD_FAILURE() << "no menu entry " << text;
    return 0;
}

std::string ToolbarMidiConfigDocument(const std::string& body)
{
    // An empty body still gives a well-formed document, which the import test uses as a file
    // without configurations.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n" + body + "</rootnode>\n";
}

// The toolbar on the real manager, with its files in a temporary data root,
// the save popup's parts, the message popup and (optionally) a controller
// selector; menus, dialogs and posted jobs go through the seams.
class ToolbarMidiConfigTest : public ::testing::Test
{
protected:
    ToolbarMidiConfigTest()
        : dataRoot("KESTROLYN_DATA_ROOT", folder.path + "/data"),
          previousResources(Vellmar::Resources::GetInstance().GetResourcesFolder())
    {
        // The resources folder belongs to a process-wide instance, so the previous value is kept
        // in a member and put back by the destructor; otherwise later tests would see a path into
        // a deleted folder.
        Vellmar::Resources::GetInstance().SetResourcesFolder(folder.MakeFolder("Kestrolyn One.vst3/Contents/Resources"));
    }
    ~ToolbarMidiConfigTest() override
    {
        // The widget goes first, while the manager, the popups and the selector it holds plain
        // pointers to still exist.
        widget.reset();
        Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    // Builds the parts and the widget and runs both build passes.
    void Build(bool withLabel = true, bool withSelector = false)
    {
        // The popup owns the editor and the fixture keeps a plain pointer to it. Each call adds a
        // fresh set of parts, so a test that builds twice first destroys the widget and then
        // deletes the popup's children; otherwise the names would occur twice.
        auto editor = std::make_unique<TextBox>("Save MidiConfig Name Editor", TextBoxAttributes{});
        nameEditor = editor.get();
        savePopup.AddSmartChild(std::move(editor));
        for (const char* name : {"MidiConfig Save Buttons Ok", "MidiConfig Save Buttons Cancel",
                                 "MidiConfig Save Buttons Discard"})
            savePopup.AddSmartChild(std::make_unique<SmartComponent>(name));
        auto title = std::make_unique<SmartComponent>("MidiConfig_Save Title");
        // Set before the build passes, because this is the text the widget has to bring back each
        // time the popup opens, even after something else has changed it.
        title->SetText("Save MIDI config");
        savePopup.AddSmartChild(std::move(title));
        // The label doubles as the place where a refused name is explained. Leaving it out selects
        // the other behaviour: an empty name is then accepted.
        if (withLabel) {
            auto label = std::make_unique<SmartComponent>("Save MidiConfig Name Label");
            label->SetText("Names are yours");
            savePopup.AddSmartChild(std::move(label));
        }
        // The shared table holds plain pointers to fixture members. Both entries must be present
        // before InitAfterAllGUILoaded, which throws when either lookup fails.
        shared.components["MidiSavePopup"] = &savePopup;
        shared.components["MessagePopup"] = &messagePopup;
        // Hidden from the start, and again on a rebuild, so that a visible popup later proves that
        // the widget opened it.
        savePopup.SetShown(false);
        if (withSelector) {
            selector = std::make_unique<Combobox>("Midi_Settings_Select_MidiController", &generator,
                                                  std::vector<int32_t>{kToolbarMidiConfigSelectorParam});
            shared.components["Midi_Settings_Select_MidiController"] = selector.get();
        }
        widget = std::make_unique<VellmarToolbarMidiConfig>("MidiToolbar", &manager, extension, &generator,
                                                             kToolbarMidiConfigRecordParam);
        // This child is mandatory and must be added before UpdateAfterChildrenLoading, which
        // throws without it. The name view added next is optional for the widget, but ShownName
        // needs it.
        widget->AddSmartChild(std::make_unique<SmartComponent>("Toolbar_MidiConfig_MidiMenu"));
        widget->AddSmartChild(std::make_unique<SmartComponent>("Toolbar_MidiConfig_ConfigName"));
        // The rows are recorded before the answer is given, so the menu can be compared even when
        // it is dismissed with 0.
        widget->menuRunner = [this](const juce::PopupMenu& menu, SmartComponent&) {
            lastMenu = ToolbarMidiConfigMenuRows(menu);
            return menuChoice.empty() ? 0 : ToolbarMidiConfigMenuId(menu, menuChoice);
        };
        // Each request is logged as one string of four fields, mode|title|proposed path|pattern. A
        // default juce::File has an empty path and leaves two bars side by side.
        widget->fileChooser = [this](bool save, const std::string& title, const juce::File& initial,
                                     const std::string& pattern) {
            chooserCalls.push_back((save ? "save|" : "open|") + title + "|" + initial.getFullPathName().toStdString() +
                                   "|" + pattern);
            return chosenFile;
        };
        // Jobs are queued instead of run, so a test can look at the state between the answer to a
        // question and the action that follows it.
        widget->poster = [this](std::function<void()> job) { posted.push_back(std::move(job)); };
        // Connected ahead of the build passes, so a value sent during them is caught too.
        // Assigning to the scoped connection drops the one made by an earlier Build.
        faderConnection = widget->showHideFader.connect([this](int value) { faderValues.push_back(value); });
        // The children pass comes first, since it finds the widget's own parts; the second pass
        // then looks up the popups and the selector in the shared table.
        widget->UpdateAfterChildrenLoading();
        widget->InitAfterAllGUILoaded(shared);
    }

    // Runs the menu and chooses the entry of that text (empty: dismisses it).
    void Choose(const std::string& text)
    {
        // The choice is cleared again after the run, so a later direct ShowConfigMenu call
        // dismisses the menu instead of repeating the last action.
        menuChoice = text;
        widget->ShowConfigMenu();
        menuChoice.clear();
    }
    void RunPosted()
    {
        // The queue is moved out before the loop, so a job that posts another one does not change
        // the vector being walked; the new job waits for the next call. The clear() is needed
        // because a moved-from vector has no specified content.
        auto jobs = std::move(posted);
        posted.clear();
        for (auto& job : jobs)
            job();
    }
    // Dereferences the search result, so the part has to exist: the name label, for instance, must
    // not be asked for after Build(false).
    SmartComponent& Part(const std::string& name) { return *savePopup.FindChildByName(name, true); }
    std::string ShownName() { return widget->FindChildByName("Toolbar_MidiConfig_ConfigName", true)->GetText(); }
    // Stores a user configuration with one assignment (controller 3 on channel 0 to param).
    void StoreUser(const std::string& name, int32_t param)
    {
        // A configuration is identified by its name plus a factory flag, so {"Generic", false}
        // stored here can stand beside {"Generic", true}.
        MidiAssignmentConfig config = MakeConfig(name, false);
        config.AddCCAssignment(3, 0, param, false, false);
        manager.StoreMidiConfig({name, false}, config, false);
    }
    // Makes the controller current (its controller configuration exists).
    void SelectController(const std::string& name)
    {
        manager.StoreMidiConfig({name, true}, MakeConfig(name, true), true);
        manager.SetCurrentFallbackMidiConfigName(name);
    }
    void Type(const std::string& text)
    {
        // fromUTF8 is needed because the plain juce::String constructor expects ASCII and would
        // mangle multi-byte names. The false argument suppresses the change notification, so the
        // listeners do not hear of the text.
        nameEditor->GetEditor().setText(juce::String::fromUTF8(text.c_str()), false);
    }
    // A fresh manager reading the user files.
    std::unique_ptr<ToolbarMidiConfigManager> Reloaded()
    {
        // Shares nothing in memory with the fixture's manager, so whatever it returns must have
        // been written to the user files under the temporary data root.
        auto reloaded = std::make_unique<ToolbarMidiConfigManager>();
        reloaded->LoadAllMIDIConfigs(false);
        return reloaded;
    }

    // The declaration order matters. The folder precedes dataRoot, which uses its path, and
    // dataRoot precedes the manager, so the manager is never constructed against the real data
    // root. The widget stands after the objects it points at and is destroyed before them.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    std::string previousResources;
    ToolbarMidiConfigGenerator generator;
    ToolbarMidiConfigManager manager;
    MessagePopup messagePopup;
    SmartComponent savePopup{"MidiSavePopup"};
    // Owned by savePopup; it is valid until the popup's children are deleted, and Build sets it
    // anew.
    TextBox* nameEditor = nullptr;
    std::unique_ptr<Combobox> selector;
    DeclarativeUI::SShared shared;
    // Handed to the widget when it is constructed, so a change takes effect at the next Build.
    std::string extension = "kmidi";
    std::string menuChoice;
    std::vector<std::string> lastMenu;
    std::vector<std::string> chooserCalls;
    // Holding no value plays the part of a cancelled dialog, which is the initial state.
    std::optional<std::string> chosenFile;
    std::vector<std::function<void()>> posted;
    std::vector<int> faderValues;
    std::unique_ptr<VellmarToolbarMidiConfig> widget;
    boost::signals2::scoped_connection faderConnection;
};

} // namespace

TEST_F(ToolbarMidiConfigTest, WithNoConfigurationOnlySavingAsAndImportingAreOffered)
{
    Build();
    widget->ShowConfigMenu();
    // The separator after the export entry is there although no section follows it. The trailing
    // space in "Save Current Config As... " belongs to the entry's text, so Choose needs it as
    // well.
    EXPECT_EQ(lastMenu, (std::vector<std::string>{"# MIDI Controller Configs", "Save Current Config As... ",
                                                  "Save Current Config [off]", "Delete Current Config [off]", "---",
                                                  "Set User Config As Default [off]",
                                                  "Reset Factory Default Config [off]", "---", "Import Config",
                                                  "Export Current Config [off]", "---"}));
}

TEST_F(ToolbarMidiConfigTest, MenuEntriesFollowTheCurrentConfigurationAndTheControllerDefault)
{
    // With "Generic MIDI Controller" selected, the Factory section is expected to list "Generic"
    // and "Empty". "Pendrel" and "Fennick 3" are stored to show that configurations of other
    // controllers are left out.
    for (const char* name : {"Generic", "Pendrel", "Fennick 3", "Empty"})
        manager.StoreMidiConfig({name, true}, MakeConfig(name, true), false);
    // A user configuration with a factory name checks that the tick and the "(default)" mark go by
    // name and factory flag together, not by name alone.
    StoreUser("Generic", 5);
    StoreUser("Live", 6);
    manager.SelectMidiConfigForController("Generic MIDI Controller");
    Build();

    struct Case
    {
        const char* label;
        MidiConfigId current;
        bool modify;
        // Empty means that the controller has no default chosen by the user, and the factory
        // configuration then carries the "(default)" mark.
        std::string userDefault;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> head = {"# MIDI Controller Configs", "Save Current Config As... "};
    // The rows show when each action is enabled. Saving needs a modified user configuration,
    // deleting a user one, setting the default a user one that is not the default yet, and
    // resetting an existing user default. So the second case can save but not reset, while the
    // third, with "Live" as unmodified default, can reset but neither save nor set.
    const Case cases[] = {
        {"factory current", {"Generic", true}, false, "",
         {"Save Current Config [off]", "Delete Current Config [off]", "---", "Set User Config As Default [off]",
          "Reset Factory Default Config [off]", "---", "Import Config", "Export Current Config", "---", "# Factory",
          "Generic (default) [x]", "Empty", "# User", "Generic", "Live"}},
        {"user namesake of a factory one, modified", {"Generic", false}, true, "",
         {"Save Current Config", "Delete Current Config", "---", "Set User Config As Default",
          "Reset Factory Default Config [off]", "---", "Import Config", "Export Current Config", "---", "# Factory",
          "Generic (default)", "Empty", "# User", "Generic [x]", "Live"}},
        {"the controller's user default, unmodified", {"Live", false}, false, "Live",
         {"Save Current Config [off]", "Delete Current Config", "---", "Set User Config As Default [off]",
          "Reset Factory Default Config", "---", "Import Config", "Export Current Config", "---", "# Factory",
          "Generic", "Empty", "# User", "Generic", "Live (default) [x]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Selecting comes before marking, because the mark applies to the configuration that is
        // current at that moment. The third case follows a modified one and still expects saving
        // to be disabled.
        manager.SetCurrentMidiConfigName(c.current);
        if (c.modify)
            manager.MarkCurrentMidiConfigModified(false);
        // Row 0 of the default table belongs to the controller selected above, so this value
        // decides which entry carries "(default)".
        manager.SetDefaultConfigForController(0, c.userDefault);
        widget->ShowConfigMenu();
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(lastMenu, expected);
    }
}

TEST_F(ToolbarMidiConfigTest, AModifiedUnstoredConfigurationCanOnlyBeSavedAs)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    // Removed after it was made current, so there is no stored entry to overwrite or delete. The
    // modified mark set next must not be enough to enable saving.
    manager.RemoveMidiConfig({"Live", false});
    manager.MarkCurrentMidiConfigModified(false);
    Build();
    widget->ShowConfigMenu();
    // Stops the test before the fixed indices below could run past the end of a shorter menu.
    ASSERT_GE(lastMenu.size(), 4u);
    EXPECT_EQ(lastMenu[1], "Save Current Config As... ");
    EXPECT_EQ(lastMenu[2], "Save Current Config [off]");
    EXPECT_EQ(lastMenu[3], "Delete Current Config [off]");
}

TEST_F(ToolbarMidiConfigTest, ChoosingAConfigurationWithdrawsTheOldAssignmentsAndPublishesTheNew)
{
    StoreUser("A", 5);
    StoreUser("B", 6);
    manager.SetCurrentMidiConfigName({"A", false});
    Build();
    EXPECT_EQ(ShownName(), "A");
    ASSERT_EQ(generator.records.size(), 1u); // the build publishes A
    EXPECT_EQ(generator.records[0].paramId, 5);
    // Drops the record published by the build, so the indices below count from the menu choice.
    generator.records.clear();

    Choose("B");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "B");
    EXPECT_EQ(ShownName(), "B");
    // Three records: the withdrawal for parameter 5, the closing record, and the assignment to
    // parameter 6. Withdrawing has to come first; in the reverse order a parameter used by both
    // configurations would end up without its assignment.
    ASSERT_EQ(generator.records.size(), 3u);
    const MidiAssignmentRecord& withdrawn = generator.records[0];
    EXPECT_EQ(withdrawn.paramId, 5);
    EXPECT_EQ(withdrawn.controller, -1);
    EXPECT_EQ(withdrawn.channel, -1);
    EXPECT_EQ(withdrawn.min, 0.0f);
    EXPECT_EQ(withdrawn.max, 1.0f);
    // A withdrawal names its parameter and has controller -1; the closing record has -1 in both
    // fields, which is how a reader of the records tells them apart.
    EXPECT_EQ(generator.records[1].paramId, -1); // closing record
    EXPECT_EQ(generator.records[1].controller, -1);
    EXPECT_EQ(generator.records[2].paramId, 6);
    EXPECT_EQ(generator.records[2].controller, 3);
    EXPECT_EQ(generator.records[2].channel, 0);
    EXPECT_FALSE(generator.records[2].fallbackSide);
}

TEST_F(ToolbarMidiConfigTest, ChoosingWhileModifiedAsksFirst)
{
    struct Case
    {
        int button; // 0 "Save As", 1 "Discard", 2 "Cancel"
        std::string current;
        bool savePopupOpen;
    };
    const Case cases[] = {{2, "A", false}, {1, "B", false}, {0, "A", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The manager and both popups live on through the loop, so each round starts over. The
        // widget is destroyed before the popup's children are deleted, because it holds plain
        // pointers to them.
        widget.reset();
        StoreUser("A", 5);
        StoreUser("B", 6);
        manager.SetCurrentMidiConfigName({"A", false});
        manager.MarkCurrentMidiConfigModified(false);
        savePopup.DeleteAllSmartChildren();
        Build();
        EXPECT_EQ(ShownName(), "A*");
        Choose("B");
        ASSERT_TRUE(messagePopup.IsOpen());
        EXPECT_EQ(messagePopup.GetMessage(), "Unsaved changes on the current MIDI config will be lost. Would you like "
                                             "to save your current MIDI config?");
        EXPECT_EQ(messagePopup.GetButton(0).text, "Save As");
        EXPECT_EQ(messagePopup.GetButton(1).text, "Discard");
        EXPECT_EQ(messagePopup.GetButton(2).text, "Cancel");
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), "A"); // nothing before the answer
        messagePopup.OnButtonClicked(c.button);
        EXPECT_FALSE(messagePopup.IsOpen());
        // "Discard" does not switch at once: the selection of "B" sits in the queue until here.
        // After "Cancel" and "Save As" the current configuration is still "A", and "Save As"
        // leaves the save popup open.
        RunPosted();
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), c.current);
        EXPECT_EQ(savePopup.isVisible(), c.savePopupOpen);
    }
}

TEST_F(ToolbarMidiConfigTest, SaveCurrentConfigWritesTheUserFile)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    Build();
    // Assigns parameter 9 to controller 20 on channel 1. No widget method is called here, so the
    // "*" expected next has to arrive through the manager's listener calls.
    ASSERT_TRUE(manager.SetMIDICCAssigned(9, 20, 1, false));
    EXPECT_EQ(ShownName(), "Live*");
    Choose("Save Current Config");
    EXPECT_EQ(ShownName(), "Live");
    EXPECT_EQ(Reloaded()->GetMidiConfig({"Live", false}).GetParamForCC(20, 1), 9);
}

TEST_F(ToolbarMidiConfigTest, DeletingSelectsTheControllerDefaultAndResendsTheRecords)
{
    // Gives the controller a default configuration to fall back on once "Live" is gone.
    manager.StoreMidiConfig({"Generic", true}, MakeConfig("Generic", true), false);
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    // Writes "Live" to disk first; otherwise the last check, that a reloaded manager does not know
    // it, would hold even if deleting never touched the files.
    manager.SaveAllMIDIConfigs();
    Build();
    generator.records.clear();
    Choose("Delete Current Config");
    ASSERT_TRUE(messagePopup.IsOpen());
    EXPECT_EQ(messagePopup.GetTitle(), "Delete Current Config");
    EXPECT_EQ(messagePopup.GetMessage(), "Are you sure you want to delete this config?");
    // This question has two buttons, so "Cancel" is index 1 here, while it is index 2 in the
    // unsaved-changes question.
    messagePopup.OnButtonClicked(1); // "Cancel"
    EXPECT_TRUE(manager.HasMidiConfig({"Live", false}));

    Choose("Delete Current Config");
    messagePopup.OnButtonClicked(0); // "Ok"
    EXPECT_FALSE(messagePopup.IsOpen());
    EXPECT_FALSE(manager.HasMidiConfig({"Live", false}));
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Generic");
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).factory);
    ASSERT_FALSE(generator.records.empty());
    // The first record takes back parameter 6, the assignment of the deleted configuration.
    // Withdrawing reads the current configuration, so it has to happen before "Live" is removed.
    EXPECT_EQ(generator.records.front().paramId, 6); // withdrawn
    EXPECT_EQ(generator.records.front().controller, -1);
    EXPECT_FALSE(Reloaded()->HasMidiConfig({"Live", false}));
}

TEST_F(ToolbarMidiConfigTest, DefaultEntriesSetAndResetTheControllerUserDefault)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    SelectController("Pendrel mk3");
    Build();
    // The defaults are kept in one row per controller, so the row is looked up by name instead of
    // being assumed.
    const std::size_t row = Vellmar::WrapperLib::MidiConfigManager::GetControllerIndex("Pendrel mk3");
    Choose("Set User Config As Default");
    EXPECT_EQ(manager.GetDefaultConfigPerController()[row], "Live");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Live");
    // The new default is already on disk although the test never asks for a save; the reset below
    // is checked the same way.
    EXPECT_EQ(Reloaded()->GetDefaultConfigPerController()[row], "Live");
    Choose("Reset Factory Default Config");
    EXPECT_EQ(manager.GetDefaultConfigPerController()[row], "");
    EXPECT_EQ(Reloaded()->GetDefaultConfigPerController()[row], "");
}

TEST_F(ToolbarMidiConfigTest, ExportProposesTheNameAndReplacesAnExistingFile)
{
    // The extension shapes both the proposal and the filter: "kmidi" gives "Live.kmidi" and
    // "*.kmidi", while an empty one gives "Live." with its dot and the bare filter "*".
    for (const std::string& ext : {std::string("kmidi"), std::string()}) {
        SCOPED_TRACE(ext);
        // The remembered export folder belongs to the widget, so a new widget is what makes the
        // first proposal of the second round start in the home folder again.
        widget.reset();
        savePopup.DeleteAllSmartChildren();
        chooserCalls.clear();
        extension = ext;
        StoreUser("Live", 6);
        manager.SetCurrentMidiConfigName({"Live", false});
        Build();
        // The target already exists with other contents, so the export has to replace it, and the
        // text read back below can only come from the new file.
        const std::string target = folder.MakeFile("out/Live.x", "old contents");
        chosenFile = target;
        Choose("Export Current Config");
        const std::string pattern = ext.empty() ? "*" : "*." + ext;
        ASSERT_EQ(chooserCalls.size(), 1u);
        // The first proposal: the name in the user's home folder.
        const std::string home =
            juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString();
        ASSERT_FALSE(home.empty());
        EXPECT_EQ(chooserCalls[0], "save|Export MIDI Configuration|" + home + "/Live." + ext + "|" + pattern);
        const std::string text = testsupport::ReadFile(target);
        EXPECT_NE(text.find("name=\"" + target + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("paramid=\"6\""), std::string::npos) << text;
        // The folder is kept with its trailing slash, and the next export proposes the
        // configuration name inside it.
        EXPECT_EQ(widget->GetLastExportFolder(), folder.path + "/out/");
        Choose("Export Current Config");
        EXPECT_EQ(chooserCalls.back(), "save|Export MIDI Configuration|" + folder.path + "/out/Live." + ext + "|" + pattern);
        chosenFile.reset();
        const std::size_t before = chooserCalls.size();
        Choose("Import Config");
        ASSERT_EQ(chooserCalls.size(), before + 1);
        // Importing proposes no file, not even the last export folder, hence the empty field
        // between the bars.
        EXPECT_EQ(chooserCalls.back(), "open|Import MIDI Configuration File ||" + pattern);
        EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Live"); // cancelled: nothing changes
    }
}

TEST_F(ToolbarMidiConfigTest, ImportSelectsTheImportedUserConfiguration)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    Build();
    // The file claims factory="1", yet the configuration must arrive as a user one; otherwise a
    // file could replace factory configurations.
    chosenFile = folder.MakeFile(
        "in.kmidi",
        ToolbarMidiConfigDocument(
            R"(<midiconfig name="Stage" factory="1"><assignment controller="4" channel="2" paramid="8"/></midiconfig>)"));
    Choose("Import Config");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Stage");
    EXPECT_FALSE(manager.GetCurrentMidiConfig(false).factory);
    EXPECT_EQ(ShownName(), "Stage");
    ASSERT_FALSE(generator.records.empty());
    // The last record is the newly published assignment; any withdrawals of the old configuration
    // come before it.
    EXPECT_EQ(generator.records.back().paramId, 8);
    EXPECT_EQ(generator.records.back().controller, 4);
    EXPECT_EQ(generator.records.back().channel, 2);

    // A file without configurations changes nothing.
    chosenFile = folder.MakeFile("empty.kmidi", ToolbarMidiConfigDocument(""));
    Choose("Import Config");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Stage");
}

TEST_F(ToolbarMidiConfigTest, ImportWhileModifiedAsksAndImportsOnDiscard)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    manager.MarkCurrentMidiConfigModified(false);
    Build();
    chosenFile = folder.MakeFile("in.kmidi", ToolbarMidiConfigDocument(R"(<midiconfig name="Stage"/>)"));
    Choose("Import Config");
    // The question comes before the file dialog: no file is asked for until the user has agreed to
    // lose the changes and the posted job has run.
    EXPECT_TRUE(chooserCalls.empty());
    messagePopup.OnButtonClicked(1); // "Discard"
    RunPosted();
    EXPECT_EQ(chooserCalls.size(), 1u);
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Stage");
}

// ---- Save-as popup

TEST_F(ToolbarMidiConfigTest, OpeningTheSavePopupRestoresItsTextsAndProposesTheCurrentName)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    Build();
    // The popup's parts are altered first, so the checks below show that opening restores them
    // rather than that they were never touched.
    Part("MidiConfig_Save Title").SetText("changed");
    Part("Save MidiConfig Name Label").SetText("an earlier hint");
    Part("MidiConfig Save Buttons Discard").SetShown(true);
    Choose("Save Current Config As... ");
    EXPECT_TRUE(savePopup.isVisible());
    EXPECT_EQ(Part("MidiConfig_Save Title").GetText(), "Save MIDI config");
    EXPECT_EQ(Part("Save MidiConfig Name Label").GetText(), "Names are yours");
    EXPECT_TRUE(Part("Save MidiConfig Name Label").isVisible());
    EXPECT_FALSE(Part("MidiConfig Save Buttons Discard").isVisible());
    EXPECT_EQ(nameEditor->GetEditorText(), "Live");
    EXPECT_TRUE(widget->isTimerRunning(VellmarToolbarMidiConfig::kSavePopupTimer));
    EXPECT_EQ(widget->getTimerInterval(VellmarToolbarMidiConfig::kSavePopupTimer), 500);
    // The callback is called by hand instead of waiting for the 500 ms. It has to stop its own
    // timer, since a juce timer otherwise repeats, and then shows the name editor.
    widget->timerCallback(VellmarToolbarMidiConfig::kSavePopupTimer);
    EXPECT_FALSE(widget->isTimerRunning(VellmarToolbarMidiConfig::kSavePopupTimer));
    EXPECT_TRUE(nameEditor->IsEditorShown());
}

TEST_F(ToolbarMidiConfigTest, AnEmptyNameIsRefusedWhileTheHintLineExists)
{
    Build();
    widget->OpenSavePopup();
    Type("");
    // The event is passed because the signature asks for one; what selects the action is the
    // component given as first argument.
    widget->onSmartComponentClicked(&Part("MidiConfig Save Buttons Ok"), juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, widget.get(), widget.get(),
        juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE(savePopup.isVisible());
    EXPECT_EQ(Part("Save MidiConfig Name Label").GetText(), "Please enter a name for this config");
    EXPECT_TRUE(Part("Save MidiConfig Name Label").isVisible());
    // After a refusal the editor comes back after 200 ms, sooner than the 500 ms used when the
    // popup opens.
    EXPECT_EQ(widget->getTimerInterval(VellmarToolbarMidiConfig::kSavePopupTimer), 200);
    EXPECT_EQ(manager.GetMidiConfigCount(), 0u);
}

TEST_F(ToolbarMidiConfigTest, WithoutTheHintLineAnEmptyNameIsStored)
{
    // Without the label there is nowhere to show the refusal, so the same input as in the test
    // above is stored under the empty name.
    Build(false);
    widget->OpenSavePopup();
    Type("");
    widget->ConfirmSaveAs();
    EXPECT_FALSE(savePopup.isVisible());
    EXPECT_TRUE(manager.HasMidiConfig({"", false}));
}

TEST_F(ToolbarMidiConfigTest, SavingUnderAFactoryNameStoresAUserConfigurationWithoutAsking)
{
    manager.StoreMidiConfig({"Generic", true}, MakeConfig("Generic", true), false);
    manager.SetCurrentMidiConfigName({"Generic", true});
    // Changes the factory configuration before it is saved under a user id, so that parameter 9 in
    // the reloaded user file proves that the edited content was copied.
    ASSERT_TRUE(manager.SetMIDICCAssigned(9, 20, 1, false));
    Build();
    widget->OpenSavePopup();
    Type("Generic");
    // The Return key takes the same path as the Ok button.
    widget->textEditorReturnKeyPressed(nameEditor->GetEditor());
    // The overwrite question concerns user configurations. {"Generic", false} does not exist yet,
    // so nothing would be lost, and the factory entry of that name stays as it is.
    EXPECT_FALSE(messagePopup.IsOpen());
    EXPECT_FALSE(savePopup.isVisible());
    EXPECT_TRUE(manager.HasMidiConfig({"Generic", true}));
    EXPECT_TRUE(manager.HasMidiConfig({"Generic", false}));
    EXPECT_FALSE(manager.GetCurrentMidiConfig(false).factory);
    EXPECT_EQ(ShownName(), "Generic");
    EXPECT_EQ(Reloaded()->GetMidiConfig({"Generic", false}).GetParamForCC(20, 1), 9);
}

TEST_F(ToolbarMidiConfigTest, SavingUnderAUserNameAsksBeforeOverwriting)
{
    // Both configurations use controller 3 on channel 0, one for parameter 6 and one for 7, so the
    // stored parameter tells whose content "Live" holds: 6 after "Cancel", 7 after "Overwrite".
    StoreUser("Live", 6);
    StoreUser("Other", 7);
    manager.SaveAllMIDIConfigs();
    manager.SetCurrentMidiConfigName({"Other", false});
    manager.MarkCurrentMidiConfigModified(false);
    Build();
    widget->OpenSavePopup();
    Type("Live");
    widget->ConfirmSaveAs();
    ASSERT_TRUE(messagePopup.IsOpen());
    EXPECT_EQ(messagePopup.GetTitle(), "Save Current Config As... ");
    EXPECT_EQ(messagePopup.GetMessage(), "This config name is already in use. Overwrite ?");
    messagePopup.OnButtonClicked(1); // "Cancel"
    EXPECT_FALSE(messagePopup.IsOpen());
    EXPECT_TRUE(savePopup.isVisible());
    EXPECT_EQ(nameEditor->GetEditorText(), "Live");
    // Cancelling returns to the open popup with the typed name kept, and the short timer brings
    // the editor back for another try.
    EXPECT_EQ(widget->getTimerInterval(VellmarToolbarMidiConfig::kSavePopupTimer), 200);
    EXPECT_EQ(manager.GetMidiConfig({"Live", false}).GetParamForCC(3, 0), 6);

    widget->ConfirmSaveAs();
    messagePopup.OnButtonClicked(0); // "Overwrite"
    EXPECT_FALSE(messagePopup.IsOpen());
    EXPECT_FALSE(savePopup.isVisible());
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Live");
    EXPECT_EQ(ShownName(), "Live");
    EXPECT_EQ(manager.GetMidiConfig({"Live", false}).GetParamForCC(3, 0), 7);
    EXPECT_EQ(Reloaded()->GetMidiConfig({"Live", false}).GetParamForCC(3, 0), 7);
}

TEST_F(ToolbarMidiConfigTest, ALongMultiByteNameIsCutOnACharacterAndStoredUnderTheCutName)
{
    SelectController("Pendrel mk3");
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    Build();
    // 126 ASCII bytes, then a two-byte character across byte 127.
    const std::string name = std::string(126, 'a') + "\xC3\xA9" + "tail";
    // The two-byte character fills bytes 127 and 128. A cut after 127 bytes would keep 0xC3
    // without its 0xA9, which is not valid UTF-8, so the whole character goes and 126 bytes
    // remain.
    const std::string cut = std::string(126, 'a');
    widget->OpenSavePopup();
    Type(name);
    widget->ConfirmSaveAs();
    // The id under which the configuration is stored and the name inside it must be cut alike; if
    // one kept the long form, the lookup after reloading would fail.
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), cut);
    EXPECT_EQ(std::string(manager.GetCurrentMidiConfig(false).GetName()), cut);
    EXPECT_EQ(ShownName(), cut);
    // Saving under a new name must leave the selected controller as it was.
    EXPECT_EQ(manager.GetCurrentFallbackMidiConfigName(), "Pendrel mk3");
    const auto reloaded = Reloaded();
    ASSERT_TRUE(reloaded->HasMidiConfig({cut, false}));
    EXPECT_EQ(std::string(reloaded->GetMidiConfig({cut, false}).GetName()), cut);
    EXPECT_EQ(reloaded->GetMidiConfig({cut, false}).GetParamForCC(3, 0), 6);
}

TEST_F(ToolbarMidiConfigTest, EscapeAndCancelCloseWithoutSaving)
{
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    manager.MarkCurrentMidiConfigModified(false);
    Build();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                 widget.get(), widget.get(), juce::Time(), {}, juce::Time(), 1, false);
    // Round 0 presses Escape, round 1 clicks "Cancel" and round 2 clicks "Discard". Each round
    // opens the popup anew, since the previous one closed it.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        widget->OpenSavePopup();
        Type("Newname");
        if (way == 0)
            widget->textEditorEscapeKeyPressed(nameEditor->GetEditor());
        else if (way == 1)
            widget->onSmartComponentClicked(&Part("MidiConfig Save Buttons Cancel"), click);
        else
            widget->onSmartComponentClicked(&Part("MidiConfig Save Buttons Discard"), click);
        EXPECT_FALSE(savePopup.isVisible());
        // Opening started this timer. Left running, it would show the name editor in a popup that
        // is already closed.
        EXPECT_FALSE(widget->isTimerRunning(VellmarToolbarMidiConfig::kSavePopupTimer));
        // An emptied editor is required for Escape and "Cancel"; for "Discard" the text is left
        // unchecked.
        if (way < 2) {
            EXPECT_EQ(nameEditor->GetEditorText(), "");
        }
        EXPECT_FALSE(manager.HasMidiConfig({"Newname", false}));
        EXPECT_EQ(ShownName(), "Live*");
    }
}

// ---- Controller selector and fader signal

TEST_F(ToolbarMidiConfigTest, TheSelectorListsTheRequiredControllersFirst)
{
    const auto& table = Vellmar::WrapperLib::MidiConfigManager::ControllerNames();
    // Item order of the controllers file: reversed table, plus an unknown one.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        generator.selectorItems.emplace_back(*it);
    generator.selectorItems.emplace_back("Someone's box");
    Build(true, true);
    // The selector must not open its own list on a click, because the widget takes the click over
    // and may have to ask about unsaved changes first.
    EXPECT_FALSE(selector->showPopup);
    // Display row to item index. The table has 16 names and the items are reversed, so table row r
    // is item 15 - r: row 0 is item 15, row 5 is item 10. The required controllers lead in table
    // order, items 15 and 10 down to 2. The others follow in item order, ending with the unknown
    // name, item 16.
    EXPECT_EQ(selector->GetDisplayToParam(),
              (std::vector<int32_t>{15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0, 1, 11, 12, 13, 14, 16}));
}

TEST_F(ToolbarMidiConfigTest, AMissingRequiredControllerFailsTheBuild)
{
    // The list has to be set before Build, which creates the selector. It lacks several required
    // names, and the message is expected to give "Pendrel mkII".
    generator.selectorItems = {"Generic MIDI Controller", "Pendrel mk3"};
    // A try block instead of EXPECT_THROW, because the message has to name the controller and not
    // merely signal an error.
    try {
        Build(true, true);
        FAIL() << "no exception";
    } catch (const Vellmar::CException& error) {
        EXPECT_NE(std::string(error.what()).find("The MIDI Controller expected name Pendrel mkII defined in "
                                                 "MidiAssignmentManager has not been found on controllers.pref.xml"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ToolbarMidiConfigTest, MissingSharedPopupsFailTheBuild)
{
    // Assembled by hand, because Build would register both popups in the shared table.
    widget = std::make_unique<VellmarToolbarMidiConfig>("MidiToolbar", &manager, extension, &generator,
                                                         kToolbarMidiConfigRecordParam);
    widget->AddSmartChild(std::make_unique<SmartComponent>("Toolbar_MidiConfig_MidiMenu"));
    widget->UpdateAfterChildrenLoading();
    // Each of the three calls gets one step further: no popup registered, then the save popup
    // alone, then a "MessagePopup" entry of the wrong type, which must be refused like an absent
    // one.
    EXPECT_THROW(widget->InitAfterAllGUILoaded(shared), Vellmar::CException);
    shared.components["MidiSavePopup"] = &savePopup;
    EXPECT_THROW(widget->InitAfterAllGUILoaded(shared), Vellmar::CException);
    SmartComponent notAPopup("MessagePopup");
    shared.components["MessagePopup"] = &notAPopup;
    EXPECT_THROW(widget->InitAfterAllGUILoaded(shared), Vellmar::CException);
}

TEST_F(ToolbarMidiConfigTest, ShowHideFaderFollowsTheController)
{
    Build();
    // Two names give 0 and "Fennick 3" gives 1, so testing for the prefix "Fennick" would not be
    // enough.
    const std::pair<const char*, int> cases[] = {
        {"Fennick", 0}, {"Fennick mkII", 0}, {"Fennick 3", 1}, {"Pendrel", 1}, {"Generic MIDI Controller", 1}};
    for (const auto& [controller, expected] : cases) {
        SCOPED_TRACE(controller);
        // Drops earlier values, so the comparison also proves that one controller change sends
        // exactly one signal.
        faderValues.clear();
        SelectController(controller);
        EXPECT_EQ(faderValues, std::vector<int>{expected});
    }
}

TEST_F(ToolbarMidiConfigTest, ChoosingAControllerWhileModifiedAsksFirst)
{
    const auto& table = Vellmar::WrapperLib::MidiConfigManager::ControllerNames();
    for (const auto& name : table)
        generator.selectorItems.emplace_back(name);
    // The configuration is called "Pendrel" while the controller chosen below is "Pendrel mk3":
    // the two names differ, and the manager maps one to the other.
    manager.StoreMidiConfig({"Pendrel", true}, MakeConfig("Pendrel", true), false);
    StoreUser("Live", 6);
    manager.SetCurrentMidiConfigName({"Live", false});
    manager.MarkCurrentMidiConfigModified(false);
    Build(true, true);
    int opened = 0;
    // Stands in for the selector's real list. The result counts rows from 1, as 0 is a dismissed
    // menu, so 2 means the second display row.
    selector->runMenu = [&](juce::PopupMenu&, const juce::PopupMenu::Options&) {
        ++opened;
        return 2; // the second display row: "Pendrel mk3"
    };
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                 selector.get(), selector.get(), juce::Time(), {}, juce::Time(), 1, false);
    widget->onSmartComponentClicked(selector.get(), click);
    // The click led to the question and not to the list; the list opens from the posted job after
    // "Discard".
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(messagePopup.IsOpen());
    messagePopup.OnButtonClicked(1); // "Discard"
    RunPosted();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(selector->GetText(), "Pendrel mk3");
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Pendrel");
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).factory);
}

// ---- Export file replacement

TEST(MidiConfigExport, AFailedExportLeavesTheOldFileWhole)
{
    testsupport::TempFolder folder;
    Vellmar::WrapperLib::MidiTesting::TestManager manager;
    manager.StoreMidiConfig({"Live", false}, MakeConfig("Live", false), false);
    manager.SetCurrentMidiConfigName({"Live", false});
    const std::string target = folder.MakeFile("Live.kmidi", "previous export");
    // A folder occupies the path target + ".tmp", where the export first writes its new file. The
    // export therefore fails before it touches the target, which is why the old contents must
    // survive.
    folder.MakeFolder("Live.kmidi.tmp"); // the new file cannot be written
    EXPECT_FALSE(manager.ExportCurrentMIDIConfigOnFile(target, "Live"));
    EXPECT_EQ(testsupport::ReadFile(target), "previous export");
    EXPECT_TRUE(std::filesystem::is_directory(target + ".tmp"));

    std::filesystem::remove(target + ".tmp");
    EXPECT_TRUE(manager.ExportCurrentMIDIConfigOnFile(target, "Live"));
    EXPECT_NE(testsupport::ReadFile(target).find("name=\"Live\""), std::string::npos);
    // After a successful export the temporary file must be gone, with its contents now under the
    // target name.
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST_F(ToolbarMidiConfigTest, CreateReadsTheExtensionAndMakesAPlainWidgetForAPartSlot)
{
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("MIDI_EXT", "kmidi", false);
    // Create has no generator argument and takes it from the shared context, so it must be set
    // before the call.
    shared.parameterControllerGenerator = &generator;
    // The attribute holds a constant reference. The "kmidi" expected below shows that Create
    // resolves it through the shared constants instead of taking the text literally.
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<toolbar_midiconfig name="MidiToolbar" extension="${MIDI_EXT}"/>)", false);
    const xml_tools::Node* node = document->root;
    ASSERT_NE(node, nullptr);

    auto made = VellmarToolbarMidiConfig::Create(node, "MidiToolbar", shared, &manager);
    auto* toolbar = dynamic_cast<VellmarToolbarMidiConfig*>(made.get());
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetExtension(), "kmidi");
    EXPECT_EQ(toolbar->GetListenerName(), "MidiToolbar_Listener");
    EXPECT_EQ(toolbar->GetParamIdFromIdx(0), kToolbarMidiConfigRecordParam);
    // Signals are found by name and signature, which is how other widgets can connect to them
    // without knowing this class.
    EXPECT_NE(toolbar->GetSignalAs<void(int)>("ShowHideFader"), nullptr);
    EXPECT_NE(toolbar->GetSignalAs<void(int)>("ShowHideMidiAssign"), nullptr);

    // A slot index other than 0 makes the same node yield a plain widget: not null, but not a
    // toolbar either.
    shared.slotIndex = 2;
    made = VellmarToolbarMidiConfig::Create(node, "MidiToolbar", shared, &manager);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<VellmarToolbarMidiConfig*>(made.get()), nullptr);
}

TEST(ToolbarMidiConfigBuilder, ThePlugInsBuilderMakesTheToolbarByEitherTag)
{
    GuiBindingTesting::GuiControllerPtr controller = GuiBindingTesting::MakeGuiController({2});
    for (const std::string tag : {"toolbar_midiconfig", "toolbarmidiconfig"}) {
        const auto document =
            xml_tools::CreateDocumentFromString("<" + tag + R"( name="MidiToolbar" extension="kmidi"/>)", false);
        // Slot 0 must give the toolbar and slot 2 the plain widget, for both spellings of the tag,
        // so four combinations are built.
        for (const int slot : {0, 2}) {
            SCOPED_TRACE(tag + " slot " + std::to_string(slot));
            auto builder = Vellmar::WrapperLib::MakeZevevUIBuilder(*controller, slot, nullptr);
            bool buildChildren = true;
            const auto made = builder->CreateWidget(document->root, tag, "MidiToolbar", buildChildren);
            ASSERT_NE(made, nullptr);
            const auto* toolbar = dynamic_cast<VellmarToolbarMidiConfig*>(made.get());
            EXPECT_EQ(toolbar != nullptr, slot == 0);
            if (toolbar) {
                EXPECT_EQ(toolbar->GetExtension(), "kmidi");
            }
        }
    }
}
