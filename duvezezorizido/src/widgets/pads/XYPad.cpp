/*
 * Turns mouse positions over the pad into two parameter values and places a child component, the
 * pin, where those values say. MoveTo writes the values and UpdatePinPosition reads them back, so
 * drags and outside parameter changes end in the same placement. The pin is looked up once the
 * children have loaded; until then the pointer is null and the methods that use it allow for that.
 * An optional lock parameter and the forceLock flag decide whether the pin stays visible after a
 * release. The pad tracks hovering on the pin's behalf, since the pin takes no clicks itself.
 */
#include "duvezezorizido/src/widgets/pads/XYPad.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/BoundController.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
const std::vector<std::string> kRoleNames = {"XYPad X", "XYPad Y", "XYPad Lock"};

// clamp(numerator / room, 0, 1); no room, or a result that is not a number, gives 0.
float Fraction(float numerator, float room)
{
    // A pin as large as the pad leaves no room and a larger one leaves negative room, where
    // dividing would give infinity or a reversed sign.
    if (room <= 0.0f)
        return 0.0f;
    const float value = numerator / room;
    // std::clamp hands a NaN through, because its comparisons are all false, so NaN is caught
    // first.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// An empty event of the main mouse source on the component, at its origin.
juce::MouseEvent EmptyEventOn(juce::Component& component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, {}, now, 0, false);
}
} // namespace

XYPad::XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, kRoleNames, paramIds, titles)
{
    RegisterSlot<void(int)>("ForceLock", [this](int value) { SetForceLock(value != 0); });
    // Opening is unconditional, while closing goes through ClosePin and so leaves a locked pin
    // visible.
    RegisterSlot<void(int)>("OpenOrClosePin", [this](int value) {
        if (value == 0)
            ClosePin();
        else if (pin)
            pin->setVisible(true);
    });
}

XYPad::~XYPad() = default;

std::unique_ptr<XYPad> XYPad::Create(const xml_tools::Node* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    static constexpr const char* kWhere = "Vellmar::DuveZezorizIdo::XYPad::Create";
    const ParametersAttributes parameters(node, name, shared, "param");
    // UpdateViewFromModel indexes the X and Y entries of paramList without checking its size, so
    // creation stops here when fewer than two ids are given. A third id, the lock, is optional.
    if (parameters.paramIds.size() < 2)
        throw CException("XYPad " + name + ": needs to have at least X and Y params.", kWhere, __LINE__);
    auto pad = std::make_unique<XYPad>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                       parameters.paramTitles);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The pin isn't known yet at this point, so SetForceLock only stores its flag;
    // UpdateAfterChildrenLoading applies it later.
    pad->DescribeAttributes().ReadXml(*pad, read, kWidgetOwnSteps);
    MidiAssignable::Init(*pad, shared.midiAssignments, pad.get());
    return pad;
}

void XYPad::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    // Comes after the base class has painted, so the fill lies over the pad's own drawing.
    if (PaintLearnOverlayOf(g, -1))
        g.fillRect(getLocalBounds());
}

void XYPad::UpdateAfterChildrenLoading()
{
    const std::string pinName = GetComponentName() + " Pin";
    // The names are derived from the pad's: a pad called "A" needs a child "A Pin", and may have
    // "A Pin Hover" within that.
    pin = FindChildByName(pinName, false);
    if (pin == nullptr)
        throw CException("XYPad " + GetComponentName() + ": needs to have a Pin smartcomponent called \"" + pinName
                             + "\" inside it.",
                         "Vellmar::DuveZezorizIdo::XYPad::UpdateAfterChildrenLoading", __LINE__);
    pinHover = pin->FindChildByName(pinName + " Hover", true);
    // A missing overlay is only logged, as SetHover works without one.
    if (pinHover == nullptr)
        CLog::Log("gui", 3, "XYPad " + GetComponentName()
                                + " has no hovered pin overlay, if you want to add one, put a smartcomponent called \""
                                + pinName + " Hover\"");
    // Lets mouse events over the pin and its children reach the pad, whose handlers do the hit
    // testing and dragging.
    pin->setInterceptsMouseClicks(false, false);
    // Without the force lock the pin starts hidden, until a press, a slot or the lock parameter
    // shows it.
    if (!forceLock)
        pin->setVisible(false);
    UpdatePinPosition();
}

void XYPad::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Must follow the base call: the position depends on the sizes of both pad and pin.
    UpdatePinPosition();
}

DeclarativeUI::IParameterController* XYPad::RoleController(Role role) const
{
    // A role beyond the end of the list looks up -1, so a pad without a lock entry never reads
    // past paramList.
    return FindBoundController(*this, paramList.size() > static_cast<size_t>(role) ? paramList[role] : -1);
}

