/*
 * Runs PlaylistFile against folders on disk and a preset database, and checks that the JSON file,
 * the copied presets and the playlist tables agree after an edit. A test opens a playlist by name,
 * edits the record in memory, calls Save and then mostly hands over to ExpectInStep from the
 * fixture. Where a call has to fail, snapshots from PlaylistTree, PlaylistRows and JsonText are
 * compared instead. Objects are often closed in braces so that the next Open works from what was
 * stored. Opening a new name already adds a row, so the order of the Open calls decides the idx
 * values expected.
 */
#include "duvezezorizido/src/Json/PlaylistFile.h"

#include "duvezezorizido/src/UserPresets/PlaylistFixture_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using namespace playlisttest;
namespace fs = std::filesystem;

// Opens its playlists with the fixture's own browser and model, so the rows an object writes are
// the ones a test's queries read back.
class PlaylistFileTest : public PlaylistFixture
{
protected:
    // A discarded result still counts: the constructor adds the row of a new name, and the row
    // outlives the object.
    PlaylistFile Open(const std::string& name) { return PlaylistFile(name, kInstrument, &browser, &model); }
    // Plants a file that the database has no row for. The folder has to be made first, because an
    // ofstream creates no directories and would fail without a word.
    void WriteJson(const std::string& name, const std::string& text)
    {
        fs::create_directories(PlaylistFolder(name));
        std::ofstream(PlaylistFolder(name) + "/" + name + ".json") << text;
    }
};

TEST_F(PlaylistFileTest, OpeningANewPlaylistRegistersItAtTheEndAndWritesNothingUntilSaved)
{
    {
        // This object ends without a Save, yet its row stays; that is why "Live" gets idx 1 and
        // not 0.
        PlaylistFile first = Open("First");
        EXPECT_FALSE(fs::exists(PlaylistFolder("First")));
        EXPECT_EQ(first.GetData().idx, 0);
    }
    PlaylistFile live = Open("Live");
    EXPECT_EQ(live.GetData().idx, 1);
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live")));
    // Name and position are joined into one text, so that one column of results settles both.
    EXPECT_EQ(Column("SELECT name || ' ' || idx FROM Playlists_V2 ORDER BY idx"),
              (std::vector<std::string>{"First 0", "Live 1"}));

    live.Save(true);
    EXPECT_TRUE(live.LastSaveSucceeded());
    // The whole text is compared: keys in alphabetical order, no spaces, and the idx that was
    // given at opening.
    EXPECT_EQ(JsonText("Live"), R"({"idx":1,"instrument":")" + kInstrument + R"(","name":"Live","songs":[],"version":2})");

    Open("Live");
    EXPECT_EQ(Number("SELECT count(*) FROM Playlists_V2"), 2) << "a second opening inserts nothing";
}

TEST_F(PlaylistFileTest, AFileKeepsOrTakesItsPositionByVersionAndRow)
{
    // "Old" has version 1 and no idx, so it goes behind "Zero" to 1. "Kept" has version 2 and no
    // row, and brings its own 7. "Rowed" finds a row made beforehand with 3, and the record still
    // holds the file's 5.
    const struct
    {
        const char* name;
        const char* text;
        bool rowFirst;
        int expectedIdx;
    } cases[] = {
        {"Old", R"({"version":1,"name":"Old","instrument":"x","songs":[]})", false, 1},
        {"Kept", R"({"version":2,"idx":7,"name":"Kept","instrument":"x","songs":[]})", false, 7},
        {"Rowed", R"({"version":2,"idx":5,"name":"Rowed","instrument":"x","songs":[]})", true, 5},
    };
    // Occupies position 0 during the whole loop, so the 1 expected for "Old" can't be mistaken for
    // a default of 0.
    Open("Zero");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        WriteJson(row.name, row.text);
        if (row.rowFirst)
            model.AddPlaylist(row.name, std::to_string(kOwnInstrumentId), 3);
        PlaylistFile file = Open(row.name);
        EXPECT_EQ(file.EditData().idx, row.expectedIdx);
        EXPECT_EQ(file.EditData().instrument, kInstrument) << "taken over for the constructor's instrument";
        // For a row that was there before the file was opened, just the record is checked and
        // nothing is said about the row's idx.
        if (!row.rowFirst) {
            EXPECT_EQ(Number("SELECT idx FROM Playlists_V2 WHERE name = ?", {std::string(row.name)}), row.expectedIdx);
        }
        // Leaves "Zero" as the sole row again, so that no case depends on the position the
        // previous one took.
        model.GetDatabase().Execute("DELETE FROM Playlists_V2 WHERE name = ?", {std::string(row.name)});
    }
}

