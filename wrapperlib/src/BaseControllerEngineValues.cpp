// Engine values to the controller: stream parameters bound to the feedback
// streams of the process data manager.
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <set>

namespace Vellmar::WrapperLib {

// Packs the slot and stream index as eight raw bytes, so the value is data and not a float. A
// reader has to check the size before copying the bytes back into a handle.
ParamValue BaseController::StreamHandleValue(uint32_t slot, uint32_t streamId)
{
    const ProcessDataManager::FeedbackStreamHandle handle{slot, streamId};
    static_assert(sizeof handle == 8);
    return ParamValue(&handle, sizeof handle);
}

void BaseController::BindEngineStreams(uint32_t instrumentId, uint32_t slot)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (table == nullptr)
        return;
    std::set<int32_t> ids;
    // Without a process data manager the count is 0, so the range test at the end of the loop lets
    // no stream be bound.
    const size_t streams = mProcessDataManager ? mProcessDataManager->GetFeedbackStreamCount(slot) : 0;
    for (const uint32_t entry : table->mStreamParamIds)
    {
        const bool internal = InternalParamIds::IsInternalParam(entry);
        const uint32_t index = entry & ~kInternalParamBit;
        const auto& descriptors = internal ? table->mInternalParamDescriptors : table->mVstParamDescriptors;
        const ParamDescriptor& descriptor = index < descriptors.size() ? descriptors[index] : table->mDefaultDescriptor;
        // With streams 0 and 0 the first insert succeeds and the second one reports false and
        // throws. Entries handled before the duplicate have already been bound by then.
        if (!ids.insert(descriptor.mStream).second)
            throw CException("Multiple streams define the same id for their \"stream\" attribute.",
                             "wrapperlib/src/BaseControllerEngineValues.cpp", __LINE__);
        // Local index 2 of slot 1 becomes 1000002, with bit 31 added for an internal parameter.
        const uint32_t id = (internal ? kInternalParamBit : 0u) | (slot * 1000000u + index);
        if (index >= descriptors.size() || !mParameterRegistry || mParameterRegistry->FindParamInterface(id) == nullptr)
        {
            CLog::Log("parameters", 4, "Can't send engine value to controller: param ", static_cast<int32_t>(entry),
                      " doesn't exist in slot ", slot);
            // One missing parameter ends the binding for the slot: earlier entries keep their
            // handles and later ones are not reached.
            return;
        }
        if (descriptor.mStream >= 0 && static_cast<size_t>(descriptor.mStream) < streams)
            PerformEditFromMessage(3, static_cast<int32_t>(id),
                                   StreamHandleValue(slot, static_cast<uint32_t>(descriptor.mStream)));
    }
}

void BaseController::UnbindEngineStreams(uint32_t instrumentId, uint32_t slot)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (table == nullptr || !mParameterRegistry)
        return;
    const uint64_t zero = 0;
    // The zero value has the size of a handle and reads back as slot 0, index 0. Here a parameter
    // absent from the registry is merely skipped, whereas binding stops at it.
    for (const uint32_t entry : table->mStreamParamIds)
    {
        const uint32_t id = kInternalParamBit | (slot * 1000000u + (entry & ~kInternalParamBit));
        if (mParameterRegistry->FindParamInterface(id) != nullptr)
            PerformEditFromMessage(3, static_cast<int32_t>(id), ParamValue(&zero, sizeof zero));
    }
}

}  // namespace Vellmar::WrapperLib
