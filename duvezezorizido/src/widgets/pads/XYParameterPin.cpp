/*
 * Keeps a marker's place in its parent and two normalized parameters in step. Parameter changes
 * and layout go through UpdatePosition, which turns values into pixels and either moves the pin at
 * once or starts a glide that the timer advances through GlideStep. Dragging goes the other way:
 * mouseDrag turns pixels into values, writes them, then calls UpdatePosition to place the pin from
 * what the parameters hold. The cached x and y stand in for a parameter that has no controller.
 */
#include "duvezezorizido/src/widgets/pads/XYParameterPin.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/BoundController.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace Vellmar::DuveZezorizIdo {

namespace {
// A steady clock never runs backwards, so a change of the system time cannot disturb a glide.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// clamp(offset / room, 0, 1); no room gives 0.
float Fraction(int offset, int room)
{
    // The room is zero or negative when the pin is as large as its parent or larger. Otherwise 45
    // of 180 gives 0.25, and an offset of -10 gives 0.
    if (room <= 0)
        return 0.0f;
    return std::clamp(static_cast<float>(offset) / static_cast<float>(room), 0.0f, 1.0f);
}
} // namespace

void XYParameterPinTimer::timerCallback() { pin.OnGlideTimer(); }

XYParameterPin::XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, {}, {}, {}),
      ISmartComponentListener(name + "_Listener")
{
    InitParameterControllers(paramIds);
    paramList = paramIds;
}

// The listener base leaves the widgets it still listens to (a parent being
// destroyed has let it go already).
XYParameterPin::~XYParameterPin() { timer.reset(); }

std::unique_ptr<XYParameterPin> XYParameterPin::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto pin = std::make_unique<XYParameterPin>(name, shared.parameterControllerGenerator, parameters.paramIds);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // Throws on a malformed time-ms; the unique_ptr then frees the half-configured pin.
    pin->DescribeAttributes().ReadXml(*pin, read, kWidgetOwnSteps);
    BindViewToParameters(*pin, *pin, parameters);
    return pin;
}

void XYParameterPin::SetGlideTimeMs(int milliseconds)
{
    // A glide that is not positive would never end: such a pin moves at once.
    glideTimeMs = std::max(0, milliseconds);
    // The timer is created on the first call, even for 0, and then reused. A pin whose glide time
    // is never set has none, hence the null checks elsewhere.
    if (!timer)
        timer = std::make_unique<XYParameterPinTimer>(*this);
}

void XYParameterPin::SetLimits(int minX, int maxX, int minY, int maxY)
{
    // Pixels in the parent's coordinates. Only mouseDrag applies them; a position computed from
    // the parameters is not held to them.
    limits[0] = minX;
    limits[1] = maxX;
    limits[2] = minY;
    limits[3] = maxY;
}

void XYParameterPin::FindParent() { parent = dynamic_cast<SmartComponent*>(getParentComponent()); }

void XYParameterPin::InitAfterAllGUILoaded()
{
    FindParent();
    // The flag keeps a repeated call from registering twice. resetFromParent is consulted only
    // here, so it has to be set before this call to take effect.
    if (parent && resetFromParent && !listening) {
        SmartComponent::AddListener(parent, this);
        listening = true;
    }
}

DeclarativeUI::IParameterController* XYParameterPin::ControllerAt(size_t index) const
{
    // An index past the list becomes -1, the id that stands for no parameter; callers must expect
    // null.
    return FindBoundController(*this, index < paramList.size() ? paramList[index] : -1);
}

float XYParameterPin::ReadParam(size_t index, float fallback)
{
    const DeclarativeUI::IParameterController* controller = ControllerAt(index);
    return controller ? controller->GetValue() : fallback;
}

void XYParameterPin::WriteParam(size_t index, float value)
{
    if (DeclarativeUI::IParameterController* controller = ControllerAt(index))
        controller->SetValue(value, false);
}

// The id is ignored, since a change of either parameter recomputes both axes. This is the only
// caller that asks for a glide.
void XYParameterPin::UpdateViewFromModel(int32_t) { UpdatePosition(true); }

void XYParameterPin::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdatePosition(false);
}

void XYParameterPin::parentSizeChanged() { UpdatePosition(false); }

