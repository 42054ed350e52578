/*
 * Checks the spectrum analysis from sample input to displayed levels and axis tables. Samples go
 * into a real FIFO, a pull gathers them into overlapping frames, and the expectations read the
 * smoothed levels, their dB values and the frequency tables. Attribute setters such as the
 * averaging time or frequency range just store a value, so tests call SetSampleRate afterwards to
 * have it take effect. Many expected numbers follow from the defaults at 44100 Hz: a window of
 * 16384 samples, a hop of 8192 and bins 44100 / 16384 = 2.69 Hz wide.
 */
#include "duvezezorizido/src/widgets/spectrum/SpectrumAnalysis.h"

#include "basictools/stream/StreamDataBlock.h"
#include "basictools/stream/StreamFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// One analysed stream fed through a real FIFO and block.
struct AnalysedStream
{
    // The point count is set before the rate because SetSampleRate builds the axis from it. The
    // FIFO takes 262144 values, more than any single write here, so a test can queue several
    // frames and pull them at once.
    explicit AnalysedStream(float rate = 44100.0f, uint64_t points = 600) : fifo(1 << 18), block(fifo, rate)
    {
        analysis.GetStream(0).block = &block;
        analysis.SetDisplayPointCount(points);
        analysis.SetSampleRate(rate);
    }
    // The whole batch has to fit, since a short write would shift every later frame. ASSERT needs
    // a function returning void and leaves only this helper, so the calling test runs on after a
    // failure.
    void Write(const std::vector<float>& values) { ASSERT_EQ(fifo.Write(values.data(), values.size()), values.size()); }
    void WriteSine(double hz, float amplitude, size_t count)
    {
        // phaseSamples carries on from call to call, so a tone written in several pieces has no
        // jump in phase at the joins. A jump would spread energy into other bins and change the
        // measured peak.
        std::vector<float> values(count);
        for (size_t j = 0; j < count; ++j, ++phaseSamples)
            values[j] = amplitude * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(phaseSamples) /
                                                                static_cast<double>(block.Rate())));
        Write(values);
    }
    const std::vector<float>& Db() const { return analysis.GetStream(0).levelsDb; }
    // The first of equal maxima wins, so with every level at the floor this gives 0.
    size_t PeakPoint() const { return static_cast<size_t>(std::max_element(Db().begin(), Db().end()) - Db().begin()); }

    // Order matters: the block is built on the FIFO, and the analysis holds a pointer to the
    // block. Members are destroyed in reverse, so the analysis goes first and the FIFO last.
    StreamFifo fifo;
    StreamDataBlock block;
    SpectrumAnalysis analysis;
    uint64_t phaseSamples = 0;
};