TEST_F(PlaylistFileTest, AFileUnderAnotherNameIsSavedUnderItsStem)
{
    // The folder and the file are called "Stem" while the document names itself "Other" and
    // carries a key the record doesn't know. After a save the stem has won and the extra key is
    // gone.
    WriteJson("Stem", R"({"version":2,"idx":0,"name":"Other","instrument":"Kestrolyn One","songs":[],"extra":1})");
    PlaylistFile file = Open("Stem");
    file.Save(false);
    EXPECT_EQ(nlohmann::json::parse(JsonText("Stem"))["name"], "Stem");
    EXPECT_FALSE(nlohmann::json::parse(JsonText("Stem")).contains("extra"));
}

TEST_F(PlaylistFileTest, EntriesGoWhereThePositionSaysAndAreNumberedFromZero)
{
    const std::string a = MakePreset("A"), b = MakePreset("B"), c = MakePreset("C"), d = MakePreset("D");
    PlaylistFile file = Open("Live");
    // The reference leads into the playlist's record, so the presets added below show up in song
    // without another lookup.
    JsonData::Song& song = file.AddSong("Intro", -1);
    // The positions, step by step: -1 appends and gives A; 9 is past the end and gives A B; 0 puts
    // C in front, C A B; 2 puts D before B, C A D B. Numbered from 0 this is C0 A1 D2 B3.
    ASSERT_TRUE(file.AddPresetToSong(a, song, -1));
    ASSERT_TRUE(file.AddPresetToSong(b, song, 9)) << "beyond the end appends";
    ASSERT_TRUE(file.AddPresetToSong(c, song, 0));
    ASSERT_TRUE(file.AddPresetToSong(d, song, 2));
    std::vector<std::string> order;
    for (const auto& entry : song.presets) {
        order.push_back(entry.name + std::to_string(entry.idx));
        // regex_match has to cover the whole text: "12ab-0000-ffff-9c3d" passes, while a fifth
        // group or an upper-case digit fails.
        EXPECT_TRUE(std::regex_match(entry.uuid, std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"C0", "A1", "D2", "B3"}));
    file.Save(true);
    ExpectInStep("Live");
    EXPECT_TRUE(fs::exists(a)) << "the source stays";
}

TEST_F(PlaylistFileTest, CopiesBecomeUserPlaylistPresetsRememberingTheirFactoryOrigin)
{
    // A factory source leaves its pack and preset name in the copy, a user source leaves both
    // texts empty. The other expectations in the loop are the same for both rows: whatever the
    // source was, the copy is a user preset marked as belonging to a playlist.
    const struct
    {
        bool factory;
        bool originalFactory;
        const char* originalPack;
    } cases[] = {{true, true, "Factory"}, {false, false, ""}};
    PlaylistFile file = Open("Live");
    JsonData::Song& song = file.AddSong("Intro", -1);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.factory);
        ASSERT_TRUE(file.AddPresetToSong(MakePreset(row.factory ? "Fac" : "Usr", row.factory), song, -1));
        PresetData copy;
        // Entry paths are relative to the preset root, so the root's text goes in front. back() is
        // the copy just made, because -1 appends.
        ASSERT_TRUE(PresetData::ReadPresetFile(file.GetRootText() + song.presets.back().path, copy, 0));
        EXPECT_EQ(copy.id.bankName, "User");
        EXPECT_EQ(copy.id.playlistPreset, 1);
        EXPECT_FALSE(copy.id.factory);
        EXPECT_FALSE(copy.id.liked);
        EXPECT_EQ(copy.id.originalFactory, row.originalFactory);
        EXPECT_EQ(copy.id.originalPackName, row.originalPack);
        EXPECT_EQ(copy.id.originalPresetName, row.factory ? "Fac" : "");
    }
}

