// After a preset load the engines and the slot's behaviours hear the loaded
// values; during a smooth transition the prepared engine is bound before the
// audio thread swaps it in.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace presettest;

// A behaviour of the slot: what it heard.
struct RecordingBehaviour : IParamAction
{
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        heard.push_back({id, value.IsFloat() ? value.GetFloat() : -2.0f, origin});
    }
    struct Heard
    {
        uint32_t id;
        float value;
        int32_t origin;
    };
    std::vector<Heard> heard;
};

TEST(EngineRebind, ALoadedPresetReachesTheEngineAndTheSlotsBehaviours)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        Fixture f;
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        ASSERT_NE(f.Engine(), nullptr);
        // A parameter that presets do not carry (nor the load drives, as it
        // does "PresetLoading"): the load's own notification skips it.
        std::optional<uint32_t> unsaved;
        const InstrumentParamDesc& table = ProductTable();
        for (uint32_t i = 0; i < table.mVstParamDescriptors.size() && !unsaved; ++i) {
            const ParamDescriptor& d = table.mVstParamDescriptors[i];
            if (d.mDefaultValue.IsFloat() && !d.HasFlag(SavedInPreset) && !d.mIsMidiControllerParam &&
                i < table.mFirstMIDIHelper && d.mName != "PresetLoading")
                unsaved = i;
        }
        ASSERT_TRUE(unsaved);
        auto behaviour = std::make_shared<RecordingBehaviour>();
        f.controller->GetParameterNotifier()->AddListener(*unsaved, behaviour.get(), false);
        f.controller->GetMutableSlotRecord(0, false).mParamActions.push_back(behaviour);

        const std::vector<uint32_t> ids = PlainPresetParams(3);
        ASSERT_EQ(ids.size(), 3u);
        Dz::PresetData preset;
        preset.id.name = "Rebind";
        preset.id.bankName = "Tests";
        preset.id.instrumentId = kProductInstrumentId;
        const float values[] = {0.125f, 0.625f, 0.875f};
        for (size_t i = 0; i < ids.size(); ++i)
            preset.SetValue(f.Name(ids[i]), values[i]);
        Dz::PresetLoadRequest request;
        request.async = async;
        ASSERT_TRUE(f.Manager().LoadPresetFromData(preset, request));
        f.Loader().WaitUntilIdle();

        // No block was rendered: the engine heard the values from the load itself.
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_NEAR(EngineValue(f, ids[i]), values[i], 1e-6f) << f.Name(ids[i]);
        bool refreshed = false;
        for (const auto& heard : behaviour->heard)
            refreshed = refreshed || (heard.id == *unsaved && heard.origin == ToInt(NotificationType::PresetLoaded) &&
                                      heard.value == f.controller->GetParamValue(*unsaved));
        EXPECT_TRUE(refreshed) << "the behaviour hears what it watches after the load";
        f.controller->GetParameterNotifier()->RemoveListener(*unsaved, behaviour.get());
    }
}

// The three-processor test content with an instrument of its own on the
// main (echo) slot, whose "Gain" the content gives 0.25.
constexpr uint32_t kRebindInstrument = 77795; // no other test uses it

void FillRebindInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kRebindInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    ParamDescriptor gain;
    gain.mName = gain.mDisplayName = gain.mProcessorParamName = "Gain";
    gain.mProcessorInstanceId = 0;
    gain.mDefaultValue = ::ParamValue(0.25f);
    table.AddParamDescriptor(true, gain, 0);
    testhost::AddCpuParameter(table);
}

