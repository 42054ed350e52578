/*
 * Runs the per-sample filter loop for two filter objects in one pass. Run picks a RunMode instance
 * by mode; that joins the constants, matrices and states of both objects into local 256-bit
 * copies, steps through the block in runs of up to 32 samples, and splits the states back at the
 * end. Samples stay strictly sequential, because each one uses feedback left by the one before;
 * the parallel work is across lanes. While the loop runs the objects' own states are out of date,
 * so code that touches an object inside it must store first and load again afterwards.
 */
#include "engine/filter/FilterPair.h"

#include "engine/dsp/SimdClones.h"
#include "engine/filter/SoftClipCurve.h"
#include "engine/filter/WideLaneMath.h"

// The shared circuit maths take the eight-lane target here (see CircuitStep.h).
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v3")
#include "engine/filter/CircuitStep.h"
#pragma GCC pop_options

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <type_traits>

namespace Vellmar::dsp {

namespace {

constexpr int kOtherA = NetworkACoefficients::kOther;
constexpr int kOtherB = NetworkBCoefficients::kOther;
// Samples whose inputs the sample loop turns into vectors at a time.
constexpr uint32_t kRunLength = 32;

// Coefficients of one DcBlocker1Hz per half, each broadcast over the half's four lanes.
struct WideBlockerCoefficients
{
    // Doubles: eight float lanes need two 256-bit vectors, so index 0 serves the first object and
    // index 1 the second.
    __m256d b0[2], b1[2], a1[2];
};

template <int M>
struct WideNetwork
{
    // Matrices are stored row by row, E with one row per diode and M columns. JoinNetwork fills
    // just the listed entries and leaves the others unset, so a step that reads a new row or
    // column needs it added to the lists first. K is wrapped in a struct so that K.m is spelled as
    // in LaneNetworkCoefficients.
    static constexpr int kOther = M;
    Wide E[kDiodeCount * M];
    struct
    {
        Wide m[16];
    } K;
    Wide F[M * M];
    Wide G[M * kDiodeCount];
};

// Every state the sample loop changes.
struct WideState
{
    // The members of FilterCircuitState in its order, so the two are joined by position.
    Wide diodeVoltage[kDiodeCount];
    Wide inputCapState, biasCapState, coreCapState1, coreCapState2, coreCapState3, feedbackCapState, outputCapState;
    Wide resonanceFeedback;
    Wide diodeExp[kDiodeCount];  // 2^(k v log2 e) of diodeVoltage, shared by the currents and the next first step
    // bruteFeedback is written by OutputStage and read by the next sample's input mix, which makes
    // the loop one sample long.
    Wide bruteFeedback, lowPassState, highPassZ1, highPassZ2;
    __m256d resonanceBlocker[2], coreBlocker[2], feedbackBlocker[2];  // [half], lanes 0 to 3 of the half
};

// The number of vectors LoadState and StoreState copy by position: 4 diode voltages, 7 capacitor
// states and the resonance feedback make 12, so diodeExp starts at byte 384. The assertion catches
// a member added to one struct alone, but not two members in swapped order.
constexpr int kWaveCount = sizeof(FilterCircuitState) / sizeof(Lanes);
static_assert(offsetof(WideState, diodeExp) == kWaveCount * sizeof(Wide));

// Block values of both objects.
struct WideConstants
{
    // Fixed for a whole RunMode call; LoadConstants fills them once before the first sample.
    CircuitScalars<8> circuit;
    Wide negResonanceGain;
    Wide bruteGain, outputGain, gainStaging, ampLfoDepth, ampLfoOffset;
    Wide lowPassB0, lowPassB1, lowPassA1;
    Wide highPassB0, highPassB1, highPassB2, highPassA1, highPassA2;
    WideBlockerCoefficients resonanceBlocker, coreBlocker, feedbackBlocker;
};

// The entries of both objects' matrices the step reads: the listed columns of E, all of
// K, the listed rows and columns of F and the listed rows of G.
template <int M, int C, int R>
KESTROLYN_WIDE_INLINE void JoinNetwork(const LaneNetworkCoefficients<M>& low, const LaneNetworkCoefficients<M>& high,
                                       WideNetwork<M>& out, const int (&columns)[C], const int (&rows)[R])
{
    #pragma GCC unroll 16
    // The loop bounds are compile-time constants, so the loops unroll into plain loads. With M =
    // 9, row 2 and column 5 is entry 23 of E.
    for (int r = 0; r < kDiodeCount; ++r)
        #pragma GCC unroll 16
        for (int k = 0; k < C; ++k)
            out.E[r * M + columns[k]] = Join(low.E[r * M + columns[k]], high.E[r * M + columns[k]]);
    #pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        out.K.m[i] = Join(low.K.m[i], high.K.m[i]);
    #pragma GCC unroll 16
    for (int k = 0; k < R; ++k)
    {
        // Rows of F and G share this list, since both contribute to the same returned waves.
        const int r = rows[k];
        #pragma GCC unroll 16
        for (int l = 0; l < C; ++l)
            out.F[r * M + columns[l]] = Join(low.F[r * M + columns[l]], high.F[r * M + columns[l]]);
        #pragma GCC unroll 16
        for (int j = 0; j < kDiodeCount; ++j)
            out.G[r * kDiodeCount + j] = Join(low.G[r * kDiodeCount + j], high.G[r * kDiodeCount + j]);
    }
}

// DcBlocker1Hz::Process of both halves.
KESTROLYN_WIDE_INLINE Wide BlockDc(const WideBlockerCoefficients& c, __m256d (&state)[2], Wide input)
{
    // The arithmetic and the state stay in double precision; results are narrowed to float only on
    // return.
    const __m256d x0 = _mm256_cvtps_pd(LowHalf(input));
    const __m256d x1 = _mm256_cvtps_pd(HighHalf(input));
    // The output must be formed from the old state before the state is replaced. With b0 = 1, b1 =
    // -1 and a1 = -0.99, a constant input of 1 gives 1, leaves -0.01 in the state and gives 0.99
    // next, so a steady level dies away.
    const __m256d y0 = c.b0[0] * x0 + state[0];
    const __m256d y1 = c.b0[1] * x1 + state[1];
    state[0] = c.b1[0] * x0 - c.a1[0] * y0;
    state[1] = c.b1[1] * x1 - c.a1[1] * y1;
    return Join(_mm256_cvtpd_ps(y0), _mm256_cvtpd_ps(y1));
}

// Bit 0 of entry m when a bit of m's low four is set, bit 1 for the high four.
constexpr auto kHalvesOfLanes = [] {
    // Filled at compile time. Mask 0x05 gives 1, 0x30 gives 2, and 0x18, which has a lane in each
    // half, gives 3.
    std::array<uint8_t, 256> halves{};
    for (int m = 0; m < 256; ++m)
        halves[m] = static_cast<uint8_t>(((m & 0x0F) != 0 ? 1 : 0) | ((m & 0xF0) != 0 ? 2 : 0));
    return halves;
}();

// Bit 0 when a lane of the low half moved more than the tolerance, bit 1 for the high half.
KESTROLYN_WIDE_INLINE int MovingHalves(Wide moved)
{
    // The comparison is ordered, so a NaN lane counts as settled and does not hold its half in the
    // iteration; the check for broken lanes in RunMode deals with it afterwards.
    return kHalvesOfLanes[_mm256_movemask_ps(_mm256_cmp_ps(moved, Splat(kNewtonToleranceVolts), _CMP_GT_OQ))];
}

// Indexed by the bits MovingHalves returns: row 1 selects the low four lanes, row 2 the high four.
// The 32-byte alignment is required by the aligned load in Solve.
alignas(32) constexpr int32_t kHalfMasks[4][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, 0, 0, 0, 0}, {0, 0, 0, 0, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}};

// SolveVoltages of FilterCircuit per half: a half whose lanes have all converged keeps its
// voltages while the other half steps on. e holds DiodeExponentials(v) on entry.
struct PerHalfSolver
{
    // Handed to the shared circuit step as its solver. v carries the starting voltages in and the
    // solution out.
    KESTROLYN_WIDE_INLINE static void Solve(Wide v[kDiodeCount], const Wide e[kDiodeCount], const Wide p[kDiodeCount],
                                            const Wide* k, const Wide limit[kDiodeCount])
    {
        // The first step uses the exponentials already at hand and starts from the voltages as
        // they are; the later steps take no e.
        int moving = MovingHalves(circuit::NewtonStep(v, e, p, k));
        int steps = 1;
        // The first step counts towards kMaxNewtonSteps. When the limit is reached, the voltages
        // stand as the last step left them.
        while (steps < kMaxNewtonSteps && moving != 0)
        {
            if (moving == 3)
            {
                // Limiting happens just before a further step, so the voltages of the final step
                // are not limited. With both halves moving no selection is needed and v is stepped
                // in place.
                circuit::LimitVoltages(v, limit);
                moving = MovingHalves(circuit::NewtonStep(v, p, k));
                ++steps;
                continue;
            }
            // Work on a copy: a settled half must not be changed, not even by the limit, or it
            // would differ from its object run alone.
            Wide next[kDiodeCount] = {v[0], v[1], v[2], v[3]};
            circuit::LimitVoltages(next, limit);
            const Wide moved = circuit::NewtonStep(next, p, k);
            const Wide keep = _mm256_load_ps(reinterpret_cast<const float*>(kHalfMasks[moving]));
            #pragma GCC unroll 16
            for (int j = 0; j < kDiodeCount; ++j)
                v[j] = WideSelect(keep, next[j], v[j]);
            // Combining with the old bits keeps a settled half settled. The step still runs on all
            // eight lanes, so with moving = 2 it may report 3, and the result stays 2.
            moving &= MovingHalves(moved);
            ++steps;
        }
    }
};

// One circuit voltage feeds two separate DC blockers: the first leaves the resonance feedback in
// the state for later steps, the second gives the core output. Both networks end here.
KESTROLYN_WIDE_INLINE Wide CommonTail(WideState& state, const WideConstants& c, Wide voltage)
{
    state.resonanceFeedback = BlockDc(c.resonanceBlocker, state.resonanceBlocker, c.negResonanceGain * voltage);
    return FilterCircuit::kOutputScale * BlockDc(c.coreBlocker, state.coreBlocker, voltage);
}

// FilterCircuit::StepNetworkA, eight lanes.
KESTROLYN_WIDE_INLINE Wide StepNetworkA(WideState& state, const WideConstants& c, const WideNetwork<kOtherA>& n, Wide inX,
                                        Wide inY, Wide inZ, Wide biasCurrent1, Wide biasCurrent2)
{
    // The step gets the old exponentials as a copy, because state.diodeExp itself is also passed
    // to it for the new ones.
    const Wide e[kDiodeCount] = {state.diodeExp[0], state.diodeExp[1], state.diodeExp[2], state.diodeExp[3]};
    const Wide voltage =
        circuit::StepNetworkA<PerHalfSolver>(state, c.circuit, n, inX, inY, inZ, biasCurrent1, biasCurrent2, e, state.diodeExp);
    return CommonTail(state, c, voltage);
}

// FilterCircuit::StepNetworkB, eight lanes.
KESTROLYN_WIDE_INLINE Wide StepNetworkB(WideState& state, const WideConstants& c, const WideNetwork<kOtherB>& n, Wide input,
                                        Wide biasCurrent1, Wide biasCurrent2)
{
    const Wide e[kDiodeCount] = {state.diodeExp[0], state.diodeExp[1], state.diodeExp[2], state.diodeExp[3]};
    const Wide voltage =
        circuit::StepNetworkB<PerHalfSolver>(state, c.circuit, n, input, biasCurrent1, biasCurrent2, e, state.diodeExp);
    return CommonTail(state, c, voltage);
}

// SoftClipLanes of the filter, eight lanes.
KESTROLYN_WIDE_INLINE Wide SoftClip(Wide x)
{
    // A NaN input thus leaves as kClipFloor and is hidden from the output, which is one reason
    // RunMode tests the state sum as well as the result.
    const Wide below = _mm256_cmp_ps(x, Splat(kClipStart), _CMP_NGE_UQ);  // also NaN
    const Wide above = _mm256_cmp_ps(x, Splat(kClipEnd), _CMP_GT_OQ);
    // Every lane goes through the table, even those whose result is replaced below, so x is
    // clamped first to keep the row index in range.
    const Wide inside = WideMin(WideMax(x, Splat(kClipStart)), Splat(kClipEnd));
    // The whole part of t picks the table row and the rest is the position within the interval: t
    // = 7.25 reads row 7 with f = 0.25.
    const Wide t = (inside - kClipStart) * kClipScale;
    const __m256i index = _mm256_cvttps_epi32(t);  // at most 39, index + 3 within the table
    const Wide f = t - _mm256_cvtepi32_ps(index);
    // Each lane's interval polynomial in two loads (cheaper than gathers), turned into one
    // vector per coefficient.
    alignas(32) uint32_t at[8];  // unsigned: no sign extension for the addresses
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    Wide front[4], back[4];
    #pragma GCC unroll 4
    for (int l = 0; l < 4; ++l)
    {
        // Lane l goes to the low half and lane l + 4 to the high half, because the shuffles below
        // work within 128-bit halves. Eight floats are read from each row position although the
        // polynomial uses six, so all eight must be readable.
        const float* low = kClipPolynomial.rows[at[l]];
        const float* high = kClipPolynomial.rows[at[l + 4]];
        front[l] = _mm256_loadu2_m128(high, low);
        back[l] = _mm256_loadu2_m128(high + 4, low + 4);
    }
    Wide q[4];
    Transpose(front, q);
    const Wide backLow = _mm256_unpacklo_ps(back[0], back[1]);
    const Wide backHigh = _mm256_unpacklo_ps(back[2], back[3]);
    // After the unpacking, each half of backLow holds coefficient 4 of two lanes and then
    // coefficient 5 of the same two. Shuffle 0x44 collects the first pairs into t5, 0xEE the
    // second pairs into b5.
    const Wide t5 = _mm256_shuffle_ps(backLow, backHigh, 0x44);
    const Wide b5 = _mm256_shuffle_ps(backLow, backHigh, 0xEE);
    // Degree five, evaluated from the highest power down: q[0] belongs to f to the fifth, and b5
    // is the value at f = 0.
    const Wide curve = ((((q[0] * f + q[1]) * f + q[2]) * f + q[3]) * f + t5) * f + b5;
    const Wide linear = 0.14693148f * x + 1.0151777f;
    // Below kClipStart the output is the constant floor; above kClipEnd it goes on along a
    // straight line of slope 0.147.
    return WideSelect(below, Splat(kClipFloor), WideSelect(above, linear, curve));
}

KESTROLYN_WIDE_INLINE Wide OutputStage(WideState& state, const WideConstants& c, Wide core, Wide envelope, Wide lfo)
{
    // The gain stops at zero instead of inverting the signal: depth 0.5, offset 0.5, lfo -2 and
    // envelope 1 give -0.5, which becomes 0.
    const Wide vca = WideMax((c.ampLfoDepth * lfo + c.ampLfoOffset) * envelope, _mm256_setzero_ps());
    const Wide s = SoftClip(c.gainStaging * core);
    // The feedback is taken after the amplitude gain but ahead of the high-pass.
    state.bruteFeedback = BlockDc(c.feedbackBlocker, state.feedbackBlocker, s * vca);
    // Second-order high-pass with two states. highPassZ1 takes in the old highPassZ2, so the three
    // lines must keep this order.
    const Wide h = c.highPassB0 * s + state.highPassZ1;
    state.highPassZ1 = c.highPassB1 * s - c.highPassA1 * h + state.highPassZ2;
    state.highPassZ2 = c.highPassB2 * s - c.highPassA2 * h;
    // The gain is applied behind the high-pass, so its changes do not pass through that filter.
    // The sign is inverted here.
    return -h * vca * c.outputGain;
}

// Adds the twelve waves of FilterCircuitState. One NaN or infinity among them makes the lane's sum
// non-finite, so a single test covers them.
KESTROLYN_WIDE_INLINE Wide StateSum(const WideState& s)
{
    return s.diodeVoltage[0] + s.diodeVoltage[1] + s.diodeVoltage[2] + s.diodeVoltage[3] + s.inputCapState +
           s.biasCapState + s.coreCapState1 + s.coreCapState2 + s.coreCapState3 + s.feedbackCapState + s.outputCapState +
           s.resonanceFeedback;
}

// Lane l of sample i from eight lane pointers.
KESTROLYN_WIDE_INLINE Wide Gather(const float* const (&lanes)[8], uint32_t i)
{
    return _mm256_setr_ps(lanes[0][i], lanes[1][i], lanes[2][i], lanes[3][i], lanes[4][i], lanes[5][i], lanes[6][i],
                          lanes[7][i]);
}

// Samples i to i + 3 of eight lane pointers, one vector per sample.
KESTROLYN_WIDE_INLINE void LoadFour(const float* const (&lanes)[8], uint32_t i, Wide samples[4])
{
    // Before the transpose, rows[1] holds four samples of lane 1 in its low half and of lane 5 in
    // its high half; afterwards samples[2] holds sample i + 2 of all eight lanes.
    Wide rows[4];
    #pragma GCC unroll 4
    for (int l = 0; l < 4; ++l)
        rows[l] = _mm256_loadu2_m128(lanes[l + 4] + i, lanes[l] + i);
    Transpose(rows, samples);
}

// Results of samples i to i + 3 to the outputs that are present.
KESTROLYN_WIDE_INLINE void StoreFour(const Wide results[4], uint32_t i, float* const (&outputs)[8])
{
    Wide lanes[4];
    // The same transpose undoes the one in LoadFour and turns sample vectors back into lanes.
    Transpose(results, lanes);
    #pragma GCC unroll 4
    for (int l = 0; l < 4; ++l)
    {
        // A null output pointer marks a lane whose result is dropped; the lane is still computed.
        if (outputs[l] != nullptr)
            _mm_storeu_ps(outputs[l] + i, LowHalf(lanes[l]));
        if (outputs[l + 4] != nullptr)
            _mm_storeu_ps(outputs[l + 4] + i, HighHalf(lanes[l]));
    }
}

// Samples i to i + count - 1 of eight lane pointers, one vector per sample.
KESTROLYN_WIDE_INLINE void Stage(const float* const (&lanes)[8], uint32_t i, uint32_t count, Wide* samples)
{
    // Blocks of four first, then single samples, so nothing past i + count - 1 is read: a count of
    // 7 makes one LoadFour and three Gather calls.
    uint32_t k = 0;
    for (; k + 4 <= count; k += 4)
        LoadFour(lanes, i + k, samples + k);
    for (; k < count; ++k)
        samples[k] = Gather(lanes, i + k);
}

// Results of samples i to i + count - 1 to the outputs that are present.
KESTROLYN_WIDE_INLINE void Unstage(const Wide* results, uint32_t i, uint32_t count, float* const (&outputs)[8])
{
    // Mirrors Stage, so a short last run writes nothing beyond its count.
    uint32_t k = 0;
    for (; k + 4 <= count; k += 4)
        StoreFour(results + k, i + k, outputs);
    for (; k < count; ++k)
    {
        alignas(32) float out[8];
        _mm256_store_ps(out, results[k]);
        for (uint32_t l = 0; l < 8; ++l)
            if (outputs[l] != nullptr)
                outputs[l][i + k] = out[l];
    }
}

KESTROLYN_WIDE_INLINE __m256d JoinBroadcast(__m128d value) { return Join(value, value); }

}  // namespace

