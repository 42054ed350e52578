/*
 * Gives playlist tests a throwaway preset root with a database and a browser controller, and
 * checks that the three records of a playlist agree: its JSON file, its folders on disk and its
 * database rows. A test typically writes presets outside the playlists, acts on them through the
 * browser or the model, then asks for a consistency check by playlist name. The tree and row
 * listings serve as snapshots to compare before and after an action. Everything is located from
 * one temporary folder, so the order in which the members are built matters.
 */
#pragma once

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Json/PlaylistFile.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace playlisttest {

using namespace Vellmar::DuveZezorizIdo;

inline const std::string kInstrument = GetInstrumentName(kOwnInstrumentId, true);

// A preset database in a temporary preset root, a browser controller over it
// and preset files to put into playlists.
class PlaylistFixture : public ::testing::Test
{
protected:
    // The first call creates JUCE's message manager and makes the calling thread its message
    // thread. The members below are already built when this body runs.
    PlaylistFixture() { juce::MessageManager::getInstance(); }

    // A preset file of a bank outside the playlists.
    std::string MakePreset(const std::string& name, bool factory = false)
    {
        // The bank is "Factory" or "Mine", so the file lies beside the "Playlists" folder and not
        // in it. A failed write is recorded as a test failure, but the path is still returned.
        PresetDataId identity;
        identity.name = name;
        identity.bankName = factory ? "Factory" : "Mine";
        identity.instrumentId = kOwnInstrumentId;
        identity.factory = factory;
        identity.liked = true;
        identity.type = "Bass";
        const std::string path = folder.path + "/" + kInstrument + "/" + identity.bankName + "/" + name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, PresetData(identity)));
        return path;
    }

    // Gathers the values the row callback appends to rows.first. Queries with several columns join
    // them with || so that each row arrives as one string.
    std::vector<std::string> Column(const std::string& sql, const SqlParameters& values = {})
    {
        RowValues rows{{}, nullptr};
        model.GetDatabase().Execute(sql, values, RowValuesCallback, &rows);
        return rows.first;
    }
    int Number(const std::string& sql, const SqlParameters& values = {})
    {
        return model.GetDatabase().ExecuteInt(sql, values);
    }
    std::string PlaylistFolder(const std::string& name) const { return root + "/" + kInstrument + "/Playlists/" + name; }
    std::string JsonText(const std::string& name) const
    {
        // A file that cannot be opened gives an empty text, which ExpectInStep takes as a missing
        // JSON file.
        std::ifstream in(PlaylistFolder(name) + "/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Everything below the preset root's "Playlists" folder, as relative paths.
    std::set<std::string> PlaylistTree() const
    {
        // Holds folders as well as files, and stays empty while the instrument has no "Playlists"
        // folder. Sorted relative paths let two snapshots be compared directly.
        std::set<std::string> paths;
        const std::filesystem::path base = root + "/" + kInstrument + "/Playlists";
        if (std::filesystem::exists(base))
            for (const auto& item : std::filesystem::recursive_directory_iterator(base))
                paths.insert(std::filesystem::relative(item.path(), base).generic_string());
        return paths;
    }
    // Every row that mirrors playlists, as text.
    std::vector<std::string> PlaylistRows()
    {
        // The ORDER BY clauses keep the order stable between two calls. Preset_Id is listed whole,
        // so presets outside the playlists appear as well.
        std::vector<std::string> all;
        for (const char* sql :
             {"SELECT key_id || ' ' || name || ' ' || idx || ' ' || instrument_key FROM Playlists_V2 ORDER BY key_id",
              "SELECT key_id || ' ' || playlist_key || ' ' || name || ' ' || idx FROM Playlist_Songs ORDER BY key_id",
              "SELECT preset_key || ' ' || song_key || ' ' || idx || ' ' || uuid FROM Playlist_Presets ORDER BY "
              "preset_key",
              "SELECT key_id || ' ' || file_path FROM Preset_Id ORDER BY key_id"})
            for (const std::string& row : Column(sql))
                all.push_back(row);
        return all;
    }

    // The playlist's JSON file, its folders and its rows describe the same songs and entries.
    void ExpectInStep(const std::string& name)
    {
        // The ASSERT checks below leave only this function, so a test goes on after a missing file
        // or row.
        SCOPED_TRACE("playlist " + name);
        const std::string text = JsonText(name);
        ASSERT_FALSE(text.empty()) << "no JSON file";
        const JsonData::Playlist data = nlohmann::json::parse(text).get<JsonData::Playlist>();
        EXPECT_EQ(data.name, name);
        const std::string key = model.GetPlaylistKey(name, std::to_string(kOwnInstrumentId));
        ASSERT_FALSE(key.empty()) << "no playlist row";
        EXPECT_EQ(Number("SELECT idx FROM Playlists_V2 WHERE key_id = ?", {key}), data.idx);
        // Equal counts, together with the lookup of each JSON song by name further down, also
        // reveal a row left over from a removed song.
        EXPECT_EQ(Number("SELECT count(*) FROM Playlist_Songs WHERE playlist_key = ?", {key}), int(data.songs.size()));

        std::set<std::string> songFolders;
        // The playlist's own JSON file lies in this folder too, so only directories count as
        // songs.
        for (const auto& item : std::filesystem::directory_iterator(PlaylistFolder(name)))
            if (item.is_directory())
                songFolders.insert(item.path().filename().string());
        std::set<std::string> songNames;
        int entries = 0;
        for (const JsonData::Song& song : data.songs) {
            SCOPED_TRACE("song " + song.name);
            songNames.insert(song.name);
            EXPECT_EQ(Number("SELECT idx FROM Playlist_Songs WHERE playlist_key = ? AND name = ?", {key, song.name}),
                      song.idx);
            const std::string songKey = model.GetSongKey(key, song.name);
            std::set<std::string> uuidFolders, uuids;
            // Takes files as well as folders, so a stray file in a song folder breaks the
            // comparison with the uuids. A missing song folder makes the iterator throw, which
            // fails the test.
            for (const auto& item : std::filesystem::directory_iterator(PlaylistFolder(name) + "/" + song.name))
                uuidFolders.insert(item.path().filename().string());
            for (size_t i = 0; i < song.presets.size(); ++i) {
                const JsonData::SongPreset& entry = song.presets[i];
                SCOPED_TRACE("entry " + entry.name);
                uuids.insert(entry.uuid);
                EXPECT_EQ(entry.idx, int(i));
                // Stored paths start with a slash below the preset root, so root + entry.path is
                // the full path. For playlist "Set" and song "Intro" it is the instrument folder,
                // then "/Playlists/Set/Intro/", the uuid and the entry's name.
                EXPECT_EQ(entry.path,
                          "/" + kInstrument + "/Playlists/" + name + "/" + song.name + "/" + entry.uuid + "/" + entry.name);
                EXPECT_TRUE(std::filesystem::exists(root + entry.path));
                const std::string presetKey = model.GetPresetKeyFromPath(root + entry.path);
                EXPECT_FALSE(presetKey.empty()) << "no Preset_Id row";
                // Comparing with a list of one string demands exactly one row for this preset in
                // this playlist, with the right song, position and uuid.
                EXPECT_EQ(Column("SELECT song_key || ' ' || idx || ' ' || uuid FROM Playlist_Presets WHERE preset_key = "
                                 "? AND playlist_key = ?",
                                 {presetKey, key}),
                          (std::vector<std::string>{songKey + " " + std::to_string(entry.idx) + " " + entry.uuid}));
                ++entries;
            }
            EXPECT_EQ(uuidFolders, uuids);
        }
        EXPECT_EQ(songFolders, songNames);
        EXPECT_EQ(Number("SELECT count(*) FROM Playlist_Presets WHERE playlist_key = ?", {key}), entries);
        // The slash before the wildcard keeps playlist "Set" from counting the files of "Set 2".
        EXPECT_EQ(Number("SELECT count(*) FROM Preset_Id WHERE file_path LIKE ? ESCAPE '!'",
                         {PlaylistFolder(name) + "/%"}),
                  entries);
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // environment variable, the database path and root are taken from it, and it outlives them
    // all. Moving a line changes what the later ones see.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3", {kInstrument}};
    IPresetManager presets;
    PresetBrowserController browser{std::string(), presets, {}};
    std::string root = NormalizePath(folder.path, true);
};

} // namespace playlisttest
