/*
 * Makes a chorus by sending each of two channels through a filtered and biased delay line whose
 * clock an LFO sweeps. ApplyParameterChanges turns the parameters into the clock constants k1 and
 * k2, the gains and the settings of the child LFO, and Process relies on them. Process runs the
 * LFO, then the mix gains, then renders both wet channels into scratch blocks, and only after that
 * writes an output. Prepare has to succeed before this path is taken; until then the input is
 * copied through. Both channels draw their noise from one random state.
 */
#include "engine/fx/ensemble/EnsembleChorus.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kOutputScale = 1.15f;
constexpr double kCentreDelayMs = 3.2930934;
constexpr double kShortestDelayMs = 0.1;
constexpr double kLongestDelayMs = 100.0;
// Divided by a delay in ms and multiplied by the stage count, this gives the clock in Hz: 512
// stages in 3.293 ms need about 155.5 kHz.
constexpr double kTicksPerMsFactor = 999.99994;

// Fixed settings of modes 0 to 2: LFO rate (Hz), waveform, stereo spread (degrees) and the
// clock figures m and o of the shortest and longest delay.
struct PresetMode
{
    float rateHz;
    float waveform;
    float spreadDegrees;
    // Clock rates in Hz for a line of 128 stages. The delay in seconds is 128 / m at the short end
    // and 128 / o at the long end: 128 / 119030 is 1.075 ms and 128 / 23227 is 5.511 ms.
    double m;
    double o;
};
constexpr PresetMode kPresetModes[3] = {
    {0.40896f, 1.0f, 180.0f, 119030.0, 23227.0},
    {0.74727f, 1.0f, 180.0f, 119030.0, 23227.0},
    {8.016f, 0.0f, 0.0f, 42446.0, 36846.0},
};

std::vector<ModuleParam> MakeParameters()
{
    // The order of the entries is the parameter numbering: entry k answers to the header's index
    // 25 + k, so an entry moved or inserted here shifts the ones after it away from the enum.
    const auto name = [](size_t k) { return std::string(EnsembleChorusParamNames[k]); };
    std::vector<ModuleParam> parameters;
    parameters.reserve(EnsembleChorusParamNames.size());
    parameters.emplace_back(name(0), 4.0f, 0.0f, 1.0f);
    parameters.emplace_back(name(1), kLinearKind, 0.0f, 1.0f, 0.0f);
    parameters.emplace_back(name(2), kExponentialKind, 0.05f, 15.0f, 4.0f);
    parameters.emplace_back(name(3), 2.0f, 0.0f, 1.0f);
    parameters.emplace_back(name(4), static_cast<float>(ChorusSyncedLengths.size()), 0.0f, 1.0f);
    parameters.emplace_back(name(5), kExponentialKind, 0.0f, 10.0f, 3.0f);
    parameters.emplace_back(name(6), kExponentialKind, 0.0f, 180.0f, 2.2f);
    parameters.emplace_back(name(7), kLinearKind, -60.0f, 60.0f, 0.0f);
    parameters.emplace_back(name(8), 2.0f, 0.0f, 1.0f);
    parameters.emplace_back(name(9), kLinearKind, 0.0f, 1.0f, 0.0f);
    parameters.emplace_back(name(10), kLinearKind, 0.0f, 1.0f, 0.0f);
    parameters.emplace_back(name(11), kLinearKind, 1.0f, 10.0f, 0.0f);
    parameters[2].SetPlain(0.4038f);
    parameters[5].SetPlain(4.435f);
    // The lower bound, normalized 0, is what ApplyParameterChanges takes as noise off.
    parameters[7].SetPlain(-60.0f);
    parameters[11].SetPlain(1.0f);
    return parameters;
}

// Scales a 32-bit draw to -1..1: 0 gives -1 and 2^31 gives 0.
float NextNoise(uint32_t& state) { return static_cast<float>(XorShift32(state)) * 0x1p-32f * 2.0f - 1.0f; }

}  // namespace

