// The standalone application's messages to the plug-in object, and what the
// object announces when the application attaches its listener.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "wrapperlib/src/GUI/ZevevBaseView.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"
#include "wrapperlib/src/VST3/ReservedInternalPositions.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Vellmar::WrapperLib {

namespace {

// Positions in the reserved internal and the well-known tables.
constexpr size_t kStandaloneTempoPosition = 19;         // "StandaloneTempo"
constexpr size_t kStandaloneSyncPosition = 20;          // "StandaloneTempoExternalSync"
// Four bytes and one byte, counted without padding. A struct of the two would usually take eight,
// so the fields are read by offset.
constexpr uint64_t kStandaloneTempoPayloadSize = 5;     // float32 tempo, uint8 sync flag
constexpr const char* kFirstStartPopupName = "First Start MessagePopup";

// The zero-terminated name inside the payload's size; none when the payload
// is null or no terminator lies within its size (the name would be read past
// what the application handed over).
std::optional<std::string> StandalonePortName(const char* payload, uint64_t size)
{
    // Null is tested first because memchr may not be given a null pointer, even with a length of
    // zero.
    if (payload == nullptr || size == 0)
        return std::nullopt;
    // The search is bounded by the size, where strlen would run on until it met a zero somewhere.
    const void* end = std::memchr(payload, '\0', static_cast<size_t>(size));
    if (end == nullptr)
        return std::nullopt;
    // Ends before the first terminator; bytes that follow it within the size are ignored.
    return std::string(payload, static_cast<const char*>(end));
}

// The controller's input name is sought in the port's name, not the reverse: input "Sub" matches
// port "My Sub Keyboard" with the flag and only a port named "Sub" without it. Case counts in
// both.
bool StandalonePortMatches(const std::string& port, const std::string& input, bool substring)
{
    return substring ? port.find(input) != std::string::npos : port == input;
}

} // namespace

void BaseController::OnStandaloneHostMessage(int32_t type, const char* payload, uint64_t size)
{
    // The payload stays the caller's until the call returns: the message
    // thread's work is waited for.
    ModuleMessageLoop::RunHostCall("OnStandaloneHostMessage",
                                   [&] { HandleStandaloneMessage(type, payload, size); });
}

// Each case checks its payload before reading it. The sender gets no answer: a refused payload
// leaves a log entry, and an unknown type is passed over silently.
void BaseController::HandleStandaloneMessage(int32_t type, const char* payload, uint64_t size)
{
    switch (type)
    {
    case kStandaloneInputPortOpened:
    case kStandaloneInputPortClosed:
    {
        // There are three outcomes: no name is logged and refused, an empty name (a lone
        // terminator) is dropped without a log entry, and any other name is passed on.
        const std::optional<std::string> port = StandalonePortName(payload, size);
        if (!port)
        {
            CLog::Log("midi", 3, "Standalone message ", type, " refused: no zero-terminated port name in ", size,
                      " bytes");
            return;
        }
        if (port->empty())
            return;
        if (type == kStandaloneInputPortOpened)
            OnStandaloneInputPortOpened(*port);
        else
            OnStandaloneInputPortClosed(*port);
        return;
    }
    case kStandaloneRequestConsole:
    {
        // Only a standalone application sends the console request: no host opens the socket.
        // The new console is made first; its server listens once the previous one,
        // destroyed after the swap, has closed the socket.
        std::unique_ptr<RemoteController> previous = CreateRemoteController();
        {
            // The lock covers the swap alone. The previous controller, null if there was none, is
            // destroyed when the case returns, after the mutex is free, so its teardown does not
            // hold up others waiting for the mutex.
            std::lock_guard lock(mRemoteControllerMutex);
            mRemoteController.swap(previous);
        }
        return;
    }
    case kStandaloneTempo:
    {
        // A longer payload is accepted and its extra bytes are ignored.
        if (payload == nullptr || size < kStandaloneTempoPayloadSize)
        {
            CLog::Log("midi", 3, "Standalone message 3 refused: ", size, " bytes, ", kStandaloneTempoPayloadSize,
                      " needed");
            return;
        }
        float tempo = 0.0f;
        // Copied because the payload is a plain byte buffer with no promise of float alignment.
        std::memcpy(&tempo, payload, sizeof(tempo));
        // Any non-zero flag byte means external sync, so 2 counts the same as 1.
        OnStandaloneTempo(tempo, payload[4] != 0);
        return;
    }
    case kStandaloneFocusFirstStartPopup:
        FocusFirstStartPopup();
        return;
    default:
        return;
    }
}

