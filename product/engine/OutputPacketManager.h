#pragma once

#include "basictools/log/CLog.h"
#include "processorsdk/ProcessorRecords.h"

#include <cstdint>

namespace Vellmar::Processor {

// Parameter changes the engine reports to the host, collected between two
// hand-outs by the flat adapter. Fixed capacity, never allocates; the engine's
// thread only.
template <uint32_t Capacity>
class OutputPacketManager
{
public:
    static constexpr uint32_t kCapacity = Capacity;

    // Appends {index, value, 0}. A full queue drops the event, logs
    // ("audio_engine", level 4) and answers false.
    bool Push(uint32_t index, float value)
    {
        if (count >= Capacity)
        {
            CLog::Log("audio_engine", 4, "OutputPacketManager buffer full : ", "OutputPacketManager.h", ":", __LINE__);
            return false;
        }
        OutputParameterEvent& event = events[count++];
        event.mIndex = index;
        event.mValue = value;
        event.mReserved = 0;
        return true;
    }
    void Clear() { count = 0; }

    uint64_t GetCount() const { return count; }
    // Entries 0 to GetCount() - 1; valid until the next Push.
    const OutputParameterEvent* GetEvents() const { return events; }
    const OutputParameterEvent& operator[](uint32_t i) const { return events[i]; }

private:
    uint64_t count = 0;
    OutputParameterEvent events[Capacity] = {};
};

// Data packets for the host (id, size, bytes). Every slot starts as id -1,
// size 0, no data. Fixed capacity, never allocates.
template <uint32_t Capacity>
class OutputPacketQueue
{
public:
    static constexpr uint32_t kCapacity = Capacity;
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;

    OutputPacketQueue()
    {
        for (OutputPacket& packet : packets)
            packet = OutputPacket{kNoId, 0, nullptr};
    }

    // False when full. The bytes must stay valid until the hand-out.
    bool Push(uint32_t id, uint64_t size, const uint8_t* data)
    {
        if (count >= Capacity)
            return false;
        packets[count++] = OutputPacket{id, size, data};
        return true;
    }
    void Clear() { count = 0; }

    uint64_t GetCount() const { return count; }
    const OutputPacket* GetPackets() const { return packets; }
    const OutputPacket& operator[](uint32_t i) const { return packets[i]; }

private:
    uint64_t count = 0;
    OutputPacket packets[Capacity];
};

}  // namespace Vellmar::Processor
