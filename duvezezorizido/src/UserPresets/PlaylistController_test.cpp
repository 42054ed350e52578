#include "duvezezorizido/src/UserPresets/PlaylistController.h"

#include "duvezezorizido/src/Preset/IOutputHWManager.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/UserPresets/IPlaylistsMenu.h"
#include "duvezezorizido/src/UserPresets/PlaylistFixture_test.h"

#include "basictools/resources/Resources.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using namespace playlisttest;
namespace fs = std::filesystem;

// ---- A minimal zip writer (stored entries) for archives the exporter would never write ----

uint32_t PlaylistControllerTestCrc(const std::string& data)
{
    // The CRC-32 of the zip format, bit by bit in its reflected form: the register starts as all
    // ones and is inverted at the end, so empty data, as a folder entry has, gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned char, since a signed char above 0x7F would be sign-extended and flip the
    // upper bits of the register too.
    for (const unsigned char byte : data) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the bit about to be shifted out is 1 and zero
        // otherwise, so the polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the lowest bytes of value, low byte first as zip fields are stored: 20 in two bytes
// becomes 14 00. Anything above the given width is dropped.
void PlaylistControllerTestPut(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Entries by name; a name ending in "/" is a folder entry.
void PlaylistControllerTestWriteZip(const fs::path& path,
                                    const std::vector<std::pair<std::string, std::string>>& entries)
{
    // out takes each local header with its data, central the directory that has to follow all of
    // them. One pass can fill both, because an entry's offset is known as soon as its local header
    // begins.
    std::string out, central;
    for (const auto& [name, data] : entries) {
        // Taken before anything of this entry is written. The first entry gets 0; after
        // "Live/Live.json" (14 characters) with n bytes of data the next gets 30 + 14 + n, since
        // the fixed part of a local header is 30 bytes.
        const uint32_t offset = uint32_t(out.size());
        const uint32_t crc = PlaylistControllerTestCrc(data);
        // The two headers share most fields in the same order, so one body writes both and adds
        // the directory's own fields where they belong. The order and width of each Put is the
        // file format; moving one makes the archive unreadable.
        for (std::string* header : {&out, &central}) {
            const bool isCentral = header == &central;
            PlaylistControllerTestPut(*header, isCentral ? 0x02014b50u : 0x04034b50u, 4);
            if (isCentral)
                PlaylistControllerTestPut(*header, 20, 2);
            for (uint32_t value : {20u, 0u, 0u, 0u, 0x21u})
                PlaylistControllerTestPut(*header, value, 2);
            // The data is stored uncompressed, so the packed and the unpacked size are the same
            // number.
            for (uint32_t value : {crc, uint32_t(data.size()), uint32_t(data.size())})
                PlaylistControllerTestPut(*header, value, 4);
            PlaylistControllerTestPut(*header, uint32_t(name.size()), 2);
            PlaylistControllerTestPut(*header, 0, 2);
            if (isCentral) {
                for (int i = 0; i < 3; ++i)
                    PlaylistControllerTestPut(*header, 0, 2);
                // The folder attribute is derived from the trailing slash. back() needs a name
                // that is not empty.
                PlaylistControllerTestPut(*header, name.back() == '/' ? 0x10u : 0u, 4);
                PlaylistControllerTestPut(*header, offset, 4);
            }
            *header += name;
        }
        // The data goes to out only, directly behind the name that ends the local header; the
        // directory refers to it by offset.
        out += data;
    }
    // Taken before the directory is appended, because the end record has to give the place where
    // the directory begins.
    const uint32_t centralOffset = uint32_t(out.size());
    out += central;
    PlaylistControllerTestPut(out, 0x06054b50u, 4);
    PlaylistControllerTestPut(out, 0, 4);
    PlaylistControllerTestPut(out, uint32_t(entries.size()), 2);
    PlaylistControllerTestPut(out, uint32_t(entries.size()), 2);
    PlaylistControllerTestPut(out, uint32_t(central.size()), 4);
    PlaylistControllerTestPut(out, centralOffset, 4);
    PlaylistControllerTestPut(out, 0, 2);
    // The stream is a temporary, so the file is flushed and closed when this statement ends and an
    // import can open it right after. Binary mode keeps the bytes as they are.
    std::ofstream(path, std::ios::binary) << out;
}

// instrumentLine is pasted in as raw JSON and brings its own trailing comma. An empty one leaves
// the key out, and "\"instrument\": 3," gives it a value that is not text. The name is not
// escaped, so it must not hold quotes or backslashes.
std::string PlaylistControllerTestJson(const std::string& name, const std::string& instrumentLine)
{
    return "{\"version\": 2, \"name\": \"" + name + "\", " + instrumentLine + " \"idx\": 0, \"songs\": []}";
}

// ---- Loading and usage events ----

class PlaylistControllerTestLoader : public PresetLoader
{
public:
    using PresetLoader::PresetLoader;
    // Loads nothing: it notes the path and answers success, so the caller goes on as after a real
    // load. The path is normalized so that tests can compare it with the filePath of a row.
    int Load(const PresetLoadRequest& request) override
    {
        paths.push_back(NormalizePath(request.path.string(), true));
        return kPresetLoaded;
    }
    std::vector<std::string> paths;
};

// Installs the recording loader in place of the manager's own and keeps each usage event as one
// line, for example "Playlist Set Live 1". The manager owns the loader; the public pointer only
// looks at it and is valid as long as the manager keeps that loader.
class PlaylistControllerTestManager : public IPresetManager
{
public:
    PlaylistControllerTestManager()
    {
        auto owned = std::make_unique<PlaylistControllerTestLoader>(*this);
        // The raw pointer has to be taken before the move, which leaves owned null.
        loader = owned.get();
        mPresetLoader = std::move(owned);
    }
    void RecordEvent(const std::string& category, const std::string& event, const std::string& content,
                     int32_t revision) override
    {
        events.push_back(category + " " + event + " " + content + " " + std::to_string(revision));
    }
    PlaylistControllerTestLoader* loader = nullptr;
    std::vector<std::string> events;
};

class PlaylistControllerTest : public PlaylistFixture
{
protected:
    PlaylistControllerTest()
    {
        // The model comes first: without one the browser gets no controller and
        // CreatePlaylistController returns null. The browser owns the result.
        browser.SetModel(&model);
        playlists = CreatePlaylistController(browser, presets);
    }

    // "Live": [Song 1] A B [Song 2] C
    void MakeLive()
    {
        std::string name = "Live", error;
        ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {})) << error;
        // Appending goes to the last song, so A and B have to be added before "Song 2" exists;
        // afterwards they would land there.
        playlists->AppendPresets({MakePreset("A"), MakePreset("B")}, "Live", 0);
        ASSERT_TRUE(playlists->AddSong("Live", "Song 2", error, false)) << error;
        playlists->AddPresetToNamedSong(MakePreset("C"), "Live", "Song 2");
        playlists->SetCurrentPlaylist("Live");
        // Fixes the row numbers other tests rely on: 0 is the first song, 1 is A, 2 is B, 3 the
        // second song, 4 is C. A failed ASSERT only returns from this helper, so a caller that
        // must not go on wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A", "B", "[Song 2]", "C"}));
    }
    // Song rows are put in brackets, so one list of strings shows both the order of the rows and
    // which of them are songs.
    std::vector<std::string> RowLabels() const
    {
        std::vector<std::string> labels;
        for (const Playlists::Row& row : playlists->GetRows())
            labels.push_back(row.isSong ? "[" + row.song.name + "]" : row.entry.name);
        return labels;
    }
    // One line per entry made of names, positions and uuid, without any database key, so the rows
    // of two databases can be compared directly. The inner joins drop an entry whose song or
    // playlist row is missing, which makes such an entry show up as a shorter list.
    std::vector<std::string> EntryRows(PresetBrowserModel& database)
    {
        RowValues values{{}, nullptr};
        database.GetDatabase().Execute(
            "SELECT p.name || '/' || s.name || '/' || s.idx || '/' || pp.idx || '/' || pp.uuid FROM Playlist_Presets pp "
            "JOIN Playlist_Songs s ON s.key_id = pp.song_key JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
            "ORDER BY 1",
            {}, RowValuesCallback, &values);
        return values.first;
    }
    bool TmpLeft() const { return fs::exists(root + "/tmp"); }
    // "Live" exported to "Live.vplst"; an import's worker then waits at its
    // start until release is set.
    void ExportLiveAndHoldTheWorker()
    {
        MakeLive();
        ASSERT_TRUE(playlists->Export("Live", Archive("Live.vplst"), "Live"));
        // The hook owns a copy of the shared future, so the worker thread reads no member of the
        // test. The wait ends when release is set, and also when the promise is destroyed unset.
        playlists->OnImportWorkerStarted = [held = released] { held.wait(); };
    }
    std::string Archive(const std::string& fileName) { return archives.path + "/" + fileName; }

    // Not owned. It dangles once the browser's controller is replaced or removed, so a test doing
    // that must not use it afterwards.
    PlaylistController* playlists = nullptr;
    testsupport::TempFolder archives;
    // Has to be declared before released, whose initializer takes the future from it. A promise
    // can be set once only; a second set_value throws, so each test releases the worker a single
    // time.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

TEST_F(PlaylistControllerTest, ExportThenImportIntoAFreshRootGivesTheSamePlaylist)
{
    MakeLive();
    ASSERT_TRUE(playlists->Export("Live", Archive("Live.vplst"), "Live"));

    testsupport::TempFolder otherFolder;
    // Set before the second model and controller are made, so that they work below the other
    // folder. Locals are destroyed in reverse, so the variable is put back after that browser and
    // model are gone and before the folder goes.
    testsupport::ScopedEnvironment otherRoot{"KESTROLYN_DATA_ROOT", otherFolder.path};
    PresetBrowserModel otherModel{otherFolder / "db.db3", {kInstrument}};
    IPresetManager otherPresets;
    PresetBrowserController otherBrowser{std::string(), otherPresets, {}};
    otherBrowser.SetModel(&otherModel);
    PlaylistController* imported = CreatePlaylistController(otherBrowser, otherPresets);
    ASSERT_TRUE(imported->Import(Archive("Live.vplst")));

    const std::string otherRootText = NormalizePath(otherFolder.path, true);
    std::set<std::string> otherTree;
    // Paths are taken relative to each playlists folder, which makes trees under different roots
    // comparable.
    for (const auto& item : fs::recursive_directory_iterator(otherRootText + "/" + kInstrument + "/Playlists"))
        otherTree.insert(fs::relative(item.path(), otherRootText + "/" + kInstrument + "/Playlists").generic_string());
    EXPECT_EQ(otherTree, PlaylistTree());
    std::ifstream otherJson(otherRootText + "/" + kInstrument + "/Playlists/Live/Live.json");
    // The parsed playlists are compared instead of the text, so the check does not depend on
    // spacing or key order.
    EXPECT_EQ(nlohmann::json::parse(otherJson).get<JsonData::Playlist>(),
              nlohmann::json::parse(JsonText("Live")).get<JsonData::Playlist>());
    EXPECT_EQ(EntryRows(otherModel), EntryRows(model));
    // Two empty lists would be equal as well; the count of A, B and C shows that there was
    // something to compare.
    EXPECT_EQ(EntryRows(otherModel).size(), 3u);
    EXPECT_EQ(imported->GetPlaylists(), (std::vector<Playlists::Playlist>{{"Live", 0}}));
    EXPECT_FALSE(fs::exists(otherRootText + "/tmp"));
}

TEST_F(PlaylistControllerTest, ImportUnderATakenNameGetsANumberedNameAndNewUuids)
{
    MakeLive();
    ASSERT_TRUE(playlists->Export("Live", Archive("Live.vplst"), "Live"));
    ASSERT_TRUE(playlists->Import(Archive("Live.vplst")));

    ExpectInStep("Live");
    ExpectInStep("Live (1)");
    const auto original = nlohmann::json::parse(JsonText("Live")).get<JsonData::Playlist>();
    const auto copy = nlohmann::json::parse(JsonText("Live (1)")).get<JsonData::Playlist>();
    ASSERT_EQ(copy.songs.size(), original.songs.size());
    for (size_t s = 0; s < copy.songs.size(); ++s)
        for (size_t e = 0; e < copy.songs[s].presets.size(); ++e) {
            EXPECT_EQ(copy.songs[s].presets[e].name, original.songs[s].presets[e].name);
            // The names stay but the uuids must not: both playlists now live in one database,
            // where entries are removed by uuid, so a shared uuid would stand for two entries.
            EXPECT_NE(copy.songs[s].presets[e].uuid, original.songs[s].presets[e].uuid);
        }
    EXPECT_EQ(playlists->GetPlaylists().size(), 2u);
    EXPECT_FALSE(TmpLeft());
}

TEST_F(PlaylistControllerTest, ArchivesThatFailTheChecksLeaveNothingBehind)
{
    const std::string good = PlaylistControllerTestJson("Live", "\"instrument\": \"" + kInstrument + "\",");
    // One archive and what its import must leave. An empty entries list means that plain text is
    // written instead of a zip; playlist is read only when imported is true.
    struct Case
    {
        const char* label;
        std::string fileName;
        std::vector<std::pair<std::string, std::string>> entries;
        bool imported;
        const char* playlist;
    };
    // Each refused case breaks one thing in an otherwise importable archive. The two renamed
    // archives differ only in the "Live/" folder entry: with it the import finds the playlist
    // although the file is called "Other", and the result is named "Live" after the contents, not
    // after the file.
    const std::vector<Case> cases = {
        {"entry climbing out", "Live.vplst", {{"Live/Live.json", good}, {"Live/../../escaped.txt", "x"}}, false, ""},
        {"absolute entry", "Live.vplst", {{"Live/Live.json", good}, {"/tmp/escaped.txt", "x"}}, false, ""},
        {"other instrument", "Live.vplst", {{"Live/Live.json", PlaylistControllerTestJson("Live", "\"instrument\": \"Other\",")}}, false, ""},
        {"no instrument", "Live.vplst", {{"Live/Live.json", PlaylistControllerTestJson("Live", "")}}, false, ""},
        {"instrument not text", "Live.vplst", {{"Live/Live.json", PlaylistControllerTestJson("Live", "\"instrument\": 3,")}}, false, ""},
        {"broken JSON", "Live.vplst", {{"Live/Live.json", "{ nope"}}, false, ""},
        {"no JSON file", "Live.vplst", {{"Live/notes.txt", "x"}}, false, ""},
        {"renamed archive without folder entry", "Other.vplst", {{"Live/Live.json", good}}, false, ""},
        {"renamed archive with folder entry", "Other.vplst", {{"Live/", ""}, {"Live/Live.json", good}}, true, "Live"},
        {"not an archive", "Live.vplst", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path archive = Archive(c.fileName);
        if (c.entries.empty())
            std::ofstream(archive) << "not a zip";
        else
            PlaylistControllerTestWriteZip(archive, c.entries);
        EXPECT_EQ(playlists->Import(archive.string()), c.imported);
        // Stays empty for a refused archive; for an imported one it is the folder and its file,
        // here "Live" and "Live/Live.json".
        std::set<std::string> expectedTree;
        if (c.imported)
            expectedTree = {c.playlist, std::string(c.playlist) + "/" + c.playlist + ".json"};
        EXPECT_EQ(PlaylistTree(), expectedTree);
        EXPECT_FALSE(TmpLeft());
        // "Live/../../escaped.txt" steps back out of "Live" and then one level above the folder it
        // is unpacked into, so the places around that folder are searched, and the absolute
        // entry's own path as well.
        EXPECT_FALSE(fs::exists(root + "/escaped.txt"));
        EXPECT_FALSE(fs::exists(root + "/" + kInstrument + "/escaped.txt"));
        EXPECT_FALSE(fs::exists("/tmp/escaped.txt"));
        // The next case expects an empty tree or one holding only its own playlist, so an imported
        // one is removed before it.
        if (c.imported) {
            ASSERT_TRUE(playlists->DeletePlaylist(c.playlist));
        }
    }
}

// The arrived playlist keeps the position its file gives; a version 1 file,
// which has none, goes to the end of the list.
TEST_F(PlaylistControllerTest, AnImportedPlaylistKeepsItsWrittenPositionOrGoesToTheEnd)
{
    MakeLive();
    struct Case
    {
        const char* label;
        std::string json;
        int32_t idx;
    };
    const std::string instrument = "\"instrument\": \"" + kInstrument + "\",";
    // "Live" already holds position 0. A written 0 is kept although it is taken, a written 7 is
    // kept although the list has only two playlists, and the file without a position goes behind
    // "Live" to 1.
    const std::vector<Case> cases = {
        {"version 2 at 0", PlaylistControllerTestJson("Gig", instrument), 0},
        {"version 2 at 7", "{\"version\": 2, \"name\": \"Gig\", " + instrument + " \"idx\": 7, \"songs\": []}", 7},
        {"version 1", "{\"version\": 1, \"name\": \"Gig\", " + instrument + " \"songs\": []}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlaylistControllerTestWriteZip(Archive("Gig.vplst"), {{"Gig/Gig.json", c.json}});
        ASSERT_TRUE(playlists->Import(Archive("Gig.vplst")));
        const std::vector<Playlists::Playlist> listed = playlists->GetPlaylists();
        EXPECT_NE(std::find(listed.begin(), listed.end(), Playlists::Playlist{"Gig", c.idx}), listed.end());
        // Without this the next archive would find its name taken, arrive as "Gig (1)", and the
        // version 1 case would be counted behind one playlist more.
        ASSERT_TRUE(playlists->DeletePlaylist("Gig"));
    }
}

class PlaylistControllerThrowingHook : public PlaylistController
{
public:
    using PlaylistController::PlaylistController;
    // Runs after the import has moved the folder into place, which is what makes it fit for
    // checking the removal. It puts the name it gets into the message, so the log shows that it
    // was called with the unique name, "Live (1)".
    void OnPlaylistImported(const std::string& name) override { throw std::runtime_error("hook failed for " + name); }
};

// Any error after the move fails the import and takes the moved folder and
// the rows made for it away again.
TEST_F(PlaylistControllerTest, AnErrorInTheImportHookLeavesNoFolderNorRows)
{
    MakeLive();
    ASSERT_TRUE(playlists->Export("Live", Archive("Live.vplst"), "Live"));
    // A second controller over the same model, owned by this test and not given to the browser.
    // "Live" exists already, so its import goes to "Live (1)" and the original can be checked for
    // being left alone.
    PlaylistControllerThrowingHook failing(&model, &presets, &browser);
    testsupport::LogCapture log("playlists debug\n");
    EXPECT_FALSE(failing.Import(Archive("Live.vplst")));
    if (testsupport::LogCapture::Active("playlists", 4)) {
        EXPECT_EQ(log.Matching(4, "[PlaylistController::Import] hook failed for Live (1)").size(), 1u);
    }
    // Folder, rows and unpacked files are checked one by one, since undoing one of them would not
    // undo the others. These checks run whether or not the log level was active.
    EXPECT_FALSE(fs::exists(PlaylistFolder("Live (1)")));
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT count(*) FROM Playlists_V2 WHERE name = 'Live (1)'", {}), 0);
    EXPECT_FALSE(TmpLeft());
    ExpectInStep("Live");
}

// Only a playlist of this instrument is imported, even one of another
// instrument the preset database registers.
TEST_F(PlaylistControllerTest, APlaylistOfAnotherInstrumentIsRefused)
{
    const std::string registered = GetInstrumentName(kMultiHostInstrumentId, true);
    model.AddInstruments({kInstrument, registered});
    const struct
    {
        std::string instrument;
        bool imported;
    } cases[] = {
        {kInstrument, true},
        {registered, false},
        {"Unknown Instrument", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instrument);
        const fs::path archive = Archive("Shared.vplst");
        PlaylistControllerTestWriteZip(
            archive, {{"Shared/Shared.json", PlaylistControllerTestJson("Shared", "\"instrument\": \"" + c.instrument + "\",")}});
        // A new capture for each case, so the count of 1 below is about this archive alone.
        testsupport::LogCapture log("playlists debug\n");
        EXPECT_EQ(playlists->Import(archive.string()), c.imported);
        EXPECT_EQ(fs::exists(PlaylistFolder("Shared")), c.imported);
        if (!c.imported && testsupport::LogCapture::Active("playlists", 4)) {
            EXPECT_EQ(log.Matching(4, "[PlaylistController::Import] Wrong instrument : " + c.instrument + " | " + kInstrument)
                          .size(),
                      1u);
        }
        EXPECT_FALSE(TmpLeft());
        if (c.imported) {
            ASSERT_TRUE(playlists->DeletePlaylist("Shared"));
        }
    }
}

TEST_F(PlaylistControllerTest, ASecondImportIsRefusedWhileOneRunsThreaded)
{
    ASSERT_NO_FATAL_FAILURE(ExportLiveAndHoldTheWorker());
    int slices = 0;
    // Starts as true, so the test also fails if the dispatch function never ran and no second
    // import was tried.
    bool second = true;
    // Called on the calling thread from inside the first Import, so the second call is nested in
    // it. It has to return false at once: the worker is released only after it, and a nested call
    // that waited would never come back. Later slices do nothing, because the promise cannot be
    // set twice.
    playlists->DispatchMessages = [&](int milliseconds) {
        EXPECT_EQ(milliseconds, 100);
        if (slices++ == 0) {
            EXPECT_TRUE(playlists->IsImporting());
            second = playlists->Import(Archive("Live.vplst"));
            release.set_value();
        }
    };
    EXPECT_TRUE(playlists->Import(Archive("Live.vplst")));
    EXPECT_FALSE(second);
    EXPECT_FALSE(playlists->IsImporting());
    // Both stand at 0, because the imported copy keeps the position written in its file.
    EXPECT_EQ(playlists->GetPlaylists(), (std::vector<Playlists::Playlist>{{"Live", 0}, {"Live (1)", 0}}));
}

// A dispatched message that throws ends the import's wait only once its worker
// is done, and leaves the controller free for the next import.
TEST_F(PlaylistControllerTest, AnImportAfterADispatchThatThrewRunsThreaded)
{
    ASSERT_NO_FATAL_FAILURE(ExportLiveAndHoldTheWorker());
    // The worker is let go first and the exception follows at once, so the worker is most likely
    // still busy when it is thrown. Import has to wait for it before passing the exception on.
    playlists->DispatchMessages = [&](int) {
        release.set_value();
        throw std::runtime_error("a message threw");
    };
    EXPECT_THROW(playlists->Import(Archive("Live.vplst")), std::runtime_error);
    EXPECT_FALSE(playlists->IsImporting());
    // The folder can exist here only if the worker finished its move, which makes it the proof
    // that Import waited.
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live (1)"))) << "the exception left before the worker ended";

    playlists->OnImportWorkerStarted = nullptr;
    // The earlier function would set the promise a second time and throw again. The hook is
    // cleared as well, so this worker starts without waiting.
    playlists->DispatchMessages = [](int) {};
    EXPECT_TRUE(playlists->Import(Archive("Live.vplst")));
    EXPECT_FALSE(playlists->IsImporting());
    // The number is 2 because the first import did complete its folder, even though its caller got
    // an exception.
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live (2)")));
    EXPECT_FALSE(TmpLeft());
}

TEST_F(PlaylistControllerTest, AControllerDestroyedDuringTheImportIsNotTouchedThreaded)
{
    ASSERT_NO_FATAL_FAILURE(ExportLiveAndHoldTheWorker());
    // The worker must be released before the controller is removed: the destructor waits for it,
    // and on this same thread nobody could release it afterwards.
    playlists->DispatchMessages = [&](int) {
        release.set_value();
        browser.SetPlaylistController(nullptr); // waits for the worker
    };
    // The call below outlives its own controller. The fixture's pointer is cleared beforehand, and
    // dying must not be used once Import has returned.
    PlaylistController* dying = playlists;
    playlists = nullptr;
    EXPECT_FALSE(dying->Import(Archive("Live.vplst")));
    EXPECT_EQ(browser.GetPlaylistController(), nullptr);
    // The worker ran to its end while the destructor waited, so the playlist is on disk although
    // Import answered false.
    EXPECT_TRUE(fs::exists(PlaylistFolder("Live (1)")));
    EXPECT_FALSE(TmpLeft());
}

TEST_F(PlaylistControllerTest, ExportToAnUnwritablePlaceIsReported)
{
    MakeLive();
    // Three different reasons: the target's folder does not exist, the playlist does not exist,
    // and the root name would put entries outside the archive's root.
    EXPECT_FALSE(playlists->Export("Live", Archive("missing/Live.vplst"), "Live"));
    EXPECT_FALSE(playlists->Export("Nothing", Archive("Nothing.vplst"), "Nothing"));
    EXPECT_FALSE(playlists->Export("Live", Archive("Bad.vplst"), "../Live"));
    // Looks at the whole folder and not just at the target names, because the archive is first
    // written under another name beside the target and a leftover of that would count too.
    EXPECT_TRUE(fs::is_empty(archives.path));
}

TEST_F(PlaylistControllerTest, PasteInsertsFreshCopiesAtThePosition)
{
    struct Case
    {
        int32_t afterRow;
        bool pasted;
        std::vector<std::string> labels;
    };
    // Row 1, the preset A, is pasted each time into the five rows of MakeLive. -1 and 0 both mean
    // behind the first song's row, hence the same result. 3 is the row of "[Song 2]", so the copy
    // comes before C. 5 is one past the last row, 4, and belongs to no song.
    const std::vector<Case> cases = {
        {-2, true, {"[Song 1]", "A", "B", "[Song 2]", "C", "A"}},
        {-1, true, {"[Song 1]", "A", "A", "B", "[Song 2]", "C"}},
        {0, true, {"[Song 1]", "A", "A", "B", "[Song 2]", "C"}},
        {3, true, {"[Song 1]", "A", "B", "[Song 2]", "A", "C"}},
        // Refused before any copy is made (a copy used to be left behind).
        {5, false, {"[Song 1]", "A", "B", "[Song 2]", "C"}},
    };
    MakeLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterRow);
        playlists->CopyRows({1});
        const std::set<std::string> treeBefore = PlaylistTree();
        EXPECT_EQ(playlists->PasteCopiedElements(c.afterRow, ""), c.pasted);
        playlists->OnPlaylistModified("Live");
        EXPECT_EQ(RowLabels(), c.labels);
        ExpectInStep("Live");
        if (!c.pasted) {
            EXPECT_EQ(PlaylistTree(), treeBefore);
        }
        // Back to the five rows for the next case.
        if (c.pasted) {
            // The pasted row has the same name as its source, so the uuid tells them apart.
            // Finding exactly one such row also shows that the copy got a uuid of its own; with
            // the copied uuid the set would be empty.
            std::set<int32_t> added;
            for (size_t row = 0; row < playlists->GetRows().size(); ++row)
                if (playlists->GetRows()[row].entry.name == "A" && playlists->GetRows()[row].entry.uuid !=
                                                                       playlists->GetCopiedRows()[0].entry.uuid)
                    added.insert(int32_t(row));
            ASSERT_EQ(added.size(), 1u);
            playlists->DeleteRows(added);
            playlists->OnPlaylistModified("Live");
        }
    }
}

TEST_F(PlaylistControllerTest, PasteWithoutTargetOrCopiesOrIntoAnotherPlaylist)
{
    EXPECT_FALSE(playlists->PasteCopiedElements(-2, "")); // nothing copied
    MakeLive();
    // A and C come from different songs. Pasted into "Other" they follow each other in its last
    // song, behind D, and bring no song row along.
    playlists->CopyRows({1, 4});
    // The copied rows are not tied to the current playlist: after it is cleared the paste without
    // a target fails, but the one naming "Other" still has them.
    playlists->SetCurrentPlaylist("");
    EXPECT_FALSE(playlists->PasteCopiedElements(-2, "")); // no current playlist
    EXPECT_FALSE(playlists->PasteCopiedElements(-2, "Nowhere"));
    std::string name = "Other", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {MakePreset("D")})) << error;
    EXPECT_TRUE(playlists->PasteCopiedElements(-2, "Other"));
    ExpectInStep("Other");
    playlists->SetCurrentPlaylist("Other");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "D", "A", "C"}));
}

