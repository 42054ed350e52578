/*
 * Copies tooltip settings from parameter attributes to a view, leaving it untouched when no
 * tooltip is set.
 */
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

namespace Vellmar::DuveZezorizIdo {

void BindViewToParameters(SmartComponent&, IViewControlled& view, const ParametersAttributes& attributes)
{
    if (!attributes.paramTooltip)
        return;
    // 2 keeps the view's popup setting; 1 turns it on, other values off.
    if (attributes.paramTooltipPopup != 2)
        view.tooltipPopup = attributes.paramTooltipPopup == 1;
    view.tooltipDescription = attributes.paramTooltipDescription;
}

} // namespace Vellmar::DuveZezorizIdo
