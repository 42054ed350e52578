#pragma once

// Tests' view of PlugInsManager's private lock words, table sizes and
// instrument types: lets a test stand in for another thread that holds or
// waits for a word.

#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Vellmar::WrapperLib {

class PlugInsManagerTestPeer
{
public:
    static std::atomic<uint32_t>& SlotLock(PlugInsManager& manager, uint32_t slot) { return manager.mSlotLocks[slot]; }
    static std::atomic<uint8_t>& SlotLockWaiting(PlugInsManager& manager, uint32_t slot)
    {
        return manager.mSlotLockWaiting[slot];
    }
    static std::atomic<uint32_t>& SwapLock(PlugInsManager& manager, uint32_t slot) { return manager.mSwapLocks[slot]; }
    static std::atomic<uint32_t>& ReadbackLock(PlugInsManager& manager, uint32_t slot)
    {
        return manager.mReadbackLocks[slot];
    }
    static size_t OutgoingSlotCount(const PlugInsManager& manager) { return manager.mOutgoingSlots.size(); }
    static size_t IncomingSlotCount(const PlugInsManager& manager) { return manager.mIncomingSlots.size(); }
    static uint32_t InstrumentTypeOf(const PlugInsManager& manager, int32_t processorId)
    {
        return manager.InstrumentTypeOf(processorId);
    }
};

}  // namespace Vellmar::WrapperLib
