/*
 * Runs the LFO block by block through RunModule and compares its first output values and read-back
 * parameters with results worked out by hand. Most tests use a rate of 0, which freezes the phase
 * and makes the value exactly predictable; the sample-and-hold tests collect one value per block
 * and look for the steps between cycles. Parameters are set first, then Start initializes the
 * module, then RunBlock renders.
 */
#include "engine/lfo/LFO.h"

#include "engine/framework/Module.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kSampleRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// An LFO at 48 kHz with 48-sample blocks and one value per block unless a test
// turns "ControlRate" off; the host is stopped, so the rate runs free.
class LFOTest : public ::testing::Test
{
protected:
    LFOTest() { Rebuild(); }

    // A fresh LFO carries no phase, fade or smoother state over from an earlier case. Clearing the
    // whole input arrays also undoes Connect.
    void Rebuild()
    {
        lfo = std::make_unique<LFO>();
        lfo->SetParameterPlain(IGenerator::kControlRate, 1.0f);
        for (auto& input : inputs)
            input.fill(0.0f);
    }
    // Called after the parameters are set, because Prepare reads the control rate only once.
    void Start() { lfo->Init(kSampleRate, kBlock); }
    void RunBlock()
    {
        // 42 lies far outside the LFO's range, so a sample still holding it was not written.
        for (auto& output : outputs)
            output.fill(42.0f);
        ProcessContext context;
        context.inputs = inputPointers.data();
        context.inputCount = 3;
        context.outputs = outputPointers.data();
        context.outputCount = 2;
        context.sampleCount = kBlock;
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(RunModule(*lfo, context));
    }
    void Connect(uint32_t input, float offset)
    {
        // The sample data starts at element 4. The float just before it marks the input as
        // connected, and element 4 is the only sample the LFO reads from inputs 1 and 2.
        inputs[input][3] = 1.23456f;
        inputs[input][4] = offset;
    }
    // With one value per block only sample 0 is computed, so that is the one to compare.
    float Left() const { return outputs[0][0]; }
    float Right() const { return outputs[1][0]; }

    std::unique_ptr<LFO> lfo;
    // Four extra floats precede each input's samples, leaving room for the mark that Connect
    // writes.
    std::array<std::array<float, 4 + kBlock>, 3> inputs{};
    std::array<float*, 3> inputPointers{inputs[0].data() + 4, inputs[1].data() + 4, inputs[2].data() + 4};
    std::array<std::array<float, kBlock>, 2> outputs{};
    std::array<float*, 2> outputPointers{outputs[0].data(), outputs[1].data()};
};

TEST_F(LFOTest, WaveformsAtTheirBreakpoints)
{
    // Expected values follow from the phase in cycles: the falling saw at 90 degrees gives 1 - 2 *
    // 0.25 = 0.5, and the unipolar square at amplitude 0.5 swings between 0.5 and 0.
    const struct
    {
        LFO::Waveform waveform;
        float phaseDegrees;
        bool unipolar;
        float amp;
        float expected;
    } rows[] = {
        {LFO::kSine, 0.0f, false, 1.0f, 0.0f},         {LFO::kSine, 90.0f, false, 1.0f, 1.0f},
        {LFO::kTriangle, 0.0f, false, 1.0f, 0.0f},     {LFO::kTriangle, 90.0f, false, 1.0f, 1.0f},
        {LFO::kTriangle, 270.0f, false, 1.0f, -1.0f},  {LFO::kFallingSaw, 0.0f, false, 1.0f, 1.0f},
        {LFO::kFallingSaw, 90.0f, false, 1.0f, 0.5f},  {LFO::kRisingSaw, 270.0f, false, 1.0f, 0.5f},
        {LFO::kSquare, 0.0f, false, 1.0f, 1.0f},       {LFO::kSquare, 180.0f, false, 1.0f, -1.0f},
        {LFO::kSquare, 0.0f, true, 0.5f, 0.5f},        {LFO::kSquare, 180.0f, true, 0.5f, 0.0f},
        {LFO::kTriangle, 270.0f, false, 0.25f, -0.25f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "waveform " << row.waveform << " at " << row.phaseDegrees << " unipolar "
                                        << row.unipolar << " amp " << row.amp);
        Rebuild();
        // A rate of 0 holds the phase at its start.
        lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
        lfo->SetParameterPlain(IGenerator::kPhaseInit, row.phaseDegrees);
        lfo->SetParameterPlain(LFO::kWaveform, static_cast<float>(row.waveform));
        lfo->SetParameterPlain(LFO::kUnipolar, row.unipolar ? 1.0f : 0.0f);
        lfo->SetParameterPlain(LFO::kAmp, row.amp);
        Start();
        RunBlock();
        EXPECT_NEAR(Left(), row.expected, 1e-6f);
        // The read-back is in cycles, so 270 degrees comes back as 0.75.
        EXPECT_FLOAT_EQ(lfo->GetParameter(LFO::kCurrentPhaseFeedback).PeekPlain(), row.phaseDegrees / 360.0f);
    }
}

