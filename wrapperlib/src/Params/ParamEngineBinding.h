#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// What binding one slot of one plug-in instance to an engine learns about the
// parameters of its instrument: engine indexes, pre-processor indexes and the
// transmission after the binding. Kept per instance and slot so that the
// process-wide descriptors stay read-only: two instances bound on two threads
// write only their own bindings.
//
// Written by the engine binding (message thread, under the slot lock), read by
// the audio path of the same instance. Sized in Reset (allocates); the other
// operations do not allocate except the engine-index map inserts.
class ParamEngineBinding
{
public:
    ParamEngineBinding() = default;
    explicit ParamEngineBinding(uint32_t instrumentId) { Reset(instrumentId); }

    // Forgets every binding: indexes back to the descriptors' loaded values,
    // transmission to the descriptors' own. An unknown instrument gives empty tables.
    void Reset(uint32_t instrumentId);
    uint32_t GetInstrumentId() const { return mInstrumentId; }

    // Stores engine index e (and pre-processor index p when given) for a local
    // id and files e (and p) -> local id; a later binding of an index wins.
    // Out of range: logs (category "parameters", level 4), false.
    bool SetDescriptorPlugInsBinding(uint32_t localId, std::optional<uint32_t> preProcessorIndex, int32_t engineIndex);
    // Marks the parameter NotTransmitted. Out of range: logs, false.
    bool SetShouldBeSentToEngine(uint32_t localId);

    // -1 when unbound or out of range.
    int32_t GetEngineParamIndex(uint32_t localId) const;
    std::optional<uint32_t> GetPreProcessorParamIndex(uint32_t localId) const;
    // NotTransmitted when out of range.
    Transmission GetTransmission(uint32_t localId) const;
    bool IsTransmitted(uint32_t localId) const { return GetTransmission(localId) != Transmission::NotTransmitted; }
    // Local id bound to an engine (or pre-processor) index.
    std::optional<uint32_t> FindLocalIdFromEngineIndex(uint32_t engineIndex) const;
    // Full id of the parameter bound to an engine index in a slot; false and
    // out untouched when unbound, false and 0xFFFFFFFF when out of range.
    bool GetParamIdFromEngineIndex(uint32_t slot, uint32_t engineIndex, uint32_t& outId) const;

private:
    struct Entry
    {
        int32_t engineIndex = -1;
        std::optional<uint32_t> preProcessorIndex;
        Transmission transmission = Transmission::ToProcessor;
    };
    Entry* FindEntry(uint32_t localId, bool log);
    // Files (or refiles) an engine index under a local id.
    void FileEngineIndex(uint32_t engineIndex, uint32_t localId);
    const Entry* FindEntry(uint32_t localId) const;

    uint32_t mInstrumentId = 0;
    std::vector<Entry> mVst;
    std::vector<Entry> mInternal;
    // (engine index, local id) in rising engine index order: thousands of
    // entries an instance, a fraction of a map's size.
    std::vector<std::pair<uint32_t, uint32_t>> mLocalIdByEngineIndex;
};

} // namespace Vellmar::WrapperLib
