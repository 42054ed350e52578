#pragma once

#include <cstdint>

namespace Vellmar::engine {

// One note as passed by value between all note operations.
struct NoteInfo
{
    uint8_t note = 0;      // 0 to 127
    uint8_t velocity = 0;  // note-on velocity; the release velocity once released
    uint8_t channel = 0;   // MIDI channel 0 to 15
    uint8_t replayed = 0;  // 1 on a note that comes back from the waiting list
};
static_assert(sizeof(NoteInfo) == 4);

// State of one voice as the voice manager sees it.
template <typename Note>
struct VoiceInfoT
{
    static constexpr uint64_t kNoAge = ~uint64_t{0};
    static constexpr uint8_t kNoNote = 255;

    void Clear()
    {
        active = false;
        released = false;
        stolen = false;
        ageStamp = kNoAge;
        lastNote = kNoNote;
    }

    Note note{};
    bool active = false;       // started and not yet found idle (also while releasing)
    uint64_t ageStamp = kNoAge; // block counter at the start; smaller is older
    bool released = false;     // a note-off has released the voice
    bool stolen = false;       // being faded out to be taken away
    uint8_t lastNote = kNoNote; // note number of the last start
};

}  // namespace Vellmar::engine
