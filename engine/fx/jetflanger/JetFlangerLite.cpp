/*
 * Renders the jet flanger block by block: the inputs are mixed and low-passed, an LFO and the
 * manual range form a control voltage per channel, and that voltage sets the clock of a
 * bucket-brigade line whose filtered output is fed back and blended with the dry signal. Prepare
 * allocates the work buffers and designs the filters, ResetState puts the circuit at rest, and
 * ApplyParameterChanges fills the gain buffers that Process reads, so it has to run ahead of
 * Process for each block. Within Process the order is fixed, since every stage reads buffers the
 * one before it wrote. The two channels keep separate states and meet only in the input mix and in
 * the mirrored control voltage.
 */
#include "engine/fx/jetflanger/JetFlangerLite.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/chorus/EffectIO.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

// Turns a public index into one for GetOwnParameter, which counts from 0 after the LFO's 25:
// kRegen is 26 and becomes 1. An LFO index must not be passed, as the unsigned subtraction would
// wrap.
uint32_t Own(JetFlangerLite::Parameter index) { return static_cast<uint32_t>(index) - LFO::kParameterCount; }

// Bilinear first-order high-pass without pre-warping. k is 1 / (pi x cutoff), so 0.0439 gives
// about 7.25 Hz. Because c1 = -c0 a constant input is removed completely, and the gain at half the
// sample rate is 1.
JetFirstOrderSection HighPassSection(double sampleRate, double k)
{
    const double g = sampleRate * k;
    JetFirstOrderSection section;
    section.c0 = static_cast<float>(g / (1.0 + g));
    section.c1 = -section.c0;
    section.c2 = static_cast<float>((1.0 - g) / (1.0 + g));
    return section;
}

// A bilinear third-order section: denominator terms d1 warp, d2 warp^2 and d3 warp^3
// (warp the pre-warped 2 fs constant), numerator b0 = b3 = outerB and b1 = b2 = innerB,
// all normalized by the denominator's leading sum.
ThirdOrderSection ThirdOrderLowPass(double warp, double d1, double d2, double d3, double outerB, double innerB)
{
    // o, t and q are the denominator terms after s is replaced by warp x (1 - z^-1) / (1 + z^-1);
    // the sums below collect the powers of z^-1 once everything is multiplied by (1 + z^-1)^3.
    const double o = d1 * warp;
    const double t = d2 * warp * warp;
    const double q = d3 * warp * warp * warp;
    // Scaling all coefficients by u makes the leading denominator term 1, which
    // ThirdOrderSection::Process takes for granted. The gain at 0 Hz is then (outerB + innerB) /
    // 4.
    const double u = 1.0 / (1.0 + o + t + q);
    ThirdOrderSection section;
    section.a1 = static_cast<float>((3.0 + o - t - 3.0 * q) * u);
    section.a2 = static_cast<float>((3.0 - o - t + 3.0 * q) * u);
    section.a3 = static_cast<float>((1.0 - o + t - q) * u);
    section.b0 = static_cast<float>(outerB * u);
    section.b3 = section.b0;
    section.b1 = static_cast<float>(innerB * u);
    section.b2 = section.b1;
    return section;
}

// Counterpart of HighPassSection with the same meaning of k. Equal c0 and c1 put a zero at half
// the sample rate, and the gain at 0 Hz is 1.
JetFirstOrderSection LowPassSection(double sampleRate, double k)
{
    const double g = sampleRate * k;
    JetFirstOrderSection section;
    section.c0 = static_cast<float>(1.0 / (1.0 + g));
    section.c1 = section.c0;
    section.c2 = static_cast<float>((1.0 - g) / (1.0 + g));
    return section;
}

