// Engine values to the controller: stream parameters bound to the feedback
// streams of the process data manager, the engines' read-back values applied
// to the parameters, the push of a slot's values into its engine, and the
// refresh of a slot's behaviours.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <set>

namespace Vellmar::WrapperLib {

// The value's data is the pointer itself, eight bytes, not the contents of the block. A null block
// therefore gives eight bytes holding a null pointer, which is what the unbinding sends.
ParamValue BaseController::StreamBlockValue(const StreamDataBlock* block)
{
    static_assert(sizeof block == 8);
    return ParamValue(&block, sizeof block);
}

// Sends the instrument's stream parameters the addresses of their feedback blocks, as edits from
// the engine. The slot's stream count must already be set, because a descriptor whose stream is
// negative or not below that count is passed over. The first entry without a registered parameter
// ends the binding; blocks sent before it stay bound.
void BaseController::BindEngineStreams(uint32_t instrumentId, uint32_t slot)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (table == nullptr)
        return;
    std::set<int32_t> ids;
    const size_t streams = mProcessDataManager ? mProcessDataManager->GetFeedbackStreamCount(slot) : 0;
    for (const uint32_t entry : table->mStreamParamIds)
    {
        const bool internal = InternalParamIds::IsInternalParam(entry);
        const uint32_t index = entry & ~kInternalParamBit;
        const auto& descriptors = internal ? table->mInternalParamDescriptors : table->mVstParamDescriptors;
        const ParamDescriptor& descriptor = index < descriptors.size() ? descriptors[index] : table->mDefaultDescriptor;
        // Checked before the stream's range, so two entries naming the same stream throw even when
        // the slot has no such stream. Earlier entries may already have been sent by then.
        if (!ids.insert(descriptor.mStream).second)
            throw CException("Multiple streams define the same id for their \"stream\" attribute.",
                             "wrapperlib/src/VST3/BaseControllerEngineValues.cpp", __LINE__);
        // Ids of a slot start at a million times its number: index 15 in slot 2 becomes 2000015,
        // with the internal bit set on top for an internal parameter.
        const uint32_t id = (internal ? kInternalParamBit : 0u) | (slot * 1000000u + index);
        if (index >= descriptors.size() || !mParameterRegistry || mParameterRegistry->FindParamInterface(id) == nullptr)
        {
            CLog::Log("parameters", 4, "Can't send engine value to controller: param ", static_cast<int32_t>(entry),
                      " doesn't exist in slot ", slot);
            return;
        }
        if (descriptor.mStream >= 0 && static_cast<size_t>(descriptor.mStream) < streams)
            PerformEditFromMessage(ToInt(EditSource::Engine), static_cast<int32_t>(id),
                                   StreamBlockValue(mProcessDataManager->GetFeedbackStreamBlock(
                                       {slot, static_cast<uint32_t>(descriptor.mStream)})));
    }
}

void BaseController::UnbindEngineStreams(uint32_t instrumentId, uint32_t slot)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (table == nullptr || !mParameterRegistry)
        return;
    for (const uint32_t entry : table->mStreamParamIds)
    {
        const uint32_t id = kInternalParamBit | (slot * 1000000u + (entry & ~kInternalParamBit));
        if (mParameterRegistry->FindParamInterface(id) != nullptr)
            PerformEditFromMessage(ToInt(EditSource::Engine), static_cast<int32_t>(id), StreamBlockValue(nullptr));
    }
}

void BaseController::UnbindAllEngineStreams()
{
    UnbindEngineStreams(mSlotRecords[0].mInstrumentId, 0);
    if (!mPlugInsManager)
        return;
    // Capped at kSlotCount so that mSlotRecords is not read past its end.
    const uint32_t slots = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 1; slot < slots; ++slot)
        if (mSlotRecords[slot].mInstrumentId != 0)
            UnbindEngineStreams(mSlotRecords[slot].mInstrumentId, slot);
}

