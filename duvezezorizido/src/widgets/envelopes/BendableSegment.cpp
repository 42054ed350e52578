/*
 * Turns mouse gestures on a small handle into a tension value and paints the handle. A drag does
 * not bend the segment directly: mouseDrag hands the event to the owner, which can call
 * DragTension back. DragTension works on the change since the last offset, so mouseDown must set
 * that offset before the first move.
 */
#include "duvezezorizido/src/widgets/envelopes/BendableSegment.h"

#include "basictools/log/CLog.h"

#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

BendableSegment::BendableSegment(const std::string& name, Owner* segmentOwner, int segmentIndex)
    : SmartComponent(name), index(segmentIndex), owner(segmentOwner)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setBounds(0, 0, 26, 38);
}

void BendableSegment::SetTension(float value)
{
    const float max = owner != nullptr ? owner->GetMaxTension() : 0.95f;
    // Written so that a NaN takes the lower bound.
    tension = !(value >= -max) ? -max : std::min(max, value);
}

// Scales 1 + |tension| by an exponential of the distance, so equal moves change it by equal
// ratios. From tension 0, 50 px up on a rising segment gives delta 1 and a tension of e^-1 - 1,
// about -0.632.
void BendableSegment::DragTension(float offset, bool fine)
{
    float delta = (lastDragOffset - offset) / (fine ? 500.0f : 50.0f);
    lastDragOffset = offset;
    // Pixel y grows downward, so a smaller start y means a falling segment. There an upward drag
    // raises the tension, elsewhere it lowers it.
    if (owner != nullptr && owner->GetPointY(index) < owner->GetPointY(index + 1))
        delta = -delta;
    // Each branch keeps the argument of log at 1 or more, so the logarithm is finite on both sides
    // of zero.
    const float t = tension;
    const float bent = t >= 0.0f ? std::expm1(std::log(t + 1.0f) - delta) : -std::expm1(std::log(1.0f - t) + delta);
    SetTension(bent);
}

void BendableSegment::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    e.source.enableUnboundedMouseMovement(true);
    // Without this, the offset left by the previous drag would make the first move jump.
    lastDragOffset = static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y));
    if (owner != nullptr)
        owner->SegmentPressed(*this, index, e.getPosition(), e);
}

void BendableSegment::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    if (owner == nullptr)
        return;
    try {
        owner->SegmentDragged(*this, index, e.getPosition(), e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[BendableSegment] ", GetComponentName(), " drag failed: ", error.what());
    }
}

void BendableSegment::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    e.source.enableUnboundedMouseMovement(false);
    RestoreMousePosition(e, getScreenBounds().getCentre());
    if (owner != nullptr)
        owner->SegmentReleased(*this, index, e.getPosition(), e);
}

void BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    // Set before the owner is called, so the reset holds even if an owner call throws. A throw
    // skips the calls after it.
    SetTension(0.0f);
    if (owner == nullptr)
        return;
    try {
        owner->ApplyTension(index);
        owner->UpdateSegmentPosition(index);
        owner->TensionReset(index, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[BendableSegment] ", GetComponentName(), " reset failed: ", error.what());
    }
}

void BendableSegment::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    // With arrowsOnHoverOnly set, the arrows appear and vanish only through a new paint.
    repaint();
}

void BendableSegment::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    repaint();
}

void BendableSegment::PaintDrawables(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float cx = w / 2.0f;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    // Moves a channel 2/7 of the way to white: 0 becomes 72, 255 stays 255.
    const auto lighter = [](juce::uint8 c) {
        return static_cast<juce::uint8>(255.0f - static_cast<float>(255 - c) * 0.71428573f);
    };
    g.setColour(juce::Colour(lighter(colour.getRed()), lighter(colour.getGreen()), lighter(colour.getBlue()),
                             colour.getAlpha()));
    const float dot = 0.28846154f * w;
    g.fillEllipse(cx - dot / 2.0f, cy - dot / 2.0f, dot, dot);
    if (arrowsOnHoverOnly && !isMouseOverOrDragging())
        return;
    // These offsets scale with the width alone. At 26 px the arrow bases lie 7 px from the centre
    // and the tips 12.85 px, within the half height of 19.
    const float a = 0.26923078f * w;
    const float b = 0.225f * w;
    const float c = 0.125f * w;
    juce::Path arrows;
    arrows.addTriangle(cx, cy + a + b, cx - c, cy + a, cx + c, cy + a);
    arrows.addTriangle(cx, cy - a - b, cx - c, cy - a, cx + c, cy - a);
    g.setColour(colour);
    g.fillPath(arrows);
}

} // namespace Vellmar::DuveZezorizIdo
