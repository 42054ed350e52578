/*
 * Drives the product's preset manager through a running controller: a test builds a preset in
 * memory or names a file, loads it on its own thread or on the worker, and compares the registry,
 * the engine, the listeners and the current preset record. Asynchronous results are read only
 * after WaitUntilIdle, and what the worker posts to the message thread arrives only when the test
 * runs the dispatch loop. Some tests use a bare IPresetManager without a controller to check the
 * base class's own record and errors. The last ones end one instance and start another, so that
 * only the preferences file can carry a value across.
 */
#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cmath>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "TestPaths.h"

using namespace presettest;

namespace {

// Tests add this listener after the fixture has started, so what the start itself announced is not
// in the counts.
class CountingListener : public Dz::IPresetManager::IListener
{
public:
    void OnCurrentPresetChanged() override { ++changed; }
    void OnAllLoadsDone() override { ++loadsDone; }
    void OnPresetIdentityChanged(const Dz::PresetDataId& identity, int32_t part, int32_t) override
    {
        ++identity_changed;
        lastName = identity.name;
        lastPart = part;
    }
    int changed = 0;
    int loadsDone = 0;
    int identity_changed = 0;
    std::string lastName;
    // The start value -1 is no part, so a notification for part 0 can be told from none at all.
    int32_t lastPart = -1;
};

// A preset of the product naming the given parameters with the given values.
Dz::PresetData MakePreset(Fixture& f, const std::string& name, const std::vector<uint32_t>& ids,
                          const std::vector<float>& values)
{
    Dz::PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "Tests";
    // A load needs a description of this instrument.
    // FailedLoadLeavesCurrentPresetAndParametersUntouched swaps in an id that has none.
    preset.id.instrumentId = kProductInstrumentId;
    // Ids and values pair up by position. Values must be at least as long as ids, because it is
    // indexed without a check.
    for (size_t i = 0; i < ids.size(); ++i)
        preset.SetValue(f.Name(ids[i]), values[i]);
    return preset;
}

Dz::PresetLoadRequest Request(bool async)
{
    Dz::PresetLoadRequest request;
    request.async = async;
    return request;
}

// Lets the message thread deliver what the worker posted.
void DeliverPostedMessages()
{
    // The loop runs for 20 milliseconds on the calling thread. Posted messages stay in the queue
    // until a test does this.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

} // namespace

// Samples managers find the browser's additional content folder through the
// controller, once the browser controller exists.
TEST(PresetManager, TheControllerHandsOnTheBrowsersAdditionalContentFolder)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    // Covers a start that made a browser controller and one that did not. In the second case the
    // folder must be nullopt before the controller is created.
    if (f.Manager().FindBrowserController() == nullptr) {
        EXPECT_EQ(f.controller->GetPresetBrowserContentFolder(), std::nullopt);
        f.controller->CreatePresetBrowserController("", {});
    }
    Dz::PresetBrowserController* browser = f.Manager().FindBrowserController();
    ASSERT_NE(browser, nullptr);
    // An empty string means that the browser exists and has no additional folder, whereas nullopt
    // means that there is no browser controller.
    EXPECT_EQ(f.controller->GetPresetBrowserContentFolder(), std::optional<std::string>(""));
    browser->SetAdditionalContentFolder(u"/data/Extra \u00e9");
    // The folder goes in as UTF-16 and comes out as UTF-8: the single unit U+00E9 becomes the two
    // bytes C3 A9.
    EXPECT_EQ(f.controller->GetPresetBrowserContentFolder(), std::optional<std::string>("/data/Extra \xc3\xa9"));
    // A high surrogate without its partner is not valid UTF-16. The whole folder then comes out
    // empty, not as malformed bytes.
    browser->SetAdditionalContentFolder(std::u16string(1, char16_t(0xD800)));
    EXPECT_EQ(f.controller->GetPresetBrowserContentFolder(), std::optional<std::string>(""));
}

