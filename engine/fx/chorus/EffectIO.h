#pragma once

#include "engine/framework/ModuleParam.h"
#include "engine/framework/ProcessContext.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/lfo/LFO.h"

#include <algorithm>
#include <cstdint>

namespace Vellmar::dsp::fxio {

// Block channels, silence and LFO completion for the modulation effects (ConnectedInput and
// PlainWithModulation come with ChannelAccess.h). Nothing here allocates.

// Zeros into each present output.
inline void Silence(float* left, float* right, uint32_t count)
{
    if (left != nullptr)
        std::fill(left, left + count, 0.0f);
    if (right != nullptr)
        std::fill(right, right + count, 0.0f);
}

// The channels of one stereo block; absent ones are null.
struct StereoBlock
{
    uint32_t n = 0;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    float* left = nullptr;
    float* right = nullptr;
};

// Reads the block's channels. False when nothing is left to do: the block is empty, or it
// has no input and its present outputs have been silenced.
inline bool OpenStereoBlock(const ProcessContext& context, StereoBlock& block)
{
    block = {context.sampleCount, OutputOrNull(context, 0), OutputOrNull(context, 1), InputOrNull(context, 0),
             InputOrNull(context, 1)};
    if (block.n == 0)
        return false;
    if (block.left == nullptr && block.right == nullptr)
    {
        Silence(block.outLeft, block.outRight, block.n);
        return false;
    }
    return true;
}

// Completes what an LFO left unwritten after a run over count samples: at
// control rate only sample 0 is written (spread over the block when
// perSample), and a mono LFO writes no right output (the left one is copied).
inline void CompleteLfoOutputs(const LFO& lfo, float* left, float* right, uint32_t count, bool perSample)
{
    if (count == 0)
        return;
    const bool controlRate = lfo.GetParameter(IGenerator::kControlRate).PeekPlain() >= 0.5f;
    const uint32_t written = controlRate && !perSample ? 1u : count;
    if (controlRate && perSample)
        std::fill(left + 1, left + count, left[0]);
    if (lfo.GetChannelCount() < 2)
        std::copy(left, left + written, right);
    else if (controlRate && perSample)
        std::fill(right + 1, right + count, right[0]);
}

}  // namespace Vellmar::dsp::fxio
