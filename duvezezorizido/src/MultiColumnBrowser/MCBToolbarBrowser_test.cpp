// The toolbar's two-column preset browser over a real preset database.
#include "duvezezorizido/src/MultiColumnBrowser/MCBToolbarBrowser.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using ToolbarNames = std::vector<std::string>;

// The order of the rows matters: the tests read paths[0] as "Acid Line" and paths[2] as "Warm
// Blanket". The counts matter too, since four visible presets of the own instrument and one of
// another are expected below.
struct ToolbarFixturePreset
{
    const char* name;
    const char* type;
    const char* subtype;
    uint32_t instrument;
    bool hidden;
};
// Another instrument's preset and a hidden one are never listed for this one.
const ToolbarFixturePreset kToolbarPresets[] = {
    {"Acid Line", "Bass", "Acid Bass", kOwnInstrumentId, false},
    {"Sub Floor", "Bass", "Sub Bass", kOwnInstrumentId, false},
    {"Warm Blanket", "Pad", "Warm Pad", kOwnInstrumentId, false},
    {"glass keys", "Keys", "Bell", kOwnInstrumentId, false},
    {"Hidden Lead", "Lead", "Mono Lead", kOwnInstrumentId, true},
    {"Foreign Bass", "Bass", "Sub Bass", 7, false},
};

const char* const kToolbarPopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="10" h="10"/>)"
    R"(<label title="MessagePopup Message" x="0" y="0" w="10" h="10"/>)"
    R"(<ibutton title="MessagePopup Buttons 1" x="0" y="0" w="10" h="10"/>)"
    R"(<ibutton title="MessagePopup Buttons 2" x="0" y="0" w="10" h="10"/></message-popup>)";

// The attributes go unchanged into the browser's start tag, so they must be complete, quotes
// included. The container titles match the names in list-names, first column first. The animation
// lasts zero milliseconds, and no test here waits for one.
std::string ToolbarBrowserXml(const std::string& attributes)
{
    return std::string(kToolbarPopup) +
           R"(<mcbtoolbarbrowser title="Browser" x="0" y="0" w="300" h="200" animation-duration-ms="0" )" +
           attributes +
           R"(><MCBBrowsertextitem title="Item" x="0" y="0" w="140" h="20" list-names="Categories;Presets"/>)"
           R"(<mcbbrowserlistcontainer title="Categories" x="0" y="0" w="150" h="200"/>)"
           R"(<mcbbrowserlistcontainer title="Presets" x="150" y="0" w="150" h="200"/></mcbtoolbarbrowser>)";
}

// The browser binds no parameter here; the builder still asks for a generator.
struct ToolbarBrowserController : DeclarativeUI::IParameterController
{
    float GetValue() const override { return 0.0f; }
    bool SetValue(float, bool) override { return true; }
    int32_t GetItemIndex() const override { return 0; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    bool SetData(const void*, size_t, bool) override { return true; }
    // A member, because GetTextArray returns a reference to it. It stays empty.
    std::vector<std::string> items;
};
struct ToolbarBrowserGenerator : DeclarativeUI::IParameterControllerGenerator
{
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t, SmartComponent*,
                                                                                    IViewControlled*) override
    {
        // Each call makes a new controller that the caller owns.
        return std::make_unique<ToolbarBrowserController>();
    }
};

// A preset manager that reports the part being edited.
struct PartEditingPresetManager : IPresetManager
{
    int32_t GetCurrentPartNumber() const override { return part; }
    // Zero stands for no edited part, so a test that leaves it alone gets the instrument of the
    // current preset itself.
    int32_t part = 0;
};

