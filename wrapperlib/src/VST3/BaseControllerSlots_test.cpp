#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Params/SamplesManager.h"

#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/actions/ParamLinked.h"
#include "wrapperlib/src/actions/PresetParametersLock.h"

#include <gtest/gtest.h>

namespace EditTesting {

namespace {

void CountCall(void* counter)
{
    ++*static_cast<int*>(counter);
}

BaseController::CompletionCallback Counting(int& counter)
{
    return {&CountCall, &counter, true};
}

} // namespace

TEST(BaseControllerSlots, RenotifyVisitsMarkedSlotsWithInstruments)
{
    TestControllerPtr controller = MakeTestController();
    RecordingListener listener;
    controller->Listen(1, listener);
    int calls = 0;
    controller->mSlotRecords[0].needsNotify = true;
    controller->mSlotRecords[2].needsNotify = true;  // marked, but no instrument
    controller->RenotifySlots(0, ToInt(NotificationType::NewEditor), Counting(calls));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].origin, 2);
    EXPECT_FALSE(controller->mSlotRecords[0].needsNotify);
    EXPECT_TRUE(controller->mSlotRecords[2].needsNotify);
    EXPECT_TRUE(controller->loadedSlots.empty());

    // A type-4 pass ends the load even when the slot was not marked.
    controller->RenotifySlots(1, ToInt(NotificationType::PresetLoaded), Counting(calls));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(controller->loadedSlots, std::vector<uint32_t>{1});
    EXPECT_EQ(controller->finishedSlots, std::vector<uint32_t>{1});
}

TEST(BaseControllerSlots, PresetLoadNotifiesOnlySavedValues)
{
    struct Row
    {
        uint32_t id;
        bool changed;  // pending-change mark before the pass
        bool restoring;
        bool heard;
    };
    const Row rows[] = {
        {1, false, false, true},         {kIgnored, true, false, false},  {kNotInPreset, true, false, false},
        {kOptimized, false, false, false}, {kOptimized, true, false, true}, {kStateOnly, true, false, false},
        {kStateOnly, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + (row.restoring ? " restoring" : ""));
        TestControllerPtr controller = MakeTestController();
        BaseParameter* parameter = controller->GetParamObject(row.id);
        if (row.changed)
            parameter->SetValue(ParamValue(0.5f), 1, 0);
        else
            parameter->ClearPendingChange();
        controller->mRestoringState = row.restoring;
        RecordingListener listener;
        controller->Listen(row.id, listener);
        controller->MarkSlotAndRenotify(0, ToInt(NotificationType::PresetLoaded), {});
        EXPECT_EQ(listener.heard.size(), row.heard ? 1u : 0u);
        if (row.heard) {
            EXPECT_FALSE(parameter->HasPendingChange());
        }
    }
}

TEST(BaseControllerSlots, PartsArePulsedAroundTheirNotifications)
{
    TestControllerPtr controller = MakeTestController({1});
    RecordingListener loading;
    RecordingListener value;
    controller->Listen(1000000 + kPresetLoading, loading);
    controller->Listen(1000001, value);
    controller->MarkSlotAndRenotify(0, ToInt(NotificationType::PresetLoaded), {});
    ASSERT_EQ(loading.heard.size(), 2u);
    EXPECT_FLOAT_EQ(loading.heard[0].value, 1.0f);
    EXPECT_FLOAT_EQ(loading.heard[1].value, 0.0f);
    EXPECT_EQ(loading.heard[0].origin, 8);
    EXPECT_EQ(value.heard.size(), 1u);
    // Slot 0 gets no pulse; no part while the host state is restored.
    RecordingListener mainLoading;
    controller->Listen(kPresetLoading, mainLoading);
    controller->mRestoringState = true;
    controller->MarkSlotAndRenotify(0, ToInt(NotificationType::PresetLoaded), {});
    EXPECT_EQ(loading.heard.size(), 2u);
    EXPECT_TRUE(mainLoading.heard.empty());
}