bool FilterPairKernel::IsSupported() { return WideKernelsAvailable(); }

// The state type is a template parameter because WideState is local to this source file and the
// class declaration cannot name it. StoreState is the inverse, and a member added to one must be
// added to the other.
template <typename W>
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline void FilterPairKernel::LoadState(W& wide, const Filter& first,
                                                                                          const Filter& second)
{
    // Lanes and Wide may alias anything: the wave states are read and written as arrays.
    const Lanes* low = reinterpret_cast<const Lanes*>(&first.circuit.state);
    const Lanes* high = reinterpret_cast<const Lanes*>(&second.circuit.state);
    Wide* waves = reinterpret_cast<Wide*>(&wide);
    #pragma GCC unroll 16
    for (int k = 0; k < kWaveCount; ++k)
        waves[k] = Join(low[k], high[k]);
    // The objects keep no exponentials, so they are rebuilt from the voltages; the first Newton
    // step of the next sample depends on them.
    circuit::DiodeExponentials(wide.diodeVoltage, wide.diodeExp);
    wide.bruteFeedback = Join(first.bruteFeedback, second.bruteFeedback);
    wide.lowPassState = Join(first.lowPassState, second.lowPassState);
    wide.highPassZ1 = Join(first.highPassZ1, second.highPassZ1);
    wide.highPassZ2 = Join(first.highPassZ2, second.highPassZ2);
    const Filter* filters[2] = {&first, &second};
    for (int h = 0; h < 2; ++h)
    {
        const FilterCircuit& circuit = filters[h]->circuit;
        // Each blocker holds its four double states as two pairs, which join into one vector per
        // object.
        wide.resonanceBlocker[h] = Join(circuit.resonanceBlocker.low, circuit.resonanceBlocker.high);
        wide.coreBlocker[h] = Join(circuit.coreBlocker.low, circuit.coreBlocker.high);
        wide.feedbackBlocker[h] = Join(filters[h]->feedbackBlocker.low, filters[h]->feedbackBlocker.high);
    }
}

