/*
 * Passes payload bytes from one producer thread to one consumer thread without locks: they sit in
 * a circular buffer or in a block from a small pool, and each message carries the pointer. The
 * producer moves producerOffset, the consumer moves consumerOffset, and equal offsets mean an
 * empty buffer. Both sides apply the same wrap rule, so ring payloads must be released in the
 * order they were placed.
 */
#include "wrapperlib/src/VellmarProcessor/MessageQueue.h"

#include <cstdlib>
#include <stdexcept>

namespace Vellmar::WrapperLib {

MessageQueue::MessageQueue(RingPages pages)
    : messages(kMessageCapacity, pages), data(AllocateRingPlaces<uint8_t>(kDataRingSize, pages)),
      spareStorage(AllocateRingPlaces<uint8_t>(kSpareBlocks * kSpareBlockSize, RingPages::OnFirstWrite)),
      freeSpares(kSpareBlocks)
{
    for (size_t i = 0; i < kSpareBlocks; ++i)
        freeSpares.Push(spareStorage.get() + i * kSpareBlockSize);
}

uint8_t* MessageQueue::TakeSpare(uint64_t size)
{
    uint8_t* block = nullptr;
    if (size > kSpareBlockSize || !freeSpares.Pop(block))
        return nullptr;
    return block;
}

bool MessageQueue::IsSpare(const uint8_t* block) const
{
    const uint8_t* first = spareStorage.get();
    return block >= first && block < first + kSpareBlocks * kSpareBlockSize;
}

uint8_t* MessageQueue::Place(uint64_t size)
{
    // Starts are limited to kWrapOffset, so the largest payload ends at 32768 + 8192 = 40960,
    // still inside the 40961-byte ring.
    if (size > kLargestRingPayload)
        return nullptr;
    const size_t w = producerOffset.load(std::memory_order_relaxed);
    const size_t r = consumerOffset.load(std::memory_order_acquire);
    size_t place = 0;
    if (w < r)
    {
        // Strictly less, because filling up to r would make the offsets equal and read as empty.
        if (!(w <= kWrapOffset && w + size < r))
            return nullptr;
        place = w;
    }
    else if (w <= kWrapOffset)
        place = w;
    else if (size < r)
        place = 0;
    else
        return nullptr;
    producerOffset.store(place + size, std::memory_order_release);
    return data.get() + place;
}

uint8_t* MessageQueue::ExpectedPlace() const
{
    const size_t r = consumerOffset.load(std::memory_order_acquire);
    return r <= kWrapOffset ? data.get() + r : data.get();
}

bool MessageQueue::Pop(DataMessage& message)
{
    if (!messages.Pop(message))
        return false;
    if (message.mInDataRing && message.mData != ExpectedPlace())
        throw std::logic_error("forgot to free");
    return true;
}

void MessageQueue::Release(const DataMessage& message)
{
    if (message.mData == nullptr)
        throw std::logic_error("invalid free");
    if (!message.mInDataRing)
    {
        if (IsSpare(message.mData))
            freeSpares.Push(message.mData);
        else
            std::free(message.mData);
        return;
    }
    if (message.mData != ExpectedPlace())
        throw std::logic_error("double free");
    const size_t r = consumerOffset.load(std::memory_order_relaxed);
    // From r = 32768, releasing 8192 bytes gives 40960; the next payload then began at 0, so
    // releasing its 100 bytes stores 100.
    consumerOffset.store(r <= kWrapOffset ? r + message.mSize : message.mSize, std::memory_order_release);
}

}  // namespace Vellmar::WrapperLib
