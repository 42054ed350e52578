/*
 * Drives the slot manager, process data manager and mixer from both ends, with fakes that keep
 * their data in plain containers. A test fills the event list, the parameter queues and the
 * controller's public fields, calls HostPath::Render, then reads left, right and the controller's
 * edits. HostPath wires everything in its constructor and empties the event and parameter lists
 * after each block. ProcessBlock holds only the process record, for callers that run process()
 * themselves. The VST3 objects are plain members whose lifetime does not depend on reference
 * counts.
 */
#pragma once

// The whole host path for tests: a controller with the test contents'
// parameters, the slot manager with the test engines, the process data
// manager, the mixer, and a VST3 process record with event and parameter
// lists of our own.

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testhost {

using namespace Vellmar::WrapperLib;

// The reserved internal "CPU", which a controller's engine hosting reports
// its load on, added to a test instrument's table unless it has one.
inline void AddCpuParameter(InstrumentParamDesc& table)
{
    if (table.FindParamIndex("CPU"))
        return;
    ParamDescriptor cpu;
    cpu.mName = cpu.mDisplayName = "CPU";
    cpu.mTransmission = Transmission::NotTransmitted;
    table.AddParamDescriptor(false, cpu, kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount()));
}

// The instrument of the fake controller's slots: a descriptor table exists
// for it (its descriptors are the controller's own), so engine output of its
// slots reaches the queues.
inline constexpr uint32_t kHostPathInstrument = 97001;

// Four parameters per slot, as the test engines name them.
struct FakeController : IProcessDataController, IParametersModifier
{
    FakeController()
    {
        InstrumentParamDescArray::GetInstance().Create(kHostPathInstrument);
        // Static, as the descriptors keep only a span of these steps; the names are string views
        // of literals, which last as long.
        static const int32_t modeSteps[] = {0, 1, 2};
        const char* names[] = {"Level", "Mode", "Meter", "Loading"};
        for (uint32_t slot = 0; slot < 3; ++slot)
            for (int32_t i = 0; i < 4; ++i)
            {
                EngineParamDescriptor& d = descriptors[slot][i];
                d.mName = names[i];
                d.mEngineParamIndex = i;
                d.mProcessorInstanceId = slot;
                if (i == 1)
                {
                    // Only index 1, "Mode", is discrete, with three listed steps instead of
                    // automatic ones.
                    d.mHasItems = true;
                    d.mItemCount = 3;
                    d.mProcessorValues = modeSteps;
                    d.mAutomaticValues = false;
                }
            }
    }
    uint32_t GetSlotInstrumentId(uint32_t slot) const override { return slot < 3 ? instrumentIds[slot] : 0; }
    double GetParamNormalized(uint32_t id) const override
    {
        const auto found = normalized.find(id);
        return found == normalized.end() ? 0.0 : found->second;
    }
    std::optional<float> GetParamFloatData(uint32_t id) const override
    {
        const auto found = floatData.find(id);
        return found == floatData.end() ? std::nullopt : std::optional<float>(found->second);
    }
    const EngineParamDescriptor* GetEngineParamDescriptor(uint32_t id) const override
    {
        // Tested first, so the run wins where it overlaps slot ids. With a start of 1000, ids 1000
        // to 1127 share one descriptor, whose engine index stays -1.
        if (untransmittedFrom && id >= *untransmittedFrom && id < *untransmittedFrom + 128)
            return &untransmitted;
        // Ids are slot x 1000000 + index: 2000001 is slot 2, "Mode". The default MIDI channel id
        // 0x80000005 gives slot 0 but index 483653, hence null.
        const uint32_t slot = (id & 0x7FFFFFFFu) / 1000000u;
        const uint32_t index = id % 1000000u;
        return slot < 3 && index < 4 ? &descriptors[slot][index] : nullptr;
    }
    std::optional<uint32_t> GetParamIdFromEngineIndex(uint32_t slot, uint32_t index) const override
    {
        if (index >= 4)
            return std::nullopt;
        // The inverse of the lookup above, with no bound on the slot: slot 3 gets ids from
        // 3000000, for which the descriptor table has no entry.
        return slot * 1000000u + index;
    }
    bool IsProcessing() const override { return processing; }
    std::optional<uint32_t> GetMidiChannelParamId() const override { return midiChannelParamId; }
    std::optional<float> GetMidiChannelValue() const override { return midiChannel; }
    std::optional<uint32_t> GetKeyboardNoteBase(uint32_t slot) const override
    {
        return slot < keyboardBase.size() ? keyboardBase[slot] : std::nullopt;
    }
    void PerformEngineEdit(uint32_t id, const ParamValue& value) override
    {
        // Kept in call order; a data value is recorded as -1, without its bytes.
        edits.push_back({id, value.IsFloat() ? value.GetFloat() : -1.0f});
    }
    void DeliverReadbackValues() override {}
    bool WantsPromptEngineOutput() const override { return watched; }
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
    MidiConfigManager* GetMidiAssignments() override { return assignments; }

    // GetEngineParamDescriptor returns addresses into this array, so they hold only while the
    // controller lives, and a change made here shows through pointers already handed out.
    std::array<std::array<EngineParamDescriptor, 4>, 3> descriptors;
    // A run of 128 parameters the engine does not take (the keyboard's), from this id.
    std::optional<uint32_t> untransmittedFrom;
    EngineParamDescriptor untransmitted = [] {
        EngineParamDescriptor d;
        d.mName = "Key";
        d.mTransmission = Transmission::NotTransmitted;
        return d;
    }();
    bool processing = true;
    bool watched = true;  // an editor shown
    std::optional<uint32_t> midiChannelParamId = 0x80000000u | 5u;  // the "MIDI Channel" parameter
    std::optional<float> midiChannel;
    std::array<std::optional<uint32_t>, 4> keyboardBase{};  // first keyboard-note parameter per slot
    std::array<uint32_t, 3> instrumentIds{kHostPathInstrument, kHostPathInstrument, kHostPathInstrument};
    std::map<uint32_t, double> normalized;  // the controller's values by parameter id
    // An id without an entry reads as no value, unlike normalized, where it reads as 0.0.
    std::map<uint32_t, float> floatData;
    std::vector<std::pair<uint32_t, float>> edits;
    MidiConfigManager* assignments = nullptr;
};

