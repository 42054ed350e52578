/*
 * Drives the wrapper through its effect record, the way a VST2 host does, and checks what comes
 * out on the VST3 side. A plug-in factory creates a recording instrument, which the fixture
 * reaches through a global pointer, while a callback stands in for the host and finds its state in
 * the record's user field. MIDI blocks go in through effProcessEvents and processReplacing; the
 * instrument keeps the points, events and context of the last block, and logs controller calls
 * with their threads. Block records are read without a lock once the block has returned, whereas
 * controller records and size requests are mutex-guarded because other threads write them.
 */
#include "wrapperlib/src/vst2/Vst2Wrapper.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VST3/PluginFactory.h"
#include "wrapperlib/src/VST3/SingleComponentEffect.h"

#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/pluginview.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace Vellmar::WrapperLib {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr ParamID kGain = 1;
constexpr ParamID kBend = 2;
constexpr ParamID kPressure = 3;
constexpr ParamID kProgram = 4;
// Controllers without a parameter of their own: first + channel * 130 + number.
constexpr ParamID kFirstHelper = 1000;
// This id is not registered in initialize; it exists only as an answer of the MIDI mapping, so
// seeing it in a block proves that the mapping was read again.
constexpr ParamID kLearned = 7;
// More parameters than a host's block usually changes.
constexpr ParamID kFirstExtra = 100000;
// Far more than the 64 points the instrument stores, so tests with this many changes compare
// totalPoints instead of the points themselves.
constexpr ParamID kExtraCount = 5000;

// The same id is used to register the class and to create it; the two must match for Create to
// find the instrument.
const TUID kClassId = INLINE_UID(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);

// One recorded parameter change, used for both the processor and the controller. Controller calls
// carry no frame, so their offset stays 0. Equality compares the doubles exactly, so expected
// values are written as the same divisions, such as 64.0 / 127.0, rather than as rounded decimals.
struct Point
{
    ParamID id = 0;
    int32 offset = 0;
    double value = 0;
    bool operator==(const Point&) const = default;
};

// An editor that draws nothing: it asks its frame for sizes and keeps what
// it is given.
class FakeView : public CPluginView
{
public:
    // The size is static so that it already exists when the base class constructor reads it; an
    // ordinary member would not be constructed yet.
    FakeView() : CPluginView(&kInitialSize) {}
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        return std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
    }
    // Asks the frame on the calling thread, which is what lets a test choose between the host's
    // editor thread and another one. The view does not change its own size here; it returns the
    // frame's answer, or kResultFalse when no frame is set.
    tresult Request(int32 width, int32 height)
    {
        ViewRect size(0, 0, width, height);
        return plugFrame != nullptr ? plugFrame->resizeView(this, &size) : kResultFalse;
    }
    static inline const ViewRect kInitialSize{0, 0, 640, 480};
};

// An instrument that records what its processor and its controller are given.
class FakeInstrument : public SingleComponentEffect, public IMidiMapping
{
public:
    // The controller thread's records never allocate while a block is checked.
    FakeInstrument()
    {
        // The capacity covers 1024 calls of setParamNormalized; after that push_back has to
        // reallocate.
        controllerValues.reserve(1024);
        controllerThreads.reserve(1024);
    }

    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        SingleComponentEffect::initialize(context);
        addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
        addEventInput(STR16("In"), 16);
        // Gain is added first because the tests address it as VST2 parameter index 0.
        parameters.addParameter(STR16("Gain"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, kGain);
        parameters.addParameter(STR16("Bend"), nullptr, 0, 0.5, 0, kBend);
        parameters.addParameter(STR16("Pressure"), nullptr, 0, 0, 0, kPressure);
        // With 127 steps the programs 0 to 127 spread over the range 0 to 1, so program 5 has the
        // normalized value 5/127.
        parameters.addParameter(STR16("Program"), nullptr, 127, 0, ParameterInfo::kIsProgramChange, kProgram);
        for (ParamID id = kFirstExtra; id < kFirstExtra + kExtraCount; ++id)
            parameters.addParameter(STR16("Extra"), nullptr, 0, 0, ParameterInfo::kCanAutomate, id);
        return kResultOk;
    }

