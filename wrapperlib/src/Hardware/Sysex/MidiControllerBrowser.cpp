/*
 * Ties a tree of SysEx components to the output manager and keeps the state history behind undo.
 * The constructor registers the browser with the manager and publishes its signals and slots by
 * name; most slots simply forward to the manager. The current state itself belongs to the derived
 * class, reached through GetState and SetState, while TransitionState maintains the history and
 * runs the leave and enter hooks. UndoState takes the last entry off that history and goes back
 * through SetState. Outgoing bytes pass from SendToHardware through the hardwareOut signal to the
 * manager's display message.
 */
#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

MidiControllerBrowser::MidiControllerBrowser(const std::string& browserName, OutputHWManager& manager)
    : SysexComponent(browserName), outputManager(manager)
{
    CLOG_TRACE("controllers", 1, "[OutputHWManager] inBrowser ", static_cast<const void*>(this));
    // The derived part is not constructed yet, so SetBrowser must not call back into pure virtuals
    // such as GetState or SetState. The destructor uses the manager again, so the manager has to
    // outlive the browser.
    outputManager.SetBrowser(this);
    // The string is the name a signal is looked up by, and the template signature has to match the
    // member's type.
    RegisterSignal<void(int)>("StateChanged", &StateChanged);
    RegisterSignal<void(int)>("LikeChanged", &LikeChanged);
    RegisterSignal<void(int)>("ShowSlotControls", &ShowSlotControls);
    RegisterSignal<void(int)>("ControlledSlotChanged", &ControlledSlotChanged);
    RegisterSignal<void(const std::string&)>("ControlledSlotColorChanged", &ControlledSlotColorChanged);
    RegisterSignal<void(int)>("HotswappedSlotChanged", &HotswappedSlotChanged);
    RegisterSignal<void(const std::string&)>("LoadedPresetName", &LoadedPresetName);
    RegisterSignal<void(int)>("IsCurrentPresetHighlighted", &IsCurrentPresetHighlighted);
    RegisterSignal<void(int)>("PresetMultiChanged", &PresetMultiChanged);
    RegisterSignal<void(int)>("LikedModeChanged", &LikedModeChanged);
    RegisterSignal<void()>("RefreshFilters", &RefreshFilters);
    RegisterSignal<void(const std::string&)>("SetTextForAddOrReplaceSlot", &SetTextForAddOrReplaceSlot);
    RegisterSignal<void(const std::string&)>("SetTextAddPartButton", &SetTextAddPartButton);
    RegisterSlot<void()>("UndoState", [this] { UndoState(); });
    // Passing false marks this as a direct change, as opposed to the one UndoState makes.
    RegisterSlot<void(int)>("ChangeState", [this](int state) { SetState(state, false); });
    RegisterSlot<void()>("SelectNextPreset", [this] { outputManager.DisplayBrowserEntry(1, true); });
    RegisterSlot<void()>("SelectPreviousPreset", [this] { outputManager.DisplayBrowserEntry(-1, true); });
    // The category numbers do not follow the order of these slots: types 0, genres 1, banks 2,
    // instruments 3.
    RegisterSlot<void()>("OpenTypesFilter", [this] { outputManager.SetFilterCategory(0); });
    RegisterSlot<void()>("OpenInstrumentsFilter", [this] { outputManager.SetFilterCategory(3); });
    RegisterSlot<void()>("OpenGenresFilter", [this] { outputManager.SetFilterCategory(1); });
    RegisterSlot<void()>("OpenBanksFilter", [this] { outputManager.SetFilterCategory(2); });
    RegisterSlot<void(int)>("SetLikedFilter", [this](int on) { outputManager.SetLikedFilter(on > 0); });
    RegisterSlot<void()>("LikeHighlightedPreset", [this] { outputManager.LikeShownPreset(); });
    // The manager is queried for the slot first; the OnControlledSlot hook, empty in this class,
    // runs afterwards.
    RegisterSlot<void(int)>("SetControlledSlot", [this](int slot) {
        outputManager.QueryPresetBrowser(slot);
        OnControlledSlot(slot);
    });
    RegisterSlot<void(int)>("SetHotswappedSlot", [this](int slot) { OnHotswappedSlot(slot); });
    RegisterSlot<void(int)>("RemoveInstrumentFromSlot", [this](int slot) { RemoveInstrumentFromSlot(slot); });
    RegisterSlot<void()>("ValidateHighlightedPreset", [this] { outputManager.ValidatePreset(0); });
    // Sending through a signal lets other listeners connect to hardwareOut and receive the same
    // bytes as the transport.
    hardwareOut.connect([this](const std::vector<uint8_t>& bytes) { SendToTransport(bytes); });
}

