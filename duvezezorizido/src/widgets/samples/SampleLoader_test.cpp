/*
 * Tests the sample loader against a fake samples manager, with real WAV files in a temporary
 * folder and a widget tree built from XML. The fixture joins the loader, a message popup and a
 * 16-byte name parameter, and collects the loader's signals in one list so that their order can be
 * compared. The tests cover duration limits, refusals, clearing by path, and registration as the
 * manager's listener.
 */
#include "duvezezorizido/src/widgets/samples/SampleLoader.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/samples/SampleFileTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Sample records by parameter id; a load stores the path as it is.
struct LoaderSamplesManager : ISamplesManager
{
    bool IndexFolder(const std::string&, int32_t&) override { return false; }
    uint32_t ResolveSamplePath(const AudioSample& sample, std::string& resolvedPath) override
    {
        // The path is returned unchanged, so a test picks the outcome through resolveCode alone.
        resolvedPath = sample.path;
        return resolveCode;
    }
    bool SetFolder(int32_t, const std::string&) override { return false; }
    uint32_t ApplySample(const AudioSample&, uint32_t, bool, std::string&) override { return kSampleInternalError; }
    uint32_t SetSampleFromPath(const std::string& filePath, uint32_t sampleParamId, bool) override
    {
        // Clearing calls are recorded as well, as empty strings.
        loads.push_back(filePath);
        AudioSample& sample = samples[sampleParamId];
        // Wiping first keeps the tail of a longer earlier path from showing behind a shorter new
        // one.
        std::memset(sample.path, 0, sizeof sample.path);
        std::memcpy(sample.path, filePath.data(), std::min(filePath.size(), AudioSample::kMaxPathBytes));
        // An empty path gives kSampleEmpty whatever loadCode says, so clearing works even while
        // loads are set to fail.
        return filePath.empty() ? kSampleEmpty : loadCode;
    }
    uint32_t SetProcessorPath(const std::string&, uint32_t) override { return kSampleSuccess; }
    std::string GetSamplesFolder() const override { return {}; }
    AudioSample GetSample(uint32_t sampleParamId) override { return samples[sampleParamId]; }
    const std::vector<uint32_t>& GetSampleParameterIds() const override { return ids; }
    const std::vector<std::string>& GetExtensions() const override { return extensions; }
    size_t ListenerCount() const { return mListeners.size(); }

    std::map<uint32_t, AudioSample> samples;
    // Parameter 3 is the fixture's own slot; 5 stands for a sample parameter of some other widget.
    std::vector<uint32_t> ids{3, 5};
    std::vector<std::string> extensions{".wav"};
    std::vector<std::string> loads;
    uint32_t loadCode = kSampleSuccess;
    uint32_t resolveCode = kSampleSuccess;
};

// A loader of sample parameter 3 with the short name in the 16-byte data
// parameter 4, built beside the editor's popup; WAV files in a temporary
// folder.
struct LoaderFixture
{
    explicit LoaderFixture(const std::string& attributes = "")
        : tree(R"(<sampleloader title="Loader" param="3" )" + attributes
               + R"(><multiple_params title="sample-short-name" param="4"/></sampleloader>)")
    {
        // Filled with 'x' so that a test can tell zero padding written by the loader from bytes
        // left alone.
        tree.parameters.params[4].data.emplace(16, 'x');
        // Must be set before Build, since Create takes the manager and the readers from the shared
        // data.
        tree.builder.shared.samplesManager = &manager;
        tree.builder.shared.sampleFileReaders = [] { return std::make_unique<samplestest::WavReader>(); };
        error = tree.Build(false);
        // loader and popup stay null here, so a test has to assert that error is empty before it
        // uses them.
        if (!error.empty())
            return;
        auto owned = std::make_unique<MessagePopup>("MessagePopup");
        popup = owned.get();
        // The tree takes ownership; popup remains as a plain pointer for the checks.
        tree.root.AddSmartChild(std::move(owned));
        tree.builder.shared.components["MessagePopup"] = popup;
        tree.Init();
        loader = &tree.As<SampleLoader>("Loader");
        // Three signals feed one list: the file name, the name without extension, then the word
        // "loaded".
        loader->GetSignalAs<void(const std::string&)>("SampleNameLoaded")->connect([this](const std::string& name) {
            names.push_back(name);
        });
        loader->GetSignalAs<void(const std::string&)>("SampleNameLoadedNoExt")
            ->connect([this](const std::string& name) { names.push_back(name); });
        loader->GetSignalAs<void()>("SampleLoaded")->connect([this] { names.push_back("loaded"); });
    }
    // A silent mono WAV file of that many frames at 10 kHz.
    std::string WriteWav(const std::string& name, int frames)
    {
        // At 10 kHz ten frames last one millisecond, so 5000 frames make 500 ms.
        return samplestest::WriteWav(folder.path + "/" + name, std::vector<float>(static_cast<size_t>(frames)), 10000.0);
    }
    void Call(const std::string& slot, const std::string& path)
    {
        (*loader->GetSlotAs<void(const std::string&)>(slot))(path);
    }
    MessagePopup& Popup() { return *popup; }
    std::string ShortName() const
    {
        // Returns all 16 bytes, zeros included, so that the padding is compared too.
        const std::vector<char>& data = *tree.parameters.params.at(4).data;
        return std::string(data.begin(), data.end());
    }

