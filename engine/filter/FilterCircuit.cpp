#include "engine/filter/FilterCircuit.h"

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

[[gnu::always_inline]] inline void DiodeCurrents(const Lanes v[kDiodeCount], Lanes i[kDiodeCount])
{
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        i[j] = kDiodeSaturationCurrent * (FastPow2(kDiodeExponents[j] * v[j] * kDiodeLog2E) - 1.0f);
}

// Sum over the listed columns of row r of an M-column lane matrix times a.
template <int M, int N>
[[gnu::always_inline]] inline Lanes RowProduct(const Lanes* matrix, int r, const Lanes* a, const int (&columns)[N])
{
    Lanes sum = matrix[r * M + columns[0]] * a[columns[0]];
    #pragma GCC unroll 16
    for (int k = 1; k < N; ++k)
        sum = sum + matrix[r * M + columns[k]] * a[columns[k]];
    return sum;
}

template <int M>
[[gnu::always_inline]] inline Lanes CurrentProduct(const LaneNetworkCoefficients<M>& n, int r, const Lanes i[kDiodeCount])
{
    const Lanes* g = n.G + r * kDiodeCount;
    return g[0] * i[0] + g[1] * i[1] + g[2] * i[2] + g[3] * i[3];
}

// One Newton step on v = p + K i(v); updates v and returns the summed movement per lane.
// The Jacobian system is solved by elimination, without pivoting like the cofactor inverse
// it replaces, at a fraction of the inverse's work.
[[gnu::always_inline]] inline Lanes NewtonStep(Lanes v[kDiodeCount], const Lanes p[kDiodeCount], const LaneMatrix4& k)
{
    Lanes current[kDiodeCount];
    Lanes slope[kDiodeCount];
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
    {
        const Lanes e = FastPow2(kDiodeExponents[j] * v[j] * kDiodeLog2E);
        current[j] = kDiodeSaturationCurrent * (e - 1.0f);
        slope[j] = (kDiodeSaturationCurrent * kDiodeExponents[j]) * e;
    }
    Lanes a[16];
    Lanes b[kDiodeCount];
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
    {
        Lanes sum = p[r];
        #pragma GCC unroll 16
        for (int c = 0; c < kDiodeCount; ++c)
        {
            a[r * 4 + c] = k.m[r * 4 + c] * slope[c];
            sum = sum + k.m[r * 4 + c] * current[c];
        }
        a[r * 5] = a[r * 5] - 1.0f;
        b[r] = sum - v[r];
    }
    Lanes pivot[kDiodeCount];
    #pragma GCC unroll 16
    for (int col = 0; col < kDiodeCount; ++col)
    {
        pivot[col] = 1.0f / a[col * 5];
        #pragma GCC unroll 16
        for (int r = col + 1; r < kDiodeCount; ++r)
        {
            const Lanes l = a[r * 4 + col] * pivot[col];
            #pragma GCC unroll 16
            for (int c = col + 1; c < kDiodeCount; ++c)
                a[r * 4 + c] = a[r * 4 + c] - l * a[col * 4 + c];
            b[r] = b[r] - l * b[col];
        }
    }
    Lanes moved = _mm_setzero_ps();
    #pragma GCC unroll 16
    for (int r = kDiodeCount - 1; r >= 0; --r)
    {
        Lanes sum = b[r];
        #pragma GCC unroll 16
        for (int c = r + 1; c < kDiodeCount; ++c)
            sum = sum - a[r * 4 + c] * b[c];
        b[r] = sum * pivot[r];  // the step of diode r
        const Lanes next = v[r] - b[r];
        moved = moved + LaneAbs(v[r] - next);
        v[r] = next;
    }
    return moved;
}

// Voltage limiting before every Newton step but the first. Voltages at or below their
// thresholds pass unchanged, so the logarithms are only taken when some lane is above.
[[gnu::always_inline]] inline void LimitVoltages(Lanes voltages[kDiodeCount])
{
    Lanes above[kDiodeCount];
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        above[j] = _mm_cmpgt_ps(voltages[j], Broadcast(kDiodeThresholds[j]));
    if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(above[0], above[1]), _mm_or_ps(above[2], above[3]))) == 0)
        return;
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
    {
        const Lanes v = voltages[j];
        const Lanes limited = kDiodeInverseExponents[j] * FastLog(1.0f + LimitConstant(j) * v * kDiodeInverseThresholds[j]);
        voltages[j] = LaneSelect(above[j], limited, v);
    }
}

// SolveDiodes on plain voltages; returns the number of steps.
[[gnu::always_inline]] inline int SolveVoltages(Lanes v[kDiodeCount], const Lanes p[kDiodeCount], const LaneMatrix4& k)
{
    Lanes moved = NewtonStep(v, p, k);
    int steps = 1;
    const Lanes tolerance = Broadcast(kNewtonToleranceVolts);
    while (steps < kMaxNewtonSteps && _mm_movemask_ps(_mm_cmpgt_ps(moved, tolerance)) != 0)
    {
        LimitVoltages(v);
        moved = NewtonStep(v, p, k);
        ++steps;
    }
    return steps;
}

}  // namespace