TEST(SpectrumAnalysis, FillSpacedValuesSpacesLinearlyAndGeometrically)
{
    struct Row { float a, b; int spacing; std::vector<float> expected; };
    // Five values from 1 to 16 have the ratio 16^(1/4) = 2, and four from 10 to 10000 the ratio
    // 10. The last row asks for one value, so b = 7 is not reached.
    const Row rows[] = {
        {0.0f, 10.0f, 0, {0.0f, 2.5f, 5.0f, 7.5f, 10.0f}},
        {1.0f, 16.0f, 1, {1.0f, 2.0f, 4.0f, 8.0f, 16.0f}},
        {10.0f, 10000.0f, 2, {10.0f, 100.0f, 1000.0f, 10000.0f}},
        {3.0f, 7.0f, 0, {3.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spacing);
        // One extra slot holds -1 and must still hold it afterwards, which shows that nothing is
        // written past count.
        std::vector<float> out(row.expected.size() + 1, -1.0f);
        FillSpacedValues(row.a, row.b, row.spacing, out.data(), static_cast<unsigned>(row.expected.size()));
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_NEAR(out[i], row.expected[i], row.expected[i] * 1e-5f) << i;
        EXPECT_EQ(out.back(), -1.0f);
    }
}

TEST(SpectrumAnalysis, ApproximateLogarithmStaysCloseToLog10)
{
    // An error of 0.002 in the logarithm is about 0.23 of a point on a 500-point axis up to 22047
    // Hz, where a decade takes 499 / 4.343 = 115 points.
    for (const float x : {1.0f, 1.5f, 2.0f, 10.0f, 100.0f, 1000.0f, 22047.0f, 0.25f})
        EXPECT_NEAR(ApproximateLog10(x), std::log10(x), 2e-3f) << x;
}

TEST(SpectrumAnalysis, SymmetricHannWindowAndItsGain)
{
    AnalysedStream s;
    const std::vector<float>& w = s.analysis.GetWindow();
    ASSERT_EQ(w.size(), 16384u);
    EXPECT_NEAR(w.front(), 0.0f, 1e-6f);
    EXPECT_NEAR(w.back(), 0.0f, 1e-6f);
    EXPECT_NEAR(w[8191], 1.0f, 1e-6f);
    EXPECT_NEAR(w[4095], 0.5f, 1e-3f);
    // The gain is N over the sum of the window. A symmetric Hann window sums to (N - 1) / 2 =
    // 8191.5, which gives about 2.0001.
    EXPECT_NEAR(s.analysis.GetWindowGain(), 16384.0f / 8191.5f, 1e-3f);
}

TEST(SpectrumAnalysis, DefaultFramesCompleteEvery8192SamplesAt44100)
{
    AnalysedStream s;
    EXPECT_EQ(s.analysis.GetFFTSize(), 16384u);
    EXPECT_EQ(s.analysis.GetHopSize(), 8192u);
    // One sample short of a frame. The partial frame is kept between pulls, so a single further
    // sample completes it; after that the overlap supplies half of each frame and 8192 new samples
    // are enough.
    s.WriteSine(1000.0, 0.5f, 16383);
    EXPECT_FALSE(s.analysis.PullStreams());
    s.WriteSine(1000.0, 0.5f, 1);
    EXPECT_TRUE(s.analysis.PullStreams());
    s.WriteSine(1000.0, 0.5f, 8191);
    EXPECT_FALSE(s.analysis.PullStreams());
    s.WriteSine(1000.0, 0.5f, 1);
    EXPECT_TRUE(s.analysis.PullStreams());
}

TEST(SpectrumAnalysis, WindowFollowingTheRateScalesItByPowersOfTwo)
{
    // The window doubles with each full doubling of 44100 Hz: 96000 / 44100 = 2.18 gives a factor
    // of 2, and 192000 gives 4. A lower rate does not shrink it, so 22050 Hz keeps 16384.
    const struct { float rate; uint64_t n; } rows[] = {
        {44100.0f, 16384}, {48000.0f, 16384}, {88200.0f, 32768}, {96000.0f, 32768}, {192000.0f, 65536}, {22050.0f, 16384}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rate);
        SpectrumAnalysis analysis;
        analysis.SetWindowFollowsSampleRate(true);
        analysis.SetSampleRate(row.rate);
        EXPECT_EQ(analysis.GetFFTSize(), row.n);
    }
}

TEST(SpectrumAnalysis, BinCentredSineReadsItsAmplitudeInDbAtTheCoveringPoint)
{
    for (const float amplitude : {1.0f, 0.5f}) {
        SCOPED_TRACE(amplitude);
        AnalysedStream s;
        const float bw = s.analysis.GetBinWidth();
        // A tone exactly on a bin loses nothing to the Hann window's shape between bins, so its
        // amplitude can be read directly: 1.0 as 0 dB and 0.5 as -6.02 dB.
        const double hz = 93.0 * bw; // about 250 Hz, on bin 93
        // One full frame and eight hops make nine frames, enough for the smoothing to settle well
        // within the 0.05 dB allowed.
        s.WriteSine(hz, amplitude, 16384 + 8192 * 8);
        ASSERT_TRUE(s.analysis.PullStreams());
        EXPECT_TRUE(s.analysis.GetStream(0).hasData);
        const size_t peak = s.PeakPoint();
        // Point p covers the band from e[p] to e[p + 1], hence one more edge than points. One bin
        // of slack is allowed on either side.
        const std::vector<float>& e = s.analysis.GetBandEdges();
        EXPECT_LE(e[peak], hz + bw);
        EXPECT_GE(e[peak + 1], hz - bw);
        EXPECT_NEAR(s.Db()[peak], 20.0f * std::log10(amplitude), 0.05f);
        // Far from the tone the window's side lobes are far down.
        EXPECT_LT(s.Db()[s.Db().size() - 10], -90.0f);
    }
}

