/*
 * Checks the residual function on its own, then the saw in free-running and hard-sync use. Most
 * cases write phase, increment and event channels straight into the rig's inputs and compare Run's
 * output with the naive level 2 phase - 1, with the midpoint of a jump, or with the saw's own
 * output for another block size. The last case chains two phase generators into the saw, so that
 * real event channels are used. Exact comparisons stand where no correction may be applied or
 * where the grouped and single-sample loops must agree.
 */
#include "engine/oscillator/PolyBlepSaw.h"

#include "engine/oscillator/OscillatorTestSupport_test.h"
#include "engine/oscillator/PolyBlepPhaseGen.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::dsp {
namespace {

using Gen = PolyBlepPhaseGenBase<1>;
using Saw = PolyBlepSawBase<1>;
using testing::Channels;

TEST(PolyBlepResidual, MatchesItsStatedValuesAndRisesMonotonically)
{
    // At distance 0 the residual cancels the whole naive level of 1, which puts the jump's
    // midpoint at 0; by two samples it has to be gone, or cutting it off there would leave a step.
    EXPECT_EQ(PolyBlepResidual(0.0f), -1.0f);
    EXPECT_FLOAT_EQ(PolyBlepResidual(0.5f), -0.43036956f);
    EXPECT_FLOAT_EQ(PolyBlepResidual(1.0f), -0.10569692f);
    EXPECT_LT(std::fabs(PolyBlepResidual(2.0f)), 4e-7f);
    float previous = PolyBlepResidual(0.0f);
    // Steps of 0.01 cover the full reach from 0 to 2, each value strictly above the one before.
    for (int i = 1; i <= 200; ++i) {
        const float value = PolyBlepResidual(0.01f * static_cast<float>(i));
        EXPECT_GT(value, previous) << i;
        previous = value;
    }
    // Lanes must equal the scalar result bit for bit, since a block mixes groups of four with
    // single samples.
    const Float4 lanes = PolyBlepResidual(Float4{0.0f, 0.5f, 1.0f, 1.5f});
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(lanes[k], PolyBlepResidual(0.5f * static_cast<float>(k)));
}

class SawTest : public testing::BlepShapeRig<Saw, 5>
{
protected:
    SawTest() : BlepShapeRig("PolyBlepSaw") {}