    // IMidiMapping: pitch bend and channel pressure have parameters; after
    // learning, CC 20 of channel 1 moves the gain; other controllers their helpers.
    tresult PLUGIN_API getMidiControllerAssignment(int32 bus, int16 channel, CtrlNumber number, ParamID& id) override
    {
        // Channels count from 0. The numbers go up to 129 because channel pressure (128) and pitch
        // bend (129) follow the 128 controllers. Controller 7 on channel index 1 gives 1000 + 1 *
        // 130 + 7 = 1137, and the highest helper id is 1000 + 15 * 130 + 127 = 3077, well below
        // the extra parameters.
        if (bus != 0 || channel < 0 || channel > 15 || number < 0 || number > 129)
            return kResultFalse;
        // Pitch bend and channel pressure ignore the channel, so all 16 channels share one
        // parameter for each.
        if (number == kPitchBend)
            id = kBend;
        else if (number == kAfterTouch)
            id = kPressure;
        else if (learned && number == 20 && channel == 0)
            id = kLearned;
        else
            id = kFirstHelper + static_cast<ParamID>(channel * 130 + number);
        return kResultTrue;
    }

    uint32 PLUGIN_API getLatencySamples() override { return latency; }

    // Answers any view name. The caller owns the returned reference; the pointer kept here is just
    // for the tests and must not be used once the editor has closed.
    IPlugView* PLUGIN_API createView(FIDString /*name*/) override
    {
        view = new FakeView;
        return view;
    }

    tresult PLUGIN_API process(ProcessData& data) override
    {
        // The records restart with each block, so they describe the last one alone. Points are
        // flattened queue by queue, which means their order shows the order of the queues first
        // and the frames within a queue second.
        pointCount = 0;
        totalPoints = 0;
        if (IParameterChanges* changes = data.inputParameterChanges)
            for (int32 q = 0; q < changes->getParameterCount(); ++q)
            {
                IParamValueQueue* queue = changes->getParameterData(q);
                // Counted before the storage limit applies, so the total stays right when a block
                // brings more points than the array holds.
                totalPoints += static_cast<size_t>(queue->getPointCount());
                for (int32 p = 0; p < queue->getPointCount() && pointCount < points.size(); ++p)
                {
                    Point& point = points[pointCount++];
                    point.id = queue->getParameterId();
                    queue->getPoint(p, point.offset, point.value);
                }
            }
        eventCount = 0;
        if (data.inputEvents != nullptr)
            for (int32 e = 0; e < data.inputEvents->getEventCount() && eventCount < events.size(); ++e)
                data.inputEvents->getEvent(e, events[eventCount++]);
        // The context is copied because the pointer belongs to the caller of process. Without one,
        // the copy keeps the previous block's values, so hasContext has to be checked first.
        hasContext = data.processContext != nullptr;
        if (hasContext)
            context = *data.processContext;
        return kResultOk;
    }

    // Replaces the base implementation without calling it, so the stored parameter values do not
    // move. Recording the calling thread lets tests show that the audio thread never enters here.
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        controllerValues.push_back({id, 0, value});
        controllerThreads.push_back(std::this_thread::get_id());
        return kResultOk;
    }
    // Returns a copy made under the lock, so a test can inspect it while the controller thread
    // goes on adding values.
    std::vector<Point> ControllerValues()
    {
        std::lock_guard<std::mutex> lock(controllerMutex);
        return controllerValues;
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IMidiMapping::iid))
        {
            // IMidiMapping is answered here and everything else goes to the base class. The
            // reference is counted because the caller of queryInterface receives one to release.
            addRef();
            *obj = static_cast<IMidiMapping*>(this);
            return kResultOk;
        }
        return SingleComponentEffect::queryInterface(iid, obj);
    }
    // Both bases declare the reference counting methods; this routes them to the one count that
    // SingleComponentEffect keeps.
    REFCOUNT_METHODS(SingleComponentEffect)

    FakeView* view = nullptr; // the last made, owned by the wrapper
    static constexpr CtrlNumber kPitchBend = 129;
    static constexpr CtrlNumber kAfterTouch = 128;
    // Read afresh on every getLatencySamples call, so a test changes it and then announces the
    // change through restartComponent.
    uint32 latency = 64;
    bool learned = false;
    // Audio thread.
    std::array<Point, 64> points{};
    // No lock guards the audio thread's records. Tests read them after Block has returned on their
    // own thread.
    size_t pointCount = 0;
    size_t totalPoints = 0;
    std::array<Event, 16> events{};
    size_t eventCount = 0;
    bool hasContext = false;
    ProcessContext context{};
    // Controller thread.
    std::mutex controllerMutex;
    std::vector<Point> controllerValues;
    std::vector<std::thread::id> controllerThreads;
};

