/*
 * Turns drags, trackpad gestures and slot calls into a width and an x for the component, then
 * paints the ticks that fall in the exposed part. ZoomBy and ScrollBy do the geometry, and the
 * callers differ in how they set the anchor beforehand and whether they announce the result
 * afterwards. The anchor is a pair: anchorFraction is a point's share of the whole width, anchorX
 * the pixel of the parent where that point should stay. Zooming needs baseWidth, so
 * UpdateAfterChildrenLoading must run before a zoom has an effect. Two flags break loops: zooming
 * marks a resize made by ZoomBy, emitting stops a listener's answer from being announced again.
 */
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cstdint>
#include <cfloat>
#include <cmath>
#include <limits>
#include <regex>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Truncated toward zero, NaN giving 0, within +-INT_MAX so that it negates:
// widths and offsets from zooms and windows of any number.
int TruncateToInt(double value)
{
    return std::max(SaturatedInt(value), -std::numeric_limits<int>::max());
}

// The width, rounded up, of the text in the font.
int TextWidthUp(const juce::Font& font, const std::string& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()))));
}

} // namespace

const std::vector<float>& TimeRuler::DefaultTickSteps()
{
    // ChooseTicks pairs a step with its successor, and here each step divides the next, so a major
    // tick always falls on a minor one. The values are exact binary fractions, which keeps the
    // fmod tests in PaintTimeScale exact.
    static const std::vector<float> steps{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    return steps;
}

TimeRuler::TimeRuler(const std::string& name, float maxTimeValue, int rulerHeightPixels, float defaultZoomFactor)
    : SmartComponent(name),
      maxTime(maxTimeValue),
      rulerHeight(rulerHeightPixels),
      defaultZoom(std::max(defaultZoomFactor, 1.0f)),
      tickSteps(DefaultTickSteps())
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("AutoZoomReset", &autoZoomResetSignal);
    RegisterSignal("ZoomChanged", &zoomChangedSignal);
    RegisterSlot<void(double)>("AutoZoom", [this](double fraction) { AutoZoom(fraction); });
    // SetZoom reads 0 as a request for the default zoom.
    RegisterSlot<void()>("ResetZoom", [this] { SetZoom(0.0f); });
    RegisterSlot<void(double, double)>("NewZoom", [this](double width, double start) { NewZoom(width, start); });
    RegisterSlot<void(double)>("SetMaxValue", [this](double value) { SetMaxValue(static_cast<float>(value)); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int value) { SetMaxValue(static_cast<float>(value)); });
}

