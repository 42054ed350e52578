/*
 * Drives the samples manager against an in-memory controller and a temporary folder tree, checking
 * how paths become stored records, how records resolve to files with numeric codes, and how the
 * sample and processor-path parameters follow each other. The fixture builds the tree first and
 * then the manager, which registers itself with the fake controller. From then on a value set
 * through the controller passes through its notifier into the manager, whose own edits land in the
 * same value map. Tests read the outcome from that map, from the recorded edits, from a listener
 * and from captured log lines. The path functions and the folder indexer are tested without the
 * fixture.
 */
#include "wrapperlib/src/Params/SamplesManager.h"

#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/StubParam_test.h"
#include "wrapperlib/src/Params/SampleExportHelper.h"

#include "wrapperlib/src/HostStateStream.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>
#include <rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <unistd.h>

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::DecodeAudioSample;
using Vellmar::DuveZezorizIdo::EncodeAudioSample;
using Vellmar::DuveZezorizIdo::ISamplesManager;
using AudioSample = ISamplesManager::AudioSample;
namespace fs = std::filesystem;

namespace {

// Must be an id the manager's constructor accepts; ConstructionErrors passes 5 to get the refusal.
constexpr uint32_t kInstrument = 91;
// The manager takes sample ids and processor ids as two lists paired by position, so a record
// stored in 100 has its file path in 101.
constexpr uint32_t kSample = 100;
constexpr uint32_t kProcessor = 101;

// The controller side: values by id, edits recorded and announced through a
// real notifier.
class FakeController : public IParamManager
{
public:
    // Stores and records before notifying. The manager edits again from inside the callback, so
    // its edits must find the new value in place and come after the outer one in the list.
    bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) override
    {
        values[id] = value;
        edits.push_back({origin, id});
        notifier.NotifyParamChanged(id, value, origin);
        return true;
    }
    std::optional<std::string> GetParamData(uint32_t id) override
    {
        const auto found = values.find(id);
        // A missing value and a float both count as having no bytes. Otherwise the text is built
        // with its size, so a trailing zero byte survives and tests can tell "x" from "x" plus
        // zero.
        if (found == values.end() || found->second.IsFloat())
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(found->second.GetData()), found->second.GetSize());
    }
    // Goes round both the edit list and the notifier, unlike PerformEdit.
    void SetParamValueDirect(uint32_t id, float value) override { values[id] = ::ParamValue(value); }
    // One StubParam serves each registration, so its id is that of the latest call and earlier
    // references show it too.
    ParamInterface& RegisterParamListener(uint32_t id, IParamListener* listener) override
    {
        registered.push_back(id);
        notifier.AddListener(id, listener, false);
        param.id = id;
        return param;
    }
    // operator[] makes an empty descriptor for an id not yet named, so tests need to fill in names
    // only where they check them.
    const ParamDescriptor& GetParamDescriptor(uint32_t id) override { return descriptors[id]; }
    int32_t TakeOriginToken() override { return counter++; }
    int32_t RegisterController(uint32_t id, IParamListener* listener) override
    {
        RegisterParamListener(id, listener);
        return TakeOriginToken();
    }
    // Does nothing, so this call does not take the listener out of the notifier.
    void UnregisterController(uint32_t, IParamListener*) override {}
    bool HasPresetManager() const override { return hasPresetManager; }
    std::optional<std::string> GetPresetBrowserContentFolder() const override { return browserFolder; }
    std::string GetInstrumentName(uint32_t, bool) const override { return "Kestrolyn One"; }

    // From outside the manager (host, preset): origin 1.
    void Set(uint32_t id, const std::string& bytes) { PerformEdit(ToInt(EditSource::Silent), id, ::ParamValue(bytes.data(), bytes.size())); }
    std::string Data(uint32_t id) { return GetParamData(id).value_or("<none>"); }

    ParameterNotifier notifier;
    std::map<uint32_t, ::ParamValue> values;
    std::map<uint32_t, ParamDescriptor> descriptors;
    StubParam param;
    std::vector<std::pair<int32_t, uint32_t>> edits;
    std::vector<uint32_t> registered;
    // The first manager gets 13 as its origin token. That differs from the origins 1 and 3 that
    // appear in the recorded edits, so a test can tell who wrote a value.
    int32_t counter = 13;
    bool hasPresetManager = true;
    // An empty string means there is no extra folder and leaves its index at -1, while nullopt
    // makes the constructor throw.
    std::optional<std::string> browserFolder = std::string();
};

