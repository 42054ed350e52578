#pragma once

#include "engine/dsp/DenormalGuard.h"
#include "engine/framework/Module.h"
#include "engine/framework/ParameterNameBuffer.h"
#include "engine/framework/ProcessContext.h"
#include "processorsdk/IProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Vellmar::Processor {

// What the flat adapter needs of a synth besides the module operations: the
// output parameter event and packet queues it hands to the host, tooltip
// texts, data parameters and the latency.
template <typename S>
concept FlatAdapterSynth =
    std::derived_from<S, dsp::Module> && std::default_initializable<S> &&
    requires(S& synth, uint32_t index, uint32_t capacity, char* text, const void* data, uint64_t size) {
        { synth.GetOutputParameterEvents().GetCount() } -> std::convertible_to<uint64_t>;
        { synth.GetOutputParameterEvents().GetEvents() } -> std::convertible_to<const OutputParameterEvent*>;
        synth.GetOutputParameterEvents().Clear();
        { synth.GetOutputPackets().GetCount() } -> std::convertible_to<uint64_t>;
        { synth.GetOutputPackets().GetPackets() } -> std::convertible_to<const OutputPacket*>;
        synth.GetOutputPackets().Clear();
        synth.GetTooltipText(index, capacity, text);
        { synth.GetParameterData(index).size } -> std::convertible_to<uint64_t>;
        { synth.GetParameterData(index).data } -> std::convertible_to<const uint8_t*>;
        { synth.SetParameterData(index, data, size) } -> std::convertible_to<bool>;
        { synth.GetLatency() } -> std::convertible_to<int32_t>;
    };

// The engine's processor: one synth behind the flat, index-based processor
// interface. Indices below the synth's parameter count go to the synth; the
// next two are "ToolTipUpdate" (write a parameter index to request its
// tooltip) and "ToolTipText" (a 256-byte data parameter that carries the text
// back as an output packet). Variant only tells instantiations apart.
//
// Every operation runs on the host's thread for this processor, serialized by
// the host. Construction and SetSampleRate allocate; Process and the
// parameter, event and output calls allocate, lock and touch files never
// (only a too long parameter name builds its message on the heap). Objects
// live in 16-byte aligned memory released by their deleting destructor.
template <FlatAdapterSynth Synth, uint32_t Variant>
class DsplibProcessor final : public IProcessor_V9
{
public:
    static constexpr uint32_t kTooltipTextSize = 256;
    static constexpr uint32_t kNameCapacity = sizeof(ParameterInfo::mName);
    static constexpr uint32_t kQueueCapacity = dsp::EventQueue::kCapacity;
    static constexpr size_t kAlignment = std::max({size_t{16}, alignof(IProcessor_V9), alignof(Synth)});

    // Builds the synth (allocates; throws what it throws).
    DsplibProcessor()
        : IProcessor_V9(new Info_V6),
          midiBusEvents(mInfo->mMidiOutputBusNumber),
          midiBusOutput(mInfo->mMidiOutputBusNumber),
          synthParameterCount(synth.GetParameterCount())
    {
        if constexpr (requires { Synth::kFeedbackStreams; })
            mInfo->mFeedbackNumber = Synth::kFeedbackStreams;
    }
    ~DsplibProcessor() override = default;

