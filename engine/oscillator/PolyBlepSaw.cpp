/*
 * Turns a phase ramp into a saw, 2 phase - 1, and subtracts a correction S where a jump lies less
 * than two samples away. Process picks one of two paths: ProcessFree corrects the ramp's own wraps
 * from phase and increment alone, while ProcessSlave first has TrackResets fill two scratch blocks
 * with the phases around sync resets, then corrects wraps and resets together. The correction
 * templates run on one float or on four lanes, so the grouped loops and their one-sample tails
 * share the same formulas. Prepare has to size the scratch before the slave path can take samples.
 */
#include "engine/oscillator/PolyBlepSaw.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/SimdClones.h"
#include "engine/oscillator/PolyBlepModuleSupport.h"
#include "engine/oscillator/PolyBlepResidual.h"
#include "engine/oscillator/PolyBlepSync.h"

#include <algorithm>
#include <utility>

namespace Vellmar::dsp {

namespace {

using polyblep::Direction;

// In the order of enum Parameter, whose values are used to look the parameters up.
std::vector<std::string> SawParameterNames() { return {"on", "HSSlave", "HSPhase0", "AAOn", "FMOn"}; }

using polyblep::IsSet;

// Correction S of a free-running saw (output = 2 phase - 1 - S): residuals of the wrap
// ahead and the wrap behind. threshold = 2 |increment|, k = 1 / |increment|.
template <typename T>
inline T FreeSawCorrection(T phase, T threshold, T k)
{
    const T zero{};
    const T oneMinus = 1.0f - phase;
    // Only the distance to the jump counts, so the sign of the increment plays no part. With
    // increment 0.01 and phase 0.995 the wrap is 0.005 * 100 = 0.5 samples off, the residual is
    // -0.4304, S is 0.4304 and the naive 0.99 becomes about 0.56.
    T s = (oneMinus < threshold) ? -PolyBlepResidual(oneMinus * k) : zero;
    // Added, not chosen instead: above an increment of 0.25 the two zones overlap. At 0.4 the
    // threshold is 0.8 and a phase of 0.5 gets both terms.
    s += (phase < threshold) ? PolyBlepResidual(phase * k) : zero;
    return s;
}

// Correction S of a slave saw for one sign of the increment: own wraps (unless the reset
// comes first or came since), the reset steps and the wraps next to them.
template <typename T>
inline T SlaveSawCorrection(Direction direction, T phase, T increment, T until, T since, T latched, T predicted, T p0,
                            T threshold, T k)
{
    const T zero{};
    const T one = zero + 1.0f;
    // until and since are in samples. The masks are joined with & and | because a Float4
    // comparison gives one result per lane.
    const auto aheadNear = until < 2.0f;
    const auto behindNear = since < 2.0f;
    // A reset from E to p0 jumps by 2 (E - p0) where a plain wrap jumps by 2, hence the scaling.
    // With E = 0.7, p0 = 0.2 and the reset almost here, S is near 0.5 and the naive 0.4 becomes
    // -0.1, midway between 0.4 and -0.6.
    const T aheadStep = aheadNear ? -PolyBlepResidual(until) * (predicted - p0) : zero;
    const T behindStep = behindNear ? PolyBlepResidual(since) * (latched - p0) : zero;
    // A still ramp has no wraps. Returning here also keeps k out of the sum, which the FM loop
    // passes as infinity for a zero increment.
    if (direction == Direction::kStill)
        return aheadStep + behindStep;

    const T oneMinus = 1.0f - phase;
    const T incrementUntil = increment * until;
    T s = aheadStep + behindStep;
    if (direction == Direction::kRising) {
        // The own wrap ahead counts only if it is reached before the reset. The comparison is
        // strict, so a wrap that coincides with the reset is left to aheadStep and not corrected
        // twice.
        s += ((oneMinus < threshold) & ((until >= 2.0f) | (oneMinus < incrementUntil)))
                 ? -PolyBlepResidual(oneMinus * k)
                 : zero;
        // Rising from p0, the ramp gets below p0 only by wrapping, so this comparison tells that
        // the wrap behind is younger than the reset.
        s += ((phase < threshold) & ((since >= 2.0f) | (phase <= p0))) ? PolyBlepResidual(phase * k) : zero;
        // Way to the coming reset plus the way from p0 up to 1.
        const T firstWrap = incrementUntil + 1.0f - p0;
        s += (aheadNear & (firstWrap < threshold)) ? -PolyBlepResidual(firstWrap * k) : zero;
        // Way covered since the last wrap before the reset: L up to the reset, phase - p0 after
        // it, and a whole cycle more if the ramp has wrapped since.
        const T lastWrap = phase + (latched - p0) + ((phase <= p0) ? one : zero);
        s += (behindNear & (lastWrap < threshold)) ? PolyBlepResidual(lastWrap * k) : zero;
    } else {
        // Mirror of the rising case: a falling ramp wraps at 0, so phase is the distance ahead, 1
        // - phase the distance behind, and incrementUntil is negative.
        s += ((phase < threshold) & ((until >= 2.0f) | (phase + incrementUntil < 0.0f))) ? PolyBlepResidual(phase * k)
                                                                                         : zero;
        s += ((oneMinus < threshold) & ((since >= 2.0f) | (phase >= p0))) ? -PolyBlepResidual(oneMinus * k) : zero;
        const T firstWrap = p0 - incrementUntil;
        s += (aheadNear & (firstWrap < threshold)) ? PolyBlepResidual(firstWrap * k) : zero;
        const T lastWrap = oneMinus - (latched - p0) + ((phase >= p0) ? one : zero);
        s += (behindNear & (lastWrap < threshold)) ? -PolyBlepResidual(lastWrap * k) : zero;
    }
    return s;
}

}  // namespace

PolyBlepSawBase<1>::PolyBlepSawBase(std::string name)
    : UnitModule(std::move(name), kInputCount, 1, SawParameterNames())
{
}

void PolyBlepSawBase<1>::Prepare(float, std::uint32_t blockSize_)
{
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, scratch, latchedBlock, predictedBlock);
}