// Step kernel of the read-out: the share of a step not yet passed x samples
// from it (0 from 2 on).
inline float StepKernel(float x)
{
    // Makes steps two or more samples away drop out; the cubic below also reaches 0 at x = 2, so
    // there is no jump.
    if (x >= 2.0f)
        return 0.0f;
    if (x >= 1.0f)
        return (((1.0f / 3.0f - x / 24.0f) * x - 11.0f / 12.0f) * x + 1.0f) * x - 1.0f / 3.0f;
    // Starts at -0.5 for x = 0 and meets the outer cubic at 1/24 for x = 1. With -0.5 the read-out
    // lands halfway between the levels before and after a step that happens exactly now.
    return (((x / 8.0f - 1.0f / 3.0f) * x - 0.25f) * x + 1.0f) * x - 0.5f;
}

// Sample rate and step count go in before the coefficients are computed. One step per call matches
// the per-sample use of these smoothers in Process and MixInputs.
void PrepareSlew(SmootherSRL& slew, float sampleRate)
{
    slew.SetSampleRate(sampleRate);
    slew.SetStepsPerCall(1);
    slew.UpdateCoefficients();
}

}  // namespace

JetFlangerFilterSet JetFlangerFilterSet::Design(double sr)
{
    JetFlangerFilterSet set;

    // The double pole w0 is about 141844 rad/s; both its square and 2 x w0 are needed for (s +
    // w0)^2. The two warp constants are 2 pi x 12000 and 2 pi x 14000.
    constexpr double kOmega0Squared = 20119712681.584007;
    constexpr double kTwoOmega0 = 283687.9460363729;
    constexpr double kWarp12k = 75398.22578430176;
    constexpr double kWarp14k = 87964.59674835205;

    // Pre-warping makes the digital response match the analogue one exactly at 12 kHz. At 48 kHz
    // the angle is pi / 4, its tangent 1 and K = 75398. The angle has to stay below pi / 2, which
    // for the 14 kHz constant further down means a sample rate above 28 kHz.
    const double K = kWarp12k / std::tan(0.5 * kWarp12k / sr);
    const double D = K * K + kTwoOmega0 * K + kOmega0Squared;
    // The numerator is w0^2 x (1 + z^-1)^2 over D, which gives a gain of 1 at 0 Hz.
    set.inputLowPass.b0 = static_cast<float>(kOmega0Squared / D);
    set.inputLowPass.b1 = static_cast<float>(2.0 * kOmega0Squared / D);
    set.inputLowPass.b2 = set.inputLowPass.b0;
    set.inputLowPass.a1 = static_cast<float>((2.0 * kOmega0Squared - 2.0 * K * K) / D);
    set.inputLowPass.a2 = static_cast<float>((K * K - kTwoOmega0 * K + kOmega0Squared) / D);

    const double m = kWarp14k / std::tan(0.5 * kWarp14k / sr);
    // Both output sections have negative numerators, each with a gain of about -1 at 0 Hz. Run in
    // series, as RunBuckets does, their inversions cancel and leave about 1.0007; dropping one
    // would flip the wet signal.
    set.outputA = ThirdOrderLowPass(m, 9.462594457946725e-6, 9.471978209345218e-11, 2.818488562251638e-16,
                                    -1.000431052565412, -3.001293157696235);
    set.outputB = ThirdOrderLowPass(K, 2.147780311111264e-5, 2.866020602968163e-10, 1.349645547014801e-15,
                                    -1.000269465427823, -3.000808396283469);

    set.bucketHighPass = HighPassSection(sr, 0.04390481114387512);
    set.outputHighPass = HighPassSection(sr, 0.6366197466850281);
    set.regenHighPassA = HighPassSection(sr, 0.0008376575424335897);
    set.regenHighPassB = HighPassSection(sr, 0.028937259688973427);
    set.regenLowPass = LowPassSection(sr, 4.188287857687101e-5);
    return set;
}

// The ring rests at a non-zero level, so zero-filling it would send a large step through the
// filters 256 ticks long.
void BucketBrigade::Reset()
{
    ring.fill(kRestValue);
    previousInput = kRestValue;
    y0 = kRestValue;
    y1 = kRestValue;
    y2 = kRestValue;
    phase = 0.0f;
    writeIndex = 0;
}

