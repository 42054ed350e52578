/*
 * Runs two pitch-shift delays as one effect: the outer parameters are translated into child
 * parameters, then the audio is routed through one or both children and mixed with the dry input.
 * ApplyParameterChanges fills the gain slices that Process reads, so it has to run before Process
 * on a block. The second child's output slices outlive the block, because Process reads them at
 * the start of the next one to close the feedback loop. Both methods refuse to work until Prepare
 * has accepted a sample rate.
 */
#include "engine/fx/octaver/OctaverDelay.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

// Lower indices belong to the children. The own parameter list counts from 0, so this is
// subtracted from a container index before the list is accessed.
constexpr uint32_t kOwnFirst = OctaverDelay::kMode;

// Creates one entry per name, then replaces those that need a range or steps while reusing the
// stored name. The order of OctaverDelayParamNames therefore has to match the Parameter enum.
// Stereo, DryWet, Feedback and MidiSync are not replaced and keep the mapping of the name-only
// constructor.
std::vector<ModuleParam> MakeOwnParameters()
{
    std::vector<ModuleParam> parameters;
    for (std::string_view name : OctaverDelayParamNames)
        parameters.emplace_back(std::string(name));
    // Takes a container index: kDelayTimeMs, 35, lands on entry 3. An index below kOwnFirst would
    // wrap around and reach outside the list.
    auto curve = [&](uint32_t index, int32_t kind, float lower, float upper, float a) {
        ModuleParam& parameter = parameters[index - kOwnFirst];
        parameter = ModuleParam(parameter.GetName(), kind, lower, upper, a);
    };
    auto stepped = [&](uint32_t index, float steps) {
        ModuleParam& parameter = parameters[index - kOwnFirst];
        parameter = ModuleParam(parameter.GetName(), steps, 0.0f, 1.0f);
    };
    stepped(OctaverDelay::kMode, 3.0f);
    curve(OctaverDelay::kDelayTimeMs, kLinearKind, 1.0f, 2000.0f, 1.0f);
    // The step count follows the note table, so a longer table widens this parameter as well.
    stepped(OctaverDelay::kDelayTimeSynced, static_cast<float>(DelayNoteValues.size()));
    curve(OctaverDelay::kPitchShift, kLinearKind, -24.0f, 24.0f, 1.0f);
    stepped(OctaverDelay::kWindow, 3.0f);
    curve(OctaverDelay::kSpray, kExponentialKind, 0.0f, 500.0f, 3.0f);
    curve(OctaverDelay::kHPFreq, kExponentialKind, 20.0f, 10000.0f, 6.0f);
    curve(OctaverDelay::kLPFreq, kExponentialKind, 250.0f, 20000.0f, 6.0f);
    stepped(OctaverDelay::kRateSyncedType, 3.0f);
    curve(OctaverDelay::kDelayOffset, kLinearKind, -20.0f, 20.0f, 1.0f);
    curve(OctaverDelay::kDetune, kLinearKind, -100.0f, 100.0f, 1.0f);
    return parameters;
}

}  // namespace

OctaverDelay::OctaverDelay(std::string name)
    : ModuleContainer(std::piecewise_construct, std::move(name), kInputCount, 2, MakeOwnParameters(),
                      std::forward_as_tuple("PitchShiftDelay1"), std::forward_as_tuple("PitchShiftDelay2"))
{
    // The first argument counts within the own list while the targets are container indices, hence
    // the subtraction on one side and the child base on the other.
    SetLinkedParameters(kStereo - kOwnFirst, {kChild0 + PitchShiftDelay::kStereo, kChild1 + PitchShiftDelay::kStereo});
    SetLinkedParameters(kMidiSync - kOwnFirst,
                        {kChild0 + PitchShiftDelay::kMidiSync, kChild1 + PitchShiftDelay::kMidiSync});
    SetLinkedParameters(kRateSyncedType - kOwnFirst,
                        {kChild0 + PitchShiftDelay::kRateSyncedType, kChild1 + PitchShiftDelay::kRateSyncedType});

    PitchShiftDelay& second = GetChild<1>();
    // ApplyParameterChanges never writes this parameter, so the zero stays in force. In modes 1
    // and 2 the repeats come from the cross-feed in Process instead.
    second.SetParameterPlain(PitchShiftDelay::kFeedback, 0.0f);
    // The wider range holds the extremes derived from the own pitch of -24 to 24: mode 1 at -24
    // gives 12 + 24 = 36, and mode 2 at 24 gives -24 - 12 = -36.
    second.SetParameterMapping(PitchShiftDelay::kPitchShift, kLinearKind, -36.0f, 36.0f, 1.0f, 0.5f, false);
    GetChild<0>().SetParameterPlain(PitchShiftDelay::kWindow, 1.0f);
    second.SetParameterPlain(PitchShiftDelay::kWindow, 1.0f);
    // Set after the links exist, so that the value reaches both children too.
    SetParameterNormalized(kStereo, 1.0f);
}

