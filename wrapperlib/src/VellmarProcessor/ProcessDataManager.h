#pragma once

// The bridge between the plug-in's threads and the engine slots: every
// fixed-size queue through which values, data and MIDI travel from the
// editor and the host to the engines, and engine output travels back. The
// audio thread converts host process data into each slot's engine process
// data and hands engine output to the queues; a 20 ms timer on the message
// thread drains them, frees released memory and writes the audio path's log
// lines. It slows to 250 ms a second after the last process call, and to 500
// ms while process calls come but nobody watches engine output as it comes
// (no editor shown, no hardware controller) a second after its last tick that
// carried anything but the mixer's load figure; the first tick that carries
// something, or sees a process call while output is watched, makes it 20 ms
// again.
//
// Threads: construction, SetUp, SetFeedbackStreamCount, ClearSlotQueues,
// PushParamDataToProcessorFromUIThread and timerCallback on the message
// thread; the conversion and output operations on the thread rendering the
// slot (audio thread or "Slot B"). Every ring has one producer and one
// consumer; nothing on the audio path allocates.

#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VellmarProcessor/FeedbackStreamBuffer.h"
#include "wrapperlib/src/VellmarProcessor/IHardwareNoteOutput.h"
#include "wrapperlib/src/VellmarProcessor/IProcessDataController.h"
#include "wrapperlib/src/VellmarProcessor/IValueCacheMappings.h"
#include "wrapperlib/src/VellmarProcessor/MessageQueue.h"
#include "wrapperlib/src/VellmarProcessor/ParameterPacket.h"
#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataWithBuffers.h"
#include "wrapperlib/src/VST3/MessageLoopTimer.h"
#include "wrapperlib/src/VellmarProcessor/SpscRing.h"

#include "basictools/math/NormalizedValue.h"

#include <juce_events/juce_events.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vellmar::WrapperLib {

class PlugInsManager;
class ParamMappingMgr;
class MappingComputeCache;

class ProcessDataManager : public MessageLoopTimer
{
public:
    static constexpr uint32_t kSlotPositions = 4;
    static constexpr size_t kMessageInputCapacity = 4096;
    static constexpr size_t kParamInputCapacity = 16384;
    static constexpr size_t kForwardedParamCapacity = 1792;
    static constexpr size_t kMidiInputCapacity = 1024;
    static constexpr size_t kDeferredMidiCapacity = 1024;
    static constexpr size_t kParamOutputCapacity = 4096;
    static constexpr size_t kReleaseCapacity = 4096;

    // The MIDI velocity of a normalized velocity (a key parameter's value,
    // velocity / 127 while held, or a host note's velocity): the nearest of
    // 0..127, so a value written as k / 127 gives k back. NaN gives 0.
    static uint8_t KeyValueToVelocity(float value)
    {
        return static_cast<uint8_t>(std::lround(ClampNormalized(value) * 127.0f));
    }
    // The velocity byte of a note-on: a value above 0 plays at least 1, since
    // a note-on of velocity 0 is a note-off and would end a held note of its
    // pitch. 0, negative or NaN gives 0.
    static uint8_t NoteOnVelocity(float value)
    {
        return value > 0.0f ? std::max<uint8_t>(1, KeyValueToVelocity(value)) : 0;
    }

    struct ParamMessage
    {
        uint32_t mInstrumentId = 0;
        uint32_t mParamId = 0;
        float mValue = 0.0f;
        // Queueing order across the editor and preset rings (wraps).
        uint32_t mSequence = 0;
    };
    struct ForwardedParam
    {
        uint32_t mParamId = 0;
        float mValue = 0.0f;
        int32_t mSampleOffset = 0;
    };
    // A feedback stream by slot and index; its data parameter holds its block's address.
    struct FeedbackStreamHandle
    {
        uint32_t slot = 0;
        uint32_t index = 0;
    };

