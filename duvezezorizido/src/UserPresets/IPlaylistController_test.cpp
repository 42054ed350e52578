/*
 * Runs the playlist model against the fixture's database and folders and compares row labels,
 * queries, error texts and recorded calls. PlaylistModelTest installs a loader that notes entry
 * names and can be told to fail, so a test sees what would be loaded. MakeNavigationPlaylist
 * builds the six rows whose indexes the navigation, cue and selection tests expect. The probes
 * stand in for views, preset manager and controller, while PlaylistRowsProbe fills the protected
 * rows directly and needs no database.
 */
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "duvezezorizido/src/Preset/IOutputHWManager.h"

#include "duvezezorizido/src/UserPresets/PlaylistFixture_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace playlisttest;
namespace fs = std::filesystem;

// Keeps row numbers in the order they arrive, so a test can tell a repeated notification from a
// missing one. The model holds a plain pointer to it, so a probe local to a test is removed before
// the test ends.
struct PlaylistModelViewProbe : IPlaylistController::IView
{
    void OnPlaylistReloaded() override { ++reloads; }
    void OnCurrentRowChanged(int row) override { current.push_back(row); }
    void ShowRow(int row) override { shown.push_back(row); }
    void OnCuedRowChanged(int row) override { cued.push_back(row); }
    int reloads = 0;
    std::vector<int> current, shown, cued;
};

class PlaylistModelTest : public PlaylistFixture
{
protected:
    PlaylistModelTest()
    {
        // The lambda reads loadSucceeds at the time of the call, so a test can switch to failing
        // loads after construction. The name is noted before the answer, which means a failed load
        // is listed too.
        playlists.SetPresetLoader([this](const Playlists::Entry& entry) {
            loaded.push_back(entry.name);
            return loadSucceeds;
        });
        playlists.LoadPlaylists();
    }
    std::vector<std::string> RowLabels() const
    {
        std::vector<std::string> labels;
        // Brackets set song rows apart, so one list of strings checks both the order and the kind
        // of the rows.
        for (const Playlists::Row& row : playlists.GetRows())
            labels.push_back(row.isSong ? "[" + row.song.name + "]" : row.entry.name);
        return labels;
    }
    // "Nav": [Song 1] A B [Empty] [Last] C
    void MakeNavigationPlaylist()
    {
        // ASSERT macros leave only the function they stand in: a failure here is reported, but the
        // calling test carries on.
        std::string name = "Nav", error;
        ASSERT_TRUE(playlists.NewPlaylist(name, error, false, {MakePreset("A"), MakePreset("B")})) << error;
        ASSERT_TRUE(playlists.AddSong("Nav", "Empty", error, false)) << error;
        ASSERT_TRUE(playlists.AddSong("Nav", "Last", error, false)) << error;
        // Position -1 appends to the last song, so C ends up in "Last" and "Empty" stays without
        // presets. Adding C before "Last" exists would put it elsewhere.
        playlists.AddPresets({MakePreset("C")}, "Nav", -1);
        playlists.SetCurrentPlaylist("Nav");
        // The row numbers used by the tests follow from this list: 0 Song 1, 1 A, 2 B, 3 Empty, 4
        // Last, 5 C.
        ASSERT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "B", "[Empty]", "[Last]", "C"}));
    }

    // The pointers are not owned, so the objects behind them must outlive this member.
    IPlaylistController playlists{&model, &presets, &browser};
    std::vector<std::string> loaded;
    bool loadSucceeds = true;
};