OctaverDelay::~OctaverDelay() = default;

void OctaverDelay::Prepare(float sampleRate, uint32_t blockSize_)
{
    // The comparison turns away zero, negative and NaN rates; isfinite turns away infinity.
    prepared = sampleRate > 0.0f && std::isfinite(sampleRate);
    blockSize = blockSize_;
    // Done even for a refused rate, so that the slices match the blockSize that ResetState clears.
    AllocateBlockBuffers(blockSize, slices, wetGain, dryGain, crossFeedGain, child0In, child0Out, child1In, child1Out);
    if (!prepared)
        return;
    for (SmootherInterpLPF* smoother : {&dryWetSmoother, &crossFeedSmoother}) {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(blockSize));
        smoother->UpdateCoefficients();
    }
}

// The second child's output matters most here, since its old echo would otherwise enter the first
// child on the next block. The null test covers a reset before Prepare. The gain slices are left
// out because ApplyParameterChanges rewrites them.
void OctaverDelay::ResetState(bool)
{
    for (float* slice : {child0In[0], child0In[1], child0Out[0], child0Out[1], child1In[0], child1In[1], child1Out[0],
                         child1Out[1]})
        if (slice != nullptr)
            std::fill_n(slice, blockSize, 0.0f);
}

// Expects the container index of an own parameter and applies the given modulation input to its
// plain value.
float OctaverDelay::Value(uint32_t index, const ProcessContext& context, uint32_t input)
{
    return fxio::PlainWithModulation(GetOwnParameter(index - kOwnFirst), context, input);
}

float OctaverDelay::Value(uint32_t index) { return GetOwnParameter(index - kOwnFirst).GetPlain(); }

bool OctaverDelay::ApplyParameterChanges(const ProcessContext& context)
{
    if (!prepared)
        return false;
    PitchShiftDelay& first = GetChild<0>();
    PitchShiftDelay& second = GetChild<1>();

    // Handled first because the second child's pitch and the feedback routing below both depend on
    // mode.
    if (IsOwnParameterChanged(kMode - kOwnFirst)) {
        mode = std::clamp(static_cast<int32_t>(Value(kMode)), 0, 2);
        Reset(false);
    }
    if (IsOwnParameterChanged(kWindow - kOwnFirst)) {
        const float shape = std::trunc(Value(kWindow));
        first.SetParameterPlain(PitchShiftDelay::kWindow, shape);
        second.SetParameterPlain(PitchShiftDelay::kWindow, shape);
    }

    const float detune = Value(kDetune, context, kDetuneInput);
    first.SetParameterPlain(PitchShiftDelay::kDetune, detune);
    // Opposite signs spread the two delays around the pitch, and a signal passing through both has
    // its detune cancelled.
    second.SetParameterPlain(PitchShiftDelay::kDetune, -detune);

    const float pitch = Value(kPitchShift, context, kPitchShiftInput);
    first.SetParameterPlain(PitchShiftDelay::kPitchShift, pitch);
    // In modes 1 and 2 the two shifts add up to +12 or -12 whatever the pitch is. A pitch of 5
    // gives the second child 7 or -17, so one trip through both moves the signal by exactly an
    // octave.
    const float secondPitch = mode == 1 ? 12.0f - pitch : mode == 2 ? -pitch - 12.0f : pitch;
    second.SetParameterPlain(PitchShiftDelay::kPitchShift, secondPitch);

    const float spray = Value(kSpray, context, kSprayInput);
    // The synced and the free time share one modulation input, so both follow it whichever the
    // children use.
    const float synced = Value(kDelayTimeSynced, context, kDelayTimeInput);
    const float delayMs = Value(kDelayTimeMs, context, kDelayTimeInput);
    const float offset = Value(kDelayOffset, context, kDelayOffsetInput);
    // RunChild passes on only the two audio inputs, so these flags are what tells the children
    // that a modulation source is connected.
    const float delayConnected = fxio::ConnectedInput(context, kDelayTimeInput) != nullptr ? 1.0f : 0.0f;
    const float offsetConnected = fxio::ConnectedInput(context, kDelayOffsetInput) != nullptr ? 1.0f : 0.0f;
    const float pitchConnected = fxio::ConnectedInput(context, kPitchShiftInput) != nullptr ? 1.0f : 0.0f;
    for (PitchShiftDelay* child : {&first, &second}) {
        child->SetParameterPlain(PitchShiftDelay::kSpray, spray);
        child->SetParameterPlain(PitchShiftDelay::kDelayTimeSynced, synced);
        child->SetParameterPlain(PitchShiftDelay::kDelayTimeMs, delayMs);
        child->SetParameterPlain(PitchShiftDelay::kDelayOffset, offset);
        child->SetParameterNormalized(PitchShiftDelay::kModDelayConnected, delayConnected);
        child->SetParameterNormalized(PitchShiftDelay::kModOffsetConnected, offsetConnected);
        child->SetParameterNormalized(PitchShiftDelay::kModPitchShiftConnected, pitchConnected);
    }

    const float feedback = std::clamp(Value(kFeedback, context, kFeedbackInput), 0.0f, 1.0f);
    // Feedback takes one of two routes: the first child's own loop in mode 0, the cross-feed
    // otherwise. The unused route is driven to zero so that the two do not add up.
    crossFeedSmoother.SetTarget(mode != 0 ? feedback : 0.0f);
    crossFeedSmoother.ProcessBlock(crossFeedGain, blockSize);
    first.SetParameterPlain(PitchShiftDelay::kFeedback, mode == 0 ? feedback : 0.0f);

    const float highPass = Value(kHPFreq, context, kHPFreqInput);
    const float lowPass = Value(kLPFreq, context, kLPFreqInput);
    for (PitchShiftDelay* child : {&first, &second}) {
        child->SetParameterPlain(PitchShiftDelay::kHPFreq, highPass);
        child->SetParameterPlain(PitchShiftDelay::kLPFreq, lowPass);
    }

    const float dryWet = 2.0f * Value(kDryWet, context, kDryWetInput);
    // After a reset the mix starts at its target instead of gliding there. The children are
    // initialised here, once their parameters for this block have been written.
    if (IsResetPending()) {
        dryWetSmoother.SetValue(dryWet);
        crossFeedSmoother.SetValue(feedback);
        first.InitFromParameters(context);
        second.InitFromParameters(context);
    }

    dryWetSmoother.SetTarget(dryWet);
    dryWetSmoother.ProcessBlock(wetGain, blockSize);
    for (uint32_t i = 0; i < blockSize; ++i) {
        // wetGain still holds the doubled, unclamped value, so dryGain has to be taken first. For
        // DryWet 0.75 that value is 1.5, giving dry 0.5 and wet 1; at 0.5 both gains are 1.
        dryGain[i] = std::clamp(2.0f - wetGain[i], 0.0f, 1.0f);
        wetGain[i] = std::clamp(wetGain[i], 0.0f, 1.0f);
    }
    return true;
}

