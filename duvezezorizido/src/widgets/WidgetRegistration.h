#pragma once

namespace Vellmar::DuveZezorizIdo {

// Registers the widgets of this folder with the widget factory's registry
// (DeclarativeUI::WidgetRegistry::Library), and the sample memories with the
// shared component kinds (DeclarativeUI::SharedComponentRegistry::Library).
// Once; RegisterLibraryWidgets calls it. Message thread, before any GUI is
// built.
void RegisterCommonWidgets();

} // namespace Vellmar::DuveZezorizIdo
