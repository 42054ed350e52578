#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Per-voice analog-style ADSR. Every segment is a one-pole approach towards a
// target beyond its end, so attack, decay and release stop at a threshold
// crossing. Output 0 is the level times a smoothed velocity gain. The owner
// writes "GateIn" and "NoteVelocity" between blocks and reads the segment back
// from "OutState". Inputs 1 to 4 offset "Attack", "Decay", "Sustain" and
// "Release" (first sample of the block, normalized); input 0 is not read.
// Owner thread only; allocates in the constructor and Prepare.
class KestrolynADSR : public UnitModule
{
public:
    enum ParameterIndex : uint32_t
    {
        kGateIn = 0,             // raw; a change above 0.5 opens, below 0.5 closes
        kAttack = 1,             // seconds 0.001..12.5
        kDecay = 2,              // seconds 0.001..25
        kSustain = 3,            // level 0..1
        kRelease = 4,            // seconds 0.001..25
        kVelocityAmount = 5,     // 0..1
        kNoteVelocity = 6,       // 0..1
        kHasResidualCharge = 7,  // raw; normalized > 0.5: a retrigger keeps a charge
        kResidualInfluence = 8,  // 0..2: share of the level kept as offset
        kAttackTarget = 9,       // -1..1: attack aims at 1 + this
        kDecayTarget = 10,       // -1..1: decay aims at sustain + this
        kReleaseTarget = 11,     // -1..1: release aims at this
        kOutState = 12,          // stepped 0..4: the segment, written every block
        kDispVintageAmount = 13, // raw
        kDispEnvAmount = 14,     // raw
        kConfDispAttack = 15,    // -1..1: this voice's time deviations
        kConfDispDecay = 16,
        kConfDispRelease = 17,
        kParameterCount = 18,
    };

    enum State : int32_t
    {
        kIdle = 0,
        kAttackState = 1,
        kDecayState = 2,
        kSustainState = 3,
        kReleaseState = 4,
    };

    explicit KestrolynADSR(std::string name = {});
    ~KestrolynADSR() override;

    State GetState() const { return static_cast<State>(state); }
    float GetLevel() const { return level; }
    float GetPeak() const { return peak; }
    float GetResidualOffset() const { return residualOffset; }
    // Per-sample coefficients, valid after ApplyParameterChanges.
    float GetAttackCoefficient() const { return attackCoefficient; }
    float GetDecayCoefficient() const { return decayCoefficient; }
    float GetReleaseCoefficient() const { return releaseCoefficient; }
    float GetAttackMultiplier() const { return attackMultiplier; }
    float GetDecayMultiplier() const { return decayMultiplier; }
    float GetReleaseMultiplier() const { return releaseMultiplier; }

    // Sizes the gain and sustain arrays (allocates) and the smoothers.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Idle at level 0; the sustain smoother jumps to "Sustain".
    void ResetState(bool full) override;
    // Runs every block: gate, coefficients, and renders the block's velocity
    // gain (sampleCount samples) and sustain (prepared block size) arrays.
    // Always true.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // The segment machine, one sample at a time. False (nothing written) before
    // Prepare or for a block longer than prepared.
    bool Process(const ProcessContext& context) override;

private:
    // The one-pole coefficient of a time constant in samples, recomputed only when the
    // time changes.
    struct CoefficientMemo
    {
        float Get(double samples);
        double lastSamples = -1.0;
        float coefficient = 1.0f;  // OnePoleCoefficient(-1)
    };
    // A block array rendered by a smoother: a settled smoother whose target already
    // fills the array (nothing else writes it) leaves it as it is.
    struct BlockFill
    {
        template <typename SmootherType>
        void Render(SmootherType& smoother, float* destination, uint32_t count);
        uint32_t filledBits = 0;   // the float the first filledCount samples hold
        uint32_t filledCount = 0;  // 0: unknown contents
    };

    // Per-sample one-pole coefficient for a time constant of `samples`. A time
    // that is not positive and finite jumps at once.
    static float OnePoleCoefficient(double samples);
    // Plain value of a time or level parameter, offset by its connected input.
    float EffectivePlain(const ProcessContext& context, uint32_t index);
    float* GainArray() { return storage.empty() ? nullptr : storage.data(); }
    float* SustainArray() { return storage.empty() ? nullptr : storage.data() + stride; }

    float sampleRate = 0.0f;
    uint32_t blockSize = 0;
    int32_t state = kIdle;
    float level = 0.0f;
    float peak = 1.0f;
    float residualOffset = 0.0f;
    float attackCoefficient = 0.0f;
    float decayCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float attackMultiplier = 0.0f;
    float decayMultiplier = 0.0f;
    float releaseMultiplier = 0.0f;
    SmootherSRL velocitySmoother{0.005f, 1.0f};
    SmootherInterpLPF sustainSmoother{0.01};
    CoefficientMemo attackMemo;
    CoefficientMemo decayMemo;
    CoefficientMemo releaseMemo;
    AlignedFloatArray storage;  // velocity gain, then sustain, stride floats each
    uint32_t stride = 0;
    BlockFill gainFill;
    BlockFill sustainFill;
};

}  // namespace Vellmar::dsp
