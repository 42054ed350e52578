// The browser controller's browse modes, its "My Favorites" and "My Playlists" sections, the
// browse node and the preset list's keys, over a real database on fixture presets.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistsMenu.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistDetailComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistsMenu.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using BrowsingNames = std::vector<std::string>;

// Runs the message loop for 20 ms so that posted calls are carried out. Expectations placed before
// a pump cover what happens at once, those after it what was posted.
void BrowsingPump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

// Records what the controller tells the playlists menu.
class BrowsingRecordingMenu : public IPlaylistsMenu
{
public:
    void UpdatePlaylists(bool refresh) override { updates.push_back(refresh); }
    void SetHighlightedIndex(int index) override { highlighted = index; }
    void OnCurrentPlaylistSet() override {}
    std::vector<bool> updates;
    int highlighted = -2; // never told
};

// Tags: a name with a quote and "%" beside a near namesake; each fixture preset carries the tags listed.
constexpr const char* kBrowsingQuotedTag = "Tom's 100%";
// Read as a LIKE pattern, "Tom's 100%" would also match this name, and pasted into the SQL its
// quote would end the literal. Echo turning up under the quoted tag would give the first away.
constexpr const char* kBrowsingNearTag = "Tom's 1000";
// One preset to be written and stored: its like and the names of its tags decide the modes in
// which it is listed.
struct BrowsingFixturePreset
{
    const char* name;
    bool liked;
    std::vector<const char*> tags;
};
// Red gives Alpha and Charlie, the quoted tag Bravo and Charlie, and the liked ones are Charlie
// and Delta. Charlie falls in several lists and Delta has no tag, so a mix-up of likes and tags
// shows.
const BrowsingFixturePreset kBrowsingPresets[] = {
    {"Alpha", false, {"Red"}},
    {"Bravo", false, {kBrowsingQuotedTag}},
    {"Charlie", true, {"Red", kBrowsingQuotedTag}},
    {"Delta", true, {}},
    {"Echo", false, {kBrowsingNearTag}},
};

// The views of a browser with both sections, and the tags list.
const std::string kBrowsingViews =
    R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="300" h="20" item-h="20"/>
       <smartfilledcomponent title="List Types Filter" x="0" y="30" w="300" h="20" item-h="20"/>
       <smartfilledcomponent title="List Favorites Filter" x="0" y="60" w="300" h="20" item-h="20"/>
       <smartfilledcomponent title="List Playlists Filter" x="0" y="90" w="300" h="20" item-h="20"/>
       <tagslistcomponent title="Tags" x="0" y="120" w="200" h="10" item-h="20"/>)";

// A fresh folder, database and set of controllers for each test, filled with the five fixture
// presets and joined to a recording menu. The tests act on the controllers or their sections and
// then compare the model's result rows. The browser's views exist only after Attach, so tests that
// skip it show what works without them.
class PresetBrowserBrowsingTest : public testing::Test
{
protected:
    PresetBrowserBrowsingTest()
    {
        juce::MessageManager::getInstance();
        presets.SetBrowserController(browser);
        browser->SetModel(&model);
        browser->InitTags();
        // Name and display name are the same here, so the tests can compare section entries with
        // tag names directly.
        model.AddTag(kBrowsingQuotedTag, kBrowsingQuotedTag, 7, true, "123456");
        model.AddTag(kBrowsingNearTag, kBrowsingNearTag, 8, true, "654321");
        for (const BrowsingFixturePreset& fixture : kBrowsingPresets) {
            PresetData preset;
            preset.id.name = fixture.name;
            preset.id.bankName = "Mine";
            preset.id.type = "Bass";
            preset.id.liked = fixture.liked;
            preset.id.instrumentId = kOwnInstrumentId;
            const std::filesystem::path path = root / "Kestrolyn One/User/Mine" / fixture.name;
            // EXPECT is used because the fatal ASSERT macros return from the function, which a
            // constructor does not permit.
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
            paths.push_back(path.string());
            const int64_t key = model.AddOrUpdatePreset(preset.id, path.string(), 1);
            EXPECT_NE(key, 0) << fixture.name;
            for (const char* tag : fixture.tags)
                model.TagPreset(std::to_string(key), model.GetTagKey(tag));
        }
        browser->SetPlaylistController(playlists);
        playlists->SetMenu(&menu);
        // The rows are read again after the two tags were added, so that FindTag and the
        // favourites section can see them.
        browser->GetTagsListModel().Refresh();
        browser->UpdatePresetList(true, false);
    }
    // Views go before the controllers they are bound to: the browser is detached first, then the
    // tree is freed. The pump lets calls that are still queued run while the controllers and the
    // model exist; after that the remaining links are cut.
    ~PresetBrowserBrowsingTest() override
    {
        browser->setBrowserComponent(nullptr);
        tree.reset();
        playlists->SetMenu(nullptr);
        BrowsingPump();
        browser->SetPlaylistController(nullptr);
        presets.SetBrowserController(nullptr);
    }

