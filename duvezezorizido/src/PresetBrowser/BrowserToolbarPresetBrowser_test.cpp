// The preset toolbars over the real browser controller and preset database
// on preset files in a temporary preset root; menus and file choosers go
// through the toolbar's replaceable members.
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/PresetBrowser/SimpleBrowserToolbarPreset.h"

#include "duvezezorizido/src/Preset/IOutputHWManager.h"
#include "duvezezorizido/src/Preset/OutputHWManagerFakes_test.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/PresetBrowser/PresetPopupMenu.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopup.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopupXml_test.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "basictools/resources/Resources.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"
#include "ziptool/src/ZipFile.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Keeps a copy of each load request and does nothing else, so a test can count loads and check
// their fields, while Load itself leaves the manager's current preset alone. A test that needs
// another current preset sets it through MakeCurrent or SetCurrentPreset.
class ToolbarOverBrowserLoader : public PresetLoader
{
public:
    using PresetLoader::PresetLoader;
    // Success is reported without looking at the path, so a request for a file that does not
    // exist, such as the relative "Tours/Step 1.kpst" further down, is recorded like any other.
    int Load(const PresetLoadRequest& request) override
    {
        requests.push_back(request);
        return kPresetLoaded;
    }
    std::vector<PresetLoadRequest> requests;
};

// The preset manager of the fixture. Its overrides either record the call or answer from a public
// field, so a test sets the field, acts on the toolbar and then reads the record. What is not
// overridden keeps the base class's behaviour, including the current preset and the notification
// of listeners.
class ToolbarOverBrowserManager : public IPresetManager
{
public:
    ToolbarOverBrowserManager()
    {
        // The raw pointer is taken before the move, since the local unique_ptr is null afterwards.
        // The base class member owns the loader from then on, and the public pointer stays valid
        // as long as that member is not replaced.
        auto recording = std::make_unique<ToolbarOverBrowserLoader>(*this);
        loader = recording.get();
        mPresetLoader = std::move(recording);
    }
    void SetSoundDesign(bool on) { mSoundDesignMode = on; }
    // This stores the flag and notifies nobody. A test has to change the current preset afterwards
    // to make the toolbar look at the flag again.
    void SetSignatureInvalid(bool on) { mPresetSignatureInvalid.store(on); }
    IOutputHWManager* GetOutputHWManager() const override { return hardware; }
    // Not owned. Null by default, which is the case of no controller keyboard; a test that points
    // it at a local object has to clear it before that object goes out of scope.
    IOutputHWManager* hardware = nullptr;
    bool IsSimilarPresetDiscoveryEnabled() const override { return similarDiscovery; }
    // Category and event are joined with a slash, for example "Preset/Import Sysex". The JSON
    // content and the revision are dropped, so tests cannot check them here.
    void RecordEvent(const std::string& category, const std::string& event, const std::string& /*jsonContent*/,
                     int32_t /*revision*/) override
    {
        events.push_back(category + "/" + event);
    }
    // A converting core makes one preset named after the stem; otherwise the base converts nothing.
    void ImportSysex(const std::filesystem::path& path, std::vector<PresetData>& presets,
                     const std::string& stem) override
    {
        // The stem is recorded before the branch, so a conversion that yields nothing is still
        // seen as asked for.
        sysexStems.push_back(stem);
        if (!convertsSysex) {
            IPresetManager::ImportSysex(path, presets, stem);
            return;
        }
        // Only the name is filled in; bank, type and the rest of the identity stay at their
        // defaults, and one preset in the list is enough for the import to count as converted.
        presets.emplace_back();
        presets.back().id.name = stem;
    }
    // The product's manager answers the current preset's bank.
    BankPresets GetCurrentBankPresets() const override { return bank; }
    // The flag is all that tells the two single-to-multi slots apart, so it goes into the recorded
    // text. The false result reports that nothing was converted, and nothing is.
    bool ConvertSingleToMulti(bool duplicateChild) override
    {
        conversions.push_back(duplicateChild ? "single to multi, duplicated" : "single to multi");
        return false;
    }
    bool ConvertMultiToSingle() override
    {
        conversions.push_back("multi to single");
        return false;
    }
    // Records the files each imported preset is offered.
    void ImportPresetFiles(PresetData& preset, std::vector<FileToImport>& files, bool flag) override
    {
        // One line per call: the name, the flag, then each file path after a space, for example
        // "Alpha false User/Kits/Carried/kick.wav". A preset offered no files leaves just the name
        // and the flag.
        std::string seen = preset.id.name + (flag ? " true" : " false");
        for (const FileToImport& file : files)
            seen += " " + file.path;
        offeredFiles.push_back(seen);
    }
    ToolbarOverBrowserLoader* loader = nullptr;
    std::vector<std::string> offeredFiles;
    // Empty unless a test fills it. The test of the empty list does so to show that stepping does
    // not fall back on the bank.
    BankPresets bank;
    std::vector<std::string> conversions;
    bool similarDiscovery = false;
    bool convertsSysex = false;
    std::vector<std::string> events;
    std::vector<std::string> sysexStems;
};

// One entry of a shown menu, submenus walked in order.
struct ToolbarOverBrowserEntry
{
    std::string text;
    bool enabled = false;
    bool ticked = false;
    int id = 0;
    juce::Image icon; // invalid without an image
};

// Copies a menu into plain entries, so that they can be read after the menu itself is gone.
// Submenu titles are entries too and come before their contents, which is why a type and a preset
// of the same name both appear; the title has the id 0.
std::vector<ToolbarOverBrowserEntry> ToolbarOverBrowserEntries(const juce::PopupMenu& menu)
{
    std::vector<ToolbarOverBrowserEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        // Separators carry no text to pick or compare and would upset the exact lists the tests
        // expect.
        if (item.isSeparator)
            continue;
        // The cast gives null both for an item without an image and for one whose image is another
        // kind of drawable; in either case the entry gets an invalid juce::Image. A valid one
        // shares its pixel data by reference count, so it outlives the menu.
        const auto* icon = dynamic_cast<const juce::DrawableImage*>(item.image.get());
        entries.push_back({item.text.toStdString(), item.isEnabled, item.isTicked, item.itemID,
                           icon != nullptr ? icon->getImage() : juce::Image()});
    }
    return entries;
}

// Markup of the popup that the fixture finds as "MessagePopup". It has two buttons because the
// confirmation of a delete needs both: index 0 deletes, index 1 keeps the preset.
std::string ToolbarOverBrowserPopup()
{
    return R"(<message-popup title="MessagePopup" hide="1"><label title="MessagePopup Title"/>)"
           R"(<label title="MessagePopup Message"/><label title="MessagePopup_Message_Details"/>)"
           R"(<ibutton title="MessagePopup Buttons 1"/>)"
           R"(<ibutton title="MessagePopup Buttons 2"/></message-popup>)";
}

// Builds the toolbar element followed by the message popup and the save popup as its siblings. The
// attributes text is placed inside the opening tag, so it must be whole attributes such as
// inline-delete="1". The title is "Toolbar" for either tag, which lets the fixture look up both
// kinds of toolbar by the same name. Without the favourite button, or with another save popup
// text, the result serves the tests of mandatory components.
std::string ToolbarOverBrowserXml(const std::string& tag, const std::string& attributes, bool favourite = true,
                                  const std::string& savePopup = savepopuptest::Xml())
{
    return "<" + tag + R"( title="Toolbar" x="0" y="0" w="300" h="30" )" + attributes + ">" +
           R"(<ibutton title="Toolbar_Settings_Button" x="0" y="0" w="30" h="30"/>)"
           R"(<ibutton title="Toolbar_Preset_Previous" x="30" y="0" w="30" h="30" monostable="1"/>)"
           R"(<ibutton title="Toolbar_Preset_Preset" x="60" y="0" w="120" h="30"/>)"
           R"(<ibutton title="Toolbar_Preset_Next" x="180" y="0" w="30" h="30" monostable="1"/>)" +
           (favourite ? R"(<ibutton title="Toolbar_Preset_Favorite" x="210" y="0" w="30" h="30"/>)" : "") + "</" +
           tag + ">" + ToolbarOverBrowserPopup() + savePopup;
}

// User bank "Mine" with Bass, Keys and Lead (types Bass, Keys, Lead), and a
// factory bank "Factory" with Init; the list shows all four.
struct ToolbarOverBrowser : testing::Test
{
    ToolbarOverBrowser()
    {
        // Creates JUCE's message manager on the test's thread, if there is none yet, before
        // components and timers come into being.
        juce::MessageManager::getInstance();
        // The widget tree is given the manager and not the browser, so the toolbar can reach the
        // browser controller only if it is registered here before the tree is built.
        manager.SetBrowserController(browser);
        // The controller works on the fixture's own model, so a test that filters through the
        // controller can read the outcome straight from model.resultRows.
        browser->SetModel(&model);
        // Each user preset has its name as its type. Init is given the type Keys as well, so a
        // filter by Keys matches two presets, one of each bank.
        for (const char* name : {"Bass", "Keys", "Lead"})
            AddPreset(name, "Mine", false, name);
        AddPreset("Init", "Factory", true, "Keys");
        // AddPreset writes the file and the database row but leaves the result list as it was;
        // this query fills the list that RowNames and MakeCurrent read.
        browser->UpdatePresetList(true, false);
    }
    // The toolbar's callbacks use pick, shown, chosen and requests, which are declared after the
    // tree and would be destroyed before it. Dropping the tree in the body removes the widgets
    // while all these members still exist.
    ~ToolbarOverBrowser() override { tree.reset(); }

    // Writes the preset file at the place its identity dictates, enters it in the database under
    // the same path and answers that path. The result list is not refreshed, so a caller that
    // needs the new row there must call UpdatePresetList.
    std::string AddPreset(const std::string& name, const std::string& bank, bool factory, const std::string& type)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.bankName = bank;
        preset.id.factory = factory;
        preset.id.type = type;
        preset.id.instrumentId = kOwnInstrumentId;
        const std::filesystem::path path =
            preset.id.GetPresetFilePath(browser->GetInstrumentPresetFolder(kOwnInstrumentId), factory);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        // The database gets the normalized spelling of the path, since later lookups of a preset
        // by path compare it with what was stored.
        const std::string stored = NormalizePath(path.string(), true);
        model.AddOrUpdatePreset(preset.id, stored, 1);
        return stored;
    }
    // Makes the named row the preset manager's current preset.
    void MakeCurrent(const std::string& name)
    {
        // The identity comes from the result list, so a preset that a filter hides cannot be made
        // current this way. The search ends at the first row of that name.
        for (const PresetBrowserRow& row : model.resultRows)
            if (row.identity.name == name) {
                // Just the identity is set; the sound data stays at its defaults.
                PresetData preset;
                preset.id = row.identity;
                manager.SetCurrentPreset(preset, 0);
                return;
            }
        // Reached when no row has the name. The failure is recorded with the name, but the calling
        // test goes on.
        ADD_FAILURE() << name;
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const PresetBrowserRow& row : model.resultRows)
            names.push_back(row.identity.name);
        return names;
    }
    // Builds a new widget tree and puts the recording callbacks on its toolbar. The tree from an
    // earlier call is deleted by the assignment, before Build runs, so toolbar references from
    // that earlier call must not be used any more.
    template <typename T = BrowserToolbarPreset>
    T& Built(const std::string& tag = "browser_toolbar_preset", const std::string& attributes = "")
    {
        tree = std::make_unique<widgettest::Tree>(ToolbarOverBrowserXml(tag, attributes), &manager);
        EXPECT_EQ(tree->Build(), "");
        T& toolbar = tree->As<T>("Toolbar");
        // Menus answer the entry named pick (0 when none), after recording them.
        toolbar.runMenu = [this](const juce::PopupMenu& menu, juce::Component*, int) {
            // The menu is recorded before the answer is looked up, so shown holds the state from
            // before the picked action ran. The first entry of the wanted text wins; if that is a
            // submenu title, its id 0 counts as a dismissal, so pick has to name a text whose
            // first occurrence can be chosen.
            shown = ToolbarOverBrowserEntries(menu);
            for (const ToolbarOverBrowserEntry& entry : shown)
                if (entry.text == pick)
                    return entry.id;
            return 0;
        };
        // The request is kept for the checks of title, start file and pattern. An empty chosen
        // list, the default, acts as a cancelled chooser.
        toolbar.chooseFiles = [this](const BrowserToolbarPreset::ChooserRequest& request) {
            requests.push_back(request);
            return chosen;
        };
        return toolbar;
    }
    // Both events go straight to the button and are handled before the call returns. A menu opened
    // by the click has therefore been shown, answered and acted on by the time the next line of a
    // test runs.
    void Click(const std::string& name)
    {
        auto& button = tree->As<IButton>(name);
        button.mouseDown(widgettest::EventOn(button));
        button.mouseUp(widgettest::EventOn(button));
    }
    MessagePopup& Popup() { return tree->As<MessagePopup>("MessagePopup"); }
    // Answers the first entry of that text in the last recorded menu, or null. The pointer leads
    // into shown and is invalid as soon as another menu is recorded.
    const ToolbarOverBrowserEntry* Shown(const std::string& text) const
    {
        for (const ToolbarOverBrowserEntry& entry : shown)
            if (entry.text == text)
                return &entry;
        return nullptr;
    }
    // Opens the playlist "Gig": its song, then the entries Keys and Lead;
    // answers the entries' preset files.
    std::vector<std::string> OpenGigPlaylist(IPlaylistController& playlists)
    {
        std::string name = "Gig";
        std::string error;
        std::vector<std::string> paths;
        // The paths follow the order of the result list. Callers rely on the two entries and not
        // on which of them comes first.
        for (const PresetBrowserRow& row : model.resultRows)
            if (row.identity.name == "Keys" || row.identity.name == "Lead")
                paths.push_back(row.filePath);
        EXPECT_TRUE(playlists.NewPlaylist(name, error, false, paths)) << error;
        // GetRows answers for the current playlist, so it has to be chosen before the rows are
        // counted: one song row and two entry rows make 3. Rows 1 and 2 are therefore the entries,
        // and SelectRow(1) takes the first of them.
        playlists.SetCurrentPlaylist("Gig");
        EXPECT_EQ(playlists.GetRows().size(), 3u);
        return paths;
    }
    // Reads the column in the database instead of asking the button or the model's rows, so a
    // toggle that changed the display alone would be noticed.
    int64_t Favourite(const std::string& name)
    {
        return model.GetDatabase().ExecuteInt("SELECT favorite FROM Preset_Id WHERE name = ?", {name});
    }

    // The order of these members matters. The folder comes first and is destroyed last; the data
    // root has to name it before the model and the controller are constructed, because they work
    // with files below it.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    // The model and the controller open the same database file, and the model is limited to the
    // one instrument that AddPreset uses.
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    ToolbarOverBrowserManager manager;
    // Declared after the manager, which it takes by reference, and so destroyed before it.
    std::shared_ptr<PresetBrowserController> browser =
        std::make_shared<PresetBrowserController>(folder / "db.db3", manager, std::vector<std::string>());
    std::unique_ptr<widgettest::Tree> tree;
    std::string pick;
    std::vector<ToolbarOverBrowserEntry> shown;
    std::vector<juce::File> chosen;
    std::vector<BrowserToolbarPreset::ChooserRequest> requests;
};

