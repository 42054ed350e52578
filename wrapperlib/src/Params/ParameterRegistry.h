#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

// The live parameter objects of a controller's three slots, in two table sets
// (current and alternate), and the identifier tables of the reserved and
// well-known parameters. The controller owns one and answers the host's
// parameter calls from slot 0's VST parameters of the current set (the
// host's parameters, position = identifier). Lookups by identifier are positions in
// vectors (constant time). Not locked: the set is chosen per call by the
// selector the controller installs (the preset loader's worker uses the
// alternate set).
class ParameterRegistry
{
public:
    static constexpr size_t kWellKnownCount = 69;
    static constexpr size_t kReservedVstCount = 34;
    static constexpr size_t kReservedInternalCount = 25;
    static constexpr size_t kMidiControllerCount = 14;
    static const std::array<const char*, kWellKnownCount>& WellKnownNames();
    static const std::array<const char*, kReservedVstCount>& ReservedVstNames();
    static const std::array<const char*, kReservedInternalCount>& ReservedInternalNames();
    static const std::array<const char*, kMidiControllerCount>& MidiControllerNames();

    struct SlotRecord
    {
        int32_t mInstrumentId = 0;
        std::string mInstrumentUI;
        std::vector<InternalParam> mInternalParameters;
        std::vector<std::unique_ptr<VstParam>> mVstParams; // every slot's VST parameters, owned
        std::vector<VstParam*> mHostParams;                // slot 0: its mVstParams, the host's parameters
    };

    struct IdTables
    {
        std::array<std::array<int32_t, kWellKnownCount>, kControllerSlotCount> wellKnown;
        std::array<std::array<int32_t, kReservedVstCount>, kControllerSlotCount> reservedVst;
        std::array<std::array<int32_t, kReservedInternalCount>, kControllerSlotCount> reservedInternal;
        std::array<std::array<std::array<std::optional<uint32_t>, 17>, kMidiControllerCount>, kControllerSlotCount> midi;
        IdTables();
    };

    explicit ParameterRegistry(ParameterNotifier& notifier);
    ~ParameterRegistry();
    // True when the calling thread addresses the alternate set.
    void SetActiveSetSelector(std::function<bool()> selector) { mSelector = std::move(selector); }
    bool UsesAlternateSet() const { return mSelector && mSelector(); }

    // Builds (or keeps, for the same instrument) the slot's parameter objects
    // from the instrument's descriptors and refills its identifier tables.
    // Allocates; message thread or the preset loader's worker. Always true.
    bool CreateVstParameters(uint32_t slot, int32_t instrumentId);

    // Lookups in the selected set. Find* give null without logging (-1 too);
    // GetParamInterface logs and throws std::out_of_range "ParamInterface <id> not found".
    ParamInterface* FindParamInterface(uint32_t id);
    ParamInterface& GetParamInterface(uint32_t id);
    const ParamInterface& GetParamInterface(uint32_t id) const;
    VstParam* GetVstParam(uint32_t id);
    InternalParam* GetInternalParam(uint32_t id);
    // 0.0 for internal, unknown or -1 identifiers.
    double GetParamNormalized(uint32_t id);
    // -1.0 for unknown identifiers and data values.
    float GetParamValue(uint32_t id);
    // Present only for a known parameter holding a float, or a byte blob
    // (pointer valid until the value changes). No log.
    std::optional<float> GetParamFloatValue(uint32_t id);
    std::optional<std::pair<const uint8_t*, size_t>> GetParamDataValue(uint32_t id);

    // The host's parameters: slot 0's VST parameters of the current set,
    // whichever set the calling thread selects. Null beyond them. Any thread
    // (excluded against SwapSlotTables); no allocation.
    size_t HostParamCount() const;
    VstParam* HostParamAt(size_t position);
    VstParam* HostParam(uint32_t id);

