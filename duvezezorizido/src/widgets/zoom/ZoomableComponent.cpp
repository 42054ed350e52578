/*
 * Builds from an XML node a widget that scrolls and zooms one named child.
 * UpdateAfterChildrenLoading moves that child into a VellmarViewport; until then the methods that
 * move or zoom it do nothing. Gestures and the zoom buttons change the child's bounds through
 * ZoomAt, and the viewport reports changes back to VisibleAreaChanged, which records the scroll
 * proportion. UpdateChildrenBounds uses that proportion to restore the view after each layout. Two
 * timers run beside this: one ends the scrolling signal, the other repeats the automatic scroll.
 */
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/OpenGLRenderState.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableHeader.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kZoomableSource = "duvezezorizido/src/widgets/ZoomableComponent";
constexpr uint32_t kZoomableThumbColour = 0xff6b6b6fu;
// The alpha byte is 0, so the bar background is transparent unless the node or an attribute sets
// another colour.
constexpr uint32_t kZoomableBackgroundColour = 0x00ffffffu;

bool ZoomableBool(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                  DeclarativeUI::SShared& shared, bool defaultValue)
{
    return GetNodeAttributeAsBool(name, node, style, defaultValue, shared.numericConstants);
}

int ZoomableInt(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetAttributeWithMax<int32_t>(name, node, style, 0, shared.numericConstants, INT_MAX);
}

// Makes the entry for one bool member, reached through a member pointer so that the same pair of
// functions serves each flag. The setter repaints only on a real change and only if asked to. For
// the two adapt flags it just stores the value, which counts from the next AdaptToAttachedSize.
AttributeEntry ZoomableFlagEntry(bool defaultValue, bool ZoomableComponent::*member, bool repaints)
{
    return WidgetAttributeEntry<ZoomableComponent>(
        kAttributeBool, AttributeValue(defaultValue),
        [member](const ZoomableComponent& zoomable) { return AttributeValue(zoomable.*member); },
        [member, repaints](ZoomableComponent& zoomable, const AttributeValue& value) {
            const bool next = static_cast<bool>(value);
            const bool changed = zoomable.*member != next;
            zoomable.*member = next;
            if (repaints && changed)
                zoomable.repaint();
        });
}

AttributeEntry ZoomableBarColourEntry(uint32_t defaultArgb, bool background)
{
    const int thumbId = juce::ScrollBar::thumbColourId;
    const int backgroundId = juce::ScrollBar::backgroundColourId;
    const int colourId = background ? backgroundId : thumbId;
    // The setter colours both bars, and so does ApplyBarColours, which is why reading the vertical
    // one is enough for the getter.
    return WidgetAttributeEntry<ZoomableComponent>(
        kAttributeColour, AttributeValue(juce::Colour(defaultArgb)),
        [colourId](const ZoomableComponent& zoomable) {
            return AttributeValue(zoomable.viewport->getVerticalScrollBar().findColour(colourId));
        },
        [colourId](ZoomableComponent& zoomable, const AttributeValue& value) {
            const auto colour = static_cast<juce::Colour>(value);
            zoomable.viewport->getVerticalScrollBar().setColour(colourId, colour);
            zoomable.viewport->getHorizontalScrollBar().setColour(colourId, colour);
        });
}

AttributesDescription BuildZoomableDescription(const ZoomableComponent& any)
{
    AttributesDescription description = WidgetDescription(any, "zoomablecomponent");
    description.Add("scrollbar-width",
                    WidgetAttributeEntry<ZoomableComponent>(
                        kAttributeInt, AttributeValue(5),
                        [](const ZoomableComponent& zoomable) { return AttributeValue(zoomable.GetScrollbarWidth()); },
                        [](ZoomableComponent& zoomable, const AttributeValue& value) {
                            zoomable.SetScrollbarWidth(static_cast<int>(value));
                        }));
    description.Add("scrollbar-color", ZoomableBarColourEntry(kZoomableThumbColour, false));
    description.Add("scrollbar-bg-color", ZoomableBarColourEntry(kZoomableBackgroundColour, true));
    description.Add("zooming", ZoomableFlagEntry(true, &ZoomableComponent::zooming, true));
    description.Add("stretch-width", ZoomableFlagEntry(false, &ZoomableComponent::stretchWidth, true));
    description.Add("adapt-to-children-height",
                    ZoomableFlagEntry(false, &ZoomableComponent::adaptToChildrenHeight, false));
    description.Add("adapt-to-children-width", ZoomableFlagEntry(false, &ZoomableComponent::adaptToChildrenWidth, false));
    description.Add("scroll-x-on-drag", ZoomableFlagEntry(true, &ZoomableComponent::scrollXOnDrag, true));
    return description;
}

} // namespace

