/*
 * Checks the omega approximation, the circuit on its own and the complete pedal. The circuit tests
 * drive States directly and compare against closed-form figures or a second run of the same
 * circuit. The pedal tests set parameters first, then initialise, then push blocks through a rig
 * that owns the input and output buffers. Several expected values depend on the 48 kHz rate and
 * the 48-sample block, so changing either constant moves them.
 */
#include "engine/fx/overdrive/OverdrivePedal.h"

#include "engine/fx/wavefolder/DistortionTestRig_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::DistortionRig;

constexpr float kRate = 48000.0f;
// One block lasts 1 ms at kRate, so 2000 blocks are two seconds.
constexpr uint32_t kBlock = 48;

TEST(WrightOmega, FiguresAndRanges)
{
    // A tolerance of 0 demands the exact float. The true function is 1 at x = 1, so 0.995 pins the
    // polynomial's own deviation there. The -7.5 row lies below the cut-off at -7, and the 30 row
    // uses the logarithmic piece, about 26.6.
    const struct
    {
        float x;
        float expected;
        float tolerance;
    } rows[] = {
        {0.0f, 0.56714326f, 0.0f},
        {1.0f, 0.995f, 1e-3f},
        {-7.5f, 0.0f, 0.0f},
        {30.0f, 30.0f - std::log(30.0f), 1e-5f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.x);
        EXPECT_NEAR(WrightOmega(row.x), row.expected, row.tolerance);
    }
}

TEST(OverdriveCircuit, ToneFilterPassesTenEleventhsAtDcForEveryTone)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
        for (float tone : {0.0f, 0.3f, 1.0f})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, tone " << tone);
            OverdriveCircuit circuit;
            circuit.Prepare(rate);
            circuit.SetTone(tone);
            const auto& c = circuit.GetToneCoefficients();
            // At DC every delay term equals the current sample, so the gain is the sum of the b
            // terms over one plus the a terms. It has to stay near 0.909 whatever the tone or
            // rate.
            EXPECT_NEAR((c.b0 + c.b1 + c.b2) / (1.0f + c.a1 + c.a2), 10.0f / 11.0f, 2e-3f);
        }
}

TEST(OverdriveCircuit, PairOfChannelsGivesTheSamplesOfProcess)
{
    // Both channels at once against Process channel by channel, over the omega pieces.
    const struct
    {
        float drive;
        float tone;
        float amplitude;
        float inputGain;
    } rows[] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.7f, 0.3f, 2.0f, 0.316f}, {1.0f, 1.0f, 40.0f, 10.0f}};
    // The fixed seed makes the noise, and so any failure, repeatable.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "drive " << row.drive << ", amplitude " << row.amplitude);
        OverdriveCircuit circuit;
        circuit.Prepare(kRate);
        circuit.SetDrive(row.drive);
        circuit.SetTone(row.tone);
        // Both sets start zeroed, and the channels get different noise, so swapped or shared
        // states would show up.
        OverdriveCircuit::State reference[2], pair[2];
        std::vector<float> input[2], output[2];
        for (uint32_t c = 0; c < 2; ++c)
        {
            for (uint32_t k = 0; k < 4 * kBlock; ++k)
                input[c].push_back(row.amplitude * noise(generator));
            output[c].assign(input[c].size(), 0.0f);
        }
        // Four calls of 48 samples are set against one uninterrupted run of 192, so the pair
        // version must carry its states across block borders.
        for (uint32_t first = 0; first < input[0].size(); first += kBlock)
        {
            const float* const in[2] = {input[0].data() + first, input[1].data() + first};
            float* const out[2] = {output[0].data() + first, output[1].data() + first};
            circuit.ProcessPair(pair[0], pair[1], in, out, kBlock, row.inputGain, 0.7f, 0.3f);
        }
        for (uint32_t c = 0; c < 2; ++c)
            for (size_t k = 0; k < input[c].size(); ++k)
            {
                const float x = input[c][k];
                const float z = circuit.Process(reference[c], x, row.inputGain);
                // Exact equality: a change that reorders the arithmetic in only one of the two
                // paths can fail here by a single rounding.
                ASSERT_EQ(output[c][k], z * 0.7f + 0.3f * x) << "channel " << c << ", sample " << k;
            }
    }
}

