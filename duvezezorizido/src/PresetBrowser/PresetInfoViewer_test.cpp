// The browser's information panel built from GUI XML over a real browser
// controller and database on preset files in a temporary preset root.
#include "duvezezorizido/src/PresetBrowser/PresetInfoViewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Json/TagFile.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// It stands in for the parameter side without holding state: applying a preset reports success and
// leaves its arguments alone, building one reports failure, and there are no parameter ids.
// Nothing in these tests can therefore depend on parameter values.
class PresetInfoViewerWrapper : public IPresetParamWrapper
{
public:
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData&, uint32_t, bool) override { return true; }
    bool BuildPresetFromParameters(PresetData&, uint32_t) override { return false; }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }
};

class PresetInfoViewerManager : public IPresetManager
{
public:
    // The wrapper is set before the loader is constructed on this manager, so the loader never
    // sees the manager without one. The loader receives a reference to the manager, which ties its
    // life to this object.
    PresetInfoViewerManager()
    {
        mPresetParamWrapper = std::make_unique<PresetInfoViewerWrapper>();
        mPresetLoader = std::make_unique<PresetLoader>(*this);
    }
};

// Plain C strings keep this a literal type, so the table below can be constexpr.
struct PresetInfoViewerFixturePreset
{
    const char* name;
    const char* comment;
    const char* designer;
    const char* subtype;
    const char* mood;
};

// The two presets share bank and type but differ in name, designer, subtype and mood, and only
// Alpha has an empty comment. The tests of several selected presets rely on exactly this mix, so
// changing a value here changes which fields count as equal, differing or merged.
constexpr PresetInfoViewerFixturePreset kPresetInfoViewerPresets[] = {
    {"Alpha", "", "Ann", "Warm Pad", "Dark"},
    {"Bravo", "warm pad", "Bob", "Bright Pad", "Bright"},
};

// The inner text box takes the combobox's title plus " text", so "Info Type" at y 80 gives a
// combobox "Info Type" holding "Info Type text". Tests look the widgets up by these titles.
// Without the text box the combobox has to show its entry itself.
std::string PresetInfoViewerCombobox(const std::string& title, int y, bool textBox = true)
{
    return R"(<browsercombobox title=")" + title + R"(" x="0" y=")" + std::to_string(y) + R"(" w="200" h="20" item-type="Other">)" +
           (textBox ? R"(<textbox title=")" + title + R"( text" x="0" y="0" w="180" h="20" editable="1"/>)" : "") +
           "</browsercombobox>";
}

// The panel's parts; with controls, the sound designer is a combobox and the
// type and subtype comboboxes (with text boxes, or showing their own text as
// the editor's do), the "Mood" characteristic list and the "Genre"
// characteristic combobox (no text box) are there too; the editor's message
// popup, which the list needs, is beside the panel.
std::string PresetInfoViewerXml(const std::string& extra = {}, bool controls = false, bool typeTextBoxes = true)
{
    // The extra string is pasted as it is into the panel's opening tag, after a space, so callers
    // pass complete attributes such as editable-characteristics="false". An empty string leaves
    // the defaults in force.
    return guitest::kMessagePopup + R"(<preset-viewer title="Info" x="0" y="0" w="300" h="200" )" + extra + ">" +
           R"(<textbox title="Info Name" x="0" y="0" w="200" h="20" editable="1"/>)"
           R"(<textbox title="Info Comment" x="0" y="20" w="200" h="20" editable="1" empty-text="No comment"/>)" +
           (controls ? PresetInfoViewerCombobox("Info Sound Designer", 40)
                     : R"(<textbox title="Info Sound Designer" x="0" y="40" w="200" h="20" editable="1"/>)") +
           R"(<browsercombobox title="Info Pack" x="0" y="60" w="200" h="20" item-type="Packs">)"
           R"(<textbox title="Info Pack text" x="0" y="0" w="180" h="20" editable="1"/></browsercombobox>)" +
           (controls ? PresetInfoViewerCombobox("Info Type", 80, typeTextBoxes) +
                           PresetInfoViewerCombobox("Info Subtype", 100, typeTextBoxes) +
                           R"(<simplefilledcomponent title="Info Characteristics Mood" x="0" y="120" w="300" h="40")"
                           R"( item-h="20"/>)"
                           R"(<browsercombobox title="Info Characteristics Genre" x="0" y="160" w="200" h="20")"
                           R"( item-type="Other"/>)"
                     : std::string()) +
           "</preset-viewer>";
}

// Two user presets of the bank "Mine", catalogued with their characteristics.
struct PresetInfoViewerTest : testing::Test
{
    // The controller needs the manager and the model attached before presets are added, and each
    // file is written before its row is, under the same normalized path that ReadBack later
    // searches for. The closing list update fills model.resultRows, on which RowOf and every row
    // index in the tests depend.
    PresetInfoViewerTest()
    {
        // The first call creates JUCE's message manager and makes the calling thread the message
        // thread, which has to happen before any component is built.
        juce::MessageManager::getInstance();
        browser = std::make_shared<PresetBrowserController>(databasePath, manager, std::vector<std::string>{});
        manager.SetBrowserController(browser);
        browser->SetModel(&model);
        for (const PresetInfoViewerFixturePreset& fixture : kPresetInfoViewerPresets) {
            PresetData preset;
            preset.id.name = fixture.name;
            preset.id.bankName = "Mine";
            preset.id.type = "Pad";
            preset.id.subtype = fixture.subtype;
            preset.id.soundDesigner = fixture.designer;
            preset.id.comment = fixture.comment;
            preset.id.instrumentId = kOwnInstrumentId;
            preset.id.characteristics["Mood"] = {fixture.mood};
            const std::filesystem::path path = root / "Kestrolyn One/User/Mine" / fixture.name;
            // These checks are EXPECT and not ASSERT because a fatal assertion returns from its
            // function with a void return, which a constructor does not allow. A failed write is
            // therefore reported and the set-up carries on.
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
            EXPECT_NE(browser->AddPresetToDatabase(preset.id, NormalizePath(path.string(), false), 1, true), 0);
        }
        browser->UpdatePresetList(true, false);
    }
    // The controller is detached while it and the manager are both alive. The members then go in
    // reverse order of declaration, so the browser pointer is released before the manager and the
    // model it was set up with.
    ~PresetInfoViewerTest() override { manager.SetBrowserController(nullptr); }