const AttributesDescription& ZoomableComponent::DescribeAttributes() const
{
    // Built once, from the first zoomable that is asked, and then shared by all of them. This
    // works because the getters and setters receive the zoomable as an argument and keep no
    // reference to that first one.
    static const AttributesDescription description = BuildZoomableDescription(*this);
    return description;
}

// Takes the settings that ReadAttributes does not read again: the attached name, zooming,
// stretching, button combinations and keyboard use. The attached child does not exist yet and is
// looked up by its name in UpdateAfterChildrenLoading.
ZoomableComponent::ZoomableComponent(const std::string& name, const std::string& attachedName, bool zooming,
                                     bool stretchWidth, bool buttonCombos, bool useKeyboard)
    : SmartComponent(name),
      ISmartComponentListener(name + "_Listener"),
      viewport(std::make_unique<VellmarViewport>(juce::String::fromUTF8(name.c_str()) + "Viewport")),
      attachedName(attachedName),
      zooming(zooming),
      stretchWidth(stretchWidth),
      buttonCombos(buttonCombos),
      useKeyboard(useKeyboard)
{
    viewport->setWantsKeyboardFocus(useKeyboard);
    viewport->AddListener(this);
    // Presses, drags and releases anywhere on the content reach the zoomable.
    viewport->addMouseListener(this, true);
    RegisterSignalsAndSlots();
}

ZoomableComponent::~ZoomableComponent()
{
    // Connections go first, so that no signal or slot reaches an object that is being taken apart.
    // The viewport still exists during this body, so the zoomable and the headers can be removed
    // from its listeners.
    DisconnectAll();
    viewport->removeMouseListener(this);
    viewport->RemoveListener(this);
    // The headers outlive the viewport (the SmartComponent part deletes them).
    for (ZoomableHeader* header : headers) {
        viewport->RemoveListener(header);
        header->owner = nullptr;
    }
    headers.clear();
}

void ZoomableComponent::RegisterSignalsAndSlots()
{
    // The slots capture this, which is why the destructor begins by disconnecting everything.
    RegisterSignal("IsScrolling", &isScrollingSignal);
    RegisterSlot<void(int)>("ChildDraggedY", std::function<void(int)>([this](int y) { OnChildDraggedY(y); }));
    RegisterSlot<void()>("ScrollToTopLeft", std::function<void()>([this] { viewport->setViewPosition(0, 0); }));
    RegisterSlot<void()>("ScrollToBottomRight",
                         std::function<void()>([this] { viewport->setViewPositionProportionately(1.0, 1.0); }));
    RegisterSlot<void(double, double)>("ScrollToProportion",
                                       std::function<void(double, double)>([this](double x, double y) {
                                           ScrollToProportion(x, y);
                                       }));
}

// Refuses a bad node before anything is built: a missing attached_comp, the deprecated
// controller_comp, or both adapt flags together. The adapt flags are read here just for that
// check; ReadAttributes reads them again and stores them.
std::unique_ptr<ZoomableComponent> ZoomableComponent::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string attached = XMLUtils::GetRequiredAttribute(shared, "attached_comp", node, style, "");
    const std::string controller =
        shared.ExpandTextConstants(GetNodeAttributeAsString("controller_comp", node, style, ""));
    if (!controller.empty())
        throw CException("Zoomable " + name + " uses deprecated attribute " + "controller_comp", kZoomableSource,
                         __LINE__);
    const bool zooming = ZoomableBool("zooming", node, style, shared, true);
    const bool stretch = ZoomableBool("stretch-width", node, style, shared, false);
    const bool adaptHeight = ZoomableBool("adapt-to-children-height", node, style, shared, false);
    const bool adaptWidth = ZoomableBool("adapt-to-children-width", node, style, shared, false);
    if (adaptHeight && adaptWidth)
        throw CException(name + " : A zoomable comp can't adapt to children both width and height.", kZoomableSource,
                         __LINE__);
    const bool combos = ZoomableBool("button-combos", node, style, shared, true);
    const bool keyboard = ZoomableBool("use-keyboard", node, style, shared, true);
    auto zoomable = std::make_unique<ZoomableComponent>(name, attached, zooming, stretch, combos, keyboard);
    zoomable->ReadAttributes(node, shared, style);
    return zoomable;
}

