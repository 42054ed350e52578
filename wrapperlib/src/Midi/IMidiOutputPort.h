#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Vellmar::WrapperLib {

// The open MIDI output port towards a hardware controller. Only the block send
// the RPN senders use is here yet; the port set-up and the logged sends come
// with the output ports themselves.
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;
    // Sends every message of the buffer now, in order. Caller holds the port lock.
    virtual void SendBlockOfMessagesNow(const juce::MidiBuffer& buffer) = 0;
};

} // namespace Vellmar::WrapperLib
