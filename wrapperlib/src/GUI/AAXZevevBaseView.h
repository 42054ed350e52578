#pragma once

#include "wrapperlib/src/GUI/AAXHostNotifier.h"
#include "wrapperlib/src/GUI/ZevevBaseView.h"

namespace Vellmar::WrapperLib {

// The editor view under the AAX module: the plain view that, once the module
// stored its IAAXHost, also reports the mouse gestures on parameter-bound
// controls of its root (touch on press, change on drag, release on release)
// with the control's first parameter, so that the AAX host can take them as
// its own automation gestures. Message thread, as its base.
class AAXZevevBaseView : public ZevevBaseView, public AAXHostNotifier
{
public:
    // Listens to the mouse on the root and all its children.
    AAXZevevBaseView(BaseController* controller, const Steinberg::ViewRect& rect, DuveZezorizIdo::UIBuilder* builder,
                     ZevevViewComp* root, bool loaded);
    ~AAXZevevBaseView() override;

    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    void UpdateChildrenBounds() override;

    // The view's own mouse events go to its base; those of the root's
    // components become gestures.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // With a host, the gesture for the first parameter bound to the
    // component under the event; nothing for a component without one.
    void SendGesture(const juce::MouseEvent& event, int32_t gesture);

private:
    // Listens to the root the view holds now (a rebuilt editor brings
    // another), no longer to one it gave up.
    void FollowRoot();

    juce::Component::SafePointer<juce::Component> listenedRoot;
};

} // namespace Vellmar::WrapperLib