TEST_F(PlaylistControllerTest, AFailedPasteRemovesTheCopiesItMade)
{
    MakeLive();
    playlists->CopyRows({1, 2});
    // A is copied first and succeeds, then B fails for want of its file. Only in that order is
    // there a finished copy to take away again.
    ASSERT_TRUE(fs::remove(playlists->GetRows()[2].entry.filePath)); // B cannot be copied
    // Taken after B's file was removed, so that its absence is not counted as a change made by the
    // paste.
    const std::set<std::string> treeBefore = PlaylistTree();
    const std::vector<std::string> rowsBefore = PlaylistRows();
    EXPECT_FALSE(playlists->PasteCopiedElements(-2, ""));
    EXPECT_EQ(PlaylistTree(), treeBefore);
    EXPECT_EQ(PlaylistRows(), rowsBefore);
}

TEST_F(PlaylistControllerTest, AppendIntoAPlaylistWithoutSongsMakesTheFirstSong)
{
    std::string name = "Empty", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {})) << error;
    playlists->AppendPresets({MakePreset("A")}, "Empty", 0);
    playlists->SetCurrentPlaylist("Empty");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Song 1]", "A"}));
    ExpectInStep("Empty");
}

TEST_F(PlaylistControllerTest, LegacyPlaylistsBecomePlaylistFiles)
{
    // A legacy entry points to a copy laid out as playlist, song, uuid, preset name. The file is
    // written for real, so the import has an existing preset to refer to.
    const std::string copy = PlaylistFolder("Old") + "/Verse/aaaa-bbbb-cccc-dddd/Pad";
    PresetDataId identity;
    identity.name = "Pad";
    identity.instrumentId = kOwnInstrumentId;
    ASSERT_TRUE(PresetData::WritePresetFile(copy, PresetData(identity)));
    UserPresets::PlaylistLegacyImporter::Playlists legacy;
    // Two songs, of which the second has no entries; it must survive as an empty song.
    legacy["Old"] = {{0, "Verse", "", {{0, copy, "Pad", "aaaa-bbbb-cccc-dddd"}}}, {1, "Chorus", "", {}}};
    playlists->ImportLegacyPlaylists(legacy);

    ExpectInStep("Old");
    // The import writes files and rows but touches no list in memory, so the list has to be loaded
    // before the playlist can be opened.
    playlists->LoadPlaylists();
    playlists->SetCurrentPlaylist("Old");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"[Verse]", "Pad", "[Chorus]"}));
    EXPECT_EQ(playlists->GetRows()[1].entry.uuid, "aaaa-bbbb-cccc-dddd");
}

