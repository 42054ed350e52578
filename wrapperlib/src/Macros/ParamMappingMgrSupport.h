#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <cstdint>

namespace Vellmar::WrapperLib {

// Walks a descriptor set in declaration order: host parameters, then the
// internal ones (their local ids with bit 31 set).
template <typename Function>
void ForEachDescriptor(const InstrumentParamDesc& descriptors, Function&& function)
{
    for (size_t i = 0; i < descriptors.mVstParamDescriptors.size(); ++i)
        function(static_cast<uint32_t>(i), descriptors.mVstParamDescriptors[i]);
    for (size_t i = 0; i < descriptors.mInternalParamDescriptors.size(); ++i)
        function(static_cast<uint32_t>(i) | kInternalParamBit, descriptors.mInternalParamDescriptors[i]);
}

} // namespace Vellmar::WrapperLib