class TransitionController : public BaseController, public testhost::ProcessBlock
{
public:
    TransitionController()
    {
        FillRebindInstrument();
        mSlotRecords[0].mInstrumentId = kRebindInstrument;
        GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kRebindInstrument));
        CreateEngineHosting(testengines::ThreeProcessors(), testengines::Folder());
        for (uint32_t slot = 1; slot < Manager().GetSlotCount(); ++slot)
            Manager().PutProcessorInstanceInSlot(Manager().ActiveSlot(slot), static_cast<int32_t>(slot), 0);
        Manager().mTransitionKind = 1;
        for (uint32_t slot = 0; slot < 3; ++slot) {
            if (slot != 0)
                mSlotRecords[slot].mInstrumentId = 91;
            mSlotRecords[slot].currentEngineId = static_cast<int32_t>(10 + slot);
        }
        mInitialized = true;
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 4096, 48000.0};
        setupProcessing(setup);
        mProcessStarted.store(true);
    }
    void Render(uint32_t frames)
    {
        data.numSamples = static_cast<Steinberg::int32>(frames);
        process(data);
        events.events.clear();
    }
    // The loaded value of a parameter, as a preset sets it: not sent anywhere.
    void SetLoadedValue(uint32_t id, float value)
    {
        if (GetParameterRegistry()->FindParamInterface(id) == nullptr)
            GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kRebindInstrument));
        auto* parameter = dynamic_cast<BaseParameter*>(GetParameterRegistry()->FindParamInterface(id));
        ASSERT_NE(parameter, nullptr);
        parameter->SetValue(::ParamValue(value), 2, 0);
    }
    PlugInsManager& Manager() { return *mPlugInsManager; }
    SlotRecord& Record(uint32_t slot) { return mSlotRecords[slot]; }
};

using ControllerTesting::Releaser;

