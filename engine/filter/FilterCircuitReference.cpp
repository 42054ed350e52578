// The reference arithmetic of the circuit step (FilterCircuit::UseReferenceSolve): the
// templates of CircuitStep.h with the solve below, built for the baseline processor only and
// without contraction of multiplies and adds, so its results are the same on every processor.
// Faster forms of the step belong beside these templates, not in them, so that this stays
// the measure they are tested against.
#include "engine/filter/CircuitStep.h"
#include "engine/filter/FilterCircuit.h"

namespace Vellmar::dsp {

namespace {

// Every lane steps while any lane moves by more than the tolerance, at most kMaxNewtonSteps.
struct ReferenceSolver
{
    static void Solve(Lanes v[kDiodeCount], const Lanes e[kDiodeCount], const Lanes p[kDiodeCount], const Lanes* k,
                      const Lanes limit[kDiodeCount])
    {
        Lanes moved = circuit::NewtonStep(v, e, p, k);
        int steps = 1;
        const Lanes tolerance = Broadcast(kNewtonToleranceVolts);
        while (steps < kMaxNewtonSteps && _mm_movemask_ps(_mm_cmpgt_ps(moved, tolerance)) != 0)
        {
            circuit::LimitVoltages(v, limit);
            moved = circuit::NewtonStep(v, p, k);
            ++steps;
        }
    }
};

}  // namespace

Lanes FilterCircuit::StepNetworkAReference(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2,
                                           Lanes exponentials[kDiodeCount])
{
    const Lanes e[kDiodeCount] = {exponentials[0], exponentials[1], exponentials[2], exponentials[3]};
    return circuit::StepNetworkA<ReferenceSolver>(state, inUse, networkA[selectedMode], inX, inY, inZ, biasCurrent1,
                                                  biasCurrent2, e, exponentials);
}

Lanes FilterCircuit::StepNetworkBReference(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2, Lanes exponentials[kDiodeCount])
{
    const Lanes e[kDiodeCount] = {exponentials[0], exponentials[1], exponentials[2], exponentials[3]};
    return circuit::StepNetworkB<ReferenceSolver>(state, inUse, networkB, input, biasCurrent1, biasCurrent2, e, exponentials);
}

}  // namespace Vellmar::dsp
