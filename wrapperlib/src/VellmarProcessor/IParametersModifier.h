#pragma once

// What the engine hosting asks of the controller's per-slot parameter tables
// (implemented by the controller, passed to PlugInsManager::Init).

#include <cstdint>
#include <optional>

namespace Vellmar::WrapperLib {

class IParametersModifier
{
public:
    // Audio thread: whether the slot's unsaved engine-listener parameters are read back as well.
    virtual bool ShouldReadBackUnsavedParameters(uint32_t slot) const = 0;
    // Controller threads: the current normalized value of a full parameter id; none: the descriptor's default.
    virtual std::optional<float> GetParameterValue(uint32_t) const { return std::nullopt; }

protected:
    ~IParametersModifier() = default;
};

}  // namespace Vellmar::WrapperLib
