/*
 * Applies one drag step to an amount and makes it stick at neutral and where the modulated end
 * meets 0 or 1. Each hold gives back up to z of the movement, and a re-anchor tells the caller
 * that the hold was passed.
 */
#include "duvezezorizido/src/widgets/sliders/features/ModulationAmount.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo::ModulationAmount {

DragStep Drag(float a, float delta, float z, float m)
{
    float h = a + delta;
    bool anchor = false;

    // Held at no modulation while the pointer crosses the dead zone.
    bool atNeutral = true;
    if (a > kNeutral && h <= kNeutral) {
        // With z 0.075, a raw 0.42 becomes 0.495 and a raw 0.45 stops at 0.5.
        h = std::min(h + z, kNeutral);
        anchor = h < 0.49f;
    } else if (a < kNeutral && h >= kNeutral) {
        h = std::max(h - z, kNeutral);
        anchor = h > 0.51f;
    } else if (a == kNeutral) {
        anchor = std::fabs(delta) > 0.01f;
    } else {
        atNeutral = false;
    }
    // Near these bases the neutral amount itself puts the end at 0 or 1, so a second hold would
    // stack on the first.
    if (atNeutral && (m < 0.02f || m > 0.98f))
        return {h, anchor};

    // Held where the modulated end just reaches 0 (2h + m = 1) or 1 (2h + m = 2).
    const float startEnd = 2.0f * a + m;
    const float newEnd = 2.0f * h + m;
    const bool lowOld = startEnd < 1.0f;
    const bool highOld = startEnd > 2.0f;
    bool lowNew = newEnd < 1.0f;
    bool highNew = newEnd > 2.0f;
    if (newEnd < 1.0f && startEnd >= 1.0f) {
        h = std::min((1.0f - m) / 2.0f, h + z);
        lowNew = 2.0f * h + m < 0.98f;
    } else if (newEnd >= 1.0f && startEnd < 1.0f) {
        h = std::max((1.0f - m) / 2.0f, h - z);
        // The old side is kept until the end clears the limit by 0.02.
        lowNew = 2.0f * h + m < 1.02f;
    } else if (newEnd > 2.0f && startEnd <= 2.0f) {
        h = std::max(1.0f - m / 2.0f, h - z);
        highNew = 2.0f * h + m > 2.02f;
    } else if (newEnd <= 2.0f && startEnd > 2.0f) {
        h = std::min(1.0f - m / 2.0f, h + z);
        highNew = 2.0f * h + m > 1.98f;
    }
    anchor = anchor || lowNew != lowOld || highNew != highOld;
    return {h, anchor};
}

} // namespace Vellmar::DuveZezorizIdo::ModulationAmount
