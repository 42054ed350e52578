#pragma once

// The engine's per-block record together with fixed-capacity storage for
// every list it carries. Built once (allocates); afterwards a full list drops
// the element, nothing grows. Used by one thread at a time.

#include "wrapperlib/src/VellmarProcessor/ParameterPacket.h"

#include "basictools/system/ZeroedPages.h"
#include "processorsdk/ProcessorRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace Vellmar::WrapperLib {

using ProcessData = Vellmar::Processor::VellmarProcessData;

class ProcessDataWithBuffers
{
public:
    static constexpr uint32_t kDataCapacity = 4096;
    static constexpr uint32_t kMidiCapacity = 1024;
    static constexpr uint32_t kSlotMidiLists = 4;
    static constexpr uint32_t kParameterCapacity = 16384;
    static constexpr uint32_t kOutputParameterCapacity = 4096;

    struct SlotMidiList
    {
        uint32_t* count;
        MidiPacket* events;
        uint32_t capacity;
    };

    // Which lists get storage: all of them, or only those an engine writes
    // (MIDI, slot MIDI and output parameter events; no parameter or data
    // changes, which are then refused), for a record that only carries output.
    enum class Lists : uint8_t
    {
        All,
        OutputOnly,
    };

    // Allocates the storage on zeroed pages, which become resident only as far
    // as the lists are written (a list's unused places are never read); all
    // lists empty, defaults of a fresh record.
    explicit ProcessDataWithBuffers(Lists lists = Lists::All);
    ProcessDataWithBuffers(const ProcessDataWithBuffers&) = delete;
    ProcessDataWithBuffers& operator=(const ProcessDataWithBuffers&) = delete;

    // The record handed to the engine. Its host-only list pointers stay null:
    // the host side reads and writes the typed lists below.
    ProcessData mData;

    // Position change written by the rebufferizer: a jump of the song position
    // inside the block (offset in samples, position in beats).
    uint32_t mPositionChangeOffset = 0;
    float mPositionChangeBeats = 0.0f;

    // Parameter changes, grouped by id, each group in rising offset order.
    std::span<ParameterPacket> ParameterChanges() { return {mParameters.data(), mParameterCount}; }
    std::span<const ParameterPacket> ParameterChanges() const { return {mParameters.data(), mParameterCount}; }
    bool PushParameterChange(const ParameterPacket& packet);
    uint32_t ParameterChangeRoom() const { return static_cast<uint32_t>(mParameters.size()) - mParameterCount; }
    // Counts count places after the changes at once, each holding no change
    // (a default packet) until written through ParameterChanges(); the first
    // place, or nothing when fewer are free.
    std::optional<uint32_t> ReserveParameterChanges(uint32_t count);
    // Removes the places from first on that still hold no change; the others keep their order.
    void DropUnwrittenParameterChanges(uint32_t first);
    void ClearParameterChanges() { mParameterCount = 0; }

    std::span<DataPacket> DataChanges() { return {mDataItems.data(), mData.mParameterDataNumber}; }
    bool PushDataChange(const DataPacket& packet);
    void ClearDataChanges() { mData.mParameterDataNumber = 0; }

    std::span<MidiPacket> MidiEvents() { return {mMidi.data(), mData.mMidiInputNumber}; }
    bool PushMidiEvent(const MidiPacket& event);
    void ClearMidiEvents() { mData.mMidiInputNumber = 0; }

    std::span<MidiPacket> MidiOutputEvents() { return {mMidiOut.data(), mData.mMidiOutputNumber}; }
    bool PushMidiOutputEvent(const MidiPacket& event);
    // Removes the events below n samples and moves the others n samples earlier.
    void ShiftMidiOutput(uint32_t n);

    std::span<ParameterPacket> OutputParameterEvents() { return {mOutputParameters.data(), mOutputParameterCount}; }
    bool PushOutputParameterEvent(const ParameterPacket& packet);
    void ClearOutputParameterEvents() { mOutputParameterCount = 0; }
    void ShiftOutputParameterEvents(uint32_t n);

    // Output packets of the engine (its own array, valid until its next call).
    std::span<const Vellmar::Processor::OutputPacket> OutputPackets() const
    {
        return {mData.mOutputPackets, mData.mOutputPacketNumber};
    }

    // Number of slot MIDI output lists in use (at most 4 served).
    void SetSlotMidiOutputCount(uint32_t count) { mData.mMidiOutputBusNumber = count; }
    uint32_t GetSlotMidiOutputCount() const { return mData.mMidiOutputBusNumber; }
    // The list of an index below the count, else nothing (logged).
    std::optional<SlotMidiList> GetSlotMidiOutput(uint32_t index);
    // MIDI output count 0 and the first min(count, 4) slot lists emptied.
    void ResetMidiOutputs();

    // Counts, events and lists emptied; channel pointers kept.
    void ClearEvents();

private:
    // The lists in two blocks of zeroed pages: the changes toward the engine
    // (absent for Lists::OutputOnly) and those the engine writes.
    struct ChangeStorage
    {
        std::array<DataPacket, kDataCapacity> dataItems;
        std::array<ParameterPacket, kParameterCapacity> parameters;
    };
    struct EventStorage
    {
        std::array<MidiPacket, kMidiCapacity> midi;
        std::array<MidiPacket, kMidiCapacity> midiOut;
        std::array<std::array<MidiPacket, kMidiCapacity>, kSlotMidiLists> slotMidi;
        std::array<ParameterPacket, kOutputParameterCapacity> outputParameters;
    };

    ZeroedPagesPtr<ChangeStorage> mChanges;
    ZeroedPagesPtr<EventStorage> mEvents;
    std::span<DataPacket> mDataItems;
    std::span<MidiPacket, kMidiCapacity> mMidi;
    std::span<MidiPacket, kMidiCapacity> mMidiOut;
    std::array<Vellmar::Processor::MidiOutputBus, kSlotMidiLists> mSlotBuses{};
    std::array<Vellmar::Processor::MidiOutputBus*, kSlotMidiLists> mSlotBusPointers{};
    std::span<ParameterPacket> mParameters;
    uint32_t mParameterCount = 0;
    std::span<ParameterPacket, kOutputParameterCapacity> mOutputParameters;
    uint32_t mOutputParameterCount = 0;
};

}  // namespace Vellmar::WrapperLib
