#pragma once

namespace Vellmar::DuveZezorizIdo {

// Registers the preset browser's widgets with the widget factory's registry
// (DeclarativeUI::WidgetRegistry::Library). Once; RegisterLibraryWidgets
// calls it. Message thread, before any GUI is built.
void RegisterPresetBrowserWidgets();

} // namespace Vellmar::DuveZezorizIdo
