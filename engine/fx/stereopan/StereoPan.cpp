/*
 * Computes a left and a right gain for each sample from a smoothed pan position, a smoothed amount
 * and the LFO movement, and applies them to the input or, with mono lows on, to the part above the
 * cutoff. The constructor sets up the LFO and splitter children, Prepare sets up smoothers and
 * scratch buffers, and ApplyParameterChanges stores the switches and snaps smoothers after a
 * reset. Process then fills the scratch buffers in a fixed order (amount, LFO, bands, pan) before
 * one final loop combines them.
 */
#include "engine/fx/stereopan/StereoPan.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/chorus/EffectIO.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr float kQuarterPi = 0.7853982f;
constexpr uint32_t kFirstOwn = StereoPan::kAmount;

// Own parameters follow directly after those of the children, 25 + 5 = 30. Own subtracts this
// start, so kPan, index 33, becomes own index 3.
static_assert(kFirstOwn == static_cast<uint32_t>(LFO::kParameterCount) + static_cast<uint32_t>(MultibandSplitter::kParameterCount));

uint32_t Own(StereoPan::Parameter index) { return static_cast<uint32_t>(index) - kFirstOwn; }

std::vector<ModuleParam> MakeOwnParameters()
{
    // The order has to match the enum from kAmount on, because Own addresses entries by position;
    // the assertion above covers only where they start.
    std::vector<ModuleParam> parameters;
    parameters.reserve(StereoPan::kParameterCount - kFirstOwn);
    parameters.emplace_back("Amount");
    parameters.emplace_back("LoMono");
    parameters.emplace_back("LoMonoCutoff", kLinearKind, 50.0f, 200.0f, 1.0f);
    parameters.emplace_back("Pan", kLinearKind, -1.0f, 1.0f, 1.0f);
    parameters.emplace_back("PanMode", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("Invert");
    return parameters;
}

void PrepareSmoother(SmootherInterpLPF& smoother, float sampleRate, uint32_t blockSize)
{
    smoother.SetSegments(static_cast<int32_t>(blockSize));
    smoother.SetSampleRate(sampleRate);
    smoother.SetStepsPerCall(1);
    smoother.UpdateCoefficients();
}

}  // namespace

StereoPan::StereoPan(std::string name) : ModuleContainer(std::move(name), 5, 2, MakeOwnParameters())
{
    GetOwnParameter(Own(kLoMono)).SetNormalized(0.0f);
    GetOwnParameter(Own(kLoMonoCutoff)).SetPlain(150.0f);
    GetOwnParameter(Own(kPan)).SetPlain(0.0f);
    GetOwnParameter(Own(kPanMode)).SetPlain(0.0f);
    GetOwnParameter(Own(kInvert)).SetNormalized(0.0f);

    LFO& lfo = GetLfo();
    lfo.SetParameterPlain(LFO::kWaveform, static_cast<float>(LFO::kSine));
    lfo.SetParameterPlain(IGenerator::kPhaseInit, 0.0f);
    lfo.SetParameterNormalized(IGenerator::kControlRate, 1.0f);
    lfo.SetParameterNormalized(LFO::kStereo, 1.0f);
    lfo.SetParameterNormalized(LFO::kStereoSpread, 0.5f);

    MultibandSplitter& splitter = GetSplitter();
    splitter.SetParameterNormalized(MultibandSplitter::kLowMidCrossover, 0.0f);
    splitter.SetParameterNormalized(MultibandSplitter::kMidHighCrossover, 0.0f);
    splitter.SetParameterNormalized(MultibandSplitter::kLowOn, 1.0f);
    splitter.SetParameterNormalized(MultibandSplitter::kHighOn, 0.0f);
    splitter.SetParameterNormalized(MultibandSplitter::kStereo, 1.0f);
}

StereoPan::~StereoPan() = default;

// The gains stay within 0 to 2 as long as a is at most 1 - |p| and the LFO values within -1 to 1.
// For p = 0.8, a = 0.2, l = 1 and r = -1 they are 0.4 and 1.6.
StereoPan::PanGains StereoPan::LinearLaw(float p, float a, float l, float r)
{
    return {1.0f - p + a * l, 1.0f + p + a * r};
}

