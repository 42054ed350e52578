#pragma once

#include "engine/framework/ModuleParam.h"
#include "engine/framework/ProcessContext.h"

#include <cstdint>

namespace Vellmar::dsp {

// Channel and modulation lookups shared by the delay effects. Audio thread,
// no allocation.

// Channel k of the context, null when it lists none.
inline float* InputChannel(const ProcessContext& context, uint32_t k)
{
    return context.inputs != nullptr && k < context.inputCount ? context.inputs[k] : nullptr;
}
inline float* OutputChannel(const ProcessContext& context, uint32_t k)
{
    return context.outputs != nullptr && k < context.outputCount ? context.outputs[k] : nullptr;
}

// Input k when it carries a connected modulation signal, else null.
inline const float* ConnectedModulation(const ProcessContext& context, uint32_t k)
{
    const float* input = InputChannel(context, k);
    return IsConnected(input) ? input : nullptr;
}

// The plain value of a parameter, offset by the first sample of modulation
// input k when that input is connected.
inline float ModulatedPlain(ModuleParam& parameter, const ProcessContext& context, uint32_t k)
{
    const float* modulation = ConnectedModulation(context, k);
    return modulation != nullptr ? parameter.GetPlainWithOffset(modulation[0]) : parameter.GetPlain();
}

}  // namespace Vellmar::dsp