    // Allocates every queue; starts the 20 ms timer.
    ProcessDataManager();
    ~ProcessDataManager() override;
    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    void SetUp(IProcessDataController* controller, PlugInsManager* plugInsManager);
    // Message thread, while no slot renders through the old one; null for
    // none. Not owned: it must outlive every block that may still use it.
    void SetValueCacheMappings(IValueCacheMappings* mappings) { mMappings.store(mappings, std::memory_order_release); }
    IValueCacheMappings* GetValueCacheMappings() const { return mMappings.load(std::memory_order_acquire); }
    void SetHostMidiOutEnabled(bool enabled) { mHostMidiOutEnabled.store(enabled, std::memory_order_relaxed); }
    bool IsHostMidiOutEnabled() const { return mHostMidiOutEnabled.load(std::memory_order_relaxed); }
    // What reaches the host's output event list (set before processing; this
    // product keeps the defaults). Mode: 0 or 3 nothing, 1 the main slot's
    // MIDI input only, 2 every slot by its own source.
    enum class HostMidiOutMode : int32_t
    {
        None = 0,
        MainSlotInput = 1,
        PerSlot = 2,
        Hook = 3,  // only the OnMidiOutput hook runs
    };
    // Per slot: what it forwards in mode 2.
    enum class SlotMidiOutSource : int32_t
    {
        MidiInput = 0,
        EngineOutput = 1,
        Nothing = 2,
    };
    void SetHostMidiOutMode(HostMidiOutMode mode) { mHostMidiOutMode = mode; }
    // A channel that replaces the channel of every forwarded event; none: each event keeps its own.
    void SetHostMidiOutChannel(std::optional<uint8_t> channel) { mHostMidiOutChannel = channel; }
    // A part slot's channel takes precedence over the host-wide channel.
    void SetSlotMidiOut(uint32_t slot, SlotMidiOutSource source, std::optional<uint8_t> channel)
    {
        if (slot < kSlotPositions)
            mSlotMidiOut[slot] = {source, channel};
    }
    void SetHardwareOutput(IHardwareNoteOutput* output) { mHardwareOutput = output; }
    bool IsSetUp() const { return mIsSetUp.load(); }
    void SetFeedbackStreamCount(uint32_t slot, uint32_t count, float sampleRate);
    // Re-rates every feedback stream (setupProcessing).
    void SetFeedbackSampleRate(float sampleRate);
    uint32_t ReadFeedbackStream(FeedbackStreamHandle handle, float* out, uint32_t n);
    // The block of a stream within the slot's count; null otherwise. It lives as long as the manager.
    StreamDataBlock* GetFeedbackStreamBlock(FeedbackStreamHandle handle);
    size_t GetFeedbackStreamCount(uint32_t slot) const
    {
        return slot < kSlotPositions ? mFeedbackStreamCounts[slot] : 0;
    }
    // Empties one slot position's queues; frees what they hold. Never throws.
    void ClearSlotQueues(uint32_t slot, bool clearMidi) noexcept;
    // Empties only the queues toward the slot's engine (data, values, preset
    // values, forwarded values, MIDI when asked), whose consumer is the thread
    // rendering the slot: any controller thread, while it holds the slot lock.
    void ClearSlotInputQueues(uint32_t slot, bool clearMidi) noexcept;