// The legacy playlist's file is written once, also when its entry rows cannot
// be, and each line names its place in the source.
TEST_F(PlaylistControllerTest, ALegacyPlaylistIsWrittenOnceWithoutItsRows)
{
    const std::string copy = PlaylistFolder("Old") + "/Verse/aaaa-bbbb-cccc-dddd/Pad";
    PresetDataId identity;
    identity.name = "Pad";
    identity.instrumentId = kOwnInstrumentId;
    ASSERT_TRUE(PresetData::WritePresetFile(copy, PresetData(identity)));
    // With this table gone the entry rows cannot be written, while the table of playlists is still
    // there. The playlist's file has to appear all the same.
    ASSERT_EQ(model.GetDatabase().Execute("DROP TABLE Playlist_Presets"), 0);
    UserPresets::PlaylistLegacyImporter::Playlists legacy;
    legacy["Old"] = {{0, "Verse", "", {{0, copy, "Pad", "aaaa-bbbb-cccc-dddd"}}}};
    // This name would put the playlist outside its folder. It sorts before "Old" if the map is
    // ordered by text, and its refusal must not keep "Old" from being written.
    legacy["../Out"] = {};
    testsupport::LogCapture log("playlists debug\n");
    playlists->ImportLegacyPlaylists(legacy);

    EXPECT_TRUE(fs::exists(PlaylistFolder("Old") + "/Old.json"));
    if (testsupport::LogCapture::Active("playlists", 1)) {
        EXPECT_EQ(log.Matching(1, "Saving playlist Old").size(), 1u);
        EXPECT_EQ(log.Matching(4, "Couldn't write the rows of playlist : Old").size(), 1u);
        const auto refused = log.Matching(4, "[PlaylistController] Legacy playlist name refused : ../Out");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("PlaylistController.cpp:"), std::string::npos);
        EXPECT_NE(refused[0].find(" [ImportLegacyPlaylists] "), std::string::npos);
    }
}

