#pragma once

// Single-producer single-consumer ring of capacity N (N + 1 places). One
// producer thread and one consumer thread at a time; neither blocks nor
// allocates after construction. The two indexes sit on their own cache lines.

#include <atomic>
#include <cstddef>
#include <memory>

namespace Vellmar::WrapperLib {

template <typename T>
class SpscRing
{
public:
    // Allocates capacity + 1 places.
    explicit SpscRing(size_t capacity) : places(capacity + 1), storage(std::make_unique<T[]>(capacity + 1)) {}

    size_t Capacity() const { return places - 1; }
    // Producer. False when full; the ring is then unchanged.
    bool Push(const T& value)
    {
        const size_t write = writeIndex.load(std::memory_order_relaxed);
        const size_t next = (write + 1) % places;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        storage[write] = value;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }
    // Consumer. False when empty.
    bool Pop(T& value)
    {
        const size_t read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            return false;
        value = storage[read];
        readIndex.store((read + 1) % places, std::memory_order_release);
        return true;
    }
    // Consumer: the next entry without taking it, or null.
    const T* Peek() const
    {
        const size_t read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            return nullptr;
        return &storage[read];
    }
    size_t Available() const
    {
        const size_t write = writeIndex.load(std::memory_order_acquire);
        const size_t read = readIndex.load(std::memory_order_acquire);
        return (write + places - read) % places;
    }
    size_t FreePlaces() const { return Capacity() - Available(); }
    // Consumer: drops every entry without looking at it.
    void SkipAll() { readIndex.store(writeIndex.load(std::memory_order_acquire), std::memory_order_release); }

    // Producer-side bulk access for sample streams: the place of the write index.
    T* Data() { return storage.get(); }
    size_t Places() const { return places; }
    size_t WriteIndex() const { return writeIndex.load(std::memory_order_relaxed); }
    void AdvanceWrite(size_t n) { writeIndex.store((WriteIndex() + n) % places, std::memory_order_release); }
    size_t ReadIndex() const { return readIndex.load(std::memory_order_relaxed); }
    void AdvanceRead(size_t n) { readIndex.store((ReadIndex() + n) % places, std::memory_order_release); }

private:
    const size_t places;
    std::unique_ptr<T[]> storage;
    alignas(64) std::atomic<size_t> writeIndex{0};
    alignas(64) std::atomic<size_t> readIndex{0};
};

}  // namespace Vellmar::WrapperLib
