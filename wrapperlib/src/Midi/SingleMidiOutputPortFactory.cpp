/*
 * Presents a dynamically loaded C library as MIDI output ports. The factory loads the library,
 * resolves its functions into member pointers and opens ports by index; each port then calls
 * through those pointers with its own handle and index. State changes travel the other way, from
 * the library through StateTrampoline and the port to the factory's callback. Ports therefore need
 * their factory alive until they are destroyed.
 */
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <filesystem>
#include <stdexcept>

namespace Vellmar::WrapperLib {

// ---- SingleMidiOutputPort ----

SingleMidiOutputPort::SingleMidiOutputPort(int32_t portIndex, SingleMidiOutputPortFactory& factory)
    : portIndex(portIndex), factory(factory)
{
}

// A negative index marks a port that was never opened; CreatePortByIndex sets it when opening
// fails, so no close call is made for it.
SingleMidiOutputPort::~SingleMidiOutputPort()
{
    if (portIndex >= 0)
        factory.closePort(handle, portIndex);
}

bool SingleMidiOutputPort::LockPort() { return factory.lockPort(handle, portIndex); }

bool SingleMidiOutputPort::UnlockPort() { return factory.unlockPort(handle, portIndex); }

bool SingleMidiOutputPort::SendMessageNow(const juce::MidiMessage& message)
{
    if (portIndex < 0)
        return false;
    return factory.sendDataNow(handle, portIndex, message.getRawData(), message.getRawDataSize());
}

// The library takes only bytes and a count, so the events' sample positions are dropped and
// everything goes out at once. Events sent before a refusal stay sent; an empty buffer counts as
// success.
bool SingleMidiOutputPort::SendBlockOfMessagesNow(const juce::MidiBuffer& buffer)
{
    for (const juce::MidiMessageMetadata event : buffer)
        if (!SendMessageNow(event.getMessage()))
            return false;
    return true;
}

bool SingleMidiOutputPort::SendSoftDisconnect() { return factory.sendSoftDisconnect(handle, portIndex); }

bool SingleMidiOutputPort::CanSpeak() { return factory.canSpeak(handle, portIndex); }

int32_t SingleMidiOutputPort::GetLockState() { return factory.getLockState(handle, portIndex); }

// ---- SingleMidiOutputPortFactory ----

namespace {
// The cast takes its signature from the member pointer passed in, so nothing checks it against the
// library: a changed typedef in the header must match the exported function. A missing symbol
// throws out of the constructor, so a half-bound factory never exists.
template <typename Function>
void Bind(DynamicLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.GetSymbol(name));
    if (function == nullptr) {
        library.Release();
        throw std::runtime_error(std::string("Could not locate the function ") + name + "\n");
    }
}

// The shared-library lookup: "singlemidiout.so" in the plug-in module's own
// folder. Throws std::runtime_error when there is no such folder.
std::string DefaultLibraryPath()
{
    return Vellmar::Resources::GetInstance().GetLibraryFilePath("singlemidiout");
}
} // namespace

SingleMidiOutputPortFactory::SingleMidiOutputPortFactory(PortStateCallback callback, const std::string& libraryPath)
    : portStateCallback(std::move(callback))
{
    // Loading has to come first, since the symbols below are looked up in the loaded library.
    if (!library.Load(libraryPath.empty() ? DefaultLibraryPath() : libraryPath))
        throw std::runtime_error("Cannot locate the SingleMidiOut shared lib");
    CLog::Log("midi", 0, "SingleMidiOut file loaded succesfully !\n");
    Bind(library, "SingleMidiOutput_OpenPort", openPort);
    Bind(library, "SingleMidiOutput_IsPortOpened", isPortOpened);
    Bind(library, "SingleMidiOutput_ClosePort", closePort);
    Bind(library, "SingleMidiOutput_SendDataNowToPort", sendDataNow);
    Bind(library, "SingleMidiOutput_SendSoftDisconnect", sendSoftDisconnect);
    Bind(library, "SingleMidiOutput_CanSpeak", canSpeak);
    Bind(library, "SingleMidiOutput_GetLockState", getLockState);
    Bind(library, "SingleMidiOutput_LockPort", lockPort);
    Bind(library, "SingleMidiOutput_UnlockPort", unlockPort);
}

SingleMidiOutputPortFactory::~SingleMidiOutputPortFactory() = default;

// Looks for the file without loading it, so true does not promise that the constructor succeeds. A
// missing file gives false through the error code, a missing folder through the exception.
bool SingleMidiOutputPortFactory::IsLibraryInstalled()
{
    try {
        std::error_code error;
        return std::filesystem::is_regular_file(DefaultLibraryPath(), error);
    } catch (const std::exception&) {
        return false; // no folder holds it
    }
}

std::unique_ptr<IMidiOutputPort> SingleMidiOutputPortFactory::CreatePortByName(const std::string& /*identifier*/)
{
    return nullptr;
}

std::unique_ptr<IMidiOutputPort> SingleMidiOutputPortFactory::CreatePortByIndex(int32_t index)
{
    // The port is built before it is opened because its address is the context handed to the
    // library. Moving the unique_ptr out later does not move the object, so that address stays
    // valid while the port lives.
    auto port = std::make_unique<SingleMidiOutputPort>(index, *this);
    try {
        port->handle = openPort(index, &StateTrampoline, port.get());
        // Thrown only to reach the handler below, which logs and discards the port. Handle 0 is a
        // valid one.
        if (port->handle < 0)
            throw std::runtime_error("Can't open output midi port " + std::to_string(index));
    } catch (const std::exception& error) {
        CLog::Log("midi", 4, error.what());
        // Discarded without the close call: the library never opened it.
        port->portIndex = -1;
        return nullptr;
    }
    return port;
}

std::string SingleMidiOutputPortFactory::GetPortBusyMessage(const std::string& portName)
{
    return "To enjoy full controller integration with feedback, please disable the MIDI Port called " + portName +
           " in the DAW's MIDI Out preferences, then click Retry.";
}

// A plain function pointer cannot carry an object, so the port comes back through context. An
// empty callback is skipped, as calling an empty std::function would throw.
void SingleMidiOutputPortFactory::StateTrampoline(void* context, bool state)
{
    auto* port = static_cast<SingleMidiOutputPort*>(context);
    if (port != nullptr && port->factory.portStateCallback)
        port->factory.portStateCallback(state ? 1 : 0);
}

} // namespace Vellmar::WrapperLib
