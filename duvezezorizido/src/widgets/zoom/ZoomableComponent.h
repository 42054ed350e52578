#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/zoom/VellmarViewport.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;
class ZoomableHeader;

// The scrolling and zooming container ("zoomablecomponent"): its child named
// by attached_comp is shown in an owned viewport; wheel, keys, drag and
// auto-scroll scroll it, the zoom buttons ("h_zoom_in", "h_zoom_out") and a
// modified drag zoom it by resizing it around an anchor. The zoom state is
// the attached component's size. The attached component and the headers stay
// owned as XML children but live in the viewport. Signal "IsScrolling" (1 on
// each change of the visible area, 0 500 ms after the last); slots
// "ChildDraggedY", "ScrollToTopLeft", "ScrollToBottomRight",
// "ScrollToProportion". Message thread.
class ZoomableComponent : public SmartComponent,
                          public ISmartComponentListener,
                          public juce::MultiTimer,
                          public VellmarViewport::IListener
{
public:
    static constexpr int kScrollingTimer = 0;
    static constexpr int kAutoScrollTimer = 1;

    ZoomableComponent(const std::string& name, const std::string& attachedName, bool zooming, bool stretchWidth,
                      bool buttonCombos, bool useKeyboard);
    ~ZoomableComponent() override;

    // Throws CException for a missing attached_comp, the deprecated
    // controller_comp, or both adapt flags.
    static std::unique_ptr<ZoomableComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);
    // Every attribute the constructor does not take, applied to the viewport.
    void ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                        const xml_tools::Node* styleNode);

    // "zoomablecomponent": the component's table plus the live entries.
    const AttributesDescription& DescribeAttributes() const override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void setVisible(bool visible) override;
    void RenderOpenGL(juce::Point<int> origin) override;
    // Moves the attached component into the viewport; throws CException when
    // it is not a child.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void OnOpenGLContextCreated() override;
    void OnOpenGLContextClosing() override;
    void UpdateChildrenBounds() override;
    void OnScaleChanged() override;
    void NotifyShowingChanged(bool showing) override;

    // Axis 0 vertical, 1 horizontal: moves the attached component by delta,
    // kept within the scrollable range.
    virtual void ScrollBy(int axis, int delta);
    // (x, y) in the attached component's coordinates.
    virtual void AutoScroll(int x, int y, int border, int speed);

    // Resizes the attached component by the factor around the anchor (in the
    // viewport's content coordinates); never smaller than the zoomable.
    void ZoomAt(int axis, float factor, juce::Point<int> anchor);
    void AdaptToAttachedSize();
    void OnChildDraggedY(int y);
    void SetScrollbarWidth(int width);
    int GetScrollbarWidth() const;
    void ScrollToProportion(double x, double y);

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentResized(SmartComponent* component) override;
    // juce::MultiTimer
    void timerCallback(int timerId) override;
    // VellmarViewport::IListener
    void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

    VellmarViewport& GetViewport() { return *viewport; }
    SmartComponent* GetAttached() const;
    const std::string& GetAttachedName() const { return attachedName; }
    void AddHeader(ZoomableHeader* header) { headers.push_back(header); }
    const std::vector<ZoomableHeader*>& GetHeaders() const { return headers; }
    juce::Point<float> GetScrollProportion() const { return scrollProportion; }
    int GetAutoScrollDirection() const { return autoScrollDirection; }
    bool IsScrollingNow() const { return isScrolling; }

    std::unique_ptr<VellmarViewport> viewport;
    std::string attachedName;
    bool zooming = true;
    bool zoomDragActive = false;
    bool stretchWidth = false;
    juce::Point<float> savedMouseScreenPosition;
    juce::Point<int> lastDragScreenPosition{-1, -1};
    juce::Point<int> defaultScroll;
    juce::Point<float> scrollProportion;
    bool resizeOnlyOnScaleChange = false;
    float lastScaleFactor = 0.0f;
    int autoScrollDirection = 0;
    Button* zoomInButton = nullptr;  // non-owning
    Button* zoomOutButton = nullptr; // non-owning
    bool buttonCombos = true;
    bool scrollXOnDrag = true;
    bool useKeyboard = true;
    bool forceScrollToEnd = false;
    double stretchAspect = -1.0;
    double lastAttachedRatio = -1.0;
    double scrollbarWidth = 5.0;
    bool isScrolling = false;
    bool adaptToChildrenHeight = false;
    int maxHeight = 0;
    bool adaptToChildrenWidth = false;
    int maxWidth = 0;
    Signal<void(int)> isScrollingSignal;
    std::vector<ZoomableHeader*> headers; // non-owning

private:
    // Presses and drags on the zoomable, the viewport or the bare content; a
    // child widget of the content or a scroll bar keeps its own.
    bool IsOwnGesture(const juce::MouseEvent& e) const;
    void RegisterSignalsAndSlots();
    void Stretch(SmartComponent& attached);
    void ApplyBarColours(juce::Colour thumb, juce::Colour background);

    SmartComponent* attached = nullptr; // non-owning; set once it is in the viewport
};

} // namespace Vellmar::DuveZezorizIdo
