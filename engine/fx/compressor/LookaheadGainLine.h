#pragma once

#include "engine/dsp/AlignedArray.h"

#include <cstdint>

namespace Vellmar::dsp {

// Ring of gains whose past entries may be rewritten (the lookahead ramp).
// Positions not written since the last Clear read 0. Resize allocates;
// the rest does not.
class LookaheadGainLine
{
public:
    // capacity zeros, all unwritten.
    void Resize(int32_t capacity)
    {
        length = capacity > 0 ? capacity : 0;
        storage.assign(static_cast<size_t>(length), 0.0f);
        Clear();
    }
    int32_t GetLength() const { return length; }

    void Clear()
    {
        writeIndex = 0;
        written = 0;
    }

    void Write(float x)
    {
        if (length <= 0)
            return;
        storage[static_cast<size_t>(writeIndex)] = x;
        if (++writeIndex == length)
            writeIndex = 0;
        if (written < length)
            ++written;
    }

    // The value written k writes ago (1 = the newest), 1 <= k <= length.
    float Read(int32_t k) const
    {
        if (k < 1 || k > written)
            return 0.0f;
        return storage[static_cast<size_t>(Slot(k))];
    }
    // Replaces the value written k writes ago; unwritten positions stay unwritten.
    void Overwrite(int32_t k, float x)
    {
        if (k < 1 || k > written)
            return;
        storage[static_cast<size_t>(Slot(k))] = x;
    }

private:
    int32_t Slot(int32_t k) const
    {
        const int32_t slot = writeIndex - k;
        return slot < 0 ? slot + length : slot;
    }

    AlignedFloatArray storage;
    int32_t length = 0;
    int32_t writeIndex = 0;
    int32_t written = 0;  // writes since Clear, at most length
};

}  // namespace Vellmar::dsp
