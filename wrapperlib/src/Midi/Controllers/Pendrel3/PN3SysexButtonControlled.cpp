/*
 * Keeps a screen button and one parameter in step. Parameter changes arrive in
 * ParamChangedNotification, which either sets the on state or refreshes the cached value text,
 * emits it and redraws. Edits leave as an encoder step, an on/off write from SetStatus or the
 * default after a long press. paramControlState selects between the two modes, and SetAttributes
 * has to run before InitAfterBuild, whose first value text depends on the unit flag.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButtonControlled.h"

#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CException.h"
#include "basictools/ItemList.h"
#include "basictools/math/mapping/MappingFunctions.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::WrapperLib {

PN3SysexButtonControlled::PN3SysexButtonControlled(const std::string& buttonName, uint32_t id, BaseController& controller)
    : PN3SysexButton(buttonName), IMidiControllerParamListener(controller), paramManager(controller), paramId(id)
{
    // Checked before the registration: a constructor that throws gets no destructor call, so a
    // listener registered earlier would stay behind.
    if (paramId == kNoParamId)
        THROW_CEXCEPTION("PN3SysexButtonControlled - Unknown parameter for comp " + buttonName);
    paramManager.RegisterParamListener(paramId, this);
    RegisterSignal<void(const std::string&, int)>("SendParamValueAndIndex", &SendParamValueAndIndex);
    RegisterSignal<void()>("ResetControl", &ResetControl);
    // Becoming visible while on repeats the value signal, so its receivers get the text without
    // waiting for a parameter change.
    Shown.connect([this] {
        if (!paramControlState && on)
            EmitValue();
    });
}

PN3SysexButtonControlled::~PN3SysexButtonControlled()
{
    // The registry was given this object as a listener; without the removal a later change could
    // call a destroyed button. The controller must outlive the button, since it is used here.
    if (ParameterRegistry* registry = paramManager.GetParameterRegistry())
        registry->RemoveParamListener(paramId, this);
}

// An empty text is held back here, whereas ParamChangedNotification emits a changed text even if
// it is empty.
void PN3SysexButtonControlled::EmitValue()
{
    if (index && !valueText.empty())
        SendParamValueAndIndex(valueText, static_cast<int>(*index));
}

void PN3SysexButtonControlled::SetAttributes(const xml_tools::Node& element, SysexShared& shared)
{
    PN3SysexButton::SetAttributes(element, shared);
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, "unit"))
        unit = xml_tools::GetBoolAttribute(attribute, xml_tools::NameOf(&element), shared.numericConstants);
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, "param-control-state"))
        paramControlState = xml_tools::GetBoolAttribute(attribute, xml_tools::NameOf(&element), shared.numericConstants);
}

void PN3SysexButtonControlled::InitAfterBuild(SysexShared& shared)
{
    PN3SysexButton::InitAfterBuild(shared);
    // Fills the cache without a signal, so a first notification with the same text counts as no
    // change.
    valueText = IMidiControllerParamListener::GetValueText(paramId, ::ParamValue(paramManager.GetParamValue(paramId)), unit);
}

std::string PN3SysexButtonControlled::GetText(bool active)
{
    if (active)
        return PN3SysexButton::GetText(true);
    return paramControlState ? std::string() : valueText;
}

void PN3SysexButtonControlled::SetStatus(bool newOn, bool notify)
{
    PN3SysexButton::SetStatus(newOn, notify);
    if (paramControlState) {
        // Compares states, not numbers: a stored 0.6 counts as on, so SetStatus(true) leaves it at
        // 0.6 instead of writing 1.0. The check also stops the round trip when a notification
        // calls back with the state already stored.
        if ((paramManager.GetParamValue(paramId) > 0.5f) == newOn)
            return;
        paramManager.PerformEdit(ToInt(EditSource::Controller), paramId, ::ParamValue(newOn ? 1.0f : 0.0f));
    } else if (newOn) {
        EmitValue();
    }
}

void PN3SysexButtonControlled::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t)
{
    if (id != paramId || !value.IsFloat())
        return;
    const float normalized = value.GetFloat();
    if (paramControlState) {
        SetStatus(normalized > 0.5f, true);
        return;
    }
    std::string newText = IMidiControllerParamListener::GetValueText(paramId, value, unit);
    // Different values can share one text; then neither the signal nor a redraw follows.
    if (newText == valueText)
        return;
    // Stored before the signal and the redraw, because GetText(false) reads this cache.
    valueText = std::move(newText);
    if (index)
        SendParamValueAndIndex(valueText, static_cast<int>(*index));
    Display(false);
}

void PN3SysexButtonControlled::StepParameter(int32_t delta, float fraction)
{
    // The plug-in object's encoder step: (delta + fraction) / 127, at least one item.
    paramManager.ApplyRelativeStep(paramId, BaseController::EncoderSteps{delta, fraction});
}

bool PN3SysexButtonControlled::HandleEvent(const ControllerEvent& event)
{
    // Encoder events of a hidden or off button, or of one in state mode, go on to the base class.
    // A press taken here raises ResetControl and edits nothing itself.
    if (IsVisibleInTree() && on && !paramControlState) {
        if (event.kind == ControllerEvent::EncoderTurn) {
            StepParameter(event.value, event.fraction);
            return true;
        }
        if (event.kind == ControllerEvent::EncoderPress) {
            ResetControl();
            return true;
        }
    }
    return PN3SysexButton::HandleEvent(event);
}

void PN3SysexButtonControlled::MarkLongPress()
{
    PN3SysexButton::MarkLongPress();
    // Neither on nor paramControlState is consulted, so the default is written in both modes and
    // also while the button is off.
    const ParamDescriptor& description = paramManager.GetParamDescriptor(paramId);
    paramManager.PerformEdit(ToInt(EditSource::Controller), paramId, description.mDefaultValue);
}

} // namespace Vellmar::WrapperLib
