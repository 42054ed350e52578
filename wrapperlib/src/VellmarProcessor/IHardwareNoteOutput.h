#pragma once

// What the process data manager hands to the hardware controller's output.

#include <cstdint>

namespace Vellmar::WrapperLib {

// The hardware controller's side of the output (the MIDI output manager):
// called by the thread rendering a slot, lock-free and allocation-free.
class IHardwareNoteOutput
{
public:
    struct Packet
    {
        uint32_t paramId = 0;
        uint32_t reserved = 0;
        float value = 0.0f;
        int32_t extra = 0;  // MIDI channel, or the note of a polyphonic pressure
    };
    // A controller is connected.
    virtual bool IsControllerActive() const = 0;
    // The controller's parts setting: 1 for "1" or "all", 2 for "parts", else 0.
    virtual int32_t GetPartsMode() const = 0;
    virtual bool AddParameterPacket(const Packet& packet) = 0;
    virtual bool AddNote(int note, int velocity, bool on, int part, int channel) = 0;
    // Queues All Notes Off (control change 123) on the channel and wakes the sender.
    virtual bool SendAllNotesOff(int channel) = 0;
    // After a block: wakes the sender when either queue holds something.
    virtual void WakeIfPending() = 0;

protected:
    ~IHardwareNoteOutput() = default;
};

}  // namespace Vellmar::WrapperLib
