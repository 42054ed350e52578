#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/fx/pitchdelay/DelayBiquad.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Stereo feedback delay whose echo passes a granular pitch shifter (two
// crossfading moving heads on a short buffer, plus one fixed head that takes
// over while no shift is asked for), then a high-pass and a low-pass biquad.
// The output is the wet signal only; the owner mixes the dry signal.
// Inputs 0 and 1: audio (absent channels read as silence). Outputs 0 and 1: wet
// (absent channels are skipped). With "Stereo" off only channel 0 is processed
// and output 1 is left untouched. Owner thread; allocates in the constructor
// and Prepare only.
class PitchShiftDelay : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kStereo = 0,                  // stepped 0/1
        kDelayTimeMs = 1,             // linear 1..2000 ms
        kDelayTimeSynced = 2,         // stepped 0..8: index into the note values
        kFeedback = 3,                // raw 0..1
        kPitchShift = 4,              // linear -24..24 half-steps
        kWindow = 5,                  // stepped 0..2: crossfade shape
        kSpray = 6,                   // exponential 0..500 ms
        kHPFreq = 7,                  // exponential 20..10000 Hz
        kLPFreq = 8,                  // exponential 250..20000 Hz
        kMidiSync = 9,                // raw, on at 0.5 and above
        kRateSyncedType = 10,         // stepped 0 straight, 1 triplet, 2 dotted
        kDelayOffset = 11,            // linear -20..20 ms, spread between the channels
        kDetune = 12,                 // linear -100..100: channel 1 minus channel 0, cents / 100
        kModDelayConnected = 13,      // owner flags (> 0.5): a modulation drives delay time,
        kModOffsetConnected = 14,     // delay offset,
        kModPitchShiftConnected = 15, // or pitch
        kParameterCount = 16,
    };
    enum FadeShape : int32_t
    {
        kRaisedCosine = 0,
        kQuarterSine = 1,
        kLinearFade = 2,
    };

    // Ramp value of the fixed head: the moving head 0 restarts here, at the
    // fixed head's position 0.5001 W and gain.
    static constexpr float kRestPhase = 0.4999f;
    static constexpr float kRestRamp = 0.00019997358f;
    // Longest synced time before the triplet or dotted factor, seconds.
    static constexpr float kLongestSyncedSeconds = 4.0f;

    explicit PitchShiftDelay(std::string name);
    ~PitchShiftDelay() override;

    // Replaces the clock seed of the spray randomness (0 keeps the state at 0).
    void SetRandomSeed(uint32_t seed) { randomState = seed; }

    int32_t GetChannelCount() const { return channelCount; }
    float GetTempo() const { return tempo; }
    bool IsTempoSynced() const { return tempoSynced; }
    float GetMinDelaySamples() const { return minDelaySamples; }
    float GetMaxDelaySamples() const { return maxDelaySamples; }
    double GetDelayTarget() const { return delayTarget; }
    double GetDelayCurrent() const { return delayCurrent; }
    double GetOffsetTarget() const { return offsetTarget; }
    // Window length (samples) and fade fraction the channel's smoothers head for.
    double GetWindowTarget(int32_t channel) const { return windowSmoothers[channel].GetTarget(); }
    double GetFadeTarget(int32_t channel) const { return fadeSmoothers[channel].GetTarget(); }
    // Ramp rate of the moving heads, cycles per second.
    float GetRampRate(int32_t channel) const { return heads[channel].rampRate; }
    float GetRampPhase(int32_t channel) const { return heads[channel].phase; }
    // "Spray" in samples, and the random offset (samples) of head 0 or 1 of a channel.
    float GetSprayAmount() const { return sprayAmount; }
    float GetSprayOffset(int32_t channel, int32_t head) const
    {
        return head == 0 ? heads[channel].spray0 : heads[channel].spray1;
    }
    double GetPitchTarget(int32_t channel) const { return pitchSmoothers[channel].GetTarget(); }
    // 1 while the fixed head plays alone.
    float GetBypassTarget() const { return bypassFade.GetTarget(); }
    float GetBypassCurrent() const { return bypassFade.GetCurrent(); }
    float GetHighPassHz() const { return highPassHz; }
    float GetLowPassHz() const { return lowPassHz; }
    float GetFeedbackGain() const { return feedbackGain; }

    // Sizes the lines for 4.02 s of echo and 2 s of pitch buffer. Allocates.
    // A sample rate that is not above 0 leaves the module unprepared: its
    // blocks are then refused.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Empties every line (lazily) and re-phases the heads; the flag is ignored.
    void ResetState(bool full) override;
    // False (block skipped) while unprepared.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    // Places every ramp and smoother at the parameters' current values, takes
    // the tempo from the context and clears the filters. Called on the first
    // block, and by an owner that re-initialises the module.
    void InitFromParameters(const ProcessContext& context);
    // Window law for a pitch of `halfSteps` on one channel: the smoothers of
    // the channel head for the new window and fade, or are placed there.
    void SetPitchTarget(float halfSteps, int32_t channel);
    void SetPitchImmediate(float halfSteps, int32_t channel);
    // One block of the delay-time and offset ramps (samples); count is the
    // prepared block size.
    void FillDelayRamp(float* destination, uint32_t count);
    void FillOffsetRamp(float* destination, uint32_t count);

    // Window length in seconds for a pitch in half-steps (even in the pitch).
    static float WindowSeconds(float halfSteps);
    // Gains of the crossfade shapes at ramp value a with fade fraction f
    // (f = 0 counts as 1e-8); 1 between f and 1 - f.
    static float RaisedCosineFade(float a, float f);
    static float SineFade(float a, float f);
    static float LinearFade(float a, float f);

