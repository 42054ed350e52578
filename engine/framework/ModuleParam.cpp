/*
 * Keeps a module parameter as two linked values, a normalized position and a plain value, and
 * converts between them by kind: raw, stepped or curve. The setters store one form and record it
 * in `newer`; the getters convert the stale form once and keep it, while the peeks convert on each
 * call. Modulation is added to the normalized form and clamped before conversion, so the sum stays
 * inside the mapping's range.
 */
#include "engine/framework/ModuleParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Vellmar::dsp {

namespace {

// NaN gives 0.
inline float ClampUnit(float x)
{
    // The negated test is also true for NaN; `x < 0.0f` would let NaN through to the return below.
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// Each constructor calls this and SetMapping copies both fields over, so they survive a change of
// curve.
void InitUnusedSlots(MappingTools::RangedPotardMapping& mapping)
{
    mapping.precision = -1;
    mapping.finePrecision = 0;
}

}  // namespace

ModuleParam::ModuleParam(std::string name_) : name(std::move(name_)) { InitUnusedSlots(mapping); }

ModuleParam::ModuleParam(std::string name_, float steps_, float start, float step_) : name(std::move(name_))
{
    InitUnusedSlots(mapping);
    MakeStepped(steps_, start, step_);
}

ModuleParam::ModuleParam(std::string name_, int32_t kind_, float lowerBound_, float upperBound_, float curveA)
    : mapping(lowerBound_, upperBound_, kind_, curveA, 0.5f), name(std::move(name_)), kind(kind_),
      lowerBound(lowerBound_), upperBound(upperBound_)
{
    InitUnusedSlots(mapping);
    RestartAtZero(lowerBound);
}

void ModuleParam::SetMapping(int32_t kind_, float lowerBound_, float upperBound_, float curveA, float curveB,
                             bool reverse)
{
    // Built aside because an unknown kind throws here, before any member has changed; the
    // parameter then keeps its old mapping, kind and bounds.
    MappingTools::RangedPotardMapping replacement(lowerBound_, upperBound_, kind_, curveA, curveB);
    replacement.isReversed = reverse;
    replacement.precision = mapping.precision;
    replacement.finePrecision = mapping.finePrecision;
    mapping = std::move(replacement);
    kind = kind_;
    lowerBound = lowerBound_;
    upperBound = upperBound_;
    RestartAtZero(lowerBound);
}

void ModuleParam::MakeStepped(float steps_, float start, float step_, bool plainAtLowerBound)
{
    kind = kSteppedKind;
    steps = steps_;
    step = step_;
    // The last position: 3 steps from 2 with step -1 end at 0, so the bounds become 0 and 2.
    const float end = start + (steps_ - 1.0f) * step_;
    lowerBound = std::min(start, end);
    upperBound = std::max(start, end);
    RestartAtZero(plainAtLowerBound ? lowerBound : start);
}

// Normalized 0 with the given plain value, both taken as current. The plain
// value is the start of a stepped parameter or the lower bound, even where a
// reversed or descending mapping reads normalized 0 elsewhere: modules rely on
// those construction values.
void ModuleParam::RestartAtZero(float plainValue)
{
    normalized = 0.0f;
    plain = plainValue;
    // Marked in step without a conversion, so GetPlain returns plainValue itself even where
    // NormalizedToPlain(0) would differ.
    newer = kInStep;
}

// Splits 0 to 1 into `steps` equal slices, one per position. With 4 steps from 1, 0.25 * 4 floors
// to 1 and gives 2. At x = 1 the product is 4, one past the last position, so the distance is
// capped at the range 3 and gives 4.
float ModuleParam::SteppedToPlain(float x) const
{
    if (std::isnan(x))
        x = 0.0f;
    const bool ascending = step >= 0.0f;
    const float origin = ascending ? lowerBound : upperBound;
    const float product = x * steps;
    // Floats this large have no fraction left, so skipping the floor changes nothing.
    const float position = std::fabs(product) < 2147483648.0f ? std::floor(product) : product;
    const float distance = std::min(position * std::fabs(step), upperBound - lowerBound);
    return ascending ? origin + distance : origin - distance;
}

float ModuleParam::NormalizedToPlain(float x) const
{
    if (kind == kRawKind)
        return x;
    if (kind == kSteppedKind)
        return SteppedToPlain(x);
    return mapping.NormalizedToValue(x);
}

float ModuleParam::PlainToNormalized(float v) const
{
    if (kind == kRawKind)
        return v;
    if (kind == kSteppedKind)
    {
        const float range = upperBound - lowerBound;
        // A single-step parameter has equal bounds; dividing by its range would give NaN or
        // infinity.
        if (!(range != 0.0f))
            return 0.0f;
        // Position k of n becomes k / (n - 1), which SteppedToPlain maps back to k. Descending
        // from 2 to 0, plain 1 gives (2 - 1) / 2 = 0.5, and 0.5 * 3 floors to 1 again.
        return (step < 0.0f ? upperBound - v : v - lowerBound) / range;
    }
    return mapping.ValueToNormalized(v);
}

void ModuleParam::NormalizedToPlainBlock(float* destination, const float* source, uint32_t count) const
{
    if (kind == kRawKind)
    {
        if (destination != source)
            std::memmove(destination, source, count * sizeof(float));
        return;
    }
    if (kind == kSteppedKind)
    {
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = SteppedToPlain(source[i]);
        return;
    }
    // Reversal comes before the clamp and the curve. Each element is read before it is written, so
    // this also works in place.
    if (mapping.isReversed)
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = ClampUnit(1.0f - source[i]);
    else
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = ClampUnit(source[i]);
    mapping.mapping->NormalizedToValueBlock(destination, count);
    // Here the curve's output is still a fraction of the range: 0.5 on 20 to 20000 becomes 0.5 *
    // 19980 + 20 = 10010.
    if (!mapping.isAbsolute)
    {
        const float range = mapping.maxValue - mapping.minValue;
        const float offset = mapping.minValue;
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = destination[i] * range + offset;
    }
}

float ModuleParam::PeekPlain() const { return newer == kNormalizedNewer ? NormalizedToPlain(normalized) : plain; }

float ModuleParam::PeekNormalized() const { return newer == kPlainNewer ? PlainToNormalized(plain) : normalized; }

void ModuleParam::SetNormalized(float value)
{
    if (!std::isfinite(value))
        return;
    // `plain` keeps its old number until a getter converts it. After several setter calls, the
    // last one decides.
    normalized = value;
    newer = kNormalizedNewer;
}

void ModuleParam::SetPlain(float value)
{
    if (!std::isfinite(value))
        return;
    // Kept as given, so GetPlain returns exactly this number with no trip through the mapping.
    plain = value;
    newer = kPlainNewer;
}

const float* ModuleParam::ConnectedInput(const ProcessContext& context, uint32_t inputIndex) const
{
    if (inputIndex >= context.inputCount || context.inputs == nullptr)
        return nullptr;
    const float* input = context.inputs[inputIndex];
    return IsConnected(input) ? input : nullptr;
}

float ModuleParam::GetModulatedNormalized(const ProcessContext& context, uint32_t inputIndex)
{
    const float* input = ConnectedInput(context, inputIndex);
    // Only the modulated sum is clamped; without a connection a stored -0.1 comes back as -0.1.
    return input != nullptr ? ClampUnit(GetNormalized() + input[0]) : GetNormalized();
}

float ModuleParam::GetPlainWithOffset(float offset) { return NormalizedToPlain(ClampUnit(GetNormalized() + offset)); }

void ModuleParam::FillModulatedBlock(const ProcessContext& context, uint32_t inputIndex, float* destination)
{
    const uint32_t count = context.sampleCount;
    const float* input = ConnectedInput(context, inputIndex);
    if (input == nullptr)
    {
        // Converted at most once for the block, and a plain value beyond the bounds is passed on
        // unclamped.
        std::fill(destination, destination + count, GetPlain());
        return;
    }
    const float base = GetNormalized();
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = ClampUnit(input[i] + base);
    // Converts in place, so no scratch buffer is needed.
    NormalizedToPlainBlock(destination, destination, count);
}

}  // namespace Vellmar::dsp