TEST(OverdriveCircuit, DiodePairIsSymmetricAndCompresses)
{
    OverdriveCircuit circuit;
    circuit.Prepare(kRate);
    circuit.SetDrive(1.0f);
    circuit.SetTone(0.5f);
    // Three independent states share one circuit, which works because Process is const and keeps
    // its history in the State passed in.
    OverdriveCircuit::State positive, negative, quiet;
    float loudPeak = 0.0f;
    float quietPeak = 0.0f;
    for (int k = 0; k < 48000; ++k)
    {
        const float x = std::sin(2.0f * 3.14159265f * 220.0f * static_cast<float>(k) / kRate);
        const float y = circuit.Process(positive, x, 1.0f);
        // Odd up to the omega approximation's residual at zero current.
        ASSERT_NEAR(circuit.Process(negative, -x, 1.0f), -y, 1e-4f);
        const float small = circuit.Process(quiet, 0.001f * x, 1.0f);
        // Peaks are taken in the second half of the one-second run only, after the start-up
        // transient.
        if (k > 24000)
        {
            loudPeak = std::max(loudPeak, std::fabs(y));
            quietPeak = std::max(quietPeak, std::fabs(small));
        }
    }
    // A thousand times the input gives far less than a thousand times the output.
    EXPECT_LT(loudPeak / quietPeak, 100.0f);
    // Rules out a silent quiet run, which would leave the ratio above without meaning.
    EXPECT_GT(quietPeak, 0.0f);
}

// Stereo, dry/wet 0.5, drive 0.5, tone 0.5, level 1.
class OverdrivePedalTest : public ::testing::Test
{
protected:
    // Six inputs and two outputs, matching what the pedal declares in its constructor.
    OverdrivePedalTest() : rig(6, 2, kBlock)
    {
        pedal.SetParameterNormalized(OverdrivePedal::kDryWet, 0.5f);
        pedal.SetParameterNormalized(OverdrivePedal::kDrive, 0.5f);
        pedal.SetParameterNormalized(OverdrivePedal::kTone, 0.5f);
        pedal.SetParameterNormalized(OverdrivePedal::kLevel, 1.0f);
    }
    // Called after a test has written its parameters, so the smoothers begin at those values and
    // the first block does not glide from the defaults.
    void Start() { pedal.Init(kRate, kBlock); }
    void RunBlocks(int count)
    {
        for (int i = 0; i < count; ++i)
            rig.Run(pedal);
    }

    OverdrivePedal pedal;
    DistortionRig rig;
};

TEST_F(OverdrivePedalTest, ParametersAndDefaults)
{
    OverdrivePedal fresh;
    ASSERT_EQ(fresh.GetParameterCount(), 7u);
    EXPECT_EQ(fresh.GetName(), "Dravo");
    EXPECT_EQ(fresh.GetParameter(OverdrivePedal::kClippingLED).GetName(), "ClippingLED");
    EXPECT_EQ(fresh.GetParameterNormalized(OverdrivePedal::kStereo), 1.0f);
    // 0 dB is the middle of -40..40: (0 + 40) / 80 = 0.5.
    EXPECT_EQ(fresh.GetParameterNormalized(OverdrivePedal::kInGainCompensated), 0.5f);
}

TEST_F(OverdrivePedalTest, DryOnlyAndDcThrough)
{
    // With dry/wet at 0 the wet gain is 0 and the dry gain 1, so the output can be compared with
    // the input exactly.
    pedal.SetParameterNormalized(OverdrivePedal::kDryWet, 0.0f);
    for (uint32_t k = 0; k < kBlock; ++k)
        rig.Input(0)[k] = std::sin(0.2f * static_cast<float>(k));
    Start();
    rig.Run(pedal);
    for (uint32_t k = 0; k < kBlock; ++k)
        EXPECT_EQ(rig.Output(0)[k], rig.Input(0)[k]);

    // The input high-pass takes DC out of the wet path: (1 - dw) x remains.
    OverdrivePedal dc;
    // Half of 0.3 is left, hence 0.15; the opposite signs on the two inputs keep the channels
    // distinguishable.
    dc.SetParameterNormalized(OverdrivePedal::kDryWet, 0.5f);
    dc.SetParameterNormalized(OverdrivePedal::kDrive, 1.0f);
    dc.SetParameterNormalized(OverdrivePedal::kLevel, 1.0f);
    dc.SetParameterPlain(OverdrivePedal::kInGainCompensated, -10.0f);
    dc.Init(kRate, kBlock);
    rig.Fill(0, 0.3f);
    rig.Fill(1, -0.3f);
    for (int block = 0; block < 2000; ++block)
        rig.Run(dc);
    EXPECT_NEAR(rig.Output(0)[kBlock - 1], 0.15f, 1e-4f);
    EXPECT_NEAR(rig.Output(1)[kBlock - 1], -0.15f, 1e-4f);
}

