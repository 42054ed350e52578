/*
 * Runs audio through a chain of filter bands, each a low-pass, band-pass, high-pass, shelf or
 * bell. Once per block the parameter step reads every band's gain, cutoff and Q, smooths them if
 * asked, designs new coefficients and spreads the change over the block as per-sample ramps.
 * Processing then only reads those ramps, which both channels share, while each channel keeps its
 * own two state values per band. The parameter step must therefore run before the audio of the
 * same block, and a block may not exceed the prepared size.
 */
#include "engine/fx/eq/ParamEq.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr float kPi = 3.1415927f;

// The order fixes the parameter indices: three global entries, then one run of Bands entries for
// each kind. Band b is read as the first index of its kind plus b, so the kinds must not be
// interleaved. With 5 bands the gains take 13 to 17 and the cutoffs 18 to 22. The names count from
// 1, the indices from 0.
template <uint32_t Bands>
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(3 + 5 * Bands);
    parameters.emplace_back("Stereo", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("Scale");
    parameters.emplace_back("SmoothOn");
    for (uint32_t b = 1; b <= Bands; ++b)
        parameters.emplace_back("On" + std::to_string(b), 2.0f, 0.0f, 1.0f);
    for (uint32_t b = 1; b <= Bands; ++b)
        parameters.emplace_back("Mode" + std::to_string(b), 6.0f, 0.0f, 1.0f);
    for (uint32_t b = 1; b <= Bands; ++b)
        parameters.emplace_back("Gain" + std::to_string(b), 1, -20.0f, 20.0f, 1.0f);
    for (uint32_t b = 1; b <= Bands; ++b)
        parameters.emplace_back("Cutoff" + std::to_string(b), 1, 20.0f, 20000.0f, 1.0f);
    for (uint32_t b = 1; b <= Bands; ++b)
        parameters.emplace_back("Q" + std::to_string(b), 1, 0.1f, 20.0f, 1.0f);
    return parameters;
}

// Square root of the linear gain of gainDb x scale.
float GainFactor(float scale, float gainDb) { return std::pow(10.0f, scale * 0.025f * gainDb); }

}  // namespace

template <uint32_t Bands>
ParamEq<Bands>::BandFilter::BandFilter() = default;

template <uint32_t Bands>
void ParamEq<Bands>::BandFilter::Prepare(uint32_t size)
{
    // A size of 0 gets an inverse of 1 instead of a division by zero. New ramps are allocated, but
    // the refill marks stay as they are, so steady coefficients are written into them only after a
    // snap.
    blockSize = size;
    inverseBlockSize = size > 0 ? 1.0f / static_cast<float>(size) : 1.0f;
    AllocateBlockBuffers(size, storage, ramps);
}

template <uint32_t Bands>
void ParamEq<Bands>::BandFilter::ClearState()
{
    state[0][0] = state[0][1] = 0.0f;
    state[1][0] = state[1][1] = 0.0f;
}

template <uint32_t Bands>
void ParamEq<Bands>::BandFilter::SetParameters(int32_t newType, float a, float f, float c)
{
    // A value that was never set counts as changed, so the first call designs the filter whatever
    // the members hold.
    typeChanged = !typeValid || newType != type;
    gainChanged = !gainValid || a != gainFactor;
    frequencyChanged = !frequencyValid || f != frequency;
    qChanged = !qValid || c != inverseQ;

    // The old state belongs to another response, so a new type starts from silence and takes its
    // coefficients at once instead of ramping between two unrelated shapes.
    if (typeChanged) {
        type = newType;
        typeValid = true;
        ClearState();
        snap = true;
    }
    if (typeChanged || gainChanged || frequencyChanged || qChanged) {
        if (gainChanged) {
            gainFactor = a;
            gainValid = true;
        }
        if (frequencyChanged) {
            frequency = f;
            frequencyValid = true;
        }
        if (qChanged) {
            inverseQ = c;
            qValid = true;
        }
        // c is 1 / Q, so a Q of 0.5 gives c = 2 and r = 1.
        float r = c * 0.5f;
        float low = 0.0f;
        float band = 0.0f;
        float high = 0.0f;
        gScale = 1.0f;
        switch (static_cast<EqBandType>(type)) {
        case EqBandType::LowPass:
            low = 1.0f;
            break;
        case EqBandType::BandPass:
            band = 1.0f;
            break;
        case EqBandType::HighPass:
            high = 1.0f;
            break;
        // a is the square root of the linear gain, so a * a is the full gain on the low side while
        // the high side stays at 1. At 20 dB and scale 1, a is about 3.162 and a * a is 10. The
        // shelves and the bell need a above 0, which a power of ten provides.
        case EqBandType::LowShelf:
            gScale = 1.0f / std::sqrt(a);
            low = a * a;
            band = a * c;
            high = 1.0f;
            break;
        case EqBandType::Bell:
            // Dividing r by a makes the band mix over 2r equal to a * a, the full gain at the
            // centre, while both outer mixes stay at 1. Boost and cut of the same size mirror each
            // other.
            r = c / (2.0f * a);
            low = 1.0f;
            band = a * c;
            high = 1.0f;
            break;
        case EqBandType::HighShelf:
            // Mirror image of the low shelf: the frequency factor is inverted and the gain sits on
            // the high mix.
            gScale = std::sqrt(a);
            low = 1.0f;
            band = a * c;
            high = a * a;
            break;
        }
        // f is the cutoff divided by the sample rate and must stay below 0.5, where the tangent
        // has its pole. 12 kHz at 48 kHz gives f = 0.25 and a tangent of 1.
        tangent = std::tan(f * kPi);
        const float g = tangent * gScale;
        target[kR] = r;
        target[kG] = g;
        target[kD] = DesignD(r, g);
        target[kLowMix] = low;
        target[kBandMix] = band;
        target[kHighMix] = high;
    }
    // Outside the change test, so a requested snap also works when no parameter moved. Marking
    // every ramp for refill makes the next update write flat values.
    if (snap) {
        current = target;
        refill.fill(true);
        snap = false;
    }
}