void ZoomableComponent::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                       const xml_tools::Node* style)
{
    // Has to be read before the bar settings below, which allow horizontal scrolling without a bar
    // only if dragging may scroll x. The current member value is the default, so an absent
    // attribute changes nothing.
    scrollXOnDrag = ZoomableBool("scroll-x-on-drag", node, style, shared, scrollXOnDrag);
    bool showHorizontal = true;
    bool showVertical = true;
    // "vertical" and "horizontal" keep only that bar, any other text is read as a bool for both
    // bars, and an absent attribute leaves both on.
    const std::string shown = shared.ExpandTextConstants(GetNodeAttributeAsString("show-scrollbar", node, style, ""));
    if (shown == "vertical") {
        showHorizontal = false;
    } else if (shown == "horizontal") {
        showVertical = false;
    } else if (!shown.empty()) {
        showVertical = showHorizontal = ZoomableBool("show-scrollbar", node, style, shared, true);
    }
    const bool withoutBar = ZoomableBool("scroll-without-bar", node, style, shared, true);
    const bool verticalWithoutBar = withoutBar;
    const bool horizontalWithoutBar = withoutBar && scrollXOnDrag;
    // Compares the settings, not whether a bar is visible at the moment. Reading the same values
    // again therefore causes no new viewport layout.
    if (viewport->isVerticalScrollBarShown() != showVertical || viewport->isHorizontalScrollBarShown() != showHorizontal
        || viewport->CanScrollVerticallyWithoutBar() != verticalWithoutBar
        || viewport->CanScrollHorizontallyWithoutBar() != horizontalWithoutBar)
        viewport->SetScrollBarsShown(showVertical, showHorizontal, verticalWithoutBar, horizontalWithoutBar);
    viewport->getVerticalScrollBar().setAutoHide(ZoomableBool("v-scrollbar-autohide", node, style, shared, true));
    viewport->getHorizontalScrollBar().setAutoHide(ZoomableBool("h-scrollbar-autohide", node, style, shared, true));
    SetScrollbarWidth(ZoomableInt("scrollbar-width", node, style, shared));
    adaptToChildrenHeight = ZoomableBool("adapt-to-children-height", node, style, shared, false);
    maxHeight = ZoomableInt("max-height", node, style, shared);
    adaptToChildrenWidth = ZoomableBool("adapt-to-children-width", node, style, shared, false);
    maxWidth = ZoomableInt("max-width", node, style, shared);
    const juce::Colour thumb = AColour::ReadColourAttributeOrDefault("scrollbar-color", node, style,
                                                                     juce::Colour(kZoomableThumbColour), shared);
    const juce::Colour background = AColour::ReadColourAttributeOrDefault(
        "scrollbar-bg-color", node, style, juce::Colour(kZoomableBackgroundColour), shared);
    ApplyBarColours(thumb, background);
    defaultScroll = {ZoomableInt("default-scroll-x", node, style, shared),
                     ZoomableInt("default-scroll-y", node, style, shared)};
    forceScrollToEnd = ZoomableBool("force-scroll-to-end", node, style, shared, forceScrollToEnd);
    resizeOnlyOnScaleChange =
        ZoomableBool("resize-comp-only-on-scale-factor-changed", node, style, shared, resizeOnlyOnScaleChange);
}

void ZoomableComponent::ApplyBarColours(juce::Colour thumb, juce::Colour background)
{
    for (juce::ScrollBar* bar : {&viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar()}) {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
        bar->setColour(juce::ScrollBar::backgroundColourId, background);
    }
}

SmartComponent* ZoomableComponent::GetAttached() const { return attached; }

