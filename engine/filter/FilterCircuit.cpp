#include "engine/filter/FilterCircuit.h"

#include "engine/dsp/SimdClones.h"
#include "engine/filter/CircuitPipeline.h"

#include "engine/tables/DiodeLimitConstants.h"

namespace Vellmar::dsp {

namespace {

inline Lanes LimitConstant(int diode)
{
    const int row = diode == 0 || diode == 3 ? 0 : 1;
    return _mm_load_ps(DiodeLimitConstants[row].data());
}

template <int M, int P>
void StoreBroadcast(const Eigen::Matrix<double, M, P>& source, Lanes* destination)
{
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < P; ++c)
            destination[r * P + c] = Broadcast(static_cast<float>(source(r, c)));
}

template <int Loops, int Ports, int M>
void StoreCoefficients(const WaveMatrices<Loops, Ports>& w, LaneNetworkCoefficients<M>& out)
{
    static_assert(Ports - kDiodeCount == M);
    StoreBroadcast(w.E, out.E);
    StoreBroadcast(w.K, out.K.m);
    StoreBroadcast(w.F, out.F);
    StoreBroadcast(w.G, out.G);
}

// SolveDiodes on plain voltages from e = DiodeExponentials(v): every lane steps while any
// lane moves. Returns the number of steps.
// The Newton steps after the first, which moved the lanes by moved: every lane steps while
// any lane has moved by more than the tolerance. Returns the number of steps, the first
// included.
[[gnu::always_inline]] inline int ContinueNewton(Lanes v[kDiodeCount], Lanes moved, const Lanes p[kDiodeCount],
                                                 const Lanes* k, const Lanes limit[kDiodeCount])
{
    int steps = 1;
    const Lanes tolerance = Broadcast(kNewtonToleranceVolts);
    while (steps < kMaxNewtonSteps && _mm_movemask_ps(_mm_cmpgt_ps(moved, tolerance)) != 0)
    {
        circuit::LimitVoltages(v, limit);
        moved = circuit::NewtonStep(v, p, k);
        ++steps;
    }
    return steps;
}

[[gnu::always_inline]] inline int SolveVoltages(Lanes v[kDiodeCount], const Lanes e[kDiodeCount], const Lanes p[kDiodeCount],
                                                const Lanes* k, const Lanes limit[kDiodeCount])
{
    const Lanes moved = circuit::NewtonStep(v, e, p, k);
    return ContinueNewton(v, moved, p, k, limit);
}

// The steps of SolveVoltages after the first, for the solver that carries the first step.
struct AllLanesContinue
{
    [[gnu::always_inline]] static void Solve(Lanes v[kDiodeCount], Lanes moved, const Lanes p[kDiodeCount], const Lanes* k,
                                             const Lanes limit[kDiodeCount])
    {
        ContinueNewton(v, moved, p, k, limit);
    }
};
using CarryingSolver = circuit::PipelinedSolver<AllLanesContinue>;

struct AllLanesSolver
{
    [[gnu::always_inline]] static void Solve(Lanes v[kDiodeCount], const Lanes e[kDiodeCount], const Lanes p[kDiodeCount],
                                             const Lanes* k, const Lanes limit[kDiodeCount])
    {
        SolveVoltages(v, e, p, k, limit);
    }
};

}  // namespace

void LimitDiodeVoltages(Lanes voltages[kDiodeCount])
{
    const Lanes limit[kDiodeCount] = {LimitConstant(0), LimitConstant(1), LimitConstant(2), LimitConstant(3)};
    circuit::LimitVoltages(voltages, limit);
}

FilterCircuit::FilterCircuit()
{
    resonanceBlocker.SetState(kResonanceBlockerStart);
    coreBlocker.SetState(kCoreBlockerStart);
    for (int j = 0; j < kDiodeCount; ++j)
        inUse.limit[j] = LimitConstant(j);
}

void FilterCircuit::Prepare(float sampleRate)
{
    capacitors = ComputeCapacitorPortResistances(sampleRate);
    BuildNetworkA();
    BuildNetworkB();
    resonanceBlocker.SetSampleRate(sampleRate);
    coreBlocker.SetSampleRate(sampleRate);
    SelectMode(selectedMode);
}

void FilterCircuit::BuildNetworkA()
{
    scalarsA = ComputeNetworkAScalars(capacitors);
    inUse.kB = Broadcast(scalarsA.kB);
    inUse.qB = Broadcast(scalarsA.qB);
    inUse.kO = Broadcast(scalarsA.kO);
    UpdateDerivedScalars();
    const NetworkALoopMatrix loops = NetworkALoops();
    for (int mode : {0, 2, 1})
        StoreCoefficients(ComputeWaveMatrices(loops, NetworkAPortResistances(capacitors, scalarsA, mode)), networkA[mode]);
}

void FilterCircuit::BuildNetworkB()
{
    scalarsB = ComputeNetworkBScalars(capacitors);
    inUse.gB = Broadcast(scalarsB.gB);
    inUse.kYB = Broadcast(scalarsB.kY);
    inUse.qYB = Broadcast(scalarsB.qY);
    UpdateDerivedScalars();
    StoreCoefficients(ComputeWaveMatrices(NetworkBLoops(), NetworkBPortResistances(capacitors, scalarsB)), networkB);
}

void FilterCircuit::SelectMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    selectedMode = mode;
    const NodeScalars& n = scalarsA.modes[mode];
    inUse.gX = Broadcast(n.gX);
    inUse.gY = Broadcast(n.gY);
    inUse.gZ = Broadcast(n.gZ);
    inUse.kX = Broadcast(n.kX);
    inUse.qX = Broadcast(n.qX);
    inUse.kY = Broadcast(n.kY);
    inUse.qY = Broadcast(n.qY);
    inUse.kZ = Broadcast(n.kZ);
    inUse.qZ = Broadcast(n.qZ);
    UpdateDerivedScalars();
}

