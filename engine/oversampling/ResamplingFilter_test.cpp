/*
 * Checks the resampler in both directions against references computed independently of it: tabled
 * sizes, direct sums in double precision, measured tone levels and bit-for-bit comparisons between
 * block sizes. Signals mostly go through Convert, which cuts them into blocks, so the histories
 * the filter keeps between calls are exercised as well. Those histories live in the filter object,
 * so consecutive Convert calls in one direction continue one signal, while up and down keep
 * separate state and may share a filter. MeasureTone builds on Convert, Cosine and ToneAmplitude
 * to turn a frequency into a gain, and kTableRows drives the tests of the built-in tables.
 */
#include "engine/oversampling/ResamplingFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/framework/FakeModule_test.h"
#include "engine/tables/ResamplerFactors.h"
#include "engine/tables/ResamplerFirKernels.h"

namespace Vellmar::dsp {
namespace {

enum class Direction { Up, Down };

// Runs input through the filter in blocks of at most blockSize lower-rate samples.
std::vector<float> Convert(ResamplingFilter& filter, Direction direction, const std::vector<float>& input,
                       std::uint32_t blockSize) {
    const std::uint32_t factor = filter.GetFactor();
    // Both directions are paced in lower-rate samples. Going down, the integer division drops an
    // incomplete last group: 10 samples at factor 4 give 2 outputs and the last 2 inputs are not
    // read.
    const std::size_t lowCount = direction == Direction::Up ? input.size() : input.size() / factor;
    std::vector<float> output(direction == Direction::Up ? input.size() * factor : lowCount);
    for (std::size_t done = 0; done < lowCount;) {
        // The last block may be shorter: 97 samples in blocks of 60 run as 60 and 37. blockSize
        // must be at least 1, otherwise n is 0 and done never advances.
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(blockSize, lowCount - done));
        // Only the higher-rate side's offset is scaled by the factor; n counts lower-rate samples
        // in both calls.
        const bool ok = direction == Direction::Up
                            ? filter.Upsample(input.data() + done, output.data() + done * factor, n)
                            : filter.Downsample(input.data() + done * factor, output.data() + done, n);
        // A fatal ASSERT cannot be used in a function that returns a value. After a refusal the
        // loop goes on, and that block's output keeps its initial zeros.
        EXPECT_TRUE(ok);
        done += n;
    }
    return output;
}

// Amplitude of the component at cyclesPerSample in samples [begin, end) of x (coherent sampling).
double ToneAmplitude(const std::vector<float>& x, std::size_t begin, std::size_t end, double cyclesPerSample) {
    // Correlates the samples with a phasor turning backwards at the tone's frequency, which brings
    // the tone to a constant that adds up while others average out. That cancellation needs a
    // whole number of cycles in the window. The phasor starts at 1 at begin, not at sample 0,
    // which only turns the sum's phase and leaves its magnitude alone.
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * cyclesPerSample);
    std::complex<double> rotor = 1.0;
    std::complex<double> sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(x[i]) * rotor;
        rotor *= step;
    }
    // A real cosine of amplitude A splits into A/2 at the positive and A/2 at the negative
    // frequency, hence the doubling. At 0 and at 0.5 the two coincide, so the sum already holds
    // the full level.
    const bool real = cyclesPerSample == 0.0 || cyclesPerSample == 0.5;
    return (real ? 1.0 : 2.0) * std::abs(sum) / static_cast<double>(end - begin);
}

// For amplitude ratios: 0.5 gives about -6.02 dB. A level of exactly 0 gives minus infinity, which
// still satisfies an upper limit.
double ToDb(double gain) { return 20.0 * std::log10(gain); }

// The phase is computed from the index each time rather than accumulated, so rounding does not
// build up over long signals.
std::vector<float> Cosine(std::size_t count, double cyclesPerSample) {
    std::vector<float> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(i)));
    }
    return x;
}

// Frequencies are in units of the lower rate; k / kAnalysis of them is coherent over the analysis.
constexpr std::size_t kSettle = 200;
constexpr std::size_t kAnalysis = 8000;
// Serves both as the block size and as the block limit given to FIR filters, so full blocks run
// exactly at the limit.
constexpr std::uint32_t kFilterBlock = 64;

// Linear levels; they can be read as gains because the test cosine has amplitude 1.
struct ToneResult {
    double wantedGain;    // at the tone's own frequency (down: where it lands at the lower rate)
    double largestImage;  // up: strongest image at m +- f; 0 for down
};