    // Host to engine (thread rendering the slot).
    bool SetUpVellmarProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& engine, uint32_t slot,
                                 PlugInHandler& handler, bool withParameters);
    void SetUpAudio(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& engine, PlugInHandler& handler);
    // A value that arrived on a MIDI CC helper parameter (index = channel x
    // 130 + controller) goes to the parameter its assignment names, through the
    // assignment's range and takeover (bank 1). No allocation, no lock.
    void ResolveMidiHelper(MidiConfigManager& assignments, Steinberg::Vst::IParamValueQueue& queue, uint32_t index,
                           ProcessDataWithBuffers& engine, uint32_t slot, PlugInHandler& handler);
    bool SetUpParams(Steinberg::Vst::IParameterChanges* changes, ProcessDataWithBuffers& engine, uint32_t slot,
                     PlugInHandler& handler);
    // A host may hand the processor, in its first block after activation, the
    // value it read of every parameter. A MIDI CC helper has no controller
    // position until a controller moves, yet reads as a value: handed back,
    // that value would move every assigned parameter (volume, expression) as
    // a controller would. So the values the helpers report at activation
    // (host thread, index = channel x 130 + controller) are kept, and in the
    // next block a helper's single point equal to its kept value is not a
    // controller message. No allocation.
    void KeepHelperValuesAtActivation(const std::array<float, kMidiHelperCount>& values);
    // The host's audio thread, once its process call is done.
    void EndProcessCall() { mHelperEchoPending.store(false, std::memory_order_relaxed); }
    bool IsHelperValueEcho(Steinberg::Vst::IParamValueQueue& queue, uint32_t index) const;
    void SetUpMidi(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& engine, uint32_t slot,
                   PlugInHandler& handler, int32_t& eventMode);
    bool AddMidiEvent(uint32_t slot, PlugInHandler& handler, ProcessDataWithBuffers& engine, MidiPacket packet,
                      int32_t& eventMode, bool mayDefer);
    bool AddParameterPacketOnAudioEngineQueue(ProcessDataWithBuffers& engine, uint32_t paramId, float value,
                                              int32_t sampleOffset, uint32_t slot, PlugInHandler& handler);
    static bool SteinbergToVellmarMIDIPacket(const Steinberg::Vst::Event& event, MidiPacket& packet);

    // Engine to host (thread rendering the slot).
    bool TearDownVellmarProcessData(ProcessDataWithBuffers& engine, Steinberg::Vst::ProcessData& host, uint32_t slot,
                                    PlugInHandler& handler, bool forward);
    bool AddParameterPacketOnOutputQueue(const ParameterPacket& packet, uint32_t slot);
    // The data blocks the engine process data took from the slot's queue go to
    // the release queue (the timer frees them); the data changes are emptied.
    void ReleaseDataChanges(ProcessDataWithBuffers& engine, uint32_t slot);
    static bool VellmarToSteinbergMIDIEvent(const MidiPacket& packet, Steinberg::Vst::Event& event,
                                            uint16_t channelWord);
    // Hooks of a subclass; the thread rendering the slot, no allocation.
    // SetUpMidi, between the deferred and the editor's MIDI: events of the subclass's own.
    virtual void AddCustomMidiEvents(uint32_t /*slot*/, PlugInHandler& /*handler*/,
                                     Steinberg::Vst::ProcessData& /*host*/, ProcessDataWithBuffers& /*engine*/,
                                     int32_t& /*eventMode*/)
    {
    }
    // Before a block's MIDI goes to the host (only while host MIDI output is on and its mode is not 0).
    virtual void OnMidiOutput(uint32_t /*slot*/, ProcessDataWithBuffers& /*engine*/,
                              Steinberg::Vst::ProcessData& /*host*/)
    {
    }
    // AddMidiEvent, for each event that is not a note: false drops it. The
    // word holds the packet's first four bytes in memory order; AddMidiEvent passes false as the flag.
    virtual bool AcceptMidiEvent(uint32_t /*slot*/, PlugInHandler& /*handler*/, ProcessDataWithBuffers& /*engine*/,
                                 uint32_t /*midiWord*/, uint32_t /*sampleOffset*/, bool /*flag*/)
    {
        return true;
    }

    // The preset loader (under its lock, so one producer at a time): a loaded
    // float value for the slot's engine, delivered before the block's host
    // changes and in queueing order with the editor's values, so a value set
    // after the load wins. False when the ring is full. No allocation.
    bool PushPresetValue(uint32_t slot, uint32_t paramId, float value);
    size_t PendingPresetValues(uint32_t slot) const { return mQueues->presetInput[slot]->Available(); }

    // Message thread.
    bool PushParamDataToProcessorFromUIThread(uint32_t paramId, const void* data, uint64_t size);
    void timerCallback() override;

    // The timer's period while audio runs, once no process call came for
    // kIdleAfterMs, and once, unwatched, nothing was carried for as long while
    // process calls come (a silent instance: its wakings are few).
    static constexpr int kActiveTimerMs = 20;
    static constexpr int kIdleTimerMs = 250;
    static constexpr int kQuietTimerMs = 500;
    static constexpr int64_t kIdleAfterMs = 1000;
    // The host's audio thread, at each process call: counts it (no lock).
    void NoteProcessCall() { mProcessCalls.fetch_add(1, std::memory_order_relaxed); }
    // The timer's clock in milliseconds (message thread; tests), the steady
    // clock unless replaced; the idle second counts from the call.
    void SetTimerClock(std::function<int64_t()> clock)
    {
        mTimerClock = std::move(clock);
        mLastProcessCallMs = mLastDeliveryMs = mTimerClock();
    }

    // The on-screen keyboard's image of one block: parameter id (-1: note not played), value 0..1, channel.
    struct KeyboardDisplayEntry
    {
        int32_t mParamId = -1;
        int32_t mPad = 0;
        float mValue = 0.0f;
        uint32_t mChannel = 0;
    };
    // Controller threads, processing inactive: sizes and fills the slot's value
    // caches from the controller's values (allocates) and takes its keyboard
    // base. A slot without a known instrument keeps both.
    void InitSlot(uint32_t slot);
    // Thread rendering the slot (and the preset manager): the last known
    // normalized value of a parameter id; ids beyond the caches are ignored.
    // A single mapping source also updates what it drives: the same value
    // along a chain of own-slot mappings, or its value plus the target's
    // mapped offset (clamped to 0..1) for a mapping into another slot.
    void UpdateSlotValueCache(uint32_t paramId, float value);
    // 0 for ids beyond the caches.
    float GetCachedValue(uint32_t paramId) const;
    // Any thread (the audio thread at a transport start): both takeover
    // tables of the controller's MIDI assignments back to "none seen".
    void ResetTakeoverStates();
    // Per processor slot: public parameters, then internal ones, by local index.
    struct SlotValueCache
    {
        std::vector<float> vst;
        std::vector<float> internal;
    };
    std::array<SlotValueCache, 3> mValueCache{};

    // Controller threads, processing inactive: the first keyboard-note parameters from the controller.
    void RefreshKeyboardNoteBases();
    // Thread rendering the slot: notes of the list into mKeyboardDisplay.
    void UpdateKeyboardDisplay(std::span<const MidiPacket> list, uint32_t slot);
    std::optional<uint32_t> mMainKeyboardNoteBase;
    // The reserved "MIDI Channel" parameter (SetUp, message thread); without
    // it host MIDI passes on every channel.
    std::optional<uint32_t> mMidiChannelParamId;
    // Polyphonic pressure's parameter for the hardware display (looked up until found).
    std::optional<uint32_t> mPolyPressureParamId;
    std::array<std::optional<uint32_t>, kSlotPositions> mKeyboardNoteBase{};
    std::array<KeyboardDisplayEntry, 128> mKeyboardDisplay{};

    // Notes held per slot position (audio thread; read by the controller when a transition starts).
    std::array<std::bitset<128>, kSlotPositions> mHeldNotes{};
    std::array<int32_t, kSlotPositions> mHeldNoteCount{};
    // Whether engine output events reach the host's output event list; set
    // before processing starts, read by the thread rendering a slot.
    std::atomic<bool> mHostMidiOutEnabled{true};

    // Macro and hardware mappings (ProcessDataManagerMappings.cpp): the
    // destinations a mapping source drives at one point of a host queue reach
    // the engine after the source's own change. The first point reserves a
    // block of points x destinations, where destination i's change at point c
    // lies at i x points + c: each destination's changes of the queue are one
    // group, in rising offset order, which the rebufferizer ramps between.
    // Thread rendering the slot; no allocation (the scratch lists are
    // reserved at construction).
    struct MappingPointState
    {
        bool dropped = false;       // the queue's mapping entries did not fit the block
        bool reserved = false;      // the first point reserved the block
        uint32_t blockStart = 0;    // its first place in the engine's parameter changes
        uint32_t destinations = 0;  // destinations the block holds a row for
    };
    void AddMappedDestinations(ParamMappingMgr& mappings, ProcessDataWithBuffers& engine, uint32_t sourceId,
                               float value, int32_t offset, int32_t point, int32_t points, uint32_t slot,
                               PlugInHandler& handler, MappingPointState& state);
    // After the queue's last point: the block's places no point wrote (a
    // point that could not be read, a destination a point did not drive)
    // are removed.
    void FinishMappedDestinations(ProcessDataWithBuffers& engine, const MappingPointState& state);
    // Empties the scratch state (and the value caches' mapping states) when
    // the manager's mappings changed.
    void TakeMappingChanges(ParamMappingMgr& mappings);

    // The main slot's "VST3_CtrlAllNotesOff" and "VST3_CtrlAllSoundsOff" of
    // the product's own instrument (InitSlot); kNoParamId when absent. A host
    // change of either reaches the main slot's engine as 1 then 0.
    uint32_t GetAllNotesOffParamId() const { return mAllNotesOffParamId.load(std::memory_order_relaxed); }
    uint32_t GetAllSoundsOffParamId() const { return mAllSoundsOffParamId.load(std::memory_order_relaxed); }
    // The parameter the mixer's CPU-load figure arrives on (message thread,
    // before processing): the timer does not count it as engine output.
    void SetLoadParamId(uint32_t id) { mLoadParamId.store(id, std::memory_order_relaxed); }

    // Tests and the controller's diagnostics.
    size_t PendingOutputValues(uint32_t slot) const { return mQueues->paramOutput[slot]->Available(); }
    size_t PendingDataBlocks(uint32_t slot) const { return mQueues->messageInput[slot]->Available(); }
    size_t PendingReleases(uint32_t slot) const { return mQueues->release[slot]->Available(); }

