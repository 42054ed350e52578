/*
 * Accumulates a phase in cycles, wrapped below 1 after each step, and writes it with its increment
 * and the event timing that hard sync needs. Parameter changes are folded into plain members
 * first; Process then reads those members and picks a grouped free-running loop or a per-sample
 * loop for masters and slaves. The AdvanceUnread functions move the same phase without writing a
 * channel, so an owner can switch between them and Process from block to block. For that to hold,
 * they must repeat the sums and wraps of the free-running loop in the same order. Prepare has to
 * run before a frequency is applied, because the increment is formed from the inverse sample rate.
 */
#include "engine/oscillator/PolyBlepPhaseGen.h"

#include "engine/dsp/PhaseFraction.h"
#include "engine/dsp/SimdClones.h"
#include "engine/oscillator/Lanes.h"
#include "engine/oscillator/PolyBlepModuleSupport.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <algorithm>
#include <utility>

namespace Vellmar::dsp {

namespace {

// Entries are addressed by position through the Parameter enum, so their order here must match it.
std::vector<ModuleParam> PhaseGenParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(PolyBlepPhaseGenBase<1>::kParameterCount);
    parameters.emplace_back("on");
    parameters.emplace_back("frequency", 1, 0.01f, 40000.0f, 1.0f);
    parameters.emplace_back("Phase0");
    parameters.emplace_back("HSMaster");
    parameters.emplace_back("HSSlave");
    parameters.emplace_back("HSPhase0");
    parameters.emplace_back("FMOn");
    return parameters;
}

using polyblep::IsSet;

}  // namespace

PolyBlepPhaseGenBase<1>::PolyBlepPhaseGenBase(std::string name)
    : UnitModule(std::move(name), kInputCount, kOutputCount, PhaseGenParameters())
{
    // ResetState and a change of "on" both read this value, so a new generator starts at phase 0
    // until its owner sets another.
    SetParameterNormalized(kPhase0, 0.0f);
}

void PolyBlepPhaseGenBase<1>::Prepare(float sampleRate_, std::uint32_t)
{
    sampleRate = sampleRate_;
    inverseSampleRate = 1.0f / sampleRate_;
    // A count of 0 makes the next free-running block write its event outputs again.
    keptEventCount = 0;
}

void PolyBlepPhaseGenBase<1>::ResetState(bool) { phase = GetParameterNormalized(kPhase0); }

bool PolyBlepPhaseGenBase<1>::ApplyParameterChanges(const ProcessContext&)
{
    if (!IsAnyParameterChanged())
        return true;
    // A change in either direction restarts the phase, so switching off and on again begins at
    // "Phase0" and not where the ramp stopped.
    if (IsParameterChanged(kOn)) {
        on = IsSet(GetParameter(kOn));
        phase = GetParameterNormalized(kPhase0);
    }
    if (IsParameterChanged(kFrequency)) {
        frequency = GetParameter(kFrequency).GetPlain();
        increment = frequency * inverseSampleRate;
        // At 0 Hz the last inverse stays, which avoids a division by zero; ProcessSynced does not
        // use it while the increment is 0. The inverse is positive in both directions: at 48000
        // Hz, 4000 Hz gives 12 samples per cycle and -3000 Hz gives 16.
        if (frequency > 0.0f)
            inverseIncrement = 1.0f / increment;
        else if (frequency < 0.0f)
            inverseIncrement = -1.0f / increment;
    }
    if (IsParameterChanged(kFMOn))
        fm = IsSet(GetParameter(kFMOn));
    if (IsParameterChanged(kHSMaster))
        master = IsSet(GetParameter(kHSMaster));
    if (IsParameterChanged(kHSSlave))
        slave = IsSet(GetParameter(kHSSlave));
    if (IsParameterChanged(kHSPhase0))
        syncPhase = GetParameter(kHSPhase0).GetPlain();
    return true;
}

