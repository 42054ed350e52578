/*
 * Sweeps a chain of first-order allpass stages per channel and mixes it with the input, which cuts
 * notches where the two cancel. Each block, Process fills per-sample buffers for gain,
 * normalisation, feedback and compensation, then sets one allpass target per channel and lets the
 * slews turn it into a ramp. RunChain reads all of these, so they must be filled before it runs.
 * The LFO is a contained module that is run from here, and only while the sweep is on.
 */
#include "engine/fx/phaser/Phaser.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/chorus/EffectIO.h"
#include "engine/dsp/FiniteGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Public indices count the LFO's parameters first, while the own list starts at 0. An index below
// the LFO's count would wrap to a huge value.
uint32_t Own(Phaser::Parameter index) { return static_cast<uint32_t>(index) - LFO::kParameterCount; }

// Own() turns an enumerator into a position in this list, so entries must keep the order of the
// enumerators.
std::vector<ModuleParam> MakeOwnParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(7);
    parameters.emplace_back("Gain", kLinearKind, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("Freq", kExponentialKind, 30.0f, 15000.0f, 6.0f);
    parameters.emplace_back("NPoles", 6.0f, 2.0f, 2.0f);
    parameters.emplace_back("Feedback", kLinearKind, 0.0f, 0.99f, 1.0f);
    parameters.emplace_back("LFOAmount", kExponentialKind, 0.0f, 1.0f, 2.6f);
    parameters.emplace_back("Stereo", kLinearKind, 0.0f, 180.0f, 1.0f);
    parameters.emplace_back("LFOWaveform", 6.0f, 0.0f, 1.0f);
    return parameters;
}

}  // namespace

// Entry i belongs to a feedback of i percent. The last two entries are equal, so the gain is flat
// from 0.99 to 1.
const std::array<float, Phaser::kCompensationEntries> Phaser::kCompensation{
    1.05925f, 1.05844f, 1.05763f, 1.05682f, 1.05601f, 1.0552f,  1.05439f, 1.05358f, 1.05277f, 1.05196f, 1.05115f,
    1.05035f, 1.04954f, 1.04874f, 1.04793f, 1.04713f, 1.04633f, 1.04552f, 1.04472f, 1.04392f, 1.04312f, 1.04232f,
    1.04152f, 1.04072f, 1.03992f, 1.03912f, 1.03648f, 1.03384f, 1.03121f, 1.02858f, 1.02597f, 1.02336f, 1.02075f,
    1.01815f, 1.01556f, 1.01298f, 1.0104f,  1.00783f, 1.00526f, 1.00271f, 1.00015f, 0.99761f, 0.99507f, 0.99254f,
    0.99001f, 0.98749f, 0.98498f, 0.98247f, 0.97997f, 0.97748f, 0.97499f, 0.96924f, 0.96353f, 0.95786f, 0.95221f,
    0.9466f,  0.94102f, 0.93548f, 0.92997f, 0.92449f, 0.91904f, 0.91271f, 0.90643f, 0.90019f, 0.89399f, 0.88784f,
    0.88173f, 0.87566f, 0.86963f, 0.86364f, 0.8577f,  0.84853f, 0.83946f, 0.83049f, 0.82161f, 0.81283f, 0.80291f,
    0.79311f, 0.78343f, 0.77387f, 0.76442f, 0.75278f, 0.74131f, 0.72778f, 0.71231f, 0.69716f, 0.68444f, 0.67194f,
    0.65564f, 0.63582f, 0.6166f,  0.59452f, 0.57324f, 0.54639f, 0.52079f, 0.49166f, 0.45709f, 0.41687f, 0.36308f,
    0.2873f,  0.2873f};

Phaser::Phaser() : ModuleContainer("Phaser", 6, 2, MakeOwnParameters())
{
    LFO& lfo = GetLfo();
    lfo.SetParameterNormalized(LFO::kStereo, 1.0f);
    // Only the first LFO value of a block is used, so finer output would be wasted.
    lfo.SetParameterNormalized(IGenerator::kControlRate, 1.0f);
    lfo.SetParameterPlain(IGenerator::kPhaseInit, 0.0f);
    lfo.SetParameterMapping(IGenerator::kRateUnSynced, kExponentialKind, 0.1f, 10.0f, 6.0f, 0.5f, false);
}

Phaser::~Phaser() = default;

// Bilinear transform of a first-order allpass without prewarping. At 48 kHz, 1000 Hz gives (96000
// - 6283) / (96000 + 6283), about 0.877. The result stays between -1 and 1 for any positive
// frequency, which keeps a stage stable.
float Phaser::AllpassCoefficient(float frequencyHz, float sampleRate_)
{
    const float omega = frequencyHz * kTwoPi;
    const float twiceRate = 2.0f * sampleRate_;
    return (twiceRate - omega) / (twiceRate + omega);
}

