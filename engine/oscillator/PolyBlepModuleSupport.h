#pragma once

#include "engine/framework/ModuleParam.h"
#include "engine/framework/ProcessContext.h"

#include <cstdint>

namespace Vellmar::dsp::polyblep {

// A switch parameter is on from plain 0.5.
inline bool IsSet(ModuleParam& parameter) { return parameter.GetPlain() >= 0.5f; }

// The context's input channels in the module's input order; channels the context lacks stay null.
template <std::uint32_t InputCount>
inline void GatherInputs(const ProcessContext& context, const float* (&in)[InputCount])
{
    for (std::uint32_t k = 0; k < InputCount; ++k)
        in[k] = context.inputs != nullptr && k < context.inputCount ? context.inputs[k] : nullptr;
}

}  // namespace Vellmar::dsp::polyblep