TEST_F(ToolbarOverBrowser, NextAndPreviousWrapAroundTheResultListAndLoadOnlyWhenTheDelayEnds)
{
    BrowserToolbarPreset& toolbar = Built();
    EXPECT_EQ(browser->GetToolbar(), &toolbar);
    const std::vector<std::string> rows = RowNames();
    ASSERT_EQ(rows.size(), 4u);
    const std::string shownName = [&] { return toolbar.GetPresetButton()->GetText(); }();
    (void)shownName;
    // No current row: next selects row 0; then on through the last to the first.
    for (size_t step = 0; step <= rows.size(); ++step) {
        SCOPED_TRACE(step);
        // With four rows the loop makes five steps: steps 0 to 3 show rows 0 to 3, and step 4
        // shows row 4 % 4 = 0 again. The selection then stands on row 0, so the single step back
        // has to wrap to the last row.
        Click("Toolbar_Preset_Next");
        EXPECT_EQ(toolbar.GetPresetButton()->GetText(), rows[step % rows.size()]);
    }
    Click("Toolbar_Preset_Previous");
    EXPECT_EQ(toolbar.GetPresetButton()->GetText(), rows.back());
    // Only the last selection loads, once the timer fires.
    EXPECT_TRUE(manager.loader->requests.empty());
    EXPECT_TRUE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    // The timer callback is called by hand, so the test does not wait for the delay. Six steps
    // were made by now and must lead to a single request, for the row selected last.
    toolbar.timerCallback(BrowserToolbarPreset::kLoadTimer);
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    EXPECT_EQ(manager.loader->requests[0].path, model.resultRows.back().filePath);
    EXPECT_TRUE(manager.loader->requests[0].async);
    // The browser asks for the file check (1) without the extra read flag 2.
    EXPECT_EQ(manager.loader->requests[0].readFlags, 1u);
}

TEST_F(ToolbarOverBrowser, AnEmptyListChangesNothing)
{
    // The manager knows the current preset's bank: the steps still keep to the list.
    for (const PresetBrowserRow& row : model.resultRows) {
        // All four presets are put into the bank with the first as current, so a step that used
        // the bank would have somewhere to go and would be noticed.
        manager.bank.paths.push_back(row.filePath);
        manager.bank.names.push_back(row.identity.name);
    }
    manager.bank.current = 0;
    BrowserToolbarPreset& toolbar = Built();
    const std::string shown = toolbar.GetPresetButton()->GetText();
    // The toolbar's text was read before the search emptied the list; it has to be the same after
    // each step.
    ASSERT_TRUE(browser->SetSearchText("qqzzxx"));
    ASSERT_TRUE(model.resultRows.empty());
    for (const char* button : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous"}) {
        SCOPED_TRACE(button);
        Click(button);
        EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
        EXPECT_EQ(toolbar.GetSelectedPath(), "");
        EXPECT_EQ(toolbar.GetPresetButton()->GetText(), shown);
    }
    // The key still counts as handled although there is nothing to step to, so it is not passed on
    // to a parent component.
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    EXPECT_TRUE(manager.loader->requests.empty());
}

TEST_F(ToolbarOverBrowser, CtrlWithADigitIsConsumedAndCtrlAltWithADigitIsNot)
{
    BrowserToolbarPreset& toolbar = Built();
    for (const int code : {int('1'), int('9'), juce::KeyPress::numberPad3}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress(code, juce::ModifierKeys::ctrlModifier, 0)));
        // An answer of false leaves the key press to the parent components, as JUCE offers an
        // unused key further up. The digit 0 is likewise left alone, as the last line checks.
        EXPECT_FALSE(toolbar.keyPressed(
            juce::KeyPress(code, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0)));
    }
    EXPECT_FALSE(toolbar.keyPressed(juce::KeyPress('0', juce::ModifierKeys::ctrlModifier, 0)));
}

TEST_F(ToolbarOverBrowser, TheConvertSlotsAskTheManager)
{
    BrowserToolbarPreset& toolbar = Built();
    for (const char* slot :
         {"ConvertSingleToMulti", "ConvertSingleToMultiWithoutDuplicatingChild", "ConvertMultiToSingle"}) {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(toolbar.GetSlot(slot, entry)) << slot;
        // The slot's value is a boost::any that must hold exactly this function type; any_cast
        // throws on a different one. A change of the slot's signature therefore shows up here as a
        // failed test.
        boost::any_cast<std::function<void()>>(entry.value)();
    }
    EXPECT_EQ(manager.conversions,
              (std::vector<std::string>{"single to multi, duplicated", "single to multi", "multi to single"}));
}

