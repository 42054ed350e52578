#pragma once

#include <array>
#include <cstdint>

namespace Vellmar::engine {

// A held note: number 0 to 127, velocity 1 to 127, MIDI channel 0 to 15.
struct HeldNote
{
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t channel = 0;

    bool operator==(const HeldNote&) const = default;
};

// Fixed list of up to 128 notes in arrival order. Audio thread; never
// allocates (a full stack logs in "audio_engine").
class NoteStack
{
public:
    static constexpr uint32_t kCapacity = 128;
    static constexpr uint32_t kDiscardCount = 32;

    // Appends entry. On a full stack: with discardOldest the oldest 32 entries
    // are dropped first (logged at level 2); without it the entry is refused
    // (logged at level 4) and false returned.
    bool Push(const HeldNote& entry, bool discardOldest);
    // Removes the entry at index; later entries move down, the freed last slot
    // is zeroed.
    void RemoveAt(uint32_t index);
    void Clear();

    // Index of the first entry with this note and channel, -1 for none.
    int32_t Find(uint8_t note, uint8_t channel) const;

    uint32_t Count() const { return count; }
    bool Empty() const { return count == 0; }
    HeldNote& operator[](uint32_t index) { return entries[index]; }
    const HeldNote& operator[](uint32_t index) const { return entries[index]; }
    const HeldNote* begin() const { return entries.data(); }
    const HeldNote* end() const { return entries.data() + count; }

private:
    std::array<HeldNote, kCapacity> entries{};
    uint32_t count = 0;
};

}  // namespace Vellmar::engine
