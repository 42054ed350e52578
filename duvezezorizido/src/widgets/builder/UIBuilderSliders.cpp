/*
 * Builds a slider widget when the tag names one; a false result leaves the caller's widget
 * untouched, so another widget kind can be tried.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/widgets/sliders/Sliders.h"

namespace Vellmar::DuveZezorizIdo {

bool UIBuilder::CreateSliderWidget(std::unique_ptr<SmartComponent>& widget, const xml_tools::Node* node,
                                   const std::string& tag, const std::string& name)
{
    if (!IsSliderView(tag))
        return false;
    widget = CreateSlider(node, name, GetMidiAssignmentManager(), shared);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
