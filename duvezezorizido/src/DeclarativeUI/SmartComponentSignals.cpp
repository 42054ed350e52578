#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo {

// Each signal fires only once somebody asked for it; before that a handler
// pays one null test.

void SmartComponent::EmitMousePressSignals()
{
    Emit(mouseDown, GetComponentName());
    Emit(mouseDownVoid);
    Emit(mouseClick, 1);
}

void SmartComponent::EmitMouseReleaseSignals()
{
    Emit(mouseUpVoid);
    Emit(mouseClick, 0);
}

void SmartComponent::EmitMouseDoubleClickSignal()
{
    Emit(mouseDoubleClickVoid);
}

void SmartComponent::EmitMouseHoverSignal(bool entered)
{
    Emit(mouseHover, entered ? 1 : 0);
}

void SmartComponent::EmitDraggedYSignal(int y)
{
    Emit(componentDraggedY, y);
}

} // namespace Vellmar::DuveZezorizIdo
