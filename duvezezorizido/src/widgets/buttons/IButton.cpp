/*
 * Keeps a two-state button in step with a model parameter. Clicks, slots and model updates all end
 * in SetToggleState, which writes the parameter, emits the signals, tells the listeners and
 * repaints. The flag updatingFromModel marks a change that came from the model, so it is not
 * written back. The attribute half declares its XML steps in reading order: SetAttributes runs the
 * widget's group, and the "bound-values" step inside it runs a second group for a button that has
 * a parameter. Those values decide how on and off translate to parameter values.
 */
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>
#include <exception>
#include <optional>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kIButtonSource = "duvezezorizido/src/widgets/buttons/IButton";
} // namespace

IButton::IButton(const std::string& name) : IButton(name, nullptr, std::vector<int32_t>{}) {}

IButton::IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : IButton(name, generator, std::vector<int32_t>{paramId})
{
}

IButton::IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds)
    : ButtonBase(name), IViewControlled(generator, paramIds, this), activeSet(name + " active"),
      hoverActiveSet(name + " hover-active"), disableActiveSet(name + " disable-active")
{
    activeSet.SetParent(this);
    // The two variants hang below activeSet rather than below the button itself.
    hoverActiveSet.SetParent(&activeSet);
    disableActiveSet.SetParent(&activeSet);
    activeSet.SetRepaintHandler(this);
}

IButton::~IButton() = default;

// ---- Attributes

namespace {

// The steps a bound button runs from its "bound-values" step.
constexpr int32_t kButtonBoundSteps = kWidgetOwnSteps + 1;

// The casts are unchecked, so the holder passed in has to be an IButton.
IButton& ButtonOf(AttributesHolder& holder)
{
    return static_cast<IButton&>(static_cast<SmartComponent&>(holder));
}

const IButton& ButtonOf(const AttributesHolder& holder)
{
    return static_cast<const IButton&>(static_cast<const SmartComponent&>(holder));
}

// A flag that is stored only when it changes (repainting, when asked).
AttributeEntry ButtonFlagEntry(bool IButton::*field, bool repaint)
{
    // The field may also be inherited, as SmartComponent::clickOnMouseDown is below: a pointer to
    // a base class member converts to one of the derived class.
    return MakeAttributeEntry(
        kAttributeBool, false,
        [field](const AttributesHolder& holder) { return AttributeValue(ButtonOf(holder).*field); },
        [field, repaint](AttributesHolder& holder, const AttributeValue& v) {
            IButton& button = ButtonOf(holder);
            const bool value = static_cast<bool>(v);
            if (button.*field == value)
                return;
            button.*field = value;
            if (repaint)
                button.repaint();
        });
}

XmlStep BoundValueStep(std::string name, XmlForm form, std::optional<AttributeValue> xmlDefault, XmlStep::Read read)
{
    XmlStep step = WidgetXmlOnlyStep(std::move(name), form, std::move(xmlDefault), std::move(read));
    // Moves the step out of the group that SetAttributes runs and into the one that
    // ReadValueAttributes starts.
    step.group = kButtonBoundSteps;
    return step;
}

// A discrete value as a normalized one: 0 for a parameter of one item.
float NormalizedItem(int32_t value, int32_t steps)
{
    // Here steps is the last item's index, not the number of items: with 5 items it is 4, and item
    // 2 becomes 0.5. A single item gives 0, which must not be divided by.
    return steps == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(steps);
}

} // namespace

const AttributesDescription& IButton::DescribeAttributes() const
{
    // Built once, on the first call, and then shared by every button that comes through here. The
    // entries and steps therefore get their button from the holder argument and must not capture
    // this.
    static const AttributesDescription description = [this] {
        AttributesDescription d = WidgetDescription(*this, "ibutton");
        DescribeOwnAttributes(d);
        return d;
    }();
    return description;
}

