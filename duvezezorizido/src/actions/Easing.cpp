/*
 * Maps a progress value x through one of 31 numbered easing curves. The position of a name in the
 * table is the curve's number, and the switch in Apply uses the same numbers, so a caller turns a
 * name into a number once and then evaluates by number. Curves that ease out or both ways are
 * mostly mirrored or halved forms of an ease-in, and the back and bounce groups reuse a common
 * core. Apart from the name map, built on first use, nothing is stored.
 */
#include "duvezezorizido/src/actions/Easing.h"

#include <cmath>
#include <iterator>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The order is binding: index n must name the curve that case n of Apply computes, so an entry
// inserted in the middle shifts every later number.
const char* const kNames[] = {
    "Linear",           "InQuad",           "OutQuad",           "InOutQuad",         "InCubic",
    "OutCubic",         "InOutCubic",       "InQuart",           "OutQuart",          "InOutQuart",
    "InQuint",          "OutQuint",         "InOutQuint",        "SineEaseIn",        "SineEaseOut",
    "SineEaseInOut",    "CircularEaseIn",   "CircularEaseOut",   "CircularEaseInOut", "ExponentialEaseIn",
    "ExponentialEaseOut", "ExponentialEaseInOut", "ElasticEaseIn", "ElasticEaseOut",  "ElasticEaseInOut",
    "BackEaseIn",       "BackEaseOut",      "BackEaseInOut",     "BounceEaseIn",      "BounceEaseOut",
    "BounceEaseInOut",
};

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The sine of 13 pi / 2 is 1, which lets the elastic curves reach their end values without a
// correction.
constexpr float kElastic = 20.420353f; // 13 pi / 2
constexpr float kSixth = 0.16666667f;

float Pow2(float exponent)
{
    return std::pow(2.0f, exponent);
}

float Cube(float v)
{
    return v * v * v;
}

// The single back curve's core: x^3 - x sin(x pi) / 6.
float BackIn(float x)
{
    // The sine term vanishes at 0 and 1, so the ends stay at 0 and 1; in between it pulls the
    // curve below zero, to about -0.014 at x = 0.27.
    return Cube(x) - x * std::sin(x * kPi) * kSixth;
}

} // namespace

const std::map<std::string, int>& Easing::Names()
{
    // Built once, on the first call, and shared by all later ones; the returned reference stays
    // valid until the program ends.
    static const std::map<std::string, int> names = [] {
        std::map<std::string, int> table;
        for (size_t index = 0; index < std::size(kNames); ++index)
            table.emplace(kNames[index], static_cast<int>(index));
        return table;
    }();
    return names;
}

EasingType Easing::FromName(const std::string& name)
{
    for (size_t index = 0; index < std::size(kNames); ++index)
        if (name == kNames[index])
            return static_cast<EasingType>(index);
    // An unknown name gives the same result as "Linear", so callers can't tell the two apart.
    return 0;
}

float Easing::BounceOut(float x)
{
    const double wide = x;
    // Four parabolas that meet at 1: here 7.5625 * (4/11)^2 = 1. The next three dip to 0.7 at
    // 6/11, 0.91 near 0.8136 and 0.973 at 0.95.
    if (wide < 4.0 / 11.0)
        return 7.5625f * x * x;
    if (wide < 8.0 / 11.0)
        return 9.075f * x * x - 9.9f * x + 3.4f;
    if (wide < 0.9)
        return 12.066482f * x * x - 19.635458f * x + 8.898061f;
    return 10.8f * x * x - 20.52f * x + 10.72f;
}

float Easing::Apply(float x, EasingType type)
{
    // Number 0 has no case of its own; it reaches the default, which returns x.
    switch (type) {
    case 1: return x * x;
    case 2: return (2.0f - x) * x;
    case 3: return x < 0.5f ? 2.0f * x * x : (4.0f - 2.0f * x) * x - 1.0f;
    case 4: return Cube(x);
    case 5: return Cube(x - 1.0f) + 1.0f;
    case 6: return x < 0.5f ? 4.0f * Cube(x) : 0.5f * Cube(2.0f * x - 2.0f) + 1.0f;
    case 7: return x * x * x * x;
    case 8: { const float v = x - 1.0f; return 1.0f - v * v * v * v; }
    case 9: {
        if (x < 0.5f)
            return 8.0f * x * x * x * x;
        const float v = x - 1.0f;
        return 1.0f - 8.0f * v * v * v * v;
    }
    case 10: return x * x * x * x * x;
    case 11: { const float v = x - 1.0f; return v * v * v * v * v + 1.0f; }
    case 12: {
        if (x < 0.5f)
            return 16.0f * x * x * x * x * x;
        const float v = 2.0f * x - 2.0f;
        return 0.5f * v * v * v * v * v + 1.0f;
    }
    case 13: return std::sin((x - 1.0f) * kHalfPi) + 1.0f;
    case 14: return std::sin(x * kHalfPi);
    case 15: return 0.5f * (1.0f - std::cos(x * kPi));
    // The circular curves need x within 0..1; past 1 this root gets a negative argument and gives
    // NaN.
    case 16: return 1.0f - std::sqrt(1.0f - x * x);
    case 17: return std::sqrt((2.0f - x) * x);
    case 18:
        return x < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * x * x))
                        : 0.5f * (std::sqrt((2.0f * x - 3.0f) * (1.0f - 2.0f * x)) + 1.0f);
    // The power alone would start at 2^-10, about 0.001, so the exact 0 is returned separately;
    // the next two curves treat their ends likewise.
    case 19: return x == 0.0f ? 0.0f : Pow2(10.0f * (x - 1.0f));
    case 20: return x == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * x);
    case 21:
        if (x == 0.0f || x == 1.0f)
            return x;
        return x < 0.5f ? 0.5f * Pow2(20.0f * x - 10.0f) : 1.0f - 0.5f * Pow2(10.0f - 20.0f * x);
    case 22: return std::sin(kElastic * x) * Pow2(10.0f * (x - 1.0f));
    case 23: return std::sin(-kElastic * (x + 1.0f)) * Pow2(-10.0f * x) + 1.0f;
    case 24:
        return x < 0.5f ? 0.5f * std::sin(kElastic * 2.0f * x) * Pow2(10.0f * (2.0f * x - 1.0f))
                        : 0.5f * std::sin(-kElastic * 2.0f * x) * Pow2(-10.0f * (2.0f * x - 1.0f)) + 1.0f;
    case 25: return BackIn(x);
    case 26: return 1.0f - BackIn(1.0f - x);
    // Turning a curve by half a turn, 1 - f(1 - x), makes the ease-out from the ease-in.
    case 27: {
        if (x < 0.5f) {
            const float u = 2.0f * x;
            return 0.5f * (Cube(u) - u * std::sin(u * kPi));
        }
        // Runs from 1 down to 0 over the second half, so the first half's formula is reused
        // mirrored. The sine is not divided by 6 here, hence the deeper dip of -0.1875 at x =
        // 0.25.
        const float v = 2.0f - 2.0f * x;
        return 0.5f * (1.0f - (Cube(v) - v * std::sin(v * kPi))) + 0.5f;
    }
    case 28: return 1.0f - BounceOut(1.0f - x);
    case 29: return BounceOut(x);
    // Each half is a bounce squeezed to half width and height: x = 0.25 gives 0.5 * (1 -
    // BounceOut(0.5)) = 0.140625.
    case 30: return x < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * x)) : 0.5f * BounceOut(2.0f * x - 1.0f) + 0.5f;
    default: return x;
    }
}

} // namespace Vellmar::DuveZezorizIdo
