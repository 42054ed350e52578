// Slot tables and preset loads: the preset manager's creation, the table set
// a thread addresses, the carry-over, exchange and re-notification that end
// a preset load, and the loaded values' way to the engine.
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>

namespace Vellmar::WrapperLib {

namespace {

// The live parameter of a local position in one set's record: internal
// (bit 31), slot 0's host parameters, or a part's own.
BaseParameter* ParameterOf(ParameterRegistry::SlotRecord& record, uint32_t slot, uint32_t localId)
{
    // The index is checked against the chosen container, and a position beyond its end gives null.
    // Callers that take ids from a descriptor table must therefore test the result.
    const uint32_t index = InternalParamIds::GetParamIndex(localId);
    if (InternalParamIds::IsInternalParam(localId))
        return index < record.mInternalParameters.size() ? &record.mInternalParameters[index] : nullptr;
    if (slot == 0)
        return index < record.mHostParams.size() ? record.mHostParams[index] : nullptr;
    return index < record.mVstParams.size() ? record.mVstParams[index].get() : nullptr;
}

void CopyLoaded(BaseParameter& current, const BaseParameter& loaded)
{
    // Has to be worked out before the value is copied, since afterwards both values would compare
    // equal. Going from 0.2 to a loaded 0.5 marks a change; 0.5 over 0.5 does so only if the
    // loaded parameter was already marked.
    const bool pending = loaded.HasPendingChange() || !(current.GetValue() == loaded.GetValue());
    // Source 1: a VstParam stores the value into the SDK parameter without notifying.
    current.SetValue(loaded.GetValue(), 1, 0);
    current.SetPendingChange(pending);
}

} // namespace

// The selector is installed only if the parameter registry exists by now, so the registry has to
// be created first.
void BaseController::CreatePresetManager()
{
    mPresetManager = std::make_shared<PresetManager>(*this);
    mPresetManager->mPresetRootPath = DuveZezorizIdo::GetPresetRootPath();
    if (mParameterRegistry)
    {
        // A weak pointer keeps the registry from holding the preset manager alive. Once the
        // manager is gone the selector answers false.
        std::weak_ptr<PresetManager> manager = mPresetManager;
        mParameterRegistry->SetActiveSetSelector([manager] {
            // Threads other than the loader's worker get false here, even while a load is filling
            // the alternate tables. The worker gets true only while the manager reports table 1.
            if (!AsyncPresetLoader::IsWorkerThread())
                return false;
            const std::shared_ptr<PresetManager> live = manager.lock();
            return live && live->GetActiveSlotTable() == 1;
        });
    }
}

int32_t BaseController::GetActiveSlotTable() const
{
    return mPresetManager ? mPresetManager->GetActiveSlotTable() : 0;
}

void BaseController::CreateVstParametersForSlot(uint32_t slot, uint32_t instrumentId)
{
    if (slot >= static_cast<uint32_t>(kSlotCount) || !mParameterRegistry)
        return;
    mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrumentId));
    // The id is written to the record set the preset manager reports as active, with table 1
    // meaning the alternate one.
    GetMutableSlotRecord(slot, GetActiveSlotTable() == 1).mInstrumentId = instrumentId;
}

// Adjusts the loaded tables before they are exchanged, and only if both sets hold the same
// non-zero instrument; local ids of different instruments would not refer to the same parameters.
void BaseController::CarryOverValues(uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(kSlotCount) || !mParameterRegistry)
        return;
    ParameterRegistry::SlotRecord& current = mParameterRegistry->GetMutableSlotRecord(slot, false);
    ParameterRegistry::SlotRecord& loaded = mParameterRegistry->GetMutableSlotRecord(slot, true);
    if (current.mInstrumentId == 0 || current.mInstrumentId != loaded.mInstrumentId)
        return;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(static_cast<uint32_t>(current.mInstrumentId));
    if (table == nullptr)
        return;
    // For these ids an unchanged value loses its pending mark, so NotifySlotParams can leave the
    // parameter out if it is flagged OptimizeLoad. A change still pending on the current side
    // keeps the mark.
    for (uint32_t localId : table->mCarryOverEqualIds)
    {
        BaseParameter* from = ParameterOf(current, slot, localId);
        BaseParameter* to = ParameterOf(loaded, slot, localId);
        if (from != nullptr && to != nullptr && !from->HasPendingChange() && from->GetValue() == to->GetValue())
            to->SetPendingChange(false);
    }
    // For kept ids the direction is reversed: the current value and its pending mark overwrite
    // what the preset loaded.
    auto keep = [&](const std::vector<uint32_t>& ids) {
        for (uint32_t localId : ids)
        {
            BaseParameter* from = ParameterOf(current, slot, localId);
            BaseParameter* to = ParameterOf(loaded, slot, localId);
            if (from == nullptr || to == nullptr)
                continue;
            to->SetValue(from->GetValue(), 1, 0);
            to->SetPendingChange(from->HasPendingChange());
        }
    };
    keep(table->mCarryOverKeptIds);
    // While a state is being restored the stored values win for this second list, so it is applied
    // only to ordinary loads.
    if (!mRestoringState)
        keep(table->mCarryOverKeptUnlessRestoringIds);
}