// Declared in reading order.
void IButton::DescribeOwnAttributes(AttributesDescription& d)
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;

    DeclareWidgetAttribute(d, "monostable", ButtonFlagEntry(&IButton::monostable, true), XmlForm::kConstantBool,
                           std::nullopt, [](Holder& holder, Reader& read) {
                               IButton& button = ButtonOf(holder);
                               // The present value is the default, so leaving the attribute out
                               // keeps it.
                               button.monostable = GetNodeAttributeAsBool("monostable", read.node, read.style,
                                                                          button.monostable,
                                                                          read.shared.numericConstants);
                           });
    // False also when absent on a later read.
    DeclareWidgetAttribute(d, "trig-on-mouse-down", ButtonFlagEntry(&SmartComponent::clickOnMouseDown, false),
                           XmlForm::kConstantBool, AttributeValue(false), [](Holder& holder, Reader& read) {
                               ButtonOf(holder).clickOnMouseDown = GetNodeAttributeAsBool(
                                   "trig-on-mouse-down", read.node, read.style, false, read.shared.numericConstants);
                           });

    // The steps from "invert" to "inactive-value" below run inside this one, through the nested
    // pass in ReadValueAttributes.
    d.AddXmlStep(WidgetNamedStep("bound-values",
                                 [](Holder& holder, Reader& read) { ButtonOf(holder).ReadValueAttributes(read); }));
    d.AddXmlStep(BoundValueStep("invert", XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
        IButton& button = ButtonOf(holder);
        button.invert =
            GetNodeAttributeAsBool("invert", read.node, read.style, button.invert, read.shared.numericConstants);
    }));
    // Discrete parameter: item indexes, the last item and 0 when absent.
    d.AddXmlStep(BoundValueStep("active-discrete-value", XmlForm::kInteger, std::nullopt, [](Holder& holder, Reader& read) {
        IButton& button = ButtonOf(holder);
        DeclarativeUI::IParameterController& controller = button.GetParameterController(-1);
        // The discrete steps skip a continuous parameter and the continuous ones skip a discrete
        // parameter, so for a given button one pair of attributes sets the values and the other is
        // ignored.
        if (!controller.IsDiscrete())
            return;
        // With 4 values the last index is 3. An absent attribute then means item 3, normalized to
        // 1.0, and "2" gives 0.667.
        const int32_t steps = controller.GetNbValues() - 1;
        button.activeValue = NormalizedItem(XMLUtils::GetAttributeWithMax<int32_t>(
            "active-discrete-value", read.node, read.style, steps, read.shared.numericConstants, INT_MAX), steps);
    }));
    d.AddXmlStep(BoundValueStep("inactive-discrete-value", XmlForm::kInteger, AttributeValue(0),
                                [](Holder& holder, Reader& read) {
        IButton& button = ButtonOf(holder);
        DeclarativeUI::IParameterController& controller = button.GetParameterController(-1);
        if (!controller.IsDiscrete())
            return;
        // The same scale as for the active value, so the two can be compared. Absent means item 0,
        // normalized to 0.0.
        const int32_t steps = controller.GetNbValues() - 1;
        button.inactiveValue = NormalizedItem(XMLUtils::GetAttributeWithMax<int32_t>(
            "inactive-discrete-value", read.node, read.style, 0, read.shared.numericConstants, INT_MAX), steps);
    }));
    // Continuous parameter: normalized values, as they are when absent.
    d.AddXmlStep(BoundValueStep("active-value", XmlForm::kDecimal, std::nullopt, [](Holder& holder, Reader& read) {
        IButton& button = ButtonOf(holder);
        if (button.GetParameterController(-1).IsDiscrete())
            return;
        // Taken as a normalized value without conversion, unlike the item indexes above.
        button.activeValue = XMLUtils::GetAttributeWithMax<float>("active-value", read.node, read.style,
                                                                  button.activeValue, read.shared.numericConstants,
                                                                  FLT_MAX);
    }));
    d.AddXmlStep(BoundValueStep("inactive-value", XmlForm::kDecimal, std::nullopt, [](Holder& holder, Reader& read) {
        IButton& button = ButtonOf(holder);
        if (button.GetParameterController(-1).IsDiscrete())
            return;
        button.inactiveValue = XMLUtils::GetAttributeWithMax<float>("inactive-value", read.node, read.style,
                                                                    button.inactiveValue,
                                                                    read.shared.numericConstants, FLT_MAX);
    }));

    // The three on-state drawable sets under their prefixes, read together.
    const auto addSet = [&d](const std::string& prefix, ADrawable& (IButton::*set)()) {
        // A throwaway drawable supplies the attribute names, so each set offers what a plain
        // drawable describes, with the prefix in front.
        for (const auto& [name, source] : ADrawable(std::string()).DescribeAttributes().attributes) {
            AttributeEntry entry = source;
            // The drawable's own getter is copied into the closure and pointed at the chosen set.
            // The const_cast is there because the set accessors are not const; the set is just
            // read.
            entry.getter = [set, get = source.getter](const Holder& h) {
                return get((const_cast<IButton&>(ButtonOf(h)).*set)());
            };
            entry.setter = [set, put = source.setter](Holder& h, const AttributeValue& v) {
                put((ButtonOf(h).*set)(), v);
            };
            d.Add(prefix + name, std::move(entry));
        }
    };
    addSet("active-", &IButton::GetActiveSet);
    addSet("hover-active-", &IButton::GetHoverActiveSet);
    addSet("disable-active-", &IButton::GetDisableActiveSet);
    d.AddXmlStep(WidgetNamedStep("active-drawables",
                                 [](Holder& holder, Reader& read) { ButtonOf(holder).ReadActiveDrawables(read); }));

    // Image names, resolved when set.
    d.AddImageAttribute("active-bg-image");
    d.AddImageAttribute("hover-active-bg-image");
    d.AddImageAttribute("disable-active-bg-image");
    d.AddXmlStep(WidgetNamedStep("active-bg-images",
                                 [](Holder& holder, Reader& read) { ButtonOf(holder).ReadActiveImages(read); }));

    d.AddXmlStep(WidgetNamedStep("active-effect-states",
                                 [](Holder& holder, Reader& read) { ButtonOf(holder).ReadEffectStates(read); }));
}

