/*
 * Holds the out-of-line half of the block buffer helpers: the AVX2 fill and the storage sizing.
 * The three allocating functions differ only in how they hand out pointers, and all end in
 * ResizeBlockStorage.
 */
#include "engine/dsp/BlockBuffers.h"

#include <immintrin.h>

namespace Vellmar::dsp {

// Only this function is built for AVX2, so callers must check the processor first, as FillBlock
// does. A count of 45 splits into 32, 8 and 5 single floats.
[[gnu::target("arch=x86-64-v3")]] void detail::FillBlockWide(float* destination, std::uint32_t count, float value)
{
    const __m256 lanes = _mm256_set1_ps(value);
    std::uint32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        _mm256_storeu_ps(destination + i, lanes);
        _mm256_storeu_ps(destination + i + 8, lanes);
        _mm256_storeu_ps(destination + i + 16, lanes);
        _mm256_storeu_ps(destination + i + 24, lanes);
    }
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(destination + i, lanes);
    for (; i < count; ++i)
        destination[i] = value;
}

float* ResizeBlockStorage(AlignedFloatArray& storage, std::size_t count)
{
    const std::size_t previousCount = storage.size();
    // Clearing first makes resize write zeros to all elements, not just added ones.
    storage.clear();
    storage.resize(count, 0.0f);
    // Shrinking a vector keeps its capacity, so swapping with a fresh one is what releases the
    // memory.
    if (count < previousCount && storage.capacity() > count) {
        AlignedFloatArray exact;
        if (count > 0)
            exact.resize(count, 0.0f);
        storage.swap(exact);
    }
    return count == 0 ? nullptr : storage.data();
}

std::uint32_t AllocateBlockBuffer(std::uint32_t frames, AlignedFloatArray& storage, float*& out)
{
    out = ResizeBlockStorage(storage, BlockStride(frames));
    return 1;
}

std::uint32_t AllocateChannelBuffers(std::uint32_t frames, AlignedFloatArray& storage, std::span<float*> channels)
{
    return AllocateBlockBuffers(frames, storage, channels);
}

std::uint32_t CarveBusBuffers(std::uint32_t blockSize, AlignedFloatArray& storage, std::span<float*, 2> inputs,
                              std::span<float*, 2> outputs, float*& channel4, float*& channel5, float*& channel6,
                              float*& channel7)
{
    return AllocateBlockBuffers(blockSize, storage, inputs, outputs, channel4, channel5, channel6, channel7);
}

}  // namespace Vellmar::dsp
