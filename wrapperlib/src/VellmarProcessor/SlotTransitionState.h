#pragma once

// The controller's per-block record of processor switches inside the slots,
// read and written by the mixer on the audio thread (no lock).

#include <array>
#include <bitset>
#include <cstdint>

namespace Vellmar::WrapperLib {

struct SlotTransitionState
{
    static constexpr float kDefaultFastStep = 0.0045351474f;   // 200 / 44100: 5 ms at 44.1 kHz
    static constexpr float kDefaultSlowStep = 0.000011337868f;  // 0.5 / 44100: 2 s at 44.1 kHz

    uint32_t mode = 0;                           // 0 none, 1 switch at first note, 2 play both
    std::array<int32_t, 3> slotState{};          // 0 steady, 1 switching, 2 crossfading
    std::array<uint8_t, 2> controllerFlags{};
    std::array<uint8_t, 3> installed{};          // the slot's prepared engine went in during this block
    bool transitionEnded = false;                // the main slot's transition completed during this block
    std::array<float, 3> gain{1.0f, 1.0f, 1.0f};  // fade level, 1 down to 0
    std::array<int32_t, 3> fadeKind{};           // 0 none, 1 fast, 2 slow
    float fastStep = kDefaultFastStep;           // gain decrement per sample
    float slowStep = kDefaultSlowStep;
    bool useWorker = false;
    bool advance = false;
    bool waitForLoading = false;
    std::array<uint8_t, 3> settled{};
    std::array<uint8_t, 3> loading{};
    std::bitset<128> heldNotes;
    int32_t heldNoteCount = 0;
    int32_t switchRequest = 0;                   // settle state: 0 whenever a fade starts or a swap is taken
    uint32_t hostKind = 0;

    // Whether one of the first slotCount slots reported in the last block that
    // its processor is still loading.
    bool AnySlotLoading(uint32_t slotCount) const
    {
        for (uint32_t slot = 0; slot < slotCount && slot < loading.size(); ++slot)
            if (loading[slot] != 0)
                return true;
        return false;
    }
};

}  // namespace Vellmar::WrapperLib
