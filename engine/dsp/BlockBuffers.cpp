#include "engine/dsp/BlockBuffers.h"

namespace Vellmar::dsp {

float* ResizeBlockStorage(AlignedFloatArray& storage, std::size_t count)
{
    const std::size_t previousCount = storage.size();
    storage.clear();
    storage.resize(count, 0.0f);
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
