/*
 * Keeps three rectangle sets in step: the lit places, the darkened remainder and the outline
 * traced round the lit region. UpdateFocus rebuilds them all from the step's zones, the focused
 * components and the visible panels, and painting and hit testing then only read the result.
 * Listener callbacks, viewport scrolling and layout changes lead back to UpdateFocus, and so does
 * hitTest, which also tracks the hovered zone. Each zone carries its area as described, a scaled
 * copy and a placed copy. RescaleZones must refresh the scaled one before UpdateFocus derives the
 * placed one from it.
 */
#include "duvezezorizido/src/Tutorials/TutoFocusComponent.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutoTextFormat.h"
#include "duvezezorizido/src/Tutorials/TutoZonesOutline.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kTutoFocusSource = "duvezezorizido/src/Tutorials/TutoFocusComponent";
constexpr int kTutoEdgeMargin = 4;
constexpr float kTutoBandWidth = 3.0f;

// Gives null both without a context and for an unregistered name, so each caller decides whether
// absence is an error: Create throws, UpdateAfterChildrenLoading carries on without the component.
SmartComponent* TutoRegistered(DeclarativeUI::SShared* shared, const std::string& name)
{
    if (!shared)
        return nullptr;
    const auto found = shared->components.find(name);
    return found == shared->components.end() ? nullptr : found->second;
}

} // namespace

// The viewport is looked up by name at once, so it must already be registered in the context when
// this runs. An absent or empty attribute keeps the member's default: yellow for the colour, no
// viewport for the other.
std::unique_ptr<TutoFocusComponent> TutoFocusComponent::Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    auto focus = std::make_unique<TutoFocusComponent>(name, &shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    if (const xml_tools::Attribute* colour = GetNodeAttribute("focus-color", node, style)) {
        const std::string text = shared.ExpandConstants(xml_tools::ValueOf(colour));
        if (!text.empty())
            focus->mFocusColour = AColour::ParseColour(shared, text);
    }
    if (const xml_tools::Attribute* viewport = GetNodeAttribute("viewport", node, style)) {
        const std::string text = shared.ExpandConstants(xml_tools::ValueOf(viewport));
        if (!text.empty()) {
            SmartComponent* found = TutoRegistered(&shared, text);
            if (!found)
                THROW_CEXCEPTION_AT(name + ": viewport comp " + text + " not found.", kTutoFocusSource, __LINE__);
            // A name that belongs to a component of another type leaves mViewport null without an
            // error; the overlay then works without following any scrolling.
            focus->mViewport = dynamic_cast<ZoomableComponent*>(found);
            // The slot named here is registered by the constructor, so it exists by the time the
            // connection is made.
            if (focus->mViewport
                && !DeclarativeUI::SignalConnector(focus->mViewport, focus.get()).Connect("IsScrolling", "ViewportScrolled"))
                THROW_CEXCEPTION_AT(name + ": can't connect to signal IsScrolling of zoomable " + text,
                                    kTutoFocusSource, __LINE__);
        }
    }
    return focus;
}

TutoFocusComponent::TutoFocusComponent(const std::string& name, DeclarativeUI::SShared* shared)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mShared(shared)
{
    // The overlay takes clicks itself and its children take none; hitTest then decides point by
    // point which clicks it gives up.
    setInterceptsMouseClicks(true, false);
    // The signal's value is ignored because UpdateFocus reads the scroll position from the
    // viewport itself.
    RegisterSlot<void(int)>("ViewportScrolled", [this](int) { UpdateFocus(); });
}

TutoFocusComponent::~TutoFocusComponent()
{
    // These sets hold plain pointers that are not owned. onSmartComponentDeleted takes deleted
    // components out of them, so what is left here can still be unregistered.
    for (SmartComponent* component : mFocusComponents)
        SmartComponent::RemoveListener(component, this);
    for (SmartComponent* panel : mTopLevelPanels)
        SmartComponent::RemoveListener(panel, this);
    if (mSidePanelTabs)
        SmartComponent::RemoveListener(mSidePanelTabs, this);
}