float BucketBrigade::Process(float w, float dt)
{
    // phase counts ticks since the last one and is back in 0 .. 1 once the loop ends. With dt 3.7
    // the loop runs three or four times, with dt 0.5 not at all or once.
    phase += dt;
    const float inverseDt = 1.0f / dt;
    while (phase >= 1.0f)
    {
        y2 = y1;
        y1 = y0;
        // The oldest stage has to be read before the new input overwrites it; this reuse of one
        // slot is what makes the delay exactly 256 ticks.
        y0 = ring[writeIndex];
        // The input at the tick time, between the previous and this sample.
        ring[writeIndex] = previousInput + (w - previousInput) * (1.0f + (1.0f - phase) * inverseDt);
        // The eight-bit index wraps from 255 to 0 by itself, which fits kStages = 256 only. As for
        // the interpolated input above: with dt 0.5 and phase going from 0.8 to 1.3, the tick lies
        // at 1 + (1 - 1.3) x 2 = 0.4 of the way from the previous sample to this one.
        ++writeIndex;
        phase -= 1.0f;
    }
    // Updated after the loop, because every tick within this sample interpolates from the old
    // value.
    previousInput = w;

    // f0 is the level held since the last tick, and f1 to f3 are the levels of the next three
    // ticks. They are known in advance because they already sit in the ring. The casts bring index
    // 256 and up back to the start, as the addition is done in int.
    const float f0 = ring[writeIndex];
    const float f1 = ring[static_cast<uint8_t>(writeIndex + 1)];
    const float f2 = ring[static_cast<uint8_t>(writeIndex + 2)];
    const float f3 = ring[static_cast<uint8_t>(writeIndex + 3)];
    // Distances to the last and the next tick in samples, not ticks: phase 0.25 at dt 0.5 gives
    // 0.5 and 1.5.
    const float past = phase * inverseDt;
    const float coming = (1.0f - phase) * inverseDt;
    // Three steps on either side of now correct the held level f0. With a constant ring all
    // differences are 0 and f0 passes unchanged.
    const float sum = (y2 - y1) * StepKernel(past + 2.0f * inverseDt) + (y1 - y0) * StepKernel(past + inverseDt) +
                      (y0 - f0) * StepKernel(past) + (f1 - f0) * StepKernel(coming) +
                      (f2 - f1) * StepKernel(coming + inverseDt) + (f3 - f2) * StepKernel(coming + 2.0f * inverseDt);
    // The offset brings the resting level to -7.24 + 7.36 = 0.12, and the limits apply to the
    // shifted value.
    return std::clamp(f0 - sum + 7.36f, -2.3f, 1.8f);
}

