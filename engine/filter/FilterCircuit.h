#pragma once

// Per-sample solution of the voice filter's circuit model for four voices at once (one per
// lane): the waves of the capacitors and of the RC trees at nodes X, Y and Z enter the
// adaptor of FilterNetworks.h, the four diodes at its root are solved by Newton-Raphson
// iteration (K-method), and the reflected waves update every capacitor. Network A serves
// modes 0 to 2 (input at node X, Y or Z), network B mode 3. Prepare computes the matrices;
// stepping allocates nothing, locks nothing and calls no library exp or log.

#include "engine/filter/DcBlocker1Hz.h"
#include "engine/filter/FilterNetworks.h"
#include "engine/filter/LaneMath.h"

namespace Vellmar::dsp {

// E (4 x M), K (4 x 4), F (M x M), G (M x 4) of one network configuration, row by row,
// every entry broadcast to four lanes. Row r of F and G belongs to port r + 4.
template <int M>
struct LaneNetworkCoefficients
{
    static constexpr int kOther = M;
    Lanes E[kDiodeCount * M];
    LaneMatrix4 K;
    Lanes F[M * M];
    Lanes G[M * kDiodeCount];
};
using NetworkACoefficients = LaneNetworkCoefficients<kNetworkAPorts - kDiodeCount>;
using NetworkBCoefficients = LaneNetworkCoefficients<kNetworkBPorts - kDiodeCount>;

// Wave states kept from sample to sample; both networks read and write the same ones, so a
// mode change continues from the current state.
struct FilterCircuitState
{
    Lanes diodeVoltage[kDiodeCount];  // volts, diodes 1 to 4
    Lanes inputCapState;              // 2.2 uF input capacitor
    Lanes biasCapState;               // 47 uF bias capacitor
    Lanes coreCapState1;              // 1.5 nF capacitor 1
    Lanes coreCapState2;              // 1.5 nF capacitor of node Z
    Lanes coreCapState3;              // 1.5 nF capacitor 3
    Lanes feedbackCapState;           // 2.2 uF capacitor of node Y
    Lanes outputCapState;             // 0.68 uF output capacitor
    Lanes resonanceFeedback;          // DC-blocked resonance signal into node Y
};

// Diode law i = Is (e^(k v) - 1).
inline constexpr float kDiodeSaturationCurrent = 2.52e-9f;
inline constexpr float kDiodeExponents[kDiodeCount] = {7.37437f, 11.061555f, 11.061555f, 7.37437f};
inline constexpr int kMaxNewtonSteps = 9;
// The iteration goes on while a lane's steps summed over the four diodes exceed this (V).
inline constexpr float kNewtonToleranceVolts = 1e-6f;
inline constexpr float kDiodeLog2E = 1.442695f;
// Supply of the bias network (V).
inline constexpr float kSupplyVolts = 12.0f;

// Voltage limiting before every Newton step but the first: a voltage above its threshold
// Vc (2.6 V for diodes 1 and 4, 1.9 V for 2 and 3) becomes (1 / k) ln(1 + Ec v / Vc),
// Ec = e^(k Vc).
void LimitDiodeVoltages(Lanes voltages[kDiodeCount]);
// Vc, 1 / Vc and 1 / k of diodes 1 to 4.
inline constexpr float kDiodeThresholds[kDiodeCount] = {2.6f, 1.9f, 1.9f, 2.6f};
inline constexpr float kDiodeInverseThresholds[kDiodeCount] = {0.3846154f, 0.5263158f, 0.5263158f, 0.3846154f};
inline constexpr float kDiodeInverseExponents[kDiodeCount] = {0.1356048f, 0.0904032f, 0.0904032f, 0.1356048f};

// Scalars of the network configuration in use, each broadcast over the lanes, the
// constants Ec of the voltage limiting, and the per-configuration sums and products the
// steps take of the scalars (same roundings). Only V members, so a wider form can be filled
// by position. Width 4 holds Lanes, width 8 the two objects of the pair path.
template <int Width>
struct LaneVectorOf;
template <>
struct LaneVectorOf<4>
{
    using Type = __m128;
};
template <>
struct LaneVectorOf<8>
{
    using Type = __m256;
};
// One lane in double precision.
template <>
struct LaneVectorOf<1>
{
    using Type = double;
};

template <int Width>
struct CircuitScalars
{
    using V = typename LaneVectorOf<Width>::Type;
    V gX, gY, gZ, kX, qX, kY, qY, kZ, qZ;
    V kB, qB, kO;
    V gB, kYB, qYB;
    V limit[kDiodeCount];
    // From here on derived from the ones above.
    V oneMinusKB, supplyKB, oneMinusQX, qXMinusOne, kXMinusOne, oneMinusQY, qYMinusOne, kYMinusOne;
    V oneMinusQZ, qZMinusOne, kZMinusOne, oneMinusQB, kOMinusOne, negHalfKO, negGB;
    V oneMinusQYB, qYBMinusOne, kYBMinusOne;
};

// The first Newton step of the next sample, prepared while the current one ends: the
// diode exponentials 2^(k v log2 e) of the stored voltages and every part of the step that
// depends on them alone (the products of K with the diode currents, the eliminated
// Jacobian and its multipliers), so that the next sample's step only has to bring in the
// network's wave part p. The same arithmetic as a plain Newton step. Width as for
// CircuitScalars.
template <int Width>
struct PreparedNewtonStep
{
    using V = typename LaneVectorOf<Width>::Type;
    V exponentials[kDiodeCount];
    V currentProducts[16];  // K[r][c] i[c], row by row
    V upper[16];            // eliminated Jacobian, entries right of the diagonal
    V multipliers[16];      // elimination multipliers, entries left of the diagonal
    V pivots[kDiodeCount];  // reciprocal diagonal
};

class FilterPairKernel;

class FilterCircuit
{
public:
    // Reset values of the wave states (volts as waves).
    static constexpr float kInputCapRest = 8.040386f;
    static constexpr float kBiasCapRest = 10.88664f;
    static constexpr float kOutputCapRest = 4.875001f;
    static constexpr double kResonanceBlockerStart = 0.055;
    static constexpr double kCoreBlockerStart = -0.027;
    static constexpr float kOutputScale = 2.888f;

