#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ISlider;

// Small reads the slider features share. Message thread.
namespace FeatureSupport {

// The colour that counts as not set (transparent white).
inline const juce::Colour kNoColour{0x00FFFFFFu};

// The normalized value of the bound parameter (-1: the first), 1 - v when
// the slider is reversed.
float ValueAfterReverse(ISlider& slider, int32_t paramId);
// The id of the parameter the slider shows.
int32_t DisplayedParamId(ISlider& slider);
// The MIDI-learn overlay colour of the bound parameter (transparent while
// learn shows nothing for it).
juce::Colour LearnColour(ISlider& slider, int32_t paramId);
// A colour as the colour table reads hexadecimal text (six digits opaque,
// eight ARGB); transparent black for anything else.
juce::Colour ParseHexArgb(const std::string& text);
// Whether the event's modifiers hold any of the bits (JUCE ModifierKeys flags).
inline bool HasAnyModifier(const juce::MouseEvent& e, int bits)
{
    return (e.mods.getRawFlags() & bits) != 0;
}
// Whether they hold every bit.
inline bool HasAllModifiers(const juce::MouseEvent& e, int bits)
{
    return (e.mods.getRawFlags() & bits) == bits;
}

} // namespace FeatureSupport

} // namespace Vellmar::DuveZezorizIdo