TEST(SpectrumAnalysis, LevelsFollowASineBySmoothingStepsOfAlpha)
{
    AnalysedStream s;
    s.analysis.SetAveragingTimeMs(1000.0f);
    s.analysis.SetSampleRate(44100.0f);
    const float hopMs = 8192.0f * 1000.0f / 44100.0f;
    // The hop lasts 185.76 ms, so alpha = 1 - exp(-2.2 * 0.18576) = 0.335. Starting from 0, a tone
    // of amplitude 1 brings the level to 0.335 after one frame and to 0.335 + 0.665 * 0.335 =
    // 0.558 after two.
    const float alpha = 1.0f - std::exp(-2.2f / (1000.0f / hopMs));
    EXPECT_NEAR(s.analysis.GetSmoothing(), alpha, 1e-6f);
    s.WriteSine(93.0 * s.analysis.GetBinWidth(), 1.0f, 16384);
    ASSERT_TRUE(s.analysis.PullStreams());
    const size_t peak = s.PeakPoint();
    EXPECT_NEAR(s.analysis.GetStream(0).levels[peak], alpha, 0.01f * alpha);
    s.WriteSine(93.0 * s.analysis.GetBinWidth(), 1.0f, 8192);
    ASSERT_TRUE(s.analysis.PullStreams());
    EXPECT_NEAR(s.analysis.GetStream(0).levels[peak], alpha + (1.0f - alpha) * alpha, 0.01f * alpha);
}

TEST(SpectrumAnalysis, SilenceDecaysEachHopUntilEveryLevelIsHiddenAtTheFloor)
{
    AnalysedStream s;
    s.WriteSine(1000.0, 1.0f, 16384 + 8192);
    ASSERT_TRUE(s.analysis.PullStreams());
    const size_t peak = s.PeakPoint();
    const float alpha = s.analysis.GetSmoothing();
    // The first frame of zeros still holds half the tone; the next is silent.
    s.Write(std::vector<float>(16384, 0.0f));
    ASSERT_TRUE(s.analysis.PullStreams());
    const float before = s.analysis.GetStream(0).levels[peak];
    s.Write(std::vector<float>(8192, 0.0f));
    ASSERT_TRUE(s.analysis.PullStreams());
    // A silent frame only scales the linear level. With the default 70 ms, 1 - alpha is about
    // 0.0029, a drop of some 50.7 dB per hop. The tone need not sit on a bin here, as just the
    // ratio is compared.
    EXPECT_FLOAT_EQ(s.analysis.GetStream(0).levels[peak], before * (1.0f - alpha));
    EXPECT_TRUE(s.analysis.GetStream(0).hasData);
    bool sawAudible = true;
    // hasData drops only once no level is left above the floor. The limit of 200 hops keeps a
    // decay that never ends from hanging the test.
    for (int hop = 0; hop < 200 && sawAudible; ++hop) {
        s.Write(std::vector<float>(8192, 0.0f));
        ASSERT_TRUE(s.analysis.PullStreams());
        sawAudible = s.analysis.GetStream(0).hasData;
    }
    EXPECT_FALSE(sawAudible);
    EXPECT_TRUE(std::all_of(s.Db().begin(), s.Db().end(), [](float d) { return d == SpectrumAnalysis::kFloorDb; }));
}

// A frame holding a sample that is infinite or no number decays as a
// silent one; the levels stay finite and follow the tone again after it.
TEST(SpectrumAnalysis, AFrameWithANonFiniteSampleCountsAsSilent)
{
    const float rows[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (const float bad : rows) {
        SCOPED_TRACE(bad);
        AnalysedStream s;
        const double hz = 93.0 * s.analysis.GetBinWidth();
        s.WriteSine(hz, 1.0f, 16384 + 8192);
        ASSERT_TRUE(s.analysis.PullStreams());
        const size_t peak = s.PeakPoint();
        const float alpha = s.analysis.GetSmoothing();
        const float before = s.analysis.GetStream(0).levels[peak];
        // The hop is built by hand to place the bad sample, advancing phaseSamples so that the
        // tone written afterwards still joins up.
        std::vector<float> hop(8192);
        for (size_t j = 0; j < hop.size(); ++j, ++s.phaseSamples)
            hop[j] = static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(s.phaseSamples) /
                                                 static_cast<double>(s.block.Rate())));
        // With a hop of half a window, this sample sits at 8192 + 4000 in the coming frame and at
        // 4000 in the one after, so exactly two frames decay. If it entered the recursive
        // smoothing, a NaN would stay in the levels for good.
        hop[4000] = bad;
        s.Write(hop);
        ASSERT_TRUE(s.analysis.PullStreams());
        EXPECT_FLOAT_EQ(s.analysis.GetStream(0).levels[peak], before * (1.0f - alpha));
        // The sample stays in the next frame's overlap, then is gone.
        s.WriteSine(hz, 1.0f, 8192);
        ASSERT_TRUE(s.analysis.PullStreams());
        EXPECT_FLOAT_EQ(s.analysis.GetStream(0).levels[peak], before * (1.0f - alpha) * (1.0f - alpha));
        s.WriteSine(hz, 1.0f, 8192);
        ASSERT_TRUE(s.analysis.PullStreams());
        // This frame holds two clean hops, so the level must rise again.
        EXPECT_GT(s.analysis.GetStream(0).levels[peak], before * (1.0f - alpha) * (1.0f - alpha));
        const auto finite = [](const std::vector<float>& values) {
            return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
        };
        EXPECT_TRUE(finite(s.analysis.GetStream(0).levels));
        EXPECT_TRUE(finite(s.Db()));
    }
}