// Set by each creation and read by SetUp straight after Create, as the factory's interface gives
// no way back to the concrete object.
FakeInstrument* created = nullptr;

FUnknown* CreateFake(void*)
{
    created = new FakeInstrument;
    // The class reaches FUnknown through several bases, so a direct conversion would be ambiguous;
    // going through IAudioProcessor picks one of them.
    return static_cast<IAudioProcessor*>(created);
}

// What the effect asks of its host.
struct FakeHost
{
    using SizeRequest = std::tuple<int32_t, intptr_t, std::thread::id>; // width, height, thread
    std::vector<SizeRequest> SizeRequests()
    {
        std::lock_guard<std::mutex> lock(sizeMutex);
        return sizeRequests;
    }

    // The callback hands out this structure's address, so a test fills it in before the block that
    // should see it.
    Vst2::VstTimeInfo time{};
    bool answersTime = true;
    int ioChanges = 0;
    std::atomic<bool> acceptsSize{true};
    std::mutex sizeMutex;
    std::vector<SizeRequest> sizeRequests;
};

// Plays the host for every callback the wrapper makes. The user field is still null while the
// wrapper is being created, so calls made that early get 0 and leave no record.
intptr_t HostCallback(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*, float)
{
    auto* host = effect != nullptr ? static_cast<FakeHost*>(effect->user) : nullptr;
    if (host == nullptr)
        return 0;
    if (opcode == Vst2::audioMasterSizeWindow)
    {
        std::lock_guard<std::mutex> lock(host->sizeMutex);
        // Width arrives in index and height in value. The request is recorded before the answer is
        // chosen, so refused sizes count as well.
        host->sizeRequests.emplace_back(index, value, std::this_thread::get_id());
        return host->acceptsSize ? 1 : 0;
    }
    if (opcode == Vst2::audioMasterGetTime)
        return host->answersTime ? reinterpret_cast<intptr_t>(&host->time) : 0;
    if (opcode == Vst2::audioMasterIOChanged)
        ++host->ioChanges;
    return 0;
}