// A copy is registered as the browser registers a preset: with the links of
// its characteristics, which the browser's information panel shows.
TEST_F(PlaylistFileTest, CopiesAreRegisteredWithTheirCharacteristics)
{
    browser.SetModel(&model);
    PresetDataId identity;
    identity.name = "Styled";
    identity.bankName = "Mine";
    identity.instrumentId = kOwnInstrumentId;
    identity.type = "Bass";
    identity.characteristics = {{"Styles", {"Techno", "Ambient"}}};
    const std::string source = folder.path + "/" + kInstrument + "/Mine/Styled";
    ASSERT_TRUE(PresetData::WritePresetFile(source, PresetData(identity)));
    // Goes from the file path to the preset's key and over the link table to the characteristic
    // names. A file without a row, or without links, gives an empty list. Sorting by name makes
    // the result independent of the link order: stored as Techno, Ambient, it is read as Ambient,
    // Techno.
    const auto styles = [&](const std::string& path) {
        return Column("SELECT c.name FROM Preset_Characteristics pc INNER JOIN Characteristics c ON c.key_id = "
                      "pc.characteristic_key INNER JOIN Preset_Id pi ON pi.key_id = pc.preset_key WHERE "
                      "pi.file_path = ? ORDER BY c.name",
                      {path});
    };
    PlaylistFile file = Open("Live");
    JsonData::Song& song = file.AddSong("Intro", -1);
    ASSERT_TRUE(file.AddPresetToSong(source, song, -1));
    const std::string copy = file.GetRootText() + song.presets.back().path;
    EXPECT_EQ(styles(copy), (std::vector<std::string>{"Ambient", "Techno"}));

    // The path looked up below is the duplicate's own, so its copy needs a registration with links
    // of its own; those of the first playlist's copy would not be found.
    PlaylistFile duplicate = file.Duplicate("Again");
    ASSERT_EQ(duplicate.EditData().songs.size(), 1u);
    ASSERT_EQ(duplicate.EditData().songs[0].presets.size(), 1u);
    EXPECT_EQ(styles(duplicate.GetRootText() + duplicate.EditData().songs[0].presets[0].path),
              (std::vector<std::string>{"Ambient", "Techno"}));
    browser.SetModel(static_cast<PresetBrowserModel*>(nullptr));
}

