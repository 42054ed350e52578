// What edits, the host path and the undo system ask of the preset manager:
// the modified mark, the loading question and usage events.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/VellmarProcessor/EngineProcessorDescription.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/actions/PolyLimiter.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <utility>

namespace Vellmar::WrapperLib {

namespace Dz = DuveZezorizIdo;

// Unlike MarkPresetModified this names no parameter: both ids are passed as -1, with slot 0.
// Without a preset manager the call does nothing.
void BaseController::MarkCurrentPresetModified()
{
    if (mPresetManager)
        mPresetManager->MarkPresetModified(-1, 0, -1);
}

// Any one of the three conditions is enough. Without a manager the answer is false, whatever the
// other two say.
bool BaseController::IsPresetManagerLoading() const
{
    // The manager's flags cover every load through it; mPresetLoading the
    // initial per-slot presets of initialize; mLoadEditDepth the edits a load
    // left for the message thread.
    return mPresetManager != nullptr &&
           (mPresetManager->IsPresetLoading() || mPresetLoading || mLoadEditDepth.load() > 0);
}

void BaseController::MarkPresetModified(uint32_t id, uint32_t slot, int32_t singleId)
{
    if (mPresetManager)
        mPresetManager->MarkPresetModified(static_cast<int32_t>(id), static_cast<int32_t>(slot), singleId);
}

void BaseController::LogPresetUsageEvent(const std::string& category, const std::string& event, int32_t revision)
{
    if (mPresetManager)
        mPresetManager->LogUsageEvent(category, event, revision);
}

// Sends the pairs in their given order, at once or, from the loader's worker, later on the message
// thread. The data is dropped when there is no process data manager or it is not set up yet. It is
// taken by value so that it can be moved into the posted call.
void BaseController::PushPresetDataToEngine(std::vector<std::pair<uint32_t, ParamValue>> data)
{
    if (data.empty() || !mProcessDataManager || !mProcessDataManager->IsSetUp())
        return;
    if (!AsyncPresetLoader::IsWorkerThread())
    {
        for (const auto& [id, value] : data)
            SendParamToProcessor(id, value);
        return;
    }
    // Without a message manager nothing would ever run the posted call, so the data is dropped.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The posted call may run after this controller is gone, so it must not hold `this`. It finds
    // the controller through the manager instead, and the locked pointer keeps the manager alive
    // until the last value is sent. If the manager has died, nothing is sent.
    std::weak_ptr<PresetManager> manager = mPresetManager;
    juce::MessageManager::callAsync([manager, data = std::move(data)] {
        if (const std::shared_ptr<PresetManager> live = manager.lock())
            for (const auto& [id, value] : data)
                live->GetController().SendParamToProcessor(id, value);
    });
}

// Gives each occupied slot its instrument's start values, in the parameters and in the engine. A
// slot that fails turns the result to false but does not keep the later slots from being set.
bool BaseController::ApplyInitialSlotPresets()
{
    if (!mPresetManager)
        return false;
    PresetParamWrapper& wrapper = mPresetManager->GetParamWrapper();
    bool applied = true;
    // Makes IsPresetManagerLoading answer true for the whole loop, although the manager itself has
    // no load under way.
    mPresetLoading = true;
    // Held across all slots and given back after the loop. A failing slot therefore uses continue
    // and not return, which would skip the unlock.
    if (mPlugInsManager)
        mPlugInsManager->LockSlot(true, 0);
    std::vector<std::pair<uint32_t, float>> engineValues;
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
    {
        SlotRecord& record = mSlotRecords[slot];
        // Id 0 marks a slot without an instrument, which has nothing to set.
        if (record.mInstrumentId == 0)
            continue;
        // The instrument's initial sound: a preset that names only the
        // instrument, so every parameter takes its reset or default value.
        Dz::PresetData initial;
        initial.id.instrumentId = record.mInstrumentId;
        if (!wrapper.ApplyPresetToParameters(initial, slot, false))
        {
            applied = false;
            continue;
        }
        // One wrapper serves all slots, so what it gathered for this slot is collected before the
        // next slot is applied.
        wrapper.TakeEngineValues(engineValues);
        PushPresetValuesToEngine(slot, engineValues);
        PushPresetDataToEngine(wrapper.TakeEngineData());
        if (record.mPolyLimiter)
        {
            // A limiter that cannot be set is only logged. The slot keeps its sound and the result
            // stays true.
            try
            {
                record.mPolyLimiter->SetInstrument(record.mInstrumentId, false);
            }
            catch (const std::exception& error)
            {
                CLog::Log("preset", 4, "Polyphony limiter of slot ", slot, " not set: ", error.what());
            }
        }
    }
    if (mPlugInsManager)
        mPlugInsManager->LockSlot(false, 0);
    mPresetLoading = false;
    return applied;
}

// Readies an engine processor for the slot, to be swapped in later. True also means that there was
// nothing to prepare: no plug-ins manager, or a slot outside the controller's own range. False
// means that the preset must not be loaded.
bool BaseController::PrepareSlotInstrument(uint32_t slot, uint32_t instrumentId, bool alternate)
{
    if (!mPlugInsManager || slot >= static_cast<uint32_t>(kSlotCount))
        return true;
    PlugInsManager& manager = *mPlugInsManager;
    // A second, separate limit: a slot the controller knows may still have no place in the engine,
    // and that is a refusal.
    if (slot >= manager.GetSlotCount())
    {
        CLog::Log("preset", 4, "Slot ", slot, " has no engine place for instrument ", instrumentId);
        return false;
    }
    // The main processor plays the product's own instrument; the other
    // instruments' processors come with their descriptions.
    int32_t processorId = -1;
    if (instrumentId == ProductInstrumentIndex)
        for (const EngineProcessorDescription& description : manager.GetProcessorDescriptions())
            if (description.mIsMain)
                processorId = description.mProcessorId;
    if (processorId < 0)
    {
        CLog::Log("preset", 4, "No engine plays instrument ", instrumentId, " in slot ", slot,
                  ": the preset is not loaded");
        return false;
    }
    // Only the loading thread addresses the prepared table.
    if (!manager.PutProcessorInstanceInSlot(manager.IncomingSlot(slot), processorId, instrumentId))
    {
        CLog::Log("preset", 4, "The engine of instrument ", instrumentId, " could not be prepared for slot ", slot);
        return false;
    }
    ForgetConsoleParamNames(slot);
    // The record is touched only once the processor is ready, so each refusal above leaves the
    // slot as it was.
    SlotRecord& record = GetMutableSlotRecord(slot, alternate);
    record.swapNeeded = true;
    record.instrumentChanged = true;
    return true;
}

// Asks the host to read parameter titles and values again. The request goes out directly on the
// message thread, or when there is no message manager to post to; from other threads it is posted.
void BaseController::NotifyHostParameterSetChanged()
{
    // Captures nothing and takes the controller as an argument, so the same code serves the direct
    // call and the posted one, which must not rely on `this`. The handler is null as long as the
    // host has not set one.
    auto restart = [](BaseController& controller) {
        if (controller.componentHandler != nullptr)
            controller.componentHandler->restartComponent(Steinberg::Vst::kParamTitlesChanged |
                                                          Steinberg::Vst::kParamValuesChanged);
    };
    if (juce::MessageManager::existsAndIsCurrentThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        restart(*this);
        return;
    }
    // As in PushPresetDataToEngine, the weak pointer guards against a controller that is gone by
    // the time the call runs. With no manager it is empty from the start, and the posted call does
    // nothing.
    std::weak_ptr<PresetManager> manager = mPresetManager;
    juce::MessageManager::callAsync([manager, restart] {
        if (const std::shared_ptr<PresetManager> live = manager.lock())
            restart(live->GetController());
    });
}

} // namespace Vellmar::WrapperLib
