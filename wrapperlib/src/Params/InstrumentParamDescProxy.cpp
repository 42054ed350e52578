/*
 * Splits a full parameter id into slot and local id, refuses slots from mSlotNb up with a log, and
 * passes the rest to the descriptor tables.
 */
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

bool InstrumentParamDescProxy::GetSlotIdFromParamId(uint32_t fullId, uint32_t& outSlotId) const
{
    // Written before the check, so a refused id still reports its slot: 3000000 gives 3.
    outSlotId = GetSlotFromParamId(fullId);
    if (outSlotId < mSlotNb)
        return true;
    CLOG_TRACE("internal", 4, "out of range slot id ", CLOG_VALUE(outSlotId), CLOG_VALUE(mSlotNb));
    return false;
}

const ParamDescriptor& InstrumentParamDescProxy::GetDescriptorFromParamId(uint32_t fullId, uint32_t instrumentId) const
{
    const uint32_t slot = GetSlotFromParamId(fullId);
    if (slot >= mSlotNb) {
        CLog::Log("internal", 4, "out of range param id ", fullId, ". Deduced slot id :", slot);
        return mDefaultDescriptor;
    }
    return InstrumentParamDescArray::GetDescriptorFromSlot(*this, instrumentId, GetLocalParamId(fullId));
}

std::string GetSlotParamName(uint32_t slot, const std::string& name)
{
    // GetParamIdFromName reads both forms back.
    return slot == 0 ? name : "_Slot" + std::to_string(slot) + "_" + name;
}

} // namespace Vellmar::WrapperLib
