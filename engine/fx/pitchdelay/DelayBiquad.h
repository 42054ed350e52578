#pragma once

#include <cmath>

namespace Vellmar::dsp {

// Second-order section of the delay effects, a0 normalised to 1, run in direct
// form I: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2. Designs follow the audio-EQ
// cookbook in single precision; `alpha` is passed in as each effect states it.
// Plain values, no allocation.
struct BiquadCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

struct BiquadState
{
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;

    float Tick(const BiquadCoefficients& c, float x)
    {
        const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void Clear() { *this = BiquadState{}; }
};

// omega in radians per sample.
inline BiquadCoefficients DesignLowPass(float omega, float alpha)
{
    const float cosine = std::cos(omega);
    const float n = 1.0f / (1.0f + alpha);
    BiquadCoefficients c;
    c.b1 = (1.0f - cosine) * n;
    c.b0 = c.b1 * 0.5f;
    c.b2 = c.b0;
    c.a1 = -2.0f * cosine * n;
    c.a2 = (1.0f - alpha) * n;
    return c;
}

inline BiquadCoefficients DesignHighPass(float omega, float alpha)
{
    const float cosine = std::cos(omega);
    const float n = 1.0f / (1.0f + alpha);
    BiquadCoefficients c;
    c.b0 = (1.0f + cosine) * 0.5f * n;
    c.b1 = -(1.0f + cosine) * n;
    c.b2 = c.b0;
    c.a1 = -2.0f * cosine * n;
    c.a2 = (1.0f - alpha) * n;
    return c;
}

// High shelf of gain amplitude A; shelfTerm is 2 sqrt(A) alpha.
inline BiquadCoefficients DesignHighShelf(float omega, float amplitude, float shelfTerm)
{
    const float cosine = std::cos(omega);
    const float a = amplitude;
    const float inverseA0 = 1.0f / ((a + 1.0f) - (a - 1.0f) * cosine + shelfTerm);
    BiquadCoefficients c;
    c.b0 = a * ((a + 1.0f) + (a - 1.0f) * cosine + shelfTerm) * inverseA0;
    c.b1 = -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cosine) * inverseA0;
    c.b2 = a * ((a + 1.0f) + (a - 1.0f) * cosine - shelfTerm) * inverseA0;
    c.a1 = 2.0f * ((a - 1.0f) - (a + 1.0f) * cosine) * inverseA0;
    c.a2 = ((a + 1.0f) - (a - 1.0f) * cosine - shelfTerm) * inverseA0;
    return c;
}

}  // namespace Vellmar::dsp
