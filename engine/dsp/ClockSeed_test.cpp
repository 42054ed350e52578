/*
 * Collects seeds from nested scopes in call order and compares them as one list, then checks
 * another thread and the clock source.
 */
#include "engine/dsp/ClockSeed.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace Vellmar::dsp {
namespace {

TEST(FixedSeedScope, HandsOutItsOwnSequenceOnItsThreadOnly)
{
    std::vector<uint32_t> seeds;
    uint32_t otherThread = 0;
    {
        // Starting two below the 32-bit wrap, this scope gives 0xFFFFFFFE, then 0xFFFFFFFF once
        // the inner one has ended, and then 1.
        const FixedSeedScope scope(0xFFFFFFFEu);
        seeds.push_back(NextClockSeed());
        {
            const FixedSeedScope inner(40);
            seeds.push_back(NextClockSeed());
            seeds.push_back(NextClockSeed());
        }
        seeds.push_back(NextClockSeed());
        seeds.push_back(NextClockSeed());  // 0 is skipped
        // Joined while the scope is still alive, so the other thread draws its seed during the
        // scope's lifetime.
        std::thread([&] { otherThread = NextClockSeed(); }).join();
    }
    EXPECT_EQ(seeds, (std::vector<uint32_t>{0xFFFFFFFEu, 40, 41, 0xFFFFFFFFu, 1}));
    EXPECT_NE(otherThread, 0xFFFFFFFEu);
    EXPECT_NE(otherThread, 0u);

    // Once the scope has ended the clock seeds come back, each a new one.
    std::set<uint32_t> clock;
    for (int i = 0; i < 100; ++i)
        clock.insert(NextClockSeed());
    EXPECT_EQ(clock.size(), 100u);
    EXPECT_EQ(clock.count(0u), 0u);
}

}  // namespace
}  // namespace Vellmar::dsp