// A seed of 0 is replaced by 1, because an xorshift generator that starts at 0 stays at 0. The
// assert reports a stage count of 0 in debug builds, and the max keeps at least one stage in the
// others.
EnsembleChorus::EnsembleChorus(bool randomPhase, uint32_t stages, uint32_t seed)
    : ModuleContainer<LFO>("EnsembleChorus", kInputCount, 2, MakeParameters()),
      stageCount(std::max<uint32_t>(stages, 1)),
      randomState(seed != 0 ? seed : 1)
{
    assert(stages > 0);
    LFO& lfo = GetLFO();
    // The range is widened before the rate is set, so that the value is stored in the mapping it
    // will later be read with.
    lfo.SetParameterMapping(IGenerator::kRateUnSynced, kLinearKind, 0.0f, 100.0f, 0.0f, 0.0f, false);
    lfo.SetParameterPlain(IGenerator::kRateUnSynced, presetRate);
    lfo.SetParameterPlain(LFO::kStereoSpread, 180.0f);
    lfo.SetParameterPlain(LFO::kWaveform, 1.0f);
    lfo.SetParameterPlain(LFO::kStereo, 1.0f);
    float phase = 0.0f;
    // 45 x 2^-29 equals 360 x 2^-32, so the whole 32-bit range spans one turn: a draw of 2^31
    // gives 180 degrees. The draw advances the state the noise uses later, so with the same seed
    // the noise differs between a random and a fixed start phase.
    if (randomPhase)
        phase = static_cast<float>(std::fmod(static_cast<double>(XorShift32(randomState)) * 45.0 * 0x1p-29, 360.0));
    lfo.SetParameterPlain(IGenerator::kPhaseInit, phase);
    lfo.SetRateTables(ChorusSyncedLengths);
    for (Channel& channel : channels)
        channel.line.Resize(stageCount);
}

EnsembleChorus::~EnsembleChorus() = default;

// Assigns newly designed sections to both channels. ResetState calls this too, as its way of
// clearing the filters, so a filter added to Channel has to be designed here to be cleared as
// well. The high-pass arguments are r / (pi f) and the one-pole low-pass arguments tan(pi f / r),
// e.g. tan(12566.371 / 48000) = 0.268 for 4 kHz.
void EnsembleChorus::DesignFilters()
{
    const float r = sampleRate;
    for (Channel& channel : channels) {
        channel.inputHighPass = DesignBbdHighPass(r * 0.022259430959820747f);
        channel.inputLowPass = DesignBilinearLowPass<4>(
            0.9992352916103167,
            {4.309848713808456e-5, 8.699535371444339e-10, 1.053822803240835e-14, 5.875199526718142e-20},
            59690.26207923889, r);
        channel.inputSmoothing = DesignBbdLowPass(std::tan(22726.281f / r));
        channel.outputHighPass = DesignBbdHighPass(r * 0.04390481114387512f);
        channel.outputLowPass = DesignBilinearLowPass<5>(
            0.8862673237310055,
            {5.029699235399508e-5, 1.192873811356072e-9, 1.624648773043822e-14, 1.306339604984537e-19,
             3.189219180616161e-25},
            62831.854820251465, r);
        channel.outputSmoothing = DesignBbdLowPass(std::tan(12566.371f / r));
        channel.noiseBandPass = DesignBbdNoiseBandPass(67858.41f / r, 0.32258067f);
    }
}

void EnsembleChorus::Prepare(float rate, uint32_t blockSize_)
{
    // Dropped first, so that a failed call after a good one also ends in pass-through. The negated
    // comparison below catches a NaN rate along with 0 and negative ones.
    prepared = false;
    if (!(rate > 0.0f) || !std::isfinite(rate) || blockSize_ == 0)
        return;
    sampleRate = rate;
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, blockStorage, lfoBlocks, wetBlocks, wetGain, dryGain, silence);
    DesignFilters();
    // White noise spreads its power up to half the sample rate, so an amplitude that grows with
    // the root of the rate keeps the density per Hz constant. At 44100 Hz this is 2 x 210 x
    // 1.9047619e-6 = 0.0008.
    noiseLevel = 2.0f * std::sqrt(rate) * 1.9047619e-6f;
    wetSmoother.SetSampleRate(rate);
    wetSmoother.SetStepsPerCall(1);
    wetSmoother.SetSegments(static_cast<int32_t>(blockSize));
    wetSmoother.UpdateCoefficients();
    prepared = true;
}