    // Listener registrations through the controller's notifier, in the selected set.
    // RegisterParamListener: logs and throws as GetParamInterface for an unknown id.
    ParamInterface& RegisterParamListener(uint32_t id, IParamListener* listener);
    // Removes a registration the listener holds on id; silent when it holds none.
    void RemoveParamListener(uint32_t id, IParamListener* listener);
    // Drops the old registration (unless -1), then registers the new id (unless -1) unchecked.
    void ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId);
    // Through the reserved internal and well-known tables: false when the
    // table entry is absent; else registered (throwing as RegisterParamListener)
    // or removed (silently), true.
    bool RegisterReservedInternalParamListener(size_t position, uint32_t slot, IParamListener* listener);
    bool UnregisterReservedInternalParamListener(size_t position, uint32_t slot, IParamListener* listener);
    bool RegisterWellKnownParamListener(size_t position, uint32_t slot, IParamListener* listener);
    bool UnregisterWellKnownParamListener(size_t position, uint32_t slot, IParamListener* listener);

    std::optional<uint32_t> GetWellKnownParamId(size_t position, uint32_t slot) const;
    std::optional<uint32_t> GetReservedVstParamId(size_t position, uint32_t slot) const;
    std::optional<uint32_t> GetReservedInternalParamId(size_t position, uint32_t slot) const;
    bool HasReservedVstParam(size_t position, uint32_t slot) const { return GetReservedVstParamId(position, slot).has_value(); }
    bool HasReservedInternalParam(size_t position, uint32_t slot) const
    {
        return GetReservedInternalParamId(position, slot).has_value();
    }
    // Entry 0 the base parameter, 1..16 the channel variants.
    std::optional<uint32_t> GetMidiControllerParamId(size_t controllerPosition, size_t entry, uint32_t slot) const;
    // Null when the entry is absent; else as GetParamInterface.
    ParamInterface* GetWellKnownParamInterface(size_t position, uint32_t slot);
    const ParamInterface* GetWellKnownParamInterface(size_t position, uint32_t slot) const;
    // Throws std::out_of_range "ParamInterface for reserved vst <name> not found" when absent.
    ParamInterface& GetReservedVstParamInterface(size_t position, uint32_t slot);
    ParamInterface& GetReservedInternalParamInterface(size_t position, uint32_t slot);
    const ParamInterface& GetReservedVstParamInterface(size_t position, uint32_t slot) const;
    const ParamInterface& GetReservedInternalParamInterface(size_t position, uint32_t slot) const;

    const SlotRecord& GetSlotRecord(uint32_t slot, bool alternate = false) const { return mSets[alternate].slots[slot]; }
    SlotRecord& GetSlotRecord(uint32_t slot, bool alternate = false) { return mSets[alternate].slots[slot]; }
    // The identifier tables of the current (false) or alternate (true) set.
    IdTables& GetIdTables(bool alternate) { return mSets[alternate ? 1 : 0].tables; }
    // Exchanges the slot's records and identifier-table rows between the two
    // sets. The preset loader's worker calls it while the message thread looks
    // parameters up: the exchange excludes the lookups by identifier and
    // position (never taken on the audio thread).
    void SwapSlotTables(uint32_t slot);

    // Any thread, without lock or allocation (the audio thread's MIDI channel
    // filter): the main slot's "MIDI Channel" value in the current set, its 4
    // bytes read as a float; none when the instrument has no such parameter.
    std::optional<float> GetMidiChannelValue() const;

private:
    struct TableSet
    {
        std::array<SlotRecord, kControllerSlotCount> slots;
        IdTables tables;
    };
    TableSet& Active() { return mSets[UsesAlternateSet() ? 1 : 0]; }
    const TableSet& Active() const { return mSets[UsesAlternateSet() ? 1 : 0]; }
    void BuildReservedParamIdTables(TableSet& set, int32_t instrumentId, uint32_t slot);
    ParamInterface* Resolve(uint32_t id, bool log);
    // Points the mirror at the current set's main-slot "MIDI Channel"
    // parameter, whose every store then reaches it (host and editor edits,
    // state, presets, preferences). Called after the current set's main slot
    // is rebuilt or exchanged.
    void MirrorMidiChannel();

    ParameterNotifier& mNotifier;
    std::array<TableSet, 2> mSets;
    std::function<bool()> mSelector;
    mutable std::shared_mutex mExchange; // shared: lookups; exclusive: SwapSlotTables
    // Written by the mirrored parameter's stores (controller threads), read by the audio thread.
    std::atomic<float> mMidiChannelValue{0.0f};
    std::atomic<bool> mHasMidiChannel{false};
};

} // namespace Vellmar::WrapperLib
