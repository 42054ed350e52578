/*
 * Reads a draggable bar's settings from XML, turns a parameter value in 0..1 into rectangles for
 * the bar, the overlay and an optional selector child, and turns pointer positions back into
 * parameter steps. A drag does not move the bar itself: DragToValue writes to the controllers, and
 * the bar moves when UpdateViewFromModel reads the value back into position. UpdateGeometry sets
 * the extents that depend on the widget's size, then UpdatePosition, which needs those extents,
 * places everything along the drag axis. Mouse events on the selector come through the listener
 * methods and end in the same helpers.
 */
#include "duvezezorizido/src/widgets/pads/Cursor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Source name carried by both margin exceptions; the tests compare it together with the number
// passed beside it, so neither can change alone.
constexpr const char* kCursorAttributesSource = "Vellmar::DuveZezorizIdo::Cursor::SetAttributes";

// The casts are unchecked, so the holder has to be a Cursor; this holds as long as the table is
// used with cursors alone.
Cursor& CursorOf(AttributesHolder& holder) { return static_cast<Cursor&>(static_cast<SmartComponent&>(holder)); }

// Builds the get/set pair for a member that affects layout. The pointer to member is captured by
// value, so one template serves the float and the bool attributes.
template <typename T>
AttributeEntry CursorMemberEntry(int32_t kind, AttributeValue defaultValue, T Cursor::*member)
{
    return WidgetAttributeEntry<Cursor>(
        kind, std::move(defaultValue), [member](const Cursor& c) { return AttributeValue(c.*member); },
        [member](Cursor& c, const AttributeValue& value) {
            c.*member = static_cast<T>(value);
            // Margins, thickness and the flags feed the cached rectangles, so these are recomputed
            // before the repaint; a repaint alone would draw the old bounds.
            c.UpdateChildrenBounds();
            c.repaint();
        });
}

void DeclareCursorDecimal(AttributesDescription& description, const std::string& name, float defaultValue,
                          float Cursor::*member)
{
    DeclareWidgetAttribute(description, name, CursorMemberEntry(kAttributeDouble, defaultValue, member),
                           XmlForm::kDecimal, std::nullopt, [name, member](AttributesHolder& holder, XmlAttributeReader& read) {
                               Cursor& cursor = CursorOf(holder);
                               // Reading from XML assigns the member without any layout, because
                               // UpdateAfterChildrenLoading computes the geometry once the whole
                               // element is loaded. The current value is handed in too, and a
                               // cursor without the attribute keeps its default.
                               cursor.*member = read.Decimal(name, cursor.*member);
                           });
}

void DeclareCursorFlag(AttributesDescription& description, const std::string& name, bool defaultValue,
                       bool Cursor::*member)
{
    DeclareWidgetAttribute(description, name, CursorMemberEntry(kAttributeBool, defaultValue, member),
                           XmlForm::kConstantBool, std::nullopt, [name, member](AttributesHolder& holder, XmlAttributeReader& read) {
                               Cursor& cursor = CursorOf(holder);
                               cursor.*member = read.ConstantBool(name, cursor.*member);
                           });
}

void DeclareCursorColour(AttributesDescription& description, const std::string& name, uint32_t defaultValue,
                         uint32_t Cursor::*member)
{
    DeclareWidgetAttribute(
        description, name,
        WidgetAttributeEntry<Cursor>(
            kAttributeColour, AttributeValue(juce::Colour(defaultValue)),
            [member](const Cursor& c) { return AttributeValue(juce::Colour(c.*member)); },
            [member](Cursor& c, const AttributeValue& value) {
                // Colours are stored as plain ARGB integers and converted to juce::Colour at the
                // edges. No rectangle depends on them, so a repaint is enough here.
                c.*member = static_cast<juce::Colour>(value).getARGB();
                c.repaint();
            }),
        XmlForm::kText, std::nullopt, [name, member](AttributesHolder& holder, XmlAttributeReader& read) {
            // When the attribute is absent the member is left untouched and keeps its initial
            // value.
            if (const xml_tools::Attribute* attribute = read.Find(name))
                CursorOf(holder).*member = AColour::ReadColourAttribute(attribute, read.shared).getARGB();
        });
}

