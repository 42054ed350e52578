/*
 * Turns one mono input block into two wet reverb channels. ApplyParameterChanges comes before
 * Process, because it fills the gains, phase steps and modulation depth that Process consumes.
 * Process then renders the modulation, smooths decay, predelay and size, and sends the input
 * through the predelay into the diffusers and the two cross-fed tank halves. The tank has three
 * forms over the same delay lines and damping states: interpolating while the size glides, sample
 * by sample when it is steady, and stage by stage over short runs when SteadyRunLimit finds that
 * reads and writes can be regrouped. Prepare must size lines and buffers before ResetState or
 * Process.
 */
#include "engine/fx/reverb/DattorroCore.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/reverb/VectorSine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace Vellmar::dsp {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kRateScalePerHz = 3.360102e-5f;  // 1 / 29761
// Upper bound of E_Size and also the smallest size factor Prepare allocates for, so raising it
// enlarges every ring except the predelay.
constexpr float kLargestSize = 1.9f;
constexpr float kLongestPredelaySeconds = 0.2f;
// Used in Prepare to widen the two modulated allpass rings; it does not clamp the depth parameter
// itself.
constexpr float kLargestExcursionMs = 1.0f;

// Base lengths at 29761 Hz, in the order of the allpass and delay indices.
constexpr std::array<float, 8> kAllpassBase{142.0f, 407.0f, 379.0f, 277.0f, 908.0f, 2656.0f, 672.0f, 1800.0f};
constexpr std::array<float, 4> kDelayBase{4217.0f, 3163.0f, 4453.0f, 3720.0f};

// Thirteen, all counted by the reverb's container; the core has no choice of
// read interpolation to expose as a fourteenth.
std::vector<ModuleParam> MakeParameters()
{
    // The order here is the numbering of the Parameter enum: the rest of the class looks
    // parameters up by that index, so an entry inserted or moved needs the enum changed with it.
    std::vector<ModuleParam> parameters;
    parameters.reserve(DattorroCore::kParameterCount);
    parameters.emplace_back("Predelay", 4, 0.0f, kLongestPredelaySeconds, 3.0f);
    parameters.emplace_back("E_Id1");
    parameters.emplace_back("E_Id2");
    parameters.emplace_back("Decay", 1, 0.0f, 0.925f, 1.0f);
    parameters.emplace_back("E_Dd1");
    parameters.emplace_back("E_Dd2");
    parameters.emplace_back("Damping", 1, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("E_Excursion");
    parameters.emplace_back("E_MKFosc");
    parameters.emplace_back("E_MDFosc");
    parameters.emplace_back("E_Size", 1, 0.1f, kLargestSize, 1.0f);
    parameters.emplace_back("SmoothTimeDelay");
    parameters.emplace_back("Freeze", 2.0f, 0.0f, 1.0f);
    return parameters;
}

// Size of the stack buffers in the run functions. SteadyRunLimit and DiffuseInPlace cap their runs
// at this value, and a caller that passed more would overrun those arrays.
constexpr uint32_t kRunSamples = 64;

// The values Read(delay) gives over the next count samples of a fully written line that
// gets one write after each read, taken before any of those writes: count <= delay <=
// length. At most two contiguous stretches of the ring.
void ReadRun(const DelayLineBase<float>& line, int32_t delay, uint32_t count, float* out)
{
    const int32_t length = line.GetLength();
    const float* data = line.GetData();
    const int32_t start = WrapRingIndex(line.GetWriteIndex() - delay, length);
    // Splits the run where the ring ends. With length 100, write index 10, delay 30 and count 25,
    // start is 80, so 20 values come from slots 80 to 99 and the other 5 from slots 0 to 4.
    const uint32_t first = std::min(count, static_cast<uint32_t>(length - start));
    std::copy_n(data + start, first, out);
    std::copy_n(data, count - first, out + first);
}

// sum[j] += sign x values[j], four at a time.
void AddScaled(const float* values, float sign, float* sum, uint32_t count)
{
    const __m128 scale = _mm_set1_ps(sign);
    // Unaligned loads and stores are needed because a run can start at any ring slot and the
    // second stretch can continue at any offset in sum.
    uint32_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm_storeu_ps(sum + j, _mm_add_ps(_mm_loadu_ps(sum + j), _mm_mul_ps(scale, _mm_loadu_ps(values + j))));
    for (; j < count; ++j)
        sum[j] += sign * values[j];
}

// sum[j] += sign x the j-th value of the same run as ReadRun.
void AccumulateRun(const DelayLineBase<float>& line, int32_t delay, uint32_t count, float sign, float* sum)
{
    const int32_t length = line.GetLength();
    const int32_t start = WrapRingIndex(line.GetWriteIndex() - delay, length);
    const uint32_t first = std::min(count, static_cast<uint32_t>(length - start));
    // Same split at the ring's end as in ReadRun, but added straight into the sum, which saves a
    // temporary buffer for each tap. An empty second stretch adds nothing.
    AddScaled(line.GetData() + start, sign, sum, first);
    AddScaled(line.GetData(), sign, sum + first, count - first);
}

// y[j] = x[j] x scale[j] + offset[j], four at a time (y may be x).
void MultiplyAdd(const float* x, const float* scale, const float* offset, float* y, uint32_t count)
{
    uint32_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm_storeu_ps(y + j, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(x + j), _mm_loadu_ps(scale + j)),
                                        _mm_loadu_ps(offset + j)));
    for (; j < count; ++j)
        y[j] = x[j] * scale[j] + offset[j];
}

