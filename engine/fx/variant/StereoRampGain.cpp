/*
 * Applies a block's gain to a stereo pair, or uses it to crossfade dry and wet, with the gain
 * taken from a smoother. One request per block is handed to the calls for both channels. A steady
 * request works from its stored value and touches neither smoother nor buffer. Otherwise the first
 * call renders the ramp and clears rampNeeded, and later calls read the same buffer.
 */
#include "engine/fx/variant/StereoRampGain.h"

#include "engine/fx/ChannelAccess.h"

namespace Vellmar::dsp {

namespace {

// The buffer of this block's gains, filled by the first caller; null without a smoother
// or buffer to fill it from.
const float* RampGains(uint32_t count, RampGainRequest& request)
{
    if (request.rampNeeded) {
        if (request.smoother == nullptr || request.ramp == nullptr)
            return nullptr;
        request.smoother->ProcessBlock(request.ramp, count);
        // A second fill would advance the smoother by another block and give the next channel
        // later gains. Later calls must therefore not ask for more samples than the first.
        request.rampNeeded = false;
    }
    return request.ramp;
}

void ScaleChannel(uint32_t count, float* block, float gain)
{
    if (block == nullptr || gain == 1.0f)
        return;
    // Written as silence, because a multiplication would keep NaN and turn infinity into NaN.
    if (gain == 0.0f) {
        CopyOrSilence(block, nullptr, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        block[i] *= gain;
}

void MultiplyChannel(uint32_t count, float* block, const float* gains)
{
    if (block == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        block[i] *= gains[i];
}

// destination = (1 - g) dry + g wet with g from gainAt(i); the four pointer cases apart so
// each loop stays branch-free.
template <typename GainAt>
void Crossfade(uint32_t count, float* destination, const float* dry, const float* wet, GainAt gainAt)
{
    if (dry != nullptr && wet != nullptr) {
        // Reads index i before writing it, so destination may be dry or wet itself. With g = 0.25,
        // dry 1 and wet 3 the result is 0.75 + 0.75 = 1.5.
        for (uint32_t i = 0; i < count; ++i) {
            const float g = gainAt(i);
            destination[i] = (1.0f - g) * dry[i] + g * wet[i];
        }
    } else if (wet != nullptr) {
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = gainAt(i) * wet[i];
    } else if (dry != nullptr) {
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = (1.0f - gainAt(i)) * dry[i];
    } else {
        CopyOrSilence(destination, nullptr, count);
    }
}

}  // namespace

RampGainRequest MakeRampGainRequest(SmootherSRL& smoother, float* rampBuffer)
{
    RampGainRequest request;
    request.smoother = &smoother;
    request.ramp = rampBuffer;
    // A snapshot by exact comparison: a target set after this point is not seen until the next
    // request.
    request.steady = smoother.GetCurrent() == smoother.GetTarget();
    request.value = smoother.GetCurrent();
    request.rampNeeded = true;
    return request;
}

void ApplyStereoRampGain(uint32_t count, float* left, float* right, RampGainRequest& request)
{
    if (request.steady) {
        ScaleChannel(count, left, request.value);
        ScaleChannel(count, right, request.value);
        return;
    }
    const float* gains = RampGains(count, request);
    if (gains == nullptr)
        return;
    MultiplyChannel(count, left, gains);
    MultiplyChannel(count, right, gains);
}

void MixDryWet(uint32_t count, float* destination, const float* dry, const float* wet, RampGainRequest& request)
{
    if (request.steady) {
        if (destination == nullptr)
            return;
        const float g = request.value;
        // Copying at the two ends keeps the unused input out of the sum, where 0 times NaN would
        // still be NaN.
        if (g == 0.0f)
            CopyOrSilence(destination, dry, count);
        else if (g == 1.0f)
            CopyOrSilence(destination, wet, count);
        else
            Crossfade(count, destination, dry, wet, [g](uint32_t) { return g; });
        return;
    }
    // Fetched before the destination check, so an absent channel still advances the smoother.
    const float* gains = RampGains(count, request);
    if (gains == nullptr || destination == nullptr)
        return;
    Crossfade(count, destination, dry, wet, [gains](uint32_t i) { return gains[i]; });
}

}  // namespace Vellmar::dsp
