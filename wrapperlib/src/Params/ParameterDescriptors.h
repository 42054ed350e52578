#pragma once

#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Vellmar::WrapperLib {

// Conversions between a descriptor's plain and normalized values; pure, any
// thread, no allocation.
struct ParameterDescriptors
{
    // Clamped into the range and scaled (unless absolute), inverse curve,
    // mirrored when flipped, clamped to 0..1.
    static float ValueToNormalized(const RangedPotardMapping& mapping, float value)
    {
        return mapping.ValueToNormalized(value);
    }
    static float NormalizedToValue(const RangedPotardMapping& mapping, float normalized)
    {
        return mapping.NormalizedToValue(normalized);
    }
};

} // namespace Vellmar::WrapperLib