// The allpass step over a run, given the delayed samples: v = x - g d into written,
// y = g v + d into y (y may be x).
void AllpassSteps(const float* x, const float* delayed, float gain, float* written, float* y, uint32_t count)
{
    const __m128 g = _mm_set1_ps(gain);
    uint32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        // Both inputs are loaded before anything is stored, which is what lets y share memory with
        // x. The array for written must be separate, since y is computed from the delayed samples
        // afterwards.
        const __m128 d = _mm_loadu_ps(delayed + j);
        const __m128 v = _mm_sub_ps(_mm_loadu_ps(x + j), _mm_mul_ps(g, d));
        _mm_storeu_ps(written + j, v);
        _mm_storeu_ps(y + j, _mm_add_ps(_mm_mul_ps(g, v), d));
    }
    for (; j < count; ++j) {
        const float v = x[j] - gain * delayed[j];
        written[j] = v;
        y[j] = gain * v + delayed[j];
    }
}

// Lowest and highest of count (at least 1) values; both NaN when any value is NaN.
std::pair<float, float> Range(const float* values, uint32_t count)
{
    float low = values[0];
    float high = values[0];
    // NaN is tracked apart from the extremes because the SSE minimum and maximum return their
    // second operand when either one is NaN, so a NaN in an early group could be replaced by a
    // later ordinary value.
    bool unordered = false;
    uint32_t j = 0;
    if (count >= 4) {
        __m128 lows = _mm_loadu_ps(values);
        __m128 highs = lows;
        __m128 nan = _mm_cmpunord_ps(lows, lows);
        for (j = 4; j + 4 <= count; j += 4) {
            const __m128 v = _mm_loadu_ps(values + j);
            lows = _mm_min_ps(lows, v);
            highs = _mm_max_ps(highs, v);
            nan = _mm_or_ps(nan, _mm_cmpunord_ps(v, v));
        }
        unordered = _mm_movemask_ps(nan) != 0;
        alignas(16) float l[4];
        alignas(16) float h[4];
        _mm_store_ps(l, lows);
        _mm_store_ps(h, highs);
        for (uint32_t k = 0; k < 4; ++k) {
            low = std::min(low, l[k]);
            high = std::max(high, h[k]);
        }
    }
    for (; j < count; ++j) {
        unordered = unordered || std::isnan(values[j]);
        low = std::min(low, values[j]);
        high = std::max(high, values[j]);
    }
    // NaN bounds fail both comparisons in SteadyRunLimit, which then returns 0 and leaves the
    // block to the per-sample path.
    if (unordered || std::isnan(low))
        return {NAN, NAN};
    return {low, high};
}

// Advances the line's write index by count, so any ReadRun meant to see the state before the run
// has to come first.
void WriteRun(DelayLineBase<float>& line, const float* values, uint32_t count)
{
    for (uint32_t j = 0; j < count; ++j)
        line.Write(values[j]);
}

}  // namespace

// Reads before it writes, so a delay of 1 is the previous sample and is the shortest that exists;
// totals below 1 fall back to it. Otherwise the delay is split for interpolation: length 100 with
// offset -2.25 gives 97.75, read as 97 whole samples plus 0.75 of the way to the one 98 back.
float DattorroCore::AllpassDelay::Tick(float x, float offset)
{
    const float total = offset + lengthAsFloat;
    float delayed;
    if (std::trunc(total) <= 0.0f) {
        delayed = line.Read(1);
    } else {
        const float whole = std::floor(total);
        delayed = line.ReadLinear(static_cast<int32_t>(whole), total - whole);
    }
    const float v = x - gain * delayed;
    line.Write(v);
    return gain * v + delayed;
}

// Leaves the fractional part of the length out and reads a whole number of samples back, so no
// interpolation takes place. As in Tick, the read has to precede the write.
float DattorroCore::AllpassDelay::TickFixed(float x)
{
    const float delayed = line.Read(length);
    const float v = x - gain * delayed;
    line.Write(v);
    return gain * v + delayed;
}

// Gathers all delayed samples while the write index stands still, then computes and writes the
// run. Adding j to the index stands in for the j writes Tick would have made by then. This holds
// while each whole delay exceeds j, so that no read wants a sample of the run itself.
void DattorroCore::AllpassDelay::TickRun(const float* x, const float* offsets, float* y, uint32_t count)
{
    // Every total is at least 1 here (see SteadyRunLimit), so truncation is the floor.
    const float* data = line.GetData();
    const int32_t ringLength = line.GetLength();
    const int32_t writeIndex = line.GetWriteIndex();
    float delayed[kRunSamples];
    for (uint32_t j = 0; j < count; ++j) {
        const float total = offsets[j] + lengthAsFloat;
        const int32_t whole = static_cast<int32_t>(total);
        int32_t slot = writeIndex + static_cast<int32_t>(j) - whole;
        // One correction is enough: SteadyRunLimit keeps the delay plus its interpolation
        // neighbour within the ring length, so slot is no lower than minus that length. It cannot
        // pass the upper end either, because the whole delay is larger than j.
        slot += slot < 0 ? ringLength : 0;
        int32_t older = slot - 1;
        older += older < 0 ? ringLength : 0;
        const float a = data[slot];
        delayed[j] = (data[older] - a) * (total - static_cast<float>(whole)) + a;
    }
    float v[kRunSamples];
    AllpassSteps(x, delayed, gain, v, y, count);
    WriteRun(line, v, count);
}

