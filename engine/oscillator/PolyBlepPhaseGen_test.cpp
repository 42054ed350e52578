/*
 * Runs the generator over short blocks and compares its outputs with phases worked out separately
 * in double precision, for free running, master and slave use. The fixture holds one generator
 * with its channels; the slave test adds a second generator and feeds its event outputs into the
 * fixture's inputs. The last test compares two identically prepared sets of generators, one
 * stepped in a batch and one stepped singly, down to the bits.
 */
#include "engine/oscillator/PolyBlepPhaseGen.h"

#include "engine/oscillator/OscillatorTestSupport_test.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

using Gen = PolyBlepPhaseGenBase<1>;
using testing::Channels;

// A multiple of four, so a full block consists of whole groups; the tests that reach the leftover
// samples pass a smaller count.
constexpr std::uint32_t kBlock = 64;

// Uses floor so that negative phases wrap upwards as well: -0.25 becomes 0.75.
double Wrap(double x) { return x - std::floor(x); }

// Each test starts with the generator switched on but neither master nor slave set by the fixture.
// The four input and five output channels match the generator's Input and Output enums.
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
    // The cases cover a start at 0, a start inside the cycle, a wrap on the very first sample (0.9
    // + 0.2083 gives 0.1083) and a ramp that runs backwards.
    for (const Case c : {Case{440.0f, 0.0f}, Case{1000.0f, 0.25f}, Case{10000.0f, 0.9f}, Case{-3000.0f, 0.5f}}) {
        SCOPED_TRACE(c.hz);
        // Must come before the reset, which is when the start phase is read.
        gen.SetParameterNormalized(Gen::kPhase0, c.phase0);
        gen.Reset(true);
        gen.SetParameterPlain(Gen::kFrequency, c.hz);
        ASSERT_TRUE(Run());
        const double delta = static_cast<double>(c.hz) / sampleRate;
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            // The first output is already one step past the start phase, hence i + 1.
            const double expected = Wrap(c.phase0 + delta * (i + 1));
            const double difference = std::fabs(out[Gen::kPhaseOut][i] - expected);
            // Measures distance around the cycle: 0.99999 and 0.00001 differ by 0.99998 but lie
            // only 0.00002 apart. The tolerance leaves room for rounding that builds up in the
            // single-precision sums.
            EXPECT_LT(std::min(difference, 1.0 - difference), 2e-5) << i;
            EXPECT_GE(out[Gen::kPhaseOut][i], 0.0f);
            EXPECT_LT(out[Gen::kPhaseOut][i], 1.0f);
            EXPECT_FLOAT_EQ(out[Gen::kIncrementOut][i], c.hz / sampleRate);
            EXPECT_EQ(out[Gen::kEventOut][i], 0.0f);
            EXPECT_EQ(out[Gen::kUntilOut][i], kNoEvent);
            EXPECT_EQ(out[Gen::kSinceOut][i], kNoEvent);
        }
        // The running phase is the last one written, which is what lets the next block continue
        // from it.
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
    // Four samples make exactly one group, so the first output comes from the ramp: 0.125 + 1/64 =
    // 0.140625.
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
    // Starts at 1 because a wrap is recognised by comparing with the sample before.
    for (std::uint32_t i = 1; i < kBlock; ++i) {
        const float phase = out[Gen::kPhaseOut][i];
        const bool wrapped = phase < out[Gen::kPhaseOut][i - 1];
        wraps += wrapped;
        EXPECT_EQ(out[Gen::kEventOut][i], wrapped ? 1.0f : 0.0f) << i;
        // At phase 0.25 the next wrap is 9 samples away and the last one 3 samples back.
        EXPECT_NEAR(out[Gen::kUntilOut][i], (1.0 - phase) / delta, 1e-3) << i;
        EXPECT_NEAR(out[Gen::kSinceOut][i], phase / delta, 1e-3) << i;
    }
    // From phase 0, with 12 samples to a cycle, 64 samples hold five full cycles and a remainder.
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
    // The fixture's output channels are borrowed for the master, so its events have to be copied
    // out before the slave runs and overwrites them.
    ASSERT_TRUE(testing::RunBlock(master, masterIn, out, kBlock));
    // Event, until and since follow one another in the same order in both enums, so one offset
    // serves both sides.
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
            // The reset accounts for the part of a sample since the event. The master first wraps
            // at sample 15, about 0.516 samples late, so the slave lands near 0.3 + 0.0229 * 0.516
            // = 0.3118 and not on 0.3.
            EXPECT_NEAR(out[Gen::kPhaseOut][i], Wrap(delta * in[2][i] + 0.3), 1e-6) << i;
        } else if (i > 0) {
            EXPECT_NEAR(out[Gen::kPhaseOut][i], Wrap(out[Gen::kPhaseOut][i - 1] + delta), 1e-6) << i;
        }
    }
    // At 3100 Hz a cycle lasts about 15.5 samples, so four wraps fit into the block.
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
    // The distance of 0.5 must have no effect, since a still generator does not move after the
    // event.
    in[2][40] = 0.5f;
    ASSERT_TRUE(Run());
    // Exact comparison is possible because no sum or wrap touches the phase when the step is 0.
    for (std::uint32_t i = 0; i < kBlock; ++i)
        EXPECT_EQ(out[Gen::kPhaseOut][i], i < 40 ? 0.2f : 0.6f) << i;
}

