/*
 * Keeps held notes packed at the front of a fixed array in arrival order, with count marking the
 * first free slot. Adding, removing and clearing leave the slots from count on zeroed, so clearing
 * need touch only the used part.
 */
#include "engine/arp/NoteStack.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::engine {

bool NoteStack::Push(const HeldNote& entry, bool discardOldest)
{
    if (count >= kCapacity)
    {
        if (!discardOldest)
        {
            CLog::Log("audio_engine", 4, "NoteStack is full, note could not be push");
            return false;
        }
        // The ranges overlap, which std::copy allows when moving towards the front. Entries 32 to
        // 127 land on 0 to 95, and the new note goes to 96.
        std::copy(entries.begin() + kDiscardCount, entries.end(), entries.begin());
        std::fill(entries.end() - kDiscardCount, entries.end(), HeldNote{});
        count = kCapacity - kDiscardCount;
        CLog::Log("audio_engine", 2, "NoteStack is full, discarding 25% of the queue");
    }
    entries[count++] = entry;
    return true;
}

void NoteStack::RemoveAt(uint32_t index)
{
    // Also catches a -1 from Find passed on as an index, since it becomes a huge unsigned value.
    if (index >= count)
        return;
    std::copy(entries.begin() + index + 1, entries.begin() + count, entries.begin() + index);
    entries[--count] = HeldNote{};
}

void NoteStack::Clear()
{
    std::fill(entries.begin(), entries.begin() + count, HeldNote{});
    count = 0;
}

int32_t NoteStack::Find(uint8_t note, uint8_t channel) const
{
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].note == note && entries[i].channel == channel)
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace Vellmar::engine