void PolyBlepSawBase<1>::ResetState(bool)
{
    latched = 0.0f;
    std::fill(scratch.begin(), scratch.end(), 0.0f);
}

bool PolyBlepSawBase<1>::ApplyParameterChanges(const ProcessContext&)
{
    if (!IsAnyParameterChanged())
        return true;
    // Changing the on switch or the slave role drops the latched phase, so the slave path starts
    // again from L = 0.
    if (IsParameterChanged(kOn)) {
        on = IsSet(GetParameter(kOn));
        ResetState(true);
    }
    if (IsParameterChanged(kHSSlave)) {
        slave = IsSet(GetParameter(kHSSlave));
        ResetState(true);
    }
    if (IsParameterChanged(kAAOn))
        antiAlias = IsSet(GetParameter(kAAOn));
    if (IsParameterChanged(kFMOn))
        fm = IsSet(GetParameter(kFMOn));
    if (IsParameterChanged(kHSPhase0)) {
        // Both copies of p0 must change together: ProcessSlave reads syncPhase4 for groups of four
        // and syncPhase for single samples.
        syncPhase = GetParameter(kHSPhase0).GetPlain();
        syncPhase4 = Broadcast4(syncPhase);
    }
    return true;
}

bool PolyBlepSawBase<1>::Process(const ProcessContext& context)
{
    if (context.outputs == nullptr || context.outputCount < 1 || context.outputs[0] == nullptr)
        return false;
    float* out = context.outputs[0];
    const std::uint32_t count = context.sampleCount;
    // Tested ahead of the inputs, so a module that is off succeeds with nothing connected.
    if (!on) {
        std::fill_n(out, count, 0.0f);
        return true;
    }
    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    if (in[kPhaseIn] == nullptr || in[kIncrementIn] == nullptr)
        return false;

    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    // A block longer than Prepare was told of takes the free path, because the scratch is sized
    // for blockSize samples.
    if (antiAlias && slave && hasEvents && count <= blockSize)
        ProcessSlave(count, in, out);
    else
        ProcessFree(count, in[kPhaseIn], in[kIncrementIn], out);
    return true;
}

