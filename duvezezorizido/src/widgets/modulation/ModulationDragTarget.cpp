/*
 * Turns the "view" attribute into one of three instantiations of the target template and hands it
 * back as a plain component. The delay goes to the template itself; the remaining constructor
 * arguments pass through to the view. An unknown view ends in an exception, never in a null
 * pointer.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragTarget.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<SmartComponent> ModulationDragTarget::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    const std::string view = read.Has("view") ? read.Text("view") : std::string("button");
    const int delay = read.Integer("timer-delay", 300);
    if (view == "button") {
        // Read before construction because the button's constructor already needs the toggle flag;
        // the full set is applied afterwards.
        const ButtonToggleAttributes toggle = Button::GetToggleAttribute(node, shared);
        auto button = std::make_unique<ModulationDragTargetT<Button>>(delay, name, toggle.toggle);
        button->SetToggleAttributes(toggle);
        return button;
    }
    if (view == "smartcomponent")
        return std::make_unique<ModulationDragTargetT<SmartComponent>>(delay, name);
    if (view == "smartcomponentmousegroup")
        return std::make_unique<ModulationDragTargetT<SmartComponentMouseGroup>>(delay, name);
    // Reached only when no view name matched exactly; the comparison is case-sensitive, so
    // "Button" ends here too.
    throw CException("[ModulationDragTarget] Unsupported view: " + view
                         + ". You might need to implement it in ModulationDragTarget.h file first.",
                     "Vellmar::DuveZezorizIdo::ModulationDragTarget::Create", __LINE__);
}

} // namespace Vellmar::DuveZezorizIdo
