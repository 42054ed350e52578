#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetData;

// What the preset manager asks of the instrument's parameters: pushing a
// preset into a slot and reading the slot back into a preset. Implemented by
// the plug-in core (the wrapper's PresetParamWrapper). Threads: the caller of
// the load (message thread, host thread or the asynchronous loader's worker);
// not re-entrant.
class IPresetParamWrapper
{
public:
    virtual ~IPresetParamWrapper() = default;

    // Mode operations: a 32-bit mask of parameter-description flag bits (0: no
    // filter) and a second 32-bit sub-mode. Building a preset keeps only the
    // parameters whose flags hold every bit of the mask.
    virtual void SetFilterMode(uint32_t filterMode, uint32_t subMode) = 0;
    virtual uint32_t GetFilterMode() const = 0;

    // How the next apply treats parameters flagged "optimizeload": the full
    // apply stores every value, the optimized one skips a value equal to the
    // parameter's current one. PresetLoader::LoadPreset selects one before
    // each apply; the wrapper starts optimized.
    enum class ApplyMode
    {
        Full,
        Optimized,
    };
    virtual void SelectFullApply() { mApplyMode = ApplyMode::Full; }
    virtual void SelectOptimizedApply() { mApplyMode = ApplyMode::Optimized; }
    ApplyMode GetApplyMode() const { return mApplyMode; }

    // Pushes the preset's values into the parameters of slot 0 (main) or of a
    // part (1, 2); async: the asynchronous loader's worker fills the alternate
    // table set. True when every value was applied.
    virtual bool ApplyPresetToParameters(const PresetData& preset, uint32_t slot, bool async) = 0;
    // Copies the manager's current preset into out, then writes the values of
    // the parameters of every slot holding an instrument (slotIndex 0), or of
    // the one part slotIndex; parameters filtered out by the mode are removed
    // from out. True when out was built.
    virtual bool BuildPresetFromParameters(PresetData& out, uint32_t slotIndex) = 0;

    // Identifiers of the parameters of a slot that presets hold, in the
    // wrapper's order; the name of one (empty when unknown).
    virtual std::vector<uint32_t> GetParameterIds(uint32_t slot) const = 0;
    virtual std::string GetParameterName(uint32_t id) const = 0;

protected:
    ApplyMode mApplyMode = ApplyMode::Optimized;
};

} // namespace Vellmar::DuveZezorizIdo