// Maps the own parameters first, then sets up the LFO that ApplyParameterChanges steers.
JetFlangerLite::JetFlangerLite(std::string name)
    : ModuleContainer(std::move(name), 4, 2, ParameterNameList(JetFlangerParameterNames))
{
    GetOwnParameter(Own(kMixWet)).SetMapping(kExponentialKind, 0.0f, 1.0f, -1.87f, 0.5f, false);
    GetOwnParameter(Own(kRegen)).SetMapping(kExponentialKind, 0.0f, 1.0f, 2.0f, 0.5f, false);
    GetOwnParameter(Own(kAutoRateUnSync)).SetMapping(kExponentialKind, 0.016835f, 5.0f, 6.0f, 0.5f, false);
    GetOwnParameter(Own(kAutoRateSync)).MakeStepped(static_cast<float>(JetFlangerSyncedRates.size()), 0.0f, 1.0f);
    GetOwnParameter(Own(kAutoDepth)).SetMapping(kLinearKind, 0.0f, kControlVoltageTop, 1.0f, 0.5f, false);
    GetOwnParameter(Own(kManualRange)).SetMapping(kLinearKind, 0.0f, 5.264f, 1.0f, 0.5f, false);
    GetOwnParameter(Own(kReverseMod)).MakeStepped(2.0f, 0.0f, 1.0f);
    GetOwnParameter(Own(kStereoInputMix)).MakeStepped(2.0f, 0.0f, 1.0f);

    LFO& lfo = GetLfo();
    // The LFO's range of 0 to 10 Hz contains the whole 0.016835 to 5 Hz of the own free rate, so
    // the plain value can be handed over unclipped.
    lfo.SetParameterMapping(IGenerator::kRateUnSynced, kLinearKind, 0.0f, 10.0f, 1.0f, 0.5f, false);
    lfo.SetParameterPlain(LFO::kStereoSpread, 0.0f);
    lfo.SetParameterPlain(LFO::kWaveform, static_cast<float>(LFO::kTriangle));
    lfo.SetParameterPlain(IGenerator::kRateUnSynced, 0.5f);
    lfo.SetParameterPlain(LFO::kStereo, 1.0f);
    // The same table gives kAutoRateSync its step count above, so a step is a valid index into it.
    lfo.SetRateTables(JetFlangerSyncedRates);
}

JetFlangerLite::~JetFlangerLite() = default;

// Limits the voltage, bends it with a rational approximation of tanh and converts it
// exponentially. For 5.45: h = 1.059, shaped = 0.803, z = 13.96 and half of e^z is about 578000.
// The result is positive, which the division by the rate in RunBuckets and by dt in
// BucketBrigade::Process needs.
float JetFlangerLite::ClockFromControl(float cv)
{
    const float h = std::min(std::max(cv, -0.625f), 8.0f) * 0.47320857644081116f - 1.519974708557129f;
    const float hh = h * h;
    // The fraction reaches exactly 1 at h = 3 and would grow past it, hence the clamp.
    const float shaped = std::clamp(h * (27.0f + hh) / (27.0f + 9.0f * hh), -1.0f, 1.0f);
    const float z = std::clamp(shaped * 1.822221994400024f + 12.497730255126953f, -88.37626f, 88.37626f);
    return 0.5f * std::exp(z);
}

void JetFlangerLite::ClockFromControlBlock(const float* cv, float* rates, uint32_t count)
{
    for (uint32_t t = 0; t < count; ++t)
        rates[t] = ClockFromControl(cv[t]);
}

// Computes all that depends on sample rate and block size. It clears the filter memories but
// leaves the bucket lines and the regeneration sample to ResetState.
void JetFlangerLite::Prepare(float sampleRate_, uint32_t blockSize)
{
    sampleRate = sampleRate_;
    // ApplyParameterChanges caps its gain loops with this length, so it must describe the same
    // block size as the allocation that follows.
    bufferLength = BlockStride(blockSize);
    AllocateBlockBuffers(blockSize, workArea, sources, dryCopies, filteredInputs, lfoOutputs, controlVoltages,
                         clockRates, bucketOutputs, wetGains, dryGains, inputMixRamp);
    filters = JetFlangerFilterSet::Design(sampleRate_);
    for (ChannelState& channel : channels)
    {
        channel.inputLowPass.fill(0.0f);
        channel.outputA.fill(0.0f);
        channel.outputB.fill(0.0f);
        channel.bucketHighPass = 0.0f;
        channel.outputHighPass = 0.0f;
        channel.regenHighPassA = 0.0f;
        channel.regenHighPassB = 0.0f;
        channel.regenLowPass = 0.0f;
    }
    for (SmootherSRL& slew : controlSlews)
        PrepareSlew(slew, sampleRate_);
    PrepareSlew(inputMixSlew, sampleRate_);
    mixSmoother.SetSegments(static_cast<int32_t>(blockSize));
    mixSmoother.SetSampleRate(sampleRate_);
    mixSmoother.SetStepsPerCall(1);
    mixSmoother.UpdateCoefficients();
}

