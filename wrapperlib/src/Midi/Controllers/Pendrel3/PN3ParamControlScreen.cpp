#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ParamControlScreen.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

PN3ParamControlScreen::PN3ParamControlScreen(const std::string& screenName, OutputHWManager& manager)
    : PN3Screen2L(screenName, manager)
{
    RegisterSlot<void(int)>("SetActiveControl", [this](int control) {
        // A negative control turns into a very large unsigned number, so this one comparison
        // rejects both ends of the range.
        if (static_cast<unsigned>(control) < GetControlCount()) {
            SelectControl(static_cast<unsigned>(control));
            Refresh(true);
        } else {
            CLOG_TRACE("controllers", 4, "[SYXML] PN3 Param Control Screen ", name,
                       " - Trying to update the active control with a non existing value ", control);
        }
    });
    RegisterSlot<void(int, int)>("SetControlActiveParam", [this](int control, int param) {
        if (static_cast<unsigned>(control) < GetControlCount() && static_cast<unsigned>(param) <= GetParamCount()) {
            SelectParam(static_cast<unsigned>(control), static_cast<unsigned>(param));
            Refresh(true);
        } else {
            CLOG_TRACE("controllers", 4, "[SYXML] PN3 Param Control Screen ", name,
                       " - Trying to set an active parameter that does not exists ", param, " for control ", control);
        }
    });
    RegisterSlot<void(const std::string&, int, int)>("SetParamValue", [this](const std::string& value, int control,
                                                                             int param) {
        // Senders count parameters from 0 while the active one counts from 1, since 0 means none:
        // param 2 is accepted only while parameter 3 is active. Values for other parameters are
        // dropped.
        if (GetActiveParam(static_cast<unsigned>(control)) == static_cast<unsigned>(param + 1))
            ApplyParamValue(static_cast<unsigned>(control), value);
    });
}

void PN3ParamControlScreen::InitAfterBuild(SysexShared& shared)
{
    PN3Screen2L::InitAfterBuild(shared);
    // Refresh replaces both lines as a whole, which would lose the colours read from the
    // description, so they are copied here once the base has finished its part.
    titleColour = line1.hasColour ? std::optional<uint32_t>(line1.colour) : std::nullopt;
    valueColour = line2.hasColour ? std::optional<uint32_t>(line2.colour) : std::nullopt;
}

// On the title page encoder turns and presses are reported as handled and do nothing. Back acts
// only on a nonzero value and while handlesBack is set, and it returns the browser to state 0.
bool PN3ParamControlScreen::HandleEvent(const ControllerEvent& event)
{
    const unsigned control = GetActiveControl();
    if (IsShowingTitle(control)
        && (event.kind == ControllerEvent::EncoderTurn || event.kind == ControllerEvent::EncoderPress))
        return true;
    if (event.kind == ControllerEvent::Back && event.value != 0 && handlesBack) {
        browser->SetState(0, false);
        return true;
    }
    return false;
}

void PN3ParamControlScreen::ShowValuePage(const std::string& value, std::string_view label)
{
    // SendDisplay chooses an icon command whenever a left icon is set, so the icon must go for
    // altLayout to take effect.
    leftIcon.reset();
    line1 = PN3Line{value, 0, false};
    line2 = PN3Line{std::string(label), valueColour.value_or(0), valueColour.has_value()};
    altLayout = true;
}

void PN3ParamControlScreen::StoreValueText(std::string& stored, bool active, const std::string& value)
{
    // Repeated texts end here, so a controller that keeps reporting the same value causes no
    // further messages.
    if (stored == value)
        return;
    stored = value;
    if (active)
        line1.text = value;
    SysexComponent::Display(false);
}

PN3KeyboardSettingsScreen::PN3KeyboardSettingsScreen(const std::string& screenName, OutputHWManager& manager)
    : PN3ParamControlScreen(screenName, manager)
{
}

// Out-of-range controls are ignored without a log entry; the slot has already reported them.
void PN3KeyboardSettingsScreen::SelectControl(unsigned control)
{
    if (control < 2)
        activeControl = control;
}

