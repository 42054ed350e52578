#include "engine/oscillator/PolyBlepPhaseGen.h"

#include "engine/dsp/PhaseFraction.h"
#include "engine/dsp/SimdClones.h"
#include "engine/oscillator/Lanes.h"
#include "engine/oscillator/PolyBlepModuleSupport.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <algorithm>
#include <utility>

namespace Vellmar::dsp {

namespace {

std::vector<ModuleParam> PhaseGenParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(PolyBlepPhaseGenBase<1>::kParameterCount);
    parameters.emplace_back("on");
    parameters.emplace_back("frequency", 1, 0.01f, 40000.0f, 1.0f);
    parameters.emplace_back("Phase0");
    parameters.emplace_back("HSMaster");
    parameters.emplace_back("HSSlave");
    parameters.emplace_back("HSPhase0");
    parameters.emplace_back("FMOn");
    return parameters;
}

using polyblep::IsSet;

}  // namespace

PolyBlepPhaseGenBase<1>::PolyBlepPhaseGenBase(std::string name)
    : UnitModule(std::move(name), kInputCount, kOutputCount, PhaseGenParameters())
{
    SetParameterNormalized(kPhase0, 0.0f);
}

void PolyBlepPhaseGenBase<1>::Prepare(float sampleRate_, std::uint32_t)
{
    sampleRate = sampleRate_;
    inverseSampleRate = 1.0f / sampleRate_;
    keptEventCount = 0;
}

void PolyBlepPhaseGenBase<1>::ResetState(bool) { phase = GetParameterNormalized(kPhase0); }

bool PolyBlepPhaseGenBase<1>::ApplyParameterChanges(const ProcessContext&)
{
    if (!IsAnyParameterChanged())
        return true;
    if (IsParameterChanged(kOn)) {
        on = IsSet(GetParameter(kOn));
        phase = GetParameterNormalized(kPhase0);
    }
    if (IsParameterChanged(kFrequency)) {
        frequency = GetParameter(kFrequency).GetPlain();
        increment = frequency * inverseSampleRate;
        if (frequency > 0.0f)
            inverseIncrement = 1.0f / increment;
        else if (frequency < 0.0f)
            inverseIncrement = -1.0f / increment;
    }
    if (IsParameterChanged(kFMOn))
        fm = IsSet(GetParameter(kFMOn));
    if (IsParameterChanged(kHSMaster))
        master = IsSet(GetParameter(kHSMaster));
    if (IsParameterChanged(kHSSlave))
        slave = IsSet(GetParameter(kHSSlave));
    if (IsParameterChanged(kHSPhase0))
        syncPhase = GetParameter(kHSPhase0).GetPlain();
    return true;
}

bool PolyBlepPhaseGenBase<1>::Process(const ProcessContext& context)
{
    if (context.outputs == nullptr || context.outputCount < kOutputCount)
        return false;
    float* const* out = context.outputs;
    for (std::uint32_t k = 0; k < kOutputCount; ++k)
        if (out[k] == nullptr)
            return false;
    const std::uint32_t count = context.sampleCount;

    if (!on) {
        std::fill_n(out[kPhaseOut], count, 0.0f);
        std::fill_n(out[kIncrementOut], count, 0.0f);
        std::fill_n(out[kEventOut], count, 0.0f);
        std::fill_n(out[kUntilOut], count, kNoEvent);
        std::fill_n(out[kSinceOut], count, kNoEvent);
        keptEventCount = 0;
        return true;
    }

    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    const float* offsetHz = fm ? in[kFrequencyOffsetIn] : nullptr;

    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    if (master || (slave && hasEvents)) {
        keptEventCount = 0;
        ProcessSynced(count, out, in);
    } else {
        ProcessFree(count, out, offsetHz);
    }
    return true;
}

KESTROLYN_SIMD_CLONES bool PolyBlepPhaseGenBase<1>::AdvanceUnread(const ProcessContext& context)
{
    if (!on)
        return true;
    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    if (master || (slave && hasEvents) || (fm && in[kFrequencyOffsetIn] != nullptr))
        return false;
    if (increment == 0.0f)
        return true;
    // Lane 3 of ProcessFree's groups: the same sums and wraps in every lane.
    const std::uint32_t count = context.sampleCount;
    const std::uint32_t groups = count / 4;
    std::uint32_t i = 0;
    if (groups > 0) {
        const Float4 step = Broadcast4(4.0f * increment);
        Float4 lanes = WrapPhase4(Broadcast4(phase) + step);
        if (AllPhasesBelowOne(lanes) && AllPhasesBelowOne(step))
            for (i = 4; i < groups * 4; i += 4)
                lanes = WrapPhaseBelowTwo4(lanes + step);
        else
            for (i = 4; i < groups * 4; i += 4)
                lanes = WrapPhase4(lanes + step);
        phase = lanes[3];
    }
    for (; i < count; ++i)
        phase = PhaseFraction(phase + increment);
    return true;
}

KESTROLYN_SIMD_CLONES bool PolyBlepPhaseGenBase<1>::AdvanceUnreadAlongside(const ProcessContext& context,
                                                                           Float4& phases, Float4 steps)
{
    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    if (!on || master || (slave && hasEvents) || (fm && in[kFrequencyOffsetIn] != nullptr) || increment == 0.0f)
        return false;
    const std::uint32_t count = context.sampleCount;
    const std::uint32_t groups = count / 4;
    Float4 lanes = phases;
    lanes[3] = phase;
    Float4 step = steps;
    step[3] = 4.0f * increment;
    // Phases and steps below 1 keep every sum below 2; the loop is one serial chain per
    // block, so its length is what this costs.
    if (AllPhasesBelowOne(lanes) && AllPhasesBelowOne(step))
        for (std::uint32_t g = 0; g < groups; ++g)
            lanes = WrapPhaseBelowTwo4(lanes + step);
    else
        for (std::uint32_t g = 0; g < groups; ++g)
            lanes = WrapPhase4(lanes + step);
    phases = lanes;
    phase = lanes[3];
    for (std::uint32_t i = groups * 4; i < count; ++i)
        phase = PhaseFraction(phase + increment);
    return true;
}