void EnsembleChorus::ResetState(bool)
{
    if (!prepared)
        return;
    DesignFilters();
    // The value that silent input writes into the line: the distortion turns 0 into distA, and the
    // bias is then subtracted. RenderChannel removes the same offset on reading, so a cleared line
    // reads as 0 and does not start with a jump of about 7. The parameter is read directly, since
    // the distA member may not have been updated yet.
    const float idle = GetOwnParameter(kDistA - GetChildParameterTotal()).GetPlain() - kIdleLevel;
    for (Channel& channel : channels)
        channel.line.Fill(idle);
    depthRecompute = true;
    gainsAtRest = false;
}

// Spreads the sweep evenly about the centre delay, then moves both ends up together if the lower
// one falls below 0.1 ms, which keeps the sweep's width. Depth 10 gives -1.707 to 8.293 ms,
// shifted by 1.807 to 0.1 to 10.1 ms; depth 4.435 needs no shift and gives 1.076 to 5.511 ms.
// Depth 0 makes k2 zero, a constant delay.
void EnsembleChorus::UpdateManualDepth(const ProcessContext& context, bool depthConnected)
{
    ModuleParam& depth = GetOwnParameter(kDepthMs - GetChildParameterTotal());
    const float depthMs = depthConnected ? depth.GetPlainWithOffset(context.inputs[kDepthModInput][0]) : depth.GetPlain();
    const double d = static_cast<double>(depthMs) * 0.5;
    const double lo = kCentreDelayMs - d;
    const double shift = std::min(std::max(kShortestDelayMs - lo, 0.0), kLongestDelayMs);
    const double shortest = std::clamp(lo + shift, kShortestDelayMs, kLongestDelayMs);
    const double longest = std::clamp(kCentreDelayMs + d + shift, kShortestDelayMs, kLongestDelayMs);
    const double n = static_cast<double>(stageCount);
    k1 = 1.0 / ((kTicksPerMsFactor / shortest) * n);
    k2 = 1.0 / ((kTicksPerMsFactor / longest) * n) - k1;
}

bool EnsembleChorus::ApplyParameterChanges(const ProcessContext& context)
{
    const uint32_t own = GetChildParameterTotal();
    const auto changed = [&](uint32_t index) { return IsOwnParameterChanged(index - own); };
    const auto parameter = [&](uint32_t index) -> ModuleParam& { return GetOwnParameter(index - own); };
    const bool depthConnected = fxio::ConnectedInput(context, kDepthModInput) != nullptr;
    LFO& lfo = GetLFO();

    const bool modeChanged = changed(kModeSelector);
    if (modeChanged || changed(kRateHz) || changed(kDepthMs) || changed(kManLFOPhase) || changed(kMidiSync) ||
        changed(kRateSync) || depthConnected || depthRecompute) {
        // The clamp also keeps the index into kPresetModes within 0 to 2 once mode 3 has been
        // split off.
        mode = static_cast<int32_t>(std::clamp(std::trunc(parameter(kModeSelector).GetPlain()), 0.0f, 3.0f));
        if (mode == 3) {
            lfo.SetParameterPlain(LFO::kStereoSpread, parameter(kManLFOPhase).GetPlain());
            lfo.SetParameterPlain(LFO::kWaveform, 1.0f);
            if (modeChanged || changed(kRateHz) || changed(kMidiSync) || changed(kRateSync)) {
                if (parameter(kMidiSync).GetNormalized() >= 0.5f) {
                    lfo.SetParameterNormalized(IGenerator::kMidiSync, 1.0f);
                    lfo.SetParameterPlain(IGenerator::kRateSynced, parameter(kRateSync).GetPlain());
                } else {
                    lfo.SetParameterNormalized(IGenerator::kMidiSync, 0.0f);
                    lfo.SetParameterPlain(IGenerator::kRateUnSynced, parameter(kRateHz).GetPlain());
                }
            }
            // A connected modulation input can move without any parameter change, so it alone is
            // reason enough to recompute. The LFO rate above is left untouched in that case.
            if (modeChanged || changed(kDepthMs) || depthConnected || depthRecompute)
                UpdateManualDepth(context, depthConnected);
        } else {
            const PresetMode& preset = kPresetModes[mode];
            lfo.SetParameterNormalized(IGenerator::kMidiSync, 0.0f);
            lfo.SetParameterPlain(LFO::kWaveform, preset.waveform);
            lfo.SetParameterPlain(LFO::kStereoSpread, preset.spreadDegrees);
            // The preset clocks are given for 128 stages and scale with the line's length, which
            // keeps the delay the same. With 512 stages n is 4, k1 is 1 / 476120 s, and 512 such
            // ticks last 1.075 ms.
            const double n = static_cast<double>(stageCount) * 0.0078125;
            k1 = 1.0 / (n * preset.m);
            k2 = 1.0 / (n * preset.o) - k1;
            presetRate = preset.rateHz;
            lfo.SetParameterPlain(IGenerator::kRateUnSynced, presetRate);
        }
    }
    // Stays set for one block after the modulation input is disconnected, so that the depth is
    // computed once more without the last offset.
    depthRecompute = depthConnected;

    if (changed(kNoiseGaindB)) {
        ModuleParam& noise = parameter(kNoiseGaindB);
        // The lowest setting gives exactly 0 instead of 0.001, which lets RenderChannel skip the
        // noise altogether.
        noiseGain = noise.GetNormalized() > 0.0f ? std::pow(10.0f, noise.GetPlain() * 0.05f) : 0.0f;
    }
    if (changed(kOutputGainLin))
        outputGain = parameter(kOutputGainLin).GetPlain();
    if (changed(kDistA) || changed(kDistB)) {
        distA = parameter(kDistA).GetPlain();
        distB = parameter(kDistB).GetPlain();
        distortionOn = std::fabs(distA) > 1e-6f || std::fabs(distB) > 1e-6f;
    }
    return true;
}