TEST(SpectrumAnalysis, ZerosOnlyNeverSetHasData)
{
    AnalysedStream s;
    // These samples complete five frames, so the pull reports true: its result tells of finished
    // frames, not of audible ones.
    s.Write(std::vector<float>(16384 * 3, 0.0f));
    EXPECT_TRUE(s.analysis.PullStreams());
    EXPECT_FALSE(s.analysis.GetStream(0).hasData);
    EXPECT_EQ(*std::max_element(s.Db().begin(), s.Db().end()), SpectrumAnalysis::kFloorDb);
}

TEST(SpectrumAnalysis, HiddenStreamConsumesFramesWithoutAnalysis)
{
    AnalysedStream s;
    s.analysis.GetStream(0).displayed = false;
    s.WriteSine(1000.0, 1.0f, 16384 * 2);
    EXPECT_TRUE(s.analysis.PullStreams());
    // A hidden stream still has to empty its FIFO, otherwise the writer would run out of room.
    EXPECT_EQ(s.fifo.Available(), 0u);
    EXPECT_FALSE(s.analysis.GetStream(0).hasData);
    EXPECT_EQ(*std::max_element(s.Db().begin(), s.Db().end()), SpectrumAnalysis::kFloorDb);
}

TEST(SpectrumAnalysis, LogarithmicAxisHas28LinesAndThreeLabels)
{
    AnalysedStream s(44100.0f, 500);
    // 100, 1000 and 10000 Hz are missing because they carry labels instead of lines.
    const std::vector<float> expected = {10,   20,   30,   40,   50,   60,   70,   80,   90,   200,
                                         300,  400,  500,  600,  700,  800,  900,  2000, 3000, 4000,
                                         5000, 6000, 7000, 8000, 9000, 20000, 30000, 40000};
    EXPECT_EQ(s.analysis.GetLineFrequencies(), expected);
    const std::vector<float>& lc = s.analysis.GetLineClearances();
    ASSERT_EQ(lc.size(), 28u);
    for (size_t i = 0; i < expected.size(); ++i) {
        const int f = static_cast<int>(expected[i]);
        // The clearance is 1 for the two lines just below each labelled frequency, such as 80 and
        // 90 below 100Hz, and 0 elsewhere.
        const bool clear = f == 80 || f == 90 || f == 800 || f == 900 || f == 8000 || f == 9000;
        EXPECT_EQ(lc[i], clear ? 1.0f : 0.0f) << f;
    }
    EXPECT_EQ(s.analysis.GetLabelTexts(), (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));
    // x(f) = log10(f / 1) * 499 / log10(22047), through the approximate logarithm.
    const float top = 22050.0f - std::ceil(s.analysis.GetBinWidth());
    // The usable top lies one bin width, rounded up, below 22050 Hz: 22050 - 3 = 22047.
    EXPECT_FLOAT_EQ(top, 22047.0f);
    const std::vector<float>& fx = s.analysis.GetLabelPositions();
    ASSERT_EQ(fx.size(), 3u);
    EXPECT_NEAR(fx[1], 3.0f * 499.0f / std::log10(top), 0.2f);
    EXPECT_NEAR(s.analysis.FrequencyToPosition(1000.0f), fx[1], 1e-3f);
    EXPECT_GT(s.analysis.GetLinePositions().back(), 499.0f); // 30 and 40 kHz lie beyond the right edge
    // The point frequencies run from the lowest to the usable top.
    EXPECT_NEAR(s.analysis.GetPointFrequencies().front(), 1.0f, 1e-4f);
    EXPECT_NEAR(s.analysis.GetPointFrequencies().back(), top, top * 1e-4f);
    EXPECT_EQ(s.analysis.GetBandEdges().size(), 501u);
    EXPECT_FLOAT_EQ(s.analysis.GetBandEdges().back(), top);
}

