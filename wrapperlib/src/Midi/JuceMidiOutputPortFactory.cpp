/*
 * Opens the system's MIDI outputs through JUCE and wraps each as a port that sends at once.
 * Listing and opening first pass one cached probe of the ALSA sequencer, and answer empty or null
 * without reaching JUCE when it failed. While the probe, a listing or an open runs, a scoped
 * object sends the calling thread's ALSA messages to the log. The factory turns a failed open into
 * a log line and a null port.
 */
#include "wrapperlib/src/Midi/JuceMidiOutputPortFactory.h"

#include "basictools/log/CLog.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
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
    // Events go out back to back in buffer order; their sample positions do not delay them.
    for (const juce::MidiMessageMetadata event : buffer)
        output->sendMessageNow(event.getMessage());
    return true;
}

namespace {

// ALSA's messages of this thread, as log lines.
void LogAlsaMessage(const char* /*file*/, int /*line*/, const char* function, int error, const char* format,
                    va_list arguments)
{
    // vsnprintf cuts a longer message to 511 characters and still terminates it.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    CLog::Log("midi", 3, "ALSA ", function != nullptr ? function : "", ": ", text,
              error != 0 ? std::string(" (") + snd_strerror(error) + ")" : std::string());
}

// ALSA's setter of the thread's own message handler. Its header declares it
// without C linkage, so it is looked up in the library this module loaded;
// null when that library lacks it.
using SetLocalHandler = snd_local_error_handler_t (*)(snd_local_error_handler_t);
SetLocalHandler LocalHandlerSetter()
{
    // A static initialised by a lambda: the lookup runs once, and threads arriving during it wait
    // for its result.
    static const SetLocalHandler setter = [] {
        // RTLD_NOLOAD gives a handle only when the library is already in the process, so this
        // never loads ALSA by itself.
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        return library != nullptr ? reinterpret_cast<SetLocalHandler>(dlsym(library, "snd_lib_error_set_local"))
                                  : nullptr;
    }();
    return setter;
}

// Routes this thread's ALSA messages to the log while it lives. Thread-local
// in ALSA: the host's own handler and its other threads are left alone.
class ScopedAlsaMessagesToLog
{
public:
    ScopedAlsaMessagesToLog()
    {
        if (SetLocalHandler setter = LocalHandlerSetter())
            previous = setter(&LogAlsaMessage);
    }
    ~ScopedAlsaMessagesToLog()
    {
        // The setter is cached, so this sees the same answer as the constructor: either both swap
        // the handler or neither does.
        if (SetLocalHandler setter = LocalHandlerSetter())
            setter(previous);
    }
    // A copy would put the previous handler back twice, the second time possibly over a newer one.
    ScopedAlsaMessagesToLog(const ScopedAlsaMessagesToLog&) = delete;
    ScopedAlsaMessagesToLog& operator=(const ScopedAlsaMessagesToLog&) = delete;

private:
    snd_local_error_handler_t previous = nullptr;
};

bool IsSequencerAvailable()
{
    // A failure is cached as well: a sequencer that appears later stays unnoticed until the
    // process restarts.
    static const bool available = [] {
        ScopedAlsaMessagesToLog toLog;
        snd_seq_t* sequencer = nullptr;
        if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            CLog::Log("midi", 2, "No ALSA sequencer: no system MIDI outputs in this process.");
            return false;
        }
        snd_seq_close(sequencer);
        return true;
    }();
    return available;
}

std::unique_ptr<IMidiOutputPort> OpenJuceOutput(const juce::String& identifier)
{
    // A null output is thrown into the same catch as JUCE's own exceptions, so both end as one log
    // line and null.
    try {
        std::unique_ptr<juce::MidiOutput> output = OpenSystemMidiOutput(identifier);
        if (!output)
            throw std::runtime_error("Couldn't open port");
        return std::make_unique<JuceMidiOutputPort>(std::move(output));
    } catch (const std::exception& error) {
        CLog::Log("midi", 4, error.what());
        return nullptr;
    }
}
} // namespace

juce::Array<juce::MidiDeviceInfo> GetSystemMidiOutputs()
{
    if (!IsSequencerAvailable())
        return {};
    ScopedAlsaMessagesToLog toLog;
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<juce::MidiOutput> OpenSystemMidiOutput(const juce::String& identifier)
{
    if (!IsSequencerAvailable())
        return nullptr;
    ScopedAlsaMessagesToLog toLog;
    return juce::MidiOutput::openDevice(identifier);
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::CreatePortByName(const std::string& identifier)
{
    return OpenJuceOutput(juce::String(identifier));
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::CreatePortByIndex(int32_t index)
{
    const juce::Array<juce::MidiDeviceInfo> devices = GetSystemMidiOutputs();
    // With two devices, 0 and 1 pass while -1 and 2 give null. The list is fetched anew per call,
    // so an index is only meaningful against the current devices.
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
