#pragma once

#include "processorsdk/ProcessorRecords.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vellmar::RenderTool {

// What the render loop drives: the engine library alone or the plug-in module.
// One block at a time, on the caller's thread.
class RenderHost
{
public:
    virtual ~RenderHost() = default;

    // Names the schedule addresses parameters by (index = position).
    virtual const std::vector<std::string>& GetParameterNames() const = 0;
    virtual uint32_t GetOutputCount() const = 0;
    virtual bool Prepare(float sampleRate, std::string& error) = 0;
    virtual uint32_t GetBlockSize() const = 0;
    // One block of GetBlockSize samples into `outputs` (GetOutputCount channels).
    virtual bool ProcessBlock(std::span<const Processor::ParameterChange> changes,
                              std::span<const Processor::MidiEvent> midi, const Processor::Transport& transport,
                              float* const* outputs) = 0;
    // After the last block.
    virtual void Finish() = 0;
};

}  // namespace Vellmar::RenderTool
