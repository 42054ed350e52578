/*
 * Checks the path from raw feedback bytes to the numbers a slider can paint. ReadWindow cuts
 * samples out of a byte window, Append and Push keep a history of bounded length, and ComputeRange
 * reduces that history to a start, an end, a value and two alphas. One test passes its samples
 * through ReadWindow, Append and ComputeRange in turn, because a NaN let in at the first step
 * would spread to the last. Table rows carry a name for SCOPED_TRACE, so a failure tells which row
 * it came from.
 */
#include "duvezezorizido/src/widgets/sliders/features/FeedbackSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Lays the floats out back to back in the machine's own byte order, through memcpy, so NaN and
// infinity keep their bit patterns.
std::string FloatBytes(std::initializer_list<float> values)
{
    std::string bytes;
    for (float value : values) {
        char raw[sizeof(float)];
        std::memcpy(raw, &value, sizeof(float));
        bytes.append(raw, sizeof(float));
    }
    return bytes;
}

TEST(FeedbackSamples, WindowsReadWholeSamplesInsideTheDataOnly)
{
    // The floats start one byte in, so they are not aligned in the buffer.
    const std::string data = "x" + FloatBytes({0.25f, 0.5f, 0.75f});
    struct Row
    {
        const char* what;
        // The data is 13 bytes long: offset 9 with size 4 ends exactly at 13 and is read, while
        // offset 9 with size 8 would end at 17 and gives nothing, not even the one float that
        // fits. In the overflow row 8 + (2^64 - 5) wraps to 3, which a plain "offset + size <=
        // length" test would accept.
        uint64_t offset, size;
        std::vector<float> expected;
    } rows[] = {
        {"window inside the data", 1, 8, {0.25f, 0.5f}},
        {"window at the end", 9, 4, {0.75f}},
        {"a part sample is left out", 1, 6, {0.25f}},
        // Never the bytes from the start instead: they belong to another window.
        {"window past the end is skipped", 9, 8, {}},
        {"offset past the end is skipped", 100, 0, {}},
        {"offset and size overflowing are skipped", 8, std::numeric_limits<uint64_t>::max() - 4, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FeedbackSamples::ReadWindow(data.data(), data.size(), row.offset, row.size, FeedbackDataType::Float),
                  row.expected);
        // As bytes the same window gives one sample per byte: the 6-byte row that holds a single
        // whole float gives 6 byte samples.
        EXPECT_EQ(FeedbackSamples::ReadWindow(data.data(), data.size(), row.offset, row.size, FeedbackDataType::Byte)
                      .size(),
                  row.expected.empty() ? 0u : static_cast<size_t>(row.size));
    }
}

TEST(FeedbackSamples, NonFiniteFloatsAreSkipped)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        std::string data;
        std::vector<float> expected;
    } rows[] = {
        {"a NaN between samples", FloatBytes({0.25f, nan, 0.75f}), {0.25f, 0.75f}},
        {"infinities", FloatBytes({inf, 0.5f, -inf}), {0.5f}},
        {"nothing finite", FloatBytes({nan, nan}), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<float> samples =
            FeedbackSamples::ReadWindow(row.data.data(), row.data.size(), 0, row.data.size(), FeedbackDataType::Float);
        // Exact comparison works since 0.25, 0.5 and 0.75 have exact float forms. A NaN left in
        // the samples would fail here, as NaN never equals itself.
        EXPECT_EQ(samples, row.expected);
        // What painting is given stays a number.
        std::vector<float> history{0.5f};
        // When no sample was finite this appends an empty list, and the range is computed from the
        // 0.5 already there.
        FeedbackSamples::Append(history, samples, 8);
        const FeedbackRange range = FeedbackSamples::ComputeRange(history, 8, 0, false);
        EXPECT_TRUE(std::isfinite(range.value) && std::isfinite(range.start) && std::isfinite(range.end));
    }
}

