/*
 * Links widget names to the functions that create the OpenGL widgets, by adding them to the shared
 * library registry. A widget can be created by name only after this has run.
 */
#include "duvezezorizido/src/graphics/GraphicsRegistration.h"

#include "duvezezorizido/src/DeclarativeUI/WidgetCreators.h"
#include "duvezezorizido/src/graphics/GLAnimatedImage.h"
#include "duvezezorizido/src/graphics/OpenGLOscilloscope.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLSlider.h"

namespace Vellmar::DuveZezorizIdo {

void RegisterGraphicsWidgets()
{
    using DeclarativeUI::CreateWidgetFromName;
    using DeclarativeUI::CreateWidgetFromNode;
    using DeclarativeUI::CreateWidgetWithMidi;
    DeclarativeUI::WidgetRegistry& registry = DeclarativeUI::WidgetRegistry::Library();
    // Names in one list share a creator, so they are aliases for the same widget class. The
    // creator template chosen decides which arguments the widget is built from.
    registry.Register({"glanimatedimage"}, CreateWidgetFromName<GLAnimatedImage>);
    registry.Register({"opengloscilloscope", "opengl_oscilloscope"}, CreateWidgetFromNode<OpenGLOscilloscope>);
    registry.Register({"openglrenderedsmartcomponent", "opengl-smartcomponent"},
                      CreateWidgetFromName<OpenGLRenderedSmartComponent>);
    registry.Register({"openglslider", "opengl_knob"},
                      DeclarativeUI::WithoutChildWidgets<CreateWidgetWithMidi<OpenGLSlider>>);
}

} // namespace Vellmar::DuveZezorizIdo
