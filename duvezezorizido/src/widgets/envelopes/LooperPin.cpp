/*
 * Turns mouse actions on a loop pin into calls to its owner, and reads and draws the look of the
 * loop. The pin does not move itself: it notes where it was at the press and reports positions
 * worked out from there, and the owner decides where it goes. LooperPinAttributes takes colours,
 * sizes and loop rules from the XML and draws the range from the bounds of two placed pins.
 */
#include "duvezezorizido/src/widgets/envelopes/LooperPin.h"

#include "duvezezorizido/src/AColour.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

// The owner is kept as a plain pointer and is not owned, so it must outlive the pin's mouse
// events.
LooperPin::LooperPin(const std::string& name, int32_t index, Owner* pinOwner)
    : SmartComponent(name), pinIndex(index), owner(pinOwner)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LooperPin::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // Stored before the owner is told, because the owner may move the pin in its handler and later
    // drags must still count from the original place.
    pressPosition = getPosition();
    if (owner != nullptr)
        owner->OnPinPressed(pinIndex);
}

void LooperPin::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    // The two mouse positions share one coordinate space, so their difference is the movement
    // since the press. The result is not limited to the editor; snapping and range checks are left
    // to the owner.
    if (owner != nullptr)
        owner->OnPinDragged(pinIndex, pressPosition
                                          + juce::Point<int>(juce::roundToInt(e.position.x - e.mouseDownPosition.x),
                                                             juce::roundToInt(e.position.y - e.mouseDownPosition.y)));
}

void LooperPin::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (owner != nullptr)
        owner->OnPinReleased(pinIndex);
}

void LooperPinAttributes::InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    // The current field value serves as the default, and FLT_MAX as the maximum sets no practical
    // upper limit.
    pinSize = XMLUtils::GetAttributeWithMax<float>("pin-size", node, style, pinSize, constants, FLT_MAX);
    pinColour = AColour::ReadColourAttributeOrDefault("pin-color", node, style, pinColour, shared);
    loopColour = AColour::ReadColourAttributeOrDefault("loop-color", node, style, loopColour, shared);
    supportEmptyLoop = GetNodeAttributeAsBool("support-empty-loop", node, style, supportEmptyLoop, constants);
    loopOnLastPoint = GetNodeAttributeAsBool("loop-on-last-point", node, style, loopOnLastPoint, constants);
    pinLineSize = XMLUtils::GetAttributeWithMax<float>("pin-line-size", node, style, pinLineSize, constants, FLT_MAX);
}

void LooperPinAttributes::DrawLoop(juce::Graphics& g, const juce::Component& startPin, const juce::Component& endPin,
                                   int height, int yOffset) const
{
    // The start pin's size is used for both flags, so the two pins must be equally large.
    const int w = startPin.getWidth();
    const int h = startPin.getHeight();
    const int left = startPin.getX();
    // Keeps the width from going negative if the end pin lies left of the start pin; the loop then
    // shrinks to a line at the left edge.
    const int right = std::max(endPin.getX() + w, left);
    g.setColour(loopColour);
    g.fillRect(left, yOffset + h / 2, right - left, height);
    g.setColour(pinColour);
    const auto bottom = static_cast<float>(height + 2 * yOffset);
    for (int x : {left, right})
        g.drawLine(static_cast<float>(x), static_cast<float>(yOffset), static_cast<float>(x), bottom, pinLineSize);
    const auto flag = [&](juce::Point<int> a, juce::Point<int> b, juce::Point<int> c) {
        juce::Path path;
        path.addTriangle(a.toFloat(), b.toFloat(), c.toFloat());
        if (!g.getClipBounds().isEmpty() && !path.isEmpty())
            g.fillPath(path);
    };
    // The flags point inward, the start's tip to the right and the end's to the left, and both
    // tips lie halfway down the pin.
    flag({left, yOffset}, {left + w, yOffset + h / 2}, {left, yOffset + h});
    flag({right, yOffset}, {right, yOffset + h}, {right - w, yOffset + h / 2});
}

} // namespace Vellmar::DuveZezorizIdo
