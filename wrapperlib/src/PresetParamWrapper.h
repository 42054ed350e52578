#pragma once

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"

#include "basictools/ParamValue.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
}

namespace Vellmar::WrapperLib {

class BaseController;
class BaseParameter;
class InstrumentParamDesc;
class PresetManager;
struct ParamDescriptor;

// The preset manager's view of the instrument's parameters: pushes a preset
// into a slot's parameter objects (the current table set, or the alternate
// one on the asynchronous loader's worker) and reads the slots back into a
// preset. Owned by the PresetManager.
//
// Threads: the thread of the load, under the loader's lock; the engine values
// it collects are handed over by the loader's second step.
class PresetParamWrapper : public DuveZezorizIdo::IPresetParamWrapper
{
public:
    PresetParamWrapper(PresetManager& manager, BaseController& controller);

    // The filter mode of host state: the "savedinstate" bit (ParamFlag
    // SavedInState). It is the mode from construction on, so that a preset
    // written before the host first saved its state holds what the state
    // holds; getState sets it again and leaves it so.
    static constexpr uint32_t kStateFilterMode = 1;

    // ---- IPresetParamWrapper ----
    void SetFilterMode(uint32_t filterMode, uint32_t subMode) override;
    uint32_t GetFilterMode() const override { return mFilterMode; }
    uint32_t GetFilterSubMode() const { return mFilterSubMode; }
    // For each descriptor of the slot's instrument (parameters flagged
    // "ignoreonload" excepted): floats take "resetonload"'s reset value, the
    // stored value or the default; in the optimized apply mode a value of an
    // "optimizeload" parameter equal to the current one is skipped; data takes
    // the default for "resetonload" or a missing value, and a stored value of
    // another length is cut or
    // zero-padded unless "variablesize". The value is stored in the parameter
    // object (its changed mark set) without notification; transmitted float
    // values are collected for the engine (TakeEngineValues). A part slot of a
    // multi reads the names with the part's "_Slot<n>_" prefix. A slot whose
    // instrument changes with the preset gets its parameter objects built
    // first. False when the slot has no instrument description.
    bool ApplyPresetToParameters(const DuveZezorizIdo::PresetData& preset, uint32_t slot, bool async) override;
    bool BuildPresetFromParameters(DuveZezorizIdo::PresetData& out, uint32_t slotIndex) override;
    std::vector<uint32_t> GetParameterIds(uint32_t slot) const override;
    std::string GetParameterName(uint32_t id) const override;

    // The (parameter id, normalized value) pairs of the last apply that the
    // engine must receive, in descriptor order; the list is emptied.
    void TakeEngineValues(std::vector<std::pair<uint32_t, float>>& out);
    // The data values of the last apply that the engine must receive.
    std::vector<std::pair<uint32_t, ::ParamValue>> TakeEngineData();

private:
    bool PassesFilter(const ParamDescriptor& descriptor) const;
    // Each parameter's value and data entries of the preset (prefix + name),
    // by combined position, into mStoredFloats and mStoredData.
    void FindStoredEntries(const DuveZezorizIdo::PresetData& preset, const std::string& prefix,
                           const InstrumentParamDesc& table);
    // Frees the scratch lists of a load: an instance keeps no load's worth of
    // them between loads.
    void ReleaseScratch();

    struct Resolved
    {
        BaseParameter* parameter;
        ::ParamValue value;
        bool toEngine;
    };

    PresetManager& mManager;
    BaseController& mController;
    uint32_t mFilterMode = kStateFilterMode; // mask of ParamDescriptor::mFlags bits; 0 keeps everything
    uint32_t mFilterSubMode = 0;
    std::vector<std::pair<uint32_t, float>> mEngineValues; // reserved once, reused by every load
    std::vector<std::pair<uint32_t, ::ParamValue>> mEngineData;
    // A load's scratch (loads run one at a time, under the loader's lock),
    // freed when it ends.
    std::vector<Resolved> mResolved;
    std::vector<const float*> mStoredFloats;
    std::vector<const std::string*> mStoredData;
};

} // namespace Vellmar::WrapperLib