// Up: a lower-rate cosine at f interpolated; down: a higher-rate cosine at f (below factor / 2)
// decimated, its level read where it lands (f folded into 0 .. 0.5).
ToneResult MeasureTone(ResamplingFilter& filter, Direction direction, double f) {
    const double factor = filter.GetFactor();
    const std::size_t lowCount = kSettle + kAnalysis;
    if (direction == Direction::Up) {
        const std::vector<float> out = Convert(filter, direction, Cosine(lowCount, f), kFilterBlock);
        // The settling time is given in lower-rate samples, so it is scaled here: at factor 4 the
        // window starts at output 800 of 32800.
        const std::size_t begin = kSettle * filter.GetFactor();
        ToneResult result{ToneAmplitude(out, begin, out.size(), f / factor), 0.0};
        // Zero-stuffing repeats the spectrum around every multiple m of the lower rate. At factor
        // 4 a tone at 0.1 has images at 0.9, 1.1 and 1.9.
        for (int m = 1; m <= static_cast<int>(factor) / 2; ++m) {
            for (double image : {m - f, m + f}) {
                // Images beyond half the higher rate fold back onto ones already measured: at
                // factor 4, 2.1 appears at 1.9.
                if (image < factor / 2) {
                    result.largestImage =
                        std::max(result.largestImage, ToneAmplitude(out, begin, out.size(), image / factor));
                }
            }
        }
        return result;
    }
    const std::vector<float> out =
        Convert(filter, direction, Cosine(lowCount * filter.GetFactor(), f / factor), kFilterBlock);
    // The distance to the nearest multiple of the lower rate is where decimation puts the tone:
    // 0.7 lands at 0.3 and 15.95 at 0.05. std::round takes 0.5 up to 1, so 0.5 stays exactly 0.5,
    // as ToneAmplitude's comparison needs.
    const double landed = std::abs(f - std::round(f));
    return {ToneAmplitude(out, kSettle, out.size(), landed), 0.0};
}

// Table figures per factor: IIR latency, FIR kernel length.
struct TableRow {
    int factor;
    int iirLatency;
    std::uint32_t firTaps;
};
// Each kernel has 48 R + 1 taps, so its latency (T - 1) / R is 48 at every factor and its middle
// tap has index 24 R. Other tests rely on both figures.
constexpr TableRow kTableRows[] = {{2, 4, 97}, {4, 5, 193}, {6, 5, 289}, {8, 5, 385}, {16, 5, 769}, {32, 5, 1537}};

TEST(ResamplingFilter, BuiltInFiltersHaveTheirTabledLatencyAndSize) {
    for (const TableRow& row : kTableRows) {
        SCOPED_TRACE(row.factor);
        // A block limit of 0 is enough here, because only the FIR kind is bound by it.
        const ResamplingFilter iir(row.factor, ResamplerKind::Iir, 0);
        EXPECT_EQ(iir.GetKind(), ResamplerKind::Iir);
        EXPECT_EQ(iir.GetFactor(), static_cast<std::uint32_t>(row.factor));
        EXPECT_EQ(iir.GetLatency(), row.iirLatency);
        EXPECT_EQ(iir.GetSectionCount(), 8u);

        const ResamplingFilter fir(row.factor, ResamplerKind::Fir, kFilterBlock);
        EXPECT_EQ(fir.GetKind(), ResamplerKind::Fir);
        EXPECT_EQ(fir.GetLatency(), 48);
        EXPECT_EQ(fir.GetFir().GetFactor(), static_cast<std::uint32_t>(row.factor));
        // The reversed kernel is padded to whole groups of four: 97 taps take 100 floats, 193 take
        // 196.
        EXPECT_EQ(fir.GetFir().GetReversedKernel().size(), (row.firTaps + 3) / 4 * 4);
        EXPECT_EQ(fir.GetFir().GetMaxBlock(), kFilterBlock);
    }
}

