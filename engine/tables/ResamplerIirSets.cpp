/*
 * Turns the constant coefficient data into sets that own their vectors and finds them by factor.
 * The sets sit behind function-local statics, so the first caller builds them whatever the order
 * of static initialisation, and later calls just read them.
 */
#include "engine/tables/ResamplerIirSets.h"

#include <array>
#include <cstddef>

#include "engine/tables/ResamplerTableData.h"

namespace Vellmar::dsp {

IirCoefficientSet::IirCoefficientSet(float gainIn, std::span<const float> b1In, std::span<const float> aIn,
                                     std::int32_t latencyIn, std::uint32_t sectionsIn)
    : gain(gainIn), b1(b1In.begin(), b1In.end()), a(aIn.begin(), aIn.end()), latency(latencyIn),
      sections(sectionsIn) {}

namespace {

using BuiltSets = std::array<IirCoefficientSet, resampler_data::kTableSize>;

// Set i is built from entry i of kIirSets. Find relies on this shared order, because a set does
// not store its own factor and the match is made on the data table.
BuiltSets BuildSets() {
    BuiltSets sets;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const resampler_data::IirSetData& data = resampler_data::kIirSets[i];
        sets[i] = IirCoefficientSet(data.gain, data.b1, data.a, data.latency,
                                    static_cast<std::uint32_t>(data.b1.size()));
    }
    return sets;
}

// Function-local statics, so that a reader in another unit's static initialiser finds them built.
const BuiltSets& Sets() {
    static const BuiltSets sets = BuildSets();
    return sets;
}

// Builds both at library load.
[[maybe_unused]] const bool builtAtLoad = (Sets(), NullIirSet(), true);

}  // namespace

const IirCoefficientSet* ResamplerIirSetTable::Find(int factor) const {
    const BuiltSets& sets = Sets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (resampler_data::kIirSets[i].factor == factor) {
            return &sets[i];
        }
    }
    return nullptr;
}

const IirCoefficientSet& NullIirSet() {
    static const float zeros[2] = {0.0f, 0.0f};
    // One section needs one b1 but two a values, hence the view of length 1 beside the whole
    // array.
    static const IirCoefficientSet set(0.0f, std::span<const float>(zeros, 1), zeros, 0, 1);
    return set;
}

}  // namespace Vellmar::dsp
