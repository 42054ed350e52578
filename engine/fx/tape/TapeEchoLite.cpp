/*
 * Stereo tape echo: the input is driven, band-limited and pre-emphasized into two tape lines,
 * whose playback is fed back and mixed with the dry signal. Prepare sizes the buffers and sets the
 * rates, and without a valid rate the block methods return false. For each block
 * ApplyParameterChanges turns parameters and modulation into gains, filter coefficients and
 * smoother targets, which Process then consumes sample by sample. The echo times persist between
 * blocks and glide toward targets recomputed per block. An envelope follower run after the audio
 * loop drives the peak meter.
 */
#include "engine/fx/tape/TapeEchoLite.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/ClockSeed.h"
#include "engine/dsp/FiniteGuard.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr int32_t kPolynomialKind = 2;
constexpr int32_t kBipolarExpKind = 5;
constexpr int32_t kBipolarPolynomialKind = 6;
constexpr float kTwoPi = 6.2831855f;
// With alpha = sin(omega) / (2 * Q), this factor stands for a Q of about 0.7071, the maximally
// flat second-order response.
constexpr float kButterworthAlpha = 0.70710355f;
// Highest record-filter corner, as a fraction of the sample rate: at low rates the 20 kHz
// top of "LPFreq" would pass half the rate, where the biquad design folds back.
constexpr float kCutoffLimit = 0.495f;
// Intensity runs from 0 to 1.2, so the feedback gain runs from 0 to 1.098 and passes 1 at an
// intensity of about 1.093.
constexpr float kFeedbackScale = 0.915f;
// A width of 1 makes the right delay 1.2 times the left: 500 ms against 600 ms.
constexpr float kWidthSpan = 0.2f;
constexpr float kPeakThreshold = 0.4f;

}  // namespace

TapeEchoLite::TapeEchoLite(std::string name)
    : UnitModule(std::move(name), kInputCount, 2, ParameterNameList(TapeEchoLiteParamNames)),
      randomState(NextClockSeed())
{
    envFollower.SetParameterPlain(EnvFollower::kAttack, 0.001f);
    envFollower.SetParameterPlain(EnvFollower::kRelease, 0.5f);
    // Matches the single input channel that Process hands to the follower.
    envFollower.SetParameterNormalized(EnvFollower::kStereoInput, 0.0f);

    // In decibels; ApplyParameterChanges converts to a linear gain. The two delay times below are
    // in milliseconds.
    SetParameterMapping(kInputVolume, kLinearKind, -12.0f, 12.0f, 1.0f, 0.5f, false);
    SetParameterMapping(kDelayTime, kPolynomialKind, 10.0f, 1000.0f, 3.0f, 0.5f, false);
    SetParameterMapping(kDelayTimeFine, kBipolarPolynomialKind, -50.0f, 50.0f, 3.0f, 0.5f, false);
    SetParameterMapping(kIntensity, kLinearKind, 0.0f, 1.2f, 1.0f, 0.5f, false);
    SetParameterMapping(kDryWet, kBipolarExpKind, 0.0f, 1.0f, -2.0f, 0.5f, false);
    SetParameterSteps(kDelayTimeType, 4.0f, 0.0f, 1.0f);
    // One step per table entry, so a change to the note table carries over to the parameter.
    SetParameterSteps(kDelayTimeSynced, static_cast<float>(DelayNoteValues.size()), 0.0f, 1.0f);
    SetParameterSteps(kDelayType, 2.0f, 0.0f, 1.0f);
    SetParameterMapping(kLPFreq, kExponentialKind, 250.0f, 20000.0f, 6.0f, 0.5f, false);
    SetParameterMapping(kHPFreq, kExponentialKind, 20.0f, 10000.0f, 6.0f, 0.5f, false);
    SetParameterMapping(kConfInGainCompensated, kLinearKind, -36.0f, 36.0f, 1.0f, 0.5f, false);
    // Opens the record band fully by default, 20 Hz to 20 kHz.
    SetParameterNormalized(kHPFreq, 0.0f);
    SetParameterNormalized(kLPFreq, 1.0f);
    SetParameterPlain(kConfInGainCompensated, 0.0f);
    std::copy(DelayNoteValues.begin(), DelayNoteValues.end(), noteValues.begin());
    // Process writes this parameter as a meter, so it is an output and not a control.
    GetParameter(kPeakMeter).MarkWrittenByEngine();
}

