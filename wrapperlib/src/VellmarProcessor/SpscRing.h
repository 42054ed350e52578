#pragma once

// Single-producer single-consumer ring of capacity N (N + 1 places). One
// producer thread and one consumer thread at a time; neither blocks nor
// allocates after construction. The two indexes sit on their own cache lines.

#include "basictools/system/ZeroedPages.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace Vellmar::WrapperLib {

// How a ring's places come into memory.
enum class RingPages
{
    // Constructed, so written once at construction: a producer on the audio
    // thread never faults a page in.
    Written,
    // Zeroed pages of their own, resident only once written: for a ring whose
    // producer is never the audio thread (the producer faults the pages in, the
    // consumer reads only places already written), or one that no thread uses.
    OnFirstWrite,
};

// Frees places of either kind: a mapping knows its length, an array its own.
template <typename T>
struct RingPlacesRelease
{
    size_t mappedBytes = 0;  // 0: an array of T
    void operator()(T* places) const
    {
        if (mappedBytes != 0)
            FreeZeroedPages(places, mappedBytes);
        else
            delete[] places;
    }
};

template <typename T>
using RingPlaces = std::unique_ptr<T[], RingPlacesRelease<T>>;

// count places of the given kind; std::bad_alloc on failure.
template <typename T>
RingPlaces<T> AllocateRingPlaces(size_t count, RingPages pages)
{
    if (pages == RingPages::Written)
        return RingPlaces<T>(new T[count]());
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "places on zeroed pages are never constructed");
    const size_t bytes = count * sizeof(T);
    return RingPlaces<T>(static_cast<T*>(AllocateZeroedPages(bytes)), RingPlacesRelease<T>{bytes});
}

// Makes places on zeroed pages resident (their bytes stay 0), so that a
// producer on the audio thread faults none in later; nothing for Written
// places. Only while no producer or consumer runs.
template <typename T>
void FaultInRingPlaces(RingPlaces<T>& storage) noexcept
{
    FaultInZeroedPages(storage.get(), storage.get_deleter().mappedBytes);
}

template <typename T>
class SpscRing
{
public:
    // Allocates capacity + 1 places; std::bad_alloc on failure.
    explicit SpscRing(size_t capacity, RingPages pages = RingPages::Written)
        : places(capacity + 1), storage(AllocateRingPlaces<T>(capacity + 1, pages))
    {
    }

    size_t Capacity() const { return places - 1; }
    // See FaultInRingPlaces.
    void FaultInPlaces() noexcept { FaultInRingPlaces(storage); }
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
    RingPlaces<T> storage;
    alignas(64) std::atomic<size_t> writeIndex{0};
    alignas(64) std::atomic<size_t> readIndex{0};
};

}  // namespace Vellmar::WrapperLib
