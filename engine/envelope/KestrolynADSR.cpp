#include "engine/envelope/KestrolynADSR.h"

#include "engine/dsp/BlockBuffers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kTimeCurve = 6.0f;

constexpr float kDefaultAttackTarget = 0.529f;
constexpr float kDefaultDecayTarget = -0.001f;
constexpr float kDefaultReleaseTarget = -0.001f;

// Attack time constant per second of "Attack": the default target 1.529 is
// crossed at 1 after about the set time. Decay and release use a quarter of
// the set time, covering about 98 % of their way within it.
constexpr double kAttackTimeFactor = 0.9585;
constexpr float kQuarter = 0.25f;

// Per-sample one-pole coefficient for a time constant of `samples`. A time
// that is not positive and finite jumps at once.
float OnePoleCoefficient(double samples)
{
    if (!(samples > 0.0) || !std::isfinite(samples))
        return 1.0f;
    return static_cast<float>(1.0 - std::exp(-1.0 / samples));
}

inline float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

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

    GetParameter(kVelocityAmount).SetPlain(1.0f);
    GetParameter(kNoteVelocity).SetPlain(1.0f);
    GetParameter(kResidualInfluence).SetPlain(0.05f);
    GetParameter(kAttackTarget).SetPlain(kDefaultAttackTarget);
    GetParameter(kDecayTarget).SetPlain(kDefaultDecayTarget);
    GetParameter(kReleaseTarget).SetPlain(kDefaultReleaseTarget);
    for (const uint32_t index : {kConfDispAttack, kConfDispDecay, kConfDispRelease})
        GetParameter(index).SetPlain(0.0f);
}

KestrolynADSR::~KestrolynADSR() = default;

void KestrolynADSR::Prepare(float sampleRate_, uint32_t blockSize_)
{
    sampleRate = sampleRate_;
    blockSize = blockSize_;

    velocitySmoother.SetSampleRate(sampleRate);
    velocitySmoother.SetStepsPerCall(1);
    velocitySmoother.UpdateCoefficients();
    sustainSmoother.SetSampleRate(sampleRate);
    sustainSmoother.SetStepsPerCall(1);
    sustainSmoother.SetSegments(static_cast<int32_t>(blockSize));
    sustainSmoother.UpdateCoefficients();

    float* gain = nullptr;
    float* sustain = nullptr;
    AllocateBlockBuffers(blockSize, storage, gain, sustain);
    stride = BlockStride(blockSize);
}

void KestrolynADSR::ResetState(bool)
{
    state = kIdle;
    GetParameter(kOutState).SetPlain(0.0f);
    sustainSmoother.SetValue(FiniteOr(GetParameter(kSustain).GetPlain(), 0.0f));
    level = 0.0f;
}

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
            const float g = GetParameter(kDispVintageAmount).GetPlain() * GetParameter(kDispEnvAmount).GetPlain();
            attackMultiplier = g * GetParameter(kConfDispAttack).GetPlain() + 1.0f;
            decayMultiplier = g * GetParameter(kConfDispDecay).GetPlain() + 1.0f;
            releaseMultiplier = g * GetParameter(kConfDispRelease).GetPlain() + 1.0f;
        }
        if (IsParameterChanged(kGateIn)) {
            const float gate = GetParameter(kGateIn).GetPlain();
            if (gate > 0.5f) {
                // The level is kept: a retrigger starts the attack where it is.
                state = kAttackState;
                const float charge = GetParameter(kHasResidualCharge).GetNormalized() > 0.5f ? level : 0.0f;
                residualOffset = charge * GetParameter(kResidualInfluence).GetPlain();
                peak = residualOffset + 1.0f;
            } else if (gate < 0.5f && state != kIdle) {
                state = kReleaseState;
            }
        }
    }

    const float velocityGain =
        (GetParameter(kNoteVelocity).GetPlain() - 1.0f) * GetParameter(kVelocityAmount).GetPlain() + 1.0f;
    if (IsResetPending())
        velocitySmoother.SetValue(velocityGain);
    else
        velocitySmoother.SetTarget(velocityGain);

    const double rate = static_cast<double>(sampleRate);
    const float attackTime = EffectivePlain(context, kAttack) * attackMultiplier;
    attackCoefficient = OnePoleCoefficient(static_cast<double>(attackTime) * kAttackTimeFactor * rate);
    const float decayTime = EffectivePlain(context, kDecay) * decayMultiplier * kQuarter;
    decayCoefficient = OnePoleCoefficient(static_cast<double>(decayTime) * rate);

    const float sustain = FiniteOr(EffectivePlain(context, kSustain), 0.0f);
    sustainSmoother.SetTarget(sustain);
    if (float* sustainArray = SustainArray())
        sustainSmoother.ProcessBlock(sustainArray, blockSize);

    const float releaseTime = EffectivePlain(context, kRelease) * releaseMultiplier * kQuarter;
    releaseCoefficient = OnePoleCoefficient(static_cast<double>(releaseTime) * rate);

    if (float* gain = GainArray())
        velocitySmoother.ProcessBlock(gain, std::min(context.sampleCount, blockSize));
    return true;
}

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

    for (uint32_t i = 0; i < n; ++i) {
        switch (state) {
            case kAttackState:
                level = (attackTarget - level) * a + level;
                if (level >= peak) {
                    level = peak;
                    state = kDecayState;
                }
                break;
            case kDecayState: {
                const float s = sustain[i] + residualOffset;
                level = (s + decayTarget - level) * d + level;
                if (!(level > s)) {
                    level = s;
                    state = kSustainState;
                }
                break;
            }
            case kSustainState:
                level = sustain[i] + residualOffset;
                break;
            case kReleaseState:
                level = (releaseTarget - level) * r + level;
                if (!(level > 0.0f)) {
                    level = 0.0f;
                    state = kIdle;
                }
                break;
            default:
                break;
        }
        if (output != nullptr)
            output[i] = gain[i] * level;
    }
    GetParameter(kOutState).SetPlain(static_cast<float>(state));
    return true;
}

}  // namespace Vellmar::dsp