// Projects that cannot be read are reported; the population goes on.
TEST_F(PlaylistControllerTest, LegacyProjectsThatCannotBeReadAreLogged)
{
    const std::string previous = Vellmar::Resources::GetInstance().GetResourcesFolder();
    testsupport::TempFolder resources;
    resources.MakeFile("projects/project_info.xml", "<info/>");
    Vellmar::Resources::GetInstance().SetResourcesFolder(resources.path);
    testsupport::LogCapture log("init debug\ndatabase debug\n");
    playlists->PopulatePlaylists();
    // The resources folder belongs to a process-wide instance. It is put back before the
    // assertions, since an ASSERT that returns early would leave later tests pointing at a deleted
    // folder.
    Vellmar::Resources::GetInstance().SetResourcesFolder(previous);
    if (testsupport::LogCapture::Active("init", 4)) {
        const std::vector<std::string> found =
            log.Matching(4, "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found[0].find(" init "), std::string::npos) << found[0];
    }
    EXPECT_TRUE(PlaylistTree().empty());
}

TEST_F(PlaylistControllerTest, PopulationRebuildsPlaylistsFromTheirFolders)
{
    MakeLive();
    std::set<std::string> uuids;
    // Remembered before rows and file are deleted; afterwards the uuids survive only in the folder
    // names.
    for (const Playlists::Row& row : playlists->GetRows())
        if (!row.isSong)
            uuids.insert(row.entry.uuid);
    std::string name = "Gone", error;
    ASSERT_TRUE(playlists->NewPlaylist(name, error, false, {MakePreset("G")})) << error;
    fs::remove_all(PlaylistFolder("Gone"));
    model.AddPlaylist("Elsewhere", "3", 0); // another instrument's, without folder
    // The rows and the JSON file of "Live" are lost; its folders remain.
    model.DeletePlaylist(model.GetPlaylistKey("Live", std::to_string(kOwnInstrumentId)));
    // Three states are ready now: "Gone" has rows but no folder, "Elsewhere" belongs to another
    // instrument and has no folder either, and "Live" has folders but neither rows nor file.
    fs::remove(PlaylistFolder("Live") + "/Live.json");

    // Reaches the controller's PopulatePlaylists through the hook that CreatePlaylistController
    // set on the browser.
    browser.populateDatabase();

    EXPECT_EQ(Column("SELECT name FROM Playlists_V2 ORDER BY name"), (std::vector<std::string>{"Live"}));
    ExpectInStep("Live");
    playlists->LoadPlaylists();
    playlists->SetCurrentPlaylist("Live");
    std::set<std::string> rebuilt;
    for (const Playlists::Row& row : playlists->GetRows())
        if (!row.isSong)
            rebuilt.insert(row.entry.uuid);
    // Compared as sets, so the order of the presets is not part of this check; the same uuids mean
    // that the existing copies were taken up again and not copied anew.
    EXPECT_EQ(rebuilt, uuids);
    EXPECT_EQ(playlists->GetCurrentSongs().size(), 2u);
}

TEST_F(PlaylistControllerTest, EntryLoadReachesThePresetManager)
{
    MakeLive();
    PlaylistControllerTestManager manager;
    PresetBrowserController loadingBrowser{std::string(), manager, {}};
    // Shares the fixture's model, so "Live" is already there for a second browser whose manager
    // records loads and events.
    loadingBrowser.SetModel(&model);
    PlaylistController* loading = CreatePlaylistController(loadingBrowser, manager);
    loading->SetCurrentPlaylist("Live");
    // Setting the same playlist again is deliberate: the usage event is recorded on each call, not
    // only on a change.
    loading->SetCurrentPlaylist("Live");
    ASSERT_TRUE(loading->SelectRow(2, false));
    EXPECT_EQ(manager.loader->paths, (std::vector<std::string>{loading->GetRows()[2].entry.filePath}));
    EXPECT_EQ(loading->GetCurrentEntryUuid(), loading->GetRows()[2].entry.uuid);
    EXPECT_EQ(manager.events, (std::vector<std::string>{"Playlist Set Live 1", "Playlist Set Live 1"}));
}

TEST_F(PlaylistControllerTest, ProgramChangeCountsPresetsFromTheProgramSong)
{
    MakeLive(); // [Song 1] A B [Song 2] C
    PlaylistControllerTestManager manager;
    PresetBrowserController loadingBrowser{std::string(), manager, {}};
    loadingBrowser.SetModel(&model);
    PlaylistController* loading = CreatePlaylistController(loadingBrowser, manager);
    loading->SetCurrentPlaylist("Live");
    struct Case
    {
        int32_t programSong, n;
        bool answered;
        int32_t loadedRow; // -1: nothing loaded
    };
    // The presets count as A, B, C in rows 1, 2 and 4, song rows left out. From song 0, n = 2 runs
    // on into the second song and loads row 4; n = 3 is past the end. From song 1 the count starts
    // at C. Song 2 does not exist, as the songs are 0 and 1.
    const Case cases[] = {
        {-1, 0, true, 1}, {0, 1, true, 2},   {0, 2, true, 4},   {0, 3, false, -1},
        {1, 0, true, 4},  {1, 1, false, -1}, {0, -1, false, -1}, {2, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.programSong) + " " + std::to_string(c.n));
        loading->programSong = c.programSong;
        manager.loader->paths.clear();
        EXPECT_EQ(loading->LoadPresetByNumber(c.n), c.answered);
        std::vector<std::string> expected;
        if (c.loadedRow >= 0)
            expected.push_back(loading->GetRows()[size_t(c.loadedRow)].entry.filePath);
        EXPECT_EQ(manager.loader->paths, expected);
        // The first use turns the unset song into 0, and this value stays for the next call.
        if (c.programSong == -1) {
            EXPECT_EQ(loading->programSong, 0);
        }
    }
}

