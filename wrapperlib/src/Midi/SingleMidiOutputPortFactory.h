#pragma once

#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include "basictools/system/DynamicLibrary.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

class SingleMidiOutputPortFactory;

// A port of the optional port-sharing library "singlemidiout", which lets
// several programs share one controller port and can lock it for one of them.
// Every call passes the library's handle and the device index.
class SingleMidiOutputPort : public IMidiOutputPort
{
public:
    SingleMidiOutputPort(int32_t portIndex, SingleMidiOutputPortFactory& factory);
    // Closes the library's port when the index is not negative.
    ~SingleMidiOutputPort() override;

    bool LockPort() override;
    bool UnlockPort() override;
    bool SendMessageNow(const juce::MidiMessage& message) override;
    // Stops at the first event the library refuses.
    bool SendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override;
    bool SendSoftDisconnect() override;
    bool CanSpeak() override;
    int32_t GetLockState() override;

private:
    friend class SingleMidiOutputPortFactory;
    int32_t portIndex;
    int32_t handle = -1;
    SingleMidiOutputPortFactory& factory; // outlives its ports
};

// Ports through "singlemidiout.so" beside the plug-in module. The constructor
// throws std::runtime_error when the library or one of its functions is
// missing; the output manager then uses the JUCE factory. Message thread,
// except the state callback, which comes on the library's thread.
class SingleMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    using PortStateCallback = std::function<void(int32_t state)>;

    // libraryPath empty: "singlemidiout.so" in the folder of this module.
    explicit SingleMidiOutputPortFactory(PortStateCallback portStateCallback, const std::string& libraryPath = {});
    ~SingleMidiOutputPortFactory() override;

    // Whether "singlemidiout.so" lies beside the plug-in module. The library is
    // optional: this platform's installation never ships it.
    static bool IsLibraryInstalled();

    // None, always: the library opens ports by index only.
    std::unique_ptr<IMidiOutputPort> CreatePortByName(const std::string& identifier) override;
    std::unique_ptr<IMidiOutputPort> CreatePortByIndex(int32_t index) override;
    std::string GetPortBusyMessage(const std::string& portName) override;

    // The library's functions (plain exported C functions).
    using StateFunction = void (*)(void* context, bool state);
    using OpenPortFunction = int32_t (*)(int32_t index, StateFunction callback, void* context);
    using IsPortOpenedFunction = bool (*)(int32_t handle);
    using PortFunction = bool (*)(int32_t handle, int32_t index);
    using SendDataFunction = bool (*)(int32_t handle, int32_t index, const uint8_t* bytes, int32_t count);
    using LockStateFunction = int32_t (*)(int32_t handle, int32_t index);

private:
    friend class SingleMidiOutputPort;
    static void StateTrampoline(void* context, bool state);

    PortStateCallback portStateCallback;
    OpenPortFunction openPort = nullptr;
    IsPortOpenedFunction isPortOpened = nullptr;
    PortFunction closePort = nullptr;
    SendDataFunction sendDataNow = nullptr;
    PortFunction sendSoftDisconnect = nullptr;
    LockStateFunction getLockState = nullptr;
    PortFunction canSpeak = nullptr;
    PortFunction lockPort = nullptr;
    PortFunction unlockPort = nullptr;
    DynamicLibrary library;
    std::string libraryName = "singlemidiout";
};

} // namespace Vellmar::WrapperLib
