// The engines hear a loaded preset: the prepared engine of a smooth
// transition is bound before it is swapped in, and after a load the slot's
// engines and behaviours receive the loaded values.
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/ControllerEngineBridge.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

void BaseController::BindPreparedEngine(uint32_t slot)
{
    if (!mPlugInsManager || !mEngineBridge ||
        slot >= std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount) ||
        slot >= mPlugInsManager->mIncomingSlots.size())
        return;
    SlotEntry& prepared = mPlugInsManager->mIncomingSlots[slot];
    if (!prepared.HasEngine() || mSlotRecords[slot].mInstrumentId == 0)
        return;
    // The audio thread renders only the active entries, but the slot's
    // parameter views may be rebuilt for a new instrument: it skips the slot
    // meanwhile.
    SetSlotsLocked(true, slot);
    bool bound = false;
    try
    {
        bound = mEngineBridge->BindSlot(*mPlugInsManager, slot, !mRestoringState, {}, false, &prepared);
    }
    catch (...)
    {
        SetSlotsLocked(false, slot);
        throw;
    }
    SetSlotsLocked(false, slot);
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

} // namespace Vellmar::WrapperLib