// Runs a child on a copy of the context whose channels are replaced by two slices, leaving the
// caller's context as it was.
bool OctaverDelay::RunChild(PitchShiftDelay& child, const ProcessContext& context, float* left, float* right,
                            float* outLeft, float* outRight)
{
    float* const inputs[2] = {left, right};
    float* const outputs[2] = {outLeft, outRight};
    ProcessContext childContext = context;
    childContext.inputs = inputs;
    childContext.inputCount = 2;
    childContext.outputs = outputs;
    childContext.outputCount = 2;
    const bool result = RunModule(child, childContext);
    // A line at one channel writes its left slice only: the right one then follows it, so
    // the mix never takes a wet block left from an earlier stereo block.
    if (result && child.GetChannelCount() < 2)
        std::memcpy(outRight, outLeft, context.sampleCount * sizeof(float));
    return result;
}

bool OctaverDelay::Process(const ProcessContext& context)
{
    if (!prepared)
        return false;
    // The slices hold blockSize samples, so a longer request is cut to that length.
    const uint32_t count = std::min(context.sampleCount, blockSize);
    const float* inputs[2] = {InputOrNull(context, 0), InputOrNull(context, 1)};
    float* outputs[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};

    // child1Out still holds the previous block here, which adds one block to the loop on top of
    // the two delay times.
    for (int32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < count; ++i)
            child0In[c][i] = (inputs[c] != nullptr ? inputs[c][i] : 0.0f) + child1Out[c][i] * crossFeedGain[i];
    ProcessContext childContext = context;
    childContext.sampleCount = count;
    RunChild(GetChild<0>(), childContext, child0In[0], child0In[1], child0Out[0], child0Out[1]);

    // The cross-feed gain is applied on the way into the second child and again on the way back.
    // Feedback 0.5 therefore gives its echo half level and a full round trip 0.25.
    if (mode != 0) {
        for (int32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < count; ++i)
                child1In[c][i] = child0Out[c][i] * crossFeedGain[i];
        RunChild(GetChild<1>(), childContext, child1In[0], child1In[1], child1Out[0], child1Out[1]);
    } else {
        // Clears whole slices rather than count samples, so no stale echo reaches the mix below or
        // the next block's feed.
        std::fill_n(child1Out[0], blockSize, 0.0f);
        std::fill_n(child1Out[1], blockSize, 0.0f);
    }

    for (int32_t c = 0; c < 2; ++c) {
        if (outputs[c] == nullptr)
            continue;
        for (uint32_t i = 0; i < count; ++i) {
            // Read before the output is written, so a channel processed in place still mixes its
            // own dry sample.
            const float input = inputs[c] != nullptr ? inputs[c][i] : 0.0f;
            outputs[c][i] = (child1Out[c][i] + child0Out[c][i]) * wetGain[i] + input * dryGain[i];
        }
    }
    return true;
}

}  // namespace Vellmar::dsp
