/*
 * Keeps a zoom window as two fractions of the full range, zoomStart and zoomEnd, and draws a
 * labelled ruler for the part it covers. Horizontal drags move the window, vertical drags resize
 * it around the pressed point, and a double click restores the full range. These gestures send the
 * window out through zoomChanged, while NewZoom takes one in without sending it. Painting turns
 * the window into units with maxValue and picks a tick spacing that leaves room for the labels.
 */
#include "duvezezorizido/src/widgets/rolls/ZoomRuler.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

ZoomRuler::ZoomRuler(const std::string& name) : SmartComponent(name)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("ZoomChanged", &zoomChanged);
    RegisterSlot<void()>("ResetZoom", [this] { ResetZoom(); });
    RegisterSlot<void(double, double)>("NewZoom", [this](double width, double start) { NewZoom(width, start); });
    RegisterSlot<void(double)>("SetMaxValue", [this](double value) { SetMaxValue(static_cast<float>(value)); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int value) { SetMaxValue(static_cast<float>(value)); });
}

std::unique_ptr<ZoomRuler> ZoomRuler::Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    auto ruler = std::make_unique<ZoomRuler>(name);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    ruler->maxValue = static_cast<float>(
        XMLUtils::GetAttributeWithMax<double>("max-value", node, style, 10.0, shared.numericConstants, DBL_MAX));
    ruler->SetMaxZoomFactor(
        XMLUtils::GetAttributeWithMax<double>("max-zoom-factor", node, style, 512.0, shared.numericConstants, DBL_MAX));
    ruler->displayMouse = GetNodeAttributeAsBool("display-mouse", node, style, false);
    return ruler;
}

void ZoomRuler::SetMaxZoomFactor(double factor)
{
    // The largest zoom is kept as the narrowest window: 512 gives 1/512 of the range. A factor of
    // zero or less gives 1.0, the full range.
    minWidth = factor > 0.0 ? 1.0 / factor : 1.0;
}

void ZoomRuler::SetMaxValue(float value)
{
    maxValue = value;
    repaint();
}

void ZoomRuler::EmitWindow()
{
    // The width goes first, then the start, the same order NewZoom takes them in.
    zoomChanged(static_cast<double>(static_cast<float>(zoomEnd - zoomStart)),
                static_cast<double>(static_cast<float>(zoomStart)));
}

void ZoomRuler::ResetZoom()
{
    zoomStart = 0.0;
    zoomEnd = 1.0;
    EmitWindow();
    repaint();
}

// Does not emit, so a view wired in both directions does not get its own change back.
void ZoomRuler::NewZoom(double width, double start)
{
    zoomStart = start;
    zoomEnd = start + width;
    anchor = 0.0;
    repaint();
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    ResetZoom();
}

void ZoomRuler::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // Sends the unchanged window again for listeners connected since ResetZoom first sent it.
    EmitWindow();
}

void ZoomRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    repaint();
}

void ZoomRuler::mouseDown(const juce::MouseEvent& e)
{
    lastX = juce::roundToInt(e.position.x);
    lastY = juce::roundToInt(e.position.y);
    // Remembers where in the ruler the press fell, from 0 at the left to 1 at the right; a
    // vertical drag zooms around that point.
    anchor = getWidth() > 0 ? static_cast<double>(lastX) / getWidth() : 0.0;
    // Lets a drag go on past the edge of the screen; mouseUp puts the pointer back under the same
    // condition.
    if (!displayMouse)
        e.source.enableUnboundedMouseMovement(true, false);
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& e)
{
    const int x = juce::roundToInt(e.position.x);
    const int y = juce::roundToInt(e.position.y);
    // Movement is taken from the previous event, so one gesture can switch between moving and
    // zooming.
    const int dx = x - lastX;
    const int dy = y - lastY;
    lastX = x;
    lastY = y;
    if (std::abs(dx) > std::abs(dy)) {
        if (getWidth() <= 0)
            return;
        // Dragging right shows earlier values: 20 pixels on a 200 pixel ruler with a 0.5 wide
        // window shift it by -0.05.
        double shift = -static_cast<double>(dx) / getWidth() * (zoomEnd - zoomStart);
        // Limits the shift itself rather than the two ends, so the window keeps its width when it
        // meets 0 or 1.
        shift = std::max(std::min(shift, 1.0 - zoomEnd), -zoomStart);
        zoomStart += shift;
        zoomEnd += shift;
    } else {
        // Dragging down zooms in, 1% per pixel. A jump of 100 pixels or more upwards would make
        // the factor zero or negative, so it is ignored.
        const double f = 1.0 + 0.01 * dy;
        if (f <= 0.0)
            return;
        // Both sides of the pivot shrink by f. For a 0..1 window, anchor 0.25 and f 1.25, the
        // pivot is 0.25 and the result 0.05..0.85, with the pivot still a quarter of the way in.
        // The two minimum parts add up to minWidth.
        const double m = (zoomEnd - zoomStart) * anchor;
        const double pivot = zoomStart + m;
        const double end = zoomEnd;
        zoomStart = std::max(0.0, pivot - std::max(m / f, minWidth * anchor));
        zoomEnd = std::min(1.0, pivot + std::max((end - pivot) / f, (1.0 - anchor) * minWidth));
    }
    EmitWindow();
    repaint();
}