// Gives every test a fresh factory, wrapper and instrument, opened and switched on at 48000 Hz
// with blocks of 256 frames.
class Vst2Wrapping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PFactoryInfo info("Maker", "", "", PFactoryInfo::kUnicode);
        factory = new CPluginFactory(info);
        PClassInfo2 classInfo(kClassId, PClassInfo::kManyInstances, kVstAudioEffectClass, "Fake", 0, "Instrument",
                              nullptr, "1.2.3", kVstVersionString);
        factory->registerClass(classInfo, &CreateFake);
        wrapper = WrapperLib::Vst2Wrapper::Create(factory, kClassId, Vst2::FourCC('F', 'A', 'K', 'E'), &HostCallback);
        ASSERT_NE(wrapper, nullptr);
        fake = created;
        effect = wrapper->GetEffect();
        // Must come before effOpen, otherwise callbacks made from here on could not find the fake
        // host.
        effect->user = &host;
        Dispatch(Vst2::effOpen);
        Dispatch(Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        Dispatch(Vst2::effSetBlockSize, 0, 256);
        // Switched on last: VST3 allows the processing setup to change only while the component is
        // inactive, so rate and block size go first.
        Dispatch(Vst2::effMainsChanged, 0, 1);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed at its assertion, and effect is then still null.
        // The factory is released after the effect that was made from it has closed.
        if (effect != nullptr)
            Dispatch(Vst2::effClose);
        factory->release();
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // One block with the MIDI messages {frame, status, data 1, data 2}.
    void Block(const std::vector<std::array<int, 4>>& midi)
    {
        // Sized once up front, because the event list points into this vector and growing it would
        // move the records.
        std::vector<Vst2::VstMidiEvent> records(midi.size());
        std::vector<Vst2::VstEvent*> pointers;
        for (size_t i = 0; i < midi.size(); ++i)
        {
            std::memset(&records[i], 0, sizeof(records[i]));
            records[i].type = Vst2::kVstMidiType;
            records[i].byteSize = sizeof(Vst2::VstMidiEvent);
            records[i].deltaFrames = midi[i][0];
            for (int b = 0; b < 3; ++b)
                records[i].midiData[b] = static_cast<char>(midi[i][static_cast<size_t>(b) + 1]);
            pointers.push_back(reinterpret_cast<Vst2::VstEvent*>(&records[i]));
        }
        // The event list ends in an array of pointers whose length varies, so raw storage is
        // reserved for the structure plus one pointer per message.
        std::vector<char> storage(sizeof(Vst2::VstEvents) + sizeof(Vst2::VstEvent*) * pointers.size());
        auto* list = reinterpret_cast<Vst2::VstEvents*>(storage.data());
        list->numEvents = static_cast<int32_t>(pointers.size());
        for (size_t i = 0; i < pointers.size(); ++i)
            list->events[i] = pointers[i];
        float* outputs[2] = {left.data(), right.data()};
        {
            // The check starts after the test's own vectors are built, so it covers just the two
            // host calls. Events come first because they belong to the block that processReplacing
            // then renders. The 256 frames match the block size from SetUp and the length of the
            // output buffers.
            testsupport::ScopedAllocationCheck check;
            Dispatch(Vst2::effProcessEvents, 0, 0, list);
            effect->processReplacing(effect, nullptr, outputs, 256);
            EXPECT_EQ(check.Count(), 0u) << "the audio path allocated";
        }
    }

    std::vector<Point> Points() const
    {
        return std::vector<Point>(fake->points.begin(), fake->points.begin() + static_cast<long>(fake->pointCount));
    }

    // Waits, with a generous bound, for the controller to have `count` values.
    std::vector<Point> ControllerValues(size_t count)
    {
        // After the deadline the values received so far are returned, so a lost value fails the
        // caller's comparison instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fake->ControllerValues().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return fake->ControllerValues();
    }

    CPluginFactory* factory = nullptr;
    WrapperLib::Vst2Wrapper* wrapper = nullptr;
    FakeInstrument* fake = nullptr;
    Vst2::AEffect* effect = nullptr;
    FakeHost host;
    std::vector<float> left = std::vector<float>(256);
    std::vector<float> right = std::vector<float>(256);
};

TEST_F(Vst2Wrapping, MidiMessagesBecomeEventsAndChangesOfTheMappedParameters)
{
    struct Row
    {
        const char* message;
        std::array<int, 4> midi;
        std::vector<Point> points; // to the processor
    };
    // Pitch bend has 14 bits with the low seven first: 0x00, 0x40 is 64 * 128 = 8192 of 16383,
    // slightly above one half. The low digit of the status byte is the channel from 0, so 0xB1 is
    // channel 2. Notes and system messages must leave no parameter points.
    const Row rows[] = {
        {"controller 7 of channel 2", {10, 0xB1, 7, 127}, {{kFirstHelper + 137, 10, 1.0}}},
        {"pitch bend at its centre", {3, 0xE0, 0x00, 0x40}, {{kBend, 3, 8192.0 / 16383.0}}},
        {"pitch bend down", {0, 0xE5, 0x00, 0x00}, {{kBend, 0, 0.0}}},
        {"channel pressure", {255, 0xD0, 64, 0}, {{kPressure, 255, 64.0 / 127.0}}},
        {"program change 5", {20, 0xC0, 5, 0}, {{kProgram, 20, 5.0 / 127.0}}},
        {"a note", {0, 0x90, 60, 100}, {}},
        {"system message", {0, 0xF8, 0, 0}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message);
        Block({row.midi});
        EXPECT_EQ(Points(), row.points);
    }
}

