#pragma once

#include <cmath>

namespace Vellmar::dsp {

// Filter sections of the oscillator: plain state and coefficients, one sample per call,
// no allocation. Designs take the corner in Hz and the sample rate; the coefficient maths
// runs in double precision.

// First-order section: y = b0 x + s; s = b1 x - a1 y.
template <typename T>
struct FirstOrderSection
{
    T b0 = 0;
    T b1 = 0;
    T a1 = 0;
    T state = 0;

    T Process(T x)
    {
        const T y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }
    void Reset() { state = 0; }
};

// Biquad in transposed direct form II.
struct BiquadSection
{
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;

    float Process(float x)
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
    void Reset()
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }
};

inline double NormalizedAngle(double cornerHz, double sampleRate) { return 2.0 * 3.14159265358979323846 * cornerHz / sampleRate; }

// One-pole coefficient with its -3 dB corner at w: g = sqrt(X (X + 2)) - X, X = 1 - cos w.
inline double OnePoleCoefficient(double w)
{
    const double x = 1.0 - std::cos(w);
    return std::sqrt(x * (x + 2.0)) - x;
}

// Low-pass g / (1 - (1 - g) z^-1).
template <typename T>
void DesignOnePoleLowPass(FirstOrderSection<T>& section, double cornerHz, double sampleRate)
{
    const double g = OnePoleCoefficient(NormalizedAngle(cornerHz, sampleRate));
    section.b0 = static_cast<T>(g);
    section.b1 = 0;
    section.a1 = static_cast<T>(g - 1.0);
}

// DC-blocking high-pass (1 - g)(1 - z^-1) / (1 - (1 - g) z^-1).
template <typename T>
void DesignOnePoleHighPass(FirstOrderSection<T>& section, double cornerHz, double sampleRate)
{
    const double g = OnePoleCoefficient(NormalizedAngle(cornerHz, sampleRate));
    section.b0 = static_cast<T>(1.0 - g);
    section.b1 = static_cast<T>(g - 1.0);
    section.a1 = static_cast<T>(g - 1.0);
}

// Resonant low-pass (a = 0.7072136 sin w), unity gain at 0 Hz.
inline void DesignResonantLowPass(BiquadSection& section, double cornerHz, double sampleRate)
{
    const double w = NormalizedAngle(cornerHz, sampleRate);
    const double c = std::cos(w);
    const double a = 0.7072136 * std::sin(w);
    const double n = 1.0 / (1.0 + a);
    section.b0 = static_cast<float>((1.0 - c) / 2.0 * n);
    section.b1 = static_cast<float>((1.0 - c) * n);
    section.b2 = section.b0;
    section.a1 = static_cast<float>(-2.0 * c * n);
    section.a2 = static_cast<float>((1.0 - a) * n);
}

// The pulse's shelving band filter: unity gain at 0 Hz, falling towards half the rate.
inline void DesignPulseBandFilter(BiquadSection& section, double cornerHz, double sampleRate)
{
    const double w = NormalizedAngle(cornerHz, sampleRate);
    const double c = std::cos(w);
    const double s = std::sin(w);
    constexpr double p = 1.8030636;
    constexpr double q = 0.19693631;
    constexpr double r = 1.5188783;
    constexpr double k = 0.8030637;
    const double d = p + q * c + r * s;
    section.b0 = static_cast<float>(k * (p - q * c + r * s) / d);
    section.b1 = static_cast<float>(-2.0 * k * (p * c - q) / d);
    section.b2 = static_cast<float>(k * (p - q * c - r * s) / d);
    section.a1 = static_cast<float>(-2.0 * (p * c + q) / d);
    section.a2 = static_cast<float>((p + q * c - r * s) / d);
}

}  // namespace Vellmar::dsp
