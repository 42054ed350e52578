#pragma once

#include "wrapperlib/src/Midi/Controllers/PendrelCompact3/ICompactBrowser.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class PresetBrowserController;
}

namespace Vellmar::WrapperLib {

class BaseController;
class OutputHWManager;

// The compact controller's state machine: what its four screen buttons, its
// main encoder ("Browse Preset" turns, "Validate Preset" clicks) and its part
// LED mean at each moment, and the four button entries the output manager
// shows. It sends nothing itself but the buttons' LED states, through
// OutputHWManager::SetHardwareScreenButtonLEDState. The output manager holds
// it by value. Operations that need the preset browser controller throw
// std::runtime_error "The preset Browser Controller hasn't been created yet"
// when there is none. Message thread; no lock.
class PNC3Browser : public ICompactBrowser
{
public:
    struct ButtonEntry
    {
        std::string text;
        int16_t icon = 0;     // only the low byte is sent
        int32_t state = 0;    // display state; only the low byte is sent
        int32_t ledState = 1; // 0..3, last given to the button's LED
    };

    // The plug-in object's controller commands the states run: the owner's
    // own from construction, unless another is set.
    class Commands
    {
    public:
        virtual ~Commands() = default;
        virtual void ToggleHighlightedPresetLiked(bool fromLongPress) = 0;
        // "Validate Filter": a release applies the highlighted filter value.
        virtual void ValidateFilter(bool pressed) = 0;
        // "Browse Filter".
        virtual void BrowseFilter(int32_t steps, float fraction, bool wrap) = 0;
        virtual void StepPartRangeEdge(int32_t steps) = 0;
        // transpose false: the part's octave.
        virtual void StepPartOffset(int32_t part, int32_t steps, bool transpose) = 0;
        virtual void StepPartMidiChannel(int32_t part, int32_t steps) = 0;
    };

    // One state of the machine; it may change the browser's state from its
    // own handlers and keep running (a replaced state lives until the
    // outermost call into the browser returns).
    class State
    {
    public:
        explicit State(PNC3Browser& owner) : browser(owner) {}
        virtual ~State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        virtual int32_t GetId() const = 0;
        // After the state became current; previous is the former state or null.
        virtual void OnEnter(State* /*previous*/) {}
        // On the former state, before the new one's OnEnter.
        virtual void OnLeave(State* /*next*/) {}
        virtual bool OnValidate(bool /*pressed*/) { return false; }
        virtual bool OnBrowse(int32_t /*steps*/, float /*fraction*/) { return false; }
        // Button 0..3; releases are not handled.
        virtual bool OnButton(int32_t button, bool pressed) = 0;
        // All four entries, every LED sent.
        virtual void RefreshButtons() = 0;
        // The entries again; LEDs sent only where they changed, where the state tells.
        virtual void UpdateButtons() = 0;
        virtual bool IsEditingParts() const { return false; }

    protected:
        PNC3Browser& browser;
    };
    class BrowsingPresetsState;
    class BrowsingFiltersState;
    class ControllingPartState;
    class AddingOrReplacingPartState;
    class EditingPartsState;
    class EditingPartState;
    class RemovePart2State;

    // Starts in preset browsing with its entries computed; no LED is sent and
    // no enter operation runs before this first change has completed. Until
    // then, a missing preset manager or preset browser controller reads as
    // no playlist, no browsed part and nothing liked (the output manager is
    // made before the browser controller exists).
    PNC3Browser(BaseController& owner, OutputHWManager& hardware);
    ~PNC3Browser() override;
    PNC3Browser(const PNC3Browser&) = delete;
    PNC3Browser& operator=(const PNC3Browser&) = delete;

    // Not owned (tests); null returns to the owner's commands.
    void SetCommands(Commands* newCommands) { commands = newCommands != nullptr ? newCommands : ownerCommands.get(); }

    // ---- State changes ----
    // Makes next current: the former state's OnLeave, next's OnEnter, then
    // next's RefreshButtons (each only while active). A change made from
    // inside those operations supersedes this one. Always true.
    bool SetState(std::unique_ptr<State> next);
    // Each false, and nothing happens, when active and already in that state.
    bool EnterBrowsingPresets() override;
    bool EnterBrowsingFilters() override;
    bool EnterControllingPart() override;
    bool EnterAddingOrReplacingPart() override;
    bool EnterEditingParts() override;
    // part 1 or 2.
    bool EnterEditingPart(int32_t part);
    bool EnterRemovePart2();

    // ---- The current state's operations; false without a state ----
    bool OnValidate(bool pressed);
    bool OnBrowse(int32_t steps, float fraction);
    bool OnButton(int32_t button, bool pressed) override;
    void RefreshButtons();
    // The current state's UpdateButtons; answers the entries as the buttons
    // payload takes them.
    std::array<FourEntryItem, 4> UpdateButtons() override;
    bool IsEditingParts() const override;
    int32_t GetCurrentStateId() const override;

    // ---- Entries ----
    // Stores text, icon and state of button 0..3 (above 3: ignored) and sends
    // ledState 0..3 while active unless onlyIfChanged and unchanged; a
    // ledState of 4 or more is logged and changes nothing.
    void SetButton(uint64_t button, bool onlyIfChanged, const std::string& text, int16_t icon, int32_t state,
                   int32_t ledState);
    const std::array<ButtonEntry, 4>& GetEntries() const { return entries; }
    int32_t GetButtonLedState(uint32_t button) const override;
    bool IsActive() const { return active; }

private:
    // Keeps replaced states alive while any call into the browser runs.
    class CallScope
    {
    public:
        explicit CallScope(PNC3Browser& owner);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        PNC3Browser& browser;
    };

    template <class NewState, class... Args>
    bool EnterState(int32_t id, Args... args);

    // Null when the preset manager or its browser controller is missing.
    DuveZezorizIdo::PresetBrowserController* FindBrowserController() const;
    // Throws when missing.
    DuveZezorizIdo::PresetBrowserController& RequireBrowserController() const;
    // The browser controller while active; while not, also null when missing.
    DuveZezorizIdo::PresetBrowserController* BrowserControllerForRefresh() const;
    // The liked flag of the highlighted preset.
    bool IsHighlightedLiked(const DuveZezorizIdo::PresetBrowserController* browserController) const;

    // The buttons of the browsing states: 0 filter browsing, 1 the state's
    // own (second), 2 and 3 the browsed entry down and up; presses only.
    bool OnBrowseButton(int32_t button, bool pressed, const std::function<void()>& second);
    // The entries of each family of states.
    void RefreshBrowseButtons(bool full);
    void RefreshFilterButtons();
    void RefreshPartsButtons();
    void RefreshPartButtons(bool full, int32_t part, int32_t setting);
    void RefreshRemovePart2Buttons();

    class OwnerCommands;

    BaseController& owner;
    OutputHWManager& hardware;
    std::unique_ptr<Commands> ownerCommands;
    Commands* commands = nullptr;
    bool active = false;
    std::unique_ptr<State> current;
    std::unique_ptr<State> previous;
    bool hasPrevious = false;
    std::array<ButtonEntry, 4> entries;
    int callDepth = 0;
    std::vector<std::unique_ptr<State>> retired;
};

} // namespace Vellmar::WrapperLib