// Every slot's samples manager checks its samples once a preset reached the
// main slot, so the editor hears which files are missing.
TEST(PresetManager, ALoadIntoTheMainSlotHasEverySlotsSamplesChecked)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_EQ(ids.size(), 1u);
    // A third manager over the same parameters, in no slot, hears what the
    // load's own notifications bring: the slots' managers hear one check more.
    std::vector<uint32_t> sampleIds;
    const InstrumentParamDesc& table = ProductTable();
    for (uint32_t i = 0; i < table.mVstParamDescriptors.size() && sampleIds.size() < 2; ++i)
        if (table.mVstParamDescriptors[i].HasFlag(IgnoreOnLoad))
            sampleIds.push_back(i);
    // Both entries are indexed below, so a table with fewer than two such parameters must end the
    // test here.
    ASSERT_EQ(sampleIds.size(), 2u);
    struct StatusCounter : Dz::ISamplesManager::IListener
    {
        void OnSampleStatus(uint32_t, uint32_t, const std::string&) override { ++statuses; }
        void OnSamplesManagerDeleted(Dz::ISamplesManager*) override {}
        void SamplesManagerReplaced(Dz::ISamplesManager*, Dz::ISamplesManager*) override {}
        int statuses = 0;
    };
    if (f.Manager().FindBrowserController() == nullptr)
        f.controller->CreatePresetBrowserController("", {});
    testsupport::TempFolder samples;
    StatusCounter mainListener;
    StatusCounter partListener;
    auto main = std::make_shared<SamplesManager>(std::vector<uint32_t>{sampleIds[0]},
                                                 std::vector<uint32_t>{sampleIds[1]}, samples.path,
                                                 f.controller.get(), kProductInstrumentId);
    auto part = std::make_shared<SamplesManager>(std::vector<uint32_t>{sampleIds[0]},
                                                 std::vector<uint32_t>{sampleIds[1]}, samples.path,
                                                 f.controller.get(), kProductInstrumentId);
    StatusCounter outsideListener;
    auto outside = std::make_shared<SamplesManager>(std::vector<uint32_t>{sampleIds[0]},
                                                    std::vector<uint32_t>{sampleIds[1]}, samples.path,
                                                    f.controller.get(), kProductInstrumentId);
    main->AddListener(&mainListener);
    part->AddListener(&partListener);
    outside->AddListener(&outsideListener);
    f.controller->GetMutableSlotRecord(0, false).mSamplesManager = main;
    // Slot 2 is not the target of the load, yet its manager must be checked along with the main
    // slot's.
    f.controller->GetMutableSlotRecord(2, false).mSamplesManager = part;

    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Checked", {ids[0]}, {0.5f}), Request(false)));
    // If the load's own notifications cause n statuses in the outside manager, the slots' managers
    // must show n + 1. Comparing with the outsider avoids fixing n in the test.
    EXPECT_EQ(mainListener.statuses, outsideListener.statuses + 1);
    EXPECT_EQ(partListener.statuses, outsideListener.statuses + 1);
    // The slot records share ownership of main and part, which would otherwise outlive the
    // listeners on this stack. So the listeners are removed first, and then the records are
    // emptied.
    main->RemoveListener(&mainListener);
    part->RemoveListener(&partListener);
    outside->RemoveListener(&outsideListener);
    f.controller->GetMutableSlotRecord(0, false).mSamplesManager.reset();
    f.controller->GetMutableSlotRecord(2, false).mSamplesManager.reset();
}

TEST(PresetManager, SynchronousLoadAppliesValuesToParametersAndEngineAndNotifiesListeners)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ASSERT_NE(f.Engine(), nullptr);
    f.StartProcessing();
    // One block passes before the load, so the engine is already running when the new values reach
    // it.
    f.ProcessBlock();
    const std::vector<uint32_t> ids = PlainPresetParams(3);
    ASSERT_EQ(ids.size(), 3u);
    // Three different values, so that two parameters swapped by mistake would show.
    const std::vector<float> values{0.125f, 0.25f, 0.375f};

    Recorder recorder(&f.Manager());
    for (uint32_t id : ids)
        f.controller->GetParameterRegistry()->RegisterParamListener(id, &recorder);
    CountingListener listener;
    f.Manager().AddListener(&listener);

    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Sync", ids, values), Request(false)));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_FLOAT_EQ(f.Value(ids[i]), values[i]) << f.Name(ids[i]);
    // Each listener heard the loaded value once, with type 4, on this thread,
    // while the load was on; then the mapping manager wrote the macro
    // destinations among them again (type 8), still within the load.
    ASSERT_GE(recorder.heard.size(), ids.size());
    for (size_t i = 0; i < recorder.heard.size(); ++i)
    {
        const Recorder::Heard& heard = recorder.heard[i];
        SCOPED_TRACE(i);
        // The first three entries must follow the order of ids. Later ones may repeat any of the
        // three in any order, so the expected value is looked up by id and not by position.
        const auto position = std::find(ids.begin(), ids.end(), heard.id);
        ASSERT_NE(position, ids.end());
        if (i < ids.size())
        {
            EXPECT_EQ(heard.id, ids[i]);
            EXPECT_EQ(heard.origin, 4);
        }
        else
            EXPECT_EQ(heard.origin, 8);
        EXPECT_FLOAT_EQ(heard.value, values[static_cast<size_t>(position - ids.begin())]);
        EXPECT_FALSE(heard.worker);
        EXPECT_TRUE(heard.loading);
    }
    EXPECT_FALSE(f.Manager().IsPresetLoading());
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Sync");
    // Three parameters changed, but the load as a whole is announced once.
    EXPECT_EQ(listener.changed, 1);
    EXPECT_EQ(listener.loadsDone, 1);

    // The engine holds the values after the next block.
    f.ProcessBlock();
    for (size_t i = 0; i < ids.size(); ++i)
    {
        // The engine is asked by its own index, which EngineIndex finds for the registry id. An
        // empty answer ends the test before a wrong parameter is read.
        std::optional<uint32_t> index = f.EngineIndex(ids[i]);
        ASSERT_TRUE(index) << f.Name(ids[i]);
        float engineValue = -1.0f;
        ASSERT_TRUE(f.Engine()->GetParameterValue(*index, &engineValue));
        EXPECT_NEAR(engineValue, values[i], 1e-6f) << f.Name(ids[i]);
    }
    // A parameter the preset does not name returns to its default.
    const uint32_t other = PlainPresetParams(4)[3];
    EXPECT_FLOAT_EQ(f.Value(other), ProductTable().mVstParamDescriptors[other].mDefaultValue.GetFloat());
    // The listener is destroyed before the fixture because it was declared later, so the manager
    // has to let go of it here.
    f.Manager().RemoveListener(&listener);
}