// The manager picks the controller that fits the port; its name is then looked up among the items
// of the MIDI controller parameter, and that item's normalised position is written as an edit. A
// later return does not undo the manager's selection: a controller that is not an item stays
// selected without an edit.
void BaseController::OnStandaloneInputPortOpened(const std::string& port)
{
    if (!mOutputMidiManager || !mOutputMidiManager->SelectControllerForInputPort(port))
        return;
    const std::string name = mOutputMidiManager->GetCurrentControllerName();
    const std::optional<uint32_t> id =
        mParameterRegistry ? mParameterRegistry->GetReservedInternalParamId(kMidiControllerPosition, 0)
                           : std::nullopt;
    if (!id)
        return;
    // Stays 0 for an empty controller name and for a list with a single item.
    float position = 0.0f;
    if (!name.empty())
    {
        const std::vector<std::string>& items = GetDescriptorForParam(*id).GetItems().names;
        const auto found = std::find(items.begin(), items.end(), name);
        if (found == items.end())
            return;
        // Items are spread evenly over 0 to 1: the third of five has index 2 and gives 2 / 4 =
        // 0.5. The test keeps a single item from dividing by zero.
        if (items.size() > 1)
            position = static_cast<float>(found - items.begin()) / static_cast<float>(items.size() - 1);
    }
    // Written even when unchanged: the parameter's own handling runs as for the user's edit.
    PerformEdit(ToInt(EditSource::Host), *id, ::ParamValue(position));
}

// Acts for the current controller only; a closed port that belongs to another one is ignored. At
// most one controller is closed per message.
void BaseController::OnStandaloneInputPortClosed(const std::string& port)
{
    if (!mOutputMidiManager)
        return;
    const std::string& current = mOutputMidiManager->GetCurrentControllerName();
    for (const ControllerDefinition& controller : mOutputMidiManager->GetControllers())
    {
        if (controller.controllerName != current)
            continue;
        // A controller without input names matches no port.
        const bool matches = std::any_of(
            controller.inputNames.begin(), controller.inputNames.end(),
            [&](const std::string& input) { return StandalonePortMatches(port, input, controller.matchSubstring); });
        // Goes on instead of returning, so a further definition with the same name still gets its
        // turn.
        if (!matches)
            continue;
        mOutputMidiManager->CloseController(controller);
        return;
    }
}

void BaseController::OnStandaloneTempo(float tempo, bool externalSync)
{
    if (!mParameterRegistry)
        return;
    // Each parameter is written only when its value changes.
    auto write = [this](size_t position, auto&& normalised) {
        // An instrument without the parameter is skipped, and the other of the two is still
        // written.
        const std::optional<uint32_t> id = mParameterRegistry->GetWellKnownParamId(position, 0);
        BaseParameter* parameter = id ? GetParamObject(*id) : nullptr;
        if (parameter == nullptr)
            return;
        // The value comes from a function because the tempo needs the mapping in the parameter's
        // own descriptor.
        const float value = normalised(GetDescriptorForParam(*id));
        // The type is tested before GetFloat; a value that is not a float is overwritten in any
        // case. The exact comparison suits a repeated message, since the same tempo maps to the
        // same float.
        if (!parameter->GetValue().IsFloat() || parameter->GetValue().GetFloat() != value)
            PerformEdit(ToInt(EditSource::Host), *id, ::ParamValue(value));
    };
    // With a linear range of 20 to 300, 160 gives 140 / 280 = 0.5. A tempo outside the range ends
    // at 0 or 1.
    write(kStandaloneTempoPosition, [tempo](const ParamDescriptor& descriptor) {
        return std::clamp(descriptor.mMapping.ValueToNormalized(tempo), 0.0f, 1.0f);
    });
    write(kStandaloneSyncPosition, [externalSync](const ParamDescriptor&) { return externalSync ? 1.0f : 0.0f; });
}

