#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/fx/envfollower/EnvFollower.h"
#include "engine/fx/pitchdelay/DelayBiquad.h"
#include "engine/fx/tape/TapeEchoSmoother.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Stereo tape echo. The record stage drives the tape through an input gain
// (compensated at the output), user high-pass and low-pass filters and a
// pre-emphasis shelf; each channel's tape is read at a position that wanders
// with the simulated tape speed (20 harmonic wow oscillators, a slow random
// drift, and the wander of one echo earlier recirculated), then saturated,
// de-emphasized, filtered by echo-time dependent tone sections, a 100 Hz
// high-pass and a two-head stage, and DC-blocked. Echo times glide like a
// motor changing speed (2 s up, 1 s down). Delay type 0: each channel echoes
// into itself; 1: ping-pong.
// Inputs: 0 and 1 audio (a missing right channel uses the left, a missing
// left one is silence), 2 to 9 modulation (see the parameter list). Outputs 0
// and 1 (absent channels are skipped). Owner thread; allocates in the
// constructor and Prepare only.
class TapeEchoLite : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kInputVolume = 0,            // linear -12..12 dB; input 6
        kDelayTime = 1,              // polynomial 10..1000 ms; input 3 in free mode
        kDelayTimeFine = 2,          // bipolar polynomial -50..50 ms; input 4
        kIntensity = 3,              // linear 0..1.2: feedback; input 5
        kDryWet = 4,                 // bipolar exponential 0..1; input 2
        kDelayTimeType = 5,          // stepped 0 free, 1 synced, 2 synced triplet, 3 synced dotted
        kDelayTimeSynced = 6,        // stepped 0..8: note value; input 3 in synced modes
        kDelayType = 7,              // stepped 0 stereo, 1 ping-pong
        kStereoWidth = 8,            // raw: right time = left x (1 + 0.2 x value); input 7 in stereo mode
        kStereoWidthPP = 9,          // raw: 0 mono .. 1 full ping-pong; input 7 in ping-pong mode
        kLPFreq = 10,                // exponential 250..20000 Hz; input 9
        kHPFreq = 11,                // exponential 20..10000 Hz; input 8
        kPeakMeter = 12,             // written: 1 while the tape feed's envelope exceeds 0.4
        kConfInGainCompensated = 13, // linear -36..36 dB: drive into the tape
        kParameterCount = 14,
    };
    enum ModulationInput : uint32_t
    {
        kDryWetInput = 2,
        kDelayTimeInput = 3,
        kDelayTimeFineInput = 4,
        kIntensityInput = 5,
        kInputVolumeInput = 6,
        kWidthInput = 7,
        kHPFreqInput = 8,
        kLPFreqInput = 9,
        kInputCount = 10,
    };
    enum ScratchBlock : uint32_t
    {
        kWowRamp = 0,
        kPingPongWidth = 1,
        kWetGain = 2,
        kDryGain = 3,
        kInputVolumeGain = 4,
        kEnvelopeSource = 5,
        kEnvelopeOutput = 6,
        kStagedLeft = 7,
        kStagedRight = 8,
        kScratchBlockCount = 9,
    };
    static constexpr int32_t kSeries1Count = 11;
    static constexpr int32_t kSeries2Count = 9;

    explicit TapeEchoLite(std::string name = "TapeEcho");
    ~TapeEchoLite() override;

    // Replaces the clock seed of the wow phases and drift noise.
    void SetRandomSeed(uint32_t seed) { randomState = seed; }
    uint32_t GetRandomState() const { return randomState; }

    float GetTempo() const { return tempo; }
    int32_t GetSyncMode() const { return syncMode; }
    int32_t GetDelayMode() const { return delayMode; }
    // Echo times now and the targets of the last block, samples.
    float GetEchoTime(int32_t channel) const { return echoTimes[channel]; }
    float GetEchoTarget(int32_t channel) const { return echoTargets[channel]; }
    float GetInGain() const { return inGain; }
    float GetOutGain() const { return outGain; }
    float GetHighPassHz() const { return highPassHz; }
    float GetLowPassHz() const { return lowPassHz; }
    // Wow bank: rates of both series (Hz), amplitude of harmonic k (1-based).
    float GetWowRate1() const { return wowRate1; }
    float GetWowRate2() const { return wowRate2; }
    float GetWowAmplitude(int32_t series, int32_t k) const
    {
        return series == 1 ? series1[k - 1].amplitude : series2[k - 1].amplitude;
    }
    float GetPreviousWow() const { return previousWow; }
    // Tone of the channel's last UpdateTapeTone: F1, Q1, F2, Q2.
    std::array<float, 4> GetTapeTone(int32_t channel) const { return toneValues[channel]; }
    // Playback head of the last frame: offset (samples) and blend of the summed head.
    float GetHeadOffset(int32_t channel) const { return headOffset[channel]; }
    float GetHeadBlend(int32_t channel) const { return headBlend[channel]; }
    const EnvFollower& GetEnvFollower() const { return envFollower; }

    // Lines for 4 s of tape and 162 ms of head, nine scratch blocks, the
    // envelope follower. Allocates. A sample rate not above 0 leaves the module
    // unprepared: its blocks are then refused.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // The follower, the tape (empty lines, cleared filters, new wow phases) and
    // the record filters; echo times, glides and gains stay.
    void ResetState(bool full) override;
    // False (block skipped) while unprepared.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // A block of 0 frames does nothing; longer than prepared is cut to the
    // prepared block size.
    bool Process(const ProcessContext& context) override;

    // Synced echo time in seconds for a note value in whole notes: clamped to
    // 0.01..4 s, then the triplet or dotted factor. A tempo that is not above 0
    // stands for an endless beat: the longest time.
    float SyncedDelaySeconds(float noteValue) const;
    // Record filters on one frame (high-pass, then low-pass).
    std::array<float, 2> FilterInput(float left, float right);
    void UpdateHighPass();
    void UpdateLowPass();

    // Tape model.
    // Advances every wow oscillator by n frames; returns the summed output.
    float AdvanceWow(uint32_t frames);
    // Wow rates from the echo times, one AdvanceWow, and the wow ramp of the
    // block into scratch block 0.
    void StartTapeBlock(uint32_t frames);
    // Tone sections of both channels from their echo times (samples).
    void UpdateTapeTone(float echo0, float echo1);
    // Wow depth (samples per unit of wow): the segment chosen by the echo time
    // of the block start, applied to the echo time of the frame (both ms).
    static float WowDepth(float blockEchoMs, float frameEchoMs);
    // The tape's symmetric saturation: 1.08 x, rational, bounded to +-1.
    static float Saturate(float tapeSample);

