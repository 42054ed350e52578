/*
 * Runs a smoothed drive gain, an anti-aliased soft clipper at twice the sample rate, and a wet/dry
 * mix for one or two channels. Prepare must come first, because it sets up the per-sample gain
 * buffers that Process fills and then reads in its channel loop. ApplyParameterChanges turns the
 * stereo and compensation parameters into members that Process uses. Each channel keeps its own
 * filter states and previous sample, while the overload envelope is shared.
 */
#include "engine/fx/waveshaper/Waveshaper.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/wavefolder/OversamplingLowpass.h"
#include "engine/fx/waveshaper/SoftClipKernels.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::dsp {

namespace {

constexpr float kDbToNeper = 0.115129255f;  // ln(10) / 20

using fxio::PlainWithModulation;

float DbToGain(float db) { return std::pow(10.0f, db * 0.05f); }

}  // namespace

Waveshaper::Waveshaper() : UnitModule("Waveshaper", 4, 2, ParameterNameList(WaveshaperParamNames))
{
    GetParameter(kStereo).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kOverload).MarkWrittenByEngine();
}

Waveshaper::~Waveshaper() = default;

// The block size is raised to at least 1, so that the buffers and the smoother segments are never
// set up for zero samples.
void Waveshaper::Prepare(float sampleRate, uint32_t blockSize_)
{
    blockSize = std::max(blockSize_, 1u);
    AllocateBlockBuffers(blockSize, storage, driveGain, wet, outputGain, compensationGain);
    for (SmootherInterpLPF* smoother : {&driveSmoother, &wetSmoother, &outputGainSmoother})
    {
        smoother->SetSampleRate(sampleRate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(blockSize));
        smoother->UpdateCoefficients();
    }
    // With these coefficients the envelope settles at the level of a constant input, with a time
    // constant of about 1 / g samples: 48000 / 50 = 960 at 48 kHz.
    const float g = std::tan(50.0f / sampleRate);
    envelopeB = g / (1.0f + g);
    envelopeA1 = (g - 1.0f) / (1.0f + g);
}

void Waveshaper::ClearChannels()
{
    channels = {};
    envelopeState = 0.0f;
}

void Waveshaper::ResetState(bool)
{
    ClearChannels();
    driveSmoother.SetValue(DbToGain(GetParameter(kDrive).GetPlain()));
    outputGainSmoother.SetValue(DbToGain(GetParameter(kOutGain).GetPlain()));
    wetSmoother.SetValue(GetParameter(kWet).GetPlain());
    SetParameterNormalized(kOverload, 0.0f);
}

bool Waveshaper::ApplyParameterChanges(const ProcessContext&)
{
    if (IsParameterChanged(kStereo))
    {
        // The clamp keeps the count within the two entries of the channel array. Clearing on a
        // change stops a channel that was idle from resuming with old filter states.
        channelCount = std::clamp(static_cast<int32_t>(GetParameter(kStereo).GetPlain()) + 1, 1, 2);
        ClearChannels();
    }
    if (IsParameterChanged(kAutoComp))
        compensation = GetParameter(kAutoComp).GetNormalized() > 0.5f;
    return true;
}

bool Waveshaper::Process(const ProcessContext& context)
{
    // The gain buffers hold blockSize values, so a longer context is cut to that length. The
    // smoothers still run over blockSize, the segment count they were given in Prepare.
    const uint32_t frames = std::min(context.sampleCount, blockSize);

    driveSmoother.SetTarget(DbToGain(PlainWithModulation(GetParameter(kDrive), context, 3)));
    driveSmoother.ProcessBlock(driveGain, blockSize);

    // Worked out per sample from the smoothed drive, so the compensation follows a drive change
    // without steps of its own. At 0 dB it is -2.94 dB, a gain of about 0.713.
    if (compensation)
        for (uint32_t k = 0; k < frames; ++k)
            compensationGain[k] = std::exp(softclip::CompensationDb(20.0f * std::log10(driveGain[k])) * kDbToNeper);
    else
        std::fill_n(compensationGain, frames, 1.0f);

    wetSmoother.SetTarget(PlainWithModulation(GetParameter(kWet), context, 2));
    wetSmoother.ProcessBlock(wet, blockSize);
    outputGainSmoother.SetTarget(DbToGain(GetParameter(kOutGain).GetPlain()));
    outputGainSmoother.ProcessBlock(outputGain, blockSize);

    for (uint32_t i = 0; i < static_cast<uint32_t>(channelCount); ++i)
    {
        const float* input = InputOrNull(context, i);
        float* output = OutputOrNull(context, i);
        // An unconnected channel is skipped without ending the loop, so the other one is still
        // processed.
        if (input == nullptr || output == nullptr)
            continue;
        ChannelState& state = channels[i];
        for (uint32_t k = 0; k < frames; ++k)
        {
            const float x = input[k];
            const float u = driveGain[k] * x;
            envelope = envelopeB * std::fabs(u) + envelopeState;
            envelopeState = envelope * envelopeB - envelope * envelopeA1;

            // Two passes per input sample: the first feeds the sample, the second a zero, and the
            // lowpass interpolates between them. The previous value is therefore the last one at
            // the doubled rate, not the last input.
            const float up0 = OversamplingLowpass::Step(u, OversamplingLowpass::kUpsamplingB, state.up);
            const float shaped0 = softclip::AntiAliased(up0, state.previous);
            state.previous = up0;
            const float y = OversamplingLowpass::Step(shaped0, OversamplingLowpass::kDownsamplingB, state.down);

            const float up1 = OversamplingLowpass::Step(0.0f, OversamplingLowpass::kUpsamplingB, state.up);
            const float shaped1 = softclip::AntiAliased(up1, state.previous);
            state.previous = up1;
            // The result is dropped because one of two samples is kept, but the call must stay: it
            // advances the filter state for the next input.
            OversamplingLowpass::Step(shaped1, OversamplingLowpass::kDownsamplingB, state.down);

            // The gains act on the wet part alone, so with wet at 0 the output is exactly x.
            output[k] = wet[k] * y * outputGain[k] * compensationGain[k] + (1.0f - wet[k]) * x;
        }
        // Reflects the envelope after the channel's last frame, so a short peak earlier in the
        // block may not show.
        SetParameterNormalized(kOverload, envelope > 0.25f ? 1.0f : 0.0f);
    }
    return true;
}

}  // namespace Vellmar::dsp
