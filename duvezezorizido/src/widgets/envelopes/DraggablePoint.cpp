/*
 * Turns mouse events on a small handle into calls on its owner, and paints the handle. The owner
 * reads its look once into a PointStyle, and each point copies that on construction or through
 * ApplyStyle. A press stores the starting centre and a drag reports that centre plus the mouse
 * offset, but the point stays put until the owner calls one of the position setters. Hovering runs
 * a timer that steps the diameter, and painting derives its geometry from that diameter and the
 * component's size.
 */
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include "duvezezorizido/src/AColour.h"

#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr float kPointRestDiameter = DraggablePoint::kRestDiameter;
constexpr float kPointHoverDiameter = DraggablePoint::kHoverDiameter;
// With the default border of 2 the ring's stroke is 1.33 wide, so it reaches 24.7 across: inside
// the 26 pixel component and clear of a hovered point at 15.6.
constexpr float kPointRingDiameter = 23.4f;
constexpr int kPointHoverTickMs = 20;

juce::Colour PointColourAttribute(DeclarativeUI::SShared& shared, const char* attribute, const xml_tools::Node* node,
                                  const xml_tools::Node* style, juce::Colour fallback)
{
    // An absent attribute and an empty one both end in the fallback, so the caller decides whether
    // that means a fixed default or the present value.
    const std::string text = shared.GetAttributeWithConstants(attribute, node, style, {});
    return text.empty() ? fallback : AColour::ParseColour(shared, text);
}

juce::Colour PointAlphaTimes(juce::Colour c, float factor)
{
    // The cast selects the overload of withAlpha that takes 0 to 255; a float would be read as 0
    // to 1. The cap stops a factor above 1 from wrapping the byte.
    return c.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(c.getAlpha() * factor))));
}

} // namespace

// Reading twice is not neutral for every field. Colour and fill colour keep their present value
// when absent, while flags, sizes and the other colours go back to the defaults given here. The
// sustain image is not read, so it stays as the owner set it.
void DraggablePoint::Owner::ReadPointStyle(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto& constants = shared.numericConstants;
    const auto flag = [&](const char* attribute) {
        return GetNodeAttributeAsBool(attribute, node, style, false, constants);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return XMLUtils::GetAttributeWithMax<float>(attribute, node, style, fallback, constants, FLT_MAX);
    };
    PointStyle& s = pointStyle;
    // An absent shape reads as a circle, whereas an unknown word matches neither branch and keeps
    // the earlier shape.
    const std::string shape = shared.GetAttributeWithConstants("pt-shape", node, style, "circle");
    if (shape == "circle")
        s.shape = 0;
    else if (shape == "square")
        s.shape = 1;
    s.colour = PointColourAttribute(shared, "pt-color", node, style, s.colour);
    s.fillColour = PointColourAttribute(shared, "pt-fill-color", node, style, s.fillColour);
    s.flatDesign = flag("flat-design");
    s.image = shared.GetAttributeWithConstants("pt-img", node, style, {});
    s.filled = flag("pt-fill");
    s.circled = flag("circled-pt");
    // Transparent white stands for "not set"; PaintShape then draws the ring in the point's own
    // colour.
    s.ringColour = PointColourAttribute(shared, "circled-pt-color", node, style, juce::Colour(0x00FFFFFFu));
    s.displayImage = flag("diplay-pt-img");
    s.displayOnHover = flag("display-pt-on-hover");
    s.displayShadow = flag("display-pt-shadow");
    s.shadowColour = PointColourAttribute(shared, "pt-shadow-color", node, style, juce::Colour(0xFF000000u));
    s.shadowSize = number("pt-shadow-size", 1.5f);
    s.shadowX = number("pt-shadow-x", 0.0f);
    s.shadowY = number("pt-shadow-y", 0.0f);
    s.borderThickness = number("pt-border-thickness", 2.0f);
    s.dotColour = PointColourAttribute(shared, "pt-dot-color", node, style, juce::Colour(0x00000000u));
    s.dotSize = number("pt-dot-size", 0.0f);
}

DraggablePoint::DraggablePoint(const std::string& name, Owner* pointOwner, int pointIndex,
                               juce::Point<float> initialPosition)
    : SmartComponent(name), index(pointIndex), owner(pointOwner)
{
    // The size has to come before the position, which subtracts half the width. It also runs
    // resized(), which sets the resting diameter.
    setSize(kReferenceSize, kReferenceSize);
    SetPosition(initialPosition.x, initialPosition.y);
    SetRepaintsOnMouseActivity(true);
    // A point shows its text only when its owner asks for it.
    SetTextDisplay(false);
    // The style is copied, so a later change to the owner's pointStyle reaches this point only
    // through another ApplyStyle.
    if (owner != nullptr)
        ApplyStyle(owner->pointStyle);
}

