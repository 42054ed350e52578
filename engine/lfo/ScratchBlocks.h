#pragma once

#include "engine/dsp/AlignedArray.h"

#include <cstdint>
#include <span>

namespace Vellmar::dsp {

// Eleven per-block scratch buffers of the stereo pan effect, carved from one
// 16-byte aligned, zero-filled storage: each BlockStride(blockSize) floats
// (the block size rounded up to a multiple of 4), buffer k at k x stride.
// Storage that shrinks with spare capacity moves to an exact fit (freed at
// size 0). Prepare only: allocates, throws std::bad_alloc on failure.
// Returns 11.
uint32_t AllocateScratchBlocks(uint32_t blockSize, AlignedFloatArray& storage, std::span<float*, 11> blocks);

}  // namespace Vellmar::dsp