TEST_F(ToolbarOverBrowser, TheQuickMenuKeepsToTheResultListInTheLikedAndTagListsAndUnderATypeFilter)
{
    BrowserToolbarPreset& toolbar = Built();
    struct Row
    {
        int32_t mode;
        std::vector<std::string> types;
        bool resultListOnly;
    };
    // In mode 0 the menu offers more than the result list as long as no type is chosen. Modes 1
    // and 2 restrict it, and so does a type filter in mode 0, as the last row shows with Bass.
    const Row rows[] = {{0, {}, false}, {1, {}, true}, {2, {}, true}, {0, {"Bass"}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        browser->SetBrowserMode(row.mode, false);
        browser->GetTypesController().SetSelectedItems(row.types, false);
        // The quick menu has a runMenu of its own, which the fixture's callback on the toolbar
        // does not cover. Answering 0 dismisses the menu, so the test sees just the mode that was
        // set for it.
        toolbar.GetPresetQuickMenu().runMenu = [](const juce::PopupMenu&, juce::Component*, int) { return 0; };
        toolbar.OnPresetButtonClicked();
        EXPECT_EQ(toolbar.GetPresetQuickMenu().GetMode(), row.resultListOnly);
    }
}

TEST_F(ToolbarOverBrowser, ATagEntryWritesTheTagFileAndTheTagsListShowsTheTag)
{
    browser->InitTags();
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    const std::string keys = browser->GetPresetFilePath(manager.GetCurrentPresetId());
    ASSERT_FALSE(keys.empty());
    const std::filesystem::path tagFile = std::filesystem::path(folder.path) / "Shared" / "Tags" / "Green.json";
    // A tag file that does not exist reads as an empty text and counts as not holding the preset,
    // so the check works before and after the file is created.
    const auto fileHoldsKeys = [&] {
        std::ifstream in(tagFile);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("Keys") != std::string::npos;
    };
    TagsListModel& tags = browser->GetTagsListModel();
    tags.Refresh();
    const auto listed = [&] { return tags.FindTag("Green").has_value(); };
    EXPECT_TRUE(listed()) << "every built-in tag is in the menu";

    // The tag's colour: a square while the presets lack the tag, a full disc once they carry it.
    const auto disc = [&] {
        const juce::Image& icon = Shown("Green")->icon;
        EXPECT_TRUE(icon.isValid());
        // Both shapes cover the centre, so this pixel must have colour in either state.
        EXPECT_GT(icon.getPixelAt(icon.getWidth() / 2, icon.getHeight() / 2).getAlpha(), 0);
        // Near the middle of the top edge only the disc has colour. For an icon of 20 by 20 pixels
        // the sample is taken at x = 10 and y = 1, which the square does not reach.
        return icon.isValid() && icon.getPixelAt(icon.getWidth() / 2, icon.getHeight() / 20).getAlpha() > 0;
    };
    pick = "Green";
    // The menu is recorded before the pick takes effect. The entry is therefore still without a
    // tick and shown as a square here, while the file and the database checked next already hold
    // the tag.
    toolbar.ShowPresetMenu();
    ASSERT_NE(Shown("Green"), nullptr);
    EXPECT_FALSE(Shown("Green")->ticked);
    EXPECT_FALSE(disc());
    EXPECT_TRUE(fileHoldsKeys());
    EXPECT_EQ(model.GetTagsOfPresets({keys}), std::set<std::string>{"Green"});
    EXPECT_TRUE(listed()) << "the tags list model did not take the tag in";

    // Picking the same entry again removes the tag. The recorded menu shows the tick and the disc
    // of the state before, and the file and the database afterwards lack the preset.
    toolbar.ShowPresetMenu();
    EXPECT_TRUE(Shown("Green")->ticked);
    EXPECT_TRUE(disc());
    EXPECT_FALSE(fileHoldsKeys());
    EXPECT_TRUE(model.GetTagsOfPresets({keys}).empty());
}

TEST_F(ToolbarOverBrowser, TheFavouriteButtonAndCtrlLToggleTheLikedStateInTheDatabase)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    EXPECT_FALSE(toolbar.GetFavoriteButton()->GetToggleState());
    Click("Toolbar_Preset_Favorite");
    // The value goes from 0 to 1 by the click and back to 0 by the key, and the button's state is
    // compared with the database after each step, so the two cannot drift apart unnoticed.
    EXPECT_EQ(Favourite("Keys"), 1);
    EXPECT_TRUE(toolbar.GetFavoriteButton()->GetToggleState());
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress('L', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(Favourite("Keys"), 0);
    EXPECT_FALSE(toolbar.GetFavoriteButton()->GetToggleState());
    // Ctrl+Alt+L is not the toolbar's.
    EXPECT_FALSE(toolbar.keyPressed(
        juce::KeyPress('L', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ(Favourite("Keys"), 0);
}

// A change of the preset's state refreshes the favourite button, and with it
// what the controller keyboard shows of the preset.
TEST_F(ToolbarOverBrowser, APresetStateChangeShowsThePresetOnTheControllerKeyboardAgain)
{
    hardwarefakes::RecordingOutputHW hardware;
    manager.hardware = &hardware;
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    // Setting the current preset and building the toolbar may have shown the preset already.
    // Clearing the record leaves just what the notification below causes, one redisplay with the
    // flag false.
    hardware.redisplays.clear();
    manager.NotifyListeners(IPresetManager::kPresetStateChanged);
    EXPECT_EQ(hardware.redisplays, std::vector<bool>{false});
    EXPECT_FALSE(toolbar.GetFavoriteButton()->GetToggleState());
    // The hardware is a local object and is gone before the fixture takes its widgets down, so the
    // manager must not hand it out after this point.
    manager.hardware = nullptr;
}

TEST_F(ToolbarOverBrowser, WithABrowserTheMainToolbarNeedsItsFavouriteButtonAPartToolbarDoesNot)
{
    const std::string xml = ToolbarOverBrowserXml("browser_toolbar_preset", "", false);
    // The same markup, which lacks the favourite button, is built twice. The last argument is the
    // slot: 0 makes the main toolbar, which refuses to build, and 1 makes the toolbar of a part,
    // which accepts it.
    widgettest::Tree main(xml, &manager, 0);
    EXPECT_EQ(main.Build(), "Missing at least one mandatory button");
    widgettest::Tree part(xml, &manager, 1);
    EXPECT_EQ(part.Build(), "");
}

TEST_F(ToolbarOverBrowser, SettingsMenuEntriesFollowThePresetAndTheAttributes)
{
    struct Row
    {
        const char* current;
        const char* attributes;
        bool standalone;
        // Entries are matched by their full text, so "Zoom Out" and "Zoom Out (Ctrl -)" are
        // different entries and a row can demand one while it excludes the other.
        std::vector<std::pair<const char*, bool>> entries; // text, enabled
        std::vector<const char*> absent;
        int32_t hostKind = 0; // of the build context
    };
    const Row rows[] = {
        {"Keys", "", false,
         {{"Save Preset", true}, {"Save Preset As...", true}, {"Save as Opening Preset", true}, {"Import...", true},
          {"Export Preset...", true}, {"Mine", true}, {"Zoom Out", true}, {"Zoom In", true}, {"Tutorials", true},
          {"User Manual", true}, {"FAQ", true}, {"About", true}},
         {"Audio Midi Settings", "Theme"}},
        // A factory preset cannot be saved over.
        {"Init", "", false, {{"Save Preset", false}, {"Save Preset As...", true}}, {}},
        {"Keys", R"(enable-save="0")", false, {{"Tutorials", true}},
         {"Save Preset", "Save Preset As...", "Save as Opening Preset", "Import...", "Export Preset..."}},
        {"Keys", "", true, {{"Zoom Out (Ctrl -)", true}, {"Zoom In (Ctrl +)", true}}, {"Save as Opening Preset"}},
        // The build context hands the toolbar the kind of host: a Live host shows the zoom keys,
        // a Pro Tools host keeps no opening preset.
        {"Keys", "", false, {{"Zoom Out (Ctrl -)", true}, {"Save as Opening Preset", true}}, {}, 1},
        {"Keys", "", false, {{"Zoom Out", true}}, {"Save as Opening Preset", "Zoom Out (Ctrl -)"}, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.current) + " " + row.attributes + (row.standalone ? " standalone" : "") +
                     " host kind " + std::to_string(row.hostKind));
        MakeCurrent(row.current);
        // The previous row's toolbar goes before the next one is built. The current preset is set
        // first, because the menu's entries depend on it.
        tree.reset();
        BrowserToolbarPreset& toolbar = Built("browser_toolbar_preset", row.attributes);
        if (row.standalone || row.hostKind != 0) {
            // The kind of host has to be in the builder's shared context before Build runs, and
            // the fixture's helper builds at once. Such rows therefore get a second tree, and the
            // toolbar reference from above is invalid from here on.
            tree.reset();
            tree = std::make_unique<widgettest::Tree>(ToolbarOverBrowserXml("browser_toolbar_preset", ""), &manager);
            tree->builder.shared.standaloneHost = row.standalone;
            tree->builder.shared.hostKind = row.hostKind;
            ASSERT_EQ(tree->Build(), "");
            BrowserToolbarPreset& standalone = tree->As<BrowserToolbarPreset>("Toolbar");
            // The callback set by the fixture went away with the first tree, so the new toolbar
            // needs its own. It records the entries and dismisses the menu.
            standalone.runMenu = [this](const juce::PopupMenu& menu, juce::Component*, int) {
                shown = ToolbarOverBrowserEntries(menu);
                return 0;
            };
            standalone.OpenSettingsMenu();
        } else
            toolbar.OpenSettingsMenu();
        for (const auto& [text, enabled] : row.entries) {
            SCOPED_TRACE(text);
            const ToolbarOverBrowserEntry* entry = Shown(text);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->enabled, enabled);
        }
        for (const char* text : row.absent)
            EXPECT_EQ(Shown(text), nullptr) << text;
    }
}

TEST_F(ToolbarOverBrowser, TheSettingsButtonOpensTheMenuAndItsEntriesRunTheirAction)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    int about = 0;
    toolbar.GetSignalAs<void()>("OpenAbout")->connect([&] { ++about; });
    pick = "About";
    Click("Toolbar_Settings_Button");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(about, 1);
    // The button must not stay pressed once the menu has closed, whatever was picked.
    EXPECT_FALSE(toolbar.GetSettingsButton()->GetToggleState());
}

TEST_F(ToolbarOverBrowser, ThePresetMenuOffersDeleteOnlyForAPresetThatMayBeEdited)
{
    BrowserToolbarPreset& toolbar = Built();
    int deletes = 0;
    toolbar.GetSignalAs<void()>("DeletePreset")->connect([&] { ++deletes; });
    MakeCurrent("Init");
    // For a factory preset the two entries differ: deleting is left out of the menu, while saving
    // stays in it but is disabled.
    toolbar.ShowPresetMenu();
    EXPECT_EQ(Shown("Delete Preset"), nullptr);
    ASSERT_NE(Shown("Save Preset"), nullptr);
    EXPECT_FALSE(Shown("Save Preset")->enabled);
    MakeCurrent("Lead");
    pick = "Delete Preset";
    toolbar.ShowPresetMenu();
    // The toolbar announces the request through its signal, and that is what is counted here. The
    // removal of a file is tested with the simple toolbar and the browser controller.
    EXPECT_EQ(deletes, 1);
}

TEST_F(ToolbarOverBrowser, ThePresetMenuOffersSimilarPresetsOnlyWhenTheCoreDiscoversThem)
{
    BrowserToolbarPreset& toolbar = Built();
    int discovered = 0;
    toolbar.GetSignalAs<void()>("DiscoverSimilarPresets")->connect([&] { ++discovered; });
    MakeCurrent("Lead");
    toolbar.ShowPresetMenu();
    EXPECT_EQ(Shown("Discover Similar Presets"), nullptr);
    // The toolbar is already built when the flag changes, so this also shows that the manager is
    // asked each time the menu opens and not once at the start.
    manager.similarDiscovery = true;
    pick = "Discover Similar Presets";
    toolbar.ShowPresetMenu();
    EXPECT_EQ(discovered, 1);
}

TEST_F(ToolbarOverBrowser, SaveWritesTheCurrentSoundAndRefusesANameThatWouldLeaveItsFolder)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    int saved = 0;
    toolbar.GetSignalAs<void()>("SaveDone")->connect([&] { ++saved; });

    PresetDataId identity = manager.GetCurrentPresetId();
    identity.name = "../Escape";
    // Called directly, as the listener's part of a confirmed save. A refused name must neither
    // emit SaveDone nor write a file.
    toolbar.PopupSaveOk(identity, true);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(Popup().GetMessage(), GetNameErrorMessage(ValidateFileName("../Escape"), "preset"));
    // The bank is Mine, so the name would lead to "User/Mine/../Escape", which is "User/Escape".
    // That is the place looked at.
    EXPECT_FALSE(std::filesystem::exists(browser->GetInstrumentPresetFolder(kOwnInstrumentId) / "User" / "Escape"));

    identity.name = "Keys 2";
    toolbar.PopupSaveOk(identity, true);
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(std::filesystem::exists(browser->GetInstrumentPresetFolder(kOwnInstrumentId) / "User" / "Mine" /
                                        "Keys 2"));
    // After a save the written preset is the current one, and the result list contains it without
    // the test asking for an update.
    EXPECT_EQ(manager.GetCurrentPresetId().name, "Keys 2");
    const std::vector<std::string> rows = RowNames();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Keys 2"), rows.end());

    // Save-as goes through the save popup with the current identity.
    std::string opened;
    toolbar.openSavePopup = [&](const PresetDataId& id, SavePopupListener& listener, int part) {
        opened = id.name;
        // The toolbar itself receives the popup's answer. The cast gives the address of its
        // listener base, which may differ from the address of the whole object, so the two
        // pointers can be compared.
        EXPECT_EQ(&listener, static_cast<SavePopupListener*>(&toolbar));
        EXPECT_EQ(part, 0);
    };
    toolbar.Save(true, 0);
    EXPECT_EQ(opened, "Keys 2");
}

// The browser's save of the current preset (the console's "save") is the
// toolbar's: its save popup with the dialog, else the save in place.
TEST_F(ToolbarOverBrowser, TheBrowsersSaveOfTheCurrentPresetGoesThroughTheToolbar)
{
    MakeCurrent("Keys");
    std::string error;
    // No toolbar exists before Built, and the controller reports this as an error instead of
    // saving by itself.
    EXPECT_FALSE(browser->SaveCurrentPreset(false, error));
    EXPECT_EQ(error, "The browser has no preset toolbar");
    BrowserToolbarPreset& toolbar = Built();
    ASSERT_EQ(browser->GetToolbar(), &toolbar);
    int saved = 0;
    toolbar.GetSignalAs<void()>("SaveDone")->connect([&] { ++saved; });
    std::vector<std::string> opened;
    toolbar.openSavePopup = [&](const PresetDataId& id, SavePopupListener&, int part) {
        opened.push_back(id.name);
        EXPECT_EQ(part, 0);
    };
    const std::filesystem::path keys = browser->GetPresetFilePath(manager.GetCurrentPresetId());
    ASSERT_FALSE(keys.empty());
    // With the file removed, its return proves that a save wrote it, and its absence after the
    // dialog opened proves that nothing was written too early.
    ASSERT_TRUE(std::filesystem::remove(keys));

    // The dialog writes nothing before the user confirms.
    EXPECT_TRUE(browser->SaveCurrentPreset(true, error)) << error;
    EXPECT_EQ(opened, std::vector<std::string>({"Keys"}));
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(std::filesystem::exists(keys));

    EXPECT_TRUE(browser->SaveCurrentPreset(false, error)) << error;
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(std::filesystem::exists(keys));
    // The save in place must not have opened the dialog a second time, so the count stays at 1.
    EXPECT_EQ(opened.size(), 1u);

    // A factory preset saved in place becomes a user copy; its factory file
    // stays as it was.
    MakeCurrent("Init");
    PresetDataId init = manager.GetCurrentPresetId();
    const std::filesystem::path factoryFile = browser->GetPresetFilePath(init, true);
    ASSERT_FALSE(factoryFile.empty());
    // The content is read before the save, so that it can be compared afterwards; the mere
    // existence of the factory file would not show whether it had been overwritten.
    const std::string factoryBytes = juce::File(factoryFile.string()).loadFileAsString().toStdString();
    EXPECT_TRUE(browser->SaveCurrentPreset(false, error)) << error;
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(juce::File(factoryFile.string()).loadFileAsString().toStdString(), factoryBytes);
    // With the factory mark cleared the same identity gives the path in the user area, which is
    // where the copy is expected.
    init.factory = false;
    const std::filesystem::path userCopy = init.GetPresetFilePath(browser->GetInstrumentPresetFolder(kOwnInstrumentId), false);
    EXPECT_NE(userCopy, factoryFile);
    EXPECT_TRUE(std::filesystem::exists(userCopy)) << userCopy;
    EXPECT_TRUE(browser->SaveCurrentPreset(true, error)) << error;
    EXPECT_EQ(opened.size(), 2u);

    // A preset without name: the dialog opens on it; in place the toolbar
    // refuses the empty name and writes nothing.
    PresetData unnamed;
    // The identity has a bank and an instrument but no name, so the name is the one thing that can
    // be refused.
    unnamed.id.bankName = "Mine";
    unnamed.id.instrumentId = kOwnInstrumentId;
    manager.SetCurrentPreset(unnamed, 0);
    EXPECT_TRUE(browser->SaveCurrentPreset(true, error)) << error;
    EXPECT_EQ(opened, std::vector<std::string>({"Keys", "Init", ""}));
    EXPECT_FALSE(browser->SaveCurrentPreset(false, error));
    EXPECT_FALSE(error.empty());
    // Still 2, from Keys and the copy of Init: the refused save of the unnamed preset emitted no
    // SaveDone.
    EXPECT_EQ(saved, 2);

    // Without a save popup the dialog is refused.
    toolbar.openSavePopup = nullptr;
    EXPECT_FALSE(browser->SaveCurrentPreset(true, error));
    EXPECT_EQ(error, "There is no save popup");
}

