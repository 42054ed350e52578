#pragma once

#include "duvezezorizido/src/widgets/buttons/ButtonFeature.h"

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Steps a discrete parameter by a fixed increment at each click (wrapping
// or clamped, skipping listed values). The button becomes monostable; the
// value of the state that does not step is the parameter's own.
class WithParamIncrement : public ButtonFeature
{
public:
    static constexpr bool kOwnsValues = true;
    // "increment" (int, 1) and "wrap" (bool, true), read after the check
    // that the button is bound to a discrete parameter, then "skip-values".
    // The steps throw CException.
    static void DescribeFeatureAttributes(AttributesDescription& description);
    // The next value for the stepping state, the current one otherwise.
    float FeatureValueForState(bool forState);

    // Kept modulo the number of values (with its sign).
    int32_t increment = 1;
    bool wrap = true;
    // One entry per value, 1 = skipped; empty when none is skipped.
    std::vector<uint8_t> skipped;

private:
    // Requires a bound discrete parameter; the button becomes monostable.
    void CheckDiscreteParameter();
    void ReadSkippedValues(XmlAttributeReader& read);
};

} // namespace Vellmar::DuveZezorizIdo