private:
    struct HeadState
    {
        float rampRate = 0.0f;              // cycles per second
        float phase = kRestPhase;
        float previousRamp = kRestRamp;     // head 0's ramp R0 at the previous sample
        float spray0 = 0.0f;                // samples
        float spray1 = 0.0f;
        float lastPitch = 0.0f;             // pitch of the last window-law call
        bool lawValid = false;              // lastPitch holds a computed law
    };
    struct WindowLaw
    {
        float windowSamples;
        float rate;
        float fade;
    };
    // Per-channel values of one sample.
    struct HeadFrame
    {
        float pitch = 0.0f;
        float window = 0.0f;
        float compensation = 0.0f;
        float ramp0 = 0.0f, ramp1 = 0.0f;   // A0, A1
        float pos0 = 1.0f, pos1 = 1.0f, pos2 = 1.0f;
        float gain0 = 0.0f, gain1 = 0.0f, gain2 = 0.0f;
    };

    WindowLaw ComputeWindowLaw(float halfSteps) const;
    float ComputeDelayTarget() const;
    float Fade(float a, float f) const;
    float NextRandom();
    void UpdateFilters(bool force);

    // Line sizes and sample-rate constants (Prepare).
    float sampleRate = 0.0f;
    float inverseSampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    uint32_t blockSize = 0;
    float minDelaySamples = 0.0f;
    float maxDelaySamples = 0.0f;
    bool prepared = false;

    std::array<float, 9> noteValues{};  // whole notes, copied at construction
    int32_t channelCount = 2;
    float tempo = 100.0f;
    bool tempoSynced = true;
    int32_t syncedType = 0;
    int32_t fadeShape = kRaisedCosine;
    float sprayAmount = 0.0f;           // samples
    float feedbackGain = 0.0f;
    float highPassHz = 0.0f;            // cutoffs the coefficients were made for
    float lowPassHz = 0.0f;

    // The two heads of a channel read one buffer of the delayed signal.
    std::array<DelayLineBase<float>, 2> mainLines;
    std::array<DelayLineBase<float>, 2> pitchLines;
    std::array<HeadState, 2> heads;

    double delayCurrent = 0.0, delayTarget = 0.0;
    double offsetCurrent = 0.0, offsetTarget = 0.0;
    double rampCoefficient = 0.0;
    double delaySnap = 1e-15;

    std::array<SmootherLPF, 2> pitchSmoothers{SmootherLPF(0.5), SmootherLPF(0.5)};
    std::array<SmootherLPF, 2> windowSmoothers{SmootherLPF(0.01), SmootherLPF(0.01)};
    std::array<SmootherLPF, 2> compensationSmoothers{SmootherLPF(1.0), SmootherLPF(1.0)};
    std::array<SmootherLPF, 2> fadeSmoothers{SmootherLPF(0.01), SmootherLPF(0.01)};
    SmootherSRL bypassFade{0.5f, 1.0f};
    SmootherInterpLPF detuneSmoother{0.1};
    SmootherSRL lowPassSmoother{0.004f, 19750.0f};
    SmootherSRL highPassSmoother{0.004f, 9980.0f};

    BiquadCoefficients highPass;
    BiquadCoefficients lowPass;
    std::array<BiquadState, 2> highPassStates;
    std::array<BiquadState, 2> lowPassStates;

    uint32_t randomState = 0;

    AlignedFloatArray scratchStorage;
    float* delayRamp = nullptr;    // delay time per sample of the block
    float* offsetRamp = nullptr;   // offset per sample of the block
};

}  // namespace Vellmar::dsp