void JetFlangerLite::ResetState(bool)
{
    for (ChannelState& channel : channels)
    {
        channel.bucket.Reset();
        channel.regeneration = 0.0f;
        // The two high-passes start near the circuit's rest for a silent input:
        // the 7.25 Hz one about cancels the bucket's rest output.
        channel.outputHighPass = 8.9e-6f;
        // The section adds this state to its first output: at 48 kHz 0.99953 x 0.12 - 0.12 is
        // about -0.00006. With a zero state the 0.12 at rest would be heard as a thump decaying at
        // 7.25 Hz.
        channel.bucketHighPass = -0.12f;
        channel.regenHighPassA = 0.0f;
        channel.regenHighPassB = 0.0f;
        channel.regenLowPass = 0.0f;
        channel.inputLowPass.fill(0.0f);
        channel.outputA.fill(0.0f);
        channel.outputB.fill(0.0f);
    }
    // Both smoothers jump to the current settings, so no glide from an earlier value follows a
    // reset.
    inputMixSlew.SetValue(GetOwnParameter(Own(kStereoInputMix)).GetPlain());
    mixSmoother.SetValue(GetOwnParameter(Own(kMixWet)).GetPlain());
}

bool JetFlangerLite::ApplyParameterChanges(const ProcessContext& context)
{
    LFO& lfo = GetLfo();
    // The four settings are applied together, as a switch between free and synced has to hand over
    // the rate of the newly chosen mode even if that rate itself did not change.
    if (IsOwnParameterChanged(Own(kAutoRateUnSync)) || IsOwnParameterChanged(Own(kAutoRateSync)) ||
        IsOwnParameterChanged(Own(kAutoSync)) || IsOwnParameterChanged(Own(kAutoDepth)))
    {
        if (GetOwnParameter(Own(kAutoSync)).GetNormalized() >= 0.5f)
        {
            lfo.SetParameterNormalized(IGenerator::kMidiSync, 1.0f);
            lfo.SetParameterPlain(IGenerator::kRateSynced, GetOwnParameter(Own(kAutoRateSync)).GetPlain());
        }
        else
        {
            freeRate = GetOwnParameter(Own(kAutoRateUnSync)).GetPlain();
            lfo.SetParameterNormalized(IGenerator::kMidiSync, 0.0f);
            lfo.SetParameterPlain(IGenerator::kRateUnSynced, freeRate);
        }
        autoDepth = GetOwnParameter(Own(kAutoDepth)).GetPlain();
    }

    // Read on every call rather than on change, because the modulation input can move while the
    // parameter stands still. The mix target below follows the same rule.
    manualRange = fxio::PlainWithModulation(GetOwnParameter(Own(kManualRange)), context, 3);
    mixSmoother.SetTarget(fxio::PlainWithModulation(GetOwnParameter(Own(kMixWet)), context, 2));

    const uint32_t n = std::min(context.sampleCount, bufferLength);
    // The gains are rewritten only during a glide or after a reset; otherwise Process reads the
    // values left by an earlier block. n > 0 is needed for the wetGains[n - 1] below.
    if ((mixSmoother.IsGliding() || IsResetPending()) && n > 0)
    {
        mixSmoother.ProcessBlock(wetGains, n);
        // Settled gains are constant: cover the whole buffer so a longer
        // later block reads them too.
        const uint32_t filled = mixSmoother.IsGliding() ? n : bufferLength;
        // Does nothing during a glide, when filled equals n.
        std::fill(wetGains + n, wetGains + filled, wetGains[n - 1]);
        // Equal-power law: wet 0.6 gives dry 0.8. The lower limit of 0 keeps the root defined
        // should wet slightly exceed 1.
        for (uint32_t t = 0; t < filled; ++t)
            dryGains[t] = std::sqrt(std::max(1.0f - wetGains[t] * wetGains[t], 0.0f));
    }

    if (IsOwnParameterChanged(Own(kRegen)))
        regen = GetOwnParameter(Own(kRegen)).GetPlain();
    if (IsOwnParameterChanged(Own(kStereoInputMix)))
        inputMixSlew.SetTarget(GetOwnParameter(Own(kStereoInputMix)).GetPlain());
    return true;
}