TEST_F(ToolbarOverBrowser, AnExportedPresetImportsBackIntoItsBankAndTheBankFilterSelectsIt)
{
    MakeCurrent("Lead");
    BrowserToolbarPreset& toolbar = Built();
    int imported = 0;
    toolbar.GetSignalAs<void()>("ImportSuccessful")->connect([&] { ++imported; });
    testsupport::TempFolder outside;
    const juce::File exported(juce::String(outside / "Lead.export"));
    chosen = {exported};
    // The clock is fixed so that the suggested file name can be compared. juce::Time counts months
    // from 0, so 0 stands for the first month and appears as 01, and the hour and minute 14 and 5
    // appear as 14h05.
    toolbar.now = [] { return juce::Time(2025, 0, 31, 14, 5); };
    toolbar.ExportPreset();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Export Preset User\\Mine\\Lead");
    EXPECT_EQ(requests[0].start.getFileName().toStdString(), "Kestrolyn One_Preset_Lead_20250131_14h05");
    ASSERT_TRUE(exported.existsAsFile());
    // The folder of the chosen file is remembered, not the folder the chooser started in.
    EXPECT_EQ(toolbar.GetLastFolder().getFullPathName().toStdString(), outside.path);

    // Gone from the browser, then imported again.
    const std::string path = browser->GetPresetPaths(manager.GetCurrentPresetId()).at(0);
    ASSERT_TRUE(browser->DeletePreset(model.GetPresetKeyFromPath(path), path));
    EXPECT_FALSE(std::filesystem::exists(path));
    pick.clear();
    toolbar.ImportFromMenu(browser->GetPresetFilePattern());
    EXPECT_EQ(requests.back().pattern, "*.vplst;*;");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(model.GetPresetKeyFromPath(path).empty());
    // The import leaves the bank filter on the bank of the imported preset.
    EXPECT_EQ(browser->GetBanksController().GetSelectedItems(), std::vector<std::string>({"Mine"}));
    EXPECT_EQ(Popup().GetMessage(), "Presets imported successfully.");
    Popup().OnButtonClicked(0);
    EXPECT_EQ(imported, 1);
}

// One preset imported through "Import..." is loaded, as the current preset,
// when the current preset is of its instrument or a multi of the multi-part
// host. While the chooser is open the waiting popup's "Please wait" is
// disabled and neither a click beside the popup nor Escape closes it.
TEST_F(ToolbarOverBrowser, OneImportedPresetIsLoadedWhenTheCurrentPresetAllowsIt)
{
    MakeCurrent("Lead");
    BrowserToolbarPreset& toolbar = Built();
    testsupport::TempFolder outside;
    const juce::File exported(juce::String(outside / "Lead.export"));
    chosen = {exported};
    toolbar.ExportPreset();
    ASSERT_TRUE(exported.existsAsFile());
    const std::string path = browser->GetPresetPaths(manager.GetCurrentPresetId()).at(0);
    // Deleting the preset makes the first import create the file anew. The later rows of the table
    // import over the file that the first one left.
    ASSERT_TRUE(browser->DeletePreset(model.GetPresetKeyFromPath(path), path));

    struct Row
    {
        const char* what;
        uint32_t current;
        bool loads;
    };
    const Row rows[] = {{"the same instrument", kOwnInstrumentId, true},
                        {"a multi of the multi-part host", kMultiHostInstrumentId, true},
                        {"another instrument", 12, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PresetData current;
        current.id = manager.GetCurrentPresetId();
        // The identity stays that of Lead and only the instrument changes, so the outcome of each
        // row depends on that number alone.
        current.id.instrumentId = row.current;
        manager.SetCurrentPreset(current, 0);
        manager.loader->requests.clear();
        // Both flags are set beforehand. Otherwise their absence during the wait would prove
        // nothing, and neither would a check that they come back.
        Popup().flags |= ATopLevelComponent::kCloseOnClick | ATopLevelComponent::kCloseOnEscape;
        // The chooser is called while the waiting popup is up, so the checks inside this callback
        // see the state that exists only during the wait.
        toolbar.chooseFiles = [this](const BrowserToolbarPreset::ChooserRequest&) {
            EXPECT_TRUE(Popup().IsOpen());
            EXPECT_EQ(Popup().GetButton(0).text, "Please wait");
            EXPECT_FALSE(Popup().GetButton(0).enabled);
            // The popup's button record may come without a component, so the widget is checked
            // only where there is one.
            if (SmartComponent* button = Popup().GetButton(0).component) {
                EXPECT_FALSE(button->isEnabled());
            }
            EXPECT_FALSE(Popup().HasFlag(ATopLevelComponent::kCloseOnClick));
            EXPECT_FALSE(Popup().HasFlag(ATopLevelComponent::kCloseOnEscape));
            Popup().OnButtonClicked(0);
            EXPECT_TRUE(Popup().IsOpen()) << "a disabled button closes nothing";
            return chosen;
        };
        toolbar.ImportFromMenu(browser->GetPresetFilePattern());
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(Popup().GetMessage(), "Presets imported successfully.");
        EXPECT_TRUE(Popup().GetButton(0).enabled);
        EXPECT_TRUE(Popup().HasFlag(ATopLevelComponent::kCloseOnClick)) << "the popup's own closing comes back";
        EXPECT_TRUE(Popup().HasFlag(ATopLevelComponent::kCloseOnEscape));
        if (row.loads) {
            ASSERT_EQ(manager.loader->requests.size(), 1u);
            const PresetLoadRequest& request = manager.loader->requests[0];
            EXPECT_EQ(request.path, std::filesystem::path(path));
            EXPECT_EQ(request.slot, 0u);
            // The request carries the instrument of the current preset. For the multi this differs
            // from the exported file's own instrument, so the value cannot have been taken from
            // the file.
            EXPECT_EQ(request.instrumentId, row.current);
            EXPECT_EQ(request.readFlags, 1u);
            EXPECT_FALSE(request.markModified);
            EXPECT_FALSE(request.async);
        } else {
            EXPECT_TRUE(manager.loader->requests.empty());
        }
        // Closes the success message so that the next row starts with the popup closed.
        Popup().OnButtonClicked(0);
    }
}

// A bank the previous exporter wrote (deflated, a sample beside its presets)
// and one the toolbar exports now (stored) import whole; each preset is
// offered the bank's files, and a bank loads none of its presets.
TEST_F(ToolbarOverBrowser, BanksOfEitherExporterImportWithTheirFiles)
{
    MakeCurrent("Lead");
    BrowserToolbarPreset& toolbar = Built();
    const std::string deflated =
        std::string(KESTROLYN_SOURCE_DIR) + "/duvezezorizido/testdata/PresetArchive/CarriedBank.zip";
    manager.loader->requests.clear();
    EXPECT_TRUE(toolbar.Import(deflated));
    // One call per preset, and each one names the same sample: the archive holds two presets and
    // one file beside them.
    EXPECT_EQ(manager.offeredFiles, (std::vector<std::string>{"Alpha false User/Kits/Carried/kick.wav",
                                                              "Beta false User/Kits/Carried/kick.wav"}));
    ASSERT_EQ(toolbar.GetLastImportedPaths().size(), 2u);
    for (const std::string& imported : toolbar.GetLastImportedPaths())
        EXPECT_TRUE(std::filesystem::exists(imported)) << imported;
    // More than one preset was imported, so none is chosen for loading.
    EXPECT_TRUE(manager.loader->requests.empty());

    testsupport::TempFolder outside;
    const juce::File exported(juce::String(outside / "Mine.bank"));
    chosen = {exported};
    toolbar.ExportBank("Mine");
    ASSERT_TRUE(exported.existsAsFile());
    std::ifstream bytes(exported.getFullPathName().toStdString(), std::ios::binary);
    zip::ZipFile archive;
    archive.Read(bytes);
    // The archive has one entry for each of the three presets of the bank and nothing else.
    ASSERT_EQ(archive.directory.size(), 3u);
    // Method 0 in a ZIP directory means stored without compression, in contrast to the deflated
    // archive imported above.
    for (const zip::ZipDirectoryEntry& entry : archive.directory)
        EXPECT_EQ(entry.compressionMethod, 0u) << entry.fileName;
    // Cleared so that the three calls counted next belong to the second import alone.
    manager.offeredFiles.clear();
    EXPECT_TRUE(toolbar.Import(exported.getFullPathName().toStdString()));
    EXPECT_EQ(manager.offeredFiles.size(), 3u);
    EXPECT_EQ(toolbar.GetLastImportedPaths().size(), 3u);
}

// A preset file dropped on the page is taken in as a user preset and its
// imported copy, not the dropped file, is loaded; a refused file loads nothing.
TEST_F(ToolbarOverBrowser, ADroppedPresetFileIsImportedThenItsCopyLoaded)
{
    MakeCurrent("Lead");
    BrowserToolbarPreset& toolbar = Built();
    testsupport::TempFolder outside;
    const juce::File exported(juce::String(outside / "Lead.export"));
    chosen = {exported};
    toolbar.ExportPreset();
    ASSERT_TRUE(exported.existsAsFile());
    const std::string path = browser->GetPresetPaths(manager.GetCurrentPresetId()).at(0);
    ASSERT_TRUE(browser->DeletePreset(model.GetPresetKeyFromPath(path), path));

    // The slot is fetched by name and signature, as a page wired in markup would reach it. An
    // empty optional would mean that either of them had changed.
    auto slot = toolbar.GetSlotAs<void(const std::string&)>("ImportPresetFile");
    ASSERT_TRUE(slot.has_value());
    manager.loader->requests.clear();
    (*slot)(exported.getFullPathName().toStdString());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(model.GetPresetKeyFromPath(path).empty());
    EXPECT_EQ(toolbar.GetLastImportedPaths(), std::vector<std::string>{path});
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    // The path lies in the preset folder, although the slot was given the file from the other
    // folder, so what gets loaded is the copy.
    EXPECT_EQ(manager.loader->requests[0].path, std::filesystem::path(path));
    EXPECT_EQ(manager.loader->requests[0].slot, 0u);

    manager.loader->requests.clear();
    // The same kind of call with a text file: the import fails, and the load that would follow it
    // must not happen.
    EXPECT_FALSE(toolbar.ImportDroppedFile(folder.MakeFile("elsewhere/notes.txt", "no preset here")));
    EXPECT_TRUE(manager.loader->requests.empty());
}

TEST_F(ToolbarOverBrowser, AFileThatIsNoPresetIsRefusedWithAClearMessage)
{
    BrowserToolbarPreset& toolbar = Built();
    const std::string junk = folder.MakeFile("elsewhere/notes.txt", "no preset here");
    EXPECT_FALSE(toolbar.Import(junk));
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(Popup().GetMessage(), "An error occured while importing " + junk);
    // A backup file is not imported, a SysEx file (any case) cannot be converted.
    browser->SetPresetExtensions("kone", "konebak");
    EXPECT_FALSE(toolbar.Import(folder.MakeFile("elsewhere/old.konebak", "x")));
    // The upper-case extension is recognized as SysEx, which the message proves; a file treated as
    // a preset would have given the general import error.
    EXPECT_FALSE(toolbar.Import(folder / "missing.SYX"));
    EXPECT_EQ(Popup().GetMessage(), "The Sysex file could not be converted.");
    EXPECT_EQ(browser->GetPresetFilePattern(), "*.kone;*.konebak");
}

// A SysEx dump (any case of ".syx") that exists is recorded as a usage event
// and handed to the preset manager's conversion, named by its stem; it is
// imported only when presets came out.
TEST_F(ToolbarOverBrowser, ASysexDumpGoesToTheManagersConversion)
{
    BrowserToolbarPreset& toolbar = Built();
    // The length is given explicitly, so the content does not depend on where a terminating zero
    // would be found. The mixed-case extension is part of the test, and the stem expected later is
    // "Pads".
    const std::string dump = folder.MakeFile("elsewhere/Pads.Syx", std::string("\xF0\x7E\xF7", 3));
    struct Case
    {
        std::string path;
        bool converts;
        bool imported;
        std::vector<std::string> stems;
    };
    // The missing file is tried with conversion switched on, and still no stem is recorded, so
    // existence is checked before the manager is asked. The other two rows differ only in whether
    // the manager produces a preset.
    const std::vector<Case> cases = {
        {folder / "missing.SYX", true, false, {}},
        {dump, false, false, {"Pads"}},
        {dump, true, true, {"Pads"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path + (row.converts ? " converting" : " not converting"));
        manager.convertsSysex = row.converts;
        manager.events.clear();
        manager.sysexStems.clear();
        // The popup keeps its last text between the cases. Emptying it shows that a successful
        // Import sets no message itself; the success text seen in other tests follows
        // ImportFromMenu.
        Popup().SetMessage("");
        EXPECT_EQ(toolbar.Import(row.path), row.imported);
        EXPECT_EQ(manager.sysexStems, row.stems);
        EXPECT_EQ(manager.events, row.stems.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"Preset/Import Sysex"});
        EXPECT_EQ(Popup().GetMessage(), row.imported ? "" : "The Sysex file could not be converted.");
    }
}

// A playlist archive the product exported comes back through the toolbar's
// import with its songs and their presets; one that cannot be read is
// refused with the import's failure message.
TEST_F(ToolbarOverBrowser, AnExportedPlaylistArchiveImportsBackWithItsSongsAndPresets)
{
    PlaylistController* playlists = CreatePlaylistController(*browser, manager);
    ASSERT_NE(playlists, nullptr);
    std::map<std::string, std::string> paths;
    for (const PresetBrowserRow& row : model.resultRows)
        paths[row.identity.name] = row.filePath;
    std::string name = "Gig", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {})) << error;
    // The two presets go into the song at index 0, the one a new playlist starts with. Lead is
    // then added to the second song by name.
    playlists->AppendPresets({paths.at("Bass"), paths.at("Keys")}, "Gig", 0);
    ASSERT_TRUE(playlists->AddSong("Gig", "Encore", error, false)) << error;
    playlists->AddPresetToNamedSong(paths.at("Lead"), "Gig", "Encore");
    // The songs and entries in order, each entry with its preset file's text.
    const auto rows = [playlists](const std::string& playlist) {
        // The helper changes the current playlist as a side effect, because the rows can be read
        // only for the current one.
        playlists->SetCurrentPlaylist(playlist);
        std::vector<std::string> labels;
        for (const Playlists::Row& row : playlists->GetRows()) {
            if (row.isSong) {
                labels.push_back("[" + row.song.name + "]");
                continue;
            }
            std::ifstream file(row.entry.filePath, std::ios::binary);
            // The label contains the whole file content after the name. Two equal lists therefore
            // mean equal order, equal names and equal preset files, even though the imported
            // playlist refers to its files by other paths.
            labels.push_back(row.entry.name + " " + std::string(std::istreambuf_iterator<char>(file), {}));
        }
        return labels;
    };
    const std::vector<std::string> exported = rows("Gig");
    // Two songs and three entries.
    ASSERT_EQ(exported.size(), 5u);
    testsupport::TempFolder outside;
    const std::string archive = outside / "Gig.vplst";
    ASSERT_TRUE(playlists->Export("Gig", archive, "Gig"));

    BrowserToolbarPreset& toolbar = Built();
    chosen = {juce::File(juce::String(archive))};
    toolbar.ImportFromMenu(browser->GetPresetFilePattern());
    EXPECT_EQ(Popup().GetMessage(), "Presets imported successfully.");
    std::vector<std::string> names;
    for (const Playlists::Playlist& playlist : playlists->GetPlaylists())
        names.push_back(playlist.name);
    // The first playlist is still there, so the imported one gets a number after its name instead
    // of replacing it.
    EXPECT_EQ(names, (std::vector<std::string>{"Gig", "Gig (1)"}));
    EXPECT_EQ(rows("Gig (1)"), exported);
    for (const auto& [preset, path] : paths)
        EXPECT_TRUE(std::filesystem::exists(path)) << preset;
    // The import must leave no working folder behind below the data root.
    EXPECT_FALSE(std::filesystem::exists(folder / "tmp"));

    const std::string broken = folder.MakeFile("elsewhere/Broken.vplst", "no archive here");
    EXPECT_FALSE(toolbar.Import(broken));
    EXPECT_EQ(Popup().GetMessage(), "An error occured while importing " + broken);
    names.clear();
    for (const Playlists::Playlist& playlist : playlists->GetPlaylists())
        names.push_back(playlist.name);
    // The refused archive must not leave an empty or half-read playlist, so there are still two.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(ToolbarOverBrowser, CancellingTheExportChooserClosesTheWaitingPopupAndWritesNothing)
{
    MakeCurrent("Lead");
    BrowserToolbarPreset& toolbar = Built();
    // Nothing was put into chosen, so the chooser answers an empty list, which the toolbar takes
    // as a cancel. The remembered folder then stays at its default.
    toolbar.ExportPreset();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(toolbar.GetLastFolder(), juce::File());
}

