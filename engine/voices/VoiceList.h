#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace Vellmar::engine {

// Fixed-capacity list of voice indices; never allocates. The sorted operations
// keep ascending order without duplicates (bisection search).
template <uint32_t Capacity>
class VoiceList
{
public:
    uint32_t GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    bool IsFull() const { return count == Capacity; }
    uint8_t operator[](uint32_t i) const { return items[i]; }
    const uint8_t* begin() const { return items; }
    const uint8_t* end() const { return items + count; }
    std::span<const uint8_t> GetItems() const { return {items, count}; }

    void Clear() { count = 0; }
    bool Contains(uint8_t voice) const { return std::find(begin(), end(), voice) != end(); }

    // False when full.
    bool Append(uint8_t voice)
    {
        if (count == Capacity)
            return false;
        items[count++] = voice;
        return true;
    }
    // Inserts at its ascending position; false when present or full.
    bool InsertSorted(uint8_t voice)
    {
        uint8_t* position = std::lower_bound(items, items + count, voice);
        if ((position != items + count && *position == voice) || count == Capacity)
            return false;
        std::copy_backward(position, items + count, items + count + 1);
        *position = voice;
        ++count;
        return true;
    }
    void RemoveAt(uint32_t index)
    {
        std::copy(items + index + 1, items + count, items + index);
        --count;
    }
    // Removes the first entry equal to voice; false when absent.
    bool Remove(uint8_t voice)
    {
        const uint8_t* position = std::find(begin(), end(), voice);
        if (position == end())
            return false;
        RemoveAt(static_cast<uint32_t>(position - items));
        return true;
    }

private:
    uint8_t items[Capacity] = {};
    uint32_t count = 0;
};

}  // namespace Vellmar::engine
