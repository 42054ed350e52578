#pragma once

#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

namespace Vellmar::WrapperLib {

class MidiConfigManager;

// 64/127: the value a relative MIDI controller sends at rest; its steps are
// measured from here.
inline constexpr float kRelativeControllerRest = 64.0f / 127.0f;

// What the two paths that apply MIDI controller values do differently.
struct ControllerValuePath
{
    int takeoverBank = 0;              // the MidiConfigManager takeover bank of the path's thread
    bool offline = false;              // hook and scale follow the control at once
    bool reportsPosition = false;      // an absolute control also reports where it stands
    bool honoursOnlyIfChanged = false; // the assignment's only-if-changed flag is obeyed

    // setParamNormalized on the controller thread: bank 0, positions reported,
    // only-if-changed obeyed.
    static constexpr ControllerValuePath ControllerThread() { return {0, false, true, true}; }
    // The MIDI CC helpers of a host block on the audio thread: bank 1.
    static constexpr ControllerValuePath AudioThread(bool offline) { return {1, offline, false, false}; }
};

// What one controller value does to its assigned parameter. Normalized values.
struct ControllerValueResult
{
    float value = 0.0f;        // the value to set; the current value when takeover held it back
    bool applied = true;       // takeover let the control through (always for relative controls)
    bool sendValue = false;    // set value: applied, and changed where only-if-changed holds
    bool sendPosition = false; // report position without applying it
    float position = 0.0f;     // the control's position in the assignment's range
};

// Turns a controller value (0..1 as received) into a value of the assigned
// parameter, whose value is now currentValue: the assignment's range, a
// relative step around kRelativeControllerRest clamped to the range, or the
// takeover of the path's bank for (controller, channel), which this updates.
// No allocation, no lock: the audio thread calls it.
ControllerValueResult ApplyControllerValueRule(MidiConfigManager& takeover, int controller, int channel,
                                               const CCAssignmentInfo& assignment, float controllerValue,
                                               float currentValue, const ControllerValuePath& path);

} // namespace Vellmar::WrapperLib
