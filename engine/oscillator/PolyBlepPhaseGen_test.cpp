#include "engine/oscillator/PolyBlepPhaseGen.h"

#include "engine/oscillator/OscillatorTestSupport_test.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::dsp {
namespace {

using Gen = PolyBlepPhaseGenBase<1>;
using testing::Channels;

constexpr std::uint32_t kBlock = 64;

double Wrap(double x) { return x - std::floor(x); }

class PhaseGenTest : public ::testing::Test
{
protected:
    explicit PhaseGenTest(float rate = 48000.0f) : sampleRate(rate)
    {
        gen.Init(sampleRate, kBlock);
        gen.SetParameterNormalized(Gen::kOn, 1.0f);
    }
    bool Run(std::uint32_t count = kBlock) { return testing::RunBlock(gen, in, out, count); }

    float sampleRate;
    Gen gen{"PolyBlepPhaseGen"};
    Channels in{4, kBlock};
    Channels out{5, kBlock};
};

TEST_F(PhaseGenTest, FreeRampAdvancesByFrequencyOverSampleRate)
{
    struct Case
    {
        float hz;
        float phase0;
    };
    for (const Case c : {Case{440.0f, 0.0f}, Case{1000.0f, 0.25f}, Case{10000.0f, 0.9f}, Case{-3000.0f, 0.5f}}) {
        SCOPED_TRACE(c.hz);
        gen.SetParameterNormalized(Gen::kPhase0, c.phase0);
        gen.Reset(true);
        gen.SetParameterPlain(Gen::kFrequency, c.hz);
        ASSERT_TRUE(Run());
        const double delta = static_cast<double>(c.hz) / sampleRate;
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            const double expected = Wrap(c.phase0 + delta * (i + 1));
            const double difference = std::fabs(out[Gen::kPhaseOut][i] - expected);
            EXPECT_LT(std::min(difference, 1.0 - difference), 2e-5) << i;
            EXPECT_GE(out[Gen::kPhaseOut][i], 0.0f);
            EXPECT_LT(out[Gen::kPhaseOut][i], 1.0f);
            EXPECT_FLOAT_EQ(out[Gen::kIncrementOut][i], c.hz / sampleRate);
            EXPECT_EQ(out[Gen::kEventOut][i], 0.0f);
            EXPECT_EQ(out[Gen::kUntilOut][i], kNoEvent);
            EXPECT_EQ(out[Gen::kSinceOut][i], kNoEvent);
        }
        EXPECT_EQ(gen.GetPhase(), out[Gen::kPhaseOut][kBlock - 1]);
    }
}

TEST_F(PhaseGenTest, PhaseCarriesAcrossBlocksAndRestartsWhenSwitchedOn)
{
    gen.SetParameterPlain(Gen::kFrequency, 750.0f);
    gen.SetParameterNormalized(Gen::kPhase0, 0.125f);
    ASSERT_TRUE(Run());
    const float last = out[Gen::kPhaseOut][kBlock - 1];
    ASSERT_TRUE(Run());
    EXPECT_NEAR(out[Gen::kPhaseOut][0], Wrap(last + 750.0 / sampleRate), 1e-6);

    gen.SetParameterNormalized(Gen::kOn, 0.0f);
    ASSERT_TRUE(Run());
    for (std::uint32_t i = 0; i < kBlock; ++i) {
        EXPECT_EQ(out[Gen::kPhaseOut][i], 0.0f);
        EXPECT_EQ(out[Gen::kIncrementOut][i], 0.0f);
        EXPECT_EQ(out[Gen::kUntilOut][i], kNoEvent);
        EXPECT_EQ(out[Gen::kSinceOut][i], kNoEvent);
    }
    gen.SetParameterNormalized(Gen::kOn, 1.0f);
    ASSERT_TRUE(Run(4));
    EXPECT_NEAR(out[Gen::kPhaseOut][0], 0.125 + 750.0 / sampleRate, 1e-6);
}

