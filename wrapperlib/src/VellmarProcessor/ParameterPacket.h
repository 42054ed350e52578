#pragma once

// Records that carry parameter changes, data and MIDI between the plug-in
// module and an engine slot. Plain values: any thread, no allocation.

#include "processorsdk/ProcessorRecords.h"

#include <cstdint>

namespace Vellmar::WrapperLib {

// One parameter change for an engine, or one value the engine reports.
struct ParameterPacket
{
    uint32_t mId = 0xFFFFFFFFu;  // engine parameter id; all bits set: none (or the CPU load on output)
    int32_t mSampleOffset = 0;   // samples from the start of the block
    float mValue = 0.0f;         // engine value, normalized
};
static_assert(sizeof(ParameterPacket) == 12);

// The 16-byte MIDI record of the engine interface: status, data 1, data 2, 0,
// sample offset, length in bytes, 0.
using MidiPacket = Vellmar::Processor::MidiEvent;

// A block of bytes for a data parameter (the engine's data item: id, size,
// pointer). A change's block comes from the C heap and is freed on the message
// thread once the engine has used it.
using DataPacket = Vellmar::Processor::ParameterDataItem;

inline constexpr uint32_t kNoEngineParam = 0xFFFFFFFFu;
// Host blocks, and every channel buffer of the audio path, hold at most this many frames.
inline constexpr uint32_t kMaxBlockFrames = 4096;

}  // namespace Vellmar::WrapperLib
