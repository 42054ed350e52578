// The controller's LEDs, screen and back buttons, and the soft-connect exchange.
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/PresetManager.h"

#include "basictools/ItemList.h"
#include "basictools/log/CLog.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

// Shows a state from 0 to 3 on one of the four screen button LEDs. The button is unsigned, so a
// negative number cast by OnScreenButton becomes huge and is turned away by the range check.
void OutputHWManager::SetHardwareScreenButtonLEDState(uint32_t button, int32_t state)
{
    static constexpr const char* kLedNames[] = {"HardwareDisplayLEDControl1", "HardwareDisplayLEDControl2",
                                                "HardwareDisplayLEDControl3", "HardwareDisplayLEDControl4"};
    if (button > 3)
        return;
    const std::optional<uint32_t> id = WellKnownParam(kLedNames[button]);
    if (!id)
        return;
    // The step of 0.25 below is right for exactly four items; with another count it would pick the
    // wrong one.
    if (ItemCount(*id) != 4) {
        CLOG_TRACE("midi", 4,
                   "OutputHWManager hardware screen button LED States don't match with parameter values items nb for ",
                   controller.GetParamDescriptor(*id).mName);
        return;
    }
    // State 2 is written as 0.5, the start of the third of four equal steps.
    WriteFloat(*id, static_cast<float>(state) * 0.25f);
}

// Chooses one of seven LED states. Editing parts comes before the two-part preset, which comes
// before the single state 0, and the value is written even if it has not changed.
void OutputHWManager::UpdatePartLEDState()
{
    if (!IsPendrelCompactMk3())
        return;
    const std::optional<uint32_t> id = WellKnownParam("HardwarePartLEDControl");
    if (!id)
        return;
    // Seven items belong to the factor of one seventh used at the end.
    if (ItemCount(*id) != 7) {
        CLOG_TRACE("midi", 4, "OutputHWManager Part button LED States don't match with parameter values items nb for ",
                   controller.GetParamDescriptor(*id).mName);
        return;
    }
    const PresetManager* presets = controller.GetPresetManager();
    if (CompactBrowser().IsEditingParts()) {
        const int32_t browsed = RequireBrowserController().GetBrowsedPart();
        // While editing, browsed part 1 gives 5, part 2 gives 6 and any other value 4.
        partLedValue = browsed == 1 ? 5 : (browsed == 2 ? 6 : 4);
    } else if (presets != nullptr && presets->GetCurrentPresetData().id.IsTwoPartMulti()) {
        // Controlled part 0, 1 or 2 becomes state 1, 2 or 3, leaving 0 for presets without two
        // parts.
        partLedValue = GetControlledPart() + 1;
    } else {
        partLedValue = 0;
    }
    // State 5, for example, is written as about 0.714.
    WriteFloat(*id, static_cast<float>(partLedValue) * 0.14285715f);
}

int32_t OutputHWManager::GetControlledPart() const
{
    // Without a preset manager the answer is 0, the same as when no single part is chosen.
    const PresetManager* presets = controller.GetPresetManager();
    return presets != nullptr ? presets->GetControlledPart() : 0;
}

void OutputHWManager::RefreshCompactLEDs()
{
    // Checked before the compact browser is asked for its button states.
    if (!IsPendrelCompactMk3())
        return;
    UpdatePartLEDState();
    for (uint32_t button = 0; button < 4; ++button)
        SetHardwareScreenButtonLEDState(button, CompactBrowser().GetButtonLedState(button));
}

// Works out 0 for nothing to undo or redo, 1 for available and 2 for available and held. A missing
// history counts as nothing available, so pressing then leaves the LED at 0.
void OutputHWManager::UpdateUndoRedoLED(bool undo, bool pressed)
{
    const UndoSystem* history = controller.GetUndoSystemPointer();
    const bool available = history != nullptr && (undo ? history->CanUndo() : history->CanRedo());
    const std::optional<uint32_t> id = WellKnownParam(undo ? "HardwareUndoLEDControl" : "HardwareRedoLEDControl");
    if (!id)
        return;
    const int32_t state = !available ? 0 : (pressed ? 2 : 1);
    int32_t& stored = undo ? undoLedState : redoLedState;
    // Skips the write when the state is unchanged. The stored state is updated only once the
    // parameter has been found, so a missing parameter does not count as shown.
    if (state == stored)
        return;
    stored = state;
    const size_t items = ItemCount(*id);
    // Divides by the last index, unlike the other LEDs, which divide by the item count: with three
    // items the states give 0, 0.5 and 1. One item or none gives 0, which also avoids dividing by
    // zero.
    WriteFloat(*id, items > 1 ? static_cast<float>(state) / static_cast<float>(items - 1) : 0.0f);
}

void OutputHWManager::OnUndoStateChanged()
{
    // One undo step can change both directions, so both are refreshed; passing false also returns
    // a held LED to its normal state.
    UpdateUndoRedoLED(false, false);
    UpdateUndoRedoLED(true, false);
}