DraggablePoint::~DraggablePoint() { stopTimer(); }

void DraggablePoint::ApplyStyle(const PointStyle& style)
{
    const auto update = [this](auto& field, const auto& value) {
        if (field == value)
            return;
        field = value;
        repaint();
    };
    shape = style.shape;
    update(filled, style.filled);
    update(colour, style.colour);
    update(fillColour, style.fillColour);
    update(circled, style.circled);
    update(ringColour, style.ringColour);
    update(displayImage, style.displayImage);
    displayOnHover = style.displayOnHover;
    displayShadow = style.displayShadow;
    shadowColour = style.shadowColour;
    shadowSize = style.shadowSize;
    shadowX = style.shadowX;
    shadowY = style.shadowY;
    flatDesign = style.flatDesign;
    borderThickness = style.borderThickness;
    dotSize = style.dotSize;
    dotColour = style.dotColour;
    // Covers the fields assigned directly above, which do not repaint by themselves. JUCE paints
    // later, so the images set below are in place by then.
    repaint();
    // An empty path skips the load and keeps the image already there; a failed load is logged and
    // the rest of the style still holds.
    if (!style.image.empty() && !SetImageAttribute("bg-image", style.image, true))
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), ": can't find image ", style.image);
    if (!style.sustainImage.empty() && !SetImageAttribute("sustain-point-img", style.sustainImage, true))
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), ": can't find image ", style.sustainImage);
}

void DraggablePoint::SetSustainMark(bool on)
{
    if (sustainMark == on)
        return;
    sustainMark = on;
    repaint();
}

void DraggablePoint::SetSelected(bool on)
{
    if (selected == on)
        return;
    // Selection changes the fill strength and keeps a hover-only point visible, but it does not
    // start the growth animation.
    selected = on;
    repaint();
}

juce::Component* DraggablePoint::OwnerComponent() const
{
    // Owner is not a Component itself, so this casts across to the object's other base. A null
    // owner gives null here and falls back to the parent.
    if (auto* component = dynamic_cast<juce::Component*>(owner))
        return component;
    return getParentComponent();
}

// Stores the centre as fractions of the owner and places the box around it. In an owner 200 wide,
// x = 50 stores 0.25 and puts the left edge at 50 - 13 = 37. If either side of the owner is 0,
// both fractions are kept, yet the box still moves.
void DraggablePoint::SetPosition(float x, float y)
{
    if (const juce::Component* o = OwnerComponent(); o != nullptr && o->getWidth() > 0 && o->getHeight() > 0) {
        relativeX = x / static_cast<float>(o->getWidth());
        relativeY = y / static_cast<float>(o->getHeight());
    }
    // A centre near int's limits (a huge editor or point) places the point at the limit.
    const double half = getWidth() / 2.0;
    setBounds(SaturatedInt(x - half), SaturatedInt(y - half), getWidth(), getHeight());
}

void DraggablePoint::SetX(int x)
{
    if (const juce::Component* o = OwnerComponent(); o != nullptr && o->getWidth() > 0)
        relativeX = static_cast<float>(x) / static_cast<float>(o->getWidth());
    // The subtraction is done in double because an int near its lower limit would overflow before
    // it could be saturated.
    setBounds(SaturatedInt(static_cast<double>(x) - getWidth() / 2), getY(), getWidth(), getHeight());
}

void DraggablePoint::SetY(int y)
{
    if (const juce::Component* o = OwnerComponent(); o != nullptr && o->getHeight() > 0)
        relativeY = static_cast<float>(y) / static_cast<float>(o->getHeight());
    // Half the width serves as half the height, as in GetCentre, so the component has to stay
    // square.
    setBounds(getX(), SaturatedInt(static_cast<double>(y) - getWidth() / 2), getWidth(), getHeight());
}

juce::Point<int> DraggablePoint::Clamped(juce::Point<int> centre) const
{
    // Both ends are included: in an owner 200 wide a centre may sit at 200. The max keeps the
    // range valid for jlimit.
    if (const juce::Component* o = OwnerComponent())
        return {juce::jlimit(0, std::max(0, o->getWidth()), centre.x),
                juce::jlimit(0, std::max(0, o->getHeight()), centre.y)};
    return centre;
}

