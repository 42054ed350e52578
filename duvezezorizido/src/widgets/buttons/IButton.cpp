#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Runs a slot body; what it raises is logged ("gui", 4) instead of reaching
// the emitter, often a JUCE callback.
template <typename Body>
void Guarded(const SmartComponent& widget, const char* slot, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "Slot ", slot, " of component ", widget.GetComponentName(), " failed: ", error.what());
    }
}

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
    hoverActiveSet.SetParent(&activeSet);
    disableActiveSet.SetParent(&activeSet);
    activeSet.SetRepaintHandler(this);
}

IButton::~IButton() = default;

// ---- Attributes

const AttributesDescription& IButton::DescribeAttributes() const
{
    static const AttributesDescription description = [this] {
        AttributesDescription d = SmartComponent::DescribeAttributes();
        d.className = "ibutton";
        const auto boolEntry = [](bool IButton::*field, bool repaint) {
            AttributeEntry entry;
            entry.kind = kAttributeBool;
            entry.value = AttributeValue(false);
            entry.getter = [field](const AttributesHolder& h) {
                return AttributeValue(dynamic_cast<const IButton&>(h).*field);
            };
            entry.setter = [field, repaint](AttributesHolder& h, const AttributeValue& v) {
                auto& button = dynamic_cast<IButton&>(h);
                const bool value = static_cast<bool>(v);
                if (button.*field == value)
                    return;
                button.*field = value;
                if (repaint)
                    button.repaint();
            };
            return entry;
        };
        // The three on-state drawable sets under their prefixes.
        const auto addSet = [&d](const std::string& prefix, ADrawable& (IButton::*set)()) {
            for (const auto& [name, source] : ADrawable(std::string()).DescribeAttributes().attributes) {
                AttributeEntry entry = source;
                entry.getter = [set, get = source.getter](const AttributesHolder& h) {
                    return get((const_cast<IButton&>(dynamic_cast<const IButton&>(h)).*set)());
                };
                entry.setter = [set, put = source.setter](AttributesHolder& h, const AttributeValue& v) {
                    put((dynamic_cast<IButton&>(h).*set)(), v);
                };
                d.Add(prefix + name, std::move(entry));
            }
        };
        addSet("active-", &IButton::GetActiveSet);
        addSet("hover-active-", &IButton::GetHoverActiveSet);
        addSet("disable-active-", &IButton::GetDisableActiveSet);
        d.Add("monostable", boolEntry(&IButton::monostable, true));
        d.Add("trig-on-mouse-down", boolEntry(&SmartComponent::clickOnMouseDown, false));
        d.AddImageAttribute("active-bg-image");
        d.AddImageAttribute("hover-active-bg-image");
        d.AddImageAttribute("disable-active-bg-image");
        return d;
    }();
    return description;
}

void IButton::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            DeclarativeUI::SShared& shared)
{
    monostable = GetNodeAttributeAsBool("monostable", node, styleNode, monostable, shared.numericConstants);
    clickOnMouseDown = GetNodeAttributeAsBool("trig-on-mouse-down", node, styleNode, false, shared.numericConstants);
    if (IsBound())
        ReadValueAttributes(node, styleNode, shared);
    ReadActiveDrawables(node, styleNode, shared);
    ReadActiveImages(node, styleNode, shared);
    ReadEffectStates(node, styleNode, shared);
}

void IButton::ReadValueAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                  DeclarativeUI::SShared& shared)
{
    invert = GetNodeAttributeAsBool("invert", node, styleNode, invert, shared.numericConstants);
    DeclarativeUI::IParameterController& controller = GetParameterController(-1);
    if (controller.IsDiscrete()) {
        const int32_t steps = controller.GetNbValues() - 1;
        const auto normalized = [steps](int32_t value) {
            return steps == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(steps);
        };
        activeValue = normalized(XMLUtils::GetAttributeWithMax<int32_t>("active-discrete-value", node, styleNode,
                                                                         steps, shared.numericConstants, INT_MAX));
        inactiveValue = normalized(XMLUtils::GetAttributeWithMax<int32_t>("inactive-discrete-value", node, styleNode,
                                                                           0, shared.numericConstants, INT_MAX));
    } else {
        activeValue = XMLUtils::GetAttributeWithMax<float>("active-value", node, styleNode, activeValue,
                                                           shared.numericConstants, FLT_MAX);
        inactiveValue = XMLUtils::GetAttributeWithMax<float>("inactive-value", node, styleNode, inactiveValue,
                                                             shared.numericConstants, FLT_MAX);
    }
    if (activeValue == inactiveValue)
        THROW_CEXCEPTION("[IButton] " + GetComponentName() + ": active-value and inactive-value cannot be the same.");
}