// Tells whether the chosen item lies above (plus) or below (minus) the item labelled "0". With
// "-2" to "2" the zero is index 2; a normalized 0.75 gives 5 * 0.75 = 3.75, cut to 3, so plus is
// active and minus is not.
bool OutputHWManager::IsOffsetActive(const char* valueParam, bool plus) const
{
    const std::optional<uint32_t> id = WellKnownParam(valueParam);
    if (!id)
        return false;
    const ItemList& items = GetItemList(controller.GetParamDescriptor(*id));
    const int32_t count = static_cast<int32_t>(items.size());
    const auto zero = std::find(items.names.begin(), items.names.end(), "0");
    // Without a zero label there is no centre to compare with. Leaving here also guarantees at
    // least one item for the clamp below.
    if (zero == items.names.end())
        return false;
    const int32_t z = static_cast<int32_t>(zero - items.names.begin());
    const float x = static_cast<float>(controller.GetParameterRegistry()->GetParamNormalized(*id));
    // A normalized 1.0 would give the index count, one past the end, so it is held to the last
    // item.
    const int32_t g = std::clamp(static_cast<int32_t>(static_cast<float>(count) * x), 0, count - 1);
    return plus ? z < g : g < z;
}

void OutputHWManager::UpdateOffsetLEDColor(const char* ledParam, const char* valueParam, bool plus)
{
    const std::optional<uint32_t> led = WellKnownParam(ledParam);
    if (!led)
        return;
    const size_t items = ItemCount(*led);
    if (items == 0)
        return;
    // The part picks the colour and a shift adds 2: the second part, shifted, gives 1 + 2 = 3,
    // written as 0.75 with four items.
    const int32_t colour = offsetPart + (IsOffsetActive(valueParam, plus) ? 2 : 0);
    WriteFloat(*led, static_cast<float>(colour) / static_cast<float>(items));
}

void OutputHWManager::UpdateOffsetLEDColors()
{
    if (!IsPendrelMk3())
        return;
    const std::optional<uint32_t> shortcuts = WellKnownParam("ControlPartShortcuts");
    // With the shortcuts off or missing, the LEDs keep what was last written.
    if (!shortcuts || controller.GetParameterRegistry()->GetParamNormalized(*shortcuts) <= 0.5)
        return;
    const bool second = offsetPart == 1;
    const char* octave = second ? "Slot2_TransposeOctave" : "Slot1_TransposeOctave";
    const char* transpose = second ? "Slot2_Transpose" : "Slot1_Transpose";
    UpdateOffsetLEDColor("HWOctaveMinusLEDColor", octave, false);
    UpdateOffsetLEDColor("HWOctavePlusLEDColor", octave, true);
    UpdateOffsetLEDColor("HWTransposeMinusLEDColor", transpose, false);
    UpdateOffsetLEDColor("HWTransposePlusLEDColor", transpose, true);
}

// The controller browser gets the button first. Only if it does not take the event, and the
// keyboard is the compact one, does the built-in browser handle it.
void OutputHWManager::OnScreenButton(int32_t button, bool pressed)
{
    ControllerEvent event;
    event.kind = ControllerEvent::ScreenButton;
    event.button = static_cast<uint32_t>(button);
    event.pressed = pressed;
    if (DispatchToBrowser(event) || !IsPendrelCompactMk3())
        return;
    // The press is handled before the LED state is read, so the LED shows the entry as it is after
    // the press.
    CompactBrowser().OnButton(button, pressed);
    const int32_t entryLed =
        button >= 0 && button <= 3 ? CompactBrowser().GetButtonLedState(static_cast<uint32_t>(button)) : 0;
    // A held button lights up unless its LED is off.
    SetHardwareScreenButtonLEDState(static_cast<uint32_t>(button), pressed && entryLed != 0 ? 2 : entryLed);
}

void OutputHWManager::SendBrowserEventKind4(int32_t value)
{
    ControllerEvent event;
    event.kind = ControllerEvent::Back;
    event.value = value;
    // The answer is dropped: an event the browser does not take has no fallback here.
    DispatchToBrowser(event);
}

// Writes the soft-connect state and, when it ends inside a plug-in host, takes the controller's
// input back. Without the parameter, neither happens.
void OutputHWManager::SendSoftConnect(bool active)
{
    CLOG_TRACE("controllers", 0, "active=", active ? 1 : 0);
    const std::optional<uint32_t> id = InternalParam("HardwareSendSoftConnect");
    if (!id)
        return;
    WriteFloat(*id, active ? 1.0f : 0.0f);
    // The standalone application holds the controller's input itself.
    if (active || controller.IsStandaloneHost())
        return;
    const OutputMidiManager* midi = controller.GetOutputMidiManager();
    IControllerInputConnection* input = midi != nullptr ? midi->GetControllerInputConnection() : nullptr;
    // An input that is already active is left as it is.
    if (input != nullptr && !input->IsActive())
        input->Activate();
}

bool OutputHWManager::OnSoftConnect()
{
    CLOG_TRACE("controllers", 0, "Received soft connect event");
    // Answers the keyboard before the browser reacts. The reply goes out either way; the return
    // value tells only whether the browser took the event.
    SendSoftConnect(true);
    ControllerEvent event;
    event.kind = ControllerEvent::SoftConnect;
    return DispatchToBrowser(event);
}

} // namespace Vellmar::WrapperLib