void ZoomableComponent::UpdateAfterChildrenLoading()
{
    SmartComponent* child = FindChildByName(attachedName, false);
    if (child == nullptr)
        throw CException("ZoomableComponent " + GetComponentName() + " : undefined attached_comp " + attachedName,
                         "Vellmar::DuveZezorizIdo::ZoomableComponent::UpdateAfterChildrenLoading", __LINE__);
    // The index is taken before the removal, as afterwards the child has none. It gives the
    // viewport the child's old place in the z-order, so siblings that were in front stay in front.
    const int index = getIndexOfChildComponent(child);
    removeChildComponent(child);
    // False leaves ownership of the child where it was. The layout calls up to the assignment of
    // "attached" can already report a visible area, so the handlers have to cope with a null
    // "attached".
    viewport->setViewedComponent(child, false);
    viewport->setVisible(true);
    addChildComponent(viewport.get(), index);
    viewport->setBounds(getLocalBounds());
    attached = child;
    for (const char* name : {"h_zoom_in", "h_zoom_out"}) {
        // Both buttons are optional: a missing child or one of another type gives null and is
        // skipped. A button that is found goes in front of the viewport without taking the
        // keyboard focus, and its clicks arrive in onSmartComponentClicked.
        auto* button = dynamic_cast<Button*>(FindChildByName(name, false));
        if (button == nullptr)
            continue;
        button->toFront(false);
        SmartComponent::AddListener(button, this);
        (std::string(name) == "h_zoom_in" ? zoomInButton : zoomOutButton) = button;
    }
}

void ZoomableComponent::InitAfterAllGUILoaded()
{
    // JUCE limits the position to the content, so a default scroll beyond its end shows the end.
    if (viewport->getViewedComponent() != nullptr)
        viewport->setViewPosition(defaultScroll);
}

void ZoomableComponent::SetScrollbarWidth(int width)
{
    // The given width is in pixels at the current scale and is stored divided by it: 10 at scale 2
    // is kept as 5, so at scale 3 the bar becomes 15 wide. A scale of 0 cannot divide, and the
    // width is then stored as it is. A negative width gives a thickness of 0.
    viewport->setScrollBarThickness(width > 0 ? width : 0);
    const float scale = GetScale();
    scrollbarWidth = scale > 0.0f ? static_cast<double>(width) / scale : static_cast<double>(width);
}

int ZoomableComponent::GetScrollbarWidth() const { return SaturatedInt(scrollbarWidth * GetScale()); }

void ZoomableComponent::UpdateChildrenBounds()
{
    const float scale = GetScale();
    // Re-placing the attached component moves the view; the proportion it
    // had is what the view is restored to.
    const juce::Point<float> proportion = scrollProportion;
    // With resizeOnlyOnScaleChange the children are placed again only when the scale differs from
    // that of the last layout, so a size reached by zooming survives a layout at the same scale.
    if (!(resizeOnlyOnScaleChange && scale == lastScaleFactor))
        SmartComponent::UpdateChildrenBounds();
    lastScaleFactor = scale;
    scrollProportion = proportion;
    UpdateDrawableBounds();
    viewport->setBounds(getLocalBounds());
    // Held within int's range, as the bar width near its bound is once scaled.
    const int thickness = SaturatedInt(scale * scrollbarWidth);
    // JUCE re-lays out only when the thickness changes.
    viewport->setScrollBarThickness(thickness > 0 ? thickness : 0);
    // The width and height serve as proportions far above 1, which JUCE limits to the end of the
    // content: 200 times a span of 800 is well past it. Otherwise the stored proportion, which is
    // 0 or negative, is negated to give JUCE a value from 0 up.
    if (forceScrollToEnd)
        viewport->setViewPositionProportionately(getWidth(), getHeight());
    else
        viewport->setViewPositionProportionately(-scrollProportion.x, -scrollProportion.y);
    const int viewWidth = viewport->getWidth();
    const int viewHeight = viewport->getHeight();
    // A header on a side edge shortens the horizontal bar, one at the top or bottom the vertical
    // bar. With a left header 40 wide in a viewport of 200, the bar starts at 40 and is 160 long;
    // with a right one it starts at 0 and has the same length.
    for (ZoomableHeader* header : headers) {
        switch (header->fixedEdge) {
        case ZoomableHeader::kLeft:
            viewport->SetHorizontalBarPlacement(header->getWidth(), viewWidth - header->getWidth());
            break;
        case ZoomableHeader::kRight:
            viewport->SetHorizontalBarPlacement(0, viewWidth - header->getWidth());
            break;
        case ZoomableHeader::kTop:
            viewport->SetVerticalBarPlacement(header->getHeight(), viewHeight - header->getHeight());
            break;
        case ZoomableHeader::kBottom:
            viewport->SetVerticalBarPlacement(0, viewHeight - header->getHeight());
            break;
        default:
            break;
        }
    }
    // Stretching comes first because AdaptToAttachedSize reads the height that Stretch gives the
    // attached component.
    if ((stretchWidth || adaptToChildrenHeight) && attached != nullptr) {
        if (stretchWidth)
            Stretch(*attached);
        AdaptToAttachedSize();
    }
    // The base layout re-placed the headers as plain children: put them back
    // on their edges.
    for (ZoomableHeader* header : headers)
        header->VisibleAreaChanged(viewport->getViewArea());
}

