#pragma once

#include "basictools/CException.h"
#include "basictools/math/mapping/IPotardMapping.h"

#include <cmath>

namespace Vellmar::MappingTools {

// 1/value moves linearly with the knob: over the range a..b, position x gives
// 1 / ((1/a - 1/b) x + 1/b). The fraction falls from 1 (x = 0) to 0 (x = 1).
class InversePotardMapping final : public IPotardMapping
{
public:
    // Throws CException unless a and b have the same sign (0 counts as crossing)
    // and a < b. Ends or reciprocals beyond the float range (an infinite end, an
    // end below ~1e-38) leave no finite curve: the fraction then falls linearly.
    InversePotardMapping(float a, float b) : minimum(a), inverseMaximum(1.f / b), maximum(b), inverseMinimum(1.f / a)
    {
        if (!((a > 0.f && b > 0.f) || (a < 0.f && b < 0.f)))
            THROW_CEXCEPTION("Inverse Mapping range should not cross 0 value");
        if (!(a < b))
            THROW_CEXCEPTION("Max value must be bigger than min value");
    }

    float NormalizedToValue(float x) const override
    {
        if (!IsFinite())
            return 1.f - x;
        return (1.f / ((inverseMinimum - inverseMaximum) * x + inverseMaximum) - minimum) / (maximum - minimum);
    }
    float ValueToNormalized(float y) const override
    {
        if (!IsFinite())
            return 1.f - y;
        return (1.f / ((maximum - minimum) * y + minimum) - inverseMaximum) / (inverseMinimum - inverseMaximum);
    }
    float GetOrder() const override { return minimum; }
    float GetCenter() const override { return maximum; }
    void NormalizedToValueBlock(float* values, unsigned count) const override
    {
        for (unsigned i = 0; i < count; ++i)
            values[i] = NormalizedToValue(values[i]);
    }
    bool IsAbsolute() const override { return false; }

private:
    bool IsFinite() const
    {
        return std::isfinite(minimum) && std::isfinite(maximum) && std::isfinite(inverseMinimum)
               && std::isfinite(inverseMaximum);
    }

    float minimum;        // a
    float inverseMaximum; // 1 / b
    float maximum;        // b
    float inverseMinimum; // 1 / a
};

} // namespace Vellmar::MappingTools
