#pragma once

#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/math/mapping/PotardMappingVariant.h"

#include <cstdint>
#include <string>

namespace Vellmar::MappingTools {

// A curve with a value range, a knob direction and the decimals of its value
// text: the description of how one parameter's normalized position becomes
// its value. The engine's ModuleParam holds one at its head and reads the
// fields directly; keep their order.
//
// Invariant: `mapping` and `isAbsolute` describe the variant's curve; whoever
// changes `variant` calls Bind. Evaluation only reads and may run on several
// threads; replacing a mapping while it is evaluated is the owner's to prevent.
struct RangedPotardMapping
{
    // Linear over 0..1, precisions -1, not reversed.
    RangedPotardMapping();
    // The curve of CreatePotardMapping(type, order, center); kind 0 forces the
    // range to 0..1. Throws what CreatePotardMapping throws.
    RangedPotardMapping(float minValue, float maxValue, int type, float order, float center = 0.5f);
    RangedPotardMapping(float minValue, float maxValue, const PotardMappingVariant& variant);

    RangedPotardMapping(const RangedPotardMapping& other);
    RangedPotardMapping& operator=(const RangedPotardMapping& other);
    // As copying, then the source holds a linear curve (range, precisions and
    // direction unchanged).
    RangedPotardMapping(RangedPotardMapping&& other) noexcept;
    RangedPotardMapping& operator=(RangedPotardMapping&& other) noexcept;
    ~RangedPotardMapping() = default;

    // Points `mapping` at the held curve and caches its IsAbsolute.
    void Bind();

    // Reverse, clamp to 0..1 (NaN gives 0), curve, then spread over the range
    // unless absolute. No allocation; audio thread safe.
    float NormalizedToValue(float x) const;
    // Clamp into the range and normalize (unless absolute), inverse curve,
    // reverse, clamp to 0..1 (NaN gives 0). No allocation.
    float ValueToNormalized(float value) const;

    // Mode 0 with `precision`, 1 with `finePrecision`, 2 with the fine
    // decimals when they are not all zeros, else the coarse ones. Allocates.
    std::string GetValueText(float value, int mode) const;
    // The value printed with the fine precision minus it printed with the
    // coarse one, both read back as floats in the "C" locale (StofC; its
    // exceptions). Allocates.
    float PrecisionDifference(float value) const;

    const IPotardMapping* mapping = nullptr; // the variant's curve
    PotardMappingVariant variant;
    float minValue = 0.f;
    float maxValue = 1.f;
    int32_t precision = -1;     // decimals of the value text, -1 from the magnitude
    int32_t finePrecision = -1; // decimals when fine-tuning, -1 from the magnitude
    bool isAbsolute = false;    // the curve gives final values, the range is not applied
    bool isReversed = false;    // the knob runs from maxValue to minValue
};

} // namespace Vellmar::MappingTools
