/*
 * Turns a phase ramp into a pulse that is +1 below the width and -1 from it on, and subtracts
 * residuals near its edges. The rising edge sits at the wrap and the falling edge at the width;
 * psi, the phase counted from the falling edge, lets both be handled as wraps. Process chooses
 * ProcessFree, which looks at these two edges only, or ProcessSlave, where TrackResets first
 * supplies the phases around each sync reset and the correction then sorts out which edges still
 * occur and whether the reset itself changes the level. The width is a block value or, with PWM on
 * and connected, a clamped value per sample.
 */
#include "engine/oscillator/PolyBlepSquare.h"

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

std::vector<std::string> SquareParameterNames()
{
    return {"on", "HSSlave", "HSPhase0", "AAOn", "PulseWidth", "PWMOn", "FMOn"};
}

using polyblep::IsSet;

// Phase distance past the falling edge: wrap(phase - width).
template <typename T>
inline T PastFallingEdge(T phase, T width)
{
    // With width 0.25, phase 0.3 gives 0.05 and phase 0.2 gives 0.95, so psi wraps where phase
    // crosses the width. For widths 0 and 1 psi equals phase.
    return phase < width ? phase + (1.0f - width) : phase - width;
}

template <typename T>
inline T NaivePulse(T phase, T width)
{
    const T one = T{} + 1.0f;
    // A phase equal to the width is already low. Width 0 gives a constant -1, and width 1 a
    // constant +1 for phases below 1.
    return phase < width ? one : -one;
}

// Correction S of a free-running pulse (output = naive - S): the rising edge at the wrap
// and the falling edge at the width, each ahead and behind.
template <typename T>
inline T FreePulseCorrection(T phase, T psi, T threshold, T k)
{
    const T zero{};
    const T oneMinus = 1.0f - phase;
    const T oneMinusPsi = 1.0f - psi;
    // Before the rising edge the pulse is at -1 and the residual near -1, so adding it to S brings
    // the output towards 0; after the edge the level is +1 and the sign turns round.
    T s = (oneMinus < threshold) ? PolyBlepResidual(oneMinus * k) : zero;
    s -= (phase < threshold) ? PolyBlepResidual(phase * k) : zero;
    // Signs opposite to the rising edge. With width 0.25, increment 0.01 and phase 0.255, psi is
    // 0.005, the distance 0.5 samples and the residual -0.4304, so -1 becomes about -0.57. At
    // widths 0 and 1 psi equals phase and these terms cancel those of the rising edge, up to
    // rounding, leaving a constant level.
    s += (psi < threshold) ? PolyBlepResidual(psi * k) : zero;
    s -= (oneMinusPsi < threshold) ? PolyBlepResidual(oneMinusPsi * k) : zero;
    return s;
}