    static void* operator new(size_t size)
    {
        if (void* memory = AllocateAligned(size))
            return memory;
        throw std::bad_alloc();
    }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateAligned(size); }
    static void operator delete(void* memory) noexcept { std::free(memory); }
    static void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

    // Indices of the two tooltip parameters.
    uint32_t GetTooltipUpdateIndex() const { return synthParameterCount; }
    uint32_t GetTooltipTextIndex() const { return synthParameterCount + 1; }

    Synth& GetSynth() { return synth; }
    bool IsPrepared() const { return prepared; }

    // Configuration ---------------------------------------------------------

    // Rate in Hz, clamped into the record's range; prepares the synth for it
    // and the block size GetBlockSize gives. Allocates. False, and silence
    // until a later call succeeds, when preparing the synth throws.
    bool SetSampleRate(const float* sampleRate) override
    {
        prepared = true;
        const float rate = ClampRate(*sampleRate);
        try
        {
            synth.Init(rate, GetBlockSize(rate));
        }
        catch (...)
        {
            prepared = false;
        }
        return prepared;
    }

    // Samples of the control block for a rate: max(4, 4 * round(rate * 11 / 44100))
    // of the clamped rate, always a multiple of 4.
    uint32_t GetBlockSize(float sampleRate) override
    {
        constexpr float kQuartersPerHz = 11.0f / 44100.0f;
        const float quarters = std::round(ClampRate(sampleRate) * kQuartersPerHz);
        return std::max<uint32_t>(4, 4 * static_cast<uint32_t>(quarters));
    }

    // The audio state of every module is cleared; parameters keep their values.
    bool Reset() override
    {
        synth.Clear();
        return true;
    }

    uint32_t GetParameterCount() override { return synthParameterCount + 2; }
    int32_t GetProcessorLatency() override { return static_cast<int32_t>(synth.GetLatency()); }

    // Parameters ------------------------------------------------------------

    // Normalized value. A synth index answers false for -1 and NaN;
    // "ToolTipUpdate" writes nothing and answers true; "ToolTipText" writes
    // nothing and answers whether the caller's float already holds a value.
    // Beyond the last index: nothing written, false, rather than a success
    // decided by whatever the caller's float held.
    bool GetParameterValue(uint32_t index, float* value) override
    {
        if (index < synthParameterCount)
        {
            *value = synth.GetParameterNormalized(index);
            return IsValue(*value);
        }
        if (index == GetTooltipUpdateIndex())
            return true;
        if (index == GetTooltipTextIndex())
            return IsValue(*value);
        return false;
    }

    // A synth index sets the synth's normalized value, clamped to 0..1; NaN and
    // infinities are refused (false, the stored value unchanged). "ToolTipUpdate"
    // takes a parameter index and makes its tooltip text the next output packet;
    // a value that names no parameter (at or beyond the count, -1 or below, NaN)
    // is ignored. Any other index is refused.
    bool SetParameterValue(uint32_t index, float value) override
    {
        if (index < synthParameterCount)
        {
            if (!std::isfinite(value))
                return false;
            return synth.SetParameterNormalized(index, std::clamp(value, 0.0f, 1.0f));
        }
        if (index != GetTooltipUpdateIndex())
            return false;
        if (!(value > -1.0f && value < static_cast<float>(GetParameterCount())))
            return true;
        tooltipPending = true;
        synth.GetTooltipText(static_cast<uint32_t>(value), kTooltipTextSize, tooltipText);
        return true;
    }

    // Data bytes of a synth parameter. size in: capacity; out: the data's
    // size. False without data or without room. "ToolTipText" answers true and
    // writes nothing.
    bool GetParameterValueText(uint32_t index, char* buffer, uint32_t* size) override
    {
        if (index >= synthParameterCount)
            return index == GetTooltipTextIndex();
        const auto parameterData = synth.GetParameterData(index);
        const uint64_t dataSize = parameterData.size;
        const bool fits = dataSize != 0 && dataSize <= *size;
        *size = static_cast<uint32_t>(dataSize);
        if (!fits)
            return false;
        std::memcpy(buffer, parameterData.data, dataSize);
        return true;
    }

    bool SetParameterData(uint32_t index, const void* data, const uint32_t* size) override
    {
        if (index >= synthParameterCount)
            return index == GetTooltipTextIndex();
        return synth.SetParameterData(index, data, *size);
    }

    // Name of a parameter; data parameters also get kind 0 and their size. A
    // name that does not fit the 256 bytes fails and is reported to the
    // handler (the only heap use of these calls).
    bool GetParameterInfo(uint32_t index, ParameterInfo* info) override
    {
        if (index >= GetParameterCount())
            return false;
        if (index == GetTooltipUpdateIndex())
        {
            constexpr char kName[] = "ToolTipUpdate";
            std::memcpy(info->mName, kName, sizeof kName - 1);
            return true;
        }
        if (index == GetTooltipTextIndex())
        {
            constexpr char kName[] = "ToolTipText";
            std::memcpy(info->mName, kName, sizeof kName - 1);
            info->mValueKind = kValueKindData;
            info->mDataSize = kTooltipTextSize;
            return true;
        }
        info->mName[0] = '\0';
        dsp::ParameterNameBuffer name(info->mName, kNameCapacity, 1);
        synth.GetParameterName(index, name);
        if (name.length == 0)
            return false;
        if (name.wanted > kNameCapacity)
        {
            ReportLongName(name);
            return false;
        }
        const auto parameterData = synth.GetParameterData(index);
        if (parameterData.size != 0)
        {
            info->mValueKind = kValueKindData;
            info->mDataSize = parameterData.size;
        }
        return true;
    }

    // id := index for every index the processor has, even when the
    // description then fails.
    bool GetParameterInfoChecked(uint32_t index, uint32_t* id, ParameterInfo* info) override
    {
        if (index >= GetParameterCount())
            return false;
        *id = index;
        return GetParameterInfo(index, info);
    }

    // Events ----------------------------------------------------------------

    // Queues status, data 1 and data 2 for the next block; a full queue drops
    // the message. Always true.
    bool PushMidiEvent(const uint8_t* event) override
    {
        dsp::EngineEvent entry;
        entry.type = 1;
        entry.status = event[0];
        entry.data1 = event[1];
        entry.data2 = event[2];
        inputEvents.Push(entry);
        return true;
    }

    bool ClearEventQueues() override
    {
        inputEvents.Clear();
        synthOutputEvents.Clear();
        for (dsp::EventQueue& bus : midiBusEvents)
            bus.Clear();
        return true;
    }

    // Output ----------------------------------------------------------------

    // Hands out and empties the synth's parameter events; the entries stay
    // valid until the synth next writes its queue. False when there are none.
    bool GetOutputParameterEvents(OutputParameterEvent** events, int32_t* count) override
    {
        auto& queue = synth.GetOutputParameterEvents();
        return HandOut(queue, queue.GetEvents(), events, count);
    }

    // A pending tooltip first, as the only packet of the call; otherwise the
    // synth's packets, handed out and emptied. False when there are none.
    bool GetOutputPackets(OutputPacket** packets, int32_t* count) override
    {
        if (tooltipPending)
        {
            tooltipPending = false;
            tooltipPacket = OutputPacket{GetTooltipTextIndex(), kTooltipTextSize,
                                         reinterpret_cast<const uint8_t*>(tooltipText)};
            *packets = &tooltipPacket;
            *count = 1;
            return true;
        }
        auto& queue = synth.GetOutputPackets();
        return HandOut(queue, queue.GetPackets(), packets, count);
    }

    // MIDI output travels in the process record.
    bool GetOutputMidiEvents(MidiEvent** events, int32_t* count) override
    {
        *events = nullptr;
        *count = 0;
        return false;
    }

    // Processing ------------------------------------------------------------

    bool Process_V6(VellmarProcessData*) override { return false; }

    // Renders one block: clears the outputs and feedback channels, runs the
    // synth by the module protocol (not before SetSampleRate, nor with more
    // channels than it has) and converts its MIDI output into the record. The
    // block runs with flush-to-zero and denormals-are-zero; the caller's mode
    // comes back on return. Always true. Allocates nothing.
    // The host is meant to set that mode around each block, but nothing makes
    // it: without it the decaying states of the filters, envelopes and effects
    // turn denormal and one block can cost many times its budget. Setting it
    // here is free when the host already did, and the host finds its own
    // control word again on return, so it sees no change.
    bool Process(VellmarProcessData* data) override
    {
        const dsp::ScopedFlushDenormals flushDenormals;
        const uint32_t samples = data->mSampleNumber;
        ClearChannels(data->mOutputs, data->mOutputNumber, samples);
        ClearChannels(data->mFeedbacks, data->mFeedbackNumber, samples);
        if (!prepared)
            return true;

        dsp::ProcessContext context;
        context.inputs = data->mInputs;
        context.sidechainInputs = data->mSidechainInputs;
        context.outputs = data->mOutputs;
        context.auxOutputs = data->mFeedbacks;
        context.midiIn = &inputEvents;
        context.midiOut = &synthOutputEvents;
        context.inputCount = data->mInputNumber;
        context.sidechainCount = data->mSidechainNumber;
        context.outputCount = data->mOutputNumber;
        context.auxOutputCount = data->mFeedbackNumber;
        context.sampleCount = samples;
        // A host's NaN or infinite transport gives a stopped-clock default, never
        // a non-finite phase downstream.
        context.tempo = std::isfinite(data->mTransport.mTempo) ? data->mTransport.mTempo : 120.0f;
        context.songPosition = std::isfinite(data->mTransport.mSongPosition) ? data->mTransport.mSongPosition : 0.0f;
        context.playing = data->mTransport.mPlaying;
        context.offline = data->mTransport.mOffline == 1 ? 1 : 0;
        context.hostInt = data->mReserved1;
        context.hostFloat = data->mReserved2;
        dsp::RunModule(synth, context);

        data->mMidiOutput = midiOutput.data();
        data->mMidiOutputNumber = ConvertMidi(synthOutputEvents, midiOutput);
        if (data->mMidiOutputBuses != nullptr)
        {
            // The record cannot name more buses than this processor has.
            const size_t buses = std::min<size_t>(data->mMidiOutputBusNumber, midiBusEvents.size());
            for (size_t b = 0; b < buses; ++b)
            {
                MidiOutputBus* bus = data->mMidiOutputBuses[b];
                if (bus == nullptr)
                    continue;
                bus->mEvents = midiBusOutput[b].data();
                bus->mEventNumber = ConvertMidi(midiBusEvents[b], midiBusOutput[b]);
            }
        }
        return true;
    }