// Writes both channels into the sources buffers, either kept apart, as their mean, or somewhere
// between during a switch.
void JetFlangerLite::MixInputs(const float* left, const float* right, uint32_t n)
{
    float* l = sources[0];
    float* r = sources[1];
    if (!inputMixSlew.IsGliding())
    {
        if (GetOwnParameter(Own(kStereoInputMix)).GetPlain() > 0.0f)
            for (uint32_t t = 0; t < n; ++t)
                l[t] = r[t] = (left[t] + right[t]) * 0.5f;
        else
            for (uint32_t t = 0; t < n; ++t)
            {
                l[t] = left[t];
                r[t] = right[t];
            }
        return;
    }
    // Crossfade with m from 0 (separate) to 1 (mean). For left 1, right 0 and m 0.5, half is 0.25
    // and the results are 0.75 and 0.25. Both ends agree with the settled branches above, so
    // entering or leaving the glide makes no jump.
    inputMixSlew.ProcessBlock(inputMixRamp, n);
    for (uint32_t t = 0; t < n; ++t)
    {
        const float m = inputMixRamp[t];
        const float half = 0.5f * m * (left[t] + right[t]);
        l[t] = half + (1.0f - m) * left[t];
        r[t] = half + (1.0f - m) * right[t];
    }
}

// Runs sample by sample through the whole loop, since each bucket input needs the regeneration
// sample produced one sample earlier.
void JetFlangerLite::RunBuckets(uint32_t n)
{
    const float inverseSampleRate = 1.0f / sampleRate;
    const float regenScale = regen * 0.74397755f;
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        ChannelState& state = channels[c];
        const float* rate = clockRates[c];
        const float* filtered = filteredInputs[c];
        float* out = bucketOutputs[c];
        for (uint32_t t = 0; t < n; ++t)
        {
            // Longer delays feed back more: at the lowest clock of about 22.8 kHz u is limited to
            // 1 and the factor is 1.07, at 578 kHz u is about 0.012 and the factor about 0.85.
            const float u = 24505.58f / rate[t] - 0.03076599f;
            const float gain = (std::clamp(u, 0.0f, 1.0f) * 0.22000003f + 0.85f) * regenScale;
            const float v = gain * state.regeneration - 0.35427505f * filtered[t];
            // The square term bends the two halves differently: v = 0.5 becomes 0.47 and v = -0.5
            // becomes -0.53. Adding the rest value converts to ring units, so silence writes
            // exactly the resting level.
            const float w = v * (1.0f - 0.12f * v) + BucketBrigade::kRestValue;
            const float b = state.bucket.Process(w, rate[t] * inverseSampleRate);

            float y = filters.bucketHighPass.Process(b, state.bucketHighPass) * 2.4650002f;
            y = filters.outputA.Process(y, state.outputA);
            y = filters.outputB.Process(y, state.outputB);
            // u1 is tapped twice, for the output and for the feedback, so the regeneration filters
            // below do not colour the direct wet signal.
            const float u1 = filters.outputHighPass.Process(y, state.outputHighPass);
            out[t] = 0.6896551f * u1;

            float r = filters.regenHighPassA.Process(u1, state.regenHighPassA);
            r = filters.regenHighPassB.Process(r, state.regenHighPassB);
            // Kept in the channel state, so the loop continues across block borders.
            state.regeneration = filters.regenLowPass.Process(r, state.regenLowPass) * 0.52723f;
        }
    }
}

