#pragma once

#include "basictools/math/mapping/RangedPotardMapping.h"
#include "engine/framework/ProcessContext.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Mapping kinds the engine's parameters use most (the curve kinds of CreatePotardMapping).
inline constexpr int32_t kLinearKind = 1;
inline constexpr int32_t kExponentialKind = 4;

// One parameter of an engine module: its name, how a normalized position
// (0 to 1) maps to the plain value the DSP uses, and both values with a record
// of which was written last; the other form is computed only when read.
// Kinds: 0 raw (plain = normalized, unclamped), 1 to 16 a mapping curve over
// [lower, upper], 18 stepped. Conversions allocate nothing; SetMapping and
// MakeStepped are for graph building.
class ModuleParam
{
public:
    static constexpr int32_t kRawKind = 0;
    static constexpr int32_t kSteppedKind = 18;

    // Which value was written last.
    enum Newer : int32_t
    {
        kInStep = 0,
        kNormalizedNewer = 1,
        kPlainNewer = 2,
    };

    // Raw, 0 to 1, value 0.
    explicit ModuleParam(std::string name = {});
    // Stepped: `steps` positions from `start`, `step` apart (negative: descending).
    ModuleParam(std::string name, float steps, float start, float step);
    // A curve of a mapping kind with curve parameter a (b = 0.5) over lower to
    // upper. Throws CException for an unknown kind.
    ModuleParam(std::string name, int32_t kind, float lowerBound, float upperBound, float curveA);

    // Replaces the mapping (kind 0 spans 0..1); values restart at normalized 0.
    // Steps and step stay. Throws CException for an unknown kind (also 18).
    void SetMapping(int32_t kind, float lowerBound, float upperBound, float curveA, float curveB, bool reverse);
    // Turns the parameter into a stepped one; values restart at normalized 0.
    void MakeStepped(float steps, float start, float step, bool plainAtLowerBound = false);

    float NormalizedToPlain(float normalized) const;
    float PlainToNormalized(float plain) const;
    // Block form of NormalizedToPlain; destination may be the source.
    void NormalizedToPlainBlock(float* destination, const float* source, uint32_t count) const;

    // Current values; a stale form is converted and kept. Inline: modules read every
    // parameter each block, and the value is almost always in step.
    float GetPlain()
    {
        if (newer == kNormalizedNewer)
        {
            plain = NormalizedToPlain(normalized);
            newer = kInStep;
        }
        return plain;
    }
    float GetNormalized()
    {
        if (newer == kPlainNewer)
        {
            normalized = PlainToNormalized(plain);
            newer = kInStep;
        }
        return normalized;
    }
    // Current values without keeping a conversion.
    float PeekPlain() const;
    float PeekNormalized() const;
    // Stored unchanged and marked newer; NaN and infinities are ignored (the
    // value stays), so no later comparison meets a NaN. Neither form is clamped:
    // dispersion writes normalized deviations below 0 and voices plain values
    // beyond a mapping's range; host values are clamped where they enter.
    void SetNormalized(float value);
    void SetPlain(float value);

    // With a connected modulation input (index below the context's inputCount,
    // buffer not null, connected marker non-zero): the normalized value plus the
    // buffer's first sample, clamped to 0..1; otherwise the normalized value.
    float GetModulatedNormalized(const ProcessContext& context, uint32_t inputIndex);
    float GetPlainWithOffset(float offset);
    // Per-sample plain values for context.sampleCount samples: modulated by a
    // connected input, else GetPlain() throughout.
    void FillModulatedBlock(const ProcessContext& context, uint32_t inputIndex, float* destination);

    const std::string& GetName() const { return name; }
    int32_t GetKind() const { return kind; }
    bool IsStepped() const { return kind == kSteppedKind; }
    float GetSteps() const { return steps; }
    float GetStep() const { return step; }
    float GetLowerBound() const { return lowerBound; }
    float GetUpperBound() const { return upperBound; }
    Newer GetNewer() const { return newer; }
    const MappingTools::RangedPotardMapping& GetMapping() const { return mapping; }

    // A value the module writes itself (a meter, a segment, a phase): hosts
    // and the plug-in read it and never set it. Graph building; kept across
    // SetMapping and MakeStepped.
    void MarkWrittenByEngine() { writtenByEngine = true; }
    bool IsWrittenByEngine() const { return writtenByEngine; }

private:
    float SteppedToPlain(float normalized) const;
    const float* ConnectedInput(const ProcessContext& context, uint32_t inputIndex) const;
    void RestartAtZero(float plainValue);

    MappingTools::RangedPotardMapping mapping;
    std::string name;
    int32_t kind = kRawKind;
    float steps = 2.0f;
    float step = 1.0f;
    float lowerBound = 0.0f;
    float upperBound = 1.0f;
    float normalized = 0.0f;
    float plain = 0.0f;
    Newer newer = kInStep;
    bool writtenByEngine = false;
};

}  // namespace Vellmar::dsp
