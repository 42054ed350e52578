#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vellmar::dsp {

// The effects' filter: 21 modes (one-pole, one to three cascaded state-variable stages,
// all-pass, notch, bell and two combs), block-rate or audio-rate FM, table-driven level
// compensation, a drive-and-saturate form of the state-variable stages ("BassComp"), a
// fade out and in around mode changes and an optional bypass of a fully open low-pass or
// high-pass. Both channels share one set of coefficients.
//
// Inputs: 0 left, 1 right (an absent channel reads as silence), 2 FM signal (octaves / 10
// per unit of "FMAmount"), 3 modulation of "Freq" (of "CombFreq" in the comb modes), 4 of
// "Q", 5 of "Gain", 6 of "FMAmount"; a modulation input counts only when connected and
// offsets the normalized value by its first sample. Outputs: 0 left, 1 right; an absent
// output is not written. With "Stereo" off only the left channel is filtered and output 1
// receives a copy of output 0.
//
// Owner thread only. Allocates in the constructor, SetModeList and Prepare, nowhere else.
class MultiModeFilter : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kStereo = 0,                  // raw; normalized above 0.5: both channels
        kMode = 1,                    // stepped position in the mode list
        kFreq = 2,                    // Hz 20..20000, exponential curve 6
        kCombFreq = 3,                // Hz 20..2000, exponential curve 6
        kQ = 4,                       // 0.5..15, exponential curve 5; normalized: comb feedback
        kGain = 5,                    // dB -15..15, bell mode
        kFMAmount = 6,                // raw; 10 octaves per unit of FM signal
        kConfBypassOnOpen = 7,        // raw switch
        kConfFadeOnModeChange = 8,    // raw switch
        kConfGainCompensationOn = 9,  // raw switch, default on
        kBassComp = 10,               // raw switch
        kConfFMAudioRate = 11,        // stepped 0/1 (plain value read)
        kParameterCount = 12,
    };
    enum Input : uint32_t
    {
        kLeftInput = 0,
        kRightInput = 1,
        kFMInput = 2,
        kFreqModInput = 3,
        kQModInput = 4,
        kGainModInput = 5,
        kFMAmountModInput = 6,
        kInputCount = 7,
    };
    enum Family : int32_t
    {
        kOnePoleFamily = 0,
        kStateVariableFamily = 1,
        kCombFamily = 2,
    };
    enum FadeState : int32_t
    {
        kFadeIdle = 0,
        kFadingOut = 1,
        kFadingIn = 2,
    };

    static constexpr uint32_t kModeIdCount = 21;  // mode IDs 0..20
    static constexpr int32_t kFadeBlocks = 25;
    static constexpr float kLowestCombFreq = 20.0f;
    static constexpr float kHighestCombFreq = 2000.0f;

    explicit MultiModeFilter(std::string name = "MultiModeFilter");
    ~MultiModeFilter() override;

    // Restricts "Mode" to these IDs (its positions follow the list). Before the first
    // Prepare only: afterwards, and for an empty list or an ID above 20, nothing changes
    // and the result is false. Allocates. The list until then is every ID 0..20.
    bool SetModeList(std::span<const uint32_t> modeIds);
    const std::vector<uint32_t>& GetModeList() const { return modeList; }
    // Position of a mode ID in the list, -1 when not listed (or out of range).
    float GetModePosition(uint32_t modeId) const;

    // State read-back, valid between blocks.
    int32_t GetCurrentMode() const { return currentMode; }
    int32_t GetFamily() const { return family; }
    int32_t GetStageCount() const { return stageCount; }
    float GetStageInputGain() const { return stageInputGain; }
    bool IsStereo() const { return stereo; }
    bool IsBassCompensationActive() const { return bassCompActive; }
    bool IsBypassedNow() const { return bypassedNow; }
    int32_t GetFadeState() const { return fadeState; }
    int32_t GetFadeCounter() const { return fadeCounter; }
    float GetCutoff() const { return cutoff; }        // Hz, smoothed
    float GetQ() const { return q; }                  // smoothed
    float GetCombFeedback() const { return combFeedback; }
    // The level-compensation value of the current mode, Q and options.
    float ComputeLevelCompensation() const;

    // Block buffers and, when the list holds a comb mode, the two comb lines (sample
    // rate / 20 + 5 samples). A sample rate that is not above 0 leaves the module unprepared:
    // it then passes its input through. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Fade idle; level-compensation option re-read. Filter states are cleared by the
    // refresh of the first block.
    void ResetState(bool full) override;
    // Always true.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    float ModulatedPlain(const ProcessContext& context, uint32_t parameter, uint32_t input);
    void ApplyMode();
    void SnapParameters(const ProcessContext& context);
    void ClearStates(const ProcessContext& context);
    void ResetSmoothers(const ProcessContext& context);
    void ApplyModeChange(const ProcessContext& context);
    void ComputeCoefficients(float cutoffHz);
    float BassCompensation() const;
    void RenderOnePole(const float* const* in, float* const* out, int32_t lanes, uint32_t count);
    void RenderStateVariable(const float* const* in, float* const* out, int32_t lanes, uint32_t count);
    void RenderComb(const float* const* in, float* const* out, int32_t lanes, uint32_t count);
    void ApplyFade(float* const* out, int32_t lanes, uint32_t count);

    AlignedFloatArray blockStorage;
    float* combDelayBuffer = nullptr;   // samples, per sample
    float* levelGainBuffer = nullptr;   // linear, per sample
    float* bassGainBuffer = nullptr;    // linear, per sample
    float* cutoffBuffer = nullptr;      // Hz, per sample (audio-rate FM)
    float* silence = nullptr;           // read for an absent input
    std::array<float*, 2> discard{};    // written for an absent output

    std::vector<uint32_t> modeList;
    std::array<float, kModeIdCount> reverseMap{};

    bool listLocked = false;  // set by the first Prepare
    bool prepared = false;    // a usable sample rate was given
    bool stereo = false;

    int32_t currentMode = 1;
    int32_t family = kStateVariableFamily;
    int32_t stageCount = 1;

    float cutoff = 20000.0f;
    float q = 0.70710677f;
    float k = 1.4142135f;
    float combFeedbackSource = 0.0f;
    float peakGain = 1.0f;

    bool bypassOnOpen = false;
    bool bypassedNow = false;
    bool fadeOnModeChange = false;
    int32_t fadeState = kFadeIdle;
    int32_t fadeCounter = 0;
    float fadeStep = 0.0f;

    bool levelCompOn = true;
    bool bassCompRequested = false;
    bool bassCompActive = false;
    float stageInputGain = 1.0f;

    // One-pole sections (mode 8 uses both), per lane state.
    float b0 = 0.0f, b1 = 0.0f, a1 = 0.0f;
    float b0Second = 0.0f, b1Second = 0.0f, a1Second = 0.0f;
    std::array<float, 2> onePoleState{};
    std::array<float, 2> secondState{};

    // State-variable coefficients: current values with per-sample increments, and targets.
    float svA1 = 0.0f, svA2 = 0.0f, svA3 = 0.0f, svM1 = 0.0f;
    float svA1Step = 0.0f, svA2Step = 0.0f, svA3Step = 0.0f, svM1Step = 0.0f;
    float svA1Target = 0.0f, svA2Target = 0.0f, svA3Target = 0.0f, svM1Target = 0.0f;
    float svM0 = 0.0f, svM2 = 0.0f;
    std::array<std::array<float, 2>, 3> ic1eq{};  // [stage][lane]
    std::array<std::array<float, 2>, 3> ic2eq{};

    float combFeedback = 0.0f;
    std::array<DelayLineBase<float>, 2> combLines;

    float sampleRate = 48000.0f;
    float inverseSampleRate = 1.0f / 48000.0f;
    float inverseBlockSize = 1.0f;
    float lowestCutoff = 20.0f;
    float highestCutoff = 20000.0f;

    SmootherLPF cutoffSmoother{0.004};
    SmootherLPF peakGainSmoother{0.004};
    SmootherLPF qSmoother{0.1};
    SmootherSRL combDelaySmoother{0.03f, 1.0f};
    SmootherInterpLPF levelSmoother{0.01};
    SmootherInterpLPF bassSmoother{0.01};

    float fmAmount = 0.0f;
    bool fmAudioRate = false;
    bool perSampleCutoff = false;
};

// Level-compensation gain of a mode ID at resonance q (0.5..15) with the comb feedback
// coefficient f and the "BassComp" request; the caller gives 1 when the option is off.
float MultiModeLevelCompensation(int32_t modeId, float q, float combFeedback, bool bassCompRequested);

// Input drive of the saturating state-variable form at resonance q (0.5..15), linear.
float MultiModeBassCompensation(float q);

}  // namespace Vellmar::dsp