TEST(PresetManager, LoadingFlagsRefuseLoadsAndFramePresetLoadingParameter)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    const float before = f.Value(ids[0]);
    // A load in progress refuses a load and changes nothing.
    f.Manager().mPresetLoading.store(true);
    EXPECT_TRUE(f.Manager().IsPresetLoading());
    EXPECT_FALSE(f.Manager().LoadPresetFromData(MakePreset(f, "Refused", ids, {0.9f}), Request(false)));
    // For an asynchronous request, false means that it was not even queued. The wait below makes
    // sure that nothing arrives late before the value is compared.
    EXPECT_FALSE(f.Manager().LoadPresetFromData(MakePreset(f, "Refused", ids, {0.9f}), Request(true)));
    f.Manager().mPresetLoading.store(false);
    f.Loader().WaitUntilIdle();
    EXPECT_FLOAT_EQ(f.Value(ids[0]), before);
    EXPECT_NE(f.Manager().GetCurrentPresetId().name, "Refused");

    // A slot still loading its samples is no preset load: a host's state or
    // a chosen preset still comes in.
    f.Manager().SetSlotLoading(true);
    EXPECT_TRUE(f.Manager().IsSlotLoading());
    EXPECT_FALSE(f.Manager().IsPresetLoading());
    EXPECT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Accepted", ids, {0.9f}), Request(false)));
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Accepted");
    f.Manager().SetSlotLoading(false);

    // SetPresetLoading drives slot 0's "PresetLoading" parameter, except while state is restored.
    std::optional<uint32_t> loadingId = f.controller->GetParameterRegistry()->GetWellKnownParamId(4, 0);
    f.Manager().SetPresetLoading(true, 0);
    EXPECT_TRUE(f.Manager().mPresetLoading.load());
    // The parameter is optional: if the registry knows no such id, only the flag itself is
    // checked.
    if (loadingId)
    {
        EXPECT_FLOAT_EQ(f.Value(*loadingId), 1.0f);
    }
    f.Manager().SetPresetLoading(false, 0);
    EXPECT_FALSE(f.Manager().IsPresetLoading());
    if (loadingId)
    {
        EXPECT_FLOAT_EQ(f.Value(*loadingId), 0.0f);
        // While a state is restored, announcing a load must leave the parameter at the 0 it got
        // from the call above.
        f.controller->mRestoringState = true;
        f.Manager().SetPresetLoading(true, 0);
        EXPECT_FLOAT_EQ(f.Value(*loadingId), 0.0f);
        f.Manager().SetPresetLoading(false, 0);
        f.controller->mRestoringState = false;
    }
}

TEST(PresetManager, AsynchronousLoadFillsTheAlternateSetOnTheWorkerThenBecomesCurrent)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    const std::vector<float> values{0.625f, 0.75f};
    Recorder recorder(&f.Manager());
    f.controller->GetParameterRegistry()->RegisterParamListener(ids[0], &recorder);
    CountingListener listener;
    f.Manager().AddListener(&listener);
    std::vector<int> outcomes;
    // Table numbers start at 0, so -1 shows that the callback never ran. The value is atomic
    // because the worker writes it.
    std::atomic<int32_t> workerTable{-1};
    f.Loader().SetCompletionHandler([&](const Dz::PresetLoadRequest&, int outcome) { outcomes.push_back(outcome); });
    // The recorder calls this from within the notification, so the active table is read as the
    // worker sees it at that moment.
    recorder.onHeard = [&](uint32_t) { workerTable.store(f.controller->GetActiveSlotTable()); };

    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Async", ids, values), Request(true)));
    f.Loader().WaitUntilIdle();
    // outcomes and the recorder's entries are plain containers filled during the load, so they are
    // read only after the wait.
    EXPECT_EQ(outcomes, std::vector<int>{Dz::kPresetLoaded});
    // The preset names two parameters but only ids[0] has a listener, hence a single entry.
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_TRUE(recorder.heard[0].worker);
    EXPECT_EQ(recorder.heard[0].origin, 4);
    // The notification comes after the exchange: the worker addresses the current set again.
    EXPECT_EQ(workerTable.load(), 0);
    EXPECT_EQ(f.controller->GetActiveSlotTable(), 0);
    // The answer is about the calling thread, and this is the test's own.
    EXPECT_FALSE(AsyncPresetLoader::IsWorkerThread());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_FLOAT_EQ(f.Value(ids[i]), values[i]);
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Async");
    // Listener calls can come by way of the message thread, so the counts are compared only after
    // the loop has run.
    DeliverPostedMessages();
    EXPECT_EQ(listener.changed, 1);
    EXPECT_GE(listener.loadsDone, 1);
    f.Manager().RemoveListener(&listener);
}

TEST(PresetManager, ASynchronousLoadIsAppliedOptimizedAndTheWorkersInFull)
{
    using Mode = Dz::IPresetParamWrapper::ApplyMode;
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Async", ids, {0.5f}), Request(true)));
    f.Loader().WaitUntilIdle();
    // The wrapper keeps the mode of the last load, so it can still be read afterwards. Loading on
    // the worker first shows that the synchronous load really switches away from Full.
    EXPECT_EQ(f.Manager().GetParamWrapper().GetApplyMode(), Mode::Full);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Sync", ids, {0.25f}), Request(false)));
    EXPECT_EQ(f.Manager().GetParamWrapper().GetApplyMode(), Mode::Optimized);
}

TEST(PresetManager, NewestAsynchronousRequestWins)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(f.Manager().ApplyLoadedPreset(MakePreset(f, "Queued " + std::to_string(i), ids, {0.1f * i}),
                                                  Request(true)));
    f.Loader().WaitUntilIdle();
    // The fifth request carries 0.1 * 5 = 0.5. Whichever of the earlier four were carried out or
    // passed over, this value and its name must be the ones that remain.
    EXPECT_FLOAT_EQ(f.Value(ids[0]), 0.5f);
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Queued 5");
    EXPECT_FALSE(f.Loader().IsBusy());
}

