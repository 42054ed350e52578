/*
 * Runs a feedback delay for one or two channels with a pitch shifter inside the loop. For each
 * sample the main line is read, the result goes through a second line scanned by moving heads, and
 * a high-pass and a low-pass make the wet output, which is fed back into the main line together
 * with the input. Every pass is therefore shifted and filtered again. ApplyParameterChanges must
 * run before Process in each block, since it fills the delay and offset ramps and sets the
 * smoother targets, feedback and filters that Process uses.
 */
#include "engine/fx/pitchdelay/PitchShiftDelay.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/ClockSeed.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include "engine/fx/pitchdelay/SampleMath.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kButterworthAlpha = 0.70710355f;  // sin(w) / (2 Q) with Q = 0.7071
// Highest filter corner, as a fraction of the sample rate: at low rates the 20 kHz top of
// "LPFreq" would pass half the rate, where the biquad design folds back.
constexpr float kCutoffLimit = 0.495f;
constexpr float kFixedHeadRamp = 0.5001f;          // R of the fixed head
constexpr float kShortestSyncedSeconds = 1e-4f;

float Fraction(float x) { return FractionFast(x); }

// (4/pi - 4/pi^2 |angle|) angle for an angle of 2 pi frac(t), folded into -pi..pi.
float ParabolicSine(float t)
{
    // The argument counts turns, not radians. A quarter turn gives (1.2732 - 0.6366) x 1.5708 = 1,
    // and t = 0.75 folds to -pi/2 and gives -1.
    float angle = kTwoPi * Fraction(t);
    if (angle > kPi)
        angle -= kTwoPi;
    return (1.2732395f - 0.40528473f * std::fabs(angle)) * angle;
}

float ReadLinearAt(const DelayLineBase<float>& line, float position)
{
    const float whole = TruncateFast(position);
    return line.ReadLinear(static_cast<int32_t>(whole), position - whole);
}

}  // namespace

PitchShiftDelay::PitchShiftDelay(std::string name)
    : UnitModule(std::move(name), 2, 2, ParameterNameList(PitchShiftDelayParamNames)), randomState(NextClockSeed())
{
    SetParameterSteps(kStereo, 2.0f, 0.0f, 1.0f);
    SetParameterMapping(kDelayTimeMs, kLinearKind, 1.0f, 2000.0f, 1.0f, 0.5f, false);
    // The number of steps follows the note table, so each step has an entry.
    SetParameterSteps(kDelayTimeSynced, static_cast<float>(DelayNoteValues.size()), 0.0f, 1.0f);
    SetParameterMapping(kPitchShift, kLinearKind, -24.0f, 24.0f, 1.0f, 0.5f, false);
    SetParameterSteps(kWindow, 3.0f, 0.0f, 1.0f);
    SetParameterMapping(kSpray, kExponentialKind, 0.0f, 500.0f, 3.0f, 0.5f, false);
    SetParameterMapping(kHPFreq, kExponentialKind, 20.0f, 10000.0f, 6.0f, 0.5f, false);
    SetParameterMapping(kLPFreq, kExponentialKind, 250.0f, 20000.0f, 6.0f, 0.5f, false);
    SetParameterSteps(kRateSyncedType, 3.0f, 0.0f, 1.0f);
    SetParameterMapping(kDelayOffset, kLinearKind, -20.0f, 20.0f, 1.0f, 0.5f, false);
    SetParameterMapping(kDetune, kLinearKind, -100.0f, 100.0f, 1.0f, 0.5f, false);
    SetParameterNormalized(kStereo, 1.0f);
    std::copy(DelayNoteValues.begin(), DelayNoteValues.end(), noteValues.begin());
}

PitchShiftDelay::~PitchShiftDelay() = default;