// Applies what the engines reported to the parameters. During a preset load it returns before
// taking the snapshot, because values read back then could overwrite the loaded ones.
void BaseController::DispatchEngineOutputValues()
{
    if (mPresetLoading || (mPresetManager && mPresetManager->IsPresetLoading()) || !mPlugInsManager)
        return;
    std::vector<PlugInsManager::SlotReadbackLists> lists;
    // Only a fresh set is applied: applying a set read before a user's edit again would undo the edit.
    if (!mPlugInsManager->TakeReadbackSnapshot(lists))
        return;
    auto apply = [this](uint32_t slot, const PlugInsManager::ReadbackEntry& entry) {
        // Reduces the id to its index within a slot, keeping the internal bit: 2000015 becomes 15.
        // ApplyEngineOutputValue adds the slot again, so the list an entry stands in decides its
        // slot.
        const uint32_t local = (entry.parameterId & kInternalParamBit) | ((entry.parameterId & ~kInternalParamBit) % 1000000u);
        if (entry.value.IsFloat())
            ApplyEngineOutputValue(slot, local, entry.value, entry.engineValueCount);
        else
            ApplyEngineOutputValue(slot, local, ParamValue(entry.value.GetData(), entry.dataSize), entry.engineValueCount);
    };
    for (uint32_t slot = 0; slot < std::min<size_t>(lists.size(), kSlotCount); ++slot)
    {
        if (mSlotRecords[slot].mInstrumentId == 0)
            continue;
        for (const auto& entry : lists[slot].saved)
            apply(slot, entry);
        // Values in the unsaved list are applied only while the slot's view is visible; the saved
        // ones above do not depend on it.
        if (IsSlotGuiVisible(static_cast<int>(slot)))
            for (const auto& entry : lists[slot].unsaved)
                apply(slot, entry);
    }
}

void BaseController::ApplyEngineOutputValue(uint32_t slot, uint32_t localIndex, const ParamValue& value,
                                            uint32_t itemCount)
{
    const uint32_t id = (localIndex & kInternalParamBit) | (slot * 1000000u + (localIndex & ~kInternalParamBit));
    if (value.IsData())
    {
        PerformEditFromMessage(3, static_cast<int32_t>(id), value);
        return;
    }
    float result = value.GetFloat();
    if (mEngineBridge)
        if (const EngineParamDescriptor* view = mEngineBridge->GetEngineParamDescriptor(id))
            result = PlugInHandler::ScaleIProcessorValueToParam(*view, result, itemCount);
    ParamInterface* parameter = mParameterRegistry ? mParameterRegistry->FindParamInterface(id) : nullptr;
    // An engine that reports an unchanged value causes no edit. The comparison comes after the
    // scaling, since the parameter holds the scaled value.
    if (parameter != nullptr && parameter->GetValue().IsFloat() && parameter->GetValue().GetFloat() == result)
        return;
    PerformEditFromMessage(3, static_cast<int32_t>(id), ParamValue(result));
}

int32_t BaseController::GetBoundEngineParamIndex(uint32_t id) const
{
    return mEngineBridge ? mEngineBridge->GetBoundEngineIndex(id) : -1;
}

// Slot 0 stands for all slots, another number for that slot alone. With nothing to bind the result
// is true, so false means that a binding failed.
bool BaseController::PushSlotParametersToEngines(uint32_t slot, CompletionCallback callback)
{
    if (!mPlugInsManager || !mEngineBridge || slot >= static_cast<uint32_t>(kSlotCount))
        return true;
    const bool bothParts = mSlotRecords[1].mInstrumentId != 0 && mSlotRecords[2].mInstrumentId != 0;
    // Every limiter is updated whichever slot is pushed, since a new instrument in slot 1 or 2 can
    // change bothParts for all of them. One that throws is logged and the others still get theirs.
    for (SlotRecord& record : mSlotRecords)
        if (record.mPolyLimiter)
            try
            {
                record.mPolyLimiter->SetInstrument(record.mInstrumentId, bothParts);
            }
            catch (const std::exception& error)
            {
                CLog::Log("parameters", 4, "poly limiter: ", error.what());
            }
    PlugInsManager::BindingNotifier notifier;
    // Points to this call's own callback parameter, so the notifier must not be used after the
    // method returns.
    notifier.context = &callback;
    notifier.function = [](void* context) { (*static_cast<CompletionCallback*>(context))(); };
    notifier.enabled = callback.present;
    const uint32_t count = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    // The lock call stands left of && below, so a slot that fails does not keep the following
    // slots from being bound.
    bool result = true;
    for (uint32_t s = (slot == 0 ? 0 : slot); s < (slot == 0 ? count : std::min(slot + 1, count)); ++s)
    {
        // The audio thread skips the slot while it is bound (slot 0's lock covers every slot).
        result = WithSlotsLocked(s, [&] {
            const bool bound = mSlotRecords[s].mInstrumentId == 0 ||
                               mEngineBridge->BindSlot(*mPlugInsManager, s, !mRestoringState, notifier);
            if (mProcessDataManager)
                mProcessDataManager->InitSlot(s);
            return bound;
        }) && result;
        OnSlotParametersPushed(s);
    }
    return result;
}

