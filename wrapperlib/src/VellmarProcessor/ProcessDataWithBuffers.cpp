#include "wrapperlib/src/VellmarProcessor/ProcessDataWithBuffers.h"

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

ProcessDataWithBuffers::ProcessDataWithBuffers(Lists lists)
    : mChanges(lists == Lists::All ? MakeOnZeroedPages<ChangeStorage>() : nullptr),
      mEvents(MakeOnZeroedPages<EventStorage>()), mMidi(mEvents->midi), mMidiOut(mEvents->midiOut),
      mOutputParameters(mEvents->outputParameters)
{
    if (mChanges)
    {
        mDataItems = mChanges->dataItems;
        mParameters = mChanges->parameters;
    }
    for (uint32_t i = 0; i < kSlotMidiLists; ++i)
    {
        mSlotBuses[i].mEvents = mEvents->slotMidi[i].data();
        mSlotBusPointers[i] = &mSlotBuses[i];
    }
    mData.mTransportV1.mSampleRate = 44100.0f;
    mData.mTransport.mSampleRate = 44100.0f;
    mData.mParameterData = mDataItems.empty() ? nullptr : mDataItems.data();
    mData.mMidiInput = mMidi.data();
    mData.mMidiOutput = mMidiOut.data();
    mData.mMidiOutputBuses = mSlotBusPointers.data();
    mData.mMidiOutputBusNumber = 0;
}

bool ProcessDataWithBuffers::PushParameterChange(const ParameterPacket& packet)
{
    if (mParameterCount >= mParameters.size())
        return false;
    mParameters[mParameterCount++] = packet;
    return true;
}

std::optional<uint32_t> ProcessDataWithBuffers::ReserveParameterChanges(uint32_t count)
{
    if (ParameterChangeRoom() < count)
        return std::nullopt;
    const uint32_t first = mParameterCount;
    std::fill_n(mParameters.begin() + first, count, ParameterPacket{});
    mParameterCount += count;
    return first;
}

void ProcessDataWithBuffers::DropUnwrittenParameterChanges(uint32_t first)
{
    if (first >= mParameterCount)
        return;
    const auto begin = mParameters.begin();
    const auto kept = std::remove_if(begin + first, begin + mParameterCount,
                                     [](const ParameterPacket& packet) { return packet.mId == ParameterPacket{}.mId; });
    mParameterCount = static_cast<uint32_t>(kept - begin);
}

bool ProcessDataWithBuffers::PushDataChange(const DataPacket& packet)
{
    if (mData.mParameterDataNumber >= mDataItems.size())
        return false;
    mDataItems[mData.mParameterDataNumber++] = packet;
    return true;
}

bool ProcessDataWithBuffers::PushMidiEvent(const MidiPacket& event)
{
    if (mData.mMidiInputNumber >= kMidiCapacity)
        return false;
    mMidi[mData.mMidiInputNumber++] = event;
    return true;
}

bool ProcessDataWithBuffers::PushMidiOutputEvent(const MidiPacket& event)
{
    if (mData.mMidiOutputNumber >= kMidiCapacity)
        return false;
    mMidiOut[mData.mMidiOutputNumber++] = event;
    return true;
}

bool ProcessDataWithBuffers::PushOutputParameterEvent(const ParameterPacket& packet)
{
    if (mOutputParameterCount >= kOutputParameterCapacity)
        return false;
    mOutputParameters[mOutputParameterCount++] = packet;
    return true;
}

namespace {

template <typename Event, typename Offset>
uint32_t ShiftEvents(Event* events, uint32_t count, uint32_t n, Offset offsetOf)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const int64_t offset = offsetOf(events[i]);
        if (offset < static_cast<int64_t>(n))
            continue;
        Event moved = events[i];
        offsetOf(moved) = static_cast<std::remove_reference_t<decltype(offsetOf(moved))>>(offset - n);
        events[kept++] = moved;
    }
    return kept;
}

}  // namespace

void ProcessDataWithBuffers::ShiftMidiOutput(uint32_t n)
{
    mData.mMidiOutputNumber = ShiftEvents(mMidiOut.data(), mData.mMidiOutputNumber, n,
                                          [](MidiPacket& e) -> uint32_t& { return e.mSampleOffset; });
}

void ProcessDataWithBuffers::ShiftOutputParameterEvents(uint32_t n)
{
    mOutputParameterCount = ShiftEvents(mOutputParameters.data(), mOutputParameterCount, n,
                                        [](ParameterPacket& e) -> int32_t& { return e.mSampleOffset; });
}

std::optional<ProcessDataWithBuffers::SlotMidiList> ProcessDataWithBuffers::GetSlotMidiOutput(uint32_t index)
{
    if (index >= mData.mMidiOutputBusNumber || index >= kSlotMidiLists)
    {
        AudioThreadLog::Log("midi", 4, "Trying to access a midi output buffer for an unknown slot");
        return std::nullopt;
    }
    return SlotMidiList{&mSlotBuses[index].mEventNumber, mSlotBuses[index].mEvents, kMidiCapacity};
}

void ProcessDataWithBuffers::ResetMidiOutputs()
{
    mData.mMidiOutputNumber = 0;
    const uint32_t count = mData.mMidiOutputBusNumber;
    if (count > kSlotMidiLists)
        AudioThreadLog::Log("midi", 4, "The engine requires ", count,
                            " slot midi outputs, but ProcessDataWithBuffers supports a maximum of ", kSlotMidiLists);
    for (uint32_t i = 0; i < std::min(count, kSlotMidiLists); ++i)
        mSlotBuses[i].mEventNumber = 0;
}

void ProcessDataWithBuffers::ClearEvents()
{
    mParameterCount = 0;
    mOutputParameterCount = 0;
    mData.mParameterDataNumber = 0;
    mData.mMidiInputNumber = 0;
    mData.mOutputPacketNumber = 0;
    mData.mOutputPackets = nullptr;
    ResetMidiOutputs();
}

}  // namespace Vellmar::WrapperLib
