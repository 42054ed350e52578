#pragma once

#include <cmath>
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

} // namespace Vellmar