KESTROLYN_SIMD_CLONES void PolyBlepSawBase<1>::ProcessFree(std::uint32_t count, const float* phaseIn, const float* incrementIn,
                                     float* out) const
{
    const float blockIncrement = incrementIn[0];
    // With FM off the first increment stands for the whole block. Zero there means no wraps and
    // would make k infinite, so the plain saw is written.
    const bool naive = !antiAlias || (!fm && blockIncrement == 0.0f);
    std::uint32_t i = 0;
    if (naive) {
        for (; i + 4 <= count; i += 4)
            Store4(out + i, Load4(phaseIn + i) * 2.0f - 1.0f);
        for (; i < count; ++i)
            out[i] = 2.0f * phaseIn[i] - 1.0f;
        return;
    }
    if (!fm) {
        const float magnitude = Abs(blockIncrement);
        const Float4 threshold = Broadcast4(2.0f * magnitude);
        const Float4 k = Broadcast4(1.0f / magnitude);
        for (; i + 4 <= count; i += 4) {
            const Float4 phase = Load4(phaseIn + i);
            // With every lane away from the wraps the correction is exactly +0.
            if (!AnyLane(((1.0f - phase) < threshold) | (phase < threshold))) {
                Store4(out + i, phase * 2.0f - 1.0f);
                continue;
            }
            Store4(out + i, phase * 2.0f - 1.0f - FreeSawCorrection(phase, threshold, k));
        }
        for (; i < count; ++i)
            out[i] = 2.0f * phaseIn[i] - 1.0f - FreeSawCorrection(phaseIn[i], 2.0f * magnitude, 1.0f / magnitude);
        return;
    }
    // Per-sample increments; a sample without increment gets no correction.
    for (; i + 4 <= count; i += 4) {
        const Float4 phase = Load4(phaseIn + i);
        const Float4 increment = Load4(incrementIn + i);
        const Float4 magnitude = Abs(increment);
        // A lane with zero increment divides by zero here; the select below replaces its result
        // with 0.
        const Float4 correction = FreeSawCorrection(phase, magnitude * 2.0f, 1.0f / magnitude);
        Store4(out + i, phase * 2.0f - 1.0f - ((increment != 0.0f) ? correction : Float4{}));
    }
    for (; i < count; ++i) {
        const float magnitude = Abs(incrementIn[i]);
        const float correction =
            magnitude != 0.0f ? FreeSawCorrection(phaseIn[i], 2.0f * magnitude, 1.0f / magnitude) : 0.0f;
        out[i] = 2.0f * phaseIn[i] - 1.0f - correction;
    }
}

void PolyBlepSawBase<1>::ProcessSlave(std::uint32_t count, const float* const* in, float* out)
{
    const float* phaseIn = in[kPhaseIn];
    const float* incrementIn = in[kIncrementIn];
    const float* until = in[kUntilIn];
    const float* since = in[kSinceIn];
    // Has to run before either loop, since both read L and E per sample from the two blocks.
    polyblep::TrackResets(count, phaseIn, fm ? incrementIn : nullptr, incrementIn[0], in[kEventIn], until, latched,
                          predicted, latchedBlock, predictedBlock);

    if (fm) {
        // One sample at a time: the direction is a single branch for a whole group, and under FM
        // the sign can differ from sample to sample.
        for (std::uint32_t i = 0; i < count; ++i) {
            const float increment = incrementIn[i];
            const float magnitude = Abs(increment);
            const float s = SlaveSawCorrection(polyblep::DirectionOf(increment), phaseIn[i], increment, until[i],
                                               since[i], latchedBlock[i], predictedBlock[i], syncPhase,
                                               2.0f * magnitude, 1.0f / magnitude);
            out[i] = Clamp(2.0f * phaseIn[i] - 1.0f - s, -1.0f, 1.0f);
        }
        return;
    }
    // The sign branch, threshold and k come from the first increment; the products with
    // the time until the reset use each sample's increment.
    const Direction direction = polyblep::DirectionOf(incrementIn[0]);
    const float magnitude = Abs(incrementIn[0]);
    const float k = magnitude != 0.0f ? 1.0f / magnitude : 0.0f;
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 phase = Load4(phaseIn + i);
        const Float4 s = SlaveSawCorrection(direction, phase, Load4(incrementIn + i), Load4(until + i),
                                            Load4(since + i), Load4(latchedBlock + i), Load4(predictedBlock + i),
                                            syncPhase4, Broadcast4(2.0f * magnitude), Broadcast4(k));
        // Several residuals can add up in one sample, so the result is held to the range of the
        // naive saw. ProcessFree has no such clamp.
        Store4(out + i, Clamp(phase * 2.0f - 1.0f - s, Broadcast4(-1.0f), Broadcast4(1.0f)));
    }
    for (; i < count; ++i) {
        const float s = SlaveSawCorrection(direction, phaseIn[i], incrementIn[i], until[i], since[i], latchedBlock[i],
                                           predictedBlock[i], syncPhase, 2.0f * magnitude, k);
        out[i] = Clamp(2.0f * phaseIn[i] - 1.0f - s, -1.0f, 1.0f);
    }
}

}  // namespace Vellmar::dsp