juce::Rectangle<int> TutoFocusComponent::ScaleZoneArea(juce::Rectangle<int> area, float scale)
{
    // Both edges are scaled before rounding, start down and end up, so the size comes from the
    // rounded edges. With x 1, width 3 and scale 1.5 the edges are 1.5 and 6, giving x 1 and width
    // 5.
    const float left = static_cast<float>(area.getX()) * scale;
    const float top = static_cast<float>(area.getY()) * scale;
    const float right = left + static_cast<float>(area.getWidth()) * scale;
    const float bottom = top + static_cast<float>(area.getHeight()) * scale;
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

// Must run before SetFocusedComponents for the panels to be dropped there, since that method
// compares against the set filled here.
void TutoFocusComponent::RegisterTopLevelPanels()
{
    SmartComponent* root = mShared ? mShared->rootComponent : nullptr;
    if (!root)
        return;
    std::vector<SmartComponent*> found;
    // A std::function rather than a plain lambda, because the walk calls itself by name. It also
    // descends into the panels it finds, so nested ones are collected too.
    const std::function<void(SmartComponent&)> walk = [&](SmartComponent& parent) {
        for (const ChildEntry& entry : parent.GetSmartChildren()) {
            if (!entry.child)
                continue;
            if (dynamic_cast<ATopLevelComponent*>(entry.child.get()))
                found.push_back(entry.child.get());
            walk(*entry.child);
        }
    };
    walk(*root);
    for (SmartComponent* panel : found) {
        SmartComponent::AddListener(panel, this);
        mTopLevelPanels.insert(panel);
    }
}

void TutoFocusComponent::SetFocusedComponents(const std::set<SmartComponent*>& components)
{
    // The old components are unregistered before the assignment below overwrites the only record
    // of them.
    for (SmartComponent* component : mFocusComponents)
        SmartComponent::RemoveListener(component, this);
    mFocusComponents = components;
    // Visible panels are lit by a separate loop in UpdateFocus, which also locks the hovered zone,
    // so they are not treated as focused components as well.
    for (SmartComponent* panel : mTopLevelPanels)
        mFocusComponents.erase(panel);
    for (SmartComponent* component : components)
        SmartComponent::AddListener(component, this);
    UpdateFocus();
}

// Empty rectangles are dropped. A near edge is moved in to the margin first and the far edge is
// then tested with that shift taken off. On a 200 wide overlay, x 0 with width 50 becomes x 4 with
// width 46, and x 150 with width 50 keeps its x and shrinks to 46.
void TutoFocusComponent::AddZoneRect(juce::Rectangle<int> rect)
{
    if (rect.getWidth() <= 0 || rect.getHeight() <= 0)
        return;
    const int dx = rect.getX() <= kTutoEdgeMargin ? kTutoEdgeMargin - rect.getX() : 0;
    const int dy = rect.getY() <= kTutoEdgeMargin ? kTutoEdgeMargin - rect.getY() : 0;
    const int ex = rect.getRight() - dx >= getWidth() - kTutoEdgeMargin ? kTutoEdgeMargin : 0;
    const int ey = rect.getBottom() - dy >= getHeight() - kTutoEdgeMargin ? kTutoEdgeMargin : 0;
    mZoneRects.add(juce::Rectangle<int>(rect.getX() + dx, rect.getY() + dy, rect.getWidth() - dx - ex,
                                        rect.getHeight() - dy - ey));
}

// Works on zone.placed, which the caller must have reset, because the content offset is added to
// whatever stands there. addContentOffset is true for the tutorial's own zones, given relative to
// the scrolled content, and false for focused components, already measured on the overlay. Zones
// without a parent are left as they are.
void TutoFocusComponent::PlaceZones(std::vector<TutoZone>& zones, bool addContentOffset)
{
    const float scale = GetScale();
    for (TutoZone& zone : zones) {
        if (zone.parent.empty() || !zone.parentComponent)
            continue;
        int limit = 0;
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(zone.parentComponent)) {
            juce::Viewport& viewport = zoomable->GetViewport();
            juce::Component* content = viewport.getViewedComponent();
            // Where the scrolled content's origin lies in the zoomable: above
            // its top by the scroll offset.
            const juce::Point<int> contentPos =
                content ? zoomable->getLocalPoint(content, juce::Point<int>()) : juce::Point<int>();
            if (addContentOffset)
                zone.placed.setY(zone.placed.getY() + contentPos.y);
            if (content && getParentComponent()) {
                const int d = content->getLocalPoint(getParentComponent(), zone.placed.getPosition()).y;
                // True when the zone starts above the visible part of the content. For content
                // rows 20 to 60 scrolled by 30, placed y is -10 and d is 20; 20 - 30 is negative,
                // so the top moves to the zoomable's top and the height becomes 40 + 20 - 30 = 30.
                // A zone scrolled out entirely ends with a height of zero or less, which
                // AddZoneRect drops.
                if (d + contentPos.y < 0) {
                    const int top = getLocalPoint(zoomable->getParentComponent(), zoomable->getPosition()).y;
                    zone.placed.setY(top);
                    zone.placed.setHeight(zone.placed.getHeight() + d - std::abs(contentPos.y));
                }
            }
            limit = getLocalPoint(zoomable->getParentComponent(),
                                  juce::Point<int>(zoomable->getX(), zoomable->getHeight()))
                        .y;
        } else {
            SmartComponent* parent = zone.parentComponent;
            const int anchor = getLocalPoint(parent, parent->getPosition()).y;
            zone.placed.setY(anchor + static_cast<int>(std::round(scale * static_cast<float>(zone.offsetY))));
            limit = getLocalPoint(parent, juce::Point<int>(parent->getX(), parent->getHeight())).y;
        }
        // A zone that starts below the limit gets a negative height here and is dropped later in
        // the same way.
        if (zone.placed.getBottom() > limit)
            zone.placed.setHeight(limit - zone.placed.getY());
        if (zone.id.empty())
            continue;
        const auto tooltips = mTooltips.find(zone.id);
        if (tooltips == mTooltips.end())
            continue;
        for (TutoTooltip& tooltip : tooltips->second) {
            tooltip.parent = zone.parent;
            if (!tooltip.noCoords) {
                // The distance between zone and tooltip is taken from the unscaled areas, so
                // clipping does not distort it. A tooltip that starts at or below the zone's top
                // edge in y order gives d <= 0.
                const int d =
                    static_cast<int>(std::round(scale * static_cast<float>(zone.area.getY() - tooltip.area.getY())));
                // A tooltip above keeps its distance to the zone's top, one below to the zone's
                // bottom. Take a zone at 100 with height 40 and a tooltip at 160, so d is -60. If
                // the zone is clipped to y 0 and height 30, the tooltip goes to 0 + (30 - 40) + 60
                // = 50, still 20 below the zone.
                tooltip.scaled.setY(d >= 0 ? zone.placed.getY() - d
                                           : zone.placed.getY() + (zone.placed.getHeight() - zone.scaled.getHeight()) - d);
            } else {
                // A tooltip without coordinates sits half a badge above its zone and flips below
                // when it would leave the top. With a half badge of 20 and a tooltip height of 25,
                // a zone at y 50 gives 5, while one at y 30 gives -15 and flips.
                int y = zone.placed.getY() - HalfBadge() - tooltip.scaled.getHeight();
                if (y < 0)
                    y = zone.placed.getBottom() + HalfBadge();
                tooltip.scaled.setY(y);
            }
        }
    }
}

