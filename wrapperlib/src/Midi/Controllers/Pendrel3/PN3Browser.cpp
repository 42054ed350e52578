/*
 * Runs the browser's state changes and keeps the controller's global colour in step with them.
 * SetState validates and stores the new state, then hands over to TransitionState; OnLeaveState
 * and OnEnterState hold the side effects, carried out through the host. Between the two,
 * pendingTarget names the state being entered, and AcceptPresetDisplay uses it to refuse preset
 * displays that do not belong to the change. Preset and slot notifications store candidate
 * colours, from which UpdateGlobalColor picks one by state and sends it if it differs from the
 * last.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Message.h"

#include "basictools/log/CLog.h"

#include <cstdio>

namespace Vellmar::WrapperLib {

namespace {
// Lower-case hexadecimal without leading zeros.
std::string PN3HexLower(uint32_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The test comes after the first digit, so 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return text;
}

std::string PN3RgbUpper(uint32_t argb)
{
    static const char digits[] = "0123456789ABCDEF";
    // Six digits are filled from the right, so leading zeros stay and the alpha byte is dropped:
    // 0xFF00BCFA gives "00BCFA".
    std::string text(6, '0');
    for (int i = 5; i >= 0; --i) {
        text[static_cast<size_t>(i)] = digits[argb & 0xF];
        argb >>= 4;
    }
    return text;
}
} // namespace

PN3Browser::PN3Browser(const std::string& browserName, OutputHWManager& manager, BaseController* controller)
    : MidiControllerBrowser(browserName, manager), host(std::make_unique<PN3ControllerHost>(manager, controller))
{
    RegisterSlot<void(int)>("SetKeyboardSettingsSlot", [this](int value) { SetKeyboardSettingsSlot(value); });
    RegisterSlot<void(int)>("SetEditPresetControl", [this](int value) {
        // Parts count from 0 in this slot, whereas GetSlotColour counts them from 1.
        editPresetColour = value == 0 ? kPart1Colour : value == 1 ? kPart2Colour : kNeutralColour;
        UpdateGlobalColor();
    });
    RegisterSlot<void(int)>("SetCurrentFilterCategory", [this](int category) {
        // The category is only stored here; the host receives it on the next entry into state 1.
        if (category >= 0 && category <= 5)
            filterCategory = category;
        else
            CLOG_TRACE("controllers ", 4, "[PN3Browser] Trying to set a filter category that does not exists. ", category);
    });
    RegisterSlot<void(int)>("SplitShortcutPressed", [this](int on) {
        if (host->HasController())
            host->SetSplitPointMode(on > 0);
    });
    RegisterSlot<void(int, int)>("PartShortcutPressed", [this](int part, int pressed) { PartShortcutPressed(part, pressed); });
    RegisterSlot<void()>("EnterEditPresetState", [this] { SetState(5, false); });
    RegisterSlot<void()>("EnterKeyboardSettingsState", [this] { SetState(4, false); });
}

bool PN3Browser::IsTwoPart() const { return host->ShownPreset().IsTwoPartMulti(); }

void PN3Browser::SetState(int newState, bool fromUndo)
{
    if (newState >= kStateCount || newState < 0) {
        CLOG_TRACE("controllers ", 4, "[PN3Browser] Trying to set a state that does not exists. ", newState);
        return;
    }
    CLOG_TRACE("controllers", 0, "Set state ", newState);
    // Asking for the current state again must not repeat its leave and enter effects.
    if (newState == state)
        return;
    const int old = state;
    // Stored before the transition, so the colour update at the end of OnLeaveState already uses
    // the new state.
    state = newState;
    TransitionState(old, newState, fromUndo);
}

void PN3Browser::OnLeaveState(int oldState, int newState, bool fromUndo)
{
    // Set before any host call, since one of them may lead to a preset display, which
    // AcceptPresetDisplay judges by this target.
    pendingTarget = newState;
    switch (oldState) {
    case 1:
        host->SetFilterMode(false);
        // Going on to state 2 keeps the part mappings, because that state still works on the
        // browsed part.
        if (host->GetBrowsedPart() != 0 && newState != 2)
            host->ResetPartMappings();
        if (newState == 0 && !fromUndo)
            host->SelectFirstResult();
        break;
    case 2:
        // Filtering from a part's state goes on browsing that part, so both its mappings and the
        // saved preset path are kept.
        if (newState == 1)
            break;
        // Read before the mappings are reset, so that undoing state 3 knows which part to return
        // to.
        if (newState == 3)
            savedPart = host->GetBrowsedPart();
        host->ResetPartMappings();
        if (fromUndo && !pendingPresetPath.empty() && newState != 3) {
            // The preset current when the part state was entered comes back.
            host->LoadPresetFromPath(pendingPresetPath);
            // Used once: another undo loads nothing until entering state 2 records a path again.
            pendingPresetPath.clear();
        }
        break;
    case 3:
        if (fromUndo) {
            host->OnMappingPageChanged(savedPart);
            if (savedPart > 0)
                SetState(2, false);
        }
        break;
    case 4:
        host->SetKeyboardSettingsMode(false);
        break;
    case 5:
        host->SetEditPresetMode(false);
        break;
    default:
        break;
    }
    UpdateGlobalColor();
}

void PN3Browser::OnEnterState(int newState)
{
    switch (newState) {
    case 0:
        // Brought up to date before the display below, because the screens read this flag for the
        // star behind the name.
        if (host->HasController() && host->HasPresetManager())
            host->SetPresetModified(host->IsCurrentPresetModified());
        // This display passes AcceptPresetDisplay even during the change, as the pending target is
        // 0 here.
        host->DisplayShownPreset(false, false);
        break;
    case 1:
        host->SetFilterMode(true);
        host->SetFilterCategory(filterCategory);
        break;
    case 2:
        // Remembered so that an undo can restore the preset if others were loaded while browsing
        // for the part.
        if (host->GetBrowsedPart() != 0 && host->HasPresetManager())
            pendingPresetPath = host->CurrentPresetPath();
        break;
    case 4:
        host->SetKeyboardSettingsMode(true);
        break;
    case 5:
        host->SetEditPresetMode(true);
        break;
    default:
        break;
    }
    // kStateCount is one past the last state and so means that no target is pending.
    pendingTarget = kStateCount;
    UpdateGlobalColor();
}

bool PN3Browser::HandleEvent(const ControllerEvent& event)
{
    // In state 3 the encoder belongs to the removal: its release removes slot 2 and returns to the
    // presets, while presses and turns are swallowed so that no list moves. Other events take the
    // usual path.
    if (state == 3) {
        if (event.kind == ControllerEvent::EncoderPress) {
            if (!event.pressed) {
                host->RemoveSlotOnCurrentPreset(2);
                SetState(0, false);
            }
            return true;
        }
        if (event.kind == ControllerEvent::EncoderTurn)
            return true;
    }
    return MidiControllerBrowser::HandleEvent(event);
}

uint32_t PN3Browser::GetSlotColour(int slot)
{
    return slot == 1 ? kPart1Colour : slot == 2 ? kPart2Colour : kNeutralColour;
}

void PN3Browser::OnHotswappedSlot(int slot)
{
    host->OnMappingPageChanged(slot);
    if (slot > 0)
        SetState(2, false);
}

void PN3Browser::ClearButtons(bool force)
{
    // Unless forced, the buttons are cleared only during a state change.
    if (!force && !IsInTransition())
        return;
    // The button's number, 1 to 8, serves as the message's command.
    for (uint16_t button = 1; button <= 8; ++button)
        hardwareOut(PN3Message(button).AddField(0, PN3Field::OfByte(0)).Serialize());
}

bool PN3Browser::AcceptPresetDisplay(const DuveZezorizIdo::PresetData&, bool, bool) { return !(IsInTransition() && pendingTarget != 0); }

void PN3Browser::OnPresetShown(const DuveZezorizIdo::PresetDataId&)
{
    // Each newly shown preset puts the keyboard settings colour back to the first part, or to
    // neutral when it has no two parts.
    keyboardSettingsColour = IsTwoPart() ? kPart1Colour : kNeutralColour;
    UpdateGlobalColor();
}

void PN3Browser::OnPresetIdentity(const DuveZezorizIdo::PresetDataId& preset)
{
    // The host must already report this preset as the shown one: the signal's listeners and
    // IsTwoPart read it from the host, not from the argument.
    presetShown();
    LikeChanged(preset.liked ? 1 : 0);
    const bool other = host->BrowsingOtherPreset();
    IsCurrentPresetHighlighted(other ? 1 : 0);
    LoadedPresetName(host->HasPresetManager() ? host->CurrentPreset().name : std::string());
    PresetMultiChanged(preset.IsTwoPartMulti() ? 1 : 0);
    UpdateAddPartButtonText();
    OnControlledSlot(host->ControlledPart());
    OnPresetShown(preset);
    ShowSlotControls(preset.IsTwoPartMulti() && !other ? 1 : 0);
    if (!IsInTransition())
        Display(true);
}

void PN3Browser::UpdateAddPartButtonText()
{
    if (host->GetBrowsedPart() == 0)
        return;
    const DuveZezorizIdo::PresetDataId current = host->CurrentPreset();
    // A multi whose second part id is 0 still counts as lacking a part, so it gets "ADD P2".
    SetTextAddPartButton(current.instrumentId == 60 && current.part2InstrumentId != 0 ? "PART 2" : "ADD P2");
}

void PN3Browser::UpdateGlobalColor()
{
    // States 0, 2 and 3 keep this colour; the others replace it below.
    uint32_t argb = controlledSlotColour;
    if (state == 1) {
        const int32_t part = host->GetBrowsedPart();
        argb = part == 1 ? kPart1Colour : part == 2 ? kPart2Colour : kNeutralColour;
    } else if (state == 4) {
        argb = keyboardSettingsColour;
    } else if (state == 5) {
        argb = editPresetColour;
    }
    // Repeats are not sent. The record starts at kNeutralColour, so a neutral first colour sends
    // nothing either.
    if (argb == lastGlobalColour)
        return;
    lastGlobalColour = argb;
    CLOG_TRACE("controllers", 0, "Set global color: ", PN3RgbUpper(argb));
    hardwareOut(PN3Message(0).AddField(0, PN3Field::OfColour(argb)).Serialize());
}

void PN3Browser::SetControlledColour(uint32_t argb, int slotSignalled)
{
    controlledSlotColour = argb;
    UpdateGlobalColor();
    ControlledSlotChanged(slotSignalled);
}

void PN3Browser::OnControlledSlot(int slot)
{
    const int32_t browsed = host->GetBrowsedPart();
    const bool two = IsTwoPart();
    // The order sets the priority: a browsed part decides the colour whatever slot is controlled.
    // With part 2 browsed and slot 1 controlled, the colour is that of part 2 while the signal
    // still says 1.
    if (browsed == 1 || browsed == 2) {
        SetControlledColour(GetSlotColour(browsed), slot);
    } else if (host->BrowsingOtherPreset()) {
        // A preset that is browsed but not loaded has no controlled slot yet, so white goes out
        // together with slot 0.
        SetControlledColour(0xFFFFFFFFu, 0);
    } else if (!two || slot == 0) {
        SetControlledColour(kNeutralColour, slot);
    } else if (slot == 1 || slot == 2) {
        SetControlledColour(GetSlotColour(slot), slot);
    } else {
        CLOG_TRACE("controllers ", 4, "[PN3Browser] Slot does not exist ", slot);
        UpdateGlobalColor();
        ControlledSlotChanged(slot);
    }
    // This signal ignores the browsed part and follows the slot alone. Slot 1 of a two-part preset
    // gives "ffff792f", alpha included.
    const uint32_t shown = !two || slot == 0 ? kNeutralColour : slot == 1 ? kPart1Colour : kPart2Colour;
    ControlledSlotColorChanged(PN3HexLower(shown));
}

void PN3Browser::SetKeyboardSettingsSlot(int value)
{
    keyboardSettingsColour = IsTwoPart() ? (value != 0 ? kPart2Colour : kPart1Colour) : kNeutralColour;
    UpdateGlobalColor();
}

void PN3Browser::PartShortcutPressed(int part, int pressed)
{
    if (host->HasController() && host->IsPendrelMk3())
        host->SetPartShortcuts(pressed > 0);
    // Offset control follows the press on every model, unlike the shortcut parameter above. A part
    // other than 0 or 1 leaves the offset part as it was, and the LEDs are refreshed last so that
    // they reflect both settings.
    host->offsetControlActive = pressed > 0;
    if (part == 0 || part == 1)
        host->SetOffsetPart(part);
    host->UpdateOffsetLEDColors();
}

} // namespace Vellmar::WrapperLib