void IButton::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            DeclarativeUI::SShared& shared)
{
    XmlAttributeReader read(node, styleNode, shared);
    // Runs the widget's group alone. The bound steps are left to "bound-values", which checks
    // first that there is a parameter.
    DescribeAttributes().ReadXml(*this, read, kWidgetOwnSteps);
}

void IButton::ReadValueAttributes(XmlAttributeReader& read)
{
    // Without a parameter the values stay as they are and are not compared.
    if (!IsBound())
        return;
    DescribeAttributes().ReadXml(*this, read, kButtonBoundSteps);
    // With equal values the model could not tell on from off. A discrete parameter with one item
    // ends here too, since NormalizedItem gives 0 for both.
    if (activeValue == inactiveValue)
        THROW_CEXCEPTION_AT("[IButton] " + GetComponentName() + ": active-value and inactive-value cannot be the same.",
                            kIButtonSource, __LINE__);
}

void IButton::ReadActiveDrawables(XmlAttributeReader& read)
{
    const std::pair<ADrawable*, const char*> sets[] = {
        {&activeSet, "active-"}, {&hoverActiveSet, "hover-active-"}, {&disableActiveSet, "disable-active-"}};
    for (const auto& [set, prefix] : sets)
        if (HasAttributeWithPrefix(prefix, read.node, read.style))
            set->InitFromXML(read.node, read.style, read.shared, prefix, false);
}

void IButton::ReadActiveImages(XmlAttributeReader& read)
{
    for (const char* key : {"active-bg-image", "disable-active-bg-image", "hover-active-bg-image"}) {
        const std::string name = read.shared.GetAttributeWithConstants(key, read.node, read.style, {});
        // An absent or empty name is skipped, while a name that cannot be set fails the build with
        // the component's name in the message.
        if (!name.empty() && !SetImageAttribute(key, name, true))
            THROW_CEXCEPTION_AT("Can't find image " + name + " for component " + GetComponentName(), kIButtonSource,
                                __LINE__);
    }
}

// Per effect of the stack: its enabled state as read for the off state, the
// attribute (that state when absent) for the on state.
void IButton::ReadEffectStates(XmlAttributeReader& read)
{
    // Without an effect stack both state lists stay as they are.
    if (!effectStack)
        return;
    const size_t count = effectStack->effects.size();
    // Both lists get the length of the stack, so entry n belongs to effect n.
    inactiveEffectStates.resize(count);
    activeEffectStates.resize(count);
    for (size_t n = 0; n < count; ++n) {
        const bool enabled = effectStack->effects[n]->enabled;
        // Attribute names count from 1: effect 0 reads "active-fx1-on".
        const std::string name = "active-fx" + std::to_string(n + 1) + "-on";
        inactiveEffectStates[n] = enabled ? 1 : 0;
        activeEffectStates[n] =
            GetNodeAttributeAsBool(name, read.node, read.style, enabled, read.shared.numericConstants) ? 1 : 0;
    }
}

// ---- State

void IButton::SetToggleState(bool newState)
{
    // A call with the current state does nothing: no write, no signal, no repaint. Connected
    // buttons that set each other therefore come to rest.
    if (newState == state)
        return;
    // Stored before the parameter is written, so a model update that arrives during the write with
    // the same state ends at the test above.
    state = newState;
    // Skipped while following the model, which already holds the value. The signals and listeners
    // below are still served.
    if (IsBound() && !updatingFromModel)
        SetNotifiedParamsValue(GetValueForState(newState), true);
    EmitStateSignals();
    // Taken into a local first, so a listener that registers or unregisters others while being
    // called does not disturb the loop.
    const auto listenersNow = GetListeners();
    for (ISmartComponentListener* listener : listenersNow)
        listener->OnButtonStateChanged(this);
    repaint();
}

void IButton::EmitStateSignals()
{
    // Signals exist once CreateOwnSignal has made them; a null pointer means that nobody asked for
    // this one.
    if (stateChangedSignal)
        (*stateChangedSignal)(state ? 1 : 0);
    if (state && toggledOnSignal)
        (*toggledOnSignal)();
    if (!state && toggledOffSignal)
        (*toggledOffSignal)();
}

