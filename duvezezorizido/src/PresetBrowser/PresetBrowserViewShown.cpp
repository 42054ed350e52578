/*
 * Refreshes the filter lists and the rows when the browser comes into sight, unless the
 * catalogue's change stamp and the controller's refresh count are both those recorded at the last
 * refresh made here.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

namespace Vellmar::DuveZezorizIdo {

void PresetBrowser::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isShowing() || controller == nullptr || !attached || controller->GetModel() == nullptr)
        return;
    // Read before the refresh: a commit during it moves the stamp for the next showing.
    const PresetBrowserModel::ChangeStamp stamp = controller->GetModel()->GetChangeStamp();
    const int32_t refreshCount = controller->GetRefreshCount();
    // With a negative ownChanges the stamp cannot show that nothing changed, so the refresh runs
    // even if it equals the last one.
    const bool readable = stamp.ownChanges >= 0;
    if (readable && shownStamp == stamp && shownRefreshCount == refreshCount)
        return;
    controller->UpdateSmartFilledControllers(false);
    for (SmartFilledController* category : controller->GetFilterControllers())
        category->UpdateViews();
    Requery();
    shownStamp = stamp;
    shownRefreshCount = refreshCount;
}

} // namespace Vellmar::DuveZezorizIdo