TEST_F(LFOTest, StereoOffWritesOnlyTheLeftOutput)
{
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.5f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kSampleAndHold);
    Start();
    for (int block = 0; block < 20; ++block) {
        RunBlock();
        // The channel loop stops after the left channel, so the fill value must survive every
        // block.
        EXPECT_EQ(Right(), 42.0f);
        EXPECT_NE(Left(), 42.0f);
    }
    EXPECT_EQ(lfo->GetChannelCount(), 1);
}

TEST_F(LFOTest, StereoSpreadShiftsTheRightPhase)
{
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kRisingSaw);
    lfo->SetParameterPlain(LFO::kStereo, 1.0f);
    lfo->SetParameterPlain(LFO::kStereoSpread, 90.0f);
    Start();
    RunBlock();
    // 90 degrees is a quarter cycle: the rising saw gives 2 * 0 - 1 on the left and 2 * 0.25 - 1
    // on the right.
    EXPECT_FLOAT_EQ(Left(), -1.0f);
    EXPECT_FLOAT_EQ(Right(), -0.5f);
}

// Sample-and-hold at 100 Hz: a new value every ten blocks.
class LFOSampleAndHoldTest : public LFOTest
{
protected:
    void Run(float spreadDegrees, float mode, int blocks)
    {
        // 100 Hz at 48 kHz is 480 samples per cycle, or ten blocks of 48.
        lfo->SetParameterPlain(IGenerator::kRateUnSynced, 100.0f);
        lfo->SetParameterPlain(LFO::kWaveform, LFO::kSampleAndHold);
        lfo->SetParameterPlain(LFO::kStereo, 1.0f);
        lfo->SetParameterPlain(LFO::kStereoSpread, spreadDegrees);
        lfo->SetParameterPlain(LFO::kSnHStereoMode, mode);
        Start();
        for (int block = 0; block < blocks; ++block) {
            RunBlock();
            left.push_back(Left());
            right.push_back(Right());
        }
    }
    std::vector<float> left, right;
};

TEST_F(LFOSampleAndHoldTest, HalfCycleSpreadGivesThePreviousCycleValue)
{
    // A spread of 180 degrees doubles to a delay of one full cycle, so each wrap hands the right
    // side the left value that has just ended.
    Run(180.0f, 0.0f, 100);
    // Collects the left value of each cycle; a change of value is taken as a wrap.
    std::vector<float> cycleValues{left[0]};
    int checked = 0;
    for (size_t k = 1; k < left.size(); ++k) {
        if (left[k] != cycleValues.back())
            cycleValues.push_back(left[k]);
        if (cycleValues.size() >= 2) {
            EXPECT_EQ(right[k], cycleValues[cycleValues.size() - 2]) << k;
            ++checked;
        }
    }
    // 100 blocks span ten cycles. The two counts keep the test from passing without having
    // compared anything.
    EXPECT_GE(cycleValues.size(), 9u);
    EXPECT_GT(checked, 0);
}

