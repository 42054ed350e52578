#pragma once

#include "basictools/ParamValue.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Vellmar::WrapperLib {

class BaseController;

// The controller's agent on the JUCE message thread: runs the controller
// operation of each posted controller message, and drives the controller's
// deferred jobs from its timers. Message thread only.
class BaseControllerMessageListener : public juce::MessageListener, public juce::MultiTimer
{
public:
    // The controller messages, PostMessageToMessageQueue's types; any other type is ignored.
    enum MessageType : int32_t
    {
        kPerformEdit = 0,
        kDeferredEdit = 1,
        kApplyStoredState = 2,
        kSlotOperation = 3,
        kUnsupportedSampleRate = 4,
        eLoadMonoStereoDefaultPreset = 5,
    };
    // The controller's own jobs for the message thread, carried by TaskMessage
    // apart from the controller messages, whose other types stay ignored.
    enum class Task : int32_t
    {
        kDependentHostEdit, // second: the slot-0 host parameter a behaviour changed
        kRestorePresetLocks, // first: the slot a preset was loaded into
        // As kPerformEdit and kDeferredEdit, for an edit the preset loader's
        // worker made during a load: applied as part of that load.
        kLoadPerformEdit,
        kLoadDeferredEdit,
        // Values changed without the host's knowledge: the host is told.
        kHostValuesChanged,
        // A MIDI-controlled value for the controller's display: first the
        // parameter, second the controller number | 0x100 knob | 0x200 picked up.
        kHardwareValueDisplay,
        // A MIDI controller moved a parameter: the editors' hovered parameter goes.
        kClearHoveredParameters,
    };
    enum TimerId : int
    {
        kFinishEngineSwapTimer = 0,
        kValidateLongPressTimer = 1,
        kKeyboardFocusTimer = 2, // every kKeyboardFocusIntervalMs until the editor's keys reach it
        kMappingLongPressTimer = 3,
        kHostValuesTimer = 4, // the next restart of the values after the interval
    };

    static constexpr int kKeyboardFocusIntervalMs = 50;

    // A message of one kind (a controller message's type or a task), two
    // arguments and a value.
    template <typename Kind>
    class KindMessage : public juce::Message
    {
    public:
        KindMessage(Kind kind, int32_t first, int32_t second, const ParamValue& value)
            : kind(kind), first(first), second(second), value(value)
        {
        }
        const Kind kind;
        const int32_t first;
        const int32_t second;
        const ParamValue value;
    };
    // A controller message (MessageType), and a job of the controller's own.
    using PostMessageToMessageQueue = KindMessage<int32_t>;
    using TaskMessage = KindMessage<Task>;

    // The controller is not owned; null makes the listener do nothing.
    explicit BaseControllerMessageListener(BaseController* controller);
    ~BaseControllerMessageListener() override;

    // Any thread: queues a controller message for the message thread (allocates).
    void Post(int32_t type, int32_t first, int32_t second, const ParamValue& value);
    void Post(Task task, int32_t first, int32_t second, const ParamValue& value);

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

private:
    void RunTask(const TaskMessage& message);

    BaseController* controller;
};

} // namespace Vellmar::WrapperLib