TEST_F(ToolbarOverBrowser, AnExportedBankHoldsItsPresetsAndImportsWhole)
{
    MakeCurrent("Lead");
    BrowserToolbarPreset& toolbar = Built();
    testsupport::TempFolder outside;
    const juce::File exported(juce::String(outside / "Mine.bank"));
    chosen = {exported};
    toolbar.ExportBank("Mine");
    ASSERT_TRUE(exported.existsAsFile());
    EXPECT_EQ(requests.at(0).title, "Export Bank User\\Mine");
    std::vector<PresetData> presets;
    std::vector<std::string> failed;
    std::string error;
    // The archive is read back with the import code's own reader, without going through a toolbar
    // import. The names are sorted afterwards because their order in the archive is not part of
    // the check.
    ASSERT_TRUE(PresetImportExport::ReadPresets(exported.getFullPathName().toStdString(), presets, failed, error));
    std::vector<std::string> names;
    for (const PresetData& preset : presets)
        names.push_back(preset.id.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"Bass", "Keys", "Lead"}));
    EXPECT_TRUE(failed.empty());
}

// An imported preset is saved under its own identity as a user preset and
// entered in the database once: the same file imported again replaces the
// file and keeps the one row, which takes the newer identity's values.
TEST_F(ToolbarOverBrowser, AnImportedPresetIsInTheDatabaseOnceEvenWhenImportedAgain)
{
    BrowserToolbarPreset& toolbar = Built();
    testsupport::TempFolder outside;
    PresetData preset;
    preset.id.name = "Guest Pad";
    preset.id.bankName = "Visitors";
    // The file claims to be a factory preset. The saved copy has to lose that mark, both in the
    // file and in the list.
    preset.id.factory = true;
    preset.id.instrumentId = kOwnInstrumentId;
    const std::string file = outside / "guest.preset";
    const std::string expected = NormalizePath(
        (browser->GetInstrumentPresetFolder(kOwnInstrumentId) / "User" / "Visitors").string(), false);
    std::string key;
    // Two passes with the same name and bank but another type. The first creates the preset and
    // the second replaces it, so the type shows which version is stored.
    for (const char* type : {"Pad", "Lead"}) {
        SCOPED_TRACE(type);
        preset.id.type = type;
        ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
        EXPECT_TRUE(toolbar.Import(file));
        ASSERT_EQ(toolbar.GetLastImportedPaths().size(), 1u);
        const std::string saved = toolbar.GetLastImportedPaths().front();
        EXPECT_EQ(std::filesystem::path(saved).parent_path().string(), expected);
        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(saved, read, 0));
        EXPECT_EQ(read.id.type, type);
        EXPECT_FALSE(read.id.factory);

        EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE name = ?", {"Guest Pad"}), 1);
        // The key is remembered in the first pass and compared in both. An equal key in the second
        // pass means that the existing row was updated and not deleted and entered again under a
        // new one.
        if (key.empty())
            key = model.GetPresetKeyFromPath(saved);
        EXPECT_FALSE(key.empty());
        EXPECT_EQ(model.GetPresetKeyFromPath(saved), key);
        browser->UpdatePresetList(true, false);
        const std::vector<std::string> rows = RowNames();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Guest Pad"), 1);
        for (const PresetBrowserRow& row : model.resultRows)
            if (row.identity.name == "Guest Pad") {
                EXPECT_EQ(row.filePath, saved);
                EXPECT_EQ(row.identity.bankName, "Visitors");
                EXPECT_EQ(row.identity.type, type);
                EXPECT_FALSE(row.identity.factory);
            }
    }
    EXPECT_EQ(browser->GetBanksController().GetSelectedItems(), std::vector<std::string>({"Visitors"}));
}

// ---- The simple toolbar

TEST_F(ToolbarOverBrowser, TheSimpleToolbarFiltersByBankOrTypeAndDismissingChangesNothing)
{
    auto& toolbar = Built<SimpleBrowserToolbarPreset>("simple_browser_toolbar_preset");
    pick = "Mine";
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(toolbar.GetFilterKind(), SimpleBrowserToolbarPreset::kOneBank);
    EXPECT_EQ(RowNames().size(), 3u);
    // The recorded menu is the one that was open before Mine was chosen, so the tick is still on
    // ALL. The next click shows it on Mine.
    EXPECT_TRUE(Shown("ALL")->ticked);
    // The delete entry appears only with the inline-delete attribute, which this toolbar does not
    // have.
    EXPECT_EQ(Shown("Delete current"), nullptr);

    pick = "Lead";
    Click("Toolbar_Preset_Preset");
    EXPECT_FALSE(Shown("ALL")->ticked);
    EXPECT_TRUE(Shown("Mine")->ticked);
    EXPECT_EQ(toolbar.GetFilterKind(), SimpleBrowserToolbarPreset::kOneType);
    // Choosing a type drops the bank chosen before, so the simple toolbar has one filter at a
    // time. Otherwise the result would be the presets that match both.
    EXPECT_TRUE(browser->GetBanksController().GetSelectedItems().empty());
    EXPECT_EQ(RowNames(), std::vector<std::string>({"Lead"}));

    pick.clear();
    Click("Toolbar_Preset_Preset");
    EXPECT_TRUE(Shown("Lead")->ticked);
    EXPECT_FALSE(Shown("Mine")->ticked);
    EXPECT_EQ(toolbar.GetFilterKind(), SimpleBrowserToolbarPreset::kOneType);
    EXPECT_EQ(RowNames(), std::vector<std::string>({"Lead"}));

    pick = "ALL";
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(RowNames().size(), 4u);
}

// The simple toolbar's filter menu folds into at most five columns; its
// settings menu, and the full toolbar's menus, are shown as JUCE chooses.
TEST_F(ToolbarOverBrowser, TheSimpleToolbarsFilterMenuTakesAtMostFiveColumns)
{
    std::vector<int> columns;
    const auto recordColumns = [&](BrowserToolbarPreset& toolbar) {
        toolbar.runMenu = [&columns, &toolbar](const juce::PopupMenu&, juce::Component*, int) {
            // The limit is read while the menu is being shown, since it belongs to that one menu.
            // The values 5 and then 0 also show that the filter menu's limit does not carry over
            // to the settings menu opened after it.
            columns.push_back(toolbar.GetMenuMaximumColumns());
            return 0;
        };
    };
    auto& simple = Built<SimpleBrowserToolbarPreset>("simple_browser_toolbar_preset");
    recordColumns(simple);
    Click("Toolbar_Preset_Preset");
    simple.OpenSettingsMenu();
    EXPECT_EQ(columns, (std::vector<int>{5, 0}));
    columns.clear();
    BrowserToolbarPreset& full = Built();
    recordColumns(full);
    full.OpenSettingsMenu();
    full.ShowPresetMenu();
    EXPECT_EQ(columns, (std::vector<int>{0, 0}));

    EXPECT_EQ(PopupMenuOptionsAt(nullptr, 0, 5).getMaximumNumColumns(), 5);
    // A limit of 0 leaves JUCE's own default in place rather than asking for zero columns.
    EXPECT_EQ(PopupMenuOptionsAt(nullptr, 0, 0).getMaximumNumColumns(), juce::PopupMenu::Options().getMaximumNumColumns());
}