void FilterCircuit::UpdateDerivedScalars() { circuit::DeriveScalars(inUse); }

void FilterCircuit::ResetState(bool full)
{
    for (int lane = 0; lane < 4; ++lane)
        ResetLane(lane, full);
}

void FilterCircuit::ResetLane(int lane, bool full)
{
    if (full)
    {
        LaneSet(state.diodeVoltage[0], lane, 1.2f);
        LaneSet(state.diodeVoltage[1], lane, 0.8f);
        LaneSet(state.diodeVoltage[2], lane, 0.8f);
        LaneSet(state.diodeVoltage[3], lane, 1.2f);
    }
    LaneSet(state.inputCapState, lane, kInputCapRest);
    LaneSet(state.biasCapState, lane, kBiasCapRest);
    LaneSet(state.outputCapState, lane, kOutputCapRest);
    LaneSet(state.feedbackCapState, lane, 0.0f);
    LaneSet(state.resonanceFeedback, lane, 0.0f);
    resonanceBlocker.SetLaneState(lane, kResonanceBlockerStart);
    coreBlocker.SetLaneState(lane, kCoreBlockerStart);
}

void FilterCircuit::SetCoreCapacitors(int lane, float state1, float state2, float state3)
{
    LaneSet(state.coreCapState1, lane, state1);
    LaneSet(state.coreCapState2, lane, state2);
    LaneSet(state.coreCapState3, lane, state3);
}

int FilterCircuit::SolveDiodes(const Lanes p[kDiodeCount], const LaneMatrix4& k)
{
    Lanes e[kDiodeCount];
    circuit::DiodeExponentials(state.diodeVoltage, e);
    return SolveVoltages(state.diodeVoltage, e, p, k.m, inUse.limit);
}

void FilterCircuit::DiodeExponentials(Lanes exponentials[kDiodeCount]) const
{
    circuit::DiodeExponentials(state.diodeVoltage, exponentials);
}

Lanes FilterCircuit::StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2)
{
    Lanes e[kDiodeCount];
    DiodeExponentials(e);
    return StepNetworkA(inX, inY, inZ, biasCurrent1, biasCurrent2, e);
}

Lanes FilterCircuit::StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2)
{
    Lanes e[kDiodeCount];
    DiodeExponentials(e);
    return StepNetworkB(input, biasCurrent1, biasCurrent2, e);
}

KESTROLYN_SIMD_CLONES Lanes FilterCircuit::StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1,
                                                                          Lanes biasCurrent2, Lanes exponentials[kDiodeCount])
{
    if (referenceSolve) [[unlikely]]
        return CommonTail(StepNetworkAReference(inX, inY, inZ, biasCurrent1, biasCurrent2, exponentials));
    const Lanes e[kDiodeCount] = {exponentials[0], exponentials[1], exponentials[2], exponentials[3]};
    return CommonTail(circuit::StepNetworkA<AllLanesSolver>(state, inUse, networkA[selectedMode], inX, inY, inZ, biasCurrent1,
                                                            biasCurrent2, e, exponentials));
}

KESTROLYN_SIMD_CLONES Lanes FilterCircuit::StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2,
                                                                          Lanes exponentials[kDiodeCount])
{
    if (referenceSolve) [[unlikely]]
        return CommonTail(StepNetworkBReference(input, biasCurrent1, biasCurrent2, exponentials));
    const Lanes e[kDiodeCount] = {exponentials[0], exponentials[1], exponentials[2], exponentials[3]};
    return CommonTail(
        circuit::StepNetworkB<AllLanesSolver>(state, inUse, networkB, input, biasCurrent1, biasCurrent2, e, exponentials));
}

void FilterCircuit::PrepareNewtonStep(PreparedNewtonStep<4>& next, int mode) const
{
    circuit::DiodeExponentials(state.diodeVoltage, next.exponentials);
    PrepareFromExponentials(next, mode);
}

void FilterCircuit::PrepareFromExponentials(PreparedNewtonStep<4>& next, int mode) const
{
    Lanes current[kDiodeCount];
    circuit::DiodeCurrents(next.exponentials, current);
    circuit::PrepareNewtonStep(next, current, mode == 3 ? networkB.K.m : networkA[selectedMode].K.m);
}

KESTROLYN_SIMD_CLONES Lanes FilterCircuit::StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1,
                                                        Lanes biasCurrent2, PreparedNewtonStep<4>& next)
{
    if (referenceSolve) [[unlikely]]
    {
        const Lanes voltage = StepNetworkAReference(inX, inY, inZ, biasCurrent1, biasCurrent2, next.exponentials);
        PrepareFromExponentials(next, selectedMode);
        return CommonTail(voltage);
    }
    return CommonTail(circuit::StepNetworkA<CarryingSolver>(state, inUse, networkA[selectedMode], inX, inY, inZ, biasCurrent1,
                                                            biasCurrent2, next, next));
}

KESTROLYN_SIMD_CLONES Lanes FilterCircuit::StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2,
                                                        PreparedNewtonStep<4>& next)
{
    if (referenceSolve) [[unlikely]]
    {
        const Lanes voltage = StepNetworkBReference(input, biasCurrent1, biasCurrent2, next.exponentials);
        PrepareFromExponentials(next, 3);
        return CommonTail(voltage);
    }
    return CommonTail(circuit::StepNetworkB<CarryingSolver>(state, inUse, networkB, input, biasCurrent1, biasCurrent2, next, next));
}

}  // namespace Vellmar::dsp
