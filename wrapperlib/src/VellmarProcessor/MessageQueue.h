#pragma once

// Data messages from the engine to the message thread: a ring of 512
// messages plus a data ring of 40,961 bytes for their payloads. Payloads up to
// 8192 bytes are placed in the data ring while it has room; larger ones (or a
// full data ring) use a heap block the caller allocates. The audio thread
// produces (Place, Push), the message thread consumes (Pop, Release).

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

    MessageQueue();

    // Producer: a place for size bytes in the data ring, or null.
    uint8_t* Place(uint64_t size);
    bool Push(const DataMessage& message) { return messages.Push(message); }
    size_t FreeMessages() const { return messages.FreePlaces(); }

    // Consumer. Throws std::logic_error "forgot to free" when the previous ring message was not released.
    bool Pop(DataMessage& message);
    // Consumer, in queue order. Throws std::logic_error "invalid free" or "double free".
    void Release(const DataMessage& message);

    size_t ProducerOffset() const { return producerOffset.load(); }
    size_t ConsumerOffset() const { return consumerOffset.load(); }

private:
    uint8_t* ExpectedPlace() const;

    SpscRing<DataMessage> messages;
    std::unique_ptr<uint8_t[]> data;
    std::atomic<size_t> producerOffset{0};
    std::atomic<size_t> consumerOffset{0};
};

}  // namespace Vellmar::WrapperLib
