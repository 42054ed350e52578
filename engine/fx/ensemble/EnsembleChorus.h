#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/ClockSeed.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/ensemble/BbdFilters.h"
#include "engine/fx/ensemble/BucketBrigadeLine.h"
#include "engine/lfo/LFO.h"

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Two-channel bucket-brigade chorus. Each channel: input high-pass (14.3 Hz), 4-pole
// low-pass (9.5 kHz), 1-pole low-pass (7.2 kHz); hiss plus band-passed clock noise; an
// optional polynomial distortion; a bucket-brigade line clocked by the effect LFO; output
// high-pass (7.25 Hz), 5-pole low-pass (10 kHz), 1-pole low-pass (4 kHz); then a mix with
// the dry signal. Modes 0 to 2 are fixed rate and delay settings, mode 3 is manual (rate or
// tempo-synced rate, depth, stereo phase).
//
// Parameters: 0 to 24 the LFO's, 25 to 36 below. Inputs: 0 left (or mono), 1 right,
// 2 modulation of "WetMix", 3 of "DepthMs" (first sample, when connected). Outputs: 0 left,
// 1 right; without output 1 the two wet channels are averaged into output 0. An absent
// input reads as silence; an absent output is not written.
//
// Owner thread only. Allocates in the constructor and Prepare.
class EnsembleChorus : public ModuleContainer<LFO>
{
public:
    enum Parameter : uint32_t
    {
        kModeSelector = 25,   // stepped 0..3: presets 0 to 2, 3 manual
        kWetMix = 26,         // 0..1, crossfade position
        kRateHz = 27,         // manual LFO rate, 0.05..15 Hz
        kMidiSync = 28,       // stepped 0/1: manual rate synced to the tempo
        kRateSync = 29,       // stepped 0..27: synced-rate table index
        kDepthMs = 30,        // manual sweep, peak to peak, 0..10 ms
        kManLFOPhase = 31,    // manual right-channel LFO phase, 0..180 degrees
        kNoiseGaindB = 32,    // -60..60 dB; -60 switches the noise off
        kWetMixKnobOn = 33,   // stepped 0/1: crossfade (on) or fixed mix (off)
        kDistA = 34,          // 0..1, second-order term and offset
        kDistB = 35,          // 0..1, third-order term
        kOutputGainLin = 36,  // 1..10, linear
        kParameterCount = 37,
    };
    enum Input : uint32_t
    {
        kLeftInput = 0,
        kRightInput = 1,
        kWetMixModInput = 2,
        kDepthModInput = 3,
        kInputCount = 4,
    };

    static constexpr uint32_t kDefaultStageCount = 512;
    // Level of an idle line (the bias the input rides on).
    static constexpr float kIdleLevel = 6.960326f;
    static constexpr float kFixedMixGain = 0.70795f;

    // randomPhase: the LFO starts at a pseudo-random phase. stageCount N (at least 1).
    // seed: the noise generator's start state (a clock seed unless a test gives one).
    explicit EnsembleChorus(bool randomPhase = true, uint32_t stageCount = kDefaultStageCount,
                            uint32_t seed = NextClockSeed());
    ~EnsembleChorus() override;

    LFO& GetLFO() { return GetChild<0>(); }
    const LFO& GetLFO() const { return GetChild<0>(); }

    uint32_t GetStageCount() const { return stageCount; }
    int32_t GetMode() const { return mode; }
    // Clock constants in seconds per tick: the clock period is (L + 1) x k2 / 2 + k1 for
    // LFO value L, so the delay sweeps from N k1 to N (k1 + k2) seconds.
    double GetK1() const { return k1; }
    double GetK2() const { return k2; }
    float GetNoiseLevel() const { return noiseLevel; }
    float GetNoiseGain() const { return noiseGain; }
    float GetOutputGain() const { return outputGain; }
    bool IsDistortionOn() const { return distortionOn; }

    // Scratch blocks and filter design. A sample rate that is not above 0 leaves the module
    // unprepared: it then passes its input through. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Filters cleared, lines filled with the idle level, depth recomputed next block.
    void ResetState(bool full) override;
    // Always true.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Always true.
    bool Process(const ProcessContext& context) override;

private:
    struct Channel
    {
        BbdFirstOrderSection inputHighPass;
        PoleCascade<4> inputLowPass;
        BbdFirstOrderSection inputSmoothing;
        BbdFirstOrderSection outputHighPass;
        PoleCascade<5> outputLowPass;
        BbdFirstOrderSection outputSmoothing;
        PoleCascade<2> noiseBandPass;
        BucketBrigadeLine line;
    };

    void DesignFilters();
    void UpdateManualDepth(const ProcessContext& context, bool depthConnected);
    void ComputeGains(const ProcessContext& context, uint32_t count);
    void RenderChannel(Channel& channel, const float* input, const float* lfo, float* wet, uint32_t count);

    std::array<Channel, 2> channels;
    AlignedFloatArray blockStorage;
    std::array<float*, 2> lfoBlocks{};
    std::array<float*, 2> wetBlocks{};
    float* wetGain = nullptr;
    float* dryGain = nullptr;
    float* silence = nullptr;

    SmootherInterpLPF wetSmoother{0.01};
    float sampleRate = 48000.0f;
    uint32_t blockSize = 0;
    uint32_t stageCount = kDefaultStageCount;
    int32_t mode = 0;
    float presetRate = 0.5f;
    double k1 = 0.0;
    double k2 = 0.0;
    float noiseLevel = 0.0f;
    float noiseGain = 0.0f;
    float outputGain = 1.0f;
    float distA = 0.0f;
    float distB = 0.0f;
    bool distortionOn = false;
    bool depthRecompute = true;
    bool gainsAtRest = false;  // the gain blocks hold the settled crossfade throughout
    bool prepared = false;
    uint32_t randomState = 1;
};

}  // namespace Vellmar::dsp
