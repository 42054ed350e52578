#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/distortion/DistoVariant.h"
#include "engine/fx/multimodefilter/MultiModeFilter.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::Processor {

// The filter modes the distortion effect offers, in the order of the filter's "Mode"
// positions.
struct DistoDefaultFilterModes
{
    static constexpr std::array<uint32_t, 15> kModes{1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17};
};

// The distortion effect: an input gain (undone after the mix), a multi-mode filter before
// or after the four-model distortion variant, an optional fixed 6 kHz low-pass on the wet
// signal and a smoothed dry/wet mix. FilterModes::kModes lists the filter modes offered.
//
// Parameters: 0-43 the distortion variant, 44-55 the filter, 56-63 below. Inputs: 0, 1
// audio; 2 modulates "DryWet"; 3-5 reach the distortion models; 6, 7 the filter's
// frequency and Q modulation. Outputs: 0, 1 audio (an absent one is not written). Owner
// thread only; allocates in the constructor and Prepare only.
template <typename FilterModes>
class DistoContainer : public dsp::ModuleContainer<DistoVariant, dsp::MultiModeFilter>
{
    using Container = dsp::ModuleContainer<DistoVariant, dsp::MultiModeFilter>;

public:
    static constexpr uint32_t kFilterFirst = DistoVariant::kParameterCount;  // 44
    enum Parameter : uint32_t
    {
        kDryWet = 56,               // raw: wet share; modulated by input 2
        kType = 57,                 // stepped 0..15, passed on to "InternalDistoType"
        kFilterRouting = 58,        // stepped 0..1: 0 filter first, 1 after the distortion
        kFilterOnOff = 59,          // stepped 0..1
        kFilterType = 60,           // stepped 0..2: filter family
        kFilterSlope = 61,          // stepped 0..2
        kFilterDarkOn = 62,         // stepped 0..1: 6 kHz low-pass on the wet signal
        kInGainCompensated = 63,    // linear -40..40 dB
        kParameterCount = 64,
    };
    enum Input : uint32_t
    {
        kLeftInput = 0,
        kRightInput = 1,
        kDryWetInput = 2,
        kFilterFreqInput = 6,
        kFilterQInput = 7,
        kInputCount = 8,
    };
    static constexpr float kDarkCutoffHz = 6000.0f;

    // In an effect slot: "Distortion", "" and "Filter". The own filter parameters are
    // named filterName + "_Routing" and so on.
    DistoContainer(std::string name = "Distortion", std::string variantName = {}, std::string filterName = "Filter");
    ~DistoContainer() override;

    DistoVariant& GetVariant() { return GetChild<0>(); }
    dsp::MultiModeFilter& GetFilter() { return GetChild<1>(); }

    // The filter mode of a family and slope (both 0..2).
    static uint32_t FilterModeFor(int32_t family, int32_t slope);

    bool IsFilterOn() const { return filterOn; }
    bool IsFilterFirst() const { return filterFirst; }
    bool IsDarkOn() const { return darkOn; }
    float GetInputGain() const { return inputGain; }
    // Seconds of the dry/wet glide (set by "Type").
    double GetDryWetSmoothTime() const { return dryWetSmoother.GetTime(); }

    // Work arrays for blockSize, the dark low-pass, the dry/wet smoother. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears the dark low-pass; the dry/wet smoother jumps to "DryWet".
    void ResetState(bool full) override;
    // Own parameters only; the children apply theirs when they run. Always true.
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    // Always true.
    bool Process(const dsp::ProcessContext& context) override;

private:
    static constexpr uint32_t Own(uint32_t index) { return index - kDryWet; }

    void RunFilter(const dsp::ProcessContext& context, float* left, float* right, float* const* outputs);
    void RunVariant(const dsp::ProcessContext& context, float* left, float* right, float* const* outputs);
    void DarkLowPass(float* samples, uint32_t count, std::array<float, 2>& state) const;

    bool filterFirst = true;
    bool filterOn = false;
    bool darkOn = false;
    float inputGain = 0.0f;  // 0 until "__InGainCompensated" is first applied
    float inverseInputGain = 0.0f;

    dsp::SmootherInterpLPF dryWetSmoother{0.005};
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::array<std::array<float, 2>, 2> darkState{};

    dsp::AlignedFloatArray storage;
    float* dryWet = nullptr;
    std::array<float*, 2> dry{};
    std::array<float*, 2> intermediate{};

    std::array<float*, 7> filterInputs{};
    std::array<float*, 8> variantInputs{};
    std::array<float*, 2> childOutputs{};
};

extern template class DistoContainer<DistoDefaultFilterModes>;

}  // namespace Vellmar::Processor
