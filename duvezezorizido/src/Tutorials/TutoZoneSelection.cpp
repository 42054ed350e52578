/*
 * Turns mouse input on an overlay into edits of a list of tutorial zones, and draws that list. A
 * press either grabs a region of an existing zone or stores a start point; drags then change the
 * grabbed zone step by step, and the release adds a newly drawn zone or ends the edit and clears
 * the drag state. Zones are kept in content coordinates, so hit tests and drawing subtract the
 * current scroll, while a freshly drawn rectangle has it added. Edits finish with a refresh of
 * both the software paint and the OpenGL pass.
 */
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"

#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutoFocusComponent.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Given to the exceptions thrown in Create as their source name; a test compares this exact text.
constexpr const char* kTutoZoneSelectionSource = "duvezezorizido/src/Tutorials/TutoZoneSelection";
constexpr int kTutoEdgeReach = 5;    // pixels on each side of an edge that grab it
// Shared by both drawing passes and, unlike the badge size, not multiplied by the GUI scale.
constexpr float kTutoFrameWidth = 3.0f;
constexpr float kTutoBadgeSize = 40.0f; // at scale 1
const juce::Colour kTutoDarkColour(static_cast<juce::uint8>(0), 0, 0, static_cast<juce::uint8>(125));
// The software paint and the badges use this constant, but RenderOwnOpenGL enters the same red
// through glColor4f, so a new colour has to be set in both places.
const juce::Colour kTutoZoneColour(0xFFFF0000);

// Regions in the order mouseDown tests them.
constexpr TutoZoneSelection::DragMode kTutoPressOrder[] = {
    TutoZoneSelection::DragMode::Move,       TutoZoneSelection::DragMode::RightEdge,
    TutoZoneSelection::DragMode::BottomEdge, TutoZoneSelection::DragMode::TopEdge,
    TutoZoneSelection::DragMode::LeftEdge,
};
// And mouseMove.
constexpr TutoZoneSelection::DragMode kTutoHoverOrder[] = {
    TutoZoneSelection::DragMode::Move,       TutoZoneSelection::DragMode::RightEdge,
    TutoZoneSelection::DragMode::BottomEdge, TutoZoneSelection::DragMode::LeftEdge,
    TutoZoneSelection::DragMode::TopEdge,
};

} // namespace

// Makes the overlay first and attaches a viewport only when the attribute is present, expands to a
// non-empty name and leads to a zoomable component. The early returns hand back an overlay whose
// mViewport is null, for which Scroll gives 0 and DarkRectangles falls back to the overlay's own
// bounds.
std::unique_ptr<TutoZoneSelection> TutoZoneSelection::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto overlay = std::make_unique<TutoZoneSelection>(name);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const xml_tools::Attribute* viewport = GetNodeAttribute("viewport", node, style);
    if (viewport == nullptr)
        return overlay;
    const std::string text = shared.ExpandConstants(xml_tools::ValueOf(viewport));
    if (text.empty())
        return overlay;
    const auto found = shared.components.find(text);
    if (found == shared.components.end() || found->second == nullptr)
        THROW_CEXCEPTION_AT(name + ": viewport comp " + text + " not found.", kTutoZoneSelectionSource, __LINE__);
    auto* zoomable = dynamic_cast<ZoomableComponent*>(found->second);
    if (zoomable == nullptr) {
        CLog::Log("common", 3, "The main viewport of this plugin is not a zoomable component.");
        return overlay;
    }
    // Kept as a plain pointer that Scroll, DarkRectangles and mouseWheelMove follow later, so the
    // component has to live as long as the overlay draws or handles events.
    overlay->mViewport = zoomable;
    // "ViewportScrolled" is the slot name registered by the constructor, so the two strings have
    // to change together.
    if (!DeclarativeUI::SignalConnector(zoomable, overlay.get()).Connect("IsScrolling", "ViewportScrolled"))
        THROW_CEXCEPTION_AT(name + ": can't connect to signal IsScrolling of zoomable " + zoomable->GetComponentName(),
                            kTutoZoneSelectionSource, __LINE__);
    return overlay;
}