StereoPan::PanGains StereoPan::SineRatioLaw(float p, float a, float l, float r)
{
    // The divisor is the sine of the largest angle either channel can reach, so no gain exceeds 1.
    // With |p| + a between 0 and 1 that angle lies between 45 and 90 degrees, which keeps the
    // division away from zero. For p = 0.5 and a = 0 the gains are 0.414 and 1.
    const float norm = 1.0f / std::sin((1.0f + a + std::fabs(p)) * kQuarterPi);
    return {std::sin((1.0f - p + a * l) * kQuarterPi) * norm, std::sin((1.0f + p + a * r) * kQuarterPi) * norm};
}

void StereoPan::Prepare(float sampleRate, uint32_t blockSize)
{
    // The band buffers are requested even while mono lows are off, so the switch can be turned on
    // later without allocating in Process.
    AllocateBlockBuffers(blockSize, workArea, lfoBuffers, amountBuffer, panBuffer, bands);
    for (SmootherInterpLPF& smoother : lfoSmoothers)
        PrepareSmoother(smoother, sampleRate, blockSize);
    PrepareSmoother(amountSmoother, sampleRate, blockSize);
    PrepareSmoother(panSmoother, sampleRate, blockSize);
    cutoffSmoother.SetSampleRate(sampleRate);
    // One Next call advances a whole block here, so Process has to call it exactly once per block.
    cutoffSmoother.SetStepsPerCall(blockSize);
    cutoffSmoother.UpdateCoefficients();
}

void StereoPan::ResetState(bool)
{
    // The LFO movement glides in from zero after a reset. Amount and pan are set in
    // ApplyParameterChanges instead, where the context with their modulation inputs is at hand.
    for (SmootherInterpLPF& smoother : lfoSmoothers)
        smoother.SetValue(0.0);
    cutoffSmoother.SetValue(GetOwnParameter(Own(kLoMonoCutoff)).GetPlain());
}

bool StereoPan::ApplyParameterChanges(const ProcessContext& context)
{
    // This comes before the early return so that the snap happens even when no own parameter has
    // changed; otherwise the first block would glide from an old position.
    if (IsResetPending())
    {
        amountSmoother.SetValue(fxio::PlainWithModulation(GetOwnParameter(Own(kAmount)), context, 3));
        panSmoother.SetValue(fxio::PlainWithModulation(GetOwnParameter(Own(kPan)), context, 4));
    }
    if (!IsAnyOwnParameterChanged())
        return true;
    if (IsOwnParameterChanged(Own(kLoMono)))
        monoLows = GetOwnParameter(Own(kLoMono)).GetNormalized() > 0.5f;
    if (IsOwnParameterChanged(Own(kLoMonoCutoff)))
        cutoffSmoother.SetTarget(GetOwnParameter(Own(kLoMonoCutoff)).GetPlain());
    if (IsOwnParameterChanged(Own(kPanMode)))
        panMode = static_cast<int32_t>(GetOwnParameter(Own(kPanMode)).GetPlain());
    if (IsOwnParameterChanged(Own(kInvert)))
        inverted = GetOwnParameter(Own(kInvert)).GetNormalized() > 0.5f;
    return true;
}