bool PolyBlepPhaseGenBase<1>::Process(const ProcessContext& context)
{
    if (context.outputs == nullptr || context.outputCount < kOutputCount)
        return false;
    float* const* out = context.outputs;
    for (std::uint32_t k = 0; k < kOutputCount; ++k)
        if (out[k] == nullptr)
            return false;
    const std::uint32_t count = context.sampleCount;

    // An idle generator still fills all five outputs, so readers see no stale phase or events. The
    // running phase is left as it is.
    if (!on) {
        std::fill_n(out[kPhaseOut], count, 0.0f);
        std::fill_n(out[kIncrementOut], count, 0.0f);
        std::fill_n(out[kEventOut], count, 0.0f);
        std::fill_n(out[kUntilOut], count, kNoEvent);
        std::fill_n(out[kSinceOut], count, kNoEvent);
        keptEventCount = 0;
        return true;
    }

    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    // A null pointer selects the constant-increment path, whether "FMOn" is off or the input is
    // missing.
    const float* offsetHz = fm ? in[kFrequencyOffsetIn] : nullptr;

    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    // A master needs no inputs, but a slave needs all three event inputs and otherwise runs
    // freely. ProcessSynced overwrites the event outputs, so whatever FillNoEvents left there no
    // longer counts as kept.
    if (master || (slave && hasEvents)) {
        keptEventCount = 0;
        ProcessSynced(count, out, in);
    } else {
        ProcessFree(count, out, offsetHz);
    }
    return true;
}

// Refuses before touching the phase whenever Process would use events or a frequency offset, so
// the caller can still run Process on the same block. Idle and still generators return true
// because their phase would not move anyway.
KESTROLYN_SIMD_CLONES bool PolyBlepPhaseGenBase<1>::AdvanceUnread(const ProcessContext& context)
{
    if (!on)
        return true;
    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    if (master || (slave && hasEvents) || (fm && in[kFrequencyOffsetIn] != nullptr))
        return false;
    if (increment == 0.0f)
        return true;
    // Lane 3 of ProcessFree's groups: the same sums and wraps in every lane.
    const std::uint32_t count = context.sampleCount;
    const std::uint32_t groups = count / 4;
    std::uint32_t i = 0;
    if (groups > 0) {
        // With 62 samples there are 15 groups: the lanes cover 60 samples and the scalar loop
        // below adds the last two.
        const Float4 step = Broadcast4(4.0f * increment);
        Float4 lanes = WrapPhase4(Broadcast4(phase) + step);
        if (AllPhasesBelowOne(lanes) && AllPhasesBelowOne(step))
            for (i = 4; i < groups * 4; i += 4)
                lanes = WrapPhaseBelowTwo4(lanes + step);
        else
            for (i = 4; i < groups * 4; i += 4)
                lanes = WrapPhase4(lanes + step);
        phase = lanes[3];
    }
    for (; i < count; ++i)
        phase = PhaseFraction(phase + increment);
    return true;
}

// Stricter than AdvanceUnread: idle and still generators are refused too, since the caller's three
// lanes ride on this generator's loop and would not be stepped without it.
inline bool PolyBlepPhaseGenBase<1>::StepsAlongside(const ProcessContext& context) const
{
    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    return on && !master && !(slave && hasEvents) && !(fm && in[kFrequencyOffsetIn] != nullptr) && increment != 0.0f;
}

KESTROLYN_SIMD_CLONES bool PolyBlepPhaseGenBase<1>::AdvanceUnreadAlongside(const ProcessContext& context,
                                                                           Float4& phases, Float4 steps)
{
    if (!StepsAlongside(context))
        return false;
    const std::uint32_t count = context.sampleCount;
    const std::uint32_t groups = count / 4;
    Float4 lanes = phases;
    // Lane 3 carries this generator's own phase, so whatever the caller left there is overwritten.
    lanes[3] = phase;
    Float4 step = steps;
    // Steps are per group of four samples, hence four increments; the caller's three steps must be
    // scaled the same way.
    step[3] = 4.0f * increment;
    // Phases and steps below 1 keep every sum below 2; the loop is one serial chain per
    // block, so its length is what this costs.
    if (AllPhasesBelowOne(lanes) && AllPhasesBelowOne(step))
        for (std::uint32_t g = 0; g < groups; ++g)
            lanes = WrapPhaseBelowTwo4(lanes + step);
    else
        for (std::uint32_t g = 0; g < groups; ++g)
            lanes = WrapPhase4(lanes + step);
    // Stored before the remaining samples are added, so lane 3 handed back is the phase after the
    // last whole group, not the final phase.
    phases = lanes;
    phase = lanes[3];
    for (std::uint32_t i = groups * 4; i < count; ++i)
        phase = PhaseFraction(phase + increment);
    return true;
}