TEST_F(PlaylistFileTest, EditsKeepFileFoldersAndRowsInStep)
{
    const std::string a = MakePreset("A"), b = MakePreset("B"), c = MakePreset("C");
    {
        PlaylistFile file = Open("Live");
        file.AddPresetToSong(a, file.AddSong("Intro", -1), -1);
        // "Intro" is still the only song here, so A, B and C all land in it in this order. "Verse"
        // and "Outro" are added afterwards and stay empty.
        file.AddPresetToSongNamed(b, "Intro", -1);
        file.AddPresetToSongNamed(c, "Verse", -1); // no such song: the last song
        file.AddSong("Verse", -1);
        file.AddSong("Outro", -1);
        file.Save(true);
    }
    ExpectInStep("Live");

    {
        PlaylistFile file = Open("Live");
        file.RenameSong("Intro", "Opening");
        // Index 1 is B. Presets are renamed by uuid and songs by name, so the uuid has to be
        // fetched from the record first.
        const std::string uuid = file.EditData().songs[0].presets[1].uuid;
        EXPECT_TRUE(file.RenamePreset(uuid, "B2"));
        file.Save(true);
    }
    ExpectInStep("Live");
    EXPECT_EQ(Column("SELECT name FROM Playlist_Songs ORDER BY idx"),
              (std::vector<std::string>{"Opening", "Verse", "Outro"}));

    {
        PlaylistFile file = Open("Live");
        // "Verse" is the middle one of three songs, so "Outro" has to move from 2 to 1, both in
        // the record and in what Save stores.
        file.DeleteSong("Verse");
        file.Save(true);
        EXPECT_EQ(file.EditData().songs[1].idx, 1) << "the later song closes the gap";
    }
    ExpectInStep("Live");

    {
        PlaylistFile file = Open("Live");
        file.Rename("Gig");
        file.Save(true);
    }
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live")));
    ExpectInStep("Gig");

    {
        PlaylistFile file = Open("Gig");
        PlaylistFile copy = file.Duplicate("Gig Copy");
        copy.Save(true);
    }
    ExpectInStep("Gig");
    ExpectInStep("Gig Copy");
    // "Gig" is the only other playlist and sits at 0, which makes 1 the next free position.
    EXPECT_EQ(Number("SELECT idx FROM Playlists_V2 WHERE name = 'Gig Copy'"), 1);

    // With both playlists deleted, no folder and no row of a playlist, song, entry or copied
    // preset may be left. The empty Preset_Id also shows that the source presets have no row
    // there, although their files still exist.
    Open("Gig").Delete();
    Open("Gig Copy").Delete();
    EXPECT_TRUE(PlaylistTree().empty());
    EXPECT_EQ(Number("SELECT count(*) FROM Playlists_V2"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM Playlist_Songs"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM Playlist_Presets"), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM Preset_Id"), 0);
    EXPECT_TRUE(fs::exists(a) && fs::exists(b) && fs::exists(c)) << "the sources stay";
}

TEST_F(PlaylistFileTest, RowsRebuildTheSongsAndMoveCopiesBetweenSongFolders)
{
    {
        PlaylistFile file = Open("Live");
        file.AddPresetToSong(MakePreset("A"), file.AddSong("One", -1), -1);
        file.AddPresetToSong(MakePreset("B"), file.AddSong("Two", -1), -1);
        file.Save(true);
    }
    PlaylistFile file = Open("Live");
    // Turns an entry of the record into a row, with an absolute path in place of the relative one.
    // isSong keeps its default, which marks a preset; the song rows below set it.
    auto entryRow = [&](const JsonData::SongPreset& entry) {
        Playlists::Row row;
        row.entry.name = entry.name;
        row.entry.uuid = entry.uuid;
        row.entry.filePath = file.GetRootText() + entry.path;
        return row;
    };
    const Playlists::Row a = entryRow(file.EditData().songs[0].presets[0]);
    const Playlists::Row b = entryRow(file.EditData().songs[1].presets[0]);
    // SetRows reads a flat list from top to bottom, and a preset belongs to the nearest song row
    // above it. In b, one, two, a there is no song above B, nothing follows "One", and A falls to
    // "Two".
    Playlists::Row one, two;
    one.isSong = two.isSong = true;
    one.song.name = "One";
    two.song.name = "Two";
    // B before any song is dropped; A moves from One to Two.
    file.SetRows({b, one, two, a});
    file.Save(true);
    ExpectInStep("Live");
    ASSERT_EQ(file.EditData().songs.size(), 2u);
    EXPECT_TRUE(file.EditData().songs[0].presets.empty());
    ASSERT_EQ(file.EditData().songs[1].presets.size(), 1u);
    // The moved entry keeps its uuid, so it can still be found by the one it had before.
    EXPECT_EQ(file.EditData().songs[1].presets[0].uuid, a.entry.uuid);
}

TEST_F(PlaylistFileTest, ACopyDeletedByHandLeavesThePlaylistAtTheNextSave)
{
    std::string gone;
    {
        PlaylistFile file = Open("Live");
        JsonData::Song& song = file.AddSong("One", -1);
        for (const char* name : {"A", "B", "C"})
            file.AddPresetToSong(MakePreset(name), song, -1);
        file.Save(true);
        // Taken while file is alive, since song refers into its record; the path itself is needed
        // after the object is gone.
        gone = file.GetRootText() + song.presets[0].path;
    }
    fs::remove(gone);
    // Set up before the playlist is opened, so the message is caught whether opening or saving
    // writes it.
    testsupport::LogCapture log("playlists error\n");
    PlaylistFile file = Open("Live");
    file.Save(true);
    ExpectInStep("Live");
    ASSERT_EQ(file.EditData().songs[0].presets.size(), 2u);
    // The deleted copy was the first entry, so B moves up from 1 to 0 and the numbering stays
    // without a gap.
    EXPECT_EQ(file.EditData().songs[0].presets[0].idx, 0);
    EXPECT_TRUE(model.GetPresetKeyFromPath(gone).empty()) << "the stale row went";
    // Looked for just when this log area and level are active. Exactly one line is expected, even
    // though the playlist is both opened and saved.
    if (testsupport::LogCapture::Active("playlists", 4)) {
        EXPECT_EQ(log.Matching(4, "[PlaylistFile::CheckPresets] Couldn't find preset key or file : " + gone).size(), 1u);
    }
}

TEST_F(PlaylistFileTest, AnEmptyPlaylistClearsItsEntryRows)
{
    PlaylistFile file = Open("Live");
    file.AddPresetToSong(MakePreset("A"), file.AddSong("One", -1), -1);
    file.Save(true);
    // The song stays and only its entries go. The update then has no entry to write, and must
    // still remove the row left from the save before.
    file.EditData().songs[0].presets.clear();
    EXPECT_TRUE(file.UpdateDatabase());
    EXPECT_EQ(Number("SELECT count(*) FROM Playlist_Presets"), 0);
}

TEST_F(PlaylistFileTest, AFailedRenameLeavesFileFoldersAndRowsUnchanged)
{
    {
        PlaylistFile file = Open("Live");
        file.AddPresetToSong(MakePreset("A"), file.AddSong("One", -1), -1);
        file.Save(true);
        // Has to be saved, not merely opened: opening creates no folder, and the rename below is
        // meant to run into an existing one.
        Open("Taken").Save(true);
    }
    const std::set<std::string> tree = PlaylistTree();
    const std::vector<std::string> rows = PlaylistRows();
    const std::string json = JsonText("Live");

    PlaylistFile file = Open("Live");
    // Three refusals on the same object: an existing target gives filesystem_error, a name that
    // climbs out and an empty name give invalid_argument. The state is compared after the last
    // one, so a change left behind by any of the three would show.
    EXPECT_THROW(file.Rename("Taken"), fs::filesystem_error);
    EXPECT_THROW(file.Rename("../Outside"), std::invalid_argument);
    EXPECT_THROW(file.Rename(""), std::invalid_argument);
    EXPECT_EQ(file.EditData().name, "Live");
    EXPECT_EQ(PlaylistTree(), tree);
    EXPECT_EQ(PlaylistRows(), rows);
    EXPECT_EQ(JsonText("Live"), json);
    ExpectInStep("Live");
}

TEST_F(PlaylistFileTest, ARenameWhoseRowIsNotUpdatedMovesTheFolderBackAndFails)
{
    {
        PlaylistFile file = Open("Live");
        file.AddPresetToSong(MakePreset("A"), file.AddSong("One", -1), -1);
        file.Save(true);
    }
    const std::set<std::string> tree = PlaylistTree();
    const std::vector<std::string> rows = PlaylistRows();
    const std::string json = JsonText("Live");
    // SQLite now aborts an update that sets the name column, so the rename gets past the folder
    // and fails at the row. The trigger comes after the setup and the snapshots, which need the
    // database to work as usual.
    ASSERT_EQ(model.GetDatabase().Execute("CREATE TRIGGER refuse_rename BEFORE UPDATE OF name ON Playlists_V2 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);

    PlaylistFile file = Open("Live");
    EXPECT_THROW(file.Rename("Gig"), fs::filesystem_error);
    EXPECT_EQ(file.EditData().name, "Live");
    EXPECT_EQ(PlaylistTree(), tree);
    EXPECT_EQ(PlaylistRows(), rows);
    EXPECT_EQ(JsonText("Live"), json);
    // The folder had to be moved before the row was refused, so it must be moved back and leave
    // nothing under the new name.
    EXPECT_FALSE(fs::exists(PlaylistFolder("Gig")));
}

// Replaces the unchecked use of names and paths read from a file or given by a caller.
TEST_F(PlaylistFileTest, NamesAndPathsThatWouldLeaveThePlaylistTreeAreRefused)
{
    const std::string outside = folder.MakeFile("keep/victim", "data");
    // Starts like a proper entry path inside the playlist's folder and then climbs: the four ".."
    // steps cancel u, One, Live and Playlists.
    const std::string escape = "/" + kInstrument + "/Playlists/Live/One/u/../../../../keep/victim";
    WriteJson("Live", R"({"version":2,"idx":0,"name":"Live","instrument":"x","songs":[)"
                      R"({"name":"One","idx":0,"presets":[{"name":"victim","uuid":"u","idx":0,"path":")" +
                          escape + R"("}]},)"
                          R"({"name":"..","idx":1,"presets":[]}]})");
    PlaylistFile file = Open("Live");
    ASSERT_EQ(file.EditData().songs.size(), 1u) << "the song \"..\" is dropped";
    EXPECT_TRUE(file.EditData().songs[0].presets.empty()) << "the escaping entry is dropped";
    // The song and then the playlist are deleted after the file has named a path elsewhere; the
    // file in keep has to survive both, and the direct request below as well.
    file.DeleteSong("One");
    file.Delete();
    EXPECT_FALSE(file.DeletePresetFile(outside));
    EXPECT_TRUE(fs::exists(outside));

    EXPECT_THROW(PlaylistFile("../x", kInstrument, &browser, &model), std::invalid_argument);
    // A plain separator is enough for the refusal; the name needs no ".." in it.
    EXPECT_THROW(PlaylistFile("a/b", kInstrument, &browser, &model), std::invalid_argument);
    PlaylistFile other = Open("Other");
    EXPECT_THROW(other.AddSong("../up", -1), std::invalid_argument);
    // "Other" has no song "One" and no such entry. Something that can't be found gives false, in
    // contrast to the exception for a forbidden name.
    EXPECT_FALSE(other.UpdateUUID("One", "nope", "x"));
}

