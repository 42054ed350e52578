#include "engine/voicelfo/KestrolynLFO.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/ClockSeed.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr int32_t kLastWaveform = 5;

// One-pole corner of the staircase smoothing: c = 1045.17 / sample rate.
constexpr float kSmoothingPerSecond = 1045.17f;
// Phase steps per cycle per Hz: one step every 2 ms.
constexpr float kStepsPerSecond = 500.0f;
// Hz per (beat per minute / note length in bars): 1 / 240.
constexpr float kBarsPerMinuteToHz = 0.004166667f;

constexpr float kRampScale = 1.226f;
constexpr float kSquareOffset = 0.005f;
constexpr float kFastRandomScale = 2.214f;
constexpr float kSlowRandomScale = 0.679f;

int32_t WaveformIndex(float value)
{
    if (!(value >= 0.0f))
        return 0;
    return value >= static_cast<float>(kLastWaveform) ? kLastWaveform : static_cast<int32_t>(value);
}

// Rational approximation of a sine over the triangle t in [-1, 1].
inline float ShapeSine(float t)
{
    return (t * 1.2123468f + 0.009578984f) / ((t * 0.7908474f + 0.0061858282f) * t + 1.0f);
}

}  // namespace

KestrolynLFO::KestrolynLFO(std::string name)
    : IGenerator(std::move(name), 1, 2, kParameterCount), randomState(NextClockSeed())
{
    AppendParameter(ModuleParam("Waveform", 6.0f, 0.0f, 1.0f));
    SetParameterMapping(kRateUnSynced, kExponentialKind, 0.05f, 100.0f, 7.0f, 0.5f, false);
    SetRateModulation(kModulationPerBlock, 0);
}

KestrolynLFO::~KestrolynLFO() = default;

void KestrolynLFO::Prepare(float sampleRate, uint32_t blockSize)
{
    IGenerator::Prepare(sampleRate, blockSize);
    smoothingCoefficient = kSmoothingPerSecond / sampleRate;
    preparedBlockSize = blockSize;
    float* triangle = nullptr;
    float* square = nullptr;
    float* random = nullptr;
    AllocateBlockBuffers(blockSize, storage, triangle, square, random);
    stride = BlockStride(blockSize);
    for (SmootherLPF* smoother : {&fastRandomSmoother, &slowRandomSmoother}) {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStepsPerCall(1);
        smoother->UpdateCoefficients();
    }
}

void KestrolynLFO::RenderWaveform(const ProcessContext& context)
{
    const uint32_t n = std::min(context.sampleCount, preparedBlockSize);
    if (n == 0 || storage.empty())
        return;

    float frequency = GetRate();
    if (IsSynced())
        frequency = kBarsPerMinuteToHz / frequency * context.tempo;
    // A rate that gives no finite step count (0 Hz, tempo 0) leaves the phase unstepped.
    float steps = kStepsPerSecond / frequency;
    float stepLength = 1.0f / steps;
    const bool stepped = frequency > 0.0f && std::isfinite(steps);
    if (!stepped) {
        steps = 1.0f;
        stepLength = 0.0f;
    }

    const float* phases = GetPhaseBuffer();
    float* triangle = TriangleArray();
    float* square = SquareArray();
    float* random = RandomArray();
    const float c = smoothingCoefficient;
    // Only the rendered steps: phases past them are stale, and running the smoothing and
    // the draws over those would shift the state and draw twice in a cycle.
    for (uint32_t i = 0; i < n; ++i) {
        const float p = phases[i];
        const float q = stepped ? std::floor(p * steps) * stepLength : p;
        const float t = (p > 0.5f ? std::max(1.0f - q, 0.0f) : std::min(q, 0.5f)) * 4.0f - 1.0f;
        triangleState = (t - triangleState) * c + triangleState;
        triangle[i] = triangleState;
        // One step behind the phase; lagged lies in [0, 2), so 1 is taken off at most once
        // (exactly what fmod by 1 gives).
        const float lagged = p + 1.0f - stepLength;
        square[i] = (lagged >= 1.0f ? lagged - 1.0f : lagged) >= 0.5f ? -1.0f : 1.0f;
        if (square[i] > previousSquare) {
            const uint32_t x = XorShift32(randomState);
            heldRandom = static_cast<float>(static_cast<double>(x) * 0x1p-32 * 2.0 - 1.0);
        }
        random[i] = heldRandom;
        previousSquare = square[i];
    }

    float* out0 = context.outputCount > 0 && context.outputs != nullptr ? context.outputs[0] : nullptr;
    float* out1 = context.outputCount > 1 && context.outputs != nullptr ? context.outputs[1] : nullptr;
    // Writes both outputs; output 1 gets the value of output 0 unless told otherwise.
    auto write = [&](uint32_t i, float value0, float value1) {
        if (out0 != nullptr)
            out0[i] = value0;
        if (out1 != nullptr)
            out1[i] = value1;
    };

    const int32_t waveform = WaveformIndex(GetParameter(kWaveform).GetPlain());
    switch (waveform) {
        case kSine:
            for (uint32_t i = 0; i < n; ++i) {
                const float v = ShapeSine(triangle[i]);
                write(i, v, v);
            }
            break;
        case kTriangle:
            for (uint32_t i = 0; i < n; ++i)
                write(i, triangle[i], triangle[i]);
            break;
        case kRamp:
            for (uint32_t i = 0; i < n; ++i) {
                const float v = (square[i] < 0.0f ? triangle[i] : -triangle[i]) * kRampScale;
                write(i, v, v);
            }
            break;
        case kSquare:
            for (uint32_t i = 0; i < n; ++i) {
                const float v = (square[i] < 0.0f ? -kRampScale : kRampScale) + kSquareOffset;
                write(i, v, v);
            }
            break;
        case kRandomFast:
            for (uint32_t i = 0; i < n; ++i) {
                fastRandomSmoother.SetTarget(random[i]);
                const float v = fastRandomSmoother.Next();
                write(i, v * kFastRandomScale, v);
            }
            break;
        default:
            for (uint32_t i = 0; i < n; ++i) {
                slowRandomSmoother.SetTarget(random[i]);
                const float v = slowRandomSmoother.Next() * kSlowRandomScale;
                write(i, v, v);
            }
            break;
    }
    if (waveform != kRandomSlow)
        slowRandomSmoother.SetTarget(random[n - 1]);
}

}  // namespace Vellmar::dsp
