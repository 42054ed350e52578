#pragma once

#include "engine/dsp/IGenerator.h"
#include "engine/dsp/Smoother.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Low-frequency oscillator of the effects: a tempo-syncable generator with six
// waveforms, an optional right output with a phase spread, amplitude,
// smoothing, an exponential fade-in after each phase restart and two
// read-back parameters. Inputs: 0 rate (first sample per block), 1 amplitude,
// 2 phase, each a normalized offset read only when connected. Outputs 0 and 1:
// left and right, one value per computed step (one per block with
// "ControlRate"). Parameters: the generator's 0 to 13, then the ones below.
// Owner thread only; allocates in the constructor and Prepare only.
class LFO : public IGenerator
{
public:
    enum Parameter : uint32_t
    {
        kWaveform = 14,               // stepped 0..5: sine, triangle, falling saw, rising saw, square, sample-and-hold
        kAmp = 15,                    // output gain
        kSmooth = 16,                 // smoothing, seconds (cycles when linked)
        kSmoothRateLinked = 17,       // stepped 0..1: smoothing time in LFO cycles
        kFade = 18,                   // fade-in seconds after each phase restart, 0 none
        kStereo = 19,                 // above 0.5: the right output is computed
        kStereoSpread = 20,           // degrees 0..360: phase offset of the right output
        kSnHStereoMode = 21,          // stepped: right sample-and-hold 0 delayed copy, 1 inverted copy
        kUnipolar = 22,               // above 0.5: 0..1 instead of -1..1
        kCurrentPhaseFeedback = 23,   // written after every block: the phase
        kCurrentValueLFeedback = 24,  // written after every block: the first left value
        kParameterCount = 25,
    };
    enum Waveform : int32_t
    {
        kSine = 0,
        kTriangle = 1,
        kFallingSaw = 2,
        kRisingSaw = 3,
        kSquare = 4,
        kSampleAndHold = 5,
    };

    // Divisor of the fade gain 2^p - 1 (about e^10 - 1).
    static constexpr float kFadeNormalizer = 22025.5f;

    explicit LFO(std::string name = "LFO");
    ~LFO() override;

    // Smoothing on when seconds > 0; both smoothers take max(seconds, 1e-12).
    void SetSmoothTime(float seconds);

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // The generator's reset, smoothers to 0, a new sample-and-hold value.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // The generator's restart, a new sample-and-hold value, and a new fade-in
    // when "Fade" is above 0.
    void ResetPhase() override;
    void RenderWaveform(const ProcessContext& context) override;

    int32_t GetChannelCount() const { return channelCount; }
    bool IsSmoothing() const { return smoothingOn; }
    double GetSmoothTime() const { return smoothers[0].GetTime(); }
    float GetFadeIncrement() const { return fadeIncrement; }
    // t >= 1: no fade running.
    float GetFadeProgress() const { return fadeProgress; }

    // 2^p by the fast approximation used for the fade (relative error below 1e-4).
    static float FastPowerOfTwo(float p);
    // One step of the 32-bit xorshift, mapped to -1..1.
    static float NextRandom(uint32_t& state);

private:
    float Waveshape(float phase) const;
    float SampleAndHoldLeft(float wrap);
    float SampleAndHoldRight(float phase, float wrap, float spread);

    std::array<SmootherLPF, 2> smoothers;
    float sampleHoldLeft = 0.0f;
    float sampleHoldRight = 0.0f;
    int32_t waveform = kSine;
    int32_t channelCount = 1;
    int32_t sampleHoldStereoMode = 0;
    uint32_t randomState = 1;
    float fadeIncrement = 0.0f;      // progress per computed value
    float fadeProgress = 0.0f;       // t; 1 and above: no fade
    float sampleRate = 1.0f;
    float previousRightPhase = 0.0f; // phase at the right channel's previous value
    float previousLeft = 0.0f;       // left sample-and-hold value before the latest left value
    bool switched = false;           // the right value already followed the left one this cycle
    bool unipolar = false;
    bool smoothingOn = false;
    bool smoothRateLinked = false;
    float valuesPerStep = 44.0f;     // samples one computed value stands for
};

}  // namespace Vellmar::dsp
