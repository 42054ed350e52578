/*
 * Feeds the limiter chosen durations in nanoseconds and checks the histories, the costs derived
 * from them and the admission answers. StubTarget stands in for the voice manager with plain
 * counters that a test sets before the call that reads them. Only the timer test uses the real
 * clock; the others pass their durations directly, so their results do not depend on the machine.
 */
#include "engine/voices/CpuUsageLimiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::engine {
namespace {

struct StubTarget : CpuUsageLimiter::Target
{
    uint32_t GetActiveVoiceCount() const override { return active; }
    uint32_t GetBusyVoiceCount() const override { return busy; }
    uint32_t GetExcludedVoiceCount() const override { return excluded; }
    uint32_t GetWaitingNoteCount() const override { return waiting; }
    uint32_t active = 0, busy = 0, excluded = 0, waiting = 0;
};

// Copies the kept values, oldest first, so that a whole history can be compared at once.
std::vector<int64_t> Values(const DurationHistory& history)
{
    std::vector<int64_t> values;
    for (uint32_t i = 0; i < history.GetCount(); ++i)
        values.push_back(history[i]);
    return values;
}

class LimiterTest : public ::testing::Test
{
protected:
    LimiterTest()
        : limiter(&target)
    {
        limiter.SetEnabled(true);
        limiter.SetBudget(30);
        limiter.SetScale(1e-6f);  // 100000 ns = 10 % of a block
    }

    // Declared before the limiter, which holds a pointer to it: members are destroyed in reverse
    // order, so the target outlives the limiter.
    StubTarget target;
    CpuUsageLimiter limiter;
};

TEST_F(LimiterTest, HistoriesKeepTheLastThreeValues)
{
    for (int64_t t : {10, 20, 30, 40})
        limiter.AddMeasurementNs(CpuUsageLimiter::StartVoice, t);
    EXPECT_EQ(Values(limiter.GetHistory(CpuUsageLimiter::StartVoice)), (std::vector<int64_t>{20, 30, 40}));
    EXPECT_EQ(limiter.GetHistory(CpuUsageLimiter::StartVoice).GetLargest(), 40);
    limiter.ClearMeasurements();
    EXPECT_TRUE(limiter.GetHistory(CpuUsageLimiter::StartVoice).IsEmpty());
}

TEST_F(LimiterTest, VoicesPassGivesTheCostPerRenderedVoice)
{
    limiter.AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 900);  // nothing rendered
    EXPECT_TRUE(limiter.GetHistory(3).IsEmpty());
    EXPECT_EQ(Values(limiter.GetHistory(CpuUsageLimiter::VoicesProcess)), std::vector<int64_t>{900});
    target.active = 4;
    // The active count is read at the moment of this call, so it has to be set first. The division
    // drops the remainder: 1002 / 4 = 250.
    limiter.AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 1002);
    EXPECT_EQ(Values(limiter.GetHistory(3)), std::vector<int64_t>{250});
    EXPECT_EQ(limiter.GetNewestVoiceCost(), 250);
}

TEST_F(LimiterTest, FullBlockGivesTheBaseCostWithoutVoicesAndStarts)
{
    target.active = 2;
    // The values are ordered so that largest and newest differ for both timers. Using the newest
    // start would give 7900 as the base cost, and using the largest voices pass 6860, so the
    // expected 7860 pins both choices.
    limiter.AddMeasurementNs(CpuUsageLimiter::StartVoice, 70);
    limiter.AddMeasurementNs(CpuUsageLimiter::StartVoice, 50);
    limiter.AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 3000);
    limiter.AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 2000);
    // Without this call the flag is still off and the two starts below would not be counted.
    limiter.BeginBlock();
    limiter.CountVoiceStart();
    limiter.CountVoiceStart();
    EXPECT_TRUE(limiter.IsInVoicesPass());
    limiter.AddMeasurementNs(CpuUsageLimiter::FullProcess, 10000);
    // 10000 - 2 starts x the largest start (70) - the newest voices pass (2000)
    EXPECT_EQ(limiter.GetNewestBaseCost(), 7860);
    EXPECT_FALSE(limiter.IsInVoicesPass());
    limiter.CountVoiceStart();  // outside the voices pass: not counted
    EXPECT_EQ(limiter.GetVoiceStartCount(), 2u);
}