// The order matters: focused components, panels and zones are collected first, then the outline is
// traced, then the darkness is cut from what is lit. While hidden it returns before clearing
// mNeedsUpdate, so a pending request stays marked.
void TutoFocusComponent::UpdateFocus()
{
    if (!isVisible())
        return;
    mNeedsUpdate = false;
    mBadgeSize = 40.0f * GetScale();
    mTooltipFontSize = 0.85f * mBadgeSize;
    mZoneRects.clear();

    std::vector<TutoZone> focused;
    for (SmartComponent* component : mFocusComponents) {
        if (!component->isVisible())
            continue;
        SmartComponent* ancestor = nullptr;
        // The walk up to the viewport is made until it succeeds once for a component name.
        // Components outside the viewport are not cached and are walked again on each update.
        if (const auto cached = mViewportCache.find(component->GetComponentName()); cached != mViewportCache.end()) {
            ancestor = cached->second;
        } else if (mViewport) {
            for (juce::Component* up = component->getParentComponent(); up; up = up->getParentComponent())
                if (up == static_cast<juce::Component*>(mViewport)) {
                    ancestor = mViewport;
                    mViewportCache[component->GetComponentName()] = ancestor;
                    break;
                }
        }
        const juce::Rectangle<int> r = getLocalArea(component, component->getLocalBounds());
        TutoZone zone;
        // The bounds are already in overlay pixels, so all three rectangles start out equal. With
        // no id set, PlaceZones moves no tooltips for these zones.
        zone.area = zone.scaled = zone.placed = r;
        zone.parent = ancestor ? ancestor->GetComponentName() : std::string();
        zone.parentComponent = ancestor;
        focused.push_back(std::move(zone));
    }
    PlaceZones(focused, false);
    for (const TutoZone& zone : focused)
        AddZoneRect(zone.placed);

    // A visible top-level panel freezes the hovered zone: its tooltips stay on, hitTest accepts no
    // other id and the other badges are not painted.
    mLockHovered = false;
    juce::RectangleList<int> panels;
    for (SmartComponent* panel : mTopLevelPanels) {
        if (!panel->isVisible())
            continue;
        panels.add(getLocalArea(panel, panel->getLocalBounds()));
        mShowTooltips = mLockHovered = true;
    }
    for (const juce::Rectangle<int>& rect : panels)
        AddZoneRect(rect);

    // Starting again from scaled keeps the content offset from adding up over repeated updates.
    for (TutoZone& zone : mZones)
        zone.placed = zone.scaled;
    PlaceZones(mZones, true);
    int scroll = 0;
    if (mViewport && mViewport->GetViewport().getViewedComponent())
        scroll = mViewport->GetViewport().getViewPositionY();
    // Only the change since the last update is applied, because scaled keeps the earlier shift.
    // With 30 applied and the view now at 50, a zone at y 70 moves to 50. mAppliedScroll is
    // therefore stored only after both loops have used the old value.
    for (TutoZone& zone : mZones)
        if (zone.parent.empty())
            zone.scaled.setY(zone.scaled.getY() + mAppliedScroll - scroll);
    for (auto& [id, tooltips] : mTooltips)
        for (TutoTooltip& tooltip : tooltips)
            if (tooltip.parent.empty())
                tooltip.scaled.setY(tooltip.scaled.getY() + mAppliedScroll - scroll);
    for (const TutoZone& zone : mZones)
        AddZoneRect(zone.parent.empty() ? zone.scaled : zone.placed);

    // Merging touching rectangles leaves fewer pieces for the outline and for the subtraction
    // below.
    mZoneRects.consolidate();
    mOutline.clear();
    OpenGLHelpers::PathToPolylines(TraceZonesOutline(mZoneRects).createPathWithRoundedCorners(5.0f), mOutline);
    // Added after the outline is traced and without the edge margin, so the side panel tabs are
    // lit and clickable but get no band.
    if (mSidePanelTabs)
        mZoneRects.add(getLocalArea(mSidePanelTabs, mSidePanelTabs->getLocalBounds()));

    mDarkRects.clear();
    if (getWidth() > 0 && getHeight() > 0)
        mDarkRects.add(getLocalBounds());
    for (const juce::Rectangle<int>& rect : mZoneRects) {
        if (mDarkRects.isEmpty())
            break;
        mDarkRects.subtract(rect);
    }
    // The hovered tooltips are only cut out of the darkness, not added to mZoneRects, so a click
    // on one stays with the overlay unless a lit rectangle lies there too.
    if (mShowTooltips)
        if (const auto tooltips = mTooltips.find(mHoveredId); tooltips != mTooltips.end())
            for (const TutoTooltip& tooltip : tooltips->second)
                mDarkRects.subtract(tooltip.scaled);
    mAppliedScroll = scroll;
    repaint();
}

