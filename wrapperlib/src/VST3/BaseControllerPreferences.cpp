// Preference-backed parameters: values of the user's machine, kept in each
// slot's preferences file rather than in presets or the host state.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::WrapperLib {

namespace {

// True when the value of a stored entry may replace the parameter's value: the
// kinds agree and the value fits the default's size (or the size may vary).
bool Accepts(const ParamDescriptor& descriptor, const ::ParamValue& value)
{
    if (descriptor.mDefaultValue.IsFloat() != value.IsFloat())
        return false;
    return descriptor.HasFlag(VariableSize) || descriptor.mDefaultValue.GetSize() >= value.GetSize();
}

} // namespace

void BaseController::InitSlotPreferences(const std::string& resourcesFolder)
{
    for (auto* records : {&mSlotRecords, &mAltSlotRecords})
        for (SlotRecord& record : *records)
            record.mPreferences = std::make_shared<Preferences>();
    mSlotRecords[0].mPreferences->SetFolder(resourcesFolder);
    mAltSlotRecords[0].mPreferences->SetFolder(resourcesFolder);
}

bool BaseController::ApplyPrefFileParams(int slot)
{
    if (slot < 0 || slot >= kSlotCount || !mParameterRegistry)
        return true;
    // The record the preset loader edits while it fills the alternate set.
    const bool alternate = mParameterRegistry->UsesAlternateSet();
    SlotRecord& record = (alternate ? mAltSlotRecords : mSlotRecords)[static_cast<size_t>(slot)];
    if ((slot != 0 && record.mInstrumentId == 0) || !record.mPreferences)
        return true;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(record.mInstrumentId);
    if (table == nullptr)
        return true;
    const auto slotId = static_cast<uint32_t>(slot);
    const bool toEngine = slot == 0 && !mInitialized;

    // The parameter an entry names, when the content saves it in the preferences.
    auto resolve = [&](const std::string& name, uint32_t& id) -> const ParamDescriptor* {
        const std::optional<uint32_t> localId = table->FindParamIndex(name);
        if (!localId)
            return nullptr;
        const ParamDescriptor& descriptor = table->GetDescriptor(*localId);
        if (!descriptor.HasFlag(SavedInPrefFile))
            return nullptr;
        id = MakeFullParamId(slotId, *localId);
        return &descriptor;
    };
    // An entry the parameter does not accept goes no further than its own
    // value: the engine would be given a value of the wrong kind or size, and
    // the MPE settings are read from the parameter, which still holds its
    // previous value. The MIDI channel is taken from the entry's value, and
    // only from an entry the parameter accepted.
    auto apply = [&](uint32_t id, const ParamDescriptor& descriptor, const ::ParamValue& value) {
        if (!Accepts(descriptor, value))
            return false;
        if (auto* parameter = dynamic_cast<BaseParameter*>(mParameterRegistry->FindParamInterface(id))) {
            parameter->SetRestoredFromPrefs(true);
            parameter->SetValue(value, ToInt(EditSource::SilentLoad), 1);
        }
        if (toEngine)
            SetEngineValueBeforeProcessing(id, value);
        return true;
    };

    const std::optional<uint32_t> midiChannel = mParameterRegistry->GetReservedInternalParamId(kMidiChannelPosition, 0);
    for (const Preferences::ParameterValue& entry : record.mPreferences->GetParameterValues()) {
        uint32_t id = 0;
        const ParamDescriptor* descriptor = resolve(entry.name, id);
        if (descriptor == nullptr || !apply(id, *descriptor, ::ParamValue(entry.value)))
            continue;
        UpdateMpeSettingFromParam(id);
        if (midiChannel && id == *midiChannel) {
            const auto items = static_cast<int32_t>(descriptor->GetNbItems());
            const auto channel = static_cast<int32_t>(std::trunc(static_cast<float>(items) * entry.value));
            mPresetSelectChannel = std::max(0, std::min(channel, items - 1));
        }
    }
    for (const Preferences::DataValue& entry : record.mPreferences->GetDataValues()) {
        uint32_t id = 0;
        if (const ParamDescriptor* descriptor = resolve(entry.name, id))
            apply(id, *descriptor, ::ParamValue(entry.bytes.data(), entry.bytes.size()));
    }
    return true;
}

bool BaseController::SavePrefFileParams(int slot, std::optional<uint32_t> paramId)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    SlotRecord& record = mSlotRecords[static_cast<size_t>(slot)];
    if (slot != 0 && record.mInstrumentId == 0)
        return true;
    if (!record.mPreferences)
        return false;
    Preferences& preferences = *record.mPreferences;

    // onlyChanged: an "optimizesave" float equal to its default is left as the preferences hold it.
    auto store = [&](uint32_t id, const ParamDescriptor& descriptor, bool onlyChanged) {
        ParamInterface* parameter = mParameterRegistry ? mParameterRegistry->FindParamInterface(id) : nullptr;
        if (parameter == nullptr)
            return;
        const ::ParamValue& value = parameter->GetValue();
        if (descriptor.mDefaultValue.IsFloat()) {
            if (!value.IsFloat())
                return;
            if (onlyChanged && descriptor.HasFlag(OptimizeSave) && value == descriptor.mDefaultValue)
                return;
            preferences.SetParameterValue(descriptor.mName, value.GetFloat());
        } else {
            preferences.SetDataValue(descriptor.mName, value.GetData(), value.GetSize());
        }
    };
    if (const InstrumentParamDesc* table = FindInstrumentParamDesc(record.mInstrumentId)) {
        if (paramId)
            store(*paramId, table->GetDescriptor(GetLocalParamId(*paramId)), false);
        else
            for (const InstrumentParamDesc::IdAndDescriptor& entry : table->mPrefFileParams)
                store(MakeFullParamId(static_cast<uint32_t>(slot), entry.id), *entry.descriptor, true);
    }
    return preferences.Save();
}

bool BaseController::GetPrefString(const std::string& key, std::string& text, int slot) const
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    const bool alternate = mParameterRegistry && mParameterRegistry->UsesAlternateSet();
    const SlotRecord& record = (alternate ? mAltSlotRecords : mSlotRecords)[static_cast<size_t>(slot)];
    const std::string* found = record.mPreferences ? record.mPreferences->FindEditorText(key) : nullptr;
    if (found == nullptr)
        return false;
    text = *found;
    return true;
}

bool BaseController::UpdateMpeSettingFromParam(uint32_t id)
{
    return UpdateMpeMappingState(id);
}

} // namespace Vellmar::WrapperLib
