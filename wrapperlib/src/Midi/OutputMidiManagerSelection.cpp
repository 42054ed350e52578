// Controller selection and port connection of OutputMidiManager. Message thread.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

namespace {
// The device name must equal the configured name or, with matchSubstring, contain it. Order
// matters: configured "Pad" meets device "Pad MIDI 1", but not the other way round.
bool Meets(const juce::String& device, const std::string& configured, bool matchSubstring)
{
    const juce::String name(configured);
    return device == name || (matchSubstring && device.contains(name));
}

bool OnMessageThread()
{
    // Asks for an existing manager only, because creating one here would turn whichever thread
    // called into the message thread. With no manager the answer is false.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

bool OutputMidiManager::SelectControllerByName(const std::string& name)
{
    // Off the message thread nothing is changed and the caller gets false.
    if (!OnMessageThread())
        return false;
    // Only 0, a port that could not be created, counts as failure. A result of 2, where no port
    // was opened because none was wanted or found, still returns true. The empty names make
    // SetCurrentController search the devices itself.
    return SetCurrentController(FindController(name), GetOutputDeviceNames(), {}, {}) != 0;
}

void OutputMidiManager::UpdateHardwareBrowsing()
{
    bool speaks = false;
    // The port is read inside the callback, so it cannot be used outside the lock; only the flag
    // leaves it.
    WithPortLocked([&speaks](IMidiOutputPort* port) { speaks = port != nullptr && port->CanSpeak(); });
    if (core)
        core->SetHardwareBrowseMode(speaks ? 2 : 0);
}

void OutputMidiManager::FindConnectedControllers(std::vector<std::string>& out) const
{
    const juce::StringArray devices = GetOutputDeviceNames();
    for (const juce::String& device : devices)
        CLog::Log("midi", 2, "Device found : ", device.toStdString());
    // One entry is added per matching pair of name and device, so a controller can appear
    // repeatedly. With matchSubstring, the names "Pad" and "MIDI" both meet "Pad MIDI" and add it
    // twice.
    for (const ControllerDefinition& controller : controllers)
        for (const std::string& name : controller.outputNames)
            for (const juce::String& device : devices)
                if (Meets(device, name, controller.matchSubstring))
                    out.push_back(controller.controllerName);
}

bool OutputMidiManager::SelectControllerForInputPort(const std::string& inputPortName)
{
    const juce::StringArray devices = GetOutputDeviceNames();
    const juce::String input(inputPortName);
    for (const ControllerDefinition& controller : controllers) {
        for (size_t k = 0; k < controller.inputNames.size(); ++k) {
            if (!Meets(input, controller.inputNames[k], controller.matchSubstring))
                continue;
            // Inputs and outputs are paired by index; an input without a counterpart gets an empty
            // output name.
            std::string outputName = k < controller.outputNames.size() ? controller.outputNames[k] : std::string();
            if (controller.matchSubstring) {
                // A configured fragment has to become a full device name, since
                // SetCurrentController looks the name up by equality. If no device contains it,
                // the input port's own name is tried.
                std::string replacement = inputPortName;
                for (const juce::String& device : devices)
                    if (device.contains(juce::String(outputName))) {
                        replacement = device.toStdString();
                        break;
                    }
                outputName = replacement;
            }
            // The result is ignored: true tells the caller that a controller matched, not that its
            // port opened.
            SetCurrentController(controller, devices, inputPortName, outputName);
            return true;
        }
    }
    return false;
}

// Returns 1 when the port opened, 0 when creating it failed and 2 when there was nothing to open.
// The old controller is shut down completely before the new one's state is written.
int OutputMidiManager::SetCurrentController(const ControllerDefinition& controllerIn,
                                            const juce::StringArray& outputDevices, std::string inputName,
                                            std::string outputName)
{
    // The definition may live in the list that the steps below leave intact,
    // but the caller's reference must survive the clearing of the caches.
    const ControllerDefinition controller = controllerIn;
    CLog::Log("midi", 2, "OutputMidiManager::SetCurrentController ", controller.controllerName);
    if (connection.port && controller.controllerName == connection.currentControllerName && inputName.empty() &&
        outputName.empty() && outputDevices.indexOf(juce::String(connection.outputPortName)) >= 1) {
        inputName = connection.inputName;
        outputName = connection.outputPortName;
    }
    // Has to come before the name is overwritten and the port dropped: the close actions are found
    // through the old name and need the old port.
    CloseController(FindController(connection.currentControllerName));
    if (core)
        core->OnControllerLeaving();
    // CloseController calls OutputMidi before its actions, so this second call follows them while
    // the old port is still in place.
    OutputMidi();
    stopTimer();
    {
        // Both caches belong to the old controller and are emptied under one lock, so none of its
        // pending or remembered values reach the new one.
        std::lock_guard<std::recursive_mutex> lock(actionMutex);
        pendingAsync.clear();
        lastSentValues.clear();
    }

    connection.currentControllerName = controller.controllerName;
    partsMode = static_cast<int32_t>(controller.midiForward);
    connection.inputName.clear();
    connection.outputPortName.clear();
    ReplacePort(nullptr);
    patchIdGlobal = controller.patchIdGlobal;
    patchIdSetValues = controller.patchIdSetValues;

    int result = 2;
    if (controller.openOutput && !controller.outputNames.empty()) {
        int32_t deviceIndex = -1;
        if (!outputName.empty()) {
            deviceIndex = outputDevices.indexOf(juce::String(outputName));
        } else {
            for (const juce::String& device : outputDevices) {
                CLog::Log("midi", 2, "OutputMidiManager::SetCurrentController Device found: ", device.toStdString());
                // There is no early exit, so the last match wins: for devices "Pad 1" and "Pad 2"
                // with the fragment "Pad", the output becomes "Pad 2" at index 1. Input names are
                // matched against this same list of output devices.
                for (size_t k = 0; k < controller.outputNames.size(); ++k) {
                    if (Meets(device, controller.outputNames[k], controller.matchSubstring)) {
                        outputName = device.toStdString();
                        deviceIndex = outputDevices.indexOf(device);
                    }
                    if (k < controller.inputNames.size() &&
                        Meets(device, controller.inputNames[k], controller.matchSubstring))
                        inputName = device.toStdString();
                }
            }
        }
        // Kept even if the device is absent, in which case outputPortName stays empty.
        connection.requestedOutputName = outputName;
        result = SetMidiOutput(controller, inputName, outputName, deviceIndex);
    }
    if (core) {
        // Runs whatever the port result was, so the choice is stored even when its device is
        // unplugged.
        core->SetSlotString("MidiController", controller.controllerName, 0);
        core->OnControllerSelected(controller);
    }
    return result;
}

int OutputMidiManager::SetMidiOutput(const ControllerDefinition& controller, const std::string& inputName,
                                     const std::string& outputName, int32_t deviceIndex)
{
    if (deviceIndex < 0) {
        if (core)
            core->OnPortLockState(0);
        return 2;
    }
    WithPortLocked([](IMidiOutputPort* port) {
        if (port != nullptr)
            port->UnlockPort();
    });
    // Set before the port is created, so both names remain, and the log can quote them, if
    // creation fails.
    connection.inputName = inputName;
    connection.outputPortName = outputName;
    // A missing factory gives a null port and ends in the same failure path as a device that
    // cannot be opened.
    ReplacePort(connection.portFactory ? connection.portFactory->CreatePortByIndex(deviceIndex) : nullptr);
    if (connection.port) {
        CLog::Log("midi", 2, "OutputMidiManager::SetMidiOutput ", connection.outputPortName, " open device");
        // Init actions need the new port, and they run before the core is told that it is open.
        RunInitActions(controller);
        if (core)
            core->OnPortOpened(connection);
        return 1;
    }
    CLog::Log("midi", 4, "OutputMidiManager::SetMidiOutput ", connection.outputPortName, " Failed to open device");
    return 0;
}

void OutputMidiManager::RunInitActions(const ControllerDefinition& controller)
{
    // Init actions are executed with the value 1, close actions with 0.
    for (const ControllerAction& action : controller.initActions)
        ExecuteAction(action, ::ParamValue(1.0f));
}

void OutputMidiManager::CloseController(const ControllerDefinition& controller)
{
    // Comes first so that output already waiting is handled ahead of the close actions.
    OutputMidi();
    for (const ControllerAction& action : controller.closeActions)
        ExecuteAction(action, ::ParamValue(0.0f));
}

} // namespace Vellmar::WrapperLib
