/*
 * Checks the oscillator's maths kernels against references worked out in double precision or known
 * in closed form. The fast logarithm, exponential and omega function are swept over their ranges,
 * filter designs are judged by their frequency response, and the random generator by its first
 * outputs and its range. The lane wraps are compared bit for bit, because callers may swap the
 * short form for the full one.
 */
#include "engine/oscillator/FastMath.h"
#include "engine/oscillator/Lanes.h"
#include "engine/oscillator/OscillatorFilters.h"
#include "engine/oscillator/Xorshift32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>

namespace Vellmar::dsp {
namespace {

TEST(FastMath, LogarithmAndPowerOfTwoStayCloseToTheLibrary)
{
    for (double a = 1e-6; a < 1e6; a *= 1.37) {
        SCOPED_TRACE(a);
        // The bound is absolute while |ln a| is below 1, so it does not shrink to nothing around a
        // = 1; at a = 1e6 it grows to about 2.8e-3.
        EXPECT_NEAR(FastLog(static_cast<float>(a)), std::log(a), 2e-4 * std::max(1.0, std::fabs(std::log(a))));
    }
    for (double t = -120.0; t < 120.0; t += 0.37) {
        SCOPED_TRACE(t);
        // A ratio bounds the relative error, the only useful measure for results from 2^-120 to
        // 2^120.
        EXPECT_NEAR(FastExp2(static_cast<float>(t)) / std::exp2(t), 1.0, 1e-3);
    }
    // Whole negative exponents go through "minus one when t < 0" without a jump.
    EXPECT_NEAR(FastExp2(-2.0f), 0.25f, 1e-7f);
    EXPECT_NEAR(FastExp2(-1e-7f), 1.0f, 1e-6f);
}

// The solution of w + ln w = a, to double precision.
double ReferenceOmega(double a)
{
    // Both starts stay positive, which the logarithm needs. For a = 0 the start is 1, the first
    // step gives 0.5, and the iteration settles at 0.5671.
    double w = a < 1.0 ? std::exp(a) : a - std::log(a);
    for (int i = 0; i < 60; ++i)
        w -= (w + std::log(w) - a) / (1.0 + 1.0 / w);
    return w;
}

// One Newton-like step from the piecewise start (within about 1 %), over the three
// start-value regions.
TEST(FastMath, WrightOmegaIsCloseToTheSolutionOnEveryBranch)
{
    struct Case
    {
        double from, to;
    };
    for (const Case c : {Case{-25.0, -3.3414595}, Case{-3.3414595, 8.0}, Case{8.0, 400.0}}) {
        for (double a = c.from; a < c.to; a += (c.to - c.from) / 97.0) {
            SCOPED_TRACE(a);
            const double exact = ReferenceOmega(a);
            EXPECT_NEAR(WrightOmega(static_cast<float>(a)), exact, 1.5e-2 * std::max(1.0, exact));
        }
    }
    EXPECT_NEAR(WrightOmega(1.0f), 1.0f, 5e-3f);
    EXPECT_NEAR(WrightOmega(0.0f), 0.5671433f, 5e-3f);
    // Four lanes give the one-value results.
    const Float4 a = {-10.0f, 0.5f, 7.9f, 150.0f};
    // The lanes fall into all three start regions (-10, then 0.5 and 7.9, then 150), so one call
    // has to mix branches.
    const Float4 w = WrightOmega(a);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(w[k], WrightOmega(a[k])) << k;
}

std::complex<double> Response(double b0, double b1, double b2, double a1, double a2, double w)
{
    // z^-1 on the unit circle at angle w. First-order sections pass 0 for b2 and a2.
    const std::complex<double> z1 = std::polar(1.0, -w);
    return (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
}

TEST(OscillatorFilters, OnePolesHaveTheirCornerAndComplementEachOther)
{
    struct Case
    {
        double cornerHz, sampleRate;
    };
    for (const Case c : {Case{3.0, 88200.0}, Case{1000.0, 44100.0}, Case{15000.0, 96000.0}}) {
        SCOPED_TRACE(c.cornerHz);
        // Double coefficients make the 1e-12 bounds reachable; float rounding alone would exceed
        // them.
        FirstOrderSection<double> low, high;
        DesignOnePoleLowPass(low, c.cornerHz, c.sampleRate);
        DesignOnePoleHighPass(high, c.cornerHz, c.sampleRate);
        const double w = 2.0 * 3.14159265358979323846 * c.cornerHz / c.sampleRate;
        EXPECT_NEAR(std::abs(Response(low.b0, low.b1, 0, low.a1, 0, 0.0)), 1.0, 1e-12);
        EXPECT_NEAR(std::abs(Response(low.b0, low.b1, 0, low.a1, 0, w)), std::sqrt(0.5), 1e-9);
        // b0 + b1 is 0, so DC cancels. Over the shared denominator the two numerators add up to
        // that denominator, hence the complex sum of 1 below, phase included.
        EXPECT_NEAR(std::abs(Response(high.b0, high.b1, 0, high.a1, 0, 0.0)), 0.0, 1e-12);
        // The DC blocker is the low-pass's complement.
        for (const double at : {0.3 * w, w, 2.5 * w})
            EXPECT_NEAR(std::abs(Response(high.b0, high.b1, 0, high.a1, 0, at) +
                                 Response(low.b0, low.b1, 0, low.a1, 0, at) - 1.0),
                        0.0, 1e-12);
    }
}

TEST(OscillatorFilters, BiquadsPassDcAtUnityGain)
{
    BiquadSection noise, band;
    DesignResonantLowPass(noise, 5500.0, 88200.0);
    DesignPulseBandFilter(band, 7110.0, 88200.0);
    for (const BiquadSection* s : {&noise, &band}) {
        EXPECT_NEAR(std::abs(Response(s->b0, s->b1, s->b2, s->a1, s->a2, 0.0)), 1.0, 1e-5);
        // Runs a copy on a constant input, so the recurrence in Process is tested as well as the
        // coefficients; 20000 samples leave the start-up transient far behind.
        BiquadSection running = *s;
        float y = 0.0f;
        for (int i = 0; i < 20000; ++i)
            y = running.Process(1.0f);
        EXPECT_NEAR(y, 1.0f, 1e-4f);
    }
    // The resonant low-pass keeps the corner at about -3 dB; the band filter falls towards
    // half the sample rate.
    EXPECT_NEAR(std::abs(Response(noise.b0, noise.b1, noise.b2, noise.a1, noise.a2,
                                  2.0 * 3.14159265358979323846 * 5500.0 / 88200.0)),
                std::sqrt(0.5), 1e-3);
    EXPECT_LT(std::abs(Response(band.b0, band.b1, band.b2, band.a1, band.a2, 3.0)), 0.9);
}

TEST(Xorshift32, FollowsTheRecurrenceAndDrawsFromTheUnitInterval)
{
    Xorshift32 one(1);
    // Shifts of 13, 17 and 5 take 1 to 8193, leave it there, then give 8193 ^ 262176 = 270369.
    EXPECT_EQ(one.NextBits(), 270369u);
    EXPECT_EQ(one.NextBits(), 67634689u);
    // Zero is a fixed point of shifts and xors, so a seed of 0 must not be used as the state
    // unchanged.
    Xorshift32 zero(0);
    EXPECT_NE(zero.NextBits(), 0u);
    Xorshift32 top(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        const float u = top.NextUnit();
        ASSERT_GE(u, 0.0f);
        // The strict bound matters: a 32-bit value near the top rounds up to 2^32 as a float, and
        // scaling that would give exactly 1.
        ASSERT_LT(u, 1.0f);
    }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

// The short wrap gives WrapPhase4's and Fraction's bits wherever it is taken: from -0 up to
// below 2.
TEST(Lanes, ShortWrapEqualsTheFullWrapBelowTwo)
{
    const std::uint32_t two = std::bit_cast<std::uint32_t>(2.0f);
    const float edges[] = {-0.0f, 0.0f, 1e-30f, 0.5f, std::nextafter(1.0f, 0.0f), 1.0f, 1.5f, std::nextafter(2.0f, 0.0f)};
    auto expectSame = [](float x) {
        const Float4 in = Broadcast4(x);
        const Float4 full = WrapPhase4(in);
        const Float4 fast = WrapPhaseBelowTwo4(in);
        // Comparing bits tells -0 from 0, which a float comparison would not. A failure leaves
        // only this lambda, so the sweep continues.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(full[0]), std::bit_cast<std::uint32_t>(fast[0])) << x;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(Fraction(in)[0]), std::bit_cast<std::uint32_t>(fast[0])) << x;
    };
    for (float x : edges)
        expectSame(x);
    // Non-negative floats sort like their bit patterns, so this walks from 0 to below 2, denormals
    // included; -0 comes only from the edges.
    for (std::uint32_t bits = 0; bits < two; bits += 997)
        expectSame(std::bit_cast<float>(bits));
    EXPECT_TRUE(AllPhasesBelowOne(Float4{-0.0f, 0.0f, 0.5f, std::nextafter(1.0f, 0.0f)}));
    EXPECT_FALSE(AllPhasesBelowOne(Float4{0.0f, 1.0f, 0.5f, 0.5f}));
    EXPECT_FALSE(AllPhasesBelowOne(Float4{0.0f, -1e-30f, 0.5f, 0.5f}));
    // NaN fails both comparisons, so the inverted mask flags its lane.
    EXPECT_FALSE(AllPhasesBelowOne(Float4{0.0f, 0.0f, std::nanf(""), 0.5f}));
}

}  // namespace
}  // namespace Vellmar::dsp
