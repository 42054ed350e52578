/*
 * Distorts one or two channels block by block: gain in, a static curve that can run at twice the
 * rate and with anti-aliasing, then gain out. ApplyParameterChanges turns changed parameters into
 * member settings and fills the drive and outputGain buffers that Process reads, so it has to run
 * first for each block, and Prepare before both. The resamplers, the previous curve inputs with
 * their antiderivatives, and the compensation gain carry over between blocks.
 */
#include "engine/fx/multidist/MultiDist.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/multidist/MultiDistCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kDbToNeper = 0.115129255f;  // ln(10) / 20
// For a smaller step between two samples the divided difference in CurveStage would be mostly
// float rounding, so the curve itself is evaluated.
constexpr float kAntiAliasThreshold = 0.0001f;

using fxio::PlainWithModulation;

ModuleParam Linear(const char* name, float lower, float upper)
{
    ModuleParam parameter(name, 1, lower, upper, 1.0f);
    parameter.SetPlain(0.0f);
    return parameter;
}

ModuleParam Switch(const char* name, float normalized)
{
    ModuleParam parameter(name, 2.0f, 0.0f, 1.0f);
    parameter.SetNormalized(normalized);
    return parameter;
}

// The order has to match the Parameter enum, whose values are the indexes passed to GetParameter.
// DistType starts at 1, in agreement with the initial curveType.
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.push_back(Switch("Stereo", 1.0f));
    ModuleParam type("DistType", 16.0f, 0.0f, 1.0f);
    type.SetPlain(1.0f);
    parameters.push_back(std::move(type));
    parameters.push_back(Linear("Drive", 0.0f, 60.0f));
    parameters.push_back(Linear("OutputGain", -24.0f, 3.0f));
    parameters.push_back(Switch("AutoComp", 1.0f));
    parameters.push_back(Switch("ConfFeedbackOn", 0.0f));
    parameters.push_back(Linear("ConfGainStagingIn", -60.0f, 60.0f));
    parameters.push_back(Linear("ConfGainStagingOut", -60.0f, 60.0f));
    parameters.push_back(Switch("ConfAntiAl", 0.0f));
    parameters.push_back(Switch("ConfUpsamp", 1.0f));
    return parameters;
}

}  // namespace

MultiDist::MultiDist(std::string name)
    : UnitModule(std::move(name), 5, 4, MakeParameters()),
      resamplers{ResamplingFilter(2, ResamplerKind::Iir, 0), ResamplingFilter(2, ResamplerKind::Iir, 0)}
{
}

MultiDist::~MultiDist() = default;

void MultiDist::SetTypeList(const std::vector<uint32_t>& types)
{
    if (&types != &typeList)
        typeList = types;
    const float steps = typeList.empty() ? static_cast<float>(multidist::kCurveTypeCount)
                                         : static_cast<float>(typeList.size());
    SetParameterSteps(kDistType, steps, 0.0f, 1.0f);
}

int32_t MultiDist::TypeAt(float position) const
{
    // Converting a negative float to an unsigned integer is undefined, so the position is raised
    // to 0 first. With a list of three types, position 7 selects the last one.
    const auto index = static_cast<uint32_t>(std::max(position, 0.0f));
    if (typeList.empty())
        return static_cast<int32_t>(index);
    return static_cast<int32_t>(typeList[std::min<size_t>(index, typeList.size() - 1)]);
}

void MultiDist::Prepare(float sampleRate, uint32_t blockSize_)
{
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, blockStorage, drive, preCurve, outputGain, compensationBlock);
    // Room for the oversampled block: 16 frames become 32 curve samples.
    AllocateBlockBuffer(2 * blockSize, curveStorage, curveBuffer);
    for (SmootherInterpLPF* smoother : {&driveSmoother, &outputGainSmoother})
    {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(blockSize));
        smoother->UpdateCoefficients();
    }
}

float MultiDist::OutputGainTarget()
{
    return std::pow(10.0f, (GetParameter(kOutputGain).GetPlain() + gainStagingOutDb) * 0.05f);
}

void MultiDist::ResetState(bool)
{
    for (ResamplingFilter& resampler : resamplers)
        resampler.Clear();
    // The drive smoother is left alone here; ApplyParameterChanges jumps it while a reset is
    // pending, with the modulation included.
    outputGainSmoother.SetValue(OutputGainTarget());
    previousInput = {};
    // Zero is not the antiderivative at 0 for every type (type 15 gives -0.125), so
    // ApplyParameterChanges recomputes it on a pending reset when anti-aliasing is on.
    previousAntiderivative = {};
}

void MultiDist::RecomputeAntiderivatives()
{
    for (size_t i = 0; i < previousInput.size(); ++i)
        previousAntiderivative[i] = multidist::Antiderivative(curveType, previousInput[i]);
}

