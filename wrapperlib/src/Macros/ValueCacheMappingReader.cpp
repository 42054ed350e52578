#include "wrapperlib/src/Macros/ValueCacheMappingReader.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

namespace Vellmar::WrapperLib {

ValueCacheMappingReader::ValueCacheMappingReader(const ParamMappingMgr& manager_) : manager(manager_) {}

std::optional<uint32_t> ValueCacheMappingReader::GetMappingTarget(uint32_t source) const
{
    int32_t target = -1;
    if (!manager.GetMappedParam(static_cast<int32_t>(source), target, 0) || target < 0)
        return std::nullopt;
    return static_cast<uint32_t>(target);
}

float ValueCacheMappingReader::GetMappedOffset(uint32_t target)
{
    return manager.MappedOffset(static_cast<int32_t>(target));
}

float ParamMappingMgr::MappedOffset(int32_t destination) const noexcept
{
    if (destination == -1)
        return 0.0f;
    MappingSnapshotPublisher::ReadScope scope(publisher);
    const MappingSnapshot* snapshot = scope.Get();
    if (snapshot == nullptr)
        return 0.0f;
    const MappingStructure& structure = *snapshot->structure;
    const MappingStructure::DestinationRange* range = structure.FindDestination(destination);
    if (range == nullptr)
        return 0.0f;
    float sum = 0.0f;
    for (uint32_t i = 0; i < range->count; ++i) {
        const MappingEntry& entry = structure.destinationEntries[range->first + i];
        const float control =
            entry.sourceValueOverride != -1.0f ? entry.sourceValueOverride : ReadValue(entry.source, true);
        sum += ContributionFromSnapshot(*snapshot, range->first + i, entry, range->twoState, control);
    }
    return sum;
}

} // namespace Vellmar::WrapperLib
