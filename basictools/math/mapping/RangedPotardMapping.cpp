/*
 * Wraps a curve that works on knob positions from 0 to 1 and scales its result to the range from
 * minValue to maxValue, in both directions, with optional reversal. A curve that reports itself as
 * absolute already gives final values and skips the scaling. The object owns its variant and keeps
 * a pointer obtained from it, so Bind must run after each change of the variant. The text methods
 * format a value with a coarse and a fine precision.
 */
#include "basictools/math/mapping/RangedPotardMapping.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>

namespace Vellmar::MappingTools {

namespace {

float ClampUnit(float x)
{
    if (!(x >= 0.f)) // also NaN
        return 0.f;
    return x > 1.f ? 1.f : x;
}

} // namespace

RangedPotardMapping::RangedPotardMapping()
{
    Bind();
}

RangedPotardMapping::RangedPotardMapping(float minValue, float maxValue, int type, float order, float center)
    : variant(CreatePotardMapping(type, order, center)), minValue(minValue), maxValue(maxValue)
{
    // Type 0 ignores the range passed in and uses 0 to 1. The members need this-> because the
    // parameters hide them.
    if (type == 0) {
        this->minValue = 0.f;
        this->maxValue = 1.f;
    }
    Bind();
}

RangedPotardMapping::RangedPotardMapping(float minValue, float maxValue, const PotardMappingVariant& variant)
    : variant(variant), minValue(minValue), maxValue(maxValue)
{
    Bind();
}

RangedPotardMapping::RangedPotardMapping(const RangedPotardMapping& other)
    : variant(other.variant), minValue(other.minValue), maxValue(other.maxValue), precision(other.precision),
      finePrecision(other.finePrecision), isReversed(other.isReversed)
{
    Bind();
}

RangedPotardMapping& RangedPotardMapping::operator=(const RangedPotardMapping& other)
{
    if (this == &other)
        return *this;
    variant = other.variant;
    minValue = other.minValue;
    maxValue = other.maxValue;
    precision = other.precision;
    finePrecision = other.finePrecision;
    isReversed = other.isReversed;
    Bind();
    return *this;
}

// Copies first, then gives the source a default curve and binds it again, so the source never
// keeps a pointer to its former curve.
RangedPotardMapping::RangedPotardMapping(RangedPotardMapping&& other) noexcept : RangedPotardMapping(other)
{
    other.variant = PotardMappingVariant();
    other.Bind();
}

RangedPotardMapping& RangedPotardMapping::operator=(RangedPotardMapping&& other) noexcept
{
    if (this == &other)
        return *this;
    *this = other;
    other.variant = PotardMappingVariant();
    other.Bind();
    return *this;
}

void RangedPotardMapping::Bind()
{
    mapping = variant.Get();
    isAbsolute = mapping->IsAbsolute();
}

float RangedPotardMapping::NormalizedToValue(float x) const
{
    // Reversal comes before the clamp, so 1.2 becomes -0.2 and then 0.
    if (isReversed)
        x = 1.f - x;
    const float y = mapping->NormalizedToValue(ClampUnit(x));
    return isAbsolute ? y : y * (maxValue - minValue) + minValue;
}

float RangedPotardMapping::ValueToNormalized(float value) const
{
    if (!isAbsolute) {
        // minValue may be the larger end, so the limits are sorted for clamping only; the division
        // below keeps the sign.
        const float low = std::min(minValue, maxValue);
        const float high = std::max(minValue, maxValue);
        if (value < low)
            value = low;
        if (value > high)
            value = high;
        // An empty range would divide by zero, so it reads as 0.
        value = maxValue == minValue ? 0.f : (value - minValue) / (maxValue - minValue);
    }
    float x = mapping->ValueToNormalized(value);
    if (isReversed)
        x = 1.f - x;
    return ClampUnit(x);
}

std::string RangedPotardMapping::GetValueText(float value, int mode) const
{
    if (mode == 1)
        return FloatToString(value, finePrecision);
    if (mode != 2)
        return FloatToString(value, precision);

    const int coarse = ResolvePrecision(value, precision);
    const int fine = ResolvePrecision(value, finePrecision);
    if (fine <= coarse)
        return FloatToString(value, coarse);
    std::string text = FloatToString(value, fine);
    const std::size_t extra = static_cast<std::size_t>(fine - coarse);
    // Drops the extra digits only if all are zero: with two extra, 2.00 becomes 2, while 2.50
    // stays.
    if (text.size() > extra && text.find_first_not_of('0', text.size() - extra) == std::string::npos) {
        text.resize(text.size() - extra);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

float RangedPotardMapping::PrecisionDifference(float value) const
{
    return StofC(FloatToString(value, finePrecision)) - StofC(FloatToString(value, precision));
}

} // namespace Vellmar::MappingTools
