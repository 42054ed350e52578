#include "engine/dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Vellmar::dsp {
namespace {

constexpr std::int32_t kLength = 8;

// A line of kLength holding 1 .. kLength (newest last), then cleared with fill.
DelayLineBase<float> ClearedAfterUse(float fill)
{
    DelayLineBase<float> line;
    line.Resize(kLength);
    for (int i = 1; i <= kLength; ++i)
        line.Write(static_cast<float>(i));
    line.Clear(fill);
    return line;
}

TEST(DelayLineBase, ClearMakesOldSamplesReadAsTheFillValue)
{
    for (const float fill : {0.0f, -0.5f}) {
        SCOPED_TRACE(fill);
        DelayLineBase<float> line = ClearedAfterUse(fill);
        EXPECT_FALSE(line.IsPrepared());
        for (std::int32_t delay = 1; delay <= kLength; ++delay)
            EXPECT_EQ(line.Read(delay), fill) << "delay " << delay;

        line.Write(7.0f);
        EXPECT_EQ(line.Read(1), 7.0f);
        EXPECT_EQ(line.Read(2), fill);
        EXPECT_EQ(line.Read(kLength), fill);
    }
}

TEST(DelayLineBase, AfterLengthWritesEveryReadIsAWrittenSample)
{
    DelayLineBase<float> line = ClearedAfterUse(-1.0f);
    for (int i = 0; i < kLength; ++i)
        line.Write(100.0f + static_cast<float>(i));
    for (std::int32_t delay = 1; delay <= kLength; ++delay)
        EXPECT_EQ(line.Read(delay), 100.0f + static_cast<float>(kLength - delay)) << "delay " << delay;
    // The ring keeps turning.
    line.Write(200.0f);
    EXPECT_EQ(line.Read(1), 200.0f);
    EXPECT_EQ(line.Read(kLength), 101.0f);
}

TEST(DelayLineBase, ResizeGivesAnUnwrittenRingOfZeros)
{
    DelayLineBase<float> line;
    EXPECT_EQ(line.Read(1), 0.0f);
    line.Write(1.0f);  // no ring yet: ignored
    line.Resize(5);
    EXPECT_TRUE(line.IsPrepared());
    EXPECT_EQ(line.GetLength(), 5);
    EXPECT_EQ(line.GetWriteIndex(), 0);
    for (std::int32_t delay = 1; delay <= 5; ++delay)
        EXPECT_EQ(line.Read(delay), 0.0f);
}

TEST(DelayLineBase, DelaysOutsideTheRingWrap)
{
    DelayLineBase<float> line;
    line.Resize(kLength);
    for (int i = 1; i <= kLength; ++i)
        line.Write(static_cast<float>(i));
    struct Case
    {
        std::int32_t delay;
        std::int32_t same;
    };
    for (const Case c : {Case{kLength + 1, 1}, Case{3 * kLength + 2, 2}, Case{0, kLength}, Case{-1, kLength - 1},
                         Case{-2 * kLength - 3, kLength - 3}}) {
        SCOPED_TRACE(c.delay);
        EXPECT_EQ(line.Read(c.delay), line.Read(c.same));
    }
}

TEST(DelayLineBase, FractionalReads)
{
    DelayLineBase<float> line;
    line.Resize(kLength);
    // Newest first: Read(1) = 8, Read(2) = 3, Read(3) = 5, Read(4) = 2.
    for (const float x : {1.0f, 4.0f, 9.0f, 0.5f, 2.0f, 5.0f, 3.0f, 8.0f})
        line.Write(x);

    EXPECT_EQ(line.ReadLinear(2, 0.0f), line.Read(2));
    EXPECT_FLOAT_EQ(line.ReadLinear(2, 0.25f), 3.0f + 0.25f * (5.0f - 3.0f));

    for (const std::int32_t delay : {1, 2, 4}) {
        SCOPED_TRACE(delay);
        EXPECT_EQ(line.ReadPoly5(delay, 0.0f), line.Read(delay));
        EXPECT_EQ(line.ReadPoly5(delay, 1.0f), line.Read(delay + 1));
    }

    // Allpass with f = 0: eta = 1, Read(d) + Read(d + 1) minus the previous output.
    EXPECT_FLOAT_EQ(line.ReadAllpass(2, 0.0f), 3.0f + 5.0f);
    EXPECT_FLOAT_EQ(line.ReadAllpass(2, 0.0f), 3.0f + 5.0f - 8.0f);
    // With f = 0.5: eta = 1/3.
    line.Clear(0.0f);
    line.Write(3.0f);
    line.Write(6.0f);
    EXPECT_FLOAT_EQ(line.ReadAllpass(1, 0.5f), 6.0f / 3.0f + 3.0f);
}

TEST(DelayLineBase, CopiesOwnTheirSamples)
{
    DelayLineBase<float> line;
    line.Resize(4);
    line.Write(1.0f);
    DelayLineBase<float> copy = line;
    line.Write(2.0f);
    copy.Write(5.0f);
    EXPECT_EQ(line.Read(1), 2.0f);
    EXPECT_EQ(copy.Read(1), 5.0f);
    EXPECT_EQ(copy.Read(2), 1.0f);
    EXPECT_NE(copy.GetData(), line.GetData());
}

// Rings below a page come from the heap, longer ones from fresh system pages: both hold
// zeros in every sample after Resize, also a second Resize over used samples, and copies
// and moves keep their samples.
TEST(DelayLineBase, RingsOfEverySizeStartAsZerosAndCopyTheirSamples)
{
    for (const std::int32_t length : {1, 5, 1023, 1024, 16383, 16384, 192005, 1 << 20}) {
        SCOPED_TRACE(length);
        DelayLineBase<float> line;
        line.Resize(length);
        for (std::int32_t i = 0; i < length; ++i)
            line.Write(static_cast<float>(i + 1));
        line.Resize(length);
        const float* samples = line.GetData();
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(samples) % 16, 0u);
        std::int32_t nonZero = 0;
        for (std::int32_t i = 0; i < length; ++i)
            nonZero += samples[i] != 0.0f ? 1 : 0;
        EXPECT_EQ(nonZero, 0);

        line.Write(3.0f);
        DelayLineBase<float> copy = line;
        DelayLineBase<float> moved = std::move(copy);
        DelayLineBase<float> assigned;
        assigned = moved;
        EXPECT_EQ(moved.Read(1), 3.0f);
        EXPECT_EQ(assigned.Read(1), 3.0f);
        EXPECT_EQ(assigned.GetData()[0], 3.0f);
        EXPECT_NE(assigned.GetData(), moved.GetData());
    }
}