// Without invert, on gives activeValue and off gives inactiveValue; with invert the two are
// swapped. For example, on with invert set compares equal and returns inactiveValue.
float IButton::GetValueForState(bool forState) { return forState == invert ? inactiveValue : activeValue; }

bool IButton::GetStateFromModel(int32_t paramId)
{
    // The reverse of GetValueForState, by exact comparison with activeValue alone. With
    // activeValue 1, a model value of 0.5 counts as off, or as on when inverted.
    return GetParameterController(paramId).GetValue() == activeValue ? !invert : invert;
}

void IButton::UpdateViewFromModel(int32_t paramId)
{
    if (!IsBound())
        return;
    // Restores the flag on leaving the function, also when something below throws. Otherwise later
    // clicks would no longer reach the parameter.
    const juce::ScopedValueSetter<bool> following(updatingFromModel, true);
    try {
        SetToggleState(GetStateFromModel(paramId));
    } catch (const std::exception& error) {
        // Logged and not passed on, so the caller of the update does not see the failure.
        CLog::Log("gui", 4, "[IButton] ", GetComponentName(), " update failed: ", error.what());
    }
}

// Announces the starting state, which SetToggleState would not do for a state that has not
// changed.
void IButton::InitAfterAllGUILoaded() { EmitStateSignals(); }

// ---- Mouse

void IButton::mouseEnter(const juce::MouseEvent& e)
{
    if (IsUsable())
        SmartComponent::mouseEnter(e);
}

void IButton::mouseExit(const juce::MouseEvent& e)
{
    if (IsUsable())
        SmartComponent::mouseExit(e);
}

void IButton::mouseDown(const juce::MouseEvent& e)
{
    if (!IsUsable())
        return;
    try {
        if (IsBound()) {
            // The parameter's controller sees the press first. If it takes it, the button neither
            // toggles nor passes the press to SmartComponent, and clickTaken makes mouseUp ignore
            // the matching release.
            clickTaken = GetParameterController(-1).HandleMouseDown(e.mods.isRightButtonDown(), 0);
            if (clickTaken)
                return;
        }
        // A monostable button is on while held, whatever clickOnMouseDown says. Otherwise that
        // flag decides whether the toggle happens here or on release.
        if (monostable)
            SetToggleState(true);
        else if (clickOnMouseDown)
            SetToggleState(!state);
    } catch (const std::exception& error) {
        // A failed toggle is logged, and the base class still gets the press.
        CLog::Log("gui", 4, "[IButton] ", GetComponentName(), " press failed: ", error.what());
    }
    SmartComponent::mouseDown(e);
}

void IButton::mouseUp(const juce::MouseEvent& e)
{
    if (!IsUsable() || clickTaken)
        return;
    try {
        // Mirrors mouseDown: the monostable button goes off again. With clickOnMouseDown the press
        // has already toggled, and a second toggle here would undo it.
        if (monostable)
            SetToggleState(false);
        else if (!clickOnMouseDown)
            SetToggleState(!state);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[IButton] ", GetComponentName(), " release failed: ", error.what());
    }
    SmartComponent::mouseUp(e);
}

// ---- Signals and slots

bool IButton::CreateSignal(const std::string& name)
{
    // The button's own names are tried before those of SmartComponent.
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return CreateOwnSignal(name) || SmartComponent::CreateSignal(name); },
        [&] { return IViewControlled::CreateSignal(name); });
}

bool IButton::CreateOwnSignal(const std::string& name)
{
    // Takes the signal's type from the member it is given, so one lambda serves signals with
    // different arguments. The member owns the object, and the registration gets a plain pointer
    // to it.
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "ToggledOn")
        return make(toggledOnSignal);
    if (name == "ToggledOff")
        return make(toggledOffSignal);
    if (name == "ToggleStateChanged")
        return make(stateChangedSignal);
    // Tells CreateSignal to try SmartComponent with this name.
    return false;
}

bool IButton::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return CreateOwnSlot(name) || SmartComponent::CreateSlot(name); },
        [&] { return IViewControlled::CreateSlot(name); });
}

// What a slot body raises is reported by the slot itself.
bool IButton::CreateOwnSlot(const std::string& name)
{
    if (name == "SwitchOn" || name == "SwitchOff") {
        // Worked out now and captured by value, so the slot does not depend on the name
        // afterwards. Both slots go through SetToggleState, so switching on a button that is on
        // has no effect.
        const bool on = name == "SwitchOn";
        RegisterSlot<void()>(name, std::function<void()>([this, on] { SetToggleState(on); }));
        return true;
    }
    if (name == "SetToggleState") {
        // 1 and 5 switch on, 0 and -1 switch off. The argument fits the 1 or 0 sent by
        // "ToggleStateChanged", so one button can follow another.
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int value) { SetToggleState(value > 0); }));
        return true;
    }
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
