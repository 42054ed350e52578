/*
 * Keeps one slot's own copy of the engine indexes and transmission, so that a binding never writes
 * to the shared descriptors. Reset copies the loaded values and sizes the tables; it has to come
 * first, because ids beyond those sizes are refused. Binding then overwrites entries by local id
 * and files the reverse direction, engine index to local id, in a sorted vector that the lookups
 * search by halves.
 */
#include "wrapperlib/src/Params/ParamEngineBinding.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

void ParamEngineBinding::Reset(uint32_t instrumentId)
{
    // Stored even when the instrument is unknown; the tables then stay empty and
    // GetParamIdFromEngineIndex stops at its own table check.
    mInstrumentId = instrumentId;
    mVst.clear();
    mInternal.clear();
    // The loaded indexes copied below are not filed here, so a reverse lookup finds only what was
    // bound since this reset.
    mLocalIdByEngineIndex.clear();
    const InstrumentParamDesc* table = FindInstrumentParamDesc(instrumentId);
    if (!table)
        return;
    auto fill = [](std::vector<Entry>& entries, const std::vector<ParamDescriptor>& descriptors) {
        entries.reserve(descriptors.size());
        for (const auto& d : descriptors)
            entries.push_back({d.mEngineParamIndex, d.mPreProcessorParamIndex, d.mTransmission});
    };
    fill(mVst, table->mVstParamDescriptors);
    fill(mInternal, table->mInternalParamDescriptors);
}

ParamEngineBinding::Entry* ParamEngineBinding::FindEntry(uint32_t localId, bool log)
{
    // Bit 31 picks the table: 0x80000005 is mInternal[5], while plain 5 is mVst[5].
    if (InternalParamIds::IsInternalParam(localId)) {
        const uint32_t param_index = InternalParamIds::GetParamIndex(localId);
        if (param_index < mInternal.size())
            return &mInternal[param_index];
        if (log)
            CLOG_TRACE("parameters", 4, "out of range internal param index ", CLOG_VALUE(param_index));
        return nullptr;
    }
    if (localId < mVst.size())
        return &mVst[localId];
    if (log)
        CLOG_TRACE("parameters", 4, "out of range vst param index ", CLog::Named("inParamId", localId));
    return nullptr;
}

const ParamEngineBinding::Entry* ParamEngineBinding::FindEntry(uint32_t localId) const
{
    // Casting const away is sound here because the other overload only reads; passing false keeps
    // these lookups from logging.
    return const_cast<ParamEngineBinding*>(this)->FindEntry(localId, false);
}

bool ParamEngineBinding::SetDescriptorPlugInsBinding(uint32_t localId, std::optional<uint32_t> preProcessorIndex,
                                                     int32_t engineIndex)
{
    Entry* entry = FindEntry(localId, true);
    if (!entry)
        return false;
    entry->engineIndex = engineIndex;
    // Without a new pre-processor index the entry keeps the one it had, loaded or bound earlier.
    if (preProcessorIndex)
        entry->preProcessorIndex = preProcessorIndex;
    // Engine and pre-processor indexes share one reverse table, so either leads back to the same
    // local id.
    FileEngineIndex(static_cast<uint32_t>(engineIndex), localId);
    if (preProcessorIndex)
        FileEngineIndex(*preProcessorIndex, localId);
    return true;
}

void ParamEngineBinding::FileEngineIndex(uint32_t engineIndex, uint32_t localId)
{
    // Finds the first entry not below the index, which is either the entry to overwrite or the
    // place to insert. With 3 and 7 filed, 5 goes in before 7, and the order that the binary
    // searches depend on holds.
    const auto place = std::lower_bound(mLocalIdByEngineIndex.begin(), mLocalIdByEngineIndex.end(), engineIndex,
                                        [](const auto& entry, uint32_t index) { return entry.first < index; });
    if (place != mLocalIdByEngineIndex.end() && place->first == engineIndex)
        place->second = localId;
    else
        mLocalIdByEngineIndex.insert(place, {engineIndex, localId});
}

bool ParamEngineBinding::SetShouldBeSentToEngine(uint32_t localId)
{
    Entry* entry = FindEntry(localId, true);
    if (!entry)
        return false;
    // Only the transmission changes: both indexes stay readable, and Reset brings back the
    // descriptor's own setting.
    entry->transmission = Transmission::NotTransmitted;
    return true;
}

int32_t ParamEngineBinding::GetEngineParamIndex(uint32_t localId) const
{
    const Entry* entry = FindEntry(localId);
    return entry ? entry->engineIndex : -1;
}

std::optional<uint32_t> ParamEngineBinding::GetPreProcessorParamIndex(uint32_t localId) const
{
    const Entry* entry = FindEntry(localId);
    return entry ? entry->preProcessorIndex : std::nullopt;
}

Transmission ParamEngineBinding::GetTransmission(uint32_t localId) const
{
    const Entry* entry = FindEntry(localId);
    return entry ? entry->transmission : Transmission::NotTransmitted;
}

std::optional<uint32_t> ParamEngineBinding::FindLocalIdFromEngineIndex(uint32_t engineIndex) const
{
    const auto found = std::lower_bound(mLocalIdByEngineIndex.begin(), mLocalIdByEngineIndex.end(), engineIndex,
                                        [](const auto& entry, uint32_t index) { return entry.first < index; });
    // The search may stop at a larger neighbour, so the key itself must still be compared.
    if (found == mLocalIdByEngineIndex.end() || found->first != engineIndex)
        return std::nullopt;
    return found->second;
}

bool ParamEngineBinding::GetParamIdFromEngineIndex(uint32_t slot, uint32_t engineIndex, uint32_t& outId) const
{
    if (!FindInstrumentParamDesc(mInstrumentId))
        return false;
    const auto localId = FindLocalIdFromEngineIndex(engineIndex);
    if (!localId)
        return false;
    const bool isInternal = InternalParamIds::IsInternalParam(*localId);
    const uint32_t position = InternalParamIds::GetParamIndex(*localId);
    if (IsParamIndexOutOfRange(mInstrumentId, position, !isInternal)) {
        outId = kNoParamId;
        return false;
    }
    // The slot offset is added to the bare position and bit 31 put back after it: in slot 2,
    // internal position 5 becomes 0x80000000 | 2000005, and public position 5 becomes 2000005.
    outId = isInternal ? (kInternalParamBit | (position + slot * kSlotIdStride)) : *localId + slot * kSlotIdStride;
    return true;
}

} // namespace Vellmar::WrapperLib
