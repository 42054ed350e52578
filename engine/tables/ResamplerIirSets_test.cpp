/*
 * Checks the recursive resampler sets against stored coefficients and then against what those
 * coefficients imply: delay, stability, section order and magnitude response. The response is
 * evaluated in double from the float coefficients, so it includes their rounding but not that of a
 * running filter. Frequencies are in units of the base rate, while each cascade runs at factor
 * times that rate. The last test covers factors without a set and the null set.
 */
#include "engine/tables/ResamplerIirSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "engine/tables/testing/ResponseScan.h"

namespace Vellmar::dsp {
namespace {

struct Section {
    double b1, a1, a2;
};

struct StoredSet {
    int factor;
    double gain;
    Section first;
    Section last;
    double minus3DbPoint;    // base-rate units
    double roundTripDelay;   // 0 Hz group delay of one up and one down pass, base-rate samples
    int latency;
};

constexpr std::array<StoredSet, 6> kStoredSets{{
    {2, 3.07338731e-3, {1.97312403, 0.342684656, 0.0348262973}, {0.356651157, -0.165606588, 0.881581485}, 0.4710, 3.59, 4},
    {4, 1.14154296e-4, {1.83074474, -0.580394804, 0.0890851244}, {-1.27989256, -1.48547029, 0.922858238}, 0.4368, 4.59, 5},
    {6, 3.98157463e-5, {1.61274683, -0.957618296, 0.232713923}, {-1.66804874, -1.75072026, 0.946278512}, 0.4306, 4.77, 5},
    {8, 2.36545475e-5, {1.34594738, -1.17294097, 0.34645474}, {-1.81088376, -1.84858406, 0.959028363}, 0.4284, 4.83, 5},
    {16, 1.11843365e-5, {0.220983729, -1.54456306, 0.597370327}, {-1.95213759, -1.95128536, 0.979107201}, 0.4263, 4.89, 5},
    {32, 8.65107177e-6, {-1.0528512, -1.75949514, 0.774254978}, {-1.98799765, -1.98248744, 0.989474595}, 0.4257, 4.90, 5},
}};

// |H| of the cascade at frequency f in base-rate units (the cascade runs at factor x base rate).
double Magnitude(const IirCoefficientSet& set, int factor, double f) {
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * f / factor);
    // The gain enters once, ahead of the product, as it is applied once to the signal and not per
    // section.
    std::complex<double> h = set.gain;
    for (std::size_t k = 0; k < set.sections; ++k) {
        h *= (1.0 + static_cast<double>(set.b1[k]) * zInv + zInv * zInv) /
             (1.0 + static_cast<double>(set.a[2 * k]) * zInv + static_cast<double>(set.a[2 * k + 1]) * zInv * zInv);
    }
    return std::abs(h);
}

void ExpectSection(const IirCoefficientSet& set, std::size_t k, const Section& expected) {
    SCOPED_TRACE(::testing::Message() << "section " << k + 1);
    // Floats between 1 and 2 lie about 1.2e-7 apart, so rounding a coefficient to float moves it
    // by up to about 6e-8, which this tolerance admits.
    EXPECT_NEAR(set.b1[k], expected.b1, 1e-7);
    EXPECT_NEAR(set.a[2 * k], expected.a1, 1e-7);
    EXPECT_NEAR(set.a[2 * k + 1], expected.a2, 1e-7);
}

TEST(ResamplerIirSets, SetsHoldTheStoredCoefficientsAndLatency) {
    for (const StoredSet& row : kStoredSets) {
        SCOPED_TRACE(row.factor);
        const IirCoefficientSet* set = ResamplerIirSets.Find(row.factor);
        ASSERT_NE(set, nullptr);
        // The three sizes are asserted before section 7 is read, which takes b1[7], a[14] and
        // a[15].
        ASSERT_EQ(set->sections, 8u);
        ASSERT_EQ(set->b1.size(), 8u);
        ASSERT_EQ(set->a.size(), 16u);
        EXPECT_FLOAT_EQ(set->gain, static_cast<float>(row.gain));
        ExpectSection(*set, 0, row.first);
        ExpectSection(*set, 7, row.last);
        EXPECT_EQ(set->latency, row.latency);

        // Section delay at 0 Hz: 1 - (a1 + 2 a2) / (1 + a1 + a2) high-rate samples.
        double delay = 0.0;
        // The symmetric numerator delays by exactly 1 sample and the poles account for the rest.
        // The first section at factor 2 gives 1 - 0.41234 / 1.37751, about 0.70. The sum is
        // doubled for the two passes and divided by the factor to get base-rate samples; the 3.59
        // expected at factor 2 rounds to the stored latency 4.
        for (std::size_t k = 0; k < set->sections; ++k) {
            const double a1 = set->a[2 * k];
            const double a2 = set->a[2 * k + 1];
            delay += 1.0 - (a1 + 2.0 * a2) / (1.0 + a1 + a2);
        }
        EXPECT_NEAR(2.0 * delay / row.factor, row.roundTripDelay, 0.005);
    }
}

TEST(ResamplerIirSets, SectionsAreStableAndOrderedByPoleRadius) {
    for (int factor : ResamplerTableFactors) {
        SCOPED_TRACE(factor);
        const IirCoefficientSet& set = *ResamplerIirSets.Find(factor);
        for (std::size_t k = 0; k < set.sections; ++k) {
            SCOPED_TRACE(k);
            const float a1 = set.a[2 * k];
            const float a2 = set.a[2 * k + 1];
            EXPECT_LT(a2, 1.0f);
            // Together with a2 below 1 this keeps both poles inside the unit circle. The next
            // check also forces a2 above 0, so the radius sqrt(a2) is real and comparing a2 orders
            // the sections by radius.
            EXPECT_LT(std::abs(a1), 1.0f + a2);
            EXPECT_LT(a1 * a1, 4.0f * a2);  // complex pole pair, radius sqrt(a2)
            if (k > 0) {
                // Index 2k - 1 is a2 of section k - 1, so the radius must grow strictly along the
                // cascade.
                EXPECT_GT(a2, set.a[2 * k - 1]);
            }
        }
    }
}

// Frequencies in base-rate units fs.
TEST(ResamplerIirSets, ResponseHasUnitDcGainMonotonicPassbandAndStopband) {
    for (const StoredSet& row : kStoredSets) {
        SCOPED_TRACE(row.factor);
        const IirCoefficientSet& set = *ResamplerIirSets.Find(row.factor);
        auto magnitude = [&](double f) { return Magnitude(set, row.factor, f); };

        // Unit gain and a ripple-free passband, up to the rounding of the coefficients to float
        // (poles near z = 1 make it about 1e-5 at the high factors).
        EXPECT_NEAR(magnitude(0.0), 1.0, 1e-5);
        // Stays 0 while the response falls at each step; only an increase between neighbouring
        // points raises it.
        double largestRise = 0.0;
        double previous = magnitude(0.0);
        for (double f = 0.001; f < 0.5550; f += 0.001) {
            const double m = magnitude(f);
            largestRise = std::max(largestRise, m - previous);
            previous = m;
        }
        EXPECT_LT(largestRise, 1e-6);
        EXPECT_NEAR(scan::FallingCrossing(magnitude, std::sqrt(0.5), 0.0, 0.5556), row.minus3DbPoint, 1e-4);

        const double stopLevel = 1e-5;  // -100 dB
        // The two checks bracket the stopband edge 5/9 = 0.55556: just below it the response is
        // still above -100 dB, and from just above it the peak must stay at that level.
        // Equal-ripple lobes reach the limit itself, hence the 0.1 % allowance for rounding.
        EXPECT_GT(magnitude(0.5550), stopLevel);
        EXPECT_LE(scan::PeakOver(magnitude, 0.5556, 0.5 * row.factor, 1e-4), stopLevel * (1.0 + 1e-3));
    }
}

TEST(ResamplerIirSets, FactorsWithoutSetFindNothing) {
    for (int factor : {-2, 0, 1, 3, 5, 7, 12, 24, 33, 64}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(ResamplerIirSets.Find(factor), nullptr);
    }
    // Find does not substitute this set itself; a caller that gets nullptr has to select it.
    const IirCoefficientSet& null = NullIirSet();
    EXPECT_EQ(null.gain, 0.0f);
    EXPECT_EQ(null.sections, 1u);
    EXPECT_EQ(null.b1, std::vector<float>({0.0f}));
    EXPECT_EQ(null.a, std::vector<float>({0.0f, 0.0f}));
    EXPECT_EQ(null.latency, 0);
}

}  // namespace
}  // namespace Vellmar::dsp
