// Slot re-notification and slot exchange: what happens when a preset load
// ends. Values that must survive are carried into the loaded table set, the
// loaded set becomes the current one with the engine it brought, and every
// listener of the slot hears the slot's values again.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/SamplesManager.h"

#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace Vellmar::WrapperLib {

namespace {

constexpr size_t kWellKnownPresetLoading = 4;

} // namespace

void BaseController::MarkSlotAndRenotify(uint32_t slot, int32_t type, CompletionCallback callback)
{
    if (slot < kControllerSlotCount) {
        mSlotRecords[slot].needsNotify = true;
        if (slot == 0)
            mSlotRecords[1].needsNotify = mSlotRecords[2].needsNotify = true;
    }
    RenotifySlots(slot, type, callback);
}

void BaseController::RenotifySlots(uint32_t slot, int32_t type, CompletionCallback callback)
{
    if (slot == 0 || slot == kNoParamId) {
        for (uint32_t i = 0; i < kControllerSlotCount; ++i) {
            if (mSlotRecords[i].needsNotify && mSlotRecords[i].mInstrumentId != 0) {
                NotifySlotParams(i, type, {});
                callback();
            }
        }
    } else if (slot < kControllerSlotCount && mSlotRecords[slot].needsNotify) {
        NotifySlotParams(slot, type, {});
        callback();
    }
    if (type == ToInt(NotificationType::PresetLoaded)) {
        OnSlotPresetLoaded(slot);
        SetPresetLoadingFinished(slot);
    }
}

void BaseController::NotifySlotParams(uint32_t slot, int32_t type, CompletionCallback callback)
{
    if (slot >= kControllerSlotCount)
        return;
    SlotRecord& record = mSlotRecords[slot];

    // A part's listeners see "PresetLoading" at 1 around the notifications.
    std::optional<uint32_t> presetLoading;
    if (slot != 0 && !mRestoringState && mParameterRegistry)
        presetLoading = mParameterRegistry->GetWellKnownParamId(kWellKnownPresetLoading, slot);
    if (presetLoading) {
        CLog::Log("gui", 2, "[Controller] set param PresetLoading to 1");
        PerformEdit(ToInt(EditSource::MappingManager), *presetLoading, ParamValue(1.0f));
    }
    record.needsNotify = false;

    const InstrumentParamDesc* table = FindInstrumentParamDesc(record.mInstrumentId);
    if (record.mInstrumentId != 0 && table && mParameterRegistry) {
        const uint32_t base = slot * kSlotIdStride;
        for (size_t i = 0; i < table->mInternalParamDescriptors.size(); ++i) {
            const ParamDescriptor& descriptor = table->mInternalParamDescriptors[i];
            InternalParam* parameter =
                mParameterRegistry->GetInternalParam(kInternalParamBit | (base + static_cast<uint32_t>(i)));
            if (!parameter || descriptor.HasFlag(IgnoreOnLoad))
                continue;
            if (descriptor.HasFlag(OptimizeLoad) && !parameter->HasPendingChange())
                continue;
            if (type == ToInt(NotificationType::PresetLoaded) && !descriptor.HasFlag(SavedInPreset) &&
                !(mInitialized && mRestoringState && descriptor.HasFlag(SavedInState)))
                continue;
            parameter->NotifyStoredValue(type);
        }

        callback();

        for (size_t i = 0; i < table->mVstParamDescriptors.size(); ++i) {
            const ParamDescriptor& descriptor = table->mVstParamDescriptors[i];
            VstParam* parameter = mParameterRegistry->GetVstParam(base + static_cast<uint32_t>(i));
            if (!parameter || descriptor.HasFlag(IgnoreOnLoad))
                continue;
            if (type == ToInt(NotificationType::PresetLoaded) && !descriptor.HasFlag(SavedInPreset))
                continue;
            if ((type == ToInt(NotificationType::PresetLoaded) || type == ToInt(NotificationType::ChangedOnly)) &&
                descriptor.HasFlag(OptimizeLoad) && !parameter->HasPendingChange())
                continue;
            parameter->NotifyStoredValue(type);
        }
    }

    if (presetLoading) {
        CLog::Log("gui", 2, "[Controller] set param PresetLoading to 0");
        PerformEdit(ToInt(EditSource::MappingManager), *presetLoading, ParamValue(0.0f));
    }
}

