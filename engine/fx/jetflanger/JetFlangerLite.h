#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/lfo/LFO.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Sections of the jet flanger, all in transposed direct form.
struct JetFirstOrderSection
{
    float c0 = 1.0f;
    float c1 = 0.0f;
    float c2 = 0.0f;

    float Process(float x, float& s) const
    {
        const float y = c0 * x + s;
        s = c1 * x - c2 * y;
        return y;
    }
};

struct SecondOrderSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;

    float Process(float x, std::array<float, 2>& s) const
    {
        const float y = b0 * x + s[0];
        s[0] = b1 * x - a1 * y + s[1];
        s[1] = b2 * x - a2 * y;
        return y;
    }
};

struct ThirdOrderSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;

    float Process(float x, std::array<float, 3>& s) const
    {
        const float y = b0 * x + s[0];
        s[0] = b1 * x - a1 * y + s[1];
        s[1] = b2 * x - a2 * y + s[2];
        s[2] = b3 * x - a3 * y;
        return y;
    }
};

// The analogue-style filters around the bucket-brigade line; they depend on
// the sample rate only.
struct JetFlangerFilterSet
{
    SecondOrderSection inputLowPass;    // two real poles near 22.6 kHz, pre-warped at 12 kHz
    ThirdOrderSection outputA;          // pre-warped at 14 kHz
    ThirdOrderSection outputB;          // pre-warped at 12 kHz
    JetFirstOrderSection bucketHighPass;   // about 7.25 Hz, on the bucket output
    JetFirstOrderSection outputHighPass;   // 0.5 Hz
    JetFirstOrderSection regenHighPassA;   // 380 Hz
    JetFirstOrderSection regenHighPassB;   // 11 Hz
    JetFirstOrderSection regenLowPass;     // 7600 Hz

    // Designed in double precision, stored as floats.
    static JetFlangerFilterSet Design(double sampleRate);
};

// A 256-stage bucket-brigade delay clocked independently of the sample
// rate: the input is sampled at each clock tick (interpolated between the
// previous and the current sample), and the stored values come out 256 ticks
// later, resampled back to the sample rate through a cubic step kernel.
// Values are in ring units; the ring rests at kRestValue.
class BucketBrigade
{
public:
    static constexpr int32_t kStages = 256;
    static constexpr float kRestValue = -7.2400002f;

    // Every stage, the previous input and the last three outputs at rest;
    // tick phase 0, write index 0.
    void Reset();

    // One sample: w is the input in ring units, ticksPerSample the clock rate
    // over the sample rate (> 0). Returns the bucket output (offset by 7.36,
    // limited to -2.3 .. 1.8), 0.12 at rest.
    float Process(float w, float ticksPerSample);

    uint8_t GetWriteIndex() const { return writeIndex; }
    float GetTickPhase() const { return phase; }

private:
    std::array<float, kStages> ring{};
    float phase = 0.0f;
    float previousInput = kRestValue;
    float y0 = kRestValue;  // newest value read out of the ring
    float y1 = kRestValue;
    float y2 = kRestValue;
    uint8_t writeIndex = 0;
};

// Analogue-modelled flanger: per channel a bucket-brigade delay whose clock
// follows a control voltage (a manual offset plus a triangle LFO, each
// channel slew-limited, the right one optionally mirrored) through an
// exponential converter, with input and output filters and a regeneration
// path. Indices 0-24 are the LFO's, 25-33 the own parameters.
// Inputs: 0 left, 1 right (absent: the other one is used), 2 "MixWet"
// modulation, 3 "ManualRange" modulation. Outputs: 0 left, 1 right (absent
// ones are skipped). Owner thread only; allocates in the constructor and Init
// only.
class JetFlangerLite : public ModuleContainer<LFO>
{
public:
    enum Parameter : uint32_t
    {
        kMixWet = LFO::kParameterCount,  // 25: wet gain, dry = sqrt(1 - wet^2)
        kRegen,                          // regeneration amount
        kAutoRateUnSync,                 // free LFO rate, Hz
        kAutoRateSync,                   // stepped index into the 28 synced lengths
        kAutoSync,                       // at least 0.5: the LFO follows the tempo
        kAutoDepth,                      // LFO depth in control-voltage units
        kManualRange,                    // manual control-voltage offset
        kReverseMod,                     // right control voltage mirrored
        kStereoInputMix,                 // 1: both channels fed with (L + R) / 2
        kParameterCount,                 // 34
    };

    // Highest control voltage the parameters reach (manual 0, depth 0).
    static constexpr float kControlVoltageTop = 5.45f;

    explicit JetFlangerLite(std::string name = "JetFlangerLite");
    ~JetFlangerLite() override;

    // Bucket clock in ticks per second for a control voltage: about 22.8 kHz
    // at -0.625 and below, 578 kHz at 5.45.
    static float ClockFromControl(float controlVoltage);
    static void ClockFromControlBlock(const float* controlVoltages, float* rates, uint32_t count);

    LFO& GetLfo() { return GetChild<0>(); }
    const LFO& GetLfo() const { return GetChild<0>(); }
    // Control voltage of the last sample processed on a channel (0 or 1).
    float GetLastControlVoltage(uint32_t channel) const { return lastControlVoltage[channel]; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    static constexpr uint32_t kChannels = 2;

    struct ChannelState
    {
        BucketBrigade bucket;
        std::array<float, 2> inputLowPass{};
        std::array<float, 3> outputA{};
        std::array<float, 3> outputB{};
        float bucketHighPass = 0.0f;
        float outputHighPass = 0.0f;
        float regenHighPassA = 0.0f;
        float regenHighPassB = 0.0f;
        float regenLowPass = 0.0f;
        float regeneration = 0.0f;  // sample fed back into the next input
    };

    void MixInputs(const float* left, const float* right, uint32_t count);
    void RunBuckets(uint32_t count);

    JetFlangerFilterSet filters;
    std::array<ChannelState, kChannels> channels;
    std::array<SmootherSRL, kChannels> controlSlews{SmootherSRL{0.01f, 1.0f}, SmootherSRL{0.01f, 1.0f}};
    SmootherSRL inputMixSlew{0.01f, 1.0f};
    SmootherInterpLPF mixSmoother{0.01};

    AlignedFloatArray workArea;
    std::array<float*, kChannels> sources{};       // inputs after the stereo input mix
    std::array<float*, kChannels> dryCopies{};     // 1.07 x source
    std::array<float*, kChannels> filteredInputs{};
    std::array<float*, kChannels> lfoOutputs{};
    std::array<float*, kChannels> controlVoltages{};
    std::array<float*, kChannels> clockRates{};    // ticks per second
    std::array<float*, kChannels> bucketOutputs{};
    float* wetGains = nullptr;
    float* dryGains = nullptr;
    float* inputMixRamp = nullptr;
    uint32_t bufferLength = 0;

    std::array<float, kChannels> lastControlVoltage{kControlVoltageTop, kControlVoltageTop};
    float sampleRate = 44100.0f;
    float freeRate = 0.5f;  // Hz
    float autoDepth = 0.0f;
    float manualRange = 0.0f;
    float regen = 0.0f;
};

}  // namespace Vellmar::dsp