private:
    using MidiArray = std::array<MidiEvent, kMaxMidiEvents>;

    static void* AllocateAligned(size_t size) noexcept
    {
        void* memory = nullptr;
        return posix_memalign(&memory, kAlignment, size) == 0 ? memory : nullptr;
    }

    static bool IsValue(float value) { return value != -1.0f && !std::isnan(value); }

    // Above the maximum and NaN give the maximum, below the minimum the minimum.
    float ClampRate(float rate) const
    {
        const Info_V6* info = static_cast<const Info_V6*>(mInfo);
        if (!(rate <= info->mMaxSampleRate))
            return info->mMaxSampleRate;
        return std::max(rate, info->mMinSampleRate);
    }

    static void ClearChannels(float** channels, uint32_t count, uint32_t samples)
    {
        if (channels == nullptr)
            return;
        for (uint32_t c = 0; c < count; ++c)
            if (channels[c] != nullptr)
                std::fill_n(channels[c], samples, 0.0f);
    }

    // The MIDI messages (type 1) of a queue, in order, at most 256.
    static uint32_t ConvertMidi(const dsp::EventQueue& queue, MidiArray& out)
    {
        uint32_t taken = 0;
        for (uint32_t i = 0; i < queue.count && taken < out.size(); ++i)
        {
            const dsp::EngineEvent& event = queue.events[i];
            if (event.type != 1)
                continue;
            out[taken++] = MidiEvent{{event.status, event.data1, event.data2, 0}, 0, 3, 0};
        }
        return taken;
    }

    template <typename Queue, typename Entry>
    static bool HandOut(Queue& queue, const Entry* first, Entry** entries, int32_t* count)
    {
        const auto n = static_cast<int32_t>(queue.GetCount());
        // The host only reads the entries.
        *entries = n > 0 ? const_cast<Entry*>(first) : nullptr;
        *count = n;
        queue.Clear();
        return n > 0;
    }

    void ReportLongName(const dsp::ParameterNameBuffer& name) const
    {
        if (mHandler == nullptr)
            return;
        const std::string message = "Param name too long: (" + std::to_string(name.wanted) + " chars instead of " +
                                    std::to_string(kNameCapacity) + ") : " +
                                    std::string(name.text, std::min<uint32_t>(name.length, kNameCapacity - 1));
        mHandler->Log(message.c_str(), kLogTypeError);
    }

    Synth synth;
    dsp::EventQueue inputEvents;        // PushMidiEvent in, the synth reads
    dsp::EventQueue synthOutputEvents;  // the synth writes, Process converts
    std::vector<dsp::EventQueue> midiBusEvents;  // one per MIDI output bus
    MidiArray midiOutput{};
    std::vector<MidiArray> midiBusOutput;  // one per MIDI output bus
    OutputPacket tooltipPacket{0xFFFFFFFFu, 0, nullptr};
    char tooltipText[kTooltipTextSize] = {};
    bool tooltipPending = false;
    bool prepared = false;  // set by SetSampleRate
    uint32_t synthParameterCount = 0;
};

}  // namespace Vellmar::Processor