template <uint32_t Bands>
void ParamEq<Bands>::BandFilter::UpdateCoefficientRamps()
{
    // A ramp written for the last block still holds its slope. If the value has now arrived, the
    // ramp must be overwritten once with the flat target; after that it is left alone.
    const std::array<bool, kD> previous = refill;
    std::array<bool, kD> ramping{};
    for (uint32_t k = 0; k < kD; ++k) {
        ramping[k] = target[k] != current[k];
        refill[k] = ramping[k];
    }
    if (blockSize == 0)
        return;
    for (uint32_t k = 0; k < kD; ++k) {
        float* ramp = ramps[k];
        if (ramping[k]) {
            const float start = current[k];
            // The last sample stops one step short, and the next block begins exactly on the
            // target. From 0.1 to 0.2 over four samples the ramp reads 0.1, 0.125, 0.15, 0.175.
            const float step = (target[k] - start) * inverseBlockSize;
            for (uint32_t n = 0; n < blockSize; ++n)
                ramp[n] = start + step * static_cast<float>(n);
            current[k] = target[k];
        } else if (previous[k]) {
            std::fill_n(ramp, blockSize, target[k]);
        }
    }
    // This coefficient is not linear in r and g, so it is computed from their ramps for each
    // sample; a straight ramp of its own would not match them in between. With r = g = 1 it is
    // 0.25.
    if (ramping[kR] || ramping[kG]) {
        const float* r = ramps[kR];
        const float* g = ramps[kG];
        for (uint32_t n = 0; n < blockSize; ++n)
            ramps[kD][n] = 1.0f / (2.0f * r[n] * g[n] + 1.0f + g[n] * g[n]);
    } else if (previous[kR] || previous[kG]) {
        std::fill_n(ramps[kD], blockSize, DesignD(target[kR], target[kG]));
    }
    current[kD] = target[kD];
}

template <uint32_t Bands>
ParamEq<Bands>::ParamEq(std::string name) : UnitModule(std::move(name), kInputCount, 2, MakeParameters<Bands>())
{
    for (uint32_t b = 0; b < Bands; ++b) {
        gainSmoothers[b].SetTime(0.02);
        frequencySmoothers[b].SetTime(0.02);
        inverseQSmoothers[b].SetTime(0.05);
    }
    SetParameterNormalized(kStereo, 1.0f);
}

template <uint32_t Bands>
ParamEq<Bands>::~ParamEq() = default;

template <uint32_t Bands>
float ParamEq<Bands>::BandValue(const ProcessContext& context, uint32_t parameter, uint32_t input)
{
    ModuleParam& p = GetParameter(parameter);
    // The index and the array are tested before the pointer is read. Only the first sample of a
    // modulation input counts, so modulation acts once per block.
    if (input < context.inputCount && context.inputs != nullptr && IsConnected(context.inputs[input]))
        return p.GetPlainWithOffset(context.inputs[input][0]);
    return p.GetPlain();
}

