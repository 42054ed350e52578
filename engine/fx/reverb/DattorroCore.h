#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Plate reverb tank after Dattorro's figure-eight topology: predelay, four input
// diffusers, two cross-fed halves (modulated allpass, delay, damping low-pass, allpass,
// delay) and fourteen signed output taps. Lengths are samples at 29761 Hz, scaled by the
// sample rate and the size factor. Input 0: mono audio; inputs 1 to 5: per-block
// modulation of "Decay", "E_Size", "Predelay", "Damping" and size again (0.1 x the
// value). Outputs 0 and 1: wet left and right, no gain. Owner thread only; allocates in
// the constructor and Prepare only (every line sized for the largest size and
// excursion).
class DattorroCore : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kPredelay = 0,         // seconds, 0 to 0.2
        kInputDiffusion1 = 1,  // gain of the first two input diffusers
        kInputDiffusion2 = 2,  // gain of the last two input diffusers
        kDecay = 3,            // tank feedback gain, 0 to 0.925
        kDecayDiffusion1 = 4,  // the modulated allpasses use its negative
        kDecayDiffusion2 = 5,  // second allpass of each half
        kDamping = 6,          // 0 to 1, converted per sample rate
        kExcursion = 7,        // modulation depth, milliseconds
        kModRate = 8,          // modulation rate, Hz
        kModDetune = 9,        // second modulator rate = rate x (1 - value)
        kSize = 10,            // size factor, 0.1 to 1.9
        kSmoothTime = 11,      // seconds of the predelay and size glides
        kFreeze = 12,          // stepped 0/1
        kParameterCount = 13,
    };
    enum Input : uint32_t
    {
        kAudioInput = 0,
        kDecayInput = 1,
        kSizeInput = 2,
        kPredelayInput = 3,
        kDampingInput = 4,
        kSizeOffsetInput = 5,
    };

    // Rate every base length refers to, and the one used for rates of 10 kHz or less.
    static constexpr float kReferenceRate = 29761.0f;

    explicit DattorroCore(std::string name = "");
    ~DattorroCore() override;
    // The output taps point into the core's own lines.
    DattorroCore(const DattorroCore&) = delete;
    DattorroCore& operator=(const DattorroCore&) = delete;

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears lines and damping, jumps the smoothers to the unmodulated values.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    // Steady blocks run the tank stage by stage over runs of samples (the default), once
    // every line holds a full lap of writes; off runs it one sample at a time, the reference
    // order. Both give the same samples.
    void SetTankRuns(bool enabled) { tankRuns = enabled; }

    float GetSampleRate() const { return sampleRate; }
    bool IsFrozen() const { return frozen; }
    float GetSize() const { return size; }
    // Capacities in samples, for checking that no size change reallocates.
    int32_t GetModulatedAllpassCapacity() const { return allpasses[kM1].line.GetLength(); }
    int32_t GetPredelayCapacity() const { return predelayLine.GetLength(); }
    // Current length of the first delay of half 1, integer part and fraction.
    int32_t GetTankDelayLength() const { return delays[kT1].length; }
    float GetTankDelayFraction() const { return delays[kT1].fraction; }

private:
    // Allpass stage: v = x - g d, y = g v + d, d read `length` (+ offset) samples back.
    struct AllpassDelay
    {
        float Tick(float x, float offset);
        float TickFixed(float x);
        // Tick and TickFixed over a run of count samples (y may be x), for a fully written
        // line whose every read lies before the run (see SteadyRunLimit).
        void TickRun(const float* x, const float* offsets, float* y, uint32_t count);
        void TickFixedRun(const float* x, float* y, uint32_t count);

        DelayLineBase<float> line;
        float gain = 0.0f;
        int32_t length = 1;
        float lengthAsFloat = 1.0f;
        float fraction = 0.0f;
        int32_t maxLength = 0;
    };
    struct TankDelay
    {
        DelayLineBase<float> line;
        int32_t length = 1;
        float fraction = 0.0f;
    };
    struct Tap
    {
        const DelayLineBase<float>* line = nullptr;
        float base = 0.0f;
        float sign = 1.0f;
        int32_t length = 1;
        float fraction = 0.0f;
    };
    enum AllpassIndex : uint32_t { kID1, kID2, kID3, kID4, kM1, kS1, kM2, kS2, kAllpassCount };
    enum DelayIndex : uint32_t { kT1, kU1, kT2, kU2, kDelayCount };
    static constexpr uint32_t kTapCount = 14;
    static constexpr uint32_t kTapsPerSide = 7;

    float CurrentValue(const ProcessContext& context, uint32_t parameter, uint32_t input);
    void UpdateSize();
    void RenderModulation(uint32_t count);
    void RunPredelay(const float* input, uint32_t count);
    void RunTankGliding(uint32_t i, float x, float decay, float* left, float* right);
    void RunTankSteady(uint32_t i, float x, float decay, float* left, float* right);
    // Longest run (at most 64 samples) for which the steady tank can be run stage by stage:
    // every read that precedes a write of its own run lies before the run, and no read
    // reaches past a ring. 0 when that is not the case, or while a line is in its first lap.
    uint32_t SteadyRunLimit(uint32_t count) const;
    // The four input diffusers over a whole steady block, in place.
    void DiffuseInPlace(float* block, uint32_t count);
    void RunTankSteadyRun(uint32_t first, uint32_t count, float* left, float* right);
    void AdvanceWriteCount(uint32_t count)
    {
        samplesSinceClear = static_cast<int32_t>(std::min<int64_t>(int64_t{samplesSinceClear} + count, longestLine));
    }
    bool LinesFullyWritten() const { return tankRuns && samplesSinceClear >= longestLine; }

    float sampleRate = kReferenceRate;
    uint32_t blockSize = 0;
    float rateScale = 1.0f;  // sample rate / 29761

    DelayLineBase<float> predelayLine;
    std::array<AllpassDelay, kAllpassCount> allpasses{};
    std::array<TankDelay, kDelayCount> delays{};
    std::array<Tap, kTapCount> taps{};

    float damping1 = 0.0f;
    float damping2 = 0.0f;
    float dampingCoefficient = 0.0f;  // E of the damping low-pass
    bool frozen = false;
    float size = 1.0f;
    float phase1 = 0.0f;  // radians
    float phase2 = 1.0f;
    float phaseIncrement1 = 0.0f;
    float phaseIncrement2 = 0.0f;
    alignas(16) std::array<float, 4> excursion{16.0f, 16.0f, 16.0f, 16.0f};  // samples
    bool depthSettled = false;

    SmootherLPF predelaySmoother;
    SmootherLPF decaySmoother;
    SmootherInterpLPF sizeSmoother;
    SmootherInterpLPF depthSmoother;

    AlignedFloatArray scratch;
    float* decayBlock = nullptr;
    float* predelayBlock = nullptr;
    float* modulation1 = nullptr;
    float* modulation2 = nullptr;
    float* phaseBlock1 = nullptr;
    float* phaseBlock2 = nullptr;
    float* silentBlock = nullptr;
    float* predelayedBlock = nullptr;
    float* excursionBlock = nullptr;

    bool tankRuns = true;
    int32_t longestLine = 0;        // capacity of the longest line, samples
    int32_t samplesSinceClear = 0;  // writes each line has had since ResetState, saturating
};

}  // namespace Vellmar::dsp