TEST_F(Vst2Wrapping, OneParameterKeepsItsPointsInOrderAfterTheHostsValue)
{
    effect->setParameter(effect, 0, 0.25f);
    Block({{0, 0xE0, 0x00, 0x00}, {5, 0xB0, 1, 10}, {100, 0xE0, 0x7F, 0x7F}, {200, 0xE0, 0x00, 0x40}});
    // The host's value comes first, then one queue per parameter in order of first appearance.
    // Controller 1 at frame 5 therefore follows all the bend points, even the one at frame 200.
    // The 0.25 survives the float parameter exactly, so exact comparison works.
    const std::vector<Point> expected = {{kGain, 0, 0.25},
                                         {kBend, 0, 0.0},
                                         {kBend, 100, 1.0},
                                         {kBend, 200, 8192.0 / 16383.0},
                                         {kFirstHelper + 1, 5, 10.0 / 127.0}};
    EXPECT_EQ(Points(), expected);
}

TEST_F(Vst2Wrapping, EveryParameterSetBetweenTwoBlocksReachesTheProcessor)
{
    for (int32_t index = 0; index < effect->numParams; ++index)
        effect->setParameter(effect, index, 1.0f);
    Block({{0, 0xE0, 0x00, 0x00}});
    // One point per host parameter plus the pitch bend message. The bend keeps its own point
    // although its parameter was also set by the host.
    EXPECT_EQ(fake->totalPoints, static_cast<size_t>(effect->numParams) + 1);
}

TEST_F(Vst2Wrapping, PolyphonicPressureIsAnEvent)
{
    // Status 0xA3 is polyphonic pressure on channel index 3; pressure 127 of 127 becomes 1.0.
    Block({{7, 0xA3, 64, 127}});
    ASSERT_EQ(fake->eventCount, 1u);
    const Event& event = fake->events[0];
    EXPECT_EQ(event.type, Event::kPolyPressureEvent);
    EXPECT_EQ(event.sampleOffset, 7);
    EXPECT_EQ(event.polyPressure.channel, 3);
    EXPECT_EQ(event.polyPressure.pitch, 64);
    EXPECT_FLOAT_EQ(event.polyPressure.pressure, 1.0f);
}

TEST_F(Vst2Wrapping, AnAssignmentChangeIsReadAgain)
{
    Block({{0, 0xB0, 20, 64}});
    EXPECT_EQ(Points(), (std::vector<Point>{{kFirstHelper + 20, 0, 64.0 / 127.0}}));
    fake->learned = true;
    // The wrapper keeps its own table of the mapping, so the changed assignment takes effect
    // through this call and not merely through the flag above.
    wrapper->restartComponent(kMidiCCAssignmentChanged);
    Block({{0, 0xB0, 20, 64}});
    EXPECT_EQ(Points(), (std::vector<Point>{{kLearned, 0, 64.0 / 127.0}}));
}

TEST_F(Vst2Wrapping, TheHostsTransportIsTheProcessContext)
{
    host.time.sampleRate = 48000.0;
    host.time.samplePos = 96000.0;
    host.time.ppqPos = 4.5;
    host.time.barStartPos = 4.0;
    host.time.tempo = 93.0;
    host.time.timeSigNumerator = 7;
    host.time.timeSigDenominator = 8;
    host.time.flags = Vst2::kVstTransportPlaying | Vst2::kVstPpqPosValid | Vst2::kVstTempoValid |
                      Vst2::kVstBarsValid | Vst2::kVstTimeSigValid;
    Block({});
    ASSERT_TRUE(fake->hasContext);
    const ProcessContext& context = fake->context;
    // Compares the whole state word, so a bit set without the host's flag fails just as a missing
    // one does.
    EXPECT_EQ(context.state, static_cast<uint32>(ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                                                 ProcessContext::kTempoValid | ProcessContext::kBarPositionValid |
                                                 ProcessContext::kTimeSigValid));
    EXPECT_EQ(context.sampleRate, 48000.0);
    EXPECT_EQ(context.projectTimeSamples, 96000);
    EXPECT_EQ(context.projectTimeMusic, 4.5);
    EXPECT_EQ(context.barPositionMusic, 4.0);
    EXPECT_EQ(context.tempo, 93.0);
    EXPECT_EQ(context.timeSigNumerator, 7);
    EXPECT_EQ(context.timeSigDenominator, 8);

    // A host that answers 0 leaves the block without a process context, rather than with one
    // filled with defaults.
    host.answersTime = false;
    Block({});
    EXPECT_FALSE(fake->hasContext);
}

