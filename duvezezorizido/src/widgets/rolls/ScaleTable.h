#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A preset scale: the pitch classes it holds (bit k = pitch class k, 0 = C)
// and one weight per pitch class, C to B, in 1..6.
struct ScaleEntry
{
    uint16_t mask = 0;
    std::array<uint8_t, 12> weights{};
};

// The note names of the pitch classes, C to B.
extern const std::array<const char*, 12> kScaleNoteNames;

// The process-wide preset scales by name (29 entries), built once; thread-safe.
const std::map<std::string, ScaleEntry>& GetPresetScales();
// Null when the name is not a preset.
const ScaleEntry* FindPresetScale(const std::string& name);

// Sum of flag k x 2^k.
uint16_t ScaleMaskFromFlags(const std::array<bool, 12>& flags);
// A weight slider's position for a table weight (1..6): (weight - 1) x 0.2.
float ScaleWeightToSliderValue(int weight);
// A weight 0..5 from a slider's normalized value: min(max(int(x x 6), 0), 5).
int ScaleWeightFromSliderValue(float value);

} // namespace Vellmar::DuveZezorizIdo
