#pragma once

// The diode solve of CircuitStep.h reordered for the sample loops, with the same arithmetic
// operation by operation, so the same results. The chain of dependent steps from one
// sample's incident waves to the next's runs through the diode solve; everything of the
// first Newton step that depends on the stored diode voltages alone (diode currents, their
// products with K, the Jacobian and its elimination) is prepared at the end of the sample
// before, where the chain waits on the exponentials, the capacitor updates and the output
// stage, and the wave parts of the reflected waves are taken after the first step, where
// the second one waits on its exponentials. The four-lane sample loop runs it; the
// eight-lane pair loop keeps the order of CircuitStep.h, which measured faster there (the
// eight lanes are bound by the number of operations more than by the chain). Same target
// rule as CircuitStep.h; allocates nothing.

#include "engine/filter/CircuitStep.h"

namespace Vellmar::dsp::circuit {

// next.exponentials holds DiodeExponentials of the voltages to step from and current their
// DiodeCurrents: fills in the rest.
template <int W, typename V>
KESTROLYN_CIRCUIT_INLINE void PrepareNewtonStep(PreparedNewtonStep<W>& next, const V current[kDiodeCount], const V* k)
{
    V slope[kDiodeCount];
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        slope[j] = (kDiodeSaturationCurrent * kDiodeExponents[j]) * next.exponentials[j];
    V a[16];
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
    {
        #pragma GCC unroll 16
        for (int c = 0; c < kDiodeCount; ++c)
        {
            a[r * 4 + c] = k[r * 4 + c] * slope[c];
            next.currentProducts[r * 4 + c] = k[r * 4 + c] * current[c];
        }
        a[r * 5] = a[r * 5] - 1.0f;
    }
    #pragma GCC unroll 16
    for (int col = 0; col < kDiodeCount; ++col)
    {
        next.pivots[col] = 1.0f / a[col * 5];
        #pragma GCC unroll 16
        for (int r = col + 1; r < kDiodeCount; ++r)
        {
            const V l = a[r * 4 + col] * next.pivots[col];
            next.multipliers[r * 4 + col] = l;
            #pragma GCC unroll 16
            for (int c = col + 1; c < kDiodeCount; ++c)
                a[r * 4 + c] = a[r * 4 + c] - l * a[col * 4 + c];
        }
    }
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
        #pragma GCC unroll 16
        for (int c = r + 1; c < kDiodeCount; ++c)
            next.upper[r * 4 + c] = a[r * 4 + c];
}

// NewtonStep from the prepared step: the residual from p, its elimination and the back
// substitution. Updates v and returns the summed movement per lane.
template <int W, typename V>
KESTROLYN_CIRCUIT_INLINE V PreparedNewtonStepFrom(V v[kDiodeCount], const V p[kDiodeCount], const PreparedNewtonStep<W>& s)
{
    V b[kDiodeCount];
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
    {
        V sum = p[r];
        #pragma GCC unroll 16
        for (int c = 0; c < kDiodeCount; ++c)
            sum = sum + s.currentProducts[r * 4 + c];
        b[r] = sum - v[r];
    }
    #pragma GCC unroll 16
    for (int col = 0; col < kDiodeCount; ++col)
        #pragma GCC unroll 16
        for (int r = col + 1; r < kDiodeCount; ++r)
            b[r] = b[r] - s.multipliers[r * 4 + col] * b[col];
    return BackSubstitute(v, b, s.upper, s.pivots);
}

// Solver of StepNetworkA and StepNetworkB that carries the next sample's first Newton step
// (their exponentials arguments are one PreparedNewtonStep, in and out). Continue::Solve(v,
// moved, p, k, limit) makes the further steps after the first one moved the lanes by moved.
template <typename Continue>
struct PipelinedSolver
{
    static constexpr bool kCarriesNewtonStep = true;

    template <int M, typename V, typename State, typename Scalars, typename Network, int N, int R, int W>
    KESTROLYN_CIRCUIT_INLINE static void SolveAndReflect(State& state, const Scalars& c, const Network& n, const V (&a)[M],
                                                         const int (&columns)[N], const int (&rows)[R],
                                                         PreparedNewtonStep<W>& next, V (&reflected)[R])
    {
        V p[kDiodeCount];
        #pragma GCC unroll 16
        for (int r = 0; r < kDiodeCount; ++r)
            p[r] = RowProduct<M>(n.E, r, a, columns);
        const V moved = PreparedNewtonStepFrom(state.diodeVoltage, p, next);
        #pragma GCC unroll 16
        for (int k = 0; k < R; ++k)
            reflected[k] = RowProduct<M>(n.F, rows[k], a, columns);
        Continue::Solve(state.diodeVoltage, moved, p, n.K.m, c.limit);
        DiodeExponentials(state.diodeVoltage, next.exponentials);
        V i[kDiodeCount];
        DiodeCurrents(next.exponentials, i);
        PrepareNewtonStep(next, i, n.K.m);
        #pragma GCC unroll 16
        for (int k = 0; k < R; ++k)
            reflected[k] = reflected[k] + CurrentProduct(n.G, rows[k], i);
    }
};

}  // namespace Vellmar::dsp::circuit
