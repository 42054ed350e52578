#pragma once

// One place of a slot table: an engine (its handler), the processor
// description it was made from and the settings it last accepted. Move-only;
// a move leaves the source empty. Emptying destroys the handler, so entries
// that leave a table go through the engine cache or its collector, never
// through the audio thread.

#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Vellmar::WrapperLib {

struct SlotEntry
{
    SlotEntry() = default;
    SlotEntry(SlotEntry&& other) noexcept { *this = std::move(other); }
    SlotEntry& operator=(SlotEntry&& other) noexcept
    {
        if (this != &other)
        {
            handler = std::move(other.handler);
            processorId = other.processorId;
            needsBinding = other.needsBinding;
            sampleRate = other.sampleRate;
            fixedBlockSize = other.fixedBlockSize;
            other.ResetFields();
        }
        return *this;
    }
    SlotEntry(const SlotEntry&) = delete;
    SlotEntry& operator=(const SlotEntry&) = delete;

    // Destroys the handler (allocation side: never on the audio thread).
    void Clear()
    {
        handler.reset();
        ResetFields();
    }
    bool HasEngine() const { return handler != nullptr; }
    bool HasInitialisedEngine() const { return handler != nullptr && handler->IsInitialized(); }

    std::unique_ptr<PlugInHandler> handler;
    int32_t processorId = -1;
    bool needsBinding = true;
    float sampleRate = 0.0f;  // Hz; 0 until the handler accepted one
    std::optional<uint32_t> fixedBlockSize;

private:
    void ResetFields()
    {
        processorId = -1;
        needsBinding = true;
        sampleRate = 0.0f;
        fixedBlockSize.reset();
    }
};

inline void SwapSlotEntries(SlotEntry& a, SlotEntry& b) noexcept
{
    SlotEntry held = std::move(a);
    a = std::move(b);
    b = std::move(held);
}

}  // namespace Vellmar::WrapperLib
