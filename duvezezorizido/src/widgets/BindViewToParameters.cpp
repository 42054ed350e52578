/*
 * Hands a view to the parameter tooltip manager named by its attributes, and does nothing without
 * a manager or when the attributes ask for no tooltip.
 */
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

namespace Vellmar::DuveZezorizIdo {

void RegisterParamTooltip(SmartComponent* component, IViewControlled& view, ParamTooltipManager* manager,
                          const ParametersAttributes& attributes)
{
    if (manager == nullptr || !attributes.paramTooltip)
        return;
    // 2 keeps the view's present setting; 1 turns it on and other values turn it off.
    if (attributes.paramTooltipPopup != 2)
        view.tooltipPopup = attributes.paramTooltipPopup == 1;
    view.tooltipDescription = attributes.paramTooltipDescription;
    manager->Register(component, &view);
}

void BindViewToParameters(SmartComponent& component, IViewControlled& view, const ParametersAttributes& attributes)
{
    RegisterParamTooltip(&component, view, attributes.tooltipManager, attributes);
}

} // namespace Vellmar::DuveZezorizIdo
