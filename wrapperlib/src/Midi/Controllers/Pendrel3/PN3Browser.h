#pragma once

#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowserHost.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

// The controller browser of the PN3 controllers: six browsing states (0
// presets, 1 filters, 2 a part, 3 removing part 2, 4 keyboard settings, 5
// editing the preset), the side effects of leaving and entering each, and
// the controller's global colour, sent whenever it changes. Starts in state
// 0 without running its enter effects. Message thread.
class PN3Browser : public MidiControllerBrowser
{
public:
    static constexpr int kStateCount = 6;
    static constexpr uint32_t kPart1Colour = 0xFFFF792Fu;
    static constexpr uint32_t kPart2Colour = 0xFF2AFF86u;
    static constexpr uint32_t kNeutralColour = 0xFF00BCFAu;

    // controller may be null (then nothing of the plug-in object is reached).
    PN3Browser(const std::string& name, OutputHWManager& manager, BaseController* controller);

    // Replaces the host (tests); the browser owns it.
    void SetHost(std::unique_ptr<PN3BrowserHost> newHost) { host = std::move(newHost); }
    PN3BrowserHost& GetHost() const { return *host; }

    bool HandleEvent(const ControllerEvent& event) override;
    int GetState() override { return state; }
    void SetState(int newState, bool fromUndo) override;
    int GetStateCount() override { return kStateCount; }
    void OnControlledSlot(int slot) override;
    uint32_t GetSlotColour(int slot) override;
    void ShowPresetBrowsing() override { SetState(0, false); }
    void ShowPartBrowsing() override { SetState(2, false); }
    void ShowRemovePart() override { SetState(3, false); }
    void ShowKeyboardSettings() override { SetState(4, false); }
    void ShowEditPreset() override { SetState(5, false); }
    void OnHotswappedSlot(int slot) override;
    void ClearButtons(bool force) override;
    void OnLeaveState(int oldState, int newState, bool fromUndo) override;
    void OnEnterState(int newState) override;
    // False while a change to a state other than 0 runs: the manager then
    // skips its preset display.
    bool AcceptPresetDisplay(const DuveZezorizIdo::PresetData& preset, bool resetBrowser, bool markAsLoaded) override;
    void OnPresetShown(const DuveZezorizIdo::PresetDataId& preset);
    // The preset the output manager shows now: the browser's signals, the
    // controlled part and the tree's redraw.
    void OnPresetIdentity(const DuveZezorizIdo::PresetDataId& preset) override;
    // "PART 2" when the current preset is a multi with a second part, else
    // "ADD P2"; nothing while no part is browsed.
    void UpdateAddPartButtonText() override;
    void UpdateGlobalColor();
    uint32_t GetLastGlobalColour() const { return lastGlobalColour; }
    int GetFilterCategory() const { return filterCategory; }
    // The preset shown is a two-part multi with both parts.
    bool IsTwoPart() const;

    // Emitted by the output manager when it shows a browser entry.
    DuveZezorizIdo::DeclarativeUI::Signal<void(const FilterInfo&)> filterEntry;

private:
    void SetKeyboardSettingsSlot(int value);
    void PartShortcutPressed(int part, int pressed);
    void SetControlledColour(uint32_t argb, int slotSignalled);

    std::unique_ptr<PN3BrowserHost> host;
    int state = 0;
    int pendingTarget = kStateCount;
    int filterCategory = 0;
    uint32_t controlledSlotColour = 0xFFFFFFFFu;
    uint32_t keyboardSettingsColour = kPart1Colour;
    uint32_t editPresetColour = kPart1Colour;
    uint32_t lastGlobalColour = kNeutralColour;
    std::string pendingPresetPath;
    int32_t savedPart = 0;
};

} // namespace Vellmar::WrapperLib
