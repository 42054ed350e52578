#include "engine/voicelfo/KestrolynLFO.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/ClockSeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

typedef float FloatLanes __attribute__((vector_size(16)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

// std::floor per lane, exactly (signed zeros, integers beyond 2^23, infinities and NaN
// pass unchanged).
inline FloatLanes FloorLanes(FloatLanes x)
{
    constexpr float kWhole = 8388608.0f;  // 2^23: from here on every float is an integer
    const auto fractional = (x < kWhole) & (x > -kWhole) & (x != 0.0f);
    const FloatLanes inRange = fractional ? x : FloatLanes{};
    const FloatLanes truncated = __builtin_convertvector(__builtin_convertvector(inRange, IntLanes), FloatLanes);
    const FloatLanes floored = truncated > inRange ? truncated - 1.0f : truncated;
    return fractional ? floored : x;
}

// Rational approximation of a sine over the triangle t in [-1, 1]; per lane for FloatLanes.
template <typename T>
inline T ShapeSine(T t)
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

void KestrolynLFO::RenderWaveform(const ProcessContext& context) { RenderShapes(context); }

void KestrolynLFO::RenderShapes(const ProcessContext& context)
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
    // the draws over those would shift the state and draw twice in a cycle. The carried
    // state lives in locals so that stores to the arrays need not reload it.
    float smoothed = triangleState;
    float lastSquare = previousSquare;
    float held = heldRandom;
    uint32_t seed = randomState;
    // First the per-step shapes, which depend on the phase alone (four lanes at a time,
    // into the triangle and square arrays), then the one-pole and the draws in order.
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        FloatLanes p;
        std::memcpy(&p, phases + i, sizeof p);
        const FloatLanes q = stepped ? FloorLanes(p * steps) * stepLength : p;
        const FloatLanes falling = 1.0f - q;
        const FloatLanes high = falling < 0.0f ? 0.0f : falling;  // std::max(1 - q, 0)
        const FloatLanes low = 0.5f < q ? 0.5f : q;               // std::min(q, 0.5)
        const FloatLanes t = (p > 0.5f ? high : low) * 4.0f - 1.0f;
        const FloatLanes lagged = p + 1.0f - stepLength;
        const FloatLanes wrapped = lagged >= 1.0f ? lagged - 1.0f : lagged;
        const FloatLanes squareValue = wrapped >= 0.5f ? FloatLanes{} - 1.0f : FloatLanes{} + 1.0f;
        std::memcpy(triangle + i, &t, sizeof t);
        std::memcpy(square + i, &squareValue, sizeof squareValue);
    }
    for (; i < n; ++i) {
        const float p = phases[i];
        const float q = stepped ? std::floor(p * steps) * stepLength : p;
        triangle[i] = (p > 0.5f ? std::max(1.0f - q, 0.0f) : std::min(q, 0.5f)) * 4.0f - 1.0f;
        // One step behind the phase; lagged lies in [0, 2), so 1 is taken off at most once
        // (exactly what fmod by 1 gives).
        const float lagged = p + 1.0f - stepLength;
        square[i] = (lagged >= 1.0f ? lagged - 1.0f : lagged) >= 0.5f ? -1.0f : 1.0f;
    }
    for (i = 0; i < n; ++i) {
        smoothed = (triangle[i] - smoothed) * c + smoothed;
        triangle[i] = smoothed;
        const float squareValue = square[i];
        if (squareValue > lastSquare) {
            const uint32_t x = XorShift32(seed);
            held = static_cast<float>(static_cast<double>(x) * 0x1p-32 * 2.0 - 1.0);
        }
        random[i] = held;
        lastSquare = squareValue;
    }
    triangleState = smoothed;
    previousSquare = lastSquare;
    heldRandom = held;
    randomState = seed;

    float* out0 = context.outputCount > 0 && context.outputs != nullptr ? context.outputs[0] : nullptr;
    float* out1 = context.outputCount > 1 && context.outputs != nullptr ? context.outputs[1] : nullptr;
    // Writes both outputs; output 1 gets the value of output 0 unless told otherwise.
    auto write = [&](uint32_t i, float value0, float value1) {
        if (out0 != nullptr)
            out0[i] = value0;
        if (out1 != nullptr)
            out1[i] = value1;
    };
    // The same value into both outputs, four lanes at a time: shape(i) gives samples i to
    // i + 3, scalar(i) one sample.
    auto writeShape = [&](auto shape, auto scalar) {
        uint32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const FloatLanes v = shape(i);
            if (out0 != nullptr)
                std::memcpy(out0 + i, &v, sizeof v);
            if (out1 != nullptr)
                std::memcpy(out1 + i, &v, sizeof v);
        }
        for (; i < n; ++i) {
            const float v = scalar(i);
            write(i, v, v);
        }
    };
    auto lanesOf = [](const float* source) {
        FloatLanes v;
        std::memcpy(&v, source, sizeof v);
        return v;
    };

    const int32_t waveform = WaveformIndex(GetParameter(kWaveform).GetPlain());
    switch (waveform) {
        case kSine:
            writeShape([&](uint32_t i) { return ShapeSine(lanesOf(triangle + i)); },
                       [&](uint32_t i) { return ShapeSine(triangle[i]); });
            break;
        case kTriangle:
            writeShape([&](uint32_t i) { return lanesOf(triangle + i); }, [&](uint32_t i) { return triangle[i]; });
            break;
        case kRamp:
            writeShape(
                [&](uint32_t i) {
                    const FloatLanes t = lanesOf(triangle + i);
                    return (lanesOf(square + i) < 0.0f ? t : -t) * kRampScale;
                },
                [&](uint32_t i) { return (square[i] < 0.0f ? triangle[i] : -triangle[i]) * kRampScale; });
            break;
        case kSquare: {
            const FloatLanes low = {-kRampScale, -kRampScale, -kRampScale, -kRampScale};
            const FloatLanes high = {kRampScale, kRampScale, kRampScale, kRampScale};
            writeShape([&](uint32_t i) { return (lanesOf(square + i) < 0.0f ? low : high) + kSquareOffset; },
                       [&](uint32_t i) { return (square[i] < 0.0f ? -kRampScale : kRampScale) + kSquareOffset; });
            break;
        }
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
