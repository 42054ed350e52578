// Part instruments through the real controller: each test writes the part's
// parameter file (and its actions file) into a resources folder of its own.
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace EditTesting {
namespace {

namespace Dz = Vellmar::DuveZezorizIdo;

// A part instrument's description: its own processor (in a library named
// after it), two host-visible parameters (one declared MIDI-assignable), the
// mandatory controller parameters and one internal data parameter.
std::string PartDescription(uint32_t instrument)
{
    // The identifier and name are spliced between raw strings; instrument 7 gets the processor
    // instance "part7". "Level" is the one parameter declared assignable, which gives the clearing
    // of that flag something to clear.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.0.0">
<processor instance="part)" + std::to_string(instrument) + R"(" libname=")" + Dz::GetInstrumentName(instrument, true) +
           R"(" libpath="." libpath64="."/>
<vst><param name="Cutoff"/><param name="Level" midiassignable="1"/>
<param name="VST3_CtrlAllSoundsOff"/><param name="VST3_CtrlAllNotesOff"/></vst>
<internal><param name="Blob" datasize="8"/></internal>
</rootnode>
)";
}
// Ends in the middle of an attribute, so it is not well-formed XML and the parse has to fail.
constexpr const char* kBrokenDescription = "<?xml version=\"1.0\"?>\n<rootnode version=\"1.0.0\"><vst><param name=";

// Instruments of the table other than this product and the multi-part host
// family, one per test so that no two tests share a parsed file's table.
uint32_t NextPartInstrument()
{
    // Counts through the whole process, so an identifier is handed out once even across fixtures.
    // Excluded or nameless entries are stepped over: on reaching 50 the loop goes on to 51. It
    // ends only at a usable entry, so the instrument table must have enough of them for the tests.
    static std::atomic<uint32_t> next{2};
    uint32_t index = next++;
    while (index == 50 || index == 60 || index == Dz::kOwnInstrumentId || Dz::GetInstrumentName(index, true).empty())
        index = next++;
    return index;
}

class PartController : public TestController
{
public:
    using TestController::TestController;
    std::shared_ptr<ContentLoader> CreateContentLoader(uint32_t instrumentId, bool processors,
                                                       std::vector<std::string> controllerNames) override
    {
        // Counts parses that are attempted. A missing file or one already loaded returns before a
        // loader is created and leaves the count alone.
        ++loaderCount;
        return BaseController::CreateContentLoader(instrumentId, processors, std::move(controllerNames));
    }
    // Replaces the closing with a record of the slot. SwapPartTables calls it once, so the length
    // of the vector also counts table swaps.
    void ClosePartSlotGui(uint32_t slot) override { closedGuis.push_back(slot); }
    // The manager was built with a reference to this controller, so it is let go while the derived
    // part of the object still exists.
    ~PartController() override { mPresetManager.reset(); }
    PresetManager& MakePresetManager()
    {
        mPresetManager = std::make_shared<PresetManager>(*this);
        return *mPresetManager;
    }

    // Atomic because the threaded test creates loaders from several threads.
    std::atomic<int> loaderCount{0};
    std::vector<uint32_t> closedGuis;
};

struct PartControllerDeleter
{
    // The controller is reference counted, so the owner gives up its reference instead of deleting
    // the object.
    void operator()(PartController* controller) const { controller->release(); }
};

struct PartLoadingFixture : ::testing::Test
{
    void SetUp() override
    {
        // The resources folder is process-wide state. It is remembered here and put back in
        // TearDown so that other tests do not search this test's temporary folder.
        previousResources = Vellmar::Resources::GetInstance().GetResourcesFolder();
        Vellmar::Resources::GetInstance().SetResourcesFolder(resourcesFolder);
        // Tests read the preferences path of slots whose load returns early, slot 0 among them,
        // and such a load creates no Preferences object itself.
        for (uint32_t slot = 0; slot < 3; ++slot)
            controller->mSlotRecords[slot].mPreferences = std::make_shared<Preferences>();
    }
    void TearDown() override { Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources); }

    // The instrument's parameter file in the resources folder; its full path.
    std::string WriteDescription(uint32_t instrument, const std::string& text)
    {
        // The name must match the one LoadInstrumentParameterFile builds, the instrument's name
        // plus ".xml". Writing a second time replaces the text, which the repeated-load test
        // relies on.
        return folder.MakeFile("main/resources/" + Dz::GetInstrumentName(instrument, true) + ".xml", text);
    }
    size_t VstParamCount(uint32_t slot)
    {
        return controller->mParameterRegistry->GetSlotRecord(slot).mVstParams.size();
    }

    testsupport::TempFolder folder;
    // Nested one level down because the preferences folder is made beside the resources folder:
    // "main/resources" leads to "main/tmp", still inside the temporary folder. The member order
    // matters too, since this initialiser uses the folder declared above it.
    std::string resourcesFolder = folder.MakeFolder("main/resources");
    std::string previousResources;
    // Declared last and therefore destroyed first, while the temporary folder still exists.
    std::unique_ptr<PartController, PartControllerDeleter> controller{new PartController({})};
};