// Needs no fixture, as the conversion is a static function. A flag alone is not enough: the value
// behind it must also be usable, so a flagged tempo of zero or not-a-number leaves its state bit
// clear.
TEST(Vst2WrapperTime, FieldsTheHostDoesNotVouchForStayOut)
{
    struct Row
    {
        const char* what;
        int32_t flags;
        double tempo;
        int32_t numerator;
        uint32 state;
    };
    const double nan = std::nan("");
    const Row rows[] = {
        {"tempo not flagged", 0, 140.0, 4, 0},
        {"tempo not a number", Vst2::kVstTempoValid, nan, 4, 0},
        {"tempo zero", Vst2::kVstTempoValid, 0.0, 4, 0},
        {"tempo given", Vst2::kVstTempoValid, 140.0, 4, ProcessContext::kTempoValid},
        {"signature of 0 beats", Vst2::kVstTimeSigValid, 0.0, 0, 0},
        {"stopped and recording", Vst2::kVstTransportRecording, 0.0, 4, ProcessContext::kRecording},
        {"cycling", Vst2::kVstTransportCycleActive | Vst2::kVstCyclePosValid, 0.0, 4,
         ProcessContext::kCycleActive | ProcessContext::kCycleValid},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Vst2::VstTimeInfo time{};
        // Every row has an unusable sample position, which must come out as 0 because converting
        // not-a-number to an integer is undefined. The sample rate is left at 0, so the 44100
        // passed in takes its place.
        time.samplePos = nan;
        time.flags = row.flags;
        time.tempo = row.tempo;
        time.timeSigNumerator = row.numerator;
        time.timeSigDenominator = 4;
        const ProcessContext context = WrapperLib::Vst2Wrapper::ToProcessContext(time, 44100.0);
        EXPECT_EQ(context.state, row.state);
        EXPECT_EQ(context.sampleRate, 44100.0);
        EXPECT_EQ(context.projectTimeSamples, 0);
    }
}

TEST_F(Vst2Wrapping, LatencyIsTheInitialDelayAndItsChangeIsAnnounced)
{
    EXPECT_EQ(effect->initialDelay, 64);
    // Compared with a starting count, since setting up the effect may already have announced a
    // change.
    const int before = host.ioChanges;
    fake->latency = 128;
    wrapper->restartComponent(kLatencyChanged);
    EXPECT_EQ(effect->initialDelay, 128);
    EXPECT_EQ(host.ioChanges, before + 1);
    // The same latency reported again must not reach the host a second time.
    wrapper->restartComponent(kLatencyChanged);
    EXPECT_EQ(host.ioChanges, before + 1);
}

TEST_F(Vst2Wrapping, SetProgramSetsTheProgramChangeParameter)
{
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(Dispatch(Vst2::effGetProgram), 0);
    fake->ControllerValues();
    Dispatch(Vst2::effSetProgram, 0, 0);
    // Read without waiting, so the controller must have its value by the time effSetProgram
    // returns. Program 0 is sent even though it is already the current one.
    const std::vector<Point> values = fake->ControllerValues();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), (Point{kProgram, 0, 0.0}));
    Block({});
    EXPECT_EQ(Points(), (std::vector<Point>{{kProgram, 0, 0.0}}));
}