TEST_F(PlaylistModelTest, NewPlaylistNamesAreCheckedAndTakenNamesNumbered)
{
    // Each name breaks a rule that numbering cannot mend. "../Live" is answered with the dot rule
    // although it also holds a slash; "a/b" shows the answer for the slash alone.
    const struct
    {
        const char* name;
        const char* error;
    } refused[] = {{"", "Playlist name cannot be empty."},
                   {" Live", "Playlist name cannot start or end with a space."},
                   {"Live.", "Playlist name cannot start or end with a dot."},
                   {"nul", "Playlist name cannot be used because it's reserved by the system."},
                   {"../Live", "Playlist name cannot start or end with a dot."},
                   {"a/b", "This Playlist name is not allowed."}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        std::string name = row.name, error;
        // Renaming is allowed here on purpose: it resolves taken names, not invalid ones.
        EXPECT_FALSE(playlists.NewPlaylist(name, error, true, {}));
        EXPECT_EQ(error, row.error);
    }
    // A refusal must come before anything is written, so neither folders nor rows may exist yet.
    EXPECT_TRUE(PlaylistTree().empty());
    EXPECT_EQ(Number("SELECT count(*) FROM Playlists_V2"), 0);

    for (const char* expected : {"Live", "Live (1)", "Live (2)"}) {
        // The name is passed by reference and comes back as the one really used: the second
        // request for "Live" returns "Live (1)".
        std::string name = "Live", error;
        EXPECT_TRUE(playlists.NewPlaylist(name, error, true, {}));
        EXPECT_EQ(name, expected);
        ExpectInStep(name);
    }
    std::string name = "Live", error;
    // Without renaming, the same request is refused, and the count below stays at the three
    // playlists made by the loop.
    EXPECT_FALSE(playlists.NewPlaylist(name, error, false, {}));
    EXPECT_EQ(error, "Playlist already exists.");
    EXPECT_EQ(playlists.GetPlaylists().size(), 3u);
    EXPECT_TRUE(playlists.GetCurrentPlaylistName().empty()) << "a new playlist does not become current";
}

TEST_F(PlaylistModelTest, EditsOfTheCurrentPlaylistReachFileFoldersRowsAndViews)
{
    PlaylistModelViewProbe view;
    playlists.AddView(&view);
    // Registered twice on purpose; a second listing would make the reload count below 2.
    playlists.AddView(&view);
    std::string name = "Live", error;
    ASSERT_TRUE(playlists.NewPlaylist(name, error, false, {MakePreset("A"), MakePreset("B")}));
    playlists.SetCurrentPlaylist("Live");
    EXPECT_EQ(view.reloads, 1) << "a view is listed once";
    ASSERT_TRUE(playlists.AddSong("Live", "Two", error, false));
    playlists.AddPresets({MakePreset("C")}, "Live", -1);
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "B", "[Two]", "C"}));
    ExpectInStep("Live");

    // C to the front of the first song.
    std::vector<Playlists::Row> rows = playlists.GetRows();
    // Row 4 is C, and placing it after row 0 makes it the first entry of that song. The call takes
    // its rows by non-const reference, hence the local copy.
    playlists.MovePresets("Live", rows, {rows[4].entry}, 0);
    playlists.RefreshCurrentPlaylist();
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "C", "A", "B", "[Two]"}));
    ExpectInStep("Live");

    EXPECT_TRUE(playlists.RenameSong("Live", "Song 1", "Opening", error));
    EXPECT_FALSE(playlists.RenameSong("Live", "Missing", "Other", error));
    EXPECT_EQ(error, "This song does not exist");
    // "Two" is the name of another song of the playlist, so the rename must fail and leave
    // "Opening" in place, as the labels below confirm.
    EXPECT_FALSE(playlists.RenameSong("Live", "Opening", "Two", error));
    EXPECT_EQ(error, "This song already exists");
    // Row 2 is A since the move. It is copied rather than referenced because the rename may
    // rebuild the rows while its uuid is still in use.
    const Playlists::Entry a = playlists.GetRows()[2].entry;
    EXPECT_TRUE(playlists.RenamePreset("Live", a.name, a.uuid, "A2", error));
    EXPECT_FALSE(playlists.RenamePreset("Live", "x", "0000-0000-0000-0000", "y", error));
    EXPECT_EQ(error, "This preset does not exist.");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Opening]", "C", "A2", "B", "[Two]"}));
    ExpectInStep("Live");

    // The rows are now [Opening] C A2 B [Two], so 1 and 3 are copied as C and B; 0 is a song row
    // and 99 does not exist.
    playlists.CopyRows({0, 1, 3, 99});
    ASSERT_EQ(playlists.GetCopiedRows().size(), 2u) << "song rows and rows out of range are not copied";
    // Row 1 is C, one of the two copied entries, which leaves B as the copy.
    playlists.DeleteRows({1});
    EXPECT_EQ(playlists.GetCopiedRows().size(), 1u) << "a deleted entry leaves the copied rows";
    playlists.ReloadCurrentPlaylist();
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Opening]", "A2", "B", "[Two]"}));
    ExpectInStep("Live");

    // The removed song is empty, so the entries of the other song must stay as they were.
    playlists.DeleteSongs("Live", {"Two"});
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Opening]", "A2", "B"}));
    ExpectInStep("Live");

    EXPECT_TRUE(playlists.RenamePlaylist("Live", "Gig", error)) << error;
    // The renamed playlist was the current one, so the current name has to follow it, and the rows
    // must survive the change.
    EXPECT_EQ(playlists.GetCurrentPlaylistName(), "Gig");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Opening]", "A2", "B"}));
    ExpectInStep("Gig");
    playlists.RemoveView(&view);
}

