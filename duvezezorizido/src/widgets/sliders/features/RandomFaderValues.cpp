/*
 * Computes the randomized value around a knob value, snaps it to steps or octaves, and words the
 * tooltip. SnapToStep and TooltipText share StepIndex, so the step shown matches the step snapped
 * to.
 */
#include "duvezezorizido/src/widgets/sliders/features/RandomFaderValues.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vellmar::DuveZezorizIdo::RandomFaderValues {

namespace {
int32_t StepIndex(float x, int32_t itemCount)
{
    // x = 1 would give itemCount itself and is clamped to the last index. The max keeps the clamp
    // bounds in order for zero items.
    return std::clamp(static_cast<int32_t>(static_cast<float>(itemCount) * x), 0, std::max(itemCount - 1, 0));
}
} // namespace

float InverseTriangularCdf(float u, float minimum, float maximum)
{
    const float width = maximum - minimum;
    if (!(width > 0.0f))
        return 0.0f; // no random amount: no deviation
    // -minimum / width is the share of the distribution below 0: for -0.2..0.3 it is 0.4, and both
    // branches give 0 there.
    if (u >= -minimum / width)
        return maximum - std::sqrt((1.0f - u) * width * maximum);
    return minimum + std::sqrt(width * u * -minimum);
}

float Generated(float v, float deviation, float amount, bool triangle, bool scaled)
{
    float d = deviation;
    if (triangle)
        d = InverseTriangularCdf((d + 1.0f) / 2.0f, -(amount * v), (1.0f - v) * amount);
    const float g = scaled ? v + d * amount : v + d;
    return std::clamp(g, 0.0f, 1.0f);
}

float SnapToStep(float x, int32_t itemCount)
{
    if (itemCount <= 0)
        return x;
    const int32_t step = StepIndex(x, itemCount);
    // A single item would divide by zero.
    return itemCount == 1 ? 0.0f : static_cast<float>(step) / static_cast<float>(itemCount - 1);
}

float SnapToOctave(float x)
{
    // 0.8 gives 2 - 3.2 = -1.2, truncated to -1, then 3 * 0.25 = 0.75.
    return (2.0f - std::trunc(2.0f - 4.0f * x)) * 0.25f;
}

std::string TooltipText(bool locked, float g, float v, int32_t itemCount, bool isOctave, float mappedGenerated)
{
    if (locked)
        return {};
    if (itemCount > 0) {
        int32_t shown = 0;
        int32_t generatedIndex = 0;
        if (isOctave) {
            shown = static_cast<int32_t>(std::trunc(4.0f * g - 2.0f));
            generatedIndex = shown + 2;
        } else {
            generatedIndex = StepIndex(g, itemCount);
            shown = generatedIndex + 1;
        }
        if (generatedIndex == StepIndex(v, itemCount))
            return {};
        return "Generated: " + std::to_string(shown) + " / Initial: @";
    }
    // Negated so that a NaN difference also gives no tooltip.
    if (!(std::abs(g - v) > 0.01f))
        return {};
    char number[64];
    SnprintfC(number, sizeof number, "%.0f", static_cast<double>(mappedGenerated));
    return "Generated: " + std::string(number) + " / Initial: @";
}

} // namespace Vellmar::DuveZezorizIdo::RandomFaderValues