// Correction S of a slave pulse for one sign of the increment.
template <typename T>
inline T SlavePulseCorrection(Direction direction, T phase, T psi, T increment, T until, T since, T latched,
                              T predicted, T p0, T width, T resetPsi, T threshold, T k)
{
    const T zero{};
    const T one = zero + 1.0f;
    const auto aheadNear = until < 2.0f;
    const auto behindNear = since < 2.0f;
    // Worked out for every lane, near or not; the masks below decide whether it is used.
    const T aheadResidual = PolyBlepResidual(until);
    const T behindResidual = PolyBlepResidual(since);
    // Level right after the reset, by the same rule as NaivePulse.
    const auto resetHigh = p0 < width;
    const auto resetLow = p0 >= width;

    // Reset steps with the conditions of a rising ramp (also used when still).
    const auto risingStepSigns = [&](T& s) {
        // Low before and high after: the reset acts as a rising edge. With width 0.5, E = 0.7 and
        // p0 = 0.2 this term applies; with E = 0.4 both sides are high and the reset adds nothing.
        s += (aheadNear & (predicted > width) & resetHigh) ? aheadResidual : zero;
        // High before and low after. E equal to the width still counts as high, because a rising
        // ramp arrives there from below. The last condition leaves out E = p0 = width, where the
        // phase doesn't move.
        s -= (aheadNear & (predicted <= width) & resetLow & (predicted < p0)) ? aheadResidual : zero;
        // The same two cases for a reset already passed, with L in place of E and the signs turned
        // round.
        s -= (behindNear & (latched > width) & resetHigh) ? behindResidual : zero;
        s += (behindNear & (latched <= width) & resetLow & (latched < p0)) ? behindResidual : zero;
    };

    T s = zero;
    // Without movement only a reset can change the level. Returning here also avoids k, which the
    // FM loop passes as infinity for a zero increment.
    if (direction == Direction::kStill) {
        risingStepSigns(s);
        return s;
    }

    const T oneMinus = 1.0f - phase;
    const T oneMinusPsi = 1.0f - psi;
    const T incrementUntil = increment * until;
    if (direction == Direction::kRising) {
        // An edge ahead counts if no reset is near or if the ramp gets there first. An edge that
        // coincides with the reset fails the strict comparison and is left to the reset step.
        s += ((oneMinus < threshold) & ((until >= 2.0f) | (oneMinus < incrementUntil)))
                 ? PolyBlepResidual(oneMinus * k)
                 : zero;
        s -= ((oneMinusPsi < threshold) & ((until >= 2.0f) | (oneMinusPsi < incrementUntil)))
                 ? PolyBlepResidual(oneMinusPsi * k)
                 : zero;
        // A rising ramp gets below p0 again only by wrapping, so this picks edges younger than the
        // reset. The next line does the same for the falling edge, with psi against its value at
        // the reset.
        s -= ((phase < threshold) & ((since >= 2.0f) | (phase <= p0))) ? PolyBlepResidual(phase * k) : zero;
        s += ((psi < threshold) & ((since >= 2.0f) | (psi <= resetPsi))) ? PolyBlepResidual(psi * k) : zero;
        risingStepSigns(s);
        // First edges after the coming reset: the way to the reset, then from p0 to the wrap, or
        // from resetPsi to the width. Without them an edge just behind the reset would go
        // uncorrected until the reset has passed.
        const T firstRise = incrementUntil + (1.0f - p0);
        s += (aheadNear & (firstRise < threshold)) ? PolyBlepResidual(firstRise * k) : zero;
        const T firstFall = incrementUntil + (1.0f - resetPsi);
        s -= (aheadNear & (firstFall < threshold)) ? PolyBlepResidual(firstFall * k) : zero;
        // Way covered since the last rising edge before the reset: L up to the reset, phase - p0
        // after it, and one cycle more if the ramp has wrapped since.
        const T lastRise = phase + (latched - p0) + ((phase <= p0) ? one : zero);
        s -= (behindNear & (lastRise < threshold)) ? PolyBlepResidual(lastRise * k) : zero;
        // If L had passed the width, the falling edge came after that rising edge, otherwise
        // almost a cycle or less before it. With width 0.25, L = 0.27, p0 = 0 and phase 0.01,
        // lastRise is 0.28 and lastFall 0.03; at increment 0.02 that is 1.5 samples, one before
        // the reset and half a one after.
        const T lastFall = latched >= width ? lastRise - width : lastRise + (1.0f - width);
        s += (behindNear & (lastFall < threshold)) ? PolyBlepResidual(lastFall * k) : zero;
        return s;
    }

    // From here the ramp falls. The wrap at 0 now takes the pulse from high to low and the width
    // from low to high, so phase and psi are the distances ahead, their complements the distances
    // behind, and incrementUntil is negative.
    s -= ((phase < threshold) & ((until >= 2.0f) | (phase + incrementUntil < 0.0f))) ? PolyBlepResidual(phase * k)
                                                                                     : zero;
    s += ((psi < threshold) & ((until >= 2.0f) | (incrementUntil < -psi))) ? PolyBlepResidual(psi * k) : zero;
    s += ((oneMinus < threshold) & ((since >= 2.0f) | (phase >= p0))) ? PolyBlepResidual(oneMinus * k) : zero;
    s -= ((oneMinusPsi < threshold) & ((since >= 2.0f) | (psi >= resetPsi))) ? PolyBlepResidual(oneMinusPsi * k)
                                                                             : zero;
    // E equal to the width counts as low here, since a falling ramp arrives from above; this is
    // the reverse of the rising conditions and the reason the lambda isn't shared.
    s += (aheadNear & (predicted >= width) & (predicted > p0) & resetHigh) ? aheadResidual : zero;
    s -= (aheadNear & (predicted < width) & resetLow) ? aheadResidual : zero;
    // incrementUntil is negative, so subtracting it adds the way to the reset to the way from p0
    // down to 0; the width edge below starts from resetPsi instead.
    const T firstWrap = p0 - incrementUntil;
    s -= (aheadNear & (firstWrap < threshold)) ? PolyBlepResidual(firstWrap * k) : zero;
    const T firstWidthEdge = resetPsi - incrementUntil;
    s += (aheadNear & (firstWidthEdge < threshold)) ? PolyBlepResidual(firstWidthEdge * k) : zero;
    s += (behindNear & (latched < width) & resetLow) ? behindResidual : zero;
    s -= (behindNear & (latched >= width) & (p0 < latched) & resetHigh) ? behindResidual : zero;
    // Way covered since the last wrap before the reset: 1 - L up to the reset, p0 - phase after
    // it, and a cycle more if the ramp has wrapped since.
    const T lastWrap = oneMinus - (latched - p0) + ((phase >= p0) ? one : zero);
    s += (behindNear & (lastWrap < threshold)) ? PolyBlepResidual(lastWrap * k) : zero;
    // A falling ramp at or above the width hasn't crossed it since its wrap, so the last crossing
    // lies a further width back. Below the width the crossing came 1 - width after the wrap.
    const T lastWidthEdge = latched >= width ? lastWrap + width : lastWrap - (1.0f - width);
    s -= (behindNear & (lastWidthEdge < threshold)) ? PolyBlepResidual(lastWidthEdge * k) : zero;
    return s;
}

}  // namespace

