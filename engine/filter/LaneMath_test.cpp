/*
 * Compares the lane helpers with references from the standard library, Eigen and hand-worked
 * values, then checks the diode limiter and the DC blocker on signals with known outcomes. Inputs
 * enter through Broadcast or a four-value load, and LaneGet takes single lanes out for the scalar
 * assertions. Broadcast inputs test accuracy; different values per lane also reveal lanes that get
 * mixed up. The tests share no objects, so they can run in any order.
 */
#include "engine/filter/DcBlocker1Hz.h"
#include "engine/filter/FilterCircuit.h"
#include "engine/filter/LaneMath.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace Vellmar::dsp {
namespace {

TEST(LaneMath, FastPow2FollowsTwoToTheXAcrossTheRange)
{
    for (float x : {-30.5f, -7.25f, -1.0f, -0.5f, -0.001f, 0.0f, 0.3f, 1.0f, 5.75f, 30.5f, 100.0f})
    {
        SCOPED_TRACE(x);
        const float expected = std::exp2(x);
        EXPECT_NEAR(LaneGet(FastPow2(Broadcast(x)), 0), expected, expected * 1e-3f);
    }
    // Far below the float range the result is 0, never a NaN or a negative value.
    EXPECT_EQ(LaneGet(FastPow2(Broadcast(-500.0f)), 0), 0.0f);
    // Lane 2 takes the negative path with a whole number: trunc(-1) - 1 gives n = -2 and f = 1, so
    // the cubic must reach 2 there for 2 x 2^-2 = 0.5.
    const Lanes mixed = FastPow2(_mm_setr_ps(0.0f, 1.0f, -1.0f, 3.0f));
    EXPECT_NEAR(LaneGet(mixed, 1), 2.0f, 4e-4f);
    EXPECT_NEAR(LaneGet(mixed, 2), 0.5f, 1e-4f);
    EXPECT_NEAR(LaneGet(mixed, 3), 8.0f, 2e-3f);
}

TEST(LaneMath, FastLogFollowsTheNaturalLogarithm)
{
    // The tolerance is absolute because ln 1 = 0 leaves no room for a relative one. 424536256 is 1
    // + 212268128 x 2 in float, the logarithm behind the first diode case below.
    for (float y : {1e-6f, 0.01f, 0.5f, 1.0f, 2.0f, 10.0f, 12345.0f, 424536256.0f, 2.6e9f})
    {
        SCOPED_TRACE(y);
        EXPECT_NEAR(LaneGet(FastLog(Broadcast(y)), 0), std::log(y), 2e-3f);
    }
}

TEST(LaneMath, InvertMatrix4InvertsEveryLaneOnItsOwn)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
    Eigen::Matrix4f lanes[4];
    LaneMatrix4 m;
    // The diagonal shift of 3, 6, 9 or 12 moves the random matrices away from singular ones, which
    // InvertMatrix4 does not detect, and sets the lanes apart.
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = Eigen::Matrix4f::NullaryExpr([&](Eigen::Index, Eigen::Index) { return entry(random); }) +
                      3.0f * static_cast<float>(lane + 1) * Eigen::Matrix4f::Identity();
    // Copying by (row, column) gives the row-major order of LaneMatrix4 whatever Eigen's storage
    // order is.
    for (int k = 0; k < 16; ++k)
        m.m[k] = _mm_setr_ps(lanes[0](k / 4, k % 4), lanes[1](k / 4, k % 4), lanes[2](k / 4, k % 4), lanes[3](k / 4, k % 4));

    const LaneMatrix4 inverse = InvertMatrix4(m);
    for (int lane = 0; lane < 4; ++lane)
    {
        SCOPED_TRACE(lane);
        Eigen::Matrix4f result;
        for (int k = 0; k < 16; ++k)
            result(k / 4, k % 4) = LaneGet(inverse.m[k], lane);
        EXPECT_LT((lanes[lane] * result - Eigen::Matrix4f::Identity()).cwiseAbs().maxCoeff(), 1e-5f);
    }
}