// Makes the loaded set current in one of two ways. With the same instrument the values are copied
// into the existing objects; with another instrument whole tables change places, which slot 0 does
// not allow.
void BaseController::ExchangeSlotRecords(uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(kSlotCount) || !mParameterRegistry)
        return;
    SlotRecord& current = mSlotRecords[slot];
    SlotRecord& loaded = mAltSlotRecords[slot];
    ParameterRegistry::SlotRecord& currentTables = mParameterRegistry->GetMutableSlotRecord(slot, false);
    ParameterRegistry::SlotRecord& loadedTables = mParameterRegistry->GetMutableSlotRecord(slot, true);
    if (currentTables.mInstrumentId == loadedTables.mInstrumentId)
    {
        // Same instrument: the loaded values move into the current objects,
        // which keep their listeners, their identifier rows and (slot 0)
        // their place in the host's parameter container.
        for (size_t i = 0; i < currentTables.mInternalParameters.size() && i < loadedTables.mInternalParameters.size(); ++i)
            CopyLoaded(currentTables.mInternalParameters[i], loadedTables.mInternalParameters[i]);
        // The container has to match the one ParameterOf picks for this slot, and the smaller size
        // keeps the index in range on both sides.
        const uint32_t count = static_cast<uint32_t>(
            slot == 0 ? std::min(currentTables.mHostParams.size(), loadedTables.mHostParams.size())
                      : std::min(currentTables.mVstParams.size(), loadedTables.mVstParams.size()));
        for (uint32_t i = 0; i < count; ++i)
            CopyLoaded(*ParameterOf(currentTables, slot, i), *ParameterOf(loadedTables, slot, i));
    }
    else if (slot == 0)
    {
        // The host holds slot 0's parameter objects: another main instrument
        // is loaded synchronously, never exchanged under the host.
        CLog::Log("preset", 4, "Slot 0 cannot take instrument ", loadedTables.mInstrumentId,
                  " asynchronously: exchange refused");
        // Leaves before the listener merge and the flag swaps below, so a refused exchange keeps
        // slot 0's parameters and instrument as they were.
        return;
    }
    else
    {
        // The outgoing instrument's actions, samples manager and engine cache are dropped first.
        // Otherwise the swaps below would park them in the alternate record, where they would live
        // on.
        current.mParamActions.clear();
        current.mSamplesManager.reset();
        current.mEngineCache.reset();
        mParameterRegistry->SwapSlotTables(slot);
        std::swap(current.mParamActions, loaded.mParamActions);
        std::swap(current.mSamplesManager, loaded.mSamplesManager);
        std::swap(current.mEngineCache, loaded.mEngineCache);
        std::swap(current.mPreferences, loaded.mPreferences);
        std::swap(current.mInstrumentId, loaded.mInstrumentId);
    }
    if (mParameterNotifier)
        mParameterNotifier->MergeAlternateListeners(slot);
    // The flags were set on the loaded side, and SwapSlotTables reads them from the current record
    // right after this method.
    std::swap(current.swapNeeded, loaded.swapNeeded);
    std::swap(current.instrumentChanged, loaded.instrumentChanged);
}

