#include "wrapperlib/src/PresetParamWrapper.h"

#include "wrapperlib/src/BaseController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetStoredValue.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::PresetData;

namespace {

// The names a slot's parameters carry in a preset: the part prefix for a
// part of a multi of the multi-part host, the plain names otherwise.
std::string PresetNamePrefix(const PresetData& preset, uint32_t slot)
{
    if (slot == 0 || !DuveZezorizIdo::IsMultiFamilyInstrument(preset.id.instrumentId))
        return {};
    return PresetData::GetSlotPrefix(static_cast<int>(slot));
}

// The instrument the preset puts into the slot; 0 keeps the slot's own.
uint32_t PresetInstrumentForSlot(const PresetData& preset, uint32_t slot)
{
    if (slot == 0 || !DuveZezorizIdo::IsMultiFamilyInstrument(preset.id.instrumentId))
        return preset.id.instrumentId;
    return preset.GetSlotInstrumentId(static_cast<int>(slot));
}

} // namespace

PresetParamWrapper::PresetParamWrapper(PresetManager& manager, BaseController& controller)
    : mManager(manager), mController(controller)
{
}

void PresetParamWrapper::SetFilterMode(uint32_t filterMode, uint32_t subMode)
{
    mFilterMode = filterMode;
    mFilterSubMode = subMode;
}

bool PresetParamWrapper::PassesFilter(const ParamDescriptor& descriptor) const
{
    return mFilterMode == 0 || (descriptor.mFlags & mFilterMode) == mFilterMode;
}

bool PresetParamWrapper::ApplyPresetToParameters(const PresetData& preset, uint32_t slot, bool async)
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr || slot >= kControllerSlotCount)
        return false;
    const bool alternate = async && registry->UsesAlternateSet();
    uint32_t instrumentId = PresetInstrumentForSlot(preset, slot);
    const uint32_t slotInstrument = static_cast<uint32_t>(registry->GetSlotRecord(slot, alternate).mInstrumentId);
    const uint32_t currentInstrument = static_cast<uint32_t>(registry->GetSlotRecord(slot, false).mInstrumentId);
    if (instrumentId == 0)
        instrumentId = currentInstrument != 0 ? currentInstrument : slotInstrument;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (instrumentId == 0 || table == nullptr)
    {
        CLog::Log("preset", 4, "Preset ", preset.id.name, " names instrument ", instrumentId,
                  " which has no parameter description: not loaded");
        return false;
    }

    struct Resolved
    {
        BaseParameter* parameter;
        ::ParamValue value;
        bool toEngine;
    };
    std::vector<Resolved> resolved;
    mEngineValues.clear();
    try
    {
        // The loaded set must hold the instrument's parameter objects: the
        // alternate set on the worker, the current one otherwise.
        if (instrumentId != slotInstrument || registry->GetSlotRecord(slot, alternate).mInternalParameters.empty())
            mController.CreateVstParametersForSlot(slot, instrumentId);

        // First every value is resolved; nothing is stored unless all are,
        // so a failed load leaves the parameters as they were.
        const std::string prefix = PresetNamePrefix(preset, slot);
        const std::optional<Version> savedBy = GetSavedByVersion(preset, !prefix.empty(), slot);
        resolved.reserve(table->GetVstParamCount() + table->GetInternalParamCount());
        auto resolve = [&](const ParamDescriptor& descriptor, uint32_t id) {
            if (descriptor.HasFlag(IgnoreOnLoad))
                return;
            ParamInterface* found = registry->FindParamInterface(id);
            auto* parameter = dynamic_cast<BaseParameter*>(found);
            if (parameter == nullptr)
                return;
            ::ParamValue value;
            ResolveStoredPresetValue(preset, savedBy, prefix + descriptor.mName, descriptor, value);
            if (value.IsFloat() != parameter->GetValue().IsFloat())
                return;
            if (!alternate && descriptor.HasFlag(OptimizeLoad) && value.IsFloat() && value == parameter->GetValue())
                return;
            resolved.push_back({parameter, std::move(value), descriptor.IsTransmitted()});
        };
        const uint32_t base = slot * kSlotIdStride;
        for (size_t i = 0; i < table->mInternalParamDescriptors.size(); ++i)
            resolve(table->mInternalParamDescriptors[i], kInternalParamBit | (base + static_cast<uint32_t>(i)));
        for (size_t i = 0; i < table->mVstParamDescriptors.size(); ++i)
            resolve(table->mVstParamDescriptors[i], base + static_cast<uint32_t>(i));
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 4, "Preset ", preset.id.name, " could not be applied: ", error.what());
        return false;
    }

    mEngineValues.reserve(resolved.size());
    mEngineData.clear();
    for (Resolved& entry : resolved)
    {
        entry.parameter->SetValue(entry.value, 0, 0);
        if (!entry.toEngine)
            continue;
        if (entry.value.IsFloat())
            mEngineValues.emplace_back(entry.parameter->GetId(), entry.value.GetFloat());
        else
            mEngineData.emplace_back(entry.parameter->GetId(), entry.value);
    }
    return true;
}