    // Builds the tree and redirects the panel's error display into the fixture's errors, each
    // entry as "title: message", for example "Error: The type No Such Type is not offered". The
    // callback captures the fixture, which outlives a tree local to a test. Tests that build twice
    // share one errors list, so they must clear it where they count entries.
    PresetInfoViewer& Built(guitest::Tree& tree)
    {
        EXPECT_EQ(tree.Build(), "");
        auto& viewer = tree.As<PresetInfoViewer>("Info");
        viewer.showError = [this](const std::string& title, const std::string& message) {
            errors.push_back(title + ": " + message);
        };
        return viewer;
    }
    // Answers the index in the current result list, or -1 if the name is not listed. Indexes hold
    // only until the list is filled again, so callers look them up just before use instead of
    // keeping them.
    int RowOf(const std::string& name) const
    {
        for (size_t i = 0; i < model.resultRows.size(); ++i)
            if (model.resultRows[i].identity.name == name)
                return static_cast<int>(i);
        return -1;
    }
    // Loads the named preset and shows it.
    void LoadAndShow(PresetInfoViewer& viewer, const std::string& name)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the panel unrefreshed. An unknown name arrives here as row -1.
        ASSERT_TRUE(browser->LoadResultRow(RowOf(name)));
        viewer.Refresh();
    }
    // A fresh lookup of the preset by its path, as the database holds it.
    PresetInfoLookup ReadBack(const std::string& name)
    {
        // The lookup is a new one built on the controller, not the panel's own, so a value the
        // panel merely displays cannot pass for a stored one. Finding the key by name and path
        // comes first, since loading the record needs the keys it leaves in info.keys.
        PresetInfoLookup lookup(*browser);
        PresetInfoRecord description;
        description.name = name;
        description.filePath = NormalizePath((root / "Kestrolyn One/User/Mine" / name).string(), false);
        lookup.FindPresetKey(description);
        std::vector<int32_t> keys;
        // The keys are held as text while Load takes integers. std::stoi throws on text that is no
        // number, so a malformed key ends the test with an error. With no match the list stays
        // empty, which tests catch by checking the number of keys.
        for (const std::string& key : lookup.info.keys)
            keys.push_back(std::stoi(key));
        lookup.info.Load(keys, *browser);
        lookup.LoadCharacteristics(lookup.info.characteristics, -1);
        return lookup;
    }
    std::string Text(guitest::Tree& tree, const std::string& name) { return tree.Widget(name).GetText(); }
    // Picks the item from the combobox's menu as a click on it would.
    static void Pick(BrowserCombobox& combobox, const std::string& item)
    {
        // JUCE reports a dismissed menu as 0, so item ids start at 1. With the items "Ann" and
        // "Bob", picking "Bob" finds offset 1 and answers 2. An item that is not offered answers 0
        // and acts like closing the menu, so a mistyped name shows up as an edit that never
        // happened.
        combobox.runMenu = [&combobox, item](juce::PopupMenu&, const juce::PopupMenu::Options&) {
            const std::vector<std::string>& items = combobox.GetItems();
            const auto found = std::find(items.begin(), items.end(), item);
            return found == items.end() ? 0 : static_cast<int>(found - items.begin()) + 1;
        };
        combobox.OpenDropDown();
    }
    // Toggles the item in a multiple-choice combobox's menu as a click on it
    // would; answers the items the menu showed ticked.
    static std::vector<std::string> Toggle(BrowserCombobox& combobox, const std::string& item)
    {
        // The ticks are read from the menu itself while it is open, before the choice is handed
        // back, so the answer is the state before the toggle. The chosen id also comes from the
        // menu entry and not from a position. It stays 0, a dismissed menu, when no entry has the
        // given text.
        std::vector<std::string> ticked;
        combobox.runMenu = [&](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            int chosen = 0;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
                const juce::PopupMenu::Item& entry = it.getItem();
                if (entry.isTicked)
                    ticked.push_back(entry.text.toStdString());
                if (entry.text.toStdString() == item)
                    chosen = entry.itemID;
            }
            return chosen;
        };
        combobox.OpenDropDown();
        return ticked;
    }
    // Names of the files in the bank's folder.
    std::vector<std::string> BankFiles() const
    {
        // Directory iteration has no defined order, so the names are sorted to make two listings
        // comparable. Comparing the whole listing also reveals temporary files left beside the
        // presets.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root / "Kestrolyn One/User/Mine"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Raw contents are compared where a file must not have been rewritten at all. Reading it as a
    // preset would hide a change that parses to the same values.
    std::string Bytes(const std::string& name) const
    {
        return testsupport::ReadFile((root / "Kestrolyn One/User/Mine" / name).string());
    }
    // The names of the result rows after a search by type and characteristic.
    std::vector<std::string> Found(const std::string& type, const std::string& characteristic)
    {
        // The names are copied out before the selections are cleared, because the second update
        // refills resultRows. That update leaves the list unfiltered again, so RowOf finds both
        // presets after a search.
        browser->GetTypesController().SetSelectedItems({type}, false);
        browser->GetStylesController().SetSelectedItems({characteristic}, false);
        browser->UpdatePresetList(true, false);
        std::vector<std::string> names;
        for (const auto& row : model.resultRows)
            names.push_back(row.identity.name);
        browser->GetTypesController().ClearSelection(false);
        browser->GetStylesController().ClearSelection(false);
        browser->UpdatePresetList(true, false);
        return names;
    }
    // This is the text JUCE's editor paints while it is empty, not its content. A field showing a
    // placeholder still answers "" to GetText.
    static std::string Placeholder(TextBox& box) { return box.GetEditor().getTextToShowWhenEmpty().toStdString(); }
    PresetData File(const std::string& name) const
    {
        PresetData file;
        // A function that returns a value cannot use ASSERT, so a failed read is reported here and
        // the caller compares against whatever the record then holds.
        EXPECT_TRUE(PresetData::ReadPresetFile(root / "Kestrolyn One/User/Mine" / name, file, 0));
        return file;
    }

    // The order of declaration matters, since members are initialized from top to bottom. The
    // folder comes first, root and the database path derive from it, and the environment variable
    // is set before the model is built. The browser pointer stays empty until the constructor's
    // body fills it.
    testsupport::TempFolder folder;
    std::filesystem::path root{folder.path};
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string databasePath = (root / "db.db3").string();
    PresetBrowserModel model{databasePath, {GetInstrumentName(kOwnInstrumentId, true)}};
    PresetInfoViewerManager manager;
    std::shared_ptr<PresetBrowserController> browser;
    std::vector<std::string> errors;
};