// Deleting a preset from the catalogue leaves its playlist row; the playlist
// then lists the entries whose preset is still catalogued, and steps safely.
TEST_F(PlaylistModelTest, AnEntryWhosePresetLeftTheCatalogueIsNoLongerListed)
{
    MakeNavigationPlaylist();
    // Row 2 is B. The key is looked up before the deletion, since it is needed both to delete the
    // preset and to query the playlist row afterwards.
    const std::string bKey = model.GetPresetKeyFromPath(playlists.GetRows()[2].entry.filePath);
    ASSERT_FALSE(bKey.empty());
    model.DeletePreset(bKey, true);
    EXPECT_EQ(Number("SELECT count(*) FROM Playlist_Presets WHERE preset_key = ?", {bKey}), 1)
        << "the playlist row stays";
    playlists.ReloadCurrentPlaylist();
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "[Empty]", "[Last]", "C"}));
    // Five rows are left, so 0 to 4 are valid and 5 is already refused. The results are ignored:
    // the loop checks that stepping over the shortened list works, and the line after it checks a
    // refusal.
    for (int row = 0; row < 6; ++row)
        playlists.SelectRow(row, true);
    EXPECT_FALSE(playlists.SelectRow(99, true));
}

TEST_F(PlaylistModelTest, DuplicatesAreRefusedWithTheReasonAndOtherwiseBecomeCurrent)
{
    std::string name = "Live", error;
    ASSERT_TRUE(playlists.NewPlaylist(name, error, false, {MakePreset("A")}));
    name = "Other";
    ASSERT_TRUE(playlists.NewPlaylist(name, error, false, {}));
    // One row per reason. Source and target being equal is answered with its own text, although
    // "Live" also exists as a target.
    const struct
    {
        const char* source;
        const char* target;
        const char* error;
    } refused[] = {{"Live", "Live", "You must select a different name"},
                   {"Missing", "New", "This playlist you try to duplicate does not exist"},
                   {"Live", "Other", "This playlist already exists"},
                   {"Live", "a/b", "This Playlist name is not allowed."}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.target);
        EXPECT_FALSE(playlists.DuplicatePlaylist(row.source, row.target, error));
        EXPECT_EQ(error, row.error);
    }
    EXPECT_TRUE(playlists.DuplicatePlaylist("Live", "Live Copy", error));
    // A duplicate becomes the current playlist, unlike one made by NewPlaylist, so its rows can be
    // read without a call to SetCurrentPlaylist.
    EXPECT_EQ(playlists.GetCurrentPlaylistName(), "Live Copy");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A"}));
    ExpectInStep("Live Copy");
    // The source is checked again because duplicating must leave it as it was.
    ExpectInStep("Live");
}

TEST_F(PlaylistModelTest, DeletingAPlaylistClosesTheGapAndClearsTheCurrentOne)
{
    for (std::string name : {"P0", "P1", "P2"}) {
        std::string error;
        ASSERT_TRUE(playlists.NewPlaylist(name, error, false, {}));
    }
    // Makes the playlist current so that deleting it also has to clear the current name and its
    // rows.
    playlists.SetCurrentPlaylist("P1");
    EXPECT_TRUE(playlists.DeletePlaylist("P1"));
    EXPECT_TRUE(playlists.GetCurrentPlaylistName().empty());
    EXPECT_TRUE(playlists.GetRows().empty());
    EXPECT_FALSE(fs::exists(PlaylistFolder("P1")));
    // P2 had idx 2 and moves down to 1, which keeps the positions free of gaps.
    EXPECT_EQ(Column("SELECT name || ' ' || idx FROM Playlists_V2 ORDER BY idx"),
              (std::vector<std::string>{"P0 0", "P2 1"}));
    ExpectInStep("P2");
    // The second attempt finds no such playlist and must report that.
    EXPECT_FALSE(playlists.DeletePlaylist("P1"));
}

