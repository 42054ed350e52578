#pragma once

#include "wrapperlib/src/Midi/ControllerDefinition.h"
#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include "basictools/ParamValue.h"

#include <array>

namespace Vellmar::WrapperLib {

class OutputMidiManager;

// Sends one action with one value. Runs with the manager's port lock held.
using ActionSender = void (*)(IMidiOutputPort& port, const ControllerAction& action, const ::ParamValue& value,
                              OutputMidiManager& manager);
using ActionSenderRows = std::array<std::array<ActionSender, 3>, kControllerActionTypeCount>;

// [actionType][protocolVersion - 1]; an empty cell: the type is not sent in
// that version. send_current_values has no sender: the manager handles it.
const ActionSenderRows& ActionSenderTable();
// False for a version outside 1..3 or an empty cell.
bool HasActionSender(ControllerActionType type, uint32_t protocolVersion);

} // namespace Vellmar::WrapperLib