class MCBToolbarBrowserTest : public testing::Test
{
protected:
    // Writes each preset to disk, adds it to the database, then makes one current and fills the
    // result list. A test therefore starts with no filter and the four visible presets of its own
    // instrument as result rows.
    MCBToolbarBrowserTest()
    {
        // Creates JUCE's message manager on the test thread before any component exists.
        juce::MessageManager::getInstance();
        presets.SetBrowserController(controller);
        controller->SetModel(&model);
        for (const ToolbarFixturePreset& fixture : kToolbarPresets) {
            PresetData preset;
            preset.id.name = fixture.name;
            preset.id.bankName = "Mine";
            preset.id.type = fixture.type;
            preset.id.subtype = fixture.subtype;
            preset.id.instrumentId = fixture.instrument;
            preset.id.hideInBrowser = fixture.hidden;
            const std::filesystem::path path = root / "Kestrolyn One/User/Mine" / fixture.name;
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
            EXPECT_NE(model.AddOrUpdatePreset(preset.id, path.string(), 1), 0) << fixture.name;
            // The flag is set in the database by name, so a visible preset sharing the name would
            // be hidden as well.
            if (fixture.hidden)
                model.GetDatabase().Execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = ?", {fixture.name});
            // One path for each fixture row, hidden and foreign ones included, so the indexes
            // match kToolbarPresets.
            paths.push_back(model.GetPresetPathByName(preset.id, false));
        }
        MakeCurrent("Sub Floor");
        // Must follow the loop, or the result rows would not hold the presets just added.
        controller->UpdatePresetList(true, false);
    }
    ~MCBToolbarBrowserTest() override
    {
        // The tree goes while the manager still has its controller; only then is the controller
        // detached.
        tree.reset();
        presets.SetBrowserController(nullptr);
    }

    void MakeCurrent(const std::string& name)
    {
        // Type and subtype stay empty, since the browser looks for the current preset by name and
        // takes only the instrument from its identity.
        PresetData current;
        current.id.name = name;
        current.id.bankName = "Mine";
        current.id.instrumentId = kOwnInstrumentId;
        presets.SetCurrentPreset(current, 0);
    }
    MCBToolbarBrowser& Build(const std::string& attributes = {})
    {
        // Replaces the tree of an earlier call, so a browser reference from that call must not be
        // used any more.
        tree = std::make_unique<guitest::Tree>(ToolbarBrowserXml(attributes), &presets);
        // Has to be set before Build, during which the builder asks for it.
        tree->builder.shared.parameterControllerGenerator = &generator;
        const std::string error = tree->Build();
        EXPECT_EQ(error, "");
        return tree->As<MCBToolbarBrowser>("Browser");
    }
    static ToolbarNames Children(const MCBTreeNode* node)
    {
        // A missing folder gives an empty list, so a failed lookup shows up as a mismatch of names
        // and not as a crash.
        ToolbarNames names;
        if (node != nullptr)
            for (const auto& child : node->GetChildren())
                if (child)
                    names.emplace_back(child->GetName());
        return names;
    }
    static ToolbarNames Categories(const MCBToolbarBrowser& browser) { return Children(browser.GetRoot()); }
    ToolbarNames Listed() const
    {
        // Reads the model's result rows and not the browser's tree, which lets a test see what a
        // click did to the filters.
        ToolbarNames names;
        for (const PresetBrowserRow& row : model.resultRows)
            names.push_back(row.identity.name);
        return names;
    }
    // The row of the node's name in its column, clicked.
    static void Click(MCBToolbarBrowser& browser, std::uint64_t column, const std::string& folder,
                      const std::string& name)
    {
        // Column 0 clicks a folder and ignores the folder argument. A failed assertion ends only
        // this helper, and the calling test goes on.
        MCBTreeNode* parent = column == 0 ? browser.GetRoot() : browser.GetRoot()->GetChildByName(folder);
        ASSERT_NE(parent, nullptr) << folder;
        MCBTreeNode* node = parent->GetChildByName(name);
        ASSERT_NE(node, nullptr) << name;
        // The folder is selected first, so that the second column lists its presets before a row
        // in it is clicked by index.
        if (column == 1)
            browser.SelectNode(parent, false);
        ASSERT_TRUE(browser.OnItemClicked(column, *node->GetIndexInParent())) << name;
    }