// Fits the target to the zoomable's width and derives the height from its aspect. A target without
// height has no aspect and is left alone.
void ZoomableComponent::Stretch(SmartComponent& target)
{
    if (target.getHeight() <= 0)
        return;
    const double ratio = static_cast<double>(target.getWidth()) / target.getHeight();
    // The aspect is taken anew only if the target's ratio is not the one the last stretch left
    // behind, so rounding does not build up. A target of 400 by 100 has aspect 4; in a zoomable of
    // 200 by 52 the height 50 becomes 52, the ratio 200/52 is remembered, and the next stretch
    // still uses 4.
    if (lastAttachedRatio == -1.0 || lastAttachedRatio != ratio) {
        stretchAspect = ratio;
        lastAttachedRatio = ratio;
    }
    const bool bothBars = viewport->isVerticalScrollBarShown() && viewport->isHorizontalScrollBarShown();
    // A bar wider than the zoomable leaves the target no width, and a height
    // from an aspect near zero is held within int's range.
    const int w = std::max(0, getWidth() - (bothBars ? viewport->getVerticalScrollBar().getWidth() : 0));
    int h = stretchAspect > 0.0 ? SaturatedInt(w / stretchAspect) : getHeight();
    // A difference of up to 2 pixels is closed, as it would otherwise leave a tiny scroll range or
    // a thin gap.
    if (std::abs(h - getHeight()) <= 2)
        h = getHeight();
    target.setSize(w, h);
    if (forceScrollToEnd)
        viewport->setViewPositionProportionately(w, h);
    if (target.getHeight() > 0)
        lastAttachedRatio = static_cast<double>(target.getWidth()) / target.getHeight();
}

void ZoomableComponent::AdaptToAttachedSize()
{
    if (attached == nullptr)
        return;
    const float scale = GetScale();
    auto* parent = findParentComponentOfClass<SmartComponent>();
    // Create refuses both flags together, but the attribute setters can switch both on later; the
    // height then wins. The limit is scaled: a maxHeight of 300 at scale 1.5 allows 450, so an
    // attached height of 600 gives 450 and one of 200 gives 200.
    if (adaptToChildrenHeight) {
        const int h = std::min(attached->getHeight(), SaturatedInt(static_cast<double>(scale) * maxHeight));
        // Ends here when the size already fits, so repeated calls from layout, visibility and
        // resize events do not set the bounds again.
        if (h == getHeight())
            return;
        if (parent != nullptr)
            parent->SetScaledRelativeBounds(this, static_cast<float>(getX()), static_cast<float>(getY()),
                                            static_cast<float>(getWidth()), static_cast<float>(h));
        setSize(getWidth(), h);
    } else if (adaptToChildrenWidth) {
        const int w = std::min(attached->getWidth(), SaturatedInt(static_cast<double>(scale) * maxWidth));
        if (w == getWidth())
            return;
        if (parent != nullptr)
            parent->SetScaledRelativeBounds(this, static_cast<float>(getX()), static_cast<float>(getY()),
                                            static_cast<float>(w), static_cast<float>(getHeight()));
        setSize(w, getHeight());
    }
}

void ZoomableComponent::setVisible(bool visible)
{
    SmartComponent::setVisible(visible);
    AdaptToAttachedSize();
}

void ZoomableComponent::OnScaleChanged()
{
    // The attached component only; the zoomable's own children are re-placed
    // by the layout.
    if (attached != nullptr)
        attached->OnScaleChanged();
    AdaptToAttachedSize();
}

