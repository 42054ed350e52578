#include "wrapperlib/src/Midi/JuceMidiOutputPortFactory.h"

#include "basictools/log/CLog.h"

#include <stdexcept>

namespace Vellmar::WrapperLib {

JuceMidiOutputPort::JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> output) : output(std::move(output)) {}

JuceMidiOutputPort::~JuceMidiOutputPort() = default;

bool JuceMidiOutputPort::SendMessageNow(const juce::MidiMessage& message)
{
    if (!output)
        return false;
    output->sendMessageNow(message);
    return true;
}

bool JuceMidiOutputPort::SendBlockOfMessagesNow(const juce::MidiBuffer& buffer)
{
    if (!output)
        return false;
    for (const juce::MidiMessageMetadata event : buffer)
        output->sendMessageNow(event.getMessage());
    return true;
}

namespace {
std::unique_ptr<IMidiOutputPort> OpenJuceOutput(const juce::String& identifier)
{
    try {
        std::unique_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice(identifier);
        if (!output)
            throw std::runtime_error("Couldn't open port");
        return std::make_unique<JuceMidiOutputPort>(std::move(output));
    } catch (const std::exception& error) {
        CLog::Log("midi", 4, error.what());
        return nullptr;
    }
}
} // namespace

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::CreatePortByName(const std::string& identifier)
{
    return OpenJuceOutput(juce::String(identifier));
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::CreatePortByIndex(int32_t index)
{
    const juce::Array<juce::MidiDeviceInfo> devices = juce::MidiOutput::getAvailableDevices();
    if (index < 0 || index >= devices.size()) {
        CLog::Log("midi", 4, "Couldn't open port");
        return nullptr;
    }
    return OpenJuceOutput(devices[index].identifier);
}

std::string JuceMidiOutputPortFactory::GetPortBusyMessage(const std::string& portName)
{
    return "Couldn't open port " + portName + ".";
}

} // namespace Vellmar::WrapperLib
