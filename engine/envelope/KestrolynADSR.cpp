/*
 * Produces an envelope of one-pole curves that run through attack, decay, sustain and release and
 * are multiplied by a smoothed velocity gain. Prepare sets the rate and allocates the two work
 * arrays. For each block ApplyParameterChanges handles the gate, derives the coefficients and
 * fills the gain and sustain arrays; Process must come after it, because it reads all of these.
 * The level and the segment carry over from block to block, and the level is also the source of
 * the residual charge at the next gate.
 */
#include "engine/envelope/KestrolynADSR.h"

#include "engine/dsp/BlockBuffers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kTimeCurve = 6.0f;

// Stored as the distance above 1; Process adds the 1 and aims at 1.529.
constexpr float kDefaultAttackTarget = 0.529f;
// The curves aim slightly below their end value. A one-pole only approaches its target, so aiming
// at the end value itself would leave the segment without a clear crossing.
constexpr float kDefaultDecayTarget = -0.001f;
constexpr float kDefaultReleaseTarget = -0.001f;

// Attack time constant per second of "Attack": the default target 1.529 is
// crossed at 1 after about the set time. Decay and release use a quarter of
// the set time, covering about 98 % of their way within it.
constexpr double kAttackTimeFactor = 0.9585;
constexpr float kQuarter = 0.25f;

