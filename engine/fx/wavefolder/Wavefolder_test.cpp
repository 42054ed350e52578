/*
 * Checks the fold kernels on their own first, then the whole wavefolder as it runs block by block.
 * The kernel tests compare fold values, the antiderivative and the level compensation with fixed
 * numbers. The effect tests mostly share a fixture with a plain triangle fold: a test sets
 * parameters, calls Start, fills the rig's inputs, runs the effect and reads the rig's outputs.
 * Parameters changed between two runs are picked up by the next run without another Start, and the
 * previous input sample carries over between runs, so the order of fills and runs matters.
 */
#include "engine/fx/wavefolder/Wavefolder.h"

#include "engine/framework/ParameterNameBuffer.h"
#include "engine/fx/wavefolder/DistortionTestRig_test.h"
#include "engine/fx/wavefolder/FoldKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace Vellmar::dsp {
namespace {

using testing::DistortionRig;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// The plain triangle rows are exact in float, so their tolerance is 0. For anti-aliased rows the
// expected value is the mean of the fold between the two samples: from 0 to 2 the area is 0.5 +
// 0.5 = 1, and divided by the step of 2 that gives 0.5.
TEST(FoldKernels, FoldValues)
{
    const struct
    {
        const char* what;
        float value;
        float expected;
        float tolerance;
    } rows[] = {
        {"sine fold of 1", fold::SineFold(1.0f), 1.0f, 1e-6f},
        {"sine fold of 2", fold::SineFold(2.0f), 0.0f, 1e-6f},
        {"triangle of 0.5", fold::TriangleFold(0.5f), 0.5f, 0.0f},
        {"triangle of 1.5", fold::TriangleFold(1.5f), 0.5f, 0.0f},
        {"triangle of 3.5", fold::TriangleFold(3.5f), -0.5f, 0.0f},
        {"triangle of -1.5", fold::TriangleFold(-1.5f), -0.5f, 0.0f},
        {"step 0 to 2", fold::TriangleFoldAntiAliased(2.0f, 0.0f), 0.5f, 1e-7f},
        {"equal samples", fold::TriangleFoldAntiAliased(1.5f, 1.5f), 0.5f, 0.0f},
        {"within threshold", fold::TriangleFoldAntiAliased(0.30005f, 0.3f), 0.300025f, 1e-6f},
        {"clamped far input", fold::TriangleFoldAntiAliased(1e9f, 998.0f), fold::TriangleFold(998.0f), 0.0f},
    };
    // The trace names the failing row, since the check itself is the same line for each of them.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(row.value, row.expected, row.tolerance);
    }
}

// Anti-aliasing divides a difference of antiderivatives by the input step, so a jump between
// segments would come out as a spike. This test checks the constants that join the segments, then
// the slope and the symmetry.
TEST(FoldKernels, AntiderivativeIsContinuousEvenAndSlopesLikeTheFold)
{
    // The constants make neighbouring segments meet. On -1..1 the antiderivative x^2/2 reaches 0.5
    // at x = 1; the next segment 2x - x^2/2 gives 1.5 there, so it needs -1. At x = 3 that segment
    // is back at 0.5 and x^2/2 - 4x gives -7.5, hence 8.
    EXPECT_EQ(fold::FoldIntegrationConstant(0), 0.0);
    EXPECT_EQ(fold::FoldIntegrationConstant(1), -1.0);
    EXPECT_EQ(fold::FoldIntegrationConstant(2), 8.0);
    EXPECT_EQ(fold::FoldIntegrationConstant(3), -17.0);
    EXPECT_EQ(fold::FoldIntegrationConstant(4), 32.0);
    const double h = 1e-5;
    // The range stays inside the 998 that the far-input row above uses as its limit. The step of
    // 0.0371 does not divide the fold period of 4, so the samples land at varying places within
    // the segments.
    for (double x = -997.0; x <= 997.0; x += 0.0371)
    {
        // A central difference over 2h approximates the derivative. In double the subtraction
        // keeps enough digits even where h is tiny compared with x.
        const double slope = (fold::TriangleFoldAntiderivative(x + h) - fold::TriangleFoldAntiderivative(x - h)) / (2 * h);
        // The tolerance has to cover the rounding of x to float, up to about 3e-5 near 997,
        // besides the error of the difference where the fold turns.
        ASSERT_NEAR(slope, fold::TriangleFold(static_cast<float>(x)), 2e-4) << "at " << x;
        ASSERT_DOUBLE_EQ(fold::TriangleFoldAntiderivative(x), fold::TriangleFoldAntiderivative(-x)) << "at " << x;
    }
}