TEST_F(LFOSampleAndHoldTest, InvertedModeNegatesEveryDraw)
{
    Run(0.0f, 1.0f, 60);
    for (size_t k = 0; k < left.size(); ++k) {
        // Exact equality holds because both sides come from one draw, with full amplitude and no
        // smoothing or fade in between.
        EXPECT_EQ(right[k], -left[k]) << k;
        EXPECT_GE(left[k], -1.0f);
        EXPECT_LE(left[k], 1.0f);
    }
}

TEST_F(LFOSampleAndHoldTest, SmallSpreadFollowsOnceThePhasePassesIt)
{
    // Spread 36 degrees: a delay of 0.2 cycles, two blocks after each wrap.
    Run(36.0f, 0.0f, 100);
    std::vector<size_t> wraps{0};
    for (size_t k = 1; k < left.size(); ++k)
        if (left[k] != left[k - 1])
            wraps.push_back(k);
    ASSERT_GE(wraps.size(), 5u);
    // The last wrap is left out, so that index + 3 stays inside the recorded blocks.
    for (size_t w = 1; w + 1 < wraps.size(); ++w) {
        SCOPED_TRACE(wraps[w]);
        // At the wrap itself the right side still holds the value of the cycle before.
        EXPECT_EQ(right[wraps[w]], left[wraps[w - 1]]);
        // The phase moves 0.1 per block and reaches the delay of 0.2 at the second; the third
        // leaves room for rounding.
        EXPECT_EQ(right[wraps[w] + 3], left[wraps[w]]);
    }
}

TEST_F(LFOTest, FadeInFollowsTheExponentialLaw)
{
    // 0.5 s at 48 kHz with one value per 48-sample block: 0.002 per value.
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kSquare);
    lfo->SetParameterPlain(LFO::kFade, 0.5f);
    Start();
    RunBlock();
    EXPECT_FLOAT_EQ(lfo->GetFadeIncrement(), 0.002f);
    // Progress starts at 0, where the gain 2^0 - 1 vanishes.
    EXPECT_NEAR(Left(), 0.0f, 1e-6f);
    // Together with the first block this makes 250 steps of 0.002, so the progress reaches 0.5 and
    // the next block renders with it.
    for (int block = 1; block < 250; ++block)
        RunBlock();
    EXPECT_NEAR(lfo->GetFadeProgress(), 0.5f, 1e-5f);
    RunBlock();  // t = 0.5: (e^5 - 1) / 22025.5
    EXPECT_NEAR(Left(), 0.0066929f, 2e-6f);
    EXPECT_EQ(lfo->GetParameter(LFO::kCurrentValueLFeedback).PeekPlain(), Left());

    // Setting "Fade" to 0 stops the running fade.
    lfo->SetParameterPlain(LFO::kFade, 0.0f);
    RunBlock();
    EXPECT_EQ(Left(), 1.0f);
    EXPECT_GE(lfo->GetFadeProgress(), 1.0f);
}

TEST_F(LFOTest, NoFadeWhenFadeIsZero)
{
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kSquare);
    Start();
    RunBlock();
    EXPECT_EQ(Left(), 1.0f);
    // With "Fade" at 0 the progress starts at 1 and the gain step is skipped, which is why the
    // output is exactly 1.
    EXPECT_EQ(lfo->GetFadeProgress(), 1.0f);
}

TEST_F(LFOTest, FastPowerOfTwoIsCloseToTheExactPower)
{
    // The last value and 7.213475 are the exponents at the end and the middle of a fade; the
    // negative ones exercise the shifted fractional part. The ratio tests relative error over the
    // whole range.
    for (float p : {-3.5f, -1.0f, 0.0f, 0.5f, 1.0f, 7.213475f, 10.0f, 14.42695f}) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(LFO::FastPowerOfTwo(p) / std::exp2(p), 1.0f, 1e-4f);
    }
}