void IButton::ReadActiveDrawables(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                  DeclarativeUI::SShared& shared)
{
    const std::pair<ADrawable*, const char*> sets[] = {
        {&activeSet, "active-"}, {&hoverActiveSet, "hover-active-"}, {&disableActiveSet, "disable-active-"}};
    for (const auto& [set, prefix] : sets)
        if (HasAttributeWithPrefix(prefix, node, styleNode))
            set->InitFromXML(node, styleNode, shared, prefix, false);
}

void IButton::ReadActiveImages(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared)
{
    for (const char* key : {"active-bg-image", "disable-active-bg-image", "hover-active-bg-image"}) {
        const std::string name = shared.GetAttributeWithConstants(key, node, styleNode, {});
        if (!name.empty() && !SetImageAttribute(key, name, true))
            THROW_CEXCEPTION("Can't find image " + name + " for component " + GetComponentName());
    }
}

void IButton::ReadEffectStates(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               DeclarativeUI::SShared& shared)
{
    if (!effectStack)
        return;
    const size_t count = effectStack->effects.size();
    inactiveEffectStates.resize(count);
    activeEffectStates.resize(count);
    for (size_t n = 0; n < count; ++n) {
        const bool enabled = effectStack->effects[n]->enabled;
        const std::string name = "active-fx" + std::to_string(n + 1) + "-on";
        inactiveEffectStates[n] = enabled ? 1 : 0;
        activeEffectStates[n] =
            GetNodeAttributeAsBool(name, node, styleNode, enabled, shared.numericConstants) ? 1 : 0;
    }
}

// ---- State

void IButton::SetToggleState(bool newState)
{
    if (newState == state)
        return;
    state = newState;
    if (IsBound() && !updatingFromModel)
        SetNotifiedParamsValue(GetValueForState(newState), true);
    EmitStateSignals();
    const auto listenersNow = GetListeners();
    for (ISmartComponentListener* listener : listenersNow)
        listener->OnButtonStateChanged(this);
    repaint();
}

void IButton::EmitStateSignals()
{
    if (stateChangedSignal)
        (*stateChangedSignal)(state ? 1 : 0);
    if (state && toggledOnSignal)
        (*toggledOnSignal)();
    if (!state && toggledOffSignal)
        (*toggledOffSignal)();
}

float IButton::GetValueForState(bool forState) { return forState == invert ? inactiveValue : activeValue; }

bool IButton::GetStateFromModel(int32_t paramId)
{
    return GetParameterController(paramId).GetValue() == activeValue ? !invert : invert;
}

void IButton::UpdateViewFromModel(int32_t paramId)
{
    if (!IsBound())
        return;
    const juce::ScopedValueSetter<bool> following(updatingFromModel, true);
    try {
        SetToggleState(GetStateFromModel(paramId));
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[IButton] ", GetComponentName(), " update failed: ", error.what());
    }
}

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
            clickTaken = GetParameterController(-1).HandleMouseDown(e.mods.isRightButtonDown(), 0);
            if (clickTaken)
                return;
        }
        if (monostable)
            SetToggleState(true);
        else if (clickOnMouseDown)
            SetToggleState(!state);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[IButton] ", GetComponentName(), " press failed: ", error.what());
    }
    SmartComponent::mouseDown(e);
}

void IButton::mouseUp(const juce::MouseEvent& e)
{
    if (!IsUsable() || clickTaken)
        return;
    try {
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
    // Both bases declare this hook: the component's forwards to the view's,
    // which is this override again.
    static thread_local const IButton* forwarding = nullptr;
    if (forwarding == this)
        return IViewControlled::CreateSignal(name);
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
    const IButton* previous = forwarding;
    forwarding = this;
    const bool made = SmartComponent::CreateSignal(name);
    forwarding = previous;
    return made;
}

bool IButton::CreateSlot(const std::string& name)
{
    static thread_local const IButton* forwarding = nullptr;
    if (forwarding == this)
        return IViewControlled::CreateSlot(name);
    if (name == "SwitchOn" || name == "SwitchOff") {
        const bool on = name == "SwitchOn";
        RegisterSlot<void()>(name, std::function<void()>([this, on] {
                                 Guarded(*this, on ? "SwitchOn" : "SwitchOff", [&] { SetToggleState(on); });
                             }));
        return true;
    }
    if (name == "SetToggleState") {
        RegisterSlot<void(int)>(name, std::function<void(int)>([this](int value) {
                                    Guarded(*this, "SetToggleState", [&] { SetToggleState(value > 0); });
                                }));
        return true;
    }
    const IButton* previous = forwarding;
    forwarding = this;
    const bool made = SmartComponent::CreateSlot(name);
    forwarding = previous;
    return made;
}

} // namespace Vellmar::DuveZezorizIdo
