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

// Stereo delay of an effect slot: two lines with a free or tempo-synced time, a fine
// offset and a vibrato input, a high-pass and a low-pass inside the feedback loop, and two
// modes: stereo (the right line up to 20 % longer) and ping-pong (echoes alternate between
// the channels). The dry/wet crossfade keeps both signals at full level in its middle.
// Inputs: 0 left, 1 right (may be absent: reads as 0 and the right line is not read), 2 to
// 8 per-block modulation of "Wet", the time, "Feedback", "HPFreq", "LPFreq", the width and
// "DelayFineMs", 9 the vibrato signal. Outputs 0 and 1; a null output is not written.
// Owner thread only; allocates in the constructor and Prepare only (4 s lines).
class Delay : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kDelayTimeMs = 0,       // 2 to 2000 ms, when not synced
        kFeedback = 1,          // 0 to 1
        kWet = 2,               // 0 dry, 0.5 both at full level, 1 wet
        kHighPassHz = 3,        // "HPFreq", 20 to 10000
        kLowPassHz = 4,         // "LPFreq", 250 to 20000
        kStereoWidth = 5,       // stereo mode: extra right-line length, 0 to 0.2 of the delay
        kPingPongWidth = 6,     // "StereoWidthPP": ping-pong separation, 0 to 1
        kStereoMode = 7,        // stepped: 0 stereo, 1 ping-pong
        kMidiSync = 8,          // stepped: 1 follows the host tempo
        kRateSyncedType = 9,    // stepped: 0 straight, 1 triplet, 2 dotted
        kDelayTimeSynced = 10,  // stepped 0 to 8: note length index
        kDelayFineMs = 11,      // -50 to 50 ms added to the time
        kVibratoMaxAmount = 12, // ms of deviation at a vibrato input of 1, 0 to 100
        kParameterCount = 13,
    };
    enum Input : uint32_t
    {
        kLeftInput = 0,
        kRightInput = 1,
        kWetInput = 2,
        kTimeInput = 3,
        kFeedbackInput = 4,
        kHighPassInput = 5,
        kLowPassInput = 6,
        kWidthInput = 7,
        kFineInput = 8,
        kVibratoInput = 9,
        kInputCount = 10,
    };

    static constexpr uint32_t kNoteLengthCount = 9;
    // Used by Prepare for a sample rate that is not positive.
    static constexpr float kFallbackRate = 44100.0f;
    // Tempo until the first block, and the one kept while the host reports none.
    static constexpr float kInitialTempo = 100.0f;

    explicit Delay(std::string name = "Delay");
    ~Delay() override;

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears both lines and the filter states; width, wet and filter glides jump.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    // Synced delay in seconds of note-length index at the current tempo and type; times
    // over 4 s fall back to the longest entry below 4 s.
    float SyncTime(int32_t index) const;

    float GetTempo() const { return tempo; }
    bool IsStereoMode() const { return stereoMode; }
    bool IsSynced() const { return synced; }
    int32_t GetMaximumDelay() const { return maximumDelay; }
    int32_t GetMinimumDelay() const { return minimumDelay; }
    // Smoothed delay in samples after the last block.
    float GetCurrentDelay() const { return static_cast<float>(timeSmoother.GetCurrent()); }
    // True when the last block read the lines with interpolation.
    bool WasInterpolated() const { return interpolated; }
    float GetHighPassFrequency() const { return highPassHz; }
    float GetLowPassFrequency() const { return lowPassHz; }

private:
    using Biquad = BiquadCoefficients;

    // This effect's own summation order (b1 x1 first), unlike BiquadState::Tick.
    static float Filter(const Biquad& k, BiquadState& s, float x)
    {
        const float y = k.b1 * s.x1 + k.b0 * x + k.b2 * s.x2 - k.a1 * s.y1 - k.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    float CurrentValue(const ProcessContext& context, uint32_t parameter, uint32_t input);
    // The values Read(delay) gives over the next count samples of a line that gets one write
    // after each read, taken before those writes (count <= delay <= length).
    void ReadRun(const DelayLineBase<float>& line, int32_t delay, uint32_t count, float* out) const;
    // Stereo mode with both channels and one delay for the whole block, read before the
    // block's writes: false, with nothing done, when the block is not such a block.
    bool ProcessSteadyStereo(const ProcessContext& context, float feedback);
    bool Counts(const ProcessContext& context, uint32_t input) const;
    float BaseDelaySamples(float timeMs, float syncedIndex) const;
    void DesignLowPass();
    void DesignHighPass();

    std::array<float, kNoteLengthCount> noteLengths{};

    float sampleRate = kFallbackRate;
    float inverseSampleRate = 1.0f / kFallbackRate;
    float samplesPerMs = kFallbackRate * 0.001f;
    uint32_t blockSize = 0;
    float tempo = kInitialTempo;
    bool stereoMode = true;
    bool synced = true;
    int32_t syncedType = 0;
    float vibratoDepthMs = 0.0f;

    DelayLineBase<float> leftLine;
    DelayLineBase<float> rightLine;
    int32_t maximumDelay = 0;
    int32_t rightLineLength = 0;
    int32_t minimumDelay = 2;
    float maximumWidth = 0.2f;
    bool interpolated = false;

    float highPassHz = 20.0f;
    float lowPassHz = 250.0f;
    Biquad highPass;
    Biquad lowPass;
    BiquadState highPassState[2];
    BiquadState lowPassState[2];

    SmootherLPF timeSmoother{0.2};
    SmootherLPF widthSmoother{0.2};
    SmootherInterpLPF wetSmoother{0.002};
    SmootherInterpLPF pingPongSmoother{0.002};
    SmootherSRL highPassSlew{0.004};
    SmootherSRL lowPassSlew{0.004};

    AlignedFloatArray workStorage;
    float* delayBlock = nullptr;
    float* wetBlock = nullptr;
    float* dryBlock = nullptr;
    float* widthBlock = nullptr;
    float* pingPongBlock = nullptr;
    float* readBlocks[2] = {nullptr, nullptr};
    int64_t writesSinceClear = 0;  // each line gets one write per sample
};

}  // namespace Vellmar::dsp
