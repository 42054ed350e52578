#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vellmar::dsp {

// Filter sections of the bucket-brigade chorus. All run in transposed direct form with
// y = b0 x + s1, s_k = b_k x - a_k y + s_(k+1). Plain data, no allocation, any thread.

struct BbdFirstOrderSection
{
    float b0 = 0.0f;
    float b1 = 0.0f;
    float a1 = 0.0f;
    float s = 0.0f;

    float Process(float x)
    {
        const float y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }
    void Clear() { s = 0.0f; }
};

// Order-N section with a0 = 1 (b holds N + 1 numerator terms, a[k] the k-th denominator
// term, a[0] unused).
template <size_t N>
struct PoleCascade
{
    std::array<float, N + 1> b{};
    std::array<float, N + 1> a{};
    std::array<float, N> s{};

    float Process(float x)
    {
        const float y = b[0] * x + s[0];
        for (size_t k = 1; k < N; ++k)
            s[k - 1] = b[k] * x - a[k] * y + s[k];
        s[N - 1] = b[N] * x - a[N] * y;
        return y;
    }
    void Clear() { s.fill(0.0f); }
};

// First-order high-pass by the bilinear transform without prewarping; c = 2 x sample rate
// x time constant.
BbdFirstOrderSection DesignBbdHighPass(float c);
// First-order low-pass, prewarped: e = tan(pi x corner / sample rate).
BbdFirstOrderSection DesignBbdLowPass(float e);
// All-pole low-pass K / (1 + A1 s + ... + AN s^N) by the bilinear transform prewarped at
// angularHz (exact there), computed in double. poles[k - 1] is Ak.
template <size_t N>
PoleCascade<N> DesignBilinearLowPass(double gain, const std::array<double, N>& poles, double angularHz,
                                     double sampleRate);
// Band-pass with 0 dB peak at w0 (radians per sample); alpha = sin(w0) x alphaScale, where
// alphaScale = 1 / (2 Q).
PoleCascade<2> DesignBbdNoiseBandPass(float w0, float alphaScale);

extern template PoleCascade<4> DesignBilinearLowPass<4>(double, const std::array<double, 4>&, double, double);
extern template PoleCascade<5> DesignBilinearLowPass<5>(double, const std::array<double, 5>&, double, double);

}  // namespace Vellmar::dsp
