#pragma once

// One feedback stream of a slot: the engine's samples for the editor's views.

#include "wrapperlib/src/VellmarProcessor/SpscRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vellmar::WrapperLib {

// One feedback stream of a slot: about 200 ms of samples for editor views.
class FeedbackStreamBuffer
{
public:
    // Message thread: a ring of trunc(rate x 0.2) samples; the same rate keeps the ring.
    void SetSampleRate(float sampleRate);
    // Audio thread: appends what fits of n samples.
    void Write(const float* samples, uint32_t n);
    // Message thread (editor views): pops up to n samples; returns the count.
    uint32_t Read(float* out, uint32_t n);
    size_t Places() const { return ring ? ring->Places() : 0; }

private:
    std::atomic<uint32_t> lock{0};
    std::unique_ptr<SpscRing<float>> ring;
    float sampleRate = 0.0f;
};

}  // namespace Vellmar::WrapperLib