void PitchShiftDelay::Prepare(float rate, uint32_t blockSize_)
{
    // A zero, negative, infinite or NaN rate leaves the effect unprepared; ApplyParameterChanges
    // and Process then return false without touching the lines.
    prepared = rate > 0.0f && std::isfinite(rate);
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, scratchStorage, delayRamp, offsetRamp);
    if (!prepared)
        return;

    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    samplesPerMs = rate * 0.001f;
    const ModuleParam& delayTime = GetParameter(kDelayTimeMs);
    minDelaySamples = delayTime.GetLowerBound() * 0.001f * rate;
    // At least 4 s plus 20 ms of headroom, whatever the parameter's upper bound: 192960 samples at
    // 48 kHz. Delay targets and read positions are clamped to this value, and the main lines are
    // sized from it.
    maxDelaySamples = (std::max(delayTime.GetUpperBound(), 4000.0f) * 0.001f + 0.02f) * rate;

    // Two seconds hold the farthest head: the window is about 0.24 s at 24 half steps, and spray
    // adds up to 0.5 s.
    for (DelayLineBase<float>& line : pitchLines)
        line.Resize(static_cast<int32_t>(std::ceil(2.0f * rate)) + 5);
    for (DelayLineBase<float>& line : mainLines)
        line.Resize(static_cast<int32_t>(maxDelaySamples) + 5);

    auto prepareLpf = [&](SmootherLPF& smoother) {
        // These smoothers are advanced once per sample in Process, hence one step per call.
        smoother.SetSampleRate(rate);
        smoother.SetStepsPerCall(1);
        smoother.UpdateCoefficients();
    };
    for (int32_t c = 0; c < 2; ++c) {
        prepareLpf(pitchSmoothers[c]);
        prepareLpf(windowSmoothers[c]);
        prepareLpf(compensationSmoothers[c]);
        prepareLpf(fadeSmoothers[c]);
    }
    bypassFade.SetSampleRate(rate);
    bypassFade.SetStepsPerCall(1);
    bypassFade.UpdateCoefficients();
    prepareLpf(detuneSmoother);
    detuneSmoother.SetSegments(static_cast<int32_t>(blockSize));
    // A one-pole ramp that covers 1 - e^-5, about 99.3 %, of a jump in half a second. At 48 kHz it
    // moves by roughly 0.00021 of the remaining distance per sample.
    rampCoefficient = 1.0 - std::exp(-5.0 / (0.5 * static_cast<double>(rate)));
    for (SmootherSRL* smoother : {&lowPassSmoother, &highPassSmoother}) {
        smoother->SetSampleRate(rate);
        // The filter corners advance once per block, so one call has to stand for blockSize
        // samples.
        smoother->SetStepsPerCall(blockSize);
        smoother->UpdateCoefficients();
    }
}

// Clears audio and head positions only. Filter memories and smoothers are set by
// InitFromParameters, in the first ApplyParameterChanges that finds the reset pending.
void PitchShiftDelay::ResetState(bool)
{
    for (DelayLineBase<float>& line : mainLines)
        line.Clear();
    for (DelayLineBase<float>& line : pitchLines)
        line.Clear();
    for (HeadState& head : heads) {
        head.spray0 = 0.0f;
        head.spray1 = 0.0f;
        head.phase = kRestPhase;
        head.previousRamp = kRestRamp;
    }
}

// Window length in seconds, symmetric in the pitch b in half steps. It is constant near 0.03 s up
// to about 2.63 half steps, where the curves join it, and then grows by about 10 ms per half step:
// 12 gives 0.120 s.
float PitchShiftDelay::WindowSeconds(float b)
{
    if (b > 2.63155f)
        return (0.02872614f - 0.008806685f * b) / (1.0f + std::pow(0.34744045f * b, 8.770802f)) + 0.0100279f * b -
               0.0002163307f;
    if (b < -2.63155f)
        return (0.02872614f + 0.008806685f * b) / (1.0f + std::pow(-0.34744045f * b, 8.770802f)) - 0.0100279f * b -
               0.0002163307f;
    return 0.029985627f;
}

PitchShiftDelay::WindowLaw PitchShiftDelay::ComputeWindowLaw(float b) const
{
    const float window = WindowSeconds(b);
    // Head turns per second. A shift by ratio r needs the read position to move by (r - 1) seconds
    // per second, spread over one window: 12 half steps up give 1 / 0.120 = 8.3, 12 down give
    // -4.2.
    const float rate = (std::exp2(b * 0.083333336f) - 1.0f) / window;
    const float x = b >= 0.0f ? rate * 0.498f : rate * -0.498f;
    // Fade width as a fraction of the window, 0 at no shift. One half step up gives 0.988 / 1.988
    // = 0.497; larger shifts stop at 0.5, beyond which the fade-in and fade-out would overlap.
    const float fade = std::clamp(x / (x + 1.0f), 0.0f, 0.5f);
    return {window * sampleRate, rate, fade};
}