TEST_F(LimiterTest, DisabledRecordsNothingAndAdmitsEverything)
{
    limiter.SetEnabled(false);
    limiter.AddMeasurementNs(CpuUsageLimiter::FullProcess, 10);
    limiter.StartTimer(CpuUsageLimiter::StartVoice);
    limiter.AddMeasurement(CpuUsageLimiter::StartVoice);
    EXPECT_TRUE(limiter.GetHistory(CpuUsageLimiter::FullProcess).IsEmpty());
    EXPECT_TRUE(limiter.GetHistory(CpuUsageLimiter::StartVoice).IsEmpty());
    // If the limiter were enabled, eight busy voices without a measured cost would be postponed.
    target.busy = 8;
    limiter.SetBudget(0);
    EXPECT_EQ(limiter.Evaluate(false), CpuUsageLimiter::StartNow);
}

TEST_F(LimiterTest, TimersMeasureFromTheirStartStamp)
{
    limiter.StartTimer(CpuUsageLimiter::StartVoice);
    limiter.AddMeasurement(CpuUsageLimiter::StartVoice);
    ASSERT_EQ(limiter.GetHistory(CpuUsageLimiter::StartVoice).GetCount(), 1u);
    // Real elapsed time varies from run to run, so only the sign can be checked.
    EXPECT_GE(limiter.GetHistory(CpuUsageLimiter::StartVoice)[0], 0);
}

TEST_F(LimiterTest, EvaluateAdmission)
{
    // Base 12 %, per voice 5 %, voice start 2 %.
    struct Case
    {
        const char* name;
        bool retrigger;
        uint32_t starts, busy, waiting;
        bool measured;
        float budget;
        CpuUsageLimiter::Level expected;
    };
    using L = CpuUsageLimiter;
    // The budgets step through the sums of the one-voice case. The total of 26 fits under 30;
    // without the earlier start it is 24, which fits under 25; under 23 only the separate sums 22
    // and 19 fit; under 21 even 22 is too much. Two waiting notes raise T to 12 + 3 x 5 = 27, and
    // 27 + 5 already exceeds 30.
    const Case cases[] = {
        {"no voice in use", false, 1, 0, 0, true, 1, L::StartNow},
        {"replayed before any start in the block", true, 0, 8, 0, true, 1, L::StartNow},
        {"no per-voice cost measured", false, 1, 2, 0, false, 1000, L::Postpone},
        // one voice: T = 17, F = 5, G = 2, Y = 2
        {"room for start and render", false, 1, 1, 0, true, 30, L::StartNow},
        {"room for a later block", false, 1, 1, 0, true, 25, L::Postpone},
        {"start now, render next block", false, 1, 1, 0, true, 23, L::RenderNextBlock},
        {"no room", false, 1, 1, 0, true, 21, L::NoRoom},
        // waiting notes count for a fresh note (T = 27), not for a replayed one
        {"fresh note with two waiting", false, 1, 1, 2, true, 30, L::NoRoom},
        {"replayed note with two waiting", true, 1, 1, 2, true, 30, L::StartNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stub and limiter for each case keep earlier histories out of the result.
        StubTarget stub;
        CpuUsageLimiter subject(&stub);
        subject.SetEnabled(true);
        subject.SetScale(1e-6f);
        subject.SetBudget(c.budget);
        subject.AddMeasurementNs(CpuUsageLimiter::StartVoice, 20000);
        if (c.measured) {
            // Must be 1 before the voices pass is added, so that the whole 50000 ns become the
            // cost of one voice.
            stub.active = 1;
            subject.AddMeasurementNs(CpuUsageLimiter::VoicesProcess, 50000);
        }
        // Comes before BeginBlock, while the start count is still 0, so no start is subtracted:
        // 170000 - 50000 leaves the base of 120000 ns, 12 %. This call also switches the
        // voices-pass flag off, so the starts can be counted only after BeginBlock has set it
        // again.
        subject.AddMeasurementNs(CpuUsageLimiter::FullProcess, 120000 + (c.measured ? 50000 : 0));
        subject.BeginBlock();
        for (uint32_t i = 0; i < c.starts; ++i)
            subject.CountVoiceStart();
        // Read only by Evaluate, so these may be set after the measurements.
        stub.busy = c.busy;
        stub.waiting = c.waiting;
        EXPECT_EQ(subject.Evaluate(c.retrigger), c.expected);
    }
}

TEST_F(LimiterTest, WithoutTargetEverythingIsAdmitted)
{
    // Built without a target, the limiter has no voice counts to work with and answers StartNow
    // even with a budget of 1 %.
    CpuUsageLimiter alone;
    alone.SetEnabled(true);
    alone.SetBudget(1);
    EXPECT_EQ(alone.Evaluate(false), CpuUsageLimiter::StartNow);
}

}  // namespace
}  // namespace Vellmar::engine
