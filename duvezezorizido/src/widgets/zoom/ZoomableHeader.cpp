/*
 * Pins a component to one edge of a zoomable's viewport while letting it scroll along the other
 * axis. Create turns the markup's edge word into a code, InitAfterAllGUILoaded moves the component
 * into the viewport and registers it as a listener, and each VisibleAreaChanged call recomputes
 * its bounds. Until initialisation has set the owner, the callback and the destructor do nothing
 * with the viewport.
 */
#include "duvezezorizido/src/widgets/zoom/ZoomableHeader.h"

#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

ZoomableHeader::ZoomableHeader(const std::string& name, int fixedEdge) : SmartComponent(name), fixedEdge(fixedEdge) {}

ZoomableHeader::~ZoomableHeader()
{
    // A null owner means the listener was never registered. Otherwise the viewport is reached
    // through the owner, so the zoomable must still exist at this point.
    if (owner != nullptr)
        owner->GetViewport().RemoveListener(this);
}

std::unique_ptr<ZoomableHeader> ZoomableHeader::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    constexpr const char* source = "duvezezorizido/src/widgets/ZoomableComponent";
    if (GetNodeAttribute("fixed-edge", node, nullptr) == nullptr)
        throw CException(name + " : A zoomable header must have fixed-edge attribute.", source, __LINE__);
    // Text constants are expanded before the comparison, so the edge may be given through a
    // constant. The match is exact and case-sensitive.
    const std::string edge = shared.ExpandTextConstants(
        GetNodeAttributeAsString("fixed-edge", node, shared.GetStyleNode(node), ""));
    int code = 0;
    if (edge == "top")
        code = kTop;
    else if (edge == "bottom")
        code = kBottom;
    else if (edge == "left")
        code = kLeft;
    else if (edge == "right")
        code = kRight;
    else
        throw CException(name
                             + " : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", "
                               "\"left\", \"right\".",
                         source, __LINE__);
    return std::make_unique<ZoomableHeader>(name, code);
}

void ZoomableHeader::InitAfterAllGUILoaded()
{
    // The parent has to be read before addAndMakeVisible below, which makes the viewport the new
    // parent.
    auto* zoomable = dynamic_cast<ZoomableComponent*>(getParentComponent());
    if (zoomable == nullptr)
        throw std::runtime_error("Parent of ZoomableHeader should be a ZoomableComponent");
    owner = zoomable;
    setVisible(true);
    VellmarViewport& viewport = zoomable->GetViewport();
    viewport.addAndMakeVisible(this);
    // False raises the header above its siblings without taking keyboard focus.
    toFront(false);
    viewport.AddListener(this);
    zoomable->AddHeader(this);
    declaredPosition = declaredBounds.getPosition();
}

void ZoomableHeader::VisibleAreaChanged(const juce::Rectangle<int>&)
{
    if (owner == nullptr)
        return;
    VellmarViewport& viewport = owner->GetViewport();
    // Bounds are worked out from the declared layout on each call, not from the current bounds, so
    // truncation does not build up over repeated zooms.
    const float s = GetScale();
    const int thickness = viewport.getScrollBarThickness();
    const int vs = static_cast<int>(viewport.getVerticalScrollBar().getCurrentRangeStart());
    const int hs = static_cast<int>(viewport.getHorizontalScrollBar().getCurrentRangeStart());
    const int x0 = static_cast<int>(s * static_cast<float>(declaredPosition.x));
    const int y0 = static_cast<int>(s * static_cast<float>(declaredPosition.y));
    int x = x0;
    int y = y0;
    switch (fixedEdge) {
    case kLeft:
        // The header is a child of the viewport, not of the scrolled content, so scrolling has to
        // be subtracted by hand on the free axis. With scale 1.5, declared y 40 and scroll 25, y
        // is 60 - 25 = 35. On the fixed axis only a scroll bar on the same side shifts it.
        x = viewport.isVerticalScrollBarShown() && !viewport.isVerticalScrollbarOnTheRight() ? thickness : x0;
        y = y0 - vs;
        break;
    case kRight:
        x = x0 - (viewport.isVerticalScrollBarShown() && viewport.isVerticalScrollbarOnTheRight() ? thickness : 0);
        y = y0 - vs;
        break;
    case kTop:
        x = x0 - hs;
        y = viewport.isHorizontalScrollBarShown() && !viewport.isHorizontalScrollbarAtBottom() ? thickness : y0;
        break;
    case kBottom:
        x = x0 - hs;
        y = y0 - (viewport.isHorizontalScrollBarShown() && viewport.isHorizontalScrollbarAtBottom() ? thickness : 0);
        break;
    // The constructor accepts any int; an unknown edge stays at its scaled declared position and
    // ignores scrolling.
    default:
        break;
    }
    setBounds(x, y, static_cast<int>(s * static_cast<float>(declaredBounds.getWidth())),
              static_cast<int>(s * static_cast<float>(declaredBounds.getHeight())));
}

} // namespace Vellmar::DuveZezorizIdo