std::unique_ptr<TimeRuler> TimeRuler::Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const xml_tools::Attribute* maxTimeAttribute = GetNodeAttribute("max_time", node, style);
    if (maxTimeAttribute == nullptr)
        THROW_CEXCEPTION("Time Ruler - undefined max time value");
    const float maxTime = StofC(xml_tools::ValueOf(maxTimeAttribute));
    if (GetNodeAttribute("ruler_height", node, style) == nullptr)
        THROW_CEXCEPTION("Time Ruler - undefined ruler height");
    const int32_t height = XMLUtils::GetAttributeWithMax<int32_t>("ruler_height", node, style, 0,
                                                                  shared.numericConstants, INT32_MAX);
    const float defaultZoom =
        XMLUtils::GetAttributeWithMax<float>("default_zoom", node, style, 1.0f, shared.numericConstants, FLT_MAX);
    auto ruler = std::make_unique<TimeRuler>(name, maxTime, height, defaultZoom);

    // auto_zoom_reset counts only together with zoom_reset: without the latter both flags stay
    // false.
    if (GetNodeAttribute("zoom_reset", node, style) != nullptr)
        ruler->SetZoomReset(GetNodeAttributeAsBool("zoom_reset", node, style, false),
                            GetNodeAttributeAsBool("auto_zoom_reset", node, style, false));
    const bool hasMaxZoom = GetNodeAttribute("max-zoom-factor", node, style) != nullptr;
    const bool hasInterval = GetNodeAttribute("min-time-interval", node, style) != nullptr;
    if (hasMaxZoom && hasInterval)
        THROW_CEXCEPTION("TimeRuler '" + name + "': " + "max-zoom-factor" + " and " + "min-time-interval"
                         + " are mutually exclusive.");
    if (hasMaxZoom) {
        ruler->maxZoom = XMLUtils::GetAttributeWithMax<int32_t>("max-zoom-factor", node, style, 256,
                                                                shared.numericConstants, INT32_MAX);
        // A fixed maximum switches the interval off, so that SetMaxValue does not derive another
        // maximum later.
        ruler->minTimeInterval = -1.0f;
    }
    if (hasInterval) {
        ruler->minTimeInterval = XMLUtils::GetAttributeWithMax<float>("min-time-interval", node, style, -1.0f,
                                                                      shared.numericConstants, FLT_MAX);
        // The shortest interval that may fill the view sets the maximum: max_time 10 with an
        // interval of 0.5 gives 20. An interval of 0 or less leaves the maximum as it was.
        if (ruler->minTimeInterval > 0.0f)
            ruler->maxZoom = std::max(TruncateToInt(ruler->maxTime / ruler->minTimeInterval), 1);
    }
    ruler->displayMouse = GetNodeAttributeAsBool("display-mouse", node, style, true);
    ruler->SetTrackpad(GetNodeAttributeAsBool("trackpad-scroll", node, style, false),
                       GetNodeAttributeAsBool("trackpad-zoom", node, style, false));
    // The result is not looked at: a malformed list leaves the default steps in place.
    if (const xml_tools::Attribute* levels = GetNodeAttribute("specific-zoom-levels", node, style))
        ruler->SetTickSteps(shared.ExpandConstants(xml_tools::ValueOf(levels)));
    return ruler;
}

void TimeRuler::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                              DeclarativeUI::SShared& shared)
{
    const juce::Colour foreground(GetForeground().GetColour());
    markerTextColour =
        AColour::ReadColourAttributeOrDefault("marker-text-color", node, styleNode, foreground, shared).getARGB();
    markerLineColour =
        AColour::ReadColourAttributeOrDefault("marker-line-color", node, styleNode, foreground, shared).getARGB();
}

void TimeRuler::SetZoomReset(bool reset, bool automatic)
{
    zoomReset = reset;
    autoZoomReset = automatic;
}

void TimeRuler::SetTrackpad(bool scroll, bool magnify)
{
    trackpadScroll = scroll;
    trackpadZoom = magnify;
}

// The ratio is taken once at loading, so the strip grows with the component: ruler_height 10 in a
// height of 20 gives 0.5, and a later height of 40 gives a strip of 20.
int TimeRuler::GetStripHeight() const
{
    return TruncateToInt(static_cast<float>(getHeight()) * rulerRatio);
}