juce::Path TutoFocusComponent::OutlineBandPath(const std::vector<juce::Point<float>>& points)
{
    // Repeated points carry no direction: the band follows the distinct ones.
    std::vector<juce::Point<float>> line;
    for (const juce::Point<float>& point : points)
        if (line.empty() || line.back().getDistanceFrom(point) > 1.0e-4f)
            line.push_back(point);
    juce::Path band;
    // Neighbouring quads can overlap at corners; with non-zero winding the overlap stays filled,
    // where the even-odd rule would leave a hole.
    band.setUsingNonZeroWinding(true);
    if (line.size() < 2)
        return band;
    // The repeated end point is removed and remembered as a flag, so that indices can wrap without
    // a segment of zero length.
    const bool closed = line.size() > 2 && line.front().getDistanceFrom(line.back()) <= 1.0e-4f;
    if (closed)
        line.pop_back();
    const std::size_t count = line.size();
    // Divides by the length, which is why repeated points had to be removed first.
    const auto direction = [&](std::size_t from, std::size_t to) {
        const juce::Point<float> d = line[to] - line[from];
        return d / d.getDistanceFromOrigin();
    };
    std::vector<juce::Point<float>> outer(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool first = i == 0, last = i + 1 == count;
        // The ends of an open line have one neighbour and use that segment's direction alone. At
        // the top left corner of a clockwise square the directions (0, -1) and (1, 0) give a mean
        // of about (0.71, -0.71), which moves the outer point by about (-2.1, -2.1), away from the
        // square.
        juce::Point<float> mean;
        if (!first || closed)
            mean += direction(first ? count - 1 : i - 1, i);
        if (!last || closed)
            mean += direction(i, last ? 0 : i + 1);
        const float length = mean.getDistanceFromOrigin();
        if (length < 1.0e-4f) // the line turns back on itself
            mean = direction(first ? i : i - 1, first ? i + 1 : i);
        else
            mean /= length;
        // Left of the travel with y growing downwards.
        outer[i] = line[i] + juce::Point<float>(mean.y, -mean.x) * kTutoBandWidth;
    }
    // One quad per segment, all of one winding, so that their union fills
    // without seams.
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t j = (i + 1) % count;
        band.startNewSubPath(line[i]);
        band.lineTo(outer[i]);
        band.lineTo(outer[j]);
        band.lineTo(line[j]);
        band.closeSubPath();
    }
    return band;
}

