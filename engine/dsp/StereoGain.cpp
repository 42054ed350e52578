#include "engine/dsp/StereoGain.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::dsp {

void ScaleStereo(std::uint32_t count, float* left, float* right, float gain)
{
    if (gain == 1.0f)
        return;
    if (gain == 0.0f) {
        std::fill_n(left, count, 0.0f);
        std::fill_n(right, count, 0.0f);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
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
