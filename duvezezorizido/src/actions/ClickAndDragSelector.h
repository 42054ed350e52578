#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"

#include "basictools/xml/xml_tools.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class ISlider;
class IViewControlled;
class Slider;
class SmartComponent;

// The action "click_and_drag_selector": a press on one of its children (each
// clicking on mouse-down) followed by a sweep "paints" the controls under the
// pointer inside the parent. Buttons met take the state of the control
// pressed (on when its drag value is above 0); a sweep from a legacy slider
// drives the legacy sliders under the pointer (or, with shift, the one last
// driven) by synthetic mouse-downs, a sweep from an ISlider the ISliders, and
// the release sends each driven slider one mouse-up. While a slider is driven
// by the sweep, its hover tooltip is held off and given back at the release
// as it was, so that a slider declared without one does not gain one.
// No signals and no slots. Message thread.
class ClickAndDragSelector : public ISmartComponentListener
{
public:
    // Throws CException for every declaration error.
    static std::unique_ptr<ClickAndDragSelector> Create(const xml_tools::Node* node, const std::string& title,
                                                        DeclarativeUI::SShared& shared);
    ClickAndDragSelector(const std::string& title, SmartComponent* parent);
    ~ClickAndDragSelector() override;

    // A child must click on mouse-down (else CException); a slider's
    // unbounded drag is switched off. The selector listens to it.
    void AddChild(SmartComponent* component);

    // The drag value from the pressed control.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    // Ends the sweep.
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    // Drives the control under the pointer.
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;
    // Any child going empties the children and forgets the parent.
    void onSmartComponentDeleted(SmartComponent* component) override;

    SmartComponent* GetParent() const { return parent.getComponent(); }
    const std::vector<SmartComponent*>& GetChildren() const { return children; }
    // -1 at rest.
    float GetDragValue() const { return dragValue; }
    bool HasLeftSource() const { return leftSource; }

private:
    // The deepest widget of the parent's subtree at the point (parent pixels).
    SmartComponent* HitAt(juce::Point<int> point) const;
    // A point on the line through the press: the pointer's coordinate along
    // the slider's axis, the press's across it (parent pixels, rounded).
    juce::Point<int> ProbePoint(const SmartComponent& source, const juce::MouseEvent& e, bool vertical) const;
    void DragButtons(SmartComponent* source, SmartComponent* hit);
    void DragLegacySliders(Slider& source, SmartComponent* hit, const juce::MouseEvent& e);
    void DragSliders(ISlider& source, SmartComponent* hit, const juce::MouseEvent& e);
    // The view's hover tooltip off, its first value kept for the release.
    void HoldTooltip(IViewControlled& view);
    void ReleaseTooltip(IViewControlled& view);

    // Not owned. The parent and the sliders a sweep meets are no children and
    // send no notice when they go: each is watched and read as null once gone.
    juce::Component::SafePointer<SmartComponent> parent; // also null once a child is destroyed
    std::vector<SmartComponent*> children;
    bool leftSource = false;
    float dragValue = -1.0f;
    bool releasing = false;
    juce::Component::SafePointer<Slider> currentLegacySlider;
    std::vector<juce::Component::SafePointer<Slider>> drivenLegacySliders;
    juce::Component::SafePointer<SmartComponent> currentSlider; // an ISlider
    std::vector<juce::Component::SafePointer<SmartComponent>> drivenSliders; // ISliders
    std::map<IViewControlled*, bool> heldTooltips;
};

} // namespace Vellmar::DuveZezorizIdo
