#pragma once

#include "engine/dsp/Smoother.h"
#include "engine/dsp/StereoGain.h"

#include <cstdint>

namespace Vellmar::dsp {

// The gain record of the variant's fades: a linear smoother, its per-sample buffer (one
// block), whether it is steady and at which value, and whether the buffer still has to be
// filled for this block (the first channel fills it, the second reuses it).
using RampGainRequest = StereoGainRequest<SmootherSRL>;

// Record for this block: steady when the smoother's value equals its target.
RampGainRequest MakeRampGainRequest(SmootherSRL& smoother, float* rampBuffer);

// Multiplies count samples of each block by the gain: steady 1 leaves them bit for bit,
// steady 0 zeroes them, another steady value scales them; a ramp is written into the
// buffer once (advancing the smoother by count samples) and multiplies both blocks sample
// by sample. A null block is skipped (the ramp still advances). Every one of the count
// samples is scaled, not only whole groups of four, so a block whose length is not a
// multiple of four has no unscaled tail. Audio thread; allocates nothing.
void ApplyStereoRampGain(uint32_t count, float* left, float* right, RampGainRequest& request);

// The effect bus's name for the same operation.
inline void ApplyGainToStereoPair(uint32_t count, float* left, float* right, RampGainRequest& request)
{
    ApplyStereoRampGain(count, left, right, request);
}

// One channel of a dry/wet crossfade: destination[i] = (1 - g[i]) dry[i] + g[i] wet[i]. A
// steady 0 copies dry, a steady 1 copies wet (nothing when that is the destination); a ramp
// is filled once as above. Any buffer may be the destination; a null dry or wet reads as
// silence, a null destination is skipped. Audio thread; allocates nothing.
void MixDryWet(uint32_t count, float* destination, const float* dry, const float* wet, RampGainRequest& request);

}  // namespace Vellmar::dsp
