/*
 * Sizes the FIFO from the sample rate, under the block's lock.
 */
#include "wrapperlib/src/VellmarProcessor/FeedbackStreamBuffer.h"

namespace Vellmar::WrapperLib {

void FeedbackStreamBuffer::SetSampleRate(float rate)
{
    if (rate == block.Rate() && fifo.Capacity() > 0)
        return;
    const StreamDataBlock::Lock lock(block);
    // At 44100: 8820 samples plus one place.
    fifo.Reset(rate > 0.0f ? static_cast<uint64_t>(rate * 0.2f) + 1 : 0);
    block.SetRate(rate);
}

}  // namespace Vellmar::WrapperLib