TEST(BaseControllerSlots, CarryOverCopiesKeptValuesIntoTheLoadedSet)
{
    TestControllerPtr controller = MakeTestController({1});
    ParameterRegistry& registry = *controller->mParameterRegistry;
    // The loaded set of part 1 holds the same instrument.
    registry.SetActiveSetSelector([] { return true; });
    registry.CreateVstParameters(1, static_cast<int32_t>(kInstrument));
    registry.SetActiveSetSelector({});
    controller->mAltSlotRecords[1].mInstrumentId = kInstrument;
    ParameterRegistry::SlotRecord& playing = registry.GetSlotRecord(1, false);
    ParameterRegistry::SlotRecord& loaded = registry.GetSlotRecord(1, true);
    playing.mVstParams[1]->SetValue(ParamValue(0.7f), 1, 0);
    playing.mInternalParameters[0].SetValue(ParamValue(0.9f), 1, 0);
    playing.mVstParams[2]->SetValue(ParamValue(0.3f), 1, 0);
    playing.mVstParams[2]->ClearPendingChange();
    loaded.mVstParams[2]->SetValue(ParamValue(0.3f), 1, 0);
    EXPECT_TRUE(loaded.mVstParams[2]->HasPendingChange());

    controller->CarryOverValues(1);
    EXPECT_FLOAT_EQ(loaded.mVstParams[1]->GetValue().GetFloat(), 0.7f);
    EXPECT_DOUBLE_EQ(loaded.mVstParams[1]->getNormalized(), static_cast<double>(0.7f));
    EXPECT_TRUE(loaded.mVstParams[1]->HasPendingChange());
    EXPECT_FLOAT_EQ(loaded.mInternalParameters[0].GetValue().GetFloat(), 0.9f);
    EXPECT_FALSE(loaded.mVstParams[2]->HasPendingChange());

    // Another instrument in the loaded set: nothing is carried.
    controller->mAltSlotRecords[1].mInstrumentId = 1;
    playing.mVstParams[1]->SetValue(ParamValue(0.1f), 1, 0);
    controller->CarryOverValues(1);
    EXPECT_FLOAT_EQ(loaded.mVstParams[1]->GetValue().GetFloat(), 0.7f);
}

TEST(BaseControllerSlots, SwapExchangesTheSetsOnlyWhenAsked)
{
    TestControllerPtr controller = MakeTestController();
    ParameterRegistry& registry = *controller->mParameterRegistry;
    registry.SetActiveSetSelector([] { return true; });
    registry.CreateVstParameters(0, static_cast<int32_t>(kInstrument));
    registry.SetActiveSetSelector({});
    registry.GetSlotRecord(0, true).mHostParams[1]->SetValue(ParamValue(0.8f), 1, 0);
    controller->mAltSlotRecords[0].mInstrumentId = kInstrument;

    // Mode 0: no exchange, but the flags are consumed.
    controller->mSlotRecords[0].swapNeeded = true;
    controller->mSlotRecords[0].instrumentChanged = true;
    controller->SwapSlotTables(0, 0);
    EXPECT_FALSE(controller->mSlotRecords[0].swapNeeded);
    EXPECT_FALSE(controller->mSlotRecords[0].instrumentChanged);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.0f);

    // Mode 1: the loaded set becomes current, host parameters included.
    controller->SwapSlotTables(0, 1);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.8f);
    auto* hostParameter = controller->GetHostParameter(1);
    ASSERT_NE(hostParameter, nullptr);
    EXPECT_FLOAT_EQ(hostParameter->GetValue().GetFloat(), 0.8f);
    EXPECT_EQ(controller->getParameterCount(), static_cast<Steinberg::int32>(kFirstHelper + kMidiHelperCount));
}

TEST(BaseControllerSlots, ALoadedPartInstrumentBringsItsLocksAndLinks)
{
    TestControllerPtr controller = MakeTestController();
    SlotRecord& current = controller->mSlotRecords[1];
    SlotRecord& loaded = controller->mAltSlotRecords[1];
    current.mInstrumentId = kInstrument;
    loaded.mInstrumentId = kInstrument + 1;
    auto oldLock = std::make_shared<PresetParametersLock>(1u, controller.get());
    auto newLock = std::make_shared<PresetParametersLock>(2u, controller.get());
    auto newLink = std::make_shared<ParamLinked>(3u, std::vector<ParamLinked::LinkEntry>{}, controller.get(), false);
    current.mPresetLocks.push_back(oldLock);
    loaded.mPresetLocks.push_back(newLock);
    loaded.mLinkedParams.push_back(newLink);

    controller->SwapSlotTables(1, 1);
    EXPECT_EQ(controller->mSlotRecords[1].mInstrumentId, kInstrument + 1);
    ASSERT_EQ(controller->mSlotRecords[1].mPresetLocks.size(), 1u);
    EXPECT_EQ(controller->mSlotRecords[1].mPresetLocks[0], newLock);
    ASSERT_EQ(controller->mSlotRecords[1].mLinkedParams.size(), 1u);
    EXPECT_EQ(controller->mSlotRecords[1].mLinkedParams[0], newLink);
    EXPECT_TRUE(controller->mAltSlotRecords[1].mPresetLocks.empty()) << "the old instrument's lock is released";
    EXPECT_EQ(oldLock.use_count(), 1);
}

} // namespace EditTesting