// An asynchronous load posts its sample checks to the message thread; a
// controller the host releases before they run is gone at once.
TEST(PresetManager, AControllerReleasedWhileItsLoadsMessagesWaitIsGoneAtOnce)
{
    // Other controllers may be alive in the process, so the test compares with the count from
    // before the fixture and does not expect zero.
    const int before = BaseControllerInitFirst::InstanceCount();
    {
        Fixture f;
        const std::vector<uint32_t> ids = PlainPresetParams(1);
        ASSERT_TRUE(f.Manager().ApplyLoadedPreset(MakePreset(f, "Queued", ids, {0.25f}), Request(true)));
        // This waits for the worker only. The test does not run the message loop before the
        // controller is released.
        f.Loader().WaitUntilIdle();
    }
    EXPECT_EQ(BaseControllerInitFirst::InstanceCount(), before);
    DeliverPostedMessages(); // the waiting messages find no controller
}

// Automation that reaches process() while a preset loads goes to the engine as
// any other block's does; nothing of it is kept and applied again at the end of
// the load, so the controller holds the preset's values afterwards.
TEST(PresetManager, AutomationDuringLoadIsNotReplayedAfterIt)
{
    Fixture f;
    ASSERT_NE(f.Engine(), nullptr);
    f.StartProcessing();
    f.ProcessBlock();
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    const uint32_t automated = ids[1];
    Recorder recorder(&f.Manager());
    f.controller->GetParameterRegistry()->RegisterParamListener(ids[0], &recorder);
    bool blockDuringLoad = false;
    // The callback on ids[0] runs a block in the middle of the load and automates ids[1] to 0.875,
    // while the preset holds 0.125 for it.
    recorder.onHeard = [&](uint32_t) {
        blockDuringLoad = f.Manager().IsPresetLoading();
        f.changes.queues[0].id = automated;
        f.changes.queues[0].value = 0.875;
        f.changes.count = 1;
        f.ProcessBlock();
        // The change is taken out again so that the block after the load carries no automation.
        // Any later trace of 0.875 in the controller would then come from a replay.
        f.changes.count = 0;
    };
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Automated", ids, {0.25f, 0.125f}), Request(true)));
    f.Loader().WaitUntilIdle();
    f.ProcessBlock();
    // False if the callback never ran or ran outside the load, in which case the comparisons below
    // would prove nothing.
    ASSERT_TRUE(blockDuringLoad);
    EXPECT_FLOAT_EQ(f.Value(ids[0]), 0.25f);
    // The two sides are expected to differ: the controller holds the preset's 0.125, and the
    // engine holds the 0.875 from the block it processed during the load.
    EXPECT_FLOAT_EQ(f.Value(automated), 0.125f);
    float engineValue = -1.0f;
    std::optional<uint32_t> index = f.EngineIndex(automated);
    ASSERT_TRUE(index);
    ASSERT_TRUE(f.Engine()->GetParameterValue(*index, &engineValue));
    EXPECT_NEAR(engineValue, 0.875f, 1e-6f);
}

TEST(PresetManager, FailedLoadLeavesCurrentPresetAndParametersUntouched)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    // This is the baseline: after all the failures below, its name and the values 0.3 and 0.4 must
    // still be in place.
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Good", ids, {0.3f, 0.4f}), Request(false)));

    // An instrument without a description, synchronously and asynchronously.
    Dz::PresetData foreign = MakePreset(f, "Foreign", ids, {0.9f, 0.9f});
    foreign.id.instrumentId = 42;
    EXPECT_FALSE(f.Manager().LoadPresetFromData(foreign, Request(false)));
    std::vector<int> outcomes;
    f.Loader().SetCompletionHandler([&](const Dz::PresetLoadRequest&, int outcome) { outcomes.push_back(outcome); });
    // True only means that the request was queued. The failure of an asynchronous load is known
    // through the completion handler alone.
    EXPECT_TRUE(f.Manager().LoadPresetFromData(foreign, Request(true)));
    f.Loader().WaitUntilIdle();
    EXPECT_EQ(outcomes, std::vector<int>{Dz::kPresetNotLoaded});

    // Files: damaged, missing; read on the caller's thread and on the worker.
    testsupport::TempFolder temp;
    const std::filesystem::path folder = temp.path;
    const std::filesystem::path damaged = folder / "Damaged";
    {
        std::ofstream out(damaged);
        // The text breaks off inside an entry: each name follows its length, as 14 does for
        // AmpEnvs_Attack, but the last one announces 13 characters and only the six of AmpEnv are
        // there.
        out << "22 serialization::archive 10 0 1 0 0 33 0 0 0 14 AmpEnvs_Attack 4.99e-03 13 AmpEnv";
    }
    Dz::PresetLoadRequest request;
    request.path = damaged;
    EXPECT_EQ(f.Manager().Load(request), Dz::kPresetNotLoaded);
    request.path = folder / "Missing";
    // A missing file has its own result, so a caller can tell it from one that exists but cannot
    // be read.
    EXPECT_EQ(f.Manager().Load(request), Dz::kPresetFileNotFound);
    request.path = damaged;
    request.async = true;
    // The handler set above still appends to this vector, so the outcome of the foreign preset is
    // removed first.
    outcomes.clear();
    EXPECT_EQ(f.Manager().Load(request), Dz::kPresetLoaded); // queued
    f.Loader().WaitUntilIdle();
    EXPECT_EQ(outcomes, std::vector<int>{Dz::kPresetNotLoaded});

    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Good");
    EXPECT_FLOAT_EQ(f.Value(ids[0]), 0.3f);
    EXPECT_FLOAT_EQ(f.Value(ids[1]), 0.4f);
    EXPECT_FALSE(f.Manager().IsPresetLoading());
}