TEST_F(PlaylistModelTest, MovingPlaylistsRenumbersThemAndAnInvalidPositionChangesNothing)
{
    for (std::string name : {"P0", "P1", "P2"}) {
        std::string error;
        ASSERT_TRUE(playlists.NewPlaylist(name, error, false, {}));
    }
    // -1 as the position to follow means the front, so the playlist at 2 becomes the first.
    playlists.MovePlaylist(2, -1);
    EXPECT_EQ(Column("SELECT name FROM Playlists_V2 ORDER BY idx"), (std::vector<std::string>{"P2", "P0", "P1"}));
    ExpectInStep("P2");
    // Three playlists have positions 0 to 2, so nothing can be placed after 3 and the order must
    // stay.
    playlists.MovePlaylist(0, 3);
    EXPECT_EQ(Column("SELECT name FROM Playlists_V2 ORDER BY idx"), (std::vector<std::string>{"P2", "P0", "P1"}));
    // An index on either side of the range gives the empty record, whose idx of -1 tells it from a
    // real playlist.
    EXPECT_EQ(playlists.GetPlaylist(-1), Playlists::Playlist());
    EXPECT_EQ(playlists.GetPlaylist(3).idx, -1);
    EXPECT_EQ(playlists.GetPlaylist(0).name, "P2");
}

TEST_F(PlaylistModelTest, NavigationStepsOverSongRowsAndStaysInBounds)
{
    MakeNavigationPlaylist();
    enum class Step { Next, Previous, NextSong, PreviousSong };
    // Each case gives a start row, one step, the row expected afterwards and the preset loaded,
    // with "" for none. From row 1, the next song passes over [Empty] at position 1 and reaches
    // [Last] at position 2, whose first preset is row 5.
    const struct
    {
        const char* label;
        int32_t start;
        Step step;
        int32_t expectedRow;
        const char* expectedLoad;
    } cases[] = {
        {"next preset", 1, Step::Next, 2, "B"},
        {"next over song rows", 2, Step::Next, 5, "C"},
        {"next on the last row", 5, Step::Next, 5, ""},
        {"previous over song rows", 5, Step::Previous, 2, "B"},
        {"previous onto the first song row", 1, Step::Previous, 0, ""},
        {"next song skips an empty one", 1, Step::NextSong, 5, "C"},
        {"next song wraps", 5, Step::NextSong, 1, "A"},
        {"previous song wraps", 1, Step::PreviousSong, 5, "C"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Selecting without loading sets the start row, so each case is independent of the one
        // before. The list is then cleared, leaving in it just what the step itself loads.
        ASSERT_TRUE(playlists.SelectRow(row.start, true));
        loaded.clear();
        switch (row.step) {
        case Step::Next: playlists.LoadNextPreset(); break;
        case Step::Previous: playlists.LoadPreviousPreset(); break;
        case Step::NextSong: playlists.SelectAdjacentSong(true); break;
        case Step::PreviousSong: playlists.SelectAdjacentSong(false); break;
        }
        // "previous onto the first song row" is the case where the row changes but nothing is
        // loaded, so row and load are checked apart.
        EXPECT_EQ(playlists.GetCurrentRow(), row.expectedRow);
        EXPECT_EQ(loaded, *row.expectedLoad ? std::vector<std::string>{row.expectedLoad} : std::vector<std::string>{});
    }
}

// Songs whose idx is no position in the playlist: [Empty] (idx 0), [Far] (idx 5) Lead.
class PlaylistRowsProbe : public IPlaylistController
{
public:
    // Uses the protected constructor without a database and sets the state by hand, since this idx
    // gap is needed for the test.
    PlaylistRowsProbe()
    {
        Playlists::Song empty{0, 1, "Empty", {}};
        Playlists::Entry lead;
        lead.name = "Lead";
        lead.songIdx = 5;
        Playlists::Song far{5, 2, "Far", {lead}};
        songs = {empty, far};
        rows = {{true, empty, {}}, {true, far, {}}, {false, {}, lead}};
        currentRow = 2;
    }
};

TEST(PlaylistSongSteps, ASongIdxOutsideThePositionsEndsTheWalk)
{
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        PlaylistRowsProbe playlists;
        // The current row belongs to [Far] at position 1 of 2. In either direction the walk
        // reaches the empty song at position 0, skips it, comes back to its start and stops.
        // Comparing idx 5 with positions would never find that start.
        playlists.SelectAdjacentSong(forward);
        EXPECT_EQ(playlists.GetCurrentRow(), 2);
    }
}