template <uint32_t Bands>
void ParamEq<Bands>::Prepare(float sampleRate, uint32_t blockSize)
{
    // Written as a negation so that NaN is replaced too.
    if (!(sampleRate > 0.0f))
        sampleRate = kFallbackRate;
    inverseSampleRate = 1.0f / sampleRate;
    for (BandFilter& band : bands)
        band.Prepare(blockSize);
    for (auto* list : {&gainSmoothers, &frequencySmoothers, &inverseQSmoothers})
        for (SmootherLPF& smoother : *list) {
            // Next is called once per block, so each call has to advance the smoother by a whole
            // block of samples.
            smoother.SetStepsPerCall(blockSize);
            smoother.SetSampleRate(sampleRate);
            smoother.UpdateCoefficients();
        }
}

template <uint32_t Bands>
void ParamEq<Bands>::ResetState(bool)
{
    // The smoothers are not touched here; they jump to their values in ApplyParameterChanges while
    // a reset is pending.
    for (BandFilter& band : bands) {
        band.ClearState();
        band.RequestSnap();
    }
}

template <uint32_t Bands>
bool ParamEq<Bands>::ApplyParameterChanges(const ProcessContext& context)
{
    // In mono only the first channel's state advances, so the second would resume from old samples
    // after a switch.
    if (IsParameterChanged(kStereo)) {
        stereo = GetParameter(kStereo).GetNormalized() > 0.5f;
        ResetState(true);
    }
    // Read before the bands, because every band gain is multiplied by it, and read on each call
    // because it can be modulated.
    const float newScale = BandValue(context, kScale, kScaleInput);
    if (newScale != scale)
        scale = newScale;
    if (IsParameterChanged(kSmoothOn))
        smoothing = GetParameter(kSmoothOn).GetPlain() > 0.5f;

    // Start the smoothers on their values, so that the first block after a reset does not glide in
    // from old ones.
    if (IsResetPending()) {
        for (uint32_t b = 0; b < Bands; ++b) {
            inverseQSmoothers[b].SetValue(1.0f / BandValue(context, kFirstQ + b, kFirstQInput + b));
            gainSmoothers[b].SetValue(GainFactor(scale, BandValue(context, kFirstGain + b, kFirstGainInput + b)));
            frequencySmoothers[b].SetValue(BandValue(context, kFirstCutoff + b, kFirstCutoffInput + b) *
                                           inverseSampleRate);
        }
    }

    for (uint32_t b = 0; b < Bands; ++b) {
        BandFilter& band = bands[b];
        // A disabled band is skipped during processing and its state goes stale, so it starts
        // clean when switched on.
        if (IsParameterChanged(kFirstOn + b)) {
            enabled[b] = GetParameter(kFirstOn + b).GetNormalized() > 0.5f;
            band.ClearState();
            band.RequestSnap();
        }
        const bool modeChanged = IsParameterChanged(kFirstMode + b);
        // The clamp keeps the type within the six cases of the design switch.
        if (modeChanged)
            types[b] = std::clamp(static_cast<int32_t>(GetParameter(kFirstMode + b).GetPlain()), 0, 5);
        // The test relies on the three types that use gain standing last in the enumeration.
        const bool shaped = types[b] >= static_cast<int32_t>(EqBandType::LowShelf);

        // Types without gain get a constant 0, so gain modulation does not trigger a new design
        // for them.
        float a = 0.0f;
        float f;
        float c;
        if (smoothing) {
            if (shaped) {
                const float v = GainFactor(scale, BandValue(context, kFirstGain + b, kFirstGainInput + b));
                // The gain smoother stands still while the type has no gain, so its value may be
                // old. A mode change jumps to the new gain instead of gliding from there.
                if (modeChanged)
                    gainSmoothers[b].SetValue(v);
                else
                    gainSmoothers[b].SetTarget(v);
                a = gainSmoothers[b].Next();
            }
            frequencySmoothers[b].SetTarget(BandValue(context, kFirstCutoff + b, kFirstCutoffInput + b) *
                                            inverseSampleRate);
            f = frequencySmoothers[b].Next();
            inverseQSmoothers[b].SetTarget(1.0f / BandValue(context, kFirstQ + b, kFirstQInput + b));
            c = inverseQSmoothers[b].Next();
        } else {
            // Even without smoothing the coefficients do not step, because the ramps below spread
            // the change over one block.
            if (shaped)
                a = GainFactor(scale, BandValue(context, kFirstGain + b, kFirstGainInput + b));
            f = BandValue(context, kFirstCutoff + b, kFirstCutoffInput + b) * inverseSampleRate;
            c = 1.0f / BandValue(context, kFirstQ + b, kFirstQInput + b);
        }
        // The design sets the targets that the ramps then run towards, so the order matters. This
        // happens for disabled bands as well, which keeps their coefficients current.
        band.SetParameters(types[b], a, f, c);
        band.UpdateCoefficientRamps();
    }
    return true;
}

