#pragma once

// Linear part of the voice filter's circuit model: a wave digital filter whose linear
// elements meet in one loop-matrix (R-type) adaptor with the four diodes at its root.
// Network A (13 ports, 6 loops) serves modes 0 to 2, network B (16 ports, 8 loops) mode 3.
// Everything here runs at preparation time and may allocate; resistances in ohms.

#include <Eigen/Dense>

#include <array>

namespace Vellmar::dsp {

inline constexpr int kNetworkAPorts = 13;
inline constexpr int kNetworkALoops = 6;
inline constexpr int kNetworkBPorts = 16;
inline constexpr int kNetworkBLoops = 8;
inline constexpr int kDiodeCount = 4;

// Port resistances of the diodes 1 to 4.
inline constexpr std::array<float, 4> kDiodePortResistances{18240.39f, 7619.756f, 7619.756f, 18240.39f};
// Port resistance of the two bias current sources (1e12 in single precision).
inline constexpr float kCurrentSourcePortResistance = 1e12f;

// Trapezoidal capacitor port resistances R = T / (2 C) at one sample rate.
struct CapacitorPortResistances
{
    float input = 0.0f;     // Ra: 2.2 uF input capacitor
    float bias = 0.0f;      // Rb: 47 uF bias capacitor
    float core = 0.0f;      // Rn1 = Rn2 = Rn3: the 1.5 nF capacitors
    float feedback = 0.0f;  // Rf: 2.2 uF capacitor of node Y
    float output = 0.0f;    // Ro: 0.68 uF output capacitor
};

CapacitorPortResistances ComputeCapacitorPortResistances(float sampleRate);

// Divider ratios and input gains of the RC trees at nodes X, Y and Z for one configuration
// of network A, with the port resistances those trees present to the adaptor.
struct NodeScalars
{
    float gX = 0.0f, gY = 0.0f, gZ = 0.0f;
    float kX = 0.0f, qX = 0.0f;
    float kY = 0.0f, qY = 0.0f;
    float kZ = 0.0f, qZ = 0.0f;
    float portX = 0.0f, portY = 0.0f, portZ = 0.0f;
};

// Scalars of network A in single precision: one node set per mode 0, 1, 2 and the
// mode-independent bias and output ratios.
struct NetworkAScalars
{
    std::array<NodeScalars, 3> modes{};
    float kB = 0.0f, qB = 0.0f;
    float kO = 0.0f;
    float biasParallel = 0.0f;  // Pb = Rb || 390
};

// Scalars of network B in single precision.
struct NetworkBScalars
{
    float gB = 0.0f;
    float kB = 0.0f, qB = 0.0f;
    float kY = 0.0f, qY = 0.0f;
    float kO = 0.0f;
    float portY = 0.0f;         // (Rf + 179999.97) || 1000
    float biasParallel = 0.0f;  // Pb
};

NetworkAScalars ComputeNetworkAScalars(const CapacitorPortResistances& capacitors);
NetworkBScalars ComputeNetworkBScalars(const CapacitorPortResistances& capacitors);

std::array<float, kNetworkAPorts> NetworkAPortResistances(const CapacitorPortResistances& capacitors,
                                                          const NetworkAScalars& scalars, int mode);
std::array<float, kNetworkBPorts> NetworkBPortResistances(const CapacitorPortResistances& capacitors,
                                                          const NetworkBScalars& scalars);

using NetworkALoopMatrix = Eigen::Matrix<double, kNetworkALoops, kNetworkAPorts>;
using NetworkBLoopMatrix = Eigen::Matrix<double, kNetworkBLoops, kNetworkBPorts>;
// Loop matrices: row = loop, column = port.
NetworkALoopMatrix NetworkALoops();
NetworkBLoopMatrix NetworkBLoops();

// Adaptor scattering S = I - 2 D L^T (L D L^T)^-1 L and its reduction for a four-port
// nonlinearity at ports 0 to 3: with a the incident waves of ports 4 .. n-1, diode voltages
// v and currents i, v = E a + K i and the waves sent back to ports 4 .. n-1 are F a + G i.
template <int Loops, int Ports>
struct WaveMatrices
{
    static constexpr int kOther = Ports - kDiodeCount;
    Eigen::Matrix<double, Ports, Ports> S;
    Eigen::Matrix<double, kDiodeCount, kOther> E;
    Eigen::Matrix<double, kDiodeCount, kDiodeCount> K;
    Eigen::Matrix<double, kOther, kOther> F;
    Eigen::Matrix<double, kOther, kDiodeCount> G;
};

// Computed in double precision; the first four port resistances are the diodes'.
WaveMatrices<kNetworkALoops, kNetworkAPorts> ComputeWaveMatrices(const NetworkALoopMatrix& loops,
                                                                 const std::array<float, kNetworkAPorts>& portResistances);
WaveMatrices<kNetworkBLoops, kNetworkBPorts> ComputeWaveMatrices(const NetworkBLoopMatrix& loops,
                                                                 const std::array<float, kNetworkBPorts>& portResistances);

}  // namespace Vellmar::dsp