// Needs count to be no larger than length; otherwise later samples would depend on values this run
// has not written yet. DiffuseInPlace and SteadyRunLimit each enforce that for their own callers.
void DattorroCore::AllpassDelay::TickFixedRun(const float* x, float* y, uint32_t count)
{
    float delayed[kRunSamples];
    float v[kRunSamples];
    ReadRun(line, length, count, delayed);
    AllpassSteps(x, delayed, gain, v, y, count);
    WriteRun(line, v, count);
}

DattorroCore::DattorroCore(std::string name)
    : UnitModule(std::move(name), 6, 2, MakeParameters()), predelaySmoother(0.5), decaySmoother(0.05),
      sizeSmoother(0.5), depthSmoother(0.05)
{
    // The element is an AllpassIndex or a DelayIndex depending on fromAllpass. The first
    // kTapsPerSide entries feed the left output and the rest the right, and the tank loops split
    // the table at that position, so the order between the two groups matters.
    struct TapLayout
    {
        bool fromAllpass;
        uint32_t element;
        float base;
        float sign;
    };
    constexpr TapLayout kTaps[kTapCount] = {
        // left
        {false, kT1, 266.0f, 1.0f},
        {false, kT1, 2974.0f, 1.0f},
        {true, kS1, 1913.0f, -1.0f},
        {false, kU1, 1996.0f, 1.0f},
        {false, kT2, 1990.0f, -1.0f},
        {true, kS2, 187.0f, -1.0f},
        {false, kU2, 1066.0f, -1.0f},
        // right
        {false, kT2, 353.0f, 1.0f},
        {false, kT2, 3627.0f, 1.0f},
        {true, kS2, 1228.0f, -1.0f},
        {false, kU2, 2673.0f, 1.0f},
        {false, kT1, 2111.0f, -1.0f},
        {true, kS1, 335.0f, -1.0f},
        {false, kU1, 121.0f, -1.0f},
    };
    for (uint32_t k = 0; k < kTapCount; ++k) {
        const TapLayout& layout = kTaps[k];
        taps[k].line = layout.fromAllpass ? &allpasses[layout.element].line : &delays[layout.element].line;
        taps[k].base = layout.base;
        taps[k].sign = layout.sign;
    }

    SetParameterNormalized(kPredelay, 0.0001f);
    SetParameterPlain(kInputDiffusion1, 0.75f);
    SetParameterPlain(kInputDiffusion2, 0.625f);
    SetParameterNormalized(kDecay, 0.5f);
    SetParameterPlain(kDecayDiffusion1, 0.7f);
    SetParameterPlain(kDecayDiffusion2, 0.5f);
    SetParameterNormalized(kDamping, 0.0005f);
    SetParameterPlain(kExcursion, 0.8f);
    SetParameterPlain(kModRate, 1.0f);
    SetParameterPlain(kModDetune, 0.02f);
    SetParameterPlain(kSize, 1.0f);
    SetParameterPlain(kSmoothTime, 0.5f);
    SetParameterNormalized(kFreeze, 0.0f);
}

DattorroCore::~DattorroCore() = default;

// Takes just the first sample of a connected modulation input, so a value is constant over a block
// and any smoothing is left to the smoothers. An input that is absent or unconnected gives the
// plain parameter value.
float DattorroCore::CurrentValue(const ProcessContext& context, uint32_t parameter, uint32_t input)
{
    ModuleParam& p = GetParameter(parameter);
    if (input < context.inputCount && context.inputs != nullptr && IsConnected(context.inputs[input]))
        return p.GetPlainWithOffset(context.inputs[input][0]);
    return p.GetPlain();
}

