#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vellmar {

// A ring of 32-bit floats from one writer (the engine side, the audio thread
// included) to one reader (one editor display). Indexes run 0 .. capacity - 1;
// the writer keeps one place free, so at most capacity - 1 values wait. The
// writer stores the values before it publishes the write index (release), the
// reader loads the write index before it reads them (acquire). Neither side
// allocates, locks or blocks.
class StreamFifo
{
public:
    StreamFifo() = default;
    // Allocates capacity places.
    explicit StreamFifo(uint64_t capacity) { Reset(capacity); }
    StreamFifo(const StreamFifo&) = delete;
    StreamFifo& operator=(const StreamFifo&) = delete;

    // Allocates new empty storage; neither the writer nor the reader may run.
    void Reset(uint64_t capacity);

    uint64_t Capacity() const noexcept { return capacity; }
    // Values waiting: write - read, plus the capacity when write is below read.
    uint64_t Available() const noexcept;

    // Writer: appends what fits of count values; returns how many.
    uint64_t Write(const float* values, uint64_t count) noexcept;
    // Reader: copies min(available, count) values from the read index, wrapping
    // at the capacity, and advances past them; returns how many (0 when empty).
    uint64_t Read(float* destination, uint64_t count) noexcept;
    // Reader: advances the read index up to the write index.
    void Drain() noexcept;

private:
    std::atomic<uint64_t> writeIndex{0}; // stored by the writer
    std::atomic<uint64_t> readIndex{0};  // stored by the reader
    uint64_t capacity = 0;
    std::unique_ptr<float[]> storage;
};

} // namespace Vellmar