TEST_F(PhaseGenTest, MasterReportsItsWrapsAndTheirDistances)
{
    gen.SetParameterNormalized(Gen::kHSMaster, 1.0f);
    const float hz = 4000.0f;  // 12 samples per cycle
    gen.SetParameterPlain(Gen::kFrequency, hz);
    ASSERT_TRUE(Run());
    const double delta = hz / sampleRate;
    int wraps = 0;
    for (std::uint32_t i = 1; i < kBlock; ++i) {
        const float phase = out[Gen::kPhaseOut][i];
        const bool wrapped = phase < out[Gen::kPhaseOut][i - 1];
        wraps += wrapped;
        EXPECT_EQ(out[Gen::kEventOut][i], wrapped ? 1.0f : 0.0f) << i;
        EXPECT_NEAR(out[Gen::kUntilOut][i], (1.0 - phase) / delta, 1e-3) << i;
        EXPECT_NEAR(out[Gen::kSinceOut][i], phase / delta, 1e-3) << i;
    }
    EXPECT_EQ(wraps, 5);
}

TEST_F(PhaseGenTest, SlaveResetsOnItsMastersEventsAndPassesTheirTimingOn)
{
    Gen master("PolyBlepPhaseGen");
    master.Init(sampleRate, kBlock);
    master.SetParameterNormalized(Gen::kOn, 1.0f);
    master.SetParameterNormalized(Gen::kHSMaster, 1.0f);
    master.SetParameterPlain(Gen::kFrequency, 3100.0f);
    Channels masterIn(4, kBlock);
    ASSERT_TRUE(testing::RunBlock(master, masterIn, out, kBlock));
    for (std::uint32_t k = 0; k < 3; ++k)
        std::copy(out[Gen::kEventOut + k], out[Gen::kEventOut + k] + kBlock, in[k]);

    gen.SetParameterNormalized(Gen::kHSSlave, 1.0f);
    gen.SetParameterNormalized(Gen::kHSPhase0, 0.3f);
    gen.SetParameterPlain(Gen::kFrequency, 1100.0f);
    ASSERT_TRUE(Run());
    const double delta = 1100.0 / sampleRate;
    int resets = 0;
    for (std::uint32_t i = 0; i < kBlock; ++i) {
        EXPECT_EQ(out[Gen::kEventOut][i], in[0][i]);
        EXPECT_EQ(out[Gen::kUntilOut][i], in[1][i]);
        EXPECT_EQ(out[Gen::kSinceOut][i], in[2][i]);
        if (in[0][i] != 0.0f) {
            ++resets;
            EXPECT_NEAR(out[Gen::kPhaseOut][i], Wrap(delta * in[2][i] + 0.3), 1e-6) << i;
        } else if (i > 0) {
            EXPECT_NEAR(out[Gen::kPhaseOut][i], Wrap(out[Gen::kPhaseOut][i - 1] + delta), 1e-6) << i;
        }
    }
    EXPECT_EQ(resets, 4);
}

TEST_F(PhaseGenTest, StillSlaveHoldsItsPhaseAndJumpsToTheSyncPhase)
{
    gen.SetParameterNormalized(Gen::kHSSlave, 1.0f);
    gen.SetParameterNormalized(Gen::kHSPhase0, 0.6f);
    gen.SetParameterNormalized(Gen::kPhase0, 0.2f);
    gen.Reset(true);
    gen.SetParameterPlain(Gen::kFrequency, 0.0f);
    in.Fill(1, kNoEvent);
    in.Fill(2, kNoEvent);
    in[0][40] = 1.0f;
    in[2][40] = 0.5f;
    ASSERT_TRUE(Run());
    for (std::uint32_t i = 0; i < kBlock; ++i)
        EXPECT_EQ(out[Gen::kPhaseOut][i], i < 40 ? 0.2f : 0.6f) << i;
}

}  // namespace
}  // namespace Vellmar::dsp
