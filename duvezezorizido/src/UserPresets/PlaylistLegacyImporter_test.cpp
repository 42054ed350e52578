/*
 * Tests PlaylistLegacyImporter on real files: parsing a concert XML into songs, planning and
 * making the preset copies, finding a free playlist name, and the whole ImportLegacyMVV run with
 * its backup. The fixture builds a resources folder and a preset root side by side in a temporary
 * folder and points the global Resources setting there. The tests write their own presets and zips
 * with the helpers, so expected results can be compared byte for byte. Because the Resources
 * setting is shared by the whole process, the fixture must put the old value back after each test.
 */
#include "duvezezorizido/src/UserPresets/PlaylistLegacyImporter.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include <Poco/Zip/Compress.h>
#include <Poco/Zip/ZipArchive.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::UserPresets {
namespace {

namespace fs = std::filesystem;

// A resources folder "res/" whose sibling "preset" is the preset root.
class PlaylistLegacyImporterTest : public ::testing::Test
{
protected:
    // The old folder is read in the initialiser list, before the body overwrites the setting; read
    // later, it would already be the temporary one.
    PlaylistLegacyImporterTest()
        : previousResources(Resources::GetInstance().GetResourcesFolder())
    {
        resources = temp.MakeFolder("res");
        presetRoot = temp.MakeFolder("preset");
        Resources::GetInstance().SetResourcesFolder(resources);
    }
    // The body runs before the members are destroyed, so the global setting stops naming the
    // temporary folder while temp still exists.
    ~PlaylistLegacyImporterTest() override { Resources::GetInstance().SetResourcesFolder(previousResources); }

    // The preset is filed under kOwnInstrumentId, which is why the tests look for relocated copies
    // below kOwnInstrumentName. A failing ASSERT in here ends this helper, not the calling test.
    static void WritePreset(const std::string& path, const std::string& name)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.instrumentId = kOwnInstrumentId;
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    }

    // A zip of the given entries (name, content); a name ending in "/" is a folder.
    static void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::ofstream out(path, std::ios::binary);
        // The true tells the library that the stream can seek, so it can go back and fill in the
        // entry headers once sizes are known.
        Poco::Zip::Compress zip(out, true);
        for (const auto& [name, content] : entries) {
            // back() needs a non-empty name.
            if (name.back() == '/') {
                zip.addDirectory(Poco::Path(name), Poco::DateTime());
                continue;
            }
            std::istringstream in(content);
            // PATH_UNIX makes "/" the separator on every platform, so the entry names are the same
            // everywhere.
            zip.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX));
        }
        // Closing writes the central directory, the index by which readers find the entries.
        zip.close();
    }

    static std::string ReadText(const std::string& path) { return testsupport::ReadFile(path); }

    // Renames an entry in place: the zip library refuses to write a name that
    // leaves its folder, so the archive is written with a stand-in of the same length.
    static void PatchZipName(const std::string& path, const std::string& from, const std::string& to)
    {
        std::string bytes = ReadText(path);
        // A zip holds each name twice, in the entry's own header and in the central directory, so
        // the loop replaces every occurrence. Equal lengths keep the stored name lengths and
        // offsets right, and the checksum covers the content, not the name. The search goes on
        // behind the replacement, so new text is not matched again.
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
        // The unnamed stream is closed at the end of the statement, so the patched bytes are on
        // disk before the importer opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Text that does not compress.
    static std::string NoiseText(size_t size)
    {
        std::string text(size, ' ');
        // The fixed start value gives the same text on every run.
        uint32_t state = 12345;
        for (char& c : text) {
            // Unsigned arithmetic wraps around at 32 bits, which is well defined and part of the
            // generator.
            state = state * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat quickly. It is
            // reduced to 0..89 and added to '!', giving printable characters from '!' to 'z'. The
            // first step leaves a top byte of 5, so the text starts with '&'.
            c = static_cast<char>('!' + (state >> 24) % 90);
        }
        return text;
    }

    testsupport::TempFolder temp;
    std::string previousResources;
    std::string resources;
    std::string presetRoot;
};