PolyBlepSquareBase<1>::PolyBlepSquareBase(std::string name)
    : UnitModule(std::move(name), kInputCount, 1, SquareParameterNames())
{
}

void PolyBlepSquareBase<1>::Prepare(float, std::uint32_t blockSize_)
{
    // Process compares the sample count with this value before it lets ProcessSlave use the
    // scratch.
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, scratch, latchedBlock, predictedBlock);
}

void PolyBlepSquareBase<1>::ResetState(bool)
{
    latched = 0.0f;
    std::fill(scratch.begin(), scratch.end(), 0.0f);
}

// Recomputes what depends on both p0 and the width, so it must follow any change to either. With
// p0 = 0.2 and width 0.5, resetPsi is 0.7.
void PolyBlepSquareBase<1>::UpdateDerived()
{
    resetPsi = PastFallingEdge(syncPhase, width);
    syncPhase4 = Broadcast4(syncPhase);
    width4 = Broadcast4(width);
    resetPsi4 = Broadcast4(resetPsi);
}

bool PolyBlepSquareBase<1>::ApplyParameterChanges(const ProcessContext&)
{
    if (!IsAnyParameterChanged())
        return true;
    // A change of the on switch or the slave role drops the latched phase; the other parameters
    // leave it alone.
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
    if (IsParameterChanged(kPWMOn))
        pwm = IsSet(GetParameter(kPWMOn));
    if (IsParameterChanged(kFMOn))
        fm = IsSet(GetParameter(kFMOn));
    if (IsParameterChanged(kHSPhase0))
        syncPhase = GetParameter(kHSPhase0).GetPlain();
    if (IsParameterChanged(kPulseWidth)) {
        // NaN gives 0.
        const float plain = GetParameter(kPulseWidth).GetPlain();
        width = plain > 0.0f ? Min(plain, 1.0f) : 0.0f;
    }
    // Placed after both values are read, so a change of the two in one call gives a resetPsi that
    // fits the new pair.
    if (IsParameterChanged(kHSPhase0) || IsParameterChanged(kPulseWidth))
        UpdateDerived();
    return true;
}