void XYParameterPin::UpdatePosition(bool animate)
{
    if (parent == nullptr)
        FindParent();
    x = ReadParam(0, x);
    y = ReadParam(1, y);
    juce::Point<int> target;
    if (parent) {
        const int parentHeight = parent->getHeight();
        // Y counts upwards while pixels count downwards. With a 200 x 100 parent, a 20 x 20 pin, x
        // = 0.25 and y = 0.75, left is 180 * 0.25 = 45 and top is 100 - 60 - 20 = 20.
        target = {static_cast<int>(static_cast<float>(parent->getWidth() - getWidth()) * x),
                  parentHeight - static_cast<int>(static_cast<float>(parentHeight - getHeight()) * y) - getHeight()};
    }
    // The first placement is immediate even with a glide time; otherwise the pin would slide in
    // from wherever it was created.
    if (glideTimeMs <= 0 || !animate || !placedOnce || target == getPosition()) {
        placedOnce = true;
        glideTarget = target;
        setTopLeftPosition(target);
        return;
    }
    // A change during a glide starts a new one from the place reached so far, with the full glide
    // time again.
    glideStart = getPosition();
    glideTarget = target;
    glideStartNs = NowNs();
    if (timer)
        timer->startTimer(kGlidePeriodMs);
}

void XYParameterPin::GlideStep(int64_t elapsedMs)
{
    // Progress follows elapsed time, not the number of ticks, so a late tick skips ahead instead
    // of prolonging the glide. In a 200 ms glide from 0 to 180, 50 ms gives t = 0.25 and position
    // 45. A glide time set to 0 midway ends it at the next step.
    const float t = glideTimeMs > 0 ? static_cast<float>(elapsedMs) / static_cast<float>(glideTimeMs) : 1.0f;
    if (t >= 1.0f) {
        setTopLeftPosition(glideTarget);
        if (timer)
            timer->stopTimer();
        return;
    }
    const auto blend = [t](int from, int to) {
        return static_cast<int>(static_cast<float>(from) * (1.0f - t) + static_cast<float>(to) * t);
    };
    setTopLeftPosition(blend(glideStart.x, glideTarget.x), blend(glideStart.y, glideTarget.y));
}

void XYParameterPin::OnGlideTimer() { GlideStep((NowNs() - glideStartNs) / 1000000); }

std::pair<int, int> XYParameterPin::GetPopupPosition() const
{
    if (parent == nullptr)
        return {getX(), getY()};
    const float scale = GetScale();
    const juce::Component* top = getTopLevelComponent();
    const juce::Point<int> screen = getScreenPosition();
    const juce::Point<int> topScreen = top ? top->getScreenPosition() : juce::Point<int>();
    const float s = scale > 0.0f ? scale : 1.0f;
    // Horizontally this is the pin's right edge. Vertically the pin's offset in its parent is
    // taken off, so at scale 1 the result is the parent's top: parent at (30, 40), pin at (45, 20)
    // and 20 wide give (95, 40).
    return {static_cast<int>(static_cast<float>(getWidth() + screen.x - topScreen.x) / s),
            static_cast<int>(static_cast<float>(screen.y - topScreen.y - getY()) / s)};
}

void XYParameterPin::CollectParamInfo(std::vector<ParamTooltipInfo>& lines)
{
    lines.clear();
    if (paramList.empty() || paramList[0] == -1)
        return;
    char text[30];
    SnprintfC(text, sizeof(text), "X:%.3f, Y:%.3f", static_cast<double>(x), static_cast<double>(y));
    ParamTooltipInfo line;
    line.paramId = paramList[0];
    line.title = GetTooltipTitle(paramList[0]);
    line.text = text;
    lines.push_back(std::move(line));
}

// ---- Mouse

void XYParameterPin::mouseDown(const juce::MouseEvent& e)
{
    // Drags add the whole offset since the press to this position, so rounding does not build up
    // from event to event.
    pressPosition = getPosition();
    SmartComponent::mouseDown(e);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& e)
{
    GuardCallback(*this, "mouseDrag", [&] {
        const int dx = static_cast<int>(std::lround(e.position.x - e.mouseDownPosition.x));
        const int dy = static_cast<int>(std::lround(e.position.y - e.mouseDownPosition.y));
        const auto limit = [](int value, int minimum, int maximum) {
            if (minimum != -1 && value < minimum)
                value = minimum;
            if (maximum != -1 && value > maximum)
                value = maximum;
            return value;
        };
        const int left = limit(pressPosition.x + dx, limits[0], limits[1]);
        const int top = limit(pressPosition.y + dy, limits[2], limits[3]);
        if (parent) {
            // Values are fractions of the travel, not of the parent's size. A pin pressed at (0,
            // 80) and dragged by (90, -40) in a 200 x 100 parent gives 90/180 = 0.5 and 1 - 40/80
            // = 0.5.
            x = Fraction(left, parent->getWidth() - getWidth());
            y = 1.0f - Fraction(top, parent->getHeight() - getHeight());
        }
        // Both writes must come before UpdatePosition, which reloads x and y from the controllers
        // and would otherwise bring back the old values.
        WriteParam(0, x);
        WriteParam(1, y);
        UpdatePosition(false);
        SmartComponent::mouseDrag(e);
    });
}

