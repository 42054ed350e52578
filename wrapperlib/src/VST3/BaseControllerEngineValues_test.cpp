/*
 * Checks what passes between a BaseController and the engines it hosts. Addresses of feedback
 * stream blocks are bound to data parameters, and values read back from an engine are applied as
 * edits. The other way, a slot's values are pushed to its engine, which also binds the parameters
 * to engine indices by name. The fixtures derive from BaseController, fill a shared descriptor
 * table, create a slot's parameters from it, and then bind streams or create the engine hosting.
 * The threaded tests run the read-back, host reads or binding on other threads beside the test's
 * own.
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/GUI/ZevevGuiParamController.h"
#include "duvezezorizido/src/Performance/IPerformanceManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

using namespace Vellmar::WrapperLib;

constexpr uint32_t kStreams = 9200;     // "Scope" on stream 0, "Meter" on stream 1, "Far" on stream 7
constexpr uint32_t kDuplicate = 9201;  // two parameters on stream 0
constexpr uint32_t kMissing = 9202;    // a stream entry beyond the descriptors

// Adds one internal parameter whose value is eight bytes of data, room for a 64-bit block address.
// Its id is the internal bit plus the table's present count, so the order of the calls fixes the
// ids: in kStreams "Scope" gets 0, "Meter" 1 and "Far" 2, whatever stream each names.
void AddStream(InstrumentParamDesc& table, const char* name, int32_t stream)
{
    ParamDescriptor d;
    d.mName = d.mDisplayName = name;
    d.mDefaultValue.SetData(nullptr, 8);
    d.mHasStream = true;
    d.mStream = stream;
    d.SetFlag(SavedInState, true);
    d.SetFlag(SavedInPreset, true);
    table.AddParamDescriptor(false, d, kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount()));
}

// The tables belong to a singleton shared by the tests, so each is filled only while it is empty.
// Without the count checks a second fixture would append "Scope", "Meter" and "Far" again under
// the ids 3 to 5.
void FillTables()
{
    InstrumentParamDesc& streams = InstrumentParamDescArray::GetInstance().Create(kStreams);
    if (streams.GetInternalParamCount() == 0)
    {
        AddStream(streams, "Scope", 0);
        AddStream(streams, "Meter", 1);
        AddStream(streams, "Far", 7);
    }
    InstrumentParamDesc& duplicate = InstrumentParamDescArray::GetInstance().Create(kDuplicate);
    if (duplicate.GetInternalParamCount() == 0)
    {
        AddStream(duplicate, "A", 0);
        AddStream(duplicate, "B", 0);
    }
    InstrumentParamDesc& missing = InstrumentParamDescArray::GetInstance().Create(kMissing);
    if (missing.GetInternalParamCount() == 0)
    {
        AddStream(missing, "A", 0);
        // Only internal id 0 has a descriptor here, so id 5 is an entry that binding can't
        // resolve. With the internal bit it is 0x80000005, which as a signed number is the
        // -2147483643 of the expected log line.
        missing.mStreamParamIds.insert(kInternalParamBit | 5u);
    }
}

// Needs no engine: the blocks come from a ProcessDataManager made here, so binding can be tested
// alone. Only slot 1 is given streams, two of them, which leaves stream 7 of "Far" without a
// block.
class StreamController : public BaseController
{
public:
    StreamController()
    {
        FillTables();
        mProcessDataManager = std::make_shared<ProcessDataManager>();
        mProcessDataManager->SetFeedbackStreamCount(1, 2, 48000.0f);
    }
    void CreateParameters(uint32_t slot, uint32_t instrumentId)
    {
        mSlotRecords[slot].mInstrumentId = instrumentId;
        mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrumentId));
    }
    // The block address a stream parameter holds.
    const void* Bound(uint32_t id)
    {
        // The parameter stores the address as raw bytes, so it is decoded from the value's data
        // and size. An unbound parameter decodes to null.
        const ParamValue& value = mParameterRegistry->GetParamInterface(id).GetValue();
        return Vellmar::StreamDataBlock::FromData(value.GetData(), value.GetSize());
    }
    const void* Block(uint32_t slot, uint32_t index) { return mProcessDataManager->GetFeedbackStreamBlock({slot, index}); }
};

using ControllerTesting::Releaser;

}  // namespace

TEST(BaseControllerEngineValues, AStreamParameterCarriesABlockAddressAndIsNeverSaved)
{
    ProcessDataManager streams;
    streams.SetFeedbackStreamCount(1, 2, 48000.0f);
    Vellmar::StreamDataBlock* block = streams.GetFeedbackStreamBlock({1, 1});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Rate(), 48000.0f);
    const ParamValue value = BaseController::StreamBlockValue(block);
    ASSERT_FALSE(value.IsFloat());
    ASSERT_EQ(value.GetSize(), 8u);
    EXPECT_EQ(Vellmar::StreamDataBlock::FromData(value.GetData(), value.GetSize()), block);

    FillTables();
    const InstrumentParamDesc* table = FindInstrumentParamDesc(kStreams);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mStreamParamIds.size(), 3u);
    EXPECT_TRUE(table->mInternalDataStateParams.empty()) << "flagged for the state, still not saved";
    EXPECT_TRUE(table->mInternalDataPresetParams.empty());

    // Reading by slot and index finds a stream of this instance or nothing.
    ProcessDataManager data;
    data.SetFeedbackStreamCount(1, 2, 48000.0f);
    float out[4];
    EXPECT_EQ(data.ReadFeedbackStream({1, 7}, out, 4), 0u);
    EXPECT_EQ(data.ReadFeedbackStream({9, 0}, out, 4), 0u);
}

TEST(BaseControllerEngineValues, BindingRefusesSharedStreamIdsAndStopsAtAMissingParameter)
{
    std::unique_ptr<StreamController, Releaser> controller(new StreamController);
    controller->CreateParameters(1, kStreams);
    EXPECT_NO_THROW(controller->BindEngineStreams(kStreams, 1));
    // A parameter's id is its slot times 1000000 plus its local index, with the internal bit on
    // top. "Meter" has local index 1, so in slot 1 it is 1000001.
    const uint32_t meter = kInternalParamBit | 1000001u;
    const uint32_t far = kInternalParamBit | 1000002u;
    EXPECT_EQ(controller->Bound(meter), controller->Block(1, 1)) << "the block of stream 1 of slot 1";
    EXPECT_NE(controller->Bound(meter), nullptr);
    EXPECT_EQ(controller->Bound(far), nullptr) << "stream 7 is beyond the slot's two: left unbound";
    EXPECT_NO_THROW(controller->UnbindEngineStreams(kStreams, 1));
    EXPECT_EQ(controller->Bound(meter), nullptr);

    controller->CreateParameters(2, kDuplicate);
    // Both parameters of this table name stream 0, so the bind has to throw, and getting past it
    // is itself a failure. Searching with rfind from position 0 compares only the start of the
    // message and leaves the rest of its text free.
    try
    {
        controller->BindEngineStreams(kDuplicate, 2);
        ADD_FAILURE() << "no exception";
    }
    catch (const Vellmar::CException& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Multiple streams define the same id for their \"stream\" attribute.", 0),
                  0u);
    }

    controller->CreateParameters(0, kMissing);
    testsupport::LogCapture log("parameters info\n");
    // A missing parameter is logged and not thrown, so the call stands bare: an exception here
    // would fail the test.
    controller->BindEngineStreams(kMissing, 0);
    EXPECT_EQ(log.Matching(4, "Can't send engine value to controller: param -2147483643 doesn't exist in slot 0").size(),
              1u);
}

TEST(BaseControllerEngineValues, AStreamParameterTakesItsAddressFromTheEngineOnly)
{
    std::unique_ptr<StreamController, Releaser> controller(new StreamController);
    controller->CreateParameters(1, kStreams);
    controller->BindEngineStreams(kStreams, 1);
    const uint32_t scope = kInternalParamBit | 1000000u;
    const void* bound = controller->Bound(scope);
    ASSERT_NE(bound, nullptr);

    // Any other source could name a block that is gone or was never one.
    const uint64_t forged = 0x1234;
    // Eight bytes, so the value has the right size for a stream parameter and its source is the
    // only ground for refusing it.
    const ParamValue value(&forged, sizeof forged);
    const EditSource refused[] = {EditSource::Host,           EditSource::Silent,      EditSource::Controller,
                                  EditSource::SilentLoad,     EditSource::MidiController, EditSource::MappingEdit,
                                  EditSource::OwnGesture,     EditSource::FirstRegistered};
    for (const EditSource source : refused)
    {
        SCOPED_TRACE(ToInt(source));
        // Each source gets a new capture, so the count of two stands for this round's PerformEdit
        // and PerformEditIfChanged and doesn't build up over the loop.
        testsupport::LogCapture log("parameters info\n");
        EXPECT_FALSE(controller->PerformEdit(ToInt(source), scope, value));
        EXPECT_FALSE(controller->PerformEditIfChanged(ToInt(source), scope, value));
        EXPECT_EQ(controller->Bound(scope), bound);
        EXPECT_EQ(log.Matching(4, "Stream data parameter Scope refuses a value not from the engine").size(), 2u);
    }
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::Engine), scope, BaseController::StreamBlockValue(nullptr)));
    EXPECT_EQ(controller->Bound(scope), nullptr);
}

namespace {

constexpr uint32_t kValues = 9203;  // "Level", "Meter" (read back, saved), "Mode" (read back, unsaved), internal "Blob"

// The name doubles as the processor parameter name, by which the engine's index is looked up.
// Without saved, all flags of the descriptor are cleared, not just the two for saving.
ParamDescriptor EngineParam(const char* name, float value, bool listener, bool saved)
{
    ParamDescriptor d;
    d.mName = d.mDisplayName = d.mProcessorParamName = name;
    d.mProcessorInstanceId = 0;
    d.mDefaultValue = ParamValue(value);
    d.mEngineListener = listener;
    if (!saved)
        d.mFlags = 0;
    return d;
}

// The ids are table positions and need not match the engine's indices: "Meter" is 1 here and 2 in
// the tone engine, "Mode" is 2 here and 1 there. The tests write to the engine by its own index
// and read the controller by these ids.
void FillValueTable()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kValues);
    if (table.GetVstParamCount() != 0)
        return;
    table.AddParamDescriptor(true, EngineParam("Level", 0.5f, false, true), 0);
    table.AddParamDescriptor(true, EngineParam("Meter", 0.0f, true, true), 1);
    table.AddParamDescriptor(true, EngineParam("Mode", 0.25f, true, false), 2);
    ParamDescriptor blob;
    blob.mName = blob.mDisplayName = "Blob";
    blob.mDefaultValue.SetData(nullptr, 8);
    table.AddParamDescriptor(false, blob, kInternalParamBit);
    testhost::AddCpuParameter(table);
}

// A controller on the tone test engine whose slot 0 holds the value table.
class ValueController : public BaseController
{
public:
    ValueController()
    {
        FillValueTable();
        mSlotRecords[0].mInstrumentId = kValues;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kValues));
        CreateEngineHosting(testengines::OneProcessor(), testengines::Folder());
    }
    PlugInsManager& Manager() { return *mPlugInsManager; }
    Vellmar::Processor::IProcessor& Engine() { return *mPlugInsManager->ActiveSlot(0).handler->GetProcessor(); }
    void SetPresetLoading(bool loading) { mPresetLoading = loading; }
    void SetEditorShown(bool shown) { mGuiVisible[0].store(shown ? 1 : 0); }
    float Value(uint32_t id) { return GetParamValue(id); }
    void SetSilently(uint32_t id, float value)
    {
        // Writes to the parameter object itself and not through PerformEdit, which leaves it to
        // the call under test to bring the value to the engine. The id must name a parameter that
        // exists.
        dynamic_cast<BaseParameter*>(mParameterRegistry->FindParamInterface(id))->SetValue(ParamValue(value), 0, 2);
    }
    std::vector<std::shared_ptr<IParamAction>>& Behaviours() { return mSlotRecords[0].mParamActions; }
};

// Every notification of origin o a listener hears.
struct Heard : IParamAction
{
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        // -2 marks a value that holds data and not a float. It lies outside the normalised range 0
        // to 1, so it can't be taken for a reading, and the -1 expected in the refresh test is a
        // real float.
        calls.push_back({id, value.IsFloat() ? value.GetFloat() : -2.0f, origin});
    }
    struct Call
    {
        uint32_t id;
        float value;
        int32_t origin;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

using ValueControllerPtr = std::unique_ptr<ValueController, decltype([](ValueController* c) { c->release(); })>;

}  // namespace

TEST(BaseControllerEngineValues, FreshReadBacksReachTheParametersEditorOnlyOnesWhileTheEditorShows)
{
    ValueControllerPtr c(new ValueController);
    Heard heard;
    for (uint32_t id : {1u, 2u})
        c->RegisterParamListener(id, &heard);
    c->Engine().SetParameterValue(2, 0.75f);  // "Meter"
    c->Engine().SetParameterValue(1, 0.5f);   // "Mode"
    ASSERT_TRUE(c->Manager().ReadBackSlotParameters(0));
    c->DispatchEngineOutputValues();
    EXPECT_FLOAT_EQ(c->Value(1), 0.75f);
    EXPECT_FLOAT_EQ(c->Value(2), 0.25f) << "the editor is hidden";
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_EQ(heard.calls[0].origin, 3) << "an edit from the engine";

    // The first call finds no new set, as the earlier one is used up. The next set brings 0.75
    // again, which "Meter" already holds, so the count of edits stays at 1.
    c->DispatchEngineOutputValues();
    ASSERT_TRUE(c->Manager().ReadBackSlotParameters(0));
    c->DispatchEngineOutputValues();
    EXPECT_EQ(heard.calls.size(), 1u) << "no fresh set, then an equal value: no edit";

    c->SetEditorShown(true);
    ASSERT_TRUE(c->Manager().ReadBackSlotParameters(0));
    // "Mode" still holds its default of 0.25 because 0.5 was held back while the editor was
    // hidden. The engine's value hasn't changed since, but it differs from the parameter and is
    // applied now.
    c->DispatchEngineOutputValues();
    EXPECT_FLOAT_EQ(c->Value(2), 0.5f);

    // While a preset loads the sets are neither exchanged nor applied; the next step applies them.
    c->Engine().SetParameterValue(2, 0.125f);
    ASSERT_TRUE(c->Manager().ReadBackSlotParameters(0));
    c->SetPresetLoading(true);
    c->DispatchEngineOutputValues();
    EXPECT_FLOAT_EQ(c->Value(1), 0.75f);
    // The ready flag has to stay up, since the later step must find this set without another
    // read-back.
    EXPECT_TRUE(c->Manager().mReadbackReady.load());
    c->SetPresetLoading(false);
    c->DispatchEngineOutputValues();
    EXPECT_FLOAT_EQ(c->Value(1), 0.125f);
}

TEST(BaseControllerEngineValues, DataOutputsAlwaysEditFloatsOnlyWhenTheyDiffer)
{
    ValueControllerPtr c(new ValueController);
    Heard heard;
    const uint32_t blob = kInternalParamBit;
    c->RegisterParamListener(blob, &heard);
    c->RegisterParamListener(1, &heard);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    c->ApplyEngineOutputValue(0, kInternalParamBit, ParamValue(bytes, 8), 0);
    c->ApplyEngineOutputValue(0, kInternalParamBit, ParamValue(bytes, 8), 0);
    c->ApplyEngineOutputValue(0, 1, ParamValue(0.0f), 0);  // "Meter" holds 0 already
    c->ApplyEngineOutputValue(0, 1, ParamValue(0.5f), 0);
    // Two come from the blob, although its bytes were the same both times, and one from "Meter":
    // 0.0 equals what it holds and is dropped, while 0.5 goes through.
    ASSERT_EQ(heard.calls.size(), 3u);
    EXPECT_EQ(heard.calls[0].id, blob);
    EXPECT_EQ(heard.calls[1].id, blob);
    EXPECT_EQ(heard.calls[2], (Heard::Call{1, 0.5f, 3}));
}

TEST(BaseControllerEngineValues, PushingASlotSendsItsValuesAndRefreshingTellsItsBehaviours)
{
    ValueControllerPtr c(new ValueController);
    c->SetSilently(0, 0.8f);
    int callbacks = 0;
    BaseController::CompletionCallback callback{[](void* n) { ++*static_cast<int*>(n); }, &callbacks, true};
    EXPECT_TRUE(c->PushSlotParametersToEngines(0, callback));
    // One call for each of "Level", "Meter" and "Mode", the three parameters described with an
    // engine name.
    EXPECT_EQ(callbacks, 3);
    float level = 0.0f;
    ASSERT_TRUE(c->Engine().GetParameterValue(0, &level));
    EXPECT_FLOAT_EQ(level, 0.8f);

    auto behaviour = std::make_shared<Heard>();
    c->RegisterParamListener(0, behaviour.get());
    c->RegisterParamListener(kInternalParamBit, behaviour.get());
    c->Behaviours().push_back(behaviour);
    c->RefreshSlotValueListeners(0);
    auto calls = behaviour->calls;
    // The order in which the parameters are announced is not checked, so a copy is sorted by id.
    // The internal bit puts the blob last.
    std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // Origin 4 sets a refresh apart from an engine edit, which carries 3. The data parameter is
    // announced with the float -1 and not with its bytes.
    EXPECT_EQ(calls, (std::vector<Heard::Call>{{0, 0.8f, 4}, {kInternalParamBit, -1.0f, 4}}));
}

namespace {

// The audio thread's side: "Meter" rises to 1 over 2000 blocks, each read back.
void ReadBackRamp(ValueController& c)
{
    // Counting from 1 to 2000 makes the last value 2000/2000, exactly 1, which the final checks
    // rely on. The result of the read-back is ignored because a block may be skipped while the
    // other thread exchanges the sets.
    for (int block = 1; block <= 2000; ++block)
    {
        c.Engine().SetParameterValue(2, static_cast<float>(block) / 2000.0f);
        c.Manager().ReadBackSlotParameters(0);
    }
}

}  // namespace

TEST(BaseControllerEngineValuesThreaded, ReadBacksOnTheAudioThreadMeetTheTimerStep)
{
    ValueControllerPtr c(new ValueController);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        ReadBackRamp(*c);
        done.store(true);
    });
    while (!done.load())
        c->DispatchEngineOutputValues();
    audio.join();
    // A block that met the timer's exchange was skipped; the next one reads the last value.
    ASSERT_TRUE(c->Manager().ReadBackSlotParameters(0));
    c->DispatchEngineOutputValues();
    EXPECT_FLOAT_EQ(c->Value(1), 1.0f);
}

TEST(BaseControllerEngineValuesThreaded, AHostReadsTheValuesWhileTheMessageThreadPublishesEngineOutputs)
{
    ValueControllerPtr c(new ValueController);
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    // A host's own thread reads every parameter, as after a values restart.
    std::thread host([&] {
        // Raised from inside the host thread, so the ramp can't start, and perhaps finish, before
        // this thread is running.
        reading.store(true);
        while (!done.load())
            for (uint32_t id : {0u, 1u, 2u})
            {
                const double value = c->getParamNormalized(id);
                // Which value is read depends on timing, so only the range can be checked. The
                // defaults 0.5, 0 and 0.25 and the whole ramp lie in it.
                EXPECT_TRUE(value >= 0.0 && value <= 1.0) << value;
            }
    });
    std::thread audio([&] {
        while (!reading.load())
            std::this_thread::yield();
        ReadBackRamp(*c);
        done.store(true);
    });
    while (!done.load())
        c->DispatchEngineOutputValues();
    audio.join();
    host.join();
    ASSERT_TRUE(c->Manager().ReadBackSlotParameters(0));
    c->DispatchEngineOutputValues();
    EXPECT_DOUBLE_EQ(c->getParamNormalized(1), 1.0);
}

TEST(BaseControllerEngineValues, ANewEngineInstalledByAPresetLoadIsBoundAndHearsTheSlotsValues)
{
    ValueControllerPtr c(new ValueController);
    SlotEntry& incoming = c->Manager().IncomingSlot(0);
    ASSERT_TRUE(c->Manager().PutProcessorInstanceInSlot(incoming, 0, 0));
    auto* fresh = incoming.handler->GetProcessor();
    // Set after the new engine was made, so that engine can get 0.9 only through the swap.
    c->SetSilently(0, 0.9f);
    c->GetMutableSlotRecord(0, false).swapNeeded = true;
    c->SwapSlotTables(0, 0);
    ASSERT_EQ(&c->Engine(), fresh);
    float level = 0.0f;
    ASSERT_TRUE(fresh->GetParameterValue(0, &level));
    EXPECT_FLOAT_EQ(level, 0.9f);
    EXPECT_FALSE(c->Manager().ActiveSlot(0).needsBinding);
    EXPECT_EQ(c->GetProcessDataManager()->GetFeedbackStreamCount(0), 0u) << "the tone has no feedback streams";
}

TEST(BaseControllerEngineValues, LoadingTheEngineLibraryIsTimedForThePerformanceReport)
{
    ValueControllerPtr c(new ValueController);
    // The unit is two characters with no terminator, hence the string built with a length.
    // Starting milliseconds at -1 makes the last check fail if nothing was written.
    char unit[2] = {};
    float milliseconds = -1.0f;
    ASSERT_TRUE(c->GetPerformanceManager()->GetNamedDataPoint("Audio Engine Creation", unit, milliseconds));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_GE(milliseconds, 0.0f);
}

namespace {

// A controller whose engine hosting is built from the given descriptions.
class HostingController : public BaseController
{
public:
    // Keeps the result of creating the hosting and doesn't assume success, so a test can pass a
    // library that won't load and still look at the controller.
    explicit HostingController(std::vector<EngineProcessorDescription> descriptions)
    {
        FillValueTable();
        mSlotRecords[0].mInstrumentId = kValues;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kValues));
        loaded = CreateEngineHosting(std::move(descriptions), testengines::Folder());
    }
    bool loaded = false;
};

using HostingControllerPtr = std::unique_ptr<HostingController, decltype([](HostingController* c) { c->release(); })>;

}  // namespace

// The engine creation is timed whether or not its library loads.
TEST(BaseControllerEngineValues, AnEngineLibraryThatCannotBeLoadedStillReportsItsCreationTime)
{
    HostingControllerPtr c(new HostingController({{"testengine_absent.dll", "Main", 0, true}}));
    EXPECT_FALSE(c->loaded);
    char unit[2] = {};
    float milliseconds = -1.0f;
    ASSERT_TRUE(c->GetPerformanceManager()->GetNamedDataPoint("Audio Engine Creation", unit, milliseconds));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_GE(milliseconds, 0.0f);
}

// The editor's parameter bridges answer the engine index this instance's
// binding found, which the shared descriptors never hold.
TEST(BaseControllerEngineValues, AnEditorsParameterBridgeAnswersTheEngineIndexOfTheBinding)
{
    ValueControllerPtr c(new ValueController);
    ASSERT_TRUE(c->PushSlotParametersToEngines(0, {}));
    for (const uint32_t id : {0u, 1u, 2u})
    {
        SCOPED_TRACE(id);
        const ParamDescriptor& descriptor = FindInstrumentParamDesc(kValues)->GetDescriptor(id);
        // The expected index is looked up by name in the engine itself, so the bridge is not
        // compared with a fixed number. For "Meter", id 1, it is 2.
        const std::optional<uint32_t> engine =
            c->Manager().ActiveSlot(0).handler->FindParamIdByName(descriptor.mProcessorParamName);
        ASSERT_TRUE(engine.has_value());
        ZevevGuiParamController bridge(*c, id, nullptr, nullptr, nullptr);
        EXPECT_EQ(bridge.GetPlugInsBinding(), static_cast<int32_t>(*engine));
        EXPECT_EQ(c->GetBoundEngineParamIndex(id), static_cast<int32_t>(*engine));
    }
    EXPECT_EQ(c->GetBoundEngineParamIndex(3u * 1000000u), -1) << "no such slot";
    EXPECT_EQ(c->GetBoundEngineParamIndex(99u), -1) << "no such parameter";
}

// The editor reads the binding on its thread while a loading thread binds
// the slot again: the loader starts after the editor's first read and, after
// each bind, waits for a read made since that bind began, so the reads go on
// throughout the binding whatever the scheduler does.
TEST(BaseControllerEngineValuesThreaded, TheEditorReadsTheBindingWhileAnotherThreadBinds)
{
    constexpr int kBinds = 40;
    ValueControllerPtr c(new ValueController);
    ASSERT_TRUE(c->PushSlotParametersToEngines(0, {}));
    ZevevGuiParamController bridge(*c, 0, nullptr, nullptr, nullptr);
    const int32_t expected = bridge.GetPlugInsBinding();
    ASSERT_GE(expected, 0);
    // Relaxed, so that the counter orders nothing between the binding and the reads.
    std::atomic<int> reads{0};
    std::atomic<bool> done{false};
    // Returns true once more than count reads have been made. The limit of ten seconds turns a
    // stalled reader into a failed test and not a hang.
    const auto readsPass = [&reads](int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reads.load(std::memory_order_relaxed) <= count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    };
    bool loaderMetTheReads = false;
    std::thread loader([&] {
        loaderMetTheReads = readsPass(0);
        for (int i = 0; i < kBinds && loaderMetTheReads; ++i)
        {
            const int before = reads.load(std::memory_order_relaxed);
            c->PushSlotParametersToEngines(0, {});
            loaderMetTheReads = readsPass(before);
        }
        // Set on failure too, because the reading loop ends only on this flag and would otherwise
        // spin for ever.
        done.store(true);
    });
    while (!done.load())
    {
        const int32_t read = bridge.GetPlugInsBinding();
        // A read in the middle of a bind may find no index yet and get -1. Any other number would
        // be a wrong index.
        EXPECT_TRUE(read == expected || read == -1) << read;
        reads.fetch_add(1, std::memory_order_relaxed);
    }
    loader.join();
    EXPECT_TRUE(loaderMetTheReads) << "the editor stopped reading";
    // The loader waits for one read before its first bind and for at least one more after each of
    // the 40, so a complete run has 41 or more.
    EXPECT_GT(reads.load(), kBinds);
    EXPECT_EQ(bridge.GetPlugInsBinding(), expected);
}
