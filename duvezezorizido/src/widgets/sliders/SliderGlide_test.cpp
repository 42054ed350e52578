#include "duvezezorizido/src/widgets/sliders/SliderGlide.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A timer that only records its periods; the test ticks it by hand.
struct GlideProbeTimer : juce::Timer
{
    void timerCallback() override {}
};

// Runs a glide as both slider families do: arm, then while the timer runs,
// one value per tick and the next period.
struct GlideRun
{
    int32_t ticks = 0;
    int firstPeriodMs = 0; // 0: not started
    std::vector<float> values;
    std::vector<int> periodsMs; // after each tick that continues
};

GlideRun RunGlide(int32_t durationMs, float start, float target)
{
    GlideProbeTimer timer;
    GlideRun run;
    run.ticks = SliderGlide::Arm(timer, durationMs);
    run.firstPeriodMs = timer.isTimerRunning() ? timer.getTimerInterval() : 0;
    int32_t ticksLeft = run.ticks;
    while (timer.isTimerRunning() && run.values.size() < 20) {
        timer.stopTimer();
        run.values.push_back(SliderGlide::ValueAt(start, target, ticksLeft, run.ticks));
        if (SliderGlide::Continue(timer, durationMs, ticksLeft)) {
            run.periodsMs.push_back(timer.getTimerInterval());
            --ticksLeft;
        }
    }
    timer.stopTimer();
    return run;
}

TEST(SliderGlide, GlidesLinearlyToTheTargetInTheFamiliesTicksAndPeriods)
{
    struct Row
    {
        const char* name;
        int32_t durationMs;
        float start;
        float target;
        int32_t ticks;
        int firstPeriodMs;
        std::vector<float> values;
        std::vector<int> periodsMs;
    };
    const Row rows[] = {
        // "automatic-reset-ms" 100 of either family: ten ticks, the first restart at 1 ms (100 - 10 x 10).
        {"100 ms", 100, 1.0f, 0.0f, 10, 10,
         {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f},
         {1, 10, 10, 10, 10, 10, 10, 10, 10}},
        // The legacy slider's mirrored glide towards a default of 0.25.
        {"100 ms to 0.25", 100, 1.0f, 0.25f, 10, 10,
         {0.925f, 0.85f, 0.775f, 0.7f, 0.625f, 0.55f, 0.475f, 0.4f, 0.325f, 0.25f},
         {1, 10, 10, 10, 10, 10, 10, 10, 10}},
        {"25 ms", 25, 0.9f, 0.3f, 3, 10, {0.7f, 0.5f, 0.3f}, {1, 5}},
        {"20 ms", 20, 0.2f, 0.5f, 2, 10, {0.35f, 0.5f}, {1}},
        {"5 ms: one tick", 5, 0.8f, 0.1f, 1, 5, {0.1f}, {}},
        {"0 ms: off", 0, 0.8f, 0.1f, 0, 0, {}, {}},
        // The slider base's "off" duration.
        {"-1 ms: off", -1, 0.8f, 0.1f, 0, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GlideRun run = RunGlide(row.durationMs, row.start, row.target);
        EXPECT_EQ(run.ticks, row.ticks);
        EXPECT_EQ(run.firstPeriodMs, row.firstPeriodMs);
        ASSERT_EQ(run.values.size(), row.values.size());
        for (size_t i = 0; i < row.values.size(); ++i)
            EXPECT_NEAR(run.values[i], row.values[i], 1e-6f) << "tick " << i;
        if (!run.values.empty()) {
            EXPECT_EQ(run.values.back(), row.target); // the last tick gives the target exactly
        }
        EXPECT_EQ(run.periodsMs, row.periodsMs);
    }
}

TEST(SliderGlide, NoTicksGivesTheTarget)
{
    EXPECT_EQ(SliderGlide::ValueAt(0.8f, 0.1f, 0, 0), 0.1f);
    EXPECT_EQ(SliderGlide::ValueAt(0.8f, 0.1f, 3, -1), 0.1f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
