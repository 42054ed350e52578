#pragma once

#include "engine/framework/ModuleParam.h"
#include "engine/framework/ProcessContext.h"

#include <cstdint>
#include <cstring>

namespace Vellmar::dsp {

// Channel lookups for effect code. A channel the context does not list, or lists as null,
// is absent: an absent input reads as silence, an absent output is never written.

inline float* OutputOrNull(const ProcessContext& context, uint32_t channel)
{
    return channel < context.outputCount && context.outputs != nullptr ? context.outputs[channel] : nullptr;
}

inline float* InputOrNull(const ProcessContext& context, uint32_t channel)
{
    return channel < context.inputCount && context.inputs != nullptr ? context.inputs[channel] : nullptr;
}

inline float* AuxOutputOrNull(const ProcessContext& context, uint32_t channel)
{
    return channel < context.auxOutputCount && context.auxOutputs != nullptr ? context.auxOutputs[channel] : nullptr;
}

// count samples of source into destination (overlap allowed); a null source writes zeros,
// a null destination nothing.
inline void CopyOrSilence(float* destination, const float* source, uint32_t count)
{
    if (destination == nullptr || destination == source || count == 0)
        return;
    if (source == nullptr)
        std::memset(destination, 0, count * sizeof(float));
    else
        std::memmove(destination, source, count * sizeof(float));
}

// For effects whose channel switch is at mono: output 1 receives output 0, so the right
// channel never keeps the previous block's samples. Audio thread; allocates nothing.
inline void MirrorLeftOutput(const ProcessContext& context)
{
    CopyOrSilence(OutputOrNull(context, 1), OutputOrNull(context, 0), context.sampleCount);
}

namespace fxio {

// A modulation input that is present and carries the connected marker.
inline float* ConnectedInput(const ProcessContext& context, uint32_t index)
{
    float* input = InputOrNull(context, index);
    return IsConnected(input) ? input : nullptr;
}

// The plain value, offset by the first sample of a connected modulation input
// (normalized, clamped to 0..1), once per block.
inline float PlainWithModulation(ModuleParam& parameter, const ProcessContext& context, uint32_t index)
{
    const float* modulation = ConnectedInput(context, index);
    return modulation != nullptr ? parameter.GetPlainWithOffset(modulation[0]) : parameter.GetPlain();
}

}  // namespace fxio

}  // namespace Vellmar::dsp
