/*
 * Checks the quantiser and compander as plain functions, then the whole module block by block. A
 * fixture holds one module and a rig that supplies the buffers and runs a block, while tests that
 * need other settings build further modules. Exact comparisons are used where the arithmetic
 * leaves no rounding, tolerances where an approximation or a parameter mapping comes in between.
 * The last test sets up its own context and looks only at the hold period, to see when jitter
 * redraws it.
 */
#include "engine/fx/bitcrusher/BitCrusher.h"

#include "engine/framework/ParameterNameBuffer.h"
#include "engine/fx/wavefolder/DistortionTestRig_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Vellmar::dsp {
namespace {

using testing::DistortionRig;

// One millisecond at 48 kHz, or four periods of 12 samples. The expected frames and redraw
// intervals below are worked out for this size.
constexpr uint32_t kBlock = 48;

TEST(CrusherKernels, QuantizerLevelsAndDeadZone)
{
    crusher::Quantizer q16;
    q16.SetBitDepth(16.0f);
    EXPECT_EQ(q16.threshold, std::exp2(-16.0f));
    EXPECT_EQ(q16.half * 2.0f, 65536.0f);

    crusher::Quantizer q4;
    q4.SetBitDepth(4.0f);
    EXPECT_EQ(q4.threshold, std::exp2(-8.0f));
    // At 4 bits the step is 0.125 and the offset 0.0625: 0.13 * 8 truncates to 1 and gives 0.125 +
    // 0.0625 = 0.1875, while 0.1 * 8 truncates to 0 and gives the offset alone. The threshold
    // itself, 0.00390625, is outside the dead zone because the comparison is strict.
    const struct
    {
        const crusher::Quantizer& quantizer;
        float h;
        float expected;
    } rows[] = {
        {q4, 0.0f, 0.0f},        {q4, 0.0039f, 0.0f},       {q4, 0.00390625f, 0.0625f}, {q4, 0.1f, 0.0625f},
        {q4, 0.13f, 0.1875f},    {q4, -0.13f, -0.1875f},    {q4, 0.99f, 0.9375f},       {q4, -0.0039f, 0.0f},
        {q16, 0.0f, 0.0f},       {q16, 1.5e-5f, 0.0f},      {q16, std::exp2(-16.0f), std::exp2(-16.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.h);
        EXPECT_FLOAT_EQ(row.quantizer.Quantize(row.h), row.expected);
    }
    // Every level of 4 bits is an odd multiple of 1/16.
    for (float h = -1.0f; h <= 1.0f; h += 0.001f)
    {
        const float level = q4.Quantize(h) * 16.0f;
        if (level != 0.0f)
        {
            ASSERT_EQ(std::fmod(std::fabs(level), 2.0f), 1.0f) << h;
        }
    }
}

TEST(CrusherKernels, CompanderApproximatesMuLawAndInverts)
{
    for (float mu : {1.0f, 25.0f, 255.0f})
        for (float h : {-0.9f, -0.3f, 0.01f, 0.3f, 0.7f, 1.0f})
        {
            SCOPED_TRACE(::testing::Message() << "mu " << mu << " h " << h);
            const float law = std::copysign(std::log2(1.0f + mu * std::fabs(h)) / std::log2(1.0f + mu), h);
            const float compressed = crusher::Compress(h, mu);
            EXPECT_NEAR(compressed, law, 5e-3f);
            // An error in the logarithm becomes a relative error after the power of two, so the
            // tolerance grows with h; the constant covers values near zero.
            EXPECT_NEAR(crusher::Expand(compressed, mu), h, 0.02f * std::fabs(h) + 1e-3f);
        }
    EXPECT_EQ(crusher::Expand(0.0f, 255.0f), 0.0f);
}

// 48 kHz, wet 1, sample and hold, 0 dB input gain, jitter off.
class BitCrusherTest : public ::testing::Test
{
protected:
    // Ten inputs and four outputs match the counts in the module's constructor. With wet at 1 and
    // both gains at 1, the mix adds nothing to the crushed signal, which the exact level checks
    // rely on.
    BitCrusherTest() : rig(10, 4, kBlock)
    {
        crusher.SetParameterNormalized(BitCrusher::kWet, 1.0f);
        crusher.SetParameterPlain(BitCrusher::kMode, 1.0f);
    }
    void Start(float rate = 48000.0f) { crusher.Init(rate, kBlock); }

    BitCrusher crusher;
    DistortionRig rig;
};

TEST_F(BitCrusherTest, ParametersInOrder)
{
    ASSERT_EQ(crusher.GetParameterCount(), 16u);
    char text[64];
    ParameterNameBuffer buffer(text, sizeof text);
    crusher.GetParameterName(15, buffer);
    EXPECT_EQ(buffer.View(), "BitCrusher_InGainCompensated");
    EXPECT_EQ(crusher.GetParameter(BitCrusher::kJitterRate).GetPlain(), 100.0f);
    EXPECT_FLOAT_EQ(crusher.GetParameter(BitCrusher::kScale).GetPlain(), 0.1f);
    EXPECT_EQ(crusher.GetParameter(BitCrusher::kDownsample).GetPlain(), 1.0f);
    EXPECT_EQ(crusher.GetParameter(BitCrusher::kFrequency).GetPlain(), 200.0f);
}

TEST_F(BitCrusherTest, PeriodsFromTheTargetRateWithoutJitter)
{
    // Source 0 uses the divider and ignores the frequency, source 1 the reverse. 48000 / 44100 is
    // about 1.088, and 22050 / 44100 = 0.5 is raised to 1.
    const struct
    {
        const char* what;
        float rate;
        float source;
        float downsample;
        float frequency;
        float expectedPeriod;
    } rows[] = {
        {"divider 1 at 48 kHz", 48000.0f, 0.0f, 1.0f, 200.0f, 48000.0f / 44100.0f},
        {"divider 80 at 44.1 kHz", 44100.0f, 0.0f, 80.0f, 200.0f, 80.0f},
        {"1000 Hz at 48 kHz", 48000.0f, 1.0f, 1.0f, 1000.0f, 48.0f},
        {"44.1 kHz at 22.05 kHz is raised to one sample", 22050.0f, 1.0f, 1.0f, 44100.0f, 1.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        BitCrusher fresh;
        fresh.SetParameterPlain(BitCrusher::kConfDownSample, row.source);
        fresh.SetParameterPlain(BitCrusher::kDownsample, row.downsample);
        fresh.SetParameterPlain(BitCrusher::kFrequency, row.frequency);
        fresh.Init(row.rate, kBlock);
        rig.Fill(0, 0.3f);
        rig.Fill(1, -0.2f);
        rig.Run(fresh);
        EXPECT_NEAR(fresh.GetPeriod(0), row.expectedPeriod, 1e-3f * row.expectedPeriod);
        // Without jitter channel 1 takes the period and phase of channel 0, so they agree exactly
        // although the two signals differ.
        EXPECT_EQ(fresh.GetPeriod(1), fresh.GetPeriod(0));
        EXPECT_EQ(fresh.GetPhase(1), fresh.GetPhase(0));
    }
}

TEST_F(BitCrusherTest, SampleAndHoldHoldsForThePeriodAndQuantises)
{
    crusher.SetParameterPlain(BitCrusher::kBitdepth, 4.0f);
    crusher.SetParameterPlain(BitCrusher::kConfDownSample, 1.0f);
    crusher.SetParameterPlain(BitCrusher::kFrequency, 4000.0f);  // period 12
    // The ramp rises 0.4 in 12 frames, over three times the level spacing of 0.125, so
    // neighbouring holds cannot land on the same level.
    for (uint32_t k = 0; k < kBlock; ++k)
        rig.Input(0)[k] = -0.8f + 1.6f * static_cast<float>(k) / kBlock;
    Start();
    rig.Run(crusher);
    const float* y = rig.Output(0);
    // The value changes only when the phase passes 12: at frames 12, 24 and 36.
    for (uint32_t k = 1; k < kBlock; ++k)
    {
        if (k % 12 == 0)
            EXPECT_NE(y[k], y[k - 1]) << k;
        else
            EXPECT_EQ(y[k], y[k - 1]) << k;
        // Zero is accepted because frames 0 to 11 still give the initial held value of 0, before
        // the first update.
        const float level = y[k] * 16.0f;
        EXPECT_TRUE(level == 0.0f || std::fmod(std::fabs(level), 2.0f) == 1.0f) << k;
    }
}

TEST_F(BitCrusherTest, ZeroStaysZeroAndSmallSamplesFallInTheDeadZone)
{
    crusher.SetParameterPlain(BitCrusher::kBitdepth, 6.0f);  // dead zone 2^-8, offset 1/64
    Start();
    rig.Run(crusher);
    // Outside the dead zone the quantiser has no zero level, so without it silence would come out
    // as -1/64.
    for (uint32_t k = 0; k < kBlock; ++k)
        EXPECT_EQ(rig.Output(0)[k], 0.0f);
    const struct
    {
        float input;
        float lowest;
        float highest;
    } rows[] = {{0.003f, 0.0f, 0.0f}, {0.0045f, 1.0f / 64.0f, 1.0f / 64.0f}, {-0.0045f, -1.0f / 64.0f, -1.0f / 64.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.input);
        crusher.Reset(true);
        rig.Fill(0, row.input);
        rig.Run(crusher);
        // The last frame is read, by when the DC blocker has let 0.0045 sink to about 0.0042,
        // still above the threshold of about 0.0039. Equal bounds in a row pin the exact level.
        EXPECT_GE(rig.Output(0)[kBlock - 1], row.lowest);
        EXPECT_LE(rig.Output(0)[kBlock - 1], row.highest);
    }
}

// The two modules differ only in kConfScale. With kScale at its lower bound the condition mu >
// scaleMinimum fails, so both take the same path and match exactly; their random states do not
// matter because jitter is off.
TEST_F(BitCrusherTest, MinimumScaleTurnsCompandingOff)
{
    BitCrusher plain;
    for (BitCrusher* module : {&crusher, &plain})
    {
        module->SetParameterNormalized(BitCrusher::kWet, 1.0f);
        module->SetParameterPlain(BitCrusher::kBitdepth, 3.0f);
        module->SetParameterPlain(BitCrusher::kMode, 1.0f);
        module->Init(48000.0f, kBlock);
    }
    crusher.SetParameterNormalized(BitCrusher::kConfScale, 1.0f);
    DistortionRig other(10, 4, kBlock);
    for (uint32_t k = 0; k < kBlock; ++k)
        rig.Input(0)[k] = other.Input(0)[k] = std::sin(0.1f * static_cast<float>(k)) * 0.7f;
    rig.Run(crusher);
    other.Run(plain);
    for (uint32_t k = 0; k < kBlock; ++k)
        EXPECT_EQ(rig.Output(0)[k], other.Output(0)[k]);

    // Both modules have run the same blocks, so their filter and hold states still agree and a
    // difference can come only from companding.
    crusher.SetParameterPlain(BitCrusher::kScale, 255.0f);  // now it compands
    rig.Run(crusher);
    other.Run(plain);
    bool differs = false;
    for (uint32_t k = 0; k < kBlock; ++k)
        differs = differs || rig.Output(0)[k] != other.Output(0)[k];
    EXPECT_TRUE(differs);
}

// kStereoBC at 0 gives one channel, so the loop in Process never reaches output 1 and the rig's
// marker value stays there.
TEST_F(BitCrusherTest, MonoLeavesOutputOneAsProvided)
{
    crusher.SetParameterNormalized(BitCrusher::kStereoBC, 0.0f);
    rig.Fill(0, 0.5f);
    rig.Fill(1, 0.5f);
    Start();
    rig.Run(crusher);
    EXPECT_EQ(crusher.GetChannelCount(), 1);
    EXPECT_NE(rig.Output(0)[4], DistortionRig::kUntouched);
    EXPECT_EQ(rig.Output(1)[4], DistortionRig::kUntouched);
}

TEST_F(BitCrusherTest, FeedbackSendCopiesTheCrushedSignalAndSkipsAbsentSends)
{
    crusher.SetParameterNormalized(BitCrusher::kConfFeedbackOn, 1.0f);
    crusher.SetParameterNormalized(BitCrusher::kWet, 0.5f);
    crusher.SetParameterPlain(BitCrusher::kInGainCompensated, -6.0f);
    rig.Fill(0, 0.4f);
    rig.Fill(1, 0.4f);
    rig.Remove(3);
    Start();
    rig.Run(crusher);
    const float outputGain = std::pow(10.0f, 0.3f);
    // Output 2 carries the crushed signal before the output gain, so the mix can be rebuilt from
    // it: -6 dB at the input means a factor of 10^0.3, about 1.995, on the wet part.
    for (uint32_t k = 0; k < kBlock; ++k)
        EXPECT_NEAR(rig.Output(0)[k], 0.5f * 0.4f + 0.5f * outputGain * rig.Output(2)[k], 1e-6f);
    EXPECT_NE(rig.Output(2)[kBlock - 1], 0.0f);

    // In the effect slot the sends are absent altogether.
    ProcessContext slot = rig.Context();
    // Feedback is still on, but outputs 2 and 3 now lie beyond the count, so Process has to do
    // without them.
    slot.outputCount = 2;
    ASSERT_TRUE(crusher.ApplyParameterChanges(slot));
    ASSERT_TRUE(crusher.Process(slot));
}

// At 40 dB the input gain is 100, so samples can reach 300 before the clamp. The fixed seed makes
// the input repeatable, but each module takes its own jitter seed from NextClockSeed.
TEST_F(BitCrusherTest, ExtremeSettingsStayFinite)
{
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> sample(-3.0f, 3.0f);
    for (float jitterMode : {0.0f, 1.0f})
        for (float slide : {0.0f, 1.0f})
        {
            SCOPED_TRACE(::testing::Message() << "jitter mode " << jitterMode << " slide " << slide);
            BitCrusher extreme;
            extreme.SetParameterNormalized(BitCrusher::kWet, 1.0f);
            extreme.SetParameterNormalized(BitCrusher::kBitdepth, 1.0f);  // 1.5 bits
            extreme.SetParameterNormalized(BitCrusher::kDownsample, 1.0f);
            extreme.SetParameterNormalized(BitCrusher::kJitter, 1.0f);
            extreme.SetParameterNormalized(BitCrusher::kJitterRate, 1.0f);
            extreme.SetParameterPlain(BitCrusher::kJitterMode, jitterMode);
            extreme.SetParameterPlain(BitCrusher::kMode, slide == 0.0f ? 1.0f : 0.0f);
            extreme.SetParameterNormalized(BitCrusher::kAliasing, 1.0f);
            extreme.SetParameterNormalized(BitCrusher::kConfAliasing, 1.0f);
            extreme.SetParameterNormalized(BitCrusher::kConfScale, 1.0f);
            extreme.SetParameterNormalized(BitCrusher::kScale, 1.0f);
            extreme.SetParameterPlain(BitCrusher::kInGainCompensated, 40.0f);
            extreme.Init(48000.0f, kBlock);
            for (int block = 0; block < 200; ++block)
            {
                for (uint32_t k = 0; k < kBlock; ++k)
                    rig.Input(0)[k] = rig.Input(1)[k] = sample(generator);
                rig.Run(extreme);
                ASSERT_TRUE(rig.AllFinite());
                // The phase loop in CrushSample subtracts the period until the phase fits, so it
                // depends on this lower bound.
                ASSERT_GE(extreme.GetPeriod(0), 1.0f);
            }
        }
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

TEST(BitCrusherJitter, DriftIsRedrawnOncePerJitterPeriod)
{
    // sr / "JitterRate" samples between redraws; the counter grows by the block and a
    // redraw needs it beyond the period: at 48 kHz with 48-sample blocks, 100 Hz (480
    // samples) redraws every 11 blocks, 1000 Hz (48 samples) every 2.
    const struct
    {
        float rateHz;
        uint32_t blocksBetween;
    } rows[] = {{100.0f, 11}, {1000.0f, 2}, {3000.0f, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rateHz);
        BitCrusher crusher;
        crusher.SetParameterPlain(BitCrusher::kJitter, 50.0f);
        crusher.SetParameterPlain(BitCrusher::kJitterRate, row.rateHz);
        crusher.SetParameterPlain(BitCrusher::kJitterMode, 0.0f);
        // A hold of about 22 samples, so that every drift shows in the period.
        crusher.SetParameterPlain(BitCrusher::kDownsample, 20.0f);
        crusher.Init(48000.0f, kBlock);
        std::vector<float> in(kBlock, 0.25f), left(kBlock), right(kBlock);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {left.data(), right.data()};
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = 2;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = kBlock;
        std::vector<uint32_t> changes;
        float period = -1.0f;
        for (uint32_t block = 0; block < 120; ++block)
        {
            ASSERT_TRUE(RunModule(crusher, context));
            if (crusher.GetPeriod(0) != period)
                changes.push_back(block);
            period = crusher.GetPeriod(0);
        }
        // A redraw may land on the period it had; every change still falls on the grid.
        ASSERT_GE(changes.size(), 4u);
        uint32_t shortest = 1000;
        // The first entry is block 0 with its undrifted period, not a redraw, so the gaps are
        // measured from the second entry on.
        for (size_t k = 2; k < changes.size(); ++k)
        {
            EXPECT_EQ((changes[k] - changes[k - 1]) % row.blocksBetween, 0u) << k;
            shortest = std::min(shortest, changes[k] - changes[k - 1]);
        }
        // The multiple check alone would also pass if redraws came half as often; the shortest gap
        // rules that out.
        EXPECT_EQ(shortest, row.blocksBetween);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