TEST(FoldKernels, CompensationReadsTheTablesAndHoldsTheirEnds)
{
    const struct
    {
        bool sine;
        float driveDb;
        float expectedDb;
    } rows[] = {
        {false, -60.0f, 54.09378f}, {false, 0.0f, 0.0f},       {false, 63.0f, 1.351924f},  {false, -28.5f, 28.4862225f},
        {true, -60.0f, 53.75399f},  {true, 0.0f, -3.298322f},  {true, 60.0f, -0.408865f},  {true, 1.5f, -4.4112105f},
        // Drives outside the table take its end values.
        {false, -90.0f, 54.09378f}, {false, 200.0f, 1.351924f}, {true, -1e6f, 53.75399f},  {true, 90.0f, -0.408865f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << (row.sine ? "sine " : "triangle ") << row.driveDb << " dB");
        EXPECT_NEAR(fold::CompensationDb(row.sine, row.driveDb), row.expectedDb, 1e-5f);
    }
    // NaN compares false with both ends of a range, so a clamp written with comparisons may let it
    // through. The result just has to be finite here; no particular value is expected.
    EXPECT_TRUE(std::isfinite(fold::CompensationDb(false, std::nanf(""))));
}

// A wavefolder at 0 dB drive and gain, triangle fold, wet 1, stereo, with
// compensation, oversampling and anti-aliasing off unless a test turns them on.
class WavefolderTest : public ::testing::Test
{
protected:
    // Runs before each test body and before Start, so a test can still override these values ahead
    // of Init. The rig gets 6 inputs and 4 outputs because the feedback test uses returns from
    // input 4 and sends from output 2.
    WavefolderTest() : rig(6, 4, kBlock)
    {
        folder.SetParameterPlain(Wavefolder::kType, 1.0f);
        folder.SetParameterNormalized(Wavefolder::kWet, 1.0f);
        folder.SetParameterNormalized(Wavefolder::kStereo, 1.0f);
        folder.SetParameterNormalized(Wavefolder::kUpsmp, 0.0f);
        folder.SetParameterNormalized(Wavefolder::kAntiAl, 0.0f);
    }
    void Start() { folder.Init(kRate, kBlock); }

    Wavefolder folder;
    DistortionRig rig;
};

// Parameter indices are the enum values used throughout these tests, so a reordered name list
// would show up here. The fixture has already changed its own folder, which is why the defaults
// are read from a fresh one.
TEST_F(WavefolderTest, ParametersInOrderWithTheirDefaults)
{
    Wavefolder fresh;
    const char* names[] = {"Type",   "Wet",      "Drive",           "OutputGain",        "Overload",          "Stereo",
                           "Upsmp",  "AntiAl",   "AutoComp",        "eConfFeedbackOn",   "ConfGainStagingIn", "ConfGainStagingOut"};
    ASSERT_EQ(fresh.GetParameterCount(), 12u);
    for (uint32_t i = 0; i < 12; ++i)
    {
        char text[64];
        // The buffer writes into text, which therefore has to outlive it; both are local to one
        // pass of the loop.
        ParameterNameBuffer buffer(text, sizeof text);
        fresh.GetParameterName(i, buffer);
        EXPECT_EQ(buffer.View(), std::string("Wavefolder_") + names[i]);
    }
    EXPECT_EQ(fresh.GetParameterNormalized(Wavefolder::kUpsmp), 1.0f);
    EXPECT_EQ(fresh.GetParameterNormalized(Wavefolder::kAntiAl), 1.0f);
    EXPECT_EQ(fresh.GetParameter(Wavefolder::kConfGainStagingIn).GetPlain(), 0.0f);
    EXPECT_EQ(fresh.GetParameterNormalized(Wavefolder::kConfGainStagingOut), 0.5f);
    EXPECT_TRUE(fresh.GetParameter(Wavefolder::kStereo).IsStepped());
}

