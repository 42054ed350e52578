#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo::freeroll {

// What the free roll and its velocity lane share in drawing and in reaching
// their parameters. Message thread.

// A note's colour at velocity 0..1: the base colour's saturation scaled by
// saturationFloor + saturationSpan * velocity and its brightness by
// 0.6 + 0.4 * velocity, each capped at 1.
juce::Colour NoteColour(juce::Colour base, float velocity, float saturationFloor, float saturationSpan);

// What to repaint of a roll `height` pixels high when its playback marker
// at `step` moves: from 2 scaled pixels before the marker, 10 scaled pixels
// wide. stepWidth in pixels per step.
juce::Rectangle<int> StripArea(float step, float stepWidth, float scale, int height);
// What to repaint when the track length (steps) changes between the two:
// the steps between them, widened as a strip is.
juce::Rectangle<int> TrackLengthChangeArea(int32_t before, int32_t after, float stepWidth, float scale, int height);

// The controller bound to a role of the view; null when the role has no
// parameter or no entry.
DeclarativeUI::IParameterController* RoleController(const IViewControlledWithParamList& view, size_t role);

} // namespace Vellmar::DuveZezorizIdo::freeroll