TEST_F(PlaylistFileTest, UuidsAreReplacedWithTheirFolders)
{
    testsupport::LogCapture log("playlists error\n");
    PlaylistFile file = Open("Live");
    file.AddPresetToSong(MakePreset("A"), file.AddSong("One", -1), -1);
    file.Save(true);
    const std::string before = PlaylistRows().back();
    // The uuid is well formed but belongs to no entry. That has to be logged and give false, and
    // the last playlist row has to read the same afterwards.
    EXPECT_FALSE(file.UpdateUUID("One", "0000-0000-0000-0000", "1111-1111-1111-1111"));
    if (testsupport::LogCapture::Active("playlists", 4)) {
        EXPECT_EQ(log.Matching(4, "[PlaylistFile::UpdateUUID] Preset not found : 0000-0000-0000-0000").size(), 1u);
    }
    EXPECT_EQ(PlaylistRows().back(), before);

    const std::string uuid = file.EditData().songs[0].presets[0].uuid;
    // The copy's folder follows the uuid, so the whole playlist is checked after Save and not just
    // the field in the record.
    EXPECT_TRUE(file.UpdateUUID("One", uuid, "abcd-abcd-abcd-abcd"));
    file.Save(true);
    ExpectInStep("Live");
    EXPECT_EQ(file.EditData().songs[0].presets[0].uuid, "abcd-abcd-abcd-abcd");
}

TEST_F(PlaylistFileTest, RenamingAnUnknownSongChangesNoRow)
{
    PlaylistFile file = Open("Live");
    file.AddSong("One", -1);
    // Taken after AddSong, so that whatever adding the song wrote is part of both sides of the
    // comparison.
    const std::vector<std::string> rows = PlaylistRows();
    file.RenameSong("Missing", "Other");
    EXPECT_EQ(PlaylistRows(), rows);
}

} // namespace
