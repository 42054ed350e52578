/*
 * Makes a button enlarge the root view while it is on. Both button classes add a WindowResizer
 * base that holds the amounts and a reference to the button; a state notification leads to Resize,
 * a resolution change to ResizeIfOn. InitAfterAllGUILoaded registers the button as its own
 * listener, so changes before it resize nothing, and a button already on is applied there once.
 * While the root view cannot be found, the pending flag and the timer carry the request on.
 */
#include "duvezezorizido/src/widgets/panels/WindowResizerButton.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int kWindowResizerRetryMs = 50;

WindowResizer& WindowResizerOf(AttributesHolder& holder);
const WindowResizer& WindowResizerOf(const AttributesHolder& holder);

// The button's table and the two amounts, read from the element or its style.
AttributesDescription BuildWindowResizerDescription(const AttributesDescription& button, const char* className)
{
    AttributesDescription d = button;
    d.className = className;
    // The names are string literals, so the lambdas kept in the table can hold the bare pointers.
    for (auto [name, field] : {std::pair{"width-resize", &ResizerAttributes::widthResize},
                               std::pair{"height-resize", &ResizerAttributes::heightResize}}) {
        AttributeEntry entry;
        entry.kind = kAttributeInt;
        entry.value = AttributeValue(0);
        entry.getter = [field](const AttributesHolder& holder) {
            return AttributeValue(static_cast<int64_t>(WindowResizerOf(holder).*field));
        };
        entry.setter = [field](AttributesHolder& holder, const AttributeValue& value) {
            const auto wide = static_cast<int64_t>(value);
            // Checked while still 64 bits wide: 2147483648 would not survive the cast to int32_t.
            // On a throw the field keeps its old amount.
            if (wide < INT32_MIN || wide > INT32_MAX)
                throw std::out_of_range("resize amount out of range");
            WindowResizerOf(holder).*field = static_cast<int32_t>(wide);
        };
        DeclareWidgetAttribute(d, name, std::move(entry), XmlForm::kInteger, AttributeValue(0),
                               [name, field](AttributesHolder& holder, XmlAttributeReader& read) {
                                   WindowResizerOf(holder).*field = read.Integer(name, 0);
                               });
    }
    return d;
}

WindowResizer& WindowResizerOf(AttributesHolder& holder)
{
    auto& widget = static_cast<SmartComponent&>(holder);
    // WindowResizer is a sibling base of the component, not derived from it, so dynamic_cast is
    // needed to cross over. The holder must belong to a resizer button, as the pointer is
    // dereferenced at once.
    return *dynamic_cast<WindowResizer*>(&widget);
}

const WindowResizer& WindowResizerOf(const AttributesHolder& holder)
{
    const auto& widget = static_cast<const SmartComponent&>(holder);
    return *dynamic_cast<const WindowResizer*>(&widget);
}

void ReadWindowResizerAmounts(SmartComponent& widget, const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // DescribeAttributes is virtual, so each button class reads through its own table; the widget
    // must be fully constructed by now.
    widget.DescribeAttributes().ReadXml(widget, read, kWidgetOwnSteps);
}

} // namespace

// ---- WindowResizer

ViewComp* WindowResizer::FindRoot() const
{
    // No render context counts as no root yet, even with a parent.
    if (resizedButton.GetRenderContext() == nullptr)
        return nullptr;
    return resizedButton.findParentComponentOfClass<ViewComp>();
}

int WindowResizer::Scaled(int32_t amount) const
{
    // Rounds down, also below zero: at scale 0.5, 301 gives 150 and -41 gives -21.
    return static_cast<int>(std::floor(static_cast<float>(amount) * resizedButton.GetScale()));
}

bool WindowResizer::IsResizerOn() const { return resizedButton.GetState(); }

int WindowResizer::GetExtraWidth() const { return IsResizerOn() ? Scaled(widthResize) : 0; }