private:
    struct ProcessQueues
    {
        ProcessQueues();
        // Before processing: the rings the audio thread produces into for the part slots below slotCount.
        void FaultInPartSlotOutputs(uint32_t slotCount) noexcept;
        std::array<std::unique_ptr<SpscRing<DataPacket>>, kSlotPositions> messageInput;
        std::array<std::unique_ptr<SpscRing<ParamMessage>>, kSlotPositions> paramInput;
        std::array<std::unique_ptr<SpscRing<ParamMessage>>, kSlotPositions> presetInput;
        // [target][source]: one ring per producing slot, so no ring has two producers.
        std::array<std::array<std::unique_ptr<SpscRing<ForwardedParam>>, kSlotPositions>, kSlotPositions> forwarded;
        std::array<std::unique_ptr<SpscRing<MidiPacket>>, kSlotPositions> midiInput;
        std::array<std::unique_ptr<SpscRing<MidiPacket>>, kSlotPositions> deferredMidi;
        std::array<std::unique_ptr<MessageQueue>, kSlotPositions> messageOutput;
        std::array<std::unique_ptr<SpscRing<ParameterPacket>>, kSlotPositions> paramOutput;
        std::array<std::unique_ptr<SpscRing<DataPacket>>, kSlotPositions> release;
    };

    bool AppendEnginePacket(ProcessDataWithBuffers& engine, const EngineParamDescriptor& descriptor,
                            PlugInHandler& handler, float value, int32_t offset);
    // Host MIDI of one torn-down block (step after the feedback streams).
    void ForwardMidiToHost(ProcessDataWithBuffers& engine, Steinberg::Vst::ProcessData& host, uint32_t slot);
    // A host change of the all-notes-off or all-sounds-off parameter on the main
    // slot: places 1 first and answers 0, the value to place next; any other
    // change keeps its value.
    float PlaceAllOffPulse(ProcessDataWithBuffers& engine, uint32_t paramId, float value, int32_t offset,
                           uint32_t slot, PlugInHandler& handler);
    // Audio thread: the editor's and the loaded values of the slot, oldest first.
    void TakeQueuedValues(ProcessDataWithBuffers& engine, uint32_t slot, PlugInHandler& handler);
    // The timer's pace from the process calls counted since its last tick and
    // whether this tick carried anything to the controller.
    void PaceTimer(bool carried);

    std::atomic<bool> mIsSetUp{false};
    std::atomic<uint32_t> mProcessCalls{0};
    // The helpers' values at activation, and whether the block that may echo them is still to come.
    std::array<float, kMidiHelperCount> mHelperValuesAtActivation{};
    std::atomic<bool> mHelperEchoPending{false};
    // The timer's: the count it saw last, when it last saw it move, and when a
    // tick last carried output (or saw a process call while output is watched).
    uint32_t mSeenProcessCalls = 0;
    int64_t mLastProcessCallMs = 0;
    int64_t mLastDeliveryMs = 0;
    std::function<int64_t()> mTimerClock;
    IProcessDataController* mController = nullptr;
    PlugInsManager* mPlugInsManager = nullptr;
    std::atomic<IValueCacheMappings*> mMappings{nullptr};
    IHardwareNoteOutput* mHardwareOutput = nullptr;
    std::unique_ptr<ProcessQueues> mQueues;
    // Stamps ParamMessage::mSequence (message thread and preset loader).
    std::atomic<uint32_t> mNextSequence{0};
    std::array<std::atomic<bool>, kSlotPositions> mParamOutputOverflow{};
    // InitSlot writes them (controller threads), the audio thread reads them.
    std::atomic<uint32_t> mAllSoundsOffParamId{kNoParamId};
    std::atomic<uint32_t> mAllNotesOffParamId{kNoParamId};
    std::atomic<uint32_t> mLoadParamId{kNoEngineParam};
    // Host MIDI output settings: written before processing, read by the thread rendering a slot.
    struct SlotMidiOut
    {
        SlotMidiOutSource source = SlotMidiOutSource::EngineOutput;
        std::optional<uint8_t> channel;
    };
    HostMidiOutMode mHostMidiOutMode = HostMidiOutMode::PerSlot;
    std::optional<uint8_t> mHostMidiOutChannel;
    std::array<SlotMidiOut, kSlotPositions> mSlotMidiOut{};
    // Grows only: blocks stay where they are until the manager goes.
    std::array<std::vector<std::unique_ptr<FeedbackStreamBuffer>>, kSlotPositions> mFeedbackStreams;
    std::array<uint32_t, kSlotPositions> mFeedbackStreamCounts{};
    // Scratch of the mapping evaluation (reserved for 1024 entries each; the cache holds no lists).
    std::vector<std::pair<int32_t, float>> mMappingBaseValues;
    std::vector<std::pair<int32_t, float>> mMappingChanges;
    std::unique_ptr<MappingComputeCache> mMappingCache;
};

}  // namespace Vellmar::WrapperLib
