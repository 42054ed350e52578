/*
 * Does the immediate half of an editor rebuild and leaves the rest to a timer held by the view.
 */
#include "duvezezorizido/src/debug/GuiRebuild.h"

#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
constexpr int kGuiRebuildDelayMilliseconds = 200;
} // namespace

void StartGuiRebuild(BaseView* view)
{
    if (view == nullptr)
        return;
    view->CopyXMLFiles();
    if (view->viewComp != nullptr && view->viewComp->guiWillRebuildSignal != nullptr)
        (*view->viewComp->guiWillRebuildSignal)();
    // The helper is given its view before the timer starts, so the view is already set when it
    // fires.
    view->rebuildHelper.view = view;
    view->rebuildHelper.startTimer(kGuiRebuildDelayMilliseconds);
}

} // namespace Vellmar::DuveZezorizIdo::Debug
