#pragma once

// Data messages from the engine to the message thread: a ring of 512
// messages plus a data ring of 40,961 bytes for their payloads. Payloads up to
// 8192 bytes are placed in the data ring while it has room; larger ones (or a
// full data ring) take one of the spare blocks reserved at construction, which
// Release gives back. The audio thread produces (Place, TakeSpare, Push), the
// message thread consumes (Pop, Release); neither allocates after construction.
// The spare blocks are zeroed pages whatever the ring's pages: an engine that
// never sends a message too large for the ring costs no memory for them (the
// first such message faults its block's pages in).

#include "wrapperlib/src/VellmarProcessor/SpscRing.h"

#include <cstdint>
#include <memory>

namespace Vellmar::WrapperLib {

struct DataMessage
{
    uint32_t mParamId = 0;
    bool mInDataRing = false;
    uint64_t mSize = 0;  // bytes
    uint8_t* mData = nullptr;
};

class MessageQueue
{
public:
    static constexpr size_t kMessageCapacity = 512;
    static constexpr size_t kDataRingSize = 40961;
    static constexpr size_t kWrapOffset = 32768;  // a payload never starts beyond this offset
    static constexpr size_t kLargestRingPayload = 8192;
    static constexpr size_t kSpareBlocks = 4;
    static constexpr size_t kSpareBlockSize = 32768;  // bytes: the largest payload a message can carry

    // Allocates the data ring (pages as for SpscRing) and the spare blocks.
    explicit MessageQueue(RingPages pages = RingPages::Written);

    // Producer: a place for size bytes in the data ring, or null.
    uint8_t* Place(uint64_t size);
    // Producer: a free spare block for size bytes (a message outside the
    // ring), or null when size exceeds kSpareBlockSize or every block is out.
    uint8_t* TakeSpare(uint64_t size);
    bool Push(const DataMessage& message) { return messages.Push(message); }
    size_t FreeMessages() const { return messages.FreePlaces(); }

    // Consumer. Throws std::logic_error "forgot to free" when the previous ring message was not released.
    bool Pop(DataMessage& message);
    // Consumer, in queue order: a spare block goes back to the producer, any
    // other block outside the ring is freed. Throws std::logic_error
    // "invalid free" or "double free".
    void Release(const DataMessage& message);

    // Only while no producer or consumer runs: every place of the rings
    // resident (see FaultInRingPlaces).
    void FaultInPlaces() noexcept
    {
        messages.FaultInPlaces();
        FaultInRingPlaces(data);
    }

    size_t ProducerOffset() const { return producerOffset.load(); }
    size_t ConsumerOffset() const { return consumerOffset.load(); }

private:
    uint8_t* ExpectedPlace() const;

    bool IsSpare(const uint8_t* block) const;

    SpscRing<DataMessage> messages;
    RingPlaces<uint8_t> data;
    RingPlaces<uint8_t> spareStorage;  // kSpareBlocks x kSpareBlockSize
    SpscRing<uint8_t*> freeSpares;            // produced by Release, consumed by TakeSpare
    std::atomic<size_t> producerOffset{0};
    std::atomic<size_t> consumerOffset{0};
};

}  // namespace Vellmar::WrapperLib