// The product is one instrument with no multi form: a conversion is refused
// and the current preset and its values stay.
TEST(PresetManager, ConversionsBetweenSingleAndMultiAreRefused)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Single", ids, {0.3f}), Request(false)));
    EXPECT_FALSE(f.Manager().ConvertSingleToMulti(true));
    EXPECT_FALSE(f.Manager().ConvertSingleToMulti(false));
    EXPECT_FALSE(f.Manager().ConvertMultiToSingle());
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Single");
    EXPECT_EQ(f.Manager().GetCurrentPresetId().mode, 0);
    // A refused conversion must not count as an edit either.
    EXPECT_FALSE(f.Manager().IsCurrentPresetModified());
    EXPECT_FLOAT_EQ(f.Value(ids[0]), 0.3f);
}

TEST(PresetManager, FactoryPresetFileLoadsThroughTheAsynchronousLoader)
{
    Fixture f;
    // The path starts from the source folder, so the test does not depend on the directory it is
    // run from.
    const std::filesystem::path file =
        std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/presets/Kestrolyn One/Factory/Factory/Bell Keys";
    Dz::PresetData expected;
    // The test reads the file itself as well, and these values are what the load is measured
    // against.
    ASSERT_TRUE(Dz::PresetData::ReadPresetFile(file, expected, 3));
    Dz::PresetLoadRequest request;
    request.path = file;
    request.async = true;
    ASSERT_EQ(f.Manager().Load(request), Dz::kPresetLoaded);
    f.Loader().WaitUntilIdle();
    EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Bell Keys");
    size_t checked = 0;
    // A name can also belong to an internal parameter. Its index has kInternalParamBit set and
    // would run far past the end of the VST descriptors read below.
    for (const auto& [name, value] : expected.values)
        if (std::optional<uint32_t> index = ProductTable().FindParamIndex(name); index && *index < kInternalParamBit)
        {
            const ParamDescriptor& d = ProductTable().mVstParamDescriptors[*index];
            // Parameters that a load ignores or resets need not end up at the file's value, and
            // those without a float default cannot be compared as floats.
            if (d.HasFlag(IgnoreOnLoad) || d.HasFlag(ResetOnLoad) || !d.mDefaultValue.IsFloat())
                continue;
            EXPECT_FLOAT_EQ(f.Value(*index), value) << name;
            ++checked;
        }
    // Without this, a file whose names all failed to match would pass with nothing compared.
    EXPECT_GT(checked, 20u);
}

TEST(PresetManager, BuildPresetFromParametersKeepsWhatTheFilterModeAsks)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Built", ids, {0.4375f}), Request(false)));
    PresetParamWrapper& wrapper = f.Manager().GetParamWrapper();

    // A parameter that host state does not keep, planted in the current preset.
    const InstrumentParamDesc& table = ProductTable();
    std::string stateless;
    for (const ParamDescriptor& d : table.mVstParamDescriptors)
        if (!d.HasFlag(SavedInState) && d.mDefaultValue.IsFloat())
        {
            stateless = d.mName;
            break;
        }

    Dz::PresetData out;
    wrapper.SetFilterMode(0, 0);
    // Mode 0 filters nothing, so the build must yield one entry, float or string, for each VST and
    // each internal descriptor.
    ASSERT_TRUE(wrapper.BuildPresetFromParameters(out, 0));
    EXPECT_EQ(out.id.name, "Built");
    ASSERT_TRUE(out.GetValue(f.Name(ids[0])));
    EXPECT_FLOAT_EQ(*out.GetValue(f.Name(ids[0])), 0.4375f);
    EXPECT_EQ(out.values.size() + out.strings.size(),
              table.mVstParamDescriptors.size() + table.mInternalParamDescriptors.size());

    // The mode is a mask with one bit per flag, at the position given by the flag's value.
    // SavedInState is 0, so 1u << 0 gives the 1 read back below.
    wrapper.SetFilterMode(1u << SavedInState, 0);
    EXPECT_EQ(wrapper.GetFilterMode(), 1u);
    Dz::PresetData stateOnly;
    ASSERT_TRUE(wrapper.BuildPresetFromParameters(stateOnly, 0));
    ASSERT_TRUE(stateOnly.GetValue(f.Name(ids[0])));
    // An entry must be present exactly when the parameter is both saved in state and a float.
    // Checking both directions catches values that are missing as well as values that slipped
    // through.
    for (const ParamDescriptor& d : table.mVstParamDescriptors)
        EXPECT_EQ(stateOnly.GetValue(d.mName).has_value(), d.HasFlag(SavedInState) && d.mDefaultValue.IsFloat())
            << d.mName;
    // The name stays empty if each float parameter is saved in state, and then there is nothing to
    // look for.
    if (!stateless.empty())
    {
        EXPECT_FALSE(stateOnly.GetValue(stateless));
    }
    // Parts without an instrument add nothing.
    Dz::PresetData part;
    ASSERT_TRUE(wrapper.BuildPresetFromParameters(part, 1));
    // Part 1 contributes nothing, so what is left are the values of the current preset.
    EXPECT_EQ(part.values, f.Manager().GetCurrentPresetData().values);
}