void PitchShiftDelay::SetPitchTarget(float halfSteps, int32_t channel)
{
    HeadState& head = heads[channel];
    // The law depends on the pitch alone; a repeated pitch changes no target.
    if (head.lawValid && halfSteps == head.lastPitch)
        return;
    const WindowLaw law = ComputeWindowLaw(halfSteps);
    fadeSmoothers[channel].SetTarget(law.fade);
    windowSmoothers[channel].SetTarget(law.windowSamples);
    compensationSmoothers[channel].SetTarget(law.windowSamples);
    // The rate changes at once while window and fade glide. This stays gradual because Process
    // passes in an already smoothed pitch.
    head.rampRate = law.rate;
    head.lastPitch = halfSteps;
    head.lawValid = true;
}

// Sets the same law without a glide, for the start after a reset. Storing the pitch lets the first
// SetPitchTarget with that value return early.
void PitchShiftDelay::SetPitchImmediate(float halfSteps, int32_t channel)
{
    HeadState& head = heads[channel];
    const WindowLaw law = ComputeWindowLaw(halfSteps);
    fadeSmoothers[channel].SetValue(law.fade);
    windowSmoothers[channel].SetValue(law.windowSamples);
    compensationSmoothers[channel].SetValue(law.windowSamples);
    head.rampRate = law.rate;
    head.lastPitch = halfSteps;
    head.lawValid = true;
}

// Weight of a head at position a of 0..1, with edges of width f. At a = 0, t is 0.75 and the sine
// -1, so the weight is 0; at a = f / 2 it is 0.5, and at a = f it is 1.
float PitchShiftDelay::RaisedCosineFade(float a, float f)
{
    // Keeps the divisor above 0 and still silences a head that sits exactly on the edge.
    if (f == 0.0f)
        f = 1e-8f;
    float t;
    if (a < f)
        t = 0.75f + 0.5f * a / f;
    else if (a > 1.0f - f)
        t = 0.75f + 0.5f * (1.0f - a) / f;
    else
        return 1.0f;
    const float s = ParabolicSine(t);
    // The term in s |s| - s bends the parabola towards a true sine and vanishes at 0 and at both
    // peaks, so the end values stay exact.
    return 0.1125f * (s * std::fabs(s) - s) + 0.5f * s + 0.5f;
}

// A quarter sine at each edge: halfway through the fade the weight is about 0.708, so two crossing
// heads keep nearly constant power where the other shapes keep constant amplitude.
float PitchShiftDelay::SineFade(float a, float f)
{
    if (f == 0.0f)
        f = 1e-8f;
    float t;
    if (a < f)
        t = 0.25f * a / f;
    else if (a > 1.0f - f)
        t = 0.25f * (1.0f - a) / f;
    else
        return 1.0f;
    const float s = ParabolicSine(t);
    return 0.225f * (s * std::fabs(s) - s) + s;
}

float PitchShiftDelay::LinearFade(float a, float f)
{
    if (f == 0.0f)
        f = 1e-8f;
    if (a < f)
        return a / f;
    if (a > 1.0f - f)
        return (1.0f - a) / f;
    return 1.0f;
}

float PitchShiftDelay::Fade(float a, float f) const
{
    switch (fadeShape) {
    case kQuarterSine:
        return SineFade(a, f);
    case kLinearFade:
        return LinearFade(a, f);
    default:
        return RaisedCosineFade(a, f);
    }
}

