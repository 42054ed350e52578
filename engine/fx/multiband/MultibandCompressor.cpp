/*
 * Turns one block of audio into a compressed block: input gain ramp, three-band split, one
 * compressor per band, sum and output gain ramp. ApplyParameterChanges comes first in each block,
 * as it fills both ramps and sets the flags and gains that Process reads. The children take their
 * settings through their own parameters, written here before they run, and Process hands them
 * contexts that point at the buffers made in Prepare. The bands are keyed by the signal before the
 * split, raised by a compensation gain that the last step takes out again.
 */
#include "engine/fx/multiband/MultibandCompressor.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/dynamics/DynamicsParameters.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace Vellmar::dsp {

namespace {

// The name table needs one entry per value of the Parameter enum, in the same order, because Own()
// turns an index into a list position by subtracting kLowOnOff: 77 reads entry 0 and 90 reads
// entry 13.
std::vector<ModuleParam> MakeOwnParameters()
{
    std::vector<ModuleParam> list;
    list.reserve(MultibandCompressorParamNames.size());
    for (std::string_view name : MultibandCompressorParamNames)
        list.emplace_back(std::string(name));
    return list;
}

}  // namespace

// The child order fixes the parameter offsets and must match the getters: splitter, low, mid,
// high. The band names become part of the parameter names, as in
// MultibandCompressor_CompressorLow_BelowEnabled.
MultibandCompressor::MultibandCompressor(std::string name)
    : ModuleContainer(std::piecewise_construct, std::move(name), kInputChannels, kOutputChannels, MakeOwnParameters(),
                      std::tuple<>(), std::make_tuple(std::string("CompressorLow")),
                      std::make_tuple(std::string("CompressorMid")), std::make_tuple(std::string("CompressorHigh")))
{
    // These switches get no value and start at 0. A new compressor therefore runs the mid band
    // alone, once the first ApplyParameterChanges has copied the 0 into lowOn and highOn, which
    // are built as true.
    for (uint32_t index : {kLowOnOff, kHighOnOff, kRMS})
        SetParameterSteps(index, 2.0f, 0.0f, 1.0f);
    // The range goes in before the value, since the plain value is given in that range's units.
    Own(kKneeWidth).SetMapping(kLinearKind, 0.0f, 30.0f, 1.0f, 0.5f, false);
    SetParameterPlain(kKneeWidth, 20.0f);
    Own(kOutput).SetMapping(kLinearKind, -24.0f, 24.0f, 1.0f, 0.5f, false);
    SetParameterPlain(kOutput, 0.0f);
    Own(kTime).SetMapping(kExponentialKind, 10.0f, 1000.0f, 4.6f, 0.5f, false);
    SetParameterPlain(kTime, 100.0f);
    Own(kAmount).SetMapping(kLinearKind, 0.0f, 100.0f, 1.0f, 0.5f, false);
    SetParameterPlain(kAmount, 100.0f);
    SetParameterSteps(kStereo, 2.0f, 0.0f, 1.0f);
    SetParameterNormalized(kStereo, 1.0f);
    SetParameterSteps(kStereoLinked, 2.0f, 0.0f, 1.0f);
    SetParameterNormalized(kStereoLinked, 0.0f);
    // Attack, Release and Input get a range but no value, so they start at its lower end: 0.2, 0.1
    // and -24 dB.
    Own(kAttack).SetMapping(kExponentialKind, 0.2f, 50.0f, 8.23f, 0.5f, false);
    Own(kRelease).SetMapping(kExponentialKind, 0.1f, 20.0f, 6.1f, 0.5f, false);
    Own(kInput).SetMapping(kLinearKind, -24.0f, 24.0f, 1.0f, 0.5f, false);
    ForEachBand([](CompressorUpDown& band) { band.SetParameterPlain(CompressorUpDown::kInputGain, 0.0f); });
    SetParameterSteps(kMode, 2.0f, 0.0f, 1.0f);
    GetSplitter().SetParameterNormalized(MultibandSplitter::kStereo, 1.0f);

    struct EnvelopeTimes
    {
        CompressorUpDown* band;
        float attackMs;
        float releaseMs;
    };
    // Lower bands get slower envelopes: a low tone has long periods, and a follower quicker than
    // those would trace the waveform itself.
    for (const EnvelopeTimes& times : {EnvelopeTimes{&GetLowBand(), 50.0f, 280.0f},
                                       EnvelopeTimes{&GetMidBand(), 22.0f, 280.0f},
                                       EnvelopeTimes{&GetHighBand(), 14.0f, 130.0f}})
    {
        times.band->SetParameterPlain(CompressorUpDown::kEnvFollowerAttack, times.attackMs);
        times.band->SetParameterPlain(CompressorUpDown::kEnvFollowerRelease, times.releaseMs);
    }
    ForEachBand([](CompressorUpDown& band) { band.SetFloorCoefficients(-36.2f, -29.1f, -76.2f); });
    Own(kConfInGainCompensated).SetMapping(kLinearKind, -36.0f, 36.0f, 1.0f, 0.5f, false);
    SetParameterPlain(kConfInGainCompensated, 0.0f);
}

