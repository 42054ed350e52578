#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// What one ApplyStereoGain call needs, built by the caller per block. SmootherType is
// SmootherLPF or SmootherSRL (anything with ProcessBlock(float*, count)).
template <typename SmootherType>
struct StereoGainRequest
{
    SmootherType* smoother = nullptr;
    // 16-byte aligned, at least one block; holds the per-sample gains of this block.
    float* ramp = nullptr;
    // The smoother's current value equals its target: value applies to every sample.
    bool steady = true;
    float value = 1.0f;
    // The ramp has not been filled for this block yet; cleared once it is.
    bool rampNeeded = true;
};

// left *= g and right *= g over count samples. Audio thread; allocates nothing.
void ScaleStereo(std::uint32_t count, float* left, float* right, float gain);
// left[i] *= gains[i] and right[i] *= gains[i] over count samples.
void MultiplyStereo(std::uint32_t count, float* left, float* right, const float* gains);
// Logs a refused gain request ("audio_engine", level 4).
void LogStereoGainRefused(const char* reason);

// Multiplies both blocks by the request's gain: a steady 1 leaves them, a steady 0 zeroes
// count samples of each, any other steady value scales them; while gliding the smoother
// fills the ramp once per block (advancing it by count samples) and both blocks are
// multiplied by the ramp. All count samples are processed, multiples of 4 being the fast
// path. Refuses (false, logged) a null block, or a glide without ramp buffer or smoother.
template <typename SmootherType>
bool ApplyStereoGain(std::uint32_t count, float* left, float* right, StereoGainRequest<SmootherType>& request)
{
    if (left == nullptr || right == nullptr) {
        LogStereoGainRefused("no audio block");
        return false;
    }
    if (request.steady) {
        ScaleStereo(count, left, right, request.value);
        return true;
    }
    if (request.ramp == nullptr || (request.rampNeeded && request.smoother == nullptr)) {
        LogStereoGainRefused("gliding gain without ramp buffer or smoother");
        return false;
    }
    if (request.rampNeeded) {
        request.smoother->ProcessBlock(request.ramp, count);
        request.rampNeeded = false;
    }
    MultiplyStereo(count, left, right, request.ramp);
    return true;
}

}  // namespace Vellmar::dsp