void XYParameterPin::HandleDoubleClick(const juce::MouseEvent& e)
{
    GuardCallback(*this, "HandleDoubleClick", [&] {
        // While any entry is in assign mode the double-click does nothing here, not even the base
        // handling.
        for (const ParamEntry& entry : GetEntries())
            if (entry.midiAssignable.IsAssignModeActive())
                return;
        const DeclarativeUI::IParameterController* main = ControllerAt(0);
        // The first parameter decides for both: if it can be reset, the second goes to its default
        // too, without being asked.
        if (main && main->IsResetable()) {
            for (size_t i = 0; i < 2; ++i)
                if (const DeclarativeUI::IParameterController* controller = ControllerAt(i))
                    WriteParam(i, controller->GetDefaultValue());
            UpdatePosition(false);
        }
        SmartComponent::mouseDoubleClick(e);
    });
}

void XYParameterPin::mouseDoubleClick(const juce::MouseEvent& e) { HandleDoubleClick(e); }

void XYParameterPin::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    repaint();
}

void XYParameterPin::onSmartComponentDoubleClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    // The null test matters when the pin has no parent: two null pointers would compare equal.
    if (widget != nullptr && widget == parent)
        HandleDoubleClick(e);
}

const AttributesDescription& XYParameterPin::DescribeAttributes() const
{
    // Built once, by the first pin that asks, and shared by later ones. The callbacks therefore
    // take the pin from their argument; capturing this would tie them to that first pin.
    static const AttributesDescription description = [this] {
        using Holder = AttributesHolder;
        using Reader = XmlAttributeReader;
        AttributesDescription built = WidgetDescription(*this, "xyparameterpin");
        const auto pinOf = [](Holder& holder) -> XYParameterPin& {
            return static_cast<XYParameterPin&>(static_cast<SmartComponent&>(holder));
        };
        // A decimal integer; without it the pin moves at once and has no timer.
        DeclareWidgetAttribute(
            built, "time-ms",
            WidgetAttributeEntry<XYParameterPin>(
                kAttributeInt, 0, [](const XYParameterPin& pin) { return AttributeValue(pin.glideTimeMs); },
                [](XYParameterPin& pin, const AttributeValue& value) { pin.SetGlideTimeMs(static_cast<int>(value)); }),
            XmlForm::kInteger, std::nullopt, [pinOf](Holder& holder, Reader& read) {
                const xml_tools::Attribute* attribute = GetNodeAttribute("time-ms", read.node, read.style);
                if (attribute == nullptr)
                    return;
                XYParameterPin& pin = pinOf(holder);
                const std::string text(attribute->value(), attribute->value_size());
                int value = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                // from_chars stops at the first character that does not fit, so the end is checked
                // too: "120ms" parses as 120 but is refused. Empty and out-of-range text fails as
                // well, while "-5" is accepted and stored as 0.
                if (error != std::errc() || end != text.data() + text.size())
                    THROW_CEXCEPTION("XYParameterPin " + pin.GetComponentName() + ": time-ms is not a decimal integer: "
                                     + text);
                pin.SetGlideTimeMs(value);
            });
        DeclareWidgetAttribute(
            built, "reset-from-parent",
            WidgetAttributeEntry<XYParameterPin>(
                kAttributeBool, false, [](const XYParameterPin& pin) { return AttributeValue(pin.resetFromParent); },
                [](XYParameterPin& pin, const AttributeValue& value) { pin.resetFromParent = static_cast<bool>(value); }),
            XmlForm::kConstantBool, AttributeValue(false), [pinOf](Holder& holder, Reader& read) {
                pinOf(holder).resetFromParent = GetNodeAttributeAsBool("reset-from-parent", read.node, read.style, false,
                                                                       read.shared.numericConstants);
            });
        return built;
    }();
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