// Mode 0 skips the exchange and only completes the remaining steps on the current record. The
// instrument id is read after the exchange, so the slot is activated with the newly loaded
// instrument.
void BaseController::SwapSlotTables(uint32_t slot, int32_t mode)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return;
    if (mode != 0)
        ExchangeSlotRecords(slot);
    SlotRecord& current = mSlotRecords[slot];
    if (current.swapNeeded)
    {
        // Installing a prepared engine belongs to the engine-swap path; a
        // preset of this product keeps the slot's engine.
        current.swapNeeded = false;
        CLog::Log("preset", 1, "Slot ", slot, ": the loaded preset keeps the slot's engine");
    }
    if (slot != 0)
        SetSlotActive(static_cast<int>(slot), current.mInstrumentId);
    current.instrumentChanged = false;
}

// Slot 0 marks the records of all slots, so loading it makes RenotifySlots go through every slot
// that has an instrument. Slot 3 marks only itself.
void BaseController::MarkSlotAndRenotify(uint32_t slot, int32_t type, const std::function<void()>& callback)
{
    if (slot < static_cast<uint32_t>(kSlotCount))
        mSlotRecords[slot].needsNotify = true;
    if (slot == 0)
        for (SlotRecord& record : mSlotRecords)
            record.needsNotify = true;
    RenotifySlots(slot, type, callback);
}

void BaseController::RenotifySlots(uint32_t slot, int32_t type, const std::function<void()>& callback)
{
    // Both 0 and 0xFFFFFFFF address all slots, but only those marked and holding an instrument are
    // notified. The callback runs once per notified slot.
    if (slot == 0 || slot == 0xFFFFFFFFu)
    {
        for (uint32_t i = 0; i < static_cast<uint32_t>(kSlotCount); ++i)
            if (mSlotRecords[i].needsNotify && mSlotRecords[i].mInstrumentId != 0)
            {
                // The callback is not handed down, because NotifySlotParams would run it between
                // the internal and the host parameters and not after the whole slot.
                NotifySlotParams(i, type, {});
                if (callback)
                    callback();
            }
    }
    else if (slot < static_cast<uint32_t>(kSlotCount) && mSlotRecords[slot].needsNotify)
    {
        NotifySlotParams(slot, type, {});
        if (callback)
            callback();
    }
    // Type 4 ends a preset load. This part runs even if no slot was marked, so the manager's
    // loading state is cleared in that case too.
    if (type == 4)
    {
        OnSlotPresetLoaded(slot);
        if (mPresetManager)
            mPresetManager->SetPresetLoading(false, slot);
    }
}

void BaseController::NotifySlotParams(uint32_t slot, int32_t type, const std::function<void()>& callback)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return;
    std::optional<uint32_t> pulseId;
    // The id is looked up once and serves both ends of the pulse, so a 1 is followed by a 0 for
    // the same parameter. Slot 0 and state restores have no pulse.
    if (slot != 0 && !mRestoringState && mParameterRegistry)
        pulseId = mParameterRegistry->GetWellKnownParamId(4, slot);
    if (pulseId)
    {
        CLog::Log("gui", 2, "[Controller] set param PresetLoading to 1");
        PerformEdit(8, *pulseId, ParamValue(1.0f));
    }
    SlotRecord& record = mSlotRecords[slot];
    // Reset before the listeners are called, so a mark set again during the notifications is kept
    // for the next round.
    record.needsNotify = false;
    const InstrumentParamDesc* table =
        record.mInstrumentId != 0 && mParameterRegistry && mParameterNotifier ? FindInstrumentParamDesc(record.mInstrumentId) : nullptr;
    if (table != nullptr)
    {
        ParameterRegistry::SlotRecord& tables = mParameterRegistry->GetMutableSlotRecord(slot, false);
        auto notify = [&](BaseParameter& parameter) {
            mParameterNotifier->NotifyParamChanged(parameter.GetId(), parameter.GetValue(), type);
            parameter.SetPendingChange(false);
        };
        for (size_t i = 0; i < table->mInternalParamDescriptors.size(); ++i)
        {
            const ParamDescriptor& d = table->mInternalParamDescriptors[i];
            BaseParameter* parameter = ParameterOf(tables, slot, kInternalParamBit | static_cast<uint32_t>(i));
            if (parameter == nullptr || d.HasFlag(IgnoreOnLoad))
                continue;
            // Internal parameters with OptimizeLoad are skipped when unchanged whatever the type;
            // the host parameters below apply this only to types 4 and 1.
            if (d.HasFlag(OptimizeLoad) && !parameter->HasPendingChange())
                continue;
            // A parameter saved only in the state is left out after a preset load, but it is
            // notified when an initialised controller is restoring its state.
            if (type == 4 && !d.HasFlag(SavedInPreset) && !(mInitialized && mRestoringState && d.HasFlag(SavedInState)))
                continue;
            notify(*parameter);
        }
        // Runs once the internal parameters have been notified and before the host parameters
        // follow. Without a table it runs in the else branch, so a given callback is called
        // exactly once either way.
        if (callback)
            callback();
        for (size_t i = 0; i < table->mVstParamDescriptors.size(); ++i)
        {
            const ParamDescriptor& d = table->mVstParamDescriptors[i];
            BaseParameter* parameter = ParameterOf(tables, slot, static_cast<uint32_t>(i));
            if (parameter == nullptr || d.HasFlag(IgnoreOnLoad))
                continue;
            if (type == 4 && !d.HasFlag(SavedInPreset))
                continue;
            if ((type == 4 || type == 1) && d.HasFlag(OptimizeLoad) && !parameter->HasPendingChange())
                continue;
            notify(*parameter);
        }
    }
    else if (callback)
        callback();
    if (pulseId)
    {
        CLog::Log("gui", 2, "[Controller] set param PresetLoading to 0");
        PerformEdit(8, *pulseId, ParamValue(0.0f));
    }
}