// Within -1..1 the fold is the identity and its antiderivative is x^2/2. The quotient (a^2 - b^2)
// / (2(a - b)) then reduces to (a + b) / 2, so anti-aliasing shows up as the mean of neighbouring
// samples.
TEST_F(WavefolderTest, TriangleFoldPassesTheUnitRangeAndAntiAliasingAveragesNeighbours)
{
    rig.Ramp(0, -0.9f, 0.9f);
    rig.Ramp(1, 0.8f, -0.8f);
    Start();
    rig.Run(folder);
    for (uint32_t k = 0; k < kBlock; ++k)
    {
        EXPECT_NEAR(rig.Output(0)[k], rig.Input(0)[k], 1e-6f);
        EXPECT_NEAR(rig.Output(1)[k], rig.Input(1)[k], 1e-6f);
    }

    // Switched on without another Start, so the history from the first run survives. Sample 0 is
    // therefore checked apart from the loop: it averages -0.9 with the 0.9 that ended the previous
    // block.
    folder.SetParameterNormalized(Wavefolder::kAntiAl, 1.0f);
    rig.Run(folder);  // the previous input is now the ramp's last sample
    const float* x = rig.Input(0);
    EXPECT_NEAR(rig.Output(0)[0], (x[0] + x[kBlock - 1]) * 0.5f, 1e-5f);
    for (uint32_t k = 1; k < kBlock; ++k)
        EXPECT_NEAR(rig.Output(0)[k], (x[k] + x[k - 1]) * 0.5f, 1e-5f) << k;
}

TEST_F(WavefolderTest, DryMixAndSineFold)
{
    // With wet at 0 the output must equal the input exactly, even with 30 dB of gain in front of
    // the fold and input beyond the unit range. EXPECT_EQ would catch the slightest leak of the
    // folded path.
    folder.SetParameterNormalized(Wavefolder::kWet, 0.0f);
    folder.SetParameterPlain(Wavefolder::kConfGainStagingIn, 30.0f);
    rig.Ramp(0, -3.0f, 3.0f);
    Start();
    rig.Run(folder);
    for (uint32_t k = 0; k < kBlock; ++k)
        EXPECT_EQ(rig.Output(0)[k], rig.Input(0)[k]);

    Wavefolder sine;
    sine.SetParameterNormalized(Wavefolder::kWet, 1.0f);
    sine.SetParameterNormalized(Wavefolder::kUpsmp, 0.0f);
    // Both switch settings expect the same result, so anti-aliasing must leave the sine fold
    // alone. A triangle averaged with a cleared history would give 0.5 for the first sample
    // instead of 1.
    for (float antiAliasing : {0.0f, 1.0f})
    {
        SCOPED_TRACE(antiAliasing);
        sine.SetParameterNormalized(Wavefolder::kAntiAl, antiAliasing);
        sine.Init(kRate, kBlock);
        rig.Fill(0, 1.0f);
        rig.Input(0)[1] = 2.0f;
        rig.Run(sine);
        EXPECT_NEAR(rig.Output(0)[0], 1.0f, 1e-6f);
        EXPECT_NEAR(rig.Output(0)[1], 0.0f, 1e-6f);
    }
}

// Input 1 carries a signal too, so a second channel processed by mistake would overwrite the
// marker value in output 1.
TEST_F(WavefolderTest, MonoLeavesTheSecondOutputUntouched)
{
    folder.SetParameterNormalized(Wavefolder::kStereo, 0.0f);
    rig.Fill(0, 0.25f);
    rig.Fill(1, 0.25f);
    Start();
    rig.Run(folder);
    EXPECT_EQ(folder.GetChannelCount(), 1);
    EXPECT_NEAR(rig.Output(0)[5], 0.25f, 1e-6f);
    EXPECT_EQ(rig.Output(1)[5], DistortionRig::kUntouched);
}

// With anti-aliasing on, the first output sample is the mean of the new input and the stored
// previous one, which makes the history visible from outside.
TEST_F(WavefolderTest, StereoChangeClearsTheHistoryButUpsamplingChangeDoesNot)
{
    folder.SetParameterNormalized(Wavefolder::kAntiAl, 1.0f);
    Start();
    rig.Fill(0, 0.5f);
    rig.Run(folder);
    rig.Fill(0, 0.1f);

    folder.SetParameterNormalized(Wavefolder::kUpsmp, 0.2f);  // changed, still off
    rig.Run(folder);
    EXPECT_NEAR(rig.Output(0)[0], 0.3f, 1e-5f);  // mean with the kept 0.5

    // The run with 0.1 has replaced the stored sample, so 0.5 is loaded again. Kept history would
    // then give 0.3 after the stereo change, while cleared history gives 0.05.
    rig.Fill(0, 0.5f);
    rig.Run(folder);
    rig.Fill(0, 0.1f);
    folder.SetParameterNormalized(Wavefolder::kStereo, 0.0f);
    rig.Run(folder);
    EXPECT_NEAR(rig.Output(0)[0], 0.05f, 1e-5f);  // mean with a cleared 0
}