// A 16-bit mono PCM WAV file of 44.1 kHz; each tone gives other bytes.
std::string WavBytes(int tone, uint32_t frames = 64)
{
    std::string bytes;
    // Writes the low byte first, as RIFF requires: 44100 is 0xAC44 and comes out as 44 AC 00 00.
    auto add = [&bytes](uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const uint32_t dataBytes = frames * 2;
    bytes += "RIFF";
    // The RIFF size leaves out the first eight bytes of the file. With 64 frames there are 128
    // data bytes, the field holds 164 and the file is 172 bytes long.
    add(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    add(16, 4);
    add(1, 2);         // PCM
    add(1, 2);         // channels
    add(44100, 4);     // frames per second
    add(44100 * 2, 4); // bytes per second
    add(2, 2);         // bytes per frame
    add(16, 2);        // bits per sample
    bytes += "data";
    add(dataBytes, 4);
    // f is unsigned, so (f % 8) - 4 wraps for the first four frames of each eight, but the low 16
    // bits still hold the right signed value: tone 0, frame 0 gives 0xFE70, which is -400. Adding
    // 1 to the tone keeps tone 0 from being silent.
    for (uint32_t f = 0; f < frames; ++f)
        add(static_cast<uint32_t>(static_cast<int16_t>((tone + 1) * 100 * ((f % 8) - 4))) & 0xffff, 2);
    return bytes;
}

// Takes its argument by value, so the caller's path keeps its slashes.
std::string Backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Records statuses in the order they arrive. The manager keeps only the pointer, so a listener
// must be removed or outlive the manager.
struct Listener : ISamplesManager::IListener
{
    struct Status
    {
        uint32_t id;
        uint32_t code;
        std::string path;
    };
    void OnSampleStatus(uint32_t id, uint32_t code, const std::string& path) override { statuses.push_back({id, code, path}); }
    void OnSamplesManagerDeleted(ISamplesManager* manager) override { deleted = manager; }
    void SamplesManagerReplaced(ISamplesManager*, ISamplesManager*) override {}
    std::vector<Status> statuses;
    // Stays null until a manager announces its own destruction.
    ISamplesManager* deleted = nullptr;
};

// The manager is declared last and so destroyed first, while the controller it points to and the
// folder tree still exist.
class SamplesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        samples = root.MakeFolder("Samples");
        samplesCanonical = fs::canonical(samples).generic_string();
        // Four bytes are enough inside the samples folder, where files are accepted by place, type
        // and extension. Files outside are also checked for being audio, which is why those below
        // get real WAV contents.
        root.MakeFile("Samples/Drums/kick.wav", "RIFF");
        root.MakeFile("Samples/Drums/LOUD.WAV", "RIFF");
        root.MakeFile("Samples/notes.txt", "text");
        // A folder with a sample's extension, to show that the name alone does not make a sample.
        root.MakeFolder("Samples/folder.wav");
        root.MakeFile("outside.wav", WavBytes(0));
        // "Samples2" begins with the text "Samples", so a plain prefix comparison would wrongly
        // put this file inside the samples folder.
        root.MakeFile("Samples2/other.wav", WavBytes(1));
        // Built after the tree; the constructor puts the samples folder into slot 0, the index
        // that the records in these tests use.
        manager = std::make_unique<SamplesManager>(std::vector<uint32_t>{kSample}, std::vector<uint32_t>{kProcessor},
                                                   samples, &controller, kInstrument);
    }

    // Index 0 makes the text relative to the samples folder, and -1 marks it as an absolute path.
    AudioSample Record(const std::string& text, int32_t folderIndex)
    {
        AudioSample sample(text, 0);
        sample.folderIndex = folderIndex;
        return sample;
    }

    testsupport::TempFolder root;
    std::string samples;
    std::string samplesCanonical;
    FakeController controller;
    std::unique_ptr<SamplesManager> manager;
};

// Replaces the first data root the process saw: a later one's samples folder
// was made under a test's removed folder.
TEST(SamplesManagerFolders, AnInstrumentsSamplesFolderLiesUnderTheCurrentDataRoot)
{
    // Two rounds are needed: a root remembered from the first would pass round 0 and fail round 1,
    // when the variable names another folder.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const testsupport::TempFolder folder;
        const testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path);
        EXPECT_EQ(SamplesManager::GetSamplesFolderForInstrument("No Such Instrument"),
                  folder.path + "/Vellmar/Samples/No Such Instrument");
    }
}

} // namespace

TEST(SamplePaths, NormalizePathFollowsTheLexicalRules)
{
    // Only the text counts; none of these paths has to exist. In "a/../../b" the first ".."
    // cancels "a", and the second has nothing left to cancel and stays because the path is
    // relative. A path that cancels out wholly becomes ".", while an empty one stays empty.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", ""},
        {".", "."},
        {"a/./b", "a/b"},
        {"a/b/../c", "a/c"},
        {"a/../../b", "../b"},
        {"../../a", "../../a"},
        {"a/b/", "a/b"},
        {"/s/./x/../k.wav", "/s/k.wav"},
        // Nothing climbs above the root.
        {"/../etc/passwd", "/etc/passwd"},
        {"a/..", "."},
    };
    for (const auto& [path, expected] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(NormalizePath(path), expected);
    }
}

TEST(SamplePaths, ContainmentNeedsAWholeFolderElement)
{
    // A folder counts as inside itself. "/a/bc" is not inside "/a/b" although the text begins the
    // same, because the match must end at a separator or at the end of the path.
    EXPECT_TRUE(PathIsInside("/a/b/c.wav", "/a/b"));
    EXPECT_TRUE(PathIsInside("/a/b", "/a/b"));
    EXPECT_FALSE(PathIsInside("/a/bc/d.wav", "/a/b"));
    EXPECT_FALSE(PathIsInside("/a", "/a/b"));
    // An empty folder must not match, or it would seem to contain every path.
    EXPECT_FALSE(PathIsInside("/a/b", ""));
}

