#include "wrapperlib/src/VellmarProcessor/FeedbackStreamBuffer.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace Vellmar::WrapperLib {

void FeedbackStreamBuffer::SetSampleRate(float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    while (lock.exchange(1) == 1)
        std::this_thread::yield();
    ring = std::make_unique<SpscRing<float>>(static_cast<size_t>(rate * 0.2f));
    lock.exchange(0);
}

void FeedbackStreamBuffer::Write(const float* samples, uint32_t n)
{
    if (!ring)
        return;
    const size_t k = std::min<size_t>(ring->FreePlaces(), n);
    const size_t places = ring->Places();
    const size_t write = ring->WriteIndex();
    const size_t first = std::min(k, places - write);
    std::memcpy(ring->Data() + write, samples, first * sizeof(float));
    std::memcpy(ring->Data(), samples + first, (k - first) * sizeof(float));
    ring->AdvanceWrite(k);
}

uint32_t FeedbackStreamBuffer::Read(float* out, uint32_t n)
{
    while (lock.exchange(1) == 1)
        std::this_thread::yield();
    uint32_t count = 0;
    if (ring)
    {
        count = static_cast<uint32_t>(std::min<size_t>(ring->Available(), n));
        const size_t places = ring->Places();
        const size_t read = ring->ReadIndex();
        const size_t first = std::min<size_t>(count, places - read);
        std::memcpy(out, ring->Data() + read, first * sizeof(float));
        std::memcpy(out + first, ring->Data(), (count - first) * sizeof(float));
        ring->AdvanceRead(count);
    }
    lock.exchange(0);
    return count;
}

}  // namespace Vellmar::WrapperLib