float XYPad::ReadRole(Role role, float fallback)
{
    const DeclarativeUI::IParameterController* controller = RoleController(role);
    return controller ? controller->GetValue() : fallback;
}

// Any value other than exactly 0 counts as locked; without a lock controller the fallback 0 means
// unlocked.
bool XYPad::IsLocked() { return ReadRole(kLock, 0.0f) != 0.0f; }

void XYPad::UpdateViewFromModel(int32_t paramId)
{
    // Dropped before the comparisons, so -1 can't match an entry of paramList.
    if (paramId == -1)
        return;
    if (paramId == paramList[kX] || paramId == paramList[kY]) {
        UpdatePinPosition();
    } else if (HasLock() && paramId == paramList[kLock] && pin && !forceLock) {
        // The lock parameter has no say over visibility while forceLock is on.
        pin->setVisible(IsLocked());
    }
}

std::pair<int, int> XYPad::GetPopupPosition() const
{
    if (pin == nullptr)
        return SmartComponent::GetPopupPosition();
    const juce::Rectangle<int> bounds = pin->getBoundsInParent();
    // The right edge of the pin at half its height, in the pad's coordinates: a 20 x 20 pin at
    // (40, 60) gives (60, 70).
    return {pin->getX() + pin->getWidth(), bounds.getY() + bounds.getHeight() / 2};
}

// Treats the pointer as the pin's centre. With a 200 pixel pad and a 20 pixel pin, px 100 gives
// (100 - 10) / 180 = 0.5, and anything left of 10 gives 0. Y is flipped, so py 190 gives 0 and py
// 10 gives 1. Without a pin the outputs are left untouched.
void XYPad::ComputeXY(float px, float py, float& outX, float& outY) const
{
    if (pin == nullptr)
        return;
    const float pinWidth = static_cast<float>(pin->getWidth());
    const float pinHeight = static_cast<float>(pin->getHeight());
    outX = Fraction(px - pinWidth * 0.5f, static_cast<float>(getWidth()) - pinWidth);
    outY = 1.0f - Fraction(py - pinHeight * 0.5f, static_cast<float>(getHeight()) - pinHeight);
}

void XYPad::MoveTo(float px, float py)
{
    ComputeXY(px, py, x, y);
    if (DeclarativeUI::IParameterController* controller = RoleController(kX))
        controller->SetValue(x, false);
    if (DeclarativeUI::IParameterController* controller = RoleController(kY))
        controller->SetValue(y, false);
    // Runs after both writes because it reads both parameters again; placing the pin between them
    // would use the old Y.
    UpdatePinPosition();
}

void XYPad::UpdatePinPosition()
{
    if (pin == nullptr)
        return;
    x = ReadRole(kX, x);
    y = ReadRole(kY, y);
    const int roomX = getWidth() - pin->getWidth();
    const int roomY = getHeight() - pin->getHeight();
    const int left = static_cast<int>(static_cast<float>(roomX) * x);
    // Inverse of the Y flip in ComputeXY: for a 200 pixel pad and a 20 pixel pin, y = 1 gives top
    // 0 and y = 0 gives 180. The cast cuts the distance from the bottom, so y = 0.333 (59.94)
    // gives 200 - 59 - 20 = 121.
    const int top = getHeight() - static_cast<int>(static_cast<float>(roomY) * y) - pin->getHeight();
    pin->setTopLeftPosition(left, top);
}

bool XYPad::IsOverPin(juce::Point<int> point) const
{
    // Tests the bounds only, so a hidden pin can be hovered too.
    return pin != nullptr && pin->getBoundsInParent().contains(point);
}

void XYPad::SetHover(bool on)
{
    hover = on;
    if (pinHover)
        pinHover->setVisible(on);
    if (pin) {
        // The pin receives no mouse events of its own from the pad's area, so its enter and exit
        // handlers are called by hand.
        const juce::MouseEvent event = EmptyEventOn(*pin);
        if (on)
            pin->mouseEnter(event);
        else
            pin->mouseExit(event);
    }
    repaint();
}

void XYPad::ClosePin()
{
    // Hides only a pin whose lock parameter exists and is off. A pad without a lock parameter
    // keeps its pin open after the release.
    if (!forceLock && pin && HasLock() && !IsLocked())
        pin->setVisible(false);
}

void XYPad::SetForceLock(bool on)
{
    forceLock = on;
    if (pin == nullptr)
        return;
    // Turning the flag off falls back to the lock parameter, and a pad that has none keeps the pin
    // visible.
    pin->setVisible(on || !HasLock() || IsLocked());
}

// ---- Mouse

