// What the parameter behaviours of the actions files ask of the controller:
// parameter objects and their presentation, names, internal kinds, the
// loading flags and the preset manager's listeners.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/Params/VstParam.h"

#include "basictools/log/CLog.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <iterator>
#include <stdexcept>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

// One behaviour's registration on the preset manager: the manager's "current
// preset changed" notice reaches the behaviour.
struct BaseController::PresetListenerAdapter : DuveZezorizIdo::IPresetManager::IListener
{
    // The adapter holds the behaviour by reference and does not own it, so a behaviour has to be
    // taken out with RemovePresetListener before it is destroyed.
    explicit PresetListenerAdapter(IPresetChangeListener& target) : target(target) {}
    void OnCurrentPresetChanged() override { target.OnCurrentPresetChanged(); }
    IPresetChangeListener& target;
};

ParamInterface& BaseController::GetParamInterface(uint32_t id)
{
    // The method returns a reference and has no null to hand back, so a controller without a
    // registry answers with an exception instead.
    if (!mParameterRegistry)
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    return mParameterRegistry->GetParamInterface(id);
}

bool BaseController::GetParamInfo(uint32_t id, bool& hasItems, int32_t& nbItems, std::string& name)
{
    // The three outputs are written only once the parameter is found; on false the caller's
    // variables keep what they held.
    const VstParam* parameter = mParameterRegistry ? mParameterRegistry->GetVstParam(id) : nullptr;
    if (parameter == nullptr)
        return false;
    hasItems = parameter->HasItems();
    nbItems = parameter->GetNbItems();
    name = parameter->GetName();
    return true;
}

std::optional<std::pair<const uint8_t*, size_t>> BaseController::GetParamDataValue(uint32_t id)
{
    return mParameterRegistry ? mParameterRegistry->GetParamDataValue(id) : std::nullopt;
}

void BaseController::SetParamName(uint32_t id, const std::string& name)
{
    BaseParameter* parameter = GetParamObject(id);
    if (parameter == nullptr || parameter->GetName() == name)
        return;
    // An empty name means going back to the descriptor's display name. That is why the comparison
    // is made twice: with "Cutoff" as both current and display name, an empty request passes the
    // first test but stops at the second, and the host is not troubled.
    const std::string& shown = name.empty() ? GetDescriptorForParam(id).mDisplayName : name;
    if (parameter->GetName() == shown)
        return;
    parameter->SetName(shown);
    // The parameter has its new name by now in every case; what follows only decides whether the
    // host must read the titles again. Internal parameters never ask for that, and neither does a
    // rename made during a preset load or a state restore, where many names could change in a row.
    const bool presetLoading = mPresetLoading || (mPresetManager && mPresetManager->IsPresetLoading());
    if (componentHandler != nullptr && mInitialized && !InternalParamIds::IsInternalParam(id) && !presetLoading
        && !mRestoringState)
        componentHandler->restartComponent(Vst::kParamTitlesChanged);
}

void BaseController::SetParamDefaultNormalized(uint32_t id, float value)
{
    if (BaseParameter* parameter = GetParamObject(id))
        parameter->SetDefaultValue(value);
}

namespace {

// The descriptor of the parameter (full id) in its slot's instrument, to be
// changed; null for a slot out of range or an unknown instrument or parameter.
template <typename SlotRecords>
ParamDescriptor* WritableDescriptor(const SlotRecords& records, uint32_t id)
{
    // The full id carries both the slot and the parameter's local number. The slot leads to the
    // instrument, and the local number then picks the descriptor in that instrument's table.
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= std::size(records))
        return nullptr;
    const uint32_t instrumentId = records[slot].mInstrumentId;
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    // Contains is asked before Find, so an instrument without a table gives null here.
    return tables.Contains(instrumentId) ? tables.Find(instrumentId).GetMutableDescriptor(GetLocalParamId(id))
                                         : nullptr;
}

} // namespace

// The parameter object and its descriptor, which the editor reads, both change.
void BaseController::SetParamMapping(uint32_t id, const MappingTools::RangedPotardMapping& mapping)
{
    // The cast gives null both for an unknown id and for a parameter that is not a VstParam;
    // either way the descriptor below is still updated.
    if (auto* parameter = dynamic_cast<VstParam*>(GetParamObject(id)))
        parameter->SetMapping(mapping);
    // Descriptors are kept per instrument and not per slot, so two slots holding the same
    // instrument both see this change, while the parameter object above belongs to this id alone.
    if (ParamDescriptor* descriptor = WritableDescriptor(mSlotRecords, id))
        descriptor->mMapping = mapping;
}