TEST(ResamplingFilter, FactorsOutsideTheTablesAreLimitedOrFallBack) {
    EXPECT_EQ(ResamplingFilter(40, ResamplerKind::Fir, kFilterBlock).GetFactor(), 32u);
    EXPECT_EQ(ResamplingFilter(40, ResamplerKind::Iir, 0).GetFactor(), 32u);
    EXPECT_EQ(ResamplingFilter(0, ResamplerKind::Fir, kFilterBlock).GetFactor(), 1u);
    // The limit has to act on the signed value: -3 converted to unsigned first would be huge and
    // end up as 32.
    EXPECT_EQ(ResamplingFilter(-3, ResamplerKind::Iir, 0).GetFactor(), 1u);

    const std::vector<float> input{0.5f, -1.0f, 0.25f, 2.0f};

    // Factor 3 has no kernel: zero-stuffing with gain 3, latency 0; decimation picks.
    ResamplingFilter fir(3, ResamplerKind::Fir, 8);
    EXPECT_EQ(fir.GetLatency(), 0);
    EXPECT_EQ(Convert(fir, Direction::Up, input, 8),
              (std::vector<float>{1.5f, 0, 0, -3.0f, 0, 0, 0.75f, 0, 0, 6.0f, 0, 0}));
    const std::vector<float> highRate{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Convert(fir, Direction::Down, highRate, 8), (std::vector<float>{1, 4, 7}));

    // Factor 3 has no IIR set: silence, latency 0.
    ResamplingFilter iir(3, ResamplerKind::Iir, 0);
    EXPECT_EQ(iir.GetLatency(), 0);
    EXPECT_EQ(Convert(iir, Direction::Up, input, 8), std::vector<float>(12, 0.0f));
    EXPECT_EQ(Convert(iir, Direction::Down, highRate, 8), std::vector<float>(3, 0.0f));
}

struct LayoutCase {
    std::uint32_t taps;
    std::uint32_t factor;
    std::uint32_t paddedLength;
    std::uint32_t groups;
    std::uint32_t reversedLength;
};

TEST(PolyphaseFir, SetupSplitsTheKernelIntoReversedGroupsPerPhase) {
    // 97 taps at factor 2 pad to 98, so 49 positions per phase, which need 13 groups, while the
    // reversed kernel takes 100 floats. One tap at factor 5 is raised to 4 and then to 5, giving
    // one position per phase but still a full group. 64 taps at factor 4 fit without padding.
    const LayoutCase cases[] = {{3, 2, 4, 1, 4}, {64, 4, 64, 4, 64}, {97, 2, 98, 13, 100}, {1, 5, 5, 1, 4}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.taps << " taps, factor " << c.factor);
        std::vector<float> kernel(c.taps);
        for (std::uint32_t j = 0; j < c.taps; ++j) {
            // Distinct non-zero values make a misplaced tap visible and tell taps apart from zero
            // padding.
            kernel[j] = static_cast<float>(j + 1);
        }
        PolyphaseFir fir;
        fir.Setup(kernel, c.factor, 16);
        EXPECT_EQ(fir.GetPaddedLength(), c.paddedLength);
        EXPECT_EQ(fir.GetGroupCount(), c.groups);

        // Phase p, position m holds h[m L + p]; slot s of group q holds position 4 q + 3 - s.
        for (std::uint32_t p = 0; p < c.factor; ++p) {
            const std::span<const float> phase = fir.GetPhase(p);
            ASSERT_EQ(phase.size(), 4 * c.groups);
            for (std::uint32_t slot = 0; slot < phase.size(); ++slot) {
                // Positions run backwards inside a group while the groups run forwards: slots 0 to
                // 3 hold positions 3, 2, 1, 0, and slot 5 holds 4 + 3 - 1 = 6.
                const std::uint32_t m = slot / 4 * 4 + 3 - slot % 4;
                const std::uint32_t tap = m * c.factor + p;
                EXPECT_EQ(phase[slot], tap < c.taps ? kernel[tap] : 0.0f) << "phase " << p << " slot " << slot;
            }
        }
        const std::span<const float> reversed = fir.GetReversedKernel();
        ASSERT_EQ(reversed.size(), c.reversedLength);
        for (std::uint32_t k = 0; k < reversed.size(); ++k) {
            // Right alignment puts h[0] in the last entry, with any padding in front: for 3 taps
            // in 4 entries, entry 0 is the zero and entry 3 is h[0].
            const std::uint32_t fromEnd = c.reversedLength - 1 - k;
            EXPECT_EQ(reversed[k], fromEnd < c.taps ? kernel[fromEnd] : 0.0f) << "entry " << k;
        }
    }

    // The smallest case spelled out: phase 0 holds h0 and h2, phase 1 h1, one leading zero.
    PolyphaseFir small;
    // The kernel is a temporary that is gone after this statement, so the checks below also need
    // Setup to have kept its own copy.
    small.Setup(std::vector<float>{1, 2, 3}, 2, 4);
    EXPECT_EQ(std::vector<float>(small.GetPhase(0).begin(), small.GetPhase(0).end()), (std::vector<float>{0, 0, 3, 1}));
    EXPECT_EQ(std::vector<float>(small.GetPhase(1).begin(), small.GetPhase(1).end()), (std::vector<float>{0, 0, 0, 2}));
    EXPECT_EQ(std::vector<float>(small.GetReversedKernel().begin(), small.GetReversedKernel().end()),
              (std::vector<float>{0, 3, 2, 1}));
}