    FilterCircuit();

    // Capacitor port resistances, both networks and the DC blockers for sampleRate (Hz).
    void Prepare(float sampleRate);
    void BuildNetworkA();
    void BuildNetworkB();
    // Points network A at the set of mode 0, 1 or 2 and copies that mode's node scalars into
    // the ones in use; other modes change nothing.
    void SelectMode(int mode);

    // Rest values of every lane (the core capacitors are left alone); full also resets the
    // diode voltages to 1.2, 0.8, 0.8, 1.2.
    void ResetState(bool full);
    void ResetLane(int lane, bool full);
    void SetCoreCapacitors(int lane, float state1, float state2, float state3);
    // Puts the lanes of laneMask at the rest of the circuit for zero input and the given
    // constant bias currents (times the source port resistance) in the configuration in use
    // (network B for mode 3): the wave states and diode voltages where one float step leaves
    // them as they are, the resonance feedback 0 and both DC blockers at rest, so that the
    // core output is 0 from the next step on. The states of the other lanes are kept. The
    // rest is solved in double precision by Newton steps on the wave states (the output
    // capacitor's stays as it is), then taken to the float step's own rest by damped Newton
    // steps on the movement over runs of float steps and kRestPolishSteps plain ones. At
    // most about 600 four-lane float steps and 80 double steps per lane; allocates nothing
    // (for the audio thread, at a voice start).
    void SettleLanes(int laneMask, int mode, Lanes biasCurrent1, Lanes biasCurrent2);
    static constexpr int kRestPolishSteps = 32;
    // Gain of the resonance path of one lane.
    void SetResonanceGain(int lane, float gain) { LaneSet(resonanceGain, lane, gain); }
    Lanes GetResonanceGain() const { return resonanceGain; }