// A preset built before any state save holds what a state holds: the
// parameters saved in state, whatever the host did before.
TEST(PresetManager, APresetBuiltBeforeAnyStateSaveKeepsOnlyWhatTheStateKeeps)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Early", ids, {0.4375f}), Request(false)));
    Dz::PresetData early;
    // No filter mode is set in this test, because the mode the wrapper starts with is what is
    // being examined.
    ASSERT_TRUE(f.Manager().GetParamWrapper().BuildPresetFromParameters(early, 0));
    ASSERT_TRUE(early.GetValue(f.Name(ids[0])));
    size_t left = 0;
    for (const ParamDescriptor& d : ProductTable().mVstParamDescriptors)
        if (d.mDefaultValue.IsFloat() && !d.HasFlag(SavedInState))
        {
            EXPECT_FALSE(early.GetValue(d.mName)) << d.mName;
            ++left;
        }
    // The loop would also pass if it found no such parameter, so the test insists on more than
    // 100.
    EXPECT_GT(left, 100u);

    Steinberg::MemoryStream stream;
    // The stream's content is not used. Only what saving a state does to the wrapper matters, and
    // the second build must match the first.
    ASSERT_EQ(f.controller->getState(&stream), Steinberg::kResultOk);
    Dz::PresetData later;
    ASSERT_TRUE(f.Manager().GetParamWrapper().BuildPresetFromParameters(later, 0));
    EXPECT_EQ(early.values, later.values);
}

TEST(PresetManager, ModifiedMarkEventsAndHardwareFilterDisplay)
{
    Fixture f;
    CountingListener listener;
    f.Manager().AddListener(&listener);
    // The start's default preset is current: its mark is heard.
    f.Manager().MarkPresetModified(-1, 0, -1);
    EXPECT_EQ(listener.identity_changed, 1);
    EXPECT_EQ(f.Manager().GetCurrentPresetModifiedByte(), 1);
    // The load clears the mark and does not itself count as an identity change: the count is 1
    // before it and reaches 2 only with the next mark.
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Marked", PlainPresetParams(1), {0.5f}), Request(false)));
    EXPECT_FALSE(f.Manager().IsCurrentPresetModified());
    f.Manager().MarkPresetModified(static_cast<int32_t>(PlainPresetParams(1)[0]), 0, 3);
    EXPECT_TRUE(f.Manager().IsCurrentPresetModified());
    EXPECT_EQ(listener.identity_changed, 2);
    EXPECT_EQ(listener.lastName, "Marked");
    f.Manager().RemoveListener(&listener);

    f.Manager().LogUsageEvent("CC Program Change", "Preset", 1);
    const std::string events = f.Manager().GetEventsJson();
    // The entries are searched for piece by piece because the time stamp differs from run to run.
    EXPECT_NE(events.find("\"Category\":\"CC Program Change\""), std::string::npos);
    EXPECT_NE(events.find("\"Event\":\"Preset\""), std::string::npos);
    EXPECT_NE(events.find("\"rev\":1"), std::string::npos);
    EXPECT_NE(events.find("\"ts\":"), std::string::npos);
    // An entry that cannot be added is dropped with its name and the error.
    {
        testsupport::LogCapture log("stats debug\n");
        // The text is not valid JSON. The event must leave the list exactly as it was, which the
        // comparison of the whole string below shows.
        f.Manager().RecordEvent("Preset", "Liked", "{not json", 1);
        // Whether the line is logged depends on the active level, so it is looked for only when
        // that level is on. The event must be dropped in either case.
        if (testsupport::LogCapture::Active("stats", 3))
        {
            EXPECT_EQ(log.Matching(3, "Error while adding stats Liked : ").size(), 1u);
        }
        EXPECT_EQ(f.Manager().GetEventsJson(), events);
    }

    if (std::optional<uint32_t> display = f.controller->GetParameterRegistry()->GetReservedInternalParamId(12, 0))
    {
        const int32_t items = f.controller->GetParameterRegistry()->GetParamInterface(*display).GetNbItems();
        f.Manager().ResetHardwareFilterDisplay(items - 1);
        // The parameter holds a normalized value: with five items, index 4 becomes 1 and index 0
        // becomes 0. With a single item the last index is also the first, so 0 is expected.
        EXPECT_FLOAT_EQ(f.controller->GetParameterRegistry()->GetParamInterface(*display).GetValue().GetFloat(),
                        items > 1 ? 1.0f : 0.0f);
        f.Manager().ResetHardwareFilterDisplay(0);
        EXPECT_FLOAT_EQ(f.controller->GetParameterRegistry()->GetParamInterface(*display).GetValue().GetFloat(), 0.0f);
    }
}

// A playlist load keeps the sound it replaces. This product declares no
// playlist position parameter: mirroring the row changes no parameter.
TEST(PresetManager, APlaylistLoadKeepsTheSoundItReplaces)
{
    Fixture f;
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_TRUE(f.Manager().LoadPresetFromData(MakePreset(f, "Before", ids, {0.4375f}), Request(false)));
    f.Manager().PrepareForPlaylistLoad(0);
    EXPECT_EQ(f.Manager().GetBeforePlaylistLoad().preset.id.name, "Before");
    EXPECT_EQ(f.Manager().GetBeforePlaylistLoad().preset.values, f.Manager().GetCurrentPresetData().values);
    // No playlist entry has been loaded before, so the kept sound belongs to none.
    EXPECT_TRUE(f.Manager().GetBeforePlaylistLoad().entryUuid.empty());

    EXPECT_EQ(f.controller->FindParamIdByName(0, PresetManager::kPlaylistPositionParamName), kNoParamId);
    Dz::PresetData before;
    // The parameters are gathered before and after the call, and comparing the two sets shows a
    // change in any value the build keeps.
    ASSERT_TRUE(f.Manager().GetParamWrapper().BuildPresetFromParameters(before, 0));
    f.Manager().SetPlaylistPosition(3.0f);
    Dz::PresetData after;
    ASSERT_TRUE(f.Manager().GetParamWrapper().BuildPresetFromParameters(after, 0));
    EXPECT_EQ(before.values, after.values);
    // Both sides must be the same object. The cast brings the controller's pointer to the
    // interface type the manager returns.
    EXPECT_EQ(f.Manager().GetOutputHWManager(),
              static_cast<Dz::IOutputHWManager*>(f.controller->GetOutputHWManager()));
}

