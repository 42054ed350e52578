/*
 * Checks the size, spacing, alignment and zero fill of the eleven scratch buffers.
 */
#include "engine/lfo/ScratchBlocks.h"

#include <gtest/gtest.h>

#include <array>

namespace Vellmar::dsp {
namespace {

TEST(ScratchBlocksTest, ElevenBlocksOnAStrideOfFour)
{
    AlignedFloatArray storage;
    std::array<float*, 11> blocks{};

    const struct
    {
        uint32_t blockSize;
        // The rows share one storage, so it shrinks, grows and finally empties. Size 5 rounds up
        // to 8, or 88 floats in all.
        size_t stride;
    } rows[] = {{5, 8}, {4, 4}, {48, 48}, {0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.blockSize);
        EXPECT_EQ(AllocateScratchBlocks(row.blockSize, storage, blocks), 11u);
        EXPECT_EQ(storage.size(), 11 * row.stride);
        EXPECT_EQ(storage.capacity(), 11 * row.stride);
        // An empty storage has no buffer addresses to compare.
        for (size_t k = 0; k < blocks.size() && row.stride > 0; ++k) {
            EXPECT_EQ(blocks[k], storage.data() + k * row.stride);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[k]) % 16, 0u);
        }
        for (float value : storage)
            EXPECT_EQ(value, 0.0f);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
