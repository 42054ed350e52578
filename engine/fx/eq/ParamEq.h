#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Output of one equaliser band (the truncated plain value of its "Mode").
enum class EqBandType : int32_t
{
    LowPass = 0,
    BandPass = 1,
    HighPass = 2,
    LowShelf = 3,
    Bell = 4,
    HighShelf = 5,
};

// Parametric equaliser of Bands bands in series, band 1 first. Each band is a
// zero-delay-feedback state-variable filter whose coefficients are designed once per block
// and interpolated linearly sample by sample across the block; gain, frequency and Q can
// also glide from block to block ("SmoothOn"). Inputs 0 and 1 audio; 2 modulates "Scale";
// then one modulation input per band for "Cutoff", for "Gain" and for "Q". Outputs 0 and 1.
// With "Stereo" off the first channel is equalised and copied to output 1. A null output
// is not written; a null second input reads the first, a null first input reads silence.
// Owner thread only; allocates in the constructor and Prepare only.
template <uint32_t Bands>
class ParamEq : public UnitModule
{
public:
    static_assert(Bands >= 1);
    static constexpr uint32_t kBandCount = Bands;

    enum Parameter : uint32_t
    {
        kStereo = 0,                   // stepped 0/1
        kScale = 1,                    // factor on every band gain in dB, 0 to 1
        kSmoothOn = 2,                 // above 0.5: block-rate glides of gain, frequency and Q
        kFirstOn = 3,                  // "On1": stepped 0/1
        kFirstMode = 3 + Bands,        // "Mode1": stepped 0 to 5, EqBandType
        kFirstGain = 3 + 2 * Bands,    // "Gain1": dB, -20 to 20
        kFirstCutoff = 3 + 3 * Bands,  // "Cutoff1": Hz, 20 to 20000
        kFirstQ = 3 + 4 * Bands,       // "Q1": 0.1 to 20
        kParameterCount = 3 + 5 * Bands,
    };
    enum Input : uint32_t
    {
        kScaleInput = 2,
        kFirstCutoffInput = 3,
        kFirstGainInput = 3 + Bands,
        kFirstQInput = 3 + 2 * Bands,
        kInputCount = 3 + 3 * Bands,
    };

    // Used by Prepare for a sample rate that is not positive.
    static constexpr float kFallbackRate = 44100.0f;

    // One band: design inputs, coefficient targets and their per-sample ramps, and the
    // two-integrator state of each channel.
    class BandFilter
    {
    public:
        enum Coefficient : uint32_t { kR, kG, kLowMix, kBandMix, kHighMix, kD, kCoefficientCount };

        BandFilter();

        // Sizes the six ramp arrays for blockSize samples. Allocates.
        void Prepare(uint32_t blockSize);
        void ClearState();
        void RequestSnap() { snap = true; }

        // type: EqBandType; a: gain factor (square root of the linear gain); f: frequency /
        // sample rate; c: 1 / Q. A changed type clears the state and makes the
        // coefficients jump.
        void SetParameters(int32_t type, float a, float f, float c);
        // Fills the arrays for the next block: a changed coefficient ramps from its old to
        // its new value, D follows R and g sample by sample.
        void UpdateCoefficientRamps();

        float ProcessSample(float x, uint32_t n, uint32_t channel)
        {
            return Step(x, n, state[channel][0], state[channel][1]);
        }
        // ProcessSample over count samples of one channel; destination may be source.
        void ProcessBlock(const float* source, float* destination, uint32_t count, uint32_t channel);
        // Both channels at once (two independent recursions run side by side).
        void ProcessBlock(const float* source0, const float* source1, float* destination0, float* destination1,
                          uint32_t count);

        float GetTarget(Coefficient k) const { return target[k]; }
        float GetCurrent(Coefficient k) const { return current[k]; }
        const float* GetRamp(Coefficient k) const { return ramps[k]; }
        float GetGainFactor() const { return gainFactor; }
        float GetNormalizedFrequency() const { return frequency; }
        float GetInverseQ() const { return inverseQ; }

    private:
        static float DesignD(float r, float g) { return 1.0f / ((2.0f * r + g) * g + 1.0f); }

        float Step(float x, uint32_t n, float& s1, float& s2) const
        {
            const float r = ramps[kR][n];
            const float g = ramps[kG][n];
            const float hp = (x - (2.0f * r + g) * s1 - s2) * ramps[kD][n];
            const float bp = s1 + g * hp;
            s1 = bp + g * hp;
            const float lp = s2 + g * bp;
            s2 = lp + g * bp;
            return ramps[kBandMix][n] * bp + ramps[kLowMix][n] * lp + ramps[kHighMix][n] * hp;
        }

        int32_t type = 0;
        float gainFactor = 0.0f;
        float frequency = 0.0f;
        float inverseQ = 0.0f;
        bool typeValid = false;
        bool gainValid = false;
        bool frequencyValid = false;
        bool qValid = false;
        bool typeChanged = true;
        bool gainChanged = true;
        bool frequencyChanged = true;
        bool qChanged = true;
        float gScale = 1.0f;
        float tangent = 0.0f;
        std::array<float, kCoefficientCount> target{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        std::array<float, kCoefficientCount> current{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        std::array<bool, kD> refill{true, true, true, true, true};
        bool snap = true;
        float state[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
        uint32_t blockSize = 0;
        float inverseBlockSize = 1.0f;
        AlignedFloatArray storage;
        std::array<float*, kCoefficientCount> ramps{};
    };

    explicit ParamEq(std::string name = "ParamEq");
    ~ParamEq() override;

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears every band's state; smoothers and parameters stay.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

    const BandFilter& GetBand(uint32_t band) const { return bands[band]; }
    bool IsStereo() const { return stereo; }
    bool IsBandEnabled(uint32_t band) const { return enabled[band]; }
    int32_t GetBandType(uint32_t band) const { return types[band]; }
    float GetScale() const { return scale; }

private:
    float BandValue(const ProcessContext& context, uint32_t parameter, uint32_t input);
    // The enabled bands in series from source into destination (in place after the first);
    // a copy when none is enabled. One channel with the band state of `channel`, or both.
    void ProcessChannel(const float* source, float* destination, uint32_t channel, uint32_t count);
    void ProcessStereo(const float* source0, const float* source1, float* destination0, float* destination1,
                       uint32_t count);

    float inverseSampleRate = 1.0f;
    bool stereo = true;
    float scale = 0.0f;
    bool smoothing = true;
    std::array<BandFilter, Bands> bands;
    std::array<int32_t, Bands> types{};
    std::array<bool, Bands> enabled{};
    std::array<SmootherLPF, Bands> gainSmoothers;
    std::array<SmootherLPF, Bands> frequencySmoothers;
    std::array<SmootherLPF, Bands> inverseQSmoothers;
};

extern template class ParamEq<5>;

}  // namespace Vellmar::dsp
