#pragma once

#include "engine/framework/ModuleParam.h"

#include <cstdint>

namespace Vellmar::dsp::dynamics {

// Parameter records for the dynamics effects' lists. Allocate (the name).


inline ModuleParam Linear(const char* name, float lower, float upper)
{
    return ModuleParam(name, kLinearKind, lower, upper, 1.0f);
}
// curve is the mapping's curve parameter.
inline ModuleParam Exponential(const char* name, float curve, float lower, float upper)
{
    return ModuleParam(name, kExponentialKind, lower, upper, curve);
}
// Two steps over 0..1: an on/off switch.
inline ModuleParam Stepped(const char* name) { return ModuleParam(name, 2.0f, 0.0f, 1.0f); }

}  // namespace Vellmar::dsp::dynamics
