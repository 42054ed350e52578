#include "wrapperlib/src/PresetParamWrapper.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetNameOrder.h"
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

// Moves it forward over the keys below prefix + name; true when it stops on
// that key. One comparison per step.
template <typename Iterator>
bool SeekKey(Iterator& it, Iterator end, const std::string& prefix, const std::string& name)
{
    for (; it != end; ++it)
        if (const int c = PresetNameOrder::CompareKey(it->first, prefix, name); c >= 0)
            return c == 0;
    return false;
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

    mResolved.clear();
    mEngineValues.clear();
    try
    {
        // The loaded set must hold the instrument's parameter objects: the
        // alternate set on the worker, the current one otherwise.
        // Another instrument than the slot's engine plays needs its engine
        // first; without one the load is refused.
        if (instrumentId != mController.GetSlotRecord(slot, false).mInstrumentId &&
            !mController.PrepareSlotInstrument(slot, instrumentId, alternate))
            return false;
        if (instrumentId != slotInstrument || registry->GetSlotRecord(slot, alternate).mInternalParameters.empty())
            mController.CreateVstParametersForSlot(slot, instrumentId);

        // First every value is resolved; nothing is stored unless all are,
        // so a failed load leaves the parameters as they were.
        const std::string prefix = PresetNamePrefix(preset, slot);
        const std::optional<Version> savedBy = GetSavedByVersion(preset, !prefix.empty(), slot);
        FindStoredEntries(preset, prefix, *table);
        const uint32_t count = static_cast<uint32_t>(table->GetInternalParamCount() + table->GetVstParamCount());
        mResolved.reserve(count);
        for (uint32_t combined = 0; combined < count; ++combined)
        {
            const ParamDescriptor& descriptor = PresetNameOrder::Descriptor(*table, combined);
            if (descriptor.HasFlag(IgnoreOnLoad))
                continue;
            // A stored address would name no block of this instance.
            if (descriptor.IsStreamData())
                continue;
            const uint32_t id = PresetNameOrder::ParamId(*table, slot, combined);
            BaseParameter* parameter = InternalParamIds::IsInternalParam(id)
                                           ? static_cast<BaseParameter*>(registry->GetInternalParam(id))
                                           : static_cast<BaseParameter*>(registry->GetVstParam(id));
            if (parameter == nullptr)
                continue;
            ::ParamValue value;
            ResolveStoredPresetValue(preset, savedBy, descriptor, mStoredFloats[combined], mStoredData[combined], value);
            if (value.IsFloat() != parameter->GetValue().IsFloat())
                continue;
            // The alternate set's objects hold no playing value to compare with.
            if (!alternate && mApplyMode == ApplyMode::Optimized && descriptor.HasFlag(OptimizeLoad) &&
                value.IsFloat() && value == parameter->GetValue())
                continue;
            mResolved.push_back({parameter, std::move(value), descriptor.IsTransmitted()});
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 4, "Preset ", preset.id.name, " could not be applied: ", error.what());
        ReleaseScratch();
        return false;
    }

    mEngineValues.reserve(mResolved.size());
    mEngineData.clear();
    for (Resolved& entry : mResolved)
    {
        entry.parameter->SetValue(entry.value, ToInt(EditSource::Host), 0);
        if (!entry.toEngine)
            continue;
        if (entry.value.IsFloat())
            mEngineValues.emplace_back(entry.parameter->GetId(), entry.value.GetFloat());
        else
            mEngineData.emplace_back(entry.parameter->GetId(), entry.value);
    }
    ReleaseScratch();
    return true;
}