// Direct forms: up y[R i + j] = R sum_m h[m R + j] x[i - m]; down y[i] = sum_j h[j] x[R i - j].
std::vector<double> DirectUp(const std::vector<float>& h, std::uint32_t factor, const std::vector<float>& x) {
    // Starts at the first tap that meets a real input rather than a stuffed zero and steps by the
    // factor: at factor 2, output 5 uses taps 1, 3 and 5 on x[2], x[1] and x[0]. Stopping at tap
    // <= out treats everything before the signal as zero, so the filter compared with it must
    // start with a cleared history.
    std::vector<double> y(x.size() * factor, 0.0);
    for (std::size_t out = 0; out < y.size(); ++out) {
        for (std::size_t tap = out % factor; tap < h.size() && tap <= out; tap += factor) {
            y[out] += factor * static_cast<double>(h[tap]) * x[(out - tap) / factor];
        }
    }
    return y;
}

std::vector<double> DirectDown(const std::vector<float>& h, std::uint32_t factor, const std::vector<float>& x) {
    // The newest input used for output i is the first of its group: at factor 3, output 1 reads
    // x[3] back to x[0]. As in DirectUp, inputs before the start count as zero.
    std::vector<double> y(x.size() / factor, 0.0);
    for (std::size_t i = 0; i < y.size(); ++i) {
        for (std::size_t j = 0; j < h.size() && j <= i * factor; ++j) {
            y[i] += static_cast<double>(h[j]) * x[i * factor - j];
        }
    }
    return y;
}

TEST(ResamplingFilter, FirConversionEqualsTheDirectFormAcrossBlocks) {
    struct Case {
        std::uint32_t taps, factor, blockSize;
    };
    // Blocks of 24 or more take the wide interpolation path (phase pairs, an odd phase left over);
    // 48 or more, and 24 or more decimated by 4, the widest paths where the processor has them.
    const Case cases[] = {{3, 2, 1},   {37, 3, 7},  {5, 1, 3},    {64, 4, 16},  {97, 2, 5},
                          {13, 32, 2}, {97, 2, 40}, {37, 3, 33},  {97, 2, 60}, {193, 4, 53}, {37, 3, 50}};
    // A fixed seed keeps kernels and signals the same from run to run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.taps << " taps, factor " << c.factor << ", blocks of " << c.blockSize);
        std::vector<float> kernel(c.taps);
        for (float& tap : kernel) {
            tap = uniform(random);
        }
        ResamplingFilter filter;
        ASSERT_TRUE(filter.SetFirKernel(kernel, static_cast<int>(c.factor), c.blockSize));
        // The division rounds down: 64 taps at factor 4 give 15, and 13 taps at factor 32 give 0.
        EXPECT_EQ(filter.GetLatency(), static_cast<int>((c.taps - 1) / c.factor));

        // 97 is a multiple of none of the block sizes above 1 except itself, so runs end in a
        // shorter block. With blocks of 40 the last holds 17, below the 24 of the wide path, and
        // must continue from the history the wide path left.
        std::vector<float> low(97);
        for (float& v : low) {
            v = uniform(random);
        }
        const std::vector<float> up = Convert(filter, Direction::Up, low, c.blockSize);
        const std::vector<double> upExpected = DirectUp(kernel, c.factor, low);
        for (std::size_t i = 0; i < up.size(); ++i) {
            // The allowance grows with the number of terms and with the gain of L applied to them:
            // 97 taps at factor 2 allow about 0.0039. The downward check has no such gain and so
            // leaves the factor out.
            ASSERT_NEAR(up[i], upExpected[i], 2e-5 * c.factor * c.taps) << "up output " << i;
        }

        std::vector<float> high(low.size() * c.factor);
        for (float& v : high) {
            v = uniform(random);
        }
        // The same filter can be used without clearing because decimation has its own history,
        // still zero after the upward run, as DirectDown assumes.
        const std::vector<float> down = Convert(filter, Direction::Down, high, c.blockSize);
        const std::vector<double> downExpected = DirectDown(kernel, c.factor, high);
        for (std::size_t i = 0; i < down.size(); ++i) {
            ASSERT_NEAR(down[i], downExpected[i], 2e-5 * c.taps) << "down output " << i;
        }
    }
}