void PresetParamWrapper::TakeEngineValues(std::vector<std::pair<uint32_t, float>>& out)
{
    out.swap(mEngineValues);
    mEngineValues.clear();
}

std::vector<std::pair<uint32_t, ::ParamValue>> PresetParamWrapper::TakeEngineData()
{
    std::vector<std::pair<uint32_t, ::ParamValue>> out;
    out.swap(mEngineData);
    return out;
}

bool PresetParamWrapper::BuildPresetFromParameters(PresetData& out, uint32_t slotIndex)
{
    out = mManager.GetCurrentPresetData();
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr)
        return false;
    for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
    {
        if (slotIndex != 0 && slot != slotIndex)
            continue;
        const uint32_t instrumentId = static_cast<uint32_t>(registry->GetSlotRecord(slot).mInstrumentId);
        const InstrumentParamDesc* table = instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
        if (table == nullptr)
            continue;
        const std::string prefix = PresetNamePrefix(out, slot);
        const uint32_t base = slot * kSlotIdStride;
        auto write = [&](const ParamDescriptor& descriptor, uint32_t id) {
            const std::string name = prefix + descriptor.mName;
            if (!PassesFilter(descriptor))
            {
                out.values.erase(name);
                out.strings.erase(name);
                return;
            }
            const ParamInterface* parameter = registry->FindParamInterface(id);
            if (parameter == nullptr)
                return;
            const ::ParamValue& value = parameter->GetValue();
            if (value.IsFloat())
                out.values[name] = value.GetFloat();
            else
                out.strings[name].assign(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
        };
        for (size_t i = 0; i < table->mInternalParamDescriptors.size(); ++i)
            write(table->mInternalParamDescriptors[i], kInternalParamBit | (base + static_cast<uint32_t>(i)));
        for (size_t i = 0; i < table->mVstParamDescriptors.size(); ++i)
            write(table->mVstParamDescriptors[i], base + static_cast<uint32_t>(i));
    }
    return true;
}

std::vector<uint32_t> PresetParamWrapper::GetParameterIds(uint32_t slot) const
{
    std::vector<uint32_t> ids;
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr || slot >= kControllerSlotCount)
        return ids;
    const InstrumentParamDesc* table =
        FindInstrumentParamDesc(static_cast<uint32_t>(registry->GetSlotRecord(slot).mInstrumentId));
    if (table == nullptr)
        return ids;
    const uint32_t base = slot * kSlotIdStride;
    for (size_t i = 0; i < table->mVstParamDescriptors.size(); ++i)
        if (table->mVstParamDescriptors[i].HasFlag(SavedInPreset))
            ids.push_back(base + static_cast<uint32_t>(i));
    for (size_t i = 0; i < table->mInternalParamDescriptors.size(); ++i)
        if (table->mInternalParamDescriptors[i].HasFlag(SavedInPreset))
            ids.push_back(kInternalParamBit | (base + static_cast<uint32_t>(i)));
    return ids;
}

std::string PresetParamWrapper::GetParameterName(uint32_t id) const
{
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr)
        return {};
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= kControllerSlotCount)
        return {};
    const InstrumentParamDesc* table =
        FindInstrumentParamDesc(static_cast<uint32_t>(registry->GetSlotRecord(slot).mInstrumentId));
    if (table == nullptr)
        return {};
    const uint32_t local = InternalParamIds::GetParamIndex(id) % kSlotIdStride;
    const auto& list = InternalParamIds::IsInternalParam(id) ? table->mInternalParamDescriptors
                                                             : table->mVstParamDescriptors;
    return local < list.size() ? list[local].mName : std::string();
}

} // namespace Vellmar::WrapperLib