template <typename W>
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline void FilterPairKernel::StoreState(const W& wide, Filter& first,
                                                                                           Filter& second)
{
    Filter* filters[2] = {&first, &second};
    for (int h = 0; h < 2; ++h)
    {
        Filter& filter = *filters[h];
        Lanes* waves = reinterpret_cast<Lanes*>(&filter.circuit.state);
        const Wide* joined = reinterpret_cast<const Wide*>(&wide);
        #pragma GCC unroll 16
        // Copies the waves alone; diodeExp lies behind them and is dropped, since LoadState can
        // rebuild it.
        for (int k = 0; k < kWaveCount; ++k)
            waves[k] = Half(h, joined[k]);
        filter.bruteFeedback = Half(h, wide.bruteFeedback);
        filter.lowPassState = Half(h, wide.lowPassState);
        filter.highPassZ1 = Half(h, wide.highPassZ1);
        filter.highPassZ2 = Half(h, wide.highPassZ2);
        filter.circuit.resonanceBlocker.low = LowHalf(wide.resonanceBlocker[h]);
        filter.circuit.resonanceBlocker.high = HighHalf(wide.resonanceBlocker[h]);
        filter.circuit.coreBlocker.low = LowHalf(wide.coreBlocker[h]);
        filter.circuit.coreBlocker.high = HighHalf(wide.coreBlocker[h]);
        filter.feedbackBlocker.low = LowHalf(wide.feedbackBlocker[h]);
        filter.feedbackBlocker.high = HighHalf(wide.feedbackBlocker[h]);
    }
}