// The wide, the four-at-a-time and the single-output decimation paths, and the wide and the
// four-at-a-time interpolation paths, form every sum alike: block sizes change no bit.
TEST(ResamplingFilter, FirBuiltInOutputsDoNotDependOnTheBlockSize) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (int factor : {2, 4}) {
        // 240 is a multiple of 48, 24, 12 and 4, so each run consists of full blocks only.
        std::vector<float> low(240);
        std::vector<float> high(low.size() * factor);
        for (float& v : low) {
            v = uniform(random);
        }
        for (float& v : high) {
            v = uniform(random);
        }
        ResamplingFilter whole(factor, ResamplerKind::Fir, 48);
        const std::vector<float> up = Convert(whole, Direction::Up, low, 48);
        const std::vector<float> down = Convert(whole, Direction::Down, high, 48);
        for (std::uint32_t blockSize : {24u, 12u, 4u}) {
            SCOPED_TRACE(::testing::Message() << "factor " << factor << ", blocks of " << blockSize);
            // The block limit stays at 48 as for the reference, so only the size of the calls
            // differs.
            ResamplingFilter split(factor, ResamplerKind::Fir, 48);
            EXPECT_EQ(Convert(split, Direction::Up, low, blockSize), up);
            EXPECT_EQ(Convert(split, Direction::Down, high, blockSize), down);
        }
        ResamplingFilter single(factor, ResamplerKind::Fir, 48);
        // Exact equality is demanded of single-output calls in this direction only; interpolation
        // is compared down to blocks of 4.
        EXPECT_EQ(Convert(single, Direction::Down, high, 1), down);
    }
}

TEST(ResamplingFilter, FirImpulseGivesTheScaledKernelPeakingAtHalfTheLatency) {
    for (const TableRow& row : kTableRows) {
        SCOPED_TRACE(row.factor);
        ResamplingFilter filter(row.factor, ResamplerKind::Fir, 16);
        // 60 inputs give 60 R outputs, enough for the 48 R + 1 taps and a further 12 R - 1 that
        // must be zero.
        std::vector<float> impulse(60, 0.0f);
        impulse[0] = 1.0f;
        const std::vector<float> out = Convert(filter, Direction::Up, impulse, 16);
        const std::span<const float> kernel = ResamplerFirKernels.Find(row.factor).value();
        for (std::size_t k = 0; k < out.size(); ++k) {
            // At most one product in each output is non-zero, so there is no summing error and the
            // comparison can be exact.
            ASSERT_EQ(out[k], k < kernel.size() ? row.factor * kernel[k] : 0.0f) << "output " << k;
        }
        const auto peak = std::max_element(out.begin(), out.end()) - out.begin();
        EXPECT_EQ(peak, 24 * row.factor);
        // One pass delays by 24 lower-rate samples, half the reported 48: at factor 2 the peak is
        // at output 48, and 2 * 48 = 48 * 2.
        EXPECT_EQ(2 * peak, filter.GetLatency() * row.factor);
    }
}

TEST(ResamplingFilter, DecimationKeepsTheFilteredFirstSampleOfEachGroup) {
    // Down of an impulse at the group start reads the filtered signal at R i, which up (of an
    // impulse, scaled back by R) gives at every sample.
    for (ResamplerKind kind : {ResamplerKind::Fir, ResamplerKind::Iir}) {
        for (int factor : {2, 4, 32}) {
            SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", factor " << factor);
            ResamplingFilter up(factor, kind, 16);
            ResamplingFilter down(factor, kind, 16);
            std::vector<float> impulse(80, 0.0f);
            impulse[0] = 1.0f;
            const std::vector<float> upOut = Convert(up, Direction::Up, impulse, 16);
            std::vector<float> highImpulse(80 * static_cast<std::size_t>(factor), 0.0f);
            highImpulse[0] = 1.0f;
            const std::vector<float> downOut = Convert(down, Direction::Down, highImpulse, 16);
            double largest = 0.0;
            for (float v : downOut) {
                largest = std::max(largest, std::abs(static_cast<double>(v)));
            }
            for (std::size_t i = 0; i < downOut.size(); ++i) {
                // Upsampling carries a gain of R that decimation lacks, hence the division. The
                // tolerance follows the largest response value, since an impulse through a narrow
                // filter at factor 32 gives small numbers.
                ASSERT_NEAR(downOut[i], upOut[i * factor] / factor, 1e-5 * largest) << "output " << i;
            }
        }
    }
}