bool MultiDist::ApplyParameterChanges(const ProcessContext& context)
{
    // Settings and the curve type first, so that a first block snaps to them.
    if (IsParameterChanged(kConfFeedbackOn))
        feedback = GetParameter(kConfFeedbackOn).GetNormalized() > 0.5f;
    if (IsParameterChanged(kConfGainStagingIn))
        gainStagingInDb = GetParameter(kConfGainStagingIn).GetPlain();
    if (IsParameterChanged(kConfGainStagingOut))
        gainStagingOutDb = GetParameter(kConfGainStagingOut).GetPlain();
    if (IsParameterChanged(kStereo))
        channelCount = GetParameter(kStereo).GetNormalized() >= 0.5f ? 2 : 1;
    if (IsParameterChanged(kConfUpsamp))
        oversampling = GetParameter(kConfUpsamp).GetPlain() > 0.5f;
    bool recompute = false;
    if (IsParameterChanged(kConfAntiAl))
    {
        const bool wasOn = antiAliasing;
        antiAliasing = GetParameter(kConfAntiAl).GetPlain() > 0.5f;
        // While anti-aliasing is off, CurveStage keeps previousInput up to date but not
        // previousAntiderivative, which is therefore stale when the option comes on.
        recompute = antiAliasing && !wasOn;
    }
    if (IsParameterChanged(kDistType))
    {
        curveType = TypeAt(GetParameter(kDistType).GetPlain());
        // The stored antiderivative belongs to the old curve, and a difference taken across two
        // functions would produce a spike.
        recompute = recompute || antiAliasing;
    }

    const float driveDb = PlainWithModulation(GetParameter(kDrive), context, 2) + gainStagingInDb;
    const float gainTarget = OutputGainTarget();
    if (IsResetPending())
    {
        outputGainSmoother.SetValue(gainTarget);
        driveSmoother.SetValue(driveDb);
        // Process ramps from this value, so after a reset the ramp starts at the level for the new
        // drive.
        compensationGain = std::pow(10.0f, multidist::CompensationDb(curveType, driveDb) * 0.05f);
        recompute = recompute || antiAliasing;
    }
    if (recompute)
        RecomputeAntiderivatives();

    driveSmoother.SetTarget(driveDb);
    driveSmoother.ProcessBlock(drive, blockSize);
    outputGainSmoother.SetTarget(gainTarget);
    outputGainSmoother.ProcessBlock(outputGain, blockSize);

    if (IsParameterChanged(kAutoComp))
        compensation = GetParameter(kAutoComp).GetNormalized() > 0.5f;
    return true;
}

void MultiDist::CurveStage(uint32_t channel, float* samples, uint32_t count)
{
    const int32_t type = curveType;
    if (type < 0 || type >= multidist::kCurveTypeCount)
        return;  // unknown types pass the signal
    float& previous = previousInput[channel];
    if (!antiAliasing)
    {
        // The history follows the input, ready for anti-aliasing to be switched on.
        if (count > 0)
            previous = samples[count - 1];
        // Samples are overwritten in place, which is why the last input is saved before this loop.
        for (uint32_t k = 0; k < count; ++k)
            samples[k] = multidist::Curve(type, samples[k]);
        return;
    }
    float& stored = previousAntiderivative[channel];
    for (uint32_t k = 0; k < count; ++k)
    {
        const float x = samples[k];
        const float integral = multidist::Antiderivative(type, x);
        const float difference = x - previous;
        // Puts out the mean of the curve between two inputs: the rise of the antiderivative
        // divided by the step. For type 2 going from 0 to 1 this is (0.75 - 0) / 1 = 0.75, where
        // the curve alone gives 1.
        samples[k] = std::fabs(difference) > kAntiAliasThreshold ? (integral - stored) / difference
                                                                 : multidist::Curve(type, (x + previous) * 0.5f);
        previous = x;
        stored = integral;
    }
}

bool MultiDist::Process(const ProcessContext& context)
{
    const uint32_t frames = std::min(context.sampleCount, blockSize);
    if (frames == 0)
        return true;

    if (compensation)
    {
        // The target belongs to the drive of the last frame, and a straight ramp leads there. From
        // 1.0 to 0.5 over 16 frames the step is -0.03125, so the first frame gets 0.96875.
        const float target = std::pow(10.0f, multidist::CompensationDb(curveType, drive[frames - 1]) * 0.05f);
        const float step = (target - compensationGain) / static_cast<float>(frames);
        float value = compensationGain;
        for (uint32_t k = 0; k < frames; ++k)
        {
            value += step;
            compensationBlock[k] = value;
        }
        // The next block starts from here, which avoids a jump at the boundary. While compensation
        // is off the value stays put, and switching on ramps from it.
        compensationGain = value;
    }

    for (uint32_t i = 0; i < static_cast<uint32_t>(channelCount); ++i)
    {
        const float* input = InputOrNull(context, i);
        float* output = OutputOrNull(context, i);
        if (input == nullptr || output == nullptr)
            continue;
        const float* feedbackReturn = feedback ? InputOrNull(context, i + 3) : nullptr;
        float* feedbackSend = feedback ? OutputOrNull(context, i + 2) : nullptr;

        for (uint32_t k = 0; k < frames; ++k)
            preCurve[k] = input[k] * std::exp(drive[k] * kDbToNeper);
        // The return is added after the drive gain, so the drive does not scale it.
        if (feedbackReturn != nullptr)
            for (uint32_t k = 0; k < frames; ++k)
                preCurve[k] += feedbackReturn[k];

        const uint32_t count = oversampling ? 2 * frames : frames;
        if (oversampling)
            resamplers[i].Upsample(preCurve, curveBuffer, frames);
        else
            std::memcpy(curveBuffer, preCurve, frames * sizeof(float));
        CurveStage(i, curveBuffer, count);
        if (oversampling)
            resamplers[i].Downsample(curveBuffer, output, frames);
        else
            std::memcpy(output, curveBuffer, frames * sizeof(float));

        // Copied before the loops below scale output in place, so neither gain enters the
        // feedback.
        if (feedbackSend != nullptr)
            std::memcpy(feedbackSend, output, frames * sizeof(float));

        if (compensation)
            for (uint32_t k = 0; k < frames; ++k)
                output[k] *= outputGain[k] * compensationBlock[k];
        else
            for (uint32_t k = 0; k < frames; ++k)
                output[k] *= outputGain[k];
    }
    return true;
}

}  // namespace Vellmar::dsp