    // One sample of network A: exactly one node input carries the signal. biasCurrent1/2 are
    // the bias currents times the source port resistance. Returns the core output.
    Lanes StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2);
    // One sample of network B (mode 3).
    Lanes StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2);
    // The same steps for a sample loop that carries the diode exponentials 2^(k v log2 e):
    // exponentials holds those of the stored diode voltages on entry (DiodeExponentials) and
    // of the new ones on return. Any other change of the diode voltages needs a fresh
    // DiodeExponentials.
    Lanes StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2, Lanes exponentials[kDiodeCount]);
    Lanes StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2, Lanes exponentials[kDiodeCount]);
    void DiodeExponentials(Lanes exponentials[kDiodeCount]) const;
    // The same steps for a sample loop that carries the next sample's first Newton step:
    // next holds PrepareNewtonStep of the stored diode voltages on entry and of the new ones
    // on return. Same results as the steps above. Any other change of the diode voltages,
    // of the mode or of its set needs a fresh PrepareNewtonStep.
    Lanes StepNetworkA(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2, PreparedNewtonStep<4>& next);
    Lanes StepNetworkB(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2, PreparedNewtonStep<4>& next);
    // The first Newton step from the stored diode voltages in the network of mode (0 to 3).
    void PrepareNewtonStep(PreparedNewtonStep<4>& next, int mode) const;

    // Solves v = p + K i(v) for the diode voltages, starting from the stored ones, by at most
    // kMaxNewtonSteps Newton steps (every lane steps while any lane has moved by more than
    // 1e-6 V in total). Stores and keeps the last result whether or not it converged.
    // Returns the number of steps made.
    int SolveDiodes(const Lanes p[kDiodeCount], const LaneMatrix4& k);

    // Sum of every wave state: non-finite in exactly the lanes that hold a non-finite state.
    Lanes StateSum() const
    {
        const FilterCircuitState& s = state;
        return s.diodeVoltage[0] + s.diodeVoltage[1] + s.diodeVoltage[2] + s.diodeVoltage[3] + s.inputCapState +
               s.biasCapState + s.coreCapState1 + s.coreCapState2 + s.coreCapState3 + s.feedbackCapState + s.outputCapState +
               s.resonanceFeedback;
    }

    // Test and diagnosis: on, the sample steps take the reference arithmetic instead, slower
    // and within the filter's tolerance of the default one: every Newton step until no lane
    // moves by more than the tolerance, multiplies and adds rounded apart, baseline x86-64
    // instructions on every processor. Not for the audio thread while it runs.
    void UseReferenceSolve(bool on) { referenceSolve = on; }
    bool UsesReferenceSolve() const { return referenceSolve; }

    FilterCircuitState& GetState() { return state; }
    const FilterCircuitState& GetState() const { return state; }
    const CapacitorPortResistances& GetCapacitors() const { return capacitors; }
    const NetworkAScalars& GetNetworkAScalars() const { return scalarsA; }
    const NetworkBScalars& GetNetworkBScalars() const { return scalarsB; }
    const NetworkACoefficients& GetNetworkA(int mode) const { return networkA[mode]; }
    const NetworkBCoefficients& GetNetworkB() const { return networkB; }
    int GetSelectedMode() const { return selectedMode; }

private:
    friend class FilterPairKernel;

    // The DC-blocked resonance feedback and the scaled, DC-blocked core output of a sample.
    Lanes CommonTail(Lanes voltage)
    {
        state.resonanceFeedback = resonanceBlocker.Process(-resonanceGain * voltage);
        return kOutputScale * coreBlocker.Process(voltage);
    }
    void UpdateDerivedScalars();
    // PrepareNewtonStep with next.exponentials already those of the stored voltages.
    void PrepareFromExponentials(PreparedNewtonStep<4>& next, int mode) const;
    // The sample steps in the reference arithmetic (FilterCircuitReference.cpp), before the
    // common tail: the core voltage.
    Lanes StepNetworkAReference(Lanes inX, Lanes inY, Lanes inZ, Lanes biasCurrent1, Lanes biasCurrent2,
                                Lanes exponentials[kDiodeCount]);
    Lanes StepNetworkBReference(Lanes input, Lanes biasCurrent1, Lanes biasCurrent2, Lanes exponentials[kDiodeCount]);
    // count sample steps of the rest solve: zero input and no resonance feedback, in the
    // sample loop's own arithmetic (its carried Newton step, in the processor's variant), so
    // that the rest found is the one the loop keeps. Returns the last core voltage.
    Lanes RestSteps(int count, bool networkB, Lanes biasCurrent1, Lanes biasCurrent2);

    FilterCircuitState state{};
    Lanes resonanceGain{};
    DcBlocker1Hz resonanceBlocker;
    DcBlocker1Hz coreBlocker;

    CapacitorPortResistances capacitors;
    NetworkAScalars scalarsA;
    NetworkBScalars scalarsB;
    NetworkACoefficients networkA[3]{};
    NetworkBCoefficients networkB{};
    int selectedMode = 0;  // set of network A in use
    bool referenceSolve = false;

    CircuitScalars<4> inUse{};  // set by SelectMode, the Build functions and UpdateDerivedScalars
};

}  // namespace Vellmar::dsp
