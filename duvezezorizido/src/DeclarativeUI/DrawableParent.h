#pragma once

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// Links the widget's main drawable set to that of its nearest SmartComponent
// ancestor, so that what the set does not give itself (colours, corners,
// fonts, the scale context) is inherited; nothing without such an ancestor.
// For a widget placed under new ancestors after its build. Message thread.
void UpdateDrawableParent(SmartComponent& widget);

} // namespace Vellmar::DuveZezorizIdo