TEST(SpectrumAnalysis, LinearAxisHasFourLabelsAnd18Lines)
{
    SpectrumAnalysis analysis;
    analysis.SetFrequencyAxis(SpectrumAnalysis::FrequencyAxis::Linear);
    analysis.SetDisplayPointCount(400);
    analysis.SetSampleRate(44100.0f);
    EXPECT_EQ(analysis.GetLabelTexts(), (std::vector<std::string>{"5kHz", "10kHz", "15kHz", "20kHz"}));
    const std::vector<float> expected = {1000,  2000,  3000,  4000,  6000,  7000,  8000,  9000,  11000,
                                         12000, 13000, 14000, 16000, 17000, 18000, 19000, 21000, 22000};
    EXPECT_EQ(analysis.GetLineFrequencies(), expected);
    // Label positions on the linear axis scale over all 400 points, 9999 * 400 / 22046 = 181.42,
    // while FrequencyToPosition puts the top on the last point, 399.
    EXPECT_NEAR(analysis.GetLabelPositions()[1], (10000.0f - 1.0f) * 400.0f / (22047.0f - 1.0f), 1e-2f);
    EXPECT_NEAR(analysis.FrequencyToPosition(22047.0f), 399.0f, 1e-3f);
    // The band below the lowest centre would start below 0 Hz: it starts at 0.
    EXPECT_EQ(analysis.GetBandEdges().front(), 0.0f);
}

TEST(SpectrumAnalysis, TiltRaisesHighPointsAroundItsCentre)
{
    SpectrumAnalysis analysis;
    analysis.SetTilt(3.0f, 1000.0f);
    analysis.SetDisplayPointCount(300);
    analysis.SetSampleRate(44100.0f);
    const std::vector<float>& c = analysis.GetPointFrequencies();
    const std::vector<float>& g = analysis.GetTiltGains();
    // At 3 dB per octave around 1000 Hz, 2000 Hz gains 3 dB and 500 Hz loses 3 dB.
    for (size_t p = 0; p < c.size(); p += 37)
        EXPECT_NEAR(20.0f * std::log10(g[p]), 3.0f * std::log2(c[p] / 1000.0f), 1e-3f) << c[p];
}

TEST(SpectrumAnalysis, SizesTheTransformCannotTakeAreRefused)
{
    SpectrumFFT fft;
    EXPECT_FALSE(fft.SetSize(0));
    EXPECT_FALSE(fft.SetSize(3000));
    EXPECT_FALSE(fft.IsReady());
    EXPECT_TRUE(fft.SetSize(4096));
    // A refused size also drops the working transform of 4096 set up just before.
    EXPECT_FALSE(fft.SetSize(3000));
    EXPECT_FALSE(fft.IsReady());
    for (const uint64_t size : {uint64_t{0}, uint64_t{3000}}) {
        SCOPED_TRACE(size);
        StreamFifo fifo(8192);
        StreamDataBlock block(fifo, 44100.0f);
        SpectrumAnalysis analysis;
        analysis.GetStream(0).block = &block;
        analysis.SetWindowSize(size);
        analysis.SetDisplayPointCount(100);
        analysis.SetSampleRate(44100.0f);
        // 6000 values would fill two frames of 3000, so the false below shows that no frame is
        // taken without a transform.
        std::vector<float> values(6000, 0.5f);
        fifo.Write(values.data(), values.size());
        EXPECT_FALSE(analysis.PullStreams());
        EXPECT_TRUE(analysis.GetPointFrequencies().empty());
    }
}

TEST(SpectrumAnalysis, RateChangeHalvingTheWindowRestartsAMoreThanHalfFullFrame)
{
    AnalysedStream s(96000.0f);
    s.analysis.SetWindowFollowsSampleRate(true);
    // The constructor already set this rate, but before the window followed it; the second call is
    // what gives 32768.
    s.analysis.SetSampleRate(96000.0f);
    ASSERT_EQ(s.analysis.GetFFTSize(), 32768u);
    s.WriteSine(1000.0, 1.0f, 20000);
    EXPECT_FALSE(s.analysis.PullStreams());
    EXPECT_EQ(s.analysis.GetStream(0).fill, 20000u);
    s.analysis.SetSampleRate(44100.0f);
    EXPECT_EQ(s.analysis.GetFFTSize(), 16384u);
    // The 20000 gathered samples exceed the new window of 16384, so the frame starts again from
    // empty.
    EXPECT_EQ(s.analysis.GetStream(0).fill, 0u);
}

