/*
 * Turns mouse events on the editor root's components into gestures for the AAX module. FollowRoot
 * keeps the view registered as a listener on the current root; the mouse handlers leave the view's
 * own events to the base class and pass the others to SendGesture, which finds the control's
 * parameter and calls the stored host.
 */
#include "wrapperlib/src/GUI/AAXZevevBaseView.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::WrapperLib {

using namespace Steinberg;

AAXZevevBaseView::AAXZevevBaseView(BaseController* controllerIn, const ViewRect& rect,
                                   DuveZezorizIdo::UIBuilder* builderIn, ZevevViewComp* rootIn, bool loadedIn)
    : ZevevBaseView(controllerIn, rect, builderIn, rootIn, loadedIn)
{
    FollowRoot();
}

AAXZevevBaseView::~AAXZevevBaseView()
{
    // The root outlives the view: the controller keeps it for the next one.
    if (listenedRoot != nullptr)
        listenedRoot->removeMouseListener(this);
}

tresult PLUGIN_API AAXZevevBaseView::attached(void* parent, FIDString type)
{
    const tresult result = ZevevBaseView::attached(parent, type);
    ModuleMessageLoop::RunHostCall("AAXZevevBaseView::attached", [this] { FollowRoot(); });
    return result;
}

void AAXZevevBaseView::UpdateChildrenBounds()
{
    ZevevBaseView::UpdateChildrenBounds();
    FollowRoot();
}

void AAXZevevBaseView::FollowRoot()
{
    juce::Component* current = GetRoot();
    // A SafePointer reads as null once its component is deleted, so a destroyed root is not
    // touched below.
    if (listenedRoot.getComponent() == current)
        return;
    if (listenedRoot != nullptr)
        listenedRoot->removeMouseListener(this);
    listenedRoot = current;
    if (current != nullptr)
        current->addMouseListener(this, true);
}

void AAXZevevBaseView::mouseDown(const juce::MouseEvent& event)
{
    // JUCE uses the same handler for the view's own events and for those it hears as a listener;
    // eventComponent tells them apart.
    if (event.eventComponent == this)
        ZevevBaseView::mouseDown(event);
    else
        SendGesture(event, IAAXHost::kGestureTouch);
}

void AAXZevevBaseView::mouseDrag(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        ZevevBaseView::mouseDrag(event);
    else
        SendGesture(event, IAAXHost::kGestureChange);
}

void AAXZevevBaseView::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        ZevevBaseView::mouseUp(event);
    else
        SendGesture(event, IAAXHost::kGestureRelease);
}

void AAXZevevBaseView::SendGesture(const juce::MouseEvent& event, int32_t gesture)
{
    // Loaded once, so the null check and the call use the same pointer even if the host's thread
    // stores another meanwhile.
    IAAXHost* host = aaxHost.load();
    // A root given up to a newer view is that view's to report.
    if (host == nullptr || event.eventComponent == nullptr || GetRoot() == nullptr
        || listenedRoot.getComponent() != GetRoot())
        return;
    auto* controlled = dynamic_cast<DuveZezorizIdo::IViewControlled*>(event.eventComponent);
    if (controlled == nullptr)
        if (auto* smart = dynamic_cast<DuveZezorizIdo::SmartComponent*>(event.eventComponent))
            controlled = smart->viewController;
    if (controlled == nullptr || controlled->GetEntries().empty())
        return;
    // A negative id ends here: -1 stands for no parameter, and internal ids are negative as
    // int32_t. Cast unchecked, -1 would reach the host as 4294967295.
    const int32_t paramId = controlled->GetEntries().front().paramId;
    if (paramId >= 0)
        host->OnParameterGesture(static_cast<uint32_t>(paramId), gesture);
}

} // namespace Vellmar::WrapperLib
