#pragma once

namespace Vellmar::dsp {

// Order-4 low-pass of the 2x zero-stuffing oversampler shared by the fold and
// soft-clip distortions: transposed direct form II in single precision,
// feedback a1..a4 fixed, feed-forward b = gain x (1, 4, 6, 4, 1). About 1 dB of
// ripple up to 0.22 of the oversampled rate, about -7 dB at a quarter of it.
struct OversamplingLowpass
{
    static constexpr float kA1 = -1.151526f;
    static constexpr float kA2 = 1.3424125f;
    static constexpr float kA3 = -0.762187f;
    static constexpr float kA4 = 0.26461843f;

    // DC gain 2: makes up for the zero stuffing.
    static constexpr float kUpsamplingB[5] = {0.086664736f, 0.34665895f, 0.5199884f, 0.34665895f, 0.086664736f};
    // DC gain 1.
    static constexpr float kDownsamplingB[5] = {0.043332368f, 0.17332947f, 0.2599942f, 0.17332947f, 0.043332368f};

    // One sample through the filter whose states are s[0..3].
    static float Step(float x, const float (&b)[5], float* s)
    {
        const float y = b[0] * x + s[0];
        s[0] = b[1] * x - kA1 * y + s[1];
        s[1] = b[2] * x - kA2 * y + s[2];
        s[2] = b[3] * x - kA3 * y + s[3];
        s[3] = b[4] * x - kA4 * y;
        return y;
    }
};

}  // namespace Vellmar::dsp