void TimeRuler::ZoomBy(float factor)
{
    // NaN, from a NaN window, is no zoom; a maximum below 1 (no width) is 1.
    // The zoomed width stays within 2^24 pixels, so that its position and the
    // pointer's travel over it stay far from int's limits.
    constexpr float kMaxZoomedWidth = 16777216.0f;
    // For a base of 400 pixels this allows a zoom of about 41943, whatever maxZoom says.
    const float widest = baseWidth > 0 ? std::max(kMaxZoomedWidth / static_cast<float>(baseWidth), 1.0f) : 1.0f;
    const float wanted = factor * zoom;
    // The comparison is false for NaN, which therefore ends as 1 and not in the width.
    zoom = std::min({wanted >= 1.0f ? wanted : 1.0f, std::max(static_cast<float>(maxZoom), 1.0f), widest});
    const int width = TruncateToInt(static_cast<float>(baseWidth) * zoom);
    // Puts the anchored point back on its pixel. With a base of 400, a press at pixel 100
    // (fraction 0.25) and a zoom of 1.5, the width is 600 and x is -(150 - 100) = -50.
    const int x = -TruncateToInt(static_cast<float>(width) * anchorFraction - static_cast<float>(anchorX));
    // Kept within [baseWidth - width, 0], taken in 64 bits: with a zoom of any
    // number (a maximum below 1 included) the difference may hold no int.
    const int64_t lowest = static_cast<int64_t>(baseWidth) - width;
    const int64_t kept = std::max<int64_t>(std::min(x, 0), lowest);
    const int left = static_cast<int>(
        std::clamp<int64_t>(kept, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // While this is set, UpdateChildrenBounds only records the new width. Otherwise it would take
    // the zoomed width for the one the parent shows and zoom once more from there.
    zooming = true;
    setSize(width, getHeight());
    setTopLeftPosition(left, getY());
    zooming = false;
}

void TimeRuler::ScrollBy(int delta)
{
    const int x = std::max(std::min(getX() + delta, 0), baseWidth - getWidth());
    setTopLeftPosition(x, getY());
    // The anchor takes the whole delta even where x stopped at an edge, so during a drag it stays
    // with the pointer.
    anchorX += delta;
}

void TimeRuler::SetZoom(float factor)
{
    // Written as a negation so that NaN also selects the default zoom.
    if (!(factor > 0.0f))
        factor = defaultZoom;
    // ZoomBy multiplies the current zoom, so starting from 1 makes the factor absolute.
    zoom = 1.0f;
    ZoomBy(factor);
    // ZoomBy has just placed the ruler by the old anchor; both the position and the anchor go back
    // to the left end.
    setTopLeftPosition(0, getY());
    anchorFraction = 0.0f;
    anchorX = 0;
    if (!emitting)
        EmitZoomChanged();
}

void TimeRuler::NewZoom(double width, double start)
{
    zoom = 1.0f;
    ZoomBy(static_cast<float>(1.0 / width));
    setTopLeftPosition(0, getY());
    anchorFraction = 0.0f;
    anchorX = 0;
    // The start is applied to the width actually reached, so it holds when the maximum cut the
    // zoom. A window of (0.25, 0.5) on 400 pixels asks for 1600 and x -800; with a maximum of 2 it
    // becomes 800 and x -400.
    ScrollBy(TruncateToInt(-(static_cast<double>(getWidth()) * start)));
    repaint();
}

void TimeRuler::AutoZoom(double fraction)
{
    // A fraction of 0.5 gives 1 / 0.525, a zoom of about 1.9. A negative fraction yields a
    // negative factor, which SetZoom turns into the default zoom.
    SetZoom(fraction != 0.0 ? static_cast<float>(1.0 / (1.05 * fraction)) : 0.0f);
}

void TimeRuler::SetMaxValue(float time)
{
    maxTime = time;
    if (minTimeInterval > 0.0f) {
        maxZoom = std::max(TruncateToInt(time / minTimeInterval), 1);
        // A factor of 1 only applies the new maximum, around the current anchor. With an interval
        // of 0.5, a time of 4 lowers the maximum to 8 and a zoom of 16 with it. No signal goes
        // out.
        if (zoom > static_cast<float>(maxZoom))
            ZoomBy(1.0f);
    }
    repaint();
}

void TimeRuler::EmitZoomChanged()
{
    if (emitting)
        return;
    // A listener may answer by calling a slot of this ruler; the flag keeps that answer from
    // starting another round.
    emitting = true;
    const double start = getWidth() > 0 ? static_cast<double>(-getX()) / getWidth() : 0.0;
    zoomChangedSignal(1.0 / static_cast<double>(zoom), start);
    emitting = false;
}

bool TimeRuler::SetTickSteps(const std::string& text)
{
    // Accepts unsigned decimals with blanks allowed only after a comma; signs, exponents and a
    // trailing comma fail. The old steps are cleared only after the whole text has matched.
    static const std::regex kStepList(R"(([0-9]+(\.[0-9]+)?,\s*)*([0-9]+(\.[0-9]+)?))", std::regex::ECMAScript);
    if (text.empty() || !std::regex_match(text, kStepList))
        return false;
    tickSteps.clear();
    size_t begin = 0;
    // The last piece has no comma and ends at the text's size, which moves begin one past it and
    // ends the loop.
    while (begin <= text.size()) {
        const size_t comma = std::min(text.find(',', begin), text.size());
        tickSteps.push_back(StofC(text.substr(begin, comma - begin)));
        begin = comma + 1;
    }
    return true;
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    // The sizes are stored before SetZoom, because UpdateChildrenBounds recognises a zoom by the
    // unchanged height.
    baseWidth = storedWidth = getWidth();
    storedHeight = getHeight();
    if (getHeight() > 0)
        rulerRatio = static_cast<float>(rulerHeight) / static_cast<float>(getHeight());
    SetZoom(0.0f);
}

void TimeRuler::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // Repeats the window for listeners that were connected after the loading step had announced
    // it.
    EmitZoomChanged();
}

void TimeRuler::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int width = getWidth();
    const int height = getHeight();
    // Checked before the comparison of widths, since a zoom changes the width but must leave
    // baseWidth alone.
    if (height == storedHeight && zooming) {
        storedWidth = width;
        return;
    }
    if (height == storedHeight && width == storedWidth)
        return;
    // The parent resized the ruler: the new width is the shown one.
    anchorX = baseWidth > 0 ? width * anchorX / baseWidth : 0;
    // Replaced only after anchorX was scaled by the old base: pixel 100 of 400 becomes 125 of 500.
    storedWidth = baseWidth = width;
    storedHeight = height;
    const float previousZoom = zoom;
    // Zooming from 1 restores the previous zoom on the new base, within the limits: zoom 2 on 500
    // pixels gives 1000.
    zoom = 1.0f;
    ZoomBy(previousZoom);
}