TEST_F(Vst2Wrapping, AudioThreadMidiReachesTheControllerOnAnotherThreadThreaded)
{
    std::thread audio([this] { Block({{0, 0xE0, 0x7F, 0x7F}, {4, 0xB2, 74, 32}}); });
    // Taken before join, after which the thread object no longer has an id.
    const std::thread::id audioThread = audio.get_id();
    audio.join();
    const std::vector<Point> values = ControllerValues(2);
    // The values arrive in message order. The second id is 1000 + 2 * 130 + 74 = 1334, for
    // controller 74 on channel index 2.
    const std::vector<Point> expected = {{kBend, 0, 1.0}, {kFirstHelper + 2 * 130 + 74, 0, 32.0 / 127.0}};
    EXPECT_EQ(values, expected);
    std::lock_guard<std::mutex> lock(fake->controllerMutex);
    for (const std::thread::id& thread : fake->controllerThreads)
    {
        EXPECT_NE(thread, audioThread);
        // Neither the audio thread nor the test's own thread may deliver the values, which leaves
        // the wrapper's controller thread.
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST_F(Vst2Wrapping, AudioThreadAutomationNeverWaitsForTheControllerThreaded)
{
    // A host that automates from its audio thread: the controller hears the
    // value on another thread, the processor in the next block.
    std::thread audio([this] {
        // This first block tells the wrapper which thread is the audio thread, so that the
        // setParameter call below is recognised as coming from it.
        Block({});
        effect->setParameter(effect, 0, 0.75f);
        Block({});
    });
    const std::thread::id audioThread = audio.get_id();
    audio.join();
    const std::vector<Point> values = ControllerValues(1);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), (Point{kGain, 0, 0.75}));
    std::lock_guard<std::mutex> lock(fake->controllerMutex);
    for (const std::thread::id& thread : fake->controllerThreads)
        EXPECT_NE(thread, audioThread);
}

// The editor view sizes the host's window through the host's own editor
// thread: a resize the view asks for on another thread (the module's message
// thread) waits for the next effEditIdle.
TEST_F(Vst2Wrapping, ThreadedEditorResizesReachTheHostOnItsEditorThread)
{
    EXPECT_NE(effect->flags & Vst2::effFlagsHasEditor, 0);
    Vst2::ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 640);
    EXPECT_EQ(rect->bottom, 480);
    // Only its address is used, as a window handle that is not null.
    int window = 0; // the fake view never draws into it
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, &window), 1);
    FakeView* view = fake->view;
    ASSERT_NE(view, nullptr);
    const std::thread::id hostThread = std::this_thread::get_id();

    // The request succeeds at once although the host has not been asked yet; the size is merely
    // kept. Joining first makes sure it is in place before the idle call.
    std::thread([&] { EXPECT_EQ(view->Request(800, 600), kResultTrue); }).join();
    EXPECT_TRUE(host.SizeRequests().empty());
    EXPECT_EQ(Dispatch(Vst2::effEditIdle), 1);
    EXPECT_EQ(host.SizeRequests(), (std::vector<FakeHost::SizeRequest>{{800, 600, hostThread}}));
    ASSERT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 800);
    EXPECT_EQ(rect->bottom, 600);
    // A kept size is applied once, so a second idle call sends nothing.
    Dispatch(Vst2::effEditIdle);
    EXPECT_EQ(host.SizeRequests().size(), 1u);

    // Asked on the host's editor thread: at once.
    EXPECT_EQ(view->Request(700, 500), kResultTrue);
    ASSERT_EQ(host.SizeRequests().size(), 2u);
    EXPECT_EQ(host.SizeRequests()[1], FakeHost::SizeRequest(700, 500, hostThread));
    // A host that keeps its window: the view keeps its size.
    host.acceptsSize = false;
    // The host's window is asked before the view changes, so a refusal leaves the rectangle at 700
    // by 500 and is passed back to the view.
    EXPECT_EQ(view->Request(300, 200), kResultFalse);
    ASSERT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 700);
    host.acceptsSize = true;

    // A size asked as the editor closes is not the next editor's.
    std::thread([&] { view->Request(900, 900); }).join();
    // Closing drops the kept 900 by 900 and releases the view, so the local pointer must not be
    // used from here on.
    Dispatch(Vst2::effEditClose);
    ASSERT_EQ(Dispatch(Vst2::effEditOpen, 0, 0, &window), 1);
    Dispatch(Vst2::effEditIdle);
    // The three are 800 by 600, 700 by 500 and the refused 300 by 200; 900 by 900 never got
    // through.
    EXPECT_EQ(host.SizeRequests().size(), 3u);
    ASSERT_EQ(Dispatch(Vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 640);
    Dispatch(Vst2::effEditClose);
    EXPECT_EQ(Dispatch(Vst2::effEditIdle), 0);
    EXPECT_EQ(Dispatch(Vst2::effEditOpen), 0); // no window
}

} // namespace
} // namespace Vellmar::WrapperLib
