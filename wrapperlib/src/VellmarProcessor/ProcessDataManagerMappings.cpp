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
    // Without a block reserved at the first point, no entry of the queue is written.
    if (state.dropped || mController == nullptr || (point != 0 && !state.reserved))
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
    // Room for every point's entries is taken at the first point: a queue
    // that does not fit drops its mapping entries at every point.
    if (point == 0) {
        const std::optional<uint32_t> block = engine.ReserveParameterChanges(static_cast<uint32_t>(points) * kept);
        if (!block) {
            const EngineParamDescriptor* source = mController->GetEngineParamDescriptor(sourceId);
            AudioThreadLog::Log("process", 4, "too many param messages in input, overflow, mappable param ",
                                source ? source->mName : std::string_view(), " ignored");
            state.dropped = true;
            return;
        }
        state.reserved = true;
        state.blockStart = *block;
        state.destinations = static_cast<uint32_t>(kept);
    }
    for (uint32_t i = 0; i < mMappingChanges.size(); ++i) {
        uint32_t destination = static_cast<uint32_t>(mMappingChanges[i].first);
        float sent = mMappingChanges[i].second;
        const EngineParamDescriptor* descriptor = mController->GetEngineParamDescriptor(destination);
        if (!descriptor->IsTransmitted()) {
            destination = static_cast<uint32_t>(descriptor->mReversedLinkMaster);
            sent = 1.0f - sent;
            descriptor = mController->GetEngineParamDescriptor(destination);
            if (descriptor == nullptr || !descriptor->IsTransmitted())
                continue;
        }
        UpdateSlotValueCache(destination, sent);
        // A destination beyond those of the first point has no row in the block.
        ParameterPacket packet;
        if (i >= state.destinations || !handler.CreateParameterPacket(*descriptor, sent, packet))
            continue;
        packet.mSampleOffset = offset;
        engine.ParameterChanges()[state.blockStart + i * static_cast<uint32_t>(points) + static_cast<uint32_t>(point)] =
            packet;
        // A destination the pre-processor shares reaches it too, as an editor
        // value does; the copy goes after the block, whose rows hold one
        // destination each, so the rebufferizer's groups stay whole.
        if (descriptor->mPreProcessorParamIndex >= 0)
            engine.PushParameterChange(
                {static_cast<uint32_t>(descriptor->mPreProcessorParamIndex), offset, packet.mValue});
    }
}

void ProcessDataManager::FinishMappedDestinations(ProcessDataWithBuffers& engine, const MappingPointState& state)
{
    // Places no point wrote (a point that failed to read, a packet the handler
    // refused, a destination a later point did not yield) would reach the
    // engine as changes of no parameter; dropping them keeps each
    // destination's points next to each other.
    if (state.reserved)
        engine.DropUnwrittenParameterChanges(state.blockStart);
}

} // namespace Vellmar::WrapperLib
