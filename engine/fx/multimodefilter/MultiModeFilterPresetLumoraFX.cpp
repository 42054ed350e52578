/*
 * Turns a few panel controls into settings of an inner filter and blends that filter's result with
 * the unfiltered input. Linked controls reach the filter through the container, while type and
 * slope are first looked up together in a table. For each block, ApplyParameterChanges has to come
 * before Process, because it writes the wet gains that Process reads from the shared buffer.
 * Prepare must come earlier still, since it provides that buffer and the dry copies.
 */
#include "engine/fx/multimodefilter/MultiModeFilterPresetLumoraFX.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {


// The order must match the class's Parameter enum from kWet on: own index 0 is container index 12,
// own index 5 is 17. The ranges of "Freq", "Q" and "CombFreq" must equal the filter's, because
// links carry normalized values.
std::vector<ModuleParam> MakePresetParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(6);
    parameters.emplace_back("Wet");
    parameters.emplace_back("Mode", 5.0f, 0.0f, 1.0f);
    parameters.emplace_back("Freq", kExponentialKind, 20.0f, 20000.0f, 6.0f);
    parameters.emplace_back("Q", kExponentialKind, 0.5f, 15.0f, 5.0f);
    parameters.emplace_back("Slope", 3.0f, 12.0f, 12.0f);
    parameters.emplace_back("CombFreq", kExponentialKind, 20.0f, 2000.0f, 6.0f);
    parameters[0].SetPlain(0.0f);
    parameters[1].SetPlain(0.0f);
    parameters[2].SetPlain(20.0f);
    parameters[3].SetPlain(0.5f);
    parameters[4].SetPlain(12.0f);
    parameters[5].SetPlain(20.0f);
    return parameters;
}

// Mode IDs by front-panel type (rows) and slope index 1 to 3 (columns).
constexpr int32_t kModeTable[5][3] = {{1, 2, 3}, {5, 6, 7}, {9, 10, 11}, {19, 19, 19}, {20, 20, 20}};

}  // namespace

MultiModeFilterPresetLumoraFX::MultiModeFilterPresetLumoraFX(std::string name)
    : ModuleContainer<MultiModeFilter>(std::move(name), kInputCount, 2, MakePresetParameters())
{
    MultiModeFilter& filter = GetFilter();
    // The list has to be set here, since the filter refuses a new one after its first Prepare.
    filter.SetModeList(kModeList);
    LinkParameter(kFreq, MultiModeFilter::kFreq);
    LinkParameter(kQ, MultiModeFilter::kQ);
    LinkParameter(kCombFreq, MultiModeFilter::kCombFreq);
    filter.SetParameterNormalized(MultiModeFilter::kStereo, 1.0f);
    filter.SetParameterNormalized(MultiModeFilter::kFMAmount, 0.0f);
}

MultiModeFilterPresetLumoraFX::~MultiModeFilterPresetLumoraFX() = default;

bool MultiModeFilterPresetLumoraFX::LinkParameter(uint32_t ownIndex, uint32_t childIndex)
{
    // Indices below the child total belong to the filter and cannot be the source of a link. With
    // 12 filter parameters, container index 14 becomes own index 2.
    if (ownIndex < GetChildParameterTotal())
        return false;
    return SetLinkedParameters(ownIndex - GetChildParameterTotal(), {childIndex});
}

int32_t MultiModeFilterPresetLumoraFX::ModeIdFor(float modePlain, float slopePlain)
{
    const float type = std::trunc(modePlain);
    // Written as a negated range test so that NaN is rejected too.
    if (!(type >= 0.0f && type <= 4.0f))
        return -1;
    const int32_t slope = static_cast<int32_t>(slopePlain) / 12;
    const int32_t row = static_cast<int32_t>(type);
    // The comb rows ignore the slope, so this return precedes the slope check.
    if (row >= 3)
        return kModeTable[row][0];
    if (slope < 1 || slope > 3)
        return -1;
    // Mode 1 with slope 24 gives row 1, column 1, which is ID 6.
    return kModeTable[row][slope - 1];
}