namespace {

using namespace presettest;

// An editor-side listener as the sample-missing popup is: it follows a
// replacement and forgets a deleted manager.
struct FollowingListener : Vellmar::DuveZezorizIdo::ISamplesManager::IListener
{
    void OnSampleStatus(uint32_t, uint32_t, const std::string&) override {}
    void OnSamplesManagerDeleted(Vellmar::DuveZezorizIdo::ISamplesManager* deleted) override
    {
        events.push_back("deleted");
        if (manager == deleted)
            manager = nullptr;
    }
    void SamplesManagerReplaced(Vellmar::DuveZezorizIdo::ISamplesManager* previous,
                                Vellmar::DuveZezorizIdo::ISamplesManager* replacement) override
    {
        events.push_back("replaced");
        previous->RemoveListener(this);
        replacement->AddListener(this);
        manager = replacement;
    }
    Vellmar::DuveZezorizIdo::ISamplesManager* manager = nullptr;
    std::vector<std::string> events;
};

} // namespace

// A part's exchange hands the old samples manager's listeners to the loaded
// one only for the same instrument; after an instrument change they hear the
// old manager's deletion and none is left on it.
TEST(BaseControllerSlots, OnlyTheSameInstrumentsSamplesManagerTakesOverTheListeners)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    if (f.Manager().FindBrowserController() == nullptr)
        f.controller->CreatePresetBrowserController("", {});
    std::vector<uint32_t> sampleIds;
    const InstrumentParamDesc& table = ProductTable();
    for (uint32_t i = 0; i < table.mVstParamDescriptors.size() && sampleIds.size() < 2; ++i)
        if (table.mVstParamDescriptors[i].HasFlag(IgnoreOnLoad))
            sampleIds.push_back(i);
    ASSERT_EQ(sampleIds.size(), 2u);
    testsupport::TempFolder samples;
    const struct
    {
        const char* label;
        uint32_t loadedInstrument;
        std::vector<std::string> events;
        bool onLoaded;
    } cases[] = {
        {"same instrument", kProductInstrumentId, {"replaced"}, true},
        {"another instrument", kProductInstrumentId + 1, {"deleted"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto make = [&] {
            return std::make_shared<SamplesManager>(std::vector<uint32_t>{sampleIds[0]},
                                                    std::vector<uint32_t>{sampleIds[1]}, samples.path,
                                                    f.controller.get(), kProductInstrumentId);
        };
        SlotRecord& current = f.controller->GetMutableSlotRecord(1, false);
        SlotRecord& loaded = f.controller->GetMutableSlotRecord(1, true);
        current.mInstrumentId = kProductInstrumentId;
        loaded.mInstrumentId = c.loadedInstrument;
        current.mSamplesManager = make();
        loaded.mSamplesManager = make();
        const SamplesManager* incoming = loaded.mSamplesManager.get();
        FollowingListener listener;
        listener.manager = current.mSamplesManager.get();
        current.mSamplesManager->AddListener(&listener);

        f.controller->ExchangeSlotRecords(1);
        EXPECT_EQ(listener.events, c.events);
        EXPECT_EQ(listener.manager, c.onLoaded ? incoming : nullptr);
        EXPECT_EQ(current.mSamplesManager.get(), incoming);

        if (listener.manager != nullptr)
            listener.manager->RemoveListener(&listener);
        current.mSamplesManager.reset();
        loaded.mSamplesManager.reset();
        current.mInstrumentId = 0;
        loaded.mInstrumentId = 0;
    }
}
