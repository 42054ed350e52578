/*
 * Lowers an oversampling factor as the host rate rises.
 */
#include "engine/oversampling/ModuleUpsamplerContainer.h"

namespace Vellmar::dsp {

std::uint32_t ReducedOversamplingFactor(std::uint32_t factor, bool autoReduce, float sampleRate) {
    if (autoReduce) {
        if (sampleRate >= 352800.0f) {
            factor >>= 3;
        } else if (sampleRate >= 176400.0f) {
            factor >>= 2;
        } else if (sampleRate >= 88200.0f) {
            factor >>= 1;
        }
    }
    // At 352800 Hz a factor of 4 becomes 4 >> 3 = 0 and is returned as 1.
    return factor == 0 ? 1u : factor;
}

}  // namespace Vellmar::dsp
