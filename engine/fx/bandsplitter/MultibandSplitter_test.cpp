/*
 * Checks the splitter by feeding it noise or an impulse and examining the recorded bands. SplitRun
 * drives the module block by block and collects inputs and outputs into continuous signals. Noise
 * runs are compared sample for sample, while impulse runs go through Response and Db to read the
 * gain at chosen frequencies. The tests configure a splitter first, then call Init, then run it.
 */
#include "engine/fx/bandsplitter/MultibandSplitter.h"

#include "engine/framework/Module.h"
#include "engine/fx/testing/TestSignals_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

using Splitter = MultibandSplitter;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

using testsignals::Impulse;
using testsignals::Noise;

// Runs a splitter block by block; outputs are pre-filled with 42 so that an unwritten
// channel shows. present[k] false hands a null output k.
struct SplitRun
{
    // left and right are called with the absolute sample index. position carries on from block to
    // block and from call to call, so the signal has no seam at block borders.
    template <typename Left, typename Right>
    void Run(Splitter& splitter, uint32_t blocks, Left left, Right right)
    {
        float* inputs[2] = {in[0], in[1]};
        float* outputs[Splitter::kOutputCount];
        for (uint32_t k = 0; k < Splitter::kOutputCount; ++k)
            outputs[k] = present[k] ? out[k] : nullptr;
        for (uint32_t b = 0; b < blocks; ++b) {
            for (uint32_t i = 0; i < kBlock; ++i) {
                in[0][i] = left(position + i);
                in[1][i] = right(position + i);
            }
            // Refilled for each block, since otherwise the previous block's samples could pass for
            // fresh output.
            for (auto& channel : out)
                std::fill(std::begin(channel), std::end(channel), 42.0f);
            ProcessContext context;
            context.inputs = inputs;
            context.inputCount = 2;
            context.outputs = outputs;
            context.outputCount = Splitter::kOutputCount;
            context.sampleCount = kBlock;
            // A failed ASSERT leaves this function but not the calling test, which then goes on
            // with shorter recordings.
            ASSERT_TRUE(RunModule(splitter, context));
            for (uint32_t c = 0; c < 2; ++c)
                dry[c].insert(dry[c].end(), in[c], in[c] + kBlock);
            // Absent outputs are recorded too. Their 42s let a test prove that nothing was
            // written.
            for (uint32_t k = 0; k < Splitter::kOutputCount; ++k)
                bands[k].insert(bands[k].end(), out[k], out[k] + kBlock);
            position += kBlock;
        }
    }

    // Set before Run, which reads it once to build the output pointers.
    std::array<bool, Splitter::kOutputCount> present{true, true, true, true, true, true};
    float in[2][kBlock] = {};
    float out[Splitter::kOutputCount][kBlock] = {};
    uint32_t position = 0;
    std::vector<float> dry[2];
    std::vector<float> bands[Splitter::kOutputCount];
};

// Evaluates the Fourier sum of an impulse response at a single frequency, giving the filter's
// complex gain there. The recording must be long enough for the response to have died away.
std::complex<double> Response(const std::vector<float>& h, double frequencyHz)
{
    const double w = 2.0 * 3.14159265358979 * frequencyHz / kRate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum;
}
// Gain in decibels: an amplitude of 0.5 gives -6.0206.
double Db(std::complex<double> h) { return 20.0 * std::log10(std::abs(h)); }

