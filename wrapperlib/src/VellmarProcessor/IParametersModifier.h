#pragma once

// What the engine hosting asks of the controller's per-slot parameter tables
// (implemented by the controller, passed to PlugInsManager::Init).

#include <cstdint>

namespace Vellmar::WrapperLib {

class IParametersModifier
{
public:
    // Audio thread: whether the slot's unsaved engine-listener parameters are read back as well.
    virtual bool ShouldReadBackUnsavedParameters(uint32_t slot) const = 0;

protected:
    ~IParametersModifier() = default;
};

}  // namespace Vellmar::WrapperLib
