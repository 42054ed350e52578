#pragma once

#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <cstdint>

namespace Vellmar::WrapperLib {

// The controller's view of the descriptor tables. Lookups take the instrument
// id of the slot that the identifier names. Any thread once loading is done.
class InstrumentParamDescProxy
{
public:
    // Writes slot = (id without bit 31) / 1000000; false (and a log) when slot >= mSlotNb.
    bool GetSlotIdFromParamId(uint32_t fullId, uint32_t& outSlotId) const;
    // mDefaultDescriptor for a slot out of range or an unknown instrument.
    const ParamDescriptor& GetDescriptorFromParamId(uint32_t fullId, uint32_t instrumentId) const;

    uint32_t mSlotNb = kControllerSlotCount;
    ParamDescriptor mDefaultDescriptor;
};

} // namespace Vellmar::WrapperLib