TapeEchoLite::~TapeEchoLite() = default;

// The buffers and the follower are set up even when the rate is refused; the rest divides by the
// rate or scales with it and is skipped. Allocates, so it doesn't belong in the block path.
void TapeEchoLite::Prepare(float rate, uint32_t blockSize_)
{
    // The comparison is false for NaN, and isfinite rejects infinity.
    prepared = rate > 0.0f && std::isfinite(rate);
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, scratchStorage, blocks);
    AllocateBlockBuffers(blockSize, spareStorage, silence, discard);
    envFollower.PrepareModule(rate, blockSize);
    envFollower.ResetState(true);
    envFollower.SetResetPending(true);
    envFollower.SetAllParametersChanged(true);
    if (!prepared)
        return;

    sampleRate = rate;
    inverseRate = 1.0f / rate;
    samplesPerMs = rate * 0.001f;
    // The factor is 1 / 48000, so the scale is 1 at 48 kHz and 2 at 96 kHz.
    rateScale = rate * 2.0833333e-5f;
    PrepareTape();

    for (SmootherInterpLPF* smoother :
         {&feedbackSmoother, &widthSmoother, &pingPongSmoother, &inputVolumeSmoother, &mixSmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(1);
        smoother->UpdateCoefficients();
        smoother->SetSegments(static_cast<int32_t>(blockSize));
    }
    // The cutoffs advance once per block in ApplyParameterChanges, so one call has to cover
    // blockSize samples.
    for (SmootherSRL* smoother : {&lowPassSmoother, &highPassSmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(blockSize);
        smoother->UpdateCoefficients();
    }
    // Each channel has one glide for growing and one for shrinking delays, both stepped per
    // sample.
    for (int32_t c = 0; c < 2; ++c) {
        for (auto* glide : {&riseGlides[c], &fallGlides[c]}) {
            glide->SetSampleRate(rate);
            glide->SetStepsPerCall(1);
        }
        riseGlides[c].SetTime(riseTime * 0.2);
        fallGlides[c].SetTime(fallTime * 0.2);
        riseGlides[c].UpdateCoefficients();
        fallGlides[c].UpdateCoefficients();
    }
}

// Clears the audio history but leaves smoothers and echo times alone: they jump to their values in
// the next ApplyParameterChanges that sees a pending reset.
void TapeEchoLite::ResetState(bool full)
{
    envFollower.ResetState(full);
    envFollower.SetResetPending(true);
    if (full)
        envFollower.SetAllParametersChanged(true);
    // The tape is set up in the prepared branch of Prepare, so it is reset just when that branch
    // has run.
    if (prepared)
        ResetTape();
    for (int32_t c = 0; c < 2; ++c) {
        recordHighPassStates[c].Clear();
        recordLowPassStates[c].Clear();
    }
}

float TapeEchoLite::ModulatedValue(uint32_t index, const ProcessContext& context, uint32_t input)
{
    return fxio::PlainWithModulation(GetParameter(index), context, input);
}

// Note values are fractions of a whole note, hence the factor 4 to get beats. At 120 BPM a value
// of 0.25 gives 0.5 s, mode 2 shortens it to 0.333 s and mode 3 lengthens it to 0.75 s. These
// factors come after the clamp, so the result can reach 6 s; ComputeEchoTargets limits it again.
float TapeEchoLite::SyncedDelaySeconds(float noteValue) const
{
    // A zero, negative or non-finite tempo falls back to the longest delay, 4 s.
    double seconds = tempo > 0.0f && std::isfinite(tempo) ? 60.0 / static_cast<double>(tempo) * (noteValue * 4.0f) : 4.0;
    seconds = std::isnan(seconds) ? 0.01 : std::clamp(seconds, 0.01, 4.0);
    auto t = static_cast<float>(seconds);
    if (syncMode == 2)
        t *= 0.6666667f;
    else if (syncMode == 3)
        t *= 1.5f;
    return t;
}

// Sets both targets in samples; the ratio stretches the right channel alone. At 48 kHz, 500 ms
// with a ratio of 1.2 gives 24000 and 28800. Each side is clamped separately to 10 ms and 4 s, so
// at 4 s both become 192000 and the width no longer separates them.
void TapeEchoLite::ComputeEchoTargets(const ProcessContext& context, float ratio)
{
    const float fine = ModulatedValue(kDelayTimeFine, context, kDelayTimeFineInput);
    float length;
    if (syncMode == 0) {
        length = (ModulatedValue(kDelayTime, context, kDelayTimeInput) + fine) * sampleRate * 0.001f;
    } else {
        const float step = ModulatedValue(kDelayTimeSynced, context, kDelayTimeInput);
        // Modulation can push the step outside the table, so the index is held to its first and
        // last entries.
        const auto index = static_cast<size_t>(ClampFinite(std::trunc(step), 0.0f, static_cast<float>(noteValues.size() - 1)));
        // The fine offset is in milliseconds while the synced time is in seconds.
        length = (SyncedDelaySeconds(noteValues[index]) + fine * 0.001f) * sampleRate;
    }
    const float shortest = 0.01f * sampleRate;
    const float longest = 4.0f * sampleRate;
    echoTargets[0] = std::clamp(length, shortest, longest);
    echoTargets[1] = std::clamp(length * ratio, shortest, longest);
}

void TapeEchoLite::UpdateHighPass()
{
    // The limit is applied here and not stored: highPassHz keeps the smoother's value, because
    // ApplyParameterChanges compares against it to detect movement.
    const float omega = kTwoPi * std::min(highPassHz, kCutoffLimit * sampleRate) * inverseRate;
    recordHighPass = DesignHighPass(omega, kButterworthAlpha * std::sin(omega));
}

void TapeEchoLite::UpdateLowPass()
{
    // The limit takes hold at low rates: at 32 kHz a 20 kHz setting is designed as 15840 Hz. At
    // 44.1 kHz the limit is about 21830 Hz and has no effect.
    const float omega = kTwoPi * std::min(lowPassHz, kCutoffLimit * sampleRate) * inverseRate;
    recordLowPass = DesignLowPass(omega, kButterworthAlpha * std::sin(omega));
}

// High-pass first, then low-pass. The channels share coefficients but have their own states, and a
// call advances them, so it must run exactly once per frame.
std::array<float, 2> TapeEchoLite::FilterInput(float left, float right)
{
    return {recordLowPassStates[0].Tick(recordLowPass, recordHighPassStates[0].Tick(recordHighPass, left)),
            recordLowPassStates[1].Tick(recordLowPass, recordHighPassStates[1].Tick(recordHighPass, right))};
}

bool TapeEchoLite::ApplyParameterChanges(const ProcessContext& context)
{
    if (!prepared)
        return false;
    // On the first block after a reset, smoothers are set to their values instead of gliding from
    // old ones.
    const bool first = IsResetPending();
    tempo = context.tempo;
    if (IsParameterChanged(kConfInGainCompensated)) {
        const float drive = GetParameter(kConfInGainCompensated).GetPlain();
        // The tape is driven 20 dB above the setting and the echo is scaled back by the
        // reciprocal: a setting of 0 dB gives gains of 10 and 0.1. Their product stays 1, so a
        // change of drive alters the level on the tape and not the nominal echo level.
        inGain = std::pow(10.0f, (drive + 20.0f) / 20.0f);
        outGain = std::pow(10.0f, -(drive + 20.0f) / 20.0f);
    }
    if (IsParameterChanged(kDelayType))
        delayMode = std::clamp(static_cast<int32_t>(GetParameter(kDelayType).GetPlain()), 0, 1);
    if (IsParameterChanged(kDelayTimeType))
        syncMode = std::clamp(static_cast<int32_t>(GetParameter(kDelayTimeType).GetPlain()), 0, 3);

    // Read per block without a change check, since the modulation inputs can move while the
    // parameters stand still.
    const float highPassValue = ModulatedValue(kHPFreq, context, kHPFreqInput);
    const float lowPassValue = ModulatedValue(kLPFreq, context, kLPFreqInput);
    if (first) {
        highPassSmoother.SetValue(highPassValue);
        lowPassSmoother.SetValue(lowPassValue);
    } else {
        highPassSmoother.SetTarget(highPassValue);
        lowPassSmoother.SetTarget(lowPassValue);
    }
    const float highPassNow = highPassSmoother.Next();
    const float lowPassNow = lowPassSmoother.Next();
    // Redesigns when the smoothed cutoff has moved. After a reset it is done regardless, because
    // the sample rate in the design may differ while the frequency is the same.
    if (first || highPassNow != highPassHz) {
        highPassHz = highPassNow;
        UpdateHighPass();
    }
    if (first || lowPassNow != lowPassHz) {
        lowPassHz = lowPassNow;
        UpdateLowPass();
    }

    auto feed = [first](SmootherInterpLPF& smoother, float value) {
        if (first)
            smoother.SetValue(value);
        else
            smoother.SetTarget(value);
    };
    feed(feedbackSmoother, kFeedbackScale * ModulatedValue(kIntensity, context, kIntensityInput));
    // Doubled to 0..2 so that Process can derive both the wet and the dry gain from one smoothed
    // value.
    feed(mixSmoother, 2.0f * ModulatedValue(kDryWet, context, kDryWetInput));
    feed(inputVolumeSmoother, std::pow(10.0f, ModulatedValue(kInputVolume, context, kInputVolumeInput) * 0.05f));

    if (first) {
        // The width smoother has not been fed yet at this point, so the ratio comes straight from
        // the parameter. Ping-pong mode uses equal delays.
        const float ratio = delayMode == 0 ? 1.0f + kWidthSpan * GetParameter(kStereoWidth).GetPlain() : 1.0f;
        ComputeEchoTargets(context, ratio);
        for (int32_t c = 0; c < 2; ++c) {
            // Starting at the target avoids an audible glide after a reset. Both glides are set,
            // since either may be the first to run.
            echoTimes[c] = echoTargets[c];
            riseGlides[c].SetValue(echoTimes[c]);
            fallGlides[c].SetValue(echoTimes[c]);
        }
    }

    // One width input serves both modes. The width of the idle mode is steered to 0, so in
    // ping-pong mode the delay ratio settles at 1.
    if (delayMode == 1) {
        feed(pingPongSmoother, ModulatedValue(kStereoWidthPP, context, kWidthInput));
        feed(widthSmoother, 0.0f);
    } else {
        feed(pingPongSmoother, 0.0f);
        feed(widthSmoother, ModulatedValue(kStereoWidth, context, kWidthInput));
    }
    return true;
}

bool TapeEchoLite::Process(const ProcessContext& context)
{
    if (!prepared)
        return false;
    // The scratch blocks hold blockSize samples, so a longer request is cut to that.
    const uint32_t count = std::min(context.sampleCount, blockSize);
    if (count == 0)
        return true;

    const float* in0 = InputOrNull(context, 0);
    const float* in1 = InputOrNull(context, 1);
    // The order matters: the left falls back to silence first, so the right can then copy it as a
    // mono input without ever being null.
    if (in0 == nullptr)
        in0 = silence;
    if (in1 == nullptr)
        in1 = in0;
    float* out[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    // Absent outputs get a throwaway buffer, which lets the loops below write without checks.
    for (int32_t c = 0; c < 2; ++c)
        if (out[c] == nullptr)
            out[c] = discard[c];

    const float width = widthSmoother.Next();
    // Tempo and modulation are followed once per block here; the glides in the frame loop spread
    // the change over samples.
    ComputeEchoTargets(context, 1.0f + kWidthSpan * width);

    float* wet = blocks[kWetGain];
    float* dry = blocks[kDryGain];
    float* volume = blocks[kInputVolumeGain];
    float* pingPong = blocks[kPingPongWidth];
    pingPongSmoother.ProcessBlock(pingPong, count);
    inputVolumeSmoother.ProcessBlock(volume, count);
    mixSmoother.ProcessBlock(wet, count);
    for (uint32_t i = 0; i < count; ++i) {
        // Splits the 0..2 mix into two gains that are both 1 at the centre. A mix of 0.25 arrives
        // as 0.5 and gives wet 0.5, dry 1; 0.75 arrives as 1.5 and gives wet 1, dry 0.5. The dry
        // gain must be computed before wet is overwritten.
        dry[i] = std::clamp(2.0f - wet[i], 0.0f, 1.0f);
        wet[i] = std::clamp(wet[i], 0.0f, 1.0f);
    }

    StartTapeBlock(count);
    float* stagedLeft = blocks[kStagedLeft];
    float* stagedRight = blocks[kStagedRight];
    for (uint32_t i = 0; i < count; ++i) {
        stagedLeft[i] = in0[i] * inGain * volume[i];
        stagedRight[i] = in1[i] * inGain * volume[i];
    }
    UpdateTapeTone(echoTimes[0], echoTimes[1]);

    float* envelopeSource = blocks[kEnvelopeSource];
    for (uint32_t i = 0; i < count; ++i) {
        const std::array<float, 2> filtered = FilterInput(stagedLeft[i], stagedRight[i]);
        // One drift value per frame, shared by both channels.
        const float drift = DriftNoise();

        for (int32_t c = 0; c < 2; ++c) {
            const float current = echoTimes[c];
            // Picks the glide by direction; an equal target counts as falling.
            TapeEchoSmootherLPFDouble& active = echoTargets[c] > current ? riseGlides[c] : fallGlides[c];
            TapeEchoSmootherLPFDouble& other = &active == &riseGlides[c] ? fallGlides[c] : riseGlides[c];
            active.SetTarget(echoTargets[c]);
            echoTimes[c] = static_cast<float>(active.Next());
            // Keeps the idle glide at the current time, so a change of direction continues from
            // there without a jump.
            other.SetValue(echoTimes[c]);
        }

        // Playback comes before the writes, because what is written includes the feedback just
        // read.
        const Playback play = PlayFrame(i, drift);
        const std::array<float, 2> emphasized = PreEmphasis(filtered);
        const float g = feedbackSmoother.Next();

        // Stereo mode: each channel feeds back into its own line. The meter source uses the
        // filtered signal before pre-emphasis.
        if (delayMode == 0) {
            tapeLines[0].Write(emphasized[0] + g * play.head[0]);
            tapeLines[1].Write(emphasized[1] + g * play.head[1]);
            out[0][i] = play.echo[0];
            out[1][i] = play.echo[1];
            envelopeSource[i] = std::max(filtered[1] + g * play.head[1], filtered[0] + g * play.head[0]);
        } else {
            // The left echo crosses to the right line and returns through the
            // right line's raw read.
            tapeLines[1].Write(play.head[0]);
            // Both inputs are averaged into the left line. The crossing to the right line has no
            // gain, so the feedback gain acts once per round trip.
            tapeLines[0].Write((emphasized[0] + emphasized[1]) * 0.5f + g * play.raw[1]);
            // Spreads the echoes around their mean: 0 gives mono, 1 leaves them fully left and
            // right. With echoes 1 and 0 and a spread of 0.5, the outputs are 0.75 and 0.25.
            const float p = pingPong[i];
            const float mean = (play.echo[0] + play.echo[1]) * 0.5f;
            out[0][i] = (1.0f - p) * mean + p * play.echo[0];
            out[1][i] = (1.0f - p) * mean + p * play.echo[1];
            envelopeSource[i] = std::max((filtered[0] + filtered[1]) * 0.5f + g * play.raw[1], play.head[0]);
        }
    }

    // The dry part uses the raw inputs, so neither drive nor input volume affects it. The output
    // gain undoes the drive on the echo but leaves the input volume in.
    const float* dryInputs[2] = {in0, in1};
    for (int32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < count; ++i)
            out[c][i] = outGain * wet[i] * out[c][i] + dry[i] * dryInputs[c][i];

    float* const followerInputs[1] = {envelopeSource};
    float* const followerOutputs[1] = {blocks[kEnvelopeOutput]};
    // Copied so that the follower keeps the rest of the block's context while its channels and
    // length are replaced. It must run after the frame loop has filled its input.
    ProcessContext followerContext = context;
    followerContext.sampleCount = count;
    followerContext.inputs = followerInputs;
    followerContext.inputCount = 1;
    followerContext.outputs = followerOutputs;
    followerContext.outputCount = 1;
    RunModule(envFollower, followerContext);
    // An on/off light judged by the first envelope sample of the block, on a signal that already
    // includes the drive gain.
    SetParameterNormalized(kPeakMeter, std::fabs(blocks[kEnvelopeOutput][0]) > kPeakThreshold ? 1.0f : 0.0f);
    return true;
}

}  // namespace Vellmar::dsp