void LimitDiodeVoltages(Lanes voltages[kDiodeCount]) { LimitVoltages(voltages); }

FilterCircuit::FilterCircuit()
{
    resonanceBlocker.SetState(kResonanceBlockerStart);
    coreBlocker.SetState(kCoreBlockerStart);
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
    kB = Broadcast(scalarsA.kB);
    qB = Broadcast(scalarsA.qB);
    kO = Broadcast(scalarsA.kO);
    UpdateDerivedScalars();
    const NetworkALoopMatrix loops = NetworkALoops();
    for (int mode : {0, 2, 1})
        StoreCoefficients(ComputeWaveMatrices(loops, NetworkAPortResistances(capacitors, scalarsA, mode)), networkA[mode]);
}

void FilterCircuit::BuildNetworkB()
{
    scalarsB = ComputeNetworkBScalars(capacitors);
    gB = Broadcast(scalarsB.gB);
    kYB = Broadcast(scalarsB.kY);
    qYB = Broadcast(scalarsB.qY);
    UpdateDerivedScalars();
    StoreCoefficients(ComputeWaveMatrices(NetworkBLoops(), NetworkBPortResistances(capacitors, scalarsB)), networkB);
}

void FilterCircuit::SelectMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    selectedMode = mode;
    const NodeScalars& n = scalarsA.modes[mode];
    gX = Broadcast(n.gX);
    gY = Broadcast(n.gY);
    gZ = Broadcast(n.gZ);
    kX = Broadcast(n.kX);
    qX = Broadcast(n.qX);
    kY = Broadcast(n.kY);
    qY = Broadcast(n.qY);
    kZ = Broadcast(n.kZ);
    qZ = Broadcast(n.qZ);
    UpdateDerivedScalars();
}

void FilterCircuit::UpdateDerivedScalars()
{
    oneMinusKB = 1.0f - kB;
    supplyKB = kSupplyVolts * kB;
    oneMinusQX = 1.0f - qX;
    qXMinusOne = qX - 1.0f;
    kXMinusOne = kX - 1.0f;
    oneMinusQY = 1.0f - qY;
    qYMinusOne = qY - 1.0f;
    kYMinusOne = kY - 1.0f;
    oneMinusQZ = 1.0f - qZ;
    qZMinusOne = qZ - 1.0f;
    kZMinusOne = kZ - 1.0f;
    oneMinusQB = 1.0f - qB;
    kOMinusOne = kO - 1.0f;
    negHalfKO = -0.5f * kO;
    negGB = -gB;
    oneMinusQYB = 1.0f - qYB;
    qYBMinusOne = qYB - 1.0f;
    kYBMinusOne = kYB - 1.0f;
}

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
    Lanes v[kDiodeCount] = {state.diodeVoltage[0], state.diodeVoltage[1], state.diodeVoltage[2], state.diodeVoltage[3]};
    const int steps = SolveVoltages(v, p, k);
    for (int j = 0; j < kDiodeCount; ++j)
        state.diodeVoltage[j] = v[j];
    return steps;
}

[[gnu::target_clones("avx", "default")]] Lanes FilterCircuit::StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2)
{
    const FilterCircuitState s = state;
    const NetworkACoefficients& n = networkA[selectedMode];
    constexpr int M = NetworkACoefficients::kOther;

    const Lanes x = gX * inX;
    const Lanes c = -x - s.inputCapState;
    const Lanes bb = oneMinusKB * s.biasCapState + supplyKB;
    const Lanes wX = oneMinusQX * (-bb) + qX * c;
    const Lanes y = gY * inY;
    const Lanes yTree = -y - s.feedbackCapState;
    const Lanes wY = oneMinusQY * s.resonanceFeedback + qY * yTree;
    const Lanes z = gZ * inZ;
    const Lanes zTree = -z - s.coreCapState2;
    const Lanes wZ = oneMinusQZ * (-s.outputCapState) + qZ * zTree;

    // Ports 4 to 12; the resistor ports 5 and 12 send 0 and are left out of the products.
    const Lanes zero = _mm_setzero_ps();
    const Lanes a[M] = {s.coreCapState1, zero, wX, biasCurrent1, biasCurrent2, wY, wZ, s.coreCapState3, zero};
    static constexpr int kUsed[] = {0, 2, 3, 4, 5, 6, 7};

    Lanes p[kDiodeCount];
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
        p[r] = RowProduct<M>(n.E, r, a, kUsed);
    Lanes v[kDiodeCount] = {s.diodeVoltage[0], s.diodeVoltage[1], s.diodeVoltage[2], s.diodeVoltage[3]};
    SolveVoltages(v, p, n.K);
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        state.diodeVoltage[j] = v[j];
    Lanes i[kDiodeCount];
    DiodeCurrents(v, i);

    const Lanes r4 = RowProduct<M>(n.F, 0, a, kUsed) + CurrentProduct(n, 0, i);
    const Lanes r6 = RowProduct<M>(n.F, 2, a, kUsed) + CurrentProduct(n, 2, i);
    const Lanes r9 = RowProduct<M>(n.F, 5, a, kUsed) + CurrentProduct(n, 5, i);
    const Lanes r10 = RowProduct<M>(n.F, 6, a, kUsed) + CurrentProduct(n, 6, i);
    const Lanes r11 = RowProduct<M>(n.F, 7, a, kUsed) + CurrentProduct(n, 7, i);

    state.coreCapState1 = r4;
    state.coreCapState3 = r11;
    state.biasCapState = oneMinusQB * bb - (qX * c + qX * bb + r6) * qB + supplyKB - kB * s.biasCapState;
    state.inputCapState = (oneMinusQX * (-bb) + qXMinusOne * c + r6 + x) * kXMinusOne + kX * s.inputCapState;
    state.feedbackCapState =
        (r9 + qYMinusOne * yTree + oneMinusQY * s.resonanceFeedback) * kYMinusOne + kYMinusOne * y + kY * s.feedbackCapState;
    const Lanes zSum = qZ * zTree + qZ * s.outputCapState + r10;
    state.outputCapState = kOMinusOne * zSum + kO * s.outputCapState;
    state.coreCapState2 = (qZMinusOne * zTree + oneMinusQZ * (-s.outputCapState) + r10) * kZMinusOne + kZMinusOne * z +
                          kZ * s.coreCapState2;

    return CommonTail(negHalfKO * (s.outputCapState + zSum));
}

