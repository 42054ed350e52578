#include "wrapperlib/src/VellmarProcessor/SoftClip.h"

#include <gtest/gtest.h>

#include <limits>

using Vellmar::WrapperLib::SoftClipSample;

TEST(SoftClip, PassesUpToEightDecibelsAndCeilsAtTwelve)
{
    struct Row
    {
        float in;
        float out;
    };
    const Row rows[] = {{2.5f, 2.5f},         {-1.0f, -1.0f},        {3.0f, 2.9594576f},
                        {-3.0f, -2.9594576f}, {6.0f, 3.9810717f},    {-6.0f, -3.9810717f},
                        {2.5118864f, 2.5118864f}, {5.4502573f, 3.9810717f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.in);
        EXPECT_NEAR(SoftClipSample(row.in), row.out, 2e-6);
    }
}

TEST(SoftClip, NotANumberAndTheInfinitiesBecomeSilence)
{
    for (float in : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(in);
        EXPECT_EQ(SoftClipSample(in), 0.0f);
    }
}
