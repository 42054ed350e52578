#pragma once

#include "wrapperlib/src/Midi/ActionSenderTable.h"

namespace Vellmar::WrapperLib::HardwareSenders {

// The control-change and SysEx senders of the hardware-controller actions,
// by type and protocol version. Each runs with the manager's port lock held,
// builds one message from the action and the value and sends it with
// SendLogged. SysEx forms: the controller header with the patch id and the
// action's subcommand (its type when it has none), the item, the payload, F7.
// Allocate.
void BuildSetValueSysex(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void BuildSetValueSysexV2(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLed(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedV2(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedColor(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void DisplayString(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void DisplayStringV3(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetValueWide(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedColorString(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedColorStringV3(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void Connect(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetProperty(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SoftConnect(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);

// The 7-bit value an action sends for a normalized value: the "onvalue"
// when given (0 below one half), the item index of a discrete parameter,
// else the value times 127, rounded.
int SevenBitValue(const ControllerAction& action, const ::ParamValue& value);

} // namespace Vellmar::WrapperLib::HardwareSenders
