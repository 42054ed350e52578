/*
 * Brings controller work to the JUCE message thread by two routes, queued messages and timers.
 * Post wraps its arguments in one of two message types; handleMessage later tells them apart by
 * dynamic type and either passes a task to RunTask or switches on the message number itself.
 * timerCallback turns a timer id into a controller operation, and for some ids also decides when
 * that timer ends. Both entry points return at once when the controller is null.
 */
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "wrapperlib/src/GUI/EditorKeyHandler.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/log/CLog.h"

#include <exception>

namespace Vellmar::WrapperLib {

BaseControllerMessageListener::BaseControllerMessageListener(BaseController* controller) : controller(controller) {}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    // Each TimerId is listed, running or not, since stopTimer on an idle id has no effect. A new
    // id belongs in this list too.
    for (int timerId :
         {kFinishEngineSwapTimer, kValidateLongPressTimer, kKeyboardFocusTimer, kMappingLongPressTimer, kHostValuesTimer})
        stopTimer(timerId);
}

void BaseControllerMessageListener::Post(int32_t type, int32_t first, int32_t second, const ParamValue& value)
{
    // JUCE's queue takes ownership of the message and deletes it after delivery, so there is no
    // delete here. A message still queued when the listener is destroyed is dropped, not
    // delivered.
    postMessage(new PostMessageToMessageQueue(type, first, second, value));
}

void BaseControllerMessageListener::Post(Task task, int32_t first, int32_t second, const ParamValue& value)
{
    postMessage(new TaskMessage(task, first, second, value));
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    if (controller == nullptr)
        return;
    // The type must decide, not the number: kPerformEdit and kDependentHostEdit are both 0.
    if (const auto* task = dynamic_cast<const TaskMessage*>(&message)) {
        RunTask(*task);
        return;
    }
    const auto* posted = dynamic_cast<const PostMessageToMessageQueue*>(&message);
    if (posted == nullptr)
        return;
    switch (posted->kind)
    {
    case kPerformEdit:
        controller->PerformEditFromMessage(posted->first, posted->second, posted->value);
        break;
    case kDeferredEdit:
        controller->PerformEditIfChangedFromMessage(posted->first, posted->second, posted->value);
        break;
    case kApplyStoredState:
        controller->ApplyQueuedStoredState();
        break;
    case kSlotOperation:
        // Only first travels on, as the second argument; the message's second and value are not
        // used.
        controller->RenotifySlots(0, posted->first, {});
        break;
    case kUnsupportedSampleRate:
        controller->ShowUnsupportedSampleRatePopup();
        break;
    case eLoadMonoStereoDefaultPreset:
        controller->LoadMonoStereoDefaultPreset(posted->value);
        break;
    default:
        break;
    }
}

void BaseControllerMessageListener::RunTask(const TaskMessage& message)
{
    switch (message.kind)
    {
    case Task::kDependentHostEdit:
        // The parameter comes from second, while the preset-locks task below reads its slot from
        // first.
        controller->SendDependentEditToHost(static_cast<uint32_t>(message.second));
        break;
    case Task::kRestorePresetLocks:
        controller->RestorePresetLocks(static_cast<uint32_t>(message.first));
        break;
    case Task::kLoadPerformEdit:
    case Task::kLoadDeferredEdit:
        controller->PerformLoadEditFromMessage(message.first, message.second, message.value,
                                               message.kind == Task::kLoadDeferredEdit);
        break;
    case Task::kHostValuesChanged:
        controller->SendPendingHostValues();
        break;
    case Task::kHardwareValueDisplay:
        // second is a packed field: 0x107 gives controller number 7, knob true, picked up false.
        controller->ShowControllerValueOnHardware(static_cast<uint32_t>(message.first), message.value.GetFloat(),
                                                  message.second & 0xFF, (message.second & 0x100) != 0,
                                                  (message.second & 0x200) != 0);
        break;
    case Task::kClearHoveredParameters:
        controller->ClearEditorHoveredParameters();
        break;
    }
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    if (controller == nullptr)
        return;
    switch (timerId)
    {
    case kFinishEngineSwapTimer:
        controller->FinishEngineSwap();
        break;
    case kValidateLongPressTimer:
        try
        {
            // An exception must not escape into JUCE's timer dispatch. JUCE timers repeat, so
            // without the stop in the handler a failing press would be tried and logged at each
            // interval.
            controller->ToggleCurrentPresetLiked(true);
        }
        catch (const std::exception& exception)
        {
            // Without a browser the press cannot act: it ends here.
            stopTimer(kValidateLongPressTimer);
            CLog::Log("controllers", 4, "long press on validate: ", exception.what());
        }
        break;
    case kKeyboardFocusTimer:
        // Until the editor's key handling serves the root, the root asks for
        // the focus (a root not on screen cannot take it); then the job is done.
        if (ZevevViewComp* root = controller->GetRootComponent()) {
            // Taking the focus and stopping happen on different ticks: one tick asks, a later one
            // finds the root served and stops. With no root yet, the timer just keeps running.
            if (EditorKeyHandler::IsServing(*root))
                stopTimer(kKeyboardFocusTimer);
            else
                root->TakeKeyboardFocus();
        }
        break;
    case kHostValuesTimer:
        // Makes the repeating timer fire once. Stopping comes before sending, so a restart made
        // during the send would not be cancelled.
        stopTimer(kHostValuesTimer);
        controller->SendPendingHostValues();
        break;
    case kMappingLongPressTimer:
        try
        {
            // Ticks may repeat during one press; acting once per press is the controller's rule,
            // not kept here.
            controller->OnTabLongPress();
        }
        catch (const std::exception& exception)
        {
            CLog::Log("controllers", 4, "long press on a mapping button: ", exception.what());
        }
        break;
    default:
        break;
    }
}

} // namespace Vellmar::WrapperLib
