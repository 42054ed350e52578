#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/reverb/DattorroCore.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Reverb effect of an effect slot: each input channel through a one-pole low-pass and
// high-pass, their mean into the plate core, then an equal-power dry/wet crossfade, a
// width control of the wet signal and a smoothed output gain. Parameters 0 to 12 are the
// core's, 13 to 17 the ones below. Inputs: 0 and 1 audio; 2 modulates "Wet", 3
// "LPBandWith", 4 "HPBandWith", 10 "MSMix"; 5 to 9 reach the core as its inputs 1 to 5.
// Outputs 0 and 1 audio; a null output is not written, a null audio input reads as
// silence. Owner thread only; allocates in the constructor and Prepare only.
class Reverb : public ModuleContainer<DattorroCore>
{
public:
    enum Parameter : uint32_t
    {
        kLowPassCutoff = 13,   // "LPBandWith", Hz, 100 to 20000
        kHighPassCutoff = 14,  // "HPBandWith", Hz, 30 to 10000
        kWet = 15,             // 0 dry to 1 wet, equal power
        kOutputGain = 16,      // dB, -20 to 20
        kWidth = 17,           // "MSMix": 0 mono wet, 0.5 full stereo
        kParameterCount = 18,
    };
    enum Input : uint32_t
    {
        kLeftInput = 0,
        kRightInput = 1,
        kWetInput = 2,
        kLowPassInput = 3,
        kHighPassInput = 4,
        kFirstCoreInput = 5,
        kWidthInput = 10,
        kInputCount = 11,
    };

    // Level of the wet signal at full "Wet".
    static constexpr float kWetScale = 0.27f;

    explicit Reverb(std::string name = "Reverb");
    ~Reverb() override;

    DattorroCore& GetCore() { return GetChild<0>(); }

    // A sample rate that is not positive becomes 29761 Hz.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears the band filters and settles the output gain.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    float GetSampleRate() const { return sampleRate; }
    // Cutoffs the band filters were last designed for, Hz.
    float GetLowPassCutoff() const { return lowPassHz; }
    float GetHighPassCutoff() const { return highPassHz; }

private:
    float CurrentValue(const ProcessContext& context, uint32_t parameter, uint32_t input);
    void UpdateBandFilters(bool lowPass, bool highPass);
    // steadyAngle: the angle block holds one value throughout.
    void MixOutput(const ProcessContext& context, uint32_t count, const float* dry0, const float* dry1,
                   bool steadyAngle);

    float sampleRate = 0.0f;

    // First-order sections in transposed direct form, one state per channel.
    float lowB0 = 0.0f;
    float lowB1 = 0.0f;
    float lowA1 = 0.0f;
    float highB0 = 0.0f;
    float highB1 = 0.0f;
    float highA1 = 0.0f;
    float lowState[2] = {0.0f, 0.0f};
    float highState[2] = {0.0f, 0.0f};
    float lowPassHz = 0.0f;
    float highPassHz = 0.0f;
    bool refreshLowPass = true;
    bool refreshHighPass = true;

    SmootherInterpLPF angleSmoother{0.002};
    SmootherInterpLPF widthSmoother{0.002};
    SmootherLPF outputGainSmoother{0.002};  // dB, one step per block
    float outputGain = 1.0f;

    AlignedFloatArray workStorage;
    float* angleBlock = nullptr;
    float* monoBlock = nullptr;
    float* coreOutputs[2] = {nullptr, nullptr};
    float* widthBlock = nullptr;
    float* silentBlock = nullptr;
};

}  // namespace Vellmar::dsp
