#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/SimdClones.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>

namespace Vellmar::dsp {

// Sizing of per-block work buffers, for Prepare and Init only: these allocate, and a failed
// allocation throws std::bad_alloc (the array is then left empty). Every buffer is 16-byte
// aligned, zero-filled and padded to a multiple of 4 floats.

// The smallest multiple of 4 not below frames (0 for 0).
constexpr std::uint32_t BlockStride(std::uint32_t frames)
{
    return frames == 0 ? 0u : ((frames - 1u) & ~3u) + 4u;
}

// Empties storage and sizes it to count zeros; when that is smaller than before and the
// storage has more room, moves to storage of exactly count floats (none for 0). Returns
// the data start, null when count is 0.
float* ResizeBlockStorage(AlignedFloatArray& storage, std::size_t count);

namespace detail {
// FillBlock's eight-lane form, for AVX2 processors only.
void FillBlockWide(float* destination, std::uint32_t count, float value);
}  // namespace detail

// Writes value into count floats from destination (any alignment), four lanes per store
// (eight on AVX2 processors for longer blocks). The result equals std::fill_n; audio
// thread, allocates nothing.
inline void FillBlock(float* destination, std::uint32_t count, float value)
{
    if (count >= 32 && WideKernelsAvailable()) {
        detail::FillBlockWide(destination, count, value);
        return;
    }
    typedef float Lanes __attribute__((vector_size(16)));
    const Lanes lanes = {value, value, value, value};
    std::uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        std::memcpy(destination + i, &lanes, sizeof lanes);
        std::memcpy(destination + i + 4, &lanes, sizeof lanes);
        std::memcpy(destination + i + 8, &lanes, sizeof lanes);
        std::memcpy(destination + i + 12, &lanes, sizeof lanes);
    }
    for (; i + 4 <= count; i += 4)
        std::memcpy(destination + i, &lanes, sizeof lanes);
    for (; i < count; ++i)
        destination[i] = value;
}

// One buffer of BlockStride(frames) floats; out is null when frames is 0. Returns 1.
std::uint32_t AllocateBlockBuffer(std::uint32_t frames, AlignedFloatArray& storage, float*& out);

// One store of channels.size() x BlockStride(frames) floats; channel d starts at
// d x stride. Returns the channel count.
std::uint32_t AllocateChannelBuffers(std::uint32_t frames, AlignedFloatArray& storage, std::span<float*> channels);

// The effect bus's eight channels: inputs 0-1, outputs 2-3, the four others 4-7. Returns 8.
std::uint32_t CarveBusBuffers(std::uint32_t blockSize, AlignedFloatArray& storage, std::span<float*, 2> inputs,
                              std::span<float*, 2> outputs, float*& channel4, float*& channel5, float*& channel6,
                              float*& channel7);

namespace detail {

template <typename Output>
concept BlockPointerRange = requires(Output& output) {
    { *std::begin(output) } -> std::same_as<float*&>;
    std::end(output);
};

template <typename Output>
std::size_t CountBlockPointers(Output& output)
{
    if constexpr (std::same_as<Output, float*>)
        return 1;
    else
        return static_cast<std::size_t>(std::size(output));
}

template <typename Output>
void AssignBlockPointers(Output& output, float* start, std::uint32_t stride, std::size_t& index)
{
    auto place = [&](float*& pointer) {
        pointer = start == nullptr ? nullptr : start + index * stride;
        ++index;
    };
    if constexpr (std::same_as<Output, float*>) {
        place(output);
    } else {
        for (float*& pointer : output)
            place(pointer);
    }
}

}  // namespace detail

// A block buffer set: one allocation cut into k buffers of BlockStride(blockSize) floats,
// k being the number of pointers given (an array or span of pointers counts its length),
// handed out in argument order. Returns k.
template <typename... Outputs>
    requires(sizeof...(Outputs) > 0 && ((std::same_as<Outputs, float*> || detail::BlockPointerRange<Outputs>) && ...))
std::uint32_t AllocateBlockBuffers(std::uint32_t blockSize, AlignedFloatArray& storage, Outputs&... outputs)
{
    const std::size_t count = (detail::CountBlockPointers(outputs) + ...);
    const std::uint32_t stride = BlockStride(blockSize);
    float* start = ResizeBlockStorage(storage, count * stride);
    std::size_t index = 0;
    (detail::AssignBlockPointers(outputs, start, stride, index), ...);
    return static_cast<std::uint32_t>(count);
}

}  // namespace Vellmar::dsp