// Replaces NaN and both infinities, which would otherwise stay in the recursive level for good.
inline float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// Parameters are reached by index afterwards, so the order of the AppendParameter calls must match
// the index constants. EffectivePlain uses the same index for the input that modulates a
// parameter, so a new entry in front would shift both.
KestrolynADSR::KestrolynADSR(std::string name) : UnitModule(std::move(name), 5, 1, kParameterCount)
{
    AppendParameter(ModuleParam("GateIn"));
    AppendParameter(ModuleParam("Attack", kExponentialKind, 0.001f, 12.5f, kTimeCurve));
    AppendParameter(ModuleParam("Decay", kExponentialKind, 0.001f, 25.0f, kTimeCurve));
    AppendParameter(ModuleParam("Sustain", kLinearKind, 0.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("Release", kExponentialKind, 0.001f, 25.0f, kTimeCurve));
    AppendParameter(ModuleParam("VelocityAmount", kLinearKind, 0.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("NoteVelocity", kLinearKind, 0.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("HasResidualCharge"));
    AppendParameter(ModuleParam("ResidualInfluence", kLinearKind, 0.0f, 2.0f, 0.0f));
    AppendParameter(ModuleParam("AttackTarget", kLinearKind, -1.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("DecayTarget", kLinearKind, -1.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("ReleaseTarget", kLinearKind, -1.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("OutState", 5.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam("DispVintageAmount"));
    AppendParameter(ModuleParam("DispEnvAmount"));
    AppendParameter(ModuleParam("ConfDispAttack", kLinearKind, -1.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("ConfDispDecay", kLinearKind, -1.0f, 1.0f, 0.0f));
    AppendParameter(ModuleParam("ConfDispRelease", kLinearKind, -1.0f, 1.0f, 0.0f));

    // Full velocity and full amount give a gain of (1 - 1) x 1 + 1 = 1 until a note sets something
    // else.
    GetParameter(kVelocityAmount).SetPlain(1.0f);
    GetParameter(kNoteVelocity).SetPlain(1.0f);
    GetParameter(kResidualInfluence).SetPlain(0.05f);
    GetParameter(kAttackTarget).SetPlain(kDefaultAttackTarget);
    GetParameter(kDecayTarget).SetPlain(kDefaultDecayTarget);
    GetParameter(kReleaseTarget).SetPlain(kDefaultReleaseTarget);
    for (const uint32_t index : {kConfDispAttack, kConfDispDecay, kConfDispRelease})
        GetParameter(index).SetPlain(0.0f);
    GetParameter(kOutState).MarkWrittenByEngine();
}

KestrolynADSR::~KestrolynADSR() = default;

// Returns the part of the remaining distance covered per sample, 1 - e^(-1/samples); 600 samples
// give about 0.001665. Zero, negative, NaN and infinite lengths give 1, which jumps to the target
// in one sample. The negated comparison is what catches NaN.
float KestrolynADSR::OnePoleCoefficient(double samples)
{
    if (!(samples > 0.0) || !std::isfinite(samples))
        return 1.0f;
    return static_cast<float>(1.0 - std::exp(-1.0 / samples));
}

// Saves the exponential while the length stays the same from block to block. NaN is unequal to
// itself, so it is computed again on each call and gives 1.
float KestrolynADSR::CoefficientMemo::Get(double samples)
{
    if (!(samples == lastSamples)) {
        lastSamples = samples;
        coefficient = OnePoleCoefficient(samples);
    }
    return coefficient;
}

// Fills the array from the smoother but skips the work when a settled value is already there. An
// instance remembers the value and length but not the destination, so it must stay with one array.
// After a settled fill of 48, a block of 32 is skipped, and so is a later one of 48. A glide
// clears filledCount, because the array then no longer holds a single value.
template <typename SmootherType>
void KestrolynADSR::BlockFill::Render(SmootherType& smoother, float* destination, uint32_t count)
{
    if (smoother.IsGliding()) {
        smoother.ProcessBlock(destination, count);
        filledCount = 0;
        return;
    }
    // Settled: the block would be the target throughout.
    const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(smoother.GetTarget()));
    // Comparing bit patterns tells 0 from -0 and lets an unchanged NaN match itself, which a float
    // comparison would not do.
    if (filledCount != 0 && bits == filledBits && count <= filledCount)
        return;
    smoother.ProcessBlock(destination, count);
    filledBits = bits;
    filledCount = count;
}

void KestrolynADSR::Prepare(float sampleRate_, uint32_t blockSize_)
{
    sampleRate = sampleRate_;
    blockSize = blockSize_;

    velocitySmoother.SetSampleRate(sampleRate);
    velocitySmoother.SetStepsPerCall(1);
    velocitySmoother.UpdateCoefficients();
    sustainSmoother.SetSampleRate(sampleRate);
    sustainSmoother.SetStepsPerCall(1);
    // With one segment per sample the sustain ramp spans a block, matching the rhythm in which
    // ApplyParameterChanges sets new targets.
    sustainSmoother.SetSegments(static_cast<int32_t>(blockSize));
    sustainSmoother.UpdateCoefficients();

    float* gain = nullptr;
    float* sustain = nullptr;
    AllocateBlockBuffers(blockSize, storage, gain, sustain);
    stride = BlockStride(blockSize);
    // The arrays are new, so the remembered fills must go; otherwise Render could skip a fill and
    // leave the new memory without the value.
    gainFill = {};
    sustainFill = {};
}

// Returns to idle at level 0 and lets sustain jump to its parameter instead of gliding. The
// velocity smoother is set in ApplyParameterChanges while the reset is pending. The residual
// offset and the peak are left alone, as idle does not use them and the next attack computes them
// again.
void KestrolynADSR::ResetState(bool)
{
    state = kIdle;
    GetParameter(kOutState).SetPlain(0.0f);
    sustainSmoother.SetValue(FiniteOr(GetParameter(kSustain).GetPlain(), 0.0f));
    level = 0.0f;
}

// Modulation is read once per block, from the first sample of the input. The parameter index
// doubles as the input number; without a connected input there the plain value is used.
float KestrolynADSR::EffectivePlain(const ProcessContext& context, uint32_t index)
{
    ModuleParam& parameter = GetParameter(index);
    if (index < context.inputCount && context.inputs != nullptr && IsConnected(context.inputs[index]))
        return parameter.GetPlainWithOffset(context.inputs[index][0]);
    return parameter.GetPlain();
}

bool KestrolynADSR::ApplyParameterChanges(const ProcessContext& context)
{
    if (IsAnyParameterChanged()) {
        if (IsParameterChanged(kDispVintageAmount) || IsParameterChanged(kDispEnvAmount) ||
            IsParameterChanged(kConfDispAttack) || IsParameterChanged(kConfDispDecay) ||
            IsParameterChanged(kConfDispRelease)) {
            // The two amounts scale the three offsets together: 0.5 x 0.2 = 0.1 with an attack
            // offset of -1 gives an attack time multiplier of 0.9. An amount of 0 gives 1 for all
            // three.
            const float g = GetParameter(kDispVintageAmount).GetPlain() * GetParameter(kDispEnvAmount).GetPlain();
            attackMultiplier = g * GetParameter(kConfDispAttack).GetPlain() + 1.0f;
            decayMultiplier = g * GetParameter(kConfDispDecay).GetPlain() + 1.0f;
            releaseMultiplier = g * GetParameter(kConfDispRelease).GetPlain() + 1.0f;
        }
        if (IsParameterChanged(kGateIn)) {
            const float gate = GetParameter(kGateIn).GetPlain();
            // A gate of exactly 0.5 changes nothing, and a closing gate is ignored in idle, where
            // there is nothing to release.
            if (gate > 0.5f) {
                // The level is kept: a retrigger starts the attack where it is.
                state = kAttackState;
                // level is still the value at the end of the last block. With residual charge on,
                // a level of 0.4 and an influence of 0.05 raise the peak to 1.02 and the sustain
                // by 0.02; without it the offset is 0 and the peak is 1.
                const float charge = GetParameter(kHasResidualCharge).GetNormalized() > 0.5f ? level : 0.0f;
                residualOffset = charge * GetParameter(kResidualInfluence).GetPlain();
                peak = residualOffset + 1.0f;
            } else if (gate < 0.5f && state != kIdle) {
                state = kReleaseState;
            }
        }
    }

    // The amount blends between no effect and full effect of velocity: velocity 0.5 at amount 0.6
    // gives (0.5 - 1) x 0.6 + 1 = 0.7.
    const float velocityGain =
        (GetParameter(kNoteVelocity).GetPlain() - 1.0f) * GetParameter(kVelocityAmount).GetPlain() + 1.0f;
    // After a reset the gain starts at its value; gliding there would fade the first note from an
    // old velocity.
    if (IsResetPending())
        velocitySmoother.SetValue(velocityGain);
    else
        velocitySmoother.SetTarget(velocityGain);

    const double rate = static_cast<double>(sampleRate);
    const float attackTime = EffectivePlain(context, kAttack) * attackMultiplier;
    attackCoefficient = attackMemo.Get(static_cast<double>(attackTime) * kAttackTimeFactor * rate);
    // A decay of 0.05 s at 48 kHz gives 0.05 x 0.25 x 48000 = 600 samples as time constant.
    const float decayTime = EffectivePlain(context, kDecay) * decayMultiplier * kQuarter;
    decayCoefficient = decayMemo.Get(static_cast<double>(decayTime) * rate);

    // A non-finite sustain would enter the smoother and, through decay and sustain, the level, so
    // it is replaced before that.
    const float sustain = FiniteOr(EffectivePlain(context, kSustain), 0.0f);
    sustainSmoother.SetTarget(sustain);
    if (float* sustainArray = SustainArray())
        sustainFill.Render(sustainSmoother, sustainArray, blockSize);

    const float releaseTime = EffectivePlain(context, kRelease) * releaseMultiplier * kQuarter;
    releaseCoefficient = releaseMemo.Get(static_cast<double>(releaseTime) * rate);

    // The length is capped at the size of the array, because the check that refuses a longer block
    // comes only later, in Process.
    if (float* gain = GainArray())
        gainFill.Render(velocitySmoother, gain, std::min(context.sampleCount, blockSize));
    return true;
}

namespace {

typedef float FloatLanes __attribute__((vector_size(16)));

// output[i] = gain[i] x (sustain[i] + offset) for i in [from, n), four lanes at a time.
void RenderSustain(float* output, const float* gain, const float* sustain, float offset, uint32_t from, uint32_t n)
{
    // from can be any index, as a segment may hand over in mid-block; memcpy allows the unaligned
    // start. From 5 to 16 the lanes take 5 to 8 and 9 to 12, and the last loop 13 to 15.
    uint32_t i = from;
    for (; i + 4 <= n; i += 4) {
        FloatLanes g;
        FloatLanes s;
        std::memcpy(&g, gain + i, sizeof g);
        std::memcpy(&s, sustain + i, sizeof s);
        const FloatLanes v = g * (s + offset);
        std::memcpy(output + i, &v, sizeof v);
    }
    for (; i < n; ++i)
        output[i] = gain[i] * (sustain[i] + offset);
}

// output[i] = gain[i] x level for i in [from, n), four lanes at a time.
void RenderConstant(float* output, const float* gain, float level, uint32_t from, uint32_t n)
{
    // Used in idle, where the level is 0 after a release or a reset, so it writes silence.
    uint32_t i = from;
    for (; i + 4 <= n; i += 4) {
        FloatLanes g;
        std::memcpy(&g, gain + i, sizeof g);
        const FloatLanes v = g * level;
        std::memcpy(output + i, &v, sizeof v);
    }
    for (; i < n; ++i)
        output[i] = gain[i] * level;
}

}  // namespace

// Runs the segments over the block from the stored level and state. It returns false, with output
// and state untouched, if there is no storage yet or the block is longer than the arrays Prepare
// allocated.
bool KestrolynADSR::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    if (storage.empty() || n > blockSize)
        return false;

    const float* gain = GainArray();
    const float* sustain = SustainArray();
    float* output = context.outputCount > 0 && context.outputs != nullptr ? context.outputs[0] : nullptr;

    // Non-finite targets fall back to their defaults so the level stays finite.
    const float attackTarget = FiniteOr(GetParameter(kAttackTarget).GetPlain(), kDefaultAttackTarget) + 1.0f;
    const float decayTarget = FiniteOr(GetParameter(kDecayTarget).GetPlain(), kDefaultDecayTarget);
    const float releaseTarget = FiniteOr(GetParameter(kReleaseTarget).GetPlain(), kDefaultReleaseTarget);
    const float a = attackCoefficient;
    const float d = decayCoefficient;
    const float r = releaseCoefficient;
    const float offset = residualOffset;
    const float top = peak;

    // The segment machine one sample at a time, each segment in its own loop until it
    // hands over; sustain and idle hold no further transition and run four lanes wide.
    float x = level;
    int32_t segment = state;
    uint32_t i = 0;
    // Without an output buffer the samples are dropped but the level still advances, so the
    // envelope keeps its timing.
    auto write = [&](uint32_t k) {
        if (output != nullptr)
            output[k] = gain[k] * x;
    };
    while (i < n) {
        switch (segment) {
            case kAttackState:
                for (; i < n && segment == kAttackState; ++i) {
                    // Covers the fraction a of the remaining distance: from 0 with a = 0.01 the
                    // first step reaches 0.01529.
                    x = (attackTarget - x) * a + x;
                    if (x >= top) {
                        // The overshoot is cut, so decay starts exactly at the peak. The changed
                        // segment ends this loop after the sample is written, and the outer loop
                        // continues with decay at the next one.
                        x = top;
                        segment = kDecayState;
                    }
                    write(i);
                }
                break;
            case kDecayState:
                for (; i < n && segment == kDecayState; ++i) {
                    // Sustain is read per sample, so decay ends on a gliding sustain where it
                    // stands at that moment. The offset lifts it by the same amount as the peak.
                    const float s = sustain[i] + offset;
                    // From 1 down to a sustain of 0.6 with the default target, the crossing comes
                    // after ln(0.401 / 0.001), about 6 time constants, or 1.5 times the set decay
                    // time.
                    x = (s + decayTarget - x) * d + x;
                    // Written as a negation so that NaN also ends the segment on the sustain
                    // level. A sustain that rises above the level ends decay in the same way.
                    if (!(x > s)) {
                        x = s;
                        segment = kSustainState;
                    }
                    write(i);
                }
                break;
            case kSustainState:
                if (output != nullptr)
                    RenderSustain(output, gain, sustain, offset, i, n);
                // The level follows the last sustain sample, so a release in the next block starts
                // where the output stopped. The outer loop runs only for i < n, so n is at least 1
                // here.
                x = sustain[n - 1] + offset;
                i = n;
                break;
            case kReleaseState:
                for (; i < n && segment == kReleaseState; ++i) {
                    x = (releaseTarget - x) * r + x;
                    // With a target below 0 the curve crosses 0 and is cut there, which gives idle
                    // an exact 0 instead of an endless tail.
                    if (!(x > 0.0f)) {
                        x = 0.0f;
                        segment = kIdle;
                    }
                    write(i);
                }
                break;
            default:
                if (output != nullptr)
                    RenderConstant(output, gain, x, i, n);
                i = n;
                break;
        }
    }
    // The next block goes on from here, and ApplyParameterChanges reads this level when a new gate
    // takes over residual charge.
    level = x;
    state = segment;
    GetParameter(kOutState).SetPlain(static_cast<float>(state));
    return true;
}

}  // namespace Vellmar::dsp
