/*
 * Steps a voice filter's circuit model for four voices at a time and finds its rest state at a
 * voice start. Prepare computes the capacitor resistances, builds the coefficient sets of both
 * networks from them and copies the selected mode's scalars into the set in use, which the steps
 * then read. A sample step solves the diodes and updates the shared wave state, and its core
 * voltage then passes through the two DC blockers, one giving the next sample's resonance feedback
 * and the other the output. SettleLanes looks for the rest first in double precision, then in the
 * float arithmetic of the sample steps, and writes back just the lanes asked for.
 */
#include "engine/filter/FilterCircuit.h"

#include "engine/dsp/SimdClones.h"
#include "engine/filter/CircuitPipeline.h"

#include "engine/tables/DiodeLimitConstants.h"

#include <array>
#include <cmath>

namespace Vellmar::dsp {

namespace {

// Diodes 0 and 3 share row 0 and diodes 1 and 2 row 1, the same pairing as in kDiodeThresholds.
// The aligned load needs each row to start on a 16-byte boundary and to hold four floats.
inline Lanes LimitConstant(int diode)
{
    const int row = diode == 0 || diode == 3 ? 0 : 1;
    return _mm_load_ps(DiodeLimitConstants[row].data());
}

template <int M, int P>
void StoreBroadcast(const Eigen::Matrix<double, M, P>& source, Lanes* destination)
{
    // Copying entry by entry gives row-by-row order whatever the storage order of the Eigen
    // matrix: with P = 4, source(1, 2) lands in destination[6]. Each double is rounded to float
    // here.
    for (int r = 0; r < M; ++r)
        for (int c = 0; c < P; ++c)
            destination[r * P + c] = Broadcast(static_cast<float>(source(r, c)));
}

template <int Loops, int Ports, int M>
void StoreCoefficients(const WaveMatrices<Loops, Ports>& w, LaneNetworkCoefficients<M>& out)
{
    // The first kDiodeCount ports belong to the diodes, so M has to be the number of the remaining
    // ports or the arrays of out would not fit the matrices.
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
    // Starts at 1 for the step the caller has made, so at most kMaxNewtonSteps - 1 = 8 more
    // follow. A NaN in moved compares as false, so a lane that has gone non-finite does not keep
    // the loop running.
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
    // The first step uses the exponentials passed in, so they must belong to v exactly as it
    // stands. Limiting v before this step would break that match, which is why it starts with the
    // second.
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

// Solver policy for steps that are handed the exponentials. It makes the first Newton step itself,
// while AllLanesContinue receives a voltage set that has already taken it; both drop the step
// count.
struct AllLanesSolver
{
    [[gnu::always_inline]] static void Solve(Lanes v[kDiodeCount], const Lanes e[kDiodeCount], const Lanes p[kDiodeCount],
                                             const Lanes* k, const Lanes limit[kDiodeCount])
    {
        SolveVoltages(v, e, p, k, limit);
    }
};

// The rest solve's forms of the circuit data: one lane in double precision.
struct RestState
{
    // The seven wave members must stay contiguous and in the order of FilterCircuitState, because
    // RestWave and LaneWave reach them by index from inputCapState. outputCapState has to remain
    // the last of them, so that the first kRestFree indices leave it out.
    double diodeVoltage[kDiodeCount];
    double inputCapState, biasCapState, coreCapState1, coreCapState2, coreCapState3, feedbackCapState, outputCapState;
    double resonanceFeedback;
};
constexpr int kRestWaves = 7;  // inputCapState to outputCapState
constexpr int kRestFree = 6;   // the ones the solve moves: all but outputCapState
constexpr int kRestNewtonSteps = 8;
constexpr int kRestFloatRun = 64;  // a power of 2
constexpr int kRestFloatRounds = 8;
constexpr double kRestStill = 1e-9;  // movement over a run (V as waves) that counts as none

template <int M>
struct RestNetwork
{
    // The member names match LaneNetworkCoefficients, K.m included, so the same step templates
    // accept either form.
    static constexpr int kOther = M;
    double E[kDiodeCount * M];
    struct
    {
        double m[16];
    } K;
    double F[M * M];
    double G[M * kDiodeCount];
};

// Lane 0 stands for all lanes because every coefficient is broadcast. The values are the floats
// already rounded for the sample steps, so the double solve works on the same coefficients as the
// float one.
template <int M>
void FillRestNetwork(const LaneNetworkCoefficients<M>& lanes, RestNetwork<M>& out)
{
    for (int i = 0; i < kDiodeCount * M; ++i)
        out.E[i] = LaneGet(lanes.E[i], 0);
    for (int i = 0; i < 16; ++i)
        out.K.m[i] = LaneGet(lanes.K.m[i], 0);
    for (int i = 0; i < M * M; ++i)
        out.F[i] = LaneGet(lanes.F[i], 0);
    for (int i = 0; i < M * kDiodeCount; ++i)
        out.G[i] = LaneGet(lanes.G[i], 0);
}

// The diode solve of the rest solve: Newton steps with the step's voltage limiting until
// the voltages have settled to double precision.
struct RestSolver
{
    // Makes at most 40 steps, the first from the exponentials given and each later one after
    // limiting. The tight bound of 1e-13 matters because SettleLanes divides differences of step
    // results by 1e-6, which magnifies any remaining solver error a million times.
    static void Solve(double v[kDiodeCount], const double e[kDiodeCount], const double p[kDiodeCount], const double* k,
                      const double limit[kDiodeCount])
    {
        double moved = circuit::NewtonStep(v, e, p, k);
        for (int steps = 1; steps < 40 && moved > 1e-13; ++steps)
        {
            circuit::LimitVoltages(v, limit);
            moved = circuit::NewtonStep(v, p, k);
        }
    }
};

// Index 0 is inputCapState and index 6 outputCapState, in both the double and the lane form.
double* RestWave(RestState& s, int i) { return &s.inputCapState + i; }
const double* RestWave(const RestState& s, int i) { return &s.inputCapState + i; }
Lanes* LaneWave(FilterCircuitState& s, int i) { return &s.inputCapState + i; }
const Lanes* LaneWave(const FilterCircuitState& s, int i) { return &s.inputCapState + i; }

}  // namespace

// Works in place on all lanes. By the law given in the header, 5.2 V on diode 1, twice its
// threshold, becomes about 2.6 + ln 2 / 7.37437 = 2.694 V.
void LimitDiodeVoltages(Lanes voltages[kDiodeCount])
{
    const Lanes limit[kDiodeCount] = {LimitConstant(0), LimitConstant(1), LimitConstant(2), LimitConstant(3)};
    circuit::LimitVoltages(voltages, limit);
}

// Sets only what does not depend on the sample rate. The other scalars in use and the network
// coefficients stay zero until Prepare, which therefore has to run before any step.
FilterCircuit::FilterCircuit()
{
    resonanceBlocker.SetState(kResonanceBlockerStart);
    coreBlocker.SetState(kCoreBlockerStart);
    for (int j = 0; j < kDiodeCount; ++j)
        inUse.limit[j] = LimitConstant(j);
}

// The order matters: both builds read capacitors, and SelectMode copies node scalars that
// BuildNetworkA has just computed. The selected mode and the wave states carry over a change of
// sample rate.
void FilterCircuit::Prepare(float sampleRate)
{
    capacitors = ComputeCapacitorPortResistances(sampleRate);
    BuildNetworkA();
    BuildNetworkB();
    resonanceBlocker.SetSampleRate(sampleRate);
    coreBlocker.SetSampleRate(sampleRate);
    SelectMode(selectedMode);
}

// Computes the sets of all three modes, so a later mode change only switches the index and copies
// scalars. The node scalars in use are not refreshed here; after a rebuild SelectMode has to run
// again, as it does in Prepare.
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

// Network B's scalars have members of their own in inUse, so they stay valid beside those of
// network A and going to or from mode 3 needs no copying.
void FilterCircuit::BuildNetworkB()
{
    scalarsB = ComputeNetworkBScalars(capacitors);
    inUse.gB = Broadcast(scalarsB.gB);
    inUse.kYB = Broadcast(scalarsB.kY);
    inUse.qYB = Broadcast(scalarsB.qY);
    UpdateDerivedScalars();
    StoreCoefficients(ComputeWaveMatrices(NetworkBLoops(), NetworkBPortResistances(capacitors, scalarsB)), networkB);
}

// Mode 3 falls under the early return, so selectedMode keeps the last network A mode while network
// B is stepped. Wave states are untouched; a carried PreparedNewtonStep must be prepared anew,
// since K changes with the set.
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

// Has to follow every change to the primary scalars, as the steps would otherwise mix new scalars
// with sums and products of the old ones.
void FilterCircuit::UpdateDerivedScalars() { circuit::DeriveScalars(inUse); }

void FilterCircuit::ResetState(bool full)
{
    for (int lane = 0; lane < 4; ++lane)
        ResetLane(lane, full);
}

void FilterCircuit::ResetLane(int lane, bool full)
{
    // Without full the diode voltages stay, and exponentials carried by a sample loop still match
    // them. With full they change, and the loop must prepare again.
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

// Takes fresh exponentials of the stored voltages, then iterates on those voltages in place, so
// the result is also the starting point of the next solve. The limiting constants come from inUse,
// whatever k is passed.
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

// Computes the exponentials on every call and drops the updated ones, so a caller has nothing to
// keep in step with the state. The overloads that carry them save this work.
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
    // The caller's array is both input and output of the step, so the input is copied first and
    // writing the new exponentials cannot disturb it.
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
    // Only mode 3 is told apart. Any other value takes the set of selectedMode, not of the
    // argument, so SelectMode must have run for the mode that will be stepped.
    circuit::PrepareNewtonStep(next, current, mode == 3 ? networkB.K.m : networkA[selectedMode].K.m);
}

KESTROLYN_SIMD_CLONES Lanes FilterCircuit::StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1,
                                                        Lanes biasCurrent2, PreparedNewtonStep<4>& next)
{
    if (referenceSolve) [[unlikely]]
    {
        const Lanes voltage = StepNetworkAReference(inX, inY, inZ, biasCurrent1, biasCurrent2, next.exponentials);
        // The reference step uses and renews only the exponentials. Rebuilding the remaining parts
        // from them keeps next complete, so the default path can take over at the following sample
        // if the reference solve is switched off.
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

// Bypasses CommonTail, so neither DC blocker moves however many steps are made. The parameter
// networkB hides the member of that name, hence this->networkB. A count of 0 returns zero volts.
KESTROLYN_SIMD_CLONES Lanes FilterCircuit::RestSteps(int count, bool networkB, Lanes biasCurrent1, Lanes biasCurrent2)
{
    const Lanes zero = _mm_setzero_ps();
    PreparedNewtonStep<4> next;
    // Prepared afresh on every call because SettleLanes writes diode voltages and waves between
    // calls; inside the loop next is carried from step to step.
    PrepareNewtonStep(next, networkB ? 3 : selectedMode);
    Lanes voltage = zero;
    for (int n = 0; n < count; ++n)
    {
        state.resonanceFeedback = zero;
        voltage = networkB ? circuit::StepNetworkB<CarryingSolver>(state, inUse, this->networkB, zero, biasCurrent1,
                                                                   biasCurrent2, next, next)
                           : circuit::StepNetworkA<CarryingSolver>(state, inUse, networkA[selectedMode], zero, zero, zero,
                                                                   biasCurrent1, biasCurrent2, next, next);
    }
    state.resonanceFeedback = zero;
    return voltage;
}

void FilterCircuit::SettleLanes(int laneMask, int mode, Lanes biasCurrent1, Lanes biasCurrent2)
{
    // The scalars are copied by position below, which holds only while both widths have the same
    // number of entries and nothing but V members.
    static_assert(sizeof(CircuitScalars<4>) / sizeof(Lanes) == sizeof(CircuitScalars<1>) / sizeof(double));
    // Bits above lane 3 are dropped: a mask of 21 becomes 5, which settles lanes 0 and 2.
    laneMask &= 15;
    if (laneMask == 0)
        return;
    const bool networkB = mode == 3;
    auto settling = [laneMask](int lane) { return (laneMask & (1 << lane)) != 0; };

    // The configuration in use, one lane in double precision (every entry is broadcast).
    CircuitScalars<1> scalars;
    {
        // The derived scalars are copied too, not recomputed in double, so they keep the float
        // roundings the sample steps work with.
        const Lanes* from = reinterpret_cast<const Lanes*>(&inUse);
        double* to = reinterpret_cast<double*>(&scalars);
        for (size_t i = 0; i < sizeof(CircuitScalars<4>) / sizeof(Lanes); ++i)
            to[i] = LaneGet(from[i], 0);
    }
    // Only the network in use is filled; the other stays uninitialised and must not be read.
    RestNetwork<NetworkACoefficients::kOther> restA;
    RestNetwork<NetworkBCoefficients::kOther> restB;
    if (networkB)
        FillRestNetwork(this->networkB, restB);
    else
        FillRestNetwork(networkA[selectedMode], restA);

    // Newton steps in double precision on step(x) - x = 0 for the free wave states, the
    // Jacobian by forward differences. The output capacitor's state is left where it is:
    // its time constant is so long that the float step does not move it.
    using Vector = Eigen::Matrix<double, kRestFree, 1>;
    using Matrix = Eigen::Matrix<double, kRestFree, kRestFree>;
    // Kept per lane beyond the double solve, because the float stage builds its own solver from
    // the last Jacobian. An entry means something only where haveSolver is true.
    std::array<Eigen::PartialPivLU<Matrix>, 4> solvers;
    std::array<Matrix, 4> jacobians;
    std::array<bool, 4> haveSolver{};
    for (int lane = 0; lane < 4; ++lane)
    {
        if (!settling(lane))
            continue;
        const double j1 = LaneGet(biasCurrent1, lane);
        const double j2 = LaneGet(biasCurrent2, lane);
        RestState x{};
        for (int j = 0; j < kDiodeCount; ++j)
            x.diodeVoltage[j] = LaneGet(state.diodeVoltage[j], lane);
        for (int i = 0; i < kRestWaves; ++i)
            *RestWave(x, i) = LaneGet(*LaneWave(state, i), lane);
        // One step with zero input and no resonance feedback; returns the next states.
        auto step = [&](const RestState& from) {
            // Works on a copy, so the same starting point can be stepped again with one wave
            // changed. The Jacobian columns depend on that.
            RestState next = from;
            next.resonanceFeedback = 0.0;
            double e[kDiodeCount], after[kDiodeCount];
            circuit::DiodeExponentials(next.diodeVoltage, e);
            if (networkB)
                circuit::StepNetworkB<RestSolver>(next, scalars, restB, 0.0, j1, j2, e, after);
            else
                circuit::StepNetworkA<RestSolver>(next, scalars, restA, 0.0, 0.0, 0.0, j1, j2, e, after);
            return next;
        };
        const RestState start = x;
        for (int iteration = 0; iteration < kRestNewtonSteps; ++iteration)
        {
            const RestState base = step(x);
            Vector residual;
            for (int i = 0; i < kRestFree; ++i)
                residual(i) = *RestWave(base, i) - *RestWave(x, i);
            if (!residual.allFinite())
                break;
            // Combines the waves of x with the diode voltages just solved for them. Each of the
            // six difference steps then starts close to its solution.
            RestState at = x;
            for (int j = 0; j < kDiodeCount; ++j)
                at.diodeVoltage[j] = base.diodeVoltage[j];  // the diode solve starts where it ended
            // Convergence counts only once a Jacobian exists, so even a lane that begins at its
            // rest computes one for the float stage. With eight iterations of one base step and
            // six difference steps, a lane takes at most 56 double steps.
            if (haveSolver[lane] && residual.cwiseAbs().maxCoeff() < 1e-12)
            {
                x = at;
                break;
            }
            Matrix jacobian;
            for (int c = 0; c < kRestFree; ++c)
            {
                // Each column is the change of the step's result per volt of one wave, minus the
                // identity. A wave that keeps 0.9 of a disturbance gives -0.1 on the diagonal; one
                // that forgets it at once gives -1.
                constexpr double kDelta = 1e-6;
                RestState moved = at;
                *RestWave(moved, c) += kDelta;
                const RestState next = step(moved);
                for (int r = 0; r < kRestFree; ++r)
                    jacobian(r, c) = (*RestWave(next, r) - *RestWave(base, r)) / kDelta - (r == c ? 1.0 : 0.0);
            }
            if (!jacobian.allFinite())
                break;
            solvers[lane].compute(jacobian);
            jacobians[lane] = jacobian;
            haveSolver[lane] = true;
            const Vector delta = solvers[lane].solve(-residual);
            // A singular Jacobian shows up here as a non-finite correction. Leaving before x is
            // changed keeps the last usable point.
            if (!delta.allFinite())
                break;
            x = at;
            for (int i = 0; i < kRestFree; ++i)
                *RestWave(x, i) += delta(i);
        }
        // Checks all seven waves and the voltages, since one bad value would spread through the
        // float steps. A lane that fails returns to its start values and gets no Newton
        // corrections; if no lane has a solver, the float stage is 64 + 32 = 96 plain steps.
        bool finite = true;
        for (int i = 0; i < kRestWaves; ++i)
            finite = finite && std::isfinite(*RestWave(x, i));
        for (int j = 0; j < kDiodeCount; ++j)
            finite = finite && std::isfinite(x.diodeVoltage[j]);
        if (!finite)
        {
            x = start;  // the float steps below settle what they can from the start values
            haveSolver[lane] = false;
        }
        for (int j = 0; j < kDiodeCount; ++j)
            LaneSet(state.diodeVoltage[j], lane, static_cast<float>(x.diodeVoltage[j]));
        for (int i = 0; i < kRestWaves; ++i)
            LaneSet(*LaneWave(state, i), lane, static_cast<float>(*RestWave(x, i)));
    }

    // The float step's own rest, in the sample loop's arithmetic (RestSteps; the reference
    // steps when the circuit uses those) with zero input and no resonance feedback, all four
    // lanes at once (the other lanes get their states back afterwards). Its roundings move
    // the rest of the slow states away from the double one, by less than they move in a
    // single step: Newton steps on the movement over kRestFloatRun steps, with that many
    // steps of the double Jacobian, then plain steps.
    const FilterCircuitState kept = state;
    const Lanes zero = _mm_setzero_ps();
    Lanes voltage = zero;
    // Steps all four lanes in the arithmetic the circuit is set to use and leaves the last core
    // voltage in voltage, which the DC blockers need at the end.
    auto floatSteps = [&](int count) {
        if (!referenceSolve)
        {
            voltage = RestSteps(count, networkB, biasCurrent1, biasCurrent2);
            return;
        }
        for (int n = 0; n < count; ++n)
        {
            state.resonanceFeedback = zero;
            // The exponentials are taken anew before each reference step, so nothing has to be
            // carried across the corrections made between runs.
            Lanes from[kDiodeCount];
            DiodeExponentials(from);
            voltage = networkB ? StepNetworkBReference(zero, biasCurrent1, biasCurrent2, from)
                               : StepNetworkAReference(zero, zero, zero, biasCurrent1, biasCurrent2, from);
        }
        state.resonanceFeedback = zero;
    };
    for (int lane = 0; lane < 4; ++lane)
    {
        if (!haveSolver[lane])
            continue;
        // The Jacobian of kRestFloatRun steps minus the identity, by repeated squaring.
        Matrix run = jacobians[lane] + Matrix::Identity();
        // Six squarings, for k = 1 to 32, turn the one-step Jacobian into that of 64 steps. A wave
        // that keeps 0.99 per step keeps about 0.526 over the run, so its entry below is -0.474
        // and a movement m is corrected by about 2.1 m. Eigen evaluates the product into a
        // temporary, so run may stand on both sides.
        for (int k = 1; k < kRestFloatRun; k *= 2)
            run = run * run;
        solvers[lane].compute(run - Matrix::Identity());
    }
    std::array<Vector, 4> lastMovement;
    std::array<double, 4> damping;
    // With a zero previous movement the first dot product is 0, not negative, so the first
    // correction is never halved.
    lastMovement.fill(Vector::Zero());
    damping.fill(1.0);
    for (int round = 0; round < kRestFloatRounds; ++round)
    {
        const FilterCircuitState before = state;
        floatSteps(kRestFloatRun);
        bool moving = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            if (!haveSolver[lane])
                continue;
            Vector movement;
            for (int i = 0; i < kRestFree; ++i)
                movement(i) = static_cast<double>(LaneGet(*LaneWave(state, i), lane)) -
                              static_cast<double>(LaneGet(*LaneWave(before, i), lane));
            // Every free wave has to pass. Near 8 V neighbouring floats lie about 9.5e-7 apart, so
            // for a wave of that size the bound means no change at all over the run.
            if (movement.cwiseAbs().maxCoeff() <= kRestStill)
                continue;
            moving = true;
            // Where the roundings make the state step back and forth across its rest, the
            // Jacobian overshoots: each reversal halves the step, as a bisection does.
            if (movement.dot(lastMovement[lane]) < 0.0)
                damping[lane] *= 0.5;
            lastMovement[lane] = movement;
            // The damping is kept per lane and only shrinks: after two reversals a quarter of the
            // correction is applied. A non-finite correction is skipped and the lane keeps the
            // state the run left it in.
            const Vector delta = damping[lane] * solvers[lane].solve(-movement);
            if (!delta.allFinite())
                continue;
            // The correction is added to the waves before the run, where the movement was measured
            // from, and replaces what the run left. The diode voltages and the output capacitor
            // keep their values from the end of the run.
            for (int i = 0; i < kRestFree; ++i)
                LaneSet(*LaneWave(state, i), lane, static_cast<float>(LaneGet(*LaneWave(before, i), lane) + delta(i)));
        }
        if (!moving)
            break;
    }
    // Runs even when the last round changed the waves, so the diode voltages follow the final
    // correction and voltage belongs to the settled state. In all, at most 8 * 64 + 32 = 544 float
    // steps are made.
    floatSteps(kRestPolishSteps);

    // The same expression as in CommonTail, so the resonance blocker is put at rest for exactly
    // the input it will get from this voltage.
    const Lanes resonanceInput = -resonanceGain * voltage;
    // Starts from the copy taken before the float steps, which gives the lanes outside the mask
    // their states back.
    FilterCircuitState settled = kept;
    // Copying by position needs FilterCircuitState to hold nothing but Lanes members.
    const Lanes* source = reinterpret_cast<const Lanes*>(&state);
    Lanes* destination = reinterpret_cast<Lanes*>(&settled);
    for (int lane = 0; lane < 4; ++lane)
    {
        if (!settling(lane))
            continue;
        for (size_t i = 0; i < sizeof(FilterCircuitState) / sizeof(Lanes); ++i)
            LaneSet(destination[i], lane, LaneGet(source[i], lane));
        // Only settled lanes are set. The blockers of the others never moved, because the float
        // steps went past CommonTail, so those voices continue without a jump.
        resonanceBlocker.SetLaneRest(lane, LaneGet(resonanceInput, lane));
        coreBlocker.SetLaneRest(lane, LaneGet(voltage, lane));
    }
    state = settled;
}

}  // namespace Vellmar::dsp
