/*
 * Lets the user resize a parent widget by dragging a handle in its corner. Create turns the
 * attributes into mode flags and unscaled limits, and UpdateAfterChildrenLoading finds the parent
 * and starts listening to it. A press records the starting bounds and the scaled limits, and each
 * drag event computes a new size from them. Setting the parent's bounds comes back through
 * onSmartComponentResized, which moves the handle to the new corner.
 */
#include "duvezezorizido/src/widgets/panels/ResizableCornerComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ResizableCornerComponent> ResizableCornerComponent::Create(const xml_tools::Node* node,
                                                                           const std::string& name,
                                                                           DeclarativeUI::SShared& shared)
{
    auto corner = std::make_unique<ResizableCornerComponent>(name);
    const std::string mode = shared.GetAttributeWithConstants("mode", node, nullptr, "");
    // At most one flag is set. A missing or unknown mode leaves all three false, which means both
    // sides resize freely.
    corner->uniform = mode == "uniform";
    corner->vertical = mode == "vertical";
    corner->horizontal = mode == "horizontal";
    const auto& constants = shared.numericConstants;
    corner->resizeMinWidth =
        XMLUtils::GetAttributeWithMax<int32_t>("resize-min-width", node, nullptr, 0, constants, INT_MAX);
    corner->resizeMinHeight =
        XMLUtils::GetAttributeWithMax<int32_t>("resize-min-height", node, nullptr, 0, constants, INT_MAX);
    corner->resizeMaxHeight = XMLUtils::GetAttributeWithMax<int32_t>(
        "resize-max-height", node, nullptr, CornerSizeConstraints::kUnbounded, constants, INT_MAX);
    corner->constraints.minWidth = corner->resizeMinWidth;
    corner->constraints.minHeight = corner->resizeMinHeight;
    if (corner->horizontal)
        corner->setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
    else if (corner->vertical)
        corner->setMouseCursor(juce::MouseCursor::BottomEdgeResizeCursor);
    return corner;
}

ResizableCornerComponent::ResizableCornerComponent(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
}

ResizableCornerComponent::~ResizableCornerComponent()
{
    // The pointer is null when the parent was never found or has already been deleted, and then
    // there is nothing to deregister from.
    if (parent)
        SmartComponent::RemoveListener(parent, this);
}

void ResizableCornerComponent::UpdateAfterChildrenLoading()
{
    // The parent is known only after the tree is assembled. If it isn't a SmartComponent, the
    // pointer stays null and the mouse handlers do nothing.
    parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent)
        SmartComponent::AddListener(parent, this);
}

void ResizableCornerComponent::mouseDown(const juce::MouseEvent&)
{
    if (!parent)
        return;
    startBounds = parent->getBounds();
    // The cast avoids integer division, and a parent without height gives 0.0 instead of dividing
    // by zero. A 200 x 100 parent gives 2.0.
    if (uniform)
        constraints.aspectRatio =
            parent->getHeight() > 0 ? static_cast<double>(parent->getWidth()) / parent->getHeight() : 0.0;
    const float scale = GetScale();
    const int available = AvailableHeightBelow(parent->getScreenY());
    // The default maximum height alone overflows an int at scale 2.
    constraints.minWidth = SaturatedInt(static_cast<double>(resizeMinWidth) * scale);
    // Capped by the same available height as the maximum, so a large minimum can't ask for more
    // than the screen has left. At scale 2 a minimum of 90 becomes 180 before the cap.
    constraints.minHeight = std::min(available, SaturatedInt(static_cast<double>(resizeMinHeight) * scale));
    constraints.maxHeight = std::min(available, SaturatedInt(static_cast<double>(resizeMaxHeight) * scale));
}

void ResizableCornerComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!parent)
        return;
    const int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    // Each event starts again from the bounds at the press, not from the last result, so rounding
    // and clamping don't add up during a drag.
    juce::Rectangle<int> target = startBounds;
    if (!vertical)
        target.setWidth(startBounds.getWidth() + dx);
    if (!horizontal)
        target.setHeight(startBounds.getHeight() + dy);
    constraints.Constrain(target, parent->getBounds());
    parent->setBounds(target);
}

void ResizableCornerComponent::mouseUp(const juce::MouseEvent&)
{
    CTiming timing("Reload Cache after ResizableCornerComponent change", 1, "timing");
}

void ResizableCornerComponent::PaintDrawables(juce::Graphics& g)
{
    getLookAndFeel().drawCornerResizer(g, getWidth(), getHeight(), isMouseOverOrDragging(),
                                       isMouseButtonDown());
}

void ResizableCornerComponent::onSmartComponentResized(SmartComponent* widget)
{
    // Only the position changes. A 230 x 80 parent with a 10 x 20 handle puts it at (220, 60).
    if (widget == parent)
        setTopLeftPosition(parent->getWidth() - getWidth(), parent->getHeight() - getHeight());
}

void ResizableCornerComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    // Stops the mouse handlers and the destructor from using a parent that is gone.
    if (widget == parent)
        parent = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