// Takes the first step whose double is wider than a label, so the steps should ascend. At 100
// pixels per unit and labels of 60, 0.25 gives 50 and fails, 0.5 gives 100 and wins; the major
// step is 1. Minor ticks are then 50 pixels apart, too close for labels, so only the majors get
// them.
TimeRuler::TickChoice TimeRuler::ChooseTicks(const std::vector<float>& steps, float pixelsPerUnit, float labelWidth)
{
    TickChoice choice;
    for (size_t i = 0; i < steps.size(); ++i)
        if (2.0f * steps[i] * pixelsPerUnit > labelWidth) {
            choice.minor = steps[i];
            choice.major = i + 1 < steps.size() ? steps[i + 1] : steps[i];
            choice.labelsOnMajorOnly = labelWidth > choice.minor * pixelsPerUnit;
            return choice;
        }
    // No step fits, or the list is empty: both steps keep their default of 1.
    choice.labelsOnMajorOnly = labelWidth > pixelsPerUnit;
    return choice;
}

std::string TimeRuler::FormatTimeLabel(float time)
{
    const char* format = "%.3f";
    // Whole numbers come first because they are multiples of 0.25 too: 3 would read "3.00". A time
    // of 2.5 gives "2.50".
    if (std::floor(time) == time)
        format = "%.f";
    else if (std::fmod(time, 0.25f) == 0.0f)
        format = "%.2f";
    char text[16];
    SnprintfC(text, sizeof text, format, static_cast<double>(time));
    return text;
}

void TimeRuler::FillStrip(juce::Graphics& g, int stripHeight)
{
    g.setColour(juce::Colour(GetBackground().GetColour()));
    g.fillRect(0, 0, getWidth(), stripHeight);
}

void TimeRuler::PaintDrawables(juce::Graphics& g)
{
    PaintTimeScale(g);
}

