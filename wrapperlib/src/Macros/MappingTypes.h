#pragma once

#include <boost/container/static_vector.hpp>
#include <tsl/robin_map.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

class IMappingSelector;
struct MappingFamilyDesc;

namespace MappingLimits {
// Mapping slots that may target one destination, and destinations one source
// may drive over the three slots. Enforced when a mapping is assigned, so the
// audio thread's fixed lists never overflow.
inline constexpr size_t kMaxMappingsPerDestination = 36;
inline constexpr size_t kMaxDestinationsPerSource = 108;
// Points of a mapping envelope.
inline constexpr size_t kMaxEnvelopePoints = 32;
// Chains of mappings (a destination that is itself a source) followed at most this deep.
inline constexpr int kMaxChainDepth = 4;
} // namespace MappingLimits

// The curve of one mapping slot: up to 32 points, each coordinate a parameter.
// Fixed capacity: copying and filling never allocate.
struct MappingEnvelope
{
    int32_t countParam = -1; // normalized value (points - 1) / capacity
    boost::container::static_vector<int32_t, MappingLimits::kMaxEnvelopePoints> xParams;
    boost::container::static_vector<int32_t, MappingLimits::kMaxEnvelopePoints> yParams;
    uint64_t assigned = 0; // parameters received while the slot is built
    uint64_t capacity = 0; // points
    bool IsComplete() const { return assigned >= 1 + 2 * capacity; }
};

// One mapping that targets a destination.
struct MappingEntry
{
    int32_t source = -1;
    float sourceValueOverride = -1.0f; // -1: the source's current value
    int32_t baseValueParam = -1;
    int32_t totalValueParam = -1;
    int32_t minParam = -1;
    int32_t maxParam = -1;
    int32_t amountParam = -1;
    MappingEnvelope envelope;
};

// The mappings of one destination; fixed capacity (kMaxMappingsPerDestination).
using MappingList = boost::container::static_vector<MappingEntry, MappingLimits::kMaxMappingsPerDestination>;
// The destinations of one source over the three slots; fixed capacity.
using MappingDestList = boost::container::static_vector<int32_t, MappingLimits::kMaxDestinationsPerSource>;

// (parameter id, value) pairs: base values and computed destination values.
using MappingValueList = std::vector<std::pair<int32_t, float>>;

struct MappableParam
{
    const MappingFamilyDesc* group = nullptr; // stable: the manager never removes descriptions
    std::string name;
    std::string mappingText;
    uint64_t mappingCount = 1;
    int32_t slot = -1;
};

struct MappedParamRef
{
    std::string familyName;
    int64_t index = 0;
    int32_t slot = 0;
    int32_t destinationSlot = 0; // -2 any
};

struct MappingFamily
{
    std::vector<int32_t> params;
    std::vector<int32_t> destinations;
    std::vector<int32_t> sources;
    std::vector<int32_t> amounts;
    std::vector<int32_t> baseValues;
    std::vector<int32_t> totalValues;
    std::vector<int32_t> minimums;
    std::vector<int32_t> maximums;
    std::vector<MappingEnvelope> envelopes;
    uint64_t envelopePoints = 0;
    std::set<std::string> unlistedNames;
    int32_t kind = 0;
    int32_t destinationSlot = 0;
};

struct MappingSlot
{
    int32_t slot = 3; // 3: not yet assigned
    int32_t instrument = 0;
    bool selectButtonHeld = false;
    std::map<std::string, MappingFamily> families;
    std::vector<int32_t> macros;
    std::vector<int32_t> macroNames;
    std::vector<std::string> macroNameTexts;
    tsl::robin_map<int32_t, MappableParam> sources;
    std::map<int32_t, std::vector<IMappingSelector*>> selectors;
    std::set<int32_t> listened;
    tsl::robin_map<int32_t, MappedParamRef> mappedRefs;
};

// One entry of ListMappings.
struct MappingListEntry
{
    int32_t source = -1;
    int32_t firstTarget = -1;
    int32_t secondTarget = -1;
    int32_t index = 0;
};

// Family name of a mapping parameter name: the name without its trailing decimal digits.
std::string StripTrailingDigits(const std::string& name);

} // namespace Vellmar::WrapperLib