bool StereoPan::Process(const ProcessContext& context)
{
    fxio::StereoBlock io;
    if (!fxio::OpenStereoBlock(context, io))
        return true;
    const uint32_t n = io.n;
    float* outLeft = io.outLeft;
    float* outRight = io.outRight;
    // A mono source feeds both sides: the absent input takes the pointer of the other.
    float* left = io.left != nullptr ? io.left : io.right;
    float* right = io.right != nullptr ? io.right : io.left;

    amountSmoother.SetTarget(fxio::PlainWithModulation(GetOwnParameter(Own(kAmount)), context, 3));
    amountSmoother.ProcessBlock(amountBuffer, n);

    LFO& lfo = GetLfo();
    float* lfoInputs[2] = {InputOrNull(context, 2), nullptr};
    float* lfoOutputs[2] = {lfoBuffers[0], lfoBuffers[1]};
    // The copy keeps the rest of the block's context; only the inputs and outputs are redirected,
    // to local arrays that live until the LFO has run.
    ProcessContext lfoContext = context;
    lfoContext.inputs = lfoInputs;
    lfoContext.inputCount = 2;
    lfoContext.outputs = lfoOutputs;
    lfoContext.outputCount = 2;
    RunModule(lfo, lfoContext);
    // With the LFO switched to one output, the right buffer ends up following the left value.
    fxio::CompleteLfoOutputs(lfo, lfoBuffers[0], lfoBuffers[1], n, false);
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        // The LFO runs at control rate, so the first sample stands for the block. It has to be
        // read before ProcessBlock overwrites the same buffer with the glide towards it.
        lfoSmoothers[c].SetTarget(lfoBuffers[c][0]);
        lfoSmoothers[c].ProcessBlock(lfoBuffers[c], n);
    }

    // Stepped even while mono lows are off, so the glide and GetCutoff keep up with the parameter.
    const float cutoff = cutoffSmoother.Next();
    const float* sourceLeft = left;
    const float* sourceRight = right;
    if (monoLows)
    {
        MultibandSplitter& splitter = GetSplitter();
        splitter.SetParameterPlain(MultibandSplitter::kLowMidCrossover, cutoff);
        float* splitterInputs[2] = {left, right};
        ProcessContext splitterContext = context;
        splitterContext.inputs = splitterInputs;
        splitterContext.inputCount = 2;
        splitterContext.outputs = bands.data();
        splitterContext.outputCount = MultibandSplitter::kOutputCount;
        RunModule(splitter, splitterContext);
        // With the splitter's high crossover off, the mid band holds everything above the cutoff.
        sourceLeft = bands[MultibandSplitter::kMidLeft];
        sourceRight = bands[MultibandSplitter::kMidRight];
    }

    const float* panModulation = fxio::ConnectedInput(context, 4);
    panSmoother.SetTarget(fxio::PlainWithModulation(GetOwnParameter(Own(kPan)), context, 4));
    panSmoother.ProcessBlock(panBuffer, n);
    // The movement shrinks to the room left beside the pan position, 1 - |pan|: at pan 0.8 an
    // amount of 1 becomes 0.2. This bound keeps both laws in range. A pan resting at 0 would only
    // multiply by 1.
    if (panSmoother.GetCurrent() != 0.0 || panSmoother.GetTarget() != 0.0 || panModulation != nullptr)
        for (uint32_t t = 0; t < n; ++t)
            amountBuffer[t] *= std::min(1.0f - panBuffer[t], 1.0f + panBuffer[t]);

    const float lfoSign = inverted ? -1.0f : 1.0f;
    const float* lfoLeft = lfoBuffers[0];
    const float* lfoRight = lfoBuffers[1];
    const float* lowLeft = bands[MultibandSplitter::kLowLeft];
    const float* lowRight = bands[MultibandSplitter::kLowRight];
    for (uint32_t t = 0; t < n; ++t)
    {
        const float a = amountBuffer[t];
        const float l = lfoSign * lfoLeft[t];
        const float r = lfoSign * lfoRight[t];
        const PanGains gains = panMode == 1 ? SineRatioLaw(panBuffer[t], a, l, r) : LinearLaw(panBuffer[t], a, l, r);
        // Both results are formed before either output is written, so an output may share its
        // buffer with an input.
        float yl = sourceLeft[t] * gains.left;
        float yr = sourceRight[t] * gains.right;
        if (monoLows)
        {
            // Averaged, so equal channels keep their level, and added after the gains, so the pan
            // does not touch them.
            const float lows = (lowLeft[t] + lowRight[t]) * 0.5f;
            yl += lows;
            yr += lows;
        }
        if (outLeft != nullptr)
            outLeft[t] = yl;
        if (outRight != nullptr)
            outRight[t] = yr;
    }
    return true;
}

}  // namespace Vellmar::dsp
