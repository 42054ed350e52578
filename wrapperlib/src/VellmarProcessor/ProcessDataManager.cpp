// The host's block to the engine's and back: parameter queues become engine
// packets (SetUpParams; MIDI CC helpers through Midi/ControllerValueRule.cpp,
// mapping sources through ProcessDataManagerMappings.cpp), MIDI events become
// engine events, and the engine's output returns to the host. The prepared
// block is run by PlugInHandler.cpp.
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/ControllerValueRule.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Vellmar::WrapperLib {

using namespace Steinberg;
using namespace Steinberg::Vst;
using HostProcessData = Steinberg::Vst::ProcessData;

// ---- Construction

ProcessDataManager::ProcessQueues::ProcessQueues()
{
    // The audio thread only consumes the input rings, so their places come in as
    // the message thread writes them. The rings it produces into are written
    // here for the main slot; those of the part slots are made resident by
    // SetUp once the slot count is known (FaultInPartSlotOutputs), the others never.
    constexpr RingPages kInput = RingPages::OnFirstWrite;
    auto audioOutput = [](uint32_t position) { return position == 0 ? RingPages::Written : RingPages::OnFirstWrite; };
    for (uint32_t s = 0; s < kSlotPositions; ++s)
    {
        messageInput[s] = std::make_unique<SpscRing<DataPacket>>(kMessageInputCapacity, kInput);
        paramInput[s] = std::make_unique<SpscRing<ParamMessage>>(kParamInputCapacity, kInput);
        presetInput[s] = std::make_unique<SpscRing<ParamMessage>>(kParamInputCapacity, kInput);
        // The first index is the slot that receives the value, the second the slot whose block
        // produced it, so each ring has one producing slot. The larger of the two is 0 only for
        // the pair 0, 0, which is therefore the one pair whose pages are written here.
        for (uint32_t from = 0; from < kSlotPositions; ++from)
            forwarded[s][from] =
                std::make_unique<SpscRing<ForwardedParam>>(kForwardedParamCapacity, audioOutput(std::max(s, from)));
        midiInput[s] = std::make_unique<SpscRing<MidiPacket>>(kMidiInputCapacity, kInput);
        deferredMidi[s] = std::make_unique<SpscRing<MidiPacket>>(kDeferredMidiCapacity, audioOutput(s));
        messageOutput[s] = std::make_unique<MessageQueue>(audioOutput(s));
        paramOutput[s] = std::make_unique<SpscRing<ParameterPacket>>(kParamOutputCapacity, audioOutput(s));
        release[s] = std::make_unique<SpscRing<DataPacket>>(kReleaseCapacity, audioOutput(s));
    }
}

void ProcessDataManager::ProcessQueues::FaultInPartSlotOutputs(uint32_t slotCount) noexcept
{
    // The count is clamped because it indexes the arrays directly.
    const uint32_t slots = std::min<uint32_t>(slotCount, PlugInsManager::kMaxSlots);
    for (uint32_t s = 0; s < slots; ++s)
    {
        // The pair 0, 0 is left out because the constructor has already written its pages. With
        // two slots this touches the pairs 0-1, 1-0 and 1-1, then the four other output rings of
        // slot 1.
        for (uint32_t from = 0; from < slots; ++from)
            if (std::max(s, from) != 0)
                forwarded[s][from]->FaultInPlaces();
        if (s == 0)
            continue;
        deferredMidi[s]->FaultInPlaces();
        messageOutput[s]->FaultInPlaces();
        paramOutput[s]->FaultInPlaces();
        release[s]->FaultInPlaces();
    }
}

ProcessDataManager::ProcessDataManager() : mQueues(std::make_unique<ProcessQueues>())
{
    // Reserved here so that filling either list up to 1024 entries later needs no allocation.
    mMappingBaseValues.reserve(1024);
    mMappingChanges.reserve(1024);
    // ComputeMappedValues works from the published mapping snapshot and takes only the cache's drop
    // count; it asks for no list, so none is stored (256 lists of 36 entries would be 3 MB per instance).
    mMappingCache = std::make_unique<MappingComputeCache>(0, 0);
    // A steady clock does not jump when the system time is set, so the ages that PaceTimer
    // computes from it cannot turn negative.
    mTimerClock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Both stamps start at the present, so the timer keeps its active period for at least
    // kIdleAfterMs before PaceTimer can slow it down.
    mLastProcessCallMs = mLastDeliveryMs = mTimerClock();
    startTimer(kActiveTimerMs);
}

// Picks the timer's period from two ages: the time since a process call was last seen and the time
// since something was last delivered. Without process calls for kIdleAfterMs the idle period
// applies; with calls but no deliveries for that long, the quiet one; otherwise the active one.
// The age of the calls is tested first, so idle wins when both are old.
void ProcessDataManager::PaceTimer(bool carried)
{
    const int64_t now = mTimerClock();
    // The counter is compared for a difference only, so its wrap-around does no harm, and relaxed
    // order is enough because no other data is read on the strength of it.
    const uint32_t calls = mProcessCalls.load(std::memory_order_relaxed);
    const bool processed = calls != mSeenProcessCalls;
    if (processed)
    {
        mSeenProcessCalls = calls;
        mLastProcessCallMs = now;
    }
    // Processing alone counts as a delivery when there is no controller to ask or when the
    // controller wants engine output promptly. This holds the active period even through blocks
    // that produced nothing.
    if (carried || (processed && (mController == nullptr || mController->WantsPromptEngineOutput())))
        mLastDeliveryMs = now;
    const int period = now - mLastProcessCallMs >= kIdleAfterMs  ? kIdleTimerMs
                       : now - mLastDeliveryMs >= kIdleAfterMs ? kQuietTimerMs
                                                                : kActiveTimerMs;
    // startTimer begins a new countdown, so it is called only when the period really changes.
    if (getTimerInterval() != period)
        startTimer(period);
}


ProcessDataManager::~ProcessDataManager()
{
    CLog::Log("exit", 0, "In : ", "ProcessDataManager", "::~ProcessDataManager");
    // The timer stops before the queues are emptied, because its callback pops from the same
    // release and output queues, and these expect one consumer.
    stopTimer();
    // Goes over all positions, not just the slots in use, since a data block still queued in any
    // of them was allocated with malloc and has to be freed.
    for (uint32_t s = 0; s < kSlotPositions; ++s)
        ClearSlotQueues(s, true);
    CLog::Log("exit", 0, "Out : ", "ProcessDataManager", "::~ProcessDataManager");
    // The timer's callback, which drains this log in normal running, no longer comes, so lines
    // still held are written out here. It is the last step so that lines logged by the steps above
    // are included.
    AudioThreadLog::GetInstance().Drain();
}

void ProcessDataManager::SetUp(IProcessDataController* controller, PlugInsManager* plugInsManager)
{
    // Without a controller nothing changes: mIsSetUp keeps its value, and before the first real
    // set-up the calls that test it go on refusing work.
    if (controller == nullptr)
        return;
    if (mController != nullptr)
        CLog::Log("internal", 4, "second call to this function processDataManager::SetUp should not happen");
    // A second call is logged above but still replaces the controller and the manager.
    mController = controller;
    mPlugInsManager = plugInsManager;
    // The part slots' rings are touched on the first set-up only. Later the audio thread may
    // already be producing into them.
    if (plugInsManager != nullptr && !mIsSetUp.load())  // the first set-up, before processing
        mQueues->FaultInPartSlotOutputs(plugInsManager->GetSlotCount());
    mMidiChannelParamId = controller->GetMidiChannelParamId();
    if (!mMidiChannelParamId)
        CLog::Log("internal", 4, "Couldn't find \"MIDI Channel\" reserved param.");
    RefreshKeyboardNoteBases();
    // Set last: SetUpVellmarProcessData and PushParamDataToProcessorFromUIThread test this flag
    // before they rely on the fields filled in above.
    mIsSetUp.exchange(true);
}

// Prepares the value cache and the cached ids for the instrument now in the slot. To be called
// after the controller knows the new instrument, as the table, the values and the keyboard base
// are all asked of it.
void ProcessDataManager::InitSlot(uint32_t slot)
{
    if (mController == nullptr || slot >= mValueCache.size())
        return;
    // A controller playing the two parts on channels 0 and 1 may hold notes of the engine being replaced.
    if (slot == 0 && mHardwareOutput != nullptr && mHardwareOutput->IsControllerActive() &&
        mHardwareOutput->GetPartsMode() == 2)
        for (int channel : {0, 1})
            mHardwareOutput->SendAllNotesOff(channel);
    // An id of 0 is a slot without an instrument. The call then ends before the cache is touched,
    // as it does for an instrument without a table.
    const uint32_t instrumentId = mController->GetSlotInstrumentId(slot);
    const InstrumentParamDesc* table = instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
    if (table == nullptr)
        return;
    SlotValueCache& cache = mValueCache[slot];
    // The vectors are sized to the instrument's parameter counts, and the local index of a
    // parameter is its place in them. UpdateSlotValueCache and GetCachedValue compare against
    // these sizes, so an id past the table is ignored rather than read or written out of bounds.
    cache.vst.resize(table->GetVstParamCount());
    cache.internal.resize(table->GetInternalParamCount());
    // Seeded from the controller so that the first relative controller step or takeover after a
    // change of instrument starts from the value shown, not from 0.
    for (uint32_t i = 0; i < cache.vst.size(); ++i)
        cache.vst[i] = static_cast<float>(mController->GetParamNormalized(MakeFullParamId(slot, i)));
    // An internal parameter without float data is left alone: 0 where the resize added the entry,
    // its former value elsewhere.
    for (uint32_t i = 0; i < cache.internal.size(); ++i)
        if (const std::optional<float> value =
                mController->GetParamFloatData(MakeFullParamId(slot, kInternalParamBit | i)))
            cache.internal[i] = *value;
    // The product's own instrument names them; its local ids are the main slot's parameter ids.
    const auto own = [](std::string_view name) {
        return InstrumentParamDesc::FindParamByName(kProductInstrumentId, name).value_or(kNoParamId);
    };
    // Without such a parameter the value stored is kNoParamId, which PlaceAllOffPulse refuses to
    // match. Each id is used by itself, so relaxed order is enough.
    mAllSoundsOffParamId.store(own("VST3_CtrlAllSoundsOff"), std::memory_order_relaxed);
    mAllNotesOffParamId.store(own("VST3_CtrlAllNotesOff"), std::memory_order_relaxed);
    mKeyboardNoteBase[slot] = mController->GetKeyboardNoteBase(slot);
}

void ProcessDataManager::ResetTakeoverStates()
{
    if (mController != nullptr)
        if (MidiConfigManager* assignments = mController->GetMidiAssignments())
            assignments->ResetAllTakeoverStates();
}

// Records the value and carries it along the parameter's mapping, so that a later relative step on
// the mapped target starts from where this change put it.
void ProcessDataManager::UpdateSlotValueCache(uint32_t paramId, float value)
{
    // Ids outside the slots or past the vector's size are dropped silently. That covers an id that
    // belongs to an instrument with more parameters than the present one, and a slot whose cache
    // has not been sized yet.
    auto store = [this](uint32_t id, float v) {
        const uint32_t slot = GetSlotFromParamId(id);
        const uint32_t index = GetLocalParamIndex(id);
        if (slot >= mValueCache.size())
            return;
        std::vector<float>& cache =
            InternalParamIds::IsInternalParam(id) ? mValueCache[slot].internal : mValueCache[slot].vst;
        if (index < cache.size())
            cache[index] = v;
    };
    store(paramId, value);
    // Loaded once, so the whole walk below uses a single table even if another is published
    // meanwhile.
    IValueCacheMappings* mappings = mMappings.load(std::memory_order_acquire);
    if (mController == nullptr || mappings == nullptr)
        return;
    // Bounded: a mapping cycle ends here.
    uint32_t id = paramId;
    for (int depth = 0; depth < 8; ++depth)
    {
        const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(id);
        // The walk goes on only through a parameter with exactly one mapping. With several there
        // is no single target to follow, and the targets' cached values stay as they are.
        if (descriptor == nullptr || !descriptor->mMappable || descriptor->mNbMapping != 1)
            return;
        const std::optional<uint32_t> target = mappings->GetMappingTarget(id);
        if (!target)
            return;
        // A mapped slot of -1 hands the value on unchanged, and the target may be mapped in its
        // turn, so the walk continues from it.
        if (descriptor->mMappedSlot == -1)
        {
            store(*target, value);
            id = *target;
            continue;
        }
        if (GetSlotFromParamId(*target) >= kControllerSlotCount)
            return;
        // The last hop adds the target's own offset and ends the walk. A value of 0.8 with an
        // offset of 0.3 gives 1.1 and is stored as 1.0; with an offset of -0.5 it is stored as
        // 0.3.
        store(*target, std::clamp(value + mappings->GetMappedOffset(*target), 0.0f, 1.0f));
        return;
    }
}

// Answers 0 for a slot or index the cache does not hold, which a caller cannot tell from a stored
// 0.
float ProcessDataManager::GetCachedValue(uint32_t paramId) const
{
    const uint32_t slot = GetSlotFromParamId(paramId);
    const uint32_t index = GetLocalParamIndex(paramId);
    if (slot >= mValueCache.size())
        return 0.0f;
    const std::vector<float>& cache =
        InternalParamIds::IsInternalParam(paramId) ? mValueCache[slot].internal : mValueCache[slot].vst;
    return index < cache.size() ? cache[index] : 0.0f;
}

void ProcessDataManager::RefreshKeyboardNoteBases()
{
    if (mController == nullptr)
        return;
    // Slot 0's base is kept a second time because TearDownVellmarProcessData repeats a part slot's
    // notes on the main keyboard.
    mMainKeyboardNoteBase = mController->GetKeyboardNoteBase(0);
    for (uint32_t slot = 0; slot < kSlotPositions; ++slot)
        mKeyboardNoteBase[slot] = mController->GetKeyboardNoteBase(slot);
}

// Reduces a list of MIDI events to one display entry for each note number: a later event for the
// same note overwrites the earlier one, so the host is told the last state. An active hardware
// controller, by contrast, is given each note event. The slot must already be in range, since it
// is used as an index at once.
void ProcessDataManager::UpdateKeyboardDisplay(std::span<const MidiPacket> list, uint32_t slot)
{
    const std::optional<uint32_t> base = mKeyboardNoteBase[slot];
    if (!base)
        return;
    const bool hardware = mHardwareOutput != nullptr && mHardwareOutput->IsControllerActive();
    for (const MidiPacket& packet : list)
    {
        const uint8_t status = packet.mBytes[0] & 0xF0;
        if (status == 0xA0)
        {
            // Looked up at the first pressure the display needs, not at every block.
            if (hardware && !mPolyPressureParamId && mController != nullptr)
                if (const InstrumentParamDesc* table = FindInstrumentParamDesc(mController->GetSlotInstrumentId(slot)))
                {
                    // 131 is the controller number that VellmarToSteinbergMIDIEvent also gives to
                    // polyphonic pressure. The lookup may find nothing, and then the pressure is
                    // not shown.
                    const auto found = table->mMidiControllerParams.find(131);
                    if (found != table->mMidiControllerParams.end() && !found->second.empty() && found->second[0])
                        mPolyPressureParamId = MakeFullParamId(slot, *found->second[0]);
                }
            if (hardware && mPolyPressureParamId)
                mHardwareOutput->AddParameterPacket(
                    {*mPolyPressureParamId, 0, packet.mBytes[2] * 0.007874016f, packet.mBytes[1]});
            continue;
        }
        // Besides pressure, handled above, only note-on and note-off concern the display;
        // controllers and pitch bend are passed over.
        if (status != 0x80 && status != 0x90)
            continue;
        const uint8_t note = packet.mBytes[1] & 0x7F;
        KeyboardDisplayEntry& entry = mKeyboardDisplay[note];
        entry.mParamId = static_cast<int32_t>(*base + note);
        // A note-on with velocity 0 ends the note, as MIDI defines it. The factor is 1/127:
        // velocity 64 becomes about 0.504 and 127 becomes 1.
        entry.mValue = (status == 0x80 || packet.mBytes[2] == 0) ? 0.0f : packet.mBytes[2] * 0.007874016f;
        entry.mChannel = packet.mBytes[0] & 0x0F;
        if (!hardware)
            continue;
        mHardwareOutput->AddParameterPacket({static_cast<uint32_t>(entry.mParamId), 0, entry.mValue,
                                             static_cast<int32_t>(entry.mChannel)});
        // In parts mode 1 the controller is also given the note itself, with the velocity computed
        // back from the display value and an on or off state that follows from it.
        if (mHardwareOutput->GetPartsMode() == 1)
            mHardwareOutput->AddNote(note, NoteOnVelocity(entry.mValue), entry.mValue > 0.0f,
                                     static_cast<int>(slot), static_cast<int>(entry.mChannel));
    }
}

void ProcessDataManager::SetFeedbackStreamCount(uint32_t slot, uint32_t count, float sampleRate)
{
    if (slot >= kSlotPositions)
        return;
    // Blocks are never freed before the manager: an editor view may still hold the address of one past the count.
    auto& streams = mFeedbackStreams[slot];
    // The list only grows. Going from 4 streams to 2 and back to 4 uses the same four buffers
    // again, so addresses given out earlier stay good.
    while (streams.size() < count)
        streams.push_back(std::make_unique<FeedbackStreamBuffer>());
    for (uint32_t i = 0; i < count; ++i)
        streams[i]->SetSampleRate(sampleRate);
    // The count, not the size of the list, decides what a handle may reach: GetFeedbackStreamBlock
    // refuses an index at or above it. It is set after the streams below it exist and have their
    // rate.
    mFeedbackStreamCounts[slot] = count;
}

void ProcessDataManager::SetFeedbackSampleRate(float sampleRate)
{
    for (uint32_t slot = 0; slot < kSlotPositions; ++slot)
        for (uint32_t i = 0; i < mFeedbackStreamCounts[slot]; ++i)
            mFeedbackStreams[slot][i]->SetSampleRate(sampleRate);
}

uint32_t ProcessDataManager::ReadFeedbackStream(FeedbackStreamHandle handle, float* out, uint32_t n)
{
    StreamDataBlock* block = GetFeedbackStreamBlock(handle);
    // A handle that names no stream reads 0 values, the same answer as a stream with nothing to
    // read, and leaves the destination untouched.
    return block != nullptr ? static_cast<uint32_t>(block->Read(out, n)) : 0u;
}

StreamDataBlock* ProcessDataManager::GetFeedbackStreamBlock(FeedbackStreamHandle handle)
{
    if (handle.slot >= kSlotPositions || handle.index >= mFeedbackStreamCounts[handle.slot])
        return nullptr;
    return &mFeedbackStreams[handle.slot][handle.index]->Block();
}

void ProcessDataManager::ClearSlotInputQueues(uint32_t slot, bool clearMidi) noexcept
{
    if (slot >= kSlotPositions)
        return;
    ProcessQueues& q = *mQueues;
    DataPacket packet;
    // The data packets own blocks allocated with malloc by PushParamDataToProcessorFromUIThread,
    // so each has to be popped and freed. The rings below hold plain values and can be skipped
    // whole.
    while (q.messageInput[slot]->Pop(packet))
        std::free(const_cast<uint8_t*>(packet.mData));
    q.paramInput[slot]->SkipAll();
    q.presetInput[slot]->SkipAll();
    // These are the values other slots sent to this one. What this slot sent to others lies in
    // their rows and stays.
    for (auto& ring : q.forwarded[slot])
        ring->SkipAll();
    // If the caller keeps the MIDI, both rings stay filled and the slot's next SetUpMidi plays
    // from them.
    if (clearMidi)
    {
        q.midiInput[slot]->SkipAll();
        q.deferredMidi[slot]->SkipAll();
    }
}

void ProcessDataManager::ClearSlotQueues(uint32_t slot, bool clearMidi) noexcept
{
    if (slot >= kSlotPositions)
        return;
    ClearSlotInputQueues(slot, clearMidi);
    ProcessQueues& q = *mQueues;
    DataPacket packet;
    // Blocks the engine is done with but the timer has not freed yet.
    while (q.release[slot]->Pop(packet))
        std::free(const_cast<uint8_t*>(packet.mData));
    // A queue error is caught here, not left to the caller as the timer's pass
    // leaves it: this runs from the destructor, where an exception would end
    // the process (noexcept). The controller's change of engine empties only
    // the queues toward the engine (ClearSlotInputQueues): the queues back to
    // the controller stay with the message thread's timer, their one consumer,
    // while the change may run on the preset loader's thread.
    try
    {
        DataMessage message;
        // Popping does not give the message's bytes back; Release does, so the two calls go
        // together here as in timerCallback.
        while (q.messageOutput[slot]->Pop(message))
            q.messageOutput[slot]->Release(message);
    }
    catch (const std::exception& error)
    {
        CLog::Log("message", 4, "ClearSlotQueues: ", error.what());
    }
    q.paramOutput[slot]->SkipAll();
}

// ---- Host to engine

bool ProcessDataManager::SetUpVellmarProcessData(HostProcessData& host, ProcessDataWithBuffers& engine, uint32_t slot,
                                                 PlugInHandler& handler, bool withParameters)
{
    // A slot beyond the queues or a manager without set-up is refused at once:
    // the per-slot queues would be indexed out of bounds.
    if (!mIsSetUp.load())
    {
        AudioThreadLog::Log("message", 4, "you need to call setup first");
        return false;
    }
    if (slot >= kSlotPositions)
    {
        AudioThreadLog::Log("process", 4,
                            "This function be called from the audio thread, OR the audio thread ID is wrong which "
                            "means another functions has been called from the wrong thread");
        return false;
    }
    // The engine's block is used again and again, and the steps below and SetUpMidi append to its
    // lists. Whatever the block before left there has to go first, or the engine would receive it
    // twice.
    engine.ClearMidiEvents();
    engine.mData.mMidiOutputNumber = 0;
    engine.ClearParameterChanges();
    engine.ClearOutputParameterEvents();
    engine.mData.mOutputPacketNumber = 0;
    engine.ClearDataChanges();
    SetUpAudio(host, engine, handler);
    bool result = true;
    // Without parameters the host's changes of this block are not read and the slot's own queues
    // keep their contents for a later block that does take them.
    if (withParameters)
        result = SetUpParams(host.inputParameterChanges, engine, slot, handler);
    engine.ResetMidiOutputs();
    return result;
}

// Hands the host's channel pointers to the engine without copying any audio, and trims the channel
// counts to what the engine declares. The pointers are valid for this block only, so they are set
// anew in each call.
void ProcessDataManager::SetUpAudio(HostProcessData& host, ProcessDataWithBuffers& engine, PlugInHandler& handler)
{
    auto& d = engine.mData;
    const auto& info = handler.GetInfo();
    // An engine with a sidechain but no main input finds its sidechain on the host's first input
    // bus. With 0 inputs and 2 sidechain channels declared, a stereo bus 0 becomes the sidechain.
    const bool sidechainOnly = info.mSidechainNumber != 0 && info.mInputNumber == 0;
    d.mSampleNumber = static_cast<uint32_t>(std::max<int32>(host.numSamples, 0));
    const uint32_t outputs = host.numOutputs > 0 && host.outputs != nullptr ? host.outputs[0].numChannels : 0;
    uint32_t inputs = 0;
    uint32_t sidechains = 0;
    const bool hasInput = host.numInputs > 0 && host.inputs != nullptr;
    if (hasInput)
    {
        // In the other layout bus 0 is the main input and bus 1, if there is one, the sidechain.
        // An engine of interface level 0 is given neither.
        if (sidechainOnly)
            sidechains = host.inputs[0].numChannels;
        else if (info.mInterfaceLevel != 0)
        {
            inputs = host.inputs[0].numChannels;
            sidechains = host.numInputs > 1 ? host.inputs[1].numChannels : 0;
        }
    }
    // The engine never gets more channels than it declares: a mono engine on a stereo bus receives
    // the first channel.
    inputs = std::min(inputs, info.mInputNumber);
    d.mInputNumber = inputs;
    d.mSidechainNumber = std::min(sidechains, info.mSidechainNumber);
    if (outputs == 0)
    {
        AudioThreadLog::Log("process", 1, "no output bus ...");
    }
    else
    {
        if (inputs > 2)
            AudioThreadLog::Log("process", 1, "nb of channels not supported: ", inputs);
        else if (inputs > 0)
        {
            float** channels = host.inputs[0].channelBuffers32;
            // A bus can be present without buffers; the count then falls to 0 so that the engine
            // does not read from it.
            if (channels == nullptr || channels[0] == nullptr)
                d.mInputNumber = 0;
            else
                for (uint32_t c = 0; c < inputs; ++c)
                    d.mInputs[c] = channels[c];
        }
        if (outputs != 1 && outputs != 2)
            AudioThreadLog::Log("process", 1, "nb of channels not supported: ", outputs);
        else
        {
            d.mOutputNumber = outputs;
            for (uint32_t c = 0; c < outputs; ++c)
                d.mOutputs[c] = host.outputs[0].channelBuffers32[c];
        }
        if (d.mSidechainNumber > 2)
            AudioThreadLog::Log("process", 1, "nb of aux channels not supported: ", d.mSidechainNumber);
        else if (d.mSidechainNumber > 0)
        {
            // Must choose the same bus as the count above did. Bus 1 exists whenever it is chosen,
            // because in that layout the count is above 0 only if the host has more than one input
            // bus.
            const AudioBusBuffers& bus = host.inputs[sidechainOnly ? 0 : 1];
            if (bus.numChannels == 0 || bus.channelBuffers32 == nullptr || bus.channelBuffers32[0] == nullptr)
                d.mSidechainNumber = 0;
            else
                for (uint32_t c = 0; c < d.mSidechainNumber; ++c)
                    d.mSidechainInputs[c] = bus.channelBuffers32[c];
        }
    }
    d.mFeedbackNumber = handler.GetFeedbackChannelCount();
    if (d.mFeedbackNumber != 0)
        d.mFeedbacks = handler.GetFeedbackChannels();
}

// Turns one wrapper value into engine packets. False means the handler could not make a packet
// from it; a full list is logged and still counts as success.
bool ProcessDataManager::AppendEnginePacket(ProcessDataWithBuffers& engine, const EngineParamDescriptor& descriptor,
                                            PlugInHandler& handler, float value, int32_t offset)
{
    ParameterPacket packet;
    if (!handler.CreateParameterPacket(descriptor, value, packet))
        return false;
    packet.mSampleOffset = offset;
    if (!engine.PushParameterChange(packet))
        AudioThreadLog::Log("process", 4, "too many param messages in input, overflow, param ", descriptor.mName,
                            " ignored");
    // A parameter that the pre-processor also knows gets a second packet with the same converted
    // value and offset. For this reason the loops that empty the queues ask for room for two
    // packets before they pop anything.
    if (descriptor.mPreProcessorParamIndex >= 0)
        engine.PushParameterChange({static_cast<uint32_t>(descriptor.mPreProcessorParamIndex), offset, packet.mValue});
    return true;
}

void ProcessDataManager::TakeQueuedValues(ProcessDataWithBuffers& engine, uint32_t slot, PlugInHandler& handler)
{
    // The editor's values and a loaded preset's values, in the order they were
    // queued: a behaviour's value set after a load (the polyphony limiter's
    // settings, for one) must not be undone by the load's value for the same
    // parameter. Both come before this block's host changes, so automation in
    // the same block is applied after them.
    SpscRing<ParamMessage>& editor = *mQueues->paramInput[slot];
    SpscRing<ParamMessage>& loaded = *mQueues->presetInput[slot];
    ParamMessage message;
    // What does not fit stays in the rings for the next block, in order. The room is checked
    // before the pop, since a popped value cannot be put back.
    while (engine.ParameterChangeRoom() >= 2)
    {
        const ParamMessage* nextEditor = editor.Peek();
        const ParamMessage* nextLoaded = loaded.Peek();
        if (nextEditor == nullptr && nextLoaded == nullptr)
            return;
        // The signed difference keeps the order right when the shared sequence number wraps. A
        // loaded value numbered 0xFFFFFFFF against an editor value numbered 1 gives -2, so the
        // loaded one goes first although its number is larger.
        const bool fromLoad = nextLoaded != nullptr &&
                              (nextEditor == nullptr ||
                               static_cast<int32_t>(nextLoaded->mSequence - nextEditor->mSequence) < 0);
        (fromLoad ? loaded : editor).Pop(message);
        // The value was queued for an instrument that has since been replaced. Its id could mean
        // another parameter now, so it is dropped: with a log line for an editor value, silently
        // for a preset value.
        if (message.mInstrumentId != mController->GetSlotInstrumentId(slot))
        {
            if (!fromLoad)
                AudioThreadLog::Log("message", 4, " GUI pushed an internal parameter for the wrong instrument");
            continue;
        }
        if (const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(message.mParamId))
            AppendEnginePacket(engine, *descriptor, handler, message.mValue, 0);
        // Relative controllers and takeover step from the loaded value.
        if (fromLoad)
            UpdateSlotValueCache(message.mParamId, message.mValue);
    }
}

// Fills the engine's lists in a fixed order: data blocks, queued editor and preset values, values
// forwarded by other slots, then the host's changes. Later packets for the same parameter follow
// the earlier ones, so the host has the last word within a block.
bool ProcessDataManager::SetUpParams(IParameterChanges* changes, ProcessDataWithBuffers& engine, uint32_t slot,
                                     PlugInHandler& handler)
{
    if (slot >= kSlotPositions || mController == nullptr)
        return false;
    ProcessQueues& q = *mQueues;
    // A block is taken only while the release queue has room for it, so every
    // block taken is freed again (ReleaseDataChanges).
    DataPacket data;
    // Starting from an empty list with 3 places free in the release queue, this takes 3 blocks and
    // leaves a fourth for the next call. The pop stands last in the condition, so no block is
    // taken out before the other two tests have passed.
    while (engine.DataChanges().size() < ProcessDataWithBuffers::kDataCapacity &&
           q.release[slot]->FreePlaces() > engine.DataChanges().size() && q.messageInput[slot]->Pop(data))
        engine.PushDataChange(data);

    TakeQueuedValues(engine, slot, handler);
    for (auto& ring : q.forwarded[slot])
    {
        // Forwarded values keep the sample offset of the block that sent them. A value whose
        // parameter no longer has a descriptor is taken out and dropped.
        ForwardedParam forwarded;
        while (engine.ParameterChangeRoom() >= 2 && ring->Pop(forwarded))
            if (const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(forwarded.mParamId))
                AppendEnginePacket(engine, *descriptor, handler, forwarded.mValue, forwarded.mSampleOffset);
    }
    // A host without changes is no error, and by now the queued values have been taken all the
    // same.
    if (changes == nullptr)
        return true;

    bool result = true;
    ParamMappingMgr* mappings = mController->GetMappingManager();
    if (mappings != nullptr)
        TakeMappingChanges(*mappings);
    // The processor running in this slot, or -1 when the manager has no such slot; compared below
    // with the processor a parameter belongs to.
    const int32_t slotProcessor = mPlugInsManager != nullptr && slot < mPlugInsManager->GetSlotCount()
                                      ? mPlugInsManager->ActiveSlot(slot).processorId
                                      : -1;
    const int32 queues = changes->getParameterCount();
    for (int32 qi = 0; qi < queues; ++qi)
    {
        IParamValueQueue* queue = changes->getParameterData(qi);
        if (queue == nullptr || queue->getPointCount() == 0)
            continue;
        const uint32_t id = queue->getParameterId();
        // Controller helpers are resolved in the main slot's pass only, and there they never reach
        // the descriptor lookup below: either the echo test swallows them or ResolveMidiHelper
        // translates them.
        if (slot == 0)
            if (MidiConfigManager* assignments = mController->GetMidiAssignments()) {
                const uint32_t first = mController->GetFirstMidiHelper(slot);
                if (IsMIDICCHelperIndex(first, id)) {
                    if (!IsHelperValueEcho(*queue, id - first))
                        ResolveMidiHelper(*assignments, *queue, id - first, engine, slot, handler);
                    continue;
                }
            }
        const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(id);
        // An unknown id makes the whole call return false, but the remaining queues are still
        // worked through, so one bad id does not cost the block its other changes.
        if (descriptor == nullptr || descriptor->mName.empty())
        {
            AudioThreadLog::Log("process", 4, "error paramid unknown");
            result = false;
            continue;
        }
        if (descriptor->IsTransmitted())
        {
            // The parameter belongs to the processor of another slot. That is normal when several
            // slots see the same host changes, so it is passed over without a log line or a
            // failure.
            if (static_cast<int64_t>(descriptor->mProcessorInstanceId) != slotProcessor)
                continue;
            if (descriptor->mEngineParamIndex == -1)
            {
                AudioThreadLog::Log("process", 4, "can't forward parameter ", descriptor->mName,
                                    " as it was not connected to a processor param");
                result = false;
                continue;
            }
        }
        else if (descriptor->mProcessorInstanceId == 0xFFFFFFFFu && slot != 0)
            continue;
        // Mapping sources drive their destinations at each point.
        const bool mapped = mappings != nullptr && (descriptor->mMappingFlags & (1u << Mappable)) != 0 &&
                            (descriptor->mMappingFlags & (1u << MapAssignable)) != 0;
        // A part slot's MIDI controller parameters follow the MIDI it is given, not the host.
        const bool placed = slot == 0 || !descriptor->IsTransmitted() || !descriptor->mIsMidiControllerParam;
        // Kept across all points of this queue and closed once after the last of them by
        // FinishMappedDestinations, so it must not move inside the loop.
        MappingPointState mappingState;
        for (int32 c = 0; c < queue->getPointCount(); ++c)
        {
            int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            if (queue->getPoint(c, offset, value) != kResultOk)
            {
                AudioThreadLog::Log("process", 4, "error when reading event");
                continue;
            }
            // For the two all-off parameters this call has already placed a 1 in the engine's list
            // and x is 0; other parameters come back unchanged.
            const float x = PlaceAllOffPulse(engine, id, static_cast<float>(value), offset, slot, handler);
            if (placed)
            {
                AddParameterPacketOnAudioEngineQueue(engine, id, x, offset, slot, handler);
                // The cache follows point by point, so after the loop it holds the queue's last
                // value and a controller step later in this pass starts from there.
                UpdateSlotValueCache(id, x);
            }
            if (mapped)
                AddMappedDestinations(*mappings, engine, id, x, offset, c, queue->getPointCount(), slot, handler,
                                      mappingState);
        }
        FinishMappedDestinations(engine, mappingState);
    }
    return result;
}

void ProcessDataManager::KeepHelperValuesAtActivation(const std::array<float, kMidiHelperCount>& values)
{
    mHelperValuesAtActivation = values;
    // Stored after the values with release order: IsHelperValueEcho reads the flag with acquire
    // order and so sees the complete array.
    mHelperEchoPending.store(true, std::memory_order_release);
}

bool ProcessDataManager::IsHelperValueEcho(IParamValueQueue& queue, uint32_t index) const
{
    // An echo is a single point that repeats the value kept at activation. Two or more points are
    // a movement and are never taken for an echo, even if one of them has that value.
    if (!mHelperEchoPending.load(std::memory_order_acquire) || index >= mHelperValuesAtActivation.size() ||
        queue.getPointCount() != 1)
        return false;
    int32 offset = 0;
    Steinberg::Vst::ParamValue value = 0.0;
    // An exact comparison is right here: a float widened to the host's double and narrowed again
    // is unchanged, while any real movement differs.
    return queue.getPoint(0, offset, value) == kResultOk &&
           static_cast<float>(value) == mHelperValuesAtActivation[index];
}

// Applies the host's changes on a controller helper to the parameter assigned to that controller,
// point by point, in the way SetUpParams treats a direct change: pulse, packet, cache, then mapped
// destinations.
void ProcessDataManager::ResolveMidiHelper(MidiConfigManager& assignments, IParamValueQueue& queue, uint32_t index,
                                           ProcessDataWithBuffers& engine, uint32_t slot, PlugInHandler& handler)
{
    // The helpers lie channel by channel, kMidiHelperControllers to a channel. Index
    // kMidiHelperControllers + 7 is therefore controller 7 on channel 1.
    const int channel = static_cast<int>(index / kMidiHelperControllers);
    const int controller = static_cast<int>(index % kMidiHelperControllers);
    const CCAssignmentInfo info = assignments.GetCCAssignmentInfo(controller, channel, true, 1);
    // While learning, the controller path leaves assigned parameters alone; so does the engine.
    if (!info.found || info.paramId < 0 || info.ignore || mController->IsMidiLearnActive())
        return;
    const auto target = static_cast<uint32_t>(info.paramId);
    const ControllerValuePath path = ControllerValuePath::AudioThread(engine.mData.mTransportV1.mOffline != 0);
    // A controller assigned to a mapping source (a macro) moves its
    // destinations as the host moving the source would.
    ParamMappingMgr* mappings = mController->GetMappingManager();
    const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(target);
    const bool mapped =
        mappings != nullptr && descriptor != nullptr && (descriptor->mMappingFlags & (1u << Mappable)) != 0;
    MappingPointState mappingState;
    for (int32 c = 0; c < queue.getPointCount(); ++c)
    {
        int32 offset = 0;
        Steinberg::Vst::ParamValue point = 0.0;
        if (queue.getPoint(c, offset, point) != kResultOk)
            continue;
        // Cached, a NaN would stay the start of every later relative step.
        if (std::isnan(point))
        {
            AudioThreadLog::Log("midi", 3, " controller ", controller, " without a value: ignored");
            continue;
        }
        // Relative steps and takeover start from the value the slot holds.
        const ControllerValueResult rule = ApplyControllerValueRule(
            assignments, controller, channel, info, static_cast<float>(point), GetCachedValue(target), path);
        // A point the rule holds back reaches neither the engine nor the cache, so the next one is
        // still judged against the value the slot really has.
        if (!rule.sendValue)
            continue;
        // From here on the assigned parameter's id is used, not the helper's, so a controller
        // assigned to one of the all-off parameters pulses as well.
        const float x = PlaceAllOffPulse(engine, target, rule.value, offset, slot, handler);
        AddParameterPacketOnAudioEngineQueue(engine, target, x, offset, slot, handler);
        UpdateSlotValueCache(target, x);
        if (mapped)
            AddMappedDestinations(*mappings, engine, target, x, offset, c, queue.getPointCount(), slot, handler,
                                  mappingState);
    }
    FinishMappedDestinations(engine, mappingState);
}

float ProcessDataManager::PlaceAllOffPulse(ProcessDataWithBuffers& engine, uint32_t paramId, float value,
                                           int32_t offset, uint32_t slot, PlugInHandler& handler)
{
    // The main slot's pass alone makes pulses. The test for kNoParamId comes first because the
    // stored ids hold that value when the product has no such parameter, and would otherwise match
    // it.
    if (slot != 0 || paramId == kNoParamId ||
        (paramId != mAllNotesOffParamId.load(std::memory_order_relaxed) &&
         paramId != mAllSoundsOffParamId.load(std::memory_order_relaxed)))
        return value;
    // The 1 goes in here and the caller adds the returned 0 at the same offset, whatever value the
    // host sent. A change to 0.0 at sample 64 thus reaches the engine as 1.0 and then 0.0, both at
    // 64, and the parameter is ready for its next pulse.
    AddParameterPacketOnAudioEngineQueue(engine, paramId, 1.0f, offset, slot, handler);
    return 0.0f;
}

// Routes one value to where its parameter lives: into this block, into the ring of another slot,
// to the master of a reversed link or, for a program change, to the controller as well.
bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(ProcessDataWithBuffers& engine, uint32_t paramId,
                                                              float value, int32_t sampleOffset, uint32_t slot,
                                                              PlugInHandler& handler)
{
    if (mPlugInsManager == nullptr || mController == nullptr || slot >= kSlotPositions)
        return false;
    const uint32_t target = GetSlotFromParamId(paramId);
    const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(paramId);
    if (descriptor == nullptr)
        return false;
    if (!descriptor->IsTransmitted())
    {
        // A reversed parameter has no place in the engine of its own. Its master gets the mirrored
        // value: 0.3 here becomes 0.7 there, through the same routing once more.
        if (descriptor->mReversedLinkMaster >= 0)
            return AddParameterPacketOnAudioEngineQueue(engine, static_cast<uint32_t>(descriptor->mReversedLinkMaster),
                                                        1.0f - value, sampleOffset, slot, handler);
        // Other parameters that are not transmitted end here with false. A program change carries
        // on below after its copy has been queued for the controller.
        if ((descriptor->mVstFlags & VstFlags::ProgramChange) == 0)
            return false;
        // The controller selects the preset of a program change: the timer hands it over as an engine report.
        AddParameterPacketOnOutputQueue({paramId, 0, value}, slot);
    }
    // engine and handler belong to this slot and cannot make a packet for another one. The raw
    // value waits in the ring for this pair of slots until the target slot's SetUpParams converts
    // it with its own handler.
    if (target != slot)
    {
        if (target < kSlotPositions)
            mQueues->forwarded[target][slot]->Push({paramId, value, sampleOffset});
        return true;
    }
    if (!AppendEnginePacket(engine, *descriptor, handler, value, sampleOffset))
    {
        AudioThreadLog::Log("parameters", 4, "Failed to CreateParameterPacket for param : ", descriptor->mName);
        return false;
    }
    return true;
}

// Collects the block's MIDI in order of age: events deferred by an earlier block, custom events,
// keys played in the editor, then the host's events.
void ProcessDataManager::SetUpMidi(HostProcessData& host, ProcessDataWithBuffers& engine, uint32_t slot,
                                   PlugInHandler& handler, int32_t& eventMode)
{
    if (slot >= kSlotPositions)
        return;
    ProcessQueues& q = *mQueues;
    MidiPacket packet;
    // In mode 2 AddMidiEvent puts events back into this very ring, so without the test the loop
    // would pop and push the same events for ever.
    while (eventMode != 2 && q.deferredMidi[slot]->Pop(packet))
        AddMidiEvent(slot, handler, engine, packet, eventMode, true);
    AddCustomMidiEvents(slot, handler, host, engine, eventMode);
    // When mode 2 has been reached, the editor's keys simply stay in their own ring.
    while (eventMode != 2 && q.midiInput[slot]->Pop(packet))
        AddMidiEvent(slot, handler, engine, packet, eventMode, true);
    IEventList* events = host.inputEvents;
    if (events == nullptr)
        return;
    int32 count = events->getEventCount();
    // Counted after the three sources above have been added, so they have priority over the host's
    // events when the list is nearly full.
    const int32 room = static_cast<int32>(ProcessDataWithBuffers::kMidiCapacity - engine.MidiEvents().size());
    if (count > room)
    {
        AudioThreadLog::Log("process", 4, "too many midi messages in input, overflow, some message are ignored");
        count = room;
    }
    int selected = 0;
    // The normalized value is scaled to 0..16, where 0 lets all channels through. 0.0625 gives 1
    // and admits the MIDI channel numbered 0 in the status byte; 1.0 gives 16 and admits channel
    // 15.
    if (mController != nullptr && mMidiChannelParamId)
        if (const std::optional<float> channel = mController->GetMidiChannelValue())
            selected = static_cast<int>(16.0f * *channel);
    for (int32 i = 0; i < count; ++i)
    {
        Event event{};
        if (events->getEvent(i, event) != kResultOk)
        {
            AudioThreadLog::Log("process", 4, "error when reading event");
            continue;
        }
        MidiPacket converted{};
        if (!SteinbergToVellmarMIDIPacket(event, converted))
            continue;
        const int channel = converted.mBytes[0] & 0x0F;
        AudioThreadLog::Log("midi", 1, "Note on channel ", channel, " - selected channel = ", selected);
        if (selected == 0 || selected == channel + 1)
            AddMidiEvent(slot, handler, engine, converted, eventMode, true);
    }
}

// Adds one event to the engine's block, defers it or drops it, as eventMode says. Mode 1 holds
// back note-ons, and the first of them switches to mode 2 if deferring is allowed; mode 2 defers
// all that follows; mode 4 lets note-offs through and nothing else. True means a note-on got past
// the early exits, even if it was held back from the engine.
bool ProcessDataManager::AddMidiEvent(uint32_t slot, PlugInHandler& handler, ProcessDataWithBuffers& engine,
                                      MidiPacket packet, int32_t& eventMode, bool mayDefer)
{
    if (slot >= kSlotPositions)
        return false;
    if (mayDefer && eventMode == 2)
    {
        // The event will be played in a later block, where its old offset means nothing, so it is
        // moved to that block's start.
        packet.mSampleOffset = 0;
        mQueues->deferredMidi[slot]->Push(packet);
        return false;
    }
    const uint8_t status = packet.mBytes[0] & 0xF0;
    const bool noteOn = status == 0x90 && packet.mBytes[2] > 0;
    const bool noteOff = status == 0x80 || (status == 0x90 && packet.mBytes[2] == 0);
    const uint8_t note = packet.mBytes[1] & 0x7F;
    if (noteOn)
    {
        // The count and the bits change together: a repeated note-on counts once, and a note-off
        // for a note that is not held takes nothing away, so the count cannot fall below 0. Notes
        // are told apart by number only; the same note on two channels is one held note.
        if (!mHeldNotes[slot].test(note))
            ++mHeldNoteCount[slot];
        mHeldNotes[slot].set(note);
    }
    else if (noteOff)
    {
        if (mHeldNotes[slot].test(note))
            --mHeldNoteCount[slot];
        mHeldNotes[slot].reset(note);
    }
    else
    {
        uint32_t word = 0;
        // The four bytes are copied as they lie in memory, so the order inside the word is the
        // machine's. The copy avoids reading the byte array through a pointer of another type.
        std::memcpy(&word, packet.mBytes, sizeof word);
        if (!AcceptMidiEvent(slot, handler, engine, word, packet.mSampleOffset, false))
            return false;
    }
    // A part slot without an instrument gets no events unless a transition is under way. The held
    // notes above have been brought up to date by then, so they stay correct either way.
    if (slot != 0 && mController != nullptr && mController->GetSlotInstrumentId(slot) == 0 &&
        !(mPlugInsManager != nullptr && mPlugInsManager->mTransitionKind != 0))
        return false;
    if ((eventMode == 4 && !noteOff) || (noteOn && (eventMode == 1 || eventMode == 4)))
    {
        // dropped here; a first note-on under mode 1 is deferred below
    }
    else
        engine.PushMidiEvent(packet);
    // For a note-on of key 60 at sample 100 in mode 1: it was kept from the engine above, is
    // queued here for sample 0, and the mode becomes 2. The matching note-off then meets the test
    // at the top and is queued behind it, so the pair stays in order.
    if (mayDefer && noteOn && eventMode == 1)
    {
        packet.mSampleOffset = 0;
        mQueues->deferredMidi[slot]->Push(packet);
        eventMode = 2;
    }
    return noteOn;
}

bool ProcessDataManager::SteinbergToVellmarMIDIPacket(const Event& event, MidiPacket& packet)
{
    // The packet's offset is unsigned, so a negative one from the host is raised to 0 first
    // instead of turning into a huge position.
    packet.mSampleOffset = static_cast<uint32_t>(std::max<int32>(event.sampleOffset, 0));
    packet.mLength = 3;
    switch (event.type)
    {
    case Event::kNoteOnEvent:
        // A velocity that is no number plays nothing.
        if (std::isnan(event.noteOn.velocity))
        {
            AudioThreadLog::Log("midi", 3, " note ON ", event.noteOn.pitch, " without a velocity: ignored");
            return false;
        }
        // The channel is masked to the four bits the status byte has for it; without the mask a
        // larger number would alter the message type.
        packet.mBytes[0] = static_cast<uint8_t>(0x90 | (event.noteOn.channel & 0x0F));
        packet.mBytes[1] = static_cast<uint8_t>(event.noteOn.pitch & 0x7F);
        packet.mBytes[2] = NoteOnVelocity(event.noteOn.velocity);
        AudioThreadLog::Log("midi", 2, " send note ON ", packet.mBytes[1], " vel ", packet.mBytes[2]);
        return true;
    case Event::kNoteOffEvent:
        // Even without a velocity (NaN: 0) the note ends.
        packet.mBytes[0] = static_cast<uint8_t>(0x80 | (event.noteOff.channel & 0x0F));
        packet.mBytes[1] = static_cast<uint8_t>(event.noteOff.pitch & 0x7F);
        packet.mBytes[2] = KeyValueToVelocity(event.noteOff.velocity);
        AudioThreadLog::Log("midi", 2, " send note OFF");
        return true;
    case Event::kPolyPressureEvent:
        if (std::isnan(event.polyPressure.pressure))
            return false;
        packet.mBytes[0] = static_cast<uint8_t>(0xA0 | (event.polyPressure.channel & 0x0F));
        packet.mBytes[1] = static_cast<uint8_t>(event.polyPressure.pitch & 0x7F);
        // The conversion cuts off the fraction: a pressure of 0.5 gives 63.5 and is sent as 63.
        packet.mBytes[2] = static_cast<uint8_t>(ClampNormalized(event.polyPressure.pressure) * 127.0f);
        AudioThreadLog::Log("midi", 2, " send PolyPressure ", packet.mBytes[1], " vel ", packet.mBytes[2]);
        return true;
    case Event::kDataEvent:
    {
        // Data events are not converted at all; the first byte serves only to choose the log line.
        // An empty event is read as 0 and ends in the last branch.
        const uint8_t first = event.data.size > 0 && event.data.bytes != nullptr ? event.data.bytes[0] : 0;
        const uint8_t kind = first & 0xF0;
        if (kind == 0xF0 || event.data.type == DataEvent::kMidiSysEx)
            AudioThreadLog::Log("midi", 2, "Receive Sysex Data : ignored");
        else if (kind == 0xA0)
            AudioThreadLog::Log("midi", 2, "Receive Polyphonic aftertouch event : ignored");
        else if (kind == 0xB0)
            AudioThreadLog::Log("midi", 2, "Receive CC event : ignored");
        else if (kind == 0xC0)
            AudioThreadLog::Log("midi", 2, "Receive Program change event : already processed in processor");
        else if (kind == 0xD0)
            AudioThreadLog::Log("midi", 2, "Receive Channel Aftertouch event : ignored");
        else if (kind == 0xE0)
            AudioThreadLog::Log("midi", 2, "Receive Pitchbend event : ignored");
        else
            AudioThreadLog::Log("midi", 2, "send data event not implemented");
        return false;
    }
    default:
        AudioThreadLog::Log("midi", 1, "This case is not handled here, steinberg event type is ", event.type);
        return false;
    }
}

// ---- Engine to host

void ProcessDataManager::ReleaseDataChanges(ProcessDataWithBuffers& engine, uint32_t slot)
{
    if (slot >= kSlotPositions)
        return;
    // SetUpParams took no more blocks than the release queue has room for.
    for (const DataPacket& used : engine.DataChanges())
        mQueues->release[slot]->Push(used);
    // The blocks belong to the release queue now and timerCallback frees them on the message
    // thread, which keeps the call to free off the audio thread. The engine's list must forget the
    // pointers, or the next block would present them again.
    engine.ClearDataChanges();
}

bool ProcessDataManager::AddParameterPacketOnOutputQueue(const ParameterPacket& packet, uint32_t slot)
{
    if (slot >= kSlotPositions)
        return false;
    // A full queue refuses the packet. TearDownVellmarProcessData uses that answer to stop sending
    // values for the slot until the timer has caught up.
    if (!mQueues->paramOutput[slot]->Push(packet))
    {
        AudioThreadLog::Log("parameters", 4, "No more space available in the parameter output queue");
        return false;
    }
    return true;
}

// Takes what the engine left in the block back to the controller, the host and the hardware.
// Without forward the engine's messages, values and feedback are discarded, while the data blocks
// are still released, MIDI still goes to the host and the main slot's keyboard is still updated.
bool ProcessDataManager::TearDownVellmarProcessData(ProcessDataWithBuffers& engine, HostProcessData& host, uint32_t slot,
                                                    PlugInHandler& handler, bool forward)
{
    if (slot >= kSlotPositions)
    {
        AudioThreadLog::Log("process", 4, "Wrong slot id in TearDownVellmarProcessData: ", slot);
        return false;
    }
    const uint32_t instrument = mController != nullptr ? mController->GetSlotInstrumentId(slot) : 0;
    if (mController == nullptr || !InstrumentParamDescArray::GetInstance().Contains(instrument))
    {
        const std::string_view name = PlugInsManager::InstrumentTableName(instrument);
        if (name.empty())
            AudioThreadLog::Log("process", 4, "Wrong InstrumentId in TearDownVellmarProcessData: ", instrument);
        else
            AudioThreadLog::Log("process", 4, "Wrong InstrumentId in TearDownVellmarProcessData: ", name);
        return false;
    }
    ProcessQueues& q = *mQueues;
    // A block hands over at most a queue's worth of data messages.
    std::span<const Vellmar::Processor::OutputPacket> packets = engine.OutputPackets();
    if (forward && packets.size() > MessageQueue::kMessageCapacity)
    {
        AudioThreadLog::Log("process", 4, "overflow too many output messages");
        packets = packets.first(MessageQueue::kMessageCapacity);
    }
    if (forward)
        for (const auto& packet : packets)
        {
            // The engine reports its own parameter index; it is translated to the wrapper's full
            // id for this slot before anything is queued.
            const std::optional<uint32_t> id = mController->GetParamIdFromEngineIndex(slot, packet.mId);
            if (!id)
            {
                AudioThreadLog::Log("parameters", 4, "Audio Engine parameter not found on processor (ProcessorParamId =",
                                    packet.mId, ")");
                continue;
            }
            MessageQueue& messages = *q.messageOutput[slot];
            // Tested before room for the bytes is claimed, so no place is taken for a message that
            // could not be pushed afterwards.
            if (messages.FreeMessages() == 0)
                continue;
            uint8_t* place = messages.Place(packet.mSize);
            const bool inRing = place != nullptr;
            if (!inRing)
            {
                // No room in the ring: a message that may be lost is dropped here, which leaves
                // the spare blocks to those that must arrive.
                const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(*id);
                if (descriptor != nullptr && descriptor->mCanLoseMessageFromProcessor)
                    continue;
                place = messages.TakeSpare(packet.mSize);
                if (place == nullptr)
                {
                    AudioThreadLog::Log("parameters", 4, "No room for a data message of ", packet.mSize,
                                        " bytes from the engine (ProcessorParamId =", packet.mId, ")");
                    continue;
                }
            }
            if (packet.mSize != 0 && packet.mData != nullptr)
                std::memcpy(place, packet.mData, packet.mSize);
            // The bytes have been copied by now, because the engine's own buffer belongs to this
            // block. The second field records whether the copy lies in the ring or in a spare
            // block.
            messages.Push({*id, inRing, packet.mSize, place});
        }
    engine.mData.mOutputPacketNumber = 0;

    // After an overflow the slot's values are left out altogether until timerCallback has worked
    // on the queue and cleared the flag, instead of failing and logging again in each block.
    if (forward && !mParamOutputOverflow[slot].load())
        for (const ParameterPacket& event : engine.OutputParameterEvents())
        {
            const std::optional<uint32_t> id = mController->GetParamIdFromEngineIndex(slot, event.mId);
            if (!id)
            {
                AudioThreadLog::Log("parameters", 4, "Audio Engine parameter not found on processor (ProcessorParamId =",
                                    event.mId, ")");
                continue;
            }
            float value = event.mValue;
            // The engine's value is scaled back to the parameter's range with the handler's value
            // count, which is looked up by the engine's index and not by the wrapper's id.
            if (const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(*id))
                value = PlugInHandler::ScaleIProcessorValueToParam(*descriptor, value,
                                                                   handler.GetProcessorValueCount(event.mId));
            if (!AddParameterPacketOnOutputQueue({*id, event.mSampleOffset, value}, slot))
            {
                mParamOutputOverflow[slot].exchange(true);
                break;
            }
            // Reached only if the controller's queue took the value. The hardware gets just the
            // parameters marked for realtime MIDI.
            if (mHardwareOutput != nullptr)
                if (const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(*id);
                    descriptor != nullptr && descriptor->mRealtimeMidi)
                    mHardwareOutput->AddParameterPacket({*id, static_cast<uint32_t>(event.mSampleOffset), value, 0});
        }

    ReleaseDataChanges(engine, slot);

    if (forward)
    {
        auto& streams = mFeedbackStreams[slot];
        // The engine's count is checked against the count set for the slot, because the list may
        // be longer than that. If the engine has more, none of its streams is written.
        if (engine.mData.mFeedbackNumber > mFeedbackStreamCounts[slot])
            AudioThreadLog::Log("param", 4, "Too many feedback streams in the engine");
        else
            for (uint32_t i = 0; i < engine.mData.mFeedbackNumber; ++i)
                streams[i]->Write(engine.mData.mFeedbacks[i], engine.mData.mSampleNumber);
    }

    // Comes before the next block clears the lists: the host's events are made from the same input
    // and output lists that the keyboard display reads below.
    ForwardMidiToHost(engine, host, slot);

    // The on-screen keyboard: this block's notes as keyboard-note parameter values.
    // A block without notes leaves the keyboard as it is.
    if ((forward || slot == 0) && mMainKeyboardNoteBase && mKeyboardNoteBase[slot] &&
        !(engine.MidiOutputEvents().empty() && engine.MidiEvents().empty()))
    {
        // -1 marks a note that does not occur in this block, so that entries of an earlier block
        // or of another slot are not sent again.
        for (KeyboardDisplayEntry& entry : mKeyboardDisplay)
            entry.mParamId = -1;
        // The engine's own notes go first and the notes it was given second. Where both contain
        // the same key, the input decides what the keyboard shows.
        UpdateKeyboardDisplay(engine.MidiOutputEvents(), slot);
        UpdateKeyboardDisplay(engine.MidiEvents(), slot);
        const uint32_t base = *mKeyboardNoteBase[slot];
        for (const KeyboardDisplayEntry& entry : mKeyboardDisplay)
        {
            if (entry.mParamId == -1)
                continue;
            const auto id = static_cast<uint32_t>(entry.mParamId);
            AddParameterPacketOnOutputQueue({id, 0, entry.mValue}, slot);
            // A part slot's key is repeated on the main keyboard. With a slot base of 1000 and a
            // main base of 200, id 1060 is key 60 and is sent a second time as 260.
            if (slot != 0)
                AddParameterPacketOnOutputQueue({*mMainKeyboardNoteBase + (id - base), 0, entry.mValue}, slot);
        }
    }
    // One wake-up at the end serves all packets and notes that the steps above have added.
    if (mHardwareOutput != nullptr)
        mHardwareOutput->WakeIfPending();
    return true;
}

void ProcessDataManager::ForwardMidiToHost(ProcessDataWithBuffers& engine, HostProcessData& host, uint32_t slot)
{
    if (host.outputEvents == nullptr || !mHostMidiOutEnabled.load(std::memory_order_relaxed) ||
        mHostMidiOutMode == HostMidiOutMode::None)
        return;
    // Called in all modes but None, before the choice of a source, so the hook also runs in the
    // cases that return just below.
    OnMidiOutput(slot, engine, host);
    const SlotMidiOut& own = mSlotMidiOut[slot];
    const bool mainInputOnly = mHostMidiOutMode == HostMidiOutMode::MainSlotInput;
    if (mHostMidiOutMode == HostMidiOutMode::Hook || (mainInputOnly && slot != 0) ||
        own.source == SlotMidiOutSource::Nothing)
        return;
    // In the mode that passes on the main slot's input, that input is used whatever the slot's own
    // source is, unless the source is Nothing.
    const std::span<const MidiPacket> source = mainInputOnly || own.source == SlotMidiOutSource::MidiInput
                                                   ? engine.MidiEvents()
                                                   : engine.MidiOutputEvents();
    // A part slot's own channel comes before the common one; the main slot uses the common one
    // even if it has its own. With neither, events keep the channel they carry.
    const std::optional<uint8_t> channel = slot != 0 && own.channel ? own.channel : mHostMidiOutChannel;
    // Bit 8 says that a channel is given, so that channel 0 differs from no channel. Channel 5
    // becomes 0x105, channel 0 becomes 0x100 and no channel 0.
    const uint16_t channelWord = channel ? static_cast<uint16_t>(0x100u | *channel) : uint16_t{0};
    for (const MidiPacket& packet : source)
    {
        Event event{};
        if (VellmarToSteinbergMIDIEvent(packet, event, channelWord))
            host.outputEvents->addEvent(event);
    }
}

bool ProcessDataManager::VellmarToSteinbergMIDIEvent(const MidiPacket& packet, Event& event, uint16_t channelWord)
{
    // Undoes the packing of ForwardMidiToHost: 0x105 forces channel 5, while 0 leaves the channel
    // from the packet's status byte.
    const int16 channel =
        (channelWord >> 8) != 0 ? static_cast<int16>(channelWord & 0xFF) : static_cast<int16>(packet.mBytes[0] & 0x0F);
    event.sampleOffset = static_cast<int32>(packet.mSampleOffset);
    const uint8_t status = packet.mBytes[0] & 0xF0;
    const float velocity = packet.mBytes[2] / 127.0f;
    switch (status)
    {
    case 0x90:
    case 0x80:
        // A note-on with velocity 0 is a note-off in MIDI, and the host is given it as one.
        if (status == 0x90 && packet.mBytes[2] > 0)
        {
            event.type = Event::kNoteOnEvent;
            event.noteOn.channel = channel;
            event.noteOn.pitch = packet.mBytes[1];
            event.noteOn.velocity = velocity;
        }
        else
        {
            event.type = Event::kNoteOffEvent;
            event.noteOff.channel = channel;
            event.noteOff.pitch = packet.mBytes[1];
            event.noteOff.velocity = velocity;
        }
        return true;
    case 0xB0:
    case 0xD0:
    case 0xA0:
    case 0xE0:
        event.type = Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = static_cast<int8>(channel);
        // Messages other than controllers have no controller number of their own, so they take the
        // numbers VST 3 assigns past 127: 128 for channel aftertouch, 129 for pitch bend and 131
        // for polyphonic pressure.
        event.midiCCOut.controlNumber = status == 0xB0 ? packet.mBytes[1] : (status == 0xD0 ? 128 : (status == 0xA0 ? 131 : 129));
        // A controller's value is its second data byte, since the first has become the number. The
        // other types start with their first data byte, and pitch bend and polyphonic pressure add
        // the second in value2.
        event.midiCCOut.value = static_cast<int8>(status == 0xB0 ? packet.mBytes[2] : packet.mBytes[1]);
        event.midiCCOut.value2 = static_cast<int8>(status == 0xA0 || status == 0xE0 ? packet.mBytes[2] : 0);
        return true;
    default:
        return false;
    }
}

// ---- Message thread

bool ProcessDataManager::PushPresetValue(uint32_t slot, uint32_t paramId, float value)
{
    if (slot >= kSlotPositions || mController == nullptr)
        return false;
    // The sequence number comes from the same counter as the editor's values, which is what lets
    // TakeQueuedValues merge the two rings in the order of pushing. False means the ring is full.
    return mQueues->presetInput[slot]->Push({mController->GetSlotInstrumentId(slot), paramId, value,
                                             mNextSequence.fetch_add(1, std::memory_order_relaxed)});
}

// Takes a change from the message thread and chooses its way: keyboard keys become MIDI, float
// values and data blocks are queued for the audio thread or, while nothing is processing, may go
// straight to the engine.
bool ProcessDataManager::PushParamDataToProcessorFromUIThread(uint32_t paramId, const void* data, uint64_t size)
{
    static constexpr const char* kName = "Vellmar::WrapperLib::ProcessDataManager::PushParamDataToProcessorFromUIThread";
    if (!mIsSetUp.load() || mController == nullptr)
    {
        CLog::Log("message", 4, "you need to call setup first to use the base processor ptr");
        return false;
    }
    const uint32_t slot = GetSlotFromParamId(paramId);
    if (slot >= kSlotPositions)
    {
        CLog::Log("internal", 4, "out of range param id ", paramId, "\n[LOG] ## ", "slot_id", " = ", slot);
        return false;
    }
    const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(paramId);
    if (descriptor == nullptr || descriptor->mName.empty())
    {
        // The id, not the name: a descriptor without a name is the failure itself.
        CLog::Log("internal", 4, "message could not be delivered because descriptor does not exist for param ", paramId);
        return false;
    }
    if (!descriptor->IsTransmitted())
    {
        const std::optional<uint32_t> base = mController->GetKeyboardNoteBase(slot);
        // The 128 ids from the keyboard base on are keys, not engine parameters. Key 60 is the id
        // base + 60, and its float is the velocity.
        if (base && paramId >= *base && paramId < *base + 128 && data != nullptr && size >= sizeof(float))
        {
            float value = 0.0f;
            std::memcpy(&value, data, sizeof value);
            // A value that comes out as velocity 0 releases the key, so the status byte becomes
            // 0x80 instead of 0x90.
            const uint8_t velocity = NoteOnVelocity(value);
            const MidiPacket note{{static_cast<uint8_t>(velocity != 0 ? 0x90 : 0x80),
                                   static_cast<uint8_t>(paramId - *base), velocity, 0},
                                  0, 3, 0};
            // A key of the main slot is played in all slots, a part slot's key only in its own.
            for (uint32_t s = 0; s < kSlotPositions; ++s)
                if (s == slot || slot == 0)
                    mQueues->midiInput[s]->Push(note);
            return true;
        }
        CLog::Log("internal", 1, "this message is not handled yet for param ", descriptor->mName);
        return true;
    }
    // Less data than the descriptor states is accepted; more is refused unless the parameter's
    // size may vary.
    if (size > descriptor->mDataSize && !descriptor->mVariableSize)
    {
        CLog::Log("internal", 4, "message and data size are not coherent for param ", descriptor->mName);
        return false;
    }
    // While the audio is not running the slot's engine takes the change itself.
    auto directHandler = [&]() -> PlugInHandler* {
        if (mPlugInsManager == nullptr || slot >= mPlugInsManager->GetSlotCount()) {
            CLog::Log("process", 4, "invalid processor slot id");
            return nullptr;
        }
        return mPlugInsManager->ActiveSlot(slot).handler.get();
    };
    if (descriptor->mIsFloat)
    {
        float value = 0.0f;
        // Data too short for a float leaves the value at 0, and that 0 is sent on.
        if (data != nullptr && size >= sizeof value)
            std::memcpy(&value, data, sizeof value);
        // Before processing starts the engine takes the value at once, unless
        // queued values still wait for the first block: it then follows them.
        if (!mController->IsProcessing() && mQueues->presetInput[slot]->Available() == 0 &&
            mQueues->paramInput[slot]->Available() == 0)
        {
            ParameterPacket packet;
            PlugInHandler* handler = directHandler();
            if (handler == nullptr || !handler->CreateParameterPacket(*descriptor, value, packet))
            {
                CLog::Log("message", 4, kName, " CreateParamPacket failed for param ", descriptor->mName);
                return false;
            }
            // The handler gets the packet's converted value, the same one that the engine would
            // find in a block, and not the normalized value that came in.
            return handler->SetParameter(*descriptor, packet.mValue);
        }
        if (!mQueues->paramInput[slot]->Push({mController->GetSlotInstrumentId(slot), paramId, value,
                                              mNextSequence.fetch_add(1, std::memory_order_relaxed)}))
        {
            CLog::Log("message", 4, kName, " Push failed in mParamInputQueue for param ", descriptor->mName);
            return false;
        }
        return true;
    }
    CLog::Log("parameters", 1, "Controller::pushToProcessQueue Data (", descriptor->mName, ")");
    if (!mController->IsProcessing())
    {
        // Data goes to the engine directly without a look at the waiting queues, unlike the float
        // values above.
        uint32_t bytes = static_cast<uint32_t>(size);
        PlugInHandler* handler = directHandler();
        return handler != nullptr &&
               handler->SetParameterData(static_cast<uint32_t>(descriptor->mEngineParamIndex), data, bytes);
    }
    // At least one byte is requested because malloc may answer a request for 0 bytes with null,
    // and null is to mean failure here. The block travels with the packet through the engine and
    // the release queue until the message thread frees it.
    auto* block = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (block == nullptr)
        return false;
    if (size != 0)
        std::memcpy(block, data, size);
    CLog::Log("message", 0, " Push on message queue ", descriptor->mName, " : data ");
    DataPacket packet;
    // The packet carries the engine's index, so the audio thread needs no lookup for data, while
    // queued float values carry the full id and are looked up there.
    packet.mId = static_cast<uint32_t>(descriptor->mEngineParamIndex);
    packet.mSize = static_cast<uint32_t>(size);
    packet.mData = block;
    if (!mQueues->messageInput[slot]->Push(packet))
    {
        // The queue did not take the packet, so the block still belongs to this call.
        std::free(block);
        CLog::Log("message", 4, kName, " Push failed in mMessageInputQueue for param ", descriptor->mName);
        return false;
    }
    return true;
}

// The message thread's end of the queues: for each slot in turn it frees used data blocks, then
// hands the engine's messages and values to the controller, and finally sets its own pace by what
// it found.
void ProcessDataManager::timerCallback()
{
    // Done first, so that the audio thread's log lines appear even before a controller is set.
    AudioThreadLog::GetInstance().Drain();
    if (!mIsSetUp.load())
        CLog::Log("message", 4, "you need to call setup first");
    CLog::Log("message", 0, "run ProcessDataManager::timerCallback");
    if (mController == nullptr)
    {
        PaceTimer(false);
        return;
    }
    // Anything but the mixer's periodic load figure.
    bool carried = false;
    ProcessQueues& q = *mQueues;
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        // Each loop handles its bound plus two entries a pass (a counter tested before its decrement).
        DataPacket packet;
        for (int counter = 4096; q.release[slot]->Pop(packet);)
        {
            // The one place where blocks of a running slot are freed, which makes room in the
            // release queue. SetUpParams takes no new data blocks while that queue is full.
            std::free(const_cast<uint8_t*>(packet.mData));
            carried = true;
            if (counter-- < 0)
                break;
        }
        try
        {
            DataMessage message;
            int counter = 512;
            while (q.messageOutput[slot]->Pop(message))
            {
                carried = true;
                if (!mIsSetUp.load())
                {
                    q.messageOutput[slot]->Release(message);
                    break;
                }
                const ::ParamValue value(message.mData, static_cast<size_t>(message.mSize));
                // The value is built on the bytes in the message's place, so the place is given
                // back only after the edit has been performed.
                mController->PerformEngineEdit(message.mParamId, value);
                q.messageOutput[slot]->Release(message);
                if (counter-- < 0)
                    break;
            }
            // A pass that hits its bound is logged; the messages left over wait for the next call.
            if (counter < 0)
                CLog::Log("message", 4, "Condition failed  => nb_messages_max >= 0",
                          "\ntoo many messages pushed on mMessageOutputQueue by audioengine");
            ParameterPacket value;
            const uint32_t load = mLoadParamId.load(std::memory_order_relaxed);
            for (int values = 512; q.paramOutput[slot]->Pop(value);)
            {
                // The load figure comes regularly, so counting it as a delivery would hold the
                // timer at its active period for good.
                carried = carried || value.mId != load;
                if (!mIsSetUp.load())
                    break;
                mController->PerformEngineEdit(value.mId, ::ParamValue(value.mValue));
                if (values-- < 0)
                    break;
            }
            // Lifted after the loop has made room, which lets TearDownVellmarProcessData queue the
            // slot's values again.
            mParamOutputOverflow[slot].exchange(false);
        }
        catch (...)
        {
            // An exception from one slot's edits ends that slot's pass only; the loop goes on to
            // the next slot and the pacing below still takes place.
            CLog::Log("message", 4, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
    if (mIsSetUp.load())
        mController->DeliverReadbackValues();
    if (mPlugInsManager != nullptr)
        mPlugInsManager->RecordAsyncLoadDurations();
    // Called last, because carried gathers what the passes over all the slots have found.
    PaceTimer(carried);
}

}  // namespace Vellmar::WrapperLib