juce::Font TutoFocusComponent::FontAt(float points) const { return mFont.withPointHeight(points); }

void TutoFocusComponent::PaintDrawables(juce::Graphics& g)
{
    // The darkening and the band, then the badges and the hovered tooltips,
    // all in this one software paint: it shows the same under the OpenGL
    // pass, which composites the paint, and where the editor draws with the
    // software renderer instead.
    g.setColour(mDarkColour);
    g.fillRectList(mDarkRects);
    g.setColour(mFocusColour);
    for (const std::vector<juce::Point<float>>& loop : mOutline)
        g.fillPath(OutlineBandPath(loop));
    const int badge = static_cast<int>(mBadgeSize);
    for (const TutoZone& zone : mZones) {
        // A badge needs a numbered zone strictly taller than itself: at a badge size of 40 a zone
        // 40 high gets none. Placed height counts, so a badge goes away as its zone is scrolled
        // out.
        if (zone.id.empty() || (mLockHovered && zone.id != mHoveredId) || zone.placed.getHeight() <= badge)
            continue;
        const float x = static_cast<float>(zone.placed.getX() - 3);
        const float y = static_cast<float>(zone.placed.getY() - 3);
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(x, y, mBadgeSize, mBadgeSize, 4.0f);
        g.setColour(mTextColour);
        g.setFont(FontAt(mBadgeSize));
        g.drawFittedText(zone.id, zone.placed.getX() - 3, zone.placed.getY() - 3, badge, badge,
                         juce::Justification::centred, 1, 0.0f);
    }
    if (!mShowTooltips)
        return;
    const auto tooltips = mTooltips.find(mHoveredId);
    if (tooltips == mTooltips.end())
        return;
    for (const TutoTooltip& tooltip : tooltips->second) {
        g.setColour(mFocusColour);
        g.fillRoundedRectangle(tooltip.scaled.toFloat(), 4.0f);
        g.setColour(mTextColour);
        g.setFont(FontAt(mTooltipFontSize));
        g.drawFittedText(juce::String::fromUTF8(tooltip.text.c_str()), tooltip.scaled, juce::Justification::centred,
                         5, 0.0f);
    }
}

