/*
 * Applies gain to a left and a right block in place, either one constant or one value per sample,
 * and logs refused requests. The constant form has shortcuts for 1 and 0 and a four-lane path for
 * separate blocks. The functions do not check their pointers; ApplyStereoGain tests for null
 * before it calls them.
 */
#include "engine/dsp/StereoGain.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Vellmar::dsp {

void ScaleStereo(std::uint32_t count, float* left, float* right, float gain)
{
    if (gain == 1.0f)
        return;
    // Filling instead of multiplying also turns NaN and infinity into 0.
    if (gain == 0.0f) {
        std::fill_n(left, count, 0.0f);
        std::fill_n(right, count, 0.0f);
        return;
    }
    std::uint32_t i = 0;
    // Apart, the two blocks scale four samples a step: the same products, in an order
    // that no overlap could observe.
    const auto address = [](const float* p) { return reinterpret_cast<std::uintptr_t>(p); };
    // Integers are compared because ordering pointers into unrelated arrays is unspecified in C++.
    const std::uintptr_t bytes = static_cast<std::uintptr_t>(count) * sizeof(float);
    if (address(left) + bytes <= address(right) || address(right) + bytes <= address(left)) {
        typedef float Lanes __attribute__((vector_size(16)));
        for (; i + 4 <= count; i += 4) {
            Lanes l;
            Lanes r;
            // The copy through memcpy puts no alignment demand on the blocks.
            std::memcpy(&l, left + i, sizeof l);
            std::memcpy(&r, right + i, sizeof r);
            l *= gain;
            r *= gain;
            std::memcpy(left + i, &l, sizeof l);
            std::memcpy(right + i, &r, sizeof r);
        }
    }
    // Takes the last 0 to 3 samples, or all of them if the blocks overlap. With count 7 the lanes
    // do 0 to 3 and this loop 4 to 6.
    for (; i < count; ++i) {
        left[i] *= gain;
        right[i] *= gain;
    }
}

void MultiplyStereo(std::uint32_t count, float* left, float* right, const float* gains)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        left[i] *= gains[i];
        right[i] *= gains[i];
    }
}

void LogStereoGainRefused(const char* reason)
{
    CLog::Log("audio_engine", 4, "ApplyStereoGain refused: ", reason);
}

}  // namespace Vellmar::dsp