void ZoomableComponent::NotifyShowingChanged(bool showing)
{
    // The base reaches the attached component too: it is still a listed child.
    SmartComponent::NotifyShowingChanged(showing);
    if (showing)
        AdaptToAttachedSize();
}

void ZoomableComponent::OnOpenGLContextCreated()
{
    SmartComponent::OnOpenGLContextCreated();
    if (attached != nullptr)
        attached->OnOpenGLContextCreated();
}

void ZoomableComponent::OnOpenGLContextClosing()
{
    SmartComponent::OnOpenGLContextClosing();
    if (attached != nullptr)
        attached->OnOpenGLContextClosing();
}

void ZoomableComponent::RenderOpenGL(juce::Point<int> origin)
{
    RenderContext* context = GetRenderContext();
    if (context == nullptr || context->openGL == nullptr || context->openGL->root == nullptr)
        return;
    OpenGLRenderState& state = *context->openGL;
    const int rootHeight = state.root->getHeight();
    // OpenGL counts y from the bottom, so the rectangle is flipped within the root: in a root 600
    // high, a zoomable 200 high at y 100 starts 300 above the bottom. The early return above comes
    // before the push, which keeps push and pop in pairs.
    state.PushClipRectangle(
        juce::Rectangle<int>(origin.x, rootHeight - origin.y - getHeight(), getWidth(), getHeight()).toFloat());
    // The attached component lies inside the viewport and is not among the zoomable's JUCE
    // children, so the loop below misses it. Its origin is converted through the viewport and so
    // includes the scroll position. It is drawn first, leaving headers and buttons on top.
    if (attached != nullptr && attached->isVisible())
        attached->RenderOpenGL(origin + getLocalPoint(attached, juce::Point<int>()));
    for (juce::Component* child : getChildren())
        if (auto* widget = dynamic_cast<SmartComponent*>(child); widget != nullptr && widget->isVisible())
            widget->RenderOpenGL(origin + widget->getPosition());
    state.PopClipRectangle();
}

void ZoomableComponent::ScrollBy(int axis, int delta)
{
    if (attached == nullptr)
        return;
    juce::Point<int> position = attached->getPosition();
    // Axis 0 is vertical, any other value horizontal. A negative delta shows later content, and
    // the limits keep the content's edges from entering the view: with a zoomable 200 high,
    // content 500 high at -250 and a delta of -100, the result is -300 and not -350.
    if (axis == 0) {
        const int y = std::min(position.y + delta, 0);
        position.y = std::max(y, getHeight() - attached->getHeight());
    } else {
        const int x = std::min(position.x + delta, 0);
        position.x = std::max(x, getWidth() - attached->getWidth());
    }
    attached->setTopLeftPosition(position);
    VisibleAreaChanged(viewport->getViewArea());
}

void ZoomableComponent::AutoScroll(int x, int y, int border, int speed)
{
    if (!viewport)
        return;
    // The arguments are in the content's coordinates while JUCE expects a point relative to the
    // viewport: x 450 with the view at 400 becomes 50.
    const juce::Point<int> view = viewport->getViewPosition();
    viewport->autoScroll(x - view.x, y - view.y, border, speed);
}

void ZoomableComponent::ScrollToProportion(double x, double y)
{
    viewport->setViewPositionProportionately(std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0));
}

namespace {

// Zoomed positions and sizes stay within this many pixels of 0: a long zoom
// drag multiplies the size step after step, and the cast to int of a value
// beyond its range is undefined (2^24, exact in float).
constexpr float kMaxZoomedPixels = 16777216.0f;

int ZoomedPixels(float value)
{
    // Checked first because std::clamp hands a NaN back unchanged, and casting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kMaxZoomedPixels, kMaxZoomedPixels));
}

} // namespace