// Covers a preset named by its path, one with its own name, an unknown element between the songs
// and a song without presets.
const char* const kLegacyConcert = R"(<?xml version="1.0"?>
<rootnode>
  <playlist name="Set A" notes="opening">
    <preset path="Bass/Deep"/>
    <preset path="Lead" name="Solo"/>
  </playlist>
  <ignored/>
  <playlist name="Set B"/>
</rootnode>)";

} // namespace

TEST_F(PlaylistLegacyImporterTest, ParsesSongsAndEntriesInFileOrder)
{
    const std::string file = temp.MakeFile("concert.xml", kLegacyConcert);
    std::vector<LegacySong> songs;
    ASSERT_TRUE(PlaylistLegacyImporter::ParseFromFile(file, songs));
    // An ASSERT, because the lines below index into the vector and must not run on a shorter one.
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].name, "Set A");
    EXPECT_EQ(songs[0].notes, "opening");
    ASSERT_EQ(songs[0].entries.size(), 2u);
    // This preset has no name attribute, so the last part of "Bass/Deep" stands in.
    EXPECT_EQ(songs[0].entries[0].name, "Deep");
    EXPECT_EQ(songs[0].entries[0].path, "Bass/Deep");
    EXPECT_EQ(songs[0].entries[1].name, "Solo");
    // Positions count from 0 and start again in each song.
    EXPECT_EQ(songs[0].entries[1].index, 1);
    // The ignored element before "Set B" takes no position: the second playlist is 1, not 2.
    EXPECT_EQ(songs[1].index, 1);
    EXPECT_TRUE(songs[1].entries.empty());
    const std::regex uuid("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}");
    // regex_match must cover the whole string, so extra characters before or after the four groups
    // fail too.
    EXPECT_TRUE(std::regex_match(songs[0].entries[0].uuid, uuid)) << songs[0].entries[0].uuid;

    std::vector<LegacySong> again;
    ASSERT_TRUE(PlaylistLegacyImporter::ParseFromFile(file, again));
    // A second parse of the same file gives other ids, so they cannot be derived from the path or
    // the position.
    EXPECT_NE(again[0].entries[0].uuid, songs[0].entries[0].uuid);
}

TEST_F(PlaylistLegacyImporterTest, NamesWithoutAttributeComeFromThePath)
{
    const std::string file = temp.MakeFile("names.xml", R"(<rootnode><playlist name="S">
        <preset path="Pads/Warm/Air"/><preset path="Air"/><preset path="Pads/"/></playlist></rootnode>)");
    std::vector<LegacySong> songs;
    ASSERT_TRUE(PlaylistLegacyImporter::ParseFromFile(file, songs));
    ASSERT_EQ(songs[0].entries.size(), 3u);
    EXPECT_EQ(songs[0].entries[0].name, "Air");
    EXPECT_EQ(songs[0].entries[1].name, "Air");
    // Nothing follows the last slash of "Pads/", so the name is empty, yet the entry is kept.
    EXPECT_EQ(songs[0].entries[2].name, "");
}