// The gain blocks are kept from block to block and used as they stand while the
// smoother rests. The block in which the smoother arrives still holds a ramp, so
// the first block at rest is processed once more (gainsAtRest): otherwise every
// later block would repeat that ramp's last steps instead of the settled gain.
void EnsembleChorus::ComputeGains(const ProcessContext& context, uint32_t count)
{
    ModuleParam& wetMix = GetOwnParameter(kWetMix - GetChildParameterTotal());
    const float target = fxio::PlainWithModulation(wetMix, context, kWetMixModInput);
    const bool firstBlock = IsResetPending();
    // Comes before the return for the fixed mix, so the smoother has a valid start even if the
    // crossfade is switched on only later.
    if (firstBlock)
        wetSmoother.SetValue(target);
    if (!(GetOwnParameter(kWetMixKnobOn - GetChildParameterTotal()).GetNormalized() >= 0.5f))
        return;
    wetSmoother.SetTarget(target);
    const bool moving = wetSmoother.IsGliding() || wetSmoother.IsRamping();
    if (!moving && !firstBlock && gainsAtRest)
        return;
    wetSmoother.ProcessBlock(wetGain, count);
    for (uint32_t i = 0; i < count; ++i) {
        const float w = wetGain[i];
        // w was copied first because the gain overwrites the smoothed position in place. Sine and
        // cosine keep the summed power constant: 0.5 gives 0.707 for both, and 0 gives exactly 0
        // wet and 1 dry.
        wetGain[i] = std::sin(w * kHalfPi);
        dryGain[i] = std::cos(w * kHalfPi);
    }
    gainsAtRest = !moving;
}