// Has side effects: each call also tracks the hovered zone, measures its tooltips and may run
// UpdateFocus. The lit rectangles are read after that, so the answer matches the new state.
bool TutoFocusComponent::hitTest(int x, int y)
{
    std::string newId = mHoveredId;
    bool hoveredAny = false;
    for (const TutoZone& zone : mZones) {
        const auto tooltips = mTooltips.find(zone.id);
        if (tooltips == mTooltips.end() || !zone.placed.contains(x, y))
            continue;
        // Set before the lock is checked, so resting on another zone while locked still counts as
        // hovering and does not switch the tooltips off.
        hoveredAny = true;
        if (mLockHovered && zone.id != mHoveredId)
            continue;
        newId = zone.id;
        for (TutoTooltip& tooltip : tooltips->second) {
            const bool free = tooltip.noCoords;
            // Only the height of the laid out text is used. The frame supplies the wrapping width:
            // the zone's own for a tooltip without coordinates, otherwise the tooltip's.
            const juce::Rectangle<int> frame = free ? zone.scaled : tooltip.scaled;
            juce::GlyphArrangement layout;
            layout.addJustifiedText(FontAt(mTooltipFontSize), juce::String::fromUTF8(tooltip.text.c_str()),
                                    static_cast<float>(frame.getX()), free ? 0.0f : static_cast<float>(frame.getY()),
                                    static_cast<float>(frame.getWidth()), juce::Justification::centred);
            const int h = static_cast<int>(layout.getBoundingBox(0, -1, true).getHeight());
            if (free) {
                int top = zone.placed.getY() - HalfBadge() - h;
                if (top < 0)
                    top = zone.placed.getBottom() + HalfBadge();
                tooltip.scaled = {zone.scaled.getX(), top, zone.scaled.getWidth(), h};
            } else {
                tooltip.scaled.setHeight(h);
            }
        }
    }
    // Moving about within the same zone takes neither branch, so the geometry is not rebuilt. The
    // new id must be stored before UpdateFocus, which looks up the tooltips by it.
    if (hoveredAny && (!mShowTooltips || newId != mHoveredId)) {
        mShowTooltips = true;
        mHoveredId = newId;
        UpdateFocus();
        repaint();
    } else if (!hoveredAny && mShowTooltips) {
        mShowTooltips = false;
        UpdateFocus();
        repaint();
    }
    if (mZoneRects.containsPoint(juce::Point<int>(x, y)))
        return false;
    // The viewport's scroll bar stays usable even where it is darkened.
    if (mViewport) {
        juce::ScrollBar& bar = mViewport->GetViewport().getVerticalScrollBar();
        if (bar.isVisible() && getLocalArea(&bar, bar.getLocalBounds()).contains(x, y))
            return false;
    }
    return true;
}