void TimeRuler::PaintTimeScale(juce::Graphics& g)
{
    const int strip = GetStripHeight();
    FillStrip(g, strip);
    // The scale below divides by maxTime; the strip is painted even so.
    if (maxTime == 0.0f)
        return;
    const juce::Font font = GetTextDrawable().GetFont();
    g.setFont(font);
    const float f = static_cast<float>(getWidth()) / maxTime;
    const int q = strip / 4;
    const int boxHeight = TruncateToInt(1.5 * font.getHeight());
    // One width serves all labels, measured near the far end of the scale, so the choice of steps
    // does not change while scrolling.
    const int labelWidth = TextWidthUp(font, FormatFixedC(static_cast<double>(maxTime + 0.25f)));
    const TickChoice ticks = ChooseTicks(tickSteps, f, static_cast<float>(labelWidth));
    const float major = ticks.major;

    const juce::Rectangle<int> clip = g.getClipBounds();
    // Only the clip's times are drawn, widened by a label on both sides so that labels crossing
    // its edges are complete. At 160 pixels per unit, a clip from 800 to 1200 and labels of 50, a
    // is 4.69 and b 7.81.
    const float a = static_cast<float>(clip.getX() - labelWidth) / f;
    // Starts on a multiple of the major step, so that counting in minor steps meets the major
    // ticks: 4.69 with a major step of 0.5 becomes 4.5.
    float first = a - std::fmod(a, major);
    if (!(first > 0.0f))
        first = 0.0f;
    const float b =
        static_cast<float>(clip.getX() - labelWidth + std::max(clip.getWidth() + 2 * labelWidth, 0)) / f;
    // Goes one major step beyond b's multiple to cover the right edge: 7.81 becomes 8.
    float last = b - std::fmod(b, major) + major;
    if (last >= maxTime)
        last = maxTime;

    const int shortTick = TruncateToInt(0.6 * q);
    // Counted, not summed: a step below the times' precision would not
    // advance; more ticks than the clip's columns can show draw none.
    const double count = std::floor((static_cast<double>(last) - first) / ticks.minor);
    // Asked in the positive so that a NaN count also returns.
    if (!(count >= 0.0 && count <= 4.0 * (clip.getWidth() + 2.0 * labelWidth) + 4.0))
        return;
    for (int k = 0; k <= static_cast<int>(count); ++k) {
        const float t = first + static_cast<float>(k) * ticks.minor;
        if (t > last)
            break;
        const int x = TruncateToInt(t * f);
        if (ticks.labelsOnMajorOnly && std::fmod(t, major) != 0.0f) {
            g.setColour(juce::Colour(markerLineColour));
            if (shortTick > 0)
                g.fillRect(x, 0, 1, shortTick);
            continue;
        }
        g.setColour(juce::Colour(markerTextColour));
        g.drawFittedText(juce::String(FormatTimeLabel(t)),
                         juce::Rectangle<int>(x - labelWidth / 2, q, labelWidth, std::min(strip - q, boxHeight)),
                         juce::Justification::centred, 1);
        g.setColour(juce::Colour(markerLineColour));
        if (q > 0)
            g.fillRect(x, 0, 1, q);
    }
}

// The x comes from the screen because scrolling moves the component under the pointer, and a local
// x would shift with it. The y may be local, as zooming and scrolling keep getY(). The display is
// looked up at the press point, so a whole drag refers to the same one.
bool TimeRuler::PointerPosition(const juce::MouseEvent& e, int& x, int& y) const
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(pressScreenPosition);
    if (display == nullptr)
        return false;
    const juce::Point<int> screen = e.getScreenPosition();
    if (displayMouse) {
        x = screen.x;
        y = juce::roundToInt(e.position.y);
    } else {
        x = std::clamp(screen.x - display->totalArea.getX(), 0, display->totalArea.getWidth());
        y = screen.y;
    }
    return true;
}

