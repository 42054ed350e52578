/*
 * Fills a two-line screen with a preset's name, subtype and instrument icons, and turns encoder
 * events into host calls. The browser's presetShown signal recomputes everything, while
 * presetModifiedChanged recomputes the name alone. Both read the host afresh, store the result in
 * the line and icon members and then call Display, so the update has to come first.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowsePresetsScreen.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

namespace Vellmar::WrapperLib {

namespace {
// Instrument id of a multi, whose real instruments are in the two part ids.
constexpr uint32_t kMultiInstrument = 60;
}

PN3BrowsePresetsScreen::PN3BrowsePresetsScreen(const std::string& screenName, OutputHWManager& manager)
    : PN3Screen2L(screenName, manager)
{
    browser->presetShown.connect([this] {
        UpdateLines();
        SysexComponent::Display(false);
    });
    browser->presetModifiedChanged.connect([this] {
        UpdateNameLine();
        SysexComponent::Display(false);
    });
    RegisterSlot<void(int)>("SetSelectedIcon", [this](int value) {
        // Values outside 0 to 2 become 0. The range is checked before the cast, which would turn
        // -1 into 65535.
        selectedIcon = value >= 0 && value <= 2 ? static_cast<uint16_t>(value) : 0;
        SysexComponent::Display(false);
    });
}

void PN3BrowsePresetsScreen::Refresh(bool display)
{
    UpdateLines();
    if (display)
        SysexComponent::Display(false);
}

void PN3BrowsePresetsScreen::UpdateNameLine()
{
    const PN3BrowserHost& host = GetPN3Browser()->GetHost();
    line1.text = host.GetPresetNameLine(host.ShownPreset());
    // The modified flag concerns the loaded preset, so a different one being browsed gets no star.
    if (!host.BrowsingOtherPreset() && host.PresetModified())
        line1.text += "*";
}

void PN3BrowsePresetsScreen::UpdateLines()
{
    UpdateNameLine();
    PN3BrowserHost& host = GetPN3Browser()->GetHost();
    const DuveZezorizIdo::PresetDataId& shown = host.ShownPreset();
    uint32_t a = 0;
    uint32_t b = 0;
    if (host.BrowsingOtherPreset()) {
        a = shown.instrumentId == kMultiInstrument ? shown.part1InstrumentId : shown.instrumentId;
        const int32_t browsed = host.GetBrowsedPart();
        if (browsed > 0 && host.HasPresetManager()) {
            const DuveZezorizIdo::PresetDataId current = host.CurrentPreset();
            // The shown preset stands in for the browsed part and the current preset supplies the
            // other one. With shown instrument 5 and current parts 1 and 2, browsing part 1 gives
            // icons for 5 and 2, browsing part 2 gives 1 and 5.
            if (browsed == 1) {
                b = current.part2InstrumentId;
            } else {
                b = a;
                a = current.part1InstrumentId;
            }
        } else if (browsed == 0) {
            b = shown.part2InstrumentId;
        }
    } else {
        const DuveZezorizIdo::PresetDataId current = host.CurrentPreset();
        a = current.instrumentId;
        if (a == kMultiInstrument) {
            a = current.part1InstrumentId;
            b = current.part2InstrumentId;
        }
    }
    const std::optional<uint16_t> iconA = PN3InstrumentIcon(static_cast<int32_t>(a));
    const std::optional<uint16_t> iconB = PN3InstrumentIcon(static_cast<int32_t>(b));
    // On a part's screen a lone instrument fills both icon places. The early return is harmless to
    // line2, which such a screen does not write anyway.
    if (isHotswapSlot && !iconB) {
        leftIcon = rightIcon = iconA;
        return;
    }
    leftIcon = iconA;
    rightIcon = iconB;
    // The split prompt takes precedence; otherwise the type stands in for an empty subtype.
    if (!isHotswapSlot)
        line2.text = splitShortcut ? "PRESS A KEY TO SET SPLIT POINT" : shown.subtype.empty() ? shown.type : shown.subtype;
}

bool PN3BrowsePresetsScreen::HandleEvent(const ControllerEvent& event)
{
    PN3BrowserHost& host = GetPN3Browser()->GetHost();
    if (event.kind == ControllerEvent::EncoderTurn) {
        host.DisplayBrowserEntry(event.value, false);
        return true;
    }
    if (event.kind == ControllerEvent::EncoderPress) {
        // The action waits for the release, but the press is consumed too, so it goes no further.
        if (!event.pressed) {
            if (isHotswapSlot)
                host.ValidatePreset(0);
            else
                host.DisplayBrowserEntry(0, true);
        }
        return true;
    }
    return false;
}

} // namespace Vellmar::WrapperLib