TEST(SpectrumAnalysis, HopFollowsOverlapFactorOrHopTimeAndNeverLeavesOneToN)
{
    // A negative value leaves that setting unused. An overlap of 4 gives 16384 / 4 = 4096, and 10
    // ms gives 441. 1000 ms would be 44100 samples and is cut to the window; a hop of 0 would
    // never advance, so it is raised to 1.
    const struct { float overlap, hopMs; uint64_t hop; } rows[] = {
        {4.0f, -1.0f, 4096}, {-1.0f, 10.0f, 441}, {-1.0f, 1000.0f, 16384}, {0.5f, -1.0f, 16384},
        {0.0f, -1.0f, 16384}, {-1.0f, 0.0f, 1}, {1e9f, -1.0f, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hop);
        SpectrumAnalysis analysis;
        analysis.SetOverlapFactor(row.overlap);
        analysis.SetHopSizeMs(row.hopMs);
        analysis.SetSampleRate(44100.0f);
        EXPECT_EQ(analysis.GetHopSize(), row.hop);
        EXPECT_EQ(analysis.GetStream(0).overlap.size(), 16384u - row.hop);
    }
}

TEST(SpectrumAnalysis, RangeThatDoesNotRiseOrTooFewPointsLeaveNoAxis)
{
    const struct { float lowest, highest; uint64_t points; } rows[] = {
        {1.0f, 0.0f, 100}, {5000.0f, 100.0f, 100}, {1.0f, 22050.0f, 1}, {1.0f, 22050.0f, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.highest);
        AnalysedStream s(44100.0f, row.points);
        s.analysis.SetMinFrequency(row.lowest);
        s.analysis.SetMaxFrequency(row.highest);
        // In the first two rows the constructor has already built a valid axis, so this call must
        // also empty the old tables.
        s.analysis.SetSampleRate(44100.0f);
        EXPECT_TRUE(s.analysis.GetPointFrequencies().empty());
        EXPECT_TRUE(s.analysis.GetBandEdges().empty());
        EXPECT_TRUE(s.analysis.GetLinePositions().empty());
        s.WriteSine(1000.0, 1.0f, 16384 * 2);
        // Without an axis, frames are still consumed and reported while the levels stay at the
        // floor.
        EXPECT_TRUE(s.analysis.PullStreams());
        for (const float d : s.Db())
            EXPECT_EQ(d, SpectrumAnalysis::kFloorDb);
    }
}

// The engine side writes while the editor pulls, without a lock: the FIFO's
// release and acquire ordering carries the samples across.
TEST(SpectrumAnalysisThreaded, PullsWhileTheEngineWrites)
{
    StreamFifo fifo(1 << 15);
    StreamDataBlock block(fifo, 44100.0f);
    SpectrumAnalysis analysis;
    analysis.GetStream(0).block = &block;
    analysis.SetDisplayPointCount(200);
    analysis.SetSampleRate(44100.0f);
    const float hz = 93.0f * analysis.GetBinWidth();
    constexpr uint64_t kTotal = 16384 * 6;
    std::atomic<bool> done{false};
    // No ASSERT may stand between here and the join: it would return with the thread still
    // joinable, which ends the program.
    std::thread engine([&] {
        std::vector<float> chunk(512);
        uint64_t written = 0;
        while (written < kTotal) {
            for (size_t j = 0; j < chunk.size(); ++j)
                chunk[j] = static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(written + j) / 44100.0));
            uint64_t offset = 0;
            // The total of 98304 samples is three times the FIFO's size, so writes can be partial
            // and are repeated until the chunk is through.
            while (offset < chunk.size())
                offset += fifo.Write(chunk.data() + offset, chunk.size() - offset);
            written += chunk.size();
        }
        done = true;
    });
    int frames = 0;
    // done is read before Available. It is set after the last write, so once it reads true, all
    // the samples still queued are visible; in the reverse order the last ones could be missed.
    while (!done || fifo.Available() > 0)
        frames += analysis.PullStreams() ? 1 : 0;
    engine.join();
    EXPECT_GT(frames, 0);
    const std::vector<float>& db = analysis.GetStream(0).levelsDb;
    // Lost or repeated samples would break the sine's phase and pull the peak away from 0 dB.
    EXPECT_NEAR(*std::max_element(db.begin(), db.end()), 0.0f, 0.05f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