[[gnu::target_clones("avx", "default")]] Lanes FilterCircuit::StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2)
{
    const FilterCircuitState s = state;
    const NetworkBCoefficients& n = networkB;
    constexpr int M = NetworkBCoefficients::kOther;

    // This network keeps capacitor 2's wave negated: the negation here and the one at the
    // store below give the plain capacitor rule.
    const Lanes w7 = -s.coreCapState2;
    const Lanes t = negGB * input;
    const Lanes bb = oneMinusKB * s.biasCapState + supplyKB;
    const Lanes yTree = -s.feedbackCapState;
    const Lanes wY = oneMinusQYB * s.resonanceFeedback + qYB * yTree;

    // Ports 4 to 15; the resistor ports 6 and 14 send 0 and are left out of the products.
    const Lanes zero = _mm_setzero_ps();
    const Lanes a[M] = {wY, s.coreCapState1, zero, w7, t, -bb, biasCurrent1, biasCurrent2, -s.outputCapState,
                        s.coreCapState3, zero, s.inputCapState};
    static constexpr int kUsed[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 11};

    Lanes p[kDiodeCount];
    #pragma GCC unroll 16
    for (int r = 0; r < kDiodeCount; ++r)
        p[r] = RowProduct<M>(n.E, r, a, kUsed);
    Lanes v[kDiodeCount] = {s.diodeVoltage[0], s.diodeVoltage[1], s.diodeVoltage[2], s.diodeVoltage[3]};
    SolveVoltages(v, p, n.K);
    #pragma GCC unroll 16
    for (int j = 0; j < kDiodeCount; ++j)
        state.diodeVoltage[j] = v[j];
    Lanes i[kDiodeCount];
    DiodeCurrents(v, i);

    const Lanes r4 = RowProduct<M>(n.F, 0, a, kUsed) + CurrentProduct(n, 0, i);
    const Lanes r5 = RowProduct<M>(n.F, 1, a, kUsed) + CurrentProduct(n, 1, i);
    const Lanes r7 = RowProduct<M>(n.F, 3, a, kUsed) + CurrentProduct(n, 3, i);
    const Lanes r9 = RowProduct<M>(n.F, 5, a, kUsed) + CurrentProduct(n, 5, i);
    const Lanes r12 = RowProduct<M>(n.F, 8, a, kUsed) + CurrentProduct(n, 8, i);
    const Lanes r13 = RowProduct<M>(n.F, 9, a, kUsed) + CurrentProduct(n, 9, i);
    const Lanes r15 = RowProduct<M>(n.F, 11, a, kUsed) + CurrentProduct(n, 11, i);

    state.coreCapState1 = r5;
    state.coreCapState2 = -r7;
    state.coreCapState3 = r13;
    state.inputCapState = r15;
    state.biasCapState = oneMinusQB * bb - r9 * qB + supplyKB - kB * s.biasCapState;
    state.feedbackCapState =
        (r4 + oneMinusQYB * s.resonanceFeedback + qYBMinusOne * yTree) * kYBMinusOne + kYB * s.feedbackCapState;
    state.outputCapState = kOMinusOne * r12 + kO * s.outputCapState;

    return CommonTail(negHalfKO * (s.outputCapState + r12));
}

}  // namespace Vellmar::dsp