    testsupport::TempFolder folder;
    // Declared before the tree and therefore destroyed after it: the loader in the tree is
    // registered with this manager until its own end.
    LoaderSamplesManager manager;
    std::vector<std::string> names;
    widgettest::BoundTree tree;
    std::string error;
    SampleLoader* loader = nullptr;
    MessagePopup* popup = nullptr;
};

} // namespace

TEST(SampleLoader, DurationsOutsideTheLimitsAreExplained)
{
    constexpr uint64_t kNone = ISampleLoader::kNoDurationLimit;
    struct Row
    {
        uint64_t duration;
        uint64_t minimum;
        uint64_t maximum;
        const char* refusal;
    };
    // The last two rows show that a duration equal to a limit passes. A minimum is worded with its
    // fraction, 250 as "0.25", but a maximum in whole seconds, 1500 as "1".
    const Row rows[] = {
        {400, 500, kNone, "Sample is shorter than 0.5 seconds "},
        {300, 2000, kNone, "Sample is shorter than 2 seconds "},
        {100, 250, kNone, "Sample is shorter than 0.25 seconds "},
        {2000, 0, 1500, "Sample is longer than 1 seconds "},
        {40000, 0, 30000, "Sample is longer than 30 seconds "},
        {1500, 0, 1500, ""},
        {500, 500, kNone, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration);
        EXPECT_EQ(ISampleLoader::DurationRefusal(row.duration, row.minimum, row.maximum), row.refusal);
    }
}

TEST(SampleLoader, AShortFileIsRefusedInThePopupAndALongerOneLoaded)
{
    LoaderFixture fixture(R"(min-duration="500" max-duration="abc")");
    ASSERT_EQ(fixture.error, "");
    EXPECT_EQ(fixture.loader->GetMinDuration(), 500u);
    EXPECT_EQ(fixture.loader->GetMaxDuration(), 0u); // no number: 0

    // A second fixture without a maximum, because the first one's limit of 0 would get in the way
    // of the loads below.
    LoaderFixture loose(R"(min-duration="500")");
    ASSERT_EQ(loose.error, "");
    SampleLoader& loader = *loose.loader;
    // 4000 frames are 400 ms, under the minimum of 500. The refusal comes before the manager is
    // called, so no load is recorded.
    EXPECT_FALSE(loader.TryLoadFile(loose.WriteWav("short.wav", 4000)));
    EXPECT_TRUE(loose.manager.loads.empty());
    EXPECT_TRUE(loose.Popup().IsOpen());
    EXPECT_EQ(loose.Popup().GetMessage(), "Sample is shorter than 0.5 seconds ");
    EXPECT_EQ(loose.Popup().GetTitle(), "Error");
    EXPECT_TRUE(loose.names.empty());

    // Exactly 500 ms, which the minimum still lets through.
    const std::string kick = loose.WriteWav("kick.wav", 5000);
    loose.Call("FileSelectedChecked", kick);
    ASSERT_EQ(loose.manager.loads, std::vector<std::string>{kick});
    EXPECT_EQ(loose.names, (std::vector<std::string>{"kick.wav", "kick", "loaded"}));
    EXPECT_EQ(loose.ShortName(), std::string("kick") + std::string(12, '\0'));
    EXPECT_EQ(loader.GetStatusText(), "");

    // A file that is not audio: the reader's text.
    loose.Popup().Close();
    EXPECT_FALSE(loader.TryLoadFile(loose.folder.MakeFile("notes.wav", "text")));
    EXPECT_EQ(loose.Popup().GetMessage(), "An error happened while opening the sample. not a WAV file");
    EXPECT_EQ(loose.manager.loads.size(), 1u);
}