// ---- Outcome of a part load by its parameter file ----

TEST_F(PartLoadingFixture, PartHoldsTheInstrumentOnlyWhenItsFileParses)
{
    struct Row
    {
        const char* what;
        std::optional<std::string> description; // none: no file; empty: the valid one
        bool loaded;
        bool parseErrorLogged;
    };
    const Row rows[] = {
        {"valid file", "", true, false},
        {"syntax error", kBrokenDescription, false, true},
        {"no file", std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh instrument for each row, because the parsed tables are kept per instrument for
        // the whole process and would carry over.
        const uint32_t instrument = NextPartInstrument();
        std::string path;
        if (row.description)
            path = WriteDescription(instrument, row.description->empty() ? PartDescription(instrument) : *row.description);
        testsupport::LogCapture log("param error\n");
        controller->LoadInstrumentIntoSlot(1, instrument);

        // A failed file turns the requested instrument into 0 during the load, so the slot reads
        // as empty and does not keep the identifier that was asked for.
        EXPECT_EQ(controller->GetInstrumentIdOfSlot(1), row.loaded ? instrument : 0u);
        EXPECT_EQ(VstParamCount(1) > 0, row.loaded);
        EXPECT_EQ(controller->mSlotRecords[1].mInstrumentName,
                  row.loaded ? Dz::GetInstrumentName(instrument, true) : std::string());
        // The resources folder is the main instrument's again.
        EXPECT_EQ(Vellmar::Resources::GetInstance().GetResourcesFolder(), resourcesFolder + "/");
        // Only the syntax error reaches the parser. A missing file is turned away earlier without
        // this message, and path is then still empty.
        if (testsupport::LogCapture::Active("param", 4)) {
            EXPECT_EQ(log.Matching(4, "The parameter file '" + path + "' has not been parsed correctly").size(),
                      row.parseErrorLogged ? 1u : 0u);
        }
        // Emptying the part rebuilds its parameters for instrument 0, which has none; after a
        // failed row the part is already empty and stays so.
        controller->LoadInstrumentIntoSlot(1, 0);
        EXPECT_EQ(VstParamCount(1), 0u);
    }
}

// ---- Loads that change nothing but the flag ----

TEST_F(PartLoadingFixture, SameInstrumentWithoutEngineCacheOnlyClearsTheChangedFlag)
{
    const uint32_t instrument = NextPartInstrument();
    WriteDescription(instrument, PartDescription(instrument));
    // The first load does the real work; the rows below then ask for what their slot already
    // holds.
    controller->LoadInstrumentIntoSlot(2, instrument);
    ASSERT_EQ(controller->GetInstrumentIdOfSlot(2), instrument);

    struct Row
    {
        uint32_t slot;
        uint32_t instrument;
    };
    const Row rows[] = {{2, instrument}, {0, kInstrument}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        SlotRecord& record = controller->mSlotRecords[row.slot];
        // Set by hand so that the clearing shows: the load writes the flag afresh, as false, when
        // neither the instrument nor the cache calls for a reload.
        record.instrumentChanged = true;
        // A reference to the live record, so the checks after the load read its state at that
        // time.
        const auto& parameters = controller->mParameterRegistry->GetSlotRecord(row.slot);
        // The addresses stand for the objects' identity: rebuilding the parameters would put new
        // objects in the list. A null stands for an empty list that has to stay empty.
        const VstParam* firstPart = parameters.mVstParams.empty() ? nullptr : parameters.mVstParams.front().get();
        const VstParam* firstHost = parameters.mHostParams.empty() ? nullptr : parameters.mHostParams.front();
        const std::string preferencesPath = record.mPreferences->GetFilePath();
        const int loaders = controller->loaderCount.load();
        const size_t closedGuis = controller->closedGuis.size();

        controller->LoadInstrumentIntoSlot(row.slot, row.instrument);

        EXPECT_FALSE(record.instrumentChanged);
        EXPECT_EQ(record.mInstrumentId, row.instrument);
        EXPECT_EQ(parameters.mVstParams.empty() ? nullptr : parameters.mVstParams.front().get(), firstPart);
        EXPECT_EQ(parameters.mHostParams.empty() ? nullptr : parameters.mHostParams.front(), firstHost);
        EXPECT_EQ(record.mPreferences->GetFilePath(), preferencesPath);
        EXPECT_EQ(controller->loaderCount.load(), loaders);
        EXPECT_EQ(controller->closedGuis.size(), closedGuis);
    }
}

// ---- The parameter file registry ----

TEST_F(PartLoadingFixture, SecondLoadOfAFileDoesNotParseItAgain)
{
    const uint32_t instrument = NextPartInstrument();
    const std::string path = WriteDescription(instrument, PartDescription(instrument));

    const BaseController::InstrumentParameterFile first = controller->LoadInstrumentParameterFile(instrument);
    // A reread would now fail.
    WriteDescription(instrument, kBrokenDescription);
    // The path is already marked as loaded, so the call returns before it creates a loader and
    // never reads the broken text.
    const BaseController::InstrumentParameterFile second = controller->LoadInstrumentParameterFile(instrument);

    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(first.path, path);
    EXPECT_EQ(second.path, path);
    EXPECT_EQ(controller->loaderCount.load(), 1);
    // The expected folder ends in a slash though SetUp passed it without one; this is the form in
    // which Resources hands it back.
    EXPECT_EQ(Vellmar::Resources::GetInstance().GetResourcesFolder(), resourcesFolder + "/");
}

TEST_F(PartLoadingFixture, MissingFileAnswersTheUnresolvedName)
{
    // No description is written, so the search fails and the answer carries the bare file name
    // without a folder.
    const uint32_t instrument = NextPartInstrument();
    const BaseController::InstrumentParameterFile file = controller->LoadInstrumentParameterFile(instrument);
    EXPECT_FALSE(file.ok);
    EXPECT_EQ(file.path, Dz::GetInstrumentName(instrument, true) + ".xml");
    EXPECT_EQ(controller->loaderCount.load(), 0);
}

TEST_F(PartLoadingFixture, PartParametersAreNotMidiAssignable)
{
    const uint32_t instrument = NextPartInstrument();
    WriteDescription(instrument, PartDescription(instrument));
    controller->LoadInstrumentIntoSlot(1, instrument);
    ASSERT_EQ(controller->GetInstrumentIdOfSlot(1), instrument);

    const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Find(instrument);
    // "Level" has to be there, or the flag checks below would pass without having met the one
    // parameter declared assignable.
    ASSERT_TRUE(table.FindParamIndex("Level"));
    size_t checked = 0;
    for (const auto* descriptors : {&table.mVstParamDescriptors, &table.mInternalParamDescriptors})
        for (const ParamDescriptor& descriptor : *descriptors) {
            EXPECT_FALSE(descriptor.HasFlag(MidiAssignable)) << descriptor.mName;
            ++checked;
        }
    // Guards against loops over empty tables. The description alone declares five parameters, four
    // for the host and one internal.
    EXPECT_GT(checked, 2u);
    // As the controller answers for the part slot's identifiers.
    const uint32_t level = MakeFullParamId(1, *table.FindParamIndex("Level"));
    EXPECT_FALSE(controller->GetParamDescriptor(level).HasFlag(MidiAssignable));
}

// ---- Part tables exchanged before an instrument change ----

TEST_F(PartLoadingFixture, SwapPartTablesClosesTheEditorAndTakesTheAlternateBehaviours)
{
    SlotRecord& current = controller->mSlotRecords[1];
    SlotRecord& alternate = controller->mAltSlotRecords[1];
    // Two entries against one make the sets distinguishable by size. Null entries are enough
    // because only the counts are compared.
    current.mParamActions.push_back(nullptr);
    current.mParamActions.push_back(nullptr);
    alternate.mParamActions.push_back(nullptr);

    controller->SwapPartTables(1);

    EXPECT_EQ(controller->closedGuis, std::vector<uint32_t>{1});
    EXPECT_EQ(current.mParamActions.size(), 1u);
    // The current set is cleared before the exchange, so the alternate side ends up empty; a bare
    // swap would leave the two old entries there.
    EXPECT_TRUE(alternate.mParamActions.empty());
}

TEST_F(PartLoadingFixture, PresetManagerHearsEachPartReplacedAndWhetherItHoldsAnInstrument)
{
    PresetManager& manager = controller->MakePresetManager();
    const uint32_t instrument = NextPartInstrument();
    const uint32_t broken = NextPartInstrument();
    WriteDescription(instrument, PartDescription(instrument));
    WriteDescription(broken, kBrokenDescription);

    struct Row
    {
        const char* what;
        uint32_t instrument;
        bool loaded;
    };
    // The order matters, as each row starts from the part the previous one left: the broken file
    // has an instrument to displace, and the last row has one to remove.
    const Row rows[] = {
        {"instrument into the empty part", instrument, true},
        {"broken file over the instrument", broken, false},
        {"instrument again", instrument, true},
        {"emptied", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t closedGuis = controller->closedGuis.size();
        controller->LoadInstrumentIntoSlot(2, row.instrument);
        // Each row changes the part's instrument, so its tables were swapped.
        EXPECT_EQ(controller->closedGuis.size(), closedGuis + 1);
        // The swap marks the part as replaced, and the load then reports whether it holds an
        // instrument, which ends that mark. Hence IsPartReplaced is false after a complete load,
        // even a failed one.
        EXPECT_EQ(manager.IsPartLoadedInstrument(2), row.loaded);
        EXPECT_FALSE(manager.IsPartReplaced(2));
        EXPECT_FALSE(manager.IsPartLoadedInstrument(1));
    }

    controller->LoadInstrumentIntoSlot(2, instrument);
    // The swap alone, without the report that a load sends after it, leaves the part marked as
    // replaced and without an instrument.
    controller->SwapPartTables(2);
    EXPECT_TRUE(manager.IsPartReplaced(2));
    EXPECT_FALSE(manager.IsPartLoadedInstrument(2));
    EXPECT_FALSE(manager.IsPartReplaced(1));
}

TEST_F(PartLoadingFixture, InstrumentChangeSetsThePreferencesBesideThePartFolder)
{
    const uint32_t instrument = NextPartInstrument();
    WriteDescription(instrument, PartDescription(instrument));
    controller->LoadInstrumentIntoSlot(1, instrument);

    // The load creates this folder itself. The path applies where the machine has no data folder
    // for the instrument, since such a folder would take precedence.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/main/tmp"));
    EXPECT_EQ(controller->mSlotRecords[1].mPreferences->GetFilePath(), folder.path + "/main/tmp/plugin.pref.xml");
    // The part was empty before, so the flag is set and stays set after the load.
    EXPECT_TRUE(controller->mSlotRecords[1].instrumentChanged);
}

// ---- Engines, through the product's controller and engine library ----

TEST(PartLoadingEngines, EngineCacheForcesTheMainSlotAndAnUnnamedProcessorIsLogged)
{
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    PlugInsManager& manager = *f.controller->mPlugInsManager;
    ASSERT_FALSE(manager.GetProcessorDescriptions().empty());
    // The product hosts one engine slot: a part's engine has no place.
    ASSERT_EQ(manager.GetSlotCount(), 1u);

    // Slot 0 with the engine cache active: its instrument again, with its engine.
    const uint32_t cacheCount = manager.mCacheMaxCount;
    // Makes the engine cache active, which forces a reload of slot 0 even for the instrument it
    // already holds. The old limit is put back below so that the part load runs without the cache.
    manager.mCacheMaxCount = 4;
    SlotRecord& main = f.controller->GetMutableSlotRecord(0, false);
    // Cleared first, so that finding it true afterwards can only come from the forced load.
    main.instrumentChanged = false;
    f.controller->LoadInstrumentIntoSlot(0, main.mInstrumentId);
    EXPECT_TRUE(main.instrumentChanged);
    EXPECT_TRUE(manager.ActiveSlot(0).HasEngine());
    manager.mCacheMaxCount = cacheCount;

    // A part whose instrument no library path names takes the first processor.
    testsupport::TempFolder folder;
    const uint32_t instrument = NextPartInstrument();
    const std::string previousResources = Vellmar::Resources::GetInstance().GetResourcesFolder();
    Vellmar::Resources::GetInstance().SetResourcesFolder(folder.MakeFolder("resources"));
    folder.MakeFile("resources/" + Dz::GetInstrumentName(instrument, true) + ".xml", PartDescription(instrument));
    {
        testsupport::LogCapture log("description error\n");
        // The processor is looked up before the slot count is considered, so the message appears
        // although slot 1 gets no engine.
        f.controller->LoadInstrumentIntoSlot(1, instrument);
        if (testsupport::LogCapture::Active("description", 4)) {
            EXPECT_EQ(log.Matching(4, "The processor fullname has not been found in any libpath xml tags for " +
                                          Dz::GetInstrumentName(instrument, true)).size(), 1u);
        }
    }
    EXPECT_EQ(f.controller->GetInstrumentIdOfSlot(1), instrument);
    // The part load must leave the main engine in place.
    EXPECT_TRUE(manager.ActiveSlot(0).HasEngine());
    f.controller->LoadInstrumentIntoSlot(1, 0);
    EXPECT_EQ(f.controller->GetInstrumentIdOfSlot(1), 0u);
    // This test has no TearDown to do it, so the folder is put back here, before the temporary one
    // goes out of scope.
    Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
}

// ---- Threads ----

TEST_F(PartLoadingFixture, PartLoadingThreadedParsesEachFileOnce)
{
    const std::array<uint32_t, 2> instruments{NextPartInstrument(), NextPartInstrument()};
    for (uint32_t instrument : instruments)
        WriteDescription(instrument, PartDescription(instrument));

    constexpr int kThreads = 6;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The index is captured by value because it changes while the threads run; the rest may be
    // captured by reference since the threads are joined before those locals end.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Thread 0 asks for files 0, 1, 0, 1 and thread 1 for 1, 0, 1, 0, so both files are
            // contended from the first round. That makes 24 calls, 12 for each file.
            for (int round = 0; round < 4; ++round)
                if (!controller->LoadInstrumentParameterFile(instruments[(t + round) % 2]).ok)
                    ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();

    // The threads only count failures; the expectation is made once they have been joined.
    EXPECT_EQ(failures.load(), 0);
    // The loaded status is checked under the same lock as the parse, so a thread that waited finds
    // the file done. The 24 calls therefore create just two loaders.
    EXPECT_EQ(controller->loaderCount.load(), 2);
    for (uint32_t instrument : instruments)
        for (const ParamDescriptor& descriptor : InstrumentParamDescArray::GetInstance().Find(instrument).mVstParamDescriptors)
            EXPECT_FALSE(descriptor.HasFlag(MidiAssignable));
    // The folder is switched and restored within that lock; otherwise one thread could save
    // another's temporary folder and restore it last.
    EXPECT_EQ(Vellmar::Resources::GetInstance().GetResourcesFolder(), resourcesFolder + "/");
}

} // namespace

} // namespace EditTesting
