/*
 * Runs audio through one circuit with a separate state per channel and blends the result with the
 * dry signal. ApplyParameterChanges caches the channel count and the input gain with its inverse;
 * Process then advances the four smoothed controls by one step, hands changed drive or tone values
 * to the circuit, and renders the block with constant gains. The input envelope carries over
 * between blocks and feeds the indicator written at the end of Process.
 */
#include "engine/fx/overdrive/OverdrivePedal.h"

#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::dsp {

namespace {

using fxio::PlainWithModulation;

}  // namespace

OverdrivePedal::OverdrivePedal() : UnitModule("Dravo", 6, 2, ParameterNameList(OverdrivePedalParamNames))
{
    GetParameter(kStereo).SetNormalized(1.0f);
    GetParameter(kInGainCompensated).SetMapping(1, -40.0f, 40.0f, 1.0f, 0.5f, false);
    GetParameter(kInGainCompensated).SetPlain(0.0f);
    GetParameter(kClippingLED).MarkWrittenByEngine();
}

OverdrivePedal::~OverdrivePedal() = default;

void OverdrivePedal::Prepare(float sampleRate, uint32_t blockSize)
{
    circuit.Prepare(sampleRate);
    // One-pole follower with a 0.2 s time constant: at 48 kHz lambda is about 0.000104, and a
    // constant input is 99.3 % reached after one second.
    lambda = 1.0f - std::exp(-5.0f / sampleRate);
    for (SmootherLPF& smoother : smoothers)
    {
        smoother.SetSampleRate(sampleRate);
        // Next runs once per block, so one step has to cover blockSize samples; the maximum keeps
        // a zero block size from giving zero steps.
        smoother.SetStepsPerCall(std::max(blockSize, 1u));
        smoother.UpdateCoefficients();
    }
}

void OverdrivePedal::ResetState(bool)
{
    circuit.SetDrive(0.0f);
    circuit.SetTone(0.0f);
    states = {};
    envelope = 0.0f;
    // Relies on kDryWet to kLevel being consecutive and in smoother order.
    for (uint32_t i = 0; i < kSmoothedCount; ++i)
        smoothers[i].SetValue(GetParameter(kDryWet + i).GetPlain());
    SetParameterNormalized(kClippingLED, 0.0f);
}

bool OverdrivePedal::ApplyParameterChanges(const ProcessContext&)
{
    if (IsParameterChanged(kStereo))
        channelCount = GetParameter(kStereo).GetNormalized() >= 0.5f ? 2 : 1;
    if (IsParameterChanged(kInGainCompensated))
    {
        inputGain = std::pow(10.0f, GetParameter(kInGainCompensated).GetPlain() * 0.05f);
        inverseInputGain = 1.0f / inputGain;
    }
    return true;
}

bool OverdrivePedal::Process(const ProcessContext& context)
{
    std::array<float, kSmoothedCount> values{};
    for (uint32_t i = 0; i < kSmoothedCount; ++i)
    {
        smoothers[i].SetTarget(PlainWithModulation(GetParameter(kDryWet + i), context, 2 + i));
        values[i] = smoothers[i].Next();
    }
    const float dryWet = values[0];
    const float drive = values[1];
    const float tone = values[2];
    const float level = values[3];

    // The exact comparison skips the coefficient work once the smoother has settled.
    if (drive != circuit.GetDrive())
        circuit.SetDrive(drive);
    if (tone != circuit.GetTone())
        circuit.SetTone(tone);

    // At +40 dB the circuit input is multiplied by 100 and the wet path by 0.01; the dry path sees
    // neither.
    const float wetGain = level * 0.9783966f * dryWet * inverseInputGain;
    const float dryGain = 1.0f - dryWet;
    const uint32_t frames = context.sampleCount;
    const float* const inputs[2] = {InputOrNull(context, 0), InputOrNull(context, 1)};
    float* const outputs[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    if (channelCount == 2 && inputs[0] != nullptr && inputs[1] != nullptr && outputs[0] != nullptr &&
        outputs[1] != nullptr)
    {
        // Has to come before ProcessPair, which overwrites input 0 when the block is processed in
        // place.
        for (uint32_t k = 0; k < frames; ++k)
            envelope += (std::fabs(inputs[0][k]) - envelope) * lambda;
        circuit.ProcessPair(states[0], states[1], inputs, outputs, frames, inputGain, wetGain, dryGain);
        SetClipIndicator();
        return true;
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(channelCount); ++i)
    {
        const float* input = InputOrNull(context, i);
        float* output = OutputOrNull(context, i);
        if (input == nullptr || output == nullptr)
            continue;
        OverdriveCircuit::State& state = states[i];
        for (uint32_t k = 0; k < frames; ++k)
        {
            const float x = input[k];
            if (i == 0)
                envelope += (std::fabs(x) - envelope) * lambda;
            const float z = circuit.Process(state, x, inputGain);
            output[k] = z * wetGain + dryGain * x;
        }
    }

    SetClipIndicator();
    return true;
}

void OverdrivePedal::SetClipIndicator()
{
    // Drive 1 with an envelope of 0.1 gives about 0.306; a product of 0.0032 or less shows 0, and
    // from 0.32 up it shows 1.
    const float led = GetParameter(kDrive).GetNormalized() * envelope * 3.1565657f - 0.010101011f;
    SetParameterNormalized(kClippingLED, std::clamp(led, 0.0f, 1.0f));
}

}  // namespace Vellmar::dsp