float Phaser::CompensationGain(float feedback)
{
    // Feedback beyond its range (a plain value set from outside) reads the ends.
    const float h = dsp::ClampFinite(feedback * 100.0f, 0.0f, 100.0f);
    // Stopping at the second-last entry keeps i + 1 inside the table. For feedback 0.255, h is
    // 25.5 and i is 25, giving the midpoint of 1.03912 and 1.03648, about 1.0378; feedback 1 reads
    // the last entry with a fraction of 1.
    const uint32_t i = std::min(static_cast<uint32_t>(h), kCompensationEntries - 2);
    return kCompensation[i] + (kCompensation[i + 1] - kCompensation[i]) * (h - static_cast<float>(i));
}

void Phaser::Prepare(float sampleRate_, uint32_t blockSize)
{
    sampleRate = sampleRate_;
    twiceSampleRate = 2.0f * sampleRate_;
    GetLfo().Init(sampleRate_, blockSize);
    // The scratch buffers are sized from blockSize, so Process must not be given more samples than
    // that.
    AllocateBlockBuffers(blockSize, workArea, feedbackBuffer, compensationBuffer, gainBuffer, normBuffer,
                         coefficientRamps, lfoValues);
    for (SmootherSRL& slew : coefficientSlews)
    {
        slew.SetSampleRate(sampleRate_);
        slew.SetStepsPerCall(1);
        slew.UpdateCoefficients();
    }
    for (SmootherInterpLPF* smoother : {&feedbackSmoother, &gainSmoother})
    {
        smoother->SetSegments(static_cast<int32_t>(blockSize));
        smoother->SetSampleRate(sampleRate_);
        smoother->SetStepsPerCall(1);
        smoother->UpdateCoefficients();
    }
}

void Phaser::ClearChains()
{
    for (ChainState& chain : chains)
        chain = ChainState{};
}

void Phaser::ResetState(bool)
{
    feedbackSmoother.SetValue(GetOwnParameter(Own(kFeedback)).GetPlain());
    gainSmoother.SetValue(GetOwnParameter(Own(kGain)).GetPlain());
    // Recomputed here even if Freq did not change, because the coefficient also depends on the
    // sample rate that Prepare may have replaced.
    staticCoefficient = AllpassCoefficient(GetOwnParameter(Own(kFreq)).GetPlain(), sampleRate);
    for (SmootherSRL& slew : coefficientSlews)
        slew.SetValue(staticCoefficient);
    ClearChains();
}

bool Phaser::ApplyParameterChanges(const ProcessContext&)
{
    if (!IsAnyOwnParameterChanged())
        return true;
    if (IsOwnParameterChanged(Own(kFreq)))
        staticCoefficient = AllpassCoefficient(GetOwnParameter(Own(kFreq)).GetPlain(), sampleRate);
    if (IsOwnParameterChanged(Own(kNPoles)))
    {
        // A plain value written from outside stays within the chain.
        const float poles = GetOwnParameter(Own(kNPoles)).GetPlain();
        // The lower bound keeps stageCount - 1 from wrapping in RunChain, and the upper one keeps
        // the stage index inside the arrays.
        stageCount = static_cast<uint32_t>(std::clamp(poles, 1.0f, static_cast<float>(kMaxStages)));
        // A new length moves the feedback tap to another stage, whose stored output could be left
        // over from an earlier setting.
        ClearChains();
    }
    if (IsOwnParameterChanged(Own(kLFOAmount)))
    {
        // Halved, so full amount shifts the frequency control by half of the LFO value.
        sweepAmount = GetOwnParameter(Own(kLFOAmount)).GetPlain() * 0.5f;
        sweepOn = sweepAmount != 0.0f;
    }
    if (IsOwnParameterChanged(Own(kStereo)))
        GetLfo().SetParameterPlain(LFO::kStereoSpread, GetOwnParameter(Own(kStereo)).GetPlain());
    if (IsOwnParameterChanged(Own(kLFOWaveform)))
    {
        waveform = static_cast<int32_t>(GetOwnParameter(Own(kLFOWaveform)).GetPlain());
        GetLfo().SetParameterPlain(LFO::kWaveform, static_cast<float>(waveform));
    }
    return true;
}

