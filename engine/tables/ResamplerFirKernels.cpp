/*
 * Finds a kernel by a linear scan for the exact factor and returns a view of the table's taps,
 * copying nothing.
 */
#include "engine/tables/ResamplerFirKernels.h"

#include "engine/tables/ResamplerTableData.h"

namespace Vellmar::dsp {

std::optional<std::span<const float>> ResamplerFirKernelTable::Find(int factor) const noexcept {
    for (const resampler_data::FirKernelData& entry : resampler_data::kFirKernels) {
        if (entry.factor == factor) {
            return entry.taps;
        }
    }
    return std::nullopt;
}

}  // namespace Vellmar::dsp