// Sizes every ring for the largest size factor at this rate, so that later size glides change read
// positions and not memory. It replaces the block buffers and restarts the write count, which
// keeps the run-based paths off until the lines have had a full lap again.
void DattorroCore::Prepare(float rate, uint32_t block)
{
    // Written as a negated comparison so that a NaN rate also falls back to the reference rate.
    if (!(rate > 10000.0f))
        rate = kReferenceRate;
    sampleRate = rate;
    blockSize = block;
    rateScale = rate * kRateScalePerHz;

    const int32_t maxExcursion = static_cast<int32_t>(rate * kLargestExcursionMs * 0.001f);
    const float largestSize = std::max(kLargestSize, GetParameter(kSize).GetUpperBound());
    for (uint32_t k = 0; k < kAllpassCount; ++k) {
        AllpassDelay& stage = allpasses[k];
        const float longest = std::trunc(largestSize * rateScale * kAllpassBase[k]);
        // The size factor enters twice, so the ring is longer than the longest length UpdateSize
        // can give. At 29761 Hz and a largest size of 1.9, base 908 gives 1725, then 3277 + 5, and
        // the modulated stages add 2 x 29 for the excursion: 3340 samples.
        int32_t capacity = static_cast<int32_t>(longest * largestSize) + 5;
        if (k == kM1 || k == kM2)
            capacity += 2 * maxExcursion;
        stage.maxLength = capacity;
        stage.line.Resize(capacity);
    }
    for (uint32_t k = 0; k < kDelayCount; ++k) {
        const float base = std::trunc(rateScale * kDelayBase[k]);
        // The 5 extra samples cover the truncation of base and the neighbour read by
        // interpolation. At 48 kHz, base 4217 becomes 6801 and the request is 12921 + 5 = 12926,
        // while the longest length is 12922 and its neighbour is 12923.
        delays[k].line.Resize(static_cast<int32_t>(base * largestSize) + 5);
    }
    const float longestPredelay = std::max(kLongestPredelaySeconds, GetParameter(kPredelay).GetUpperBound());
    predelayLine.Resize(static_cast<int32_t>(longestPredelay * rate) + 5);
    // The longest ring decides when all lines count as fully written: every line gets one write
    // per sample, so once this one has completed a lap the shorter ones have too.
    longestLine = predelayLine.GetLength();
    for (const AllpassDelay& stage : allpasses)
        longestLine = std::max(longestLine, stage.line.GetLength());
    for (const TankDelay& delay : delays)
        longestLine = std::max(longestLine, delay.line.GetLength());
    samplesSinceClear = 0;

    for (SmootherLPF* smoother : {&predelaySmoother, &decaySmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(1);
        smoother->UpdateCoefficients();
    }
    for (SmootherInterpLPF* smoother : {&sizeSmoother, &depthSmoother}) {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(1);
        smoother->SetSegments(static_cast<int32_t>(block));
        smoother->UpdateCoefficients();
    }

    // All block pointers are carved from the one scratch allocation, so pointers kept from before
    // this call must not be used. A block passed to Process may not exceed this size.
    AllocateBlockBuffers(block, scratch, decayBlock, predelayBlock, modulation1, modulation2, phaseBlock1, phaseBlock2,
                         silentBlock, predelayedBlock, excursionBlock);
}

// Needs the sample rate and buffers from Prepare. It ends with the lengths recomputed from the
// reset size, so the first block starts on the right read positions without a glide.
void DattorroCore::ResetState(bool)
{
    damping1 = 0.0f;
    damping2 = 0.0f;
    predelayLine.Clear();
    for (AllpassDelay& stage : allpasses)
        stage.line.Clear();
    for (TankDelay& delay : delays)
        delay.line.Clear();
    samplesSinceClear = 0;

    predelaySmoother.SetValue(GetParameter(kPredelay).GetPlain() * sampleRate);
    decaySmoother.SetValue(GetParameter(kDecay).GetPlain());
    sizeSmoother.SetValue(GetParameter(kSize).GetPlain());
    depthSmoother.SetValue(GetParameter(kExcursion).GetPlain() * sampleRate * 0.001f);
    // Makes the next ApplyParameterChanges refresh the constant depth from the smoother even if
    // the excursion parameter has not changed.
    depthSettled = false;

    phase1 = 0.0f;
    phase2 = 1.0f;

    size = sizeSmoother.Next();
    UpdateSize();

    if (blockSize > 0) {
        // A frozen block holds the last modulation values it finds in these buffers, so they need
        // a defined content even before the first modulation has been rendered.
        std::fill_n(modulation1, blockSize, 0.0f);
        std::fill_n(modulation2, blockSize, 0.0f);
    }
}

// Splits each scaled length into whole samples and a fraction; the steady tank uses the whole
// part, the gliding tank both. At 48 kHz and size 1, base 4217 gives about 6801.38, so length 6801
// and fraction 0.38. Allpass lengths are held at 1 or more because a stage reads before it writes,
// and because DiffuseInPlace uses the length as its step.
void DattorroCore::UpdateSize()
{
    const float scale = size * rateScale;
    for (uint32_t k = 0; k < kAllpassCount; ++k) {
        AllpassDelay& stage = allpasses[k];
        const float length = std::max(scale * kAllpassBase[k], 1.0f);
        const float whole = std::trunc(length);
        stage.length = static_cast<int32_t>(whole);
        stage.lengthAsFloat = whole;
        stage.fraction = length - whole;
    }
    for (uint32_t k = 0; k < kDelayCount; ++k) {
        const float length = scale * kDelayBase[k];
        const float whole = std::trunc(length);
        delays[k].length = static_cast<int32_t>(whole);
        delays[k].fraction = length - whole;
    }
    for (Tap& tap : taps) {
        const float length = scale * tap.base;
        const float whole = std::trunc(length);
        tap.length = static_cast<int32_t>(whole);
        tap.fraction = length - whole;
    }
}

// Must run before Process with the same sample count: while the depth glides, it fills the
// excursionBlock that RenderModulation reads for that very block.
bool DattorroCore::ApplyParameterChanges(const ProcessContext& context)
{
    if (IsParameterChanged(kFreeze))
        frozen = GetParameter(kFreeze).GetNormalized() > 0.5f;

    const bool excursionChanged = IsParameterChanged(kExcursion);
    if (excursionChanged) {
        // Milliseconds to samples: 0.8 ms at 48 kHz is a depth of 38.4 samples.
        const float target = sampleRate * GetParameter(kExcursion).GetPlain() * 0.001f;
        depthSmoother.SetTarget(target);
        depthSettled = false;
        excursion.fill(target);
    }
    if (excursionChanged || !depthSettled) {
        // While the smoother is on its way, the depth comes per sample from excursionBlock. Once
        // target and current agree, depthSettled switches RenderModulation to the constant vector
        // and the smoother is no longer run.
        if (depthSmoother.GetTarget() != depthSmoother.GetCurrent() && context.sampleCount > 0) {
            depthSmoother.ProcessBlock(excursionBlock, context.sampleCount);
        } else {
            depthSettled = true;
            excursion.fill(depthSmoother.Next());
        }
    }

    if (IsParameterChanged(kModRate) || IsParameterChanged(kModDetune)) {
        // Radians per sample: 1 Hz at 48 kHz gives about 0.000131. With a detune of 0.02 the
        // second oscillator runs at 0.98 of that, so the two modulations drift apart slowly.
        phaseIncrement1 = GetParameter(kModRate).GetPlain() * kTwoPi / sampleRate;
        phaseIncrement2 = (1.0f - GetParameter(kModDetune).GetPlain()) * phaseIncrement1;
    }
    if (IsParameterChanged(kInputDiffusion1)) {
        const float gain = GetParameter(kInputDiffusion1).GetPlain();
        allpasses[kID1].gain = gain;
        allpasses[kID2].gain = gain;
    }
    if (IsParameterChanged(kInputDiffusion2)) {
        const float gain = GetParameter(kInputDiffusion2).GetPlain();
        allpasses[kID3].gain = gain;
        allpasses[kID4].gain = gain;
    }
    if (IsParameterChanged(kDecayDiffusion1)) {
        const float gain = -GetParameter(kDecayDiffusion1).GetPlain();
        allpasses[kM1].gain = gain;
        allpasses[kM2].gain = gain;
    }
    if (IsParameterChanged(kDecayDiffusion2)) {
        const float gain = GetParameter(kDecayDiffusion2).GetPlain();
        allpasses[kS1].gain = gain;
        allpasses[kS2].gain = gain;
    }
    if (IsParameterChanged(kSmoothTime)) {
        const float value = GetParameter(kSmoothTime).GetPlain();
        // Keeps the time above zero; the comparison also sends a NaN to the lower limit.
        const double seconds = value > 1e-12f ? value : 1e-12;
        predelaySmoother.SetTime(seconds);
        sizeSmoother.SetTime(seconds);
        predelaySmoother.UpdateCoefficients();
        sizeSmoother.UpdateCoefficients();
    }
    return true;
}

void DattorroCore::RenderModulation(uint32_t count)
{
    using namespace vector_sine;
    if (frozen) {
        // Rounding the held offsets to whole samples makes the steady tank's modulated reads land
        // exactly on stored samples. With a fraction, interpolation would soften the loop on every
        // pass, which would be heard as decay while frozen. Rounding an already rounded value
        // changes nothing, so later frozen blocks keep the same offsets.
        const float held1 = std::round(modulation1[count - 1]);
        const float held2 = std::round(modulation2[count - 1]);
        std::fill_n(modulation1, count, held1);
        std::fill_n(modulation2, count, held2);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        phase1 += phaseIncrement1;
        phase2 += phaseIncrement2;
        phaseBlock1[i] = phase1;
        phaseBlock2[i] = phase2;
    }
    const uint32_t wholeGroups = count / 4;
    // The aligned loads and stores need 16-byte alignment of excursion and of the block buffers; a
    // misaligned address would fault.
    const __m128 constantDepth = _mm_load_ps(excursion.data());
    for (uint32_t g = 0; g < wholeGroups; ++g) {
        const uint32_t i = 4 * g;
        const __m128 depth = depthSettled ? constantDepth : _mm_load_ps(excursionBlock + i);
        _mm_store_ps(modulation1 + i, _mm_mul_ps(depth, Sin4(_mm_load_ps(phaseBlock1 + i))));
        _mm_store_ps(modulation2 + i, _mm_mul_ps(depth, Sin4(_mm_load_ps(phaseBlock2 + i))));
    }
    // Wrapped once per block, not per sample, so Sin4 can be handed phases somewhat beyond one
    // turn. Without the wrap, a growing float phase would gradually lose the small increments.
    phase1 = std::fmod(phase1, kTwoPi);
    phase2 = std::fmod(phase2, kTwoPi);
}

// Fills predelayedBlock and writes the input into the line on each path, even at zero delay, so
// that a later rise of the predelay finds real history.
void DattorroCore::RunPredelay(const float* input, uint32_t count)
{
    const uint32_t last = count - 1;
    // Comparing the first and last value catches a glide that ended within this block, where the
    // smoother already reports rest but the values still differ.
    if (predelaySmoother.IsGliding() || predelayBlock[last] != predelayBlock[0]) {
        for (uint32_t i = 0; i < count; ++i) {
            const float p = predelayBlock[i];
            const int32_t k = static_cast<int32_t>(p);
            const float x = input[i];
            // A delay below one whole sample takes the input directly, because the current sample
            // is not in the line until the write that follows.
            predelayedBlock[i] = k > 0 ? predelayLine.ReadLinear(k, p - static_cast<float>(k)) : x;
            predelayLine.Write(x);
        }
        return;
    }
    const int32_t k = static_cast<int32_t>(predelayBlock[last]);
    if (tankRuns && k <= 0) {
        std::copy_n(input, count, predelayedBlock);
        WriteRun(predelayLine, input, count);
        return;
    }
    // A copied run works if no sample needs input from this same block. With a delay of 30 and a
    // block of 64, sample 30 needs input 0, so that case falls through to the loop, which
    // alternates reads and writes.
    if (LinesFullyWritten() && k >= static_cast<int32_t>(count) && k <= predelayLine.GetLength()) {
        ReadRun(predelayLine, k, count, predelayedBlock);
        WriteRun(predelayLine, input, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const float x = input[i];
        predelayedBlock[i] = k > 0 ? predelayLine.Read(k) : x;
        predelayLine.Write(x);
    }
}

// Advances the size by one smoother step and moves all read positions with it, interpolating every
// read so that the changing lengths do not jump by whole samples. The order of reads and writes
// below is the one the other two tank forms reproduce.
void DattorroCore::RunTankGliding(uint32_t i, float x, float decay, float* left, float* right)
{
    const float newSize = sizeSmoother.Next();
    if (newSize != size) {
        size = newSize;
        UpdateSize();
    }
    float diffused = x;
    for (uint32_t k = kID1; k <= kID4; ++k)
        diffused = allpasses[k].Tick(diffused, allpasses[k].fraction);

    const float e = dampingCoefficient;
    TankDelay& t1 = delays[kT1];
    TankDelay& u1 = delays[kU1];
    TankDelay& t2 = delays[kT2];
    TankDelay& u2 = delays[kU2];
    AllpassDelay& m1 = allpasses[kM1];
    AllpassDelay& m2 = allpasses[kM2];
    AllpassDelay& s1 = allpasses[kS1];
    AllpassDelay& s2 = allpasses[kS2];

    // U2 still lacks this sample's write here, whereas U1 is read below after its write. The same
    // length - 1 therefore means length - 1 samples ago for U2 but length - 2 for U1, a difference
    // the run form has to copy.
    const float a = u2.line.ReadLinear(u2.length - 1, u2.fraction);
    const float m = m1.Tick(a * decay + diffused, modulation1[i] + m1.fraction);
    const float b = t1.line.ReadLinear(t1.length, t1.fraction);
    t1.line.Write(m);
    // One-pole low-pass: a coefficient of 0 passes the delay output unchanged, and values towards
    // 1 hold more of the previous state.
    damping1 = (1.0f - e) * b + e * damping1;
    u1.line.Write(s1.Tick(damping1, s1.fraction));

    const float a2 = u1.line.ReadLinear(u1.length - 1, u1.fraction);
    const float mm = m2.Tick(a2 * decay + diffused, modulation2[i] + m2.fraction);
    const float b2 = t2.line.ReadLinear(t2.length, t2.fraction);
    t2.line.Write(mm);
    damping2 = (1.0f - e) * b2 + e * damping2;
    u2.line.Write(s2.Tick(damping2, s2.fraction));

    float l = 0.0f;
    float r = 0.0f;
    for (uint32_t k = 0; k < kTapsPerSide; ++k) {
        const Tap& tap = taps[k];
        l += tap.sign * tap.line->ReadLinear(tap.length, tap.fraction);
    }
    for (uint32_t k = kTapsPerSide; k < kTapCount; ++k) {
        const Tap& tap = taps[k];
        r += tap.sign * tap.line->ReadLinear(tap.length, tap.fraction);
    }
    *left = l;
    *right = r;
}

// Same signal path and order as RunTankGliding with every fixed length cut to whole samples. Just
// the two modulated allpasses still interpolate, and their fraction comes from the modulation
// alone.
void DattorroCore::RunTankSteady(uint32_t i, float x, float decay, float* left, float* right)
{
    float diffused = x;
    for (uint32_t k = kID1; k <= kID4; ++k)
        diffused = allpasses[k].TickFixed(diffused);

    const float e = dampingCoefficient;
    TankDelay& t1 = delays[kT1];
    TankDelay& u1 = delays[kU1];
    TankDelay& t2 = delays[kT2];
    TankDelay& u2 = delays[kU2];

    const float a = u2.line.Read(u2.length - 1);
    const float m = allpasses[kM1].Tick(a * decay + diffused, modulation1[i]);
    const float b = t1.line.Read(t1.length);
    t1.line.Write(m);
    damping1 = (1.0f - e) * b + e * damping1;
    u1.line.Write(allpasses[kS1].TickFixed(damping1));

    const float a2 = u1.line.Read(u1.length - 1);
    const float mm = allpasses[kM2].Tick(a2 * decay + diffused, modulation2[i]);
    const float b2 = t2.line.Read(t2.length);
    t2.line.Write(mm);
    damping2 = (1.0f - e) * b2 + e * damping2;
    u2.line.Write(allpasses[kS2].TickFixed(damping2));

    float l = 0.0f;
    float r = 0.0f;
    for (uint32_t k = 0; k < kTapsPerSide; ++k)
        l += taps[k].sign * taps[k].line->Read(taps[k].length);
    for (uint32_t k = kTapsPerSide; k < kTapCount; ++k)
        r += taps[k].sign * taps[k].line->Read(taps[k].length);
    *left = l;
    *right = r;
}

uint32_t DattorroCore::SteadyRunLimit(uint32_t count) const
{
    if (!LinesFullyWritten())
        return 0;
    int32_t limit = static_cast<int32_t>(std::min(count, kRunSamples));
    // Reads that precede their own line's writes in the run: delays from lowest to highest.
    auto before = [&limit](const DelayLineBase<float>& line, int32_t lowest, int32_t highest) {
        limit = std::min(limit, lowest);
        if (highest > line.GetLength())
            limit = 0;
    };
    // Reads after all writes of the run: delay + run - 1 must stay within the ring.
    auto after = [&limit](const DelayLineBase<float>& line, int32_t delay) {
        limit = std::min(limit, line.GetLength() - delay + 1);
        if (delay < 1)
            limit = 0;
    };
    // The input diffusers run on their own, in runs of their own length.
    for (uint32_t k = kID1; k <= kID4; ++k)
        if (allpasses[k].length > allpasses[k].line.GetLength())
            return 0;
    before(allpasses[kS1].line, allpasses[kS1].length, allpasses[kS1].length);
    before(allpasses[kS2].line, allpasses[kS2].length, allpasses[kS2].length);
    before(delays[kT1].line, delays[kT1].length, delays[kT1].length);
    before(delays[kT2].line, delays[kT2].length, delays[kT2].length);
    before(delays[kU2].line, delays[kU2].length - 1, delays[kU2].length - 1);
    const std::pair<uint32_t, const float*> modulated[2] = {{kM1, modulation1}, {kM2, modulation2}};
    for (const auto& [k, offsets] : modulated) {
        // The extremes are taken over the whole block, so one limit holds for all of its runs.
        const auto [lowest, highest] = Range(offsets, count);
        const float length = allpasses[k].lengthAsFloat;
        const float low = std::floor(lowest + length);
        const float high = std::floor(highest + length);
        if (!(low >= 1.0f) || !(high < static_cast<float>(allpasses[k].line.GetLength())))
            return 0;
        // The extra 1 is the older neighbour that interpolation reads.
        before(allpasses[k].line, static_cast<int32_t>(low), static_cast<int32_t>(high) + 1);
    }
    // U1 feeds half 2 after its write of the same sample: runs no longer than its length
    // - 2 read it before their writes, longer ones after them.
    const TankDelay& u1 = delays[kU1];
    if (u1.length - 2 < limit)
        after(u1.line, u1.length - 1);
    for (const Tap& tap : taps)
        after(*tap.line, tap.length);
    return static_cast<uint32_t>(std::max(limit, 0));
}

// The diffusers form a chain with no feedback from the tank, so each stage can finish the whole
// block before the next begins, in steps no longer than its own delay. With length 14 and 64
// samples, the steps are 14, 14, 14, 14 and 8.
void DattorroCore::DiffuseInPlace(float* block, uint32_t count)
{
    for (uint32_t k = kID1; k <= kID4; ++k) {
        AllpassDelay& stage = allpasses[k];
        const uint32_t run = std::min(kRunSamples, static_cast<uint32_t>(stage.length));
        for (uint32_t first = 0; first < count; first += run)
            stage.TickFixedRun(block + first, block + first, std::min(run, count - first));
    }
}

// Expects predelayedBlock to be diffused already and count to be within SteadyRunLimit. Each stage
// handles the full run before the next one starts, and lines whose reads come before their writes
// are read first.
void DattorroCore::RunTankSteadyRun(uint32_t first, uint32_t count, float* left, float* right)
{
    float crossing[kRunSamples];
    float modulated[kRunSamples];
    float damped[kRunSamples];
    const float* diffused = predelayedBlock + first;
    const float* decay = decayBlock + first;

    const float e = dampingCoefficient;
    TankDelay& t1 = delays[kT1];
    TankDelay& u1 = delays[kU1];
    TankDelay& t2 = delays[kT2];
    TankDelay& u2 = delays[kU2];
    const int32_t run = static_cast<int32_t>(count);

    ReadRun(u2.line, u2.length - 1, count, crossing);
    MultiplyAdd(crossing, decay, diffused, crossing, count);
    allpasses[kM1].TickRun(crossing, modulation1 + first, modulated, count);
    ReadRun(t1.line, t1.length, count, damped);
    WriteRun(t1.line, modulated, count);
    // The low-pass feeds back from sample to sample, so it runs serially, and its last state is
    // stored for the next run.
    float state = damping1;
    for (uint32_t j = 0; j < count; ++j) {
        state = (1.0f - e) * damped[j] + e * state;
        damped[j] = state;
    }
    damping1 = state;
    allpasses[kS1].TickFixedRun(damped, damped, count);
    // Half 2 reads U1 one write later than half 1 writes it.
    const bool u1BeforeWrites = u1.length - 2 >= run;
    // After the writes the index has moved by run, so the same samples lie run further back. With
    // length 50 and a run of 60, the read at 48 would need samples of this run; it is made at 108
    // afterwards and starts at the same slot.
    if (u1BeforeWrites)
        ReadRun(u1.line, u1.length - 2, count, crossing);
    WriteRun(u1.line, damped, count);
    if (!u1BeforeWrites)
        ReadRun(u1.line, u1.length - 2 + run, count, crossing);
    MultiplyAdd(crossing, decay, diffused, crossing, count);
    allpasses[kM2].TickRun(crossing, modulation2 + first, modulated, count);
    ReadRun(t2.line, t2.length, count, damped);
    WriteRun(t2.line, modulated, count);
    state = damping2;
    for (uint32_t j = 0; j < count; ++j) {
        state = (1.0f - e) * damped[j] + e * state;
        damped[j] = state;
    }
    damping2 = state;
    allpasses[kS2].TickFixedRun(damped, damped, count);
    WriteRun(u2.line, damped, count);

    // The taps see every write of the run.
    float l[kRunSamples] = {};
    float r[kRunSamples] = {};
    // In sample order, a tap reads after the write of its own sample. With all writes of the run
    // done, the first sample's position is run - 1 further back, hence the longer delay.
    for (uint32_t k = 0; k < kTapsPerSide; ++k)
        AccumulateRun(*taps[k].line, taps[k].length + run - 1, count, taps[k].sign, l);
    for (uint32_t k = kTapsPerSide; k < kTapCount; ++k)
        AccumulateRun(*taps[k].line, taps[k].length + run - 1, count, taps[k].sign, r);
    if (left != nullptr)
        std::copy_n(l, count, left + first);
    if (right != nullptr)
        std::copy_n(r, count, right + first);
}

// Modulation, smoothed values and the predelay are completed for the whole block first, because
// SteadyRunLimit and the run form need them in full.
bool DattorroCore::Process(const ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    // An empty block has to leave here, since later steps index the element count - 1.
    if (count == 0)
        return true;

    RenderModulation(count);

    const float* input = silentBlock;
    // Freezing feeds silence, lets the decay glide to 1 and removes the damping, so the tank
    // recirculates its content. Sound still in the predelay line continues to flow into the tank.
    if (frozen) {
        decaySmoother.SetTarget(1.0);
        dampingCoefficient = 0.0f;
    } else {
        if (context.inputCount > kAudioInput && context.inputs != nullptr && context.inputs[kAudioInput] != nullptr)
            input = context.inputs[kAudioInput];
        decaySmoother.SetTarget(CurrentValue(context, kDecay, kDecayInput));
        const float d = CurrentValue(context, kDamping, kDampingInput);
        // Equals d x rateScale / (1 - d + d x rateScale), so 0 and 1 map to themselves at any
        // rate. For d = 0.5 it gives 0.5 at 29761 Hz and about 0.617 at 48 kHz, where more memory
        // per sample is needed for similar damping.
        dampingCoefficient = 1.0f - (1.0f - d) / (1.0f - d + d * rateScale);
    }
    decaySmoother.ProcessBlock(decayBlock, count);

    predelaySmoother.SetTarget(CurrentValue(context, kPredelay, kPredelayInput) * sampleRate);
    predelaySmoother.ProcessBlock(predelayBlock, count);

    float sizeTarget = CurrentValue(context, kSize, kSizeInput);
    // The offset input adds a tenth of its first sample, and the sum is clamped because the rings
    // are sized for the parameter's upper bound.
    if (kSizeOffsetInput < context.inputCount && context.inputs != nullptr &&
        IsConnected(context.inputs[kSizeOffsetInput])) {
        const ModuleParam& sizeParameter = GetParameter(kSize);
        sizeTarget = std::clamp(sizeTarget + 0.1f * context.inputs[kSizeOffsetInput][0], sizeParameter.GetLowerBound(),
                                sizeParameter.GetUpperBound());
    }
    // Sets a new target just when it differs from the one already being approached, so an
    // unchanged value leaves a glide undisturbed.
    if (static_cast<double>(sizeTarget) != sizeSmoother.GetMovingTarget())
        sizeSmoother.SetTarget(sizeTarget);

    RunPredelay(input, count);

    // Either output may be missing; the tank is still run so that its state carries on.
    float* left = context.outputCount > 0 && context.outputs != nullptr ? context.outputs[0] : nullptr;
    float* right = context.outputCount > 1 && context.outputs != nullptr ? context.outputs[1] : nullptr;
    // The target was set above, so a size at rest here stays at rest for the whole block.
    const uint32_t run = sizeSmoother.IsGliding() ? 0 : SteadyRunLimit(count);
    if (run > 0) {
        DiffuseInPlace(predelayedBlock, count);
        for (uint32_t first = 0; first < count; first += run)
            RunTankSteadyRun(first, std::min(run, count - first), left, right);
        AdvanceWriteCount(count);
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        float l;
        float r;
        // Tested per sample because a glide can end inside the block; the remaining samples then
        // take the steady form.
        if (sizeSmoother.IsGliding())
            RunTankGliding(i, predelayedBlock[i], decayBlock[i], &l, &r);
        else
            RunTankSteady(i, predelayedBlock[i], decayBlock[i], &l, &r);
        if (left != nullptr)
            left[i] = l;
        if (right != nullptr)
            right[i] = r;
    }
    AdvanceWriteCount(count);
    return true;
}

}  // namespace Vellmar::dsp
