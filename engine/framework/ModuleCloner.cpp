/*
 * Converts a float to an int seed, catching the values whose cast would be undefined.
 */
#include "engine/framework/ModuleCloner.h"

namespace Vellmar::dsp {

int DispersionSeedFromValue(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this literal is 2147483648, one past the int maximum.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace Vellmar::dsp
