/*
 * Forwards to the general block allocator, with the number of buffers fixed at eleven.
 */
#include "engine/lfo/ScratchBlocks.h"

#include "engine/dsp/BlockBuffers.h"

namespace Vellmar::dsp {

uint32_t AllocateScratchBlocks(uint32_t blockSize, AlignedFloatArray& storage, std::span<float*, 11> blocks)
{
    return AllocateBlockBuffers(blockSize, storage, blocks);
}

}  // namespace Vellmar::dsp
