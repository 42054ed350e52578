#pragma once

namespace Vellmar::DuveZezorizIdo {

// Registers every widget area's widgets with the widget factory
// (DeclarativeUI::WidgetRegistry::Library), so that UIBuilder::CreateWidget
// builds them, and their shared component kinds
// (DeclarativeUI::SharedComponentRegistry::Library). The product calls it before it builds any GUI; calls after
// the first do nothing. Registration is an explicit call, not static
// initialisation: the linker drops unreferenced objects of a static library.
// Message thread (or any thread before the first GUI build).
void RegisterLibraryWidgets();

} // namespace Vellmar::DuveZezorizIdo