namespace {

// Two chains of four lanes each.
typedef float Float8 __attribute__((vector_size(32)));

// groups steps of up to 2 P chains whose phases and steps are from 0 up to below 1: the
// sums and wraps of WrapPhaseBelowTwo4 in every lane, the chains' steps interleaved.
template <std::uint32_t P>
[[gnu::always_inline]] inline void StepChainsBelowOne(Float4* lanes, const Float4* steps, std::uint32_t chains,
                                                     std::uint32_t groups)
{
    // Chain 2 p in the low half of pair p, 2 p + 1 in the high half; a missing second
    // chain is all zeros, which stay zeros.
    Float8 x[P], step[P];
    // With three chains and P = 2, pair 1 holds chain 2 in its low half and zeros in its high
    // half.
    for (std::uint32_t p = 0; p < P; ++p) {
        const bool paired = 2 * p + 1 < chains;
        const Float4 a = lanes[2 * p], b = paired ? lanes[2 * p + 1] : Float4{};
        const Float4 c = steps[2 * p], d = paired ? steps[2 * p + 1] : Float4{};
        x[p] = Float8{a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]};
        step[p] = Float8{c[0], c[1], c[2], c[3], d[0], d[1], d[2], d[3]};
    }
    // Each step of a chain waits for the one before it. Stepping all pairs inside every group lets
    // their additions overlap instead of running one chain after another.
    for (std::uint32_t g = 0; g < groups; ++g)
#pragma GCC unroll 4
        for (std::uint32_t p = 0; p < P; ++p) {
            const Float8 sum = x[p] + step[p];
            // The sum stays below 2, so one subtraction is enough: 0.9 + 0.25 = 1.15 becomes 0.15.
            x[p] = sum >= 1.0f ? sum - 1.0f : sum;
        }
    for (std::uint32_t p = 0; p < P; ++p) {
        lanes[2 * p] = Float4{x[p][0], x[p][1], x[p][2], x[p][3]};
        // An odd number of chains leaves the last high half without an owner, so it is dropped.
        if (2 * p + 1 < chains)
            lanes[2 * p + 1] = Float4{x[p][4], x[p][5], x[p][6], x[p][7]};
    }
}

}  // namespace

// Works in three passes over up to eight generators: load the lanes and finish the chains that
// need the long wrap, step the rest in sets of equal length, then write everything back. The
// generators must be distinct, because phases are read in the first pass and written in the last;
// one listed twice would start both times from the same phase.
KESTROLYN_SIMD_CLONES void PolyBlepPhaseGenBase<1>::AdvanceUnreadAlongside(PolyBlepPhaseGenBase<1>* const* generators,
                                                                           const ProcessContext* const* contexts,
                                                                           Float4* phases, const Float4* steps,
                                                                           bool* stepped, std::uint32_t count)
{
    constexpr std::uint32_t kMaxChains = 8;
    // Twelve generators are handled as eight and then four, which keeps the scratch arrays at a
    // fixed size on the stack.
    for (std::uint32_t first = 0; first < count; first += kMaxChains) {
        const std::uint32_t n = std::min(count - first, kMaxChains);
        Float4 lanes[kMaxChains];
        Float4 step[kMaxChains];
        std::uint32_t groups[kMaxChains];
        bool pending[kMaxChains];  // a chain below 1 not yet stepped
        for (std::uint32_t k = 0; k < n; ++k) {
            PolyBlepPhaseGenBase<1>& generator = *generators[first + k];
            // For a refused generator the entries in groups, lanes and step are never set, so
            // later loops must test pending or stepped before reading them.
            pending[k] = false;
            stepped[first + k] = generator.StepsAlongside(*contexts[first + k]);
            if (!stepped[first + k])
                continue;
            groups[k] = contexts[first + k]->sampleCount / 4;
            // Formed in registers: a lane written to memory and read back as a vector stalls.
            const Float4 given = phases[first + k];
            Float4 x = Float4{given[0], given[1], given[2], generator.phase};
            const Float4 givenSteps = steps[first + k];
            const Float4 s = Float4{givenSteps[0], givenSteps[1], givenSteps[2], 4.0f * generator.increment};
            pending[k] = AllPhasesBelowOne(x) && AllPhasesBelowOne(s);
            // A phase or step outside the range of the short wrap is run to its end here, alone;
            // only its write-back remains.
            if (!pending[k])
                for (std::uint32_t g = 0; g < groups[k]; ++g)
                    x = WrapPhase4(x + s);
            lanes[k] = x;
            step[k] = s;
        }
        // The chains below 1 of one length together.
        for (std::uint32_t k = 0; k < n; ++k) {
            if (!pending[k])
                continue;
            std::uint32_t members[kMaxChains];
            Float4 memberLanes[kMaxChains];
            Float4 memberSteps[kMaxChains];
            std::uint32_t m = 0;
            // Starting at k is enough, as every earlier chain has already been taken or was not
            // pending. Clearing pending keeps a chain from being stepped twice.
            for (std::uint32_t j = k; j < n; ++j)
                if (pending[j] && groups[j] == groups[k]) {
                    members[m] = j;
                    memberLanes[m] = lanes[j];
                    memberSteps[m++] = step[j];
                    pending[j] = false;
                }
            // Rounds up to whole pairs: five chains need three pairs, the last half empty. m is at
            // least 1, because chain k matches itself, and at most 8, so the default covers seven
            // and eight.
            switch ((m + 1) / 2) {
                case 1: StepChainsBelowOne<1>(memberLanes, memberSteps, m, groups[k]); break;
                case 2: StepChainsBelowOne<2>(memberLanes, memberSteps, m, groups[k]); break;
                case 3: StepChainsBelowOne<3>(memberLanes, memberSteps, m, groups[k]); break;
                default: StepChainsBelowOne<4>(memberLanes, memberSteps, m, groups[k]); break;
            }
            for (std::uint32_t j = 0; j < m; ++j)
                lanes[members[j]] = memberLanes[j];
        }
        for (std::uint32_t k = 0; k < n; ++k) {
            if (!stepped[first + k])
                continue;
            PolyBlepPhaseGenBase<1>& generator = *generators[first + k];
            phases[first + k] = lanes[k];
            generator.phase = lanes[k][3];
            // Only the generator's own phase takes the samples after the last group. With 3
            // samples there are no groups, so the caller's lanes 0 to 2 come back unchanged while
            // this phase moves three increments.
            for (std::uint32_t i = groups[k] * 4; i < contexts[first + k]->sampleCount; ++i)
                generator.phase = PhaseFraction(generator.phase + generator.increment);
        }
    }
}