private:
    struct Oscillator
    {
        float phase = 0.0f;      // radians
        float amplitude = 0.0f;
        float output = 0.0f;
    };
    struct Playback
    {
        float raw[2];    // T: the tape read
        float head[2];   // H: feedback source
        float echo[2];   // Y: to the outputs
    };

    float ModulatedValue(uint32_t index, const ProcessContext& context, uint32_t input);
    void ComputeEchoTargets(const ProcessContext& context, float ratio);
    void PrepareTape();
    void ResetTape();
    float DriftNoise();
    Playback PlayFrame(uint32_t frame, float drift);
    std::array<float, 2> PreEmphasis(const std::array<float, 2>& input);
    BiquadCoefficients DesignTone(float hz, float q) const;

    // Module
    float sampleRate = 0.0f;
    float inverseRate = 0.0f;
    float samplesPerMs = 0.0f;
    float rateScale = 0.0f;
    uint32_t blockSize = 0;
    bool prepared = false;
    float riseTime = 10.0f;     // seconds before the factor 0.2 of Prepare
    float fallTime = 5.0f;
    float controlTime = 0.1f;
    float mixTime = 0.2f;
    float widthTime = 0.01f;
    float tempo = 100.0f;
    int32_t syncMode = 0;
    int32_t delayMode = 0;
    std::array<float, 2> echoTimes{};
    std::array<float, 2> echoTargets{};
    std::array<TapeEchoSmootherLPFDouble, 2> riseGlides{TapeEchoSmootherLPFDouble(10.0), TapeEchoSmootherLPFDouble(10.0)};
    std::array<TapeEchoSmootherLPFDouble, 2> fallGlides{TapeEchoSmootherLPFDouble(5.0), TapeEchoSmootherLPFDouble(5.0)};
    SmootherInterpLPF feedbackSmoother{0.1};
    SmootherInterpLPF widthSmoother{0.01};
    SmootherInterpLPF pingPongSmoother{0.1};
    SmootherInterpLPF inputVolumeSmoother{0.1};
    SmootherInterpLPF mixSmoother{0.2};
    SmootherSRL lowPassSmoother{0.004f, 19750.0f};
    SmootherSRL highPassSmoother{0.004f, 9980.0f};
    float lowPassHz = 0.0f;
    float highPassHz = 0.0f;
    BiquadCoefficients recordHighPass;
    BiquadCoefficients recordLowPass;
    std::array<BiquadState, 2> recordHighPassStates;
    std::array<BiquadState, 2> recordLowPassStates;
    float inGain = 1.0f;
    float outGain = 1.0f;
    std::array<float, 9> noteValues{};  // whole notes

    AlignedFloatArray scratchStorage;
    std::array<float*, kScratchBlockCount> blocks{};
    AlignedFloatArray spareStorage;
    float* silence = nullptr;           // read for an absent left input
    float* discard[2] = {};             // written for absent outputs

    EnvFollower envFollower;

    // Tape
    std::array<DelayLineBase<float>, 2> tapeLines;
    std::array<DelayLineBase<float>, 2> historyLines;   // speed offsets of earlier frames
    std::array<DelayLineBase<float>, 2> headLines;
    std::array<float, 2> recirculated{};
    std::array<float, 2> headOffset{};
    std::array<float, 2> headBlend{};
    std::array<float, 2> headSum{};
    float maxDelay = 0.0f;
    float minHead = 0.0f;
    float maxHead = 0.0f;
    float headScale = 0.0f;
    std::array<Oscillator, kSeries1Count> series1{};
    std::array<Oscillator, kSeries2Count> series2{};
    float wowRate1 = 0.0f;
    float wowRate2 = 0.0f;
    float previousWow = 0.0f;
    float blockEchoMs = 60.0f;  // E of the block start
    uint32_t randomState = 0;

    BiquadCoefficients driftLowPass;
    BiquadState driftState;
    BiquadCoefficients playbackHighPass;
    BiquadCoefficients preEmphasis;
    BiquadCoefficients deEmphasis;
    std::array<BiquadCoefficients, 2> toneSections;   // F1, Q1: five in series
    std::array<BiquadCoefficients, 2> toneSection2;   // F2, Q2
    std::array<std::array<float, 4>, 2> toneValues{};
    std::array<BiquadState, 2> deEmphasisStates;
    std::array<std::array<BiquadState, 5>, 2> toneStates;
    std::array<BiquadState, 2> tone2States;
    std::array<BiquadState, 2> playbackHighPassStates;
    std::array<BiquadState, 2> preEmphasisStates;
    float dcB0 = 0.0f;
    float dcA1 = 0.0f;
    std::array<float, 2> dcX1{};
    std::array<float, 2> dcY1{};
};

}  // namespace Vellmar::dsp