// Generators stepped together give what each gives stepped alone, bit for bit: the ones
// refused (off, master, still), chains that wrap the long way (negative or large steps,
// caller phases from 1), chains of other lengths with samples after the last group, and
// more generators than one pass interleaves.
TEST_F(PhaseGenTest, GeneratorsSteppedAlongsideMatchGeneratorsSteppedAlone)
{
    struct Case
    {
        bool on;
        bool master;
        float hz;
        float phase0;
        std::uint32_t count;
        Float4 phases;  // the caller's lanes 0 to 2
        Float4 steps;
    };
    // Order matters, because the batch works on eight at a time and the checks at the end use
    // indices. Cases 5 and 6 have group steps of -0.25 and 2.5, and case 7 has a caller phase of
    // 1.5, so all three need the long wrap. Cases 8 to 11 form the second pass with three
    // different lengths, of which 8 and 11 share one.
    const Case cases[] = {
        {true, false, 440.0f, 0.1f, 64, {0.2f, 0.7f, 0.0f, 0.0f}, {0.001f, 0.03f, 0.0f, 0.0f}},
        {true, false, 1234.5f, 0.9f, 64, {0.99f, 0.0f, 0.5f, 0.0f}, {0.004f, 0.25f, 0.0f, 0.0f}},
        {false, false, 440.0f, 0.3f, 64, {0.2f, 0.2f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.0f, 0.0f}},
        {true, true, 440.0f, 0.3f, 64, {0.2f, 0.2f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.0f, 0.0f}},
        {true, false, 0.0f, 0.3f, 64, {0.2f, 0.2f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.0f, 0.0f}},
        {true, false, -3000.0f, 0.5f, 64, {0.2f, 0.4f, 0.0f, 0.0f}, {0.01f, 0.02f, 0.0f, 0.0f}},
        {true, false, 30000.0f, 0.5f, 64, {0.2f, 0.4f, 0.0f, 0.0f}, {0.01f, 0.02f, 0.0f, 0.0f}},
        {true, false, 800.0f, 0.5f, 64, {1.5f, 0.4f, 0.0f, 0.0f}, {0.01f, 0.02f, 0.0f, 0.0f}},
        {true, false, 97.0f, 0.0f, 62, {0.0f, 0.6f, 0.0f, 0.0f}, {0.3f, 0.002f, 0.0f, 0.0f}},
        {true, false, 5000.0f, 0.25f, 3, {0.1f, 0.6f, 0.0f, 0.0f}, {0.3f, 0.002f, 0.0f, 0.0f}},
        {true, false, 6000.0f, 0.75f, 64, {0.5f, 0.5f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.0f, 0.0f}},
        {true, false, 7000.0f, 0.6f, 62, {0.5f, 0.8f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.0f, 0.0f}},
    };
    constexpr std::uint32_t kCount = sizeof(cases) / sizeof(cases[0]);
    std::vector<std::unique_ptr<Gen>> alone, together;
    std::vector<ProcessContext> contexts(kCount);
    std::vector<const ProcessContext*> contextOf(kCount);
    std::vector<Gen*> generators;
    Float4 aloneLanes[kCount], togetherLanes[kCount], steps[kCount];
    for (std::uint32_t k = 0; k < kCount; ++k) {
        // Both sets get identical settings, so any later difference can come only from the way
        // they are stepped.
        for (auto* set : {&alone, &together}) {
            auto& g = set->emplace_back(std::make_unique<Gen>("PolyBlepPhaseGen"));
            g->Init(sampleRate, kBlock);
            g->SetParameterNormalized(Gen::kOn, cases[k].on ? 1.0f : 0.0f);
            g->SetParameterNormalized(Gen::kHSMaster, cases[k].master ? 1.0f : 0.0f);
            g->SetParameterNormalized(Gen::kPhase0, cases[k].phase0);
            g->SetParameterPlain(Gen::kFrequency, cases[k].hz);
            g->Reset(true);
        }
        contexts[k].inputs = in.data();
        contexts[k].inputCount = 4;
        contexts[k].outputs = out.data();
        contexts[k].outputCount = 5;
        contexts[k].sampleCount = cases[k].count;
        contextOf[k] = &contexts[k];
        generators.push_back(together[k].get());
        aloneLanes[k] = togetherLanes[k] = cases[k].phases;
        steps[k] = cases[k].steps;
        // Stepping does not apply parameters itself; "on" and the increment must be taken over
        // here or the generators would be refused.
        for (auto* set : {&alone, &together})
            ASSERT_TRUE((*set)[k]->ApplyParameterChanges(contexts[k]));
    }
    // Several blocks in a row show that phases and caller lanes also carry over correctly,
    // including after the 62- and 3-sample contexts.
    for (std::uint32_t block = 0; block < 5; ++block) {
        SCOPED_TRACE(block);
        bool stepped[kCount];
        Gen::AdvanceUnreadAlongside(generators.data(), contextOf.data(), togetherLanes, steps, stepped, kCount);
        for (std::uint32_t k = 0; k < kCount; ++k) {
            SCOPED_TRACE(k);
            // This call also steps the single generator, so it must run exactly once per block to
            // stay level with the batch.
            ASSERT_EQ(stepped[k], alone[k]->AdvanceUnreadAlongside(contexts[k], aloneLanes[k], steps[k]));
            // Comparing bits also tells 0 from -0, which a float comparison would not. Lane 3 is
            // included, so the phase before the leftover samples has to agree too.
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(aloneLanes[k][lane]),
                          std::bit_cast<std::uint32_t>(togetherLanes[k][lane]));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(alone[k]->GetPhase()),
                      std::bit_cast<std::uint32_t>(together[k]->GetPhase()));
        }
    }
    // The refused ones are those a caller must step otherwise.
    bool stepped[kCount];
    Gen::AdvanceUnreadAlongside(generators.data(), contextOf.data(), togetherLanes, steps, stepped, kCount);
    EXPECT_FALSE(stepped[2] || stepped[3] || stepped[4]);
    // Case 9 has no whole group at all and still counts as stepped, because its own phase advances
    // by the three leftover samples.
    EXPECT_TRUE(stepped[0] && stepped[5] && stepped[6] && stepped[7] && stepped[9]);
}

}  // namespace
}  // namespace Vellmar::dsp