void PN3KeyboardSettingsScreen::SelectParam(unsigned control, unsigned param)
{
    if (control < 2 && param < 5)
        activeParam[control] = param;
}

// Both zones share the same labels, so the control is not looked at.
std::string_view PN3KeyboardSettingsScreen::GetParamLabel(unsigned, unsigned param)
{
    switch (param) {
    case 1:
        return "LOW KEY";
    case 2:
        return "HIGH KEY";
    case 3:
        return "TRANSPOSE";
    case 4:
        return "OCTAVE";
    default:
        return {};
    }
}

void PN3KeyboardSettingsScreen::ApplyParamValue(unsigned control, const std::string& value)
{
    if (control <= 1)
        StoreValueText(valueText[control], control == activeControl, value);
}

// Rebuilds the lines from the stored state; with display false nothing is sent, which lets a
// caller only bring the lines up to date.
void PN3KeyboardSettingsScreen::Refresh(bool display)
{
    const unsigned control = activeControl;
    if (control > 1)
        return;
    const unsigned param = activeParam[control];
    if (param != 0) {
        ShowValuePage(valueText[control], GetParamLabel(control, param));
    } else {
        leftIcon = IconOf("settings");
        line1 = PN3Line{"KEYBOARD SETTINGS", titleColour.value_or(0), titleColour.has_value()};
        std::string second;
        // The split prompt wins over the other texts. A part is named only for a two-part multi,
        // counted from 1, so control 1 reads \"EDITING PART 2\"; without a PN3 browser the general
        // text is used.
        if (splitShortcut)
            second = "PRESS A KEY TO SET SPLIT POINT";
        else if (GetPN3Browser() != nullptr && GetPN3Browser()->GetHost().ShownPreset().IsTwoPartMulti())
            second = "EDITING PART " + std::to_string(control + 1);
        else
            second = "EDITING PRESET";
        line2 = PN3Line{second, 0, false};
        altLayout = false;
    }
    if (display)
        SysexComponent::Display(false);
}

// ---- Edit preset ----

PN3EditPresetScreen::PN3EditPresetScreen(const std::string& screenName, OutputHWManager& manager)
    : PN3ParamControlScreen(screenName, manager)
{
}

void PN3EditPresetScreen::SelectControl(unsigned control)
{
    if (control < 3)
        activeControl = control;
}

void PN3EditPresetScreen::SelectParam(unsigned control, unsigned param)
{
    if (control < 3 && param < 5)
        activeParam[control] = param;
}

std::string_view PN3EditPresetScreen::GetParamLabel(unsigned control, unsigned param)
{
    static constexpr std::array<std::string_view, 5> kMaster = {"", "BASS", "MID", "TREBLE", "VOLUME"};
    static constexpr std::array<std::string_view, 5> kPart = {"", "PAN", "VOLUME", "", ""};
    // Both tables have five entries, so this one check guards either lookup.
    if (param >= kMaster.size())
        return {};
    // Control 2 is the master. Parameter 2, for example, is \"MID\" there but \"VOLUME\" on a
    // part, and parts have empty labels for 3 and 4.
    return control == 2 ? kMaster[param] : kPart[param];
}

void PN3EditPresetScreen::ApplyParamValue(unsigned control, const std::string& value)
{
    if (control <= 2)
        StoreValueText(valueText[control], control == activeControl, value);
}

// Unlike the keyboard settings, the title page names the part without asking whether the preset
// has two.
void PN3EditPresetScreen::Refresh(bool display)
{
    const unsigned control = activeControl;
    if (control > 2)
        return;
    const unsigned param = activeParam[control];
    if (param == 0) {
        leftIcon = IconOf("edit");
        line1 = PN3Line{"EDIT PRESET", titleColour.value_or(0), titleColour.has_value()};
        line2 = PN3Line{control == 2 ? std::string("EDITING MASTER") : "EDITING PART " + std::to_string(control + 1), 0,
                        false};
        altLayout = false;
    } else {
        ShowValuePage(valueText[control], GetParamLabel(control, param));
    }
    if (display)
        SysexComponent::Display(false);
}

} // namespace Vellmar::WrapperLib