// The connected controller of the preset manager; the model and the
// description's flags are the test's.
struct PlaylistHardwareProbe : IOutputHWManager
{
    bool IsPendrelCompactMk3() const override { return model == "Pendrel Compact mk3"; }
    bool IsFennick3() const override { return model == "Fennick 3"; }
    // True only when the full set of asked bits is present: for a flag of 2, flags of 3 pass and
    // flags of 1 do not.
    bool HasControllerFlag(uint32_t flag) const override { return (flags & flag) == flag; }
    void DisplayBrowserItem(const PresetBrowserEntry& entry) override { shown.push_back(entry); }
    void RefreshPlaylistView() override {}
    void UpdatePresetDisplay(bool) override {}
    std::string model;
    uint32_t flags = 0;
    std::vector<PresetBrowserEntry> shown;
};

struct PlaylistHardwareManager : IPresetManager
{
    void PrepareForPlaylistLoad(int32_t flag) override { calls.push_back("prepare " + std::to_string(flag)); }
    // The cast makes the text "position 2"; std::to_string of a float would give "position
    // 2.000000".
    void SetPlaylistPosition(float row) override { calls.push_back("position " + std::to_string(int(row))); }
    IOutputHWManager* GetOutputHWManager() const override { return hardware; }
    PlaylistHardwareProbe* hardware = nullptr;
    std::vector<std::string> calls;
};