// Adds sample by sample over the length of a, so b must be at least as long.
std::vector<float> Sum(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> s(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        s[i] = a[i] + b[i];
    return s;
}

// Leaves the stereo parameter alone, so a test that wants one channel sets it separately.
void Configure(Splitter& splitter, bool lowOn, bool highOn, float lowHz, float highHz)
{
    splitter.SetParameterPlain(Splitter::kLowOn, lowOn ? 1.0f : 0.0f);
    splitter.SetParameterPlain(Splitter::kHighOn, highOn ? 1.0f : 0.0f);
    splitter.SetParameterPlain(Splitter::kLowMidCrossover, lowHz);
    splitter.SetParameterPlain(Splitter::kMidHighCrossover, highHz);
}

TEST(MultibandSplitterTest, ConstructionValues)
{
    Splitter splitter;
    ASSERT_EQ(splitter.GetParameterCount(), 5u);
    const struct
    {
        uint32_t index;
        const char* name;
        // The frequencies start at the bottom of their ranges and both crossovers start off.
        // Stereo alone starts at its upper value.
        float plain;
    } rows[] = {{Splitter::kLowMidCrossover, "MultibandSplitter_LowMidCrossover", 30.0f},
                {Splitter::kMidHighCrossover, "MultibandSplitter_MidHighCrossover", 300.0f},
                {Splitter::kLowOn, "MultibandSplitter_LowOnOff", 0.0f},
                {Splitter::kHighOn, "MultibandSplitter_HighOnOff", 0.0f},
                {Splitter::kStereo, "MultibandSplitter_Stereo", 1.0f}};
    for (const auto& row : rows) {
        char text[64];
        ParameterNameBuffer buffer(text, sizeof text);
        splitter.GetParameterName(row.index, buffer);
        EXPECT_EQ(buffer.View(), row.name);
        EXPECT_FLOAT_EQ(splitter.GetParameter(row.index).GetPlain(), row.plain) << row.name;
    }
}

TEST(MultibandSplitterTest, BothCrossoversOffPassTheInputToTheMidBand)
{
    Splitter splitter;
    splitter.Init(kRate, kBlock);
    SplitRun run;
    run.Run(splitter, 10, [](uint32_t i) { return Noise(i, 1); }, [](uint32_t i) { return Noise(i, 2); });
    // Exact equality is possible because the mid band is then the input sample itself, with no
    // arithmetic applied.
    EXPECT_EQ(run.bands[Splitter::kMidLeft], run.dry[0]);
    EXPECT_EQ(run.bands[Splitter::kMidRight], run.dry[1]);
    // These outputs must be written with zeros. Skipping them would leave 42.
    for (uint32_t k : {Splitter::kLowLeft, Splitter::kLowRight, Splitter::kHighLeft, Splitter::kHighRight})
        for (float v : run.bands[k])
            ASSERT_EQ(v, 0.0f) << "output " << k;
}

TEST(MultibandSplitterTest, CrossoverSidesAreSixDecibelsDownAndSumToAnAllpass)
{
    const struct
    {
        bool lowOn;
        bool highOn;
        uint32_t lowerBand;  // the two outputs around the active crossover
        uint32_t upperBand;
        uint32_t silentBand;
        float crossoverHz;
    } rows[] = {
        {true, false, Splitter::kLowLeft, Splitter::kMidLeft, Splitter::kHighLeft, 250.0f},
        {false, true, Splitter::kMidLeft, Splitter::kHighLeft, Splitter::kLowLeft, 3000.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "low " << row.lowOn << " high " << row.highOn);
        Splitter splitter;
        Configure(splitter, row.lowOn, row.highOn, 250.0f, 3000.0f);
        splitter.Init(kRate, kBlock);
        SplitRun run;
        // 200 blocks are 9600 samples, 0.2 s, which is ample for the tail of a 250 Hz crossover to
        // fade.
        run.Run(splitter, 200, Impulse, Impulse);

        // Each side cascades two sections that are 3.01 dB down at the crossover, which makes 6.02
        // dB, or half the amplitude.
        EXPECT_NEAR(Db(Response(run.bands[row.lowerBand], row.crossoverHz)), -6.0206, 0.01);
        EXPECT_NEAR(Db(Response(run.bands[row.upperBand], row.crossoverHz)), -6.0206, 0.01);
        // At the crossover the two halves are in phase and add up to 1. Elsewhere the sum keeps
        // magnitude 1 and changes only in phase, so 0 dB is expected at frequencies far from the
        // crossover too.
        const std::vector<float> sum = Sum(run.bands[row.lowerBand], run.bands[row.upperBand]);
        for (double f : {30.0, 250.0, 1000.0, 3000.0, 12000.0})
            EXPECT_NEAR(Db(Response(sum, f)), 0.0, 0.01) << f << " Hz";
        // An off band is assigned 0 and not filtered, so the comparison can be exact.
        for (float v : run.bands[row.silentBand])
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(MultibandSplitterTest, BothCrossoversOnTakeTheHighBandFromTheInput)
{
    Splitter both;
    Splitter highOnly;
    Configure(both, true, true, 250.0f, 3000.0f);
    Configure(highOnly, false, true, 250.0f, 3000.0f);
    both.Init(kRate, kBlock);
    highOnly.Init(kRate, kBlock);
    SplitRun bothRun;
    SplitRun highRun;
    bothRun.Run(both, 200, Impulse, Impulse);
    highRun.Run(highOnly, 200, Impulse, Impulse);
    // The high band is computed from the input with the same coefficients in both splitters, so it
    // matches bit for bit. Had it been taken after the low crossover, the two would differ.
    EXPECT_EQ(bothRun.bands[Splitter::kHighLeft], highRun.bands[Splitter::kHighLeft]);
    EXPECT_NEAR(Db(Response(bothRun.bands[Splitter::kLowLeft], 250.0)), -6.0206, 0.01);
    // The mid band is band-passed: down at both ends.
    EXPECT_LT(Db(Response(bothRun.bands[Splitter::kMidLeft], 30.0)), -30.0);
    EXPECT_LT(Db(Response(bothRun.bands[Splitter::kMidLeft], 20000.0)), -30.0);
    // 866 Hz is the geometric middle, sqrt(250 * 3000). Each crossover lowers the level there by
    // about 0.06 dB, well within the tolerance.
    EXPECT_NEAR(Db(Response(bothRun.bands[Splitter::kMidLeft], 866.0)), 0.0, 0.5);
}

TEST(MultibandSplitterTest, OneChannelIsSplitOnceAndMirrored)
{
    // The channels get different noise, so a right output that was split from the right input
    // could not equal the left one.
    auto left = [](uint32_t i) { return Noise(i, 3); };
    auto right = [](uint32_t i) { return Noise(i, 4); };
    Splitter stereo;
    Splitter mono;
    for (Splitter* splitter : {&stereo, &mono})
        Configure(*splitter, true, true, 200.0f, 2000.0f);
    mono.SetParameterNormalized(Splitter::kStereo, 0.0f);
    stereo.Init(kRate, kBlock);
    mono.Init(kRate, kBlock);
    SplitRun stereoRun;
    SplitRun monoRun;
    stereoRun.Run(stereo, 20, left, right);
    monoRun.Run(mono, 20, left, right);
    // Read after the run, because the channel count changes when the parameters are applied and
    // not when they are set.
    EXPECT_EQ(mono.GetChannelCount(), 1u);
    for (uint32_t band = 0; band < 3; ++band) {
        SCOPED_TRACE(testing::Message() << "band " << band);
        // Outputs 2 * band and 2 * band + 1 are the left and right of one band. The left bands
        // must not depend on the stereo setting.
        EXPECT_EQ(monoRun.bands[2 * band], stereoRun.bands[2 * band]);
        EXPECT_EQ(monoRun.bands[2 * band + 1], monoRun.bands[2 * band]);
    }
}

TEST(MultibandSplitterTest, AbsentOutputsAreSkipped)
{
    auto left = [](uint32_t i) { return Noise(i, 5); };
    auto right = [](uint32_t i) { return Noise(i, 6); };
    Splitter full;
    Splitter partial;
    for (Splitter* splitter : {&full, &partial}) {
        Configure(*splitter, true, true, 200.0f, 2000.0f);
        splitter->Init(kRate, kBlock);
    }
    SplitRun fullRun;
    SplitRun partialRun;
    // Leaves out low left, mid right and high left, so each band has one side missing and both
    // sides are covered.
    partialRun.present = {false, true, true, false, false, true};
    fullRun.Run(full, 20, left, right);
    partialRun.Run(partial, 20, left, right);
    for (uint32_t k = 0; k < Splitter::kOutputCount; ++k) {
        SCOPED_TRACE(testing::Message() << "output " << k);
        // Present outputs must match the full run exactly, which shows that a null neighbour does
        // not alter the filtering.
        if (partialRun.present[k])
            EXPECT_EQ(partialRun.bands[k], fullRun.bands[k]);
        else
            for (float v : partialRun.bands[k])
                ASSERT_EQ(v, 42.0f);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
