#pragma once

#include "engine/framework/ProcessContext.h"

namespace Vellmar::engine {

// MIDI note events of the engine's event lists (type 1 or 2).
bool IsNoteOn(const dsp::EngineEvent& event);
// 0x8n, or 0x9n with velocity 0.
bool IsNoteOff(const dsp::EngineEvent& event);

// Appends the event. A full queue never loses a note-off (a lost one leaves
// its note sounding): the oldest note-on, else the oldest event that is not a
// note-off, is taken out to make room, the order of the rest kept. Any other
// event finds a full queue closed. False when the event was dropped. No
// allocation.
bool PushKeepingNoteOffs(dsp::EventQueue& queue, const dsp::EngineEvent& event);

}  // namespace Vellmar::engine