void XYPad::mouseMove(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseMove", [&] {
        const bool over = IsOverPin(e.getPosition());
        if (over == hover || pin == nullptr)
            return;
        SetHover(over);
        // SetHover has sent the pin an event at its origin; this one carries the pointer's real
        // position in the pin's coordinates. By now hover equals over.
        const juce::MouseEvent onPin = e.getEventRelativeTo(pin);
        if (hover)
            pin->mouseEnter(onPin);
        else
            pin->mouseExit(onPin);
    });
}

void XYPad::mouseEnter(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseEnter", [&] {
        const bool over = IsOverPin(e.getPosition());
        if (over != hover)
            SetHover(over);
        SmartComponent::mouseEnter(e);
    });
}

void XYPad::mouseExit(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseExit", [&] {
        // During a drag that began on the pin the highlight stays on outside the pad; mouseUp
        // settles it.
        if (hover && !dragFromPin)
            SetHover(false);
        SmartComponent::mouseExit(e);
    });
}

void XYPad::mouseDown(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseDown", [&] {
        if (pin)
            pin->setVisible(true);
        if (jumpToMouse)
            MoveTo(e.position.x, e.position.y);
        SmartComponent::mouseDown(e);
        // Tested only after a possible jump, which may have brought the pin under the pointer. The
        // result also decides whether this press holds the pin.
        const bool over = IsOverPin(e.getPosition());
        if (over != hover)
            SetHover(over);
        dragFromPin = over;
    });
}

void XYPad::mouseDrag(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseDrag", [&] {
        // With jumpToMouse off, only a drag that began on the pin moves it; a press elsewhere
        // leaves the values alone.
        if (jumpToMouse || dragFromPin)
            MoveTo(e.position.x, e.position.y);
        SmartComponent::mouseDrag(e);
    });
}

void XYPad::mouseUp(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseUp", [&] {
        ClosePin();
        SmartComponent::mouseUp(e);
        const bool over = IsOverPin(e.getPosition());
        if (over != hover)
            SetHover(over);
        dragFromPin = false;
    });
}

const AttributesDescription& XYPad::DescribeAttributes() const
{
    // Built once, by the first pad that asks, and shared by later ones. The accessors therefore
    // work on the pad passed to them and must not use the captured this.
    static const AttributesDescription description = [this] {
        using Holder = AttributesHolder;
        using Reader = XmlAttributeReader;
        AttributesDescription built = WidgetDescription(*this, "xypad");
        // An unchecked downcast in two steps, so this description may only be applied to an XYPad.
        // It is copied into the readers because they outlive this local.
        const auto padOf = [](Holder& holder) -> XYPad& { return static_cast<XYPad&>(static_cast<SmartComponent&>(holder)); };
        // A decimal integer, locked when absent.
        DeclareWidgetAttribute(
            built, "force-lock",
            WidgetAttributeEntry<XYPad>(
                kAttributeInt, 1, [](const XYPad& pad) { return AttributeValue(pad.forceLock ? 1 : 0); },
                [](XYPad& pad, const AttributeValue& value) { pad.SetForceLock(static_cast<int>(value) != 0); }),
            XmlForm::kInteger, AttributeValue(1), [padOf](Holder& holder, Reader& read) {
                XYPad& pad = padOf(holder);
                const xml_tools::Attribute* attribute = GetNodeAttribute("force-lock", read.node, read.style);
                if (attribute == nullptr) {
                    pad.SetForceLock(true);
                    return;
                }
                // Copied with its explicit length, so the parsing below doesn't depend on a
                // terminating zero.
                const std::string text(attribute->value(), attribute->value_size());
                int value = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                // The whole text must be consumed: "12px" stops at the p and is refused, as are an
                // empty text, a leading space or plus sign, and a number too large for int. "-1"
                // is accepted and locks.
                if (error != std::errc() || end != text.data() + text.size())
                    throw CException("XYPad " + pad.GetComponentName() + ": force-lock is not a decimal integer: " + text,
                                     "Vellmar::DuveZezorizIdo::XYPad::Create", __LINE__);
                pad.SetForceLock(value != 0);
            });
        // A strict boolean.
        DeclareWidgetAttribute(
            built, "jump-to-mouse",
            WidgetAttributeEntry<XYPad>(
                kAttributeBool, true, [](const XYPad& pad) { return AttributeValue(pad.jumpToMouse); },
                [](XYPad& pad, const AttributeValue& value) { pad.jumpToMouse = static_cast<bool>(value); }),
            XmlForm::kStrictBool, AttributeValue(true), [padOf](Holder& holder, Reader& read) {
                padOf(holder).jumpToMouse = GetNodeAttributeAsBool("jump-to-mouse", read.node, read.style, true);
            });
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
