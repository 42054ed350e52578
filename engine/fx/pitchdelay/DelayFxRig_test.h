/*
 * Owns the sample memory around one module and presents it as the raw pointers of a
 * ProcessContext. RunBlock copies audio into inputs 0 and 1, presets the outputs and runs the
 * module; Render repeats that over a whole signal and collects both outputs. The same stores are
 * reused for each block, so Output shows the latest block only. The free functions make test
 * signals and measure the results. The module is held by reference and must outlive the rig.
 */
#pragma once

// Block runner shared by the delay-effect tests: stereo audio in and out, a
// number of modulation inputs with their header floats, and whole-signal
// rendering through the framework's run protocol.

#include "engine/framework/Module.h"
#include "engine/framework/ProcessContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Vellmar::dsp::testing {

class DelayFxRig
{
public:
    // inputCount: audio and modulation channels the context lists.
    DelayFxRig(Module& module_, uint32_t block_, uint32_t inputCount_)
        : module(module_), block(block_), inputCount(inputCount_), inputStore(inputCount_),
          inputPointers(inputCount_), outputStore(2, std::vector<float>(block_, 0.0f)), outputPointers(2)
    {
        // Each input has its header floats in front of the samples, and the listed pointer skips
        // them. The pointer is taken after assign, which allocates; the stores are not resized
        // later, so it stays valid.
        for (uint32_t k = 0; k < inputCount; ++k) {
            inputStore[k].assign(kModulationHeaderFloats + block, 0.0f);
            inputPointers[k] = inputStore[k].data() + kModulationHeaderFloats;
        }
        for (uint32_t k = 0; k < 2; ++k)
            outputPointers[k] = outputStore[k].data();
    }

    // A constant normalized offset on modulation input k (0 disconnects).
    void Modulate(uint32_t k, float offset, bool connected = true)
    {
        // The marker sits in the last header float, just before the first sample. Only the flag
        // decides it: an offset of 0 with connected left true still counts as connected.
        inputStore[k][kModulationHeaderFloats - 1] = connected ? kConnectedMarker : 0.0f;
        std::fill(inputStore[k].begin() + kModulationHeaderFloats, inputStore[k].end(), offset);
    }
    // The channel count stays as it was, so the module meets a listed channel whose pointer is
    // null.
    void DropInput(uint32_t k) { inputPointers[k] = nullptr; }
    void DropOutput(uint32_t k) { outputPointers[k] = nullptr; }

    // Built anew for each block, so a changed tempo or a dropped channel takes effect with the
    // next one.
    ProcessContext Context() const
    {
        ProcessContext context;
        context.inputs = inputPointers.data();
        context.inputCount = inputCount;
        context.outputs = outputPointers.data();
        context.outputCount = 2;
        context.sampleCount = block;
        context.tempo = tempo;
        return context;
    }

    // One block of audio from left and right (null: silence); the outputs are
    // first filled with `preset`. Returns what RunModule returned.
    bool RunBlock(const float* left, const float* right, float preset = 0.0f)
    {
        // Touches inputs 0 and 1 whatever the count, so the rig needs at least two inputs. Audio
        // written here replaces an offset set on either of them.
        for (uint32_t k = 0; k < 2; ++k) {
            if (inputPointers[k] == nullptr)
                continue;
            const float* source = k == 0 ? left : right;
            for (uint32_t i = 0; i < block; ++i)
                inputPointers[k][i] = source != nullptr ? source[i] : 0.0f;
        }
        // Dropped outputs are filled too: the module can't reach their store, so Render reports
        // the preset for them.
        for (auto& output : outputStore)
            std::fill(output.begin(), output.end(), preset);
        return RunModule(module, Context());
    }

    // Whole signals in blocks; the result holds both output channels.
    struct Rendered
    {
        std::vector<float> left;
        std::vector<float> right;
    };
    Rendered Render(const std::vector<float>& left, const std::vector<float>& right, float preset = 0.0f,
                    const std::function<void(uint32_t)>& beforeBlock = {})
    {
        Rendered result;
        // Whole blocks only: 1000 samples in blocks of 48 render 960 and drop the last 40. A
        // non-empty right signal must be at least as long as the left one.
        const size_t frames = left.size() / block * block;
        result.left.reserve(frames);
        result.right.reserve(frames);
        for (size_t start = 0; start < frames; start += block) {
            // The hook receives the block index before that block runs, which lets a test change
            // parameters in mid-signal.
            if (beforeBlock)
                beforeBlock(static_cast<uint32_t>(start / block));
            EXPECT_TRUE(RunBlock(left.data() + start, right.empty() ? nullptr : right.data() + start, preset));
            result.left.insert(result.left.end(), outputStore[0].begin(), outputStore[0].end());
            result.right.insert(result.right.end(), outputStore[1].begin(), outputStore[1].end());
        }
        return result;
    }

    const std::vector<float>& Output(uint32_t k) const { return outputStore[k]; }

    float tempo = 120.0f;

private:
    Module& module;
    uint32_t block;
    uint32_t inputCount;
    std::vector<std::vector<float>> inputStore;
    std::vector<float*> inputPointers;
    std::vector<std::vector<float>> outputStore;
    std::vector<float*> outputPointers;
};

inline std::vector<float> Sine(size_t frames, float hz, float rate, float amplitude = 0.5f)
{
    std::vector<float> x(frames);
    for (size_t i = 0; i < frames; ++i)
        x[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    return x;
}

inline std::vector<float> Impulse(size_t frames, size_t at = 0, float height = 1.0f)
{
    std::vector<float> x(frames, 0.0f);
    if (at < frames)
        x[at] = height;
    return x;
}

// Power of x[from, to) at one frequency (Goertzel), normalised by the length.
inline double ToneLevel(const std::vector<float>& x, size_t from, size_t to, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = x[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // The root and the factor 2 / N turn the power into an amplitude: a steady sine of 0.5 reads
    // about 0.5. Rounding can push the power just below 0, hence the max. The range must not be
    // empty.
    return std::sqrt(std::max(power, 0.0)) * 2.0 / static_cast<double>(to - from);
}

// Frequency of the strongest tone of x[from, to) on a grid of `step` Hz.
inline double DominantFrequency(const std::vector<float>& x, size_t from, size_t to, double lowHz, double highHz,
                                double step, double rate)
{
    double best = lowHz, bestLevel = -1.0;
    for (double hz = lowHz; hz <= highHz; hz += step) {
        const double level = ToneLevel(x, from, to, hz, rate);
        // Strictly greater, so the lowest of equally strong frequencies wins. Each grid point
        // costs a full pass over the range.
        if (level > bestLevel) {
            bestLevel = level;
            best = hz;
        }
    }
    return best;
}

inline bool AllFinite(const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite(v))
            return false;
    return true;
}

inline float PeakOf(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    // A NaN sample loses this comparison and leaves the peak unchanged, so AllFinite has to be
    // checked separately.
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

inline size_t IndexOfPeak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    // An empty or silent range returns `from`; of equal peaks the first is reported.
    size_t best = from;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best]))
            best = i;
    return best;
}

}  // namespace Vellmar::dsp::testing
