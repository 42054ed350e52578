#pragma once

// Who makes a parameter change, and which kind of re-notification a listener
// hears. Both travel as the int32_t origin of PerformEdit, BeginEdit, EndEdit
// and ParamChangedNotification; the interfaces keep that integer, the code
// names its values here.

#include <cstdint>

namespace Vellmar::WrapperLib {

// The origin of an edit. Values from FirstRegistered on are the numbers
// RegisterController hands out to editor views and some behaviours.
enum class EditSource : int32_t {
    Host = 0,             // setParamNormalized: the host's automation or generic editor
    Silent = 1,           // internal set: not recorded, listeners not told, not sent on
    Controller = 2,       // controller logic, hardware commands, behaviours, undo and redo
    Engine = 3,           // a value the engine reported back
    SilentLoad = 4,       // internal set as a preset load makes it: as Silent
    MidiController = 5,   // a MIDI controller assignment applied
    MidiPosition = 6,     // a MIDI controller's position only: listeners told, nothing stored
    MappingManager = 8,   // the mapping manager's own writes, the "PresetLoading" pulse
    MappingEdit = 9,      // mapping edits
    OwnGesture = 10,      // a single edit wrapped in its own host gesture
    BehaviourGesture = 11, // behaviours and the mapping manager inside their own BeginEdit/EndEdit
    Rpn = 12,             // a decoded RPN/NRPN message
    FirstRegistered = 13, // the first number RegisterController hands out
};

constexpr int32_t ToInt(EditSource source)
{
    return static_cast<int32_t>(source);
}

constexpr EditSource FromInt(int32_t source)
{
    return static_cast<EditSource>(source);
}

// The slot re-notification's type, handed to listeners where an edit hands
// its source. Any other value is a plain refresh.
enum class NotificationType : int32_t {
    ChangedOnly = 1,  // refresh; "optimizeload" parameters only when changed
    NewEditor = 2,    // full refresh for an editor being built
    PresetLoaded = 4, // a preset was loaded into the slot
};

constexpr int32_t ToInt(NotificationType type)
{
    return static_cast<int32_t>(type);
}

static_assert(ToInt(NotificationType::ChangedOnly) == ToInt(EditSource::Silent) &&
              ToInt(NotificationType::PresetLoaded) == ToInt(EditSource::SilentLoad));

// True for the origins of a load rather than an edit: the silent sets, which
// listeners hear only as the re-notifications of the same numbers (a changed
// only refresh, a preset loaded).
constexpr bool IsSilentOrigin(int32_t origin)
{
    return origin == ToInt(EditSource::Silent) || origin == ToInt(EditSource::SilentLoad);
}

} // namespace Vellmar::WrapperLib
