/*
 * Turns a knob's normalized value, size and pointer position into angles, distances and arc spans
 * by arithmetic alone. Layout has to run before PointAt and ClaimedZoneAt, since both read the
 * centre or radii it stores; the two travel angles are separate fields that it leaves alone. The
 * free functions keep no state and work from their arguments.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftKnobGeometry.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

float SoftKnobGeometry::ClampAngle(float angle) const
{
    // std::clamp needs lo <= hi; a travel of negative span keeps its start.
    return std::max(-minAngle, std::min(angle, maxAngle));
}

bool SoftKnobGeometry::IsFullCircle() const
{
    const float pi = juce::MathConstants<float>::pi;
    return std::abs(maxAngle - pi) <= 0.001f && std::abs(minAngle - pi) <= 0.001f;
}

void SoftKnobGeometry::Layout(int width, int height, float radiusFactor, float ringThicknessFraction,
                              float centreSize)
{
    cx = static_cast<float>(width) / 2.0f;
    cy = static_cast<float>(height) / 2.0f;
    // Integer halves round odd sizes down: a width of 101 counts as 50 here while cx stays at
    // 50.5.
    baseRadius = std::min(height / 2, width / 2);
    knobRadius = radiusFactor * static_cast<float>(baseRadius);
    ringThickness = ringThicknessFraction;
    centreRadius = centreSize * knobRadius;
}

juce::Point<float> SoftKnobGeometry::PointAt(float distance, float angle) const
{
    return {cx + distance * std::sin(angle), cy - distance * std::cos(angle)};
}

int SoftKnobGeometry::ClaimedZoneAt(float x, float y) const
{
    const float dx = x - cx;
    const float dy = cy - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // With dx first and dy pointing up, 0 is the top and clockwise is positive, as in PointAt.
    const float angle = std::atan2(dx, dy);
    const float threshold = ((1.0f - ringThickness) * knobRadius + centreRadius) / 2.0f;
    return distance >= threshold && std::abs(angle) <= maxAngle + 0.1f ? 1 : 0;
}

void ApplyKnobSizeRule(float& centreSize, float& ringThickness)
{
    if (centreSize == 0.0f && ringThickness == 0.0f) {
        ringThickness = 0.4f;
        centreSize = 0.54f;
    } else if (centreSize == 0.0f) {
        // 0.94 leaves a gap of 0.06 R: thickness 0.3 gives a centre of 0.64 while the ring starts
        // at 0.7.
        centreSize = 0.94f - ringThickness;
    } else if (ringThickness == 0.0f) {
        ringThickness = 0.94f - centreSize;
    }
}

bool IsWithinHitTestRadius(int x, int y, int width, int height, float hittestRadius)
{
    if (hittestRadius <= 0.0f)
        return true;
    const float halfW = static_cast<float>(width) / 2.0f;
    const float halfH = static_cast<float>(height) / 2.0f;
    const float dx = static_cast<float>(x) - halfW;
    const float dy = static_cast<float>(y) - halfH;
    return std::floor(std::sqrt(dx * dx + dy * dy)) <= hittestRadius * std::min(halfW, halfH);
}

// The extent is signed: bipolar 0.3 gives (0.5, -0.2), an arc running back from the middle.
// Bipolar wins when both flags are set.
std::pair<float, float> ValueArcSpan(float value, bool bipolar, bool reverseRingDrawing)
{
    if (bipolar)
        return {0.5f, value - 0.5f};
    if (reverseRingDrawing)
        return {1.0f, value - 1.0f};
    return {0.0f, value};
}

std::vector<float> DiscreteDotValues(int count, float end)
{
    std::vector<float> values;
    if (count < 1)
        return values;
    // More dots than pixels on any screen only cost memory.
    count = std::min(count, 100000);
    const float step = count == 1 ? 1.0f : 1.0f / static_cast<float>(count - 1);
    // Counted steps, so that rounding never adds or drops a dot at the end.
    for (int i = 0; i < count; ++i) {
        const float u = step * static_cast<float>(i);
        // The tolerance keeps a dot whose rounded value lands just above an equal end.
        if (u > end + 1e-6f)
            break;
        values.push_back(u);
    }
    return values;
}

float SlidingThumbStart(float value, float length, int position)
{
    switch (position) {
    case 1:
        return value - length / 2.0f;
    case 2:
        return value - length;
    case 3:
        return value;
    default:
        // Scaling the shift by the value keeps the thumb on the travel: length 0.1 starts at 0 for
        // value 0 and at 0.9 for value 1.
        return value - length * value;
    }
}

} // namespace Vellmar::DuveZezorizIdo