void DraggablePoint::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // Stored before the owner is called, so the owner can read this origin or replace it while
    // handling the press.
    dragStartCentre = GetCentre();
    if (owner == nullptr)
        return;
    try {
        owner->OnPointMouseDown(*this, index, Clamped(dragStartCentre), e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " press failed: ", error.what());
    }
}

void DraggablePoint::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    // Both positions are relative to the point where it is now, so the difference is the whole
    // travel since the press even after the owner has moved the point.
    int dx = juce::roundToInt(e.position.x - e.mouseDownPosition.x);
    int dy = juce::roundToInt(e.position.y - e.mouseDownPosition.y);
    if (e.mods.isCommandDown()) {
        // The whole offset is scaled, so pressing the key after 40 pixels brings the point back to
        // 10. The cast drops the fraction: 7 pixels give 1, and fewer than 4 give 0.
        dx = static_cast<int>(static_cast<float>(dx) * 0.25f);
        dy = static_cast<int>(static_cast<float>(dy) * 0.25f);
    }
    if (owner == nullptr)
        return;
    try {
        // Clamping does not alter the stored origin, so a pointer that went past the edge has to
        // come back as far before the point leaves it.
        owner->OnPointDragged(*this, index, Clamped({dragStartCentre.x + dx, dragStartCentre.y + dy}), e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " drag failed: ", error.what());
    }
}

void DraggablePoint::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    if (owner == nullptr)
        return;
    try {
        // Reports where the owner last placed the point, not where the mouse was released.
        owner->OnPointMouseUp(*this, index, Clamped(GetCentre()), e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " release failed: ", error.what());
    }
}

void DraggablePoint::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;
    try {
        owner->OnPointDoubleClick(*this, index, e);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[DraggablePoint] ", GetComponentName(), " double click failed: ", error.what());
    }
}

void DraggablePoint::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    if (owner != nullptr)
        owner->OnPointMouseEnter(*this, index, e);
    // The point is still used after the owner's call, so OnPointMouseEnter must not delete it.
    // Growing and shrinking are never both set: entering during a shrink turns it round from the
    // current diameter.
    growing = true;
    shrinking = false;
    // Restarting a running timer would put off its next tick.
    if (!isTimerRunning())
        startTimer(kPointHoverTickMs);
}

void DraggablePoint::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    if (owner != nullptr)
        owner->OnPointMouseExit(*this, index, e);
    shrinking = true;
    growing = false;
    if (!isTimerRunning())
        startTimer(kPointHoverTickMs);
}

void DraggablePoint::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Calls JUCE's handler directly, which passes the wheel on to the parent. An owner that is
    // also the parent therefore sees the event there as well as through OnPointWheel.
    juce::Component::mouseWheelMove(e, wheel);
    if (owner != nullptr)
        owner->OnPointWheel(*this, index, e, wheel);
}

// The whole square reacts, corners included, not just the drawn shape. A disabled point lets the
// mouse through unless the flag is set.
bool DraggablePoint::hitTest(int, int) { return isEnabled() || reactToMouseWhenDisabled; }

void DraggablePoint::resized()
{
    SmartComponent::resized();
    // A new size drops any hover growth, while a plain move does not come here. At height 52 the
    // scale is 2 and the resting diameter 20.8.
    diameter = kPointRestDiameter * Scale();
}

// Steps are one pixel at any scale, and the last is cut to the limit. At scale 1, 10.4 reaches
// 15.6 on the sixth tick, about 120 ms; at scale 2 it takes 11 ticks.
void DraggablePoint::timerCallback()
{
    const float s = Scale();
    if (growing) {
        diameter += 1.0f;
        if (diameter > kPointHoverDiameter * s) {
            diameter = kPointHoverDiameter * s;
            growing = false;
        }
    } else if (shrinking) {
        diameter -= 1.0f;
        if (diameter < kPointRestDiameter * s) {
            diameter = kPointRestDiameter * s;
            shrinking = false;
        }
    }
    // The timer stops once the limit is reached, and the repaint below still shows that final
    // size.
    if (!growing && !shrinking)
        stopTimer();
    repaint();
}

void DraggablePoint::PaintDrawables(juce::Graphics& g)
{
    PaintShape(g);
    PaintSustainMark(g);
    if (!GetTextDisplay())
        return;
    const std::string& text = GetTextDrawable().GetText();
    // Hover-only text needs the mouse itself; being selected is not enough, as it is for the
    // shape.
    if (text.empty() || (displayOnHover && !isMouseOverOrDragging()))
        return;
    g.setFont(g.getCurrentFont().withHeight(diameter * 0.8f));
    g.setColour(colour);
    g.drawFittedText(juce::String::fromUTF8(text.c_str()), getLocalBounds(), juce::Justification::centred, 1);
}