MultibandCompressor::~MultibandCompressor() = default;

// The block pointers are null until this has run, and a block may not hold more than blockSize
// samples, because Process writes sampleCount values into each buffer.
void MultibandCompressor::Prepare(float sampleRate, uint32_t blockSize)
{
    AllocateBlockBuffers(blockSize, scratch, splitLowLeft, splitLowRight, splitMidLeft, splitMidRight, splitHighLeft,
                         splitHighRight, bandLowLeft, bandLowRight, bandMidLeft, bandMidRight, bandHighLeft,
                         bandHighRight, outputRamp, inputRamp, preSplitLeft, preSplitRight, silence);
    for (SmootherInterpLPF* smoother : {&outputGainSmoother, &inputGainSmoother})
    {
        smoother->SetStepsPerCall(1);
        smoother->SetSampleRate(sampleRate);
        smoother->UpdateCoefficients();
        smoother->SetSegments(static_cast<int32_t>(blockSize));
    }
}

// The result is in the parameter's own units. The modulation offset counts in parts of the range:
// 0.25 on Output, which spans 48 dB, adds 12 dB.
float MultibandCompressor::ModulatedOwn(uint32_t index, const ProcessContext& context, uint32_t input)
{
    return fxio::PlainWithModulation(Own(index), context, input);
}

bool MultibandCompressor::ApplyParameterChanges(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    const float output = ModulatedOwn(kOutput, context, kOutputModulationInput);
    const float input = ModulatedOwn(kInput, context, kInputModulationInput);
    // After a reset the smoothers start at the gains not yet scaled by Amount, then glide to the
    // scaled targets set below. With Amount 0, Input -24 dB and Output 12 dB, the level starts
    // near -12 dB and ends at 0 dB.
    if (IsResetPending())
    {
        outputGainSmoother.SetValue(std::pow(10.0f, output * 0.05f));
        inputGainSmoother.SetValue(std::pow(10.0f, input * 0.05f));
    }
    // Mode 0 keeps the part of each band that works below the threshold; mode 1 turns it off.
    if (OwnChanged(kMode))
    {
        const auto mode = static_cast<int32_t>(Own(kMode).GetPlain());
        const float belowEnabled = mode == 0 ? 1.0f : 0.0f;
        ForEachBand([&](CompressorUpDown& band) { band.SetParameterNormalized(CompressorUpDown::kBelowEnabled, belowEnabled); });
    }
    // The flag, the channel count and the splitter change together, so the loops in Process cover
    // just the channels that the splitter is set to deliver.
    if (OwnChanged(kStereo))
    {
        const float value = Own(kStereo).GetPlain();
        stereo = value > 0.5f;
        channelCount = stereo ? 2u : 1u;
        GetSplitter().SetParameterNormalized(MultibandSplitter::kStereo, value);
    }
    if (OwnChanged(kStereoLinked))
    {
        const float value = Own(kStereoLinked).GetPlain();
        ForEachBand([&](CompressorUpDown& band) { band.SetParameterNormalized(CompressorUpDown::kStereoMode, value); });
    }
    if (OwnChanged(kRMS))
    {
        const float value = Own(kRMS).GetPlain();
        ForEachBand([&](CompressorUpDown& band) { band.SetParameterNormalized(CompressorUpDown::kRMS, value); });
    }
    if (OwnChanged(kKneeWidth))
    {
        const float value = Own(kKneeWidth).GetPlain();
        ForEachBand([&](CompressorUpDown& band) { band.SetParameterPlain(CompressorUpDown::kKneeWidth, value); });
    }
    if (OwnChanged(kTime))
    {
        const float value = Own(kTime).GetPlain();
        ForEachBand([&](CompressorUpDown& band) { band.SetParameterPlain(CompressorUpDown::kTime, value); });
    }
    if (OwnChanged(kLowOnOff))
    {
        const float value = Own(kLowOnOff).GetPlain();
        lowOn = value > 0.5f;
        GetSplitter().SetParameterNormalized(MultibandSplitter::kLowOn, value);
        // The reset follows a change in either direction. A band that is switched off no longer
        // runs, so without this its level readout and smoother state would keep their last values
        // and return when it is switched on.
        GetLowBand().Reset(false);
    }
    if (OwnChanged(kHighOnOff))
    {
        const float value = Own(kHighOnOff).GetPlain();
        highOn = value > 0.5f;
        GetSplitter().SetParameterNormalized(MultibandSplitter::kHighOn, value);
        GetHighBand().Reset(false);
    }
    if (OwnChanged(kConfInGainCompensated))
    {
        // The two gains are reciprocal: 12 dB gives about 3.98 and 0.251. Both members start at 0,
        // so the output stays silent until this branch has run once.
        const float g = std::pow(10.0f, Own(kConfInGainCompensated).GetPlain() * 0.05f);
        compensationGain = g;
        inverseCompensationGain = 1.0f / g;
    }

    // Amount, Attack and Release are copied every block without a change test, because their
    // modulation can move while the parameter itself stands still.
    const float amount = ModulatedOwn(kAmount, context, kAmountModulationInput);
    ForEachBand([&](CompressorUpDown& band) { band.SetParameterPlain(CompressorUpDown::kAmount, amount); });
    // Amount scales the decibels, not the linear gain, so 0 % means a gain of exactly 1. Input -24
    // dB at 50 % becomes -12 dB, a gain of about 0.251.
    const float scale = amount * 0.01f;
    outputGainSmoother.SetTarget(std::pow(10.0f, output * scale * 0.05f));
    outputGainSmoother.ProcessBlock(outputRamp, n);
    inputGainSmoother.SetTarget(std::pow(10.0f, input * scale * 0.05f));
    inputGainSmoother.ProcessBlock(inputRamp, n);

    const float attack = ModulatedOwn(kAttack, context, kAttackModulationInput);
    ForEachBand([&](CompressorUpDown& band) { band.SetParameterPlain(CompressorUpDown::kAttack, attack); });
    const float release = ModulatedOwn(kRelease, context, kReleaseModulationInput);
    ForEachBand([&](CompressorUpDown& band) { band.SetParameterPlain(CompressorUpDown::kRelease, release); });
    return true;
}