// Scales the attached component along one axis, 1 for the width and any other value for the
// height, keeping the content under the anchor in place. With x -100, width 400, anchor 50 and
// factor 1.1, the anchor is 150 into the content; x moves by 15 to -115, the width becomes 440,
// and 165 into the content is again at 50. The size never drops below the zoomable's own.
void ZoomableComponent::ZoomAt(int axis, float factor, juce::Point<int> anchor)
{
    if (attached == nullptr)
        return;
    juce::Rectangle<int> bounds = attached->getBounds();
    if (axis == 1) {
        const int x = bounds.getX() - ZoomedPixels(static_cast<float>(anchor.x - bounds.getX()) * (factor - 1.0f));
        const int width = std::max(ZoomedPixels(static_cast<float>(bounds.getWidth()) * factor), getWidth());
        bounds = {x, bounds.getY(), width, bounds.getHeight()};
    } else {
        const int y = bounds.getY() - ZoomedPixels(static_cast<float>(anchor.y - bounds.getY()) * (factor - 1.0f));
        const int height = std::max(ZoomedPixels(static_cast<float>(bounds.getHeight()) * factor), getHeight());
        bounds = {bounds.getX(), y, bounds.getWidth(), height};
    }
    attached->setBounds(bounds);
}

void ZoomableComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // The null check matters because a zoom button that was not found is null too and would match
    // a null component.
    if (component == nullptr || (component != zoomInButton && component != zoomOutButton))
        return;
    // The two factors do not cancel out: a width of 1000 goes to 1100 and then to 990, if the
    // zoomable is no wider than that.
    const float factor = component == zoomInButton ? 1.1f : 0.9f;
    ZoomAt(1, factor, e.getMouseDownPosition().roundToInt());
}

void ZoomableComponent::onSmartComponentResized(SmartComponent*) { AdaptToAttachedSize(); }

// Tells presses on the zoomable, the viewport, the attached component or its direct parent inside
// the viewport from presses on widgets nested deeper. The mouse listener hears both kinds, and
// dragging a nested control must not scroll or zoom the content.
bool ZoomableComponent::IsOwnGesture(const juce::MouseEvent& e) const
{
    const juce::Component* origin = e.originalComponent;
    if (origin == this || origin == viewport.get())
        return true;
    if (attached == nullptr)
        return false;
    return origin == attached || origin == attached->getParentComponent();
}

void ZoomableComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!IsOwnGesture(e))
        return;
    const float desktopScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    // The pointer returns to this place when a zoom drag ends. It is stored without the desktop
    // scale, and mouseUp multiplies the scale in again.
    savedMouseScreenPosition = e.source.getScreenPosition() / desktopScale;
    lastDragScreenPosition = e.getScreenPosition();
    // Without button combinations any drag zooms; with them Ctrl has to be down at the press.
    // Unbounded movement lets the drag go on past the edge of the screen. The source is copied
    // because the event's own is const; the copy controls the same pointer.
    if (zooming && (!buttonCombos || e.mods.isCtrlDown())) {
        juce::MouseInputSource source = e.source;
        source.enableUnboundedMouseMovement(true, false);
        zoomDragActive = true;
    }
    // Events that come in through the viewport's mouse listener belong to another component. Only
    // those sent to the zoomable itself go to the base handler.
    if (e.eventComponent == this)
        SmartComponent::mouseDown(e);
}

void ZoomableComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!IsOwnGesture(e))
        return;
    const juce::Point<int> p = e.getScreenPosition();
    // The vertical movement since the last event drives the zoom of either axis. Each step
    // multiplies the size reached so far: 25 pixels down in a zoomable 200 high gives a factor of
    // 1.125 for the width. With combinations on, Shift zooms the height instead, measured against
    // the attached component's height. Both divisions are guarded against a height of 0.
    const int dy = p.y - lastDragScreenPosition.y;
    if (zoomDragActive && attached != nullptr) {
        if (buttonCombos && e.mods.isShiftDown()) {
            if (attached->getHeight() > 0)
                ZoomAt(0, 1.0f + static_cast<float>(dy) / static_cast<float>(attached->getHeight()),
                           e.getMouseDownPosition().roundToInt());
        } else if (getHeight() > 0) {
            ZoomAt(1, 1.0f + static_cast<float>(dy) / static_cast<float>(getHeight()),
                       e.getMouseDownPosition().roundToInt());
        }
    }
    // With combinations on, a zoom drag does not scroll. With them off, one drag does both: up and
    // down zooms, sideways scrolls. The content follows the pointer, so moving from 300 to 310
    // takes a view at 400 to 390; y stays as it is.
    if (scrollXOnDrag && (!buttonCombos || !zoomDragActive) && !e.mods.isShiftDown()) {
        const juce::Point<int> view = viewport->getViewPosition();
        viewport->setViewPosition(view.x + lastDragScreenPosition.x - p.x, view.y);
    }
    lastDragScreenPosition = p;
    if (e.eventComponent == this)
        SmartComponent::mouseDrag(e);
}