void ZoomRuler::mouseUp(const juce::MouseEvent& e)
{
    if (!displayMouse)
        RestoreMousePosition(e);
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    ResetZoom();
}

void ZoomRuler::PaintDrawables(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(juce::Colour(GetBackground().GetColour()));
    g.fillRect(0, 0, width, height);
    // Either case would make the scale below divide by zero, so only the background is drawn.
    if (maxValue == 0.0f || zoomStart == zoomEnd)
        return;
    g.setColour(juce::Colour(GetForeground().GetColour()));
    const juce::Font font = GetTextDrawable().GetFont();
    g.setFont(font);
    const double ppu = width / ((zoomEnd - zoomStart) * maxValue);
    const int tick = height / 4;
    const int labelHeight = static_cast<int>(std::floor(1.5 * font.getHeight()));
    const int labelWidth = static_cast<int>(std::ceil(
        font.getStringWidthFloat(FormatFixedC(static_cast<double>(maxValue + 0.25f)))));

    const TickSteps steps = ChooseTickSteps(labelWidth, ppu);
    const double a = maxValue * zoomStart;
    const double b = maxValue * zoomEnd;
    const int shortTick = static_cast<int>(0.6 * tick);
    // Starts on a whole unit at or before the window, so ticks keep to the same values while the
    // window moves.
    const double first = std::floor(a);
    // The limit below, about four steps per pixel, bounds the loop; a count that is not a number
    // fails it too.
    const double count = std::floor((std::ceil(b) - first) / steps.minor);
    // Counted, not summed: a step below the values' precision would not advance.
    if (!(count >= 0.0 && count <= 4.0 * width + 4.0))
        return;
    for (int k = 0; k <= static_cast<int>(count); ++k) {
        const double t = first + k * steps.minor;
        if (t < a || t > b)
            continue;
        const int x = static_cast<int>((t - a) * ppu);
        // When labels would collide, only multiples of the major step get one; the others get a
        // short mark.
        if (steps.crowded && std::fmod(t, steps.major) != 0.0) {
            g.fillRect(x, 0, 1, shortTick);
            continue;
        }
        g.drawFittedText(juce::String(TimeRuler::FormatTimeLabel(static_cast<float>(t))),
                         juce::Rectangle<int>(x - labelWidth / 2, tick, labelWidth,
                                              std::min(height - tick, labelHeight)),
                         juce::Justification::centred, 1);
        g.fillRect(x, 0, 1, tick);
    }
}

ZoomRuler::TickSteps ZoomRuler::ChooseTickSteps(double labelWidth, double ppu)
{
    const std::vector<float>& steps = TimeRuler::DefaultTickSteps();
    TickSteps chosen;
    // Takes the first step whose doubled pixel width exceeds the label. With a 30 pixel label and
    // 40 pixels per unit, a step of 0.5 spans 20 pixels and passes, but is crowded because 30 is
    // more than 20.
    for (size_t i = 0; i < steps.size(); ++i)
        if (labelWidth < 2.0 * ppu * steps[i]) {
            chosen.minor = steps[i];
            chosen.major = i + 1 < steps.size() ? steps[i + 1] : 1000.0;
            chosen.crowded = labelWidth > ppu * chosen.minor;
            return chosen;
        }
    // Labels at least their width apart (a pixel at least), so that their
    // count stays within the ruler's width however large the scale.
    const double apart = std::max(labelWidth, 1.0);
    // At 0.01 pixels per unit, 1000 units span 10 pixels, so a 30 pixel label needs steps of 3000.
    const double thousands = ppu > 0.0 ? std::ceil(apart / (ppu * 1000.0)) : 1.0;
    // A tiny scale can overflow the division to infinity; the step then falls back to 1000.
    chosen.minor = chosen.major = 1000.0 * (std::isfinite(thousands) ? std::max(thousands, 1.0) : 1.0);
    chosen.crowded = false;
    return chosen;
}

} // namespace Vellmar::DuveZezorizIdo
