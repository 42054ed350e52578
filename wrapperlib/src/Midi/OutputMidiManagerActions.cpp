// Controller actions on parameter changes: filtering by change source, the
// pending list sent from the 1 ms timer, dispatch through the sender table.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/src/Midi/ActionSenderTable.h"
#include "wrapperlib/src/Params/EditSource.h"

#include "basictools/log/CLog.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
constexpr int64_t kExternalChangeWindowNs = 50'000'000;

int64_t MonotonicNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stops at the first match, so when several controls are bound to one parameter, a single one of
// them handles its changes.
ControllerAction* FirstControlActionFor(ControllerDefinition& controller, int32_t paramId)
{
    for (auto& [number, action] : controller.controlActions)
        if (action.paramId == paramId)
            return &action;
    return nullptr;
}
} // namespace

// While the core reports an automation parameter (any id but -1), changes of every parameter are
// ignored. Without a core, the source alone decides.
bool OutputMidiManager::ShouldIgnoreParamChange(int32_t source) const
{
    return (core && core->GetAutomationParamId() != -1) || source == ToInt(EditSource::Host)
           || source == ToInt(EditSource::MidiPosition);
}

// Compares with the action's own stamp, which HandleAction sets. A change 20 ms after the stamp is
// inside the window and gets dropped; one after 60 ms passes.
bool OutputMidiManager::IsOutsideExternalChangeWindow(const ControllerDefinition& /*controller*/,
                                                      const ControllerAction& action, int32_t /*paramId*/,
                                                      int32_t /*source*/) const
{
    return MonotonicNowNs() - action.lastExternalChangeTime > kExternalChangeWindowNs;
}

void OutputMidiManager::ParamChangedNotification(uint32_t paramIdIn, const ::ParamValue& value, int32_t source)
{
    if (ShouldIgnoreParamChange(source))
        return;
    if (!HasOpenPort())
        return;
    const int32_t paramId = static_cast<int32_t>(paramIdIn);
    std::lock_guard<std::recursive_mutex> lock(actionMutex);
    // The const is cast away because HandleAction stamps the action in place.
    auto& controller = const_cast<ControllerDefinition&>(FindController(connection.currentControllerName));
    if (&controller == &defaultController)
        return;
    const auto found = controller.paramActions.find(paramId);
    if (found != controller.paramActions.end())
        HandleAction(found->second, paramId, value, source);
    if (ControllerAction* action = FirstControlActionFor(controller, paramId))
        HandleAction(*action, paramId, value, source);
}

// Queues the value for the timer or just records it; nothing is sent on the thread of the change.
// The caller must hold actionMutex.
void OutputMidiManager::HandleAction(ControllerAction& action, int32_t paramId, const ::ParamValue& value,
                                     int32_t source)
{
    bool queue = false;
    if (source == ToInt(EditSource::MidiController)) {
        queue = action.transmitFromCc;
        // Opens the window: changes that would be queued for this action in the next 50 ms are
        // dropped, so the controller is not sent values while its own control moves.
        if (!queue)
            action.lastExternalChangeTime = MonotonicNowNs();
    } else if (source == ToInt(EditSource::Rpn)) {
        queue = action.transmitFromRpn;
    } else {
        if (!action.transmitFromOther)
            return;
        queue = true;
    }
    if (queue) {
        // Inside the window the value is neither queued nor recorded; a later change is needed to
        // bring the controller up to date.
        if (!IsOutsideExternalChangeWindow(FindController(connection.currentControllerName), action, paramId, source))
            return;
        bool merged = false;
        // An async action keeps one entry per parameter, which takes the newest value at its old
        // place: 0.1, 0.2, 1.0 become one entry of 1.0. Without the flag, each change adds its own
        // entry.
        if (action.isAsync)
            for (PendingParamValue& pending : pendingAsync)
                if (pending.paramId == paramId) {
                    pending.value = value;
                    merged = true;
                    break;
                }
        if (!merged)
            pendingAsync.push_back({paramId, value});
        // The timer belongs to the message thread; other threads ask it to start there.
        if (juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
            manager != nullptr && manager->isThisTheMessageThread()) {
            if (!isTimerRunning())
                startTimer(1);
        } else {
            juce::MessageManager::callAsync([this, alive = std::weak_ptr<int>(lifetime)] {
                // The weak pointer must be tested first, since isTimerRunning already touches the
                // manager. The timer is asked again because several changes may have posted a
                // start before the first one runs.
                if (!alive.expired() && !isTimerRunning())
                    startTimer(1);
            });
        }
        return;
    }
    // Recording a value that is not sent back lets onlyIfChanged skip it later. Dropping the
    // parameter's async entry keeps an older value from being sent after it.
    lastSentValues[paramId] = value;
    if (action.isAsync)
        std::erase_if(pendingAsync, [paramId](const PendingParamValue& pending) { return pending.paramId == paramId; });
}