void ZoomableComponent::mouseUp(const juce::MouseEvent& e)
{
    // An active zoom drag is finished even if the event no longer counts as the zoomable's own,
    // since the pointer would otherwise stay in unbounded movement.
    if (!IsOwnGesture(e) && !zoomDragActive)
        return;
    if (zoomDragActive) {
        juce::MouseInputSource source = e.source;
        source.enableUnboundedMouseMovement(false, false);
        const float desktopScale = juce::Desktop::getInstance().getGlobalScaleFactor();
        source.setScreenPosition(savedMouseScreenPosition * desktopScale);
        zoomDragActive = false;
    }
    stopTimer(kAutoScrollTimer);
    if (e.eventComponent == this)
        SmartComponent::mouseUp(e);
}

void ZoomableComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!IsOwnGesture(e))
        return;
    // Undoes the zoom: the attached component gets exactly the zoomable's size at 0, 0, which
    // leaves nothing to scroll.
    if (e.mods.isCtrlDown() && zooming && attached != nullptr)
        attached->setBounds(0, 0, getWidth(), getHeight());
    if (e.eventComponent == this)
        SmartComponent::mouseDoubleClick(e);
}

// A child dragged into the top or bottom 10 pixels arms the automatic scroll, which waits 500 ms
// before its first step. A y between those bands ends it.
void ZoomableComponent::OnChildDraggedY(int y)
{
    if (y < 10 && autoScrollDirection == 0) {
        autoScrollDirection = -10;
        startTimer(kAutoScrollTimer, 500);
    } else if (y > getHeight() - 10) {
        if (autoScrollDirection == 0) {
            autoScrollDirection = 10;
            startTimer(kAutoScrollTimer, 500);
        } else {
            autoScrollDirection = 0;
            stopTimer(kAutoScrollTimer);
        }
    } else if (autoScrollDirection != 0) {
        autoScrollDirection = 0;
        stopTimer(kAutoScrollTimer);
    }
}

void ZoomableComponent::timerCallback(int timerId)
{
    if (timerId == kScrollingTimer) {
        // Reached 500 ms after the last change of the visible area, as each change restarts the
        // timer. The 0 is sent once, then the timer stops.
        if (isScrolling) {
            isScrollingSignal(0);
            isScrolling = false;
            stopTimer(kScrollingTimer);
        }
        return;
    }
    if (timerId == kAutoScrollTimer) {
        // Stopped and started again to change the interval: the first step comes after the 500 ms
        // wait, later ones every 20 ms, each 10 pixels. Once the view does not move any more, at
        // an end of the content, the timer stays stopped.
        stopTimer(kAutoScrollTimer);
        const juce::Point<int> before = viewport->getViewPosition();
        viewport->setViewPosition(before.x, before.y + autoScrollDirection);
        if (viewport->getViewPosition() != before)
            startTimer(kAutoScrollTimer, 20);
    }
}

void ZoomableComponent::VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea)
{
    if (newVisibleArea.getWidth() == getWidth() && newVisibleArea.getHeight() == getHeight())
        return;
    if (attached != nullptr) {
        // An axis whose content is not larger than the viewport keeps 0.
        const int spanX = attached->getWidth() - viewport->getWidth();
        const int spanY = attached->getHeight() - viewport->getHeight();
        // Content 1000 wide in a viewport of 200 has a span of 800; scrolled by 400 it lies at x
        // -400, which gives -0.5. The value is at most 0 while the content starts at or left of
        // the edge, and UpdateChildrenBounds negates it.
        scrollProportion.x = spanX > 0 ? static_cast<float>(attached->getX()) / static_cast<float>(spanX) : 0.0f;
        scrollProportion.y = spanY > 0 ? static_cast<float>(attached->getY()) / static_cast<float>(spanY) : 0.0f;
    }
    startTimer(kScrollingTimer, 500);
    isScrollingSignal(1);
    isScrolling = true;
}

} // namespace Vellmar::DuveZezorizIdo
