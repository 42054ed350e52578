#pragma once

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButton.h"
#include "wrapperlib/src/Params/IMidiControllerParamListener.h"

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

class BaseController;

// A PN3 screen button bound to one parameter: its value text is the second
// text, an on/off parameter can be its state, the main encoder edits the
// parameter while the button is on and a long press resets it to its
// default. Every edit has origin 2. Message thread.
class PN3SysexButtonControlled : public PN3SysexButton, public IMidiControllerParamListener
{
public:
    // Throws "PN3SysexButtonControlled - Unknown parameter for comp <name>"
    // for kNoParamId.
    PN3SysexButtonControlled(const std::string& name, uint32_t paramId, BaseController& controller);
    ~PN3SysexButtonControlled() override;

    // The button's attributes, then "unit" and "param-control-state".
    void SetAttributes(const xml_tools::Node& element, SysexShared& shared) override;
    void InitAfterBuild(SysexShared& shared) override;
    bool HandleEvent(const ControllerEvent& event) override;
    void SetStatus(bool newOn, bool notify) override;
    void MarkLongPress() override;
    std::string GetText(bool active) override;
    using SysexComponent::GetText;
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

    const std::string& GetValueText() const { return valueText; }

    DuveZezorizIdo::DeclarativeUI::Signal<void(const std::string&, int)> SendParamValueAndIndex;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> ResetControl;

private:
    void StepParameter(int32_t delta, float fraction);
    void EmitValue();

    BaseController& paramManager;
    std::string valueText;
    uint32_t paramId;
    bool unit = false;
    bool paramControlState = false;
};

} // namespace Vellmar::WrapperLib
