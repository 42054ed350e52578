/*
 * Delays a stereo signal through two feedback lines, block by block, either as parallel echoes or
 * bouncing between the channels. Process turns parameters and modulation inputs into per-sample
 * blocks of delay, width and mix, and updates the filters. It then offers the block to
 * ProcessSteadyStereo, which reads whole runs and filters both channels at once; if that declines,
 * a per-sample loop does the work. Both paths share the lines, filter states and writesSinceClear,
 * so consecutive blocks may take different paths. Prepare must come first, since it sizes the
 * lines and buffers.
 */
#include "engine/fx/delay/Delay.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectNoteLengths.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace Vellmar::dsp {

namespace {

// Sizes the left line beyond the 2000 ms of the free time, because synced times may reach 4 s.
constexpr float kLongestDelayMs = 4000.0f;
constexpr float kLongestSyncedSeconds = 4.0f;
// Also the result when no note length fits below the 4 s limit and the search in SyncTime ends at
// 0.
constexpr float kShortestSyncedSeconds = 0.0001f;

// The entries must stay in the order of Delay::Parameter, whose values serve as indices in
// GetParameter.
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(Delay::kParameterCount);
    parameters.emplace_back("DelayTimeMs", 4, 2.0f, 2000.0f, 3.0f);
    parameters.emplace_back("Feedback", 1, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("Wet", 1, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("HPFreq", 4, 20.0f, 10000.0f, 6.0f);
    parameters.emplace_back("LPFreq", 4, 250.0f, 20000.0f, 6.0f);
    parameters.emplace_back("StereoWidth", 1, 0.0f, 0.2f, 1.0f);
    parameters.emplace_back("StereoWidthPP", 1, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("StereoMode", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("MidiSync", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("RateSyncedType", 3.0f, 0.0f, 1.0f);
    parameters.emplace_back("DelayTimeSynced", static_cast<float>(Delay::kNoteLengthCount), 0.0f, 1.0f);
    parameters.emplace_back("DelayFineMs", 6, -50.0f, 50.0f, 3.0f);
    parameters.emplace_back("VibratoMaxAmount", 1, 0.0f, 100.0f, 1.0f);
    return parameters;
}

}  // namespace

Delay::Delay(std::string name) : UnitModule(std::move(name), kInputCount, 2, MakeParameters())
{
    static_assert(SyncedDelayNoteLengths.size() == kNoteLengthCount);
    std::copy(SyncedDelayNoteLengths.begin(), SyncedDelayNoteLengths.end(), noteLengths.begin());
    GetParameter(kDelayFineMs).SetPlain(0.0f);
    GetParameter(kVibratoMaxAmount).SetPlain(100.0f);
}

Delay::~Delay() = default;

// Takes just the first sample of a connected input, so modulation holds for the whole block.
float Delay::CurrentValue(const ProcessContext& context, uint32_t parameter, uint32_t input)
{
    ModuleParam& p = GetParameter(parameter);
    if (Counts(context, input))
        return p.GetPlainWithOffset(context.inputs[input][0]);
    return p.GetPlain();
}

// The index test has to precede the access to inputs[input], which may lie past the end of the
// array.
bool Delay::Counts(const ProcessContext& context, uint32_t input) const
{
    return input < context.inputCount && context.inputs != nullptr && IsConnected(context.inputs[input]);
}

// Note lengths are fractions of a whole note, hence the factor 4 to get beats. At tempo 120 a
// length of 0.25 lasts 0.25 * 4 * 0.5 = 0.5 s, as a triplet 0.333 s and dotted 0.75 s. The tempo
// must be positive, which ApplyParameterChanges ensures.
float Delay::SyncTime(int32_t index) const
{
    const float factor = syncedType == 1 ? 0.6666667f : (syncedType == 2 ? 1.5f : 1.0f);
    // An index outside the table takes the nearest end instead of reading out of bounds.
    const int32_t k = std::clamp(index, 0, static_cast<int32_t>(kNoteLengthCount) - 1);
    float t = noteLengths[static_cast<size_t>(k)] * 4.0f * (60.0f / tempo) * factor;
    if (t > kLongestSyncedSeconds) {
        float longest = 0.0f;
        for (float length : noteLengths) {
            const float candidate = length * 240.0f / tempo * factor;
            if (candidate < kLongestSyncedSeconds && candidate > longest)
                longest = candidate;
        }
        t = longest;
    }
    return std::max(t, kShortestSyncedSeconds);
}

// The result is not limited to the line length; Process clamps it after adding the offsets.
float Delay::BaseDelaySamples(float timeMs, float syncedIndex) const
{
    if (synced)
        return SyncTime(static_cast<int32_t>(syncedIndex)) * sampleRate;
    return timeMs * samplesPerMs;
}

// Second-order Butterworth low-pass, divided through by 1 + alpha so that Filter needs no a0. At
// 48 kHz and 12000 Hz, w is pi/2, so c is about 0, n about 0.586, b0 0.293, b1 0.586 and a2 0.172.
// The filter states are left alone, so the cutoff can move while sound is running.
void Delay::DesignLowPass()
{
    const float w = lowPassHz * 6.2831855f * inverseSampleRate;
    const float s = std::sin(w);
    const float c = std::cos(w);
    const float alpha = s * 0.70710355f;
    const float n = 1.0f / (1.0f + alpha);
    lowPass.b0 = (1.0f - c) * n * 0.5f;
    lowPass.b1 = (1.0f - c) * n;
    lowPass.b2 = (1.0f - c) * 0.5f * n;
    lowPass.a1 = -2.0f * c * n;
    lowPass.a2 = (1.0f - alpha) * n;
}

void Delay::DesignHighPass()
{
    const float w = highPassHz * 6.2831855f * inverseSampleRate;
    const float s = std::sin(w);
    const float c = std::cos(w);
    const float alpha = s * 0.70710355f;
    const float n = 1.0f / (1.0f + alpha);
    // b1 comes first because b0 and b2 are derived from it. The three add up to zero, which blocks
    // a constant signal and keeps it from building up in the feedback loop.
    highPass.b1 = -(1.0f + c) * n;
    highPass.b0 = -0.5f * highPass.b1;
    highPass.b2 = highPass.b0;
    highPass.a1 = -2.0f * c * n;
    highPass.a2 = (1.0f - alpha) * n;
}

void Delay::Prepare(float rate, uint32_t block)
{
    // Written as a negation so that a NaN rate is replaced too.
    if (!(rate > 0.0f))
        rate = kFallbackRate;
    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    samplesPerMs = rate * 0.001f;
    blockSize = block;
    maximumWidth = GetParameter(kStereoWidth).GetUpperBound();

    const ModuleParam& time = GetParameter(kDelayTimeMs);
    maximumDelay = static_cast<int32_t>(std::max(time.GetUpperBound(), kLongestDelayMs) * 0.001f * rate);
    // Leaves room for the longest left delay stretched by the largest width: at 48 kHz, 1.2 * 4 *
    // 48000 = 230400 samples.
    rightLineLength = static_cast<int32_t>((maximumWidth + 1.0f) * 4.0f * rate);
    leftLine.Resize(maximumDelay + 5);
    rightLine.Resize(rightLineLength + 5);

    for (SmootherLPF* smoother : {&timeSmoother, &widthSmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(1);
        smoother->UpdateCoefficients();
    }
    for (SmootherInterpLPF* smoother : {&wetSmoother, &pingPongSmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(block));
        smoother->UpdateCoefficients();
    }
    const ModuleParam& low = GetParameter(kLowPassHz);
    const ModuleParam& high = GetParameter(kHighPassHz);
    lowPassSlew.SetRange(low.GetUpperBound() - low.GetLowerBound());
    highPassSlew.SetRange(high.GetUpperBound() - high.GetLowerBound());
    // Process calls Next once per block, so one call has to stand for a block of samples; the
    // smoothers above advance sample by sample.
    for (SmootherSRL* slew : {&lowPassSlew, &highPassSlew}) {
        slew->SetSampleRate(rate);
        slew->SetStepsPerCall(block);
        slew->UpdateCoefficients();
    }

    // Process fills these buffers up to sampleCount, which therefore must not exceed the block
    // size given here.
    AllocateBlockBuffers(block, workStorage, delayBlock, wetBlock, dryBlock, widthBlock, pingPongBlock, readBlocks);
    writesSinceClear = 0;
    DesignHighPass();
    DesignLowPass();
    // 2 ms at 44100 Hz gives 88 samples; the floor of 2 takes over at very low rates.
    minimumDelay = std::max(static_cast<int32_t>(time.GetLowerBound() * samplesPerMs), 2);
}

// The time smoother is not set here but in ApplyParameterChanges, where the current tempo and sync
// settings are known.
void Delay::ResetState(bool)
{
    leftLine.Clear();
    rightLine.Clear();
    // Has to be zeroed together with the lines, since ReadRun uses it to tell written samples from
    // cleared ones.
    writesSinceClear = 0;
    widthSmoother.SetValue(GetParameter(kStereoWidth).GetPlain());
    // Doubled to the 0 to 2 scale that Process uses for the crossfade.
    wetSmoother.SetValue(2.0f * GetParameter(kWet).GetPlain());
    lowPassSlew.SetValue(GetParameter(kLowPassHz).GetPlain());
    highPassSlew.SetValue(GetParameter(kHighPassHz).GetPlain());
    for (uint32_t c = 0; c < 2; ++c) {
        highPassState[c] = BiquadState{};
        lowPassState[c] = BiquadState{};
    }
}

bool Delay::ApplyParameterChanges(const ProcessContext& context)
{
    // A tempo of zero or less (or not a number) would make every synced time infinite or
    // negative: the last usable tempo stays.
    if (context.tempo > 0.0f && std::isfinite(context.tempo))
        tempo = context.tempo;

    if (IsParameterChanged(kStereoMode))
        stereoMode = GetParameter(kStereoMode).GetPlain() < 0.5f;
    // Process compares this frequency with the slewed one and designs again when they differ, so a
    // change still glides.
    if (IsParameterChanged(kHighPassHz)) {
        highPassHz = GetParameter(kHighPassHz).GetPlain();
        DesignHighPass();
    }
    if (IsParameterChanged(kLowPassHz)) {
        lowPassHz = GetParameter(kLowPassHz).GetPlain();
        DesignLowPass();
    }
    if (IsParameterChanged(kMidiSync))
        synced = GetParameter(kMidiSync).GetPlain() >= 0.5f;
    if (IsParameterChanged(kRateSyncedType))
        syncedType = static_cast<int32_t>(GetParameter(kRateSyncedType).GetPlain());
    if (IsParameterChanged(kVibratoMaxAmount))
        vibratoDepthMs = GetParameter(kVibratoMaxAmount).GetPlain();

    // Comes after the updates above because BaseDelaySamples reads tempo, synced and syncedType.
    // The jump covers the base time alone; Process adds the fine offset and vibrato to its target.
    if (IsResetPending())
        timeSmoother.SetValue(
            BaseDelaySamples(GetParameter(kDelayTimeMs).GetPlain(), GetParameter(kDelayTimeSynced).GetPlain()));
    return true;
}

bool Delay::Process(const ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    // ProcessSteadyStereo reads element 0 of the blocks, so an empty block must not get that far.
    if (count == 0)
        return true;

    float target = BaseDelaySamples(CurrentValue(context, kDelayTimeMs, kTimeInput),
                                    CurrentValue(context, kDelayTimeSynced, kTimeInput));
    target += samplesPerMs * CurrentValue(context, kDelayFineMs, kFineInput);
    // At 48 kHz, a depth of 10 ms and an input of 0.5 add 48 * 10 * 0.5 = 240 samples.
    if (Counts(context, kVibratoInput))
        target += samplesPerMs * vibratoDepthMs * context.inputs[kVibratoInput][0];
    // A short time with a negative offset, such as 2 ms - 50 ms, would otherwise ask for samples
    // not yet written, and a long one would run past the line.
    timeSmoother.SetTarget(
        std::clamp(target, static_cast<float>(minimumDelay), static_cast<float>(maximumDelay)));
    timeSmoother.ProcessBlock(delayBlock, count);

    if (stereoMode) {
        widthSmoother.SetTarget(CurrentValue(context, kStereoWidth, kWidthInput));
        widthSmoother.ProcessBlock(widthBlock, count);
    } else {
        // With a width of 0 the shared read formula gives the right line the same delay as the
        // left.
        std::fill_n(widthBlock, count, 0.0f);
        pingPongSmoother.SetTarget(CurrentValue(context, kPingPongWidth, kWidthInput));
        pingPongSmoother.ProcessBlock(pingPongBlock, count);
    }
    // A moving delay needs fractional reads to glide without steps. A settled one drops its
    // fraction, so 100.7 reads at 100, which also opens the way to ProcessSteadyStereo.
    interpolated = Counts(context, kTimeInput) || Counts(context, kVibratoInput) ||
                   (stereoMode && Counts(context, kWidthInput)) || timeSmoother.IsGliding() ||
                   widthSmoother.IsGliding();

    wetSmoother.SetTarget(2.0f * CurrentValue(context, kWet, kWetInput));
    wetSmoother.ProcessBlock(wetBlock, count);
    // Wet at 0.25 gives v = 0.5, so dry 1 and wet 0.5; at 0.75 v is 1.5, so dry 0.5 and wet 1.
    for (uint32_t i = 0; i < count; ++i) {
        const float v = wetBlock[i];
        dryBlock[i] = std::clamp(2.0f - v, 0.0f, 1.0f);
        wetBlock[i] = std::clamp(v, 0.0f, 1.0f);
    }
    const float feedback = CurrentValue(context, kFeedback, kFeedbackInput);

    highPassSlew.SetTarget(CurrentValue(context, kHighPassHz, kHighPassInput));
    const float highPassNow = highPassSlew.Next();
    // Skips the sine and cosine work while the cutoff rests.
    if (highPassNow != highPassHz) {
        highPassHz = highPassNow;
        DesignHighPass();
    }
    lowPassSlew.SetTarget(CurrentValue(context, kLowPassHz, kLowPassInput));
    const float lowPassNow = lowPassSlew.Next();
    if (lowPassNow != lowPassHz) {
        lowPassHz = lowPassNow;
        DesignLowPass();
    }

    const float* inLeft = InputOrNull(context, kLeftInput);
    const float* inRight = InputOrNull(context, kRightInput);
    float* outLeft = OutputOrNull(context, 0);
    float* outRight = OutputOrNull(context, 1);
    const bool rightPresent = inRight != nullptr;

    if (ProcessSteadyStereo(context, feedback)) {
        // Counted after the reads, because ReadRun needs the number of writes before this block.
        writesSinceClear += count;
        return true;
    }

    auto read = [this](const DelayLineBase<float>& line, float d) {
        const int32_t k = static_cast<int32_t>(d);
        return interpolated ? line.ReadPoly5(k, d - static_cast<float>(k)) : line.Read(k);
    };
    // Each sample reads both lines before writing them, so a delay of k returns the value written
    // k samples earlier.
    for (uint32_t i = 0; i < count; ++i) {
        const float xL = inLeft != nullptr ? inLeft[i] : 0.0f;
        const float xR = rightPresent ? inRight[i] : 0.0f;
        const float d = delayBlock[i];
        const float rL = read(leftLine, d);
        const float rR = rightPresent ? read(rightLine, (widthBlock[i] + 1.0f) * d) : 0.0f;
        // The filters sit inside the loop, so each repeat is filtered once more.
        const float yL = Filter(lowPass, lowPassState[0], Filter(highPass, highPassState[0], rL));
        const float yR = Filter(lowPass, lowPassState[1], Filter(highPass, highPassState[1], rR));
        float echoL;
        float echoR;
        if (stereoMode) {
            leftLine.Write(yL * feedback + xL);
            rightLine.Write(yR * feedback + xR);
            echoL = yL;
            echoR = yR;
        } else {
            // The filtered left echo feeds the right line, and the right line feeds the left. An
            // impulse thus sounds left after d samples, right after 2d and left again after 3d. rR
            // goes back without another filter pass because it was filtered on its way in.
            rightLine.Write(yL);
            leftLine.Write((xL + xR) * 0.5f + rR * feedback);
            const float u = pingPongBlock[i];
            // u = 1 keeps the echoes apart and u = 0 gives both sides their average. With u = 0.5,
            // yL = 1 and rR = 0, mono is 0.25, so left gets 0.75 and right 0.25.
            const float mono = (yL + rR) * (1.0f - u) * 0.5f;
            echoL = u * yL + mono;
            echoR = u * rR + mono;
        }
        if (outLeft != nullptr)
            outLeft[i] = echoL * wetBlock[i] + xL * dryBlock[i];
        if (outRight != nullptr)
            outRight[i] = echoR * wetBlock[i] + xR * dryBlock[i];
    }
    writesSinceClear += count;
    return true;
}

void Delay::ReadRun(const DelayLineBase<float>& line, int32_t delay, uint32_t count, float* out) const
{
    // Values written before the last Clear read as the fill value, as Read gives them.
    const int64_t unwritten = std::clamp<int64_t>(delay - writesSinceClear, 0, count);
    // With delay 100, 40 writes so far and count 64, the first 60 values predate the writes and
    // the last 4 are copied from the line.
    const auto filled = static_cast<uint32_t>(unwritten);
    std::fill_n(out, filled, line.GetFillValue());
    const int32_t length = line.GetLength();
    const int32_t start = WrapRingIndex(line.GetWriteIndex() + static_cast<int32_t>(filled) - delay, length);
    const uint32_t rest = count - filled;
    // The run may cross the end of the ring. With length 1000, write index 10, delay 100 and count
    // 96, start is 910: 90 values come from there and 6 from index 0.
    const uint32_t first = std::min(rest, static_cast<uint32_t>(length - start));
    std::copy_n(line.GetData() + start, first, out + filled);
    std::copy_n(line.GetData(), rest - first, out + filled + first);
}

bool Delay::ProcessSteadyStereo(const ProcessContext& context, float feedback)
{
    const uint32_t count = context.sampleCount;
    const float* inLeft = InputOrNull(context, kLeftInput);
    const float* inRight = InputOrNull(context, kRightInput);
    if (!stereoMode || interpolated || inLeft == nullptr || inRight == nullptr)
        return false;
    const float d = delayBlock[0];
    const float width = widthBlock[0];
    // One differing sample is enough to decline, since ReadRun takes a single delay for the run.
    for (uint32_t i = 1; i < count; ++i)
        if (delayBlock[i] != d || widthBlock[i] != width)
            return false;
    const auto leftDelay = static_cast<int32_t>(d);
    const auto rightDelay = static_cast<int32_t>((width + 1.0f) * d);
    const auto run = static_cast<int32_t>(count);
    // All reads happen before the block's writes, so a delay shorter than the block would need
    // samples that do not exist yet: 88 samples with a block of 128 goes to the per-sample loop.
    // Nothing has been modified up to here, so that loop starts from intact state.
    if (leftDelay < run || leftDelay > leftLine.GetLength() || rightDelay < run || rightDelay > rightLine.GetLength())
        return false;

    float* yL = readBlocks[0];
    float* yR = readBlocks[1];
    ReadRun(leftLine, leftDelay, count, yL);
    ReadRun(rightLine, rightDelay, count, yR);

    // Both channels' high-pass and low-pass side by side (lanes left, right).
    auto lanes = [](float l, float r) { return _mm_setr_ps(l, r, 0.0f, 0.0f); };
    // Coefficients fill all four lanes; the history uses the lower two, for left and right, and
    // the upper two carry zeros.
    struct Section
    {
        __m128 b0, b1, b2, a1, a2, x1, x2, y1, y2;
    };
    auto load = [&lanes](const Biquad& k, const BiquadState* s) {
        return Section{_mm_set1_ps(k.b0),  _mm_set1_ps(k.b1),  _mm_set1_ps(k.b2),  _mm_set1_ps(k.a1),
                       _mm_set1_ps(k.a2),  lanes(s[0].x1, s[1].x1), lanes(s[0].x2, s[1].x2),
                       lanes(s[0].y1, s[1].y1), lanes(s[0].y2, s[1].y2)};
    };
    // Keeps the order of terms in Filter, because rounding depends on it; a change to one belongs
    // in the other as well.
    auto step = [](Section& f, __m128 x) {
        __m128 y = _mm_add_ps(_mm_mul_ps(f.b1, f.x1), _mm_mul_ps(f.b0, x));
        y = _mm_add_ps(y, _mm_mul_ps(f.b2, f.x2));
        y = _mm_sub_ps(y, _mm_mul_ps(f.a1, f.y1));
        y = _mm_sub_ps(y, _mm_mul_ps(f.a2, f.y2));
        f.x2 = f.x1;
        f.x1 = x;
        f.y2 = f.y1;
        f.y1 = y;
        return y;
    };
    // Hands the history back so that the next block can continue on either path. The braces rely
    // on BiquadState declaring x1, x2, y1, y2 in that order.
    auto store = [](const Section& f, BiquadState* s) {
        alignas(16) float v[4][4];
        _mm_store_ps(v[0], f.x1);
        _mm_store_ps(v[1], f.x2);
        _mm_store_ps(v[2], f.y1);
        _mm_store_ps(v[3], f.y2);
        for (uint32_t c = 0; c < 2; ++c)
            s[c] = BiquadState{v[0][c], v[1][c], v[2][c], v[3][c]};
    };
    Section high = load(highPass, highPassState);
    Section low = load(lowPass, lowPassState);
    for (uint32_t i = 0; i < count; ++i) {
        alignas(16) float y[4];
        _mm_store_ps(y, step(low, step(high, lanes(yL[i], yR[i]))));
        yL[i] = y[0];
        yR[i] = y[1];
    }
    store(high, highPassState);
    store(low, lowPassState);

    float* outLeft = OutputOrNull(context, 0);
    float* outRight = OutputOrNull(context, 1);
    for (uint32_t i = 0; i < count; ++i) {
        // Both inputs are loaded before either output is written, so an output may share its
        // buffer with an input.
        const float xL = inLeft[i];
        const float xR = inRight[i];
        leftLine.Write(yL[i] * feedback + xL);
        rightLine.Write(yR[i] * feedback + xR);
        if (outLeft != nullptr)
            outLeft[i] = yL[i] * wetBlock[i] + xL * dryBlock[i];
        if (outRight != nullptr)
            outRight[i] = yR[i] * wetBlock[i] + xR * dryBlock[i];
    }
    return true;
}

}  // namespace Vellmar::dsp
