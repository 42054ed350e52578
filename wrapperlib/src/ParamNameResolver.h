#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vellmar::WrapperLib {

// A parameter name to its full id in one slot of the controller, -1
// (0xFFFFFFFF) when unknown; empty where names cannot be used. Given to the
// MIDI configuration loaders and to every actions-XML factory.
using ParamNameResolver = std::function<int32_t(const std::string& name)>;

} // namespace Vellmar::WrapperLib