    // Members are built from top to bottom and destroyed in reverse. The folder comes first
    // because the root path, the environment entry and the database paths depend on it.
    testsupport::TempFolder folder;
    std::filesystem::path root{folder.path};
    // Stands ahead of the model and the controller so that it is in place when they are
    // constructed.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{(root / "db.db3").string(), {GetInstrumentName(kOwnInstrumentId, true)}};
    PartEditingPresetManager presets;
    // Takes a reference to the preset manager, which is declared above and so outlives it. It uses
    // the same database file as the model.
    std::shared_ptr<PresetBrowserController> controller =
        std::make_shared<PresetBrowserController>((root / "db.db3").string(), presets, std::vector<std::string>{});
    std::vector<std::string> paths;
    ToolbarBrowserGenerator generator;
    // Declared last and so destroyed before the manager and the generator, to which it is given
    // pointers.
    std::unique_ptr<guitest::Tree> tree;
};

TEST_F(MCBToolbarBrowserTest, ListsAllThenTheNonEmptyTypeFoldersAndAddsFilterWhileTheBrowserFilters)
{
    MCBToolbarBrowser& browser = Build();
    browser.Open();
    EXPECT_EQ(browser.GetInstrument(), static_cast<int32_t>(kOwnInstrumentId));
    EXPECT_EQ(browser.GetMode(), 2);
    // There is no "Lead" folder, because the only preset of that type is hidden.
    EXPECT_EQ(Categories(browser), (ToolbarNames{"All", "Bass", "Keys", "Pad"}));
    // The order ignores case: "glass keys" stands between "Acid Line" and "Sub Floor".
    EXPECT_EQ(Children(browser.GetRoot()->GetChildByName("All")),
              (ToolbarNames{"Acid Line", "glass keys", "Sub Floor", "Warm Blanket"}));
    EXPECT_EQ(Children(browser.GetRoot()->GetChildByName("Bass")), (ToolbarNames{"Acid Line", "Sub Floor"}));
    // The current preset is found in "All".
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetName(), "Sub Floor");
    EXPECT_EQ(browser.GetLastFolder(), "All");

    ASSERT_TRUE(controller->SetSearchText("a"));
    // The current preset has to be among the results here, because under a filter
    // FindInitialSelection returns nothing for one that is not listed.
    MakeCurrent("Acid Line");
    browser.ReloadData();
    EXPECT_EQ(Categories(browser), (ToolbarNames{"All", "Filter", "Bass", "Keys", "Pad"}));
    // Compared with the model's own rows, so the test does not depend on which fields the search
    // looks at.
    EXPECT_EQ(Children(browser.GetRoot()->GetChildByName("Filter")), Listed());
    // With a filter shown, the initial selection is looked up in "Filter".
    ASSERT_NE(browser.GetSelectedNode(), nullptr);
    EXPECT_EQ(browser.GetSelectedNode()->GetParent()->GetName(), "Filter");
}

