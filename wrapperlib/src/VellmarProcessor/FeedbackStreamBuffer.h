#pragma once

// One feedback stream of a slot: the engine's samples for the editor's views.

#include "basictools/stream/StreamDataBlock.h"
#include "basictools/stream/StreamFifo.h"

#include <cstddef>
#include <cstdint>

namespace Vellmar::WrapperLib {

// One feedback stream of a slot: a FIFO of about 200 ms of samples and the
// StreamDataBlock that names it to editor views. Neither moves nor is copied:
// views hold the block's address.
class FeedbackStreamBuffer
{
public:
    FeedbackStreamBuffer() = default;
    FeedbackStreamBuffer(const FeedbackStreamBuffer&) = delete;
    FeedbackStreamBuffer& operator=(const FeedbackStreamBuffer&) = delete;

    // Message thread, while the audio thread does not write: a FIFO of
    // trunc(rate x 0.2) samples (allocates) under the block's lock; the same
    // rate keeps the FIFO.
    void SetSampleRate(float sampleRate);
    // Audio thread: appends what fits of n samples.
    void Write(const float* samples, uint32_t n) { fifo.Write(samples, n); }
    // Message thread (editor views): pops up to n samples under the block's lock; returns the count.
    uint32_t Read(float* out, uint32_t n) { return static_cast<uint32_t>(block.Read(out, n)); }
    // The FIFO's places (one more than the samples it holds).
    size_t Places() const { return fifo.Capacity(); }
    StreamDataBlock& Block() { return block; }

private:
    StreamFifo fifo;
    StreamDataBlock block{fifo, 0.0f};
};

}  // namespace Vellmar::WrapperLib