// Sets one target per channel and block; the slews spread the movement over the samples. With no
// sweep and no modulation input, both channels share the stored coefficient and the LFO is not
// run, so it does not advance.
void Phaser::SetCoefficientTargets(const ProcessContext& context)
{
    const float* frequencyModulation = fxio::ConnectedInput(context, 5);
    if (!sweepOn && frequencyModulation == nullptr)
    {
        for (SmootherSRL& slew : coefficientSlews)
            slew.SetTarget(staticCoefficient);
        return;
    }
    float offsets[kChannels] = {0.0f, 0.0f};
    if (sweepOn)
    {
        LFO& lfo = GetLfo();
        float* lfoInputs[1] = {InputOrNull(context, 3)};
        float* lfoOutputs[2] = {lfoValues[0], lfoValues[1]};
        // A copy, so the LFO gets its own port arrays while the caller's context stays as it was.
        // Container input 3 becomes the LFO's only input.
        ProcessContext lfoContext = context;
        lfoContext.inputs = lfoInputs;
        lfoContext.inputCount = 1;
        lfoContext.outputs = lfoOutputs;
        lfoContext.outputCount = 2;
        RunModule(lfo, lfoContext);
        fxio::CompleteLfoOutputs(lfo, lfoValues[0], lfoValues[1], context.sampleCount, false);
        offsets[0] = sweepAmount * lfoValues[0][0];
        offsets[1] = sweepAmount * lfoValues[1][0];
    }
    if (frequencyModulation != nullptr)
    {
        // The same offset goes to both channels, so external modulation leaves the stereo
        // difference from the LFO in place.
        offsets[0] += frequencyModulation[0];
        offsets[1] += frequencyModulation[0];
    }
    ModuleParam& freq = GetOwnParameter(Own(kFreq));
    for (uint32_t c = 0; c < kChannels; ++c)
        coefficientSlews[c].SetTarget(AllpassCoefficient(freq.GetPlainWithOffset(offsets[c]), sampleRate));
}

// Runs one channel through stageCount stages of y = previous input - k x input + k x previous
// output. Each stage passes all frequencies at equal level and only turns their phase. The state
// is worked on in local copies and written back once at the end.
void Phaser::RunChain(ChainState& chain, const float* input, float* output, const float* k, uint32_t n)
{
    const uint32_t last = stageCount - 1;
    std::array<float, kMaxStages> previous = chain.stages;
    float previousInput = chain.previousInput;
    for (uint32_t t = 0; t < n; ++t)
    {
        const float x = input[t];
        // The feedback takes the last stage's output from the sample before, and this one-sample
        // delay is what makes the loop computable.
        const float u = x + feedbackBuffer[t] * previous[last];
        const float coefficient = k[t];
        float below = previousInput - coefficient * u + coefficient * previous[0];
        previousInput = u;
        // Saved before being overwritten: the old output of a stage is the previous input of the
        // next one.
        float belowPrevious = previous[0];
        previous[0] = below;
        for (uint32_t j = 1; j < stageCount; ++j)
        {
            const float y = belowPrevious - coefficient * below + coefficient * previous[j];
            belowPrevious = previous[j];
            previous[j] = y;
            below = y;
        }
        // Dividing by 1 + gain holds the sum level: at gain 1 and compensation 1 this is the plain
        // average of chain and input.
        output[t] = (gainBuffer[t] * compensationBuffer[t] * below + x) * normBuffer[t];
    }
    chain.stages = previous;
    chain.previousInput = previousInput;
}

bool Phaser::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    float* outputs[kChannels] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    const float* left = InputOrNull(context, 0);
    const float* right = InputOrNull(context, 1);
    // Leaves before anything reads sample 0 of the LFO or modulation buffers.
    if (n == 0)
        return true;
    // With nothing connected the smoothers, LFO and chains stand still and resume from where they
    // were.
    if (left == nullptr && right == nullptr)
    {
        fxio::Silence(outputs[0], outputs[1], n);
        return true;
    }
    // A single connected input feeds both channels, which can still differ through the LFO's
    // stereo spread.
    const float* inputs[kChannels] = {left != nullptr ? left : right, right != nullptr ? right : left};

    gainSmoother.SetTarget(fxio::PlainWithModulation(GetOwnParameter(Own(kGain)), context, 2));
    gainSmoother.ProcessBlock(gainBuffer, n);
    for (uint32_t t = 0; t < n; ++t)
        normBuffer[t] = 1.0f / (1.0f + gainBuffer[t]);

    feedbackSmoother.SetTarget(fxio::PlainWithModulation(GetOwnParameter(Own(kFeedback)), context, 4));
    feedbackSmoother.ProcessBlock(feedbackBuffer, n);
    // Follows the smoothed feedback sample by sample, so level correction and feedback move
    // together.
    for (uint32_t t = 0; t < n; ++t)
        compensationBuffer[t] = CompensationGain(feedbackBuffer[t]);

    SetCoefficientTargets(context);
    // Both slews advance even if an output is missing, so they stay in step; the chain of a
    // missing output keeps its old state.
    for (uint32_t c = 0; c < kChannels; ++c)
        coefficientSlews[c].ProcessBlock(coefficientRamps[c], n);

    for (uint32_t c = 0; c < kChannels; ++c)
        if (outputs[c] != nullptr)
            RunChain(chains[c], inputs[c], outputs[c], coefficientRamps[c], n);
    return true;
}

}  // namespace Vellmar::dsp
