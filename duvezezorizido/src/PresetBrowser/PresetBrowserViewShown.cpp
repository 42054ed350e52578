#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

namespace Vellmar::DuveZezorizIdo {

void PresetBrowser::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isShowing() || controller == nullptr || !attached || controller->GetModel() == nullptr)
        return;
    controller->UpdateSmartFilledControllers(false);
    for (SmartFilledController* category : controller->GetFilterControllers())
        category->UpdateViews();
    Requery();
}

} // namespace Vellmar::DuveZezorizIdo
