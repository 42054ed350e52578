#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// The rectangle of each MIDI note 0..127 on a keyboard (in the piano layout a
// white key's rectangle covers the whole key, under its black neighbours).
using KeyRectangles = std::array<juce::Rectangle<int>, 128>;

// The keys zoneLow..zoneHigh (inclusive) of a keyboard, for painting one
// shape in two colours split at the zone's edge. Message thread.
struct KeyZone
{
    uint8_t low = 0;
    uint8_t high = 127;

    bool Contains(int note) const { return low <= note && note <= high; }
    // Note mod 12 is 1, 3, 6, 8 or 10.
    static bool IsBlackKey(int note);

    // Removes from the clip the keys firstKey..lastKey outside the zone, less
    // the black keys inside it (none when firstKey > lastKey).
    void ExcludeKeysOutsideZone(juce::Graphics& g, const KeyRectangles& keys, uint8_t firstKey, uint8_t lastKey) const;
    // Removes from the clip the keys firstKey..lastKey inside the zone, less
    // the black keys outside it.
    void ExcludeKeysInsideZone(juce::Graphics& g, const KeyRectangles& keys, uint8_t firstKey, uint8_t lastKey) const;

private:
    void Exclude(juce::Graphics& g, const KeyRectangles& keys, uint8_t firstKey, uint8_t lastKey,
                 bool excludeInside) const;
};

} // namespace Vellmar::DuveZezorizIdo
