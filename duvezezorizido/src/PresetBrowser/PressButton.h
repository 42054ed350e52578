#pragma once

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// Presses the button as a click does: a mouse down, then a mouse up, at its
// centre. A null or disabled button (its own or its parent's enablement) is
// not pressed. True when it was pressed. Message thread.
bool PressButton(SmartComponent* button);

} // namespace Vellmar::DuveZezorizIdo
