#pragma once

#include "wrapperlib/src/Macros/MappingTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::WrapperLib {

// Descriptor facts the arithmetic needs of a source or destination.
struct MappingParamFacts
{
    bool mappable = false;
    uint64_t mappingCount = 1;
    size_t items = 0;
    bool discrete = false; // has an item list
};

// The mapping tables as the readers see them: copies of the three live slots
// (without their selector lists) and the descriptor facts of every id they
// name. Immutable once published.
struct MappingStructure
{
    std::array<MappingSlot, 3> slots;
    tsl::robin_map<int32_t, MappingParamFacts> facts;
    int32_t currentTab = 0;
    int32_t currentSlot = 0;

    const MappingParamFacts* FactsOf(int32_t id) const
    {
        auto found = facts.find(id);
        return found == facts.end() ? nullptr : &found->second;
    }

    // Indexes built with the structure so that readers find a destination's
    // mappings and a source's destinations by binary search, in the order of
    // the full scan (slot, family name, entry).
    struct DestinationRange
    {
        int32_t id = -1;
        uint32_t first = 0;
        uint32_t count = 0;
        bool twoState = false;
        bool mappable = false;
    };
    struct SourceRange
    {
        int32_t id = -1;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    std::vector<DestinationRange> destinationRanges; // sorted by id
    std::vector<MappingEntry> destinationEntries;
    std::vector<SourceRange> sourceRanges; // sorted by id
    std::vector<int32_t> sourceDestinations;
    // Parallel to sourceDestinations: the destination's index in destinationRanges, -1 none.
    std::vector<int32_t> sourceDestinationRanges;

    // The role parameters (amount, minimum, curve) of every destination entry,
    // so that the audio thread reads their values from the snapshot: sorted
    // ids, and per entry (from entryValueFirst) the positions in valueIds of
    // its amount, minimum, curve count, the curve's x then y parameters (-1 none).
    std::vector<int32_t> valueIds;
    std::vector<uint32_t> entryValueFirst;
    std::vector<int32_t> entryValueRefs;
    // Parallel to sourceDestinations: a destination that only its source's
    // own amount mapping drives (the common macro case), in a compact form
    // the audio thread computes from without touching the entries.
    struct DirectDestination
    {
        bool direct = false;
        bool twoState = false;
        uint16_t points = 0;  // curve points; 0 no curve
        int32_t countRef = -1; // positions in valueIds, -1 none
        int32_t amountRef = -1;
        int32_t minRef = -1;
        uint32_t pointFirst = 0; // in pointRefs: x refs then y refs
    };
    std::vector<DirectDestination> directDestinations;
    std::vector<int32_t> pointRefs;

    const DestinationRange* FindDestination(int32_t id) const noexcept;
    const SourceRange* FindSource(int32_t id) const noexcept;
};

// One published state: the structure (shared between snapshots that differ
// only in base values) and the base values.
struct MappingSnapshot
{
    std::shared_ptr<const MappingStructure> structure;
    MappingValueList baseValues;
    // (id, position in baseValues), sorted by id.
    std::vector<std::pair<int32_t, uint32_t>> basePositions;
    // Parallel to the structure's destinationRanges: position of the base value, -1 none.
    std::vector<int32_t> rangeBasePositions;
    // Parallel to the structure's valueIds: the values as of publication.
    std::vector<float> values;
    // Position of the id's base value; -1 when the list has none.
    int64_t BasePosition(int32_t id) const noexcept;
};

// Hands immutable snapshots from the message thread to readers on other
// threads without locks. Readers protect the snapshot they read with a hazard
// slot; the message thread frees a replaced snapshot only once no hazard names
// it. Publish and Current: message thread. Acquire and Release: any thread,
// no allocation, no lock; at most kReaders readers at once.
class MappingSnapshotPublisher
{
public:
    static constexpr size_t kReaders = 4;

    MappingSnapshotPublisher();
    ~MappingSnapshotPublisher();
    MappingSnapshotPublisher(const MappingSnapshotPublisher&) = delete;
    MappingSnapshotPublisher& operator=(const MappingSnapshotPublisher&) = delete;

    // Message thread: makes next the published snapshot and frees what no reader holds.
    void Publish(std::unique_ptr<MappingSnapshot> next);
    // Message thread: the published snapshot (never null).
    const MappingSnapshot& Current() const { return *published.load(std::memory_order_acquire); }
    // Snapshots kept alive (tests).
    size_t OwnedCount() const { return owned.size(); }

    // A reader's hold on the published snapshot; null snapshot when every
    // hazard slot is taken.
    class ReadScope
    {
    public:
        explicit ReadScope(const MappingSnapshotPublisher& publisher) noexcept;
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
        const MappingSnapshot* Get() const noexcept { return snapshot; }

    private:
        const MappingSnapshotPublisher& publisher;
        const MappingSnapshot* snapshot = nullptr;
        int hazardIndex = -1;
    };

private:
    void Reclaim();

    std::atomic<const MappingSnapshot*> published{nullptr};
    mutable std::array<std::atomic<bool>, kReaders> claimed{};
    mutable std::array<std::atomic<const MappingSnapshot*>, kReaders> hazards{};
    std::vector<std::unique_ptr<MappingSnapshot>> owned; // message thread
};

} // namespace Vellmar::WrapperLib