// The defaults given here repeat the member initialisers in the class, so a changed default has to
// be changed in both places.
AttributesDescription BuildCursorDescription(const Cursor& any)
{
    AttributesDescription description = WidgetDescription(any, "cursor");
    DeclareCursorFlag(description, "horizontal", false, &Cursor::horizontal);
    DeclareCursorDecimal(description, "margin-top", 0.0f, &Cursor::marginTop);
    DeclareCursorDecimal(description, "margin-bottom", 0.0f, &Cursor::marginBottom);
    DeclareCursorDecimal(description, "margin-left", 0.0f, &Cursor::marginLeft);
    DeclareCursorDecimal(description, "margin-right", 0.0f, &Cursor::marginRight);
    DeclareCursorDecimal(description, "cursor-thickness", 5.0f, &Cursor::cursorThickness);
    DeclareCursorColour(description, "cursor-color", 0xFF000000u, &Cursor::cursorColour);
    DeclareCursorDecimal(description, "cursor-corner-size", 0.0f, &Cursor::cursorCornerSize);
    DeclareCursorFlag(description, "selector-hover-only", false, &Cursor::selectorHoverOnly);
    DeclareCursorFlag(description, "selector-clamp-to-edges", false, &Cursor::selectorClampToEdges);
    DeclareCursorColour(description, "upper-overlay-color", 0x00FFFFFFu, &Cursor::overlayColour);
    // The margins across the drag direction are refused.
    description.AddXmlStep(WidgetNamedStep("margins", [](AttributesHolder& holder, XmlAttributeReader&) {
        const Cursor& cursor = CursorOf(holder);
        // The comparison is strict: on a horizontal cursor margin-top="1" throws while
        // margin-top="0" passes. UsableLength ignores the margins of the other axis, so without
        // this check they would be dropped silently.
        if (cursor.horizontal && (cursor.marginTop > 0.0f || cursor.marginBottom > 0.0f))
            throw CException(cursor.GetComponentName()
                                 + ": you cannot use margin-top or margin-bottom attr if cursor drag direction is "
                                   "horizontal",
                             kCursorAttributesSource, 264);
        if (!cursor.horizontal && (cursor.marginLeft > 0.0f || cursor.marginRight > 0.0f))
            throw CException(cursor.GetComponentName()
                                 + ": you cannot use margin-left or margin-right attr if cursor drag direction is "
                                   "vertical",
                             kCursorAttributesSource, 269);
    }));
    return description;
}

} // namespace

Cursor::Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), ISmartComponentListener(name + "_Listener")
{
}

const AttributesDescription& Cursor::DescribeAttributes() const
{
    // Built once, from whichever cursor asks first, and then shared by all of them, so nothing in
    // the table may depend on the state of that first instance.
    static const AttributesDescription description = BuildCursorDescription(*this);
    return description;
}

std::unique_ptr<Cursor> Cursor::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    // The generator and parameter id are read first because the constructor needs them. If reading
    // the attributes throws later, the unique_ptr destroys the partly set up cursor.
    const ParametersAttributes parameters(node, name, shared, "param");
    auto cursor = std::make_unique<Cursor>(name, parameters.generator, parameters.paramId);
    cursor->SetCursorAttributes(node, shared.GetStyleNode(node), shared);
    return cursor;
}

void Cursor::SetCursorAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, styleNode, shared);
    DescribeAttributes().ReadXml(*this, read, kWidgetOwnSteps);
}

void Cursor::UpdateAfterChildrenLoading()
{
    // The selector is a child, so it can be looked up no earlier than this. Its name comes from
    // the widget's own: "Pick" looks for "Pick_CursorSelector". A null result is normal and is
    // checked wherever the selector is used.
    selector = FindChildByName(GetComponentName() + "_CursorSelector", false);
    if (selector != nullptr) {
        AddListener(selector, this);
        if (selectorHoverOnly)
            selector->setVisible(false);
    }
    // Runs even without a selector, since it gives the bar and the overlay their first bounds from
    // the attributes just read.
    UpdateGeometry();
}

void Cursor::UpdateChildrenBounds()
{
    // The base class goes first so that the selector ends up where UpdatePosition puts it,
    // whatever the base call did to the children.
    SmartComponent::UpdateChildrenBounds();
    UpdateGeometry();
}

// Length of the track in pixels along the drag axis, without its margins. At scale 1, a vertical
// cursor 110 high with margin-top 10 has 100.
float Cursor::UsableLength() const
{
    const float scale = GetScale();
    return horizontal ? static_cast<float>(getWidth()) - scale * (marginLeft + marginRight)
                      : static_cast<float>(getHeight()) - scale * (marginTop + marginBottom);
}