// A program change reaching the browser counts through the open playlist.
TEST_F(PlaylistControllerTest, TheBrowsersProgramChangeLoadsThePlaylistsPresetOfThatNumber)
{
    MakeLive(); // [Song 1] A B [Song 2] C
    PlaylistControllerTestManager manager;
    PresetBrowserController loadingBrowser{std::string(), manager, {}};
    loadingBrowser.SetModel(&model);
    PlaylistController* loading = CreatePlaylistController(loadingBrowser, manager);
    loading->SetCurrentPlaylist("Live");
    manager.loader->paths.clear();
    // Counted from 0, preset 1 is B in row 2. Number 5 lies past the three presets, so nothing
    // answers it.
    EXPECT_TRUE(loadingBrowser.SelectPresetByIndex(1));
    EXPECT_EQ(manager.loader->paths, (std::vector<std::string>{loading->GetRows()[2].entry.filePath}));
    EXPECT_FALSE(loadingBrowser.SelectPresetByIndex(5));
}

struct PlaylistControllerTestMenu : IPlaylistsMenu
{
    void UpdatePlaylists(bool refresh) override { updates.push_back(refresh); }
    void OnCurrentPlaylistSet() override { ++announcements; }
    std::vector<bool> updates;
    int announcements = 0;
};

TEST_F(PlaylistControllerTest, DeactivationAndRefreshesReachTheMenuAfterTheEvent)
{
    MakeLive();
    playlists->Deactivate(); // no menu: nothing posted
    PlaylistControllerTestMenu menu;
    playlists->SetMenu(&menu);
    playlists->SetCurrentPlaylist("Live");
    // Calls to the menu are posted as messages, so the loop has to run before their effect can be
    // seen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(playlists->IsAnnounced());
    menu.updates.clear();

    playlists->Deactivate();
    EXPECT_FALSE(playlists->IsAnnounced());
    playlists->RefreshPlaylists();
    // The controller's own state changed at once, but the menu has heard nothing yet. Running the
    // loop delivers both calls in the order they were posted: false from Deactivate, true from
    // RefreshPlaylists.
    EXPECT_TRUE(menu.updates.empty()) << "posted, not called";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(menu.updates, (std::vector<bool>{false, true}));

    // A controller gone before its posted refresh runs is not reached.
    playlists->Deactivate();
    // The refresh is still waiting when its controller is destroyed. When it runs it must find
    // that out, so the menu stays at two updates.
    browser.SetPlaylistController(nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(menu.updates.size(), 2u);
}

// A controller keyboard's output whose playlist view redraws are counted.
struct PlaylistControllerTestHardware : IOutputHWManager
{
    bool IsPendrelCompactMk3() const override { return false; }
    bool IsFennick3() const override { return false; }
    bool HasControllerFlag(uint32_t) const override { return false; }
    void DisplayBrowserItem(const PresetBrowserEntry&) override {}
    void RefreshPlaylistView() override { ++playlistRedraws; }
    void UpdatePresetDisplay(bool) override {}
    int playlistRedraws = 0;
};

// Starts without an output, which is what a null pointer means here; a test attaches one later by
// setting hardware.
struct PlaylistControllerTestHardwareManager : IPresetManager
{
    IOutputHWManager* GetOutputHWManager() const override { return hardware; }
    IOutputHWManager* hardware = nullptr;
};

// Playlist edits reach the preset manager's controller output, whose
// playlist view redraws; without an output the browser answers that none did.
TEST_F(PlaylistControllerTest, PlaylistEditsRedrawTheControllersPlaylistView)
{
    PlaylistControllerTestHardware hardware;
    PlaylistControllerTestHardwareManager manager;
    PresetBrowserController wired{std::string(), manager, {}};
    wired.SetModel(&model);
    PlaylistController* edited = CreatePlaylistController(wired, manager);
    ASSERT_NE(edited, nullptr);

    EXPECT_FALSE(wired.RefreshHardwarePlaylist()) << "no controller output";
    // Without an output this has to pass quietly; the counter is looked at only after one is
    // attached.
    edited->RefreshHardwareView();

    manager.hardware = &hardware;
    edited->RefreshHardwareView();
    EXPECT_EQ(hardware.playlistRedraws, 1);
    std::string name = "Gig", error;
    ASSERT_TRUE(edited->NewPlaylist(name, error, false, {})) << error;
    // One redraw came from the call above, so at least one more must come from the new playlist.
    // How many refreshes an edit makes is left open.
    EXPECT_GE(hardware.playlistRedraws, 2) << "the playlists were refreshed";
    EXPECT_TRUE(wired.RefreshHardwarePlaylist());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

TEST_F(PlaylistControllerTest, ALegacyArchiveIsReadByTheLegacyImporter)
{
    // The legacy copies go below the shared preset root: a database there.
    const fs::path presetRoot = GetPresetRootPath();
    PresetBrowserModel rootModel{presetRoot / "db.db3", {kInstrument}};
    IPresetManager rootPresets;
    PresetBrowserController rootBrowser{std::string(), rootPresets, {}};
    rootBrowser.SetModel(&rootModel);
    PlaylistController* legacy = CreatePlaylistController(rootBrowser, rootPresets);
    ASSERT_NE(legacy, nullptr);

    const std::string preset = MakePreset("Pad");
    // The archive needs the preset byte for byte, so the file is read in binary mode.
    std::ifstream presetFile(preset, std::ios::binary);
    const std::string presetBytes{std::istreambuf_iterator<char>(presetFile), std::istreambuf_iterator<char>()};
    // In this older layout the top folder carries the archive's full file name, and the XML names
    // the songs. "Verse" there becomes the song, its preset file lies under "Playlist/Verse", and
    // the playlist itself is called "Old" after the archive without its extension.
    PlaylistControllerTestWriteZip(Archive("Old.vplst"),
                   {{"Old.vplst/Playlist/plugin.concert.xml",
                     "<rootnode><playlist name=\"Verse\"><preset path=\"Pad\"/></playlist></rootnode>"},
                    {"Old.vplst/Playlist/Verse/Pad", presetBytes}});
    ASSERT_TRUE(legacy->Import(Archive("Old.vplst")));

    EXPECT_EQ(legacy->GetPlaylists(), (std::vector<Playlists::Playlist>{{"Old", 0}}));
    legacy->SetCurrentPlaylist("Old");
    ASSERT_EQ(legacy->GetRows().size(), 2u);
    EXPECT_EQ(legacy->GetRows()[0].song.name, "Verse");
    EXPECT_EQ(legacy->GetRows()[1].entry.name, "Pad");
    EXPECT_TRUE(fs::exists(legacy->GetRows()[1].entry.filePath));
    EXPECT_FALSE(fs::exists(presetRoot / "tmp"));
}

// A folder whose files cannot be removed while the guard lives: read-only,
// and immutable as well for a user whom permissions do not bind (root).
class PlaylistControllerTestLockedFolder
{
public:
    explicit PlaylistControllerTestLockedFolder(const std::string& folder) : path(folder)
    {
        // Without write permission the folder can still be listed and entered, but nothing in it
        // can be removed.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
        // access tells whether the permissions bind this user. If writing is still possible, as
        // for root, the immutable flag is tried; thanks to the short circuit it is set only then.
        // If that fails too, locked stays false and the tests skip.
        locked = access(path.c_str(), W_OK) != 0 || (immutable = SetImmutable(true));
    }
    ~PlaylistControllerTestLockedFolder() { Unlock(); }
    void Unlock()
    {
        // The flag must go first, because the permissions of an immutable folder cannot be
        // changed. It is cleared only if this object set it, and a second call, as from the
        // destructor after an explicit Unlock, changes nothing more.
        if (immutable)
            SetImmutable(false);
        immutable = false;
        // The destructor comes through here as well and must not throw, for example when the
        // folder is already gone.
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, ignored);
    }
    bool locked = false;

private:
    bool SetImmutable(bool on) const
    {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        // The present flags are read first and only the one bit is changed, so others the file
        // system keeps there survive. A file system without such flags fails the call and the
        // answer is false.
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }
    std::string path;
    bool immutable = false;
};

// Legacy projects whose folder the import cannot remove whole: a locked
// folder beside the projects' marker, which the removal meets before or
// after the marker as the folder lists them.
class PlaylistControllerLegacyRemovalTest : public PlaylistControllerTest
{
protected:
    // The projects folder, its marker and the project "Song A", with a
    // locked folder met before (markerGoesFirst false) or after the marker.
    void MakeProjects(bool markerGoesFirst)
    {
        const std::string projects = legacy.MakeFolder("res/projects");
        legacy.MakeFolder("preset");
        legacy.MakeFile("res/projects/project_info.xml", "<info/>");
        const std::string preset = MakePreset("Pad");
        PlaylistControllerTestWriteZip(projects + "/Song A.vplst",
                                       {{"Song A.vplst/Playlist/plugin.concert.xml",
                                         "<rootnode><playlist name=\"Verse\"><preset path=\"Pad\"/></playlist></rootnode>"},
                                        {"Song A.vplst/Playlist/Verse/Pad", testsupport::ReadFile(preset)}});
        // The removal visits the folder's entries in the order they list.
        for (int k = 0; k < 32 && held.empty(); ++k) {
            const std::string candidate = legacy.MakeFile("res/projects/held-" + std::to_string(k) + "/notes.txt", "n");
            bool markerSeen = false, candidateFirst = false;
            for (const auto& item : fs::directory_iterator(projects)) {
                markerSeen = markerSeen || item.path().filename() == "project_info.xml";
                if (item.path().filename() == fs::path(candidate).parent_path().filename())
                    candidateFirst = !markerSeen;
            }
            // Kept when exactly one of the two is true: with markerGoesFirst false the candidate
            // has to be listed first, with true it must not be. A candidate on the wrong side is
            // removed, so that it plays no part in the later removal.
            if (candidateFirst != markerGoesFirst)
                held = fs::path(candidate).parent_path().string();
            else
                fs::remove_all(fs::path(candidate).parent_path());
        }
        ASSERT_FALSE(held.empty());
        // Locked last, once its file is inside. The file matters: an empty read-only folder could
        // still be removed, as that takes write permission on its parent only.
        lock = std::make_unique<PlaylistControllerTestLockedFolder>(held);
    }
    std::vector<std::string> PlaylistNames() { return Column("SELECT name FROM Playlists_V2 ORDER BY name"); }
    bool Marked() const { return fs::exists(legacy / "res/projects/project_info.xml"); }

    testsupport::TempFolder legacy;
    testsupport::ScopedResourcesFolder resources{legacy / "res"};
    std::string held;
    // Declared after the temporary folder, so it is destroyed first and the folder can be cleaned
    // up even when a test ends early.
    std::unique_ptr<PlaylistControllerTestLockedFolder> lock;
};

// The marker stays: each start imports again, so none writes the playlists
// until one succeeds, which writes them once.
TEST_F(PlaylistControllerLegacyRemovalTest, AFailedImportThatKeepsTheMarkerWritesNoPlaylist)
{
    MakeProjects(false);
    if (!lock->locked)
        GTEST_SKIP() << "no folder can be locked here";
    // Two starts in a row, since a playlist written by a failed attempt would come again with each
    // further one.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        playlists->PopulatePlaylists();
        EXPECT_TRUE(Marked());
        EXPECT_TRUE(fs::exists(held));
        EXPECT_EQ(PlaylistNames(), std::vector<std::string>{});
    }
    lock->Unlock();
    playlists->PopulatePlaylists();
    EXPECT_FALSE(Marked());
    ASSERT_EQ(PlaylistNames().size(), 1u);
    // Only the beginning of the name is compared, so a numbered form of it is accepted too.
    EXPECT_EQ(PlaylistNames()[0].rfind("Song A", 0), 0u) << PlaylistNames()[0];
}

// The marker went before the removal failed: no later start imports again,
// so the playlists are written now, once.
TEST_F(PlaylistControllerLegacyRemovalTest, AFailedRemovalPastTheMarkerWritesEachPlaylistOnce)
{
    MakeProjects(true);
    if (!lock->locked)
        GTEST_SKIP() << "no folder can be locked here";
    playlists->PopulatePlaylists();
    EXPECT_FALSE(Marked());
    EXPECT_TRUE(fs::exists(held));
    EXPECT_EQ(PlaylistNames(), std::vector<std::string>{"Song A"});
    // With the marker gone this start finds nothing to import, so the list must stay at the one
    // playlist, without a numbered second one.
    playlists->PopulatePlaylists();
    EXPECT_EQ(PlaylistNames(), std::vector<std::string>{"Song A"});
    lock->Unlock();
}

} // namespace
