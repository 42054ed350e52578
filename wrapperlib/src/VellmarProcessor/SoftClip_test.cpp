/*
 * Checks the clipper first sample by sample, at its knee, along the curve and at the ceiling, then
 * as a block operation. The block test takes SoftClipSample as its reference, so it relies on the
 * first two tests for the values and itself shows only that SamplesWithin and SoftClip agree with
 * it.
 */
#include "wrapperlib/src/VellmarProcessor/SoftClip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

using Vellmar::WrapperLib::SoftClipSample;

TEST(SoftClip, PassesUpToEightDecibelsAndCeilsAtTwelve)
{
    struct Row
    {
        float in;
        float out;
    };
    // For 3.0 the curve gives (1.8548568 - 0.17016234 * 3) * 3 - 1.0736517 = 2.9594576. The last
    // two rows sit on the borders: the knee itself passes unchanged, and 5.4502573 already takes
    // the ceiling.
    const Row rows[] = {{2.5f, 2.5f},         {-1.0f, -1.0f},        {3.0f, 2.9594576f},
                        {-3.0f, -2.9594576f}, {6.0f, 3.9810717f},    {-6.0f, -3.9810717f},
                        {2.5118864f, 2.5118864f}, {5.4502573f, 3.9810717f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.in);
        EXPECT_NEAR(SoftClipSample(row.in), row.out, 2e-6);
    }
}

// An infinity is beyond the knee like any other sample: it takes the ceiling
// of its sign. NaN has no magnitude and becomes silence.
TEST(SoftClip, TheInfinitiesTakeTheCeilingAndNotANumberBecomesSilence)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float in;
        float out;
    };
    // NaN fails every comparison, so without its own check it would fall through to the ceiling
    // with a negative sign, -3.9810717.
    const Row rows[] = {{kInfinity, 3.9810717f}, {-kInfinity, -3.9810717f}, {kNaN, 0.0f}, {-kNaN, 0.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(SoftClipSample(row.in), row.out);
    }
}

// A block is left alone only when no sample of it, in the groups of four or in
// the tail, would change.
TEST(SoftClip, ABlockChangesExactlyTheSamplesTheClipperChanges)
{
    using Vellmar::WrapperLib::SamplesWithin;
    using Vellmar::WrapperLib::SoftClip;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Row
    {
        int32_t length;
        int32_t at;  // where the odd sample goes; -1: none
        float odd;
        bool within;
    };
    // With 11 samples, 0 to 7 go in groups of four and 8 to 10 in the tail; 12 and 16 have no
    // tail, 3 has no group, and 0 reads nothing. 2.5118866 is the next float above the knee.
    const Row rows[] = {{0, -1, 0.0f, true},       {11, -1, 0.0f, true},        {11, 3, 2.5118864f, true},
                        {11, 3, -2.5118864f, true}, {11, 3, 2.5118866f, false},  {11, 9, -3.0f, false},
                        {11, 10, kNaN, false},      {12, 0, -kNaN, false},       {12, 7, kInfinity, false},
                        {7, 6, -kInfinity, false},  {3, 1, 6.0f, false},         {16, 15, -0.0f, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.length << " samples, " << row.odd << " at " << row.at);
        std::vector<float> block(static_cast<size_t>(row.length));
        for (int32_t i = 0; i < row.length; ++i)
            block[static_cast<size_t>(i)] = 0.2f * static_cast<float>(i % 5) - 0.4f;
        if (row.at >= 0)
            block[static_cast<size_t>(row.at)] = row.odd;
        EXPECT_EQ(SamplesWithin(block.data(), row.length, 2.5118864f), row.within);
        // Copied before SoftClip runs, because that works in place.
        std::vector<float> expected = block;
        for (float& sample : expected)
            sample = SoftClipSample(sample);
        SoftClip(block.data(), row.length);
        // Bits are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        for (int32_t i = 0; i < row.length; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(block[static_cast<size_t>(i)]),
                      std::bit_cast<uint32_t>(expected[static_cast<size_t>(i)]))
                << "sample " << i;
    }
}
