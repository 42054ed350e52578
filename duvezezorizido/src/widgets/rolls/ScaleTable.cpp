/*
 * Turns preset scale names into pitch-class masks and weights, and converts weights to and from
 * slider positions. The rows are copied into a map on the first request and the map is only read
 * afterwards, so an entry pointer handed out stays valid until static destruction. Masks and flag
 * arrays share one bit order, from bit 0 for C to bit 11 for B.
 */
#include "duvezezorizido/src/widgets/rolls/ScaleTable.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

// Scales appends these spellings to its own name to find its buttons, so changing one also changes
// the child name a layout has to use.
const std::array<const char*, 12> kScaleNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                     "F#", "G",  "G#", "A",  "A#", "B"};

namespace {

// The weights are data of their own: "Blues" weights B, which its mask leaves out.
std::map<std::string, ScaleEntry> BuildPresetScales()
{
    struct Row
    {
        const char* name;
        // 0xAB5 for "Major" sets bits 0, 2, 4, 5, 7, 9 and 11, which are C, D, E, F, G, A and B.
        uint16_t mask;
        std::array<uint8_t, 12> weights;
    };
    static const Row rows[] = {
        {"Chromatic", 0xFFF, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
        {"Major", 0xAB5, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}},
        {"Natural Minor", 0x5AD, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1}},
        {"Harmonic Minor", 0x9AD, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3}},
        {"Melodic Minor", 0xAAD, {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3}},
        {"Lydian", 0xAD5, {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2}},
        {"Mixolydian", 0x6B5, {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1}},
        {"Dorian", 0x6AD, {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1}},
        {"Phrygian", 0x5AB, {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1}},
        {"Locrian", 0x56B, {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1}},
        {"Major Pentatonic", 0x295, {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1}},
        {"Minor Pentatonic", 0x4A9, {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1}},
        {"Blues", 0x4E9, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}},
        {"Fifth", 0x081, {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1}},
        {"Acid Trap Style", 0x5AB, {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1}},
        {"Pentacidic", 0x4A3, {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1}},
        {"All About The Bass", 0x5AB, {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1}},
        {"Fifth Cruiser", 0x5A9, {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1}},
        {"Acid Dreams", 0x6CD, {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1}},
        {"Wonky Acid", 0x209, {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1}},
        {"Diminished", 0x249, {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1}},
        {"Desert", 0x4B3, {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1}},
        {"Maj/Min", 0x499, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}},
        {"BlueAcid", 0x6BD, {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1}},
        {"Asian Penta", 0x295, {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1}},
        {"Contrasting Minor", 0x5AD, {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1}},
        {"Oriental", 0x6CD, {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1}},
        {"Japanese Thriller", 0x18D, {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1}},
        {"Swinggity", 0x4E9, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}},
    };
    std::map<std::string, ScaleEntry> table;
    // emplace keeps the first entry of a name, so a second row with the same name would be dropped
    // without an error.
    for (const Row& row : rows)
        table.emplace(row.name, ScaleEntry{row.mask, row.weights});
    return table;
}

} // namespace

const std::map<std::string, ScaleEntry>& GetPresetScales()
{
    static const std::map<std::string, ScaleEntry> table = BuildPresetScales();
    return table;
}

const ScaleEntry* FindPresetScale(const std::string& name)
{
    const auto& table = GetPresetScales();
    // The match is exact, case and spaces included: "major" finds nothing.
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

uint16_t ScaleMaskFromFlags(const std::array<bool, 12>& flags)
{
    uint16_t mask = 0;
    // Flags set for C, E and G give 1 + 16 + 128 = 145, or 0x091.
    for (size_t k = 0; k < flags.size(); ++k)
        if (flags[k])
            mask = static_cast<uint16_t>(mask | (1u << k));
    return mask;
}

float ScaleWeightToSliderValue(int weight) { return static_cast<float>(weight - 1) * 0.2f; }

// The cast truncates before the clamp: 0.99 gives 5.94 and then 5, while 1.0 gives 6 and is held
// to 5. A position made by ScaleWeightToSliderValue comes back as the table weight less one: 4
// becomes 0.6, then 3.6, then 3.
int ScaleWeightFromSliderValue(float value) { return std::min(std::max(static_cast<int>(value * 6.0f), 0), 5); }

} // namespace Vellmar::DuveZezorizIdo