float PitchShiftDelay::ComputeDelayTarget() const
{
    if (!tempoSynced)
        return GetParameter(kDelayTimeMs).PeekPlain() * samplesPerMs;
    const float step = GetParameter(kDelayTimeSynced).PeekPlain();
    const auto last = static_cast<float>(noteValues.size() - 1);
    // Bounds the step before it is used as an index, so an out-of-range value picks the first or
    // last note.
    const float index = std::clamp(std::trunc(step), 0.0f, last);
    const float note = noteValues[static_cast<size_t>(index)];
    // A tempo that is not above 0 stands for an endless beat: the longest time.
    float seconds = tempo > 0.0f && std::isfinite(tempo) ? 240.0f / tempo * note : kLongestSyncedSeconds;
    // A note of 0.25 at 120 bpm lasts 240 / 120 x 0.25 = 0.5 s; type 1 makes it 0.333 s and type 2
    // 0.75 s. The factor comes after this clamp, so the result can exceed the longest time;
    // ApplyParameterChanges clamps it again in samples.
    seconds = std::clamp(seconds, kShortestSyncedSeconds, kLongestSyncedSeconds);
    if (syncedType == 1)
        seconds *= 0.6666667f;
    else if (syncedType == 2)
        seconds *= 1.5f;
    return seconds * sampleRate;
}

void PitchShiftDelay::FillDelayRamp(float* destination, uint32_t count)
{
    if (delayCurrent == delayTarget) {
        std::fill_n(destination, count, static_cast<float>(delayCurrent));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const double step = (delayTarget - delayCurrent) * rampCoefficient;
        // An exponential approach would not land on the target by itself. Once a step falls below
        // delaySnap the value is set equal to it, which re-enables the constant fill above and the
        // whole-sample reads in Process.
        if (std::fabs(step) >= delaySnap)
            delayCurrent += step;
        else
            delayCurrent = delayTarget;
        destination[i] = static_cast<float>(delayCurrent);
    }
}

void PitchShiftDelay::FillOffsetRamp(float* destination, uint32_t count)
{
    if (offsetCurrent == offsetTarget) {
        std::fill_n(destination, count, static_cast<float>(offsetCurrent));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const double step = (offsetTarget - offsetCurrent) * rampCoefficient;
        if (std::fabs(step) >= 1e-20)
            offsetCurrent += step;
        else
            offsetCurrent = offsetTarget;
        destination[i] = static_cast<float>(offsetCurrent);
    }
}

// Puts the state straight onto the parameter values, so the first block after a reset does not
// glide in from old settings.
void PitchShiftDelay::InitFromParameters(const ProcessContext& context)
{
    tempo = context.tempo;
    syncedType = static_cast<int32_t>(GetParameter(kRateSyncedType).GetPlain());
    delayTarget = delayCurrent = ComputeDelayTarget();
    // Half the offset, because Process subtracts it on channel 0 and adds it on channel 1: 20 ms
    // moves each by 10 ms and sets them 20 ms apart.
    offsetTarget = offsetCurrent = GetParameter(kDelayOffset).GetPlain() * samplesPerMs * 0.5f;
    for (int32_t c = 0; c < 2; ++c) {
        highPassStates[c].Clear();
        lowPassStates[c].Clear();
    }
    // Half the detune for each channel, in half steps: 100 becomes 0.5 down on channel 0 and 0.5
    // up on channel 1.
    const float detune = GetParameter(kDetune).GetPlain() * 0.005f;
    const float pitch = GetParameter(kPitchShift).GetPlain();
    detuneSmoother.SetValue(std::clamp(std::fabs(detune * 100.0f), 0.0f, 1.0f));
    pitchSmoothers[0].SetValue(pitch - detune);
    pitchSmoothers[1].SetValue(pitch + detune);
    SetPitchImmediate(pitch - detune, 0);
    SetPitchImmediate(pitch + detune, 1);
    bypassFade.SetValue(pitch == 0.0f ? 1.0f : 0.0f);
}

void PitchShiftDelay::UpdateFilters(bool force)
{
    const float limit = kCutoffLimit * sampleRate;
    const float highPassTarget = highPassSmoother.GetCurrent();
    // The design needs sine and cosine, so it is repeated only when the corner has moved. `force`
    // covers the first block, where the stored corner may match by chance.
    if (force || highPassTarget != highPassHz) {
        highPassHz = highPassTarget;
        // At a 32 kHz rate the limit is 15840 Hz. The stored corner stays unlimited, so the
        // comparison above still works against the smoother.
        const float omega = kTwoPi * std::min(highPassHz, limit) * inverseSampleRate;
        highPass = DesignHighPass(omega, std::sin(omega) * kButterworthAlpha);
    }
    const float lowPassTarget = lowPassSmoother.GetCurrent();
    if (force || lowPassTarget != lowPassHz) {
        lowPassHz = lowPassTarget;
        const float omega = kTwoPi * std::min(lowPassHz, limit) * inverseSampleRate;
        lowPass = DesignLowPass(omega, std::sin(omega) * kButterworthAlpha);
    }
}

