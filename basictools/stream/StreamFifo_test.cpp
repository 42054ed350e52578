#include "basictools/stream/StreamFifo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Vellmar {
namespace {

std::vector<float> Ramp(float first, size_t count)
{
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = first + static_cast<float>(i);
    return values;
}

TEST(StreamFifo, ReadsWhatWasWrittenInOrderAcrossTheWrap)
{
    // Capacity 8: at most 7 values wait. Each row writes, then reads.
    const struct { size_t write, ask, got, availableAfter; } rows[] = {
        {0, 4, 0, 0},  // empty: nothing
        {5, 3, 3, 2},  {4, 10, 6, 0}, // the write wraps past the end
        {7, 7, 7, 0},  // full: one place stays free
        {9, 1, 1, 6},  // only 7 fitted
        {0, 6, 6, 0},
    };
    StreamFifo fifo(8);
    float next = 0.0f, expected = 0.0f;
    size_t waiting = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "write " << row.write << ", read " << row.ask);
        const std::vector<float> in = Ramp(next, row.write);
        const uint64_t written = fifo.Write(in.data(), in.size());
        EXPECT_EQ(written, std::min<size_t>(row.write, 7 - waiting));
        next += static_cast<float>(written);
        std::vector<float> out(row.ask, -1.0f);
        ASSERT_EQ(fifo.Read(out.data(), out.size()), row.got);
        for (size_t i = 0; i < row.got; ++i)
            EXPECT_EQ(out[i], expected++);
        EXPECT_EQ(fifo.Available(), row.availableAfter);
        waiting = row.availableAfter;
    }
}

TEST(StreamFifo, DrainingEmptiesItAndAnUnsizedFifoTakesNothing)
{
    StreamFifo fifo(16);
    const std::vector<float> in = Ramp(1.0f, 10);
    fifo.Write(in.data(), in.size());
    fifo.Drain();
    EXPECT_EQ(fifo.Available(), 0u);
    float out[4];
    EXPECT_EQ(fifo.Read(out, 4), 0u);
    fifo.Write(in.data(), 2);
    EXPECT_EQ(fifo.Read(out, 4), 2u);
    EXPECT_EQ(out[0], 1.0f);

    StreamFifo unsized;
    EXPECT_EQ(unsized.Write(in.data(), in.size()), 0u);
    EXPECT_EQ(unsized.Read(out, 4), 0u);
    fifo.Reset(4);
    EXPECT_EQ(fifo.Capacity(), 4u);
    EXPECT_EQ(fifo.Available(), 0u);
}

TEST(StreamFifoThreaded, OneWriterAndOneReaderPassEveryValueOnce)
{
    constexpr uint32_t kTotal = 200000;
    StreamFifo fifo(257);
    std::thread writer([&fifo] {
        std::vector<float> block(64);
        uint32_t sent = 0;
        while (sent < kTotal) {
            const uint32_t n = std::min<uint32_t>(64, kTotal - sent);
            for (uint32_t i = 0; i < n; ++i)
                block[i] = static_cast<float>(sent + i);
            sent += static_cast<uint32_t>(fifo.Write(block.data(), n));
        }
    });
    std::vector<float> out(100);
    uint32_t received = 0;
    bool inOrder = true;
    while (received < kTotal) {
        const uint64_t n = fifo.Read(out.data(), out.size());
        for (uint64_t i = 0; i < n; ++i)
            inOrder = inOrder && out[i] == static_cast<float>(received + i);
        received += static_cast<uint32_t>(n);
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(fifo.Available(), 0u);
}

} // namespace
} // namespace Vellmar