void TimeRuler::mouseDown(const juce::MouseEvent& e)
{
    if (juce::roundToInt(e.position.y) >= GetStripHeight())
        return;
    dragging = true;
    // The anchor pairs the pressed share of the width with its pixel in the parent: 900 in a ruler
    // 1600 wide at x -800 gives 0.5625 and 100.
    anchorFraction = getWidth() > 0 ? e.position.x / static_cast<float>(getWidth()) : 0.0f;
    anchorX = juce::roundToInt(e.position.x) + getX();
    // Must be set before PointerPosition, which finds the display by it.
    pressScreenPosition = e.getMouseDownScreenPosition();
    if (!PointerPosition(e, lastX, lastY))
        return;
    if (!displayMouse)
        e.source.enableUnboundedMouseMovement(true, false);
}

void TimeRuler::mouseDrag(const juce::MouseEvent& e)
{
    int x = 0;
    int y = 0;
    if (!dragging || !PointerPosition(e, x, y))
        return;
    // Pointer positions far apart (an unbounded drag) move by at most INT_MAX
    // either way, whose magnitude is an int too.
    const auto step = [](int to, int from) {
        constexpr double most = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp(static_cast<double>(to) - from, -most, most));
    };
    const int dx = step(x, lastX);
    int dy = step(y, lastY);
    // lastX advances on each step, lastY only on steps that are used, so small vertical moves add
    // up until they pass half the strip.
    lastX = x;
    // The larger movement decides: sideways scrolls, otherwise the step zooms. A drag that has
    // scrolled once needs no threshold to zoom afterwards.
    if (std::abs(dx) > std::abs(dy)) {
        ScrollBy(dx);
    } else {
        const int halfStrip = GetStripHeight() / 2;
        if (!dragMoved) {
            // A start mostly vertical must pass half the strip to zoom.
            if (std::abs(dy) < halfStrip) {
                EmitZoomChanged();
                return;
            }
            // The travel used to pass the threshold is dropped, so the zoom does not jump when it
            // starts.
            dy = 0;
        }
        // Ten pixels down enlarge by 10 %. Moves up of 100 pixels or more give a factor of 0 or
        // less, which ZoomBy turns into zoom 1.
        ZoomBy(1.0f + 0.01f * static_cast<float>(dy));
    }
    lastY = y;
    dragMoved = true;
    EmitZoomChanged();
}

void TimeRuler::mouseUp(const juce::MouseEvent& e)
{
    // Kept before the reset, so that the pointer is restored only after a press that began in the
    // strip.
    const bool wasDragging = dragging;
    dragging = false;
    dragMoved = false;
    if (wasDragging && !displayMouse)
        RestoreMousePosition(e);
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!zoomReset)
        return;
    if (autoZoomReset)
        autoZoomResetSignal();
    else
        SetZoom(0.0f);
    // After the automatic reset this announces the window that the signal's listeners have left.
    EmitZoomChanged();
}

void TimeRuler::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (trackpadScroll) {
        // A deltaX of 0.1 scrolls by 30 pixels.
        ScrollBy(TruncateToInt(wheel.deltaX * 300.0f));
        EmitZoomChanged();
    }
    juce::Component::mouseWheelMove(e, wheel);
}

void TimeRuler::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    if (trackpadZoom) {
        // The anchor moves under the pointer first, so the time there stays in place while the
        // pinch zooms.
        anchorFraction = getWidth() > 0 ? e.position.x / static_cast<float>(getWidth()) : 0.0f;
        anchorX = getX() + juce::roundToInt(e.position.x);
        ZoomBy(scaleFactor);
        if (!emitting)
            EmitZoomChanged();
    }
    // The gesture goes on to the parent whether or not it zoomed here, with its position in the
    // parent's coordinates.
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(e.getEventRelativeTo(parent), scaleFactor);
}

} // namespace Vellmar::DuveZezorizIdo