void PresetParamWrapper::ReleaseScratch()
{
    std::vector<Resolved>().swap(mResolved);
    std::vector<const float*>().swap(mStoredFloats);
    std::vector<const std::string*>().swap(mStoredData);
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

void PresetParamWrapper::FindStoredEntries(const PresetData& preset, const std::string& prefix,
                                           const InstrumentParamDesc& table)
{
    const std::shared_ptr<const std::vector<PresetNameOrder::Entry>> order = PresetNameOrder::Get(table);
    mStoredFloats.assign(order->size(), nullptr);
    mStoredData.assign(order->size(), nullptr);
    // The part's entries are one run of each sorted map; the names in sorted
    // order walk it once.
    auto value = prefix.empty() ? preset.values.begin() : preset.values.lower_bound(prefix);
    auto data = prefix.empty() ? preset.strings.begin() : preset.strings.lower_bound(prefix);
    for (const PresetNameOrder::Entry& entry : *order)
    {
        const std::string& name = entry.name;
        const uint32_t combined = entry.combined;
        if (SeekKey(value, preset.values.end(), prefix, name))
            mStoredFloats[combined] = &value->second;
        if (SeekKey(data, preset.strings.end(), prefix, name))
            mStoredData[combined] = &data->second;
    }
}

bool PresetParamWrapper::BuildPresetFromParameters(PresetData& out, uint32_t slotIndex)
{
    out = mManager.GetCurrentPresetData();
    ParameterRegistry* registry = mController.GetParameterRegistry();
    if (registry == nullptr)
        return false;
    // "savedinpresetifuserchangemacro" parameters are written only once the
    // user changed a macro (none without a mapping manager), whatever the
    // filter mode; host state is built here too and follows the same rule.
    const ParamMappingMgr* mappings = mController.GetParamMappingMgr();
    const uint32_t withheld =
        mappings != nullptr && mappings->GetMacrosChanged() ? 0u : 1u << SavedInPresetIfUserChangeMacro;
    for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
    {
        if (slotIndex != 0 && slot != slotIndex)
            continue;
        const uint32_t instrumentId = static_cast<uint32_t>(registry->GetSlotRecord(slot).mInstrumentId);
        const InstrumentParamDesc* table = instrumentId != 0 ? FindInstrumentParamDesc(instrumentId) : nullptr;
        if (table == nullptr)
            continue;
        const std::string prefix = PresetNamePrefix(out, slot);
        const std::shared_ptr<const std::vector<PresetNameOrder::Entry>> order = PresetNameOrder::Get(*table);
        // The parameters' values in id order first: the objects are visited
        // in the order they lie in memory.
        // The floats are copied out here, so the walk below never returns to
        // the objects. (Local: getState may run on two host threads at once.)
        struct Current
        {
            const ::ParamValue* value = nullptr; // null: no parameter object
            float number = 0.0f;
            bool isFloat = false;
        };
        std::vector<Current> currentValues(order->size());
        for (uint32_t combined = 0; combined < currentValues.size(); ++combined)
            if (const ParamInterface* parameter =
                    registry->FindParamInterface(PresetNameOrder::ParamId(*table, slot, combined)))
            {
                const ::ParamValue& held = parameter->GetValue();
                currentValues[combined] = {&held, held.IsFloat() ? held.GetFloat() : 0.0f, held.IsFloat()};
            }
        // One walk of both sorted maps in name order: each entry is found,
        // replaced, inserted at its place or erased without a search.
        auto value = prefix.empty() ? out.values.begin() : out.values.lower_bound(prefix);
        auto data = prefix.empty() ? out.strings.begin() : out.strings.lower_bound(prefix);
        for (const PresetNameOrder::Entry& entry : *order)
        {
            const std::string& name = entry.name;
            const bool valueFound = SeekKey(value, out.values.end(), prefix, name);
            const bool dataFound = SeekKey(data, out.strings.end(), prefix, name);
            if ((mFilterMode != 0 && (entry.flags & mFilterMode) != mFilterMode) || (entry.flags & withheld) != 0)
            {
                if (valueFound)
                    value = out.values.erase(value);
                if (dataFound)
                    data = out.strings.erase(data);
                continue;
            }
            const Current& current = currentValues[entry.combined];
            if (current.value == nullptr)
                continue;
            if (current.isFloat)
            {
                if (valueFound)
                    value->second = current.number;
                else
                    value = out.values.emplace_hint(value, prefix + name, current.number);
            }
            else
            {
                const auto* bytes = reinterpret_cast<const char*>(current.value->GetData());
                const size_t size = current.value->GetSize();
                if (dataFound)
                    data->second.assign(bytes, size);
                else
                    data = out.strings.emplace_hint(data, prefix + name, std::string(bytes, size));
            }
        }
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