TEST(FilePathIndexerTest, SlotsLimitsAndFreeing)
{
    FilePathIndexer indexer;
    // 99 is neither a slot nor the failure value -1, so the checks below see only what the call
    // wrote.
    int32_t index = 99;
    for (int32_t i = 0; i < 16; ++i) {
        ASSERT_TRUE(indexer.IndexFolder("/s/" + std::to_string(i), index));
        EXPECT_EQ(index, i);
    }
    // The 17th folder, and an indexed one while every slot is used.
    EXPECT_FALSE(indexer.IndexFolder("/s/16", index));
    EXPECT_EQ(index, -1);
    // "/s/3" already sits in slot 3, yet the call fails while the indexer is full. The same folder
    // is found again further down, once the count has dropped.
    EXPECT_FALSE(indexer.IndexFolder("/s/3", index));
    EXPECT_EQ(index, -1);

    // Setting an empty path frees the slot. Reading it then gives 3, the same code as for a slot
    // number out of range.
    ASSERT_TRUE(indexer.SetFolder(4, ""));
    EXPECT_EQ(indexer.GetCount(), 15);
    std::string path;
    EXPECT_EQ(indexer.GetFolder(4, path), 3u);
    // Freeing a free slot still lowers the count.
    ASSERT_TRUE(indexer.SetFolder(4, ""));
    EXPECT_EQ(indexer.GetCount(), 14);
    // The path is normalised before the lookup, so "/s/./x/../3" becomes "/s/3" and gives the
    // existing slot 3 instead of taking a new one.
    ASSERT_TRUE(indexer.IndexFolder("/s/./x/../3", index));
    EXPECT_EQ(index, 3);
    // Backslashes are turned into slashes, and the new folder takes the lowest free slot, the 4
    // freed above.
    ASSERT_TRUE(indexer.IndexFolder("\\s\\new", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(indexer.GetFolder(4, path), 0u);
    EXPECT_EQ(path, "/s/new");

    struct Row
    {
        size_t bytes;
        bool indexAccepted;
        bool setAccepted;
    };
    // IndexFolder stops at 258 bytes and SetFolder at 260, so 259 and 260 are the sizes where the
    // two differ.
    for (const Row& row : std::vector<Row>{{258, true, true}, {259, false, true}, {260, false, true}, {261, false, false}}) {
        SCOPED_TRACE(row.bytes);
        FilePathIndexer fresh;
        // The leading slash counts as one byte, hence one less for the filler.
        const std::string longPath = "/" + std::string(row.bytes - 1, 'p');
        EXPECT_EQ(fresh.IndexFolder(longPath, index), row.indexAccepted);
        EXPECT_EQ(fresh.SetFolder(0, longPath), row.setAccepted);
    }
    // Valid slots run from 0 to 15. Both sides of that range are refused by the setter and give 3
    // from the getter.
    EXPECT_FALSE(indexer.SetFolder(-1, "/x"));
    EXPECT_FALSE(indexer.SetFolder(16, "/x"));
    EXPECT_EQ(indexer.GetFolder(16, path), 3u);
    EXPECT_EQ(indexer.GetFolder(-1, path), 3u);
}

TEST_F(SamplesManagerTest, ConstructionRegistersAndIndexesTheSamplesFolder)
{
    EXPECT_EQ(controller.registered, (std::vector<uint32_t>{kSample, kProcessor}));
    // From 13 to 14: the constructor takes one origin token for the whole manager, not one per
    // parameter.
    EXPECT_EQ(controller.counter, 14);
    std::string folder;
    EXPECT_EQ(manager->GetIndexer().GetFolder(0, folder), 0u);
    EXPECT_EQ(folder, samples);
    EXPECT_EQ(manager->GetExtensions(), std::vector<std::string>{".wav"});
    EXPECT_EQ(manager->GetExtraFolderIndex(), -1);

    controller.browserFolder = root.path + "/Content";
    // A second manager can share the controller because its parameter ids differ. It reads the
    // browser folder during construction, so that has to be set first.
    SamplesManager withExtra({102}, {103}, samples, &controller, kInstrument);
    EXPECT_EQ(withExtra.GetExtraFolderIndex(), 1);
    EXPECT_EQ(withExtra.GetIndexer().GetFolder(1, folder), 0u);
    EXPECT_EQ(folder, root.path + "/Content/Kestrolyn One");
    // Replaces the folder in slot 1 rather than taking a further slot, so the extra folder's index
    // stays valid.
    withExtra.RegisterExtraFolder(root.path + "/Other");
    EXPECT_EQ(withExtra.GetIndexer().GetFolder(1, folder), 0u);
    EXPECT_EQ(folder, root.path + "/Other");
}

TEST_F(SamplesManagerTest, ConstructionErrors)
{
    FakeController other;
    other.registered.clear();
    EXPECT_EQ(testsupport::ThrownMessage([&] { SamplesManager({1}, {2}, samples, &other, 5); }),
              "[SamplesManager] You need to add the current instrumentId to `DuveZezorizIdo::UsesSamples`");
    // The instrument check comes before any registration, so a refused instrument leaves no
    // listener behind.
    EXPECT_TRUE(other.registered.empty());
    EXPECT_EQ(testsupport::ThrownMessage([&] { SamplesManager({1}, {2}, samples, nullptr, kInstrument); }),
              "[SamplesManager] Controller not initialized");
    other.hasPresetManager = false;
    EXPECT_EQ(testsupport::ThrownMessage([&] { SamplesManager({1}, {2}, samples, &other, kInstrument); }),
              "[SamplesManager] Preset Manager not initialized");
    other.hasPresetManager = true;
    other.browserFolder.reset();
    // Catching std::runtime_error pins the type as well as the text; an exception of another type
    // would escape and fail the test.
    try {
        SamplesManager({1}, {2}, samples, &other, kInstrument);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The registrations went with the failed manager: notifying reaches nobody.
    other.Set(1, EncodeAudioSample(AudioSample("Drums/kick.wav", 0)));
    // The single edit is the one made by Set. A listener still registered would have answered by
    // writing the processor path for the record.
    EXPECT_EQ(other.edits.size(), 1u);
    // Pins the size of the instrument table, so adding or removing an instrument needs a change
    // here too.
    EXPECT_EQ(UsesSamples().size(), 24u);
}

TEST_F(SamplesManagerTest, ResolveGivesEachCode)
{
    // The link lies inside the samples folder by name, but its target does not. Resolving has to
    // follow it to give the refusal in the table.
    fs::create_symlink(root / "outside.wav", samples + "/link.wav");
    // Code 0 means found, 6 no such file, 7 refused for its extension, type or place, and 9 an
    // empty record.
    struct Row
    {
        const char* name;
        AudioSample record;
        uint32_t code;
        std::string path;
    };
    const std::string outside = root / "outside.wav";
    // Paths come back on failure too, so that a message can name the file. An absolute record that
    // leads to no file is looked for again under the samples folder with its whole text appended,
    // which is why the last two rows expect the samples folder followed by the full path.
    const std::vector<Row> rows = {
        {"empty", AudioSample(), 9, ""},
        {"relative", Record("Drums/kick.wav", 0), 0, samples + "/Drums/kick.wav"},
        {"upper-case extension", Record("Drums/LOUD.WAV", 0), 0, samples + "/Drums/LOUD.WAV"},
        {"dot elements", Record("Drums/./x/../kick.wav", 0), 0, samples + "/Drums/kick.wav"},
        {"missing", Record("Drums/snare.wav", 0), 6, samples + "/Drums/snare.wav"},
        {"extension", Record("notes.txt", 0), 7, samples + "/notes.txt"},
        {"folder named like a sample", Record("folder.wav", 0), 7, samples + "/folder.wav"},
        {"climbs out", Record("../outside.wav", 0), 7, root.path + "/outside.wav"},
        {"link out of the folder", Record("link.wav", 0), 7, samples + "/link.wav"},
        {"absolute inside", Record(samples + "/Drums/kick.wav", -1), 0, samples + "/Drums/kick.wav"},
        {"absolute outside", Record(outside, -1), 0, outside},
        {"absolute folder", Record(root / "Samples2", -1), 6, samples + root.path + "/Samples2"},
        {"absolute gone", Record(root / "gone/Drums/kick.wav", -1), 6, samples + root.path + "/gone/Drums/kick.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old text must be replaced in every row, even by an empty string.
        std::string path = "stale";
        EXPECT_EQ(manager->ResolveSamplePath(row.record, path), row.code);
        EXPECT_EQ(path, row.path);
    }

    // Folder states: missing (4), a regular file (5), none indexed (3).
    std::string path;
    // Puts another folder in slot 0, so the same record now leads somewhere else without being
    // changed.
    ASSERT_TRUE(manager->SetFolder(0, root / "nowhere"));
    EXPECT_EQ(manager->ResolveSamplePath(Record("Drums/kick.wav", 0), path), 4u);
    EXPECT_EQ(path, root.path + "/nowhere/Drums/kick.wav");
    ASSERT_TRUE(manager->SetFolder(0, outside));
    EXPECT_EQ(manager->ResolveSamplePath(Record("Drums/kick.wav", 0), path), 5u);
    ASSERT_TRUE(manager->SetFolder(0, ""));
    // With the only slot freed there is nothing to join the record to, and its own text comes
    // back.
    EXPECT_EQ(manager->ResolveSamplePath(Record("Drums/kick.wav", 0), path), 3u);
    EXPECT_EQ(path, "Drums/kick.wav");

    // Extensions are compared with the file's in lower case: an upper-case
    // entry never matches.
    int32_t index = -1;
    // Slot 0 was just freed, so the folder returns to the index that the records name.
    ASSERT_TRUE(manager->IndexFolder(samples, index));
    ASSERT_EQ(index, 0);
    manager->SetExtensions({".WAV", ".txt"});
    EXPECT_EQ(manager->ResolveSamplePath(Record("Drums/LOUD.WAV", 0), path), 7u);
    EXPECT_EQ(manager->ResolveSamplePath(Record("notes.txt", 0), path), 0u);
    // An empty list falls back to ".wav" instead of refusing every file.
    manager->SetExtensions({});
    EXPECT_EQ(manager->GetExtensions(), std::vector<std::string>{".wav"});
    ASSERT_TRUE(manager->SetFolder(0, ""));

    // The first folder that holds an accepted file wins.
    ASSERT_TRUE(manager->IndexFolder(root / "Samples2", index));
    // Samples2 now holds slot 0 and the samples folder slot 1. The record names index 0, where
    // there is no Drums/kick.wav, yet the search goes on and finds the file in slot 1. The stored
    // index therefore does not bind a record to one folder.
    ASSERT_TRUE(manager->IndexFolder(samples, index));
    EXPECT_EQ(manager->ResolveSamplePath(Record("Drums/kick.wav", 0), path), 0u);
    EXPECT_EQ(path, samples + "/Drums/kick.wav");
}

TEST_F(SamplesManagerTest, SetSampleFromPathStoresPortableRecords)
{
    // Three spellings of one file must give the same record: plain, with dot elements and with
    // backslashes.
    const std::vector<std::string> forms = {samples + "/Drums/kick.wav", samples + "/Drums/../Drums/./kick.wav",
                                            Backslashed(samples + "/Drums/kick.wav")};
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        EXPECT_EQ(manager->SetSampleFromPath(form, kSample, true), 0u);
        const AudioSample stored = DecodeAudioSample(controller.Data(kSample));
        EXPECT_EQ(stored.GetPathText(), "Drums/kick.wav");
        EXPECT_EQ(stored.folderIndex, 0);
        EXPECT_EQ(stored.state, 0);
        // The processor path is the path as passed, with its zero byte.
        EXPECT_EQ(controller.Data(kProcessor), form + std::string(1, '\0'));
    }

    // Outside every folder, and beside a folder whose name it starts with: an
    // absolute record of the path as passed, the file used where it is.
    for (const std::string name : {"outside.wav", "other.wav"}) {
        // other.wav lies in the folder whose name extends "Samples"; the record must be absolute
        // and not "2/other.wav" or similar.
        const std::string path = name == "outside.wav" ? root / name : root / ("Samples2/" + name);
        SCOPED_TRACE(path);
        EXPECT_EQ(manager->SetSampleFromPath(path, kSample, true), 0u);
        const AudioSample stored = DecodeAudioSample(controller.Data(kSample));
        EXPECT_EQ(stored.GetPathText(), path);
        EXPECT_EQ(stored.folderIndex, -1);
        EXPECT_EQ(controller.Data(kProcessor), path + std::string(1, '\0'));
    }
    EXPECT_FALSE(fs::exists(samples + "/User")) << "nothing copied";

    EXPECT_EQ(manager->SetSampleFromPath("", kSample, true), 9u);
    // A refused or empty sample leaves no bytes at all, not even a zero byte.
    EXPECT_EQ(controller.Data(kProcessor), "");
    // 555 is not one of the manager's sample ids. That matters only when its paired processor
    // parameter has to be found, so the same call without the processor path gives 0.
    EXPECT_EQ(manager->SetSampleFromPath(samples + "/Drums/kick.wav", 555, true), 1u);
    EXPECT_EQ(manager->SetSampleFromPath(samples + "/Drums/kick.wav", 555, false), 0u);
}

// A sample picked from elsewhere is found again, where it is, by the next
// session that reads the stored record from a preset file or from the host state.
TEST_F(SamplesManagerTest, APickedOutsideSampleSurvivesAPresetAndAStateReload)
{
    // Real audio, because a file from outside the samples folders is read before it is accepted.
    const std::string picked = root.MakeFile("Picked/pad.wav", WavBytes(2));
    ASSERT_EQ(manager->SetSampleFromPath(picked, kSample, true), 0u);
    EXPECT_EQ(controller.Data(kProcessor), picked + '\0');
    EXPECT_FALSE(fs::exists(samples + "/User"));

    Vellmar::DuveZezorizIdo::PresetData saved;
    saved.id.name = "Pad";
    saved.id.bankName = "User";
    saved.id.instrumentId = kInstrument;
    saved.strings["Sample"] = controller.Data(kSample);

    using Carrier = std::function<std::string(const Vellmar::DuveZezorizIdo::PresetData&)>;
    // Each carrier writes the preset out and reads it into a new PresetData, so only what was
    // serialised can reach the second session.
    const std::vector<std::pair<const char*, Carrier>> carriers = {
        {"preset file",
         [this](const Vellmar::DuveZezorizIdo::PresetData& preset) {
             const std::string file = root / "Presets/Pad.preset";
             Vellmar::DuveZezorizIdo::PresetData loaded;
             EXPECT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(file, preset));
             EXPECT_TRUE(Vellmar::DuveZezorizIdo::PresetData::ReadPresetFile(file, loaded, 0));
             return loaded.strings["Sample"];
         }},
        {"host state",
         [](const Vellmar::DuveZezorizIdo::PresetData& preset) {
             Steinberg::MemoryStream stream;
             EXPECT_TRUE(WritePresetDataToStream(stream, preset));
             // Writing leaves the stream at its end; without this the read would start there and
             // find nothing.
             stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
             Vellmar::DuveZezorizIdo::PresetData loaded;
             ReadPresetDataFromStream(loaded, stream);
             return loaded.strings["Sample"];
         }},
    };
    for (const auto& [name, carry] : carriers) {
        SCOPED_TRACE(name);
        const std::string restored = carry(saved);
        EXPECT_EQ(restored, saved.strings["Sample"]);
        // A new controller and manager play the next session, and the restored record is all they
        // get from the first.
        FakeController next;
        SamplesManager reloaded({kSample}, {kProcessor}, samples, &next, kInstrument);
        Listener listener;
        reloaded.AddListener(&listener);
        testsupport::LogCapture log("preset debug\n");
        next.Set(kSample, restored);
        reloaded.CheckAllSamples();
        // One status comes from the notification of Set and one from CheckAllSamples.
        ASSERT_EQ(listener.statuses.size(), 2u);
        for (const Listener::Status& status : listener.statuses) {
            EXPECT_EQ(status.code, 0u);
            EXPECT_EQ(status.path, picked);
        }
        // There is no trailing zero byte here: a path written in answer to a record lacks it,
        // while SetSampleFromPath adds it.
        EXPECT_EQ(next.Data(kProcessor), picked);
        EXPECT_TRUE(log.Matching(4, "Missing sample").empty());
        // The listener is declared after the manager and so is destroyed first. Left registered,
        // it would be notified by the manager's destructor when already gone.
        reloaded.RemoveListener(&listener);
    }
}

// A file from elsewhere that is not a sample the reader takes is refused at
// once: both parameters keep their values.
TEST_F(SamplesManagerTest, OutsideSamplesThatCannotBeTakenInAreRefused)
{
    root.MakeFile("notes.txt", "text");
    root.MakeFile("fake.wav", "RIFF but no audio");
    root.MakeFile("empty.wav");

    struct Row
    {
        std::string name;
        SamplesManager& target;
        FakeController& owner;
        std::string path;
        uint32_t code;
    };
    std::vector<Row> rows = {
        {"missing", *manager, controller, root / "gone.wav", 6},
        {"extension", *manager, controller, root / "notes.txt", 7},
        {"not audio", *manager, controller, root / "fake.wav", 7},
        {"empty", *manager, controller, root / "empty.wav", 7},
        {"a folder", *manager, controller, root / "Samples2", 7},
    };
    // Permission bits do not stop root from reading, so this row would fail there.
    if (::geteuid() != 0) {
        const std::string locked = root.MakeFile("locked.wav", WavBytes(6));
        fs::permissions(locked, fs::perms::none);
        rows.push_back({"unreadable", *manager, controller, locked, 7});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives every row the same valid pair to keep: the manager answers this record by filling
        // in the processor path, and both values are read only after that.
        row.owner.Set(kSample, EncodeAudioSample(Record("Drums/kick.wav", 0)));
        const std::string sampleBefore = row.owner.Data(kSample);
        const std::string processorBefore = row.owner.Data(kProcessor);
        // Opened after the set-up, so the count below covers the refused call alone.
        testsupport::LogCapture log("preset debug\n");
        EXPECT_EQ(row.target.SetSampleFromPath(row.path, kSample, true), row.code);
        EXPECT_EQ(row.owner.Data(kSample), sampleBefore);
        EXPECT_EQ(row.owner.Data(kProcessor), processorBefore);
        EXPECT_EQ(log.Matching(4, "Sample not taken: " + row.path).size(), 1u);
    }

    // A processor path that cannot be taken goes back to the current sample.
    controller.Set(kSample, EncodeAudioSample(Record("Drums/kick.wav", 0)));
    const std::string sampleBefore = controller.Data(kSample);
    // The / binds tighter than the +, so the zero byte is added to the finished path.
    controller.Set(kProcessor, root / "fake.wav" + '\0');
    EXPECT_EQ(controller.Data(kSample), sampleBefore);
    EXPECT_EQ(controller.Data(kProcessor), samples + "/Drums/kick.wav");
}

TEST_F(SamplesManagerTest, PathLengthLimits)
{
    // Processor paths: 259 bytes pass with their zero byte, 260 are refused.
    const std::string inside = samples + "/";
    // The 4 is the length of ".wav", so the whole path has 259 bytes. No such file is made: a path
    // inside the samples folder is recorded without looking for the file, whereas a missing one
    // outside is refused with 6.
    const std::string name259 = inside + std::string(259 - inside.size() - 4, 'n') + ".wav";
    ASSERT_EQ(name259.size(), 259u);
    EXPECT_EQ(manager->SetSampleFromPath(name259, kSample, true), 0u);
    EXPECT_EQ(controller.Data(kProcessor).size(), 260u);
    const std::string name260 = inside + std::string(260 - inside.size() - 4, 'n') + ".wav";
    EXPECT_EQ(manager->SetSampleFromPath(name260, kSample, true), 10u);
    // Too long a path clears the parameter instead of leaving the previous sample's path there.
    EXPECT_EQ(controller.Data(kProcessor), "");

    // A file from outside too long for a record is refused whole, never cut and stored.
    controller.Set(kSample, EncodeAudioSample(Record("Drums/kick.wav", 0)));
    const std::string before = controller.Data(kSample);
    // The name is sized so that the whole path has 258 bytes: one for the slash, six for the
    // two-byte character and ".wav", the rest filler. That is too long for a record but short
    // enough for a processor path.
    const std::string longName = std::string(258 - root.path.size() - 7, 'o') + "\xC3\xA9.wav";
    const std::string longOutside = root.MakeFile(longName, "RIFF");
    ASSERT_GT(longOutside.size(), 255u);
    ASSERT_LT(longOutside.size(), 260u);
    // The file holds no audio, so getting 10 and not 7 shows that the length decides first. The
    // limit holds even when only the record is asked for.
    EXPECT_EQ(manager->SetSampleFromPath(longOutside, kSample, false), 10u);
    EXPECT_EQ(controller.Data(kSample), before);
    EXPECT_FALSE(fs::exists(samples + "/User/" + longName));

    EXPECT_EQ(manager->SetProcessorPath(std::string(259, 'p'), kProcessor), 0u);
    EXPECT_EQ(controller.Data(kProcessor).size(), 260u);
    EXPECT_EQ(manager->SetProcessorPath(std::string(260, 'p'), kProcessor), 10u);
    EXPECT_EQ(controller.Data(kProcessor), "");
    EXPECT_EQ(manager->SetProcessorPath("", kProcessor), 0u);
    // An empty path is valid here and is stored as its zero byte alone, which differs from the
    // zero bytes left by the refusal above.
    EXPECT_EQ(controller.Data(kProcessor), std::string(1, '\0'));

    // Resolved paths of 256 bytes or more are refused by ApplySample.
    std::string path;
    // The 5 covers the slash and ".wav", giving a path of exactly 255 bytes, the longest that
    // ApplySample takes.
    const std::string deep = std::string(255 - samples.size() - 5, 'd') + ".wav";
    root.MakeFile("Samples/" + deep, "RIFF");
    EXPECT_EQ(manager->ApplySample(Record(deep, 0), kSample, false, path), 0u);
    EXPECT_EQ(path.size(), 255u);
    const std::string deeper = std::string(256 - samples.size() - 5, 'd') + ".wav";
    root.MakeFile("Samples/" + deeper, "RIFF");
    EXPECT_EQ(manager->ApplySample(Record(deeper, 0), kSample, false, path), 10u);
    EXPECT_EQ(controller.Data(kProcessor), "");
}

// The record is stored before the processor path's limits are applied.
TEST_F(SamplesManagerTest, SetSampleFromPathStoresTheRecordBeforeTheProcessorPathsLimits)
{
    const std::string inside = samples + "/";
    const std::string name259 = inside + std::string(259 - inside.size() - 4, 'n') + ".wav";
    const std::string name260 = inside + std::string(260 - inside.size() - 4, 'n') + ".wav";
    const std::string kept = EncodeAudioSample(Record("Drums/kick.wav", 0));
    // A recognisable value, so a row can show that the processor path was not touched.
    const std::string old = std::string("old") + '\0';
    struct Row
    {
        const char* label;
        std::string path;
        uint32_t id;
        bool alsoSetProcessorPath;
        uint32_t code;
        std::string record; // the stored record's text; "<kept>" when not written
        std::string processor;
    };
    // Inside the samples folder the record keeps only the part after the folder, so 260 bytes are
    // too many for the processor path but not for the record. That row stores the record, then
    // fails with 10 and clears the processor path.
    const Row rows[] = {
        {"259 bytes", name259, kSample, true, 0, name259.substr(inside.size()), name259 + '\0'},
        {"260 bytes", name260, kSample, true, 10, name260.substr(inside.size()), ""},
        {"260 bytes, the record only", name260, kSample, false, 0, name260.substr(inside.size()), old},
        {"empty", "", kSample, true, 9, "", ""},
        {"empty, the record only", "", kSample, false, 0, "", old},
        {"not the manager's", name259, 555, true, 1, "<kept>", old},
        {"not the manager's, the record only", name260, 555, false, 0, "<kept>", old},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Set without notifying the manager.
        controller.values[kSample] = ::ParamValue(kept.data(), kept.size());
        // Written to the map and not through Set, since a notification would make the manager
        // overwrite "old" before the call under test.
        controller.values[kProcessor] = ::ParamValue(old.data(), old.size());
        EXPECT_EQ(manager->SetSampleFromPath(row.path, row.id, row.alsoSetProcessorPath), row.code);
        if (row.record == "<kept>") {
            EXPECT_EQ(controller.Data(kSample), kept);
        } else {
            const AudioSample stored = DecodeAudioSample(controller.Data(kSample));
            EXPECT_EQ(stored.GetPathText(), row.record);
            // An empty record belongs to no folder and carries -1; the others lie in the samples
            // folder, slot 0.
            EXPECT_EQ(stored.folderIndex, row.path.empty() ? -1 : 0);
        }
        EXPECT_EQ(controller.Data(kProcessor), row.processor);
    }
}

TEST_F(SamplesManagerTest, ApplySampleSetsTheProcessorPath)
{
    std::string path;
    // An unknown parameter is refused before the record is resolved, so the path stays empty
    // although the file exists.
    EXPECT_EQ(manager->ApplySample(Record("Drums/kick.wav", 0), 555, true, path), 1u);
    EXPECT_EQ(path, "");
    EXPECT_EQ(manager->ApplySample(Record("Drums/kick.wav", 0), kSample, true, path), 0u);
    EXPECT_EQ(controller.Data(kProcessor), samples + "/Drums/kick.wav");
    EXPECT_EQ(DecodeAudioSample(controller.Data(kSample)).GetPathText(), "Drums/kick.wav");
    EXPECT_EQ(manager->ApplySample(Record("Drums/none.wav", 0), kSample, true, path), 6u);
    // A missing file clears the path, so the processor is not left with that of the previous
    // sample.
    EXPECT_EQ(controller.Data(kProcessor), "");
    // Edits carry the manager's own origin token.
    EXPECT_EQ(controller.edits.back().first, 13);
}

TEST_F(SamplesManagerTest, SampleChangesReachListenersOnce)
{
    Listener listener;
    manager->AddListener(&listener);
    testsupport::LogCapture log("preset debug\n");

    controller.Set(kSample, EncodeAudioSample(Record("Drums/kick.wav", 0)));
    // One status, although the manager's own edit of the processor path also goes through the
    // notifier.
    ASSERT_EQ(listener.statuses.size(), 1u);
    EXPECT_EQ(listener.statuses[0].code, 0u);
    EXPECT_EQ(listener.statuses[0].path, samples + "/Drums/kick.wav");
    EXPECT_EQ(controller.Data(kProcessor), samples + "/Drums/kick.wav");

    controller.Set(kSample, EncodeAudioSample(AudioSample()));
    ASSERT_EQ(listener.statuses.size(), 2u);
    // An empty record is reported to listeners but not logged as missing; the log count further
    // down stays at one.
    EXPECT_EQ(listener.statuses[1].code, 9u);
    EXPECT_EQ(listener.statuses[1].path, "");

    controller.Set(kSample, EncodeAudioSample(Record("Drums/gone.wav", 0)));
    ASSERT_EQ(listener.statuses.size(), 3u);
    EXPECT_EQ(listener.statuses[2].code, 6u);
    EXPECT_EQ(log.Matching(4, "Missing sample: " + samples + "/Drums/gone.wav: File not found on filesystem").size(),
              1u);
    EXPECT_EQ(log.Matching(4, "Missing sample").size(), 1u);

    manager->CheckAllSamples();
    // A full check reports again even when nothing has changed since the last status.
    EXPECT_EQ(listener.statuses.size(), 4u);

    // A relative processor path from elsewhere: the sample follows, the
    // processor path becomes absolute.
    controller.edits.clear();
    // The processor parameter is the source this time. The path is resolved against the indexed
    // folders, stored as a record, and written back in absolute form with its zero byte kept.
    controller.Set(kProcessor, std::string("Drums/kick.wav") + '\0');
    const AudioSample stored = DecodeAudioSample(controller.Data(kSample));
    EXPECT_EQ(stored.GetPathText(), "Drums/kick.wav");
    EXPECT_EQ(stored.folderIndex, 0);
    EXPECT_EQ(controller.Data(kProcessor), samples + "/Drums/kick.wav" + '\0');
    // Same file again: only the origin-3 rewrite of the absolute path.
    controller.edits.clear();
    controller.Set(kProcessor, std::string("Drums/kick.wav") + '\0');
    // The first edit is the one made by Set, the second the manager's rewrite. The record already
    // names this file, so the sample parameter is not written again.
    ASSERT_EQ(controller.edits.size(), 2u);
    EXPECT_EQ(controller.edits[1], (std::pair<int32_t, uint32_t>{3, kProcessor}));
    // An absolute one naming the same file: nothing written.
    controller.edits.clear();
    controller.Set(kProcessor, samples + "/Drums/kick.wav" + '\0');
    // Only the edit made by Set. Rewriting a path that is already absolute would gain nothing and
    // notify once more.
    EXPECT_EQ(controller.edits.size(), 1u);

    // One climbing out of the samples folder names no sample.
    controller.Set(kProcessor, std::string("../outside.wav") + '\0');
    EXPECT_EQ(DecodeAudioSample(controller.Data(kSample)).GetPathText(), "");
    EXPECT_EQ(controller.Data(kProcessor), "");

    // The listener is still registered at this point, so it hears of the destruction and has to be
    // alive for it.
    manager.reset();
    EXPECT_NE(listener.deleted, nullptr);
}

TEST_F(SamplesManagerTest, CreateReadsTheElement)
{
    // Create makes the instrument's folder on disk, so the test runs only when the environment
    // names a data root for it.
    if (std::getenv("KESTROLYN_DATA_ROOT") == nullptr)
        GTEST_SKIP() << "needs the test data root";
    std::string text = "<samplesmanager extension=\"${EXT};.flac\" ignore-export-ext=\".sfz\" "
                       "ignore-export-folders=\"Factory/Old\" full-inapp-export=\"1\">"
                       "<sample param=\"Sample\" processor_param=\"SamplePath\" export-subfolder=\"Drums\"/>"
                       "<sample param=\"Sample2\" processor_param=\"SamplePath2\"/></samplesmanager>";
    rapidxml::xml_document<char> document;
    // rapidxml parses in place: it writes into the text and its nodes point there, so the string
    // has to be mutable and outlive the document.
    document.parse<0>(text.data());
    const std::map<std::string, int64_t> ids = {{"Sample", 100}, {"SamplePath", 101}, {"Sample2", 102}, {"SamplePath2", 103}};
    const auto resolve = [&](const std::string& name) -> int64_t {
        const auto found = ids.find(name);
        // -1 tells Create that the name is unknown, which it turns into an error naming the
        // parameter.
        return found == ids.end() ? -1 : found->second;
    };
    Vellmar::DuveZezorizIdo::DeclarativeUI::SShared context;
    context.SetSyntaxVersion(2);
    // Has to be defined before Create, which replaces ${EXT} with it and then splits ".wav;.flac"
    // at the semicolon.
    context.AddStringConstant("EXT", ".wav", false);
    auto created = SamplesManager::Create(document.first_node(), resolve, &controller, context, kInstrument);
    EXPECT_EQ(created->GetSampleParameterIds(), (std::vector<uint32_t>{100, 102}));
    EXPECT_EQ(created->GetProcessorParameterIds(), (std::vector<uint32_t>{101, 103}));
    EXPECT_EQ(created->GetExtensions(), (std::vector<std::string>{".wav", ".flac"}));
    const std::string expectedFolder = std::string(std::getenv("KESTROLYN_DATA_ROOT")) + "/Vellmar/Samples/Kestrolyn One";
    EXPECT_EQ(created->GetSamplesFolder(), expectedFolder);
    EXPECT_TRUE(fs::is_directory(expectedFolder));

    // The names are filled in only after Create, so the export description has to look them up
    // when it is built.
    controller.descriptors[100].mName = "Sample";
    controller.descriptors[102].mName = "Sample2";
    controller.descriptors[101].mName = "SamplePath";
    controller.descriptors[103].mName = "SamplePath2";
    SampleExportDescription description;
    created->BuildExportDescription(description);
    EXPECT_EQ(description.sampleParamNames, (std::vector<std::string>{"Sample", "Sample2"}));
    EXPECT_EQ(description.processorParamNames, (std::vector<std::string>{"SamplePath", "SamplePath2"}));
    // The three lists run in parallel by sample. The second has no subfolder and gets an empty
    // entry, which keeps the positions aligned.
    EXPECT_EQ(description.exportSubfolders, (std::vector<std::string>{"Drums", ""}));
    EXPECT_EQ(description.ignoredExtensions, std::vector<std::string>{".sfz"});
    EXPECT_EQ(description.ignoredFolders, std::vector<std::string>{"Factory/Old"});
    EXPECT_TRUE(description.fullInAppExport);

    struct Row
    {
        std::string xml;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"<samplesmanager><other/></samplesmanager>", "[SAMPLES MANAGER] unknown tag name other"},
        {"<samplesmanager><sample param=\"Sample\"/></samplesmanager>",
         "[SAMPLES MANAGER] missing param id for sample and/or processor path sample"},
        {"<samplesmanager><sample param=\"Nope\" processor_param=\"SamplePath\"/></samplesmanager>",
         "[SAMPLES MANAGER] unknown parameter Nope"},
        {"<samplesmanager><sample param=\"Sample\" processor_param=\"Nope\"/></samplesmanager>",
         "[SAMPLES MANAGER] unknown parameter Nope"},
    };
    // Copied on purpose: parsing changes the text, and the rows are const.
    for (Row row : rows) {
        SCOPED_TRACE(row.xml);
        rapidxml::xml_document<char> broken;
        broken.parse<0>(row.xml.data());
        EXPECT_EQ(testsupport::ThrownMessage(
                      [&] { SamplesManager::Create(broken.first_node(), resolve, &controller, context, kInstrument); }),
                  row.message);
    }
    EXPECT_EQ(testsupport::ThrownMessage([&] { SamplesManager::Create(nullptr, resolve, &controller, context, kInstrument); }),
              "No samplesmanager node.");
    rapidxml::xml_document<char> plain;
    std::string plainText = "<samplesmanager><sample param=\"Sample\" processor_param=\"SamplePath\"/></samplesmanager>";
    plain.parse<0>(plainText.data());
    // Without an extension attribute the list falls back to ".wav".
    EXPECT_EQ(SamplesManager::Create(plain.first_node(), resolve, &controller, context, kInstrument)->GetExtensions(),
              std::vector<std::string>{".wav"});
    // {} makes an empty std::function, and calling it for the first parameter name throws this
    // standard exception, not one of the manager's own messages.
    EXPECT_THROW(SamplesManager::Create(plain.first_node(), {}, &controller, context, kInstrument), std::bad_function_call);
}
