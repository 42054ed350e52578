#pragma once

#include "wrapperlib/src/Midi/ActionSenderTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::WrapperLib::ControllerSysex {

// The SysEx routines of the controller actions, one per cell of the action
// sender table ([type][protocol version - 1]). Each reads the patch ids of
// the manager's current controller, builds its messages and sends them at
// once through IMidiOutputPort::SendLogged, in order; nothing is sent when
// there is nothing to say. Every message is F0, the maker's id, the body,
// F7, and every body byte is 7-bit: numbers and text bytes are masked to
// their low 7 bits. They run under the manager's send lock, keep no state
// and allocate the messages (and the log lines of an active "midi" level).
void SetValueV1(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetValueV2(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedV1(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedV2(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetLedColor(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
// A data value's first 99 bytes; a float, an empty text or one whose two
// display lines are both empty (NUL, then NUL or nothing) sends nothing.
void DisplayString(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
// Every data byte, whatever the content (a float as its four bytes).
void DisplayText(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetValueWide(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
// The selected value string as text (first 98 bytes).
void SetLedColorStringV2(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
// The selected value string as a colour (ParseLedColour); a string that is
// no colour, or an action without strings, is logged and sends nothing.
void SetLedColorStringV3(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void Connect(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SetProperty(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);
void SoftConnect(IMidiOutputPort&, const ControllerAction&, const ::ParamValue&, OutputMidiManager&);

// The four data bytes of a colour string "RRGGBB" or "RRGGBB,n": each
// channel c of the hexadecimal part (non-hexadecimal characters skipped)
// as trunc(c * 126/255 + 1) in 1..127, then n & 7F (0 without a comma).
struct LedColourBytes
{
    uint8_t red = 1;
    uint8_t green = 1;
    uint8_t blue = 1;
    uint8_t index = 0;
};
// None when a comma is followed by no decimal integer of int range
// (leading blanks and a sign allowed, trailing characters ignored).
std::optional<LedColourBytes> ParseLedColour(const std::string& text);

} // namespace Vellmar::WrapperLib::ControllerSysex