void Cursor::UpdateGeometry()
{
    const float scale = GetScale();
    const float thickness = scale * cursorThickness;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    if (horizontal) {
        cursorBounds.setSize(thickness, height);
        overlayBounds.setHeight(height);
    } else {
        cursorBounds.setSize(width, thickness);
        overlayBounds.setWidth(width);
    }
    // Has to come last: the bar is centred by subtracting half of the extent set above.
    UpdatePosition();
}

void Cursor::UpdatePosition()
{
    const float scale = GetScale();
    const float usable = UsableLength();
    // With clamping on, keeps an item of the given extent whole between start and end: a 20 pixel
    // selector on a track from 0 to 100 has its centre held in 10..90. The inner max keeps the
    // upper limit from falling below the lower one, which std::clamp requires, when the item is
    // longer than the track; it then starts at the track's start.
    const auto clampCentre = [this](float centre, float start, float end, float extent) {
        return selectorClampToEdges ? std::clamp(centre, start + extent / 2.0f, std::max(start + extent / 2.0f, end - extent / 2.0f))
                                    : centre;
    };
    if (horizontal) {
        const float start = scale * marginLeft;
        const float centre = usable * position + start;
        const float end = static_cast<float>(getWidth()) - scale * marginRight;
        // The overlay starts at the unclamped centre, so it shows the true value even when the bar
        // is held back from the edge. Taking the smaller of centre and end keeps its width from
        // going negative.
        overlayBounds.setX(std::min(centre, end));
        overlayBounds.setWidth(end - overlayBounds.getX());
        const float barCentre = clampCentre(centre, start, end, cursorBounds.getWidth());
        cursorBounds.setX(barCentre - cursorBounds.getWidth() / 2.0f);
        if (selector != nullptr) {
            const auto extent = static_cast<float>(selector->getWidth());
            const float x = clampCentre(centre, start, end, extent);
            // Only the drag axis is moved; the selector keeps its own centre on the other one. The
            // bar stays in floats while the selector is rounded to whole pixels.
            selector->setCentrePosition(juce::roundToInt(x), selector->getBounds().getCentreY());
        }
    } else {
        const float start = scale * marginTop;
        // The value is inverted because y grows downwards and 1 belongs at the top. With 100
        // usable pixels and a start of 10, position 0.75 gives 100 * 0.25 + 10 = 35.
        const float centre = usable * (1.0f - position) + start;
        const float end = static_cast<float>(getHeight()) - scale * marginBottom;
        overlayBounds.setY(std::min(centre, end));
        overlayBounds.setHeight(end - overlayBounds.getY());
        const float barCentre = clampCentre(centre, start, end, cursorBounds.getHeight());
        cursorBounds.setY(barCentre - cursorBounds.getHeight() / 2.0f);
        if (selector != nullptr) {
            const auto extent = static_cast<float>(selector->getHeight());
            const float y = clampCentre(centre, start, end, extent);
            selector->setCentrePosition(selector->getBounds().getCentreX(), juce::roundToInt(y));
        }
    }
}

void Cursor::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        // The clamp comes before the comparison, so a model value moving from 1 to 2 counts as no
        // change and causes no repaint.
        const float value = std::clamp(GetParameterController(-1).GetValue(), 0.0f, 1.0f);
        if (value == position)
            return;
        position = value;
        UpdatePosition();
        repaint();
    });
}

void Cursor::PaintDrawables(juce::Graphics& g)
{
    // The overlay is painted first because it begins at the bar's centre and would otherwise cover
    // half of the bar.
    g.setColour(juce::Colour(overlayColour));
    g.fillRect(overlayBounds);
    g.setColour(juce::Colour(cursorColour));
    if (cursorCornerSize > 0.0f)
        g.fillRoundedRectangle(cursorBounds, GetScale() * cursorCornerSize);
    else
        g.fillRect(cursorBounds);
}

bool Cursor::hitTest(int x, int y)
{
    const juce::Point<float> point(static_cast<float>(x), static_cast<float>(y));
    // Selector bounds are in this widget's coordinates, so they compare directly with the point.
    // Visibility is not checked: a hidden selector's area still counts, which lets hovering there
    // reveal it. Elsewhere on the track the widget takes no mouse events.
    if (selector != nullptr && !selector->getBounds().isEmpty() && !cursorBounds.isEmpty())
        return cursorBounds.contains(point) || selector->getBounds().toFloat().contains(point);
    return cursorBounds.contains(point);
}