// A selection tells the preset manager before it loads, mirrors the row
// after, and shows the cued entry on a controller that allows it, marked as
// that model wants.
TEST_F(PlaylistModelTest, ASelectionReachesThePresetManagerAndTheControllersDisplay)
{
    // Writes "Nav" through the fixture's model; the models built below read it back from the same
    // database.
    MakeNavigationPlaylist();
    // The table pairs each controller with the calls and the display entry it should cause. B is
    // the second preset of its song and shows as 2, while C is the first of "Last" and shows as 1.
    // The label differs by model just in where the star stands, or whether there is one.
    const struct
    {
        const char* label;
        const char* model;
        uint32_t flags;
        bool attached;
        int32_t row;
        bool selectOnly;
        std::vector<std::string> calls;
        std::vector<PresetBrowserEntry> shown;
    } cases[] = {
        {"other model", "Pendrel mk3", 2, true, 2, false, {"prepare 0", "load B", "position 2"}, {{"2 *B", "Song 1", "", false}}},
        {"Fennick 3", "Fennick 3", 3, true, 2, false, {"prepare 0", "load B", "position 2"}, {{"*2 B", "Song 1", "", false}}},
        {"compact model", "Pendrel Compact mk3", 2, true, 5, false, {"prepare 0", "load C", "position 5"}, {{"1 C", "Last", "", false}}},
        {"without the display flag", "Fennick 3", 1, true, 2, false, {"prepare 0", "load B", "position 2"}, {}},
        {"without a controller", "", 2, false, 2, false, {"prepare 0", "load B", "position 2"}, {}},
        {"select only", "Fennick 3", 2, true, 1, true, {"position 1"}, {{"*1 A", "Song 1", "", false}}},
        {"a song row without a current row", "Fennick 3", 2, true, 0, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PlaylistHardwareProbe hardware;
        hardware.model = c.model;
        hardware.flags = c.flags;
        PlaylistHardwareManager manager;
        manager.hardware = c.attached ? &hardware : nullptr;
        // A new model per case starts with no current row. The song row case depends on that:
        // selecting row 0 succeeds but has no current row to mirror or show.
        IPlaylistController wired{&model, &manager, &browser};
        wired.SetPresetLoader([&](const Playlists::Entry& entry) {
            // Loads go into the same list as the manager's calls, so the expected vectors also
            // check that the load falls between prepare and position.
            manager.calls.push_back("load " + entry.name);
            return true;
        });
        wired.LoadPlaylists();
        wired.SetCurrentPlaylist("Nav");
        ASSERT_TRUE(wired.SelectRow(c.row, c.selectOnly));
        EXPECT_EQ(manager.calls, c.calls);
        EXPECT_EQ(hardware.shown, c.shown);
    }

    // A failed load mirrors nothing and shows nothing.
    PlaylistHardwareProbe hardware;
    // The display flag is set, so an empty display can be put down to the failed load and not to
    // the controller.
    hardware.flags = 2;
    PlaylistHardwareManager manager;
    manager.hardware = &hardware;
    IPlaylistController wired{&model, &manager, &browser};
    wired.SetPresetLoader([](const Playlists::Entry&) { return false; });
    wired.LoadPlaylists();
    wired.SetCurrentPlaylist("Nav");
    EXPECT_FALSE(wired.SelectRow(1, false));
    // The announcement comes before the load and is therefore recorded even though the load fails;
    // the position, sent after a success, is not.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"prepare 0"}));
    EXPECT_TRUE(hardware.shown.empty());
}

TEST_F(PlaylistModelTest, SelectionRefusesRowsOutOfRangeAndRestoresOnAFailedLoad)
{
    MakeNavigationPlaylist();
    PlaylistModelViewProbe view;
    playlists.AddView(&view);
    // 6 is the first index past the six rows and -2 the first value below -1, which stands for no
    // row.
    EXPECT_FALSE(playlists.SelectRow(6, false));
    EXPECT_FALSE(playlists.SelectRow(-2, false));
    ASSERT_TRUE(playlists.SelectRow(1, false));
    const std::string uuidA = playlists.GetRows()[1].entry.uuid;
    EXPECT_EQ(playlists.GetCurrentEntryUuid(), uuidA);
    EXPECT_EQ(playlists.GetCuedRow(), 1);

    view.current.clear();
    EXPECT_TRUE(playlists.SelectRow(0, false)) << "a song row loads nothing";
    // A selected song row does not become current, so A stays the current entry.
    EXPECT_EQ(playlists.GetCurrentRow(), 1);
    EXPECT_EQ(view.current, (std::vector<int>{1})) << "but repeats the notifications";

    // A sound from this playlist keeps the entry while the next one loads.
    PresetDataId fromPlaylist;
    // Without the marker SelectRow would forget the uuid before saving it, and the failed load
    // below could not bring A's uuid back.
    fromPlaylist.playlistMarker = true;
    presets.SetCurrentPreset(PresetData(fromPlaylist), 0);
    loadSucceeds = false;
    view.current.clear();
    EXPECT_FALSE(playlists.SelectRow(2, false));
    EXPECT_EQ(playlists.GetCurrentRow(), 1);
    EXPECT_EQ(playlists.GetCurrentEntryUuid(), uuidA);
    // The views hear of a row after a successful load, so a failure leaves them with nothing to
    // undo.
    EXPECT_TRUE(view.current.empty());

    EXPECT_TRUE(playlists.SelectRow(-1, false));
    EXPECT_EQ(playlists.GetCurrentRow(), -1);
    EXPECT_TRUE(playlists.GetCurrentEntryUuid().empty());

    // The entry is followed across a reload by its uuid.
    playlists.SelectSongPreset(0, 1, true);
    EXPECT_EQ(playlists.GetCurrentRow(), 2);
    std::vector<Playlists::Row> rows = playlists.GetRows();
    // Moves B, which is current at row 2, behind row 0. The row number then belongs to another
    // entry, so the reload has to find B by its uuid.
    playlists.MovePresets("Nav", rows, {rows[2].entry}, 0);
    playlists.ReloadCurrentPlaylist();
    EXPECT_EQ(playlists.GetCurrentRow(), 1) << "B moved to the front of its song";
    EXPECT_EQ(playlists.GetRows()[1].entry.name, "B");
    // The playlist has three songs, so song index 5 is out of range and B stays current at row 1.
    playlists.SelectSongPreset(5, 0, true);
    EXPECT_EQ(playlists.GetCurrentRow(), 1) << "an unknown song changes nothing";
    EXPECT_TRUE(playlists.SelectEntryByUuid(uuidA));
    EXPECT_FALSE(playlists.SelectEntryByUuid("none"));
    playlists.RemoveView(&view);
}

TEST_F(PlaylistModelTest, TheCueMovesOverPresetsAndSongs)
{
    MakeNavigationPlaylist();
    playlists.SetCuedRow(0, true);
    EXPECT_EQ(playlists.GetCuedRow(), 1) << "a song row gives its first preset";
    // From row 1 the search passes the empty song at row 3 and takes [Last] at row 4, whose first
    // preset is row 5.
    playlists.CueNextSong();
    EXPECT_EQ(playlists.GetCuedRow(), 5);
    // Row 5 lies below the last song row, 4, so there is no next song; cueing does not wrap,
    // unlike SelectAdjacentSong.
    playlists.CueNextSong();
    EXPECT_EQ(playlists.GetCuedRow(), 5) << "inside the last song nothing changes";
    playlists.CuePreviousSong();
    EXPECT_EQ(playlists.GetCuedRow(), 1);
    playlists.CueNextPreset();
    EXPECT_EQ(playlists.GetCuedRow(), 2);
    // The cue is on row 2, inside the first song. No other song comes before it, so the cue is
    // cleared rather than left.
    playlists.CuePreviousSong();
    EXPECT_EQ(playlists.GetCuedRow(), -1) << "from the first song there is none before";
    playlists.SetCuedRow(5, false);
    // Going back from row 5 passes the song rows 4 and 3 and stops at B on row 2.
    playlists.CuePreviousPreset();
    EXPECT_EQ(playlists.GetCuedRow(), 2);
    EXPECT_EQ(playlists.GetCuedSongName(), "Song 1");
    loaded.clear();
    // Loading the cue makes its row the current one. Cueing alone loaded nothing, so the cleared
    // list holds just B.
    playlists.LoadCuedPreset();
    EXPECT_EQ(loaded, (std::vector<std::string>{"B"}));
    EXPECT_EQ(playlists.GetCurrentRow(), 2);
}

TEST_F(PlaylistModelTest, NamesOfTheCurrentEntryAndLabels)
{
    MakeNavigationPlaylist();
    EXPECT_EQ(playlists.GetCurrentSongAndPresetNames(), std::make_pair(std::string(), std::string()));
    // Rows 0 and 3 are song rows; selecting them with no current row must not disturb the
    // selection of row 2 that follows.
    playlists.SelectRow(0, true);
    playlists.SelectRow(3, true);
    ASSERT_TRUE(playlists.SelectRow(2, true));
    EXPECT_EQ(playlists.GetCurrentSongAndPresetNames(), std::make_pair(std::string("Song 1"), std::string("B")));

    // The entry is not part of the playlist. The star comes from the current and cued rows both
    // being 2, and the number from presetIdx 2 plus 1.
    Playlists::Entry entry;
    entry.presetIdx = 2;
    entry.name = "Lead";
    EXPECT_EQ(playlists.FormatEntryName(entry, true), "3 *Lead") << "current and cued rows are the same";
    EXPECT_EQ(playlists.FormatEntryName(entry, false), "Lead");
    // Cueing row 5 while row 2 stays current parts the two rows, and the star disappears.
    playlists.SetCuedRow(5, false);
    EXPECT_EQ(playlists.FormatEntryName(entry, true), "3 Lead");
    EXPECT_EQ(playlists.FormatCuedEntryName(true), "1 C");
}

TEST_F(PlaylistModelTest, TheSongRowOfTheCurrentRowGivesNoPreset)
{
    MakeNavigationPlaylist();
    ASSERT_TRUE(playlists.SelectRow(1, true));
    // There is no preset above row 1, so the current row ends on the song row, which SelectRow
    // would not make current by itself.
    playlists.LoadPreviousPreset();
    EXPECT_EQ(playlists.GetCurrentRow(), 0);
    EXPECT_EQ(playlists.GetCurrentSongAndPresetNames(), std::make_pair(std::string("Song 1"), std::string("No preset")));
    EXPECT_EQ(playlists.GetSongOfRow(4).name, "Last");
    // Row 6 is past the end and gives the empty song, not the last one.
    EXPECT_EQ(playlists.GetSongOfRow(6), Playlists::Song());
}

TEST_F(PlaylistModelTest, TheInfoLineCountsSongs)
{
    MakeNavigationPlaylist();
    const std::string info = playlists.GetCurrentPlaylistInfo();
    // rfind with position 0 matches at the very start of the text or not at all. The empty song
    // counts, which makes three.
    EXPECT_EQ(info.rfind("3 Songs - Last updated on ", 0), 0u) << info;
    // The date varies from run to run, so just the length of the line is compared, using the
    // pattern as a ruler.
    EXPECT_EQ(info.size(), std::string("3 Songs - Last updated on dd/mm/YYYY - HH:MM").size());
}

} // namespace

