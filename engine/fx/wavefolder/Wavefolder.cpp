/*
 * Turns smoothed drive, mix and gain settings into per-sample blocks and runs up to two channels
 * through a fold, an optional feedback send and a wet/dry mix. Prepare must come first, as it
 * allocates the blocks and sets up the smoothers. ApplyParameterChanges then renders drive in dB,
 * wet and output gain; Process consumes them and overwrites drive with linear gain, so the two
 * must alternate. Filter states and the previous fold input persist per channel between blocks,
 * while the overload flag is shared by both channels.
 */
#include "engine/fx/wavefolder/Wavefolder.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/wavefolder/FoldKernels.h"
#include "engine/fx/wavefolder/OversamplingLowpass.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::dsp {

namespace {

constexpr float kDbToNeper = 0.115129255f;  // ln(10) / 20

using fxio::PlainWithModulation;

}  // namespace

Wavefolder::Wavefolder() : UnitModule("Wavefolder", 6, 4, ParameterNameList(WavefolderParamNames))
{
    GetParameter(kStereo).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kUpsmp).SetNormalized(1.0f);
    GetParameter(kAntiAl).SetNormalized(1.0f);
    GetParameter(kConfGainStagingIn).SetMapping(1, -60.0f, 60.0f, 1.0f, 0.5f, false);
    GetParameter(kConfGainStagingIn).SetPlain(0.0f);
    GetParameter(kConfGainStagingOut).SetMapping(1, -60.0f, 60.0f, 1.0f, 0.5f, false);
    GetParameter(kConfGainStagingOut).SetPlain(0.0f);
    GetParameter(kOverload).MarkWrittenByEngine();
}

Wavefolder::~Wavefolder() = default;

void Wavefolder::Prepare(float sampleRate, uint32_t blockSize_)
{
    // At least 1, because it is a divisor below.
    blockSize = std::max(blockSize_, 1u);
    AllocateBlockBuffers(blockSize, storage, drive, wet, drivePowQuarter, driveInvPowQuarter, outputGain,
                         compensationBlock, preFold);
    for (SmootherInterpLPF* smoother : {&driveSmoother, &wetSmoother})
    {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(blockSize));
        smoother->UpdateCoefficients();
    }
    outputGainSmoother.SetSampleRate(sampleRate);
    outputGainSmoother.SetStepsPerCall(1);
    outputGainSmoother.UpdateCoefficients();
    // 50 ms in whole blocks: 48000 Hz and 512 samples give 2400 / 512 = 4. Blocks longer than 50
    // ms give 0.
    holdLength = static_cast<int32_t>(static_cast<uint32_t>(std::floor(sampleRate * 0.05f)) / blockSize);
    inverseBlockSize = 1.0f / static_cast<float>(blockSize);
}

void Wavefolder::ClearChannels() { channels = {}; }

// Leaves the smoothers alone; ApplyParameterChanges snaps them while a reset is pending.
void Wavefolder::ResetState(bool)
{
    ClearChannels();
    overload = false;
    holdCounter = 0;
    SetParameterNormalized(kOverload, 0.0f);
}

float Wavefolder::DriveTargetDb(const ProcessContext& context)
{
    return PlainWithModulation(GetParameter(kDrive), context, 3) + gainStagingInDb;
}

float Wavefolder::WetTarget(const ProcessContext& context)
{
    return PlainWithModulation(GetParameter(kWet), context, 2);
}

float Wavefolder::OutputGainTarget()
{
    // The two levels add in dB before conversion: 6 and -12 give -6 dB, a gain of about 0.5. This
    // gain is smoothed as a linear value, whereas drive is smoothed in dB.
    return std::pow(10.0f, (GetParameter(kOutputGain).GetPlain() + gainStagingOutDb) * 0.05f);
}

bool Wavefolder::ApplyParameterChanges(const ProcessContext& context)
{
    // Settings first, so that a first block snaps to values that include them.
    if (IsParameterChanged(kType))
        sineFold = GetParameter(kType).GetPlain() < 0.5f;
    if (IsParameterChanged(kStereo))
    {
        channelCount = std::clamp(static_cast<int32_t>(GetParameter(kStereo).GetPlain()) + 1, 1, 2);
        // A channel that was idle would otherwise resume with old filter states.
        ClearChannels();
    }
    if (IsParameterChanged(kUpsmp))
        oversampling = GetParameter(kUpsmp).GetPlain() >= 0.5f;
    if (IsParameterChanged(kAntiAl))
        antiAliasing = GetParameter(kAntiAl).GetPlain() >= 0.5f;
    if (IsParameterChanged(kAutoComp))
        compensation = GetParameter(kAutoComp).GetNormalized() > 0.5f;
    if (IsParameterChanged(kConfFeedbackOn))
        feedback = GetParameter(kConfFeedbackOn).GetNormalized() > 0.5f;
    if (IsParameterChanged(kConfGainStagingIn))
        gainStagingInDb = GetParameter(kConfGainStagingIn).GetPlain();
    if (IsParameterChanged(kConfGainStagingOut))
        gainStagingOutDb = GetParameter(kConfGainStagingOut).GetPlain();

    const float driveDb = DriveTargetDb(context);
    const float wetTarget = WetTarget(context);
    const float gainTarget = OutputGainTarget();
    if (IsResetPending())
    {
        // Snaps to the targets so the first block after a reset does not glide from old values.
        // The compensation gain is set even while compensation is off.
        driveSmoother.SetValue(driveDb);
        wetSmoother.SetValue(wetTarget);
        outputGainSmoother.SetValue(gainTarget);
        compensationGain = std::pow(10.0f, fold::CompensationDb(sineFold, driveDb) * 0.05f);
    }

    driveSmoother.SetTarget(driveDb);
    // Renders the full blockSize even if the context is shorter, since Process reads the last
    // entry of drive.
    driveSmoother.ProcessBlock(drive, blockSize);
    outputGainSmoother.SetTarget(gainTarget);
    outputGainSmoother.ProcessBlock(outputGain, blockSize);
    wetSmoother.SetTarget(wetTarget);
    wetSmoother.ProcessBlock(wet, blockSize);
    return true;
}

