#include "engine/fx/StereoEnhancer.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr uint32_t kMixModulationInput = 2;

// The entries carry no ids, so their order has to match the parameter ids used to look them up.
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.emplace_back("MidSideMix", kLinearKind, 0.0f, 1.0f, 0.0f);
    parameters.emplace_back("ConfGainComp", 2.0f, 0.0f, 1.0f);
    return parameters;
}

}  // namespace

StereoEnhancer::StereoEnhancer(std::string name) : UnitModule(std::move(name), 3, 2, MakeParameters())
{
    // These defaults leave the signal unchanged: at a mix of 0.5 the gain is 1, and left 0.8 with
    // right 0.2 gives mid 0.5 and side 0.3, hence 0.8 and 0.2 again.
    SetParameterNormalized(kMidSideMix, 0.5f);
    SetParameterNormalized(kConfGainComp, 1.0f);
}

void StereoEnhancer::Prepare(float sampleRate, uint32_t blockSize)
{
    AllocateBlockBuffers(blockSize, blockStorage, mixBuffer, silence, discard);
    mixSmoother.SetStepsPerCall(1);
    mixSmoother.SetSampleRate(sampleRate);
    // Comes last so that the coefficients take in the step count and sample rate set above.
    mixSmoother.UpdateCoefficients();
}

float StereoEnhancer::MixTarget(const ProcessContext& context)
{
    ModuleParam& mix = GetParameter(kMidSideMix);
    const float* modulation = InputOrNull(context, kMixModulationInput);
    // Only the first modulation sample of a block is used; the smoother turns the steps between
    // blocks into a glide.
    if (IsConnected(modulation))
        return mix.GetPlainWithOffset(modulation[0]);
    return mix.GetPlain();
}

bool StereoEnhancer::ApplyParameterChanges(const ProcessContext& context)
{
    const float target = MixTarget(context);
    // After a reset the mix starts right at its target instead of gliding from an old value.
    if (IsResetPending())
        mixSmoother.SetValue(target);
    if (IsParameterChanged(kConfGainComp))
        gainCompensated = GetParameter(kConfGainComp).GetPlain() > 0.5f;
    mixSmoother.SetTarget(target);
    if (mixBuffer != nullptr)
        mixSmoother.ProcessBlock(mixBuffer, context.sampleCount);
    return true;
}

bool StereoEnhancer::Process(const ProcessContext& context)
{
    if (mixBuffer == nullptr)
        return true;
    const float* inLeft = InputOrNull(context, 0);
    const float* inRight = InputOrNull(context, 1);
    float* outLeft = OutputOrNull(context, 0);
    float* outRight = OutputOrNull(context, 1);
    if (outLeft == nullptr && outRight == nullptr)
        return true;
    inLeft = inLeft != nullptr ? inLeft : silence;
    inRight = inRight != nullptr ? inRight : silence;
    outLeft = outLeft != nullptr ? outLeft : discard;
    outRight = outRight != nullptr ? outRight : discard;
    const float* w = mixBuffer;
    const uint32_t count = context.sampleCount;
    if (gainCompensated) {
        for (uint32_t i = 0; i < count; ++i) {
            // Both inputs are read before either output is written, so outputs may share the input
            // buffers.
            const float side = (inLeft[i] - inRight[i]) * w[i];
            const float mid = (inLeft[i] + inRight[i]) * 0.5f;
            // Evens out the level as the width changes: a mix of 0 gives about 1.41, 0.5 gives 1
            // and 1 gives about 0.82. Within the 0 to 1 range the divisor stays at 0.5 or more.
            const float gain = std::sqrt(1.0f / (w[i] + 0.5f));
            outLeft[i] = (mid + side) * gain;
            outRight[i] = (mid - side) * gain;
        }
    } else {
        // Without compensation, left 0.8 and right 0.2 become 0.5 on both sides at a mix of 0, and
        // 1.1 and -0.1 at a mix of 1, so wide settings can exceed the input peak.
        for (uint32_t i = 0; i < count; ++i) {
            const float side = (inLeft[i] - inRight[i]) * w[i];
            const float mid = (inLeft[i] + inRight[i]) * 0.5f;
            outLeft[i] = mid + side;
            outRight[i] = mid - side;
        }
    }
    return true;
}

}  // namespace Vellmar::dsp
