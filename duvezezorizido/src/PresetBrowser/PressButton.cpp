/*
 * Calls the button's mouseDown and mouseUp directly with one shared simulated event, so both
 * handlers have finished before the function returns.
 */
#include "duvezezorizido/src/PresetBrowser/PressButton.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"

namespace Vellmar::DuveZezorizIdo {

bool PressButton(SmartComponent* button)
{
    if (button == nullptr || button->IsDisabledForEvents())
        return false;
    const juce::MouseEvent press = MakeSimulatedClickEvent(*button);
    button->mouseDown(press);
    button->mouseUp(press);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