void Cursor::DragToValue(juce::Point<float> at)
{
    // An unbound cursor has no steps to drag to.
    if (!HasController())
        return;
    // n values have n - 1 gaps between them; a single value leaves zero, which must not reach the
    // divisions below.
    const int32_t steps = GetParamNbValues(-1) - 1;
    if (steps <= 0)
        return;
    const float scale = GetScale();
    const float usable = UsableLength();
    const float stepLength = usable / static_cast<float>(steps);
    // Distance from the value 0 end, in steps. For the vertical case with 100 usable pixels,
    // margin-top 10 and 4 steps, y = 35 gives (100 + 10 - 35) / 25 = 3, the inverse of
    // UpdatePosition.
    const float fromStart = horizontal ? (at.x - scale * marginLeft) / stepLength
                                       : (usable + scale * marginTop - at.y) / stepLength;
    // Rounding picks the nearest step, and the clamp handles points beyond the track, which are
    // common because the pointer is unbounded during a drag.
    const auto step = std::clamp(static_cast<int32_t>(std::lround(fromStart)), 0, steps);
    const float value = static_cast<float>(step) / static_cast<float>(steps);
    DeclarativeUI::IParameterController& main = GetParameterController(-1);
    // Many drag events fall within one step; leaving here keeps them from opening empty edit
    // gestures.
    if (value == main.GetValue())
        return;
    // The gesture is opened and closed on the main controller, while the value goes to every entry
    // that has a controller.
    main.BeginEdit();
    for (ParamEntry& entry : GetEntries())
        if (entry.controller)
            entry.controller->SetValue(value, true);
    main.EndEdit();
}

void Cursor::SetDragCursor(juce::Component& component)
{
    component.setMouseCursor(horizontal ? juce::MouseCursor::LeftRightResizeCursor
                                        : juce::MouseCursor::UpDownResizeCursor);
}

void Cursor::HideSelectorUnlessHovered(const juce::MouseEvent& e)
{
    if (!selectorHoverOnly || selector == nullptr)
        return;
    // The event may come from the selector, so its position is converted first. Moving from the
    // bar onto the selector also sends an exit, and the hit test keeps the selector shown in that
    // case.
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    if (!hitTest(at.x, at.y))
        selector->setVisible(false);
}

void Cursor::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    SetDragCursor(*this);
    if (selectorHoverOnly && selector != nullptr)
        selector->setVisible(true);
}

void Cursor::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    HideSelectorUnlessHovered(e);
}

void Cursor::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    juce::MouseInputSource source = e.source;
    // Lets the drag continue when the pointer would otherwise stop at the screen edge. EndDrag
    // later puts the pointer back near the bar.
    source.enableUnboundedMouseMovement(true);
}

void Cursor::mouseDrag(const juce::MouseEvent& e)
{
    DragToValue(e.getEventRelativeTo(this).position);
    SmartComponent::mouseDrag(e);
}

// Places the pointer on the bar along the drag axis and leaves it at the release coordinate on the
// other axis, so it rests on the step that was chosen.
void Cursor::EndDrag(const juce::MouseEvent& e)
{
    const juce::Point<int> screen = e.getScreenPosition();
    const juce::Point<int> bar = localPointToGlobal(cursorBounds.getCentre().toInt());
    RestoreMousePosition(e, horizontal ? juce::Point<int>(bar.x, screen.y) : juce::Point<int>(screen.x, bar.y));
}

void Cursor::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    EndDrag(e);
}

void Cursor::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    // The null test matters because a null widget would equal a missing selector and then be
    // dereferenced.
    if (widget == selector && selector != nullptr)
        SetDragCursor(*selector);
}

void Cursor::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget != selector || selector == nullptr)
        return;
    selector->setMouseCursor(juce::MouseCursor::NormalCursor);
    HideSelectorUnlessHovered(e);
}

void Cursor::onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget != selector)
        return;
    juce::MouseInputSource source = e.source;
    source.enableUnboundedMouseMovement(true);
}

void Cursor::onSmartComponentMouseUp(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget == selector)
        EndDrag(e);
}

void Cursor::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e)
{
    // The event's own coordinates belong to the selector, which moves during the drag; converting
    // them to this widget gives DragToValue a fixed frame.
    if (widget == selector)
        DragToValue(e.getEventRelativeTo(this).position);
}

} // namespace Vellmar::DuveZezorizIdo
