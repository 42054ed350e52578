#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// An easing curve's number: 0 "Linear" to 30 "BounceEaseInOut", in the order
// of Easing's name table.
using EasingType = int32_t;

// The named easing curves of the editor's animations, in single precision.
class Easing
{
public:
    // The number of the exactly equal name; any other text gives 0 (Linear).
    static EasingType FromName(const std::string& name);
    // Every name with its number.
    static const std::map<std::string, int>& Names();
    // The curve's value at x (normally 0..1, not clamped); a type outside
    // 1..30 gives x.
    static float Apply(float x, EasingType type);
    static float BounceOut(float x);
};

} // namespace Vellmar::DuveZezorizIdo
