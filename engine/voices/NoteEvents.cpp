/*
 * Classifies MIDI note events and adds them to a bounded queue in which a note-off may displace
 * another event.
 */
#include "engine/voices/NoteEvents.h"

#include <algorithm>

namespace Vellmar::engine {

namespace {

bool IsMidi(const dsp::EngineEvent& event)
{
    return event.type == 1 || event.type == 2;
}

}  // namespace

bool IsNoteOn(const dsp::EngineEvent& event)
{
    return IsMidi(event) && (event.status & 0xF0) == 0x90 && event.data2 > 0;
}

bool IsNoteOff(const dsp::EngineEvent& event)
{
    const uint8_t kind = event.status & 0xF0;
    return IsMidi(event) && (kind == 0x80 || (kind == 0x90 && event.data2 == 0));
}

bool PushKeepingNoteOffs(dsp::EventQueue& queue, const dsp::EngineEvent& event)
{
    if (queue.Push(event))
        return true;
    if (!IsNoteOff(event))
        return false;
    dsp::EngineEvent* const first = queue.events;
    dsp::EngineEvent* const last = queue.events + queue.count;
    dsp::EngineEvent* victim = std::find_if(first, last, IsNoteOn);
    if (victim == last)
        victim = std::find_if(first, last, [](const dsp::EngineEvent& e) { return !IsNoteOff(e); });
    if (victim == last)
        return false;
    // Shifts the later events down one place. With 256 events and the victim at index 3, events 4
    // to 255 move to 3 to 254 and the new one takes 255, so the count stays the same.
    std::copy(victim + 1, last, victim);
    queue.events[queue.count - 1] = event;
    return true;
}

}  // namespace Vellmar::engine
