#pragma once

// The per-sample circuit maths of FilterCircuit written once for any lane width: templates
// over the lane vector type V (Lanes, four lanes, or Wide, eight lanes of two objects),
// using the GCC vector operators and the few width-specific helpers overloaded below. All
// of it is always inlined and allocates nothing.
//
// Target: the templates take the target of the code that defines them. A file running the
// eight-lane forms includes this header first and only between
// `#pragma GCC push_options`, `#pragma GCC target("arch=x86-64-v3")` and
// `#pragma GCC pop_options`, after WideLaneMath.h (which holds the eight-lane helpers);
// other files include it plainly.

#include "engine/filter/FilterCircuit.h"
#include "engine/filter/LaneMath.h"

#include <cstdint>
#include <iterator>

#define KESTROLYN_CIRCUIT_INLINE [[gnu::always_inline]] inline

namespace Vellmar::dsp::circuit {

// Width-specific helpers (the eight-lane ones are in WideLaneMath.h): 2^x, ln x, |x|,
// mask ? a : b, a > b as a mask, whether any lane of four masks is set, and a zero vector.
KESTROLYN_CIRCUIT_INLINE Lanes Pow2(Lanes x) { return FastPow2(x); }
KESTROLYN_CIRCUIT_INLINE Lanes Log(Lanes x) { return FastLog(x); }
KESTROLYN_CIRCUIT_INLINE Lanes Abs(Lanes x) { return LaneAbs(x); }
KESTROLYN_CIRCUIT_INLINE Lanes Select(Lanes mask, Lanes a, Lanes b) { return LaneSelect(mask, a, b); }
KESTROLYN_CIRCUIT_INLINE Lanes GreaterThan(Lanes a, float b) { return _mm_cmpgt_ps(a, Broadcast(b)); }
KESTROLYN_CIRCUIT_INLINE bool AnyLane(Lanes a, Lanes b, Lanes c, Lanes d)
{
    return _mm_movemask_ps(_mm_or_ps(_mm_or_ps(a, b), _mm_or_ps(c, d))) != 0;
}
KESTROLYN_CIRCUIT_INLINE Lanes ZeroLike(Lanes) { return _mm_setzero_ps(); }

// The same helpers for one lane in double precision (the rest solve of FilterCircuit): 2^x
// by FastPow2's cubic, ln x exactly, masks as 1.0 and 0.0.
KESTROLYN_CIRCUIT_INLINE double Pow2(double x)
{
    const double clamped = x > -126.0 ? x : -126.0;
    const int n = static_cast<int>(clamped) - (x < 0.0 ? 1 : 0);
    const double f = clamped - n;
    const double scale = __builtin_bit_cast(double, static_cast<uint64_t>(n + 1023) << 52);
    return (((0.07944154 * f + 0.22741129) * f + 0.6931472) * f + 1.0) * scale;
}
KESTROLYN_CIRCUIT_INLINE double Log(double x) { return __builtin_log(x); }
KESTROLYN_CIRCUIT_INLINE double Abs(double x) { return __builtin_fabs(x); }
KESTROLYN_CIRCUIT_INLINE double Select(double mask, double a, double b) { return mask != 0.0 ? a : b; }
KESTROLYN_CIRCUIT_INLINE double GreaterThan(double a, float b) { return a > b ? 1.0 : 0.0; }
KESTROLYN_CIRCUIT_INLINE bool AnyLane(double a, double b, double c, double d) { return a != 0.0 || b != 0.0 || c != 0.0 || d != 0.0; }
KESTROLYN_CIRCUIT_INLINE double ZeroLike(double) { return 0.0; }

// The per-configuration sums and products of c from its node and network scalars.
template <typename Scalars>
KESTROLYN_CIRCUIT_INLINE void DeriveScalars(Scalars& c)
{
    c.oneMinusKB = 1.0f - c.kB;
    c.supplyKB = kSupplyVolts * c.kB;
    c.oneMinusQX = 1.0f - c.qX;
    c.qXMinusOne = c.qX - 1.0f;
    c.kXMinusOne = c.kX - 1.0f;
    c.oneMinusQY = 1.0f - c.qY;
    c.qYMinusOne = c.qY - 1.0f;
    c.kYMinusOne = c.kY - 1.0f;
    c.oneMinusQZ = 1.0f - c.qZ;
    c.qZMinusOne = c.qZ - 1.0f;
    c.kZMinusOne = c.kZ - 1.0f;
    c.oneMinusQB = 1.0f - c.qB;
    c.kOMinusOne = c.kO - 1.0f;
    c.negHalfKO = -0.5f * c.kO;
    c.negGB = -c.gB;
    c.oneMinusQYB = 1.0f - c.qYB;
    c.qYBMinusOne = c.qYB - 1.0f;
    c.kYBMinusOne = c.kYB - 1.0f;
}

// 2^(k v log2 e) of each diode voltage.
template <typename V>
KESTROLYN_CIRCUIT_INLINE void DiodeExponentials(const V v[kDiodeCount], V e[kDiodeCount])
{
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        e[j] = Pow2(kDiodeExponents[j] * v[j] * kDiodeLog2E);
}

// Diode currents from the exponentials.
template <typename V>
KESTROLYN_CIRCUIT_INLINE void DiodeCurrents(const V e[kDiodeCount], V i[kDiodeCount])
{
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        i[j] = kDiodeSaturationCurrent * (e[j] - 1.0f);
}

// Sum over the listed columns of row r of an M-column lane matrix times a.
template <int M, typename V, int N>
KESTROLYN_CIRCUIT_INLINE V RowProduct(const V* matrix, int r, const V* a, const int (&columns)[N])
{
    V sum = matrix[r * M + columns[0]] * a[columns[0]];
    #pragma GCC unroll 16
    for (int k = 1; k < N; ++k)
        sum = sum + matrix[r * M + columns[k]] * a[columns[k]];
    return sum;
}

// Row r of G times the diode currents.
template <typename V>
KESTROLYN_CIRCUIT_INLINE V CurrentProduct(const V* gMatrix, int r, const V i[kDiodeCount])
{
    const V* g = gMatrix + r * kDiodeCount;
    return g[0] * i[0] + g[1] * i[1] + g[2] * i[2] + g[3] * i[3];
}

// The back substitution of an eliminated Newton system: upper holds the entries right of
// the diagonal (row by row, four a row), pivots the reciprocal diagonal. Updates v by the
// steps and returns the movements summed per lane (from 0: the first one added to 0 is
// itself).
template <typename V>
KESTROLYN_CIRCUIT_INLINE V BackSubstitute(V v[kDiodeCount], V b[kDiodeCount], const V* upper, const V* pivots)
{
    V moved;
    #pragma GCC unroll 16
    for (int r = kDiodeCount - 1; r >= 0; --r)
    {
        V sum = b[r];
        #pragma GCC unroll 16
        for (int c = r + 1; c < kDiodeCount; ++c)
            sum = sum - upper[r * 4 + c] * b[c];
        b[r] = sum * pivots[r];  // the step of diode r
        const V next = v[r] - b[r];
        const V movement = Abs(v[r] - next);
        moved = r == kDiodeCount - 1 ? movement : moved + movement;
        v[r] = next;
    }
    return moved;
}

// One Newton step on v = p + K i(v) from e = DiodeExponentials(v); updates v and returns the
// summed movement per lane. The Jacobian system is solved by elimination, without pivoting:
// the same step as multiplying by the cofactor inverse (InvertMatrix4), within rounding, for
// about half the operations per Newton step.
template <typename V>
KESTROLYN_CIRCUIT_INLINE V NewtonStep(V v[kDiodeCount], const V e[kDiodeCount], const V p[kDiodeCount], const V* k)
{
    V current[kDiodeCount];
    V slope[kDiodeCount];
    DiodeCurrents(e, current);
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        slope[j] = (kDiodeSaturationCurrent * kDiodeExponents[j]) * e[j];
    V a[16];
    V b[kDiodeCount];
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
    {
        V sum = p[r];
        #pragma GCC unroll 16
        for (int c = 0; c < kDiodeCount; ++c)
        {
            a[r * 4 + c] = k[r * 4 + c] * slope[c];
            sum = sum + k[r * 4 + c] * current[c];
        }
        a[r * 5] = a[r * 5] - 1.0f;
        b[r] = sum - v[r];
    }
    V pivot[kDiodeCount];
    #pragma GCC unroll 16
    for (int col = 0; col < kDiodeCount; ++col)
    {
        pivot[col] = 1.0f / a[col * 5];
        #pragma GCC unroll 16
        for (int r = col + 1; r < kDiodeCount; ++r)
        {
            const V l = a[r * 4 + col] * pivot[col];
            #pragma GCC unroll 16
            for (int c = col + 1; c < kDiodeCount; ++c)
                a[r * 4 + c] = a[r * 4 + c] - l * a[col * 4 + c];
            b[r] = b[r] - l * b[col];
        }
    }
    return BackSubstitute(v, b, a, pivot);
}

// The Newton step from the voltages alone.
template <typename V>
KESTROLYN_CIRCUIT_INLINE V NewtonStep(V v[kDiodeCount], const V p[kDiodeCount], const V* k)
{
    V e[kDiodeCount];
    DiodeExponentials(v, e);
    return NewtonStep(v, e, p, k);
}

// Voltage limiting before every Newton step but the first (see LimitDiodeVoltages). Voltages
// at or below their thresholds pass unchanged, so the logarithms are only taken when some
// lane is above.
template <typename V>
KESTROLYN_CIRCUIT_INLINE void LimitVoltages(V voltages[kDiodeCount], const V limit[kDiodeCount])
{
    V above[kDiodeCount];
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        above[j] = GreaterThan(voltages[j], kDiodeThresholds[j]);
    if (!AnyLane(above[0], above[1], above[2], above[3]))
        return;
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
    {
        const V v = voltages[j];
        const V limited = kDiodeInverseExponents[j] * Log(1.0f + limit[j] * v * kDiodeInverseThresholds[j]);
        voltages[j] = Select(above[j], limited, v);
    }
}

// Of each network: the incident waves (ports 4 on) that can be nonzero, and the ports whose
// reflected waves the step uses, as columns and rows of E, F and G. The other entries of
// those matrices are never read.
inline constexpr int kNetworkAColumns[] = {0, 2, 3, 4, 5, 6, 7};
inline constexpr int kNetworkARows[] = {0, 2, 5, 6, 7};
inline constexpr int kNetworkBColumns[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 11};
inline constexpr int kNetworkBRows[] = {0, 1, 3, 5, 8, 9, 11};

// The diode solve of one sample from the incident waves a (nonzero in the listed columns)
// and the reflected waves of the listed rows of F and G. The wave parts of the reflected
// waves do not depend on the diodes: they are taken while the incident waves are at hand.
// exponentials holds DiodeExponentials of the stored diode voltages; finalExponentials
// receives those of the solved ones. Solver::Solve(v, e, p, k, limit) runs the Newton
// iteration from e = DiodeExponentials(v). A solver with kCarriesNewtonStep takes the whole
// of it instead, Solver::SolveAndReflect, with finalExponentials its carried state.
template <typename Solver, int M, typename V, typename State, typename Scalars, typename Network, int N, int R,
          typename In, typename Out>
KESTROLYN_CIRCUIT_INLINE void SolveAndReflect(State& state, const Scalars& c, const Network& n, const V (&a)[M],
                                              const int (&columns)[N], const int (&rows)[R], const In& exponentials,
                                              Out& finalExponentials, V (&reflected)[R])
{
    if constexpr (requires { Solver::kCarriesNewtonStep; })
        Solver::SolveAndReflect(state, c, n, a, columns, rows, finalExponentials, reflected);
    else
    {
        V p[kDiodeCount];
        #pragma GCC unroll 16
        for (int r = 0; r < kDiodeCount; ++r)
            p[r] = RowProduct<M>(n.E, r, a, columns);
        #pragma GCC unroll 16
        for (int k = 0; k < R; ++k)
            reflected[k] = RowProduct<M>(n.F, rows[k], a, columns);
        Solver::Solve(state.diodeVoltage, exponentials, p, n.K.m, c.limit);
        DiodeExponentials(state.diodeVoltage, finalExponentials);
        V i[kDiodeCount];
        DiodeCurrents(finalExponentials, i);
        #pragma GCC unroll 16
        for (int k = 0; k < R; ++k)
            reflected[k] = reflected[k] + CurrentProduct(n.G, rows[k], i);
    }
}

// One sample of network A (see FilterCircuit::StepNetworkA) on the wave states of state,
// before the DC blockers: returns the core voltage. Solver and exponentials as for
// SolveAndReflect.
template <typename Solver, typename V, typename State, typename Scalars, typename Network, typename In, typename Out>
KESTROLYN_CIRCUIT_INLINE V StepNetworkA(State& state, const Scalars& c, const Network& n, V inX, V inY, V inZ,
                                         V biasCurrent1, V biasCurrent2, const In& exponentials, Out& finalExponentials)
{
    const State s = state;
    constexpr int M = Network::kOther;

    const V x = c.gX * inX;
    const V cc = -x - s.inputCapState;
    const V bb = c.oneMinusKB * s.biasCapState + c.supplyKB;
    const V wX = c.oneMinusQX * (-bb) + c.qX * cc;
    const V y = c.gY * inY;
    const V yTree = -y - s.feedbackCapState;
    const V wY = c.oneMinusQY * s.resonanceFeedback + c.qY * yTree;
    const V z = c.gZ * inZ;
    const V zTree = -z - s.coreCapState2;
    const V wZ = c.oneMinusQZ * (-s.outputCapState) + c.qZ * zTree;

    // Ports 4 to 12; the resistor ports 5 and 12 send 0 and are left out of the products.
    const V zero = ZeroLike(x);
    const V a[M] = {s.coreCapState1, zero, wX, biasCurrent1, biasCurrent2, wY, wZ, s.coreCapState3, zero};

    // Reflected waves of ports 4, 6, 9, 10 and 11.
    V reflected[std::size(kNetworkARows)];
    SolveAndReflect<Solver>(state, c, n, a, kNetworkAColumns, kNetworkARows, exponentials, finalExponentials, reflected);
    const V r4 = reflected[0], r6 = reflected[1], r9 = reflected[2], r10 = reflected[3], r11 = reflected[4];

    state.coreCapState1 = r4;
    state.coreCapState3 = r11;
    state.biasCapState = c.oneMinusQB * bb - (c.qX * cc + c.qX * bb + r6) * c.qB + c.supplyKB - c.kB * s.biasCapState;
    state.inputCapState = (c.oneMinusQX * (-bb) + c.qXMinusOne * cc + r6 + x) * c.kXMinusOne + c.kX * s.inputCapState;
    state.feedbackCapState = (r9 + c.qYMinusOne * yTree + c.oneMinusQY * s.resonanceFeedback) * c.kYMinusOne +
                             c.kYMinusOne * y + c.kY * s.feedbackCapState;
    const V zSum = c.qZ * zTree + c.qZ * s.outputCapState + r10;
    state.outputCapState = c.kOMinusOne * zSum + c.kO * s.outputCapState;
    state.coreCapState2 = (c.qZMinusOne * zTree + c.oneMinusQZ * (-s.outputCapState) + r10) * c.kZMinusOne +
                          c.kZMinusOne * z + c.kZ * s.coreCapState2;

    return c.negHalfKO * (s.outputCapState + zSum);
}

// One sample of network B (mode 3), as StepNetworkA.
template <typename Solver, typename V, typename State, typename Scalars, typename Network, typename In, typename Out>
KESTROLYN_CIRCUIT_INLINE V StepNetworkB(State& state, const Scalars& c, const Network& n, V input, V biasCurrent1,
                                         V biasCurrent2, const In& exponentials, Out& finalExponentials)
{
    const State s = state;
    constexpr int M = Network::kOther;

    // This network keeps capacitor 2's wave negated: the negation here and the one at the
    // store below give the plain capacitor rule.
    const V w7 = -s.coreCapState2;
    const V t = c.negGB * input;
    const V bb = c.oneMinusKB * s.biasCapState + c.supplyKB;
    const V yTree = -s.feedbackCapState;
    const V wY = c.oneMinusQYB * s.resonanceFeedback + c.qYB * yTree;

    // Ports 4 to 15; the resistor ports 6 and 14 send 0 and are left out of the products.
    const V zero = ZeroLike(t);
    const V a[M] = {wY, s.coreCapState1, zero, w7, t, -bb, biasCurrent1, biasCurrent2, -s.outputCapState,
                    s.coreCapState3, zero, s.inputCapState};

    // Reflected waves of ports 4, 5, 7, 9, 12, 13 and 15.
    V reflected[std::size(kNetworkBRows)];
    SolveAndReflect<Solver>(state, c, n, a, kNetworkBColumns, kNetworkBRows, exponentials, finalExponentials, reflected);
    const V r4 = reflected[0], r5 = reflected[1], r7 = reflected[2], r9 = reflected[3], r12 = reflected[4],
            r13 = reflected[5], r15 = reflected[6];

    state.coreCapState1 = r5;
    state.coreCapState2 = -r7;
    state.coreCapState3 = r13;
    state.inputCapState = r15;
    state.biasCapState = c.oneMinusQB * bb - r9 * c.qB + c.supplyKB - c.kB * s.biasCapState;
    state.feedbackCapState =
        (r4 + c.oneMinusQYB * s.resonanceFeedback + c.qYBMinusOne * yTree) * c.kYBMinusOne + c.kYB * s.feedbackCapState;
    state.outputCapState = c.kOMinusOne * r12 + c.kO * s.outputCapState;

    return c.negHalfKO * (s.outputCapState + r12);
}

}  // namespace Vellmar::dsp::circuit
