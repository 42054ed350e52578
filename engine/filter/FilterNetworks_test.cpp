/*
 * Checks the wave matrices of the two filter networks against properties that hold for a lossless
 * circuit, and port resistances and gains against fixed expected values. The matrix tests follow
 * one chain: a rate gives capacitor port resistances, these give the network scalars, both give
 * the list of port resistances, and ComputeWaveMatrices turns that list and a loop matrix into S
 * or into E, K, F and G. Network A has 13 ports and three modes, network B has 16 ports and a
 * single set of values.
 */
#include "engine/filter/FilterNetworks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Vellmar::dsp {
namespace {

constexpr float kRates[] = {44100.0f, 88200.0f, 176400.0f, 192000.0f};

TEST(FilterNetworks, CapacitorPortResistancesAtTheFilterRate)
{
    // The tolerances follow the size of the values: 0.05 on 1889.6 and 1e-6 on 0.060308 both allow
    // an error of about two parts in 100,000.
    const CapacitorPortResistances r = ComputeCapacitorPortResistances(176400.0f);
    EXPECT_NEAR(r.input, 1.2884f, 1e-4f);
    EXPECT_NEAR(r.feedback, 1.2884f, 1e-4f);
    EXPECT_NEAR(r.bias, 0.060308f, 1e-6f);
    EXPECT_NEAR(r.core, 1889.6f, 0.05f);
    EXPECT_NEAR(r.output, 4.1683f, 1e-4f);
}

TEST(FilterNetworks, InputGainsDependOnTheMode)
{
    const NetworkAScalars s = ComputeNetworkAScalars(ComputeCapacitorPortResistances(176400.0f));
    struct Case
    {
        int mode;
        float gX, gY, gZ;
    };
    // Each mode opens one input and leaves the other two at tiny gains that are not zero: mode 1
    // has gY = 18/19 while gX is 1e-7. The floats are compared exactly, so even a reordered
    // calculation of the scalars can fail here.
    for (const Case& c : {Case{0, 0.90909094f, 1.8e-7f, 1e-9f}, Case{1, 1e-7f, 0.94736844f, 1e-9f},
                          Case{2, 1e-7f, 1.8e-7f, 0.09090909f}})
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(s.modes[c.mode].gX, c.gX);
        EXPECT_EQ(s.modes[c.mode].gY, c.gY);
        EXPECT_EQ(s.modes[c.mode].gZ, c.gZ);
    }
    EXPECT_EQ(ComputeNetworkBScalars(ComputeCapacitorPortResistances(176400.0f)).gB, 0.09009009f);
}

// A reciprocal lossless adaptor is its own inverse.
TEST(FilterNetworks, ScatteringMatrixSquaresToIdentity)
{
    for (float rate : kRates)
    {
        const CapacitorPortResistances caps = ComputeCapacitorPortResistances(rate);
        const NetworkAScalars a = ComputeNetworkAScalars(caps);
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, mode " << mode);
            const auto w = ComputeWaveMatrices(NetworkALoops(), NetworkAPortResistances(caps, a, mode));
            EXPECT_LT((w.S * w.S - Eigen::Matrix<double, 13, 13>::Identity()).cwiseAbs().maxCoeff(), 1e-9);
        }
        SCOPED_TRACE(::testing::Message() << rate << " Hz, network B");
        const auto w = ComputeWaveMatrices(NetworkBLoops(), NetworkBPortResistances(caps, ComputeNetworkBScalars(caps)));
        EXPECT_LT((w.S * w.S - Eigen::Matrix<double, 16, 16>::Identity()).cwiseAbs().maxCoeff(), 1e-9);
    }
}

// Port voltages v = (a + b) / 2 of any wave pattern sum to zero around every loop.
TEST(FilterNetworks, ScatteredWavesObeyTheLoopLaw)
{
    const CapacitorPortResistances caps = ComputeCapacitorPortResistances(176400.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> wave(-5.0, 5.0);

    const auto a = ComputeWaveMatrices(NetworkALoops(), NetworkAPortResistances(caps, ComputeNetworkAScalars(caps), 0));
    const Eigen::Matrix<double, 13, 1> inA = Eigen::Matrix<double, 13, 1>::NullaryExpr([&](Eigen::Index) { return wave(random); });
    // S times the incident waves gives the waves sent back, so each entry is one port's voltage; a
    // row of the loop matrix then adds the voltages around one loop.
    const Eigen::Matrix<double, 13, 1> vA = 0.5 * (inA + a.S * inA);
    EXPECT_LT((NetworkALoops() * vA).cwiseAbs().maxCoeff(), 1e-9);

    const auto b = ComputeWaveMatrices(NetworkBLoops(), NetworkBPortResistances(caps, ComputeNetworkBScalars(caps)));
    const Eigen::Matrix<double, 16, 1> inB = Eigen::Matrix<double, 16, 1>::NullaryExpr([&](Eigen::Index) { return wave(random); });
    const Eigen::Matrix<double, 16, 1> vB = 0.5 * (inB + b.S * inB);
    EXPECT_LT((NetworkBLoops() * vB).cwiseAbs().maxCoeff(), 1e-8);
}

// The diodes' port resistances only condition the computation: the same incident waves and
// diode currents give the same diode voltages and the same waves sent back.
TEST(FilterNetworks, DiodePortResistancesDoNotChangeTheSolution)
{
    const CapacitorPortResistances caps = ComputeCapacitorPortResistances(176400.0f);
    const NetworkAScalars scalars = ComputeNetworkAScalars(caps);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> wave(-5.0, 5.0);
    std::uniform_real_distribution<double> current(-1e-4, 1e-4);

    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        auto ports = NetworkAPortResistances(caps, scalars, mode);
        const auto reference = ComputeWaveMatrices(NetworkALoops(), ports);
        // Entries 0 to 3 are the diode ports. The other nine keep their values, so both sets of
        // matrices describe the same circuit.
        ports[0] = 100.0f;
        ports[1] = 50000.0f;
        ports[2] = 1.0f;
        ports[3] = 2200.0f;
        const auto other = ComputeWaveMatrices(NetworkALoops(), ports);

        Eigen::Matrix<double, 9, 1> a = Eigen::Matrix<double, 9, 1>::NullaryExpr([&](Eigen::Index) { return wave(random); });
        // A resistor port sends no wave into the network, so its incident wave is zero.
        a(1) = a(8) = 0.0;  // resistor ports
        // A current source enters as port resistance times current, here 1.4e9, far above the
        // other waves of at most 5.
        a(3) = 1e12 * 1.4e-3;  // bias current sources
        a(4) = 1e12 * 1.4e-3;
        const Eigen::Vector4d i = Eigen::Vector4d::NullaryExpr([&](Eigen::Index) { return current(random); });

        const Eigen::Vector4d v1 = reference.E * a + reference.K * i;
        const Eigen::Vector4d v2 = other.E * a + other.K * i;
        // The bound is absolute near zero and relative for large results: a largest voltage of 9
        // allows a difference of 1e-5.
        EXPECT_LT((v1 - v2).cwiseAbs().maxCoeff(), 1e-6 * (1.0 + v1.cwiseAbs().maxCoeff()));
        const Eigen::Matrix<double, 9, 1> b1 = reference.F * a + reference.G * i;
        const Eigen::Matrix<double, 9, 1> b2 = other.F * a + other.G * i;
        for (int row : {0, 2, 5, 6, 7})  // the capacitor and node ports
            EXPECT_NEAR(b1(row), b2(row), 1e-6 * (1.0 + std::fabs(b1(row)))) << "row " << row;
    }
}

}  // namespace
}  // namespace Vellmar::dsp
