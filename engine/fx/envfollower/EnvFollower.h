#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Amplitude envelope of an audio signal: smoothed input gain, peak or running-RMS level,
// optional threshold gate, fixed linear gain, then a one-pole follower with separate
// attack and release. Inputs 0 and 1 audio (a missing second channel reads the first), 2
// modulates "Gain"; with "Source" 1 the context's side-chain inputs are read instead.
// Output 0: the envelope, per sample or (control rate) in its first sample only. With
// "EnableFeedbacks" the gained first channel and the envelope are copied to two auxiliary
// outputs. Null or absent outputs are not written; a null first input reads as silence.
// Owner thread only; allocates in the constructor and Prepare only.
class EnvFollower : public UnitModule
{
public:
    using DelayLineDouble = dsp::DelayLineDouble;

    enum Parameter : uint32_t
    {
        kAttack = 0,              // seconds, 0.001 to 5
        kRelease = 1,             // seconds, 0.001 to 5
        kRmsWindow = 2,           // ms, 0 to 100; one sample or less: peak level
        kFixedLinearGain = 3,     // factor on the level, 0 to 100
        kGain = 4,                // input gain in dB, -24 to 24
        kStereoInput = 5,         // above 0.5: mean of both channels' magnitudes
        kThreshold = 6,           // dB, -120 to 0
        kThresholdActive = 7,     // above 0.5 (and "Threshold" above -120): gate on
        kSource = 8,              // exactly 1: side-chain inputs
        kClipOutput = 9,          // above 0.5: envelope clamped to 0..1
        kEnableFeedbacks = 10,    // above 0.5: copies to the auxiliary outputs
        kControlRateOutput = 11,  // above 0.5: one value per block
        kParameterCount = 12,
    };
    enum Input : uint32_t
    {
        kFirstInput = 0,
        kSecondInput = 1,
        kGainInput = 2,
    };

    // Used by Prepare for a sample rate that is not positive.
    static constexpr float kFallbackRate = 44100.0f;
    // An envelope below this becomes 0.
    static constexpr float kSilenceFloor = 1e-6f;

    explicit EnvFollower(std::string name = "EnvFollower");
    ~EnvFollower() override;

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Envelope, RMS window and its sum back to 0.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    float GetEnvelope() const { return envelope; }
    float GetAttackCoefficient() const { return attackCoefficient; }
    float GetReleaseCoefficient() const { return releaseCoefficient; }
    bool IsRmsOn() const { return rmsOn; }
    bool IsGateOn() const { return gateOn; }
    int32_t GetRmsWindowSamples() const { return windowSamples; }

private:
    float sampleRate = 1.0f;
    float envelope = 0.0f;
    bool stereo = false;
    bool controlRate = false;
    bool gateOn = false;
    bool rmsOn = false;
    float fixedGain = 0.0f;
    float thresholdFactor = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    int32_t windowSamples = 1;
    double inverseWindow = 1.0;
    double runningSum = 0.0;
    DelayLineDouble ring;  // squared levels / W of the last W samples
    SmootherLPF gainSmoother{0.01};

    AlignedFloatArray workStorage;
    float* gainBlock = nullptr;
    float* gainedBlocks[2] = {nullptr, nullptr};
    float* controlRateBlock = nullptr;
    uint32_t auxOutputIndex = 0;  // first of the two feedback channels
};

}  // namespace Vellmar::dsp
