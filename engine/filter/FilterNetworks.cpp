/*
 * Turns a sample rate into the constant matrices of the circuit's two networks. The rate gives the
 * capacitors' port resistances, these give divider ratios and combined port resistances in single
 * precision, and the resistances together with a loop matrix give the wave matrices in double
 * precision. The stages must run in that order, and all but the loop matrices depend on the rate.
 * The functions keep no state between calls.
 */
#include "engine/filter/FilterNetworks.h"

namespace Vellmar::dsp {

namespace {

constexpr float kBiasConductance = 0.0025641026f;  // 1 / 390 ohm
// The 10 kohm input in parallel with 100 kohm: 1 / (1 / 10000 + 1 / 100000) = 9090.909. The
// band-pass value of node Y and the high-pass value of node Z arise likewise, from 180 kohm and 1
// kohm.
constexpr float kInputResistanceLowPass = 9090.909f;
constexpr float kInputResistanceOther = 99999.99f;
constexpr float kNodeYResistance = 179999.97f;
constexpr float kNodeYResistanceBandPass = 9473.685f;
constexpr float kNodeZResistance = 1000.0f;
constexpr float kNodeZResistanceHighPass = 909.0909f;
constexpr float kOutputLoad = 2200000.0f;
constexpr float kCoreResistor = 2200.0f;

}  // namespace

// Needs a positive rate, as it divides by it. At 176400 Hz the input port is 227272.73 / 176400,
// about 1.29 ohm, and the core port about 1890 ohm; doubling the rate halves them all.
CapacitorPortResistances ComputeCapacitorPortResistances(float sampleRate)
{
    const float period = 1.0f / sampleRate;
    CapacitorPortResistances r;
    r.input = period * 227272.73f;
    r.feedback = r.input;
    r.bias = period * 10638.298f;
    r.core = period * 333333340.0f;
    r.output = period * 735294.06f;
    return r;
}

// Each mode has its own resistor at one node only: mode 0 at X, mode 1 at Y, mode 2 at Z. The
// other two modes share the values of that node, hence the paired assignments. For each node, k is
// the resistor's share of its branch with the capacitor, port is that branch in parallel with the
// rest of the node, and q is port divided by the branch resistance.
NetworkAScalars ComputeNetworkAScalars(const CapacitorPortResistances& caps)
{
    NetworkAScalars s;
    NodeScalars& low = s.modes[0];
    NodeScalars& band = s.modes[1];
    NodeScalars& high = s.modes[2];

    const float an = 1.0f / (caps.input + kInputResistanceLowPass);
    low.kX = kInputResistanceLowPass * an;
    const float a = 1.0f / (caps.input + kInputResistanceOther);
    band.kX = high.kX = kInputResistanceOther * a;

    s.biasParallel = 1.0f / (1.0f / caps.bias + kBiasConductance);
    s.kB = kBiasConductance * s.biasParallel;
    const float b = 1.0f / (s.biasParallel + 1000.0f);
    s.qB = b * s.biasParallel;

    // For mode 0 at 176400 Hz the branches are about 9092 and 1000 ohm, so portX is about 901 ohm
    // and qX about 0.099.
    low.portX = 1.0f / (b + an);
    low.qX = an * low.portX;
    band.portX = high.portX = 1.0f / (b + a);
    band.qX = high.qX = a * band.portX;

    const float at = 1.0f / (caps.feedback + kNodeYResistance);
    low.kY = high.kY = kNodeYResistance * at;
    const float c = 1.0f / (caps.feedback + kNodeYResistanceBandPass);
    band.kY = kNodeYResistanceBandPass * c;
    // 0.001 is the conductance of the 1000 ohm resistor that lies across node Y.
    low.portY = high.portY = 1.0f / (at + 0.001f);
    low.qY = high.qY = at * low.portY;
    band.portY = 1.0f / (c + 0.001f);
    band.qY = c * band.portY;

    const float aA = 1.0f / (caps.core + kNodeZResistance);
    low.kZ = band.kZ = kNodeZResistance * aA;
    const float d = 1.0f / (caps.core + kNodeZResistanceHighPass);
    high.kZ = kNodeZResistanceHighPass * d;

    const float e = 1.0f / (caps.output + kOutputLoad);
    s.kO = kOutputLoad * e;
    low.portZ = band.portZ = 1.0f / (e + aA);
    low.qZ = band.qZ = aA * low.portZ;
    high.portZ = 1.0f / (e + d);
    high.qZ = d * high.portZ;

    // The active gain divides the 10 kohm input against the node's resistor; the inactive
    // ones are tiny on purpose, not 0.
    for (int mode = 0; mode < 3; ++mode)
    {
        NodeScalars& n = s.modes[mode];
        // The active values are R / (R + 10000): 100 / 110 for X, 180 / 190 for Y and 1 / 11 for
        // Z.
        n.gX = mode == 0 ? 0.90909094f : 1e-7f;
        n.gY = mode == 1 ? 0.94736844f : 1.8e-7f;
        n.gZ = mode == 2 ? 0.09090909f : 1e-9f;
    }
    return s;
}

NetworkBScalars ComputeNetworkBScalars(const CapacitorPortResistances& caps)
{
    NetworkBScalars s;
    s.gB = 0.09009009f;
    s.biasParallel = 1.0f / (1.0f / caps.bias + kBiasConductance);
    s.kB = kBiasConductance * s.biasParallel;
    s.qB = s.biasParallel / (s.biasParallel + 1000.0f);
    const float at = 1.0f / (caps.feedback + kNodeYResistance);
    s.kY = kNodeYResistance * at;
    s.portY = 1.0f / (at + 0.001f);
    s.qY = at * s.portY;
    s.kO = kOutputLoad / (caps.output + kOutputLoad);
    return s;
}

std::array<float, kNetworkAPorts> NetworkAPortResistances(const CapacitorPortResistances& caps,
                                                          const NetworkAScalars& scalars, int mode)
{
    // mode indexes an array of three, so it must be 0, 1 or 2. The order of the returned list is
    // the column order of NetworkALoops; moving an entry means moving its column too.
    const NodeScalars& n = scalars.modes[mode];
    const auto& d = kDiodePortResistances;
    return {d[0], d[1], d[2], d[3], caps.core, kCoreResistor, n.portX, kCurrentSourcePortResistance,
            kCurrentSourcePortResistance, n.portY, n.portZ, caps.core, kCoreResistor};
}

std::array<float, kNetworkBPorts> NetworkBPortResistances(const CapacitorPortResistances& caps,
                                                          const NetworkBScalars& scalars)
{
    // The order must match the columns of NetworkBLoops. Here the bias branch, the output branch
    // and the input capacitor are ports of their own, where network A folds them into portX and
    // portZ.
    const auto& d = kDiodePortResistances;
    return {d[0],
            d[1],
            d[2],
            d[3],
            scalars.portY,
            caps.core,
            kCoreResistor,
            caps.core,
            900.90088f,
            scalars.biasParallel + 1000.0f,
            kCurrentSourcePortResistance,
            kCurrentSourcePortResistance,
            caps.output + kOutputLoad,
            caps.core,
            kCoreResistor,
            caps.input};
}

NetworkALoopMatrix NetworkALoops()
{
    NetworkALoopMatrix l;
    // A sign tells whether the loop passes the port forwards or backwards, and 0 that it does not
    // pass it. Each row has a port no other row uses (columns 6, 7, 8, 9, 4 and 5 in turn), so the
    // rows are independent and the system solved from them has a solution.
    l << -1, -1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 1,  //
        -1, -1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0,   //
        0, 0, 1, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0,     //
        0, 0, 1, 0, 0, 0, 0, 0, 0, 1, -1, 1, 0,     //
        0, -1, -1, 0, 1, 0, 0, 0, 0, 0, 0, -1, 0,   //
        1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, -1;
    return l;
}

NetworkBLoopMatrix NetworkBLoops()
{
    NetworkBLoopMatrix l;
    // Columns 8, 9, 10, 11, 4, 5, 6 and 7 each belong to a single row, which keeps the eight loops
    // independent.
    l << -1, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 1, -1,  //
        -1, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1, 0,    //
        -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0,    //
        0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0,      //
        0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 1, 0, 0,      //
        0, -1, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0,    //
        1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 0,      //
        1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1, 1;
    return l;
}

namespace {

// portResistances must hold at least Ports values, all positive, with the diodes first.
template <int Loops, int Ports>
WaveMatrices<Loops, Ports> WaveMatricesOf(const Eigen::Matrix<double, Loops, Ports>& loops, const float* portResistances)
{
    constexpr int m = Ports - kDiodeCount;
    Eigen::Matrix<double, Ports, 1> r;
    for (int k = 0; k < Ports; ++k)
        r(k) = static_cast<double>(portResistances[k]);
    const auto d = r.asDiagonal();

    // Double precision matters here: sums mix 1e12 with resistances of about a thousand ohms, and
    // near 1e12 neighbouring floats are 65536 apart.
    const Eigen::Matrix<double, Loops, Loops> w = loops * d * loops.transpose();
    const Eigen::Matrix<double, Loops, Ports> wInverseL = Eigen::PartialPivLU<Eigen::Matrix<double, Loops, Loops>>(w).solve(loops);

    WaveMatrices<Loops, Ports> out;
    out.S = Eigen::Matrix<double, Ports, Ports>::Identity() - 2.0 * (d * loops.transpose()) * wInverseL;

    // These blocks are views into out.S, so S has to be complete before they are used and must not
    // change until E, K, F and G are done.
    const auto sdd = out.S.template topLeftCorner<kDiodeCount, kDiodeCount>();
    const auto sdu = out.S.template topRightCorner<kDiodeCount, m>();
    const auto sud = out.S.template bottomLeftCorner<m, kDiodeCount>();
    const auto suu = out.S.template bottomRightCorner<m, m>();
    const Eigen::Matrix<double, kDiodeCount, kDiodeCount> rd = r.template head<kDiodeCount>().asDiagonal();

    // Comes from putting the diode waves v + R i and v - R i into the scattering equation and
    // solving for v, so I - Sdd must be invertible.
    const Eigen::Matrix<double, kDiodeCount, kDiodeCount> h =
        (Eigen::Matrix<double, kDiodeCount, kDiodeCount>::Identity() - sdd).inverse();
    out.E = h * sdu;
    // For a single port with Sdd = 0.5 and R = 1000, h is 2 and K is -2 * 0.5 * 2 * 1000 - 1000 =
    // -3000 ohm.
    out.K = -2.0 * sdd * h * rd - rd;
    out.F = suu + sud * h * sdu;
    out.G = -2.0 * sud * h * rd;
    return out;
}

}  // namespace

WaveMatrices<kNetworkALoops, kNetworkAPorts> ComputeWaveMatrices(const NetworkALoopMatrix& loops,
                                                                 const std::array<float, kNetworkAPorts>& portResistances)
{
    return WaveMatricesOf(loops, portResistances.data());
}

WaveMatrices<kNetworkBLoops, kNetworkBPorts> ComputeWaveMatrices(const NetworkBLoopMatrix& loops,
                                                                 const std::array<float, kNetworkBPorts>& portResistances)
{
    return WaveMatricesOf(loops, portResistances.data());
}

}  // namespace Vellmar::dsp