TutoZoneSelection* TutoZoneSelection::FindIn(const DeclarativeUI::SShared& shared)
{
    // The cast gives null for a null entry as well as for another component type, so both are
    // passed over.
    for (const auto& [name, component] : shared.components)
        if (auto* overlay = dynamic_cast<TutoZoneSelection*>(component))
            return overlay;
    return nullptr;
}

TutoZoneSelection::TutoZoneSelection(const std::string& name) : SmartComponent(name), ISmartComponentListener(name)
{
    openGLRendered = true;
    runMenu = [this](const juce::PopupMenu& menu) { return ShowPopupMenuAt(menu, nullptr); };
    // Each frame reads the scroll anew: nothing to do when it changes.
    RegisterSlot<void(int)>("ViewportScrolled", [](int) {});
}

TutoZoneSelection::~TutoZoneSelection() = default;

// Edge regions are bands ten pixels wide centred on the edge, so they reach outside the zone. For
// a zone (50, 50, 100, 60) at scroll 0 the body is (50, 55, 100, 50), the right edge (145, 50, 10,
// 60), the bottom edge (50, 105, 100, 10), the top edge (50, 45, 100, 10) and the left edge (45,
// 50, 10, 60).
juce::Rectangle<int> TutoZoneSelection::Region(const TutoZone& zone, DragMode mode, int scroll)
{
    const juce::Rectangle<int>& z = zone.scaled;
    const int top = z.getY() - scroll;
    const int reach = kTutoEdgeReach;
    switch (mode) {
    // The body gives up five rows at the top and bottom but keeps the full width. As it is tested
    // first, the side edges are grabbed from outside the zone over those rows. A zone ten pixels
    // high or less gets an empty body, which contains no point.
    case DragMode::Move: return {z.getX(), top + reach, z.getWidth(), std::max(z.getHeight() - 2 * reach, 0)};
    case DragMode::RightEdge: return {z.getRight() - reach, top, 2 * reach, z.getHeight()};
    case DragMode::BottomEdge: return {z.getX(), top + z.getHeight() - reach, z.getWidth(), 2 * reach};
    case DragMode::TopEdge: return {z.getX(), top - reach, z.getWidth(), 2 * reach};
    case DragMode::LeftEdge: return {z.getX() - reach, top, 2 * reach, z.getHeight()};
    case DragMode::None: break;
    }
    return {};
}

int TutoZoneSelection::Scroll() const
{
    if (mViewport == nullptr || mViewport->GetViewport().getViewedComponent() == nullptr)
        return 0;
    return mViewport->GetViewport().getViewPositionY();
}

// The view area and the zones are both in content coordinates, so the subtraction has to come
// before the shift to overlay coordinates. With the local bounds as the start, the scroll is 0 and
// the shift changes nothing.
juce::RectangleList<int> TutoZoneSelection::DarkRectangles() const
{
    juce::RectangleList<int> dark;
    if (mViewport != nullptr && mViewport->GetViewport().getViewedComponent() != nullptr)
        dark.add(mViewport->GetViewport().getViewArea());
    else if (getWidth() >= 1 && getHeight() >= 1)
        dark.add(getLocalBounds());
    for (const TutoZone& zone : mZones)
        dark.subtract(zone.scaled);
    dark.offsetAll(0, -Scroll());
    return dark;
}

// Compares addresses and never follows mEditedZone before a match, so a pointer left behind after
// the list was emptied gives null instead of being used.
TutoZone* TutoZoneSelection::EditedZone() const
{
    for (const TutoZone& zone : mZones)
        if (&zone == mEditedZone)
            return mEditedZone;
    return nullptr;
}

