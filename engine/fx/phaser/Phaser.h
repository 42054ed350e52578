#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/lfo/LFO.h"

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Phaser: per channel a chain of 2 to 12 first-order allpass stages with
// feedback around the chain, the allpass frequency swept by a control-rate
// LFO (the right channel offset by "Stereo" degrees) and slew-limited per
// sample, a feedback-dependent level compensation, and the mix
// (gain x compensation x chain + input) / (1 + gain). Indices 0-24 are the
// LFO's, 25-31 the own parameters.
// Inputs: 0 left, 1 right (absent: the other one is used), 2 "Gain"
// modulation, 3 handed to the LFO, 4 "Feedback" modulation, 5 frequency
// modulation (normalized offset). Outputs: 0 left, 1 right (absent ones are
// skipped). Owner thread only; allocates in the constructor and Init only.
class Phaser : public ModuleContainer<LFO>
{
public:
    enum Parameter : uint32_t
    {
        kGain = LFO::kParameterCount,  // 25: allpass share added to the input
        kFreq,                         // allpass centre frequency, Hz
        kNPoles,                       // stepped 2 .. 12, step 2
        kFeedback,                     // 0 .. 0.99
        kLFOAmount,                    // sweep depth, normalized frequency
        kStereo,                       // right LFO phase offset, degrees
        kLFOWaveform,                  // LFO waveform 0 .. 5
        kParameterCount,               // 32
    };

    static constexpr uint32_t kMaxStages = 12;
    static constexpr uint32_t kCompensationEntries = 101;
    // Level compensation by feedback, entry i for feedback i / 100.
    static const std::array<float, kCompensationEntries> kCompensation;

    Phaser();
    ~Phaser() override;

    // Allpass coefficient (2 sr - w) / (2 sr + w), w = 2 pi f (no pre-warping).
    static float AllpassCoefficient(float frequencyHz, float sampleRate);
    // The compensation table read at feedback x 100, linearly interpolated.
    static float CompensationGain(float feedback);

    LFO& GetLfo() { return GetChild<0>(); }
    const LFO& GetLfo() const { return GetChild<0>(); }
    uint32_t GetStageCount() const { return stageCount; }
    float GetStaticCoefficient() const { return staticCoefficient; }
    // Where a channel's coefficient slew limiter is heading.
    float GetCoefficientTarget(uint32_t channel) const { return coefficientSlews[channel].GetTarget(); }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    static constexpr uint32_t kChannels = 2;

    struct ChainState
    {
        float previousInput = 0.0f;
        std::array<float, kMaxStages> stages{};  // previous output of each stage
    };

    void ClearChains();
    void SetCoefficientTargets(const ProcessContext& context);
    void RunChain(ChainState& chain, const float* input, float* output, const float* coefficients, uint32_t count);

    std::array<ChainState, kChannels> chains;
    std::array<SmootherSRL, kChannels> coefficientSlews{SmootherSRL{0.01f, 1.0f}, SmootherSRL{0.01f, 1.0f}};
    SmootherInterpLPF feedbackSmoother{0.01};
    SmootherInterpLPF gainSmoother{0.01};

    AlignedFloatArray workArea;
    float* feedbackBuffer = nullptr;
    float* compensationBuffer = nullptr;
    float* gainBuffer = nullptr;
    float* normBuffer = nullptr;                    // 1 / (1 + gain)
    std::array<float*, kChannels> coefficientRamps{};
    std::array<float*, kChannels> lfoValues{};      // a block each: the LFO writes one value unless a host
                                                    // turned its control rate off

    float sampleRate = 44100.0f;
    float twiceSampleRate = 88200.0f;
    float staticCoefficient = 0.98585f;
    uint32_t stageCount = 2;
    float sweepAmount = 0.0f;  // LFO amount x 0.5
    bool sweepOn = false;
    int32_t waveform = 0;
};

}  // namespace Vellmar::dsp
