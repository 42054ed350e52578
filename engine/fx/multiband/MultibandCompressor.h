#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/bandsplitter/MultibandSplitter.h"
#include "engine/fx/multiband/CompressorUpDown.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Three-band compressor of the effect slots: input gain, a three-band split,
// one upward/downward band compressor per band keyed by the unsplit signal,
// the sum, output gain. Its own parameters are macros copied onto the
// splitter's and the bands' parameters; each band stays addressable through
// the container's index space (splitter 0-4, low 5-28, mid 29-52, high
// 53-76, own 77-90). Inputs: 0-1 audio, 2-6 modulation of "Amount",
// "Attack", "Release", "Input", "Output", 7-9 the bands' output-gain
// modulation; outputs 0-1 audio. Absent audio inputs count as silence,
// absent outputs are not written. Allocates in the constructor and Prepare
// only; owner thread.
class MultibandCompressor : public ModuleContainer<MultibandSplitter, CompressorUpDown, CompressorUpDown, CompressorUpDown>
{
public:
    static constexpr uint32_t kLowBandOffset = 5;
    static constexpr uint32_t kMidBandOffset = 29;
    static constexpr uint32_t kHighBandOffset = 53;
    // Container indices of the own parameters.
    enum Parameter : uint32_t
    {
        kLowOnOff = 77,
        kHighOnOff,
        kRMS,
        kKneeWidth,
        kStereoLinked,
        kOutput,
        kTime,
        kAmount,
        kStereo,
        kAttack,
        kRelease,
        kInput,
        kMode,
        kConfInGainCompensated,
        kParameterCount
    };
    static constexpr uint32_t kInputChannels = 10;
    static constexpr uint32_t kOutputChannels = 2;
    static constexpr uint32_t kAmountModulationInput = 2;
    static constexpr uint32_t kAttackModulationInput = 3;
    static constexpr uint32_t kReleaseModulationInput = 4;
    static constexpr uint32_t kInputModulationInput = 5;
    static constexpr uint32_t kOutputModulationInput = 6;
    static constexpr uint32_t kBandModulationInput = 7;  // low; mid and high follow

    explicit MultibandCompressor(std::string name = "MultibandCompressor");
    ~MultibandCompressor() override;

    MultibandSplitter& GetSplitter() { return GetChild<0>(); }
    CompressorUpDown& GetLowBand() { return GetChild<1>(); }
    CompressorUpDown& GetMidBand() { return GetChild<2>(); }
    CompressorUpDown& GetHighBand() { return GetChild<3>(); }
    uint32_t GetChannelCount() const { return channelCount; }
    bool IsLowOn() const { return lowOn; }
    bool IsHighOn() const { return highOn; }

    // Sizes the sixteen block buffers (allocates) and the gain smoothers.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool) override {}
    // Copies the changed macros onto the splitter and the bands, "Amount",
    // "Attack" and "Release" every block, and fills the gain ramps.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Split, bands, sum; each child runs under the block protocol.
    bool Process(const ProcessContext& context) override;

private:
    ModuleParam& Own(uint32_t index) { return GetOwnParameter(index - kLowOnOff); }
    bool OwnChanged(uint32_t index) const { return IsOwnParameterChanged(index - kLowOnOff); }
    float ModulatedOwn(uint32_t index, const ProcessContext& context, uint32_t input);
    template <typename F>
    void ForEachBand(F&& f)
    {
        f(GetLowBand());
        f(GetMidBand());
        f(GetHighBand());
    }
    bool RunBand(CompressorUpDown& band, float* left, float* right, float* modulation, float* outLeft, float* outRight,
                 const ProcessContext& context);

    AlignedFloatArray scratch;
    float* splitLowLeft = nullptr;
    float* splitLowRight = nullptr;
    float* splitMidLeft = nullptr;
    float* splitMidRight = nullptr;
    float* splitHighLeft = nullptr;
    float* splitHighRight = nullptr;
    float* bandLowLeft = nullptr;
    float* bandLowRight = nullptr;
    float* bandMidLeft = nullptr;
    float* bandMidRight = nullptr;
    float* bandHighLeft = nullptr;
    float* bandHighRight = nullptr;
    float* outputRamp = nullptr;
    float* inputRamp = nullptr;
    float* preSplitLeft = nullptr;
    float* preSplitRight = nullptr;
    float* silence = nullptr;  // stands in for absent inputs

    uint32_t channelCount = 2;
    bool lowOn = true;
    bool highOn = true;
    bool stereo = true;
    float compensationGain = 0.0f;
    float inverseCompensationGain = 0.0f;
    SmootherInterpLPF outputGainSmoother{0.05};
    SmootherInterpLPF inputGainSmoother{0.05};
};

}  // namespace Vellmar::dsp
