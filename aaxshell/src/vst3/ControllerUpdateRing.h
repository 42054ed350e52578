#pragma once

// Controller-side parameter values from the MIDI translation (audio thread)
// to the editor's timer (one consumer): 129 slots, 128 usable; a full ring
// drops the update.

#include <atomic>
#include <cstddef>
#include <cstdint>

struct ControllerUpdate
{
    int32_t id;
    double value;
};

class ControllerUpdateRing
{
public:
    static constexpr size_t kSlots = 129;

    bool Push(const ControllerUpdate& update)
    {
        const uint64_t write = writeIndex.load(std::memory_order_relaxed);
        const uint64_t next = (write + 1) % kSlots;
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        slots[write] = update;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    bool Pop(ControllerUpdate& update)
    {
        const uint64_t read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            return false;
        update = slots[read];
        readIndex.store((read + 1) % kSlots, std::memory_order_release);
        return true;
    }

private:
    alignas(64) std::atomic<uint64_t> writeIndex{0};
    alignas(64) std::atomic<uint64_t> readIndex{0};
    alignas(64) ControllerUpdate slots[kSlots] = {};
};