TEST(LaneMath, InterpolateTableRunsThroughTheInnerKnots)
{
    const float table[6] = {0.0f, 1.0f, 4.0f, 9.0f, 16.0f, 25.0f};
    // Start 10, scale 0.5: knot i + 1 sits at x = 10 + 2 i.
    EXPECT_FLOAT_EQ(InterpolateTable(table, 10.0f, 0.5f, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(InterpolateTable(table, 10.0f, 0.5f, 12.0f), 4.0f);
    // Here i = 2, so the blend reads up to table[5], the last entry; x = 16 would read past it.
    EXPECT_FLOAT_EQ(InterpolateTable(table, 10.0f, 0.5f, 14.0f), 9.0f);
    // Approaches the same knot from the interval below (i = 1, f = 0.9995), so a jump between
    // intervals would show.
    EXPECT_NEAR(InterpolateTable(table, 10.0f, 0.5f, 13.999f), 9.0f, 0.01f);
    // Between knots a quadratic table is followed closely.
    EXPECT_NEAR(InterpolateTable(table, 10.0f, 0.5f, 13.0f), 6.25f, 0.01f);
}

TEST(LaneMath, DiodeLimitingBendsOnlyVoltagesAboveTheirThreshold)
{
    struct Case
    {
        // Zero-based index into v; the trace message prints it plus one.
        int diode;
        float before;
        float after;
    };
    const Case cases[] = {
        {0, 5.2f, 2.6940f},  // (1 / 7.37437) ln(1 + 212268128 x 2)
        {0, 2.6f, 2.6f},     // at the threshold: unchanged
        {3, 5.2f, 2.6940f},  //
        {1, 1.9f, 1.9f},     //
        {2, 1.0f, 1.0f},     //
        {0, -3.0f, -3.0f},   // reverse voltages are never limited
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "diode " << c.diode + 1 << " at " << c.before);
        Lanes v[4] = {Broadcast(0.5f), Broadcast(0.5f), Broadcast(0.5f), Broadcast(0.5f)};
        v[c.diode] = Broadcast(c.before);
        LimitDiodeVoltages(v);
        EXPECT_NEAR(LaneGet(v[c.diode], 0), c.after, 2e-4f);
    }
    // Diodes 2 and 3 have their own constants: 3.8 V comes down to just above 1.9 V.
    Lanes v[4] = {Broadcast(0.0f), Broadcast(3.8f), Broadcast(3.8f), Broadcast(0.0f)};
    LimitDiodeVoltages(v);
    EXPECT_NEAR(LaneGet(v[1], 0), std::log(1.0f + 1341366144.0f * 2.0f) / 11.061555f, 2e-4f);
    // Exact equality holds only if both diodes use the same constants and operations.
    EXPECT_EQ(LaneGet(v[1], 0), LaneGet(v[2], 0));
}

TEST(DcBlocker1Hz, RemovesDcPassesAudioAndKeepsLanesApart)
{
    constexpr float kRate = 48000.0f;
    DcBlocker1Hz blocker;
    blocker.SetSampleRate(kRate);
    blocker.SetState(0.0);

    // Lane 0: DC, lane 1: 1 kHz sine, lane 2: 1 Hz sine (the corner), lane 3: silence.
    std::complex<double> audio = 0.0, corner = 0.0;
    double last = 0.0;
    // Eight seconds is about fifty time constants of a first-order 1 Hz high-pass (0.16 s each),
    // so the start-up transient is gone before measuring.
    const int n = static_cast<int>(kRate) * 8;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / static_cast<double>(kRate);
        const Lanes y = blocker.Process(_mm_setr_ps(1.0f, static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * t)),
                                                    static_cast<float>(std::sin(2.0 * M_PI * t)), 0.0f));
        // One second holds whole cycles of both sines, so each correlation sums to amplitude x
        // kRate / 2, which the factor 2 / kRate below undoes.
        if (i >= n - static_cast<int>(kRate))  // the last whole second
        {
            audio += static_cast<double>(LaneGet(y, 1)) * std::polar(1.0, -2.0 * M_PI * 1000.0 * t);
            corner += static_cast<double>(LaneGet(y, 2)) * std::polar(1.0, -2.0 * M_PI * t);
        }
        last = LaneGet(y, 0);
        // Checked on every sample, since any leak from the three driven lanes would make silence
        // nonzero.
        EXPECT_EQ(LaneGet(y, 3), 0.0f);
    }
    EXPECT_LT(std::fabs(last), 1e-6);
    EXPECT_NEAR(20.0 * std::log10(2.0 * std::abs(audio) / kRate), 0.0, 0.01);
    // At the corner the gain is 1 / sqrt(2), and 20 log10(0.7071) = -3.01 dB.
    EXPECT_NEAR(20.0 * std::log10(2.0 * std::abs(corner) / kRate), -3.01, 0.1);

    blocker.SetLaneState(2, 0.25);
    EXPECT_EQ(blocker.GetLaneState(2), 0.25);
    EXPECT_NE(blocker.GetLaneState(1), 0.25);
}

}  // namespace
}  // namespace Vellmar::dsp
