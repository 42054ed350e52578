// The one rule by which a controller value becomes a parameter value, for
// the audio thread and the controller thread alike; takeover state lives in
// MidiConfigManagerTakeover.cpp. The caller sends the result on as a packet
// or a PerformEdit.
#include "wrapperlib/src/Midi/ControllerValueRule.h"

#include "wrapperlib/src/Midi/MidiConfigManager.h"

namespace Vellmar::WrapperLib {

ControllerValueResult ApplyControllerValueRule(MidiConfigManager& takeover, int controller, int channel,
                                               const CCAssignmentInfo& assignment, float controllerValue,
                                               float currentValue, const ControllerValuePath& path)
{
    TakeoverMode mode = assignment.takeover;
    // An offline render never waits for a control to catch up.
    if (path.offline && (mode == hook || mode == scale))
        mode = none;
    const float range = assignment.max - assignment.min;
    const float position = assignment.min + range * controllerValue;

    ControllerValueResult result;
    result.position = position;
    result.value = position;
    // Legacy relative takeover follows every controller value, relative
    // assignments' too; its result counts for absolute ones only.
    if (mode == legacy_relative)
        takeover.ApplyTakeover(path.takeoverBank, controller, channel, mode, position, result.value);
    if (assignment.isRelative) {
        // Min, then max (not std::clamp): an inverted range gives max.
        float value = (controllerValue - kRelativeControllerRest) * range + currentValue;
        if (value < assignment.min)
            value = assignment.min;
        if (value > assignment.max)
            value = assignment.max;
        result.value = value;
    } else if (mode != legacy_relative) {
        result.value = currentValue;
        result.applied = takeover.ApplyTakeover(path.takeoverBank, controller, channel, mode, position, result.value);
        result.sendPosition = path.reportsPosition && (mode != none || position != currentValue);
    }
    result.sendValue = result.applied &&
                       (!path.honoursOnlyIfChanged || !assignment.onlyIfChanged || result.value != currentValue);
    return result;
}

} // namespace Vellmar::WrapperLib