juce::MouseCursor TutoZoneSelection::CursorFor(DragMode mode)
{
    switch (mode) {
    case DragMode::Move: return juce::MouseCursor::DraggingHandCursor;
    case DragMode::RightEdge: return juce::MouseCursor::RightEdgeResizeCursor;
    case DragMode::BottomEdge: return juce::MouseCursor::BottomEdgeResizeCursor;
    case DragMode::TopEdge: return juce::MouseCursor::TopEdgeResizeCursor;
    case DragMode::LeftEdge: return juce::MouseCursor::LeftEdgeResizeCursor;
    case DragMode::None: break;
    }
    return juce::MouseCursor::NormalCursor;
}

// Both calls are needed: the badges come from PaintDrawables, while the darkening and the frames
// come from RenderOwnOpenGL when a context is live.
void TutoZoneSelection::Refresh()
{
    repaint();
    TriggerOpenGLRepaint(this);
}

// ---- Mouse

void TutoZoneSelection::mouseMove(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getPosition();
    const int scroll = Scroll();
    // Zones are tried in list order, as in mouseDown, so where two overlap the earlier one decides
    // the cursor.
    for (const TutoZone& zone : mZones)
        for (const DragMode mode : kTutoHoverOrder)
            if (Region(zone, mode, scroll).contains(at)) {
                setMouseCursor(CursorFor(mode));
                return;
            }
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

// A false result tells mouseDown that nothing was changed, and it goes on to the next zone under
// the pointer. A dismissed menu, an index past the end of the list and an unknown item all count
// as that.
bool TutoZoneSelection::RunZoneMenu(size_t index)
{
    juce::PopupMenu ids;
    ids.addItem(kNoIdItem, "None");
    for (int item = kFirstIdItem; item <= kLastIdItem; ++item)
        ids.addItem(item, juce::String(item - 2));
    juce::PopupMenu menu;
    menu.addItem(kDeleteItem, "Delete");
    menu.addSubMenu("Zone ID", ids);
    const int result = runMenu ? runMenu(menu) : 0;
    // The menu ran modally: the list may have changed meanwhile.
    if (result == 0 || index >= mZones.size())
        return false;
    if (result == kDeleteItem) {
        // Erasing moves the later zones down one place, so a kept pointer would then refer to the
        // next zone or past the end.
        if (mEditedZone == &mZones[index])
            mEditedZone = nullptr;
        mZones.erase(mZones.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (result == kNoIdItem) {
        mZones[index].id.clear();
    } else if (result >= kFirstIdItem && result <= kLastIdItem) {
        // Item 7, for instance, stores the id "5".
        mZones[index].id = std::to_string(result - 2);
    } else {
        return false;
    }
    Refresh();
    return true;
}

// A left press stops at the first zone with a region under the pointer. A right press looks only
// at the bodies and may open several menus in turn, until one of them makes a change.
void TutoZoneSelection::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> at = event.getPosition();
    for (size_t i = 0; i < mZones.size(); ++i) {
        mDragMode = ToInt(DragMode::None);
        if (event.mods.isRightButtonDown()) {
            if (Region(mZones[i], DragMode::Move, Scroll()).contains(at) && RunZoneMenu(i))
                return;
            continue;
        }
        for (const DragMode mode : kTutoPressOrder)
            if (Region(mZones[i], mode, Scroll()).contains(at)) {
                mDragMode = ToInt(mode);
                setMouseCursor(CursorFor(mode));
                mEditedZone = &mZones[i];
                Refresh();
                return;
            }
    }
    // Reached when no zone took the press. The point is in overlay coordinates without the scroll;
    // mouseUp adds that when it builds the zone.
    mDragStart = at;
    mCreating = true;
}

// The offsets dx and dy run from the press point, so the part already applied, mLastDx and
// mLastDy, is taken off at each step. A move from (100, 80) through (110, 85) to (120, 90) takes x
// from 50 to 60 to 70. Only the scaled rectangle is written; area keeps its value here.
void TutoZoneSelection::mouseDrag(const juce::MouseEvent& event)
{
    TutoZone* zone = EditedZone();
    if (!event.mods.isLeftButtonDown() || zone == nullptr)
        return;
    const int dx = juce::roundToInt(event.position.x - event.mouseDownPosition.x);
    const int dy = juce::roundToInt(event.position.y - event.mouseDownPosition.y);
    juce::Rectangle<int>& r = zone->scaled;
    switch (static_cast<DragMode>(mDragMode)) {
    case DragMode::Move:
        r.setPosition(r.getX() + dx - mLastDx, r.getY() + dy - mLastDy);
        mLastDx = dx;
        mLastDy = dy;
        break;
    case DragMode::RightEdge:
        r.setWidth(r.getWidth() + dx - mLastDx);
        mLastDx = dx;
        break;
    case DragMode::BottomEdge:
        r.setHeight(r.getHeight() + dy - mLastDy);
        mLastDy = dy;
        break;
    case DragMode::TopEdge: {
        // The bottom stays in place while the top moves: from y 50 and height 60, a dy of 10 gives
        // top 60 and height 50. Past the bottom the height stops at 0 and the top goes on.
        const int top = r.getY() - mLastDy + dy;
        r = {r.getX(), top, r.getWidth(), std::max(r.getY() - top + r.getHeight(), 0)};
        mLastDy = dy;
        break;
    }
    case DragMode::LeftEdge: {
        const int left = r.getX() - mLastDx + dx;
        r = {left, r.getY(), std::max(r.getX() - left + r.getWidth(), 0), r.getHeight()};
        mLastDx = dx;
        break;
    }
    case DragMode::None: break;
    }
    Refresh();
}

// JUCE still reports the released button in the modifiers, so this test lets left releases through
// and drops right ones.
void TutoZoneSelection::mouseUp(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    const juce::Point<int> at = event.getPosition();
    // A click without movement adds no zone, and a release that ends a move or resize has another
    // drag mode.
    if (mDragMode == ToInt(DragMode::None) && mCreating && at != mDragStart) {
        const int scroll = Scroll();
        // The smaller coordinates become the corner, so a drag in any direction gives a positive
        // size. The scroll cancels out in the height and is added only to y.
        const juce::Rectangle<int> drawn(std::min(at.x, mDragStart.x), std::min(at.y + scroll, mDragStart.y + scroll),
                                         std::abs(mDragStart.x - at.x), std::abs(mDragStart.y - at.y));
        const float scale = GetScale();
        TutoZone zone;
        if (scale > 0.0f)
            zone.area = TutoFocusComponent::ScaleZoneArea(drawn, 1.0f / scale);
        // Computed back from area rather than taken from the drawn rectangle, so the two agree
        // after rounding. At scale 2 a drawn (20, 20, 80, 40) gives area (10, 10, 40, 20).
        zone.scaled = TutoFocusComponent::ScaleZoneArea(zone.area, scale);
        mZones.push_back(std::move(zone));
        mCreating = false;
    }
    // The last offsets have to return to 0, or the next drag would start by subtracting this
    // one's.
    mDragMode = ToInt(DragMode::None);
    mEditedZone = nullptr;
    mLastDx = mLastDy = 0;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Refresh();
}

// The overlay lies above the viewport and receives the wheel in its place, so the event is passed
// to the content, or to the parent when there is none, with its position converted for the target.
void TutoZoneSelection::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Component* target = nullptr;
    if (mViewport != nullptr)
        target = mViewport->GetViewport().getViewedComponent();
    if (target == nullptr)
        target = getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove(event.getEventRelativeTo(target), wheel);
}

// ---- Drawing

bool TutoZoneSelection::PaintsInSoftware() const
{
    // A view that found a software rasteriser has no live context (unless
    // OpenGL is forced, when its frames draw the zones): the context decides.
    const RenderContext* context = GetRenderContext();
    return context == nullptr || context->openGL == nullptr || context->openGL->context == nullptr;
}

void TutoZoneSelection::PaintDrawables(juce::Graphics& g)
{
    const int scroll = Scroll();
    if (PaintsInSoftware()) {
        g.setColour(kTutoDarkColour);
        // The rectangles in a juce::RectangleList do not overlap, so the translucent black is laid
        // on each pixel once.
        g.fillRectList(DarkRectangles());
        g.setColour(kTutoZoneColour);
        for (const TutoZone& zone : mZones) {
            const juce::Rectangle<float> r = zone.scaled.toFloat().translated(0.0f, static_cast<float>(-scroll));
            g.drawLine(r.getX(), r.getY(), r.getRight(), r.getY(), kTutoFrameWidth);
            g.drawLine(r.getX(), r.getBottom(), r.getRight(), r.getBottom(), kTutoFrameWidth);
            g.drawLine(r.getX(), r.getY(), r.getX(), r.getBottom(), kTutoFrameWidth);
            g.drawLine(r.getRight(), r.getY(), r.getRight(), r.getBottom(), kTutoFrameWidth);
        }
    }
    // Runs in both modes, since the OpenGL pass draws no badges.
    const float badge = GetScale() * kTutoBadgeSize;
    const int side = static_cast<int>(badge);
    for (const TutoZone& zone : mZones) {
        if (zone.id.empty())
            continue;
        const int x = zone.scaled.getX();
        const int y = zone.scaled.getY() - scroll;
        g.setColour(kTutoZoneColour);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(y), badge, badge));
        g.setFont(GetTextDrawable().GetFont().withPointHeight(badge));
        g.setColour(juce::Colours::black);
        g.drawFittedText(juce::String::fromUTF8(zone.id.c_str()), x, y, side, side, juce::Justification::centred, 1,
                         0.0f);
    }
}