TEST_F(OverdrivePedalTest, IndicatorFollowsInputZeroAndTheDriveKnob)
{
    // The first two rows leave the product of drive and envelope at 0, so the negative offset has
    // to be clamped. The third comes to about 0.306, the fourth to 0.148, and the last to about
    // 2.83 before clamping.
    const struct
    {
        const char* what;
        float drive;
        float left;
        float right;
        float expected;
    } rows[] = {
        {"drive 0", 0.0f, 0.5f, 0.5f, 0.0f},
        {"only input 1 loud", 1.0f, 0.0f, 0.9f, 0.0f},
        {"input 0 at 0.1", 1.0f, 0.1f, 0.0f, 0.1f * 3.1565657f - 0.010101011f},
        {"half drive, input 0 at 0.1", 0.5f, 0.1f, 0.0f, 0.05f * 3.1565657f - 0.010101011f},
        {"saturates at 1", 1.0f, 0.9f, 0.0f, 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        OverdrivePedal led;
        led.SetParameterNormalized(OverdrivePedal::kDrive, row.drive);
        led.Init(kRate, kBlock);
        rig.Fill(0, row.left);
        rig.Fill(1, row.right);
        // Two seconds are ten envelope time constants; the remaining error is scaled by about
        // 3.16, which still fits the tolerance of 2e-4.
        for (int block = 0; block < 2000; ++block)
            rig.Run(led);
        // The single-precision envelope settles within about 4e-5 of its input.
        EXPECT_NEAR(led.GetParameterNormalized(OverdrivePedal::kClippingLED), row.expected, 2e-4f);
    }
}

TEST_F(OverdrivePedalTest, MonoBelowHalfWritesChannelZeroOnly)
{
    // Just under the 0.5 threshold, so a rounded or inclusive comparison at the wrong place would
    // fail.
    pedal.SetParameterNormalized(OverdrivePedal::kStereo, 0.49f);
    rig.Fill(0, 0.2f);
    rig.Fill(1, 0.2f);
    Start();
    rig.Run(pedal);
    EXPECT_EQ(pedal.GetChannelCount(), 1);
    // kUntouched marks samples nobody wrote, which tells a skipped channel apart from one filled
    // with silence.
    EXPECT_NE(rig.Output(0)[3], DistortionRig::kUntouched);
    EXPECT_EQ(rig.Output(1)[3], DistortionRig::kUntouched);
}

TEST_F(OverdrivePedalTest, ResetBringsBackTheToneFilterForToneZero)
{
    OverdriveCircuit reference;
    reference.Prepare(kRate);
    reference.SetTone(0.0f);

    pedal.SetParameterNormalized(OverdrivePedal::kTone, 1.0f);
    Start();
    RunBlocks(10);
    EXPECT_EQ(pedal.GetCircuit().GetTone(), 1.0f);
    // The knob moves without another block being run, so the coefficients compared below can only
    // come from Reset.
    pedal.SetParameterNormalized(OverdrivePedal::kTone, 0.0f);
    pedal.Reset(true);
    const auto& now = pedal.GetCircuit().GetToneCoefficients();
    const auto& expected = reference.GetToneCoefficients();
    EXPECT_EQ(now.b0, expected.b0);
    EXPECT_EQ(now.b1, expected.b1);
    EXPECT_EQ(now.b2, expected.b2);
    EXPECT_EQ(now.a1, expected.a1);
    EXPECT_EQ(now.a2, expected.a2);
}

TEST_F(OverdrivePedalTest, SmoothedControlsMoveOncePerBlock)
{
    Start();
    // Lets the pedal take up drive 0.5 first, so the next block measures one smoothing step from a
    // known start to about 0.5099.
    rig.Run(pedal);
    pedal.SetParameterNormalized(OverdrivePedal::kDrive, 1.0f);
    rig.Run(pedal);
    // exp(-5 x 48 / (0.25 x 48000)) = exp(-0.02): one block covers 1.98 % of the step.
    EXPECT_NEAR(pedal.GetCircuit().GetDrive(), 0.5f + 0.5f * (1.0f - std::exp(-0.02f)), 1e-6f);
}

TEST_F(OverdrivePedalTest, ExtremeSettingsStayFinite)
{
    // Samples up to 20 with +40 dB of input gain reach the circuit at up to 2000 in magnitude.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> sample(-20.0f, 20.0f);
    pedal.SetParameterNormalized(OverdrivePedal::kDrive, 1.0f);
    pedal.SetParameterNormalized(OverdrivePedal::kDryWet, 1.0f);
    pedal.SetParameterPlain(OverdrivePedal::kInGainCompensated, 40.0f);
    for (float tone : {0.0f, 1.0f})
    {
        pedal.SetParameterNormalized(OverdrivePedal::kTone, tone);
        // Initialises again for each tone, so the second pass does not inherit the first one's
        // filter states.
        Start();
        for (int block = 0; block < 200; ++block)
        {
            for (uint32_t k = 0; k < kBlock; ++k)
                rig.Input(0)[k] = rig.Input(1)[k] = sample(random);
            rig.Run(pedal);
            ASSERT_TRUE(rig.AllFinite());
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