TEST(FeedbackSamples, ShortOrMissingDataGivesNoSample)
{
    const std::string shortData = "ab";
    EXPECT_TRUE(FeedbackSamples::ReadWindow(shortData.data(), shortData.size(), 0, 0, FeedbackDataType::Float).empty());
    EXPECT_TRUE(FeedbackSamples::ReadWindow(nullptr, 0, 0, 4, FeedbackDataType::Float).empty());
    // The window 0..4 fits the stated size of 8, so bounds alone would let it through; the null
    // pointer itself has to give the empty result.
    EXPECT_TRUE(FeedbackSamples::ReadWindow(nullptr, 8, 0, 4, FeedbackDataType::Byte).empty());
}

TEST(FeedbackSamples, BytesAreFractionsOf255)
{
    // 255 is negative where char is signed, so the reader has to treat the bytes as unsigned to
    // get 1.0. 51 / 255 is 0.2, and the 7 lies outside the 3-byte window.
    const char data[] = {0, static_cast<char>(255), static_cast<char>(51), 7};
    const std::vector<float> samples = FeedbackSamples::ReadWindow(data, 4, 0, 3, FeedbackDataType::Byte);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_FLOAT_EQ(samples[0], 0.0f);
    EXPECT_NEAR(samples[1], 1.0f, 1e-6f);
    EXPECT_NEAR(samples[2], 0.2f, 1e-6f);
}

TEST(FeedbackSamples, HistoryKeepsTheNewestSamples)
{
    std::vector<float> history;
    FeedbackSamples::Append(history, std::vector<float>(8, 0.1f), 8);
    // Eight new samples fill the capacity of 8, so all the older ones must go.
    FeedbackSamples::Append(history, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}, 8);
    EXPECT_EQ(history, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}));
    FeedbackSamples::Append(history, std::vector<float>(12, 0.9f), 8);
    EXPECT_EQ(history, std::vector<float>(8, 0.9f));

    std::vector<float> plain;
    // With a capacity of 2 the third push drops the oldest sample, 0.1.
    for (float sample : {0.1f, 0.2f, 0.3f})
        FeedbackSamples::Push(plain, sample, 2);
    EXPECT_EQ(plain, (std::vector<float>{0.2f, 0.3f}));
}

TEST(FeedbackSamples, RangeWeighsTheSamplesByAge)
{
    struct Row
    {
        const char* what;
        std::vector<float> history;
        uint64_t capacity;
        uint32_t smoothWindow;
        bool reverse;
        // Order: start (lowest sample), end (highest), value, then the alphas of the lowest and
        // highest. An alpha is the sample's place counted from the newest: 1 for the newest, 1 /
        // capacity less for each step back. With capacity 4 and four samples, the lowest at index
        // 0 gets 0.25 and the highest at index 1 gets 0.5; reverse swaps the two. Smoothing
        // averages the newest samples, at most as many as there are: (0.2 + 0.4) / 2 = 0.3 for a
        // window of 3.
        FeedbackRange expected;
    } rows[] = {
        {"full history", {0.2f, 0.8f, 0.5f, 0.5f}, 4, 0, false, {0.2f, 0.8f, 0.5f, 0.25f, 0.5f}},
        {"reversed", {0.2f, 0.8f, 0.5f, 0.5f}, 4, 0, true, {0.2f, 0.8f, 0.5f, 0.5f, 0.25f}},
        {"smoothing over the last two", {0.2f, 0.8f, 0.4f, 0.6f}, 4, 2, false, {0.2f, 0.8f, 0.5f, 0.25f, 0.5f}},
        {"smoothing wider than the history", {0.2f, 0.4f}, 4, 3, false, {0.2f, 0.4f, 0.3f, 0.75f, 1.0f}},
        {"the newest of equal extremes", {0.5f, 0.5f}, 2, 0, false, {0.5f, 0.5f, 0.5f, 1.0f, 1.0f}},
        {"no sample", {}, 4, 0, false, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FeedbackRange range =
            FeedbackSamples::ComputeRange(row.history, row.capacity, row.smoothWindow, row.reverse);
        EXPECT_NEAR(range.start, row.expected.start, 1e-6f);
        EXPECT_NEAR(range.end, row.expected.end, 1e-6f);
        EXPECT_NEAR(range.value, row.expected.value, 1e-6f);
        EXPECT_NEAR(range.alphaAtStart, row.expected.alphaAtStart, 1e-6f);
        EXPECT_NEAR(range.alphaAtEnd, row.expected.alphaAtEnd, 1e-6f);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
