/*
 * Splits a keyboard's clip at the edge of a key zone by cutting out the keys on one side of it.
 * Both public methods end in Exclude and differ only in which side it removes.
 */
#include "duvezezorizido/src/widgets/rolls/KeyZoneClip.h"

namespace Vellmar::DuveZezorizIdo {

bool KeyZone::IsBlackKey(int note)
{
    switch (note % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

void KeyZone::ExcludeKeysOutsideZone(juce::Graphics& g, const KeyRectangles& keys, uint8_t firstKey,
                                     uint8_t lastKey) const
{
    Exclude(g, keys, firstKey, lastKey, false);
}

void KeyZone::ExcludeKeysInsideZone(juce::Graphics& g, const KeyRectangles& keys, uint8_t firstKey,
                                    uint8_t lastKey) const
{
    Exclude(g, keys, firstKey, lastKey, true);
}

void KeyZone::Exclude(juce::Graphics& g, const KeyRectangles& keys, uint8_t firstKey, uint8_t lastKey,
                      bool excludeInside) const
{
    juce::RectangleList<int> excluded;
    juce::RectangleList<int> kept;
    // An int counter passes lastKey even at 255, where a uint8_t would wrap; keys.size() bounds
    // the index.
    for (int note = firstKey; note <= lastKey && note < static_cast<int>(keys.size()); ++note) {
        const bool inside = Contains(note);
        if (inside == excludeInside)
            excluded.add(keys[static_cast<size_t>(note)]);
        else if (IsBlackKey(note))
            kept.add(keys[static_cast<size_t>(note)]);
    }
    // Black keys are subtracted only after the loop, because a black key overlaps the white key
    // after it too: kept note 61 must be cut from 60 and 62.
    for (const juce::Rectangle<int>& keep : kept) {
        if (excluded.isEmpty())
            break;
        excluded.subtract(keep);
    }
    for (const juce::Rectangle<int>& rectangle : excluded)
        g.excludeClipRegion(rectangle);
}

} // namespace Vellmar::DuveZezorizIdo