// Pages of the ring that the system holds in memory.
std::size_t ResidentPages(const void* data, std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const std::size_t span = reinterpret_cast<std::uintptr_t>(data) + bytes - first;
    std::vector<unsigned char> states((span + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(first), span, states.data()) != 0)
        return states.size();
    std::size_t resident = 0;
    for (unsigned char state : states)
        resident += state & 1u;
    return resident;
}

// An effect that never runs keeps its rings (a slot's reverb, chorus and delays, most of
// them a few kilobytes) out of the instance's resident memory: a ring of a page or more
// is fresh pages, untouched by Resize and Clear, and a write brings in its own page only.
TEST(DelayLineBase, RingsOfAPageOrMoreStayOutOfMemoryUntilWritten)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const std::int32_t length : {1024, 1500, 4099, 12000, 16383, 100000}) {
        SCOPED_TRACE(length);
        const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(float);
        DelayLineBase<float> line;
        line.Resize(length);
        line.Clear(0.25f);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(line.GetData()) % page, 0u);
        EXPECT_EQ(ResidentPages(line.GetData(), bytes), 0u);
        EXPECT_EQ(line.Read(length / 2), 0.25f);
        line.Write(1.0f);
        EXPECT_EQ(ResidentPages(line.GetData(), bytes), 1u);
        EXPECT_EQ(line.Read(1), 1.0f);
    }
}

TEST(DelayLineDouble, ResizeZeroesAndReadsCountBackFromTheWriteIndex)
{
    DelayLineDouble line;
    line.Resize(4);
    for (const double x : {1.0, 2.0, 3.0, 4.0, 5.0})
        line.Write(x);
    EXPECT_EQ(line.Read(1), 5.0);
    EXPECT_EQ(line.Read(4), 2.0);

    line.Resize(4);
    EXPECT_EQ(line.GetWriteIndex(), 0);
    for (std::int32_t back = 1; back <= 4; ++back)
        EXPECT_EQ(line.Read(back), 0.0);
}

// The envelope follower of every slot's tape echo keeps such a ring: unwritten, its
// pages stay out of memory through Resize and the reset's same-length Resize.
TEST(DelayLineDouble, AnUnwrittenRingStaysOutOfMemory)
{
    constexpr std::int32_t kLength = 8000;
    const std::size_t bytes = kLength * sizeof(double);
    DelayLineDouble line;
    line.Resize(kLength);
    const double* data = line.GetData();
    line.Resize(kLength);
    EXPECT_EQ(line.GetData(), data);
    EXPECT_EQ(ResidentPages(line.GetData(), bytes), 0u);
    line.Write(2.0);
    EXPECT_EQ(ResidentPages(line.GetData(), bytes), 1u);
    line.Resize(kLength);
    EXPECT_EQ(line.GetData(), data);
    EXPECT_EQ(line.Read(1), 0.0);
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

TEST(DelayLineExtremes, DelaysAtTheIntegerLimitsWrapLikeAnyOther)
{
    // A NaN or infinite read position truncates to INT32_MIN on this processor.
    DelayLineBase<float> line;
    line.Resize(10);
    for (int i = 1; i <= 10; ++i)
        line.Write(static_cast<float>(i));
    const struct
    {
        int32_t delay;
        float expected;
    } rows[] = {{1, 10.0f}, {10, 1.0f}, {INT32_MIN, 0.0f}, {INT32_MAX, 0.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.delay);
        // The sample written `delay` writes ago, the ring's length being 10.
        const int64_t back = ((static_cast<int64_t>(line.GetWriteIndex()) - row.delay) % 10 + 10) % 10;
        EXPECT_EQ(line.Read(row.delay), line.GetData()[back]);
        const float poly = line.ReadPoly5(row.delay, 0.5f);
        EXPECT_TRUE(std::isfinite(poly));
        const float linear = line.ReadLinear(row.delay, 0.5f);
        EXPECT_TRUE(std::isfinite(linear));
    }
}

}  // namespace
}  // namespace Vellmar::dsp
