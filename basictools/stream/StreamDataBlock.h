#pragma once

#include "basictools/stream/StreamFifo.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Vellmar {

// The engine-to-editor block of one stream-data parameter: a lock word, the
// stream's FIFO and its rate (values per second; the sample rate for audio).
// The parameter's data value holds the block's address in its first 8 bytes.
// The engine side owns the block and keeps it alive as long as any editor
// may hold that address; readers never free it.
class StreamDataBlock
{
public:
    StreamDataBlock(StreamFifo& fifo, float rate) : fifo(fifo), rate(rate) {}
    StreamDataBlock(const StreamDataBlock&) = delete;
    StreamDataBlock& operator=(const StreamDataBlock&) = delete;

    // Holds the lock word for its lifetime: exchanges 1 in, sleeping 1 ms
    // while another holder has it; releases by exchanging 0 in.
    class Lock
    {
    public:
        explicit Lock(StreamDataBlock& block);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        StreamDataBlock& block;
    };

    StreamFifo& Fifo() const noexcept { return fifo; }
    float Rate() const noexcept { return rate.load(std::memory_order_acquire); }
    void SetRate(float valuesPerSecond) noexcept { rate.store(valuesPerSecond, std::memory_order_release); }
    bool IsLocked() const noexcept { return lockWord.load(std::memory_order_acquire) != 0; }

    // Reads up to count values of the FIFO under the lock; returns how many.
    uint64_t Read(float* destination, uint64_t count);

    // The data value that names this block: its address in 8 bytes.
    std::array<uint8_t, 8> AddressBytes() const noexcept;
    // The block a data value names; null when it has fewer than 8 bytes or
    // holds the null address.
    static StreamDataBlock* FromData(const void* data, size_t size) noexcept;

private:
    std::atomic<uint32_t> lockWord{0}; // 0 free, 1 held
    StreamFifo& fifo;
    std::atomic<float> rate;
};

} // namespace Vellmar