TEST_F(ToolbarOverBrowser, TheSimpleToolbarDeletesTheShownPresetOnlyAfterConfirmation)
{
    auto& toolbar = Built<SimpleBrowserToolbarPreset>("simple_browser_toolbar_preset", R"(inline-delete="1")");
    (void)toolbar;
    MakeCurrent("Init");
    // This stays set for all four clicks below, so each of them asks for a delete. What differs is
    // the current preset and the button pressed in the popup.
    pick = "Delete current";
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(Popup().GetMessage(), "You are not allowed to delete the selected preset");
    Popup().OnButtonClicked(0);
    EXPECT_EQ(RowNames().size(), 4u);

    MakeCurrent("Lead");
    const std::string path = browser->GetPresetPaths(manager.GetCurrentPresetId()).at(0);
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(Popup().GetMessage(), "Are you sure you want to delete preset Lead?");
    // The second button declines, and the file must still be there. The same request confirmed
    // with the first button then removes it.
    Popup().OnButtonClicked(1);
    EXPECT_TRUE(std::filesystem::exists(path));

    Click("Toolbar_Preset_Preset");
    Popup().OnButtonClicked(0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(RowNames(), std::vector<std::string>({"Bass", "Init", "Keys"}));
}

TEST_F(ToolbarOverBrowser, DeleteRefusesAPathOutsideThePresetRoot)
{
    testsupport::TempFolder elsewhere;
    const std::string outside = elsewhere.MakeFile("Keep", "data");
    // The database row itself is pointed at a file in another folder. Key and path then match each
    // other, so the refusal can come only from the place of the path.
    model.GetDatabase().Execute("UPDATE Preset_Id SET file_path = ? WHERE name = 'Bass'", {outside});
    EXPECT_FALSE(browser->DeletePreset(model.GetPresetKeyFromPath(outside), outside));
    EXPECT_TRUE(std::filesystem::exists(outside));
    // The row has to survive the refusal as well as the file.
    EXPECT_FALSE(model.GetPresetKeyFromPath(outside).empty());
}

TEST_F(ToolbarOverBrowser, LoaderOutcomesBecomeMessagesAndTheBannerNamesTheInstrument)
{
    // The banner label is inserted before the first button and thus inside the toolbar element.
    // The position is searched in a second string with identical content, because the first is a
    // temporary that is being changed.
    tree = std::make_unique<widgettest::Tree>(
        ToolbarOverBrowserXml("browser_toolbar_preset", "").insert(ToolbarOverBrowserXml("browser_toolbar_preset", "")
                                                                      .find("<ibutton"),
                                                                  R"(<label title="Toolbar_banner"/>)"),
        &manager);
    ASSERT_EQ(tree->Build(), "");
    BrowserToolbarPreset& toolbar = tree->As<BrowserToolbarPreset>("Toolbar");
    EXPECT_EQ(tree->Widget("Toolbar_banner").GetText(), GetInstrumentDisplayName(kOwnInstrumentId));
    toolbar.setVisible(true);
    int started = 0;
    toolbar.GetSignalAs<void()>("StartLoadPreset")->connect([&] { ++started; });
    // State 0 announces the start of a load and opens no popup. States 1 and 2 each replace the
    // popup's message, the first with the missing file and the second with the version text.
    toolbar.ShowLoadState(0);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(Popup().IsOpen());
    toolbar.ShowLoadState(1);
    EXPECT_EQ(Popup().GetMessage(), "The preset can't be found.");
    toolbar.ShowLoadState(2);
    EXPECT_EQ(Popup().GetMessage(), toolbar.GetVersionMessage());
    EXPECT_EQ(toolbar.GetVersionMessage(),
              "This preset can't be opened in this version of Kestrolyn One.\nPlease update to the latest version.");
}

TEST_F(ToolbarOverBrowser, AnImportedPresetWhoseNameWouldLeaveItsFolderIsListedInErrorAndNotWritten)
{
    BrowserToolbarPreset& toolbar = Built();
    testsupport::TempFolder outside;
    PresetData preset;
    preset.id.name = "../../Escape";
    preset.id.bankName = "Mine";
    preset.id.instrumentId = kOwnInstrumentId;
    const std::string file = outside / "escape.preset";
    // Writing succeeds because the file has a harmless name of its own; the climbing name exists
    // only in the identity inside it, which the import uses for the target path.
    ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
    EXPECT_FALSE(toolbar.Import(file));
    EXPECT_EQ(Popup().GetMessage(),
              "An error occured while importing " + file + ". List of preset in error :");
    // The details hold the refused names, each closed by a line break, while the message holds the
    // path of the imported file.
    EXPECT_EQ(Popup().GetDetails(), "../../Escape\n");
    ASSERT_NE(Popup().GetDetailsComponent(), nullptr);
    EXPECT_TRUE(Popup().GetDetailsComponent()->isVisible());
    EXPECT_EQ(Popup().GetDetailsComponent()->GetText(), "../../Escape\n");
    EXPECT_EQ(Popup().GetButton(0).text, "Ok");
    // From "User/Mine" the name would climb two levels and end as "Escape" in the instrument's
    // preset folder, so that is the first place checked.
    EXPECT_FALSE(std::filesystem::exists(browser->GetInstrumentPresetFolder(kOwnInstrumentId) / "Escape"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path) / "Escape"));
}

// The controller keyboards' browsing waits while a menu or popup of the
// toolbar is showing: the browser controller asks the toolbar.
TEST_F(ToolbarOverBrowser, TheBrowserControllerKnowsWhileAToolbarMenuOrPopupShows)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    EXPECT_FALSE(browser->IsToolbarPopupOpen());
    std::vector<std::string> open;
    // Makes a callback that notes the menu's name only if the browser reports an open popup at
    // that very moment, and then dismisses the menu. A name missing from the list would mean the
    // state was not set while that menu was showing.
    const auto running = [&](const char* menu) {
        return [&open, menu, this](const juce::PopupMenu&, juce::Component*, int) {
            if (browser->IsToolbarPopupOpen())
                open.emplace_back(menu);
            return 0;
        };
    };
    // Two callbacks are needed because the toolbar and its quick menu each run their menus through
    // their own member.
    toolbar.runMenu = running("toolbar menu");
    toolbar.GetPresetQuickMenu().runMenu = running("quick menu");
    Click("Toolbar_Settings_Button");
    toolbar.ShowPresetMenu();
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(open, (std::vector<std::string>{"toolbar menu", "toolbar menu", "quick menu"}));
    EXPECT_FALSE(browser->IsToolbarPopupOpen()) << "every menu closed";

    // The save popup and the quick menu's popup container, each while visible.
    tree = std::make_unique<widgettest::Tree>(ToolbarOverBrowserXml("browser_toolbar_preset", "") +
                                                  R"(<label title="PresetToolbarPopup Container"/>)",
                                              &manager);
    ASSERT_EQ(tree->Build(), "");
    const char* popups[] = {"PresetSavePopup", "PresetToolbarPopup Container"};
    // Both components are hidden first, so the check below starts from a closed state and each one
    // can then be shown alone.
    for (const char* popup : popups)
        tree->Widget(popup).setVisible(false);
    EXPECT_FALSE(browser->IsToolbarPopupOpen());
    for (const char* popup : popups) {
        SCOPED_TRACE(popup);
        tree->Widget(popup).setVisible(true);
        EXPECT_TRUE(browser->IsToolbarPopupOpen());
        tree->Widget(popup).setVisible(false);
        EXPECT_FALSE(browser->IsToolbarPopupOpen());
    }
    // Without a toolbar the controller has nothing to ask and must answer that nothing is open.
    tree.reset();
    EXPECT_FALSE(browser->IsToolbarPopupOpen()) << "no toolbar";
}

// The main toolbar needs the editor's save popup; a part's toolbar saves through the main one.
TEST_F(ToolbarOverBrowser, TheMainToolbarNeedsTheEditorsSavePopup)
{
    // An element with the right title but of another type is told apart from a missing one, hence
    // the plain label in the second row. The last row has no popup either but uses slot 1, where
    // it is not required.
    const struct
    {
        std::string popup;
        uint32_t slot;
        const char* error;
    } rows[] = {
        {"", 0, "Mandatory component PresetSavePopup not found. (in BrowserToolbarPreset)"},
        {R"(<label title="PresetSavePopup"/>)", 0,
         "Mandatory component PresetSavePopup has wrong type. (in BrowserToolbarPreset)"},
        {savepopuptest::Xml(), 0, ""},
        {"", 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        widgettest::Tree built(ToolbarOverBrowserXml("browser_toolbar_preset", "", true, row.popup), &manager,
                               row.slot);
        EXPECT_EQ(built.Build(), row.error);
    }
}

TEST_F(ToolbarOverBrowser, WhileTheSavePopupIsShownTheStepsDoNothing)
{
    tree = std::make_unique<widgettest::Tree>(ToolbarOverBrowserXml("browser_toolbar_preset", ""), &manager);
    ASSERT_EQ(tree->Build(), "");
    BrowserToolbarPreset& toolbar = tree->As<BrowserToolbarPreset>("Toolbar");
    tree->Widget("PresetSavePopup").setVisible(true);
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // Stepping by key and by direct call are both blocked, so neither may start the load timer.
    toolbar.LoadPreviousPreset();
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    tree->Widget("PresetSavePopup").setVisible(false);
    toolbar.LoadNextPreset();
    // Nothing was selected while the popup was visible, so the first step after it closes takes
    // row 0.
    EXPECT_EQ(toolbar.GetSelectedPath(), model.resultRows.front().filePath);
}

// The editor's own save popup: save-as fills it with the current preset and shows it.
TEST_F(ToolbarOverBrowser, SaveAsShowsTheEditorsSavePopupFilledWithTheCurrentPreset)
{
    MakeCurrent("Keys");
    tree = std::make_unique<widgettest::Tree>(ToolbarOverBrowserXml("browser_toolbar_preset", ""), &manager);
    ASSERT_EQ(tree->Build(), "");
    BrowserToolbarPreset& toolbar = tree->As<BrowserToolbarPreset>("Toolbar");
    // This local name hides the fixture's list of menu entries, which is not used in this test.
    auto& shown = tree->As<PresetSavePopup>("PresetSavePopup");
    ASSERT_FALSE(shown.isVisible());
    toolbar.Save(true, 0);
    EXPECT_TRUE(shown.isVisible()) << "save-as filled the popup but left it hidden";
    EXPECT_EQ(shown.GetStoredIdentity().name, "Keys");
    EXPECT_EQ(shown.GetTitleText(), "Save As");
    // While its backdrop panel shows, even with the popup itself hidden, the steps do nothing.
    shown.setVisible(false);
    // The popup and its backdrop are separate components, and hiding the popup directly leaves the
    // backdrop up. Hide, called further down, takes both away and so allows stepping again.
    ASSERT_TRUE(shown.GetTransparentPanel().isVisible());
    toolbar.LoadNextPreset();
    EXPECT_FALSE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    shown.Hide();
    ASSERT_FALSE(shown.GetTransparentPanel().isVisible());
    toolbar.LoadNextPreset();
    EXPECT_TRUE(toolbar.isTimerRunning(BrowserToolbarPreset::kLoadTimer));
}

TEST_F(ToolbarOverBrowser, AFailedSignatureSwitchesPreviewModeOnAndDisablesTheSaveEntries)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    std::vector<int> preview;
    toolbar.GetSignalAs<void(int)>("IsPreviewMode")->connect([&](int on) { preview.push_back(on); });
    const char* guarded[] = {"Save Preset", "Save Preset As...", "Save as Opening Preset", "Import...",
                             "Export Preset...", "Export Bank"};
    for (const bool invalid : {true, false}) {
        SCOPED_TRACE(invalid ? "invalid" : "valid");
        manager.SetSignatureInvalid(invalid);
        preview.clear();
        // The change of the current preset is what makes the toolbar look at the signature flag.
        // It emits the signal once per change, with 1 for a failed signature and 0 for a valid
        // one.
        MakeCurrent("Lead");
        EXPECT_EQ(preview, std::vector<int>({invalid ? 1 : 0}));
        toolbar.OpenSettingsMenu();
        for (const char* text : guarded) {
            SCOPED_TRACE(text);
            const ToolbarOverBrowserEntry* entry = Shown(text);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->enabled, !invalid);
        }
        // The submenu title stays usable even while the export entries are disabled, so the user
        // can still open it and see them.
        ASSERT_NE(Shown("Export"), nullptr);
        EXPECT_TRUE(Shown("Export")->enabled);
    }
}