bool BaseController::PushPresetValuesToEngine(uint32_t slot, const std::vector<std::pair<uint32_t, float>>& values)
{
    if (!mProcessDataManager || !mProcessDataManager->IsSetUp())
        return true; // no engine yet: processing set-up sends the parameters' values
    size_t refused = 0;
    // A refused value does not stop the loop, so later values still get their chance. If 2 of 10
    // are refused, 8 are sent, the log names 2 and the result is false.
    for (const auto& [id, value] : values)
        if (!mProcessDataManager->PushPresetValue(slot, id, value))
            ++refused;
    if (refused != 0)
        CLog::Log("preset", 4, "Preset ring of slot ", slot, " full: ", refused, " values not sent");
    return refused == 0;
}

// Stores the value in the parameter first and then decides whether the engine hears of it. False
// means that the parameter was not found or that a push was refused; a value that needs no sending
// returns true.
bool BaseController::PerformEdit(int32_t source, uint32_t id, const ParamValue& value)
{
    if (!mParameterRegistry)
        return false;
    auto* parameter = dynamic_cast<BaseParameter*>(mParameterRegistry->FindParamInterface(id));
    if (parameter == nullptr)
        return false;
    parameter->SetValue(value, source, 2);
    // Values that are not floats, such as stream handles, stay on the controller side and are not
    // sent.
    if (!value.IsFloat() || !mProcessDataManager || !mProcessDataManager->IsSetUp())
        return true;
    const uint32_t slot = GetSlotFromParamId(id);
    const InstrumentParamDesc* table = FindInstrumentParamDesc(GetSlotInstrumentId(static_cast<int>(slot)));
    const uint32_t local = InternalParamIds::GetParamIndex(id) % kSlotIdStride;
    const auto* list = table == nullptr ? nullptr
                       : InternalParamIds::IsInternalParam(id) ? &table->mInternalParamDescriptors
                                                               : &table->mVstParamDescriptors;
    // Parameters without a descriptor, or whose descriptor is not marked as transmitted, are
    // finished once stored.
    if (list == nullptr || local >= list->size() || !(*list)[local].IsTransmitted())
        return true;
    const float normalized = value.GetFloat();
    // The loader's worker holds the loader's lock: it owns the preset ring.
    if (AsyncPresetLoader::IsWorkerThread())
        return mProcessDataManager->PushPresetValue(slot, id, normalized);
    // Asks for the message manager without creating one, so an edit made before or after its
    // lifetime does not bring it into being. On a thread that is neither the worker nor the
    // message thread the value is stored but not pushed, and the result is true.
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages != nullptr && messages->isThisTheMessageThread())
        return mProcessDataManager->PushParamDataToProcessorFromUIThread(id, &normalized, sizeof normalized);
    return true;
}

} // namespace Vellmar::WrapperLib
