#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/StereoEnhancer.h"
#include "engine/fx/pitchdelay/DelayBiquad.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Unison effect of an effect slot: per channel the high-passed input feeds a
// short delay line read by up to eight voices whose delays are swept by
// triangle LFOs of slightly different rates; the voices are summed,
// low-passed and scaled by a voice-count gain, widened by the child stereo
// enhancer, and mixed with the dry input by an equal-power law.
// Inputs: 0 and 1 audio (absent channels read as silence), 2 to 7 modulation
// (see the parameter list). Outputs 0 and 1 (absent channels are skipped).
// Owner thread; allocates in the constructor and Prepare only.
class SuperUnison : public ModuleContainer<StereoEnhancer>
{
public:
    enum Parameter : uint32_t
    {
        kMidSideMix = 0,    // child; modulation input 4
        kConfGainComp = 1,  // child
        kVoices = 2,        // stepped 1..8
        kDetune = 3,        // linear 2..30 ms: deepest voice delay; input 3
        kRate = 4,          // exponential 0..1 Hz; input 5
        kWet = 5,           // linear 0..1; input 2
        kHPFCutoff = 6,     // exponential 10..2000 Hz; input 6
        kLPFCutoff = 7,     // exponential 250..20000 Hz; input 7
        kResetLFO = 8,      // stepped 0/1, not read
        kParameterCount = 9,
    };
    enum ModulationInput : uint32_t
    {
        kWetInput = 2,
        kDetuneInput = 3,
        kMidSideInput = 4,
        kRateInput = 5,
        kHPFInput = 6,
        kLPFInput = 7,
        kInputCount = 8,
    };
    static constexpr int32_t kMaxVoices = 8;
    static constexpr float kRightRateFactor = 1.0404041f;

    explicit SuperUnison(std::string name = "SuperUnison");
    ~SuperUnison() override;

    // Replaces the clock seed of the LFO start phases (0 keeps the state at 0).
    void SetRandomSeed(uint32_t seed) { randomState = seed; }

    int32_t GetVoiceCount() const { return voiceCount; }
    float GetVoiceGain() const { return voiceGain; }
    // Cutoffs the filters were designed for, Hz (the low-pass after its limit).
    float GetHighPassHz() const { return highPassHz; }
    float GetLowPassHz() const { return appliedLowPassHz; }
    // LFO of voice 0..7 on channel 0 (left) or 1: phase 0..1 and step per block.
    float GetLfoPhase(int32_t channel, int32_t voice) const { return lfo[voice / 2].phase[Lane(channel, voice)]; }
    float GetLfoIncrement(int32_t channel, int32_t voice) const
    {
        return lfo[voice / 2].increment[Lane(channel, voice)];
    }

    // Twenty block slices and the two voice lines (30 ms). Allocates. A sample
    // rate not above 0 leaves the module unprepared: its blocks are refused.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // New random LFO phases, empty lines, filter states cleared.
    void ResetState(bool full) override;
    // False (block skipped) while unprepared.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    void UpdateLfoRates();
    void UpdateHighPass();
    void UpdateLowPass();
    // Equal-power mix of the inputs (dry) into the outputs (wet) by the wet slice.
    void MixDryWet(const ProcessContext& context, uint32_t count);

private:
    // Four voice LFOs in one group: left 2g, left 2g+1, right 2g, right 2g+1.
    struct LfoGroup
    {
        float phase[4] = {};
        float increment[4] = {};
        float triangle[4] = {};
    };
    static int32_t Lane(int32_t channel, int32_t voice) { return channel * 2 + (voice & 1); }

    float sampleRate = 0.0f;
    float secondsPerBlock = 0.0f;
    uint32_t blockSize = 0;
    bool prepared = false;

    int32_t voiceCount = 1;
    int32_t pairCount = 1;
    float rate = 0.0f;
    float rightRate = 0.0f;
    float lastRate = -1.0f;  // no value seen yet
    float voiceGain = 1.0f;
    float minimumRate = 0.0f;
    float maximumRate = 2.0f;
    std::array<float, kMaxVoices> voiceGains{};
    int32_t delayLength = 0;

    std::array<LfoGroup, 4> lfo{};
    std::array<float, 2 * kMaxVoices> initialPhases{};  // left voices 0..7, then right
    std::array<std::array<SmootherInterpLPF, kMaxVoices>, 2> voiceSmoothers;
    std::array<DelayLineBase<float>, 2> lines;

    SmootherLPF detuneSmoother{0.2};       // deepest delay, samples
    SmootherSRL highPassSmoother{0.05f, 1.0f};  // normalized cutoff
    SmootherLPF lowPassSmoother{0.05};     // normalized cutoff
    SmootherInterpLPF wetSmoother{0.01};
    float highPassHz = 0.0f;
    float lowPassHz = 0.0f;
    float appliedLowPassHz = 0.0f;
    BiquadCoefficients highPass;
    BiquadCoefficients lowPass;
    std::array<BiquadState, 2> highPassStates;
    std::array<BiquadState, 2> lowPassStates;

    uint32_t randomState = 0;

    AlignedFloatArray slices;
    float* voiceDepths[2][kMaxVoices] = {};  // per-sample LFO value of each voice
    float* detuneDepth = nullptr;            // samples
    float* wetGain = nullptr;
    float* wetSums[2] = {};
};

}  // namespace Vellmar::dsp