TEST_F(PlaylistLegacyImporterTest, RefusedFilesAreLogged)
{
    struct Row
    {
        const char* name;
        const char* text; // null: no file
        const char* logged;
        bool withPath; // the text is followed by the file's path
    };
    // The last two rows begin with a valid playlist element or contain one: a single song without
    // a name or preset without a path fails the whole file.
    const Row rows[] = {
        {"missing file", nullptr, "File not found : ", true},
        {"empty file", "", "Error on opening playlist XML file : ", true},
        {"other root", "<concert/>", "Error on opening playlist XML file : ", true},
        {"no playlist", "<rootnode/>", "[ImportLegacyMVV::ParseFromFile] Failed to parse playlist file, outInfo is empty",
         false},
        {"song without name", R"(<rootnode><playlist name="A"/><playlist/></rootnode>)",
         "Error on parse playlist file ", true},
        {"preset without path", R"(<rootnode><playlist name="A"><preset name="x"/></playlist></rootnode>)",
         "Error on parse playlist file ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A null text picks a path that is not created, while an empty text still makes an empty
        // file; the two are logged differently.
        const std::string file = row.text != nullptr ? temp.MakeFile("bad.xml", row.text) : temp / "none.xml";
        // Created inside the loop, so lines logged for an earlier row cannot satisfy this one.
        testsupport::LogCapture log("init debug\n");
        std::vector<LegacySong> songs;
        EXPECT_FALSE(PlaylistLegacyImporter::ParseFromFile(file, songs));
        // With this logging switched off there are no lines to search, and the row checks the
        // return value alone.
        if (testsupport::LogCapture::Active("init", 4)) {
            const std::string wanted = row.withPath ? row.logged + file : row.logged;
            bool found = false;
            for (const std::string& line : log.lines) {
                const size_t at = line.find(wanted);
                // For a row without a path, the file's path must also be absent behind the text,
                // so a message that wrongly adds it does not count.
                found = found || (at != std::string::npos && (row.withPath || line.find(file, at) == std::string::npos));
            }
            EXPECT_TRUE(found);
        }
    }
}

// A path the system cannot even test (a name longer than a file name may be)
// is answered through the results, as a missing or failing path is.
TEST_F(PlaylistLegacyImporterTest, PathsThatCannotBeTestedAreFailuresNotExceptions)
{
    // The overlong name is a folder on the way, so testing anything below it fails with an error
    // instead of a plain "not there".
    const std::string unusable = temp / (std::string(300, 'x') + "/inner");
    std::error_code error;
    // The overload with an error code does not throw. It leaves the code clear for a file that is
    // merely missing, so a set code shows that the test itself failed.
    EXPECT_FALSE(fs::exists(unusable, error));
    ASSERT_TRUE(error) << "the system tests a 300-character name";
    const std::string source = temp.MakeFile("source", "data");
    std::vector<LegacySong> songs;
    // Starts as true, so that a first call that threw before assigning would fail the next check
    // as well.
    bool result = true;
    EXPECT_NO_THROW(result = PlaylistLegacyImporter::ParseFromFile(unusable, songs));
    EXPECT_FALSE(result);
    // The source exists, so the failure comes from the target side.
    EXPECT_NO_THROW(result = PlaylistLegacyImporter::CopyPlaylists({{source, unusable, unusable + "/copy"}}));
    EXPECT_FALSE(result);
    EXPECT_NO_THROW(result = PlaylistLegacyImporter::ClearPath(unusable));
    EXPECT_FALSE(result);
}

TEST_F(PlaylistLegacyImporterTest, RelocationSkipsUnreadableAndEscapingEntries)
{
    const std::string folder = temp.MakeFolder("legacy");
    WritePreset(folder + "/Song/One", "One");
    temp.MakeFile("legacy/Song/Two", "not a preset");
    WritePreset(folder + "/Song/Three", "Three");
    // A valid preset at the place that "../../outside" leads to from legacy/Song. Its entry is
    // therefore skipped for leaving the folder, not for being unreadable.
    WritePreset(temp / "outside", "Outside");
    // Entries 0, 2 and 3 are usable. Entry 1 is no preset, entry 4 has a path and entry 5 a name
    // that leaves the folder, and the second song's own name does so too. That leaves the three
    // moves expected below.
    std::vector<LegacySong> songs{{0, "Song", "", {{0, "One", "One", "aaaa-0000-0000-0001"},
                                                  {1, "Two", "Two", "aaaa-0000-0000-0002"},
                                                  {2, "Three", "Same", "aaaa-0000-0000-0003"},
                                                  {3, "One", "Same", "aaaa-0000-0000-0004"},
                                                  {4, "../../outside", "Out", "aaaa-0000-0000-0005"},
                                                  {5, "One", "../Escape", "aaaa-0000-0000-0006"}}},
                                  {1, "../Up", "", {{0, "One", "Up", "aaaa-0000-0000-0007"}}}};
    LegacyImportContext context{"Gig", {}};
    ASSERT_TRUE(PlaylistLegacyImporter::UpdatePathPresetToMove(folder, songs, context));
    ASSERT_EQ(context.moves.size(), 3u);
    const std::string base = presetRoot + "/" + kOwnInstrumentName + "/Playlists/Gig/Song/";
    EXPECT_EQ(context.moves[0].source, folder + "/Song/One");
    EXPECT_EQ(context.moves[0].target, base + "aaaa-0000-0000-0001/One");
    // An entry with a planned move has its path rewritten to the copy's target; a skipped one
    // keeps the path it came with.
    EXPECT_EQ(songs[0].entries[0].path, base + "aaaa-0000-0000-0001/One");
    EXPECT_EQ(songs[0].entries[1].path, "Two") << "unreadable keeps its relative path";
    EXPECT_EQ(context.moves[1].folder, base + "aaaa-0000-0000-0003");
    // Both entries are called "Same" in the same song; the id in the folder name keeps one copy
    // from overwriting the other.
    EXPECT_EQ(context.moves[2].folder, base + "aaaa-0000-0000-0004") << "same names, own folders";
    EXPECT_EQ(songs[0].entries[4].path, "../../outside");
    EXPECT_EQ(songs[1].entries[0].path, "One");

    ASSERT_TRUE(PlaylistLegacyImporter::CopyPlaylists(context.moves));
    for (const PresetMove& move : context.moves)
        EXPECT_EQ(ReadText(move.target), ReadText(move.source));
    // Having nothing to copy counts as success.
    EXPECT_TRUE(PlaylistLegacyImporter::CopyPlaylists({}));

    LegacyImportContext escaping{"../Gig", {}};
    // An unusable song or entry is skipped and the call still succeeds, but a playlist name that
    // leaves its folder fails the whole call.
    EXPECT_FALSE(PlaylistLegacyImporter::UpdatePathPresetToMove(folder, songs, escaping));
}

TEST_F(PlaylistLegacyImporterTest, UniqueNamesCountOnAcrossInstruments)
{
    const std::string other = GetInstrumentName(1, true);
    // Guards the test itself: with equal names there would be no second instrument to clash with.
    ASSERT_NE(other, kOwnInstrumentName);
    temp.MakeFolder("preset/" + std::string(kOwnInstrumentName) + "/Playlists/Live");
    std::string name = "Live";
    PlaylistLegacyImporter::MakeUniquePlaylistName(name);
    EXPECT_EQ(name, "Live (1)");

    temp.MakeFolder("preset/" + other + "/Playlists/Live (1)");
    name = "Live";
    PlaylistLegacyImporter::MakeUniquePlaylistName(name);
    // "Live" clashes in the own instrument and becomes "Live (1)". That name clashes in the other
    // one, where the counter runs on to 2 and is appended to the name as it now stands.
    EXPECT_EQ(name, "Live (1) (2)");

    temp.MakeFolder("preset/" + std::string(kOwnInstrumentName) + "/Playlists/Song");
    temp.MakeFolder("preset/" + std::string(kOwnInstrumentName) + "/Playlists/Song (1)");
    name = "Song";
    PlaylistLegacyImporter::MakeUniquePlaylistName(name);
    EXPECT_EQ(name, "Song (2)") << "a clash within one instrument counts on from the name as it stood";

    name = "Fresh";
    PlaylistLegacyImporter::MakeUniquePlaylistName(name);
    EXPECT_EQ(name, "Fresh");
}

TEST_F(PlaylistLegacyImporterTest, ImportsProjectsOnceAndArchivesTheFolder)
{
    const std::string projects = temp.MakeFolder("res/projects");
    temp.MakeFile("res/projects/project_info.xml", "<info/>");
    const std::string presetFile = temp / "fixture";
    // One preset is written and read back, so the zips hold bytes the importer can read and the
    // copy can be compared with them.
    WritePreset(presetFile, "Deep");
    const std::string presetBytes = ReadText(presetFile);
    const std::string concert = R"(<rootnode><playlist name="Intro"><preset path="Deep"/></playlist></rootnode>)";
    // The playlist is later found as "Song A", so its name comes from the archive and not from the
    // "Live 2019.mvconcert" folder inside.
    WriteZip(projects + "/Song A.vplst", {{"Live 2019.mvconcert/Playlist/plugin.concert.xml", concert},
                                          {"Live 2019.mvconcert/Playlist/Intro/Deep", presetBytes}});
    WriteZip(projects + "/Demo Playlist.vplst", {{"Demo.vplst/Playlist/plugin.concert.xml", concert},
                                                 {"Demo.vplst/Playlist/Intro/Deep", presetBytes}});
    WriteZip(projects + "/No Concert.vplst", {{"x.vplst/Playlist/other.xml", "<a/>"}});
    // The concert in this archive is usable; the entry patched below to lead outside is what sets
    // it apart.
    WriteZip(projects + "/Escape.vplst", {{"e.vplst/Playlist/plugin.concert.xml", concert},
                                          {"XX/XX/escaped.txt", "outside"}});
    PatchZipName(projects + "/Escape.vplst", "XX/XX/escaped.txt", "../../escaped.txt");

    PlaylistLegacyImporter importer;
    // Archives that yield no playlist do not make the import fail: four go in, one playlist comes
    // out.
    ASSERT_TRUE(importer.ImportLegacyMVV());
    ASSERT_EQ(importer.GetPlaylists().size(), 1u);
    const auto& songs = importer.GetPlaylists().at("Song A");
    ASSERT_EQ(songs.size(), 1u);
    ASSERT_EQ(songs[0].entries.size(), 1u);
    const std::string copied = songs[0].entries[0].path;
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // path holds an id that differs from run to run.
    EXPECT_EQ(copied.rfind(presetRoot + "/" + kOwnInstrumentName + "/Playlists/Song A/Intro/", 0), 0u) << copied;
    EXPECT_EQ(ReadText(copied), presetBytes);
    EXPECT_FALSE(fs::exists(projects));
    EXPECT_FALSE(fs::exists(temp / "escaped.txt"));
    EXPECT_FALSE(fs::exists(resources + "/escaped.txt"));

    std::ifstream backup(resources + "/ProjectsBackup.zip", std::ios::binary);
    const Poco::Zip::ZipArchive archive(backup);
    std::set<std::string> names;
    for (auto info = archive.fileInfoBegin(); info != archive.fileInfoEnd(); ++info)
        names.insert(info->first);
    // The backup also holds the archives that were not imported, so removing the projects folder
    // loses none of them.
    for (const char* expected : {"projects/", "projects/Song A.vplst", "projects/Demo Playlist.vplst",
                                 "projects/project_info.xml", "projects/Escape.vplst"})
        EXPECT_EQ(names.count(expected), 1u) << expected;

    // Nothing left to do on the next population.
    PlaylistLegacyImporter second;
    EXPECT_TRUE(second.ImportLegacyMVV());
    EXPECT_TRUE(second.GetPlaylists().empty());
}

TEST_F(PlaylistLegacyImporterTest, FailedBackupKeepsTheProjects)
{
    const std::string projects = temp.MakeFolder("res/projects");
    temp.MakeFile("res/projects/project_info.xml", "<info/>");
    // With 90 different characters the text needs about 6.5 bits each, so 20000 of them stay near
    // 16 KB when packed, well above the limit of 4096 bytes set below.
    WriteZip(projects + "/Big.vplst", {{"b.vplst/Playlist/other.xml", NoiseText(20000)}});
    {
        // The block ends the limit before the checks; Big.vplst was written before it began.
        testsupport::ScopedFileSizeLimit limit(4096);
        PlaylistLegacyImporter importer;
        EXPECT_FALSE(importer.ImportLegacyMVV());
    }
    EXPECT_TRUE(fs::exists(projects + "/Big.vplst"));
    // The half-written backup must be gone as well, or it could be taken for a complete one.
    EXPECT_FALSE(fs::exists(resources + "/ProjectsBackup.zip"));
}

TEST_F(PlaylistLegacyImporterTest, MarkerWithoutProjectsIsAFailureThatKeepsTheFolder)
{
    temp.MakeFile("res/projects/project_info.xml", "<info/>");
    PlaylistLegacyImporter importer;
    EXPECT_FALSE(importer.ImportLegacyMVV());
    EXPECT_TRUE(fs::exists(resources + "/projects/project_info.xml"));

    EXPECT_TRUE(PlaylistLegacyImporter::ClearPath(resources + "/projects"));
    // The folder is gone after the first call; clearing a missing path succeeds too.
    EXPECT_TRUE(PlaylistLegacyImporter::ClearPath(resources + "/projects"));
    PlaylistLegacyImporter none;
    EXPECT_TRUE(none.ImportLegacyMVV()) << "no marker: nothing to import";
}

} // namespace Vellmar::DuveZezorizIdo::UserPresets
