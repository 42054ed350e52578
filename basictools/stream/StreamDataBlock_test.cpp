#include "basictools/stream/StreamDataBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace Vellmar {
namespace {

TEST(StreamDataBlock, ADataValueNamesItsBlockByAddress)
{
    StreamFifo fifo(8);
    StreamDataBlock block(fifo, 44100.0f);
    const std::array<uint8_t, 8> bytes = block.AddressBytes();
    EXPECT_EQ(StreamDataBlock::FromData(bytes.data(), bytes.size()), &block);
    uint8_t longer[12] = {};
    std::memcpy(longer, bytes.data(), bytes.size());
    EXPECT_EQ(StreamDataBlock::FromData(longer, sizeof longer), &block) << "the first 8 bytes count";
    EXPECT_EQ(StreamDataBlock::FromData(bytes.data(), 7), nullptr);
    EXPECT_EQ(StreamDataBlock::FromData(nullptr, 8), nullptr);
    const uint64_t zero = 0;
    EXPECT_EQ(StreamDataBlock::FromData(&zero, sizeof zero), nullptr);
    EXPECT_EQ(&block.Fifo(), &fifo);
    EXPECT_EQ(block.Rate(), 44100.0f);
}

TEST(StreamDataBlockThreaded, AReaderWaitsWhileTheLockIsHeld)
{
    StreamFifo fifo(8);
    StreamDataBlock block(fifo, 48000.0f);
    const float values[] = {1.0f, 2.0f};
    fifo.Write(values, 2);
    std::atomic<uint64_t> read{99};
    std::thread reader;
    {
        const StreamDataBlock::Lock lock(block);
        EXPECT_TRUE(block.IsLocked());
        reader = std::thread([&] {
            float out[4];
            read = block.Read(out, 4);
        });
        // The reader cannot have read while the lock is held.
        for (int i = 0; i < 20; ++i)
            std::this_thread::yield();
        EXPECT_EQ(read.load(), 99u);
        fifo.Drain();
    }
    reader.join();
    EXPECT_EQ(read.load(), 0u) << "it read after the holder drained the FIFO";
    EXPECT_FALSE(block.IsLocked());
}

} // namespace
} // namespace Vellmar