struct EventList : Steinberg::Vst::IEventList
{
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        if (events.size() >= events.capacity())
            return Steinberg::kResultFalse;  // never grows on the audio thread
        events.push_back(e);
        return Steinberg::kResultOk;
    }
    // The fixture owns the list as a member, so the counts are constant and release() never
    // deletes.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // addEvent takes the capacity as its limit, so without this reserve it would refuse the first
    // event. Clearing the list keeps the capacity.
    EventList() { events.reserve(1024); }
    // Queues a note for the next block; offset counts samples from the block's start. Unlike
    // addEvent this may grow the list and allocate.
    void NoteOn(int pitch, int offset, int channel = 0)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOnEvent;
        e.sampleOffset = offset;
        e.noteOn.pitch = static_cast<Steinberg::int16>(pitch);
        e.noteOn.velocity = 0.8f;
        e.noteOn.channel = static_cast<Steinberg::int16>(channel);
        events.push_back(e);
    }
    std::vector<Steinberg::Vst::Event> events;
};

struct ValueQueue : Steinberg::Vst::IParamValueQueue
{
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(points.size()); }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        // index must be below getPointCount(), as it is not tested here. Points come back in
        // stored order, so fill them by ascending offset, as VST3 expects.
        offset = points[static_cast<size_t>(index)].first;
        value = points[static_cast<size_t>(index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::Vst::ParamID id = 0;
    std::vector<std::pair<Steinberg::int32, double>> points;
};

struct ParameterChanges : Steinberg::Vst::IParameterChanges
{
    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        // Points into the vector: adding a queue may move the others, so add them all before a
        // block is processed.
        return &queues[static_cast<size_t>(index)];
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                   Steinberg::int32&) override
    {
        return nullptr;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    std::vector<ValueQueue> queues;
};

// A stereo output bus and event list wired into one process record, for a controller
// that renders through its own process().
struct ProcessBlock
{
    // numSamples stays 0 until the caller sets it, to at most kMaxBlockFrames, the length of both
    // buffers. The caller also clears the events between blocks.
    ProcessBlock() : left(kMaxBlockFrames), right(kMaxBlockFrames)
    {
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputEvents = &events;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
    }
    // data, output and channels hold addresses of this object's own members; a copy would still
    // point at the original's.
    ProcessBlock(const ProcessBlock&) = delete;
    ProcessBlock& operator=(const ProcessBlock&) = delete;

    std::vector<float> left, right;
    float* channels[2];
    Steinberg::Vst::AudioBusBuffers output{};
    EventList events;
    Steinberg::Vst::ProcessData data{};
};

// The unique_ptr rules out copying and the declared destructor the implicit move, so the addresses
// stored in host and output stay valid.
struct HostPath
{
    explicit HostPath(std::vector<EngineProcessorDescription> content, float sampleRate = 44100.0f,
                      IPerformanceManager* performance = nullptr)
        : left(kMaxBlockFrames), right(kMaxBlockFrames)
    {
        // Folder and descriptions come before loading, since a description's library path can be
        // relative to the engine folder.
        manager.SetLibraryFolder(testengines::Folder());
        manager.SetProcessorDescriptions(std::move(content));
        manager.Init(&controller, performance);
        manager.LoadPlugInsFactories();
        // Starts at 1, as the main processor lives in slot 0. Slot n is given number n, the
        // mProcessorInstanceId of the fake controller's descriptors for that slot.
        for (uint32_t slot = 1; slot < manager.GetSlotCount(); ++slot)
            manager.PutProcessorInstanceInSlot(manager.ActiveSlot(slot), static_cast<int32_t>(slot), 0);
        data.SetUp(&controller, &manager);
        mixer = std::make_unique<PlugInsMixer>(data, manager);
        mixer->SetSampleRate(sampleRate, std::nullopt);
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        host.numOutputs = 1;
        host.outputs = &output;
        host.inputEvents = &events;
        host.inputParameterChanges = &changes;
        host.processMode = Steinberg::Vst::kRealtime;
        host.symbolicSampleSize = Steinberg::Vst::kSample32;
    }
    // Members declared after mixer, such as state and the buffers, would otherwise be destroyed
    // before it.
    ~HostPath() { mixer.reset(); }

    bool Render(uint32_t frames)
    {
        host.numSamples = static_cast<Steinberg::int32>(frames);
        // frames must not exceed kMaxBlockFrames. Clearing afterwards makes a queued note or
        // change reach one block only, so queue again before each Render; the samples stay in left
        // and right until the next one.
        const bool result = mixer->Process(host, state);
        events.events.clear();
        changes.queues.clear();
        return result;
    }

    // Declared first and so destroyed last, as both managers are given its address.
    FakeController controller;
    PlugInsManager manager;
    ProcessDataManager data;
    std::unique_ptr<PlugInsMixer> mixer;
    // Handed to each Process call, so what one block leaves in it is there for the next.
    SlotTransitionState state;
    std::vector<float> left, right;
    float* channels[2];
    Steinberg::Vst::AudioBusBuffers output{};
    EventList events;
    ParameterChanges changes;
    Steinberg::Vst::ProcessData host{};
};

}  // namespace testhost
