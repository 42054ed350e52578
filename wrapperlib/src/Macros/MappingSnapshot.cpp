/*
 * Looks up ids in sorted tables by binary search and passes snapshots from one publishing thread
 * to lock-free readers. Publish swaps the pointer, then Reclaim frees what is neither published
 * nor named by a hazard. A ReadScope claims a slot, names its snapshot there and confirms that it
 * is still published before handing it out.
 */
#include "wrapperlib/src/Macros/MappingSnapshot.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

const MappingStructure::DestinationRange* MappingStructure::FindDestination(int32_t id) const noexcept
{
    // Finds the first id not below the key, hence the equality test after it: with ids 3 and 7, a
    // search for 5 stops at 7 and gives null.
    auto found = std::lower_bound(destinationRanges.begin(), destinationRanges.end(), id,
                                  [](const DestinationRange& range, int32_t key) { return range.id < key; });
    return found != destinationRanges.end() && found->id == id ? &*found : nullptr;
}

const MappingStructure::SourceRange* MappingStructure::FindSource(int32_t id) const noexcept
{
    auto found = std::lower_bound(sourceRanges.begin(), sourceRanges.end(), id,
                                  [](const SourceRange& range, int32_t key) { return range.id < key; });
    return found != sourceRanges.end() && found->id == id ? &*found : nullptr;
}

int64_t MappingSnapshot::BasePosition(int32_t id) const noexcept
{
    auto found = std::lower_bound(basePositions.begin(), basePositions.end(), id,
                                  [](const std::pair<int32_t, uint32_t>& entry, int32_t key) { return entry.first < key; });
    return found != basePositions.end() && found->first == id ? static_cast<int64_t>(found->second) : -1;
}

MappingSnapshotPublisher::MappingSnapshotPublisher()
{
    for (auto& hazard : hazards)
        hazard.store(nullptr);
    for (auto& flag : claimed)
        flag.store(false);
    // Published at once so that Current and readers have a snapshot, with a structure, before the
    // first real Publish.
    auto empty = std::make_unique<MappingSnapshot>();
    empty->structure = std::make_shared<MappingStructure>();
    Publish(std::move(empty));
}

MappingSnapshotPublisher::~MappingSnapshotPublisher() = default;

void MappingSnapshotPublisher::Publish(std::unique_ptr<MappingSnapshot> next)
{
    const MappingSnapshot* raw = next.get();
    // Owned before it is published: if push_back throws, readers still see the previous snapshot.
    owned.push_back(std::move(next));
    published.exchange(raw, std::memory_order_seq_cst);
    Reclaim();
}

void MappingSnapshotPublisher::Reclaim()
{
    const MappingSnapshot* current = published.load(std::memory_order_seq_cst);
    std::array<const MappingSnapshot*, kReaders> held{};
    // Must follow the exchange in Publish. In the single seq_cst order, a reader's hazard is
    // either seen here or its second load sees the new pointer and it retries.
    for (size_t i = 0; i < kReaders; ++i)
        held[i] = hazards[i].load(std::memory_order_seq_cst);
    std::erase_if(owned, [&](const std::unique_ptr<MappingSnapshot>& snapshot) {
        const MappingSnapshot* p = snapshot.get();
        return p != current && std::find(held.begin(), held.end(), p) == held.end();
    });
}

MappingSnapshotPublisher::ReadScope::ReadScope(const MappingSnapshotPublisher& publisher_) noexcept
    : publisher(publisher_)
{
    for (size_t i = 0; i < kReaders; ++i) {
        // Reset on each pass, because a failed exchange writes true into it.
        bool expected = false;
        if (publisher.claimed[i].compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
            hazardIndex = static_cast<int>(i);
            break;
        }
    }
    if (hazardIndex < 0)
        return;
    auto& hazard = publisher.hazards[static_cast<size_t>(hazardIndex)];
    const MappingSnapshot* candidate = publisher.published.load(std::memory_order_seq_cst);
    // If A is stored and B published before the second load, the loop stores B instead; A may
    // already be freed but was never dereferenced.
    for (;;) {
        hazard.store(candidate, std::memory_order_seq_cst);
        const MappingSnapshot* again = publisher.published.load(std::memory_order_seq_cst);
        if (again == candidate)
            break;
        candidate = again;
    }
    snapshot = candidate;
}

MappingSnapshotPublisher::ReadScope::~ReadScope()
{
    if (hazardIndex < 0)
        return;
    // Cleared before the claim is released; otherwise this null could overwrite the hazard of the
    // slot's next reader.
    publisher.hazards[static_cast<size_t>(hazardIndex)].store(nullptr, std::memory_order_seq_cst);
    publisher.claimed[static_cast<size_t>(hazardIndex)].store(false, std::memory_order_release);
}

} // namespace Vellmar::WrapperLib