bool JetFlangerLite::Process(const ProcessContext& context)
{
    fxio::StereoBlock io;
    if (!fxio::OpenStereoBlock(context, io))
        return true;
    const uint32_t n = io.n;
    float* outLeft = io.outLeft;
    float* outRight = io.outRight;
    // An absent input borrows the other one, so a mono source feeds both channels.
    const float* left = io.left != nullptr ? io.left : io.right;
    const float* right = io.right != nullptr ? io.right : io.left;

    MixInputs(left, right, n);
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        std::array<float, 2>& lowPassState = channels[c].inputLowPass;
        for (uint32_t t = 0; t < n; ++t)
        {
            // The dry copy is taken ahead of the low-pass. From here on the inputs are no longer
            // read, and the outputs are written only in the last loop.
            const float x = 1.07f * sources[c][t];
            dryCopies[c][t] = x;
            filteredInputs[c][t] = filters.inputLowPass.Process(x, lowPassState);
        }
    }

    LFO& lfo = GetLfo();
    float* lfoInputs[2] = {nullptr, nullptr};
    float* lfoBuffers[2] = {lfoOutputs[0], lfoOutputs[1]};
    // A copy of the context with its own buffers keeps the LFO from seeing the flanger's inputs or
    // writing to its outputs.
    ProcessContext lfoContext = context;
    lfoContext.inputs = lfoInputs;
    lfoContext.inputCount = 2;
    lfoContext.outputs = lfoBuffers;
    lfoContext.outputCount = 2;
    RunModule(lfo, lfoContext);
    fxio::CompleteLfoOutputs(lfo, lfoOutputs[0], lfoOutputs[1], n, true);

    // The LFO can only lower the voltage from here: with depth 2 and manual 0 it moves between
    // 5.45 at LFO -1 and 3.45 at LFO +1. A lower voltage means a slower clock and a longer delay.
    const float offset = kControlVoltageTop - manualRange;
    const float depth = autoDepth * 0.5f;
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        float* cv = controlVoltages[c];
        const float* lfoValues = lfoOutputs[c];
        for (uint32_t t = 0; t < n; ++t)
            cv[t] = offset - (1.0f + lfoValues[t]) * depth;
        SmootherSRL& slew = controlSlews[c];
        // After a reset the slew starts on the first voltage instead of sliding there from an old
        // one.
        if (IsResetPending())
            slew.SetValue(cv[0]);
        for (uint32_t t = 0; t < n; ++t)
        {
            slew.SetTarget(cv[t]);
            cv[t] = slew.Next();
        }
    }
    // Mirrors the left voltage after its slew: 3.45 on the left gives 2.0 on the right. The right
    // slew has already run above, so it stays up to date for when the mirror is switched off.
    if (GetOwnParameter(Own(kReverseMod)).GetNormalized() > 0.5f)
        for (uint32_t t = 0; t < n; ++t)
            controlVoltages[1][t] = kControlVoltageTop - controlVoltages[0][t];
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        lastControlVoltage[c] = controlVoltages[c][n - 1];
        ClockFromControlBlock(controlVoltages[c], clockRates[c], n);
    }

    // Both lines run even if an output is absent, which keeps their states current.
    RunBuckets(n);

    for (uint32_t c = 0; c < kChannels; ++c)
    {
        float* out = c == 0 ? outLeft : outRight;
        if (out == nullptr)
            continue;
        const float* wet = bucketOutputs[c];
        const float* dry = dryCopies[c];
        // The minus signs cancel in pairs: the dry one within this line, the wet one against the
        // inverted input in RunBuckets. Both parts therefore leave with the polarity of the input.
        for (uint32_t t = 0; t < n; ++t)
            out[t] = std::clamp((0.869f * wetGains[t] * wet[t] - 0.64f * dryGains[t] * dry[t]) * -1.4579438f, -10.0f,
                                10.0f);
    }
    return true;
}

}  // namespace Vellmar::dsp