namespace {

TEST_F(PlaylistModelTest, AFileThatCannotBeWrittenIsReported)
{
    // A folder stands where the file goes.
    fs::create_directories(PlaylistFolder("Live") + "/Live.json");
    // With a folder in its place the file cannot be opened for writing, so the failure must come
    // back as an error text and not as an exception.
    std::string name = "Live", error;
    EXPECT_FALSE(playlists.NewPlaylist(name, error, false, {}));
    EXPECT_EQ(error, "The playlist could not be written");
}

TEST_F(PlaylistModelTest, RowsCarryTheirSongOrTheirEntry)
{
    MakeNavigationPlaylist();
    const std::vector<Playlists::Row>& rows = playlists.GetRows();
    // The whole song in its row lets navigation tell from presets whether the song is empty,
    // without a look into the song list.
    EXPECT_EQ(rows[0].song.presets.size(), 2u) << "a song row carries its whole song";
    EXPECT_EQ(rows[0].entry, Playlists::Entry());
    EXPECT_EQ(rows[1].song, Playlists::Song()) << "a preset row carries the empty song";
    EXPECT_EQ(rows[1].entry.songName, "Song 1");
    EXPECT_EQ(rows[1].entry.instrumentKey, int32_t(kOwnInstrumentId));
    EXPECT_EQ(rows[1].entry.instrumentKeyPart1, 0);
    EXPECT_EQ(rows[1].entry.type, "Bass");
    EXPECT_FALSE(rows[1].entry.isPlaceholder);
}

TEST_F(PlaylistModelTest, MovingSongsRenumbersThemInFileAndRows)
{
    MakeNavigationPlaylist();
    // A copy, since MoveSongs takes the list by non-const reference and the model hands out its
    // own as const.
    std::vector<Playlists::Song> songs = playlists.GetCurrentSongs();
    // "Last" goes to the front, so the other two move down by one: Song 1 from 0 to 1, Empty from
    // 1 to 2.
    playlists.MoveSongs("Nav", songs, {songs[2]}, -1);
    EXPECT_EQ(Column("SELECT name || ' ' || idx FROM Playlist_Songs ORDER BY idx"),
              (std::vector<std::string>{"Last 0", "Song 1 1", "Empty 2"}));
    ExpectInStep("Nav");
    // Three songs end at position 2, so there is no position 3 to place a song after.
    playlists.MoveSongs("Nav", songs, {songs[0]}, 3);
    EXPECT_EQ(Column("SELECT name FROM Playlist_Songs ORDER BY idx"),
              (std::vector<std::string>{"Last", "Song 1", "Empty"}))
        << "an invalid position changes nothing";
    playlists.ReloadCurrentPlaylist();
    // Entries travel with their song: C now follows [Last] at the top, and A and B keep their
    // order.
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Last]", "C", "[Song 1]", "A", "B", "[Empty]"}));
}

TEST(PlaylistRecords, EmptyRecordsHaveNoPosition)
{
    // 0 is a valid position, so an empty record uses -1 and cannot be taken for the first
    // playlist.
    EXPECT_EQ(Playlists::Playlist().idx, -1);
    EXPECT_TRUE(Playlists::Playlist().name.empty());
    const Playlists::Song song;
    EXPECT_EQ(song.idx, -1);
    EXPECT_EQ(song.key, -1);
    EXPECT_TRUE(song.name.empty() && song.presets.empty());
    // A song row's entry names no preset of no song, not the first preset of
    // the first song.
    const Playlists::Entry entry;
    // GetCurrentSongAndPresetNames relies on negative indexes meaning none when it answers "No
    // preset".
    EXPECT_EQ(entry.presetIdx, -1);
    EXPECT_EQ(entry.songIdx, -1);
    EXPECT_EQ(entry.instrumentKey, 0);
    EXPECT_FALSE(entry.isPlaceholder);
}

} // namespace