bool PitchShiftDelay::ApplyParameterChanges(const ProcessContext& context)
{
    if (!prepared)
        return false;
    const bool first = IsResetPending();
    if (first)
        InitFromParameters(context);

    if (IsParameterChanged(kStereo))
        channelCount = GetParameter(kStereo).GetPlain() <= 0.5f ? 1 : 2;
    if (IsParameterChanged(kWindow))
        fadeShape = std::clamp(static_cast<int32_t>(GetParameter(kWindow).GetPlain()), 0, 2);
    if (IsParameterChanged(kMidiSync))
        tempoSynced = GetParameter(kMidiSync).GetPlain() >= 0.5f;
    if (IsParameterChanged(kRateSyncedType))
        syncedType = static_cast<int32_t>(GetParameter(kRateSyncedType).GetPlain());

    const float detune = GetParameter(kDetune).GetPlain() * 0.005f;
    const float pitch = GetParameter(kPitchShift).GetPlain();
    pitchSmoothers[0].SetTarget(pitch - detune);
    pitchSmoothers[1].SetTarget(pitch + detune);

    // The fixed head takes over only when nothing can shift the pitch: no shift, no connected
    // modulation and no detune.
    if (pitch != 0.0f || GetParameter(kModPitchShiftConnected).GetPlain() > 0.5f || detune != 0.0f) {
        bypassFade.SetTarget(0.0f);
    } else {
        bypassFade.SetTarget(1.0f);
        // The heads are parked only after the crossfade has ended, while they are inaudible; the
        // next shift then starts from the rest position.
        if (!bypassFade.IsGliding())
            for (int32_t c = 0; c < channelCount; ++c) {
                heads[c].phase = kRestPhase;
                heads[c].previousRamp = kRestRamp;
            }
    }

    detuneSmoother.SetTarget(std::clamp(std::fabs(detune * 100.0f), 0.0f, 1.0f));
    sprayAmount = GetParameter(kSpray).GetPlain() * samplesPerMs;

    delayTarget = std::clamp(ComputeDelayTarget(), minDelaySamples, maxDelaySamples);
    delaySnap = std::max(std::fabs(delayTarget) * 1e-12, 1e-15);
    FillDelayRamp(delayRamp, blockSize);
    offsetTarget = GetParameter(kDelayOffset).GetPlain() * samplesPerMs * 0.5f;
    FillOffsetRamp(offsetRamp, blockSize);

    const float highPassValue = GetParameter(kHPFreq).GetPlain();
    const float lowPassValue = GetParameter(kLPFreq).GetPlain();
    if (first) {
        highPassSmoother.SetValue(highPassValue);
        lowPassSmoother.SetValue(lowPassValue);
    } else {
        highPassSmoother.SetTarget(highPassValue);
        lowPassSmoother.SetTarget(lowPassValue);
    }
    // One step per block, taken before UpdateFilters reads the current corners.
    highPassSmoother.Next();
    lowPassSmoother.Next();
    UpdateFilters(first);

    // A loop gain above 1 would make the repeats grow with every pass.
    feedbackGain = std::clamp(GetParameter(kFeedback).GetPlain(), 0.0f, 1.0f);
    return true;
}

float PitchShiftDelay::NextRandom()
{
    // Scales 32 random bits by 2^-32 to the range 0..1.
    return static_cast<float>(XorShift32(randomState)) * 2.3283064e-10f;
}

