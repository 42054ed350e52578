#pragma once

namespace Vellmar::DuveZezorizIdo {

// Registers the OpenGL widgets of this folder with the widget factory's
// registry (DeclarativeUI::WidgetRegistry::Library). Once;
// RegisterLibraryWidgets calls it. Message thread, before any GUI is built.
void RegisterGraphicsWidgets();

} // namespace Vellmar::DuveZezorizIdo