TEST(ResamplingFilter, ConstantInputSettlesToTheDcGain) {
    for (const TableRow& row : kTableRows) {
        for (ResamplerKind kind : {ResamplerKind::Fir, ResamplerKind::Iir}) {
            SCOPED_TRACE(::testing::Message() << "factor " << row.factor << ", kind " << static_cast<int>(kind));
            ResamplingFilter filter(row.factor, kind, kFilterBlock);
            // 400 lower-rate samples far outlast the FIR history of about 48, so the last group of
            // outputs is fully settled.
            const std::vector<float> up = Convert(filter, Direction::Up, std::vector<float>(400, 1.0f), kFilterBlock);
            const std::vector<float> down =
                Convert(filter, Direction::Down, std::vector<float>(400 * static_cast<std::size_t>(row.factor), 1.0f), kFilterBlock);
            if (kind == ResamplerKind::Iir) {
                // Unit gain, up to single-precision rounding in sections with poles near z = 1.
                EXPECT_NEAR(down.back(), 1.0f, 2e-4);
                for (int p = 0; p < row.factor; ++p) {
                    // The last R outputs cover every phase once, so a level error confined to one
                    // phase is caught.
                    EXPECT_NEAR(up[up.size() - row.factor + p], 1.0f, 2e-4) << "phase " << p;
                }
                continue;
            }
            // Every phase of the kernel sums to about 1 / R; the whole kernel to 0.99967.
            EXPECT_NEAR(down.back(), 0.99967f, 5e-5);
            // Phase p settles to R times the sum of its own taps, so the phases differ slightly,
            // and their mean is the whole kernel's sum.
            const double low = row.factor == 2 ? 0.9996 : 0.9975;
            const double high = row.factor == 2 ? 0.9998 : 1.0025;
            for (int p = 0; p < row.factor; ++p) {
                EXPECT_GE(up[up.size() - row.factor + p], low) << "phase " << p;
                EXPECT_LE(up[up.size() - row.factor + p], high) << "phase " << p;
            }
        }
    }
}

TEST(ResamplingFilter, FirPassbandTransitionAndStopbandMeetTheKernelFigures) {
    struct Band {
        double f;
        double expectedDb;
        double toleranceDb;
    };
    // Flat within 0.0003 (the ripple peaks at 0.00033) up to 0.4, -0.1 dB at 0.44, -6.2 dB at 0.474.
    const double flatDb = ToDb(1.00035);
    const Band bands[] = {{0.1, 0.0, flatDb}, {0.25, 0.0, flatDb}, {0.4, 0.0, flatDb}, {0.44, -0.1, 0.05}, {0.474, -6.2, 0.05}};
    for (const TableRow& row : kTableRows) {
        SCOPED_TRACE(row.factor);
        for (Direction direction : {Direction::Up, Direction::Down}) {
            SCOPED_TRACE(direction == Direction::Up ? "up" : "down");
            for (const Band& band : bands) {
                SCOPED_TRACE(band.f);
                ResamplingFilter filter(row.factor, ResamplerKind::Fir, kFilterBlock);
                EXPECT_NEAR(ToDb(MeasureTone(filter, direction, band.f).wantedGain), band.expectedDb, band.toleranceDb);
            }
        }

        // Down: -25 dB at 0.5; at least 69 dB down from 0.52 and about 82 dB beyond.
        const std::pair<double, double> downStops[] = {{0.52, -69.0}, {0.53, -80.0}, {0.7, -80.0},
                                                       {row.factor / 2.0 - 0.05, -80.0}};
        // The last frequency depends on the factor and sits just under half the higher rate: 0.95
        // at factor 2, 15.95 at factor 32. It folds to 0.05, well inside the passband, where a
        // leak would be plainly heard as a wanted tone.
        for (const auto& [f, limitDb] : downStops) {
            SCOPED_TRACE(::testing::Message() << "down " << f);
            ResamplingFilter filter(row.factor, ResamplerKind::Fir, kFilterBlock);
            EXPECT_LE(ToDb(MeasureTone(filter, Direction::Down, f).wantedGain), limitDb);
        }
        ResamplingFilter atHalf(row.factor, ResamplerKind::Fir, kFilterBlock);
        // At 0.5 the decimated tone alternates in sign, and its reading depends on where the
        // samples fall on the wave. The kernel's delay of 24 lower-rate samples is 12 whole cycles
        // there, so they fall on the crests and show the true level.
        EXPECT_NEAR(ToDb(MeasureTone(atHalf, Direction::Down, 0.5).wantedGain), -25.0, 0.5);

        // Up: the images of a tone at f lie at m +- f.
        const std::pair<double, double> upStops[] = {{0.48, -69.0}, {0.47, -80.0}, {0.3, -80.0}, {0.05, -80.0}};
        // The nearest image decides the limit: a tone at 0.48 has one at 0.52, hence the same -69
        // dB as above, and a tone at 0.47 has one at 0.53.
        for (const auto& [f, limitDb] : upStops) {
            SCOPED_TRACE(::testing::Message() << "up " << f);
            ResamplingFilter filter(row.factor, ResamplerKind::Fir, kFilterBlock);
            EXPECT_LE(ToDb(MeasureTone(filter, Direction::Up, f).largestImage), limitDb);
        }
    }
}

