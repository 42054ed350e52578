#pragma once

// The mapping steps of the process data manager's value caches.

#include <cstdint>
#include <optional>

namespace Vellmar::WrapperLib {

// The mapping steps of the value caches: what the parameter mapping manager
// answers on the thread rendering a slot (no lock, no allocation).
class IValueCacheMappings
{
public:
    // The destination of the first mapping of a source, if any.
    virtual std::optional<uint32_t> GetMappingTarget(uint32_t source) const = 0;
    // What the mappings into target add to a source value (its state kept by
    // the implementation from the first call until ResetMappingStates).
    virtual float GetMappedOffset(uint32_t target) = 0;
    // The mappings changed: every kept state is stale.
    virtual void ResetMappingStates() = 0;

protected:
    ~IValueCacheMappings() = default;
};

}  // namespace Vellmar::WrapperLib