TEST_F(ToolbarOverBrowser, TheQuickMenuListsThePresetsByTypeAndAPickLoadsAfterTheDelay)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    std::vector<ToolbarOverBrowserEntry> entries;
    std::vector<std::string> submenus;
    // A local choice that hides the fixture's list of files. The quick menu's callback below reads
    // this one and ignores pick.
    std::string chosen = "Lead";
    toolbar.GetPresetQuickMenu().runMenu = [&](const juce::PopupMenu& menu, juce::Component* anchor, int width) {
        EXPECT_EQ(anchor, toolbar.GetPresetButton());
        EXPECT_EQ(width, toolbar.GetPresetButton()->getWidth());
        entries.clear();
        submenus.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
            submenus.push_back(it.getItem().text.toStdString());
        // A submenu title has the same text as a preset here, for example Lead, and its id is 0.
        // Asking for an id above 0 makes sure that the preset and not the title is answered.
        for (const ToolbarOverBrowserEntry& entry : ToolbarOverBrowserEntries(menu))
            if (entry.text == chosen && entry.id > 0)
                return entry.id;
        // Filled only when the menu is dismissed; after a pick the list remains empty.
        entries = ToolbarOverBrowserEntries(menu);
        return 0;
    };
    // Dismissed: the entries, the types in the order met (names sorted), the current preset ticked.
    chosen.clear();
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(submenus, std::vector<std::string>({"Bass", "Keys", "Lead"}));
    std::vector<std::string> texts;
    for (const ToolbarOverBrowserEntry& entry : entries) {
        texts.push_back(entry.text);
        if (entry.text == "Keys" && entry.id > 0) {
            EXPECT_TRUE(entry.ticked);
        }
    }
    EXPECT_EQ(texts, std::vector<std::string>({"Bass", "Bass", "Show All Bass", "Keys", "Init", "Keys",
                                               "Show All Keys", "Lead", "Lead", "Show All Lead"}));
    // The four presets have the ids 1 to 4, and the "Show All" entries come after them. This limit
    // is what separates a preset from a filter entry.
    EXPECT_EQ(toolbar.GetPresetQuickMenu().GetLastPresetEntry(), 4);
    EXPECT_FALSE(toolbar.GetPresetButton()->GetToggleState());
    EXPECT_TRUE(manager.loader->requests.empty());

    // A pick shows the name and loads after the delay.
    chosen = "Lead";
    Click("Toolbar_Preset_Preset");
    EXPECT_EQ(toolbar.GetPresetButton()->GetText(), "Lead");
    EXPECT_EQ(browser->GetSelectedPresetId().name, "Lead");
    ASSERT_TRUE(manager.loader->requests.empty());
    // Up to here the pick has changed the shown name and the selection only. Firing the timer by
    // hand sends the single request for it.
    toolbar.timerCallback(BrowserToolbarPreset::kLoadTimer);
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    EXPECT_EQ(NormalizePath(manager.loader->requests[0].path.string(), true), toolbar.GetSelectedPath());
    EXPECT_EQ(std::filesystem::path(toolbar.GetSelectedPath()).filename().string(), "Lead");
}

TEST_F(ToolbarOverBrowser, AQuickMenuPickOutsideTheListClearsTheFiltersAndATypeEntryFiltersByIt)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    int selectedInToolbar = 0;
    toolbar.GetSignalAs<void()>("PresetSelectedInToolbar")->connect([&] { ++selectedInToolbar; });
    std::string chosen;
    toolbar.GetPresetQuickMenu().runMenu = [&](const juce::PopupMenu& menu, juce::Component*, int) {
        for (const ToolbarOverBrowserEntry& entry : ToolbarOverBrowserEntries(menu))
            if (entry.text == chosen && entry.id > 0)
                return entry.id;
        return 0;
    };
    browser->GetBanksController().SetSelectedItems({"Mine"}, false);
    browser->UpdatePresetList(true, false);
    // Init belongs to the other bank and is now hidden from the list, yet the quick menu still
    // offers it, as no type filter is set.
    ASSERT_EQ(RowNames().size(), 3u);

    chosen = "Init";
    toolbar.OnPresetButtonClicked();
    EXPECT_EQ(selectedInToolbar, 1);
    EXPECT_TRUE(browser->GetBanksController().GetSelection().empty());
    // Taking a preset from outside the list clears the bank filter, so all four presets are listed
    // again and the selected one is among them.
    EXPECT_EQ(RowNames().size(), 4u);
    EXPECT_EQ(browser->GetSelectedPresetId().name, "Init");

    // A preset of the list is taken without touching the filters.
    chosen = "Bass";
    toolbar.OnPresetButtonClicked();
    // The count has not moved, because Bass was already in the list and the filters could stay.
    EXPECT_EQ(selectedInToolbar, 1);
    EXPECT_EQ(browser->GetSelectedPresetId().name, "Bass");

    chosen = "Show All Keys";
    toolbar.OnPresetButtonClicked();
    EXPECT_EQ(selectedInToolbar, 2);
    EXPECT_EQ(browser->GetTypesController().GetSelectedItems(), std::vector<std::string>({"Keys"}));
    std::vector<std::string> rows = RowNames();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, std::vector<std::string>({"Init", "Keys"}));
    // With a type filter the menu lists the result list only.
    chosen.clear();
    toolbar.OnPresetButtonClicked();
    EXPECT_TRUE(toolbar.GetPresetQuickMenu().GetMode());
    // Two presets have the type Keys, so the ids of presets end at 2 once the menu keeps to the
    // filtered list.
    EXPECT_EQ(toolbar.GetPresetQuickMenu().GetLastPresetEntry(), 2);
}

TEST_F(ToolbarOverBrowser, AddToPlaylistAppendsThePresetToThePlaylistFileAndRows)
{
    MakeCurrent("Keys");
    BrowserToolbarPreset& toolbar = Built();
    pick = "Gig";
    // Without playlists the submenu holds the new-playlist entry only.
    toolbar.ShowPresetMenu();
    EXPECT_EQ(Shown("Gig"), nullptr);
    ASSERT_NE(Shown("+ New Playlist"), nullptr);

    auto playlists = std::make_shared<IPlaylistController>(&model, &manager, browser.get());
    browser->SetPlaylistController(playlists);
    std::string name = "Gig";
    std::string error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {})) << error;
    // The pick was set to the playlist's name at the start, so opening the menu also adds the
    // current preset. The first time there was no such entry and the menu was dismissed.
    toolbar.ShowPresetMenu();
    ASSERT_NE(Shown("Gig"), nullptr);
    EXPECT_TRUE(Shown("Gig")->enabled);

    // A playlist is identified by its name together with the instrument id as text.
    const std::string key = model.GetPlaylistKey("Gig", std::to_string(kOwnInstrumentId));
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Playlist_Presets WHERE playlist_key = ?", {key}), 1);
    const std::filesystem::path json = model.GetDatabaseFolder() / GetInstrumentName(kOwnInstrumentId, true) /
                                       "Playlists" / "Gig" / "Gig.json";
    std::ifstream in(json);
    std::stringstream text;
    text << in.rdbuf();
    // The searched text has no space after the colon, so it also depends on the file being written
    // in compact form.
    EXPECT_NE(text.str().find("\"name\":\"Keys\""), std::string::npos) << text.str();
    // The playlist controller was given plain pointers to the model, the manager and the browser,
    // so the browser lets go of it while all three still exist.
    browser->SetPlaylistController(nullptr);
}

TEST_F(ToolbarOverBrowser, TheBackgroundPictureFollowsTheTypeAndTheNameHash)
{
    // The resources folder is a setting of a process-wide object, so the old value is kept and put
    // back for the tests that follow.
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    const std::string resources = folder.path + "/res/";
    const std::string sizeFolder = VellmarImageManager::GetInstance().GetSizeFolder();
    // Three numbered folders give Bass a count of 3. Keys has a folder without numbered ones and
    // gets 0, and a type without a folder does not appear in the counts at all.
    for (const char* variant : {"Bass/1", "Bass/2", "Bass/3", "Keys"})
        std::filesystem::create_directories(resources + "images/ombrel8_images/bmp/" + sizeFolder + "/preset_bg/" +
                                            variant);
    Resources::GetInstance().SetResourcesFolder(resources);
    BrowserToolbarPreset& toolbar = Built();
    // The folders are counted while the toolbar is built, so the setting can be restored right
    // afterwards. The paths checked below still start with the temporary folder, which means the
    // toolbar has kept it.
    Resources::GetInstance().SetResourcesFolder(previous);
    EXPECT_EQ(toolbar.GetBackgroundCounts(), (std::map<std::string, int>{{"Bass", 3}, {"Keys", 0}}));
    const std::string prefix = resources + "images/ombrel8_images/bmp/__SIZE__/preset_bg/";
    PresetDataId identity;
    identity.type = "Bass";
    identity.name = "a"; // FNV-1a 64 of "a" is 0xaf63dc4c8601ec8c: 1 modulo 3, variant 2
    EXPECT_EQ(toolbar.GetBackgroundImagePath(identity), prefix + "Bass/2/PRESET-INFO.png");
    EXPECT_EQ(toolbar.GetBackgroundImagePath(identity), toolbar.GetBackgroundImagePath(identity));
    identity.type = "Keys";
    // A count of 0 leads to the default picture, just like the unknown type Pad below, so the name
    // hash is not used to choose among zero variants.
    EXPECT_EQ(toolbar.GetBackgroundImagePath(identity), prefix + "Default/PRESET-INFO.png");
    identity.type = "Pad";
    EXPECT_EQ(toolbar.GetBackgroundImagePath(identity), prefix + "Default/PRESET-INFO.png");
}

TEST_F(ToolbarOverBrowser, TheMainToolbarPreparesItsTwelveCentredIconGlyphs)
{
    BrowserToolbarPreset& toolbar = Built();
    // A sample of the indices that includes the first and the last. The texts are given as UTF-8
    // bytes, which is also what GetText answers.
    const std::pair<size_t, const char*> glyphs[] = {{0, "\xEE\xA8\x9C"}, {2, "\xEE\xA8\x9A"}, {5, "\xEE\xAC\xAB"},
                                                     {6, "\xEE\xA4\x8E"}, {11, "\xEE\xA7\xB5"}};
    for (const auto& [index, text] : glyphs) {
        SCOPED_TRACE(index);
        EXPECT_EQ(toolbar.GetIconGlyph(index).GetText(), text);
        EXPECT_EQ(toolbar.GetIconGlyph(index).GetJustification(), juce::Justification::centred);
    }
}

// Each of the twelve icon glyphs inks its cell when drawn in the font the
// toolbar gave it, the product's "Vellmar.ttf".
TEST_F(ToolbarOverBrowser, EveryIconGlyphOfTheToolbarDrawsInTheIconFont)
{
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
    // Fonts are held by a process-wide object that an earlier test may have set up with another
    // resources folder. Destroying it makes the toolbar below load the icon font from the folder
    // just set.
    AFont::DestroyInstance();
    {
        BrowserToolbarPreset& toolbar = Built();
        constexpr int kCell = 40;
        // One row of square cells, 40 pixels each, so twelve glyphs make an image 480 pixels wide.
        juce::Image strip(juce::Image::ARGB, kCell * static_cast<int>(BrowserToolbarPreset::kIconGlyphCount), kCell,
                          true);
        juce::Graphics g(strip);
        g.fillAll(juce::Colours::white);
        for (size_t i = 0; i < BrowserToolbarPreset::kIconGlyphCount; ++i) {
            SCOPED_TRACE(i);
            const TextDrawable& glyph = toolbar.GetIconGlyph(i);
            EXPECT_EQ(glyph.GetFont().getTypefaceName(), "Vellmar");
            const juce::Rectangle<int> cell(kCell * static_cast<int>(i), 0, kCell, kCell);
            g.setColour(juce::Colours::black);
            g.setFont(glyph.GetFont().withHeight(kCell * 0.8f));
            g.drawText(juce::String::fromUTF8(glyph.GetText().c_str()), cell, juce::Justification::centred, false);
            int ink = 0;
            for (int y = 0; y < kCell; ++y)
                for (int x = cell.getX(); x < cell.getRight(); ++x)
                    ink += strip.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
            EXPECT_GT(ink, kCell);
        }
        // The image is written out for viewing only when the environment variable names a folder;
        // the result of the test does not depend on it.
        if (const char* pictures = std::getenv("KESTROLYN_TEST_PICTURES")) {
            juce::FileOutputStream out(juce::File(pictures).getChildFile("toolbar-icons.png"));
            juce::PNGImageFormat().writeImageToStream(strip, out);
        }
    }
    // Fonts loaded from this folder must not remain for later tests, so the object is destroyed
    // again before the old folder is restored.
    AFont::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(previous);
}

