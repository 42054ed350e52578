/*
 * Runs the band-limited pulse of PolyBlepSquareBase<1> as a whole: each test sets parameters,
 * fills the rig's input channels, runs a block and holds the returned samples against levels, a
 * bound or a second run. Channels 0 to 5 carry phase, increment, event, until, since and width, in
 * the order of the class's Input enum. The free-running tests write phases by hand or through
 * Ramp; the last test turns the pulse into a slave and writes the event channels as well. A
 * parameter stays set from one Run to the next, so loops set again whatever they vary.
 */
#include "engine/oscillator/PolyBlepSquare.h"

#include "engine/oscillator/OscillatorTestSupport_test.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::dsp {
namespace {

using Square = PolyBlepSquareBase<1>;
using testing::Channels;

// The rig with the sixth channel for the pulse width, starting at width 0.5.
class SquareTest : public testing::BlepShapeRig<Square, 6>
{
protected:
    SquareTest() : BlepShapeRig("PolyBlepSquare") { square.SetParameterNormalized(Square::kPulseWidth, 0.5f); }

    // Bound before the constructor body runs, which already sets a parameter through it.
    Square& square = shape;
};

// Groups of four samples away from both edges skip the residuals: a block gives each
// sample what the one-sample form gives, with a fixed and with a per-sample width.
TEST_F(SquareTest, FourSampleGroupsEqualSingleSamples)
{
    // At 0.003 a cycle lasts about 333 samples, so most groups of four lie clear of both edges; at
    // 0.4 it lasts 2.5 samples, so no group does. Both paths are therefore compared.
    for (const bool pwm : {false, true})
    for (const float delta : {0.003f, -0.003f, 0.07f, 0.4f}) {
        SCOPED_TRACE(::testing::Message() << delta << (pwm ? " pwm" : ""));
        square.SetParameterNormalized(Square::kPWMOn, pwm ? 1.0f : 0.0f);
        Ramp(0.37, delta, 512);
        for (std::uint32_t i = 0; i < 512; ++i)
            in[5][i] = 0.5f + 0.3f * std::sin(0.05f * static_cast<float>(i));
        // Copies, because the one-sample runs below overwrite slot 0 of both channels.
        const std::vector<float> phases(in[0], in[0] + 512);
        const std::vector<float> widths(in[5], in[5] + 512);
        const std::vector<float> block = Run(512);
        for (std::uint32_t i = 0; i < 512; ++i) {
            in[0][0] = phases[i];
            in[5][0] = widths[i];
            // Exact equality: the grouped path has to round just as the single-sample path does,
            // so reordering its arithmetic can fail here.
            ASSERT_EQ(Run(1)[0], block[i]) << i;
        }
    }
}

TEST_F(SquareTest, BothEdgesOfTheSquareMeetZeroFromTheirNaiveLevels)
{
    struct Edge
    {
        const char* name;
        float before;  // phase eps samples before the edge, as a function of eps x |delta|
        float after;
        float levelBefore;
    };
    for (const bool fm : {false, true})
    for (const float delta : {0.01f, -0.01f}) {
        square.SetParameterNormalized(Square::kFMOn, fm ? 1.0f : 0.0f);
        for (const float eps : {0.001f, 0.01f, 0.1f}) {
            const float d = eps * std::fabs(delta);
            // With delta 0.01 and eps 0.1, d is 0.001: the wrap is met at 0.999 and 0.001, the
            // width edge at 0.499 and 0.501. A falling ramp meets the same edges from the other
            // side, so the level before each is the opposite one.
            const Edge edges[] = {
                delta > 0.0f ? Edge{"wrap", 1.0f - d, d, -1.0f} : Edge{"wrap", d, 1.0f - d, 1.0f},
                delta > 0.0f ? Edge{"width", 0.5f - d, 0.5f + d, 1.0f} : Edge{"width", 0.5f + d, 0.5f - d, -1.0f},
            };
            for (const Edge& edge : edges) {
                SCOPED_TRACE(::testing::Message() << delta << " " << eps << " " << edge.name << (fm ? " fm" : ""));
                in.Fill(1, delta);
                in[0][0] = edge.before;
                in[0][1] = edge.after;
                // 0.25 is 25 increments away from phase 0 and from the width 0.5, so the rest of
                // the group is plain level.
                in[0][2] = in[0][3] = 0.25f;
                const std::vector<float> wave = Run(4);
                // The residual takes up half of the step of 2 at the edge itself, so both
                // neighbours tend to 0 as eps shrinks and the bound shrinks with it.
                EXPECT_NEAR(wave[0], 0.0f, 1.5f * eps);
                EXPECT_NEAR(wave[1], 0.0f, 1.5f * eps);
                // Each sample must also stay on its own side of zero; a residual of the wrong sign
                // or too large would pass the bound above for small eps but not this.
                EXPECT_GT(wave[0] * edge.levelBefore, 0.0f);
                EXPECT_LT(wave[1] * edge.levelBefore, 0.0f);
            }
        }
    }
}

TEST_F(SquareTest, ResidualsCutTheAliasesOfTheNaivePulse)
{
    for (const float width : {0.5f, 0.2f}) {
        // 371 whole cycles fit in 4096 samples, and 371 is odd, so it shares no factor with 4096:
        // folded harmonics do not simply repeat a short pattern.
        for (const double delta : {371.0 / 4096.0, -371.0 / 4096.0}) {
            SCOPED_TRACE(::testing::Message() << width << " " << delta);
            square.SetParameterNormalized(Square::kPulseWidth, width);
            Ramp(0.0, delta, kBlock);
            square.SetParameterNormalized(Square::kAAOn, 0.0f);
            const double naive = testing::AliasToHarmonicDb(Run(kBlock), 371);
            square.SetParameterNormalized(Square::kAAOn, 1.0f);
            const double corrected = testing::AliasToHarmonicDb(Run(kBlock), 371);
            // 12 dB is about a factor of four in amplitude. Both runs share the same input, so the
            // residuals alone make the difference.
            EXPECT_LT(corrected, naive - 12.0) << naive << " " << corrected;
        }
    }
}

TEST_F(SquareTest, WidthsAtOrBeyondTheEndsGiveAConstantLevel)
{
    struct Case
    {
        float width;
        bool pwm;
        float level;
    };
    for (const Case c : {Case{0.0f, false, -1.0f}, Case{1.0f, false, 1.0f}, Case{-0.5f, false, -1.0f},
                         Case{1.5f, false, 1.0f}, Case{-0.5f, true, -1.0f}, Case{1.5f, true, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " " << c.pwm);
        square.SetParameterNormalized(Square::kPWMOn, c.pwm ? 1.0f : 0.0f);
        // With the per-sample width on, the parameter holds 0.5, so a pulse that read it instead
        // of channel 5 would alternate and fail.
        square.SetParameterNormalized(Square::kPulseWidth, c.pwm ? 0.5f : c.width);
        in.Fill(5, c.width);
        // The ramp passes the wrap within two steps and again in each later cycle. At width 0 or 1
        // both edges fall on the wrap, where their residuals have to cancel; the tolerance leaves
        // room for rounding in that sum.
        Ramp(0.95, 0.03, 256);
        for (const float v : Run(256))
            ASSERT_NEAR(v, c.level, 1e-6f);
    }
}

TEST_F(SquareTest, PerSampleWidthSetsTheLevelAndTheEdgeOfEachSample)
{
    square.SetParameterNormalized(Square::kPWMOn, 1.0f);
    // The phase stands at 0.5 while the increment says 0.001, so widths 0.7 and 0.3 put the edge
    // 200 increments away and the level is exact.
    in.Fill(1, 0.001f);
    in.Fill(0, 0.5f);
    for (std::uint32_t i = 0; i < 8; ++i)
        in[5][i] = (i % 2 == 0) ? 0.7f : 0.3f;
    in[5][6] = 0.5005f;  // the falling edge half a sample ahead
    const std::vector<float> wave = Run(8);
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(wave[i], (i % 2 == 0) ? 1.0f : -1.0f) << i;
    // The edge is 0.0005 / 0.001 = 0.5 samples ahead. Floats just above 0.5 are about 6e-8 apart,
    // which the division by 0.001 magnifies, hence the tolerance.
    EXPECT_NEAR(wave[6], 1.0f + PolyBlepResidual(0.5f), 2e-4f);
}

TEST_F(SquareTest, OffIsSilentAndWithoutResidualsThePulseIsNaive)
{
    square.SetParameterNormalized(Square::kAAOn, 0.0f);
    square.SetParameterNormalized(Square::kPulseWidth, 0.3f);
    // Crosses the width 0.3 about five samples in and ends near 0.88, before the wrap.
    Ramp(0.25, 0.01, 64);
    std::vector<float> wave = Run(64);
    for (std::uint32_t i = 0; i < 64; ++i)
        EXPECT_EQ(wave[i], in[0][i] < 0.3f ? 1.0f : -1.0f) << i;
    square.SetParameterNormalized(Square::kOn, 0.0f);
    for (const float v : Run(64))
        EXPECT_EQ(v, 0.0f);
}

// A reset between two samples of a slave: level changes converge to the midpoint, a reset
// that keeps the level adds nothing.
TEST_F(SquareTest, SyncResetStepsOnlyWhenTheLevelChanges)
{
    square.SetParameterNormalized(Square::kHSSlave, 1.0f);
    struct Case
    {
        float predicted;  // E
        float p0;
        float expected;   // both samples next to the reset, eps -> 0
    };
    // Levels follow from the fixture's width 0.5. Each phase is at least 0.1 from an edge, 100
    // increments at the largest delta, so only the reset can add a residual.
    const Case cases[] = {
        {0.7f, 0.2f, 0.0f},   // low to high
        {0.2f, 0.7f, 0.0f},   // high to low
        {0.3f, 0.1f, 1.0f},   // high stays high
        {0.8f, 0.6f, -1.0f},  // low stays low
    };
    for (const bool fm : {false, true})
    for (const Case& c : cases) {
        square.SetParameterNormalized(Square::kFMOn, fm ? 1.0f : 0.0f);
        for (const float delta : {0.001f, -0.001f, 0.0f}) {
            for (const bool nearBefore : {true, false}) {
                SCOPED_TRACE(::testing::Message() << c.predicted << "->" << c.p0 << " " << delta << " " << nearBefore
                                                   << (fm ? " fm" : ""));
                square.SetParameterNormalized(Square::kHSPhase0, c.p0);
                const float eps = 0.001f;
                const float untilReset = nearBefore ? eps : 1.0f - eps;
                const float sinceReset = 1.0f - untilReset;
                in.Fill(1, delta);
                in.Fill(2, 0.0f);
                in.Fill(3, kNoEvent);
                in.Fill(4, kNoEvent);
                // Stepping back from E by the distance to the reset lets PhaseAtReset arrive at E
                // again: 0.7 - 0.001 x 0.001 on this sample, 0.7 at the reset.
                in[0][0] = c.predicted - delta * untilReset;
                in[3][0] = untilReset;
                in[0][1] = c.p0 + delta * sinceReset;
                // The event comes one sample after the prediction was made, since TrackResets
                // latches the E left by the sample before.
                in[2][1] = 1.0f;
                in[4][1] = sinceReset;
                in[0][2] = in[0][1] + delta;
                in[0][3] = in[0][2] + delta;
                const std::vector<float> wave = Run(4);
                EXPECT_NEAR(wave[nearBefore ? 0 : 1], c.expected, 2.0f * eps);
                // Where the level changes, the farther sample is still within reach of the
                // residual, so its value is checked only for resets that keep the level, where it
                // must be exact.
                if (c.expected != 0.0f) {
                    EXPECT_EQ(wave[nearBefore ? 1 : 0], c.expected);
                }
            }
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