TEST(ResamplingFilter, IirPathsStopAboveFiveNinthsOfTheLowerRate) {
    // The built-in sets' design: 100 dB down from 5/9 of the lower rate, nearly flat to 0.3.
    for (const TableRow& row : kTableRows) {
        SCOPED_TRACE(row.factor);
        for (Direction direction : {Direction::Up, Direction::Down}) {
            SCOPED_TRACE(direction == Direction::Up ? "up" : "down");
            ResamplingFilter pass(row.factor, ResamplerKind::Iir, 0);
            EXPECT_NEAR(MeasureTone(pass, direction, 0.1).wantedGain, 1.0, 1e-3);
        }
        // 5/9 is about 0.5556, so 0.56 probes just inside the stopband. A limit of -100 dB is an
        // amplitude of 0.00001.
        for (double f : {0.56, 0.8, row.factor / 2.0 - 0.05}) {
            SCOPED_TRACE(::testing::Message() << "down " << f);
            ResamplingFilter filter(row.factor, ResamplerKind::Iir, 0);
            EXPECT_LE(ToDb(MeasureTone(filter, Direction::Down, f).wantedGain), -100.0);
        }
        // These place the nearest image at 0.56 and 0.8, the same points as in the downward check.
        for (double f : {0.44, 0.2}) {
            SCOPED_TRACE(::testing::Message() << "up " << f);
            ResamplingFilter filter(row.factor, ResamplerKind::Iir, 0);
            EXPECT_LE(ToDb(MeasureTone(filter, Direction::Up, f).largestImage), -100.0);
        }
    }
}

// Equal seeds give equal signals; callers pass different seeds where they need unrelated ones.
std::vector<float> Noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(count);
    for (float& v : x) {
        v = uniform(random);
    }
    return x;
}

// Negative zero counts as zero, and an empty signal passes.
bool AllZero(const std::vector<float>& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return v == 0.0f; });
}

TEST(ResamplingFilter, ClearAfterAMoveLeavesOnlySilence) {
    for (ResamplerKind kind : {ResamplerKind::Fir, ResamplerKind::Iir}) {
        for (Direction direction : {Direction::Up, Direction::Down}) {
            SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind)
                                              << (direction == Direction::Up ? ", up" : ", down"));
            ResamplingFilter source(4, kind, 16);
            Convert(source, direction, Noise(64 * 4, 1), 16);
            // The target starts with another factor, and in the FIR case another kind, so the move
            // has to replace its whole configuration.
            ResamplingFilter target(2, ResamplerKind::Iir, 0);
            target = std::move(source);
            EXPECT_EQ(target.GetFactor(), 4u);
            EXPECT_EQ(target.GetKind(), kind);

            // The copy is taken before Clear and fed silence: its non-zero output proves that the
            // move brought the history along. Without this, the silence after Clear would prove
            // nothing.
            ResamplingFilter unmoved = target;
            EXPECT_FALSE(AllZero(Convert(unmoved, direction, std::vector<float>(64 * 4, 0.0f), 16)));
            target.Clear();
            EXPECT_TRUE(AllZero(Convert(target, direction, std::vector<float>(64 * 4, 0.0f), 16)));

            // The moved-from filter holds nothing and refuses to run.
            float in[8] = {};
            // The ones act as markers: a refused call must leave them, whereas filtering the zero
            // input would overwrite them with zeros.
            float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
            EXPECT_FALSE(source.Upsample(in, out, 1));
            EXPECT_FALSE(source.Downsample(in, out, 1));
            EXPECT_EQ(out[0], 1.0f);
        }
    }
}

