#pragma once

#include "engine/framework/Module.h"
#include "engine/framework/ProcessContext.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace Vellmar::dsp::testing {

// Channel buffers with the four header floats in front of sample 0 (the connected marker is
// the last of them); null entries stand for missing channels.
class Channels
{
public:
    Channels(std::uint32_t count, std::uint32_t length) : storage(count, std::vector<float>(length + kModulationHeaderFloats, 0.0f)), pointers(count)
    {
        for (std::uint32_t k = 0; k < count; ++k)
            pointers[k] = storage[k].data() + kModulationHeaderFloats;
    }
    float* operator[](std::uint32_t k) { return pointers[k]; }
    float* const* data() const { return pointers.data(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(pointers.size()); }
    void Remove(std::uint32_t k) { pointers[k] = nullptr; }
    void Connect(std::uint32_t k, float value)
    {
        pointers[k] = storage[k].data() + kModulationHeaderFloats;
        pointers[k][-1] = kConnectedMarker;
        std::fill(pointers[k], pointers[k] + (storage[k].size() - kModulationHeaderFloats), value);
    }
    void Fill(std::uint32_t k, float value)
    {
        std::fill(pointers[k], pointers[k] + (storage[k].size() - kModulationHeaderFloats), value);
    }

private:
    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
};

inline bool RunBlock(Module& module, const Channels& inputs, const Channels& outputs, std::uint32_t count)
{
    ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = inputs.size();
    context.outputs = outputs.data();
    context.outputCount = outputs.size();
    context.sampleCount = count;
    return RunModule(module, context);
}

// A PolyBLEP shape module, on with residuals at 44.1 kHz, fed with hand-made channels:
// phase, increment, event flag, samples until and since (no events), then its own.
template <typename Shape, std::uint32_t InputCount>
class BlepShapeRig : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kBlock = 4096;

    explicit BlepShapeRig(std::string name) : shape(std::move(name))
    {
        shape.Init(44100.0f, kBlock);
        shape.SetParameterNormalized(Shape::kOn, 1.0f);
        shape.SetParameterNormalized(Shape::kAAOn, 1.0f);
        in.Fill(3, kNoEvent);
        in.Fill(4, kNoEvent);
    }
    // A wrapped ramp from phase0 rising by delta a sample, with delta as its increment.
    void Ramp(double phase0, double delta, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            const double phase = phase0 + delta * i;
            in[0][i] = static_cast<float>(phase - std::floor(phase));
            in[1][i] = static_cast<float>(delta);
        }
    }
    std::vector<float> Run(std::uint32_t count)
    {
        EXPECT_TRUE(RunBlock(shape, in, out, count));
        return std::vector<float>(out[0], out[0] + count);
    }

    Shape shape;
    Channels in{InputCount, kBlock};
    Channels out{1, kBlock};
};

// Fundamental of a periodic signal from its normalized autocorrelation: the shortest lag
// between sampleRate / maxHz and sampleRate / minHz whose correlation comes within 2 % of
// the best one, refined by a parabola through its neighbours.
inline double MeasurePitchHz(const std::vector<float>& signal, double sampleRate, double minHz, double maxHz)
{
    const std::size_t shortest = static_cast<std::size_t>(sampleRate / maxHz);
    const std::size_t longest = static_cast<std::size_t>(sampleRate / minHz) + 1;
    const std::size_t window = signal.size() - longest - 1;
    double mean = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i)
        mean += signal[i];
    mean /= static_cast<double>(signal.size());
    std::vector<double> correlation(longest + 2, 0.0);
    for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
        double cross = 0.0, a = 0.0, b = 0.0;
        for (std::size_t i = 0; i < window; ++i) {
            const double x = signal[i] - mean;
            const double y = signal[i + lag] - mean;
            cross += x * y;
            a += x * x;
            b += y * y;
        }
        correlation[lag] = cross / std::sqrt(a * b + 1e-30);
    }
    double best = -1.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag)
        best = std::max(best, correlation[lag]);
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        if (correlation[lag] < best - 0.02 || correlation[lag] < correlation[lag + 1])
            continue;
        const double left = correlation[lag - 1];
        const double centre = correlation[lag];
        const double right = correlation[lag + 1];
        const double denominator = left - 2.0 * centre + right;
        const double shift = denominator != 0.0 ? 0.5 * (left - right) / denominator : 0.0;
        return sampleRate / (static_cast<double>(lag) + shift);
    }
    return 0.0;
}

// Magnitudes squared of the first n / 2 bins of a Hann-windowed signal of n = 2^k samples.
inline std::vector<double> PowerSpectrum(const std::vector<float>& signal)
{
    const std::size_t n = signal.size();
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = signal[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = x[start + k];
                const std::complex<double> odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
    std::vector<double> power(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        power[k] = std::norm(x[k]);
    return power;
}

// Energy away from the harmonics of a tone at bin `fundamentalBin` (aliases), relative to
// the energy at them, in dB. Bins within 3 of a harmonic count as harmonic.
inline double AliasToHarmonicDb(const std::vector<float>& signal, std::size_t fundamentalBin)
{
    const std::vector<double> power = PowerSpectrum(signal);
    double harmonic = 0.0, alias = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const std::size_t remainder = k % fundamentalBin;
        const std::size_t distance = std::min(remainder, fundamentalBin - remainder);
        (distance <= 3 ? harmonic : alias) += power[k];
    }
    return 10.0 * std::log10(alias / harmonic);
}

}  // namespace Vellmar::dsp::testing