void PolyBlepPhaseGenBase<1>::SetEventOutputsKept(bool kept)
{
    eventsKept = kept;
    // Forgets earlier fills, since the promise covers only what happens from now on.
    keptEventCount = 0;
}

void PolyBlepPhaseGenBase<1>::FillNoEvents(std::uint32_t count, float* const* out)
{
    // After 64 samples were filled, a block of 4 can skip the work, but after 4 a block of 64 must
    // fill again. Only the event pointer is compared; the until and since blocks are trusted to
    // stay paired with it.
    if (eventsKept && out[kEventOut] == keptEventBlock && count <= keptEventCount)
        return;
    FillLanes(out[kEventOut], count, 0.0f);
    FillLanes(out[kUntilOut], count, kNoEvent);
    FillLanes(out[kSinceOut], count, kNoEvent);
    keptEventBlock = out[kEventOut];
    keptEventCount = count;
}

// Neither master nor slave (or a slave without event inputs): no events are reported.
KESTROLYN_SIMD_CLONES void PolyBlepPhaseGenBase<1>::ProcessFree(std::uint32_t count, float* const* out, const float* offsetHz)
{
    float* phaseOut = out[kPhaseOut];
    float* incrementOut = out[kIncrementOut];
    FillNoEvents(count, out);

    if (offsetHz != nullptr) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // The increment may differ for each sample, so this path has no grouping. At 48000 Hz
            // an offset of 480 Hz adds 0.01 cycles to the step.
            const float delta = increment + offsetHz[i] * inverseSampleRate;
            if (delta != 0.0f)
                phase = PhaseFraction(phase + delta);
            phaseOut[i] = phase;
            incrementOut[i] = delta;
        }
        return;
    }

    FillLanes(incrementOut, count, increment);
    if (increment == 0.0f) {
        FillLanes(phaseOut, count, phase);
        return;
    }
    // Four samples at a time: the first group from the running phase, each later one
    // four increments on from the group before.
    const std::uint32_t groups = count / 4;
    std::uint32_t i = 0;
    if (groups > 0) {
        // The phase is advanced before it is written, so the first lane is already one increment
        // on. From 0.75 with an increment of 0.1 the group is 0.85, 0.95, 0.05, 0.15.
        const Float4 ramp = Float4{1.0f, 2.0f, 3.0f, 4.0f} * increment;
        const Float4 step = Broadcast4(4.0f * increment);
        Float4 lanes = WrapPhase4(Broadcast4(phase) + ramp);
        Store4(phaseOut, lanes);
        // Phases and steps below 1 keep every sum below 2, where the shorter wrap gives
        // the same; the loop is one serial chain, so its length is what it costs.
        if (AllPhasesBelowOne(lanes) && AllPhasesBelowOne(step))
            for (i = 4; i < groups * 4; i += 4) {
                lanes = WrapPhaseBelowTwo4(lanes + step);
                Store4(phaseOut + i, lanes);
            }
        else
            for (i = 4; i < groups * 4; i += 4) {
                lanes = WrapPhase4(lanes + step);
                Store4(phaseOut + i, lanes);
            }
        // The last lane is the last sample written, which is where the remaining samples and the
        // next block continue.
        phase = lanes[3];
    }
    for (; i < count; ++i) {
        phase = PhaseFraction(phase + increment);
        phaseOut[i] = phase;
    }
}

