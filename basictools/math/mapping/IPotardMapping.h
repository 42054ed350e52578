#pragma once

namespace Vellmar::MappingTools {

// A curve between a normalized knob position (0..1) and an output: a 0..1
// fraction that the owner spreads over its range, or, when IsAbsolute, the
// final value. Curves are immutable after construction: any thread may
// evaluate them, including the audio thread (no call allocates or locks).
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    virtual float NormalizedToValue(float x) const = 0;
    virtual float ValueToNormalized(float y) const = 0;
    // First curve parameter (order, curvature, base frequency or minimum), 0 when none.
    virtual float GetOrder() const = 0;
    // Second curve parameter (centre, maximum or span), 0 when none.
    virtual float GetCenter() const = 0;
    // NormalizedToValue on every element, in place. Callers pass multiples of
    // four; any count is handled.
    virtual void NormalizedToValueBlock(float* values, unsigned count) const = 0;
    virtual bool IsAbsolute() const = 0;

protected:
    IPotardMapping() = default;
    IPotardMapping(const IPotardMapping&) = default;
    IPotardMapping& operator=(const IPotardMapping&) = default;
};

// A curve built from content data, held by pointer and owned by its creator.
class IPotardMappingCustom : public IPotardMapping
{
public:
    virtual float GetMinValue() const = 0;
    virtual float GetMaxValue() const = 0;
};

} // namespace Vellmar::MappingTools