TEST_F(WavefolderTest, OverloadRaisesForTheBlockAndClearsPeriodically)
{
    Start();
    // floor(floor(48000 * 0.05) / 48) = 50 blocks between clears.
    EXPECT_EQ(folder.GetOverloadHoldBlocks(), 50);
    rig.Fill(0, 0.5f);
    // A single sample just above 1 is enough to raise the flag for the whole block.
    rig.Input(0)[7] = 1.001f;
    rig.Run(folder);
    EXPECT_EQ(folder.GetParameterNormalized(Wavefolder::kOverload), 1.0f);
    // The loud sample has to go before the loop, or each further block would raise the flag again.
    // The limit of 200 ends the loop if the flag never clears.
    rig.Fill(0, 0.5f);
    int blocksLit = 1;
    while (folder.GetParameterNormalized(Wavefolder::kOverload) == 1.0f && blocksLit < 200)
    {
        rig.Run(folder);
        ++blocksLit;
    }
    // The first block counted 1; the clear falls on the block whose counter equals the hold length.
    EXPECT_EQ(blocksLit, 51);

    // A level of exactly 1 does not count as overload; the threshold itself is excluded.
    rig.Fill(0, 1.0f);
    rig.Run(folder);
    EXPECT_EQ(folder.GetParameterNormalized(Wavefolder::kOverload), 0.0f);
}

// The drive and its compensation nearly cancel at -30 dB: 0.5 becomes about 0.49905. The last
// sample of the block is read because the compensation gain reaches its target at the end of its
// ramp.
TEST_F(WavefolderTest, CompensationFollowsTheTableAndRampsOverOneBlock)
{
    folder.SetParameterNormalized(Wavefolder::kAutoComp, 1.0f);
    folder.SetParameterPlain(Wavefolder::kConfGainStagingIn, -30.0f);
    rig.Fill(0, 0.5f);
    Start();
    rig.Run(folder);
    // Net gain g x compensation = 10^((-30 + 29.983469) / 20).
    const float atMinus30 = 0.5f * std::pow(10.0f, (-30.0f + 29.983469f) / 20.0f);
    EXPECT_NEAR(rig.Output(0)[kBlock - 1], atMinus30, 1e-6f);

    // The triangle table is 0 dB at 0 dB of drive: the level returns to the input.
    folder.SetParameterPlain(Wavefolder::kConfGainStagingIn, 0.0f);
    // Twenty blocks are 960 samples, which gives the smoothed gain time to settle after the 30 dB
    // jump.
    for (int block = 0; block < 20; ++block)
        rig.Run(folder);
    EXPECT_NEAR(rig.Output(0)[kBlock - 1], 0.5f, 1e-5f);
}

// Input 4 is the feedback return of the first channel and output 2 its send. The sum 0.25 + 1 =
// 1.25 folds to 2 - 1.25 = 0.75. The send carries that value before the output gain; output 0 has
// the -6 dB applied, about 0.376.
TEST_F(WavefolderTest, FeedbackSendCarriesTheFoldAndAbsentSendsAreSkipped)
{
    folder.SetParameterNormalized(Wavefolder::kConfFeedbackOn, 1.0f);
    folder.SetParameterPlain(Wavefolder::kConfGainStagingOut, -6.0f);
    rig.Fill(0, 0.25f);
    rig.Fill(4, 1.0f);  // return: 0.25 + 1 folds to 0.75
    // Output 3 is absent while feedback is on and stereo is active, so the run also covers a
    // missing send.
    rig.Remove(3);
    Start();
    rig.Run(folder);
    EXPECT_NEAR(rig.Output(2)[3], 0.75f, 1e-6f);
    EXPECT_NEAR(rig.Output(0)[3], 0.75f * std::pow(10.0f, -6.0f / 20.0f), 1e-5f);
}

