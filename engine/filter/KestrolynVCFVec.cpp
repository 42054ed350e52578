/*
 * Filters up to four voices at once, one per SIMD lane, by stepping a nonlinear circuit model
 * sample by sample. For each block, ApplyParameterChanges must run first: it sorts lanes into
 * active and idle, works out per-lane gains and sets the cutoff targets. BeginSamples then turns
 * the smoothed cutoff control into two bias currents per sample, settles newly started lanes and
 * fills in missing inputs. ProcessSamples feeds those currents and the audio through the circuit
 * and OutputStage, whose feedback value enters the next sample. Resets leave per-lane flags that
 * the next blocks consume, and RunPair takes two objects through the same stages so that a shared
 * kernel can run their sample loops together.
 */
#include "engine/filter/KestrolynVCFVec.h"

#include "engine/filter/FilterPair.h"
#include "engine/filter/SoftClipCurve.h"
#include "engine/filter/WideLaneMath.h"
#include "engine/framework/Module.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::Processor {

using dsp::Lanes;
using dsp::kClipEnd;
using dsp::kClipFloor;
using dsp::kClipScale;
using dsp::kClipStart;
using dsp::kClipPolynomial;

namespace {

// Wave states of the three core capacitors at the circuit's operating point, over the cutoff
// control value (InterpolateTable from 16.336422, scale 1.0184873).
constexpr float kOperatingStart = 16.336422f;
// (36.955235 - 16.336422) * 1.0184873 is 21, so the highest table index is 21. A four-point read
// from there ends at entry 24, the last of the 25.
constexpr float kOperatingEnd = 36.955235f;
constexpr float kOperatingScale = 1.0184873f;
// The end values are repeated so that four-point interpolation has neighbours at both ends of the
// range. The three tables share one index scale, so they must keep the same length and spacing.
constexpr float kCoreCap1Table[25] = {
    -4.543902f,  -4.543902f, -4.6121325f, -4.6770406f, -4.730455f,  -4.762653f,  -4.786838f, -4.794554f, -4.80227f,
    -4.8007107f, -4.7939606f, -4.78721f,  -4.7768745f, -4.7622457f, -4.741488f,  -4.7207303f, -4.6999726f, -4.6693587f,
    -4.62641f,   -4.5834613f, -4.5405126f, -4.368705f, -4.1513286f, -4.1513286f, -4.1513286f};
constexpr float kCoreCap2Table[25] = {
    4.898758f,  4.898758f,  4.8394604f, 4.7829885f, 4.7362914f, 4.707868f,  4.6850824f, 4.6718183f, 4.6585536f,
    4.650519f,  4.6454105f, 4.640302f,  4.6417727f, 4.647886f,  4.6540003f, 4.660115f,  4.666229f,  4.6764445f,
    4.6917925f, 4.7071404f, 4.7224884f, 4.8006682f, 4.9010673f, 4.9010673f, 4.9010673f};
constexpr float kCoreCap3Table[25] = {
    -5.265698f,  -5.265698f, -5.3896003f, -5.5115905f, -5.6269646f, -5.7106647f, -5.7828283f, -5.8319736f, -5.8811183f,
    -5.918689f,  -5.949781f, -5.980873f,  -6.0038533f, -6.0196238f, -6.0302315f, -6.0408387f, -6.0514464f, -6.05087f,
    -6.0362973f, -6.0217247f, -6.007152f, -5.8542337f, -5.652392f,  -5.652392f,  -5.652392f};

// Reset values of the output stage. A lane that SettlePendingLanes settles has them overwritten; a
// self-oscillating lane keeps them as its starting disturbance.
constexpr double kFeedbackBlockerStart = 0.0055;
constexpr float kHighPassStart1 = 0.0055f;
constexpr float kHighPassStart2 = -0.0055f;
constexpr float kHighPassHz = 15.0f;
constexpr float kSelfOscillationGain = 1.85f;

// Soft clip of four values: the clip table through the InterpolateTable rule inside
// -3.5 .. 3.5, the floor below (and for NaN), the linear extension above.
inline Lanes SoftClipLanes(Lanes x)
{
    const Lanes below = _mm_cmpnge_ps(x, dsp::Broadcast(kClipStart));  // also NaN
    const Lanes above = _mm_cmpgt_ps(x, dsp::Broadcast(kClipEnd));
    // Every lane is clamped, even one whose curve value is dropped at the end, because each lane
    // still loads a table row and its index must be valid.
    const Lanes inside = dsp::LaneMin(dsp::LaneMax(x, dsp::Broadcast(kClipStart)), dsp::Broadcast(kClipEnd));
    const Lanes t = (inside - kClipStart) * kClipScale;
    const __m128i index = _mm_cvttps_epi32(t);  // at most 39: t stays within 0 .. 39, index + 3 within the table
    const Lanes f = t - _mm_cvtepi32_ps(index);
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    // Each lane's interval polynomial in two loads, turned into one vector per coefficient.
    const float* rows[4] = {kClipPolynomial.rows[at[0]], kClipPolynomial.rows[at[1]], kClipPolynomial.rows[at[2]],
                            kClipPolynomial.rows[at[3]]};
    // After the transpose q, p, r and s hold the coefficients of f^5 down to f^2, one per lane.
    // The aligned loads need each row to start on a 16-byte boundary, and so does its second half
    // at + 4.
    Lanes q = _mm_load_ps(rows[0]);
    Lanes p = _mm_load_ps(rows[1]);
    Lanes r = _mm_load_ps(rows[2]);
    Lanes s = _mm_load_ps(rows[3]);
    _MM_TRANSPOSE4_PS(q, p, r, s);
    const Lanes back01 = _mm_unpacklo_ps(_mm_load_ps(rows[0] + 4), _mm_load_ps(rows[1] + 4));
    const Lanes back23 = _mm_unpacklo_ps(_mm_load_ps(rows[2] + 4), _mm_load_ps(rows[3] + 4));
    // The unpacked pairs hold elements 4 and 5 of each row. The low halves give the four linear
    // coefficients and the high halves the four constants, in lane order.
    const Lanes t5 = _mm_movelh_ps(back01, back23);
    const Lanes b5 = _mm_movehl_ps(back23, back01);
    const Lanes curve = ((((q * f + p) * f + r) * f + s) * f + t5) * f + b5;
    const Lanes linear = 0.14693148f * x + 1.0151777f;
    // The floor is chosen last, so a NaN lane ends at kClipFloor whatever the curve made of it. At
    // the upper end the linear part gives 0.14693148 * 3.5 + 1.0151777, about 1.529.
    return dsp::LaneSelect(below, dsp::Broadcast(kClipFloor), dsp::LaneSelect(above, linear, curve));
}

// Sample i of four lane pointers.
inline Lanes GatherLanes(const float* const* lanes, uint32_t i) { return _mm_setr_ps(lanes[0][i], lanes[1][i], lanes[2][i], lanes[3][i]); }

// Samples i to i + 3 of four lane pointers, one vector per sample.
inline void LoadFour(const float* const* lanes, uint32_t i, Lanes samples[4])
{
    samples[0] = _mm_loadu_ps(lanes[0] + i);
    samples[1] = _mm_loadu_ps(lanes[1] + i);
    samples[2] = _mm_loadu_ps(lanes[2] + i);
    samples[3] = _mm_loadu_ps(lanes[3] + i);
    // Turns one vector per lane into one per sample: samples[k] then holds sample i + k of lanes 0
    // to 3. All four buffers must be readable up to i + 3, so callers use this for full groups.
    _MM_TRANSPOSE4_PS(samples[0], samples[1], samples[2], samples[3]);
}

// Bias currents of ComputeBiasCurrents eight samples at a time, as long as eight remain;
// returns how many samples it wrote. The same arithmetic lane by lane as the four-lane loop.
[[gnu::target("arch=x86-64-v3")]] uint32_t WideBiasCurrents(const float* control, const float* envelope, const float* lfo,
                                                            float envelopeAmount, float lfoAmount, uint32_t n,
                                                            float* current1, float* current2)
{
    using dsp::Wide;
    const Wide amount = dsp::Splat(envelopeAmount);
    const Wide depth = dsp::Splat(lfoAmount);
    const Wide zero = _mm256_setzero_ps();
    uint32_t k = 0;
    // Stops at the last full group of eight: n = 44 gives 40, and the four-lane loop in
    // ComputeBiasCurrents carries on from there.
    for (; k + 8 <= n; k += 8)
    {
        const Wide e = envelope != nullptr ? _mm256_loadu_ps(envelope + k) : zero;
        const Wide m = lfo != nullptr ? _mm256_loadu_ps(lfo + k) : zero;
        Wide x = e * amount + _mm256_loadu_ps(control + k) + m * depth;
        x = dsp::WideMin(dsp::WideMax(x, dsp::Splat(-2.0f)), dsp::Splat(116.0f));
        const Wide p =
            ((((5.079416e-8f * x - 1.4458733e-5f) * x + 0.001352686f) * x - 0.04225089f) * x + 1.3677909f) * x + 0.025973521f;
        // 1.442695 is 1 / ln 2, which turns the natural exponent into a power of two. This is the
        // same quantity that the four-lane loop gets from FastExp, so the constants of both loops
        // must be changed together.
        const Wide g = dsp::WidePow2((0.023245905f - 0.036644183f * p) * 1.442695f);
        const Wide i1 = 0.002876939f / (g + 1.0f);
        _mm256_storeu_ps(current1 + k, i1 * dsp::kCurrentSourcePortResistance);
        _mm256_storeu_ps(current2 + k, (0.0028346905f - 0.9932512f * i1) * dsp::kCurrentSourcePortResistance);
    }
    return k;
}

// NaN gives 0.
inline float ClampUnit(float x)
{
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// Gives null for a missing input array, a channel past inputCount or an unattached channel, so
// callers handle all three cases with one test.
inline const float* InputAt(const dsp::ProcessContext& context, uint32_t channel)
{
    if (context.inputs == nullptr || channel >= context.inputCount)
        return nullptr;
    return context.inputs[channel];
}

// Block-rate inputs are read at their first sample and hold for the whole block; a missing one
// counts as 0.
inline float FirstSample(const dsp::ProcessContext& context, uint32_t channel)
{
    const float* input = InputAt(context, channel);
    return input != nullptr ? input[0] : 0.0f;
}

// Inputs are laid out in groups of four, one channel per lane: group 2, lane 3 is channel 11.
inline uint32_t Channel(uint32_t group, uint32_t lane) { return 4 * group + lane; }

// The position in this list is the parameter's index, so the order must match the index constants
// of the class. Twelve named entries come first, then four groups of four, 28 in all.
std::vector<dsp::ModuleParam> MakeParameters()
{
    constexpr int32_t kLinear = 1;
    constexpr int32_t kExponential = 4;
    std::vector<dsp::ModuleParam> list;
    list.reserve(28);
    list.emplace_back("Cutoff", kExponential, 20.0f, 20000.0f, 6.0f);
    list.emplace_back("Resonance", kExponential, 0.0f, 1.9265f, -3.1f);
    list.emplace_back("BruteFactor", kLinear, 0.0f, 3.8442798f, 0.0f);
    list.emplace_back("AmtEnvCutoff", kLinear, -1.0f, 1.0f, 0.0f);
    list.emplace_back("AmtKbd", kLinear, 0.0f, 2.0f, 0.0f);
    list.emplace_back("Mode", 4.0f, 0.0f, 1.0f);
    list.emplace_back("AmtLfoCutoff", kLinear, -1.0f, 1.0f, 0.0f);
    list.emplace_back("AmtLfoAmp", kLinear, -1.0f, 1.0f, 0.0f);
    list.emplace_back("DispVintageAmount");
    list.emplace_back("DispCutoffAmount");
    list.emplace_back("DispFeedbackAmount");
    list.emplace_back("DispGainStagingAmount");
    // Digits 0 to 3 are the lanes. The four entries of a group must stay next to each other,
    // because they are addressed as the group's first index plus the lane.
    for (const char* base : {"ConfDispCutoff", "ConfDispResonance", "ConfDispBruteFactor", "ConfDispGain"})
        for (char digit = '0'; digit <= '3'; ++digit)
            list.emplace_back(std::string(base) + digit, kLinear, -1.0f, 1.0f, 0.0f);
    // Effective defaults: plain 0 everywhere but "Cutoff", "Resonance", "BruteFactor" and
    // "DispGainStagingAmount", which stay at their minimum.
    for (size_t i = 0; i < list.size(); ++i)
        if (i != 0 && i != 1 && i != 2 && i != 11)
            list[i].SetPlain(0.0f);
    return list;
}

}  // namespace

// Starts the output stage at the same values that ResetOutputStageLane writes. The smoothers get
// their times here, but their rates and coefficients come with Prepare.
template <uint32_t V>
KestrolynVCFVec<V>::KestrolynVCFVec(std::string name) : UnitModule(std::move(name), kInputCount, kOutputCount, MakeParameters())
{
    feedbackBlocker.SetState(kFeedbackBlockerStart);
    highPassZ1 = dsp::Broadcast(kHighPassStart1);
    highPassZ2 = dsp::Broadcast(kHighPassStart2);
    for (uint32_t l = 0; l < kLanes; ++l)
    {
        cutoffSmoothers[l].SetTime(0.01);
        bruteSmoothers[l].SetTime(0.01);
        ampLfoSmoothers[l].SetTime(0.05);
    }
}

template <uint32_t V>
KestrolynVCFVec<V>::~KestrolynVCFVec() = default;

// Maps Hz to the control scale on which envelope and LFO are added: 20 Hz gives about -1 and 20
// kHz about 50. The three fits meet at their borders, about 20.126 at 400 Hz and 35.313 at 6000
// Hz, so changing one alone would put a step into a cutoff sweep. The caller keeps f at 1 or more,
// which also keeps the division by f * f finite.
template <uint32_t V>
float KestrolynVCFVec<V>::CutoffToControl(float f)
{
    if (f < 400.0f)
        return 0.008476947f * f + 16.78012f - 7179.8643f / (f * f);
    if (f < 6000.0f)
        return 13.884081f * std::pow(1.0f + 0.010636172f * f, 0.22378133f);
    return (((8.8878e-16f * f - 5.1925096e-11f) * f + 1.09292e-6f) * f - 0.008571733f) * f + 57.462624f;
}

template <uint32_t V>
float KestrolynVCFVec<V>::SoftClip(float x)
{
    // Goes through the vector code so that the value equals what the sample loop computes;
    // SettlePendingLanes relies on this for the high-pass rest.
    return dsp::LaneGet(SoftClipLanes(dsp::Broadcast(x)), 0);
}

template <uint32_t V>
std::array<float, 3> KestrolynVCFVec<V>::CoreCapacitorOperatingPoint(float control)
{
    // Outside the tables the end values hold. On the CutoffToControl scale they span 80 Hz to
    // about 9.1 kHz, so a 20 Hz lane starts from the same capacitor states as an 80 Hz one.
    const float d = std::clamp(control, kOperatingStart, kOperatingEnd);
    return {dsp::InterpolateTable(kCoreCap1Table, kOperatingStart, kOperatingScale, d),
            dsp::InterpolateTable(kCoreCap2Table, kOperatingStart, kOperatingScale, d),
            dsp::InterpolateTable(kCoreCap3Table, kOperatingStart, kOperatingScale, d)};
}

template <uint32_t V>
void KestrolynVCFVec<V>::Prepare(float rate, uint32_t blockSize)
{
    feedbackBlocker.SetSampleRate(rate);
    circuit.Prepare(rate);
    sampleRate = rate;

    // Angular frequency of the 15 Hz corner per sample. The factor 0.7072136 in alpha is 1 / (2Q)
    // for a Q of about 0.707.
    const float w = (1.0f / rate) * 6.2831855f * kHighPassHz;
    const float s = std::sin(w);
    const float c = std::cos(w);
    const float alpha = 0.7072136f * s;
    const float a0 = 1.0f + alpha;
    // b0 and b2 are each half of -b1, so the three sum to zero and the filter passes no DC. The
    // rest states set in SettlePendingLanes depend on this.
    highPassB0 = highPassB2 = dsp::Broadcast((1.0f + c) / 2.0f / a0);
    highPassB1 = dsp::Broadcast(-(1.0f + c) / a0);
    highPassA1 = dsp::Broadcast(-2.0f * c / a0);
    highPassA2 = dsp::Broadcast((1.0f - alpha) / a0);

    for (uint32_t l = 0; l < kLanes; ++l)
    {
        cutoffSmoothers[l].SetSampleRate(rate);
        // The cutoff smoother yields one value per sample through ProcessBlock. The other two are
        // advanced by a single Next() per block, so one call has to cover blockSize samples.
        cutoffSmoothers[l].SetStepsPerCall(1);
        bruteSmoothers[l].SetSampleRate(rate);
        bruteSmoothers[l].SetStepsPerCall(blockSize);
        ampLfoSmoothers[l].SetSampleRate(rate);
        ampLfoSmoothers[l].SetStepsPerCall(blockSize);
        cutoffSmoothers[l].UpdateCoefficients();
        bruteSmoothers[l].UpdateCoefficients();
        ampLfoSmoothers[l].UpdateCoefficients();
    }
    AllocateLaneBuffers(blockSize);
}

// Rounds the stride up to a multiple of four: 44 stays 44, 45 becomes 48 and 0 becomes 4. The bias
// loop stores whole vectors and may write past n into this padding. A stride in whole vectors also
// gives every lane's buffer the same 16-byte alignment as the first, which the aligned loads and
// stores need.
template <uint32_t V>
void KestrolynVCFVec<V>::AllocateLaneBuffers(uint32_t n)
{
    laneStride = n == 0 ? 4 : ((n - 1) & ~3u) + 4;
    // Three buffers for each of the four lanes: 0 and 1 hold the bias currents, 2 the smoothed
    // cutoff control.
    laneBuffers.assign(12 * static_cast<size_t>(laneStride), 0.0f);
    zeroBuffer.assign(laneStride, 0.0f);
}

// Touches one lane of the shared vectors, so voices on the other lanes play on undisturbed. Resets
// and the recovery from non-finite state both use it.
template <uint32_t V>
void KestrolynVCFVec<V>::ResetOutputStageLane(int lane)
{
    feedbackBlocker.SetLaneState(lane, kFeedbackBlockerStart);
    dsp::LaneSet(highPassZ1, lane, kHighPassStart1);
    dsp::LaneSet(highPassZ2, lane, kHighPassStart2);
    dsp::LaneSet(lowPassState, lane, 0.0f);
    dsp::LaneSet(bruteFeedback, lane, 0.0f);
}

// Puts the block-rate smoothers straight on the current parameter values, so a new voice does not
// glide in from an older setting. The cutoff smoother is left out because its value depends on the
// note and modulation of the coming block; ApplyParameterChanges jumps it.
template <uint32_t V>
void KestrolynVCFVec<V>::JumpBlockSmoothers(uint32_t lane)
{
    bruteSmoothers[lane].SetValue(GetParameter(kBruteFactor).GetNormalized());
    ampLfoSmoothers[lane].SetValue(GetParameter(kAmtLfoAmp).GetNormalized());
}

template <uint32_t V>
void KestrolynVCFVec<V>::ResetState(bool full)
{
    circuit.ResetState(full);
    for (uint32_t l = 0; l < kLanes; ++l)
    {
        ResetOutputStageLane(static_cast<int>(l));
        JumpBlockSmoothers(l);
        // The two flags live for different times. resetPending is cleared for all lanes by the
        // next ApplyParameterChanges, while settlePending stays until the lane is active in a
        // block, so a lane reset while idle still starts properly later.
        resetPending[l] = 1;
        settlePending[l] = 1;
    }
}

template <uint32_t V>
void KestrolynVCFVec<V>::ResetLane(uint32_t lane)
{
    assert(lane < kLanes);
    // Keeps an out-of-range lane away from the per-lane arrays in builds where assert is compiled
    // out.
    if (lane >= kLanes)
        return;
    circuit.ResetLane(static_cast<int>(lane), false);
    ResetOutputStageLane(static_cast<int>(lane));
    JumpBlockSmoothers(lane);
    resetPending[lane] = 1;
    settlePending[lane] = 1;
}

// A lane that starts a voice is solved to the circuit's rest for its inputs:
// the stated reset values are not this model's rest, and started from them
// every note would begin with a thump of up to -9 dBFS even from silent sources.
template <uint32_t V>
void KestrolynVCFVec<V>::SettlePendingLanes()
{
    // Needs the first bias-current sample of each active lane, so it must run after
    // ComputeBiasCurrents. The resonance gains and core capacitors must already be in place from
    // ApplyParameterChanges.
    int mask = 0;
    alignas(16) float current1[kLanes] = {}, current2[kLanes] = {};
    for (uint32_t k = 0; k < activeCount; ++k)
    {
        const uint32_t l = activeLanes[k];
        if (settlePending[l] == 0)
            continue;
        // Cleared before the oscillation test, so a lane that skips settling is not picked up in a
        // later block, where being put at rest would cut off its running sound.
        settlePending[l] = 0;
        // From this resonance gain on the circuit oscillates by itself once kicked: the
        // offsets of the reset values are the kick, and the oscillation is the lane's sound.
        if (dsp::LaneGet(circuit.GetResonanceGain(), static_cast<int>(l)) >= kSelfOscillationGain)
            continue;
        mask |= 1 << l;
        current1[l] = LaneBuffer(0, l)[0];
        current2[l] = LaneBuffer(1, l)[0];
    }
    if (mask == 0)
        return;
    circuit.SettleLanes(mask, mode, _mm_load_ps(current1), _mm_load_ps(current2));
    // The core output is then 0: the high-pass rests on the soft clip of 0.
    const float clipped = SoftClip(0.0f);
    for (int lane = 0; lane < static_cast<int>(kLanes); ++lane)
    {
        if ((mask & (1 << lane)) == 0)
            continue;
        feedbackBlocker.SetLaneState(lane, 0.0);
        dsp::LaneSet(bruteFeedback, lane, 0.0f);
        dsp::LaneSet(lowPassState, lane, 0.0f);
        // Rest states for a constant input c = clipped: z2 = b2 * c and z1 = b1 * c + z2. The
        // output b0 * c + z1 is then (b0 + b1 + b2) * c = 0, and the updates in OutputStage
        // reproduce the same states, so the lane begins silent.
        const float z2 = dsp::LaneGet(highPassB2, lane) * clipped;
        dsp::LaneSet(highPassZ2, lane, z2);
        dsp::LaneSet(highPassZ1, lane, dsp::LaneGet(highPassB1, lane) * clipped + z2);
    }
}

// Sets one lane's resonance gain and the coefficients of the input low-pass. The work is skipped
// when nothing it depends on changed; a modulation input forces it in every block, and once more
// in the block after it is disconnected, so that the offset is taken out again.
template <uint32_t V>
void KestrolynVCFVec<V>::UpdateResonance(uint32_t l, const dsp::ProcessContext& context)
{
    const float* modulation = InputAt(context, Channel(kResonanceMod, l));
    const bool connected = dsp::IsConnected(modulation);
    // The lane's own deviation counts too: the core writes it per voice, and a new value
    // must reach the gain without waiting for an amount to change.
    const bool recompute = IsParameterChanged(kResonance) || IsParameterChanged(kDispFeedbackAmount) ||
                           IsParameterChanged(kDispVintageAmount) || IsParameterChanged(kMode) ||
                           IsParameterChanged(kConfDispResonance0 + l) || connected || modWasConnected[l] != 0;
    if (recompute)
    {
        const float spread = GetParameter(kDispFeedbackAmount).GetPlain() * vintage * ConfDisp(kConfDispResonance0, l);
        const float a = 1.0f + 0.0225f * spread;
        dsp::ModuleParam& resonance = GetParameter(kResonance);
        const float r = connected ? resonance.GetPlainWithOffset(modulation[0]) : resonance.GetPlain();
        // Mode 0 scales the resonance differently from the other modes, which is why a mode change
        // also triggers the recomputation.
        circuit.SetResonanceGain(static_cast<int>(l), mode != 0 ? r * a : r * (1.0232749f + 0.023023685f * spread));

        // First-order low-pass at 14000 + 149.2589 (D - 1) Hz.
        const float d = std::exp(2.0f * a * r);
        // The constants already contain pi: 43982.297 is pi * 14000 and 468.9106 is pi * 149.2589.
        // With resonance 0, d is 1 and the corner 14 kHz, so k is about 0.233 and b about 0.189 at
        // 192 kHz. At the maximum of 1.9265 with no spread, d is about 47 and the corner about
        // 20.9 kHz.
        const float k = std::tan(((d - 1.0f) * 468.9106f + 43982.297f) / sampleRate);
        const float b = k / (k + 1.0f);
        dsp::LaneSet(lowPassB0, static_cast<int>(l), b);
        dsp::LaneSet(lowPassB1, static_cast<int>(l), b);
        dsp::LaneSet(lowPassA1, static_cast<int>(l), (k - 1.0f) / (k + 1.0f));
    }
    modWasConnected[l] = connected ? 1 : 0;
}

// Runs once per block before the samples: it advances the block-rate smoothers by one step, so a
// second call for the same block would move them twice. The vintage amount and the mode are taken
// over first because UpdateResonance uses both.
template <uint32_t V>
bool KestrolynVCFVec<V>::ApplyParameterChanges(const dsp::ProcessContext& context)
{
    activeCount = idleCount = 0;
    for (uint32_t l = 0; l < kLanes; ++l)
    {
        // An attached audio input is what makes a lane active. Both lists are rebuilt in every
        // block and stay valid through BeginSamples.
        if (InputAt(context, Channel(kAudio, l)) != nullptr)
            activeLanes[activeCount++] = static_cast<uint8_t>(l);
        else
            idleLanes[idleCount++] = static_cast<uint8_t>(l);
    }

    if (IsParameterChanged(kDispVintageAmount))
        vintage = GetParameter(kDispVintageAmount).GetPlain();

    const bool vintageChanged = IsParameterChanged(kDispVintageAmount);
    const bool gainAmountChanged = IsParameterChanged(kDispGainStagingAmount) || vintageChanged;
    // As for the resonance, a lane's new gain deviation applies at once.
    for (uint32_t l = 0; l < kLanes; ++l)
        if (gainAmountChanged || IsParameterChanged(kConfDispGain0 + l))
            dsp::LaneSet(gainStaging, static_cast<int>(l),
                         1.0f + 0.5f * GetParameter(kDispGainStagingAmount).GetPlain() * vintage *
                                    ConfDisp(kConfDispGain0, l));

    if (IsParameterChanged(kMode))
    {
        const float plain = GetParameter(kMode).GetPlain();
        // The comparison comes before the conversion because converting NaN to int is undefined;
        // NaN and negative values give mode 0. A value of 2.7 gives 2, and anything above 3 gives
        // 3.
        mode = std::clamp(static_cast<int>(plain >= 0.0f ? plain : 0.0f), 0, 3);
        circuit.SelectMode(mode);
    }
    if (IsParameterChanged(kAmtKbd))
        keyTrackAmount = GetParameter(kAmtKbd).GetPlain();

    // Idle lanes are updated too. The changed flags are cleared after the block, so a lane skipped
    // here would start its next voice with an old gain.
    for (uint32_t l = 0; l < kLanes; ++l)
        UpdateResonance(l, context);

    const float bruteNormalized = GetParameter(kBruteFactor).GetNormalized();
    const float ampLfoNormalized = GetParameter(kAmtLfoAmp).GetNormalized();
    const float cutoffSpread = GetParameter(kDispCutoffAmount).GetPlain() * vintage;
    const float feedbackSpread = GetParameter(kDispFeedbackAmount).GetPlain() * vintage;
    auto plainWithModulation = [&](uint32_t index, uint32_t channel) {
        const float* modulation = InputAt(context, channel);
        dsp::ModuleParam& parameter = GetParameter(index);
        return dsp::IsConnected(modulation) ? parameter.GetPlainWithOffset(modulation[0]) : parameter.GetPlain();
    };

    for (uint32_t k = 0; k < activeCount; ++k)
    {
        const uint32_t l = activeLanes[k];
        const int lane = static_cast<int>(l);
        bruteSmoothers[l].SetTarget(bruteNormalized);
        ampLfoSmoothers[l].SetTarget(ampLfoNormalized);
        const float b = bruteSmoothers[l].Next();
        const float j = ampLfoSmoothers[l].Next();

        // The modulation is added after the smoother, so it acts at once, and the sum is kept
        // within 0 to 1 before it is mapped to the parameter's range.
        const float g = GetParameter(kBruteFactor).NormalizedToPlain(ClampUnit(b + FirstSample(context, Channel(kBruteFactorMod, l)))) *
                        (1.0f + 0.5f * feedbackSpread * ConfDisp(kConfDispBruteFactor0, l));
        dsp::LaneSet(bruteGain, lane, g);
        // Lowers the output as feedback rises: the full 3.8442798 with no spread gives a gain of
        // about 0.48.
        dsp::LaneSet(outputGain, lane, 1.0f - 0.13475217f * g);

        // Amounts are in units of the control scale. A full envelope amount of 50 covers nearly
        // the whole distance from 20 Hz to 20 kHz.
        envAmount[l] = 50.0f * plainWithModulation(kAmtEnvCutoff, Channel(kAmtEnvCutoffMod, l));
        lfoAmount[l] = 19.0f * plainWithModulation(kAmtLfoCutoff, Channel(kAmtLfoCutoffMod, l));

        const float depth = GetParameter(kAmtLfoAmp).NormalizedToPlain(ClampUnit(j + FirstSample(context, Channel(kAmtLfoAmpMod, l))));
        dsp::LaneSet(ampLfoDepth, lane, depth);
        // Together with the depth this keeps the LFO factor at 1 or below for an LFO within -1 to
        // 1: a depth of 0.5 gives 1 at LFO +1 and 0 at LFO -1. A negative depth swaps the two
        // ends.
        dsp::LaneSet(ampLfoOffset, lane, 1.0f - std::fabs(depth));

        cutoffHz[l] = plainWithModulation(kCutoff, Channel(kCutoffMod, l)) *
                      (1.0f + 0.25f * cutoffSpread * ConfDisp(kConfDispCutoff0, l));
    }

    for (uint32_t k = 0; k < activeCount; ++k)
    {
        const uint32_t l = activeLanes[k];
        const float note = FirstSample(context, Channel(kKeyNote, l));
        float f = cutoffHz[l];
        // 0.083333336 is 1/12, so at an amount of 1 a note value of 12 doubles the cutoff and -12
        // halves it.
        if (keyTrackAmount > 0.0f)
            f *= std::exp2(keyTrackAmount * note * 0.083333336f);
        f = std::clamp(f, 1.0f, 20000.0f);
        if (!(f >= 1.0f))
            f = 1.0f;  // NaN from a NaN modulation or note
        const float control = CutoffToControl(f);

        dsp::SmootherLPF& smoother = cutoffSmoothers[l];
        smoother.SetTarget(control);
        // With key tracking on, a changed note jumps to its cutoff instead of gliding there over
        // the smoothing time.
        if (keyTrackAmount > 0.0f && note != lastKeyNote[l])
        {
            smoother.SetValue(control);
            lastKeyNote[l] = note;
        }
        // A lane whose reset passed while it was idle starts as a reset lane does.
        if (resetPending[l] != 0 || settlePending[l] != 0)
        {
            smoother.SetValue(control);
            const std::array<float, 3> caps = CoreCapacitorOperatingPoint(control);
            circuit.SetCoreCapacitors(static_cast<int>(l), caps[0], caps[1], caps[2]);
            lastKeyNote[l] = note;
        }
    }

    resetPending.fill(0);
    return true;
}

// Fills lane buffers 0 and 1 from the smoothed control in buffer 2 plus envelope and LFO; either
// source may be null and then adds nothing.
template <uint32_t V>
void KestrolynVCFVec<V>::ComputeBiasCurrents(uint32_t lane, uint32_t n, const float* envelope, const float* lfo)
{
    const float* control = LaneBuffer(2, lane);
    float* current1 = LaneBuffer(0, lane);
    float* current2 = LaneBuffer(1, lane);
    const Lanes envelopeAmount = dsp::Broadcast(envAmount[lane]);
    const Lanes lfoDepth = dsp::Broadcast(lfoAmount[lane]);

    auto load = [n](const float* source, uint32_t k) -> Lanes {
        if (source == nullptr)
            return _mm_setzero_ps();
        if (k + 4 <= n)
            return _mm_loadu_ps(source + k);
        // The caller's buffers end at n, so the last partial group is copied and padded with zeros
        // instead of being read beyond its end. With n = 6 and k = 4, samples 4 and 5 are copied.
        // The control needs no such care because its buffer is padded.
        alignas(16) float tail[4] = {};
        for (uint32_t i = k; i < n; ++i)
            tail[i - k] = source[i];
        return _mm_load_ps(tail);
    };

    uint32_t k = dsp::FilterPairKernel::IsSupported()
                     ? WideBiasCurrents(control, envelope, lfo, envAmount[lane], lfoAmount[lane], n, current1, current2)
                     : 0;
    for (; k < n; k += 4)
    {
        Lanes x = load(envelope, k) * envelopeAmount + _mm_load_ps(control + k) + load(lfo, k) * lfoDepth;
        x = dsp::LaneMin(dsp::LaneMax(x, dsp::Broadcast(-2.0f)), dsp::Broadcast(116.0f));
        const Lanes p =
            ((((5.079416e-8f * x - 1.4458733e-5f) * x + 0.001352686f) * x - 0.04225089f) * x + 1.3677909f) * x + 0.025973521f;
        const Lanes e = dsp::FastExp(0.023245905f - 0.036644183f * p);
        // The exponential splits the current between the two outputs: i1 rises with the control
        // and the second current falls. At x = 0, p is about 0.026 and e about 1.0225, so both are
        // close to 0.00142 before the port resistance is applied.
        const Lanes i1 = 0.002876939f / (e + 1.0f);
        _mm_store_ps(current1 + k, i1 * dsp::kCurrentSourcePortResistance);
        _mm_store_ps(current2 + k, (0.0028346905f - 0.9932512f * i1) * dsp::kCurrentSourcePortResistance);
    }
}

// Clips the core signal, removes its DC, applies the amplifier gain and returns it inverted. The
// feedback is taken after the clip and the amplifier and is stored for the next sample, so a
// closed amplifier also closes the feedback path.
template <uint32_t V>
[[gnu::always_inline]] inline Lanes KestrolynVCFVec<V>::OutputStage(Lanes core, Lanes envelope, Lanes lfo)
{
    const Lanes vca = dsp::LaneMax((ampLfoDepth * lfo + ampLfoOffset) * envelope, _mm_setzero_ps());
    const Lanes s = SoftClipLanes(gainStaging * core);
    bruteFeedback = feedbackBlocker.Process(s * vca);
    // The two states hold the delayed terms of the biquad. highPassZ1 must be updated before
    // highPassZ2, because it takes over the old value of the latter.
    const Lanes h = highPassB0 * s + highPassZ1;
    highPassZ1 = highPassB1 * s - highPassA1 * h + highPassZ2;
    highPassZ2 = highPassB2 * s - highPassA2 * h;
    return -h * vca * outputGain;
}

template <uint32_t V>
void KestrolynVCFVec<V>::RecoverLanes(int laneMask, uint32_t sample)
{
    for (int lane = 0; lane < static_cast<int>(kLanes); ++lane)
    {
        if ((laneMask & (1 << lane)) == 0)
            continue;
        circuit.ResetLane(lane, true);
        // An idle lane runs on currents copied from an active lane and its own control buffer is
        // not filled for the block, so the control is read from the lane the currents came from.
        const float control = LaneBuffer(2, biasSourceLane[lane])[sample];
        const std::array<float, 3> caps = CoreCapacitorOperatingPoint(std::isfinite(control) ? control : kOperatingStart);
        circuit.SetCoreCapacitors(lane, caps[0], caps[1], caps[2]);
        ResetOutputStageLane(lane);
    }
}

template <uint32_t V>
template <int Mode>
void KestrolynVCFVec<V>::ProcessSamples(uint32_t n, const float* const* audio, const float* const* ampEnvelope,
                                        const float* const* ampLfo, float* const* outputs)
{
    const float* current1[kLanes];
    const float* current2[kLanes];
    for (uint32_t l = 0; l < kLanes; ++l)
    {
        current1[l] = LaneBuffer(0, l);
        current2[l] = LaneBuffer(1, l);
    }
    const Lanes zero = _mm_setzero_ps();
    // Carried from sample to sample: the first Newton step from the circuit's stored voltages.
    dsp::PreparedNewtonStep<4> next;
    // Each circuit step takes the step prepared before it and prepares the following one, so this
    // must be redone whenever the circuit's state is changed from outside the loop.
    circuit.PrepareNewtonStep(next, Mode);
    for (uint32_t i = 0; i < n; i += 4)
    {
        // Four samples at a time; a shorter last group reads and writes sample by sample.
        const uint32_t count = std::min(n - i, 4u);
        Lanes x[4], envelope[4], lfo[4], j1[4], j2[4], result[4];
        if (count == 4)
        {
            LoadFour(audio, i, x);
            LoadFour(ampEnvelope, i, envelope);
            LoadFour(ampLfo, i, lfo);
            LoadFour(current1, i, j1);
            LoadFour(current2, i, j2);
        }
        else
            for (uint32_t k = 0; k < count; ++k)
            {
                x[k] = GatherLanes(audio, i + k);
                envelope[k] = GatherLanes(ampEnvelope, i + k);
                lfo[k] = GatherLanes(ampLfo, i + k);
                j1[k] = GatherLanes(current1, i + k);
                j2[k] = GatherLanes(current2, i + k);
            }

        for (uint32_t k = 0; k < count; ++k)
        {
            Lanes core;
            if constexpr (Mode == 0)
            {
                // In this mode the input passes the low-pass first and the feedback is added
                // behind it. The other modes add the feedback to the unfiltered input and differ
                // in where the sum enters the network.
                const Lanes u = kInputGain * x[k];
                const Lanes y = lowPassB0 * u + lowPassState;
                lowPassState = lowPassB1 * u - lowPassA1 * y;
                core = circuit.StepNetworkA(bruteGain * bruteFeedback + y, zero, zero, j1[k], j2[k], next);
            }
            else
            {
                const Lanes v = bruteGain * bruteFeedback + kInputGain * x[k];
                if constexpr (Mode == 1)
                    core = circuit.StepNetworkA(zero, v, zero, j1[k], j2[k], next);
                else if constexpr (Mode == 2)
                    core = circuit.StepNetworkA(zero, zero, v, j1[k], j2[k], next);
                else
                    core = circuit.StepNetworkB(v, j1[k], j2[k], next);
            }
            result[k] = OutputStage(core, envelope[k], lfo[k]);

            // A lane whose state went non-finite starts again from rest and outputs 0.
            const int broken =
                dsp::NonFiniteLanes(result[k] + circuit.StateSum() + bruteFeedback + highPassZ1 + highPassZ2 + lowPassState);
            // The test works on one sum of the output and all states: an infinity or NaN in any
            // term makes that lane's sum non-finite, so a single check per sample covers them.
            if (broken != 0)
            {
                RecoverLanes(broken, i + k);
                // The prepared step was computed from the broken voltages and would carry them
                // straight back into the reset lane.
                circuit.PrepareNewtonStep(next, Mode);
                // Builds all-ones for lanes to keep and zero for broken ones: broken = 5 clears
                // lanes 0 and 2. A bitwise AND gives 0 even from NaN, which a multiplication would
                // not.
                const Lanes keep = _mm_castsi128_ps(_mm_setr_epi32((broken & 1) ? 0 : -1, (broken & 2) ? 0 : -1,
                                                                   (broken & 4) ? 0 : -1, (broken & 8) ? 0 : -1));
                result[k] = _mm_and_ps(result[k], keep);
            }
        }

        if (count == 4)
        {
            // Turns the results from one vector per sample into one per lane, so each output takes
            // a single store.
            _MM_TRANSPOSE4_PS(result[0], result[1], result[2], result[3]);
            for (uint32_t l = 0; l < kLanes; ++l)
                if (outputs[l] != nullptr)
                    _mm_storeu_ps(outputs[l] + i, result[l]);
        }
        else
            for (uint32_t k = 0; k < count; ++k)
            {
                alignas(16) float out[4];
                _mm_store_ps(out, result[k]);
                for (uint32_t l = 0; l < kLanes; ++l)
                    if (outputs[l] != nullptr)
                        outputs[l][i + k] = out[l];
            }
    }
}

// Returns false when there are no samples to compute; with no active lane it has then already
// written silence to the outputs. On true, the audio, envelope and LFO pointers are all non-null,
// while an output may be null and is skipped by the loop.
template <uint32_t V>
bool KestrolynVCFVec<V>::BeginSamples(const dsp::ProcessContext& context, SampleInputs& inputs)
{
    assert(context.sampleCount <= laneStride);
    const uint32_t n = std::min(context.sampleCount, laneStride);
    inputs.n = n;
    if (n == 0)
        return false;

    // With no voice playing every output is silent; the circuit is left as it stands, as
    // when the synth skips a group of four idle voices.
    if (activeCount == 0)
    {
        for (uint32_t l = 0; l < kLanes && context.outputs != nullptr && l < context.outputCount; ++l)
            if (context.outputs[l] != nullptr)
                std::fill_n(context.outputs[l], n, 0.0f);
        return false;
    }

    for (uint32_t k = 0; k < activeCount; ++k)
    {
        const uint32_t l = activeLanes[k];
        cutoffSmoothers[l].ProcessBlock(LaneBuffer(2, l), n);
        ComputeBiasCurrents(l, n, InputAt(context, Channel(kCutoffEnvelope, l)), InputAt(context, Channel(kCutoffLfo, l)));
        biasSourceLane[l] = static_cast<uint8_t>(l);
    }
    SettlePendingLanes();
    const uint32_t source = activeLanes[0];
    // Idle lanes are still computed along with the others in each vector. They get the currents of
    // the first active lane, and that lane is recorded for RecoverLanes.
    for (uint32_t k = 0; k < idleCount; ++k)
    {
        const uint32_t l = idleLanes[k];
        std::copy_n(LaneBuffer(0, source), n, LaneBuffer(0, l));
        std::copy_n(LaneBuffer(1, source), n, LaneBuffer(1, l));
        biasSourceLane[l] = static_cast<uint8_t>(source);
    }

    const float* zero = zeroBuffer.data();
    for (uint32_t l = 0; l < kLanes; ++l)
    {
        const float* voice = InputAt(context, Channel(kAudio, l));
        auto orZero = [&](uint32_t group) {
            const float* input = InputAt(context, Channel(group, l));
            // A lane without audio ignores its envelope and LFO as well and reads zeros, which
            // keeps its amplifier closed.
            return voice != nullptr && input != nullptr ? input : zero;
        };
        inputs.audio[l] = voice != nullptr ? voice : zero;
        inputs.ampEnvelope[l] = orZero(kAmpEnvelope);
        inputs.ampLfo[l] = orZero(kAmpLfo);
        inputs.outputs[l] = context.outputs != nullptr && l < context.outputCount ? context.outputs[l] : nullptr;
    }
    return true;
}

template <uint32_t V>
void KestrolynVCFVec<V>::RunSamples(const SampleInputs& in)
{
    // The mode is chosen once per block, so the sample loop is compiled separately for each and
    // has no mode branch inside. It is clamped to 0 to 3, so default is mode 3.
    switch (mode)
    {
    case 0: ProcessSamples<0>(in.n, in.audio, in.ampEnvelope, in.ampLfo, in.outputs); break;
    case 1: ProcessSamples<1>(in.n, in.audio, in.ampEnvelope, in.ampLfo, in.outputs); break;
    case 2: ProcessSamples<2>(in.n, in.audio, in.ampEnvelope, in.ampLfo, in.outputs); break;
    default: ProcessSamples<3>(in.n, in.audio, in.ampEnvelope, in.ampLfo, in.outputs); break;
    }
}

// Expects ApplyParameterChanges to have run for the same context, since the lane lists, gains and
// smoother targets come from there.
template <uint32_t V>
bool KestrolynVCFVec<V>::Process(const dsp::ProcessContext& context)
{
    dsp::ScopedFlushDenormals flushDenormals;
    SampleInputs inputs;
    if (BeginSamples(context, inputs))
        RunSamples(inputs);
    return true;
}

template <uint32_t V>
void KestrolynVCFVec<V>::RunPair(KestrolynVCFVec& first, const dsp::ProcessContext& firstContext, KestrolynVCFVec& second,
                                 const dsp::ProcessContext& secondContext)
{
    auto fits = [](const KestrolynVCFVec& filter, const dsp::ProcessContext& context) {
        return context.sampleCount <= filter.GetMaxBlockSize() && context.inputCount <= filter.GetInputCount() &&
               context.outputCount <= filter.GetOutputCount();
    };
    // The module runner handles each object on its own when the processor lacks the wide kernel or
    // a context exceeds an object's block size or channel counts.
    if (!dsp::FilterPairKernel::IsSupported() || !fits(first, firstContext) || !fits(second, secondContext))
    {
        dsp::RunModule(first, firstContext);
        dsp::RunModule(second, secondContext);
        return;
    }
    if (!first.ApplyParameterChanges(firstContext))
    {
        dsp::RunModule(second, secondContext);
        return;
    }
    if (!second.ApplyParameterChanges(secondContext))
    {
        // The first object's parameters are already applied, so it goes on with Process and clears
        // its own flags; a full module run would advance its smoothers a second time.
        first.Process(firstContext);
        first.SetResetPending(false);
        first.SetAllParametersChanged(false);
        return;
    }

    {
        dsp::ScopedFlushDenormals flushDenormals;
        SampleInputs a, b;
        // Both objects are prepared before the choice of loop, so either path starts from the same
        // buffers and settled lanes.
        const bool runFirst = first.BeginSamples(firstContext, a);
        const bool runSecond = second.BeginSamples(secondContext, b);
        // The shared loop needs the same sample count and mode on both sides and neither circuit
        // on the reference solve. Otherwise each prepared object runs its own four-lane loop.
        if (runFirst && runSecond && a.n == b.n && first.mode == second.mode && !first.circuit.UsesReferenceSolve() &&
            !second.circuit.UsesReferenceSolve())
            dsp::FilterPairKernel::Run(first, a, second, b);
        else
        {
            if (runFirst)
                first.RunSamples(a);
            if (runSecond)
                second.RunSamples(b);
        }
    }
    // This path does not go through the module runner, so the flags are cleared here; left set,
    // they would make the next block treat every parameter as changed again.
    for (KestrolynVCFVec* filter : {&first, &second})
    {
        filter->SetResetPending(false);
        filter->SetAllParametersChanged(false);
    }
}

// The member templates are defined in this source file, so other files can link against them for
// this instantiation.
template class KestrolynVCFVec<1>;

}  // namespace Vellmar::Processor