TEST_F(PresetInfoViewerTest, ShowsTheCurrentPresetsAttributes)
{
    ASSERT_EQ(model.resultRows.size(), 2u);
    guitest::Tree tree(PresetInfoViewerXml(), &manager);
    PresetInfoViewer& viewer = Built(tree);
    // Loading a preset refreshes the panel.
    ASSERT_TRUE(browser->LoadResultRow(RowOf("Bravo")));
    // One key means the panel describes exactly one preset. Refresh is not called in this test, so
    // the values below must have arrived through the load itself.
    ASSERT_EQ(viewer.GetInfo().keys.size(), 1u);
    EXPECT_EQ(Text(tree, "Info Name"), "Bravo");
    EXPECT_EQ(Text(tree, "Info Comment"), "warm pad");
    EXPECT_EQ(Text(tree, "Info Sound Designer"), "Bob");
    EXPECT_EQ(Text(tree, "Info Pack text"), "Mine");
    // The type is checked on the record because this panel is built without the type combobox.
    EXPECT_EQ(viewer.GetInfo().typeName, "Pad");
    EXPECT_EQ(viewer.GetCharacteristics(), (PresetInfoLookup::Characteristics{{"Mood", {"Bright"}}}));
    // The pack list holds the user banks.
    const std::vector<std::string>& packs = tree.As<BrowserCombobox>("Info Pack").GetItems();
    EXPECT_NE(std::find(packs.begin(), packs.end(), "Mine"), packs.end());
    EXPECT_TRUE(viewer.HasEditableCharacteristics());
}

// A playlist's copy is no file of the catalogue and hides in the browser:
// stepped to, it is found by the playlist's current entry and described as
// the user's copy with the characteristics of the preset it copies.
TEST_F(PresetInfoViewerTest, APlaylistsCopySteppedToShowsTheCharacteristicsOfItsPreset)
{
    auto playlists = std::make_shared<IPlaylistController>(&model, &manager, browser.get());
    browser->SetPlaylistController(playlists);
    // The playlist controller loads through this callback. It reads the entry's file and makes it
    // the manager's current preset in slot 0, answering false for an unreadable file so that
    // nothing becomes current.
    playlists->SetPresetLoader([this](const Playlists::Entry& entry) {
        PresetData preset;
        if (!PresetData::ReadPresetFile(entry.filePath, preset, PresetData::kReadCheckFileSystem))
            return false;
        manager.SetCurrentPreset(preset, 0);
        return true;
    });
    playlists->LoadPlaylists();
    std::string name = "Set", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {(root / "Kestrolyn One/User/Mine/Alpha").string()}))
        << error;
    playlists->SetCurrentPlaylist("Set");
    ASSERT_TRUE(playlists->IsPresetRow(1));
    const std::string copy = playlists->GetRows()[1].entry.filePath;
    // The path proves that the playlist works on its own copy and not on the file in the bank's
    // folder. Without this the test could pass by showing the catalogued Alpha.
    ASSERT_NE(copy.find("/Playlists/Set/"), std::string::npos) << copy;

    guitest::Tree tree(PresetInfoViewerXml(), &manager);
    PresetInfoViewer& viewer = Built(tree);
    ASSERT_TRUE(playlists->SelectRow(1, false));
    ASSERT_EQ(manager.GetCurrentPresetId().playlistPreset, 1);
    ASSERT_EQ(viewer.GetInfo().keys.size(), 1u);
    EXPECT_EQ(viewer.GetInfo().filePath, copy);
    EXPECT_EQ(Text(tree, "Info Name"), "Alpha");
    // The pack reads "User" although Alpha's bank is "Mine", while the characteristics still come
    // from Alpha. The copy's own description and the lookup of its source are two separate
    // results.
    EXPECT_EQ(Text(tree, "Info Pack text"), "User");
    EXPECT_EQ(viewer.GetCharacteristics(), (PresetInfoLookup::Characteristics{{"Mood", {"Dark"}}}));
    // The playlist controller was given plain pointers to the fixture's model, manager and
    // browser, so it is detached here while all of them still exist.
    browser->SetPlaylistController(nullptr);
}

TEST_F(PresetInfoViewerTest, ACommentAndCharacteristicsReachTheDatabaseAndTheFile)
{
    guitest::Tree tree(PresetInfoViewerXml(), &manager);
    PresetInfoViewer& viewer = Built(tree);
    LoadAndShow(viewer, "Alpha");
    // A validated comment box applies its text; free text may hold ", ?".
    auto& comment = tree.As<TextBox>("Info Comment");
    comment.SetTextBoxText("dark, low?");
    viewer.onTextBoxEditingFinished(&comment, true);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ReadBack("Alpha").info.comment, "dark, low?");

    // Both ticks are gathered before one save. Removing "Dark" empties "Mood", which then vanishes
    // as a category, while "Texture" is created by its first name: {Mood: Dark} becomes {Texture:
    // Airy}.
    EXPECT_TRUE(viewer.SetCharacteristicTicked("Mood", "Dark", false));
    EXPECT_TRUE(viewer.SetCharacteristicTicked("Texture", "Airy", true));
    EXPECT_TRUE(viewer.SaveCharacteristics());
    EXPECT_EQ(ReadBack("Alpha").info.characteristics, (PresetInfoLookup::Characteristics{{"Texture", {"Airy"}}}));
    EXPECT_EQ(viewer.GetCharacteristics(), (PresetInfoLookup::Characteristics{{"Texture", {"Airy"}}}));
    PresetData file;
    ASSERT_TRUE(PresetData::ReadPresetFile(root / "Kestrolyn One/User/Mine/Alpha", file, 0));
    EXPECT_EQ(file.id.comment, "dark, low?");
    EXPECT_EQ(file.id.characteristics, (PresetInfoLookup::Characteristics{{"Texture", {"Airy"}}}));
    // The other preset is untouched.
    EXPECT_EQ(ReadBack("Bravo").info.characteristics, (PresetInfoLookup::Characteristics{{"Mood", {"Bright"}}}));
}