bool PolyBlepSquareBase<1>::Process(const ProcessContext& context)
{
    if (context.outputs == nullptr || context.outputCount < 1 || context.outputs[0] == nullptr)
        return false;
    float* out = context.outputs[0];
    const std::uint32_t count = context.sampleCount;
    // Silence needs no inputs, so this comes before they are looked at.
    if (!on) {
        std::fill_n(out, count, 0.0f);
        return true;
    }
    const float* in[kInputCount];
    polyblep::GatherInputs(context, in);
    if (in[kPhaseIn] == nullptr || in[kIncrementIn] == nullptr)
        return false;
    // Null stands for the block width, both with PWM off and with the width input unconnected.
    const float* widthIn = pwm ? in[kWidthIn] : nullptr;

    const bool hasEvents = in[kEventIn] != nullptr && in[kUntilIn] != nullptr && in[kSinceIn] != nullptr;
    // All three event channels and a block that fits the scratch are needed; otherwise the pulse
    // is corrected as free-running.
    if (antiAlias && slave && hasEvents && count <= blockSize)
        ProcessSlave(count, in, widthIn, out);
    else
        ProcessFree(count, in[kPhaseIn], in[kIncrementIn], widthIn, out);
    return true;
}

namespace {

// Width of four samples: the input clamped to [0, 1] (NaN gives 0), or the block width.
inline Float4 WidthLanes(const float* widthIn, std::uint32_t i, Float4 blockWidth)
{
    if (widthIn == nullptr)
        return blockWidth;
    const Float4 w = Load4(widthIn + i);
    // The comparison with 0 is false for NaN, which is why it comes before Min.
    return (w > 0.0f) ? Min(w, Broadcast4(1.0f)) : Float4{};
}

// One-sample form of WidthLanes. Both must clamp alike, or the samples left over after the groups
// of four would get another width.
inline float WidthSample(const float* widthIn, std::uint32_t i, float blockWidth)
{
    if (widthIn == nullptr)
        return blockWidth;
    const float w = widthIn[i];
    return w > 0.0f ? Min(w, 1.0f) : 0.0f;
}

}  // namespace

KESTROLYN_SIMD_CLONES void PolyBlepSquareBase<1>::ProcessFree(std::uint32_t count, const float* phaseIn, const float* incrementIn,
                                        const float* widthIn, float* out) const
{
    const float blockIncrement = incrementIn[0];
    // With FM off the first increment serves the whole block; zero would make k infinite and means
    // no edge is coming. The plain pulse still follows the width input.
    const bool naive = !antiAlias || (!fm && blockIncrement == 0.0f);
    std::uint32_t i = 0;
    if (naive) {
        for (; i + 4 <= count; i += 4)
            Store4(out + i, NaivePulse(Load4(phaseIn + i), WidthLanes(widthIn, i, width4)));
        for (; i < count; ++i)
            out[i] = NaivePulse(phaseIn[i], WidthSample(widthIn, i, width));
        return;
    }
    if (!fm) {
        const float magnitude = Abs(blockIncrement);
        const Float4 threshold = Broadcast4(2.0f * magnitude);
        const Float4 k = Broadcast4(1.0f / magnitude);
        for (; i + 4 <= count; i += 4) {
            const Float4 phase = Load4(phaseIn + i);
            const Float4 w = WidthLanes(widthIn, i, width4);
            const Float4 psi = PastFallingEdge(phase, w);
            // With every lane away from both edges the correction is exactly +0.
            const Int4 near = ((1.0f - phase) < threshold) | (phase < threshold) | (psi < threshold) |
                              ((1.0f - psi) < threshold);
            // Such a group has only the naive level to write, which saves the four residuals.
            if (!AnyLane(near)) {
                Store4(out + i, NaivePulse(phase, w));
                continue;
            }
            Store4(out + i, NaivePulse(phase, w) - FreePulseCorrection(phase, psi, threshold, k));
        }
        for (; i < count; ++i) {
            const float w = WidthSample(widthIn, i, width);
            const float psi = PastFallingEdge(phaseIn[i], w);
            out[i] = NaivePulse(phaseIn[i], w) -
                     FreePulseCorrection(phaseIn[i], psi, 2.0f * magnitude, 1.0f / magnitude);
        }
        return;
    }
    for (; i + 4 <= count; i += 4) {
        const Float4 phase = Load4(phaseIn + i);
        const Float4 increment = Load4(incrementIn + i);
        const Float4 magnitude = Abs(increment);
        const Float4 w = WidthLanes(widthIn, i, width4);
        const Float4 psi = PastFallingEdge(phase, w);
        // Lanes with zero increment get an infinite k; the select in the next line discards their
        // result.
        const Float4 correction = FreePulseCorrection(phase, psi, magnitude * 2.0f, 1.0f / magnitude);
        Store4(out + i, NaivePulse(phase, w) - ((increment != 0.0f) ? correction : Float4{}));
    }
    for (; i < count; ++i) {
        const float magnitude = Abs(incrementIn[i]);
        const float w = WidthSample(widthIn, i, width);
        const float psi = PastFallingEdge(phaseIn[i], w);
        const float correction =
            magnitude != 0.0f ? FreePulseCorrection(phaseIn[i], psi, 2.0f * magnitude, 1.0f / magnitude) : 0.0f;
        out[i] = NaivePulse(phaseIn[i], w) - correction;
    }
}