void BaseController::CarryOverValues(uint32_t slot)
{
    if (slot >= kControllerSlotCount || !mParameterRegistry)
        return;
    const uint32_t current = mSlotRecords[slot].mInstrumentId;
    if (current == 0 || current != mAltSlotRecords[slot].mInstrumentId)
        return;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(current);
    if (!table)
        return;
    ParameterRegistry::SlotRecord& playing = mParameterRegistry->GetSlotRecord(slot, false);
    ParameterRegistry::SlotRecord& incoming = mParameterRegistry->GetSlotRecord(slot, true);
    auto pairOf = [&](uint32_t localId) -> std::pair<BaseParameter*, BaseParameter*> {
        const uint32_t index = localId & ~kInternalParamBit;
        if ((localId & kInternalParamBit) != 0) {
            if (index < playing.mInternalParameters.size() && index < incoming.mInternalParameters.size())
                return {&playing.mInternalParameters[index], &incoming.mInternalParameters[index]};
        } else if (slot != 0) {
            if (index < playing.mVstParams.size() && index < incoming.mVstParams.size())
                return {playing.mVstParams[index].get(), incoming.mVstParams[index].get()};
        } else if (index < playing.mHostParams.size() && index < incoming.mHostParams.size()) {
            return {playing.mHostParams[index], incoming.mHostParams[index]};
        }
        return {nullptr, nullptr};
    };
    for (uint32_t localId : table->mCarryOverEqualValueIds) {
        auto [from, to] = pairOf(localId);
        if (from && to && !from->HasPendingChange() && from->GetValue() == to->GetValue())
            to->ClearPendingChange();
    }
    for (uint32_t localId : table->mCarryOverKeptIds) {
        auto [from, to] = pairOf(localId);
        if (from && to)
            to->CarryValueFrom(*from);
    }
    if (!mRestoringState) {
        for (uint32_t localId : table->mCarryOverKeptUnlessRestoringIds) {
            auto [from, to] = pairOf(localId);
            if (from && to)
                to->CarryValueFrom(*from);
        }
    }
}

void BaseController::SwapSlotTables(uint32_t slot, int32_t mode)
{
    if (slot >= kControllerSlotCount)
        return;
    const bool noTransition = !mPlugInsManager || mPlugInsManager->mTransitionKind == 0;
    const bool smooth = mPlugInsManager && mPlugInsManager->mTransitionKind != 0 && mProcessStarted.load();

    if (slot == 0 && mProcessDataManager)
        DiscardSlotQueues(0, noTransition);
    if (mode != 0)
        ExchangeSlotRecords(slot);

    SlotRecord& record = mSlotRecords[slot];
    if (record.swapNeeded) {
        record.swapNeeded = false;
        if (mPlugInsManager) {
            PlugInsManager& manager = *mPlugInsManager;
            if (!smooth && slot < manager.GetSlotCount()) {
                {
                    // The audio thread renders the active entry under the slot lock.
                    const ScopedSlotLock lock(&manager, slot);
                    SwapSlotEntries(manager.IncomingSlot(slot), manager.ActiveSlot(slot));
                }
                if (manager.IncomingSlot(slot).HasEngine()) {
                    SlotEntry retired = std::move(manager.IncomingSlot(slot));
                    manager.AddToCacheOrDestroy(retired);
                }
            } else if (smooth) {
                // Swapped in by the audio thread later: it must already play the loaded values.
                BindPreparedEngine(slot);
            }
            // The engine still playing a smooth transition keeps its values while it fades out;
            // DeliverLoadedValues binds the incoming one once it is active.
            if (!smooth && slot < manager.GetSlotCount() && manager.ActiveSlot(slot).HasEngine())
                BindSlotEngineStreams(slot);
        }
    }

    if (slot != 0) {
        if (mProcessDataManager)
            DiscardSlotQueues(slot, noTransition);
        SetSlotActive(static_cast<int>(slot), record.mInstrumentId);
        OnPartSlotExchanged(slot);
    }

    if (record.instrumentChanged) {
        record.instrumentChanged = false;
        SwapSlotMappings(slot);
    }
}