// The overlay covers the editor, so wheel moves are handed on, with the position converted to the
// target's coordinates. The scrolled content comes first, then the overlay's parent; with neither
// the move is dropped.
void TutoFocusComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Component* target = nullptr;
    if (mViewport)
        target = mViewport->GetViewport().getViewedComponent();
    if (!target)
        target = getParentComponent();
    if (target)
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
}

void TutoFocusComponent::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    mAppliedScroll = 0;
    if (mKeyboard) {
        // The keyboard takes the dark colour as its background while the overlay shows and gets
        // its remembered one back afterwards.
        mKeyboard->SetBackgroundColour((isVisible() ? mDarkColour : mKeyboardColour).getARGB());
        mKeyboard->repaint();
    }
}

// Looks components up by name, so it has to run once they are registered; either may be missing.
// The focus colour must be final by now, as the text colour follows from it: the default yellow
// has full brightness and gives black text.
void TutoFocusComponent::UpdateAfterChildrenLoading()
{
    mSidePanelTabs = TutoRegistered(mShared, "SidePanel Tabs Container");
    if (mSidePanelTabs)
        SmartComponent::AddListener(mSidePanelTabs, this);
    mKeyboard = TutoRegistered(mShared, "Keyboard");
    if (mKeyboard)
        mKeyboardColour = juce::Colour(mKeyboard->GetBackgroundColour());
    mFont = LoadTutoFont(mFontFile);
    mTextColour = mFocusColour.getBrightness() > 0.9f ? juce::Colours::black : juce::Colours::white;
}

void TutoFocusComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mAppliedScroll = 0;
    RescaleZones();
    mNeedsUpdate = true;
    UpdateFocus();
}

// Always scales from area, so rounding does not build up over several changes. When the scale is
// unchanged nothing is touched, so zones assigned later must arrive with scaled already filled in.
void TutoFocusComponent::RescaleZones()
{
    const float scale = GetScale();
    if (scale == mLastScale)
        return;
    for (TutoZone& zone : mZones)
        zone.scaled = ScaleZoneArea(zone.area, scale);
    for (auto& [id, tooltips] : mTooltips)
        for (TutoTooltip& tooltip : tooltips)
            tooltip.scaled = ScaleZoneArea(tooltip.area, scale);
    mLastScale = scale;
}

void TutoFocusComponent::onSmartComponentResized(SmartComponent* component)
{
    // Other components' size changes are ignored here, whereas a move of any observed component
    // triggers an update below.
    if (component != mSidePanelTabs)
        return;
    mAppliedScroll = 0;
    RescaleZones();
    mNeedsUpdate = true;
    UpdateFocus();
}

void TutoFocusComponent::onSmartComponentMoved(SmartComponent*)
{
    RescaleZones();
    mNeedsUpdate = true;
    UpdateFocus();
}

bool TutoFocusComponent::onSmartComponentVisibilityChanged(SmartComponent*, bool)
{
    RescaleZones();
    mNeedsUpdate = true;
    // The change itself follows this answer: the geometry is taken after it.
    triggerAsyncUpdate();
    return true;
}

void TutoFocusComponent::handleAsyncUpdate()
{
    // An UpdateFocus that ran in the meantime has cleared the flag, and then there is nothing left
    // to do.
    if (mNeedsUpdate)
        UpdateFocus();
}

// UpdateFocus and the destructor dereference what these sets hold, so a component that goes away
// has to leave them. The geometry is not rebuilt here.
void TutoFocusComponent::onSmartComponentDeleted(SmartComponent* component)
{
    mFocusComponents.erase(component);
    mTopLevelPanels.erase(component);
    if (component == mSidePanelTabs)
        mSidePanelTabs = nullptr;
    if (component == mKeyboard)
        mKeyboard = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
