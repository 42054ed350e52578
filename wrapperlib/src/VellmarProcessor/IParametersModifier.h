#pragma once

// What the engine hosting asks of the controller's per-slot parameter tables
// (implemented by the controller, passed to PlugInsManager::Init).

#include "basictools/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

class IParametersModifier
{
public:
    // Audio thread: whether the slot's unsaved engine-listener parameters are read back as well.
    virtual bool ShouldReadBackUnsavedParameters(uint32_t slot) const = 0;
    // Controller threads: the current normalized value of a full parameter id; none: the descriptor's default.
    virtual std::optional<float> GetParameterValue(uint32_t) const { return std::nullopt; }
    // Controller threads: the current data value of a full parameter id; none: the descriptor's default.
    virtual std::optional<::ParamValue> GetParameterData(uint32_t) const { return std::nullopt; }
    // Controller threads: the parameter's float and its restored-from-preferences
    // mark; -1.0 with the mark untouched for 0xFFFFFFFF or an id without a parameter.
    virtual float GetParamFloat(uint32_t, bool& /*restoredFromPrefs*/) const { return -1.0f; }
    // Controller threads: an internal parameter's value bytes (a float's own 4
    // bytes), valid until its value changes, and its restored-from-preferences
    // mark; size 0, null and false when there is no such internal parameter.
    virtual void GetParamBytes(uint32_t, size_t& size, const uint8_t*& bytes, bool& restoredFromPrefs) const
    {
        size = 0;
        bytes = nullptr;
        restoredFromPrefs = false;
    }
    // GetParamBytes without the mark.
    virtual void GetParamBytesNoMark(uint32_t id, size_t& size, const uint8_t*& bytes) const
    {
        bool restoredFromPrefs = false;
        GetParamBytes(id, size, bytes, restoredFromPrefs);
    }
    // Controller threads: whether the parameter object holds a change not yet sent (true when unknown).
    virtual bool HasParameterChanged(uint32_t) const { return true; }
    // Controller threads: the slot's "PresetLoading" parameter in the current reserved table, if any.
    virtual std::optional<uint32_t> GetPresetLoadingParamId(uint32_t) const { return std::nullopt; }
    // Controller threads: the (full parameter id, value) pairs, up to three, that
    // the slot's polyphony limiter imposes on the engine. Allocates.
    virtual std::vector<std::pair<uint32_t, float>> GetImposedEngineValues(uint32_t /*slot*/) const { return {}; }

protected:
    ~IParametersModifier() = default;
};

}  // namespace Vellmar::WrapperLib
