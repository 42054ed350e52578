// The modulation arithmetic: contributions, base and total values, and the
// audio-thread computation of mapped destination values.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::WrapperLib {

namespace {

// The amount times the envelope-shaped control of one mapping. read(position, id)
// gives a parameter's value; position is its place in the entry's value
// references: 0 the amount, 2 the point count, 3 + i the x points, 3 + xs + i
// the y points. No allocation.
template <typename Read>
float ShapedContribution(const MappingEntry& entry, bool twoState, float control, Read read) noexcept
{
    // The stored 0..1 amount maps to a signed factor: 0.5 gives 0, 0.75 gives 0.5, 0 gives -1. So
    // a mapping can push its destination down as well as up.
    const float amount = (read(0, entry.amountParam) - 0.5f) * 2.0f;
    // The control passes through unshaped unless a segment below claims it. That covers a mapping
    // without a count parameter, a count that yields no segments, and a control outside the walked
    // points.
    float shaped = control;
    const MappingEnvelope& envelope = entry.envelope;
    if (envelope.countParam != -1) {
        const size_t xs = envelope.xParams.size();
        const size_t points = std::min(xs, envelope.yParams.size());
        const int32_t segments = MappingItemIndex(xs, read(2, envelope.countParam));
        // The first point is read only if a segment will be walked. Later points are carried over
        // from the previous turn, so no parameter is read twice.
        float x1 = segments > 0 && points > 0 ? read(3, envelope.xParams[0]) : 0.0f;
        float y1 = segments > 0 && points > 0 ? read(3 + xs, envelope.yParams[0]) : 0.0f;
        for (int32_t i = 0; i < segments && static_cast<size_t>(i) + 1 < points; ++i) {
            const float x0 = x1;
            const float y0 = y1;
            const size_t next = static_cast<size_t>(i) + 1;
            x1 = read(3 + next, envelope.xParams[next]);
            y1 = read(3 + xs + next, envelope.yParams[next]);
            // Two points at the same x have no width. Skipping them avoids a division by zero and
            // makes a vertical step possible, because the next segment starts from the new y.
            if (x0 == x1)
                continue;
            // The interval is half open, so a control lying exactly on an inner point belongs to
            // the segment starting there. A two-state destination holds the left y rather than
            // interpolating. Otherwise points (0, 0.2) and (0.5, 0.6) give 0.4 for a control of
            // 0.25. The branch below is needed because a control of 1 can never be less than a
            // final x of 1.
            if (x0 <= control && control < x1)
                shaped = twoState ? y0 : y0 + (y1 - y0) * (control - x0) / (x1 - x0);
            else if (control == 1.0f && x1 == 1.0f)
                shaped = y1;
        }
    }
    return shaped * amount;
}

// Limits a value to 0..1. NaN is caught first by its inequality with itself, since std::clamp
// would hand it back unchanged.
float Clamp01(float value)
{
    if (!(value == value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

// Both ends count as inside. SetBaseValue and SetTotalValue use this to decide whether an edit
// must also be written on with kOriginEffectiveValue; origins inside the range skip that write.
bool InOrigins1To10(int32_t origin)
{
    return origin >= ToInt(EditSource::Silent) && origin <= ToInt(EditSource::OwnGesture);
}

// An id of -1 becomes all ones when unsigned, so it has the internal bit set and is rejected here
// without a test of its own.
bool IsMainSlotId(int32_t id)
{
    const uint32_t raw = static_cast<uint32_t>(id);
    return (raw & kInternalParamBit) == 0 && raw < kSlotIdStride;
}

// Compares the parameter index alone. The internal bit is not tested, unlike in IsMainSlotId, so
// the two functions are not simple opposites.
bool IsPartSlotId(int32_t id)
{
    return InternalParamIds::GetParamIndex(static_cast<uint32_t>(id)) >= kSlotIdStride;
}

// Floats in their numeric order as integers (both zeros at 0), and back.
int64_t FloatOrder(float value)
{
    // Float bits are sign and magnitude: negative values grow in the wrong direction when read as
    // an integer. Negating the magnitude puts them in numeric order, so neighbouring floats become
    // neighbouring integers and -0 and +0 share 0.
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >= 0 ? bits : -static_cast<int64_t>(bits & 0x7fffffff);
}

// Inverse of FloatOrder. A negative order gets its magnitude back with the sign bit set; 0 comes
// back as +0.
float OrderedFloat(int64_t order)
{
    const uint32_t bits = order >= 0 ? static_cast<uint32_t>(order) : static_cast<uint32_t>(-order) | 0x80000000u;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The least float in [-limit, limit] for which holds is true, holds being false
// below some point and true from there on; limit when there is none.
template <typename Holds>
float LeastFloatWhere(Holds holds, float limit = 64.0f)
{
    // Testing the upper end first sets up the invariant of the search: holds is true at high
    // throughout. The limit returned here looks the same as a real result, so a caller must check
    // the result itself, as SavedBase does.
    if (!holds(limit))
        return limit;
    // The search halves a range of float positions rather than of values, so it ends on an exact
    // float after about 32 steps. The 64-bit type matters: 64.0f has order 1115684864, and the
    // distance from -64 to 64 is 2231369728, more than 32 signed bits hold.
    int64_t low = FloatOrder(-limit), high = FloatOrder(limit);
    while (low < high) {
        // Rounds towards low, so middle stays below high and both branches shrink the range.
        const int64_t middle = low + (high - low) / 2;
        if (holds(OrderedFloat(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    // If holds is true everywhere in the range, this is -limit.
    return OrderedFloat(low);
}

} // namespace

// ---- Value arrays and caches ----

std::optional<float> MappingValueArrays::Find(int32_t id) const
{
    // The id is split into slot, internal or normal kind, and local index. An empty result means
    // that the arrays have no value for the id; ComputeIn then falls back to the entry's override
    // or to the host.
    const uint32_t raw = static_cast<uint32_t>(id);
    const uint32_t slot = GetSlotFromParamId(raw);
    if (slot > 2)
        return std::nullopt;
    const uint32_t local = InternalParamIds::GetParamIndex(GetLocalParamId(raw));
    const auto& values = InternalParamIds::IsInternalParam(raw) ? internal[slot] : normal[slot];
    if (local >= values.size())
        return std::nullopt;
    return values[local];
}

// Storage for ids and lists is sized here once. Destination and Source then only move a used
// counter, which lets them be noexcept and work without growing the outer vectors.
MappingComputeCache::MappingComputeCache(size_t destinationCapacity, size_t sourceCapacity)
    : destinationIds(destinationCapacity, -1),
      destinationLists(destinationCapacity),
      sourceIds(sourceCapacity, -1),
      sourceLists(sourceCapacity)
{
}

void MappingComputeCache::Clear() noexcept
{
    // Only the lists handed out since the last Clear are emptied, so this must run before the
    // counters go back to 0. The old ids may stay, as lookups stop at the used count.
    for (size_t i = 0; i < destinationsUsed; ++i)
        destinationLists[i].clear();
    for (size_t i = 0; i < sourcesUsed; ++i)
        sourceLists[i].clear();
    destinationsUsed = 0;
    sourcesUsed = 0;
    dropped = 0;
}

// Finds the list for an id by linear search or takes the next unused one. added tells the caller
// that the list is new and still has to be filled. Null means that the capacity is used up, and
// added is then false.
MappingList* MappingComputeCache::Destination(int32_t id, bool& added) noexcept
{
    added = false;
    for (size_t i = 0; i < destinationsUsed; ++i)
        if (destinationIds[i] == id)
            return &destinationLists[i];
    if (destinationsUsed == destinationIds.size())
        return nullptr;
    destinationIds[destinationsUsed] = id;
    added = true;
    return &destinationLists[destinationsUsed++];
}

// Works as Destination does, on the separate source arrays and their own counter.
MappingDestList* MappingComputeCache::Source(int32_t id, bool& added) noexcept
{
    added = false;
    for (size_t i = 0; i < sourcesUsed; ++i)
        if (sourceIds[i] == id)
            return &sourceLists[i];
    if (sourcesUsed == sourceIds.size())
        return nullptr;
    sourceIds[sourcesUsed] = id;
    added = true;
    return &sourceLists[sourcesUsed++];
}

// ---- Base-value lists ----

float ParamMappingMgr::FindOrAddBaseValue(MappingValueList& list, int32_t id, float currentValue) noexcept
{
    // The first value recorded for an id wins. If 0.4 is stored and a later call passes 0.9, the
    // result is still 0.4; that keeps an already modulated value from becoming the new base.
    for (const auto& [entryId, value] : list)
        if (entryId == id)
            return value;
    // Adding only within the capacity keeps the list from reallocating, which matters on the audio
    // thread and under noexcept. With a full list the caller still gets currentValue, but it is
    // not remembered.
    if (list.size() < list.capacity())
        list.emplace_back(id, currentValue);
    return currentValue;
}

// Overwrites an existing base, unlike FindOrAddBaseValue. A new id is added only while there is
// capacity, so an owner that must keep it reserves room first, as StoreOwnBaseValue does.
void ParamMappingMgr::StoreBaseValue(MappingValueList& list, int32_t id, float value) noexcept
{
    for (auto& entry : list)
        if (entry.first == id) {
            entry.second = value;
            return;
        }
    if (list.size() < list.capacity())
        list.emplace_back(id, value);
}

// Searches before calling FindOrAddOwnBaseValue so that a plain lookup neither reads the parameter
// nor marks the base values as changed. On a miss the parameter's present value becomes its base.
float ParamMappingMgr::BaseValueOf(int32_t id)
{
    for (const auto& [entryId, value] : baseValues)
        if (entryId == id)
            return value;
    return FindOrAddOwnBaseValue(id, ValueOf(id));
}

void ParamMappingMgr::StoreOwnBaseValue(int32_t id, float value)
{
    // StoreBaseValue does not grow the list, so room is made here, with 100 places at first and
    // then double the capacity. The test comes before the call, so a new id always finds a free
    // place.
    if (baseValues.size() == baseValues.capacity())
        baseValues.reserve(std::max<size_t>(100, baseValues.capacity() * 2));
    StoreBaseValue(baseValues, id, value);
    MarkBaseValuesChanged();
}

float ParamMappingMgr::FindOrAddOwnBaseValue(int32_t id, float currentValue)
{
    if (baseValues.size() == baseValues.capacity())
        baseValues.reserve(std::max<size_t>(100, baseValues.capacity() * 2));
    // Room was made above for the same reason as in StoreOwnBaseValue, so a missing id is really
    // recorded and later calls return this same base.
    const float base = FindOrAddBaseValue(baseValues, id, currentValue);
    MarkBaseValuesChanged();
    return base;
}

// ---- Readers of a structure ----

float ParamMappingMgr::ReadValue(int32_t id, bool audio) const noexcept
{
    // -1 marks an absent parameter. It reads as -1.0f, outside the normal 0..1 range.
    if (id == -1)
        return -1.0f;
    // The audio flag chooses the source of the value: the host's audio reader, or ValueOf for the
    // message thread. ValueOf may throw, and since this method is noexcept the exception has to
    // end here.
    if (audio)
        return host.GetParamValueForAudio(static_cast<uint32_t>(id));
    try {
        return ValueOf(id);
    } catch (...) {
        return -1.0f;
    }
}

void ParamMappingMgr::CollectMappingsIn(const MappingStructure& structure, int32_t destination, MappingList& out) noexcept
{
    // Cleared before the lookup, so a destination without mappings leaves an empty list rather
    // than the previous content.
    out.clear();
    const MappingStructure::DestinationRange* range = structure.FindDestination(destination);
    if (!range)
        return;
    // BuildIndexes stores the entries of one destination next to each other, so one range copy is
    // enough. The count is cut to the capacity so that the list cannot grow.
    const MappingEntry* first = structure.destinationEntries.data() + range->first;
    out.insert(out.end(), first, first + std::min<size_t>(range->count, out.capacity()));
}

// Flattens the slot maps into contiguous arrays that the readers can use without walking maps. The
// order of the stages matters: destination ranges must be complete before the last loop refers to
// them by index, and BuildValueIndex needs the finished result of this method.
void ParamMappingMgr::BuildIndexes(MappingStructure& structure)
{
    std::vector<int32_t> destinations;
    for (const MappingSlot& slot : structure.slots)
        for (const auto& [name, family] : slot.families)
            for (size_t k = 0; k < family.destinations.size(); ++k)
                if (family.destinations[k] != -1 && k < family.sources.size() && family.sources[k] != -1)
                    destinations.push_back(family.destinations[k]);
    // Sorting and removing duplicates gives one range per destination, in ascending id order, even
    // when several sources drive the same parameter.
    std::sort(destinations.begin(), destinations.end());
    destinations.erase(std::unique(destinations.begin(), destinations.end()), destinations.end());
    MappingList list;
    for (int32_t destination : destinations) {
        ScanMappingsTo(structure, destination, list);
        // A destination collected above can still have no entries, because ScanMappingsTo also
        // filters by the current tab. It then gets no range.
        if (list.empty())
            continue;
        MappingStructure::DestinationRange range;
        range.id = destination;
        // Taken before the entries are appended, so it is the index of the first of them.
        range.first = static_cast<uint32_t>(structure.destinationEntries.size());
        range.count = static_cast<uint32_t>(list.size());
        if (const MappingParamFacts* facts = structure.FactsOf(destination)) {
            // Cached here so that the audio path needs no facts lookup: exactly two discrete items
            // make the envelope step instead of interpolate.
            range.twoState = facts->discrete && facts->items == 2;
            range.mappable = facts->mappable;
        }
        structure.destinationEntries.insert(structure.destinationEntries.end(), list.begin(), list.end());
        structure.destinationRanges.push_back(range);
    }
    std::vector<int32_t> sources;
    for (const MappingSlot& slot : structure.slots)
        for (const auto& [id, source] : slot.sources)
            sources.push_back(id);
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    for (int32_t source : sources) {
        MappingStructure::SourceRange range;
        range.id = source;
        // The destinations of one source lie together from this position on, and count grows only
        // with a successful push, so first and count always describe the stored run.
        range.first = static_cast<uint32_t>(structure.sourceDestinations.size());
        for (const MappingSlot& slot : structure.slots) {
            auto found = slot.sources.find(source);
            if (found == slot.sources.end())
                continue;
            for (uint64_t i = 0; i < found->second.mappingCount; ++i) {
                int32_t destination = -1;
                // The mapping index runs over everything the source declares. Unassigned positions
                // return false and leave no gap in the flat array.
                if (MappedParamIn(structure, source, destination, static_cast<int64_t>(i))
                    && range.count < MappingLimits::kMaxDestinationsPerSource) {
                    structure.sourceDestinations.push_back(destination);
                    ++range.count;
                }
            }
        }
        if (range.count)
            structure.sourceRanges.push_back(range);
    }
    // Runs parallel to sourceDestinations and saves ComputeIn a search per destination. A target
    // without a range gets -1, which ComputeIn skips. Indexes are stored rather than pointers, so
    // they stay valid when the structure is copied or moved.
    structure.sourceDestinationRanges.reserve(structure.sourceDestinations.size());
    for (int32_t destination : structure.sourceDestinations) {
        const MappingStructure::DestinationRange* found = structure.FindDestination(destination);
        structure.sourceDestinationRanges.push_back(
            found ? static_cast<int32_t>(found - structure.destinationRanges.data()) : -1);
    }
}

// Walks slots, families and positions in order, and the entries keep that order. ComputeIn depends
// on it when it takes the first entry that matches its source.
void ParamMappingMgr::ScanMappingsTo(const MappingStructure& structure, int32_t destination, MappingList& out) noexcept
{
    out.clear();
    if (destination == -1)
        return;
    for (size_t s = 0; s < 3; ++s) {
        const MappingSlot& slot = structure.slots[s];
        for (const auto& [name, family] : slot.families) {
            for (size_t k = 0; k < family.destinations.size(); ++k) {
                if (family.destinations[k] != destination)
                    continue;
                // A family's lists are parallel: position k in each belongs to the same mapping.
                // They may differ in length, so a missing position counts as -1.
                const int32_t source = k < family.sources.size() ? family.sources[k] : -1;
                if (source == -1)
                    continue;
                // Families of kind 2 count only for the current tab. The source is looked up in
                // slot 0; if its own slot is -1, it takes the slot of the family being scanned.
                // With family slot 1 and current tab 2, such a mapping is left out.
                if (family.kind == 2) {
                    auto found = structure.slots[0].sources.find(source);
                    if (found == structure.slots[0].sources.end())
                        continue;
                    const int32_t ownSlot = found->second.slot == -1 ? static_cast<int32_t>(s) : found->second.slot;
                    if (ownSlot != structure.currentTab)
                        continue;
                }
                if (out.size() == out.capacity())
                    return; // the assignment limit keeps this from happening
                MappingEntry& entry = out.emplace_back();
                auto at = [k](const std::vector<int32_t>& list) { return k < list.size() ? list[k] : -1; };
                entry.source = source;
                entry.amountParam = at(family.amounts);
                entry.baseValueParam = at(family.baseValues);
                entry.totalValueParam = at(family.totalValues);
                entry.minParam = at(family.minimums);
                entry.maxParam = at(family.maximums);
                if (k < family.envelopes.size())
                    entry.envelope = family.envelopes[k];
            }
        }
    }
}

float ParamMappingMgr::ContributionIn(const MappingStructure& structure, const MappingEntry& entry,
                                      int32_t destination, bool audio) const noexcept
{
    // An entry with a source but no amount is a direct mapping: its source holds the base itself,
    // so it adds nothing to the sum.
    if (entry.source == -1 || entry.amountParam == -1)
        return 0.0f;
    // -1.0f means that no override is set; any other value replaces the source's parameter.
    const float control = entry.sourceValueOverride != -1.0f ? entry.sourceValueOverride : ReadValue(entry.source, audio);
    const MappingParamFacts* facts = structure.FactsOf(destination);
    return Contribution(entry, facts && facts->discrete && facts->items == 2, control, audio);
}

// The form that reads parameters by id, so the position passed by ShapedContribution is ignored.
// ContributionFromSnapshot uses it when the indexed values do not fit the structure.
float ParamMappingMgr::Contribution(const MappingEntry& entry, bool twoState, float control, bool audio) const noexcept
{
    if (entry.source == -1 || entry.amountParam == -1)
        return 0.0f;
    return ShapedContribution(entry, twoState, control, [&](size_t, int32_t id) { return ReadValue(id, audio); });
}

void ParamMappingMgr::BuildValueIndex(MappingStructure& structure)
{
    // The push order below is the layout ShapedContribution's positions rely on: amount, minimum,
    // count, x points, y points. A change to one needs the same change in the other, and in the
    // fixed offsets used further down and in ComputeIn.
    std::vector<int32_t>& refs = structure.entryValueRefs;
    structure.entryValueFirst.reserve(structure.destinationEntries.size());
    for (const MappingEntry& entry : structure.destinationEntries) {
        structure.entryValueFirst.push_back(static_cast<uint32_t>(refs.size()));
        refs.push_back(entry.amountParam);
        refs.push_back(entry.minParam);
        refs.push_back(entry.envelope.countParam);
        refs.insert(refs.end(), entry.envelope.xParams.begin(), entry.envelope.xParams.end());
        refs.insert(refs.end(), entry.envelope.yParams.begin(), entry.envelope.yParams.end());
    }
    std::vector<int32_t>& ids = structure.valueIds;
    // The references start as parameter ids and end as positions in the sorted id list. With
    // amount 40, minimum 12 and no count, valueIds becomes {12, 40} and the references {1, 0, -1}.
    // The list must be sorted for lower_bound, and -1 stays as the mark of an absent parameter.
    for (int32_t id : refs)
        if (id != -1)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int32_t& ref : refs)
        if (ref != -1)
            ref = static_cast<int32_t>(std::lower_bound(ids.begin(), ids.end(), ref) - ids.begin());

    // The direct form of every (source, destination) pair that allows it.
    structure.directDestinations.resize(structure.sourceDestinations.size());
    for (const MappingStructure::SourceRange& source : structure.sourceRanges)
        for (uint32_t d = 0; d < source.count; ++d) {
            const size_t at = source.first + d;
            const int32_t rangeIndex = structure.sourceDestinationRanges[at];
            if (rangeIndex < 0)
                continue;
            const MappingStructure::DestinationRange& range = structure.destinationRanges[static_cast<size_t>(rangeIndex)];
            const MappingEntry& entry = structure.destinationEntries[range.first];
            // The compact form has no sum over several sources, no chain to follow and no direct
            // source to write back, so pairs needing one of these are left to the general path.
            if (range.count != 1 || range.mappable || entry.source != source.id || entry.amountParam == -1)
                continue;
            // This pointer stays valid because refs no longer grows from here on.
            const int32_t* entryRefs = refs.data() + structure.entryValueFirst[range.first];
            const size_t xs = entry.envelope.xParams.size();
            const size_t points = std::min(xs, entry.envelope.yParams.size());
            MappingStructure::DirectDestination& direct = structure.directDestinations[at];
            direct.amountRef = entryRefs[0];
            direct.minRef = entryRefs[1];
            direct.countRef = entry.envelope.countParam != -1 ? entryRefs[2] : -1;
            direct.twoState = range.twoState;
            // Without a count parameter the envelope is not used, so no points are stored.
            direct.points = static_cast<uint16_t>(direct.countRef >= 0 ? points : 0);
            direct.pointFirst = static_cast<uint32_t>(structure.pointRefs.size());
            // Each reference the compact form will read must exist, since ComputeIn indexes the
            // value array there without testing for -1.
            bool resolved = direct.amountRef >= 0 && direct.minRef >= 0 && (entry.envelope.countParam == -1 || direct.countRef >= 0);
            for (size_t p = 0; p < direct.points; ++p) {
                structure.pointRefs.push_back(entryRefs[3 + p]);
                resolved = resolved && entryRefs[3 + p] >= 0;
            }
            // The y references follow the x references directly, so ComputeIn finds them at
            // pointFirst + points. In the entry's own references they start after all xs, not
            // after points.
            for (size_t p = 0; p < direct.points; ++p) {
                structure.pointRefs.push_back(entryRefs[3 + xs + p]);
                resolved = resolved && entryRefs[3 + xs + p] >= 0;
            }
            // The general path scales the count by the number of x points, the compact one by
            // points. Only when both are equal do the two give the same segments.
            direct.direct = resolved && xs == direct.points;
        }
}

float ParamMappingMgr::ContributionFromSnapshot(const MappingSnapshot& snapshot, uint32_t entryIndex,
                                                const MappingEntry& entry, bool twoState, float control) const noexcept
{
    if (entry.source == -1 || entry.amountParam == -1)
        return 0.0f;
    const MappingStructure& structure = *snapshot.structure;
    // A snapshot whose values do not line up with the structure's ids cannot be indexed, so the
    // parameters are read through the host's audio reader instead.
    if (entryIndex >= structure.entryValueFirst.size() || snapshot.values.size() != structure.valueIds.size())
        return Contribution(entry, twoState, control, true);
    const int32_t* refs = structure.entryValueRefs.data() + structure.entryValueFirst[entryIndex];
    const float* values = snapshot.values.data();
    return ShapedContribution(entry, twoState, control, [&](size_t position, int32_t id) {
        // A reference of -1 goes to ReadValue, which turns an absent id into -1.0f.
        return refs[position] >= 0 ? values[refs[position]] : ReadValue(id, true);
    });
}

// Finds the mappingIndex-th occurrence of source in its family. With sources {7, 9, 7}, source 7
// and index 1, it returns the destination at position 2. On failure out is either untouched or -1,
// so the caller must test the result.
bool ParamMappingMgr::MappedParamIn(const MappingStructure& structure, int32_t source, int32_t& out,
                                    int64_t mappingIndex) noexcept
{
    if (structure.currentSlot >= 3 || mappingIndex < 0)
        return false;
    for (size_t s = 0; s < 3; ++s) {
        // The first slot that knows the source decides. Each failure after that returns false at
        // once instead of trying a later slot.
        auto found = structure.slots[s].sources.find(source);
        if (found == structure.slots[s].sources.end())
            continue;
        const MappableParam& param = found->second;
        if (static_cast<uint64_t>(mappingIndex) >= param.mappingCount || !param.group)
            return false;
        // A slot of -1 stands for the structure's current slot, so the same source can lead to
        // another family when that slot changes.
        const int32_t slot = param.slot == -1 ? structure.currentSlot : param.slot;
        if (slot < 0 || slot > 2)
            return false;
        const auto& families = structure.slots[static_cast<size_t>(slot)].families;
        auto family = families.find(param.group->name);
        if (family == families.end())
            return false;
        int64_t seen = 0;
        for (size_t j = 0; j < family->second.sources.size(); ++j) {
            if (family->second.sources[j] != source)
                continue;
            if (seen++ == mappingIndex) {
                out = j < family->second.destinations.size() ? family->second.destinations[j] : -1;
                return out != -1;
            }
        }
        return false;
    }
    return false;
}

// ---- Any-thread readers ----

void ParamMappingMgr::CopyBaseValues(MappingValueList& out) const noexcept
{
    // The snapshot is used only while this scope lives, which is why the values are copied out
    // rather than referenced.
    MappingSnapshotPublisher::ReadScope scope(publisher);
    if (!scope.Get())
        return;
    for (const auto& entry : scope.Get()->baseValues) {
        // Entries are appended, not replaced, and only within the capacity. If out starts empty,
        // the order matches the snapshot's, which ComputeIn uses to find a base by position
        // instead of searching.
        if (out.size() == out.capacity())
            return;
        out.push_back(entry);
    }
}

void ParamMappingMgr::CollectMappingsTo(int32_t destination, MappingList& out) const noexcept
{
    MappingSnapshotPublisher::ReadScope scope(publisher);
    // Cleared even if there is no snapshot, so the caller never sees old entries.
    out.clear();
    if (scope.Get())
        CollectMappingsIn(*scope.Get()->structure, destination, out);
}

// The list comes from the caller, while the destination's facts come from the snapshot held now.
// Values are read on the audio path, and the sum is not clamped, as the base has yet to be added.
float ParamMappingMgr::TotalContribution(const MappingList& list, int32_t destination) const noexcept
{
    if (destination == -1)
        return 0.0f;
    MappingSnapshotPublisher::ReadScope scope(publisher);
    if (!scope.Get())
        return 0.0f;
    float sum = 0.0f;
    for (const MappingEntry& entry : list)
        sum += ContributionIn(*scope.Get()->structure, entry, destination, true);
    return sum;
}

bool ParamMappingMgr::GetMappedParam(int32_t source, int32_t& out, int64_t mappingIndex) const noexcept
{
    MappingSnapshotPublisher::ReadScope scope(publisher);
    return scope.Get() && MappedParamIn(*scope.Get()->structure, source, out, mappingIndex);
}

void ParamMappingMgr::ComputeMappedValues(int32_t source, const ::ParamValue& value, const MappingValueArrays& arrays,
                                          MappingValueList& out, MappingValueList& bases,
                                          MappingComputeCache& cache) const noexcept
{
    // One scope spans the whole computation, so chained destinations are worked out from the same
    // structure and values as the first.
    MappingSnapshotPublisher::ReadScope scope(publisher);
    if (!scope.Get() || !value.IsFloat())
        return;
    float v = 0.0f;
    std::memcpy(&v, value.GetData(), sizeof(v));
    ComputeIn(*scope.Get(), source, v, arrays, out, bases, cache, 0);
}

void ParamMappingMgr::ComputeIn(const MappingSnapshot& snapshot, int32_t source, float value,
                                const MappingValueArrays& arrays, MappingValueList& out, MappingValueList& bases,
                                MappingComputeCache& cache, int depth) const noexcept
{
    // The chain can lead back to a parameter already visited; this limit ends such a loop.
    if (depth > MappingLimits::kMaxChainDepth)
        return;
    const MappingStructure& structure = *snapshot.structure;
    const MappingStructure::SourceRange* sourceRange = structure.FindSource(source);
    if (!sourceRange)
        return;
    const bool haveArrays = !arrays.Empty();
    // The block's values stand for the sources; the source being computed
    // takes the value given (in a chain, the value just computed for it).
    auto controlOf = [&](const MappingEntry& entry) {
        if (entry.source == source)
            return value;
        if (haveArrays)
            if (auto found = arrays.Find(entry.source))
                return *found;
        return entry.sourceValueOverride != -1.0f ? entry.sourceValueOverride : ReadValue(entry.source, true);
    };
    auto baseOf = [&](int32_t rangeIndex, int32_t id, float current) {
        // The snapshot usually knows where a base sits in bases. The id at that place is compared
        // before it is used, because bases belongs to the caller and may be shorter or ordered
        // differently. A mismatch falls back to the search, which may also add the base.
        const int64_t position = static_cast<size_t>(rangeIndex) < snapshot.rangeBasePositions.size()
                                     ? snapshot.rangeBasePositions[static_cast<size_t>(rangeIndex)]
                                     : snapshot.BasePosition(id);
        if (position >= 0 && static_cast<size_t>(position) < bases.size() && bases[static_cast<size_t>(position)].first == id)
            return bases[static_cast<size_t>(position)].second;
        return FindOrAddBaseValue(bases, id, current);
    };
    // Results that do not fit are counted instead of growing the list, so the audio thread does
    // not allocate here.
    auto append = [&](int32_t id, float v) {
        if (out.size() < out.capacity())
            out.emplace_back(id, v);
        else
            cache.CountDropped();
    };
    const int32_t* destinations = structure.sourceDestinations.data() + sourceRange->first;
    const int32_t* rangeIndexes = structure.sourceDestinationRanges.data() + sourceRange->first;
    // The compact form indexes three parallel arrays without further checks. If the size of one
    // does not match, the general path handles the source.
    const bool valuesReady = snapshot.values.size() == structure.valueIds.size() &&
                             structure.directDestinations.size() == structure.sourceDestinations.size() &&
                             snapshot.rangeBasePositions.size() == structure.destinationRanges.size();
    const float* values = snapshot.values.data();
    const int32_t* rangeBasePositions = snapshot.rangeBasePositions.size() == structure.destinationRanges.size()
                                            ? snapshot.rangeBasePositions.data()
                                            : nullptr;
    for (uint32_t d = 0; d < sourceRange->count; ++d) {
        const int32_t destination = destinations[d];
        const int32_t rangeIndex = rangeIndexes[d];
        if (rangeIndex < 0)
            continue;
        // A destination only this source drives: computed from the compact form.
        if (valuesReady) {
            const MappingStructure::DirectDestination& direct = structure.directDestinations[sourceRange->first + d];
            if (direct.direct) {
                const int32_t position = rangeBasePositions[rangeIndex];
                // The same positional lookup as baseOf, except that the fallback base is the
                // mapping's minimum from the snapshot. WriteMappingDisplayParams keeps the base in
                // that parameter.
                const float base = position >= 0 && static_cast<size_t>(position) < bases.size() &&
                                           bases[static_cast<size_t>(position)].first == destination
                                       ? bases[static_cast<size_t>(position)].second
                                       : FindOrAddBaseValue(bases, destination, values[direct.minRef]);
                const float amount = (values[direct.amountRef] - 0.5f) * 2.0f;
                float shaped = value;
                if (direct.points > 0) {
                    const int32_t* xRefs = structure.pointRefs.data() + direct.pointFirst;
                    const int32_t* yRefs = xRefs + direct.points;
                    // With 4 points, a count value of 0.25 gives 1 segment, 0.5 gives 2, and 1.0
                    // gives 4, cut to the 3 that exist. The 65536 test comes before the cast
                    // because converting a float too large for the integer type is undefined. NaN
                    // fails the first comparison and gives 0.
                    const float scaled = static_cast<float>(direct.points) * values[direct.countRef];
                    const int32_t segments =
                        scaled >= 1.0f ? std::min<int32_t>(scaled < 65536.0f ? static_cast<int32_t>(scaled) : 65535,
                                                           direct.points - 1)
                                       : 0;
                    float x1 = segments > 0 ? values[xRefs[0]] : 0.0f;
                    float y1 = segments > 0 ? values[yRefs[0]] : 0.0f;
                    for (int32_t i = 0; i < segments && static_cast<size_t>(i) + 1 < direct.points; ++i) {
                        const float x0 = x1;
                        const float y0 = y1;
                        x1 = values[xRefs[i + 1]];
                        y1 = values[yRefs[i + 1]];
                        if (x0 == x1)
                            continue;
                        // Must follow the same rules as ShapedContribution; otherwise a
                        // destination would jump when a second source moves it from the compact
                        // form to the general one.
                        if (x0 <= value && value < x1)
                            shaped = direct.twoState ? y0 : y0 + (y1 - y0) * (value - x0) / (x1 - x0);
                        else if (value == 1.0f && x1 == 1.0f)
                            shaped = y1;
                    }
                }
                // For example, base 0.3, a stored amount of 0.75 and a control of 0.8 without
                // points give 0.3 + 0.8 * 0.5 = 0.7.
                append(destination, Clamp01(base + shaped * amount));
                continue;
            }
        }
        const MappingStructure::DestinationRange* range = &structure.destinationRanges[static_cast<size_t>(rangeIndex)];
        const MappingEntry* entries = structure.destinationEntries.data() + range->first;
        // The entry of the source being computed decides where the base comes from. The three
        // cases below are no entry, a modulating entry, and a direct one.
        const MappingEntry* own = nullptr;
        for (uint32_t i = 0; i < range->count; ++i)
            if (entries[i].source == source) {
                own = &entries[i];
                break;
            }
        float base = 0.0f;
        if (!own)
            base = baseOf(rangeIndex, destination, ReadValue(destination, true));
        else if (own->amountParam != -1) {
            // Position 1 of an entry's references is its minimum, which carries the base. It
            // serves only if bases has no value for the destination yet.
            const uint32_t ownIndex = range->first + static_cast<uint32_t>(own - entries);
            const int32_t minRef = ownIndex < structure.entryValueFirst.size()
                                       ? structure.entryValueRefs[structure.entryValueFirst[ownIndex] + 1]
                                       : -1;
            const float minimum = minRef >= 0 && static_cast<size_t>(minRef) < snapshot.values.size()
                                      ? snapshot.values[static_cast<size_t>(minRef)]
                                      : ReadValue(own->minParam, true);
            base = baseOf(rangeIndex, destination, minimum);
        } else {
            // A direct source sets the base: the moved value replaces the stored one, and the
            // other sources' contributions are added to it.
            base = value;
            StoreBaseValue(bases, destination, value);
        }
        float sum = 0.0f;
        // The sum covers the destination's other sources too, since the result must hold their
        // modulation as well as that of the source that moved.
        for (uint32_t i = 0; i < range->count; ++i)
            sum += ContributionFromSnapshot(snapshot, range->first + i, entries[i], range->twoState,
                                            controlOf(entries[i]));
        const float effective = Clamp01(base + sum);
        append(destination, effective);
        // Direct sources show the base without modulation, so they receive base here and not the
        // effective value.
        for (uint32_t i = 0; i < range->count; ++i)
            if (entries[i].source != -1 && entries[i].amountParam == -1)
                append(entries[i].source, base);
        // A mappable destination can itself be a source. Its new value is passed on as the
        // control, so the next level does not use the value from before this change.
        if (range->mappable)
            ComputeIn(snapshot, destination, effective, arrays, out, bases, cache, depth + 1);
    }
}

// ---- Message-thread arithmetic ----

float ParamMappingMgr::GetMappingContribution(const MappingEntry& entry, int32_t destination) const
{
    // Uses the structure the publisher currently holds and message-thread reads. The callers in
    // this class fetch FreshSnapshot first, so the entries and the facts match.
    return ContributionIn(*publisher.Current().structure, entry, destination, false);
}

bool ParamMappingMgr::IsListenedDestination(int32_t id) const
{
    // While a preset reaction or a state restore runs, every destination counts as listened,
    // whatever the tab.
    if (presetReactionRunning || stateRestoreRunning)
        return true;
    if (currentTab < 0 || currentTab > 2)
        return false;
    return live[static_cast<size_t>(currentTab)].listened.count(id) != 0;
}

// Brings the direct sources of a destination in line with its base, then the parameters that
// target those sources, along with their totals. The destination is written last and also when the
// list has no direct entry. If it is not listened to, nothing is written at all.
void ParamMappingMgr::WriteDirectMappings(const MappingList& list, int32_t destination, float base, float effective)
{
    if (!IsListenedDestination(destination))
        return;
    for (const MappingEntry& entry : list) {
        if (entry.source == -1 || entry.amountParam != -1)
            continue;
        WriteFloat(kOriginMappingParam, entry.source, base);
        for (int32_t parent : GetMappableParamsTargeting(entry.source)) {
            WriteFloat(kOriginMappingParam, parent, base);
            int32_t total = -1;
            if (GetTotalParam(parent, total))
                WriteFloat(kOriginMappingParam, total, effective);
        }
        RefreshParamSelectors(entry.source, destination, 0);
        RefreshDisplayNames(entry.source);
    }
    WriteFloat(kOriginMappingParam, destination, Clamp01(effective));
}

void ParamMappingMgr::WriteMappingDisplayParams(const MappingList& list, int32_t destination, float base,
                                                float effective)
{
    for (const MappingEntry& entry : list) {
        if (entry.source == -1 || entry.amountParam == -1)
            continue;
        const float amount = ValueOf(entry.amountParam);
        // Base, minimum and maximum hold a base its macros push past 0..1 as
        // it is, so a preset keeps it; these internal parameters reach
        // neither host nor engine. The destination stays within 0..1.
        WriteFloat(kOriginMappingParam, entry.baseValueParam, base);
        WriteFloat(kOriginMappingParam, entry.totalValueParam, effective);
        WriteFloat(kOriginMappingParam, destination, Clamp01(effective));
        WriteFloat(kOriginMappingParam, entry.minParam, base);
        // The maximum is the value reached at full control. With base 0.2, an amount of 0.75 gives
        // 0.7, while 0.25 gives -0.3, so the maximum can lie below the minimum.
        WriteFloat(kOriginMappingParam, entry.maxParam, base + (2.0f * amount - 1.0f));
    }
}

void ParamMappingMgr::SetBaseValue(int32_t origin, int32_t destination, const ::ParamValue& baseValue)
{
    if (destination == -1 || !baseValue.IsFloat())
        return;
    macrosChanged.store(true, std::memory_order_relaxed);
    const float base = baseValue.GetFloat();
    MappingList list;
    CollectMappingsIn(*FreshSnapshot().structure, destination, list);
    // Contributions are summed before the writes below, and the base is stored without clamping. A
    // base of 0.9 with a sum of 0.3 gives an effective value of 1, yet 0.9 remains when the
    // modulation goes away.
    float sum = 0.0f;
    for (const MappingEntry& entry : list)
        sum += GetMappingContribution(entry, destination);
    const float effective = Clamp01(base + sum);
    StoreOwnBaseValue(destination, base);
    WriteDirectMappings(list, destination, base, effective);
    WriteMappingDisplayParams(list, destination, base, effective);
    if (!InOrigins1To10(origin)) {
        const bool mainSlot = IsMainSlotId(destination);
        // Read once and used for both ends: a gesture is begun and ended here only if none was
        // open, so an edit already in progress is not cut short.
        const bool gestureOpen = host.GetParamIdUnderGesture() != -1;
        if (mainSlot) {
            if (!gestureOpen)
                host.BeginEdit(kOriginGesture, static_cast<uint32_t>(destination));
            if (presetSide) {
                const ParamDescriptor* descriptor = DescriptorOf(destination);
                presetSide->NotifyParamModified(destination, 0, descriptor ? descriptor->mSingleId : -1);
            }
        }
        WriteFloat(kOriginEffectiveValue, destination, effective);
        if (mainSlot && !gestureOpen)
            host.EndEdit(kOriginGesture, static_cast<uint32_t>(destination));
    }
    if (IsPartSlotId(destination)) {
        const ParamDescriptor* descriptor = DescriptorOf(destination);
        // A part-slot destination may drive parameters of its own, whose contributions have just
        // changed. Each target is set again with its existing base, which recomputes its effective
        // value without altering the base. The snapshot is fetched on each turn because the nested
        // call ends with a publish.
        if (descriptor && descriptor->mNbMapping > 1)
            for (uint64_t i = 0; i < descriptor->mNbMapping; ++i) {
                int32_t target = -1;
                if (MappedParamIn(*FreshSnapshot().structure, destination, target, static_cast<int64_t>(i)))
                    SetBaseValue(kOriginOwn, target, ::ParamValue(BaseValueOf(target)));
            }
    }
    PublishIfChanged();
}

float ParamMappingMgr::SumOfContributions(int32_t destination, MappingList& list)
{
    // The list is a second result: callers pass it on to the write methods, so this call has to
    // come before them.
    CollectMappingsIn(*FreshSnapshot().structure, destination, list);
    float sum = 0.0f;
    for (const MappingEntry& entry : list)
        sum += GetMappingContribution(entry, destination);
    return sum;
}

std::optional<float> ParamMappingMgr::SavedBase(int32_t destination, const MappingEntry& params, float value)
{
    if (!IsRestoringSavedState())
        return std::nullopt;
    MappingList list;
    const float sum = SumOfContributions(destination, list);
    const float lo = ValueOf(params.minParam);
    // The ordinary case: the saved minimum plus the present sum reproduces the saved value, so the
    // minimum is the base.
    if (Clamp01(lo + sum) == value)
        return lo;
    if (params.amountParam == -1)
        return std::nullopt;
    // A minimum saved clamped to 0..1 loses a base its macro pushes past 0
    // or 1; the maximum (base + span) may still hold it. Each
    // saved value the base writes again (minimum, maximum, effective value) is
    // met from some least base on, each rounded sum being monotonic; the
    // greatest of those bases meets them all when any base does.
    const float hi = ValueOf(params.maxParam);
    const float span = 2.0f * ValueOf(params.amountParam) - 1.0f;
    // Take base 1.2, span -0.5 and sum -0.5, saved as minimum 1, maximum 0.7 and value 0.7. The
    // minimum only demands at least 1, while the other two demand about 1.2, so the greatest wins.
    // A saved 0 is met by any base and yields -64, which leaves the choice to the others.
    const float base = std::max({LeastFloatWhere([&](float b) { return Clamp01(b) >= lo; }),
                                 LeastFloatWhere([&](float b) { return Clamp01(b + span) >= hi; }),
                                 LeastFloatWhere([&](float b) { return Clamp01(b + sum) >= value; })});
    // The searches ensure only "at least", so equality is tested here. It can be exact because the
    // same float expressions are compared. This also rejects a search that found nothing and
    // returned its limit.
    if (Clamp01(base) == lo && Clamp01(base + span) == hi && Clamp01(base + sum) == value)
        return base;
    return std::nullopt;
}

void ParamMappingMgr::SetTotalValue(int32_t origin, int32_t destination, const ::ParamValue& totalValue)
{
    if (destination == -1 || !totalValue.IsFloat())
        return;
    macrosChanged.store(true, std::memory_order_relaxed);
    const float total = totalValue.GetFloat();
    MappingList list;
    // The reverse of SetBaseValue: the total is given and the base follows. A total of 0.2 with a
    // sum of 0.5 gives a base of -0.3, stored as it is; only the direct sources get it clamped,
    // here as 0.
    const float base = total - SumOfContributions(destination, list);
    StoreOwnBaseValue(destination, base);
    const float clamped = Clamp01(base);
    WriteDirectMappings(list, destination, clamped, total);
    WriteMappingDisplayParams(list, destination, base, total);
    if (IsListenedDestination(destination)) {
        // Direct sources follow the base, so they get the clamped base and not the total.
        if (!InOrigins1To10(origin))
            for (const MappingEntry& entry : list)
                if (entry.source != -1 && entry.amountParam == -1)
                    WriteFloat(kOriginEffectiveValue, entry.source, clamped);
        if (origin >= ToInt(EditSource::BehaviourGesture)) {
            const ParamDescriptor* descriptor = DescriptorOf(destination);
            for (const MappingEntry& entry : list) {
                if (entry.source == -1 || entry.amountParam == -1 || !IsPartSlotId(entry.source))
                    continue;
                const MappingEnvelope& envelope = entry.envelope;
                if (descriptor && descriptor->GetNbItems() >= 1 && envelope.countParam != -1
                    && envelope.xParams.size() >= 2 && envelope.yParams.size() >= 2) {
                    // Both points go to (0, 0), a segment without width. ShapedContribution skips
                    // it, so the control then passes through unshaped.
                    WriteFloat(kOriginMappingParam, envelope.xParams[0], 0.0f, true);
                    WriteFloat(kOriginMappingParam, envelope.yParams[0], 0.0f, true);
                    WriteFloat(kOriginMappingParam, envelope.xParams[1], 0.0f, true);
                    WriteFloat(kOriginMappingParam, envelope.yParams[1], 0.0f, true);
                    WriteFloat(kOriginMappingParam, envelope.countParam,
                               1.0f / static_cast<float>(envelope.xParams.size()), true);
                }
                WriteFloat(kOriginEffectiveValue, destination, Clamp01(total));
            }
        }
    }
    PublishIfChanged();
}

void ParamMappingMgr::ResetMappingParams(const MappingEntry& entry)
{
    if (entry.amountParam == -1)
        return;
    // These values agree with each other: an amount of 1 means a factor of +1, and with base 0 the
    // maximum is 0 + (2 * 1 - 1) = 1.
    WriteFloat(kOriginMappingParam, entry.amountParam, 1.0f, true);
    WriteFloat(kOriginMappingParam, entry.baseValueParam, 0.0f, true);
    WriteFloat(kOriginMappingParam, entry.totalValueParam, 0.0f, true);
    WriteFloat(kOriginMappingParam, entry.minParam, 0.0f, true);
    WriteFloat(kOriginMappingParam, entry.maxParam, 1.0f, true);
    const MappingEnvelope& envelope = entry.envelope;
    if (envelope.xParams.size() >= 2 && envelope.yParams.size() >= 2) {
        // The points (0, 0) and (1, 1) form the identity curve, which returns the control
        // unchanged.
        WriteFloat(kOriginMappingParam, envelope.xParams[0], 0.0f, true);
        WriteFloat(kOriginMappingParam, envelope.yParams[0], 0.0f, true);
        WriteFloat(kOriginMappingParam, envelope.xParams[1], 1.0f, true);
        WriteFloat(kOriginMappingParam, envelope.yParams[1], 1.0f, true);
    }
    // One over the number of points selects a single segment: with 4 points, 0.25 * 4 = 1. The
    // test for an empty list prevents a division by zero.
    if (envelope.countParam != -1 && !envelope.xParams.empty())
        WriteFloat(kOriginMappingParam, envelope.countParam, 1.0f / static_cast<float>(envelope.xParams.size()), true);
}

} // namespace Vellmar::WrapperLib