TEST(IPresetManager, MissingWrapperAndBrowserControllerRaiseTheirErrors)
{
    // Adds nothing to the interface, so the test meets the base class's own answers with neither a
    // wrapper nor a browser controller set.
    class Bare : public Dz::IPresetManager
    {
    };
    Bare bare;
    try
    {
        bare.CheckPresetParamWrapper();
        ADD_FAILURE() << "no exception";
    }
    catch (const Vellmar::CException& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("You need to define a mPresetParamWrapper to use this function ", 0),
                  0u);
    }
    try
    {
        // GetBrowserController throws where FindBrowserController returns null, so code that can
        // do without a browser, such as GetUndoPresetBrowser, asks with the latter.
        bare.GetBrowserController();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_EQ(bare.FindBrowserController(), nullptr);
    EXPECT_FALSE(bare.IsPresetLoading());
    // The base class's own Load carries nothing out and reports that no preset was loaded.
    EXPECT_EQ(bare.Load(Dz::PresetLoadRequest{}), Dz::kPresetNotLoaded);

    Fixture f;
    EXPECT_NO_THROW(f.Manager().CheckPresetParamWrapper());
}

TEST(IPresetManager, TheCurrentPresetIsCopiedForARevisionOnlyAfterItWasReplaced)
{
    class Bare : public Dz::IPresetManager
    {
    };
    Bare bare;
    Dz::PresetData preset;
    preset.id.name = "First";
    bare.SetCurrentPreset(preset, 0);
    // The caller keeps this number between calls, and each call that hands out a preset moves it
    // on. Starting from 0 the first call yields a copy, and the second finds nothing newer.
    uint64_t revision = 0;
    const std::optional<Dz::PresetData> first = bare.GetCurrentPresetDataIfReplaced(revision);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id.name, "First");
    EXPECT_FALSE(bare.GetCurrentPresetDataIfReplaced(revision).has_value());

    preset.id.name = "Second";
    bare.SetCurrentPreset(preset, 0);
    const std::optional<Dz::PresetData> second = bare.GetCurrentPresetDataIfReplaced(revision);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->id.name, "Second");

    // Clearing counts as a replacement too: the caller receives an empty preset once and then
    // nothing more.
    bare.ClearCurrentPreset();
    const std::optional<Dz::PresetData> cleared = bare.GetCurrentPresetDataIfReplaced(revision);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_TRUE(cleared->id.name.empty());
    EXPECT_FALSE(bare.GetCurrentPresetDataIfReplaced(revision).has_value());
}

// Readers on other threads hold the current record while the owner replaces
// it: each reader sees a whole record (name and value written together), and
// a record once handed out never changes.
TEST(IPresetManager, SharedCurrentPresetIsReadWhileReplacedThreaded)
{
    class Bare : public Dz::IPresetManager
    {
    };
    Bare bare;
    uint64_t revision = 0;
    const std::shared_ptr<const Dz::PresetData> initial = bare.GetCurrentPresetSharedIfReplaced(revision);
    // A new manager already has a record. It is empty but not null, so readers can follow the
    // pointer before any preset has been set.
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(bare.GetCurrentPresetSharedIfReplaced(revision), nullptr);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            while (!done.load())
            {
                const std::shared_ptr<const Dz::PresetData> current = bare.GetCurrentPresetShared();
                auto value = current->values.find("Cutoff");
                // Preset 57 is named "57" and has Cutoff 57, so the two must agree in whatever
                // record a reader gets. The empty first record gives -1 on both sides. A mix of
                // two records would differ and be counted.
                const float expected = current->id.name.empty() ? -1.0f : std::stof(current->id.name);
                const float seen = value == current->values.end() ? -1.0f : value->second;
                if (seen != expected)
                    torn.fetch_add(1);
            }
        });
    // Taken before the first replacement, so it still has to be empty after 200 of them: replacing
    // swaps in another record and does not write into this one.
    const std::shared_ptr<const Dz::PresetData> held = bare.GetCurrentPresetShared();
    for (int i = 0; i < 200; ++i)
    {
        Dz::PresetData preset;
        preset.id.name = std::to_string(i);
        preset.values["Cutoff"] = static_cast<float>(i);
        bare.SetCurrentPreset(preset, 0);
    }
    // The readers use bare, done and torn by reference, so they are stopped and joined before the
    // result is read and before these locals go away.
    done.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_TRUE(held->id.name.empty());
    // revision still stands at the first record, yet the 200 replacements yield a single record,
    // the newest. The loop counts from 0, so its name is 199.
    const std::shared_ptr<const Dz::PresetData> last = bare.GetCurrentPresetSharedIfReplaced(revision);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id.name, "199");
    EXPECT_EQ(bare.GetCurrentPresetData().values.at("Cutoff"), 199.0f);
}