void PolyBlepSquareBase<1>::ProcessSlave(std::uint32_t count, const float* const* in, const float* widthIn, float* out)
{
    const float* phaseIn = in[kPhaseIn];
    const float* incrementIn = in[kIncrementIn];
    const float* until = in[kUntilIn];
    const float* since = in[kSinceIn];
    // The phase at the coming reset uses each sample's increment.
    polyblep::TrackResets(count, phaseIn, incrementIn, incrementIn[0], in[kEventIn], until, latched, predicted,
                          latchedBlock, predictedBlock);

    // Scalar only: the correction takes one direction for a whole group, and under FM neighbouring
    // samples may move in opposite directions.
    if (fm) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const float increment = incrementIn[i];
            const float magnitude = Abs(increment);
            const float w = WidthSample(widthIn, i, width);
            const float psi = PastFallingEdge(phaseIn[i], w);
            // The width can change per sample, so the reset's distance past the falling edge is
            // worked out from the same w as psi.
            const float s = SlavePulseCorrection(polyblep::DirectionOf(increment), phaseIn[i], psi, increment,
                                                 until[i], since[i], latchedBlock[i], predictedBlock[i], syncPhase, w,
                                                 PastFallingEdge(syncPhase, w), 2.0f * magnitude,
                                                 1.0f / magnitude);
            out[i] = Clamp(NaivePulse(phaseIn[i], w) - s, -1.0f, 1.0f);
        }
        return;
    }
    // Direction, threshold and k are fixed by the first increment, while the correction still gets
    // each sample's own increment for its products with until.
    const Direction direction = polyblep::DirectionOf(incrementIn[0]);
    const float magnitude = Abs(incrementIn[0]);
    const float k = magnitude != 0.0f ? 1.0f / magnitude : 0.0f;
    const Float4 threshold4 = Broadcast4(2.0f * magnitude);
    const Float4 k4 = Broadcast4(k);
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 phase = Load4(phaseIn + i);
        const Float4 w = WidthLanes(widthIn, i, width4);
        const Float4 psi = PastFallingEdge(phase, w);
        // Without a width input the value kept by UpdateDerived is right for every lane; with one
        // it has to follow each lane's width.
        const Float4 psi0 = widthIn != nullptr ? PastFallingEdge(syncPhase4, w) : resetPsi4;
        const Float4 s = SlavePulseCorrection(direction, phase, psi, Load4(incrementIn + i), Load4(until + i),
                                              Load4(since + i), Load4(latchedBlock + i), Load4(predictedBlock + i),
                                              syncPhase4, w, psi0, threshold4, k4);
        // Wrap, width and reset residuals can meet in one sample, so their sum is held to the
        // pulse's own range.
        Store4(out + i, Clamp(NaivePulse(phase, w) - s, Broadcast4(-1.0f), Broadcast4(1.0f)));
    }
    // Up to three samples left after the groups, computed with the same direction and k.
    for (; i < count; ++i) {
        const float w = WidthSample(widthIn, i, width);
        const float psi = PastFallingEdge(phaseIn[i], w);
        const float s = SlavePulseCorrection(direction, phaseIn[i], psi, incrementIn[i], until[i], since[i],
                                             latchedBlock[i], predictedBlock[i], syncPhase, w,
                                             PastFallingEdge(syncPhase, w), 2.0f * magnitude, k);
        out[i] = Clamp(NaivePulse(phaseIn[i], w) - s, -1.0f, 1.0f);
    }
}

}  // namespace Vellmar::dsp