    // The names of the listed presets, sorted.
    BrowsingNames Listed() const
    {
        // Sorted, so the tests fix which presets are listed and not their order.
        BrowsingNames names;
        for (const PresetBrowserRow& row : model.resultRows)
            names.push_back(row.identity.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    TagsListModel& Tags() { return browser->GetTagsListModel(); }
    PresetBrowserController::BrowseSectionController& Favorites() { return browser->GetFavoritesController(); }
    PresetBrowserController::BrowseSectionController& PlaylistEntries()
    {
        return browser->GetPlaylistsFilterController();
    }
    void AddPlaylist(const std::string& name, const std::vector<std::string>& presetPaths = {})
    {
        // A failed ASSERT ends this helper and not the calling test, which goes on with the
        // playlist missing.
        std::string used = name, error;
        ASSERT_TRUE(playlists->NewPlaylist(used, error, false, presetPaths)) << error;
    }
    // The browser view and the tags list, attached as the editor attaches them.
    void Attach(const std::string& moreViews = {})
    {
        tree = std::make_unique<guitest::Tree>(guitest::kMessagePopup + kBrowsingViews + moreViews, &presets);
        ASSERT_EQ(tree->Build(), "");
        // Handed over once the tree is built, since the controller finds its section views by name
        // among the children.
        browser->setBrowserComponent(&tree->root);
    }
    TagsListComponent& TagsList() { return tree->As<TagsListComponent>("Tags"); }
    SimpleFilledComponent& View(const std::string& name) { return tree->As<SimpleFilledComponent>(name); }

    // Members are built from top to bottom and destroyed in reverse, so the folder must come
    // before the database inside it, and the environment variable before the model and controllers
    // that are made after it.
    testsupport::TempFolder folder;
    std::filesystem::path root{folder.path};
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{(root / "db.db3").string(), {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> browser =
        std::make_shared<PresetBrowserController>((root / "db.db3").string(), presets, std::vector<std::string>{});
    std::shared_ptr<PlaylistController> playlists = std::make_shared<PlaylistController>(&model, &presets, browser.get());
    BrowsingRecordingMenu menu;
    std::vector<std::string> paths;
    std::unique_ptr<guitest::Tree> tree;
};

// Adjacent rows differ in mode, because SetBrowserMode ignores an unchanged one. In the third row
// the tag "Red" is still selected and all five presets are listed, so the selection does not
// narrow the mode for all presets. The last row shows tag mode without a tag listing nothing.
TEST_F(PresetBrowserBrowsingTest, EachModeListsItsPresetsAndAChangeRunsTheQueryAgain)
{
    ASSERT_EQ(Listed(), (BrowsingNames{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    const struct
    {
        int32_t mode;
        const char* tag;
        BrowsingNames expected;
    } rows[] = {
        {PresetBrowserController::kLikedPresetsCategory, "", {"Charlie", "Delta"}},
        {TagsListModel::kTagBrowseMode, "Red", {"Alpha", "Charlie"}},
        {PresetBrowserController::kAllPresetsCategory, "Red", {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {TagsListModel::kTagBrowseMode, kBrowsingQuotedTag, {"Bravo", "Charlie"}},
        {PresetBrowserController::kAllPresetsCategory, "", {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
        {TagsListModel::kTagBrowseMode, kBrowsingNearTag, {"Echo"}},
        {TagsListModel::kTagBrowseMode - 1, "", {"Charlie", "Delta"}},
        {TagsListModel::kTagBrowseMode, "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + row.tag);
        // Set before the mode, because the query built inside SetBrowserMode reads it.
        Tags().selectedTag = row.tag;
        browser->SetBrowserMode(row.mode, true);
        EXPECT_EQ(browser->GetBrowserMode(), row.mode);
        EXPECT_EQ(browser->GetCurrentFilterCategory(), row.mode) << "one state with the host's category";
        EXPECT_EQ(Listed(), row.expected);
        EXPECT_EQ(browser->GetLastPresetStatement().find("Tom"), std::string::npos) << "the tag name is bound";
    }
}

// Counts the preset queries the browser's connection starts, through the SQLite library the
// database bound.
class BrowsingQueryCounter
{
public:
    // Traces statements on the database's connection for the life of the object. SQLite gets this
    // object's address as context, so the counter must not outlive the connection. If the library
    // or the function cannot be found it stays inert, and IsTracing tells.
    explicit BrowsingQueryCounter(Database& database) : connection(database.GetConnection())
    {
        Dl_info info{};
        // The address of the bound step function leads to the file it came from, which works
        // whichever copy of SQLite the database loaded.
        if (dladdr(reinterpret_cast<void*>(database.GetApi().step), &info) == 0 || info.dli_fname == nullptr)
            return;
        // RTLD_NOLOAD gives a handle to the library already in the process and loads no second
        // copy, whose functions must not be used with a foreign connection. The handle still
        // counts as a reference, hence the dlclose in the destructor.
        library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        if (library != nullptr)
            trace = reinterpret_cast<decltype(&sqlite3_trace_v2)>(dlsym(library, "sqlite3_trace_v2"));
        if (trace != nullptr && connection != nullptr)
            trace(connection, SQLITE_TRACE_STMT, &BrowsingQueryCounter::OnStatement, this);
    }
    ~BrowsingQueryCounter()
    {
        // A zero mask and a null callback switch tracing off, so SQLite no longer calls into the
        // object being destroyed. It comes before dlclose because trace points into that library.
        if (trace != nullptr && connection != nullptr)
            trace(connection, 0, nullptr, nullptr);
        if (library != nullptr)
            dlclose(library);
    }
    // A test has to check this first; without tracing the count stays 0 and steps that expect 0
    // would pass for nothing.
    bool IsTracing() const { return trace != nullptr && connection != nullptr; }
    // The preset queries since the last call.
    int Take() { return std::exchange(queries, 0); }

private:
    // For a statement event the last argument is the SQL text with its placeholders. It is
    // searched for the select head of the preset query, so other statements on the connection are
    // not counted.
    static int OnStatement(unsigned, void* context, void*, void* text)
    {
        static const std::string head = BuildResultSelectHead({}, false);
        if (text != nullptr && std::string(static_cast<const char*>(text)).find(head) != std::string::npos)
            ++static_cast<BrowsingQueryCounter*>(context)->queries;
        return 0;
    }

    sqlite3* connection = nullptr;
    void* library = nullptr;
    decltype(&sqlite3_trace_v2) trace = nullptr;
    int queries = 0;
};

// The modes are asked for twice in a row: the first time costs one query, the second none. The
// last step enters tag mode once more with the tag unchanged, and that still has to run the query.
TEST_F(PresetBrowserBrowsingTest, EachChangeOfModeRunsThePresetQueryOnceAndTheSameModeNone)
{
    BrowsingQueryCounter counter(model.GetDatabase());
    ASSERT_TRUE(counter.IsTracing());
    Tags().selectedTag = "Red";
    using C = PresetBrowserController;
    const struct
    {
        int32_t mode;
        int queries;
    } steps[] = {
        {C::kLikedPresetsCategory, 1}, {C::kLikedPresetsCategory, 0}, {TagsListModel::kTagBrowseMode, 1},
        {TagsListModel::kTagBrowseMode, 0}, {C::kAllPresetsCategory, 1}, {C::kAllPresetsCategory, 0},
        {TagsListModel::kTagBrowseMode, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.mode);
        // Emptied before each step, so listed rows can only come from a new query. In the second
        // step liked mode is set again, no query runs and the list stays empty.
        model.ClearResults();
        browser->SetBrowserMode(step.mode, true);
        EXPECT_EQ(counter.Take(), step.queries);
        EXPECT_EQ(Listed().empty(), step.queries == 0) << "an unchanged mode keeps what was listed";
    }
}

// The first row enters tag mode, the second changes the tag while the mode stays the same, the
// case in which ShowTagPresets has to run the query itself.
TEST_F(PresetBrowserBrowsingTest, ATagChosenInTheTagsListIsShownEvenInTagMode_ReplacesQueryBeforeTheTagIsSet)
{
    Attach();
    const struct
    {
        const char* tag;
        BrowsingNames expected;
    } rows[] = {{"Red", {"Alpha", "Charlie"}}, {kBrowsingQuotedTag, {"Bravo", "Charlie"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        const auto index = Tags().FindTag(row.tag);
        ASSERT_TRUE(index.has_value());
        TagsList().SelectItem(static_cast<int>(*index));
        EXPECT_EQ(Tags().selectedTag, row.tag);
        EXPECT_EQ(browser->GetBrowserMode(), TagsListModel::kTagBrowseMode);
        EXPECT_EQ(Listed(), row.expected);
        EXPECT_EQ(Favorites().GetCurrentEntry(), row.tag);
    }
}

TEST_F(PresetBrowserBrowsingTest, FavoritesFollowTheTagEdits)
{
    // Ten entries: "Liked Sounds" at index 0, seven built-in tags from index 1, then the two added
    // by the fixture.
    const BrowsingNames shown{"Liked Sounds", "Red",  "Orange",           "Yellow",        "Green", "Blue",
                              "Purple",       "Gray", kBrowsingQuotedTag, kBrowsingNearTag};
    browser->UpdateFavoritesFilters();
    EXPECT_EQ(Favorites().GetItems(), shown) << "every built-in tag starts in the menu";

    const TagRow red = Tags().GetRows()[0];
    std::string error;
    ASSERT_TRUE(Tags().RenameTag(red, "Red", "Rose", error)) << error;
    BrowsingNames renamed = shown;
    renamed[1] = "Rose";
    EXPECT_EQ(Favorites().GetItems(), renamed);

    ASSERT_EQ(Tags().ToggleShowInMenu("Green"), std::optional<bool>(false));
    Tags().Refresh();
    browser->UpdateFavoritesFilters();
    BrowsingNames withoutGreen = renamed;
    // Index 4 is "Green": the liked entry is 0, then Rose 1, Orange 2 and Yellow 3.
    withoutGreen.erase(withoutGreen.begin() + 4);
    EXPECT_EQ(Favorites().GetItems(), withoutGreen);
    Tags().ToggleEditMode();
    EXPECT_EQ(Favorites().GetItems().size(), 10u) << "edit mode lists the hidden tags too";
    Tags().ToggleEditMode();
    EXPECT_EQ(Favorites().GetItems().size(), 9u);

    TagRow green;
    green.name = "Green";
    ASSERT_TRUE(Tags().AddPresetsToTag({paths[0]}, green));
    // Green returns at index 4, its old place, and not at the end, so the list equals the one
    // before it was hidden.
    EXPECT_EQ(Favorites().GetItems(), renamed) << "a hidden tag with its first preset, in tag order";
}

TEST_F(PresetBrowserBrowsingTest, PlaylistsAreListedAfterEveryPlaylistEdit)
{
    Attach();
    EXPECT_TRUE(PlaylistEntries().GetItems().empty()) << "none without playlists";
    AddPlaylist("Gig");
    AddPlaylist("Rehearsal");
    EXPECT_EQ(PlaylistEntries().GetItems(), (BrowsingNames{"Gig", "Rehearsal"}));
    EXPECT_EQ(View("List Playlists Filter").GetAllNames(), (BrowsingNames{"Gig", "Rehearsal"}));
    std::string error;
    ASSERT_TRUE(playlists->RenamePlaylist("Gig", "Tour", error)) << error;
    EXPECT_EQ(PlaylistEntries().GetItems(), (BrowsingNames{"Tour", "Rehearsal"}));
}

// Without a view attached, the section still has to follow the deletion. The recording menu starts
// at -2, so -1 proves that it was told to highlight nothing.
TEST_F(PresetBrowserBrowsingTest, DeletingTheLastPlaylistEmptiesTheSection_ReplacesKeepingTheStaleEntries)
{
    AddPlaylist("Gig");
    PlaylistEntries().ToggleItem("Gig", false, true);
    ASSERT_EQ(PlaylistEntries().GetCurrentEntry(), "Gig");
    ASSERT_TRUE(playlists->DeletePlaylist("Gig"));
    EXPECT_TRUE(PlaylistEntries().GetItems().empty());
    EXPECT_EQ(PlaylistEntries().GetCurrentEntry(), "");
    EXPECT_EQ(menu.highlighted, -1);
}

// Goes from a tag to a playlist to liked sounds, so each choice has to undo the traces of the one
// before: the current entry in the other section and the highlights in the tags list and the menu.
TEST_F(PresetBrowserBrowsingTest, ChoosingEachKindOfEntry)
{
    Attach();
    AddPlaylist("Gig");
    AddPlaylist("Tour");
    SimpleFilledComponent& favoritesView = View("List Favorites Filter");
    ASSERT_EQ(favoritesView.GetAllNames().front(), "Liked Sounds");
    const auto quoted = Tags().FindTag(kBrowsingQuotedTag);
    ASSERT_TRUE(quoted.has_value());

    // A view's click toggles the entry in its controller.
    Favorites().ToggleItem(kBrowsingQuotedTag, false, true);
    EXPECT_EQ(browser->GetBrowserMode(), TagsListModel::kTagBrowseMode);
    EXPECT_EQ(Tags().selectedTag, kBrowsingQuotedTag);
    EXPECT_EQ(Listed(), (BrowsingNames{"Bravo", "Charlie"}));
    EXPECT_EQ(TagsList().GetHighlight(), quoted);
    EXPECT_TRUE(favoritesView.IsNameSelected(kBrowsingQuotedTag));
    EXPECT_EQ(menu.highlighted, -1);

    // The second toggle takes the entry out of the selection; NotifyController puts it back and
    // chooses nothing.
    Favorites().ToggleItem(kBrowsingQuotedTag, false, true);
    EXPECT_EQ(Favorites().GetCurrentEntry(), kBrowsingQuotedTag) << "the current entry clicked again stays";

    PlaylistEntries().ToggleItem("Tour", false, true);
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Tour");
    EXPECT_EQ(menu.highlighted, 1);
    EXPECT_EQ(Favorites().GetCurrentEntry(), "");
    EXPECT_EQ(TagsList().GetHighlight(), std::nullopt);
    BrowsingPump();
    EXPECT_TRUE(browser->IsPlaylistViewShown());

    // Cleared so that the later check counts just the calls caused by leaving the playlist.
    menu.updates.clear();
    Favorites().ToggleItem("Liked Sounds", false, true);
    EXPECT_EQ(browser->GetBrowserMode(), PresetBrowserController::kLikedPresetsCategory);
    EXPECT_EQ(Tags().selectedTag, TagsListModel::kLikedSelection);
    EXPECT_EQ(Listed(), (BrowsingNames{"Charlie", "Delta"}));
    EXPECT_EQ(TagsList().GetHighlight(), std::nullopt);
    EXPECT_EQ(menu.highlighted, -1);
    EXPECT_FALSE(playlists->IsAnnounced()) << "leaving the playlist deactivates it";
    BrowsingPump();
    EXPECT_EQ(menu.updates, (std::vector<bool>{false}));
    // Looked at again after the pump, because ChooseFavoritesEntry posted a refresh of the tags
    // list that could bring an old highlight back.
    EXPECT_EQ(TagsList().GetHighlight(), std::nullopt);
}

// The browser's playlists menu beside the filter sections.
const std::string kBrowsingPlaylistsMenu =
    R"(<playlistsmenu title="Playlists Menu" x="0" y="140" w="200" h="10" item-h="20" item-spacing="2"/>)";

// The import runs on the playlist controller's worker.
using PresetBrowserBrowsingThreaded = PresetBrowserBrowsingTest;

// The rows are steps of one story: each starts from the playlists the row before left, so their
// order matters. An edit is checked twice, in the section at once and in the view and the real
// menu after a pump.
TEST_F(PresetBrowserBrowsingThreaded, MyPlaylistsListsThePlaylistsAfterEveryKindOfEdit)
{
    Attach(kBrowsingPlaylistsMenu);
    auto& playlistsMenu = tree->As<PlaylistsMenu>("Playlists Menu");
    BrowsingPump();
    const std::string archive = (root / "Tour.vplst").string();
    const auto create = [this](const char* name) { return [this, name] { AddPlaylist(name); }; };
    const struct
    {
        const char* edit;
        std::function<void()> run;
        BrowsingNames expected;
    } rows[] = {
        {"none yet", [] {}, {}},
        {"create", create("Gig"), {"Gig"}},
        {"create another", create("Tour"), {"Gig", "Tour"}},
        {"rename", [this] { std::string error; ASSERT_TRUE(playlists->RenamePlaylist("Gig", "Live", error)) << error; },
         {"Live", "Tour"}},
        {"duplicate",
         [this] { std::string error; ASSERT_TRUE(playlists->DuplicatePlaylist("Tour", "Tour B", error)) << error; },
         {"Live", "Tour", "Tour B"}},
        {"delete", [this] { ASSERT_TRUE(playlists->DeletePlaylist("Live")); }, {"Tour", "Tour B"}},
        {"export, then delete",
         [this, &archive] {
             // Exported before it is deleted, so the archive is the source for the import row,
             // which expects the playlist back at the end, after "Tour B".
             ASSERT_TRUE(playlists->Export("Tour", archive, "Tour"));
             ASSERT_TRUE(playlists->DeletePlaylist("Tour"));
         },
         {"Tour B"}},
        {"import", [this, &archive] { ASSERT_TRUE(playlists->Import(archive)); }, {"Tour B", "Tour"}},
        {"delete every one",
         [this] {
             ASSERT_TRUE(playlists->DeletePlaylist("Tour"));
             ASSERT_TRUE(playlists->DeletePlaylist("Tour B"));
         },
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        row.run();
        EXPECT_EQ(PlaylistEntries().GetItems(), row.expected) << "at once, before the menu's posted rebuild";
        BrowsingPump();
        EXPECT_EQ(View("List Playlists Filter").GetAllNames(), row.expected);
        ASSERT_EQ(playlistsMenu.GetItems().size(), row.expected.size());
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_EQ(playlistsMenu.GetEntry(static_cast<int>(i))->playlistName, row.expected[i]);
    }
}

// Playlists are made before the views are attached, so the menu starts from existing ones: "Gig"
// is row 0, "Tour" 1 and "Band" 2. The highlight is checked both at once and after the menu's
// posted rebuild, which has to keep it.
TEST_F(PresetBrowserBrowsingTest, AMyPlaylistsEntryOpensItsPlaylistAndTheMenuHighlightsItsRow)
{
    for (const char* name : {"Gig", "Tour", "Band"})
        AddPlaylist(name);
    Attach(kBrowsingPlaylistsMenu);
    auto& playlistsMenu = tree->As<PlaylistsMenu>("Playlists Menu");
    std::vector<std::string> emitted;
    playlistsMenu.GetSignalAs<void()>("OpenPlaylistsView")->connect([&] { emitted.push_back("OpenPlaylistsView"); });
    BrowsingPump();
    const auto selectedRows = [&] {
        std::vector<bool> states;
        for (const auto& item : playlistsMenu.GetItems())
            states.push_back(item->GetState());
        return states;
    };
    ASSERT_EQ(playlistsMenu.GetHighlightedIndex(), -1);

    // A view's click toggles the entry in its controller.
    PlaylistEntries().ToggleItem("Tour", false, true);
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Tour");
    EXPECT_EQ(playlistsMenu.GetHighlightedIndex(), 1);
    BrowsingPump();
    EXPECT_TRUE(playlists->IsAnnounced());
    EXPECT_EQ(emitted, (std::vector<std::string>{"OpenPlaylistsView"})) << "the playlist view opens";
    EXPECT_EQ(playlistsMenu.GetHighlightedIndex(), 1);
    EXPECT_EQ(selectedRows(), (std::vector<bool>{false, true, false}));

    std::string error;
    ASSERT_TRUE(playlists->RenamePlaylist("Tour", "Trip", error)) << error;
    BrowsingPump();
    // After the rename "Tour" is no longer listed; UpdatePlaylistFilter takes the controller's
    // current name, "Trip", and so the row stays highlighted.
    EXPECT_EQ(PlaylistEntries().GetCurrentEntry(), "Trip");
    EXPECT_EQ(playlistsMenu.GetHighlightedIndex(), 1) << "the menu's rebuild keeps the row highlighted";
    EXPECT_EQ(selectedRows(), (std::vector<bool>{false, true, false}));

    PlaylistEntries().ToggleItem("Band", false, true);
    BrowsingPump();
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Band");
    EXPECT_EQ(playlistsMenu.GetHighlightedIndex(), 2);

    Favorites().ToggleItem("Liked Sounds", false, true);
    BrowsingPump();
    EXPECT_EQ(playlistsMenu.GetHighlightedIndex(), -1) << "no playlist entry is current";
    EXPECT_EQ(PlaylistEntries().GetCurrentEntry(), "");
    EXPECT_EQ(selectedRows(), (std::vector<bool>{false, false, false}));
}

// No tag or playlist is called "Gone", so both calls return before they touch the mode, the
// selected tag or the current playlist.
TEST_F(PresetBrowserBrowsingTest, EntriesOfTagsOrPlaylistsThatWentAwayChangeNothing)
{
    Attach();
    browser->ChooseFavoritesEntry("Gone");
    EXPECT_EQ(browser->GetBrowserMode(), PresetBrowserController::kAllPresetsCategory);
    EXPECT_EQ(Tags().selectedTag, "");
    browser->ChoosePlaylistEntry("Gone");
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "");
}

// Row 0 is the song and the entries are rows 1 and 2. Down goes to 1, then 2, and stays at 2; up
// goes back to 1 and stays there. At both ends the key still counts as used. Other keys return
// false and leave the cue.
TEST_F(PresetBrowserBrowsingTest, UpAndDownMoveTheCuedRowInThePlaylistView)
{
    AddPlaylist("Gig", {paths[0], paths[1]});
    EXPECT_FALSE(browser->HandleKey(juce::KeyPress::downKey)) << "no playlist shown";
    browser->ChoosePlaylistEntry("Gig");
    BrowsingPump();
    ASSERT_TRUE(browser->IsPlaylistViewShown());
    ASSERT_EQ(playlists->GetRows().size(), 3u); // the song, then its two entries
    const struct
    {
        int key;
        bool used;
        int32_t cued;
    } steps[] = {
        {juce::KeyPress::downKey, true, 1}, {juce::KeyPress::downKey, true, 2}, {juce::KeyPress::downKey, true, 2},
        {juce::KeyPress::upKey, true, 1},   {juce::KeyPress::upKey, true, 1},   {juce::KeyPress::leftKey, false, 1},
        {'A', false, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(browser->HandleKey(step.key), step.used);
        EXPECT_EQ(playlists->GetCuedRow(), step.cued);
    }
}

// The key goes to the list component and has to reach the playlist through the browser registered
// with presets. The cue at row 1 and the empty selection together show who used it.
TEST_F(PresetBrowserBrowsingTest, TheResultListGivesTheBrowserItsKeysFirst)
{
    AddPlaylist("Gig", {paths[0], paths[1]});
    guitest::Tree lists(std::string(R"(<presetbrowserresultlist title="PRL" x="0" y="0" w="300" h="200" )") +
                            resultlisttest::kStyle + "/>",
                        &presets);
    ASSERT_EQ(lists.Build(), "");
    auto& list = lists.As<PresetBrowserResultList>("PRL");
    browser->ChoosePlaylistEntry("Gig");
    BrowsingPump();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(playlists->GetCuedRow(), 1);
    EXPECT_TRUE(list.GetSelection().empty()) << "the list's own handling did not run";
}

// The node moves up just when it is a subtype and the removal leaves no filter. With two filters
// one remains after Remove and the node stays; types, characteristics, banks and artists stay even
// when the list becomes empty.
TEST(PresetBrowserBrowseNode, TheLastFilterRemovedMovesOnlyASubtypeNodeToItsParent)
{
    juce::MessageManager::getInstance();
    IPresetManager presets;
    PresetBrowserController browser{std::string(), presets, {}};
    using Kind = PresetBrowserController::BrowseNode::Kind;
    const struct
    {
        Kind kind;
        size_t filters;
        bool moves;
    } rows[] = {
        {Kind::Subtype, 1, true},      {Kind::Subtype, 2, false}, {Kind::Type, 1, false},
        {Kind::Characteristic, 1, false}, {Kind::Bank, 1, false},    {Kind::Artist, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        const auto parent = PresetBrowserController::MakeBrowseNode(Kind::Type, "Bass", nullptr);
        const auto node = PresetBrowserController::MakeBrowseNode(row.kind, "Acid", parent);
        browser.currentBrowseNode = node;
        ActiveFilterList& list = browser.GetActiveFilterList();
        list.Clear();
        for (size_t i = 0; i < row.filters; ++i)
            list.Add(SearchFilters::FilterItem(SearchFilters::FiltersCategories::Types, "T" + std::to_string(i),
                                               &browser));
        list.Remove(0, false);
        EXPECT_EQ(list.GetFilters().size(), row.filters - 1);
        // Pointers are compared, so the parent has to be the very same node and not an equal copy.
        EXPECT_EQ(browser.currentBrowseNode, row.moves ? parent : node);
    }
    browser.currentBrowseNode = nullptr;
    browser.GetActiveFilterList().Add(
        SearchFilters::FilterItem(SearchFilters::FiltersCategories::Types, "T", &browser));
    browser.GetActiveFilterList().Remove(0, false);
    EXPECT_EQ(browser.currentBrowseNode, nullptr) << "no node: nothing to move";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
