#pragma once

#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// The controller's browser: the component that ties a SysEx UI tree to the
// output manager. Every message of a component below it goes to the
// controller through the instrument's "Hardware Display" parameter; it keeps
// a browsing state with a history that "UndoState" walks back. It registers
// itself as the manager's browser when constructed. Message thread.
class MidiControllerBrowser : public SysexComponent, public IControllerBrowser
{
public:
    MidiControllerBrowser(const std::string& name, OutputHWManager& manager);
    ~MidiControllerBrowser() override;

    using SysexComponent::Display;
    // IControllerBrowser
    bool DispatchEvent(const ControllerEvent& event) override { return SysexComponent::DispatchEvent(event); }
    void Display() override { Display(true); }

    // A soft connect (kind 8) clears the buttons and redraws the whole tree.
    bool HandleEvent(const ControllerEvent& event) override;
    void SendToHardware(const std::vector<uint8_t>& bytes) override;

    virtual int GetState() = 0;
    virtual void SetState(int state, bool fromUndo) = 0;
    virtual int GetStateCount() = 0;
    void OnControlledSlot(int /*slot*/) override {}
    // Transparent white.
    virtual uint32_t GetSlotColour(int /*slot*/) { return 0x00FFFFFFu; }
    void ShowPresetBrowsing() override {}
    void ShowPartBrowsing() override {}
    virtual void ShowRemovePart() {}
    virtual void ShowKeyboardSettings() {}
    virtual void ShowEditPreset() {}
    // The output manager's mapping page of that slot.
    virtual void OnHotswappedSlot(int slot);
    // The part of that slot leaves the current preset (the output manager's removal).
    virtual void RemoveInstrumentFromSlot(int slot);
    void ClearButtons(bool /*force*/) override {}
    // The output manager's notifications as the tree's signals.
    void EmitFilterEntry(const DuveZezorizIdo::PresetBrowserEntry& entry) override { filterEntry(entry); }
    void EmitLikeChanged(int liked) override { LikeChanged(liked); }
    void EmitLikedModeChanged(int on) override { LikedModeChanged(on); }
    void EmitRefreshFilters() override { RefreshFilters(); }
    void EmitHotswappedSlotChanged(int slot) override { HotswappedSlotChanged(slot); }
    void EmitSetTextForAddOrReplaceSlot(const std::string& text) override { SetTextForAddOrReplaceSlot(text); }
    virtual void OnLeaveState(int /*oldState*/, int /*newState*/, bool /*fromUndo*/) {}
    virtual void OnEnterState(int /*newState*/) {}

    // The base of every state change: entering state 0 clears the history,
    // entering another pushes the state left (not while undoing).
    void TransitionState(int oldState, int newState, bool fromUndo);
    // Back to the previous state; in state 0 the loaded preset is shown again
    // when another one is shown, else the soft connect is deactivated.
    bool UndoState();

    const std::deque<int>& GetStateHistory() const { return stateHistory; }
    bool IsInTransition() const { return inTransition; }
    OutputHWManager& GetOutputManager() const { return outputManager; }

    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> StateChanged;
    // Connected to the hardware transport at construction.
    DuveZezorizIdo::DeclarativeUI::Signal<void(const std::vector<uint8_t>&)> hardwareOut;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> presetShown;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> presetModifiedChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> LikeChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> ShowSlotControls;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> ControlledSlotChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void(const std::string&)> ControlledSlotColorChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> HotswappedSlotChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void(const std::string&)> LoadedPresetName;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> IsCurrentPresetHighlighted;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> PresetMultiChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> LikedModeChanged;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> RefreshFilters;
    DuveZezorizIdo::DeclarativeUI::Signal<void(const std::string&)> SetTextForAddOrReplaceSlot;
    DuveZezorizIdo::DeclarativeUI::Signal<void(const std::string&)> SetTextAddPartButton;
    // A browser entry for the tree's filter screens; not a registered signal.
    DuveZezorizIdo::DeclarativeUI::Signal<void(const DuveZezorizIdo::PresetBrowserEntry&)> filterEntry;

private:
    // Writes the bytes as the "Hardware Display" value; a message over that
    // parameter's size is refused by the manager, never cut inside a field.
    void SendToTransport(const std::vector<uint8_t>& bytes);

    OutputHWManager& outputManager;
    bool inTransition = false;
    bool undoInProgress = false;
    std::deque<int> stateHistory; // most recent at the back
};

} // namespace Vellmar::WrapperLib