// Renders blocks on this thread (the audio thread) until the loader's steps return; their result.
bool RenderWhileLoading(TransitionController& c, std::future<bool>& loader)
{
    while (loader.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    {
        c.Render(512);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return loader.get();
}

TEST(EngineRebind, AnExchangeOfTheMainSlotDropsWhatWasQueuedForItsEngine)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ProcessDataManager& queues = *f.controller->GetProcessDataManager();
    // The initial sound's values, not yet taken by a block, and one more.
    const std::vector<uint32_t> ids = PlainPresetParams(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(queues.PushPresetValue(0, ids[0], 0.5f));
    ASSERT_GT(queues.PendingPresetValues(0), 1u);
    f.controller->SwapSlotTables(0, 0);
    EXPECT_EQ(queues.PendingPresetValues(0), 0u);
}

TEST(EngineRebindThreaded, APreparedMainEngineOfASmoothTransitionPlaysTheSlotsValues)
{
    std::unique_ptr<TransitionController, Releaser> controller(new TransitionController());
    TransitionController& c = *controller;
    c.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        c.Render(512);
    ASSERT_GT(c.left[511], 0.0f);

    // The new main engine as it was made: "Gain" 0.9.
    SlotEntry& prepared = c.Manager().IncomingSlot(0);
    ASSERT_TRUE(c.Manager().PutProcessorInstanceInSlot(prepared, 0, 0));
    prepared.handler->GetProcessor()->SetParameterValue(0, 0.9f);
    PlugInHandler* fresh = prepared.handler.get();
    c.Record(0).swapNeeded = true;
    c.SwapSlotTables(0, 0);
    ASSERT_EQ(c.Manager().IncomingSlot(0).handler.get(), fresh) << "a smooth transition swaps it in later";
    float gain = -1.0f;
    ASSERT_TRUE(fresh->GetParameterValue(0, gain));
    EXPECT_FLOAT_EQ(gain, 0.25f) << "bound with the slot's values";

    // The audio thread takes the prepared engine; the loader then unlocks the slot.
    c.Record(0).swapNeeded = true;
    auto loader = std::async(std::launch::async, [&] { return c.SwapAllEngines({30, 0, 0}, 0); });
    ASSERT_TRUE(RenderWhileLoading(c, loader));
    ASSERT_EQ(c.Manager().ActiveSlot(0).handler.get(), fresh);
    c.SetSlotsLocked(true, 0);
    c.SetSlotsLocked(false, 0);
    c.Render(512);
    c.events.NoteOn(62, 0);
    for (int block = 0; block < 3; ++block)
        c.Render(512);
    EXPECT_FLOAT_EQ(c.left[511], 0.25f) << "both tones (0.5 each) through the new engine's gain";
    c.FinishEngineSwap();
    AudioThreadLog::GetInstance().Drain();
}

// The loader's steps around a preset that brings a new main engine: the
// outgoing engine keeps its own values while it still sounds, the incoming
// one plays the loaded values, and the prepared table is left empty.
TEST(EngineRebindThreaded, ALoadWithANewEngineSwapsItInAndOnlyTheIncomingEngineTakesTheLoadedValues)
{
    std::unique_ptr<TransitionController, Releaser> controller(new TransitionController());
    TransitionController& c = *controller;
    c.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        c.Render(512);
    ASSERT_GT(c.left[511], 0.0f);
    PlugInHandler* outgoing = c.Manager().ActiveSlot(0).handler.get();
    // A leftover of an earlier load: retired (to the engine cache) before the new one starts.
    ASSERT_TRUE(c.Manager().PutProcessorInstanceInSlot(c.Manager().IncomingSlot(0), 0, 0));

    PlugInHandler* incoming = nullptr;
    bool staleRetired = false;
    auto loader = std::async(std::launch::async, [&] {
        const bool faded = c.BeginSlotLoad(0);
        staleRetired = !c.Manager().IncomingSlot(0).HasEngine();
        // What applying the preset does: the new engine prepared, the loaded value set.
        SlotEntry& prepared = c.Manager().IncomingSlot(0);
        if (!c.Manager().PutProcessorInstanceInSlot(prepared, 0, 0))
            return false;
        incoming = prepared.handler.get();
        c.SetLoadedValue(0, 0.5f);
        c.Record(0).swapNeeded = true;
        c.SwapSlotTables(0, 0);
        const bool delivered = c.DeliverLoadedValues(0, {{0u, 0.5f}});
        return !faded && delivered;
    });
    ASSERT_TRUE(RenderWhileLoading(c, loader));
    EXPECT_TRUE(staleRetired);
    ASSERT_NE(incoming, nullptr);
    EXPECT_EQ(c.Manager().ActiveSlot(0).handler.get(), incoming);
    EXPECT_FALSE(c.Manager().IncomingSlot(0).HasEngine()) << "the prepared entries are retired";
    ASSERT_EQ(c.Manager().OutgoingSlot(0).handler.get(), outgoing) << "still sounding until the next note";
    EXPECT_EQ(c.Record(0).currentEngineId, static_cast<int32_t>(kRebindInstrument));
    EXPECT_EQ(c.Record(0).previousEngineId, 10);

    for (int block = 0; block < 2; ++block)
        c.Render(512);
    float gain = -1.0f;
    ASSERT_TRUE(outgoing->GetParameterValue(0, gain));
    EXPECT_FLOAT_EQ(gain, 0.25f) << "the fading engine keeps its own value";
    ASSERT_TRUE(incoming->GetParameterValue(0, gain));
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_GT(c.left[511], 0.0f) << "the outgoing engine still sounds";

    c.events.NoteOn(62, 0);
    for (int block = 0; block < 3; ++block)
        c.Render(512);
    EXPECT_FLOAT_EQ(c.left[511], 0.5f) << "both tones (0.5 each) through the new engine's gain";
    c.FinishEngineSwap();
    AudioThreadLog::GetInstance().Drain();
}

// Without smooth transitions the slot is faded out for the load and plays
// again afterwards.
TEST(EngineRebindThreaded, WithoutSmoothTransitionsALoadFadesTheSlotOutAndLetsItInAgain)
{
    std::unique_ptr<TransitionController, Releaser> controller(new TransitionController());
    TransitionController& c = *controller;
    c.Manager().mTransitionKind = 0;
    c.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        c.Render(512);
    const float playing = c.left[511];
    ASSERT_GT(playing, 0.0f);

    auto loader = std::async(std::launch::async, [&] { return c.BeginSlotLoad(0); });
    ASSERT_TRUE(RenderWhileLoading(c, loader)) << "the caller lets the slot in again";
    EXPECT_EQ(c.Record(0).fadeRequest.load(), ToInt(FadeRequest::Faded));
    c.Render(512);
    EXPECT_EQ(c.left[511], 0.0f) << "silent while the preset loads";
    c.EndLoadFade(0);
    c.Render(512);
    EXPECT_FLOAT_EQ(c.left[511], playing);
    AudioThreadLog::GetInstance().Drain();
}

} // namespace
