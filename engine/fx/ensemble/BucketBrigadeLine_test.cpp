#include "engine/fx/ensemble/BucketBrigadeLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::dsp {
namespace {

TEST(BucketBrigadeLine, StepResidualKernel)
{
    struct Row
    {
        float t, expected;
    };
    const Row rows[] = {
        {0.0f, -0.5f}, {1.0f, 1.0f / 24.0f}, {0.99999f, 1.0f / 24.0f}, {1.99999f, 0.0f}, {2.0f, 0.0f}, {7.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(BandLimitedStepResidual(row.t), row.expected, 1e-5f);
    }
}

TEST(BucketBrigadeLine, IdleLineHoldsItsLevel)
{
    for (float q : {0.3f, 1.0f, 7.5f}) {
        SCOPED_TRACE(q);
        BucketBrigadeLine line;
        line.Resize(64);
        line.Fill(-6.960326f);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(line.Process(-6.960326f, q), -6.960326f);
    }
}

TEST(BucketBrigadeLine, SlowClockGivesBandLimitedSteps)
{
    // Eight samples per tick, four stages: the first tick (sample 7) takes in the level 1,
    // which is read back from the tick at sample 31 on.
    BucketBrigadeLine line;
    line.Resize(4);
    std::vector<float> y;
    for (int i = 0; i < 48; ++i)
        y.push_back(line.Process(1.0f, 0.125f));
    for (int i = 0; i <= 29; ++i)
        ASSERT_EQ(y[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_NEAR(y[30], -1.0f / 24.0f, 1e-6f);
    EXPECT_NEAR(y[31], 0.5f, 1e-6f);
    EXPECT_NEAR(y[32], 1.0f + 1.0f / 24.0f, 1e-6f);
    for (int i = 33; i < 48; ++i)
        ASSERT_EQ(y[static_cast<size_t>(i)], 1.0f) << i;
}

TEST(BucketBrigadeLine, FastClockDelaysByItsStageCount)
{
    // 9.7 ticks per sample and 512 stages: a delay of 512 ticks, 52.8 samples (within a tick).
    const float q = 9.7f;
    const uint32_t stages = 512;
    const double delay = stages / q;

    BucketBrigadeLine stepLine;
    stepLine.Resize(stages);
    std::vector<float> step;
    for (int i = 0; i < 300; ++i)
        step.push_back(stepLine.Process(i >= 100 ? 1.0f : 0.0f, q));
    // The input steps halfway between samples 99 and 100.
    size_t k = 0;
    while (step[k + 1] < 0.5f)
        ++k;
    const double crossing = static_cast<double>(k) + (0.5 - step[k]) / (step[k + 1] - step[k]);
    EXPECT_NEAR(crossing - 99.5, delay, 1.0 / q + 0.05);
    for (size_t i = 160; i < step.size(); ++i)
        ASSERT_EQ(step[i], 1.0f) << i;

    // A ramp comes out as the same ramp, delayed.
    BucketBrigadeLine rampLine;
    rampLine.Resize(stages);
    for (int i = 0; i < 400; ++i) {
        const float out = rampLine.Process(0.01f * static_cast<float>(i), q);
        if (i > 100) {
            ASSERT_NEAR(out, 0.01 * (i - delay), 0.01 / q + 1e-4) << i;
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