TEST_F(ToolbarOverBrowser, WhileAPlaylistEntryIsCurrentTheStepsGoThroughThePlaylist)
{
    BrowserToolbarPreset& toolbar = Built();
    auto playlists = std::make_shared<IPlaylistController>(&model, &manager, browser.get());
    browser->SetPlaylistController(playlists);
    std::vector<std::string> loaded;
    // Entries are loaded through this callback instead of the browser, so the test sees which
    // entry was asked for without any request to the loader.
    playlists->SetPresetLoader([&](const Playlists::Entry& entry) {
        loaded.push_back(entry.name);
        return true;
    });
    OpenGigPlaylist(*playlists);
    ASSERT_TRUE(playlists->SelectRow(1, false));
    // The callback does not change the current preset, so the test builds what a loaded entry
    // would look like: the entry's name, the playlist as its bank and the mark of a playlist
    // preset. The toolbar needs this to step through the playlist.
    PresetData entry;
    entry.id.name = loaded.back();
    entry.id.bankName = "Gig";
    entry.id.instrumentId = kOwnInstrumentId;
    entry.id.playlistPreset = 1;
    manager.SetCurrentPreset(entry, 0);

    toolbar.LoadNextPreset();
    EXPECT_EQ(playlists->GetCurrentRow(), 2);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_NE(loaded[1], loaded[0]);
    EXPECT_TRUE(toolbar.GetSelectedPath().empty()); // the result list was not stepped
    toolbar.LoadPreviousPreset();
    EXPECT_EQ(playlists->GetCurrentRow(), 1);
    ASSERT_EQ(loaded.size(), 3u);
    // Rows 1, 2 and 1 were loaded in turn, so the third name equals the first and differs from the
    // second.
    EXPECT_EQ(loaded[2], loaded[0]);

    // A preset outside the playlist steps through the result list again.
    MakeCurrent("Bass");
    // The identity now comes from the result list and is not marked as a playlist preset, so the
    // step selects a row there and sets a path again.
    toolbar.LoadNextPreset();
    EXPECT_FALSE(toolbar.GetSelectedPath().empty());
    browser->SetPlaylistController(nullptr);
}

// ---- The browser controller's loads

TEST_F(ToolbarOverBrowser, ALoadWhileTheInfoPanelWritesItsEditIsRefusedAndLogged)
{
    testsupport::LogCapture capture("preset 3\n");
    const std::string path = model.resultRows.front().filePath;
    {
        // The object marks the edit for as long as it lives, that is to the end of this block. The
        // loads refused inside the block are accepted again after it.
        const PresetBrowserController::InfoPanelEdit editing(*browser);
        EXPECT_TRUE(browser->IsInfoPanelEditing());
        // Both overloads are tried, the one that starts with a bool and the one that starts with a
        // number, and then the emptying of a part. Each must be refused, which is why three log
        // lines are expected.
        EXPECT_EQ(browser->LoadPresetFromPath(false, 0, path, 3), kPresetNotLoaded);
        EXPECT_EQ(browser->LoadPresetFromPath(1, 0, path, 3, false), kPresetNotLoaded);
        EXPECT_EQ(browser->LoadPresetFromPath(1, 1, "", 3, false), kPresetNotLoaded); // emptying a part
    }
    EXPECT_TRUE(manager.loader->requests.empty());
    // The log lines can be counted only if this level is active; the refusals themselves are
    // checked in any case.
    if (testsupport::LogCapture::Active("preset", 3)) {
        EXPECT_EQ(capture.Matching(3, "Do not load the preset when we changed its info through the info panel").size(),
                  3u);
    }
    EXPECT_FALSE(browser->IsInfoPanelEditing());
    EXPECT_EQ(browser->LoadPresetFromPath(false, 0, path, 3), kPresetLoaded);
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    EXPECT_EQ(manager.loader->requests[0].readFlags, 1u);
}

TEST_F(ToolbarOverBrowser, AnEmptyPathLoadsNothingAndARelativeOneIsTakenBelowThePresetRoot)
{
    auto playlists = std::make_shared<PlaylistController>(&model, &manager, browser.get());
    browser->SetPlaylistController(playlists);
    ASSERT_EQ(OpenGigPlaylist(*playlists).size(), 2u);
    ASSERT_TRUE(playlists->SelectRow(1, false));
    // Selecting the row loaded its preset through the browser, so that request is dropped before
    // the loads under test.
    manager.loader->requests.clear();

    EXPECT_EQ(browser->LoadPresetFromPath(false, 0, "", 3), kPresetNotLoaded);
    EXPECT_TRUE(manager.loader->requests.empty());
    EXPECT_EQ(playlists->GetCurrentRow(), 1) << "nothing loaded, so the playlist entry stays current";

    const std::string existing = model.resultRows.front().filePath;
    browser->LoadPresetFromPath(false, 0, existing, 3);
    browser->LoadPresetFromPath(false, 0, "Tours/Step 1.kpst", 3);
    ASSERT_EQ(manager.loader->requests.size(), 2u);
    EXPECT_EQ(manager.loader->requests[0].path, std::filesystem::path(existing));
    // The root path and the relative path are joined without adding a separator, so the root has
    // to end with one.
    EXPECT_EQ(manager.loader->requests[1].path, std::filesystem::path(GetPresetRootPath() + "Tours/Step 1.kpst"));
    browser->SetPlaylistController(nullptr);
}

TEST_F(ToolbarOverBrowser, ALoadIntoTheWholePresetDeselectsThePlaylistEntryButThePlaylistsOwnLoadKeepsIt)
{
    auto playlists = std::make_shared<PlaylistController>(&model, &manager, browser.get());
    browser->SetPlaylistController(playlists);
    const std::vector<std::string> paths = OpenGigPlaylist(*playlists);
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_TRUE(playlists->SelectRow(1, false)); // loads through the browser controller
    ASSERT_EQ(manager.loader->requests.size(), 1u);
    EXPECT_EQ(playlists->GetCurrentRow(), 1);
    EXPECT_FALSE(playlists->GetCurrentEntryUuid().empty());

    // A part load leaves the entry current; a whole-preset load does not.
    EXPECT_EQ(browser->LoadPresetFromPath(false, 1, paths[0], 3), kPresetLoaded);
    EXPECT_EQ(playlists->GetCurrentRow(), 1);
    EXPECT_EQ(browser->LoadPresetFromPath(false, 0, paths[0], 3), kPresetLoaded);
    EXPECT_EQ(playlists->GetCurrentRow(), -1);
    EXPECT_TRUE(playlists->GetCurrentEntryUuid().empty());
    browser->SetPlaylistController(nullptr);
}

// ---- The quick menu alone

PresetPopupMenu::Item PresetPopupMenuTestItem(const std::string& name, const std::string& type,
                                              const std::string& subtype, std::vector<std::string> characteristics = {})
{
    PresetPopupMenu::Item item;
    item.identity.name = name;
    item.identity.bankName = "Mine";
    item.identity.type = type;
    item.identity.subtype = subtype;
    // The path is made up from the name and no such file exists; the menu only hands it back after
    // a pick.
    item.path = "/presets/" + name;
    item.characteristics = std::move(characteristics);
    return item;
}

struct PresetPopupMenuTestEntry
{
    std::string text;
    int id;
    bool ticked;
};

// Without recursion the walk gives the top level alone, that is the types. With it, each title is
// followed by the contents of its submenu.
std::vector<PresetPopupMenuTestEntry> PresetPopupMenuTestWalk(const juce::PopupMenu& menu, bool recursive)
{
    std::vector<PresetPopupMenuTestEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, recursive); it.next();)
        if (!it.getItem().isSeparator)
            entries.push_back({it.getItem().text.toStdString(), it.getItem().itemID, it.getItem().isTicked});
    return entries;
}

// The order is neither sorted nor grouped by name, so the order as met, Pad, Keys, Bass, can be
// told from the sorted one. Keys has two subtypes, and one of its presets has two characteristics,
// which the cases below depend on.
const std::vector<PresetPopupMenu::Item> kPresetPopupMenuTestItems = {
    PresetPopupMenuTestItem("Pad1", "Pad", "Soft", {"Warm"}),
    PresetPopupMenuTestItem("Keys1", "Keys", "EP"),
    PresetPopupMenuTestItem("Keys2", "Keys", "Organ", {"Bright", "Dark"}),
    PresetPopupMenuTestItem("Bass1", "Bass", "Sub"),
};

TEST(PresetPopupMenu, TypesSubtypesAndShownCharacteristicsFollowTheConfiguration)
{
    const struct
    {
        const char* label;
        bool showSubtype;
        bool preserveOrder;
        const char* subtypeTypes;
        std::vector<std::string> top;
        std::vector<std::string> keys; // the walk of the "Keys" submenu
    } cases[] = {
        {"order met, subtypes for Keys", false, true, "Keys, Lead", {"Pad", "Keys", "Bass"},
         {"Keys", "EP", "Keys1", "Show All EP", "Organ", "Keys2 (Dark)", "Show All Organ", "Show All Keys"}},
        {"sorted, no subtypes", false, false, "", {"Bass", "Keys", "Pad"},
         {"Keys", "Keys1", "Keys2 (Dark)", "Show All Keys"}},
        {"subtypes everywhere", true, false, "", {"Bass", "Keys", "Pad"},
         {"Keys", "EP", "Keys1", "Show All EP", "Organ", "Keys2 (Dark)", "Show All Organ", "Show All Keys"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        PresetPopupMenu menu;
        // The second argument lists the characteristics that may be shown. Keys2 has Bright and
        // Dark, of which only Dark is on the list, so its entry reads "Keys2 (Dark)".
        menu.Configure(row.showSubtype, "Warm,Dark", row.preserveOrder, row.subtypeTypes);
        PresetDataId current = kPresetPopupMenuTestItems[2].identity;
        menu.SetCurrentIdentity(current);
        const juce::PopupMenu built = menu.BuildMenu(kPresetPopupMenuTestItems);
        std::vector<std::string> top;
        for (const auto& entry : PresetPopupMenuTestWalk(built, false)) {
            top.push_back(entry.text);
            // The current preset is Keys2, so its type is ticked at the top level and the other
            // types are not.
            EXPECT_EQ(entry.ticked, entry.text == "Keys") << entry.text;
        }
        EXPECT_EQ(top, row.top);
        std::vector<std::string> keys;
        bool inKeys = false;
        for (const auto& entry : PresetPopupMenuTestWalk(built, true)) {
            // An entry with id 0 that is named among the types starts a new type, and the flag
            // turns on or off there. A subtype title such as EP has the id 0 too, but it is not in
            // that list and so does not end the collection.
            if (entry.id == 0 && std::find(row.top.begin(), row.top.end(), entry.text) != row.top.end())
                inKeys = entry.text == "Keys";
            if (inKeys)
                keys.push_back(entry.text);
            if (entry.text == "Keys2 (Dark)") {
                EXPECT_TRUE(entry.ticked);
            }
        }
        EXPECT_EQ(keys, row.keys);
        EXPECT_EQ(menu.GetLastPresetEntry(), 4);
    }
}

TEST(PresetPopupMenu, APickNamesThePresetOrTheFilterEntryAndDismissingKeepsNothing)
{
    PresetPopupMenu menu;
    menu.Configure(false, "", true, "Keys");
    const juce::PopupMenu built = menu.BuildMenu(kPresetPopupMenuTestItems);
    // The id of the filter entry is looked up by its text, because it depends on how many presets
    // and other filter entries come before it.
    int organ = 0;
    for (const auto& entry : PresetPopupMenuTestWalk(built, true))
        if (entry.text == "Show All Organ")
            organ = entry.id;
    ASSERT_GT(organ, menu.GetLastPresetEntry());

    // 0 is the answer of a dismissed menu; -1 and 1000 lie outside the ids that were given out.
    // None of them counts as a pick.
    EXPECT_FALSE(menu.TakePick(0));
    EXPECT_FALSE(menu.TakePick(-1));
    EXPECT_FALSE(menu.TakePick(1000));

    // Ids follow the order of the menu starting at 1: Pad1 is 1, Keys1 is 2, Keys2 is 3 and Bass1
    // is 4.
    ASSERT_TRUE(menu.TakePick(2));
    EXPECT_EQ(menu.GetChosenIdentity().name, "Keys1");
    EXPECT_EQ(menu.GetChosenPath(), "/presets/Keys1");
    EXPECT_EQ(menu.GetChosenType(), "Keys");
    EXPECT_EQ(menu.GetChosenSubtype(), "EP");

    ASSERT_TRUE(menu.TakePick(organ));
    // The filter entry must clear the name and path left by the pick of Keys1 and set type and
    // subtype only. An empty path is thus how a caller tells a filter from a preset.
    EXPECT_TRUE(menu.GetChosenIdentity().name.empty());
    EXPECT_TRUE(menu.GetChosenPath().empty());
    EXPECT_EQ(menu.GetChosenType(), "Keys");
    EXPECT_EQ(menu.GetChosenSubtype(), "Organ");
    EXPECT_TRUE(menu.ShowsSubtypesOf("Keys"));
    EXPECT_FALSE(menu.ShowsSubtypesOf("Pad"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
