#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The knob's travel and its layout in a W x H component. Angles are radians
// from 12 o'clock, clockwise positive; values are normalized 0..1. Pure
// computation, any thread.
struct SoftKnobGeometry
{
    // ---- Travel ----
    // Angle of the maximum (clockwise) and of the minimum (counter-clockwise).
    float maxAngle = 2.6703539f;
    float minAngle = 2.6703539f;

    // (maxAngle + minAngle) v - minAngle.
    float Theta(float value) const { return (maxAngle + minAngle) * value - minAngle; }
    // The angle limited to [-minAngle, maxAngle].
    float ClampAngle(float angle) const;
    float ClampedTheta(float value) const { return ClampAngle(Theta(value)); }
    // Both angles within 0.001 of pi: the travel is a whole turn.
    bool IsFullCircle() const;

    // ---- Layout, from the component size and the current factors ----
    float cx = 0.0f, cy = 0.0f;      // centre, W / 2 and H / 2
    int baseRadius = 0;              // min(H div 2, W div 2)
    float knobRadius = 0.0f;         // R = radius factor x base radius
    float ringThickness = 0.4f;      // t, fraction of R
    float centreRadius = 0.0f;       // c = centre size x R

    void Layout(int width, int height, float radiusFactor, float ringThicknessFraction, float centreSize);
    // The point at that distance from the centre at that angle.
    juce::Point<float> PointAt(float distance, float angle) const;
    // R (1 - t / 2): the ring's centre line.
    float RingCentreLine() const { return knobRadius * (1.0f - ringThickness * 0.5f); }

    // ---- Pointer ----
    // Zone of a pointer that a feature claims: 1 on the ring band (beyond
    // half-way between the centre's rim and the ring's inner edge, within
    // maxAngle + 0.1 of the top), else 0.
    int ClaimedZoneAt(float x, float y) const;
};

// The default size rule of a (centre size, ring thickness) pair: both 0 give
// 0.54 and 0.4; one 0 takes 0.94 minus the other.
void ApplyKnobSizeRule(float& centreSize, float& ringThickness);

// Whether (x, y) lies within hittestRadius x min(W / 2, H / 2) of the centre
// (the distance floored); a radius <= 0 accepts every point.
bool IsWithinHitTestRadius(int x, int y, int width, int height, float hittestRadius);

// (start, extent) of the value arc for the displayed value.
std::pair<float, float> ValueArcSpan(float value, bool bipolar, bool reverseRingDrawing);

// The values at which a discrete ring draws its dots up to `end`: 0, step,
// 2 step, ... with step 1 / (n - 1) (1 when n is 1); none when n < 1.
std::vector<float> DiscreteDotValues(int count, float end);

// Thumb of a sliding knob: its start value for the value, with the thumb's
// length `length` as a fraction of the travel. Positions: 0 standard,
// 1 centered, 2 left, 3 right.
float SlidingThumbStart(float value, float length, int position);

} // namespace Vellmar::DuveZezorizIdo