void PolyBlepPhaseGenBase<1>::SetEventOutputsKept(bool kept)
{
    eventsKept = kept;
    keptEventCount = 0;
}

void PolyBlepPhaseGenBase<1>::FillNoEvents(std::uint32_t count, float* const* out)
{
    if (eventsKept && out[kEventOut] == keptEventBlock && count <= keptEventCount)
        return;
    FillLanes(out[kEventOut], count, 0.0f);
    FillLanes(out[kUntilOut], count, kNoEvent);
    FillLanes(out[kSinceOut], count, kNoEvent);
    keptEventBlock = out[kEventOut];
    keptEventCount = count;
}

// Neither master nor slave (or a slave without event inputs): no events are reported.
KESTROLYN_SIMD_CLONES void PolyBlepPhaseGenBase<1>::ProcessFree(std::uint32_t count, float* const* out, const float* offsetHz)
{
    float* phaseOut = out[kPhaseOut];
    float* incrementOut = out[kIncrementOut];
    FillNoEvents(count, out);

    if (offsetHz != nullptr) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const float delta = increment + offsetHz[i] * inverseSampleRate;
            if (delta != 0.0f)
                phase = PhaseFraction(phase + delta);
            phaseOut[i] = phase;
            incrementOut[i] = delta;
        }
        return;
    }

    FillLanes(incrementOut, count, increment);
    if (increment == 0.0f) {
        FillLanes(phaseOut, count, phase);
        return;
    }
    // Four samples at a time: the first group from the running phase, each later one
    // four increments on from the group before.
    const std::uint32_t groups = count / 4;
    std::uint32_t i = 0;
    if (groups > 0) {
        const Float4 ramp = Float4{1.0f, 2.0f, 3.0f, 4.0f} * increment;
        const Float4 step = Broadcast4(4.0f * increment);
        Float4 lanes = WrapPhase4(Broadcast4(phase) + ramp);
        Store4(phaseOut, lanes);
        // Phases and steps below 1 keep every sum below 2, where the shorter wrap gives
        // the same; the loop is one serial chain, so its length is what it costs.
        if (AllPhasesBelowOne(lanes) && AllPhasesBelowOne(step))
            for (i = 4; i < groups * 4; i += 4) {
                lanes = WrapPhaseBelowTwo4(lanes + step);
                Store4(phaseOut + i, lanes);
            }
        else
            for (i = 4; i < groups * 4; i += 4) {
                lanes = WrapPhase4(lanes + step);
                Store4(phaseOut + i, lanes);
            }
        phase = lanes[3];
    }
    for (; i < count; ++i) {
        phase = PhaseFraction(phase + increment);
        phaseOut[i] = phase;
    }
}

void PolyBlepPhaseGenBase<1>::ProcessSynced(std::uint32_t count, float* const* out, const float* const* in)
{
    const float* event = in[kEventIn];
    const float* until = in[kUntilIn];
    const float* since = in[kSinceIn];
    const float* offsetHz = fm ? in[kFrequencyOffsetIn] : nullptr;
    const bool follows = slave && event != nullptr && until != nullptr && since != nullptr;

    for (std::uint32_t i = 0; i < count; ++i) {
        float delta = increment;
        float k = inverseIncrement;
        if (offsetHz != nullptr) {
            delta = increment + offsetHz[i] * inverseSampleRate;
            k = 1.0f / Abs(delta);
        }

        const bool trigger = follows && event[i] != 0.0f;
        bool wrapped = false;
        if (trigger) {
            if (delta != 0.0f) {
                const float unwrapped = delta * since[i] + syncPhase;
                wrapped = !(unwrapped >= 0.0f && unwrapped < 1.0f);
                phase = PhaseFraction(unwrapped);
            } else {
                phase = syncPhase;
            }
        } else if (delta != 0.0f) {
            const float unwrapped = phase + delta;
            wrapped = !(unwrapped >= 0.0f && unwrapped < 1.0f);
            phase = PhaseFraction(unwrapped);
        }
        out[kPhaseOut][i] = phase;
        out[kIncrementOut][i] = delta;

        if (!master) {
            // A pure slave passes its master's timing on.
            out[kEventOut][i] = event[i];
            out[kUntilOut][i] = until[i];
            out[kSinceOut][i] = since[i];
            continue;
        }
        if (delta == 0.0f) {
            if (follows) {
                out[kEventOut][i] = event[i];
                out[kUntilOut][i] = until[i];
                out[kSinceOut][i] = since[i];
            } else {
                out[kEventOut][i] = 0.0f;
                out[kUntilOut][i] = kNoEvent;
                out[kSinceOut][i] = kNoEvent;
            }
            continue;
        }
        float ahead = delta > 0.0f ? (1.0f - phase) * k : phase * k;
        float behind = delta > 0.0f ? phase * k : (1.0f - phase) * k;
        if (follows) {
            ahead = std::min(ahead, until[i]);
            behind = std::min(behind, since[i]);
        }
        out[kEventOut][i] = (trigger || wrapped) ? 1.0f : 0.0f;
        out[kUntilOut][i] = ahead;
        out[kSinceOut][i] = behind;
    }
}

}  // namespace Vellmar::dsp