// The editor's named values (the tour's one-time offer among them) are the
// slot's preferences file: a saved one comes back in the next instance.
TEST(PresetManager, APreferenceValueSavedByOneInstanceComesBackInTheNext)
{
    testsupport::TempFolder root;
    // Declared after the folder and therefore ended before it, so the variable does not outlast
    // the directory it points to.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", root.path};
    const std::string resources = root.path + "/Vellmar/Inst/resources";
    float value = 7.0f;
    {
        Fixture f;
        Preferences& preferences = *f.controller->GetMutableSlotRecord(0, false).mPreferences;
        preferences.SetFolder(resources);
        // A value that is not stored gives false and leaves the caller's variable alone. The 7 is
        // never stored, so it would show an overwrite.
        EXPECT_FALSE(f.Manager().GetPreferenceValue("StartTutoOnLaunch", value, 0));
        EXPECT_EQ(value, 7.0f);
        f.Manager().SetPreferenceValue("StartTutoOnLaunch", 1.0f, false, 0);
        ASSERT_TRUE(f.Manager().GetPreferenceValue("StartTutoOnLaunch", value, 0));
        EXPECT_EQ(value, 1.0f);
        // The 1 above was stored without a save and this 0 with one, so the next instance must
        // read 0. The first instance ends with this block, which leaves only the file to carry the
        // value.
        f.Manager().SetPreferenceValue("StartTutoOnLaunch", 0.0f, true, 0);
    }
    Fixture next;
    Preferences& preferences = *next.controller->GetMutableSlotRecord(0, false).mPreferences;
    preferences.SetFolder(resources);
    // The fixture has already started when the folder is set, so the file has to be read
    // explicitly.
    ASSERT_TRUE(preferences.Load());
    value = 7.0f;
    ASSERT_TRUE(next.Manager().GetPreferenceValue("StartTutoOnLaunch", value, 0));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(next.Manager().GetPreferenceValue("StartTutoOnLaunch", value, 3)); // no such slot
}

namespace {

// A product controller whose main slot's preferences lie in the per-user
// folder of the instrument of resources, set before it starts, as the
// plug-in's own start sets them.
struct StartedOnPreferences
{
    explicit StartedOnPreferences(const std::string& resources)
    {
        LoadProductDescription();
        controller.reset(new TestController());
        // The folder is set before initialize(), because the start reads the preferences from it.
        // The test below never calls Load() on the second instance.
        controller->GetMutableSlotRecord(0, false).mPreferences->SetFolder(resources);
        initializeResult = controller->initialize(&host);
    }
    // terminate() is the counterpart of initialize() and has to run while the controller and the
    // host both still exist.
    ~StartedOnPreferences() { controller->terminate(); }
    PresetManager& Manager() { return *controller->GetPresetManager(); }

    // Declared before the controller and therefore destroyed after it, so the host the controller
    // was initialized with stays valid to the end.
    TestHostApplication host;
    std::unique_ptr<TestController, ControllerDeleter> controller;
    // Holds a failure until initialize() has answered, so a test cannot take an unfinished start
    // for a good one.
    Steinberg::tresult initializeResult = Steinberg::kResultFalse;
};

} // namespace

// The editor's texts (the sound-designer export folder, the skin) are the
// main slot's preferences file: a text stored without a save is not written,
// one saved is, and the next instance reads it back when it starts.
TEST(PresetManager, AGuiTextSavedByOneInstanceIsReadBackWhenTheNextStarts)
{
    testsupport::TempFolder root;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", root.path};
    const std::string resources = root.path + "/Vellmar/Inst/resources";
    const std::string exportKey = "SoundDesign_export_folder_path";
    const std::string folder = root.path + "/exports";
    // The text stops after the value's closing quote, so the search does not depend on how the
    // element goes on.
    const std::string element = "<guiStr name=\"" + exportKey + "\" value=\"" + folder + "\"";
    auto fileText = [&](const StartedOnPreferences& instance) {
        // The file is read afresh for each check. One that does not exist yields an empty text, so
        // the check for an unsaved value holds in that case too.
        std::ifstream file(instance.controller->GetSlotRecord(0, false).mPreferences->GetFilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    {
        StartedOnPreferences first(resources);
        ASSERT_EQ(first.initializeResult, Steinberg::kResultOk);
        std::string value = "untouched";
        EXPECT_FALSE(first.Manager().GetGUIValue(exportKey, value, 0));
        EXPECT_EQ(value, "untouched");
        first.Manager().SetGUIValue(exportKey, folder, false, 0);
        ASSERT_TRUE(first.Manager().GetGUIValue(exportKey, value, 0));
        EXPECT_EQ(value, folder);
        EXPECT_EQ(fileText(first).find(exportKey), std::string::npos) << "stored without a save";
        // The editor reloads the file when it opens: the unsaved text stays this instance's.
        first.controller->GetMutableSlotRecord(0, false).mPreferences->Load();
        ASSERT_TRUE(first.Manager().GetGUIValue(exportKey, value, 0));
        EXPECT_EQ(value, folder);
        // The same text is stored again, now with the save, so the file is the only thing that
        // changes.
        first.Manager().SetGUIValue(exportKey, folder, true, 0);
        EXPECT_NE(fileText(first).find(element), std::string::npos) << fileText(first);
    }
    // The first instance is gone by now, so the text can reach this one only through the file.
    StartedOnPreferences next(resources);
    std::string value;
    ASSERT_TRUE(next.Manager().GetGUIValue(exportKey, value, 0));
    EXPECT_EQ(value, folder);
    EXPECT_FALSE(next.Manager().GetGUIValue(exportKey, value, 3)); // no such slot
}
