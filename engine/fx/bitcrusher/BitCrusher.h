#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/fx/bitcrusher/CrusherKernels.h"

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Bit crusher of the effect slots. Per channel: DC blocker, optional
// anti-alias low-pass (two state-variable stages), rate reduction by holding or
// sliding between values at a target rate that can drift or stretch at random
// (jitter), optional mu-law companding around a quantiser of fractional bit
// depth with a small dead zone, then a wet/dry mix.
//
// Inputs: 0, 1 audio; 2 "Wet", 3 "Bitdepth", 4 "Frequency" or "Downsample", 5
// "Jitter", 6 "Aliasing", 7 "Scale" modulation (normalized offsets, first
// sample of the block, when connected); 8, 9 feedback return. Outputs 0, 1
// audio; 2, 3 feedback send (the crushed signal before the mix). Feedback runs
// only with "ConfFeedbackOn"; absent (null) channels are skipped. Owner thread
// only; allocates only in the constructor and Prepare.
class BitCrusher : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kWet = 0,
        kBitdepth = 1,          // reverse 1.5..16 bits
        kDownsample = 2,        // exponential 1..80: divider of 44100 Hz
        kFrequency = 3,         // exponential 200..44100 Hz
        kStereoBC = 4,          // channels = trunc(plain) + 1
        kAliasing = 5,          // exponential 0..1: anti-alias reference towards 44100 Hz
        kJitter = 6,            // linear 0..100
        kJitterRate = 7,        // linear 20..3000 Hz: drift redraw rate
        kJitterMode = 8,        // stepped: 0 drift, 1 stretch
        kMode = 9,              // stepped: 0 slide, 1 sample and hold
        kScale = 10,            // linear 0.1..255: mu
        kConfDownSample = 11,   // stepped: 1 target rate from "Frequency", else from "Downsample"
        kConfAliasing = 12,     // plain > 0.5: anti-alias low-pass
        kConfScale = 13,        // plain > 0.5: companding
        kConfFeedbackOn = 14,   // normalized > 0.5
        kInGainCompensated = 15,  // linear -40..40 dB in, undone on the wet signal
        kParameterCount = 16,
    };

    BitCrusher();
    ~BitCrusher() override;

    int32_t GetChannelCount() const { return channelCount; }
    float GetTargetRate() const { return targetRate; }
    // Hold period of a channel in samples, from the last Process.
    float GetPeriod(uint32_t channel) const { return channels[channel].period; }
    float GetPhase(uint32_t channel) const { return channels[channel].phase; }
    const crusher::Quantizer& GetQuantizer() const { return quantizer; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears the DC, filter and hold states; the wet smoother and the random
    // state run on.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    struct ChannelState
    {
        float period = 0.0f;
        float inversePeriod = 0.0f;
        float dcState = 0.0f;
        float phase = 0.0f;
        float held = 0.0f;
        float increment = 0.0f;
        float filter[2][2] = {};  // per stage: u1, u2
    };

    uint32_t NextRandom();
    void UpdateAntiAliasFilter();
    void UpdatePeriods();
    float CrushSample(ChannelState& state, float v) const;

    int32_t channelCount = 0;
    float sampleRate = 0.0f;
    float inverseSampleRate = 0.0f;
    std::array<ChannelState, 2> channels{};

    float dcK = 0.0f;
    float dcA = 0.0f;
    crusher::Quantizer quantizer;

    SmootherInterpLPF wetSmoother{0.005};
    AlignedFloatArray storage;
    float* wet = nullptr;
    float* crushed = nullptr;
    uint32_t blockSize = 0;

    float targetRate = 1.0f;
    int32_t mode = 0;
    float aliasing = 0.0f;

    float filterA1 = 0.0f;
    float filterA2 = 0.0f;
    float filterA3 = 0.0f;
    float mix0 = 0.0f;
    float mix1 = 0.0f;
    float mix2 = 1.0f;

    uint32_t random = 1;
    float drift = 0.0f;
    float jitterAmount = 0.0f;
    float jitterPeriod = 0.0f;
    uint32_t jitterCounter = 0;

    float mu = 0.1f;
    float scaleMinimum = 0.1f;

    bool companding = false;
    bool antiAliasing = false;
    bool feedback = false;
    int32_t rateSource = 0;
    int32_t jitterMode = 0;

    float inputGain = 0.0f;
    float outputGain = 0.0f;
};

}  // namespace Vellmar::dsp