// Runs sample by sample, because an event can move the phase at any sample. Process enters it only
// for a master or for a slave with all three event inputs.
void PolyBlepPhaseGenBase<1>::ProcessSynced(std::uint32_t count, float* const* out, const float* const* in)
{
    const float* event = in[kEventIn];
    const float* until = in[kUntilIn];
    const float* since = in[kSinceIn];
    const float* offsetHz = fm ? in[kFrequencyOffsetIn] : nullptr;
    const bool follows = slave && event != nullptr && until != nullptr && since != nullptr;

    for (std::uint32_t i = 0; i < count; ++i) {
        float delta = increment;
        float k = inverseIncrement;
        if (offsetHz != nullptr) {
            delta = increment + offsetHz[i] * inverseSampleRate;
            // This is infinite when the offset cancels the frequency, but a step of 0 leaves the
            // loop body before k is used.
            k = 1.0f / Abs(delta);
        }

        const bool trigger = follows && event[i] != 0.0f;
        bool wrapped = false;
        if (trigger) {
            if (delta != 0.0f) {
                // The event fell since[i] samples before this one, so the phase has already moved
                // on from the sync phase. With a step of 0.05, a distance of 0.5 and a sync phase
                // of 0.3 it lands on 0.325.
                const float unwrapped = delta * since[i] + syncPhase;
                wrapped = !(unwrapped >= 0.0f && unwrapped < 1.0f);
                phase = PhaseFraction(unwrapped);
            } else {
                phase = syncPhase;
            }
        } else if (delta != 0.0f) {
            const float unwrapped = phase + delta;
            // Testing both ends catches wraps in either direction: 0.02 with a step of -0.05 gives
            // -0.03, which wraps to 0.97.
            wrapped = !(unwrapped >= 0.0f && unwrapped < 1.0f);
            phase = PhaseFraction(unwrapped);
        }
        out[kPhaseOut][i] = phase;
        out[kIncrementOut][i] = delta;

        // Without master, follows must be true here, so the three event pointers are not null.
        if (!master) {
            // A pure slave passes its master's timing on.
            out[kEventOut][i] = event[i];
            out[kUntilOut][i] = until[i];
            out[kSinceOut][i] = since[i];
            continue;
        }
        if (delta == 0.0f) {
            // A still master has no wraps of its own to report, so only timing received from
            // another master can be passed on.
            if (follows) {
                out[kEventOut][i] = event[i];
                out[kUntilOut][i] = until[i];
                out[kSinceOut][i] = since[i];
            } else {
                out[kEventOut][i] = 0.0f;
                out[kUntilOut][i] = kNoEvent;
                out[kSinceOut][i] = kNoEvent;
            }
            continue;
        }
        // Distances are in samples and depend on direction. At phase 0.25 a step of 0.125 puts the
        // next wrap 6 samples ahead and the last one 2 behind; a step of -0.125 swaps the two.
        float ahead = delta > 0.0f ? (1.0f - phase) * k : phase * k;
        float behind = delta > 0.0f ? phase * k : (1.0f - phase) * k;
        // The nearer of the own wrap and the master's event wins on each side. kNoEvent is the
        // largest float, so an unknown event never displaces a known distance.
        if (follows) {
            ahead = std::min(ahead, until[i]);
            behind = std::min(behind, since[i]);
        }
        out[kEventOut][i] = (trigger || wrapped) ? 1.0f : 0.0f;
        out[kUntilOut][i] = ahead;
        out[kSinceOut][i] = behind;
    }
}

}  // namespace Vellmar::dsp