void DraggablePoint::PaintSustainMark(juce::Graphics& g)
{
    if (!sustainMark)
        return;
    const juce::Image image = GetImageAttribute("sustain-point-img");
    if (image.isValid())
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

void DraggablePoint::PaintShape(juce::Graphics& g)
{
    const bool hovered = selected || isMouseOverOrDragging();
    if (displayOnHover && !hovered)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float d = diameter;
    // This offset serves both axes, which again relies on a square component. At rest it is (26 -
    // 10.4) / 2 = 7.8.
    const float x0 = (w - d) / 2.0f;
    const float t = borderThickness * Scale();
    if (displayShadow && colour.getAlpha() != 0) {
        // Offsets and radius are in diameters, so the shadow grows with the point. A size of 1.5
        // at rest fades out 15.6 pixels from its centre, and the component's box cuts it at 13.
        const juce::Point<float> centre(w / 2.0f + d * shadowX, h / 2.0f + d * shadowY);
        g.setGradientFill(juce::ColourGradient(shadowColour, centre, shadowColour.withAlpha(juce::uint8(0)),
                                               centre.translated(d * shadowSize, 0.0f), true));
        g.fillRect(0.0f, 0.0f, w, h);
    }
    const juce::Colour c1 = colour;
    juce::Colour c2 = fillColour == juce::Colour(0x00FFFFFFu) ? c1 : fillColour;
    // An unfilled point still gets a tint of about 60% when hovered and 30% at rest, replacing the
    // alpha of the fill colour.
    if (!filled)
        c2 = c2.withAlpha(static_cast<juce::uint8>(hovered ? 153 : 76));
    const juce::Image image = GetImageAttribute("bg-image");
    // A square takes a valid image whatever displayImage says, and returns before the dot and the
    // ring.
    if (shape == 1) {
        if (image.isValid()) {
            g.drawImage(image, juce::Rectangle<float>(std::trunc(x0), std::trunc(x0), std::trunc(d), std::trunc(d)));
        } else {
            g.setColour(c1);
            g.drawRect(juce::Rectangle<float>(x0, x0, d, d), t);
            g.setColour(c2);
            g.fillRect(juce::Rectangle<float>(x0 + t / 2.0f, x0 + t / 2.0f, d - t, d - t));
        }
        return;
    }
    // Any other shape value draws nothing beyond the shadow.
    if (shape != 0)
        return;
    if (image.isValid() && displayImage) {
        const float e = d + 2.0f * t;
        const float e0 = (w - e) / 2.0f;
        // Restores the clip at the end of this block; otherwise the circle cut for the image, 14.4
        // across at rest, would remove the wider ring drawn below.
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addEllipse(e0, e0, e, e);
        g.reduceClipRegion(clip);
        g.drawImage(image, juce::Rectangle<float>(std::floor(e0), std::floor(e0), std::ceil(e), std::ceil(e)));
    } else {
        g.setColour(c2);
        // The outline straddles the edge of the diameter. The inset fill stops where the outline
        // begins, so a translucent fill does not show through it; the flat design fills the full
        // diameter beneath the outline.
        if (flatDesign)
            g.fillEllipse(x0, x0, d, d);
        else
            g.fillEllipse(x0 + t / 2.0f, x0 + t / 2.0f, d - t, d - t);
        if (dotSize > 0.0f && dotColour.getAlpha() != 0) {
            const float dot = d * dotSize;
            g.setColour(dotColour);
            g.fillEllipse((w - dot) / 2.0f, (w - dot) / 2.0f, dot, dot);
        }
        g.setColour(c1);
        g.drawEllipse(x0, x0, d, d, t);
    }
    if (circled) {
        const juce::Colour ring = ringColour == juce::Colour(0x00FFFFFFu) ? c1 : ringColour;
        // The ring follows the component's size, not the diameter, so it stays still while the
        // point grows inside it.
        const float r = kPointRingDiameter * Scale();
        g.setColour(PointAlphaTimes(ring, 0.6f));
        g.drawEllipse((w - r) / 2.0f, (w - r) / 2.0f, r, r, t * 2.0f / 3.0f);
    }
}

} // namespace Vellmar::DuveZezorizIdo
