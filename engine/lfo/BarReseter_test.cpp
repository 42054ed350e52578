/*
 * Runs the bar clock block by block against a simulated transport and records the blocks in which
 * it flags a boundary. The tests cover the spacing of the flags, a phase reset during playback and
 * the table of lengths.
 */
#include "engine/lfo/BarReseter.h"

#include "engine/framework/Module.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::dsp {
namespace {

TEST(BarReseterTest, FlagsOneBlockPerPeriodOfTheChosenLength)
{
    // 120 beats per minute at 48 kHz in 48-sample blocks: 0.002 beats per block.
    const struct
    {
        float rateIndex;
        int blocksPerPeriod;
    } rows[] = {
        {8.0f, 2000},  // one bar
        {0.0f, 125},   // 1/16 bar
        {9.0f, 3000},  // 1.5 bars
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rateIndex);
        BarReseter clock;
        EXPECT_EQ(clock.GetName(), "BarReseter");
        clock.SetParameterPlain(IGenerator::kRateSynced, row.rateIndex);
        clock.Init(48000.0f, 48);

        ProcessContext context;
        context.sampleCount = 48;
        context.tempo = 120.0f;
        context.playing = true;
        std::vector<int> boundaries;
        // The extra block takes in the boundary that ends the third period, which makes four with
        // the one at block 0.
        const int blocks = 3 * row.blocksPerPeriod + 1;
        for (int block = 0; block < blocks; ++block) {
            // Computed from the block number rather than summed up, so rounding errors do not
            // build up. A rounded position can still fall just before a bar line, hence the
            // tolerance of one block.
            context.songPosition = static_cast<float>(block * 0.002);
            ASSERT_TRUE(RunModule(clock, context));
            if (clock.IsBarBoundary())
                boundaries.push_back(block);
        }
        ASSERT_EQ(boundaries.size(), 4u);
        for (size_t k = 0; k < boundaries.size(); ++k)
            EXPECT_NEAR(boundaries[k], static_cast<int>(k) * row.blocksPerPeriod, 1) << k;
    }
}

// A restart while the transport runs takes the phase from the song position, so the
// boundaries stay on the bar lines instead of starting a bar at the restart.
TEST(BarReseterTest, ARestartWhilePlayingKeepsTheBoundariesOnTheBarLines)
{
    BarReseter clock;
    clock.SetParameterPlain(IGenerator::kRateSynced, 8.0f);  // one bar: 2000 blocks
    clock.Init(48000.0f, 48);
    ProcessContext context;
    context.sampleCount = 48;
    context.tempo = 120.0f;
    context.playing = true;
    std::vector<int> boundaries;
    for (int block = 0; block <= 4000; ++block) {
        // Both resets fall in mid-bar. A phase restarted from zero would flag a boundary at block
        // 1000 and shift the ones after it.
        if (block == 1000 || block == 2500)
            clock.ResetPhase();
        context.songPosition = static_cast<float>(block * 0.002);
        ASSERT_TRUE(RunModule(clock, context));
        if (clock.IsBarBoundary())
            boundaries.push_back(block);
    }
    ASSERT_EQ(boundaries.size(), 3u);
    for (size_t k = 0; k < boundaries.size(); ++k)
        EXPECT_NEAR(boundaries[k], static_cast<int>(k) * 2000, 1) << k;
}

TEST(BarReseterTest, OffersTheBarRetriggerLengths)
{
    BarReseter clock;
    const std::vector<float> expected{0.0625f, 0.125f, 0.1875f, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f,
                                      1.0f,    1.5f,   2.0f,    3.0f,  4.0f,   8.0f, 16.0f};
    // The position in this list is the plain value of the rate parameter: index 0 is 1/16 bar, 8
    // is one bar and 9 is 1.5 bars, as used above. Its 15 entries match the step count.
    EXPECT_EQ(clock.GetRateTable(), expected);
    EXPECT_EQ(clock.GetParameter(IGenerator::kRateSynced).GetSteps(), 15.0f);
    EXPECT_EQ(clock.GetParameterCount(), 14u);
    EXPECT_EQ(clock.GetInputCount(), 0u);
    EXPECT_EQ(clock.GetOutputCount(), 0u);
}

}  // namespace
}  // namespace Vellmar::dsp
