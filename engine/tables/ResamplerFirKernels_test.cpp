/*
 * Checks the FIR kernels tap by tap against stored rows, and then through their frequency
 * response, computed from the taps as a cosine series. That series reads just the centre tap and
 * the right half, so the response figures rest on the symmetry that the first test checks. The
 * remaining tests cover the branch sums at factor 2 and the lookup of factors without an entry.
 */
#include "engine/tables/ResamplerFirKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "engine/tables/testing/ResponseScan.h"

namespace Vellmar::dsp {
namespace {

// Expected values are held as double and narrowed to float for the comparison; with an empty first
// list, only the centre values are compared for that factor.
struct StoredTaps {
    int factor;
    std::size_t tapCount;
    std::vector<double> first;    // taps 0, 1, ...
    std::vector<double> centre;   // middle tap, then its neighbours at +-1, +-2
};

const std::vector<StoredTaps>& StoredKernels() {
    static const std::vector<StoredTaps> rows{
        {2, 97, {1.07207081e-4, 4.01388497e-5, -1.8940006e-4, -2.05268545e-4}, {0.473663807, 0.316814601, 0.0260833986}},
        {4, 193, {6.17129117e-5, 3.59411897e-5, 9.3202998e-6, -4.20047654e-5}, {0.236833051, 0.215509266, 0.158406273}},
        {6, 289, {}, {0.15788887}},
        {8, 385, {}, {0.11841351}},
        {16, 769, {}, {0.059206609}},
        {32, 1537, {4.33976347e-5, 4.19536445e-6, 4.33503146e-6, 4.4308199e-6}, {0.0296042021, 0.029561393, 0.029433189}},
    };
    return rows;
}

// Zero-phase amplitude of a symmetric kernel at frequency f, in units of the base rate (the
// kernel runs at factor x base rate): the cosine series of its right half, by Clenshaw's recurrence.
double Amplitude(std::span<const float> taps, int factor, double f) {
    const std::size_t centre = taps.size() / 2;
    const double x = std::cos(2.0 * std::numbers::pi * f / factor);
    double next = 0.0;
    double afterNext = 0.0;
    // Runs from the outermost tap inwards, since each step needs the two results before it. The
    // tap at centre + k counts twice, for itself and its mirror image: with taps {p, q, p} the
    // loop runs once and the result is q + 2 p x.
    for (std::size_t k = centre; k >= 1; --k) {
        const double current = 2.0 * taps[centre + k] + 2.0 * x * next - afterNext;
        afterNext = next;
        next = current;
    }
    return taps[centre] + x * next - afterNext;
}

TEST(ResamplerFirKernels, KernelsHaveTheirLengthSymmetryAndStoredTaps) {
    for (const StoredTaps& row : StoredKernels()) {
        SCOPED_TRACE(row.factor);
        const auto kernel = ResamplerFirKernels.Find(row.factor);
        // Ends the test on a missing kernel, as the optional is dereferenced next; the length
        // check likewise comes before the index 24 x factor is used.
        ASSERT_TRUE(kernel.has_value());
        const std::span<const float> taps = *kernel;
        ASSERT_EQ(taps.size(), row.tapCount);

        const std::size_t middle = static_cast<std::size_t>(24 * row.factor);
        double sum = 0.0;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            EXPECT_EQ(taps[i], taps[taps.size() - 1 - i]) << "tap " << i;
            EXPECT_LE(taps[i], taps[middle]) << "tap " << i;
            sum += taps[i];
        }
        EXPECT_GE(sum, 0.99966);
        EXPECT_LE(sum, 0.99970);

        for (std::size_t i = 0; i < row.first.size(); ++i) {
            EXPECT_FLOAT_EQ(taps[i], static_cast<float>(row.first[i])) << "tap " << i;
        }
        for (std::size_t d = 0; d < row.centre.size(); ++d) {
            EXPECT_FLOAT_EQ(taps[middle + d], static_cast<float>(row.centre[d])) << "centre + " << d;
            EXPECT_FLOAT_EQ(taps[middle - d], static_cast<float>(row.centre[d])) << "centre - " << d;
        }
    }
}

// Frequencies in units of the base rate fs; the same figures hold for every factor.
TEST(ResamplerFirKernels, ResponseMeetsTheDesignFigures) {
    // 19000 / 44100, rounded to four decimals.
    constexpr double kPassEdge = 0.4308;
    constexpr double kStopEdge = 23000.0 / 44100.0;  // 0.5215 fs
    for (int factor : ResamplerTableFactors) {
        SCOPED_TRACE(factor);
        const std::span<const float> taps = ResamplerFirKernels.Find(factor).value();

        double passMin = 2.0;
        double passMax = 0.0;
        for (double f = 0.0; f <= kPassEdge; f += 0.0001) {
            const double a = Amplitude(taps, factor, f);
            passMin = std::min(passMin, a);
            passMax = std::max(passMax, a);
        }
        // 0.99967 .. 1.00034, as rounded to five decimals.
        EXPECT_GE(passMin, 0.999665);
        EXPECT_LT(passMax, 1.000345);

        auto amplitude = [&](double f) { return Amplitude(taps, factor, f); };
        EXPECT_NEAR(scan::FallingCrossing(amplitude, std::pow(10.0, -3.0 / 20.0), kPassEdge, kStopEdge), 0.4643, 1e-4);
        EXPECT_NEAR(scan::FallingCrossing(amplitude, std::pow(10.0, -6.0 / 20.0), kPassEdge, kStopEdge), 0.4735, 1e-4);

        // The narrowest stopband lobes, next to the edge, are about 0.13 L / N base-rate units wide.
        const double step = factor / (256.0 * static_cast<double>(taps.size()));
        // The amplitude can change sign between lobes, so the peak is taken of its absolute value.
        // The step L / (256 N) puts about 33 points on a lobe 0.13 L / N wide, and the scan ends
        // at 0.5 x factor, half the kernel's own rate.
        auto magnitude = [&](double f) { return std::abs(Amplitude(taps, factor, f)); };
        const double stopDb = -20.0 * std::log10(scan::PeakOver(magnitude, kStopEdge, 0.5 * factor, step));
        EXPECT_GE(stopDb, 81.4);
    }
}

TEST(ResamplerFirKernels, FactorTwoBranchesEachPassHalfOfDc) {
    const std::span<const float> taps = ResamplerFirKernels.Find(2).value();
    // Interpolation by 2 puts a zero between inputs, so each output sample sees one branch only:
    // the 49 even or the 48 odd taps. Unequal sums would turn a constant input into a ripple at
    // half the output rate.
    for (std::size_t phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        double sum = 0.0;
        for (std::size_t i = phase; i < taps.size(); i += 2) {
            sum += taps[i];
        }
        EXPECT_GE(sum, 0.49975);
        EXPECT_LE(sum, 0.49995);
    }
}

TEST(ResamplerFirKernels, FactorsWithoutKernelFindNothing) {
    for (int factor : {-2, 0, 1, 3, 5, 7, 12, 24, 33, 64}) {
        SCOPED_TRACE(factor);
        EXPECT_FALSE(ResamplerFirKernels.Find(factor).has_value());
    }
    ASSERT_EQ(IdentityFirKernel.size(), 1u);
    EXPECT_EQ(IdentityFirKernel[0], 1.0f);
    // Comparing addresses shows that the fallback span itself came back, not another one that
    // starts with 1.
    EXPECT_EQ(ResamplerFirKernels.Find(3).value_or(IdentityFirKernel).data(), IdentityFirKernel.data());
}

}  // namespace
}  // namespace Vellmar::dsp
