#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <string>

namespace Vellmar::dsp {

// Widens or narrows a stereo signal by weighting its side part against its mid part:
// side = (L - R) w, mid = (L + R) / 2, left = mid + side, right = mid - side, with optional
// loudness compensation sqrt(1 / (w + 0.5)). w = "MidSideMix" (0 mono, 0.5 unchanged, 1 side
// doubled) through a 10 ms one-pole glide; input 2, when connected, offsets it once per
// block. Inputs: 0 left, 1 right, 2 mix modulation. Outputs: 0 left, 1 right. Owner thread;
// allocates in the constructor and Prepare only.
class StereoEnhancer : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kMidSideMix = 0,    // linear 0..1, default 0.5
        kConfGainComp = 1,  // stepped 0/1, default 1: loudness compensation on
        kParameterCount = 2,
    };
    static constexpr double kMixGlideSeconds = 0.01;

    explicit StereoEnhancer(std::string name = "MidSideMixer");

    bool IsGainCompensated() const { return gainCompensated; }

    // One block of mix values and the glide for the rate. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Nothing: the reset flag makes the next block start at the mix value.
    void ResetState(bool) override {}
    // Moves the mix glide over the block into the mix buffer. Always true.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // An absent input reads as silence, an absent output is skipped. Always true.
    bool Process(const ProcessContext& context) override;

private:
    float MixTarget(const ProcessContext& context);

    AlignedFloatArray blockStorage;  // the three blocks below
    float* mixBuffer = nullptr;      // w per sample of the block
    float* silence = nullptr;        // zeros, read in place of an absent input
    float* discard = nullptr;        // written in place of an absent output
    SmootherLPF mixSmoother{kMixGlideSeconds};
    bool gainCompensated = true;
};

}  // namespace Vellmar::dsp
