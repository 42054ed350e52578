// The engines hear a loaded preset: the slot is faded (or a running
// transition finished) before the load, the prepared engine of a smooth
// transition is bound and swapped in before the loaded values reach it, and
// after a load the slot's engines and behaviours receive the loaded values.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <array>

namespace Vellmar::WrapperLib {

namespace {

// Main instruments whose presets also name the part slots' engines.
bool NamesPartEngines(uint32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == 60;
}

}  // namespace

void BaseController::BindPreparedEngine(uint32_t slot)
{
    if (!mPlugInsManager || !mEngineBridge ||
        slot >= std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount) ||
        slot >= mPlugInsManager->GetSlotCount())
        return;
    SlotEntry& prepared = mPlugInsManager->IncomingSlot(slot);
    if (!prepared.HasEngine() || mSlotRecords[slot].mInstrumentId == 0)
        return;
    // The audio thread renders only the active entries, but the slot's
    // parameter views may be rebuilt for a new instrument: it skips the slot
    // meanwhile.
    const bool bound = WithSlotsLocked(slot, [&] {
        return mEngineBridge->BindSlot(*mPlugInsManager, slot, !mRestoringState, {}, false, &prepared);
    });
    if (!bound)
        CLog::Log("parameters", 4, "The prepared engine of slot ", slot, " was not bound completely");
}

void BaseController::RebindAfterLoad(uint32_t slot, bool engineSwapped)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return;
    if (!engineSwapped && !PushSlotParametersToEngines(slot, {}))
        CLog::Log("parameters", 4, "Not every engine of slot ", slot, " was bound after the load");
    RefreshSlotValueListeners(slot);
}

bool BaseController::BeginSlotLoad(uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(kSlotCount) || !mPlugInsManager || !mProcessStarted.load() || mRestoringState)
        return false;
    PlugInsManager& manager = *mPlugInsManager;
    if (manager.mTransitionKind == 0)
    {
        FadeSlotAndWait(slot);
        return true;
    }
    // No request is pending: the audio thread leaves the prepared table alone.
    for (uint32_t s = 0; s < manager.GetSlotCount(); ++s)
        manager.ReleaseIncomingSlot(s);
    // Under a transition mode only the outgoing sound fades; its end retires that engine.
    FadeSlotAndWait(slot);
    FinishEngineSwap();
    mSlotRecords[slot].fadeRequest.store(ToInt(FadeRequest::Idle));
    return false;
}

void BaseController::EndLoadFade(uint32_t slot)
{
    if (slot < static_cast<uint32_t>(kSlotCount))
        mSlotRecords[slot].fadeRequest.store(ToInt(FadeRequest::Idle));
}

bool BaseController::DeliverLoadedValues(uint32_t slot, const std::vector<std::pair<uint32_t, float>>& values)
{
    if (slot >= static_cast<uint32_t>(kSlotCount) || !mPlugInsManager)
        return PushPresetValuesToEngine(slot, values);
    PlugInsManager& manager = *mPlugInsManager;
    const uint32_t count = std::min<uint32_t>(manager.GetSlotCount(), kSlotCount);
    const uint32_t end = slot == 0 ? count : std::min(slot + 1, count);
    // SwapSlotTables leaves an engine prepared only for a smooth transition.
    std::array<bool, kSlotCount> flagged{};
    bool any = false;
    for (uint32_t s = slot; s < end; ++s)
    {
        flagged[s] = manager.IncomingSlot(s).HasEngine() && mSlotRecords[s].mInstrumentId != 0;
        any = any || flagged[s];
    }
    if (!any)
        return PushPresetValuesToEngine(slot, values);

    std::array<int32_t, kSlotCount> ids{};
    const bool partsNamed = NamesPartEngines(mSlotRecords[0].mInstrumentId);
    for (uint32_t s = slot; s < end; ++s)
        ids[s] = (s == slot || partsNamed) ? static_cast<int32_t>(mSlotRecords[s].mInstrumentId) : 0;
    if (!SwapFlaggedEngines(ids, flagged))
    {
        // No block took the request in time: the loaded engine goes in now, the audio thread skipping the slot.
        for (uint32_t s = slot; s < end; ++s)
        {
            if (!flagged[s] || !manager.IncomingSlot(s).HasEngine())
                continue;
            const ScopedSlotLock lock(&manager, s);
            SwapSlotEntries(manager.IncomingSlot(s), manager.ActiveSlot(s));
            mSlotRecords[s].previousEngineId = mSlotRecords[s].currentEngineId;
            mSlotRecords[s].currentEngineId = ids[s];
        }
    }
    // The replaced engine when the audio thread found the retired table busy, or after a direct swap.
    for (uint32_t s = 0; s < manager.GetSlotCount(); ++s)
        manager.ReleaseIncomingSlot(s);

    // The installed slot stays silent until it was locked and unlocked here.
    const bool delivered = WithSlotsLocked(slot, [&] { return PushPresetValuesToEngine(slot, values); });
    for (uint32_t s = slot; s < end; ++s)
        if (flagged[s])
            BindSlotEngineStreams(s);
    return delivered;
}

} // namespace Vellmar::WrapperLib
