#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A two-state component: its state is read and set through virtual calls so
// that bound and composed buttons can decide how a state maps to values.
class ButtonBase : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    virtual bool GetToggleState() const = 0;
    virtual void SetToggleState(bool state) = 0;
};

// The two-state button of the declarative editor ("ibutton"), optionally
// bound to one parameter: each state writes a configurable normalized value
// and the state follows the parameter back. The on state has its own three
// drawable sets and three background images. Message thread.
class IButton : public ButtonBase, public IViewControlled
{
public:
    // Unbound.
    explicit IButton(const std::string& name);
    // Bound to one parameter.
    IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    IButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<int32_t>& paramIds);
    ~IButton() override;

    // "ibutton": the component's table plus the button's own entries.
    const AttributesDescription& DescribeAttributes() const override;
    // Runs the own reading steps of its table (a composed button's included,
    // after the button's); throws CException.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;

    // ---- State
    bool GetToggleState() const override { return state; }
    // A change writes the state's value (bound, not following the model),
    // emits the state signals, tells the listeners and repaints.
    void SetToggleState(bool newState) override;
    // The inactive value when state equals invert, else the active value.
    virtual float GetValueForState(bool forState);
    // Not invert when the parameter holds exactly the active value, else invert.
    virtual bool GetStateFromModel(int32_t paramId);
    void UpdateViewFromModel(int32_t paramId) override;

    bool IsBound() const { return !GetEntries().empty() && HasController(); }
    // Enabled (parents included) or reacting to the mouse when disabled.
    bool IsUsable() const { return !IsDisabledForEvents() || reactToMouseWhenDisabled; }

    // ---- Build passes and painting
    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;
    void BeforePaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    ADrawable& GetCurrentDrawables() override;
    std::string GetCurrentImageKey() const override;

    // ---- Mouse
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;

    // ---- Signals and slots
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    ADrawable& GetActiveSet() { return activeSet; }
    ADrawable& GetHoverActiveSet() { return hoverActiveSet; }
    ADrawable& GetDisableActiveSet() { return disableActiveSet; }

    bool monostable = false;
    bool state = false;
    // Set at each press of a bound button: an assignment mode took the
    // press, and the press and its release are ignored.
    bool clickTaken = false;
    float activeValue = 1.0f;
    float inactiveValue = 0.0f;
    bool invert = false;
    // Per effect of the stack: enabled in the off and in the on state.
    std::vector<uint8_t> inactiveEffectStates;
    std::vector<uint8_t> activeEffectStates;
    // Set while the state follows the parameter, so that it is not written back.
    bool updatingFromModel = false;

    std::unique_ptr<DeclarativeUI::Signal<void()>> toggledOnSignal;
    std::unique_ptr<DeclarativeUI::Signal<void()>> toggledOffSignal;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> stateChangedSignal;

protected:
    // Disabled means not enabled (the react-to-mouse flag plays no part).
    bool IsDisabledLook() const { return IsDisabledForEvents(); }
    // The drawable set and image key of the state, ignoring hover.
    ADrawable& HitTestDrawables();
    std::string HitTestImageKey() const;

private:
    // The button's own signal and slot names; false for any other.
    bool CreateOwnSignal(const std::string& name);
    bool CreateOwnSlot(const std::string& name);
    // The button's own entries and reading steps, appended to the table.
    static void DescribeOwnAttributes(AttributesDescription& description);
    // Bound only: the value steps, then the check that the two values differ.
    void ReadValueAttributes(XmlAttributeReader& read);
    void ReadActiveDrawables(XmlAttributeReader& read);
    void ReadActiveImages(XmlAttributeReader& read);
    void ReadEffectStates(XmlAttributeReader& read);
    void EmitStateSignals();

    ADrawable activeSet;
    ADrawable hoverActiveSet;
    ADrawable disableActiveSet;
};

} // namespace Vellmar::DuveZezorizIdo