void EnsembleChorus::RenderChannel(Channel& channel, const float* input, const float* lfo, float* wet, uint32_t count)
{
    const float noiseScale = noiseLevel * noiseGain;
    // Runs from 0 at LFO -1 to 100 at LFO +1, where the clock is slowest. It is taken from the
    // block's first LFO sample and held for the whole block.
    const float clockNoiseGain = 50.0f * lfo[0] + 50.0f;
    const float outputOffset = distA - kIdleLevel;
    const float inverseRate = 1.0f / sampleRate;
    const float halfK2 = static_cast<float>(k2 * 0.5);
    const float fk1 = static_cast<float>(k1);
    for (uint32_t i = 0; i < count; ++i) {
        float o = channel.inputSmoothing.Process(channel.inputLowPass.Process(channel.inputHighPass.Process(input[i])));
        float noise = 0.0f;
        if (noiseScale != 0.0f) {
            // Two draws per sample, made only while the noise is on. The left channel takes its
            // whole block of draws before the right one, so the two carry different noise.
            const float e1 = NextNoise(randomState) * noiseScale;
            const float e2 = NextNoise(randomState) * noiseScale;
            noise = e1 + clockNoiseGain * channel.noiseBandPass.Process(e2);
        }
        if (distortionOn)
            o = (1.0f - (distB * o + distA) * o) * o + distA;
        const float a = o + noise - kIdleLevel;
        // The LFO is bounded to -1..1; a value outside (or NaN) would stall the clock.
        const float l = std::fmin(std::fmax(lfo[i], -1.0f), 1.0f);
        // The bracket is the clock period, from k1 at LFO -1 to k1 + k2 at +1. Mode 0 with 512
        // stages at LFO 0 has 6.43 us, or 155.5 kHz; at 48 kHz that is 3.24 ticks per sample and a
        // delay of 158 samples.
        const float clockHz = 1.0f / ((l + 1.0f) * halfK2 + fk1);
        const float z = (channel.line.Process(a, clockHz * inverseRate) - outputOffset) * kOutputScale;
        wet[i] = channel.outputSmoothing.Process(channel.outputLowPass.Process(channel.outputHighPass.Process(z)));
    }
}

bool EnsembleChorus::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    const float* inputs[2] = {InputOrNull(context, kLeftInput), InputOrNull(context, kRightInput)};
    float* outputs[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    // The right input alone decides between stereo and mono. In mono both channels read input 0;
    // in stereo a missing left input reads as silence and does not borrow the right one.
    const bool stereoInput = inputs[1] != nullptr;
    const auto dryOf = [&](size_t c) -> const float* {
        const float* x = stereoInput ? inputs[c] : inputs[0];
        return x != nullptr ? x : silence;
    };
    if (!prepared) {
        for (size_t c = 0; c < 2; ++c)
            CopyOrSilence(outputs[c], stereoInput ? inputs[c] : inputs[0], n);
        return true;
    }

    // The LFO renders both clock modulations.
    float* lfoInputs[3] = {nullptr, nullptr, nullptr};
    // The copy keeps the tempo and sample count of the caller's context but replaces the ports, so
    // the effect's own inputs do not reach the LFO as modulation.
    ProcessContext lfoContext = context;
    lfoContext.inputs = lfoInputs;
    lfoContext.inputCount = 3;
    lfoContext.outputs = lfoBlocks.data();
    lfoContext.outputCount = 2;
    RunModule(GetLFO(), lfoContext);

    ComputeGains(context, n);

    // Both channels are rendered before the first output is written, since an output may share its
    // buffer with an input.
    for (size_t c = 0; c < 2; ++c)
        RenderChannel(channels[c], dryOf(c), lfoBlocks[c], wetBlocks[c], n);

    if (outputs[1] == nullptr)
        for (uint32_t i = 0; i < n; ++i)
            wetBlocks[0][i] = (wetBlocks[0][i] + wetBlocks[1][i]) * 0.5f;

    const bool crossfade = GetOwnParameter(kWetMixKnobOn - GetChildParameterTotal()).GetNormalized() >= 0.5f;
    // Right first: with a mono input processed in place, the left output is the right's dry.
    for (size_t c = 2; c-- > 0;) {
        float* out = outputs[c];
        if (out == nullptr)
            continue;
        const float* dry = dryOf(c);
        const float* wet = wetBlocks[c];
        if (crossfade) {
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (dryGain[i] * dry[i] + wetGain[i] * wet[i]) * outputGain;
        } else {
            // The fixed mix leaves wetGain and dryGain unread; ComputeGains does not refresh them
            // in this setting.
            const float gain = kFixedMixGain * outputGain;
            for (uint32_t i = 0; i < n; ++i)
                out[i] = (wet[i] + dry[i]) * gain;
        }
    }
    return true;
}

}  // namespace Vellmar::dsp