bool PitchShiftDelay::Process(const ProcessContext& context)
{
    if (!prepared)
        return false;
    tempo = context.tempo;
    const bool modulatedRead = GetParameter(kModDelayConnected).GetPlain() > 0.5f ||
                               GetParameter(kModOffsetConnected).GetPlain() > 0.5f || delayCurrent != delayTarget ||
                               offsetCurrent != offsetTarget;
    // The ramps hold blockSize values, so a longer context is cut to that.
    const uint32_t count = std::min(context.sampleCount, blockSize);
    const float* inputs[2] = {InputOrNull(context, 0), InputOrNull(context, 1)};
    float* outputs[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    const int32_t channels = channelCount;

    // Starts at zero for both channels: with one channel the second frame keeps a compensation of
    // 0, and the position computed from it stays defined.
    HeadFrame frames[2] = {};
    for (uint32_t n = 0; n < count; ++n) {
        float rampR0[2] = {0.0f, 0.0f};
        float rampR1[2] = {0.0f, 0.0f};
        for (int32_t c = 0; c < channels; ++c) {
            HeadState& head = heads[c];
            HeadFrame& f = frames[c];
            f.pitch = pitchSmoothers[c].Next();
            SetPitchTarget(f.pitch, c);
            f.window = windowSmoothers[c].Next();
            f.compensation = compensationSmoothers[c].Next();
            head.phase = Fraction(head.rampRate * inverseSampleRate + head.phase);
            // Adding 1 keeps the argument from going below 0 when a downward shift runs the phase
            // backwards; the extra 0.5 puts the second head half a window away.
            const float q0 = Fraction(head.phase + 1.0f);
            const float q1 = Fraction(head.phase + 1.5f);
            f.ramp0 = 1.0f - 2.0f * q0;
            f.ramp1 = 1.0f - 2.0f * q1;
            // Maps the ramp from -1..1 to a place in the window: q0 = 0.25 gives 0.5 and then
            // 0.75. While shifting up this value falls, so the head catches up with the write
            // point.
            rampR0[c] = std::clamp((f.ramp0 + 1.0f) * 0.5f, 0.0f, 1.0f);
            rampR1[c] = std::clamp((f.ramp1 + 1.0f) * 0.5f, 0.0f, 1.0f);
        }

        // Main-line reads, both channels, before any write.
        const float delay = delayRamp[n];
        const float offset = offsetRamp[n];
        // The heads lie half a window back on average, so that much is taken off here. At 24000
        // samples and a window of 5766, the main line is read at 21117 and the fixed head adds
        // about 2885, which restores the set time.
        float positions[2] = {delay - frames[0].compensation * 0.5f - offset,
                              delay - frames[1].compensation * 0.5f + offset};
        const bool interpolate =
            modulatedRead || compensationSmoothers[0].IsGliding() || compensationSmoothers[1].IsGliding();
        float delayed[2];
        for (int32_t c = 0; c < 2; ++c) {
            const float d = std::min(std::max(positions[c], minDelaySamples), maxDelaySamples);
            const float whole = TruncateFast(d);
            // A moving position needs interpolation to avoid steps; a settled one is read at the
            // whole sample and its fraction is dropped.
            delayed[c] = interpolate ? mainLines[c].ReadPoly5(static_cast<int32_t>(whole), d - whole)
                                     : mainLines[c].Read(static_cast<int32_t>(whole));
        }

        // Drawn on every sample and shared by both channels, so heads that wrap together receive
        // related scatter.
        const float u1 = NextRandom();
        const float u2 = NextRandom();
        const float spread = detuneSmoother.Next();
        const float bypass = bypassFade.Next();
        const bool movingHeads = bypass < 1.0f;
        const bool fixedHead = bypass > 0.0f;

        for (int32_t c = 0; c < channels; ++c) {
            HeadState& head = heads[c];
            HeadFrame& f = frames[c];
            const float fade = fadeSmoothers[c].Next();
            // Makes the two heads cross over. With fade 0.25 and ramps 0.9 and -0.1, f0 is 0.925
            // and f1 0.175: one head is 0.075 from its end, the other 0.175 past its start. These
            // always add up to the fade width during a crossing, so one fades out as the other
            // fades in.
            const float f0 = std::clamp((1.0f - fade) * f.ramp0 + fade, 0.0f, 1.0f);
            const float f1 = std::clamp((1.0f - fade) * f.ramp1 + fade, 0.0f, 1.0f);
            const float f2 = std::clamp((1.0f - fade) * kRestRamp + fade, 0.0f, 1.0f);
            const float magnitude = std::fabs(f.pitch);
            // Scatter disappears with the shift: the factor is 0 at pitch 0, 0.5 at 0.01 half
            // steps and 0.99 at one.
            const float spray = magnitude / (magnitude + 0.01f) * sprayAmount;
            const float r0 = rampR0[c];
            if (f.pitch >= 0.0f) {
                // Shifting up, r0 falls, so a rise means that head 0 has wrapped; head 1 wraps as
                // r0 passes 0.5. A head's weight is 0 at its wrap, so the new random offset causes
                // no audible jump. Shifting down mirrors the tests.
                if (head.previousRamp < r0)
                    head.spray0 = u1 * spray;
                if (r0 <= 0.5f && 0.5f < head.previousRamp)
                    head.spray1 = u2 * spray;
            } else {
                if (head.previousRamp > r0)
                    head.spray0 = u1 * spray;
                if (head.previousRamp < 0.5f && 0.5f <= r0)
                    head.spray1 = u2 * spray;
            }
            head.previousRamp = r0;
            f.pos0 = f.window * r0 + head.spray0 + 1.0f;
            f.pos1 = f.window * rampR1[c] + head.spray1 + 1.0f;
            f.pos2 = kFixedHeadRamp * f.window + 1.0f;
            // A head whose weight is 0 this sample is neither faded nor read.
            f.gain0 = movingHeads ? Fade(f0, fade) : 0.0f;
            f.gain1 = movingHeads ? Fade(f1, fade) : 0.0f;
            f.gain2 = fixedHead ? Fade(f2, fade) : 0.0f;
        }

        auto movingRead = [](const DelayLineBase<float>& line, const HeadFrame& f) {
            return ReadLinearAt(line, f.pos1) * f.gain1 + ReadLinearAt(line, f.pos0) * f.gain0;
        };
        auto fixedRead = [](const DelayLineBase<float>& line, const HeadFrame& f) {
            return ReadLinearAt(line, f.pos2) * f.gain2;
        };
        float shifted[2] = {0.0f, 0.0f};
        {
            const DelayLineBase<float>& line = pitchLines[0];
            if (movingHeads)
                shifted[0] = movingRead(line, frames[0]) * (1.0f - bypass);
            if (fixedHead)
                shifted[0] += fixedRead(line, frames[0]) * bypass;
            // Written after the head reads, so their positions count from the previous sample;
            // channel 1 keeps the same order.
            pitchLines[0].Write(delayed[0]);
        }
        if (channels == 2) {
            // Channel 1 blends channel 0's head geometry with its own by the detune spread.
            const DelayLineBase<float>& line = pitchLines[1];
            // Without detune the spread is 0 and channel 1 follows channel 0's heads exactly,
            // which keeps the two sides aligned. From a detune of 2 either way it uses only its
            // own; in between, both pairs are read and blended.
            const bool ownGeometry = spread > 0.0f;
            const bool firstGeometry = spread < 1.0f;
            if (movingHeads) {
                float moving = 0.0f;
                if (firstGeometry)
                    moving = (1.0f - spread) * movingRead(line, frames[0]);
                if (ownGeometry)
                    moving += spread * movingRead(line, frames[1]);
                shifted[1] = (1.0f - bypass) * moving;
            }
            if (fixedHead) {
                float fixed = 0.0f;
                if (firstGeometry)
                    fixed = (1.0f - spread) * fixedRead(line, frames[0]);
                if (ownGeometry)
                    fixed += spread * fixedRead(line, frames[1]);
                shifted[1] += bypass * fixed;
            }
            pitchLines[1].Write(delayed[1]);
        }

        for (int32_t c = 0; c < channels; ++c) {
            const float wet = lowPassStates[c].Tick(lowPass, highPassStates[c].Tick(highPass, shifted[c]));
            const float input = inputs[c] != nullptr ? inputs[c][n] : 0.0f;
            // The dry input enters the loop here and is not added to the output. It is read before
            // the output is stored, so a channel may use one buffer for both.
            mainLines[c].Write(wet * feedbackGain + input);
            if (outputs[c] != nullptr)
                outputs[c][n] = wet;
        }
    }
    return true;
}

}  // namespace Vellmar::dsp