void BaseController::SetParamUnit(uint32_t id, const std::string& unit)
{
    if (BaseParameter* parameter = GetParamObject(id))
        parameter->SetUnit(unit);
    // As with the mapping, the two updates are independent: a missing parameter object does not
    // keep the descriptor from changing.
    if (ParamDescriptor* descriptor = WritableDescriptor(mSlotRecords, id))
        descriptor->mUnit = unit;
}

std::optional<uint32_t> BaseController::GetInternalParamId(uint32_t kind, uint32_t slot)
{
    // Both numbers are checked before the registry is asked, so kind must lie below
    // kReservedInternalCount and slot below kControllerSlotCount.
    if (!mParameterRegistry || kind >= ParameterRegistry::kReservedInternalCount || slot >= kControllerSlotCount)
        return std::nullopt;
    return mParameterRegistry->GetReservedInternalParamId(kind, slot);
}

uint32_t BaseController::GetInstrumentIdOfSlot(uint32_t slot) const
{
    // Instrument 0 stands for "no instrument", so a slot out of range looks to the callers like an
    // empty one.
    if (slot >= kControllerSlotCount)
        return 0;
    return GetSlotRecord(slot, GetActiveSlotTable() == 1).mInstrumentId;
}

uint32_t BaseController::FindParamIdByName(uint32_t slot, const std::string& name)
{
    const uint32_t instrument = GetInstrumentIdOfSlot(slot);
    if (instrument == 0)
        return kNoParamId;
    // The search yields a number local to the instrument's table; it becomes usable elsewhere only
    // after being joined with the slot.
    const std::optional<uint32_t> local = InstrumentParamDesc::FindParamByName(instrument, name);
    return local ? MakeFullParamId(slot, *local) : kNoParamId;
}

void BaseController::SetReversedLinkMaster(uint32_t id, uint32_t masterId)
{
    const uint32_t slot = GetSlotFromParamId(id);
    const uint32_t instrument = GetInstrumentIdOfSlot(slot);
    InstrumentParamDescArray& tables = InstrumentParamDescArray::GetInstance();
    // The instrument is 0 for an empty or out-of-range slot, so this one test also covers ids
    // whose slot part is not valid.
    if (id == kNoParamId || InternalParamIds::IsInternalParam(id) || instrument == 0 || !tables.Contains(instrument))
        return;
    std::vector<ParamDescriptor>& descriptors = tables.Find(instrument).mVstParamDescriptors;
    const uint32_t local = GetLocalParamId(id);
    // The descriptor list is indexed directly by the local number, so the bound has to be checked
    // first; a number past the end changes nothing.
    if (local < descriptors.size())
        descriptors[local].mReversedLinkMaster = static_cast<int32_t>(masterId);
}

bool BaseController::IsPresetLoading() const
{
    // A load counts from either source: the manager's own flag or a load edit depth above zero.
    // Without a preset manager the answer is false whatever the depth.
    return mPresetManager != nullptr && (mPresetManager->IsPresetLoading() || mLoadEditDepth.load() > 0);
}

bool BaseController::IsLoadingContent() const
{
    if (IsPresetLoading() || mRestoringState.load())
        return true;
    // This is wider than IsPresetLoading: a single busy slot is enough, even when no preset load
    // or state restore is running.
    for (const SlotRecord& record : mSlotRecords)
        if (record.busy.load())
            return true;
    return false;
}

bool BaseController::IsUndoingOrRedoing() const
{
    return mUndoSystem != nullptr && mUndoSystem->IsBusy();
}

void BaseController::AddPresetListener(IPresetChangeListener* listener)
{
    // A listener already in the map is ignored, so it gets one notice per change however often it
    // is added. A call made before the preset manager exists registers nothing.
    if (listener == nullptr || !mPresetManager || mPresetListenerAdapters.count(listener) != 0)
        return;
    auto adapter = std::make_shared<PresetListenerAdapter>(*listener);
    mPresetManager->AddListener(adapter.get());
    // The manager was given a bare pointer, so this map entry is what keeps the adapter alive
    // until RemovePresetListener.
    mPresetListenerAdapters.emplace(listener, std::move(adapter));
}

void BaseController::RemovePresetListener(IPresetChangeListener* listener)
{
    const auto found = mPresetListenerAdapters.find(listener);
    if (found == mPresetListenerAdapters.end())
        return;
    // The manager has to let go of the adapter before the erase below, which drops the map's hold
    // on it.
    if (mPresetManager)
        mPresetManager->RemoveListener(found->second.get());
    mPresetListenerAdapters.erase(found);
}

std::string BaseController::GetInstrumentNameOfSlot(uint32_t slot) const
{
    const uint32_t instrument = GetInstrumentIdOfSlot(slot);
    // An empty or out-of-range slot gives an empty name without a lookup.
    return instrument == 0 ? std::string() : GetInstrumentName(instrument, true);
}

} // namespace Vellmar::WrapperLib
