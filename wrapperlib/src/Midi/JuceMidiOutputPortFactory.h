#pragma once

#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

// A system MIDI output opened through JUCE (ALSA sequencer on Linux). Sends
// never report a transmission error; only a missing output gives false.
class JuceMidiOutputPort : public IMidiOutputPort
{
public:
    explicit JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> output);
    ~JuceMidiOutputPort() override;

    bool LockPort() override { return output != nullptr; }
    bool UnlockPort() override { return output != nullptr; }
    bool SendMessageNow(const juce::MidiMessage& message) override;
    bool SendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override { return output != nullptr; }
    bool CanSpeak() override { return output != nullptr; }
    int32_t GetLockState() override { return 0; }

    const juce::MidiOutput* GetOutput() const { return output.get(); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

// The system's MIDI outputs. Whether the ALSA sequencer can be opened is
// asked once per process: without one, nothing here touches ALSA again (a
// host with many instances would otherwise print its failure for each).
// ALSA's own messages go to the log (category "midi") instead of the
// host's console while these run. Any thread; allocates.
juce::Array<juce::MidiDeviceInfo> GetSystemMidiOutputs();
// The output of that JUCE identifier; null when it cannot be opened.
std::unique_ptr<juce::MidiOutput> OpenSystemMidiOutput(const juce::String& identifier);

// Opens the system's MIDI output devices through JUCE. Message thread.
class JuceMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> CreatePortByName(const std::string& identifier) override;
    // An index outside the current device list opens nothing.
    std::unique_ptr<IMidiOutputPort> CreatePortByIndex(int32_t index) override;
    // "Couldn't open port <name>."
    std::string GetPortBusyMessage(const std::string& portName) override;
};

} // namespace Vellmar::WrapperLib