TEST_F(LFOTest, SmoothingOffAtZeroAndLinkedToThePeriod)
{
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kSquare);
    Start();
    RunBlock();
    EXPECT_FALSE(lfo->IsSmoothing());
    EXPECT_EQ(Left(), 1.0f);

    Rebuild();
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 2.0f);
    lfo->SetParameterPlain(LFO::kSmooth, 1.0f);
    lfo->SetParameterPlain(LFO::kSmoothRateLinked, 1.0f);
    Start();
    RunBlock();
    EXPECT_TRUE(lfo->IsSmoothing());
    // One cycle at 2 Hz lasts 0.5 s.
    EXPECT_DOUBLE_EQ(lfo->GetSmoothTime(), 0.5);
    // Changing only the rate must be enough, as the linked time is worked out anew for each block.
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 4.0f);
    RunBlock();
    EXPECT_DOUBLE_EQ(lfo->GetSmoothTime(), 0.25);

    // A rate of 0 keeps the last time and the output finite.
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    RunBlock();
    EXPECT_DOUBLE_EQ(lfo->GetSmoothTime(), 0.25);
    EXPECT_TRUE(std::isfinite(Left()));
}

TEST_F(LFOTest, SmoothingGlidesFromZeroAndFeedsBack)
{
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kSquare);
    lfo->SetParameterPlain(LFO::kSmooth, 0.1f);
    Start();
    RunBlock();
    ASSERT_TRUE(lfo->IsSmoothing());
    // One block of 48 samples of a 0.1 s one-pole from 0 toward 1.
    EXPECT_NEAR(Left(), 1.0 - std::exp(-5.0 * 48 / (48000 * 0.1)), 1e-6);
    EXPECT_EQ(lfo->GetParameter(LFO::kCurrentValueLFeedback).PeekPlain(), Left());
    // The range -1..1 maps to 0..1, so 0.0488 reads as about 0.524.
    EXPECT_FLOAT_EQ(lfo->GetParameterNormalized(LFO::kCurrentValueLFeedback), (Left() + 1.0f) * 0.5f);
}

TEST_F(LFOTest, AmplitudeAndPhaseInputsOffsetTheirParameters)
{
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 0.0f);
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kRisingSaw);
    lfo->SetParameterPlain(LFO::kAmp, 0.5f);
    Connect(1, 0.25f);
    Connect(2, 0.25f);  // a quarter of 360 degrees
    Start();
    RunBlock();
    // Amplitude is 0.5 + 0.25 = 0.75, and the saw at a quarter cycle is -0.5, giving -0.375.
    EXPECT_FLOAT_EQ(Left(), 0.75f * -0.5f);
    EXPECT_FLOAT_EQ(lfo->GetParameter(LFO::kCurrentPhaseFeedback).PeekPlain(), 0.25f);
}

TEST_F(LFOTest, PerSampleRenderingAdvancesWithinTheBlock)
{
    // Replaces the fixture's setting before Start, so every sample is computed.
    lfo->SetParameterPlain(IGenerator::kControlRate, 0.0f);
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, 1000.0f);  // 48 samples per cycle
    lfo->SetParameterPlain(LFO::kWaveform, LFO::kRisingSaw);
    Start();
    RunBlock();
    EXPECT_NEAR(outputs[0][0], -1.0f, 1e-5f);
    // Sample 12 of 48 is a quarter cycle: 2 * 0.25 - 1 = -0.5.
    EXPECT_NEAR(outputs[0][12], -0.5f, 1e-4f);
    EXPECT_NEAR(outputs[0][24], 0.0f, 1e-4f);
    EXPECT_EQ(outputs[1][0], 42.0f);
}

}  // namespace
}  // namespace Vellmar::dsp
