/*
 * Checks the helpers that size one float store for several audio blocks and point the caller's
 * pointers into it. The tests share one model: the block size rounds up to a stride that is a
 * multiple of four floats, buffer k starts k strides into the store, and the return value is the
 * number of buffers. They also require the store to come back zeroed and exactly as large as
 * needed, even when an earlier call left it larger.
 */
#include "engine/dsp/BlockBuffers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

bool IsAligned(const float* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % 16 == 0;
}

// An empty store passes too, so the tests check the size separately. Negative zero compares equal
// to 0.0f and counts as zero.
bool AllZero(const AlignedFloatArray& storage)
{
    for (const float x : storage)
        if (x != 0.0f)
            return false;
    return true;
}

TEST(BlockStride, RoundsUpToAMultipleOfFour)
{
    struct Case
    {
        std::uint32_t frames;
        std::uint32_t stride;
    };
    for (const Case c : {Case{0, 0}, Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{5, 8}, Case{64, 64}, Case{66, 68}}) {
        SCOPED_TRACE(c.frames);
        EXPECT_EQ(BlockStride(c.frames), c.stride);
    }
}

TEST(AllocateBlockBuffers, CutsOneZeroedAlignedStoreInArgumentOrder)
{
    struct Case
    {
        std::uint32_t blockSize;
        std::size_t floats;
        std::uint32_t stride;
    };
    // The size 66 tells stride from block size: it rounds up to 68, so four buffers take 272
    // floats and b starts at 204, not at 198.
    for (const Case c : {Case{64, 256, 64}, Case{66, 272, 68}}) {
        SCOPED_TRACE(c.blockSize);
        // Starts with nonzero contents, so values kept from before the call would fail the zero
        // check.
        AlignedFloatArray storage(3, 9.0f);
        float* a = nullptr;
        std::array<float*, 2> pair{};
        float* b = nullptr;
        EXPECT_EQ(AllocateBlockBuffers(c.blockSize, storage, a, pair, b), 4u);
        ASSERT_EQ(storage.size(), c.floats);
        EXPECT_TRUE(AllZero(storage));
        EXPECT_TRUE(IsAligned(storage.data()));
        EXPECT_EQ(a, storage.data());
        EXPECT_EQ(pair[0], storage.data() + c.stride);
        EXPECT_EQ(pair[1], storage.data() + 2 * c.stride);
        EXPECT_EQ(b, storage.data() + 3 * c.stride);
    }
}

TEST(AllocateBlockBuffers, ShrinkingReallocatesToExactlyTheNewSize)
{
    AlignedFloatArray storage;
    float* buffers[4] = {};
    AllocateBlockBuffers(256, storage, buffers);
    ASSERT_EQ(storage.size(), 1024u);
    // Slot 5 lies inside the smaller store as well, so shrinking without zeroing would leave this
    // value visible.
    storage[5] = 1.0f;

    AllocateBlockBuffers(64, storage, buffers);
    EXPECT_EQ(storage.size(), 256u);
    // Equal capacity shows that the 1024-float allocation is gone; a plain vector resize to 256
    // would have kept it.
    EXPECT_EQ(storage.capacity(), 256u);
    EXPECT_TRUE(AllZero(storage));
    EXPECT_TRUE(IsAligned(storage.data()));
    EXPECT_EQ(buffers[3], storage.data() + 192);
}

TEST(AllocateBlockBuffer, SizesOneBlockAndGivesMemoryBack)
{
    AlignedFloatArray storage;
    float* buffer = nullptr;
    EXPECT_EQ(AllocateBlockBuffer(5, storage, buffer), 1u);
    EXPECT_EQ(storage.size(), 8u);
    EXPECT_EQ(buffer, storage.data());
    EXPECT_TRUE(AllZero(storage));

    buffer[0] = 3.0f;
    AllocateBlockBuffer(3, storage, buffer);
    EXPECT_EQ(storage.size(), 4u);
    EXPECT_EQ(storage.capacity(), 4u);
    EXPECT_TRUE(AllZero(storage));

    // Size zero must also reset the pointer, which would otherwise still refer to the released
    // four floats.
    AllocateBlockBuffer(0, storage, buffer);
    EXPECT_TRUE(storage.empty());
    EXPECT_EQ(storage.capacity(), 0u);
    EXPECT_EQ(buffer, nullptr);
}

TEST(AllocateChannelBuffers, PointsEveryChannelAtItsStride)
{
    AlignedFloatArray storage;
    std::array<float*, 8> channels{};
    EXPECT_EQ(AllocateChannelBuffers(10, storage, channels), 8u);
    EXPECT_EQ(storage.size(), 96u);
    // Ten frames round up to a stride of 12, so eight channels fill 96 floats and the last one
    // starts at 84.
    for (std::size_t d = 0; d < channels.size(); ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(channels[d], storage.data() + 12 * d);
    }
}

TEST(CarveBusBuffers, InputsOutputsThenTheOthers)
{
    AlignedFloatArray storage;
    float* inputs[2] = {};
    float* outputs[2] = {};
    float* others[4] = {};
    struct Case
    {
        std::uint32_t blockSize;
        std::size_t floats;
        std::uint32_t stride;
    };
    // Ascending then shrinking, as the bus is re-prepared.
    for (const Case c : {Case{5, 64, 8}, Case{128, 1024, 128}, Case{64, 512, 64}}) {
        SCOPED_TRACE(c.blockSize);
        EXPECT_EQ(CarveBusBuffers(c.blockSize, storage, inputs, outputs, others[0], others[1], others[2], others[3]), 8u);
        EXPECT_EQ(storage.size(), c.floats);
        EXPECT_EQ(storage.capacity(), c.floats);
        // Lists the pointers in the order they must lie in the store, so that position k implies
        // offset k * stride.
        const std::array<float*, 8> expected{inputs[0], inputs[1], outputs[0], outputs[1],
                                             others[0], others[1], others[2], others[3]};
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(expected[k], storage.data() + k * c.stride) << "channel " << k;
    }
}

}  // namespace
}  // namespace Vellmar::dsp