// Input slots 2 and 3 carry the unsplit signal that keys the band. The modulation pointer may be
// null, and the right input is null in mono.
bool MultibandCompressor::RunBand(CompressorUpDown& band, float* left, float* right, float* modulation, float* outLeft,
                                  float* outRight, const ProcessContext& context)
{
    float* inputs[5] = {left, stereo ? right : nullptr, preSplitLeft, preSplitRight, modulation};
    float* outputs[2] = {outLeft, outRight};
    // The copy keeps the block's other settings, such as the sample count. Its channel tables are
    // local arrays, so the child context is valid for this call only.
    ProcessContext child = context;
    child.inputs = inputs;
    child.inputCount = 5;
    child.outputs = outputs;
    child.outputCount = 2;
    const bool result = RunModule(band, child);
    // A band set to compute its gain only writes the gain signal (up to +48 dB of input
    // and output gain as a constant): the band's audio is that gain times its input.
    if (band.IsOnlyComputeGain())
        for (uint32_t c = 0; c < channelCount; ++c)
        {
            float* out = outputs[c];
            const float* in = inputs[c];
            if (out == nullptr)
                continue;
            // The gain in the output buffer is replaced by gain times input. An absent input
            // counts as 0, so the bare gain can't get through as sound.
            for (uint32_t i = 0; i < context.sampleCount; ++i)
                out[i] *= in != nullptr ? in[i] : 0.0f;
        }
    return result;
}

bool MultibandCompressor::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    float* const preSplit[2] = {preSplitLeft, preSplitRight};
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        const float* in = InputOrNull(context, c);
        // The silence buffer is shared by both channels and must stay zero, so nothing may write
        // to it.
        if (in == nullptr)
            in = silence;
        const float gain = compensationGain;
        for (uint32_t i = 0; i < n; ++i)
            preSplit[c][i] = inputRamp[i] * in[i] * gain;
    }

    {
        float* inputs[2] = {preSplitLeft, preSplitRight};
        float* outputs[6] = {splitLowLeft, splitLowRight, splitMidLeft, splitMidRight, splitHighLeft, splitHighRight};
        ProcessContext child = context;
        child.inputs = inputs;
        child.inputCount = 2;
        child.outputs = outputs;
        child.outputCount = 6;
        RunModule(GetSplitter(), child);
    }

    float* const bandLow[2] = {bandLowLeft, bandLowRight};
    float* const bandHigh[2] = {bandHighLeft, bandHighRight};
    // A switched-off band is cleared rather than skipped, since the sum below reads all three
    // bands and would otherwise repeat old samples.
    if (lowOn)
        RunBand(GetLowBand(), splitLowLeft, splitLowRight, InputOrNull(context, kBandModulationInput), bandLowLeft,
                bandLowRight, context);
    else
        for (uint32_t c = 0; c < channelCount; ++c)
            std::memset(bandLow[c], 0, n * sizeof(float));
    RunBand(GetMidBand(), splitMidLeft, splitMidRight, InputOrNull(context, kBandModulationInput + 1), bandMidLeft,
            bandMidRight, context);
    if (highOn)
        RunBand(GetHighBand(), splitHighLeft, splitHighRight, InputOrNull(context, kBandModulationInput + 2),
                bandHighLeft, bandHighRight, context);
    else
        for (uint32_t c = 0; c < channelCount; ++c)
            std::memset(bandHigh[c], 0, n * sizeof(float));

    const float* const bandMid[2] = {bandMidLeft, bandMidRight};
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        // In mono the second output is left untouched. No input is read from here on, as the sum
        // uses internal buffers alone.
        float* out = OutputOrNull(context, c);
        if (out == nullptr)
            continue;
        // Taking the compensation out after the bands leaves the level as it was, while the bands
        // have detected the shifted one.
        const float inverse = inverseCompensationGain;
        for (uint32_t i = 0; i < n; ++i)
            out[i] = (bandMid[c][i] + bandLow[c][i] + bandHigh[c][i]) * outputRamp[i] * inverse;
    }
    return true;
}

}  // namespace Vellmar::dsp