template <uint32_t Bands>
void ParamEq<Bands>::BandFilter::ProcessBlock(const float* source, float* destination, uint32_t count,
                                              uint32_t channel)
{
    float s1 = state[channel][0];
    float s2 = state[channel][1];
    // Each input sample is read before its output is written, so source and destination may be the
    // same buffer.
    for (uint32_t n = 0; n < count; ++n)
        destination[n] = Step(source[n], n, s1, s2);
    state[channel][0] = s1;
    state[channel][1] = s2;
}

template <uint32_t Bands>
void ParamEq<Bands>::BandFilter::ProcessBlock(const float* source0, const float* source1, float* destination0,
                                              float* destination1, uint32_t count)
{
    float a1 = state[0][0];
    float a2 = state[0][1];
    float b1 = state[1][0];
    float b2 = state[1][1];
    for (uint32_t n = 0; n < count; ++n) {
        // Both inputs are read before either output is written. When the second channel reuses the
        // first input and the first output is processed in place, source1 is the same buffer as
        // destination0, and writing early would filter the sample twice.
        const float x0 = source0[n];
        const float x1 = source1[n];
        const float y0 = Step(x0, n, a1, a2);
        const float y1 = Step(x1, n, b1, b2);
        destination0[n] = y0;
        destination1[n] = y1;
    }
    state[0][0] = a1;
    state[0][1] = a2;
    state[1][0] = b1;
    state[1][1] = b2;
}

template <uint32_t Bands>
void ParamEq<Bands>::ProcessChannel(const float* source, float* destination, uint32_t channel, uint32_t count)
{
    // The first enabled band reads the source and the later ones work in place on the destination.
    for (uint32_t b = 0; b < Bands; ++b) {
        if (!enabled[b])
            continue;
        bands[b].ProcessBlock(source, destination, count, channel);
        source = destination;
    }
    // The pointers still differ only if no band ran, and then the input is passed through
    // unchanged.
    if (source != destination)
        std::copy_n(source, count, destination);
}

template <uint32_t Bands>
void ParamEq<Bands>::ProcessStereo(const float* source0, const float* source1, float* destination0,
                                   float* destination1, uint32_t count)
{
    for (uint32_t b = 0; b < Bands; ++b) {
        if (!enabled[b])
            continue;
        bands[b].ProcessBlock(source0, source1, destination0, destination1, count);
        source0 = destination0;
        source1 = destination1;
    }
    // Tested per channel, since one may already be in place while the other still needs its copy.
    if (source0 != destination0)
        std::copy_n(source0, count, destination0);
    if (source1 != destination1)
        std::copy_n(source1, count, destination1);
}

template <uint32_t Bands>
bool ParamEq<Bands>::Process(const ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    if (count == 0)
        return true;
    const float* in0 = InputOrNull(context, 0);
    const float* in1 = InputOrNull(context, 1);
    float* out0 = OutputOrNull(context, 0);
    float* out1 = OutputOrNull(context, 1);
    if (in1 == nullptr)
        in1 = in0;

    // A missing source reads as silence: the destination is zeroed and filtered in place.
    auto source = [count](const float* input, float* destination) -> const float* {
        if (input != nullptr)
            return input;
        std::fill_n(destination, count, 0.0f);
        return destination;
    };

    if (stereo) {
        // With a single output connected, its own channel's state is used, so output 1 continues
        // its own history and not that of output 0.
        if (out0 != nullptr && out1 != nullptr)
            ProcessStereo(source(in0, out0), source(in1, out1), out0, out1, count);
        else if (out0 != nullptr)
            ProcessChannel(source(in0, out0), out0, 0, count);
        else if (out1 != nullptr)
            ProcessChannel(source(in1, out1), out1, 1, count);
        return true;
    }
    // One channel: equalised once, then mirrored so output 1 never keeps stale samples.
    float* first = out0 != nullptr ? out0 : out1;
    if (first == nullptr)
        return true;
    ProcessChannel(source(in0, first), first, 0, count);
    if (out1 != nullptr && out1 != first)
        std::copy_n(first, count, out1);
    return true;
}

// The member definitions are visible only in this source, so another band count needs its own
// instantiation here to link.
template class ParamEq<5>;

}  // namespace Vellmar::dsp