void WindowResizer::Resize(bool grow)
{
    ViewComp* root = FindRoot();
    if (root == nullptr) {
        // The direction is not stored: the retry asks the button's state again, so a switch made
        // meanwhile is honoured.
        pending = true;
        startTimer(kWindowResizerRetryMs);
        return;
    }
    const int sign = grow ? 1 : -1;
    // The sign goes on after the rounding, so growing and shrinking match: with 301 at scale 0.5
    // both move 150, while flooring -150.5 would take off 151.
    const int dw = sign * Scaled(widthResize);
    const int dh = sign * Scaled(heightResize);
    pending = false;
    stopTimer();
    // Builds on the height last requested, with a negative one counted as 0; the width comes from
    // the view itself.
    root->SetSize(root->getWidth() + dw, std::max(root->requestedHeight, 0) + dh);
}

void WindowResizer::timerCallback()
{
    // A JUCE timer repeats, so while the root is missing this does nothing and tries again; Resize
    // stops it.
    if (pending && FindRoot() != nullptr)
        Resize(resizedButton.GetState());
}

void WindowResizer::OnResolutionChanged() { ResizeIfOn(); }

void WindowResizer::ResizeIfOn()
{
    // Adds without taking off an earlier addition, so it belongs only where the root has its plain
    // size.
    if (resizedButton.GetState())
        Resize(true);
}

// ---- WindowResizerButton

std::unique_ptr<WindowResizerButton> WindowResizerButton::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto button = std::make_unique<WindowResizerButton>(name, toggleAttributes.toggle);
    ReadWindowResizerAmounts(*button, node, shared);
    button->SetToggleAttributes(toggleAttributes);
    if (GetNodeAttributeAsBool("is-icon", node, style, false, shared.numericConstants))
        button->SetIconAttributes(GetIconAttribute(node, shared));
    return button;
}

// Button is the first base and already exists when WindowResizer stores the reference to it.
WindowResizerButton::WindowResizerButton(const std::string& name, bool toggle)
    : Button(name, toggle), ISmartComponentListener(name), WindowResizer(static_cast<Button&>(*this))
{
}

// Stops the timer while the button its callback uses is still whole.
WindowResizerButton::~WindowResizerButton() { stopTimer(); }

const AttributesDescription& WindowResizerButton::DescribeAttributes() const
{
    static const AttributesDescription description =
        BuildWindowResizerDescription(Button::DescribeAttributes(), "windowresizerbutton");
    return description;
}

void WindowResizerButton::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    // The base part runs each time, but a second pass must not add the amounts again.
    if (guiLoaded)
        return;
    guiLoaded = true;
    SmartComponent::AddListener(this, this);
    // Catches up with a state switched on before the listener was registered.
    ResizeIfOn();
}

void WindowResizerButton::OnButtonStateChanged(SmartComponent* component)
{
    if (component == this)
        Resize(GetState());
}

// ---- WindowResizerButtonControlled

std::unique_ptr<WindowResizerButtonControlled>
WindowResizerButtonControlled::Create(const xml_tools::Node* node, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto button = std::make_unique<WindowResizerButtonControlled>(name, toggleAttributes.toggle,
                                                                  parameters.generator,
                                                                  std::vector<int32_t>{parameters.paramId});
    ReadWindowResizerAmounts(*button, node, shared);
    ButtonControlled::Finish(node, name, shared, toggleAttributes, parameters, *button);
    return button;
}

WindowResizerButtonControlled::WindowResizerButtonControlled(const std::string& name, bool toggle,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             const std::vector<int32_t>& paramIds)
    : ButtonControlled(name, toggle, generator, paramIds), ISmartComponentListener(name),
      WindowResizer(static_cast<Button&>(*this))
{
}

WindowResizerButtonControlled::~WindowResizerButtonControlled() { stopTimer(); }

const AttributesDescription& WindowResizerButtonControlled::DescribeAttributes() const
{
    static const AttributesDescription description =
        BuildWindowResizerDescription(ButtonControlled::DescribeAttributes(), "windowresizerbuttoncontrolled");
    return description;
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded()
{
    ButtonControlled::InitAfterAllGUILoaded();
    if (guiLoaded)
        return;
    guiLoaded = true;
    SmartComponent::AddListener(this, this);
    ResizeIfOn();
}

void WindowResizerButtonControlled::OnButtonStateChanged(SmartComponent* component)
{
    // A change of the bound parameter arrives here too, through the button state it switches.
    if (component == this)
        Resize(GetState());
}

} // namespace Vellmar::DuveZezorizIdo