void TutoZoneSelection::RenderOwnOpenGL()
{
    using namespace juce::gl;
    RenderContext* context = GetRenderContext();
    if (context == nullptr || context->openGL == nullptr)
        return;
    context->openGL->SelectShaderProgram("common/Default");
    const int scroll = Scroll();
    // Saves the blend state, line width and current colour changed below. The matrices are not
    // covered by these bits and are pushed on their own stacks.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Height as bottom and 0 as top put the origin at the top left with y downwards, so overlay
    // coordinates can be used unchanged.
    glOrtho(0.0, getWidth(), getHeight(), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glColor4f(0.0f, 0.0f, 0.0f, kTutoDarkColour.getFloatAlpha());
    for (const juce::Rectangle<int>& r : DarkRectangles())
        glRectf(static_cast<float>(r.getX()), static_cast<float>(r.getY()), static_cast<float>(r.getRight()),
                static_cast<float>(r.getBottom()));

    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    for (const TutoZone& zone : mZones) {
        const auto x1 = static_cast<float>(zone.scaled.getX());
        const auto x2 = static_cast<float>(zone.scaled.getRight());
        const auto y1 = static_cast<float>(zone.scaled.getY() - scroll);
        const auto y2 = static_cast<float>(zone.scaled.getBottom() - scroll);
        // Has to stay ahead of glBegin, because OpenGL does not accept a line width change between
        // glBegin and glEnd.
        glLineWidth(kTutoFrameWidth);
        glBegin(GL_LINES);
        glVertex2f(x1, y1);
        glVertex2f(x2, y1);
        glVertex2f(x1, y2);
        glVertex2f(x2, y2);
        glVertex2f(x1, y1);
        glVertex2f(x1, y2);
        glVertex2f(x2, y1);
        glVertex2f(x2, y2);
        glEnd();
    }

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

} // namespace Vellmar::DuveZezorizIdo
