/*
 * Builds and caches, per description table, a list of its parameters sorted by name, and maps a
 * combined position to its descriptor and parameter id. Get looks in a mutex-guarded cache, builds
 * the list outside the lock on a miss, then locks again to store it. Entries refer to parameters
 * by combined position, which Descriptor and ParamId translate by the same split at the internal
 * count.
 */
#include "wrapperlib/src/PresetNameOrder.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>
#include <mutex>

namespace Vellmar::WrapperLib {

namespace {

struct CachedOrder
{
    const InstrumentParamDesc* table = nullptr;
    const ParamDescriptor* internals = nullptr;
    const ParamDescriptor* vsts = nullptr;
    size_t internalCount = 0;
    size_t vstCount = 0;
    std::shared_ptr<const std::vector<PresetNameOrder::Entry>> order;

    // Descriptor tables are read-only once loaded; a reload builds new
    // descriptor storage.
    bool Describes(const InstrumentParamDesc& other) const
    {
        // The stored pointers are only compared, never dereferenced, so an entry may outlive the
        // storage it was built from.
        return table == &other && internals == other.mInternalParamDescriptors.data() &&
               vsts == other.mVstParamDescriptors.data() && internalCount == other.mInternalParamDescriptors.size() &&
               vstCount == other.mVstParamDescriptors.size();
    }
};

} // namespace

std::shared_ptr<const std::vector<PresetNameOrder::Entry>> PresetNameOrder::Get(const InstrumentParamDesc& table)
{
    static std::mutex mutex;
    static std::vector<CachedOrder> cache;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const CachedOrder& entry : cache)
            if (entry.Describes(table))
                return entry.order;
    }
    const auto count = static_cast<uint32_t>(table.GetInternalParamCount() + table.GetVstParamCount());
    auto order = std::make_shared<std::vector<Entry>>();
    order->reserve(count);
    for (uint32_t combined = 0; combined < count; ++combined)
    {
        const ParamDescriptor& descriptor = Descriptor(table, combined);
        order->push_back({descriptor.mName, combined, descriptor.mFlags});
    }
    // Plain byte order without regard to locale, as the one-pass walk over the preset maps needs;
    // the relative order of equal names is unspecified.
    std::sort(order->begin(), order->end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    CachedOrder built{&table,
                      table.mInternalParamDescriptors.data(),
                      table.mVstParamDescriptors.data(),
                      table.mInternalParamDescriptors.size(),
                      table.mVstParamDescriptors.size(),
                      order};
    // Two threads may have built the same table meanwhile; the later one replaces the earlier
    // entry, and each caller's shared_ptr keeps its own list alive.
    std::lock_guard<std::mutex> lock(mutex);
    auto stale = std::find_if(cache.begin(), cache.end(), [&table](const CachedOrder& entry) { return entry.table == &table; });
    if (stale != cache.end())
        *stale = std::move(built);
    else
        cache.push_back(std::move(built));
    return order;
}

const ParamDescriptor& PresetNameOrder::Descriptor(const InstrumentParamDesc& table, uint32_t combined)
{
    const size_t internals = table.mInternalParamDescriptors.size();
    // No range check: combined must be below the sum of both sizes. With 2 internals, position 3
    // is VST descriptor 1.
    return combined < internals ? table.mInternalParamDescriptors[combined]
                                : table.mVstParamDescriptors[combined - internals];
}

uint32_t PresetNameOrder::ParamId(const InstrumentParamDesc& table, uint32_t slot, uint32_t combined)
{
    const auto internals = static_cast<uint32_t>(table.mInternalParamDescriptors.size());
    const uint32_t base = slot * kSlotIdStride;
    return combined < internals ? (kInternalParamBit | (base + combined)) : base + (combined - internals);
}

} // namespace Vellmar::WrapperLib
