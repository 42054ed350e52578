#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/lfo/LFO.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Multi-voice chorus: up to three modulated delay voices per channel, each
// swept by its own control-rate LFO (interpolated per sample), feedback
// into each voice's line, optional first-order low-pass and high-pass in the
// wet path and an equal-power dry/wet mix. The voices sit 5 ms apart and
// start evenly spread in phase.
// Inputs: 0 left (required), 1 right (absent: the left input is used), 2
// "DryWet" modulation, 3 rate modulation handed to every LFO, 4 "Feedback"
// modulation. Outputs: 0 left (required), 1 right (may be absent).
// Owner thread only; allocates in the constructor and Prepare only.
class Chorus : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kDryWet = 0,          // 0 dry only .. 1 wet only
        kDelay = 1,           // centre delay, ms
        kDepth = 2,           // modulation depth, ms
        kFreq = 3,            // free LFO rate, Hz
        kFeedback = 4,        // feedback amount
        kFBPolarity = 5,      // stepped: 0 negative feedback, 1 positive
        kStereoMode = 6,      // stepped: 0 mono (inputs summed), 1 stereo
        kVoices = 7,          // stepped 1..3 (a re-stepped record above 3 still runs 3)
        kLFOShape = 8,        // stepped: 0 sine, 1 triangle
        kMidiSync = 9,        // passed to the LFOs
        kRateSyncedType = 10, // passed to the LFOs
        kRateSynced = 11,     // passed to the LFOs
        kLPFfc = 12,          // low-pass cutoff, Hz
        kHPFfc = 13,          // high-pass cutoff, Hz
        kLPFOn = 14,
        kHPFOn = 15,
        kParameterCount = 16,
    };

    static constexpr uint32_t kMaxVoices = 3;
    static constexpr uint32_t kMaxChannels = 2;

    // First-order tone filter in transposed direct form:
    // y = b0 x + z; z = b1 x - a1 y.
    struct ToneFilter
    {
        float b0 = 1.0f;
        float b1 = 0.0f;
        float a1 = 0.0f;

        float Process(float x, float& state) const
        {
            const float y = x * b0 + state;
            state = x * b1 - y * a1;
            return y;
        }
    };

    explicit Chorus(std::string name = "Chorus");
    ~Chorus() override;

    // Bilinear low-pass with g = 1 / tan(pi f / sr).
    static ToneFilter MakeLowPass(float cutoffHz, float sampleRate);
    // High-pass with g = sr / (pi f) (no pre-warping).
    static ToneFilter MakeHighPass(float cutoffHz, float sampleRate);
    // dry = cos(mix pi / 2), wet = sin(mix pi / 2) for count samples.
    static void ComputeMixGains(const float* mix, float* dry, float* wet, uint32_t count);

    // Voices in use (1..3 once parameters were applied, 0 before).
    uint32_t GetVoiceCount() const { return voiceCount; }
    // Where the delay and depth smoothers are heading, in samples.
    double GetDelayTargetSamples() const { return delaySmoother.GetTarget(); }
    double GetDepthTargetSamples() const { return depthSmoother.GetTarget(); }
    // Extra delay of a voice in samples (0, G, 2G with G = 5 ms rounded up).
    int32_t GetVoiceOffsetSamples(uint32_t voice) const { return voiceOffsets[voice]; }
    const LFO& GetLfo(uint32_t voice) const { return lfos[voice]; }
    bool IsStereo() const { return stereo; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    void ApplyChangedParameters();
    // Delay >= 2 samples, raw depth, depth clamped to 0 .. delay - 2 samples.
    void ClampedDelayAndDepth(float& delaySamples, float& rawDepth, float& depthSamples);
    void RunLfos(const ProcessContext& context, uint32_t count);

    std::array<LFO, kMaxVoices> lfos;
    // Line k = 3 channel + voice.
    std::array<DelayLineBase<float>, kMaxChannels * kMaxVoices> lines;
    std::array<float, kMaxChannels * kMaxVoices> lowPassStates{};
    std::array<float, kMaxChannels * kMaxVoices> highPassStates{};

    AlignedFloatArray workArea;
    std::array<float*, kMaxVoices> lfoLeft{};
    std::array<float*, kMaxVoices> lfoRight{};
    float* mixBuffer = nullptr;
    float* delayBuffer = nullptr;
    float* depthBuffer = nullptr;
    float* dryGains = nullptr;
    float* wetGains = nullptr;
    float* feedbackBuffer = nullptr;
    std::array<float*, kMaxChannels> accumulators{};  // each channel's sum over its voices
    float* monoInput = nullptr;
    uint32_t bufferLength = 0;  // floats per work buffer

    SmootherInterpLPF mixSmoother{0.01};
    SmootherLPF delaySmoother{0.2};  // samples
    SmootherLPF depthSmoother{0.2};  // samples
    SmootherLPF feedbackSmoother{0.01};
    SmootherSRL lowPassSlew{0.1f, 1.0f};
    SmootherSRL highPassSlew{0.1f, 1.0f};
    // Per channel and voice, index 3 channel + voice.
    std::array<SmootherInterpLPF, kMaxChannels * kMaxVoices> lfoSmoothers;

    float delayMaximum = 20.0f;  // ms, from the parameter ranges in Prepare
    float depthMaximum = 10.0f;
    float freqMinimum = 0.1f;
    float freqMaximum = 5.0f;

    ToneFilter lowPass;
    ToneFilter highPass;
    float lowPassCutoff = 0.0f;   // Hz the coefficients were made for
    float highPassCutoff = 0.0f;
    bool lowPassOn = false;
    bool highPassOn = false;

    float freq = 0.99f;
    float feedback = 0.0f;
    uint32_t channelCount = 2;
    uint32_t voiceCount = 0;
    float inverseVoices = 0.0f;      // 1 / n
    float inverseSqrtVoices = 0.0f;  // sqrt(1 / n)
    std::array<int32_t, kMaxVoices> voiceOffsets{};
    float feedbackSign = 1.0f;
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    bool stereo = true;
    bool gainsValid = false;
};

}  // namespace Vellmar::dsp
