#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace Vellmar::WrapperLib {

// One open MIDI output port towards a hardware controller. Ports take no
// lock: their owner serialises every send, lock and unlock (the output
// manager's port spin lock). The destructor closes the port.
class IMidiOutputPort
{
public:
    virtual bool LockPort() = 0;
    virtual bool UnlockPort() = 0;
    // The message's raw bytes, now.
    virtual bool SendMessageNow(const juce::MidiMessage& message) = 0;
    // Every event of the buffer now, in buffer order.
    virtual bool SendBlockOfMessagesNow(const juce::MidiBuffer& buffer) = 0;
    virtual bool SendSoftDisconnect() = 0;
    virtual bool CanSpeak() = 0;
    virtual int32_t GetLockState() = 0;
    virtual ~IMidiOutputPort() = default;

    // SendMessageNow after logging the bytes as lower-case hexadecimal pairs
    // ("midi", level 0). Allocates only while that level is active.
    bool SendLogged(const juce::MidiMessage& message);
};

} // namespace Vellmar::WrapperLib
