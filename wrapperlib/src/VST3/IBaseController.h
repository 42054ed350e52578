#pragma once

#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/SampleExportHelper.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

class ParamInterface;

// A receiver of the preset manager's "current preset changed" notice (the
// second notification of the preset manager's listener). Message thread.
class IPresetChangeListener
{
public:
    virtual ~IPresetChangeListener() = default;
    virtual void OnCurrentPresetChanged() {}
};

// The controller services the parameter behaviours of the actions XML use
// beyond IParamManager: edit gestures, parameter presentation, the loading
// flags and the preset manager's listener list. Implemented by the controller;
// message thread.
class IBaseController : public IParamManager
{
public:
    // Host edit gestures around PerformEdit.
    virtual void BeginEdit(int32_t origin, uint32_t id) = 0;
    virtual void EndEdit(int32_t origin, uint32_t id) = 0;
    // Throws std::out_of_range "ParamInterface <id> not found" for an unknown id.
    virtual ParamInterface& GetParamInterface(uint32_t id) = 0;
    // The current float; -1.0 for 0xFFFFFFFF, an unknown id or a data value.
    virtual float GetParamValue(uint32_t id) = 0;
    // A VST parameter's list flag, item count and name; false, nothing
    // written, for 0xFFFFFFFF, internal and unknown ids.
    virtual bool GetParamInfo(uint32_t id, bool& hasItems, int32_t& nbItems, std::string& name) = 0;
    // PerformEdit unless the parameter already holds an equal value of the same kind.
    virtual bool PerformEditIfChanged(int32_t origin, uint32_t id, const ::ParamValue& value) = 0;
    // PerformEdit whose change is an undo step whatever the origin's rule
    // says: a behaviour's edit of controller origin made for the musician.
    virtual bool PerformRecordedEdit(int32_t origin, uint32_t id, const ::ParamValue& value)
    {
        return PerformEdit(origin, id, value);
    }

    // Presentation of a parameter; unknown ids are ignored. An empty name
    // restores the descriptor's name.
    virtual void SetParamName(uint32_t id, const std::string& name) = 0;
    virtual void SetParamDefaultNormalized(uint32_t id, float value) = 0;
    virtual void SetParamMapping(uint32_t id, const MappingTools::RangedPotardMapping& mapping) = 0;
    virtual void SetParamUnit(uint32_t id, const std::string& unit) = 0;
    // The id of the slot's internal parameter of a kind of the internal-parameter
    // list (16 "PolyLimiter", 17 "PolyBudget", 18 "PolyMaxAllowedCPU").
    virtual std::optional<uint32_t> GetInternalParamId(uint32_t kind, uint32_t slot) = 0;
    // Full id of a parameter name in a slot's current descriptors, or 0xFFFFFFFF.
    virtual uint32_t FindParamIdByName(uint32_t slot, const std::string& name) = 0;
    // The instrument a slot holds in the table set the calling thread addresses; 0 for none.
    virtual uint32_t GetInstrumentIdOfSlot(uint32_t slot) const = 0;
    // A reversed link of a part slot: the engine receives the parameter's
    // changes as its master's, mirrored (1 - value). Written into the slot's
    // instrument description; ignored for an unknown or internal id.
    virtual void SetReversedLinkMaster(uint32_t id, uint32_t masterId) = 0;

    // Loading flags: a preset or host state being applied, or a part rebuilding.
    virtual bool IsLoadingContent() const = 0;
    virtual bool IsRestoringState() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsUndoingOrRedoing() const = 0;

    // The preset manager's side; nothing happens without a preset manager.
    virtual bool IsPresetLoading() const = 0;
    virtual void AddPresetListener(IPresetChangeListener* listener) = 0;
    virtual void RemovePresetListener(IPresetChangeListener* listener) = 0;
    virtual std::string GetInstrumentNameOfSlot(uint32_t slot) const = 0;
    // Marks the slot's current preset as modified (a lock wrote a value back).
    virtual void MarkPresetModified(uint32_t id, uint32_t slot, int32_t presetIndex) = 0;

    // A parameter's description by name in an instrument's description: a
    // plain name or "_Slot<n>_" + name. An unknown name answers false and
    // leaves defaultValue untouched; otherwise a float default is written to
    // defaultValue. Any thread.
    virtual bool HasParam(const std::string& name, uint32_t instrumentId) = 0;
    // OptimizeSave (flag bit 10).
    virtual bool TestParamFlag10(const std::string& name, float& defaultValue, uint32_t instrumentId) = 0;
    // SavedInState (flag bit 0).
    virtual bool TestParamFlag0(const std::string& name, float& defaultValue, uint32_t instrumentId) = 0;
    // SavedInPreset (flag bit 1); false for a parameter saved in presets only
    // when the user changed a macro (SavedInPresetIfUserChangeMacro, bit 15).
    virtual bool TestParamFlag1(const std::string& name, float& defaultValue, uint32_t instrumentId) = 0;
    // ResetOnLoad (flag bit 8).
    virtual bool TestParamFlag8(const std::string& name, uint32_t instrumentId) = 0;

    // Readies a preset for a hardware instrument: converted in place to the
    // current parameter form when needsConversion, then its sample files
    // added to files (none twice; none without a sample-export description).
    virtual void PrepareToSendToHardware(DuveZezorizIdo::PresetData& preset, std::vector<SampleFileTransfer>& files,
                                         bool needsConversion) = 0;
};

} // namespace Vellmar::WrapperLib
