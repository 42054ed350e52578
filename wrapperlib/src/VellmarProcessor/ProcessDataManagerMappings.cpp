// Macro and hardware mappings on the audio path: a mapping source's value at
// one point of a host queue becomes its destinations' values for the engine.
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"

namespace Vellmar::WrapperLib {

void ProcessDataManager::TakeMappingChanges(ParamMappingMgr& mappings)
{
    if (mappings.TakeMappingChanged()) {
        mMappingBaseValues.clear();
        mMappingChanges.clear();
        mMappingCache->Clear();
        if (IValueCacheMappings* states = mMappings.load(std::memory_order_acquire))
            states->ResetMappingStates();
    }
}

void ProcessDataManager::AddMappedDestinations(ParamMappingMgr& mappings, ProcessDataWithBuffers& engine,
                                               uint32_t sourceId, float value, int32_t offset, int32_t point,
                                               int32_t points, uint32_t slot, PlugInHandler& handler,
                                               MappingPointState& state)
{
    if (state.dropped || mController == nullptr)
        return;
    mMappingBaseValues.clear();
    mMappingChanges.clear();
    mMappingCache->Clear();
    mappings.CopyBaseValues(mMappingBaseValues);
    MappingValueArrays arrays;
    for (size_t s = 0; s < mValueCache.size(); ++s) {
        arrays.normal[s] = mValueCache[s].vst;
        arrays.internal[s] = mValueCache[s].internal;
    }
    mappings.ComputeMappedValues(static_cast<int32_t>(sourceId), ::ParamValue(value), arrays, mMappingChanges,
                                 mMappingBaseValues, *mMappingCache);
    // Only this slot's engine parameters (or their reversed-link masters).
    size_t kept = 0;
    for (const auto& [id, destinationValue] : mMappingChanges) {
        const uint32_t destination = static_cast<uint32_t>(id);
        if (GetSlotFromParamId(destination) != slot)
            continue;
        const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(destination);
        if (descriptor == nullptr || (!descriptor->IsTransmitted() && descriptor->mReversedLinkMaster < 0))
            continue;
        mMappingChanges[kept++] = {id, destinationValue};
    }
    mMappingChanges.resize(kept);
    if (kept == 0)
        return;
    // Room for every point's entries is checked at the first point: a queue
    // that does not fit drops its mapping entries at every point.
    if (point == 0 && engine.ParameterChangeRoom() < static_cast<uint32_t>(points) * kept) {
        const EngineParamDescriptor* source = mController->GetEngineParamDescriptor(sourceId);
        AudioThreadLog::Log("process", 4, "too many param messages in input, overflow, mappable param ",
                            source ? source->mName : std::string_view(), " ignored");
        state.dropped = true;
        return;
    }
    for (const auto& [id, destinationValue] : mMappingChanges) {
        uint32_t destination = static_cast<uint32_t>(id);
        float sent = destinationValue;
        const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(destination);
        if (!descriptor->IsTransmitted()) {
            destination = static_cast<uint32_t>(descriptor->mReversedLinkMaster);
            sent = 1.0f - destinationValue;
            descriptor = mController->GetEngineParamDescriptor(destination);
            if (descriptor == nullptr || !descriptor->IsTransmitted())
                continue;
        }
        UpdateSlotValueCache(destination, sent);
        AppendEnginePacket(engine, *descriptor, handler, sent, offset);
    }
}

} // namespace Vellmar::WrapperLib