TEST_F(MCBToolbarBrowserTest, SubtypesOfTheNamedTypesReplaceItsFolderAheadOfTheOtherTypes)
{
    // In the first case "Bass" gives way to its subtypes, and "Sub Bass" comes before "Acid Bass",
    // which is not alphabetical. The trailing semicolon there adds no empty folder name.
    const struct
    {
        const char* attribute;
        ToolbarNames categories;
    } cases[] = {
        {R"(show-subtypes-for-types="Bass;")", {"All", "Sub Bass", "Acid Bass", "Keys", "Pad"}},
        // A type the instrument has no preset of changes nothing.
        {R"(show-subtypes-for-types="Strings")", {"All", "Bass", "Keys", "Pad"}},
        {R"(show-subtypes-for-types="")", {"All", "Bass", "Keys", "Pad"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.attribute);
        MCBToolbarBrowser& browser = Build(entry.attribute);
        browser.Open();
        // The subtype folders follow the table's order.
        EXPECT_EQ(Categories(browser), entry.categories);
    }
}

TEST_F(MCBToolbarBrowserTest, APresetOfATypeFolderSetsTheTypeFilterAndOneUnderAllClearsIt)
{
    MCBToolbarBrowser& browser = Build();
    browser.Open();
    // Opening left "All" as the last folder, so this counts as a change of folder. No other filter
    // is set, so nothing is reset and "Pad" becomes the only selected type.
    Click(browser, 1, "Pad", "Warm Blanket");
    EXPECT_EQ(controller->GetTypesController().GetSelectedItems(), ToolbarNames{"Pad"});
    EXPECT_EQ(Listed(), ToolbarNames{"Warm Blanket"});
    EXPECT_EQ(model.currentPreset.name, "Warm Blanket");
    EXPECT_EQ(model.currentPresetPath, paths[2]);
    // No row index is kept for a preset chosen in this browser.
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_EQ(browser.GetLastFolder(), "Pad");

    // Adds a search to the type filter, so that the next click has both to clear. Going from "Pad"
    // to "All" takes the reset branch of SelectNode, and all four visible presets are listed
    // again.
    controller->SetSearchText("glass");
    Click(browser, 1, "All", "Acid Line");
    EXPECT_TRUE(controller->GetTypesController().GetSelectedItems().empty());
    EXPECT_EQ(model.browsing.searchText, "");
    EXPECT_EQ(Listed().size(), 4u);
    EXPECT_EQ(model.currentPreset.name, "Acid Line");
    EXPECT_EQ(model.currentPresetPath, paths[0]);
    EXPECT_EQ(browser.GetLastFolder(), "All");
}

TEST_F(MCBToolbarBrowserTest, PreSelectingAPresetChangesNeitherFiltersNorTheCurrentPreset)
{
    MCBToolbarBrowser& browser = Build();
    browser.Open();
    MCBTreeNode* pad = browser.GetRoot()->GetChildByName("Pad")->GetChildByName("Warm Blanket");
    // With preSelect set, SelectNode returns right after the base class call, before it reaches
    // the filters or the model.
    browser.SelectNode(pad, true);
    EXPECT_TRUE(controller->GetTypesController().GetSelectedItems().empty());
    // Still empty, which also shows that opening the browser with an initial selection does not
    // write the model's current preset.
    EXPECT_EQ(model.currentPresetPath, "");
    EXPECT_EQ(Listed().size(), 4u);
}

TEST_F(MCBToolbarBrowserTest, FilterLeavesKeepTheirPresetsAfterTheListIsReplaced)
{
    controller->SetSearchText("a");
    MCBToolbarBrowser& browser = Build();
    browser.Open();
    const ToolbarNames before = Children(browser.GetRoot()->GetChildByName("Filter"));
    ASSERT_FALSE(before.empty());
    // Replaces the model's rows the leaves were made from.
    controller->SetSearchText("");
    // Searching for the same text again gives equal results in new rows, so leaves that pointed at
    // the old rows would now dangle.
    controller->SetSearchText("a");
    for (const auto& child : browser.GetRoot()->GetChildByName("Filter")->GetChildren()) {
        const auto* leaf = dynamic_cast<const MCBPresetTreeNode*>(child.get());
        ASSERT_NE(leaf, nullptr);
        // Reads the identity through the leaf's pointer and compares it with the name kept in the
        // node, which fails if the record behind it was replaced.
        EXPECT_EQ(leaf->GetPresetId()->name, child->GetName());
    }
    // Choosing one loads the identity the leaf shows.
    MCBTreeNode* first = browser.GetRoot()->GetChildByName("Filter")->GetChild(0);
    // Choosing from "Filter" does not count as a change of folder, so neither the filters nor the
    // tree are touched.
    browser.SelectNode(first, false);
    EXPECT_EQ(model.currentPreset.name, before.front());
}

TEST_F(MCBToolbarBrowserTest, WithoutBrowserControllerTheTreeIsEmptyAndTheFailureNamed)
{
    MCBToolbarBrowser& browser = Build();
    // Taken away after the build and before the first tree, so CreateDataTree is what meets the
    // missing controller.
    presets.SetBrowserController(nullptr);
    try {
        browser.CreateDataTree();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The root is made before the controller is asked for, so it exists in spite of the exception
    // and has no children.
    ASSERT_NE(browser.GetRoot(), nullptr);
    EXPECT_EQ(browser.GetRoot()->GetChildCount(), 0u);
    EXPECT_FALSE(browser.RemoveNodeData(browser.GetRoot()));
}

TEST_F(MCBToolbarBrowserTest, AnInstrumentOfPartsListsTheEditedPartsInstrument)
{
    // The first three fields describe the current preset and the edited part; the last two are the
    // expected instrument and mode.
    struct Row
    {
        uint32_t instrument;
        int32_t part;
        std::vector<uint32_t> parts;
        int32_t listed;
        int32_t mode;
    };
    // In the first row part 2 picks the second entry, so the own instrument is listed and not 7. A
    // part of instrument 26 switches the mode to 1, and one of instrument 0 widens the list to
    // every instrument, number 105.
    const Row rows[] = {
        {1, 2, {7, kOwnInstrumentId}, static_cast<int32_t>(kOwnInstrumentId), 2},
        {50, 1, {kOwnInstrumentId}, static_cast<int32_t>(kOwnInstrumentId), 2},
        {60, 1, {26}, 26, 1},
        {60, 1, {0}, 105, 2},
        // No part edited, or one the preset does not have.
        {1, 0, {kOwnInstrumentId}, 1, 2},
        {1, -1, {kOwnInstrumentId}, 1, 2},
        {1, 3, {kOwnInstrumentId, 7}, 1, 2},
        // An instrument without parts lists itself.
        {2, 1, {kOwnInstrumentId}, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.instrument << " part " << row.part);
        PresetData current;
        current.id.name = "Multi";
        current.id.instrumentId = row.instrument;
        for (const uint32_t instrument : row.parts) {
            PresetDataId part;
            part.name = "Part";
            part.instrumentId = instrument;
            current.parts.push_back(part);
        }
        // Preset and part are set before the browser opens, because CreateDataTree reads them once
        // and keeps the resulting instrument.
        presets.SetCurrentPreset(current, 0);
        presets.part = row.part;
        MCBToolbarBrowser& browser = Build();
        browser.Open();
        EXPECT_EQ(browser.GetInstrument(), row.listed);
        EXPECT_EQ(browser.GetMode(), row.mode);
        // Four presets of this instrument, one more of another, none of the rest.
        const std::size_t listed = row.listed == static_cast<int32_t>(kOwnInstrumentId) ? 4u
                                   : row.listed == 105                                  ? 5u
                                                                                        : 0u;
        EXPECT_EQ(browser.GetRoot()->GetChildByName("All")->GetChildCount(), listed);
    }
}

TEST_F(MCBToolbarBrowserTest, ACurrentPresetWithoutInstrumentListsEveryInstrumentsPresets)
{
    // The identity gets a name but no instrument, which CreateDataTree turns into 105, the number
    // for any instrument.
    PresetData none;
    none.id.name = "Foreign Bass";
    presets.SetCurrentPreset(none, 0);
    MCBToolbarBrowser& browser = Build();
    browser.Open();
    EXPECT_EQ(browser.GetInstrument(), 105);
    EXPECT_EQ(browser.GetMode(), 2);
    // Presets of both instruments share one folder per type, in name order.
    EXPECT_EQ(Children(browser.GetRoot()->GetChildByName("Bass")), (ToolbarNames{"Acid Line", "Foreign Bass", "Sub Floor"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