void MultiModeFilterPresetLumoraFX::Prepare(float sampleRate, uint32_t blockSize)
{
    AllocateBlockBuffers(blockSize, blockStorage, wetBuffer, dryCopies);
    wetSmoother.SetStepsPerCall(1);
    wetSmoother.SetSampleRate(sampleRate);
    wetSmoother.UpdateCoefficients();
    wetSmoother.SetSegments(static_cast<int32_t>(blockSize));
}

void MultiModeFilterPresetLumoraFX::ResetState(bool)
{
    // Starts from the unmodulated value; the next ApplyParameterChanges call adds the modulation
    // to the target.
    wetSmoother.SetValue(GetOwnParameter(kWet - GetChildParameterTotal()).GetPlain());
}

bool MultiModeFilterPresetLumoraFX::ApplyParameterChanges(const ProcessContext& context)
{
    const uint32_t own = GetChildParameterTotal();
    ModuleParam& wet = GetOwnParameter(kWet - own);
    const float target = fxio::PlainWithModulation(wet, context, kWetModInput);
    if (target != wetSmoother.GetTarget())
        wetSmoother.SetTarget(target);
    // Rendered once per block, so both channels get the same gains and the glide advances only
    // once.
    if (wetBuffer != nullptr)
        wetSmoother.ProcessBlock(wetBuffer, context.sampleCount);

    // The filter expects a position in its list, not an ID: ID 6 sits at position 4. A pair
    // outside the table leaves the current mode alone.
    if (IsOwnParameterChanged(kMode - own) || IsOwnParameterChanged(kSlope - own)) {
        const int32_t id = ModeIdFor(GetOwnParameter(kMode - own).GetPlain(), GetOwnParameter(kSlope - own).GetPlain());
        if (id >= 0) {
            MultiModeFilter& filter = GetFilter();
            filter.SetParameterPlain(MultiModeFilter::kMode,
                                     std::max(filter.GetModePosition(static_cast<uint32_t>(id)), 0.0f));
        }
    }
    return true;
}

bool MultiModeFilterPresetLumoraFX::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    const float* inputs[2] = {InputOrNull(context, kLeftInput), InputOrNull(context, kRightInput)};
    // Processing in place: keep the dry signal the filter is about to overwrite.
    for (uint32_t c = 0; c < 2; ++c)
        if (inputs[c] != nullptr && inputs[c] == OutputOrNull(context, c) && dryCopies[c] != nullptr) {
            CopyOrSilence(dryCopies[c], inputs[c], n);
            inputs[c] = dryCopies[c];
        }
    // The filter's input 2 is FM, whereas this module's input 2 modulates "Wet", so null goes
    // there to keep the wet signal out of the FM path. Inputs 3 and 4 line up in both modules.
    float* childInputs[kInputCount] = {
        InputOrNull(context, kLeftInput), InputOrNull(context, kRightInput), nullptr,
        InputOrNull(context, kFreqModInput), InputOrNull(context, kQModInput)};
    ProcessContext childContext = context;
    childContext.inputs = childInputs;
    childContext.inputCount = kInputCount;
    RunModule(GetFilter(), childContext);

    // Without gains there is no mix, and the outputs keep the filter's full signal.
    if (wetBuffer == nullptr)
        return true;
    const float* w = wetBuffer;
    for (uint32_t c = 0; c < 2; ++c) {
        float* out = OutputOrNull(context, c);
        if (out == nullptr)
            continue;
        const float* in = inputs[c];
        if (in == nullptr) {
            // The dry part is silence here, so only the wet term remains.
            for (uint32_t i = 0; i < n; ++i)
                out[i] *= w[i];
        } else {
            // With w = 0.25, a dry sample of 0.8 and a filtered one of 0.4 give 0.6 + 0.1 = 0.7.
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (1.0f - w[i]) * in[i] + w[i] * out[i];
        }
    }
    return true;
}

}  // namespace Vellmar::dsp
