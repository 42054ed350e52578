#include "basictools/stream/StreamFifo.h"

#include <algorithm>
#include <cstring>

namespace Vellmar {

void StreamFifo::Reset(uint64_t newCapacity)
{
    storage = newCapacity > 0 ? std::make_unique<float[]>(newCapacity) : nullptr;
    capacity = storage ? newCapacity : 0;
    writeIndex.store(0, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_release);
}

uint64_t StreamFifo::Available() const noexcept
{
    const uint64_t write = writeIndex.load(std::memory_order_acquire);
    const uint64_t read = readIndex.load(std::memory_order_acquire);
    return write >= read ? write - read : write - read + capacity;
}

uint64_t StreamFifo::Write(const float* values, uint64_t count) noexcept
{
    if (capacity < 2 || values == nullptr)
        return 0;
    const uint64_t write = writeIndex.load(std::memory_order_relaxed);
    const uint64_t read = readIndex.load(std::memory_order_acquire);
    const uint64_t waiting = write >= read ? write - read : write - read + capacity;
    const uint64_t n = std::min(count, capacity - 1 - waiting);
    const uint64_t first = std::min(n, capacity - write);
    std::memcpy(storage.get() + write, values, first * sizeof(float));
    std::memcpy(storage.get(), values + first, (n - first) * sizeof(float));
    const uint64_t next = write + n;
    writeIndex.store(next >= capacity ? next - capacity : next, std::memory_order_release);
    return n;
}

uint64_t StreamFifo::Read(float* destination, uint64_t count) noexcept
{
    const uint64_t write = writeIndex.load(std::memory_order_acquire);
    const uint64_t read = readIndex.load(std::memory_order_relaxed);
    const uint64_t waiting = write >= read ? write - read : write - read + capacity;
    const uint64_t n = std::min(waiting, count);
    if (n == 0 || destination == nullptr)
        return 0;
    const uint64_t first = std::min(n, capacity - read);
    std::memcpy(destination, storage.get() + read, first * sizeof(float));
    std::memcpy(destination + first, storage.get(), (n - first) * sizeof(float));
    const uint64_t next = read + n;
    readIndex.store(next >= capacity ? next - capacity : next, std::memory_order_release);
    return n;
}

void StreamFifo::Drain() noexcept
{
    readIndex.store(writeIndex.load(std::memory_order_acquire), std::memory_order_release);
}

} // namespace Vellmar