TEST_F(WavefolderTest, ExtremeSettingsStayFinite)
{
    // The fixed seed gives the same generator sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-4.0f, 4.0f);
    for (float type : {0.0f, 1.0f})
        for (float upsampling : {0.0f, 1.0f})
            for (float driveDb : {-60.0f, 60.0f})
            {
                SCOPED_TRACE(::testing::Message() << "type " << type << " upsampling " << upsampling << " drive " << driveDb);
                // Each combination starts with a new folder, so no filter state or history passes
                // from one to the next.
                Wavefolder extreme;
                extreme.SetParameterPlain(Wavefolder::kType, type);
                extreme.SetParameterNormalized(Wavefolder::kWet, 1.0f);
                extreme.SetParameterNormalized(Wavefolder::kStereo, 1.0f);
                extreme.SetParameterNormalized(Wavefolder::kUpsmp, upsampling);
                extreme.SetParameterNormalized(Wavefolder::kAutoComp, 1.0f);
                extreme.SetParameterPlain(Wavefolder::kConfGainStagingIn, driveDb);
                extreme.SetParameterNormalized(Wavefolder::kDrive, 1.0f);
                extreme.SetParameterPlain(Wavefolder::kConfGainStagingOut, 60.0f);
                extreme.Init(kRate, kBlock);
                for (int block = 0; block < 20; ++block)
                {
                    for (uint32_t k = 0; k < kBlock; ++k)
                    {
                        rig.Input(0)[k] = sample(random);
                        rig.Input(1)[k] = sample(random);
                    }
                    rig.Run(extreme);
                    // Checked after each block, since a later block might otherwise hide when the
                    // output first went bad.
                    ASSERT_TRUE(rig.AllFinite());
                }
            }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

// The triangle fold as the curve reads: identity on -1..1, folding back at every odd
// integer.
double TriangleCurve(double v)
{
    // k numbers the segments of width 2: 0 for -1..1, 1 for 1..3, -1 for -3..-1.
    const double k = std::floor((v + 1.0) / 2.0);
    // The remainder is compared with 0 and not 1 because C++ gives -1 for negative odd k. For v =
    // -1.5, k is -1 and the result is -2 + 1.5 = -0.5.
    return static_cast<int64_t>(k) % 2 != 0 ? 2.0 * k - v : v - 2.0 * k;
}

TEST_F(WavefolderTest, DrivenOutputFollowsTheFoldCurve)
{
    // fold(x g^1.25) g^-0.25 with g the drive gain; output gain 0 dB, no compensation.
    const struct
    {
        bool sine;
        float driveDb;
        float input;
    } rows[] = {{false, 12.0f, 0.3f}, {false, 24.0f, -0.2f}, {false, 6.0f, 0.7f},
                {true, 12.0f, 0.3f},  {true, 30.0f, 0.05f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << (row.sine ? "sine " : "triangle ") << row.driveDb << " dB, "
                                          << row.input);
        Wavefolder tested;
        tested.SetParameterPlain(Wavefolder::kType, row.sine ? 0.0f : 1.0f);
        tested.SetParameterNormalized(Wavefolder::kWet, 1.0f);
        tested.SetParameterNormalized(Wavefolder::kStereo, 1.0f);
        tested.SetParameterNormalized(Wavefolder::kUpsmp, 0.0f);
        tested.SetParameterNormalized(Wavefolder::kAntiAl, 0.0f);
        tested.SetParameterNormalized(Wavefolder::kAutoComp, 0.0f);
        // Both mappings come before the plain values, so that the decibel figures below are read
        // against these linear ranges. The rows use 6 to 30 dB, inside 0..48.
        tested.SetParameterMapping(Wavefolder::kDrive, kLinearKind, 0.0f, 48.0f, 1.0f, 0.5f, false);
        tested.SetParameterMapping(Wavefolder::kOutputGain, kLinearKind, -24.0f, 3.0f, 1.0f, 0.5f, false);
        tested.SetParameterPlain(Wavefolder::kDrive, row.driveDb);
        tested.SetParameterPlain(Wavefolder::kOutputGain, 0.0f);
        tested.Init(kRate, kBlock);
        rig.Ramp(0, row.input, row.input);
        rig.Ramp(1, row.input, row.input);
        // The input is constant, so after four blocks the last sample shows the settled level
        // without any trace of smoothing.
        for (int block = 0; block < 4; ++block)
            rig.Run(tested);
        const double g = std::pow(10.0, row.driveDb / 20.0);
        const double x = row.input * std::pow(g, 1.25);
        const double folded = row.sine ? std::sin(x * 1.5707964) : TriangleCurve(x);
        const double expected = folded * std::pow(g, -0.25);
        EXPECT_NEAR(rig.Output(0)[kBlock - 1], expected, 2e-4);
        EXPECT_NEAR(rig.Output(1)[kBlock - 1], expected, 2e-4);
    }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp::fold {
namespace {

// The antiderivative's integration constant is looked up by the fold count: NaN and the
// infinities pick an entry inside the table (NaN once read 2^31 entries before it).
TEST(FoldKernels, AntiderivativeOfNonFiniteValuesStaysInsideItsTable)
{
    EXPECT_TRUE(std::isnan(TriangleFoldAntiderivative(std::numeric_limits<double>::quiet_NaN())));
    for (const double x : {1e30, -1e30, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(x);
        // Written as a negated comparison because NaN makes the comparison false and so passes;
        // EXPECT_GE would reject it.
        EXPECT_FALSE(std::fabs(TriangleFoldAntiderivative(x)) < 1.0);  // huge or NaN, read from inside the table
    }
}

}  // namespace
}  // namespace Vellmar::dsp::fold
