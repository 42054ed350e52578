#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Vellmar {

// A product of pixel sizes and scales made fit for an int cast: truncated
// toward zero and held within int's range (infinities included); NaN gives 0.
inline int SaturatedInt(double value)
{
    constexpr double lowest = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<int>::max());
    if (std::isnan(value))
        return 0;
    return value <= lowest ? std::numeric_limits<int>::min()
           : value >= highest ? std::numeric_limits<int>::max()
                              : static_cast<int>(value);
}

// Whether the value truncated toward zero is an int: an authored number that
// is not is refused before its cast (NaN and the infinities are not).
inline bool FitsInt(double value)
{
    return std::trunc(value) >= static_cast<double>(std::numeric_limits<int>::min())
           && std::trunc(value) <= static_cast<double>(std::numeric_limits<int>::max());
}

// The leading integer of text as atoi reads it (white space, a sign, digits;
// 0 when there is none), held within int's range in place of atoi's undefined
// overflow. Not affected by the locale.
inline int SaturatedAtoi(const char* text)
{
    const long long number = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

} // namespace Vellmar
