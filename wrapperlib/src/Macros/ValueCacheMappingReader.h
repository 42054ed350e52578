#pragma once

#include "wrapperlib/src/VellmarProcessor/IValueCacheMappings.h"

#include <cstdint>
#include <optional>

namespace Vellmar::WrapperLib {

class ParamMappingMgr;

// The mapping steps of the process data manager's value caches, answered
// from the mapping manager's published snapshot.
//
// Threads: construction and destruction on the message thread, while no slot
// renders through it; the queries on any thread that renders a slot or loads
// a preset. No lock, no allocation, no throw, no log. The manager must
// outlive the reader.
class ValueCacheMappingReader final : public IValueCacheMappings
{
public:
    explicit ValueCacheMappingReader(const ParamMappingMgr& manager);

    // The destination of the source's mapping 0.
    std::optional<uint32_t> GetMappingTarget(uint32_t source) const override;
    // What the mappings into target add to a source value. A target's
    // mappings are found in the published snapshot's destination index, so
    // nothing is kept between calls.
    float GetMappedOffset(uint32_t target) override;
    // Nothing is kept: every call reads the snapshot published last.
    void ResetMappingStates() override {}

private:
    const ParamMappingMgr& manager;
};

} // namespace Vellmar::WrapperLib