    // Another name for the rig's module, so the tests read as tests of the saw.
    Saw& saw = shape;
};

// Groups of four samples away from every wrap skip the residuals: a block gives each
// sample what the one-sample form gives.
TEST_F(SawTest, FourSampleGroupsEqualSingleSamples)
{
    // At 0.003 the zones next to the wraps are only 0.006 wide and many groups skip the residuals.
    // At 0.4 the zones are 0.8 wide and overlap, so no group skips and phases between 0.2 and 0.8
    // get both terms.
    for (const float delta : {0.003f, -0.003f, 0.07f, 0.4f}) {
        SCOPED_TRACE(delta);
        Ramp(0.37, delta, 512);
        // Copied because the loop below overwrites the first phase.
        const std::vector<float> phases(in[0], in[0] + 512);
        const std::vector<float> block = Run(512);
        for (std::uint32_t i = 0; i < 512; ++i) {
            in[0][0] = phases[i];
            // A block of one sample goes through the tail loop, never through a group of four.
            ASSERT_EQ(Run(1)[0], block[i]) << i;
        }
    }
}

TEST_F(SawTest, FreeSawIsNaiveAwayFromItsWrapsAndMeetsZeroAtThem)
{
    for (const bool fm : {false, true})
    for (const float delta : {0.01f, 0.037f, -0.023f}) {
        SCOPED_TRACE(::testing::Message() << delta << (fm ? " fm" : ""));
        saw.SetParameterNormalized(Saw::kFMOn, fm ? 1.0f : 0.0f);
        Ramp(0.3, delta, 256);
        const std::vector<float> wave = Run(256);
        const float threshold = 2.0f * std::fabs(delta);
        for (std::uint32_t i = 0; i < 256; ++i) {
            const float phase = in[0][i];
            // Complement of the strict comparisons in the correction: from the threshold on, S is
            // exactly 0 and equality can be demanded.
            if (phase >= threshold && 1.0f - phase >= threshold) {
                EXPECT_EQ(wave[i], 2.0f * phase - 1.0f) << i;
            }
        }
        // Samples eps samples before and after a wrap: the corrected values approach 0 from
        // the naive level's side.
        for (const float eps : {0.001f, 0.01f, 0.1f}) {
            SCOPED_TRACE(eps);
            const float magnitude = std::fabs(delta);
            // A rising ramp nears the wrap at 1 and goes on from 0, a falling one the other way
            // round. With delta 0.01 and eps 0.1 the phases are 0.999 and 0.001.
            const float beforeWrap = delta > 0.0f ? 1.0f - eps * magnitude : eps * magnitude;
            const float afterWrap = delta > 0.0f ? eps * magnitude : 1.0f - eps * magnitude;
            in[0][0] = beforeWrap;
            in[0][1] = afterWrap;
            // Four samples make one full group, so the lane code is under test; only the first two
            // are examined.
            const std::vector<float> edge = Run(4);
            EXPECT_NEAR(edge[0], 0.0f, 1.5f * eps);
            EXPECT_NEAR(edge[1], 0.0f, 1.5f * eps);
            // The sign shows that the correction stops short of 0 and doesn't overshoot to the
            // other side.
            EXPECT_GT(edge[0] * (delta > 0.0f ? 1.0f : -1.0f), 0.0f);
            EXPECT_LT(edge[1] * (delta > 0.0f ? 1.0f : -1.0f), 0.0f);
        }
    }
}

TEST_F(SawTest, ResidualsCutTheAliasesOfTheNaiveSaw)
{
    // 371 cycles in 4096 samples: aliases fall between the harmonics.
    for (const double delta : {371.0 / 4096.0, -371.0 / 4096.0}) {
        SCOPED_TRACE(delta);
        // Harmonic 6 lies at bin 2226, above the middle 2048, and folds to 4096 - 2226 = 1870,
        // which is 15 bins from harmonic 5 at 1855.
        Ramp(0.0, delta, kBlock);
        saw.SetParameterNormalized(Saw::kAAOn, 0.0f);
        const double naive = testing::AliasToHarmonicDb(Run(kBlock), 371);
        saw.SetParameterNormalized(Saw::kAAOn, 1.0f);
        const double corrected = testing::AliasToHarmonicDb(Run(kBlock), 371);
        // 12 dB is about a factor of 4 in amplitude.
        EXPECT_LT(corrected, naive - 12.0) << naive << " " << corrected;
    }
}

TEST_F(SawTest, OffIsSilentAndWithoutResidualsTheWaveIsNaive)
{
    // Starts 0.001 before a wrap, well inside the 0.02 zone, so a residual left on would show in
    // the first sample.
    Ramp(0.999, 0.01, 64);
    saw.SetParameterNormalized(Saw::kAAOn, 0.0f);
    std::vector<float> wave = Run(64);
    for (std::uint32_t i = 0; i < 64; ++i)
        EXPECT_EQ(wave[i], 2.0f * in[0][i] - 1.0f);
    saw.SetParameterNormalized(Saw::kOn, 0.0f);
    wave = Run(64);
    for (const float v : wave)
        EXPECT_EQ(v, 0.0f);
}

// Samples either side of a reset from E to p0 converge to the midpoint of the two naive
// levels, whatever the sign of the increment.
TEST_F(SawTest, SyncResetIsCorrectedTowardsTheMidpointForEveryDirection)
{
    saw.SetParameterNormalized(Saw::kHSSlave, 1.0f);
    saw.SetParameterNormalized(Saw::kHSPhase0, 0.2f);
    const float predicted = 0.7f;
    // Mean of 2 * 0.7 - 1 = 0.4 and 2 * 0.2 - 1 = -0.6, that is -0.1.
    const float midpoint = predicted + 0.2f - 1.0f;
    for (const bool fm : {false, true})
    for (const float delta : {0.01f, -0.01f, 0.0f}) {
        saw.SetParameterNormalized(Saw::kFMOn, fm ? 1.0f : 0.0f);
        for (const float eps : {0.001f, 0.01f}) {
            for (const bool nearBefore : {true, false}) {
                SCOPED_TRACE(::testing::Message() << delta << " " << eps << " " << nearBefore << (fm ? " fm" : ""));
                // The reset falls between samples 0 and 1, so the two distances add up to one
                // sample. nearBefore selects which of them is close enough to be compared with the
                // midpoint.
                const float untilReset = nearBefore ? eps : 1.0f - eps;
                const float sinceReset = 1.0f - untilReset;
                in.Fill(1, delta);
                in.Fill(2, 0.0f);
                in.Fill(3, kNoEvent);
                in.Fill(4, kNoEvent);
                // Traced back from E by the time left, while sample 1 is traced forward from p0 by
                // the time gone by.
                in[0][0] = predicted - delta * untilReset;
                in[3][0] = untilReset;
                in[0][1] = 0.2f + delta * sinceReset;
                in[2][1] = 1.0f;
                in[4][1] = sinceReset;
                // Samples 2 and 3 carry the ramp on and fill the group of four.
                in[0][2] = in[0][1] + delta;
                in[0][3] = in[0][2] + delta;
                const std::vector<float> wave = Run(4);
                EXPECT_NEAR(wave[nearBefore ? 0 : 1], midpoint, eps + 1e-6f);
            }
        }
    }
}

// With resets that fall on its own wraps (p0 = 0, E = 1) a slave saw gets the ordinary wrap
// correction once.
TEST_F(SawTest, SlaveWhoseResetsMeetItsWrapsEqualsTheFreeSaw)
{
    constexpr std::uint32_t kCount = 512;
    Gen master("PolyBlepPhaseGen");
    Gen slave("PolyBlepPhaseGen");
    Channels masterIn(4, kCount), masterOut(5, kCount), slaveOut(5, kCount);
    // Equal frequencies make the master's resets fall on the slave's wraps. The increment is about
    // 0.028, so 512 samples hold some 14 resets.
    for (Gen* gen : {&master, &slave}) {
        gen->Init(44100.0f, kCount);
        gen->SetParameterNormalized(Gen::kOn, 1.0f);
        gen->SetParameterPlain(Gen::kFrequency, 1234.5f);
    }
    master.SetParameterNormalized(Gen::kHSMaster, 1.0f);
    slave.SetParameterNormalized(Gen::kHSSlave, 1.0f);
    ASSERT_TRUE(testing::RunBlock(master, masterIn, masterOut, kCount));
    Channels slaveIn(4, kCount);
    // Master outputs 2 to 4, the event channels, become the slave's inputs 0 to 2; the master has
    // to run first.
    for (std::uint32_t k = 0; k < 3; ++k)
        std::copy(masterOut[2 + k], masterOut[2 + k] + kCount, slaveIn[k]);
    ASSERT_TRUE(testing::RunBlock(slave, slaveIn, slaveOut, kCount));

    for (std::uint32_t k = 0; k < 5; ++k)
        std::copy(slaveOut[k], slaveOut[k] + kCount, in[k]);
    saw.SetParameterNormalized(Saw::kHSSlave, 1.0f);
    const std::vector<float> synced = Run(kCount);

    // Gets the same five channels but not the slave role, so it ignores the events.
    Saw free("PolyBlepSaw");
    free.Init(44100.0f, kCount);
    free.SetParameterNormalized(Saw::kOn, 1.0f);
    free.SetParameterNormalized(Saw::kAAOn, 1.0f);
    Channels freeOut(1, kCount);
    ASSERT_TRUE(testing::RunBlock(free, in, freeOut, kCount));
    // Not exact: the slave measures the distance to the jump from the event times, the free saw
    // from phase times k.
    for (std::uint32_t i = 0; i < kCount; ++i)
        EXPECT_NEAR(synced[i], freeOut[0][i], 2e-4f) << i;
}

}  // namespace
}  // namespace Vellmar::dsp