TEST_F(PresetInfoViewerTest, ANameThatIsNoFileNameIsRefusedWithItsMessage)
{
    guitest::Tree tree(PresetInfoViewerXml(), &manager);
    PresetInfoViewer& viewer = Built(tree);
    LoadAndShow(viewer, "Alpha");
    // Its expected message is spelled out in the table because it does not come from
    // GetNameErrorMessage like the others.
    const std::string tooLong(33, 'x');
    const struct
    {
        std::string name;
        std::string message;
    } rows[] = {
        {"", GetNameErrorMessage(NameEmpty, "preset")},
        {" Alpha", GetNameErrorMessage(NameSpaceAtEdge, "preset")},
        {"..", GetNameErrorMessage(ValidateFileName(".."), "preset")},
        {"x/../Escape", GetNameErrorMessage(NameForbiddenCharacter, "preset")},
        {"a\\b", GetNameErrorMessage(NameForbiddenCharacter, "preset")},
        {"a/b", GetNameErrorMessage(NameForbiddenCharacter, "preset")},
        {tooLong, "This preset name is not allowed."},
        {"Bravo", GetNameErrorMessage(NameExists, "preset")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing for each row ties the single expected error to the name being tried, not to an
        // earlier one.
        errors.clear();
        EXPECT_FALSE(viewer.ApplyName(row.name));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Error: " + row.message);
        // This keeps the comparison above meaningful. If the name rules had no text for a case, an
        // error with an empty message would match it.
        EXPECT_FALSE(row.message.empty());
        EXPECT_EQ(Text(tree, "Info Name"), "Alpha") << "the stored name is shown again";
        EXPECT_TRUE(std::filesystem::exists(root / "Kestrolyn One/User/Mine/Alpha"));
    }
    // A good name renames the file and keeps the database key; the tag file
    // follows the new path.
    browser->InitTags();
    // A tag is needed that already exists, and at(0) throws if there is none. The preset joins it
    // under its old path, so the rename has a stored reference to update.
    const std::string tag = model.GetTags(false).at(0).name;
    ASSERT_TRUE(browser->GetTagsListModel().AddPresetsToTag(
        {NormalizePath((root / "Kestrolyn One/User/Mine/Alpha").string(), false)}, TagRow{tag, "", "", false}));
    const std::string key = viewer.GetInfo().keys.at(0);
    errors.clear();
    // An apostrophe ends a text literal in SQL, so this name also checks that the new name and
    // path reach the database intact.
    EXPECT_TRUE(viewer.ApplyName("Alpha's Two"));
    const TagFile tagFile(tag, *browser);
    ASSERT_EQ(tagFile.GetData().presets.size(), 1u);
    // The tag file stores the path below the data root with a leading slash, so the temporary
    // folder's own path does not appear in it.
    EXPECT_EQ(tagFile.GetData().presets[0].path, "/Kestrolyn One/User/Mine/Alpha's Two");
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(std::filesystem::exists(root / "Kestrolyn One/User/Mine/Alpha"));
    // Searching under the new path and comparing the key with the one saved before the rename
    // shows that the row was updated, not deleted and added again.
    const PresetInfoLookup renamed = ReadBack("Alpha's Two");
    ASSERT_EQ(renamed.info.keys.size(), 1u);
    EXPECT_EQ(renamed.info.keys[0], key);
    EXPECT_EQ(renamed.info.name, "Alpha's Two");
}

TEST_F(PresetInfoViewerTest, AFileThatCannotBeWrittenIsReportedAndNothingChanges)
{
    guitest::Tree tree(PresetInfoViewerXml(), &manager);
    PresetInfoViewer& viewer = Built(tree);
    LoadAndShow(viewer, "Bravo");
    {
        // No preset file fits into 16 bytes, so the write must fail. The braces end the limit
        // right after the edit, which keeps the checks and whatever follows out of its reach.
        testsupport::ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(viewer.ApplyComment("never stored"));
    }
    ASSERT_EQ(errors.size(), 1u);
    // Only the fixed beginning and end of the message are compared, leaving what stands between
    // them free.
    EXPECT_NE(errors[0].find("Error: The preset "), std::string::npos);
    EXPECT_NE(errors[0].find(" could not be written"), std::string::npos);
    EXPECT_EQ(Text(tree, "Info Comment"), "warm pad");
    EXPECT_EQ(ReadBack("Bravo").info.comment, "warm pad");
    PresetData file;
    ASSERT_TRUE(PresetData::ReadPresetFile(root / "Kestrolyn One/User/Mine/Bravo", file, 0));
    EXPECT_EQ(file.id.comment, "warm pad");
}

TEST_F(PresetInfoViewerTest, SeveralSelectedPresetsAreDescribedAndEditedTogether)
{
    guitest::Tree tree(PresetInfoViewerXml(), &manager);
    PresetInfoViewer& viewer = Built(tree);
    // Setting the rows directly selects both presets without loading either. With two rows in the
    // list, 0 and 1 cover both of them in either sort order.
    browser->selectedRows = {0, 1};
    viewer.Refresh();
    const PresetInfoRecord& info = viewer.GetInfo();
    EXPECT_EQ(info.keys.size(), 2u);
    // Values that differ become empty and are flagged as mixed, while equal ones such as the pack
    // stay. An empty value beside a filled one does not count as a difference for the comment, and
    // characteristics are joined into a union: Dark and Bright give {Bright, Dark}.
    EXPECT_EQ(info.name, "");
    EXPECT_TRUE(info.mixed[PresetInfoRecord::kName]);
    EXPECT_EQ(info.packName, "Mine");
    EXPECT_FALSE(info.mixed[PresetInfoRecord::kPackName]);
    EXPECT_EQ(info.comment, "warm pad") << "an empty first comment takes the second unmarked";
    EXPECT_EQ(viewer.GetCharacteristics(), (PresetInfoLookup::Characteristics{{"Mood", {"Bright", "Dark"}}}));
    EXPECT_FALSE(viewer.ApplyName("Both")) << "a name names one preset";

    EXPECT_TRUE(viewer.ApplySoundDesigner("Cid"));
    EXPECT_TRUE(viewer.SetCharacteristicTicked("Texture", "Airy", true));
    EXPECT_TRUE(viewer.SetCharacteristicTicked("Mood", "Dark", false));
    EXPECT_TRUE(viewer.SaveCharacteristics());
    // Each preset gets only the changes, not the panel's union. Alpha {Mood: Dark} loses its last
    // mood and gains Airy, while Bravo {Mood: Bright} keeps Bright and gains Airy. Storing the
    // union would have given Alpha a "Bright" it never had.
    const struct
    {
        const char* name;
        PresetInfoLookup::Characteristics characteristics;
    } rows[] = {
        {"Alpha", {{"Texture", {"Airy"}}}},
        {"Bravo", {{"Mood", {"Bright"}}, {"Texture", {"Airy"}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PresetInfoLookup stored = ReadBack(row.name);
        EXPECT_EQ(stored.info.soundDesigner, "Cid");
        EXPECT_EQ(stored.info.characteristics, row.characteristics);
    }
}

TEST_F(PresetInfoViewerTest, EditableCharacteristicsFollowTheElementOrItsStyle)
{
    // The rows show the precedence: editable by default, a style can turn it off, and the
    // element's own attribute wins over the style.
    const struct
    {
        const char* attributes;
        bool editable;
    } rows[] = {
        {"", true},
        {R"(editable-characteristics="false")", false},
        {R"(predefined-style="fixed")", false},
        {R"(predefined-style="fixed" editable-characteristics="1")", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        guitest::Tree tree(PresetInfoViewerXml(row.attributes), &manager);
        const auto styles = xml_tools::CreateDocumentFromString(
            R"(<styles><style name="fixed" editable-characteristics="0"/></styles>)", false);
        // The style is registered before Built runs, because the panel takes its attributes during
        // the build. The document that owns the node stays in scope until the end of the loop
        // body.
        tree.builder.shared.predefinedStyles["fixed"] = styles->root->first_node();
        PresetInfoViewer& viewer = Built(tree);
        EXPECT_EQ(viewer.HasEditableCharacteristics(), row.editable);
        // The tick itself is refused when editing is off, so callers need not check
        // HasEditableCharacteristics first.
        EXPECT_EQ(viewer.SetCharacteristicTicked("Mood", "Dark", true), row.editable);
    }
}

TEST_F(PresetInfoViewerTest, PartSlotsAndAMissingControllerGetNoViewer)
{
    // The last argument builds the tree for a part slot. The build succeeds and a widget titled
    // "Info" exists, but it is not a viewer, so the cast gives null.
    guitest::Tree part(PresetInfoViewerXml(), &manager, 1);
    EXPECT_EQ(part.Build(), "");
    EXPECT_EQ(dynamic_cast<PresetInfoViewer*>(&part.Widget("Info")), nullptr);

    // This manager never gets a browser controller. Unlike the part slot, that makes the build
    // fail with a message instead of quietly leaving the viewer out.
    IPresetManager bare;
    guitest::Tree tree(PresetInfoViewerXml(), &bare);
    EXPECT_EQ(tree.Build(), "The preset Browser Controller hasn't been created yet");
}

TEST_F(PresetInfoViewerTest, TheControlsItemsAndSelectionFollowTheCurrentPreset)
{
    guitest::Tree tree(PresetInfoViewerXml({}, true), &manager);
    PresetInfoViewer& viewer = Built(tree);
    auto& type = tree.As<BrowserCombobox>("Info Type");
    auto& subtype = tree.As<BrowserCombobox>("Info Subtype");
    auto& designer = tree.As<BrowserCombobox>("Info Sound Designer");
    auto& mood = tree.As<SimpleFilledComponent>("Info Characteristics Mood");
    // Two presets are loaded one after the other into the same panel, so the second row also
    // proves that the entries and ticks of the first are replaced.
    const struct
    {
        const char* preset;
        const char* subtype;
        const char* designer;
        std::vector<std::string> moods;
    } rows[] = {
        {"Bravo", "Bright Pad", "Bob", {"Bright"}},
        {"Alpha", "Warm Pad", "Ann", {"Dark"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.preset);
        ASSERT_TRUE(browser->LoadResultRow(RowOf(row.preset)));
        EXPECT_EQ(type.GetItems(), viewer.OfferedTypes());
        EXPECT_EQ(type.GetEntryText(), "Pad");
        // The index is -1 when nothing is selected, and cast to size_t that would lie far outside
        // the list. The fatal check stops the test before the next line uses it.
        ASSERT_GE(type.GetSelectedIndex(), 0);
        EXPECT_EQ(type.GetItems()[static_cast<size_t>(type.GetSelectedIndex())], "Pad");
        // The type's subtypes: the built-in ones and those stored.
        EXPECT_EQ(subtype.GetItems(), model.GetSubtypesOfType("Pad", kOwnInstrumentId));
        EXPECT_EQ(subtype.GetEntryText(), row.subtype);
        EXPECT_EQ(subtype.GetItems()[static_cast<size_t>(subtype.GetSelectedIndex())], row.subtype);
        // The lists of designers and moods offer the values of both presets whichever one is
        // loaded. Only the entry text and the ticks follow the current preset.
        EXPECT_EQ(designer.GetItems(), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_EQ(designer.GetEntryText(), row.designer);
        EXPECT_EQ(tree.As<BrowserCombobox>("Info Pack").GetEntryText(), "Mine");
        EXPECT_EQ(mood.GetAllNames(), (std::vector<std::string>{"Bright", "Dark"}));
        EXPECT_EQ(mood.GetSelectedNames(), row.moods);
        EXPECT_TRUE(mood.isEnabled());
        EXPECT_EQ(Placeholder(*subtype.GetTextBox()), "");
    }
}

TEST_F(PresetInfoViewerTest, PickingATypeOrSubtypeUpdatesFileRowAndResultList)
{
    guitest::Tree tree(PresetInfoViewerXml({}, true), &manager);
    PresetInfoViewer& viewer = Built(tree);
    LoadAndShow(viewer, "Alpha");
    const std::string key = viewer.GetInfo().keys.at(0);
    // The name is taken from the model and not written out, so the expectation keeps up with the
    // subtype list.
    const std::string firstBass = model.GetSubtypesOfType("Bass", kOwnInstrumentId).at(0);
    // The rows build on each other. Alpha goes from Warm Pad to Evolving Pad, then to Bass with
    // its first subtype because Bass does not offer Evolving Pad, then to Sub Bass, so reordering
    // them would break the expected values.
    const struct
    {
        const char* combobox;
        const char* pick;
        const char* type;
        std::string subtype;
    } rows[] = {
        {"Info Subtype", "Evolving Pad", "Pad", "Evolving Pad"},
        // A subtype the new type does not offer gives way to its first.
        {"Info Type", "Bass", "Bass", firstBass},
        {"Info Subtype", "Sub Bass", "Bass", "Sub Bass"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pick);
        Pick(tree.As<BrowserCombobox>(row.combobox), row.pick);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(File("Alpha").id.type, row.type);
        EXPECT_EQ(File("Alpha").id.subtype, row.subtype);
        const PresetInfoLookup stored = ReadBack("Alpha");
        ASSERT_EQ(stored.info.keys.size(), 1u);
        EXPECT_EQ(stored.info.keys[0], key);
        EXPECT_EQ(stored.info.typeName, row.type);
        EXPECT_EQ(stored.info.subtypeName, row.subtype);
        // The row is looked up again on each pass because the edit may have refilled the list. If
        // the preset had dropped out, -1 becomes a huge index and at() throws instead of reading
        // outside the list.
        const PresetDataId& listed = model.resultRows.at(static_cast<size_t>(RowOf("Alpha"))).identity;
        EXPECT_EQ(listed.type, row.type);
        EXPECT_EQ(listed.subtype, row.subtype);
        EXPECT_EQ(tree.As<BrowserCombobox>("Info Subtype").GetEntryText(), row.subtype);
    }
    EXPECT_EQ(tree.As<BrowserCombobox>("Info Subtype").GetItems(), model.GetSubtypesOfType("Bass", kOwnInstrumentId));
    // Names that are not offered are refused and change nothing.
    EXPECT_FALSE(viewer.ApplySubtype("Warm Pad"));
    EXPECT_FALSE(viewer.ApplyType("No Such Type"));
    // What counts as offered depends on the preset's present type. Warm Pad was Alpha's own
    // subtype at the start, but by now Alpha is a Bass.
    EXPECT_EQ(errors, (std::vector<std::string>{"Error: The subtype Warm Pad is not offered",
                                                "Error: The type No Such Type is not offered"}));
    EXPECT_EQ(File("Alpha").id.subtype, "Sub Bass");
    EXPECT_EQ(File("Bravo").id.type, "Pad") << "the other preset is untouched";
}

TEST_F(PresetInfoViewerTest, DifferingPresetsShowThePlaceholderAndAnEditSetsAll)
{
    guitest::Tree tree(PresetInfoViewerXml({}, true), &manager);
    PresetInfoViewer& viewer = Built(tree);
    browser->selectedRows = {0, 1};
    viewer.Refresh();
    auto& designer = tree.As<BrowserCombobox>("Info Sound Designer");
    auto& subtype = tree.As<BrowserCombobox>("Info Subtype");
    // Name, designer and subtype differ and show the multiple-values text. Type and pack are equal
    // and show no placeholder, and the comments merge to "warm pad", so that box keeps the empty
    // text given in its XML.
    const struct
    {
        TextBox* box;
        const char* placeholder;
    } shown[] = {
        {&tree.As<TextBox>("Info Name"), PresetInfoViewer::kMultipleValues},
        {designer.GetTextBox(), PresetInfoViewer::kMultipleValues},
        {subtype.GetTextBox(), PresetInfoViewer::kMultipleValues},
        {tree.As<BrowserCombobox>("Info Type").GetTextBox(), ""},
        {tree.As<BrowserCombobox>("Info Pack").GetTextBox(), ""},
        {&tree.As<TextBox>("Info Comment"), "No comment"}, // its own empty text
    };
    for (const auto& field : shown) {
        SCOPED_TRACE(field.box->GetComponentName());
        EXPECT_EQ(Placeholder(*field.box), field.placeholder);
        if (std::string(field.placeholder) == PresetInfoViewer::kMultipleValues) {
            EXPECT_EQ(field.box->GetText(), "");
        }
    }
    // No item is selected while the designers differ, since selecting one would claim a value that
    // only one preset has.
    EXPECT_EQ(designer.GetSelectedIndex(), -1);
    // Validating a placeholder field left empty keeps each preset's value.
    TextBox& designerText = *designer.GetTextBox();
    designerText.textEditorReturnKeyPressed(designerText.GetEditor());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(File("Alpha").id.soundDesigner, "Ann");

    // Bravo already has this designer, so the change to watch is Alpha's, from Ann to Bob. Once
    // both agree, the placeholder checked at the end has to disappear.
    Pick(designer, "Bob");
    Pick(subtype, "Other");
    EXPECT_TRUE(errors.empty());
    for (const char* name : {"Alpha", "Bravo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(File(name).id.soundDesigner, "Bob");
        EXPECT_EQ(File(name).id.subtype, "Other");
        EXPECT_EQ(ReadBack(name).info.subtypeName, "Other");
    }
    EXPECT_EQ(designer.GetEntryText(), "Bob");
    EXPECT_EQ(Placeholder(*designer.GetTextBox()), "");
    EXPECT_EQ(Placeholder(*subtype.GetTextBox()), "");
}

TEST_F(PresetInfoViewerTest, CharacteristicTogglesTickAndSaveOnlyWhenEditable)
{
    // Both passes work on the same files and database, so the first one has to leave Alpha as it
    // found it, with only "Dark", for the second pass to expect that value.
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        guitest::Tree tree(
            PresetInfoViewerXml(std::string("editable-characteristics=\"") + (editable ? "1" : "0") + "\"", true),
            &manager);
        PresetInfoViewer& viewer = Built(tree);
        LoadAndShow(viewer, "Alpha");
        auto& mood = tree.As<SimpleFilledComponent>("Info Characteristics Mood");
        EXPECT_EQ(mood.isEnabled(), editable);
        EXPECT_EQ(tree.As<BrowserCombobox>("Info Characteristics Genre").isEnabled(), editable);
        // A click sets the item's state, then tells the list.
        const auto click = [&mood](const std::string& name) {
            EditableButton& item = *mood.FindItemButton(name);
            item.SetSelected(!item.IsSelected());
            // The list's handler is called directly, past JUCE's own handling of disabled
            // components. In the second pass this shows that the panel itself refuses the change
            // and does not rely on the list being disabled.
            mood.onSmartComponentClicked(&item, widgettest::EventOn(item));
        };
        click("Bright");
        const PresetInfoLookup::Characteristics expected =
            editable ? PresetInfoLookup::Characteristics{{"Mood", {"Bright", "Dark"}}}
                     : PresetInfoLookup::Characteristics{{"Mood", {"Dark"}}};
        EXPECT_EQ(ReadBack("Alpha").info.characteristics, expected);
        EXPECT_EQ(File("Alpha").id.characteristics, expected);
        if (!editable)
            continue;
        click("Dark");
        // Starting from {Bright, Dark}, clicking Dark leaves {Bright}.
        EXPECT_EQ(ReadBack("Alpha").info.characteristics, (PresetInfoLookup::Characteristics{{"Mood", {"Bright"}}}));
        EXPECT_EQ(mood.GetSelectedNames(), (std::vector<std::string>{"Bright"}));
        EXPECT_EQ(mood.GetAllNames(), (std::vector<std::string>{"Bright", "Dark"})) << "an unticked one stays listed";
        // Dark is ticked again before Bright is unticked, going from {Bright} over {Bright, Dark}
        // to {Dark}. This restores the starting state the second pass needs.
        click("Dark");
        click("Bright");
        EXPECT_EQ(ReadBack("Alpha").info.characteristics, (PresetInfoLookup::Characteristics{{"Mood", {"Dark"}}}));
        EXPECT_EQ(ReadBack("Bravo").info.characteristics, (PresetInfoLookup::Characteristics{{"Mood", {"Bright"}}}));
    }
}

TEST_F(PresetInfoViewerTest, ACharacteristicComboboxTicksWhatThePresetCarriesAndAPickTogglesAndSaves)
{
    // Neither preset carries a genre, so the category has to be made known to the model for the
    // combobox to have anything to offer. It is done before the tree is built.
    model.AddCharacteristics({{"Genre", {"Ambient", "Cinematic"}}});
    guitest::Tree tree(PresetInfoViewerXml({}, true), &manager);
    PresetInfoViewer& viewer = Built(tree);
    LoadAndShow(viewer, "Alpha");
    auto& genre = tree.As<BrowserCombobox>("Info Characteristics Genre");
    EXPECT_TRUE(genre.IsMultipleChoice());
    EXPECT_TRUE(genre.isEnabled());
    EXPECT_EQ(genre.GetItems(), (std::vector<std::string>{"Ambient", "Cinematic"}));
    EXPECT_EQ(genre.GetText(), "None");
    // The rows are cumulative, each starting from the genres the previous pick stored: {}, then
    // Cinematic, then both, then Ambient, then {} again. The text follows the order of the items
    // and not of the picks, hence "Ambient, Cinematic" although Cinematic was ticked first.
    const struct
    {
        const char* pick;
        std::vector<std::string> tickedBefore;
        std::vector<std::string> genres; // stored after the pick
        const char* shown;
    } rows[] = {
        {"Cinematic", {}, {"Cinematic"}, "Cinematic"},
        {"Ambient", {"Cinematic"}, {"Ambient", "Cinematic"}, "Ambient, Cinematic"},
        {"Cinematic", {"Ambient", "Cinematic"}, {"Ambient"}, "Ambient"},
        {"Ambient", {"Ambient"}, {}, "None"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pick);
        EXPECT_EQ(Toggle(genre, row.pick), row.tickedBefore);
        EXPECT_TRUE(errors.empty());
        PresetInfoLookup::Characteristics expected{{"Mood", {"Dark"}}};
        // A category without names is absent from the stored map. An entry with an empty list
        // would compare as different, so it is left out of the expectation too.
        if (!row.genres.empty())
            expected["Genre"] = row.genres;
        EXPECT_EQ(ReadBack("Alpha").info.characteristics, expected);
        EXPECT_EQ(File("Alpha").id.characteristics, expected);
        EXPECT_EQ(genre.GetText(), row.shown);
        EXPECT_EQ(genre.GetTickedItems(), row.genres);
    }
    EXPECT_EQ(ReadBack("Bravo").info.characteristics, (PresetInfoLookup::Characteristics{{"Mood", {"Bright"}}}));
}

TEST_F(PresetInfoViewerTest, ATypeSubtypeAndCharacteristicEditIsFoundAgainByAFilterSearch)
{
    model.AddCharacteristics({{"Genre", {"Cinematic"}}});
    // The last argument leaves out the text boxes of type and subtype, so the Text checks below
    // read what the comboboxes show themselves.
    guitest::Tree tree(PresetInfoViewerXml({}, true, false), &manager);
    PresetInfoViewer& viewer = Built(tree);
    LoadAndShow(viewer, "Bravo");
    EXPECT_EQ(Text(tree, "Info Type"), "Pad");
    EXPECT_EQ(Text(tree, "Info Subtype"), "Bright Pad");
    const std::string key = viewer.GetInfo().keys.at(0);
    // Finding nothing before the edit proves that the hit at the end comes from the edit.
    EXPECT_EQ(Found("Bass", "Cinematic"), std::vector<std::string>{});
    // The type has to be changed before the subtype, because the subtype menu offers the names of
    // the current type and Sub Bass belongs to Bass.
    Pick(tree.As<BrowserCombobox>("Info Type"), "Bass");
    Pick(tree.As<BrowserCombobox>("Info Subtype"), "Sub Bass");
    Toggle(tree.As<BrowserCombobox>("Info Characteristics Genre"), "Cinematic");
    EXPECT_TRUE(errors.empty());
    const PresetData file = File("Bravo");
    EXPECT_EQ(file.id.type, "Bass");
    EXPECT_EQ(file.id.subtype, "Sub Bass");
    EXPECT_EQ(file.id.characteristics,
              (PresetInfoLookup::Characteristics{{"Genre", {"Cinematic"}}, {"Mood", {"Bright"}}}));
    const PresetInfoLookup stored = ReadBack("Bravo");
    ASSERT_EQ(stored.info.keys, std::vector<std::string>{key}) << "the row keeps its key";
    EXPECT_EQ(stored.info.typeName, "Bass");
    EXPECT_EQ(stored.info.subtypeName, "Sub Bass");
    EXPECT_EQ(Text(tree, "Info Type"), "Bass");
    EXPECT_EQ(Text(tree, "Info Subtype"), "Sub Bass");
    // Two presets of different subtypes: the text-less subtype shows the placeholder.
    browser->selectedRows = {RowOf("Alpha"), RowOf("Bravo")};
    viewer.Refresh();
    EXPECT_EQ(Text(tree, "Info Subtype"), PresetInfoViewer::kMultipleValues);
    // The selected rows are indexes into the present result list, which the searches below refill,
    // so they are dropped first.
    browser->selectedRows.clear();
    EXPECT_EQ(Found("Bass", "Cinematic"), std::vector<std::string>{"Bravo"});
    // Bravo still carries "Bright" but is no longer a Pad, so the old combination must find
    // nothing. Alpha, untouched, is still found under its own type and mood.
    EXPECT_EQ(Found("Pad", "Bright"), std::vector<std::string>{});
    EXPECT_EQ(Found("Pad", "Dark"), std::vector<std::string>{"Alpha"});
}

TEST_F(PresetInfoViewerTest, DifferingCharacteristicsShowThePlaceholderAndAPickTicksThemForAll)
{
    model.AddCharacteristics({{"Genre", {"Ambient", "Jazz"}}});
    guitest::Tree tree(PresetInfoViewerXml({}, true), &manager);
    PresetInfoViewer& viewer = Built(tree);
    auto& genre = tree.As<BrowserCombobox>("Info Characteristics Genre");
    LoadAndShow(viewer, "Alpha");
    // This gives Alpha a genre while Bravo has none, so having the category at all is the
    // difference the panel must notice.
    Toggle(genre, "Ambient");
    browser->selectedRows = {RowOf("Alpha"), RowOf("Bravo")};
    viewer.Refresh();
    EXPECT_TRUE(viewer.CharacteristicsDiffer("Genre"));
    EXPECT_TRUE(viewer.CharacteristicsDiffer("Mood"));
    EXPECT_EQ(genre.GetText(), PresetInfoViewer::kMultipleValues);

    // Jazz is not ticked in the union, so the pick adds it to both presets. Alpha goes from
    // {Ambient} to {Ambient, Jazz} and Bravo from {} to {Jazz}, without receiving the Ambient that
    // was ticked on the panel.
    EXPECT_EQ(Toggle(genre, "Jazz"), std::vector<std::string>{"Ambient"}) << "the union is ticked";
    EXPECT_TRUE(errors.empty());
    const struct
    {
        const char* name;
        std::vector<std::string> genres;
    } rows[] = {{"Alpha", {"Ambient", "Jazz"}}, {"Bravo", {"Jazz"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadBack(row.name).info.characteristics.at("Genre"), row.genres);
        EXPECT_EQ(File(row.name).id.characteristics.at("Genre"), row.genres);
    }
    EXPECT_EQ(genre.GetText(), PresetInfoViewer::kMultipleValues) << "Bravo still lacks Ambient";
    // Unticking the name only one carries removes it there.
    Toggle(genre, "Ambient");
    // Removing Ambient takes it from Alpha and has nothing to remove from Bravo. Both are left
    // with {Jazz}, so the genres agree and the placeholder gives way to the name.
    EXPECT_FALSE(viewer.CharacteristicsDiffer("Genre"));
    EXPECT_EQ(genre.GetText(), "Jazz");
    EXPECT_EQ(ReadBack("Alpha").info.characteristics.at("Genre"), std::vector<std::string>{"Jazz"});
}

// One of two presets too large to be written: the edit of both is refused
// and neither file nor row changes (the other is not written alone).
TEST_F(PresetInfoViewerTest, AnEditOfSeveralPresetsThatCannotWriteOneChangesNone)
{
    model.AddCharacteristics({{"Genre", {"Jazz"}}});
    {
        // The file is rewritten directly and not through the panel, so Bravo's database row keeps
        // its short comment. Only the file's size matters here.
        PresetData large = File("Bravo");
        large.id.comment = std::string(4000, 'c');
        ASSERT_TRUE(PresetData::WritePresetFile(root / "Kestrolyn One/User/Mine/Bravo", large));
    }
    guitest::Tree tree(PresetInfoViewerXml({}, true), &manager);
    PresetInfoViewer& viewer = Built(tree);
    browser->selectedRows = {RowOf("Alpha"), RowOf("Bravo")};
    viewer.Refresh();
    ASSERT_EQ(viewer.GetInfo().keys.size(), 2u);
    // The listing and both contents are recorded after Bravo was enlarged, since that is the state
    // each refused edit has to leave behind.
    const std::vector<std::string> files = BankFiles();
    const std::string alpha = Bytes("Alpha");
    const std::string bravo = Bytes("Bravo");
    // The edits are kept as callables so that each one runs inside the size limit below. Two go
    // through the panel's methods and two through the menus, and success is judged by the recorded
    // errors and not by return values.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"type", [&] { viewer.ApplyType("Bass"); }},
        {"subtype", [&] { viewer.ApplySubtype("Evolving Pad"); }},
        {"sound designer", [&] { Pick(tree.As<BrowserCombobox>("Info Sound Designer"), "Bob"); }},
        {"characteristic", [&] { Toggle(tree.As<BrowserCombobox>("Info Characteristics Genre"), "Jazz"); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        errors.clear();
        {
            // The limit lies 256 bytes above Alpha's size, so Alpha's edited file fits while
            // Bravo's, with its comment of 4000 characters, does not. Exactly one write fails,
            // which is the case where the other could wrongly go through alone.
            testsupport::ScopedFileSizeLimit limit(alpha.size() + 256);
            edit();
        }
        // One refused edit gives one message, although two presets were selected.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(" could not be written"), std::string::npos) << errors[0];
        EXPECT_EQ(Bytes("Alpha"), alpha);
        EXPECT_EQ(Bytes("Bravo"), bravo);
        EXPECT_EQ(BankFiles(), files) << "nothing staged is left";
        for (const char* name : {"Alpha", "Bravo"}) {
            SCOPED_TRACE(name);
            const PresetInfoLookup stored = ReadBack(name);
            EXPECT_EQ(stored.info.typeName, "Pad");
            // The files were just shown to be unchanged byte for byte, so comparing the rows with
            // them proves that the database kept the old values too.
            EXPECT_EQ(stored.info.subtypeName, File(name).id.subtype);
            EXPECT_EQ(stored.info.soundDesigner, File(name).id.soundDesigner);
            EXPECT_EQ(stored.info.characteristics.count("Genre"), 0u);
        }
    }
    EXPECT_EQ(viewer.GetInfo().keys.size(), 2u);
    // The refused toggle must not stay ticked on the panel, which has to show what is stored.
    EXPECT_EQ(tree.As<BrowserCombobox>("Info Characteristics Genre").GetTickedItems(), std::vector<std::string>{});
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