template <typename C>
[[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline void FilterPairKernel::LoadConstants(C& wide, const Filter& first, const Filter& second)
{
    const FilterCircuit& a = first.circuit;
    const FilterCircuit& b = second.circuit;
    // Every scalar up to the derived ones, by position (Lanes and Wide may alias anything).
    constexpr int kJoinedCount = offsetof(CircuitScalars<4>, oneMinusKB) / sizeof(Lanes);
    // Both layouts must have the same number of scalars ahead of oneMinusKB, or the copy by
    // position would shift values into the wrong members.
    static_assert(offsetof(CircuitScalars<8>, oneMinusKB) == kJoinedCount * sizeof(Wide));
    const Lanes* low = reinterpret_cast<const Lanes*>(&a.inUse);
    const Lanes* high = reinterpret_cast<const Lanes*>(&b.inUse);
    Wide* joined = reinterpret_cast<Wide*>(&wide.circuit);
    #pragma GCC unroll 32
    for (int k = 0; k < kJoinedCount; ++k)
        joined[k] = Join(low[k], high[k]);
    // Needs the joined scalars above, as it fills the remaining ones from them for all eight
    // lanes.
    circuit::DeriveScalars(wide.circuit);
    wide.negResonanceGain = -Join(a.resonanceGain, b.resonanceGain);
    wide.bruteGain = Join(first.bruteGain, second.bruteGain);
    wide.outputGain = Join(first.outputGain, second.outputGain);
    wide.gainStaging = Join(first.gainStaging, second.gainStaging);
    wide.ampLfoDepth = Join(first.ampLfoDepth, second.ampLfoDepth);
    wide.ampLfoOffset = Join(first.ampLfoOffset, second.ampLfoOffset);
    wide.lowPassB0 = Join(first.lowPassB0, second.lowPassB0);
    wide.lowPassB1 = Join(first.lowPassB1, second.lowPassB1);
    wide.lowPassA1 = Join(first.lowPassA1, second.lowPassA1);
    wide.highPassB0 = Join(first.highPassB0, second.highPassB0);
    wide.highPassB1 = Join(first.highPassB1, second.highPassB1);
    wide.highPassB2 = Join(first.highPassB2, second.highPassB2);
    wide.highPassA1 = Join(first.highPassA1, second.highPassA1);
    wide.highPassA2 = Join(first.highPassA2, second.highPassA2);
    // The order of the rows must match the coefficients array below, because the loop pairs them
    // by index k.
    const DcBlocker1Hz* blockers[3][2] = {{&a.resonanceBlocker, &b.resonanceBlocker},
                                          {&a.coreBlocker, &b.coreBlocker},
                                          {&first.feedbackBlocker, &second.feedbackBlocker}};
    WideBlockerCoefficients* coefficients[3] = {&wide.resonanceBlocker, &wide.coreBlocker, &wide.feedbackBlocker};
    for (int k = 0; k < 3; ++k)
        for (int h = 0; h < 2; ++h)
        {
            coefficients[k]->b0[h] = JoinBroadcast(blockers[k][h]->b0v);
            coefficients[k]->b1[h] = JoinBroadcast(blockers[k][h]->b1v);
            coefficients[k]->a1[h] = JoinBroadcast(blockers[k][h]->a1v);
        }
}

// Each mode gets its own instance, so the sample loop contains no branch on the mode.
template <int Mode>
[[gnu::target("arch=x86-64-v3")]] void FilterPairKernel::RunMode(Filter& first, const Filter::SampleInputs& firstInputs,
                                                                 Filter& second, const Filter::SampleInputs& secondInputs)
{
    constexpr uint32_t kLanes = Filter::kLanes;
    WideConstants c;
    LoadConstants(c, first, second);
    using Network = std::conditional_t<Mode == 3, WideNetwork<kOtherB>, WideNetwork<kOtherA>>;
    // Left uninitialized; JoinNetwork sets the entries that the step for this network reads.
    Network network;
    if constexpr (Mode == 3)
        JoinNetwork(first.circuit.networkB, second.circuit.networkB, network, circuit::kNetworkBColumns, circuit::kNetworkBRows);
    else
        JoinNetwork(first.circuit.networkA[first.circuit.selectedMode], second.circuit.networkA[second.circuit.selectedMode],
                    network, circuit::kNetworkAColumns, circuit::kNetworkARows);
    WideState state;
    LoadState(state, first, second);

    const float* audio[8];
    const float* ampEnvelope[8];
    const float* ampLfo[8];
    const float* current1[8];
    const float* current2[8];
    float* outputs[8];
    // Lanes 0 to 3 belong to the first object, 4 to 7 to the second. The two bias currents come
    // from the objects' own lane buffers, the other signals from SampleInputs.
    for (uint32_t l = 0; l < kLanes; ++l)
    {
        audio[l] = firstInputs.audio[l];
        audio[kLanes + l] = secondInputs.audio[l];
        ampEnvelope[l] = firstInputs.ampEnvelope[l];
        ampEnvelope[kLanes + l] = secondInputs.ampEnvelope[l];
        ampLfo[l] = firstInputs.ampLfo[l];
        ampLfo[kLanes + l] = secondInputs.ampLfo[l];
        current1[l] = first.LaneBuffer(0, l);
        current1[kLanes + l] = second.LaneBuffer(0, l);
        current2[l] = first.LaneBuffer(1, l);
        current2[kLanes + l] = second.LaneBuffer(1, l);
        outputs[l] = firstInputs.outputs[l];
        outputs[kLanes + l] = secondInputs.outputs[l];
    }

    const Wide zero = _mm256_setzero_ps();
    // The count comes from the first object alone, so the second must have been prepared for the
    // same number of samples.
    const uint32_t n = firstInputs.n;
    // The inputs of a run of samples are turned into one vector per sample first, each input
    // on its own, so the sample loop holds no lane pointers.
    Wide x[kRunLength], envelope[kRunLength], lfo[kRunLength], j1[kRunLength], j2[kRunLength], result[kRunLength];
    for (uint32_t i = 0; i < n; i += kRunLength)
    {
        // A block of 70 samples is handled as runs of 32, 32 and 6. With n = 0 the states are
        // loaded and stored back without a step.
        const uint32_t count = n - i < kRunLength ? n - i : kRunLength;
        Stage(audio, i, count, x);
        Stage(ampEnvelope, i, count, envelope);
        Stage(ampLfo, i, count, lfo);
        Stage(current1, i, count, j1);
        Stage(current2, i, count, j2);

        for (uint32_t k = 0; k < count; ++k)
        {
            Wide core;
            if constexpr (Mode == 0)
            {
                const Wide u = Filter::kInputGain * x[k];
                const Wide y = c.lowPassB0 * u + state.lowPassState;
                state.lowPassState = c.lowPassB1 * u - c.lowPassA1 * y;
                // In mode 0 the low-pass acts on the audio input alone; the feedback joins behind
                // it, and only the first input of network A is driven.
                core = StepNetworkA(state, c, network, c.bruteGain * state.bruteFeedback + y, zero, zero, j1[k], j2[k]);
            }
            else
            {
                // The other modes skip the low-pass and leave its state untouched. Modes 1 and 2
                // drive the second and third input of network A, mode 3 the single input of
                // network B.
                const Wide v = c.bruteGain * state.bruteFeedback + Filter::kInputGain * x[k];
                if constexpr (Mode == 1)
                    core = StepNetworkA(state, c, network, zero, v, zero, j1[k], j2[k]);
                else if constexpr (Mode == 2)
                    core = StepNetworkA(state, c, network, zero, zero, v, j1[k], j2[k]);
                else
                    core = StepNetworkB(state, c, network, v, j1[k], j2[k]);
            }
            result[k] = OutputStage(state, c, core, envelope[k], lfo[k]);

            // As in the four-lane loop: a broken lane restarts from rest and outputs 0.
            const Wide sum =
                result[k] + StateSum(state) + state.bruteFeedback + state.highPassZ1 + state.highPassZ2 + state.lowPassState;
            // A finite sum minus itself is 0, while infinity or NaN gives NaN, so one unordered
            // comparison finds both. This relies on IEEE arithmetic and would be lost if the
            // compiler were allowed to assume finite values.
            const Wide difference = sum - sum;
            const int broken = _mm256_movemask_ps(_mm256_cmp_ps(difference, difference, _CMP_UNORD_Q));
            if (broken != 0)
            {
                // RecoverLanes works on the objects, so they must first receive the current
                // states; otherwise the load below would throw back the healthy lanes to the start
                // of the block.
                StoreState(state, first, second);
                if ((broken & 0x0F) != 0)
                    first.RecoverLanes(broken & 0x0F, i + k);
                // Each object gets the mask in its own lane numbers: broken = 0x90 calls the
                // second with 9, its lanes 0 and 3.
                if ((broken & 0xF0) != 0)
                    second.RecoverLanes(broken >> 4, i + k);
                LoadState(state, first, second);
                // Spreads the bit mask into one full mask per lane: for broken = 0x21 lanes 0 and
                // 5 are nonzero after the AND, and the step below clears their results to 0.
                const __m256i lanesBroken =
                    _mm256_and_si256(_mm256_set1_epi32(broken), _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128));
                result[k] = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(lanesBroken, _mm256_setzero_si256())),
                                             result[k]);
            }
        }

        Unstage(result, i, count, outputs);
    }
    // Until this point the objects hold the states from before the block or from the last
    // recovery.
    StoreState(state, first, second);
}

[[gnu::target("arch=x86-64-v3")]] void FilterPairKernel::Run(Filter& first, const Filter::SampleInputs& firstInputs,
                                                             Filter& second, const Filter::SampleInputs& secondInputs)
{
    // Only the first object's mode is looked at. Values other than 0, 1 and 2 run network B.
    switch (first.mode)
    {
    case 0: RunMode<0>(first, firstInputs, second, secondInputs); break;
    case 1: RunMode<1>(first, firstInputs, second, secondInputs); break;
    case 2: RunMode<2>(first, firstInputs, second, secondInputs); break;
    default: RunMode<3>(first, firstInputs, second, secondInputs); break;
    }
}

}  // namespace Vellmar::dsp

#undef KESTROLYN_WIDE_INLINE