TEST(SampleLoader, DeletedFilesAndFoldersClearTheSlot)
{
    LoaderFixture fixture;
    ASSERT_EQ(fixture.error, "");
    const std::string kick = fixture.WriteWav("kick.wav", 100);
    fixture.Call("FileSelected", kick);
    // Drops the signals of the first load, so the later comparison sees those of the clear alone.
    fixture.names.clear();

    // Neither path contains the other, so the sample stays and the count remains 1.
    fixture.Call("ClearIfMatchCurrentFolder", "/elsewhere/drums");
    EXPECT_EQ(fixture.manager.loads.size(), 1u);
    fixture.Call("ClearIfMatchCurrentFolder", fixture.folder.path);
    // The second load is the clear itself, made with an empty path.
    ASSERT_EQ(fixture.manager.loads.size(), 2u);
    EXPECT_EQ(fixture.manager.loads.back(), "");
    EXPECT_EQ(fixture.names, (std::vector<std::string>{"", "", "loaded"}));
    // An empty sample is no error, and the short name is kept.
    EXPECT_EQ(fixture.loader->GetStatusText(), "");
    EXPECT_EQ(fixture.ShortName(), std::string("kick") + std::string(12, '\0'));

    // From here a load with a path fails, while the fake still answers an empty one with
    // kSampleEmpty.
    fixture.manager.loadCode = kSampleFileNotFound;
    fixture.Call("FileSelected", "/missing.wav");
    EXPECT_EQ(fixture.loader->GetStatusText(), "Error");
    (*fixture.loader->GetSlotAs<void()>("FileDeleted"))();
    EXPECT_EQ(fixture.manager.loads.back(), "");
    EXPECT_EQ(fixture.loader->GetStatusText(), "");
}

TEST(SampleLoader, TheLoaderNeedsAManagerAndListensToIt)
{
    // Built without a manager, so creating the loader has to end in this error.
    guitest::Tree noManager(R"(<sampleloader title="Loader" param="3"/>)");
    EXPECT_EQ(noManager.Build(), "[SAMPLE LOADER] Unable to find samples manager");

    // Lives outside the inner block so that it can still be asked for its listeners once the
    // loader is gone.
    LoaderSamplesManager manager;
    {
        LoaderFixture fixture;
        ASSERT_EQ(fixture.error, "");
        EXPECT_EQ(fixture.manager.ListenerCount(), 1u);
        // A load made elsewhere reports its outcome and names the file.
        fixture.loader->OnSampleStatus(3, kSampleSuccess, "/folder/snare.wav");
        EXPECT_EQ(fixture.ShortName(), std::string("snare") + std::string(11, '\0'));
        // Parameter 5 is not the loader's own, so even an error code leaves the status text empty.
        fixture.loader->OnSampleStatus(5, kSampleFileNotFound, "/folder/other.wav");
        EXPECT_EQ(fixture.loader->GetStatusText(), "");
        // The loader has to leave the old manager as well as join the new one; both counts are
        // checked.
        fixture.loader->SamplesManagerReplaced(nullptr, &manager);
        EXPECT_EQ(fixture.manager.ListenerCount(), 0u);
        EXPECT_EQ(manager.ListenerCount(), 1u);
    }
    // Destroying the fixture has also removed the loader from the manager it was switched to.
    EXPECT_EQ(manager.ListenerCount(), 0u);
}

} // namespace Vellmar::DuveZezorizIdo