// Does nothing without an open editor, a builder in the first slot or a popup on screen. JUCE
// gives keyboard focus only to components that are showing.
void BaseController::FocusFirstStartPopup()
{
    if (mEditorView == nullptr)
        return;
    const DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
    juce::Component* popup = builder != nullptr ? builder->FindNamedComponent(kFirstStartPopupName) : nullptr;
    // Showing: visible with all its parents, its window not minimised.
    if (popup != nullptr && popup->isShowing())
        popup->grabKeyboardFocus();
}

void BaseController::AttachListener(DuveZezorizIdo::IStandaloneHostReceiver* listener)
{
    ModuleMessageLoop::RunHostCall("AttachListener", [&] {
        // The qualified name calls the base's version; without it this function would call itself.
        // Announcing inside the same host call makes the settings follow the attachment directly.
        StandaloneHostNotifier::AttachListener(listener);
        AnnounceStandaloneSettings();
    });
}

void BaseController::DetachListener()
{
    ModuleMessageLoop::RunHostCall("DetachListener", [&] { StandaloneHostNotifier::DetachListener(); });
}

// The order is part of the behaviour: excluded ports, output flag, open-all pair, ports to open,
// stored numbers, sample rate range. Without a MIDI manager the default settings are used, and the
// numbers and range still follow.
void BaseController::AnnounceStandaloneSettings()
{
    const StandalonePortSettings settings =
        mOutputMidiManager ? mOutputMidiManager->GetStandalonePortSettings() : StandalonePortSettings{};
    for (const std::string& input : settings.excludedInputs)
        SendText5(input);
    for (const std::string& output : settings.excludedOutputs)
        SendText6(output);
    // Sent only when enabled; a disabled output is not announced.
    if (settings.midiOutputEnabled)
        SendFlag4(true);
    if (settings.openAllInputs || settings.openAllOutputs)
        SendPair8(settings.openAllInputs ? 1 : 0, settings.openAllOutputs ? 1 : 0);

    // AttachListener may have been given null, and this function runs then too.
    const bool attached = GetAttachedListener() != nullptr;
    // A named port reaches an attached listener only; an empty entry goes
    // through the ordinary send without payload.
    auto sendList = [attached](const std::vector<std::string>& names, auto&& send) {
        for (const std::string& name : names)
        {
            if (name.empty())
                send(nullptr);
            else if (attached)
                send(name.c_str());
        }
    };
    // With all inputs open, the pair sent above says enough, and neither the list nor the fallback
    // is used.
    if (!settings.openAllInputs)
    {
        // Without a list, the ports come from the current controller. A name in the live
        // connection goes before the first name in the controller's definition.
        if (settings.inputsToOpen.empty())
        {
            std::string first;
            std::string second;
            if (mOutputMidiManager)
            {
                const OutputPortConnection& connection = mOutputMidiManager->GetConnection();
                const std::string& name = mOutputMidiManager->GetCurrentControllerName();
                const ControllerDefinition& found = mOutputMidiManager->FindController(name);
                // The manager answers its default for a name it does not hold.
                static const ControllerDefinition none;
                const ControllerDefinition& current = found.controllerName == name ? found : none;
                first = !connection.inputName.empty() ? connection.inputName
                        : current.inputNames.empty()  ? std::string()
                                                      : current.inputNames.front();
                second = !connection.outputPortName.empty() ? connection.outputPortName
                         : current.outputNames.empty()      ? std::string()
                                                            : current.outputNames.front();
            }
            if (attached && !first.empty())
                SendText1(first.c_str());
            // The output's name goes out as the same message as the input's, and is left out when
            // the two are equal so that one name is not sent twice.
            if (attached && !second.empty() && second != first)
                SendText1(second.c_str());
        }
        else
        {
            sendList(settings.inputsToOpen, [this](const char* name) { SendText1(name); });
        }
    }
    // Outputs have no fallback: an empty list sends nothing.
    if (!settings.openAllOutputs)
        sendList(settings.outputsToOpen, [this](const char* name) { SendText2(name); });
    DeliverStoredNumbers();
    SendSampleRateRange(static_cast<int32_t>(mMinSampleRate), static_cast<int32_t>(mMaxSampleRate));
}

} // namespace Vellmar::WrapperLib