TEST(ResamplingFilter, CopiesAndSelfMovesKeepTheHistory) {
    for (ResamplerKind kind : {ResamplerKind::Fir, ResamplerKind::Iir}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ResamplingFilter filter(2, kind, 16);
        Convert(filter, Direction::Up, Noise(40, 2), 16);
        // Taken before the self-move, the copy records the expected history. It also has to own
        // its tables and state, or running one filter would disturb the other's result.
        ResamplingFilter copy = filter;
        ResamplingFilter& alias = filter;
        // Through the reference, source and target are the same object; a move that emptied its
        // source afterwards would lose everything here.
        filter = std::move(alias);
        const std::vector<float> next = Noise(40, 3);
        EXPECT_EQ(Convert(filter, Direction::Up, next, 16), Convert(copy, Direction::Up, next, 16));
    }
}

using testing::AnyLineHas;

TEST(ResamplingFilter, BrokenLimitsAreRefusedWithoutWriting) {
    // Must exist before the refused calls below, whose messages are looked up at the end.
    testing::LogCapture capture;
    float in[64] = {};
    float out[64];
    std::fill(std::begin(out), std::end(out), 7.0f);

    ResamplingFilter fir(2, ResamplerKind::Fir, 8);
    EXPECT_FALSE(fir.Upsample(in, out, 9));
    EXPECT_FALSE(fir.Downsample(in, out, 9));
    EXPECT_TRUE(fir.Upsample(in, out, 8));
    // 8 inputs at factor 2 fill outputs 0 to 15, so this is the first element past the permitted
    // range.
    EXPECT_EQ(out[16], 7.0f);

    // 2 is no named enumerator, but the enum's fixed underlying type int makes the conversion well
    // defined.
    ResamplingFilter none(2, static_cast<ResamplerKind>(2), 8);
    EXPECT_FALSE(none.Upsample(in, out, 1));
    EXPECT_FALSE(none.Downsample(in, out, 1));
    ResamplingFilter empty;
    EXPECT_FALSE(empty.Upsample(in, out, 1));
    EXPECT_FALSE(empty.Downsample(in, out, 1));
    EXPECT_EQ(out[20], 7.0f);

    // Set-ups that would read past their data change nothing.
    EXPECT_FALSE(fir.SetFirKernel({}, 2, 8));
    EXPECT_FALSE(fir.SetFirKernel(IdentityFirKernel, 33, 8));
    EXPECT_FALSE(fir.SetFirKernel(IdentityFirKernel, 0, 8));
    // Still the built-in kernel's latency: a refused set-up must not leave the filter half
    // replaced.
    EXPECT_EQ(fir.GetLatency(), 48);
    IirCoefficientSet shortSet;
    shortSet.sections = 2;
    shortSet.b1 = {1.0f, 1.0f};
    // Each section takes two denominator values, so two sections need four and this set is one
    // short, although b1 is complete.
    shortSet.a = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(fir.SetupIir(shortSet));
    EXPECT_EQ(fir.GetKind(), ResamplerKind::Fir);
    EXPECT_TRUE(fir.Upsample(in, out, 8));

    // The text is checked only when the capture is active; the refusals themselves are tested
    // above in either case.
    if (capture.Active()) {
        EXPECT_TRUE(AnyLineHas(capture.lines, "ResamplingFilter::Upsample: 9 samples exceed the block limit of 8"));
        EXPECT_TRUE(AnyLineHas(capture.lines, "ResamplingFilter::Downsample: nothing loaded for kind 2"));
        EXPECT_TRUE(AnyLineHas(capture.lines, "ResamplingFilter::SetFirKernel: kernel of 1 taps for factor 33 refused"));
    }
}

TEST(ResamplingFilter, GivenIirSetIsUsedWithItsLatency) {
    // One section with b1 = a1 = a2 = 0 is 1 + z^-2; factor 2 and gain 0.5 stuff with gain 1.
    const float b1[] = {0.0f};
    const float a[] = {0.0f, 0.0f};
    const IirCoefficientSet set(0.5f, b1, a, 3, 1);
    ResamplingFilter filter(2, set);
    EXPECT_EQ(filter.GetKind(), ResamplerKind::Iir);
    EXPECT_EQ(filter.GetLatency(), 3);
    EXPECT_EQ(filter.GetSectionCount(), 1u);
    // The entering gain is R g = 2 * 0.5 = 1, so the stuffed signal is 2 followed by five zeros.
    // The section adds the input from two outputs earlier, which repeats the 2 at output 2.
    EXPECT_EQ(Convert(filter, Direction::Up, std::vector<float>{2.0f, 0.0f, 0.0f}, 4),
              (std::vector<float>{2.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace Vellmar::dsp