// Only the anti-aliased triangle fold uses previous. The sine fold is tested first, so
// antiAliasing has no effect on it.
float Wavefolder::Fold(float x, float previous) const
{
    if (sineFold)
        return fold::SineFold(x);
    if (antiAliasing)
        return fold::TriangleFoldAntiAliased(x, previous);
    return fold::TriangleFold(x);
}

bool Wavefolder::Process(const ProcessContext& context)
{
    const uint32_t frames = std::min(context.sampleCount, blockSize);

    // The counter runs on regardless of when an overload occurs. With holdLength 4 the flag is
    // cleared in every fifth block, so a single overloaded block shows for one to five blocks.
    if (holdCounter == holdLength)
    {
        overload = false;
        holdCounter = 0;
    }
    else
    {
        ++holdCounter;
    }

    if (compensation)
    {
        // Must run before the loop that makes drive linear, as the table is read in dB. Going from
        // 1 to 0.5 over 4 samples steps by -0.125: 0.875, 0.75, 0.625, 0.5.
        const float target = std::pow(10.0f, fold::CompensationDb(sineFold, drive[blockSize - 1]) * 0.05f);
        const float step = (target - compensationGain) * inverseBlockSize;
        float value = compensationGain;
        for (uint32_t k = 0; k < blockSize; ++k)
        {
            value += step;
            compensationBlock[k] = value;
        }
        // Keeps the value reached, rounding included, so the next ramp starts where this one
        // ended.
        compensationGain = value;
    }
    else
    {
        std::fill_n(compensationBlock, frames, 1.0f);
    }

    for (uint32_t k = 0; k < frames; ++k)
    {
        // 20 dB gives about 2.3026 and a gain of 10. The fold input is then scaled by 10^1.25,
        // about 17.8, and the folded signal by 10^-0.25, about 0.56.
        const float neper = drive[k] * kDbToNeper;
        drive[k] = std::exp(neper);
        drivePowQuarter[k] = std::exp(0.25f * neper);
        driveInvPowQuarter[k] = std::exp(-0.25f * neper);
    }

    for (uint32_t i = 0; i < static_cast<uint32_t>(channelCount); ++i)
    {
        const float* input = InputOrNull(context, i);
        float* output = OutputOrNull(context, i);
        if (input == nullptr || output == nullptr)
            continue;
        const float* feedbackReturn = feedback ? InputOrNull(context, i + 4) : nullptr;
        float* feedbackSend = feedback ? OutputOrNull(context, i + 2) : nullptr;

        for (uint32_t k = 0; k < frames; ++k)
            preFold[k] = input[k] * drive[k] * drivePowQuarter[k];
        // Added after the drive gain, so the return is not amplified by it here, though it does
        // count towards overload.
        if (feedbackReturn != nullptr)
            for (uint32_t k = 0; k < frames; ++k)
                preFold[k] += feedbackReturn[k];

        ChannelState& state = channels[i];
        if (oversampling)
        {
            for (uint32_t k = 0; k < frames; ++k)
            {
                const float u0 = OversamplingLowpass::Step(preFold[k], OversamplingLowpass::kUpsamplingB, state.up);
                overload = overload || std::fabs(u0) > 1.0f;
                const float y0 = Fold(u0, state.previous);
                state.previous = u0;
                const float result = OversamplingLowpass::Step(y0, OversamplingLowpass::kDownsamplingB, state.down);

                // The inserted zero sample. Its down-filtered output is dropped, which halves the
                // rate again, but the step must still run to advance the filter states.
                const float u1 = OversamplingLowpass::Step(0.0f, OversamplingLowpass::kUpsamplingB, state.up);
                overload = overload || std::fabs(u1) > 1.0f;
                const float y1 = Fold(u1, state.previous);
                state.previous = u1;
                OversamplingLowpass::Step(y1, OversamplingLowpass::kDownsamplingB, state.down);
                preFold[k] = result;
            }
        }
        else
        {
            for (uint32_t k = 0; k < frames; ++k)
            {
                // Saved before preFold is overwritten: previous must hold the fold's input, not
                // its output.
                const float x = preFold[k];
                overload = overload || std::fabs(x) > 1.0f;
                preFold[k] = Fold(x, state.previous);
                state.previous = x;
            }
        }

        if (feedbackSend != nullptr)
            std::memcpy(feedbackSend, preFold, frames * sizeof(float));

        // The dry share takes neither output gain nor compensation. Input is read before output is
        // written at the same index, so a channel's input and output may be one buffer.
        for (uint32_t k = 0; k < frames; ++k)
            output[k] = wet[k] * driveInvPowQuarter[k] * outputGain[k] * compensationBlock[k] * preFold[k] +
                        (1.0f - wet[k]) * input[k];
    }

    SetParameterNormalized(kOverload, overload ? 1.0f : 0.0f);
    return true;
}

}  // namespace Vellmar::dsp
