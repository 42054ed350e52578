#pragma once

#include "engine/framework/UnitModule.h"
#include "engine/oscillator/Lanes.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

template <int Voices>
class PolyBlepPhaseGenBase;

// Phase ramp at a given frequency with the event bookkeeping hard sync needs: per sample
// the phase (cycles, [0, 1)), its increment, an event flag, and the samples until the
// next and since the last event (kNoEvent when none is known). As a master it reports its
// own wraps; as a slave it jumps to "HSPhase0" on its master's events and passes the
// master's timing on. Audio thread; allocates nothing after construction.
template <>
class PolyBlepPhaseGenBase<1> : public UnitModule
{
public:
    enum Parameter : std::uint32_t
    {
        kOn,         // raw: runs when >= 0.5
        kFrequency,  // Hz, linear 0.01 .. 40000
        kPhase0,     // start phase, taken on ResetState and on a change of "on"
        kHSMaster,   // report own wraps as events
        kHSSlave,    // jump to "HSPhase0" on the event input
        kHSPhase0,   // phase taken at a sync reset
        kFMOn,       // add input 3 (Hz) to the frequency per sample
        kParameterCount
    };
    enum Input : std::uint32_t
    {
        kEventIn,            // master's event flag
        kUntilIn,            // master's samples until its next event
        kSinceIn,            // master's samples since its last event
        kFrequencyOffsetIn,  // Hz, used with "FMOn"
        kInputCount
    };
    enum Output : std::uint32_t
    {
        kPhaseOut,
        kIncrementOut,
        kEventOut,
        kUntilOut,
        kSinceOut,
        kOutputCount
    };

    explicit PolyBlepPhaseGenBase(std::string name);

    // Current running phase and block increment (f / sample rate).
    float GetPhase() const { return phase; }
    float GetIncrement() const { return increment; }
    float GetFrequency() const { return frequency; }

    void Prepare(float sampleRate, std::uint32_t blockSize) override;
    // Phase = normalized "Phase0".
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Needs the five outputs; missing event inputs count as no events, a missing
    // frequency offset as 0 Hz.
    bool Process(const ProcessContext& context) override;
    // Steps the phase over the context's samples as Process would with every output
    // present, writing no channel: for an owner that reads none of this block's outputs.
    // Takes an idle generator or a free-running one without a frequency offset input;
    // returns false and changes nothing for any other.
    bool AdvanceUnread(const ProcessContext& context);
    // AdvanceUnread for a free-running generator whose increment is not 0 that steps, group
    // by group of four samples, three phases of the caller as well: lanes 0 to 2 of phases
    // advance by those of steps and wrap as its own phase does (WrapPhase4); the samples
    // after the last whole group are left to the caller. False and nothing changed when
    // the generator does not step that way.
    bool AdvanceUnreadAlongside(const ProcessContext& context, Float4& phases, Float4 steps);
    // AdvanceUnreadAlongside of count distinct generators, each with its own context,
    // phases and steps, with the same results as count calls in turn; the serial chains of the
    // generators whose phases and steps are below 1 run interleaved. stepped[k] is what
    // the call for generator k returns. Allocates nothing.
    static void AdvanceUnreadAlongside(PolyBlepPhaseGenBase<1>* const* generators,
                                       const ProcessContext* const* contexts, Float4* phases, const Float4* steps,
                                       bool* stepped, std::uint32_t count);
    // The owner promises that nothing but this generator writes the event, until and
    // since outputs (the same blocks every call): a free-running block then leaves them
    // as an earlier one filled them.
    void SetEventOutputsKept(bool kept);

private:
    // True when AdvanceUnreadAlongside steps this generator on context.
    bool StepsAlongside(const ProcessContext& context) const;
    void ProcessFree(std::uint32_t count, float* const* out, const float* offsetHz);
    // The three event outputs without events, unless they already hold that.
    void FillNoEvents(std::uint32_t count, float* const* out);
    void ProcessSynced(std::uint32_t count, float* const* out, const float* const* in);

    float sampleRate = 0.0f;
    float inverseSampleRate = 0.0f;
    float frequency = -1.0f;       // Hz as last applied
    float syncPhase = -1.0f;       // "HSPhase0"
    float increment = 0.0f;        // f / sample rate
    float inverseIncrement = 0.0f; // 1 / |increment|, kept when f is 0
    float phase = 0.0f;
    bool on = false;
    bool master = false;
    bool slave = false;
    bool fm = false;
    bool eventsKept = false;
    const float* keptEventBlock = nullptr;  // event output that holds no events ...
    std::uint32_t keptEventCount = 0;        // ... in this many samples (with its until and since)
};

}  // namespace Vellmar::dsp