void BaseController::ExchangeSlotRecords(uint32_t slot)
{
    if (slot >= kControllerSlotCount)
        return;
    SlotRecord& current = mSlotRecords[slot];
    SlotRecord& loaded = mAltSlotRecords[slot];

    const bool sameInstrument = current.mInstrumentId == loaded.mInstrumentId;
    if (!sameInstrument) {
        ClearSlotMappings(slot);
        ReleaseSlotBehaviours(slot);
    }
    if (slot != 0) {
        // The part's behaviours, samples manager and engine cache go with the
        // old instrument. Only the same instrument's manager takes over the
        // old one's listeners; after a change they hear the old one's deletion.
        current.mParamActions.clear();
        SamplesManager::ReleaseReplaced(std::move(current.mSamplesManager),
                                        sameInstrument ? loaded.mSamplesManager : nullptr);
        current.mEngineCache.reset();
    }

    if (mParameterNotifier)
        mParameterNotifier->MergeAlternateListeners(slot);
    // Identifier tables and parameter lists of both sets.
    if (mParameterRegistry)
        mParameterRegistry->SwapSlotTables(slot);

    if (slot != 0) {
        std::swap(current.mParamActions, loaded.mParamActions);
        std::swap(current.mSamplesManager, loaded.mSamplesManager);
        std::swap(current.mEngineCache, loaded.mEngineCache);
        std::swap(current.mPreferences, loaded.mPreferences);
        RegisterNewSamplesManager(current.mSamplesManager);
    }
    // The audio thread reads the current id; an equal pair is left unwritten.
    if (current.mInstrumentId != loaded.mInstrumentId)
        std::swap(current.mInstrumentId, loaded.mInstrumentId);
    std::swap(current.swapNeeded, loaded.swapNeeded);
    std::swap(current.instrumentChanged, loaded.instrumentChanged);
}

// ---- Operations of neighbouring subsystems ----

void BaseController::SetPresetLoadingFinished(uint32_t slot)
{
    mPresetLoading = false;
    if (mPresetManager)
        mPresetManager->SetPresetLoading(false, slot);
}

void BaseController::ReleaseSlotBehaviours(uint32_t slot)
{
    if (slot >= kControllerSlotCount)
        return;
    // The loaded instrument's locks and links were built into the alternate
    // record: they become current, the old instrument's go.
    SlotRecord& current = mSlotRecords[slot];
    SlotRecord& loaded = mAltSlotRecords[slot];
    if (current.mInstrumentId != 0) {
        SavePrefFileParams(static_cast<int>(slot));
        // The main editor and its images stay: slot 0 is the editor itself.
        if (slot != 0) {
            if (mPresetManager)
                mPresetManager->OnPartReplaced(slot);
            // The preset loader's worker hands the editor's close to the message thread.
            if (juce::MessageManager::existsAndIsCurrentThread())
                ClosePartSlotGui(slot);
            else
                PostWhileAlive([this, slot] { ClosePartSlotGui(slot); });
        }
    }
    current.mPresetLocks.clear();
    current.mLinkedParams.clear();
    std::swap(current.mPresetLocks, loaded.mPresetLocks);
    std::swap(current.mLinkedParams, loaded.mLinkedParams);
}

// What was queued for the slot's old engine (editor values, data blocks,
// preset values, forwarded values, and MIDI unless a transition carries it
// over) never reaches the new one. The audio thread consumes these queues
// under the slot lock, so they are emptied under it. The queues back to the
// controller stay with the message thread's timer, their one consumer (this
// may run on the preset loader's thread).
void BaseController::DiscardSlotQueues(uint32_t slot, bool noTransition)
{
    if (!mProcessDataManager)
        return;
    ScopedSlotLock lock(mPlugInsManager.get(), slot);
    mProcessDataManager->ClearSlotInputQueues(slot, noTransition);
}

} // namespace Vellmar::WrapperLib
