#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/IGenerator.h"
#include "engine/dsp/SimdClones.h"
#include "engine/dsp/Smoother.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Per-voice LFO imitating a digitally generated one: the phase is held in 2 ms
// steps, the staircase smoothed by a one-pole, and the random shapes are
// sample-and-hold values drawn once per cycle. Input 0 offsets the rate once
// per block; outputs 0 and 1 (1 differs from 0 only for waveform 4). The
// generator base owns rates, sync and phase. Owner thread only; allocates in
// the constructor and Prepare.
class KestrolynLFO : public IGenerator
{
public:
    static constexpr uint32_t kWaveform = kGeneratorParameterCount;  // stepped 0..5
    static constexpr uint32_t kParameterCount = kGeneratorParameterCount + 1;

    // Waveforms of "Waveform".
    enum Waveform : int32_t
    {
        kSine = 0,
        kTriangle = 1,
        kRamp = 2,      // the triangle folded by the square: falling each half-cycle
        kSquare = 3,
        kRandomFast = 4,  // output 1 carries the unscaled smoothed value
        kRandomSlow = 5,
    };

    // Seeds its random source from the clock (NextClockSeed).
    explicit KestrolynLFO(std::string name = {});
    ~KestrolynLFO() override;

    // Restarts the random sequence; 0 counts as 1.
    void SetRandomSeed(uint32_t seed) { randomState = seed != 0 ? seed : 1u; }
    uint32_t GetRandomState() const { return randomState; }

    // The base's Prepare, then the smoothing coefficient, the three arrays
    // (allocates) and the random smoothers.
    void Prepare(float sampleRate, uint32_t blockSize) override;

    // Writes context.sampleCount samples of both outputs from the base's phases.
    void RenderWaveform(const ProcessContext& context) override;

private:
    // RenderWaveform's work; built for AVX2 processors beside the baseline.
    KESTROLYN_SIMD_CLONES void RenderShapes(const ProcessContext& context);
    float* TriangleArray() { return storage.data(); }
    float* SquareArray() { return storage.data() + stride; }
    float* RandomArray() { return storage.data() + 2 * stride; }

    float smoothingCoefficient = 0.0f;  // per sample, 1045.17 / sample rate
    float triangleState = 0.0f;
    uint32_t preparedBlockSize = 0;
    float previousSquare = 0.0f;
    float heldRandom = 0.0f;
    uint32_t randomState = 1;
    SmootherLPF fastRandomSmoother{0.003};
    SmootherLPF slowRandomSmoother{0.3};
    AlignedFloatArray storage;  // triangle, square, random: stride floats each
    uint32_t stride = 0;
};

}  // namespace Vellmar::dsp
