/*
 * Turns floats into short text, bends a line segment by a curve amount, and converts between
 * normalized positions and step indices. The functions keep no state. FloatToString first settles
 * its decimals through ResolvePrecision, then rounds, then prints.
 */
#include "basictools/math/mapping/MappingFunctions.h"

#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::MappingTools {

int ResolvePrecision(float x, int precision)
{
    if (precision >= 0)
        return precision;
    const float magnitude = std::fabs(x);
    if (magnitude < 0.0005f)
        return 2;
    if (magnitude < 1.f)
        return 3;
    if (magnitude < 10.f)
        return 2;
    if (magnitude < 100.f)
        return 1;
    return 0; // also NaN
}

std::string FloatToString(float x, int precision)
{
    precision = ResolvePrecision(x, precision);
    const float scale = std::pow(10.f, static_cast<float>(precision));
    const float scaled = x * scale;
    // Where x * 10^precision overflows, x has no digits at that precision to round.
    float rounded = std::isfinite(scaled) ? std::round(scaled) / scale : x;
    // Rounding -0.001 to 2 decimals gives -0, which would print as "-0.00" without this.
    if (std::fabs(rounded) < 1.1920929e-07f)
        rounded = 0.f;

    char text[64];
    const int length = SnprintfC(text, sizeof(text), "%.*f", precision, static_cast<double>(rounded));
    if (length < 0)
        return {};
    return std::string(text, static_cast<std::size_t>(std::min(length, static_cast<int>(sizeof(text)) - 1)));
}

float InterpolateCurve(float x1, float y1, float x2, float y2, float x, float curve)
{
    if (x1 == x2)
        return (y1 + y2) * 0.5f;
    if (curve == 0.f)
        return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
    if (curve >= 1000.f || curve <= -1000.f)
        return curve > 0.f ? y1 : y2;

    // The exponent is kept negative so that exp cannot overflow inside the segment; a positive
    // curve runs from point 2 back to point 1. With y 0..1, curve 2 and x halfway, 0.731 of the
    // way back gives 0.269.
    const float q = -std::fabs(curve);
    const bool mirrored = !(curve < 0.f);
    const float start = mirrored ? y2 : y1;
    const float end = mirrored ? y1 : y2;
    const float u = mirrored ? (x2 - x) / (x2 - x1) : (x - x1) / (x2 - x1);
    float result = start + (end - start) * std::expm1(q * u) / std::expm1(q);
    if (std::isnan(result))
        result = end;
    return std::clamp(result, std::min(start, end), std::max(start, end));
}

int NormalizedToStep(float x, int n)
{
    if (n < 1)
        return 0;
    const float scaled = x * static_cast<float>(n);
    if (!(scaled > 0.f)) // also NaN
        return 0;
    // Tested before the cast, which is undefined beyond int's range. Position 1 of 4 steps gives
    // 3, not 4.
    if (scaled >= static_cast<float>(n))
        return n - 1;
    return std::min(static_cast<int>(scaled), n - 1);
}

float StepToNormalized(int i, int n)
{
    // A single step would divide by zero.
    if (n == 1)
        return 0.f;
    return static_cast<float>(i) / static_cast<float>(n - 1);
}

} // namespace Vellmar::MappingTools