// Another browser may have registered since. Clearing the pointer without this check would
// disconnect that one.
MidiControllerBrowser::~MidiControllerBrowser()
{
    if (outputManager.GetBrowser() == this)
        outputManager.SetBrowser(nullptr);
}

bool MidiControllerBrowser::HandleEvent(const ControllerEvent& event)
{
    if (event.kind != ControllerEvent::SoftConnect)
        return false;
    // The buttons are cleared before the redraw, so the clearing cannot undo what Display has just
    // sent.
    ClearButtons(true);
    Display(true);
    return true;
}

void MidiControllerBrowser::OnHotswappedSlot(int slot) { outputManager.OnMappingPageChanged(slot); }

void MidiControllerBrowser::RemoveInstrumentFromSlot(int slot)
{
    outputManager.RemoveSlotOnCurrentPreset(static_cast<uint32_t>(slot));
}

void MidiControllerBrowser::SendToHardware(const std::vector<uint8_t>& bytes) { hardwareOut(bytes); }

// The string is built from the iterator range, so zero bytes inside a message are kept and count
// towards its length.
void MidiControllerBrowser::SendToTransport(const std::vector<uint8_t>& bytes)
{
    outputManager.SendDisplayMessage(std::string(bytes.begin(), bytes.end()), false);
}

// Does not store newState; the caller keeps the current state. Going 0 to 1 to 4 leaves the
// history {0, 1}, so an undo from 4 returns to 1 and the next one to 0. Passing the same state
// twice adds no entry and emits nothing.
void MidiControllerBrowser::TransitionState(int oldState, int newState, bool fromUndo)
{
    if (oldState == newState)
        return;
    // UndoState has already removed its entry. Pushing the state being left would make repeated
    // undos swap between two states forever.
    if (!undoInProgress) {
        if (newState == 0)
            stateHistory.clear();
        else
            stateHistory.push_back(oldState);
    }
    {
        // Cleared even when a hook throws, or every later preset display would be refused.
        struct TransitionScope
        {
            explicit TransitionScope(bool& flag) : flag(flag) { flag = true; }
            ~TransitionScope() { flag = false; }
            bool& flag;
        } scope(inTransition);
        // Both hooks run with inTransition set, leave before enter. StateChanged follows outside
        // the scope, so its listeners see the flag cleared; if a hook throws, the signal is not
        // emitted although the history has already changed.
        OnLeaveState(oldState, newState, fromUndo);
        OnEnterState(newState);
    }
    StateChanged(newState);
}

// Returns false just when a non-zero state has no history. In state 0 it returns true without any
// state change.
bool MidiControllerBrowser::UndoState()
{
    if (GetState() != 0) {
        if (stateHistory.empty())
            return false;
        // Copied before pop_back, which destroys the element.
        const int previous = stateHistory.back();
        stateHistory.pop_back();
        // Cleared even when SetState throws, or the history would stop growing.
        struct UndoScope
        {
            explicit UndoScope(bool& flag) : flag(flag) { flag = true; }
            ~UndoScope() { flag = false; }
            bool& flag;
        } scope(undoInProgress);
        SetState(previous, true);
        return true;
    }
    if (outputManager.IsBrowsingOtherPreset())
        outputManager.RedisplayCurrentPreset(false);
    else
        outputManager.SendSoftConnect(false);
    return true;
}

} // namespace Vellmar::WrapperLib