// True means that the tick must end, not that a message went out: a controller that does not sleep
// between messages gets false even after a send, so its whole list goes out in one tick.
bool OutputMidiManager::SendPending(const ControllerAction& action, const ::ParamValue& value)
{
    if (action.onlyIfChanged) {
        const auto found = lastSentValues.find(action.paramId);
        if (found != lastSentValues.end() && found->second == value)
            return false;
    }
    ExecuteAction(action, value);
    return FindController(connection.currentControllerName).sleepBetweenMessages;
}

void OutputMidiManager::OutputMidi()
{
    stopTimer();
    std::lock_guard<std::recursive_mutex> lock(actionMutex);
    auto& controller = const_cast<ControllerDefinition&>(FindController(connection.currentControllerName));
    for (size_t i = 0; i < pendingAsync.size(); ++i) {
        // A copy, since a send_current_values action can append to the list during the send and
        // move its elements. That path also locks actionMutex again, hence the recursive mutex.
        const PendingParamValue entry = pendingAsync[i];
        bool sent = false;
        const auto found = controller.paramActions.find(entry.paramId);
        if (found != controller.paramActions.end())
            sent = SendPending(found->second, entry.value);
        // The call stands left of the "or" so that this action is sent even when the first one
        // already was.
        if (ControllerAction* action = FirstControlActionFor(controller, entry.paramId))
            sent = SendPending(*action, entry.value) || sent;
        if (sent) {
            if (CLog::GetInstance().IsActive("midi", 1)) {
                std::string valueText = "data";
                if (entry.value.IsFloat()) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%f", static_cast<double>(entry.value.GetFloat()));
                    valueText = text;
                }
                CLog::Log("midi", 1, "[OutputMidi] Processing ASYNC param ", entry.paramId, " with value ", valueText);
            }
            // Entries skipped before this one stay in the list and are looked at again on the next
            // tick; a pass that reaches the end clears them.
            pendingAsync.erase(pendingAsync.begin() + static_cast<std::ptrdiff_t>(i));
            startTimer(1);
            return;
        }
    }
    pendingAsync.clear();
}

// Without an open port, or with a bad version or type, this returns before recording the value. A
// valid type with no sender for the version is logged, yet its value is recorded.
void OutputMidiManager::ExecuteAction(const ControllerAction& action, const ::ParamValue& value)
{
    if (!HasOpenPort())
        return;
    if (action.protocolVersion < 1 || action.protocolVersion > 3) {
        CLog::Log("midi", 4, "OutputMidiManager: Unknown protocol version '", action.protocolVersion, "'");
        return;
    }
    if (action.actionType < 0 || action.actionType >= kControllerActionTypeCount) {
        CLog::Log("midi", 4, "OutputMidiManager: Unknown action");
        return;
    }
    // Runs without the port lock, because each value sent at once comes back through this method
    // and takes that lock itself.
    if (action.actionType == send_current_values) {
        SendCurrentValues();
    } else if (ActionSender sender =
                   ActionSenderTable()[static_cast<size_t>(action.actionType)][action.protocolVersion - 1]) {
        WithPortLocked([&](IMidiOutputPort* port) {
            if (port != nullptr)
                sender(*port, action, value, *this);
        });
    } else {
        CLog::Log("midi", 4, "OutputMidiManager: No action ",
                  kControllerActionTypeNames[static_cast<size_t>(action.actionType)], " for protocol version ",
                  action.protocolVersion);
    }
    std::lock_guard<std::recursive_mutex> lock(actionMutex);
    lastSentValues[action.paramId] = value;
}

