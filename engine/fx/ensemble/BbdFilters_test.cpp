/*
 * Checks the filter designs by measuring them: ResponseDb feeds an impulse through a section and
 * evaluates its spectrum at one frequency, and the result is compared with a known level or with
 * the analogue prototype computed by PrototypeDb. The last test compares the four-pole
 * coefficients with a separately expanded formula. Process changes a section's state, so a
 * measurement has to start from a fresh copy.
 */
#include "engine/fx/ensemble/BbdFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace Vellmar::dsp {
namespace {

// Gain in dB at frequencyHz from two seconds of the response to a unit impulse.
double ResponseDb(const std::function<float(float)>& process, double frequencyHz, double rate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * frequencyHz / rate;
    // Two seconds are long enough for the slowest section here to die away: the 7.25 Hz high-pass
    // has a time constant of about 0.022 s.
    const int samples = static_cast<int>(2.0 * rate);
    for (int n = 0; n < samples; ++n)
        sum += static_cast<double>(process(n == 0 ? 1.0f : 0.0f)) * std::polar(1.0, -w * n);
    return 20.0 * std::log10(std::abs(sum));
}

// |K / D(j w)| of an all-pole prototype, in dB.
template <size_t N>
double PrototypeDb(double gain, const std::array<double, N>& poles, double w)
{
    std::complex<double> d = 1.0;
    std::complex<double> s = 1.0;
    for (double a : poles) {
        s *= std::complex<double>(0.0, w);
        d += a * s;
    }
    return 20.0 * std::log10(gain / std::abs(d));
}

// K and A1 to A4 of the prototype for w in radians per second, so Ak is in seconds to the power k.
// K sets the level at DC: about -0.007 dB here and -1.05 dB for the output filter.
constexpr double kInputGain = 0.9992352916103167;
constexpr std::array<double, 4> kInputPoles{4.309848713808456e-5, 8.699535371444339e-10, 1.053822803240835e-14,
                                            5.875199526718142e-20};
constexpr double kOutputGain = 0.8862673237310055;
constexpr std::array<double, 5> kOutputPoles{5.029699235399508e-5, 1.192873811356072e-9, 1.624648773043822e-14,
                                             1.306339604984537e-19, 3.189219180616161e-25};

TEST(BbdFilters, FirstOrderCornersAndNoiseBandPass)
{
    for (double rate : {44100.0, 96000.0}) {
        const float r = static_cast<float>(rate);
        struct Row
        {
            const char* name;
            BbdFirstOrderSection section;
            double cornerHz;
        };
        // The high-pass argument is 2 x rate x time constant: 0.02226 / 2 = 0.01113 s gives 1 / (2
        // pi x 0.01113) = 14.3 Hz. The low-pass argument is the tangent of pi x corner / rate,
        // with 22726.28 = pi x 7234.
        const Row rows[] = {
            {"input high-pass", DesignBbdHighPass(r * 0.022259430959820747f), 14.3},
            {"input low-pass", DesignBbdLowPass(std::tan(22726.281f / r)), 7234.0},
            {"output high-pass", DesignBbdHighPass(r * 0.04390481114387512f), 7.25},
            {"output low-pass", DesignBbdLowPass(std::tan(12566.371f / r)), 4000.0},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.name << " at " << rate);
            BbdFirstOrderSection section = row.section;
            EXPECT_NEAR(ResponseDb([&](float x) { return section.Process(x); }, row.cornerHz, rate), -3.0103, 0.01);
        }
        SCOPED_TRACE(::testing::Message() << "noise band-pass at " << rate);
        // 67858.41 is 2 pi x 10800, so the peak lies at 10.8 kHz at either rate.
        const PoleCascade<2> bandPass = DesignBbdNoiseBandPass(static_cast<float>(67858.41 / rate), 0.32258067f);
        PoleCascade<2> section = bandPass;
        EXPECT_NEAR(ResponseDb([&](float x) { return section.Process(x); }, 10800.0, rate), 0.0, 0.01);
        section = bandPass;
        EXPECT_LT(ResponseDb([&](float x) { return section.Process(x); }, 2000.0, rate), -12.0);
    }
}

TEST(BbdFilters, PoleLowPassesMatchTheirPrototypes)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        PoleCascade<4> input = DesignBilinearLowPass<4>(kInputGain, kInputPoles, 59690.26207923889, rate);
        const PoleCascade<4> inputFresh = input;
        EXPECT_NEAR(ResponseDb([&](float x) { return input.Process(x); }, 0.0, rate), 20.0 * std::log10(kInputGain),
                    1e-4);
        // The measurement at DC has used the section's state; the fresh copy clears it.
        input = inputFresh;
        const double inputAt9500 = ResponseDb([&](float x) { return input.Process(x); }, 9500.0, rate);
        // 59690.26 is 2 pi x 9500, the frequency at which the transform is exact, so design and
        // prototype must agree here.
        EXPECT_NEAR(inputAt9500, PrototypeDb(kInputGain, kInputPoles, 59690.26207923889), 0.01);
        EXPECT_NEAR(inputAt9500, -3.0, 0.2);  // the 9.5 kHz corner

        PoleCascade<5> output = DesignBilinearLowPass<5>(kOutputGain, kOutputPoles, 62831.854820251465, rate);
        const PoleCascade<5> outputFresh = output;
        EXPECT_NEAR(ResponseDb([&](float x) { return output.Process(x); }, 0.0, rate),
                    20.0 * std::log10(kOutputGain), 1e-4);
        output = outputFresh;
        EXPECT_NEAR(ResponseDb([&](float x) { return output.Process(x); }, 10000.0, rate),
                    PrototypeDb(kOutputGain, kOutputPoles, 62831.854820251465), 0.01);
    }
}

TEST(BbdFilters, FourPoleCoefficientsByTheClosedForm)
{
    // a1 .. a4 of the bilinear 4-pole low-pass, written out term by term.
    const double rate = 48000.0;
    const double w = 59690.26207923889;
    const double g = w / std::tan(w / (2.0 * rate));
    const auto& A = kInputPoles;
    const double a0 = 1 + A[0] * g + A[1] * g * g + A[2] * g * g * g + A[3] * g * g * g * g;
    // Each A term comes from one power of g. For m = 1, (1 - z^-1)(1 + z^-1)^3 expands to 1, 2, 0,
    // -2, -1, the factors of A[0] g from a0 to a4.
    const double expected[5] = {
        1.0,
        (4 + 2 * A[0] * g - 2 * A[2] * g * g * g - 4 * A[3] * g * g * g * g) / a0,
        (6 - 2 * A[1] * g * g + 6 * A[3] * g * g * g * g) / a0,
        (4 - 2 * A[0] * g + 2 * A[2] * g * g * g - 4 * A[3] * g * g * g * g) / a0,
        (1 - A[0] * g + A[1] * g * g - A[2] * g * g * g + A[3] * g * g * g * g) / a0,
    };
    const PoleCascade<4> section = DesignBilinearLowPass<4>(kInputGain, kInputPoles, w, rate);
    const double binomial[5] = {1, 4, 6, 4, 1};
    for (size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            EXPECT_NEAR(section.a[k], expected[k], 1e-6 * std::fabs(expected[k]) + 1e-7);
        }
        // Rounding to float costs up to about 6e-8 of the value, so the relative limit of 1e-7
        // leaves little room for other errors.
        EXPECT_NEAR(section.b[k], kInputGain * binomial[k] / a0, 1e-7 * kInputGain * binomial[k] / a0);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