// IgnoreOnLoad wins over both other flags. A parameter saved only in the state counts while a
// state is restored and not during an ordinary preset load.
bool BaseController::IsSetByLoad(uint32_t id)
{
    const ParamDescriptor& descriptor = GetDescriptorForParam(id);
    return !descriptor.HasFlag(IgnoreOnLoad) &&
           (descriptor.HasFlag(SavedInPreset) || (mRestoringState && descriptor.HasFlag(SavedInState)));
}

std::vector<uint32_t> BaseController::LoadedValuesFirst(std::vector<uint32_t> ids)
{
    // A parameter the load set (saved in presets, or in the state being
    // restored) leads; the ones derived from it (a proxy's internal members,
    // for one) follow and so take its value instead of giving it their stale one.
    std::sort(ids.begin(), ids.end());
    // Both groups stay in ascending order: of 2, 3, 5 and 7 with 5 and 7 loaded the result is 5,
    // 7, 2, 3. RefreshSlotValueListeners relies on the loaded ones forming an unbroken front part.
    std::stable_partition(ids.begin(), ids.end(), [this](uint32_t id) { return IsSetByLoad(id); });
    return ids;
}

void BaseController::RefreshSlotValueListeners(uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return;
    // Off the message thread (the preset loader's worker) a behaviour's edits
    // wait for the message thread: a derived parameter still holds its stale
    // value when it is told, and the behaviour would send that value back over
    // the loaded one once the load is over. A behaviour that watches loaded
    // parameters then hears only those.
    const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    const bool editsDeferred = messages != nullptr && !messages->isThisTheMessageThread();
    // A copy: a behaviour's reaction may change the slot's list.
    const auto behaviours = mSlotRecords[slot].mParamActions;
    for (const auto& behaviour : behaviours)
    {
        if (!behaviour)
            continue;
        const std::vector<uint32_t> ids = LoadedValuesFirst(behaviour->GetWatchedIds());
        auto end = ids.end();
        // For 5, 7, 2, 3 with 5 and 7 loaded the end moves to 2. A behaviour that watches no
        // loaded parameter has a derived id at the very front and is told about all of them.
        if (editsDeferred)
            if (const auto derived = std::find_if_not(ids.begin(), ids.end(), [this](uint32_t id) { return IsSetByLoad(id); });
                derived != ids.begin())
                end = derived;
        for (auto it = ids.begin(); it != end; ++it)
        {
            const uint32_t id = *it;
            // Stays -1 for kNoParamId, an unregistered parameter or one whose value is not a
            // float; the behaviour is notified all the same.
            float value = -1.0f;
            ParamInterface* parameter =
                id != kNoParamId && mParameterRegistry ? mParameterRegistry->FindParamInterface(id) : nullptr;
            if (parameter != nullptr && parameter->GetValue().IsFloat())
                value = parameter->GetValue().GetFloat();
            behaviour->ParamChangedNotification(id, ParamValue(value), ToInt(NotificationType::PresetLoaded));
        }
    }
}

// The order matters: the stream count first, then the engine bindings, then the streams, because
// BindEngineStreams passes over streams the count does not cover. A slot without an engine is left
// alone.
void BaseController::BindSlotEngineStreams(uint32_t slot)
{
    if (!mPlugInsManager || slot >= std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount))
        return;
    SlotEntry& entry = mPlugInsManager->ActiveSlot(slot);
    if (!entry.HasEngine())
        return;
    if (mProcessDataManager)
    {
        SetSlotsLocked(true, slot);
        mProcessDataManager->SetFeedbackStreamCount(slot, entry.handler->GetInfo().mFeedbackNumber,
                                                    mPlugInsManager->mSampleRate);
        // Unlocked before the push, which locks each slot itself.
        SetSlotsLocked(false, slot);
    }
    PushSlotParametersToEngines(slot == 0 ? 0 : slot, {});
    if (mSlotRecords[slot].mInstrumentId == 0)
        return;
    // A standard exception from the binding is logged here, so that a caller going through several
    // slots, as DeliverLoadedValues does, reaches the next one.
    try
    {
        BindEngineStreams(mSlotRecords[slot].mInstrumentId, slot);
    }
    catch (const std::exception& error)
    {
        CLog::Log("parameters", 4, "BindEngineStreams: ", error.what());
    }
}

}  // namespace Vellmar::WrapperLib