namespace {
// send_current_values is not among these types, so SendCurrentValues cannot call itself without
// end.
bool SendsCurrentValue(const ControllerAction& action)
{
    return action.paramId != -1 && (action.actionType == set_value || action.actionType == set_led ||
                                    action.actionType == set_value_wide || action.actionType == set_property);
}
} // namespace

// Bypasses HandleAction, so neither the change source nor the 50 ms window holds a value back. For
// a sleeping controller the values go through the pending list, where onlyIfChanged applies;
// otherwise they are sent at once.
void OutputMidiManager::SendCurrentValues()
{
    const ControllerDefinition& controller = FindController(connection.currentControllerName);
    std::lock_guard<std::recursive_mutex> lock(actionMutex);
    auto visit = [&](const ControllerAction& action) {
        if (!SendsCurrentValue(action))
            return;
        const ::ParamValue value = core ? core->GetParamValue(action.paramId) : ::ParamValue(0.0f);
        if (controller.sleepBetweenMessages)
            pendingAsync.push_back({action.paramId, value});
        else
            ExecuteAction(action, value);
    };
    for (const auto& [id, action] : controller.paramActions)
        visit(action);
    for (const auto& [number, action] : controller.controlActions)
        visit(action);
    if (controller.sleepBetweenMessages) {
        stopTimer();
        startTimer(1);
    }
}

// A controlNumber of -1 rebinds every control. The entry of channel 0 decides the binding, while
// the takeover mode is set on all channels. The configuration is published once, after the loop.
void OutputMidiManager::RebindControlActions(MidiConfigManager& assignmentManager, int controlNumber)
{
    MidiAssignmentConfig& config = assignmentManager.GetCurrentMidiConfig(false);
    auto& controller = const_cast<ControllerDefinition&>(FindController(connection.currentControllerName));
    if (&controller == &defaultController)
        return;
    for (auto& [k, action] : controller.controlActions) {
        if (controlNumber != -1 && k != controlNumber)
            continue;
        const auto entry = config.ccTable.find(MidiAssignmentConfig::CCKey(k, 0));
        // An id the core has no parameter for (an imported file can name
        // any) binds nothing, as an absent entry.
        if (entry == config.ccTable.end() || !ListenTo(entry->second.paramId)) {
            action.paramId = -1;
            for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
                config.SetTakeover(k, channel, none);
            continue;
        }
        action.paramId = entry->second.paramId;
        for (int channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
            config.SetTakeover(k, channel, knob);
    }
    assignmentManager.PublishCurrentMidiConfigs();
}

// The id is noted after the core has accepted it, so a refused one is tried again at the next
// binding.
bool OutputMidiManager::ListenTo(int32_t paramId)
{
    // An unlearnt slot has no parameter to listen to.
    if (paramId == -1 || listenedParamIds.count(paramId) != 0)
        return true;
    if (core) {
        try {
            core->RegisterParamListener(paramId, this);
        } catch (const std::out_of_range& error) {
            CLog::Log("midi", 4, "Output MIDI: control bound to an unknown parameter: ", error.what());
            return false;
        }
    }
    listenedParamIds.insert(paramId);
    return true;
}

// An action the parameter already has is kept, so of two table entries for one parameter the first
// visited wins. The table key becomes the item id.
void OutputMidiManager::AddRpnActionsFromConfig(const MidiAssignmentConfig::RpnTable& table, bool isNrpn,
                                                ControllerDefinition& controller)
{
    for (const auto& [key, entry] : table) {
        if (entry.sendRpnByAction == 0 || controller.paramActions.count(entry.paramId) != 0)
            continue;
        ControllerAction action;
        action.actionType = isNrpn ? nrpn : rpn;
        action.protocolVersion = 1;
        action.paramId = entry.paramId;
        action.itemId = key;
        action.onValue = -1;
        action.transmitFromCc = false;
        controller.paramActions.emplace(entry.paramId, action);
    }
}

} // namespace Vellmar::WrapperLib
