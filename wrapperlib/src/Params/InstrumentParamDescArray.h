#pragma once

#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/CSingleton.h"

#include <tsl/robin_map.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

class InstrumentParamDescProxy;

// The process-wide descriptor tables, keyed by instrument id. Tables are
// created while a controller is built or a description loads, and never removed
// before process exit. Readers (Contains, Find: any thread, the audio thread
// included) take no lock and allocate nothing: they search an immutable index
// that Create publishes with one atomic store. Writers (Create, the names)
// take a process-wide mutex among themselves only.
class InstrumentParamDescArray : public CSingleton<InstrumentParamDescArray>
{
public:
    bool Contains(uint32_t instrumentId) const;
    // Throws std::out_of_range for an unknown id.
    InstrumentParamDesc& Find(uint32_t instrumentId);
    const InstrumentParamDesc& Find(uint32_t instrumentId) const;
    // Creates an empty table unless one exists; returns the table.
    InstrumentParamDesc& Create(uint32_t instrumentId);
    // Unknown instrument: the proxy's default descriptor.
    static const ParamDescriptor& GetDescriptorFromSlot(const InstrumentParamDescProxy& proxy, uint32_t instrumentId,
                                                        uint32_t localId);

    // Name used in log lines for an instrument id (empty when none was given).
    void SetInstrumentName(uint32_t instrumentId, std::string name);
    std::string GetInstrumentName(uint32_t instrumentId) const;

protected:
    friend class CSingleton<InstrumentParamDescArray>;
    InstrumentParamDescArray() = default;

private:
    friend class InstrumentParamDescArrayTestPeer;

    // Ids in ascending order with their tables; never changed once published.
    using Index = std::vector<std::pair<uint32_t, InstrumentParamDesc*>>;
    InstrumentParamDesc* Lookup(uint32_t instrumentId) const;

    mutable std::mutex mWriteMutex;  // Create and the names
    std::atomic<const Index*> mPublished{nullptr};
    // Writers only: the tables and every index published so far (a reader may still be searching an older one).
    tsl::robin_map<uint32_t, std::unique_ptr<InstrumentParamDesc>> mTables;
    std::vector<std::unique_ptr<const Index>> mIndexes;
    tsl::robin_map<uint32_t, std::string> mInstrumentNames;
};

// Process-wide lookups by instrument id. An instrument is unknown when the
// array has no table for it; every function has a defined miss value.
// None for id 0 and for unknown ids.
const InstrumentParamDesc* FindInstrumentParamDesc(uint32_t instrumentId);
uint64_t GetVstParamCount(uint32_t instrumentId);
uint64_t GetInternalParamCount(uint32_t instrumentId);
uint32_t GetInstrumentFirstMIDICCHelperIndex(uint32_t instrumentId);
// Local id of the name + slot x 1000000.
std::optional<uint32_t> GetSlotParamIdFromName(uint32_t instrumentId, uint32_t slot, std::string_view name);
// Full id of a name, resolving a "_Slot<n>_" prefix.
std::optional<uint32_t> GetParamIdFromName(uint32_t instrumentId, std::string_view name);
// False within the VST (isVst) or internal vector; true and a log beyond it;
// true without a log for an unknown instrument.
bool IsParamIndexOutOfRange(uint32_t instrumentId, uint32_t position, bool isVst);
// Channel 17 selects the base parameter, channel c entry c + 1 when present.
std::optional<uint32_t> GetMidiControllerParam(uint32_t instrumentId, int32_t controller, int32_t channel);
// 0 and the local id when assigned, else 1.
int32_t GetMidiChannelAssignment(uint32_t instrumentId, int32_t channel, int32_t controller, uint32_t& outLocalId);
// Diagnostic dump of the names; false when the file cannot be written.
// Throws std::out_of_range for an unknown instrument.
bool WriteParamNamesXML(const std::string& path, uint32_t instrumentId);

} // namespace Vellmar::WrapperLib
