/*
 * Runs the browser as a state machine in which one State object is current and receives the
 * buttons, turns and validations. A state acts through the output manager, the plug-in commands or
 * the preset browser controller, and changes state by calling one of the browser's Enter methods.
 * SetState then swaps the objects, runs OnLeave and OnEnter, and has the new state fill the four
 * button entries that UpdateButtons hands out. The state just left is kept in `previous`, and
 * older ones wait in `retired` until the outermost CallScope ends, so a state can replace itself
 * from inside its own method.
 */
#include "wrapperlib/src/Midi/Controllers/PendrelCompact3/PNC3Browser.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

#include <stdexcept>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::PresetBrowserController;
using DuveZezorizIdo::PresetData;

namespace {
constexpr const char* kNoBrowserController = "The preset Browser Controller hasn't been created yet";

// Icon codes of the controller's screen buttons.
constexpr int16_t kIconBack = 2;
constexpr int16_t kIconEmptyPart = 10;
constexpr int16_t kIconLiked = 28;
constexpr int16_t kIconUnliked = 29;
constexpr int16_t kIconPart = 39;
constexpr int16_t kIconControlledPart = 42;
constexpr int16_t kIconNext = 57;
constexpr int16_t kIconPrevious = 58;
constexpr int16_t kIconFilterPrevious = 59;
constexpr int16_t kIconFilterNext = 60;
constexpr int16_t kIconBrowsedPart = 61;

// The LED states of the entries.
constexpr int32_t kLedOff = 0;
constexpr int32_t kLedOn = 1;
constexpr int32_t kLedHighlighted = 2;

// What a turn changes while a part is being edited; buttons 2 and 3 of that state choose between
// them.
constexpr int32_t kSettingOctave = 0;
constexpr int32_t kSettingMidiChannel = 1;
} // namespace

// ---- The states ----

class PNC3Browser::BrowsingPresetsState : public State
{
public:
    using State::State;
    int32_t GetId() const override { return kBrowsingPresets; }
    void OnEnter(State* previousState) override
    {
        // Coming from part replacement, the selection isn't displayed again here; that state's
        // OnLeave has just called ResetPartMappings. A null previousState counts like any other
        // origin.
        if (previousState == nullptr || previousState->GetId() != kAddingOrReplacingPart)
            browser.hardware.DisplayBrowserSelection();
    }
    bool OnButton(int32_t button, bool pressed) override
    {
        return browser.OnBrowseButton(button, pressed, [this] {
            browser.commands->ToggleHighlightedPresetLiked(false);
        });
    }
    // A full refresh resends the LEDs even when they are unchanged, while UpdateButtons passes
    // false to spare buttons 0 and 1 the repeat.
    void RefreshButtons() override { browser.RefreshBrowseButtons(true); }
    void UpdateButtons() override { browser.RefreshBrowseButtons(false); }
};

class PNC3Browser::BrowsingFiltersState : public State
{
public:
    using State::State;
    int32_t GetId() const override { return kBrowsingFilters; }
    void OnEnter(State*) override { browser.hardware.SetFilterMode(true); }
    // Leaving by any way other than button 0 validates the filter, and does so while filter mode
    // is still on. The mode is switched off in both cases.
    void OnLeave(State*) override
    {
        if (!cancelled)
            ValidateFilter(false);
        browser.hardware.SetFilterMode(false);
    }
    bool OnValidate(bool pressed) override
    {
        ValidateFilter(pressed);
        return true;
    }
    bool OnBrowse(int32_t steps, float fraction) override
    {
        browser.commands->BrowseFilter(steps, fraction, true);
        return true;
    }
    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
            return false;
        switch (button) {
        case 0:
            // Set before the call, so that if the call leads to a state change, OnLeave already
            // sees the flag and skips the validation.
            cancelled = true;
            browser.hardware.CloseSearchOrReturn(0, 0, 0);
            return true;
        case 1:
            // Clears what an earlier press of button 0 may have left behind if this state stayed
            // current, so that OnLeave validates.
            cancelled = false;
            // A non-zero browsed part means a part is being chosen, so the filters lead back to
            // that state instead of plain preset browsing.
            if (browser.RequireBrowserController().GetBrowsedPart() != 0)
                browser.EnterAddingOrReplacingPart();
            else
                browser.EnterBrowsingPresets();
            return true;
        case 2:
        case 3:
            // Unlike OnBrowse, this goes straight to the browser controller and displays the item
            // it returns: button 2 steps by -1, button 3 by +1. It throws when there is no
            // controller.
            browser.hardware.DisplayBrowserItem(
                browser.RequireBrowserController().BrowseFilter(button == 2 ? -1 : 1, 0.0f, true));
            return true;
        default:
            return false;
        }
    }
    void RefreshButtons() override { browser.RefreshFilterButtons(); }
    void UpdateButtons() override { browser.RefreshFilterButtons(); }

private:
    void ValidateFilter(bool pressed)
    {
        browser.commands->ValidateFilter(pressed);
    }

    // False again on every entry, because EnterState builds a new state object each time.
    bool cancelled = false;
};

class PNC3Browser::ControllingPartState : public State
{
public:
    using State::State;
    int32_t GetId() const override { return kControllingPart; }
    bool OnButton(int32_t button, bool pressed) override
    {
        return browser.OnBrowseButton(button, pressed, [this] { browser.EnterAddingOrReplacingPart(); });
    }
    void RefreshButtons() override { browser.RefreshBrowseButtons(true); }
    void UpdateButtons() override { browser.RefreshBrowseButtons(false); }
};

class PNC3Browser::AddingOrReplacingPartState : public State
{
public:
    using State::State;
    int32_t GetId() const override { return kAddingOrReplacingPart; }
    void OnEnter(State*) override
    {
        OutputHWManager& hardware = browser.hardware;
        // A part that is already being browsed, for example on return from the filters, is kept;
        // otherwise the controlled part is used.
        if (browser.RequireBrowserController().GetBrowsedPart() == 0)
            hardware.OnMappingPageChanged(hardware.GetControlledPart());
        // Without a preset manager the modified flag stays as it was, and the preset is displayed
        // all the same.
        if (const PresetManager* presets = browser.owner.GetPresetManager())
            hardware.SetPresetModified(presets->GetSaveIndicator());
        // A copy, so the argument stays fixed even if the output manager changes its shown preset
        // during the call.
        const PresetData shown = hardware.GetShownPreset();
        hardware.DisplayPreset(shown, false, false);
    }
    void OnLeave(State* next) override
    {
        // The filters are a detour: the mappings are left alone, and button 1 there returns here
        // while a part is being browsed. Any other next state, or none, resets them.
        if (next == nullptr || next->GetId() != kBrowsingFilters)
            browser.hardware.ResetPartMappings();
    }
    bool OnButton(int32_t button, bool pressed) override
    {
        return browser.OnBrowseButton(button, pressed, [this] { browser.EnterBrowsingPresets(); });
    }
    void RefreshButtons() override { browser.RefreshBrowseButtons(true); }
    void UpdateButtons() override { browser.RefreshBrowseButtons(false); }
    bool IsEditingParts() const override { return true; }
};

class PNC3Browser::EditingPartsState : public State
{
public:
    using State::State;
    int32_t GetId() const override { return kEditingParts; }
    void OnEnter(State*) override { browser.hardware.RedisplayMultiPart(); }
    bool OnValidate(bool pressed) override
    {
        OutputHWManager& hardware = browser.hardware;
        // A press switches between choosing an edge and moving it, and keeps the edge. The release
        // does nothing but still counts as handled.
        if (pressed) {
            hardware.SetMultiPartEdit(hardware.GetMultiPartEdge(), !hardware.IsMultiPartEditing());
            hardware.RedisplayMultiPart();
        }
        return true;
    }
    bool OnBrowse(int32_t steps, float) override
    {
        OutputHWManager& hardware = browser.hardware;
        // While editing, a turn moves the chosen edge; otherwise it chooses another one. The added
        // 4 keeps the index positive for backward turns: edge 0 with -1 step gives -1, then 3, and
        // stays 3. Edge 3 with 2 steps gives 5, then 1.
        if (hardware.IsMultiPartEditing()) {
            browser.commands->StepPartRangeEdge(steps);
        } else {
            // Four edges in a ring: a turn of several steps stays on one of them.
            const int32_t edge = ((hardware.GetMultiPartEdge() + steps) % 4 + 4) % 4;
            hardware.SetMultiPartEdit(edge, false);
        }
        hardware.RedisplayMultiPart();
        return true;
    }
    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
            return false;
        switch (button) {
        case 0:
            browser.EnterBrowsingPresets();
            return true;
        case 1:
        case 2:
            // The button number doubles as the part number, so button 1 edits part 1 and button 2
            // edits part 2.
            browser.EnterEditingPart(button);
            return true;
        case 3:
            // Nothing is removed yet; the next state asks first.
            browser.EnterRemovePart2();
            return true;
        default:
            return false;
        }
    }
    void RefreshButtons() override { browser.RefreshPartsButtons(); }
    void UpdateButtons() override { browser.RefreshPartsButtons(); }
    bool IsEditingParts() const override { return true; }
};

class PNC3Browser::EditingPartState : public State
{
public:
    EditingPartState(PNC3Browser& owner, int32_t editedPart) : State(owner), part(editedPart) {}
    // Each part has its own id, so EnterState treats part 1 and part 2 as different states.
    int32_t GetId() const override { return part == 1 ? kEditingPart1 : kEditingPart2; }
    void OnEnter(State*) override { ShowSetting(); }
    void OnLeave(State*) override { browser.RequireBrowserController().SetBrowsedPart(0); }
    bool OnBrowse(int32_t steps, float) override
    {
        if (setting == kSettingOctave) {
            // The false is the `transpose` argument. The octave is displayed after the step so
            // that the screen shows the new value.
            browser.commands->StepPartOffset(part, steps, false);
            browser.hardware.DisplayPartOctave(part);
            return true;
        }
        if (setting == kSettingMidiChannel) {
            browser.commands->StepPartMidiChannel(part, steps);
            return true;
        }
        return false;
    }
    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
            return false;
        switch (button) {
        case 0:
            browser.EnterEditingParts();
            return true;
        case 1:
            browser.hardware.OnMappingPageChanged(part);
            browser.EnterAddingOrReplacingPart();
            return true;
        case 2:
        case 3: {
            const int32_t chosen = button == 2 ? kSettingOctave : kSettingMidiChannel;
            // Pressing the button of the setting already chosen is handled but displays nothing
            // again. The highlight on buttons 2 and 3 moves at the next RefreshButtons or
            // UpdateButtons, which pass `setting` on.
            if (setting != chosen) {
                setting = chosen;
                ShowSetting();
            }
            return true;
        }
        default:
            return false;
        }
    }
    void RefreshButtons() override { browser.RefreshPartButtons(true, part, setting); }
    void UpdateButtons() override { browser.RefreshPartButtons(false, part, setting); }
    bool IsEditingParts() const override { return true; }

private:
    void ShowSetting()
    {
        if (setting == kSettingOctave)
            browser.hardware.DisplayPartOctave(part);
        else if (setting == kSettingMidiChannel)
            browser.hardware.DisplayPartMidiChannel(part);
    }

    int32_t part;
    // Each entry starts with the octave, as the state object is new each time.
    int32_t setting = kSettingOctave;
};

class PNC3Browser::RemovePart2State : public State
{
public:
    using State::State;
    int32_t GetId() const override { return kRemovePart2; }
    void OnEnter(State*) override { browser.hardware.DisplayRemovePart2Prompt(); }
    // Validations and turns are swallowed while the question is shown; only buttons 0 and 1 answer
    // it.
    bool OnValidate(bool) override { return true; }
    bool OnBrowse(int32_t, float) override { return true; }
    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
            return false;
        switch (button) {
        case 0:
            browser.EnterEditingParts();
            return true;
        case 1:
            // Removal comes before the switch, because entering the preset state displays the
            // selection and fills the buttons from the current preset data.
            browser.hardware.RemoveSlotOnCurrentPreset(2);
            browser.EnterBrowsingPresets();
            return true;
        default:
            return false;
        }
    }
    void RefreshButtons() override { browser.RefreshRemovePart2Buttons(); }
    void UpdateButtons() override { browser.RefreshRemovePart2Buttons(); }
};

// ---- The browser ----

PNC3Browser::CallScope::CallScope(PNC3Browser& owner) : browser(owner) { ++browser.callDepth; }

// Frees the retired states only when the outermost call ends. OnButton opens depth 1 and a
// SetState inside it depth 2; going back to 1 must free nothing, since the state whose OnButton is
// still running may be among them.
PNC3Browser::CallScope::~CallScope()
{
    if (--browser.callDepth == 0)
        browser.retired.clear();
}

// The plug-in object's own controller commands.
class PNC3Browser::OwnerCommands : public Commands
{
public:
    explicit OwnerCommands(BaseController& owner) : owner(owner) {}
    void ToggleHighlightedPresetLiked(bool fromLongPress) override { owner.ToggleHighlightedPresetLiked(fromLongPress); }
    void ValidateFilter(bool pressed) override { owner.ValidateFilter(pressed); }
    void BrowseFilter(int32_t steps, float fraction, bool wrap) override { owner.BrowseFilter({steps, fraction}, wrap); }
    void StepPartRangeEdge(int32_t steps) override { owner.StepPartRangeEdge(steps); }
    void StepPartOffset(int32_t part, int32_t steps, bool transpose) override
    {
        owner.StepPartOffset(part, steps, transpose);
    }
    void StepPartMidiChannel(int32_t part, int32_t steps) override
    {
        // The cast can't change the value, as EditingPartState passes 1 or 2.
        owner.StepPartMidiChannel(static_cast<uint32_t>(part), steps);
    }

private:
    // Held by reference, so the controller must outlive this object.
    BaseController& owner;
};

// `commands` is initialised from ownerCommands, and members are initialised in the order of their
// declaration, so ownerCommands must stay declared before it in the class.
PNC3Browser::PNC3Browser(BaseController& ownerController, OutputHWManager& outputManager)
    : owner(ownerController), hardware(outputManager), ownerCommands(std::make_unique<OwnerCommands>(ownerController)),
      commands(ownerCommands.get())
{
    EnterBrowsingPresets();
}

PNC3Browser::~PNC3Browser() = default;

// Makes `next` current and answers true, even when a nested switch overtakes it. OnLeave runs when
// the new state is already current, so GetCurrentStateId then gives the new id.
bool PNC3Browser::SetState(std::unique_ptr<State> next)
{
    CallScope scope(*this);
    State* former = nullptr;
    if (active) {
        // The older state is parked rather than destroyed, because one of its methods may still be
        // on the call stack.
        if (previous)
            retired.push_back(std::move(previous));
        previous = std::move(current);
        hasPrevious = previous != nullptr;
        former = previous.get();
    } else if (current) {
        // Before the first activation a replaced state gets no OnLeave.
        retired.push_back(std::move(current));
    }
    current = std::move(next);
    State* const entered = current.get();
    if (active) {
        if (hasPrevious && former != nullptr)
            former->OnLeave(entered);
        // OnLeave may have entered yet another state. That nested SetState has then done the whole
        // entry, so this one stops and `entered` gets no OnEnter. Comparing addresses is enough:
        // the open scope keeps replaced states alive, so no new state can reuse the address.
        if (current.get() != entered)
            return true;
        entered->OnEnter(former);
        // The same check after OnEnter; going on would overwrite the entries of the newer state
        // with those of a state that is no longer current.
        if (current.get() != entered)
            return true;
    }
    entered->RefreshButtons();
    // Set only after the refresh, so the first state fills the entries without sending LEDs, and
    // BrowserControllerForRefresh accepts a missing controller during that fill.
    active = true;
    return true;
}

template <class NewState, class... Args>
bool PNC3Browser::EnterState(int32_t id, Args... args)
{
    // Re-entering the current state does nothing and answers false, so its OnLeave and OnEnter
    // don't run and its fields are kept.
    if (active && current && current->GetId() == id)
        return false;
    return SetState(std::make_unique<NewState>(*this, args...));
}

bool PNC3Browser::EnterBrowsingPresets() { return EnterState<BrowsingPresetsState>(kBrowsingPresets); }
bool PNC3Browser::EnterBrowsingFilters() { return EnterState<BrowsingFiltersState>(kBrowsingFilters); }
bool PNC3Browser::EnterControllingPart() { return EnterState<ControllingPartState>(kControllingPart); }
bool PNC3Browser::EnterAddingOrReplacingPart()
{
    return EnterState<AddingOrReplacingPartState>(kAddingOrReplacingPart);
}
bool PNC3Browser::EnterEditingParts() { return EnterState<EditingPartsState>(kEditingParts); }
bool PNC3Browser::EnterEditingPart(int32_t part)
{
    // Any value other than 2 edits part 1, so the state only ever holds 1 or 2.
    const int32_t editedPart = part == 2 ? 2 : 1;
    return EnterState<EditingPartState>(editedPart == 1 ? kEditingPart1 : kEditingPart2, editedPart);
}
bool PNC3Browser::EnterRemovePart2() { return EnterState<RemovePart2State>(kRemovePart2); }

bool PNC3Browser::OnValidate(bool pressed)
{
    if (!current)
        return false;
    // Keeps the state alive until its method returns, even if it enters several other states on
    // the way. The other forwarding methods open a scope for the same reason.
    CallScope scope(*this);
    return current->OnValidate(pressed);
}

bool PNC3Browser::OnBrowse(int32_t steps, float fraction)
{
    if (!current)
        return false;
    CallScope scope(*this);
    return current->OnBrowse(steps, fraction);
}

bool PNC3Browser::OnButton(int32_t button, bool pressed)
{
    if (!current)
        return false;
    CallScope scope(*this);
    return current->OnButton(button, pressed);
}

void PNC3Browser::RefreshButtons()
{
    if (!current)
        return;
    CallScope scope(*this);
    current->RefreshButtons();
}

std::array<FourEntryItem, 4> PNC3Browser::UpdateButtons()
{
    if (current) {
        CallScope scope(*this);
        current->UpdateButtons();
    }
    std::array<FourEntryItem, 4> items;
    // The LED state isn't part of the payload; GetButtonLedState gives it separately.
    for (size_t i = 0; i < entries.size(); ++i)
        items[i] = {entries[i].text, entries[i].icon, entries[i].state};
    return items;
}

bool PNC3Browser::IsEditingParts() const { return current && current->IsEditingParts(); }

int32_t PNC3Browser::GetCurrentStateId() const { return current ? current->GetId() : kNoState; }

int32_t PNC3Browser::GetButtonLedState(uint32_t button) const
{
    return button < entries.size() ? entries[button].ledState : 0;
}

void PNC3Browser::SetButton(uint64_t button, bool onlyIfChanged, const std::string& text, int16_t icon,
                            int32_t state, int32_t ledState)
{
    if (button > 3)
        return;
    // An LED state above 3 rejects the whole call, so the text, icon and state of the entry stay
    // as they were too.
    if (ledState >= 4) {
        CLOG_TRACE("midi", 4, "LED state ", ledState, " does not exist.");
        return;
    }
    ButtonEntry& entry = entries[button];
    entry.text = text;
    entry.icon = icon;
    entry.state = state;
    // Compared before the new value is stored below. With 1 stored and onlyIfChanged set, 1 sends
    // nothing and 2 is sent; without onlyIfChanged both are sent.
    if (active && (!onlyIfChanged || ledState != entry.ledState))
        hardware.SetHardwareScreenButtonLEDState(static_cast<uint32_t>(button), ledState);
    entry.ledState = ledState;
}

// ---- Preset manager and browser controller ----

PresetBrowserController* PNC3Browser::FindBrowserController() const
{
    const PresetManager* presets = owner.GetPresetManager();
    return presets != nullptr ? presets->FindBrowserController() : nullptr;
}

PresetBrowserController& PNC3Browser::RequireBrowserController() const
{
    PresetBrowserController* browserController = FindBrowserController();
    if (browserController == nullptr)
        throw std::runtime_error(kNoBrowserController);
    return *browserController;
}

PresetBrowserController* PNC3Browser::BrowserControllerForRefresh() const
{
    // A missing controller is accepted during the first fill or when there is no preset manager,
    // and the caller gets null. Once active with a manager, it throws instead.
    if (!active || owner.GetPresetManager() == nullptr)
        return FindBrowserController();
    return &RequireBrowserController();
}

bool PNC3Browser::IsHighlightedLiked(const PresetBrowserController* browserController) const
{
    return browserController != nullptr && browserController->GetHighlightedPresetId().liked;
}

// ---- Entries ----

bool PNC3Browser::OnBrowseButton(int32_t button, bool pressed, const std::function<void()>& second)
{
    // A release is reported as not handled, so only the press acts.
    if (!pressed)
        return false;
    switch (button) {
    case 0:
        EnterBrowsingFilters();
        return true;
    case 1:
        // May replace the state that owns the callback; that object lives on in `previous` or
        // `retired` until the call has returned.
        second();
        return true;
    case 2:
    case 3:
        hardware.DisplayBrowserEntry(button == 2 ? -1 : 1, true);
        return true;
    default:
        return false;
    }
}

void PNC3Browser::RefreshBrowseButtons(bool full)
{
    const bool onlyIfChanged = !full;
    const PresetManager* presets = owner.GetPresetManager();
    const PresetBrowserController* browserController = BrowserControllerForRefresh();
    const bool playlist = browserController != nullptr && browserController->IsPlaylistMode();
    const int32_t browsedPart = browserController != nullptr ? browserController->GetBrowsedPart() : 0;
    // Without a preset manager an empty PresetData stands in, so the checks below need no null
    // test.
    const PresetData current = presets != nullptr ? presets->GetCurrentPresetData() : PresetData();
    const int32_t controlled = hardware.GetControlledPart();
    // Button 1 shows the first case that applies: the browsed part, the controlled part of a
    // two-part preset, nothing in playlist mode, or the liked mark. Browsed part 2 with both
    // instrument ids set gives "P2"; with either id 0 it gives the empty-part icon without text.
    if (browsedPart != 0) {
        if (current.id.part1InstrumentId != 0 && current.id.part2InstrumentId != 0)
            SetButton(1, onlyIfChanged, "P" + std::to_string(browsedPart), kIconBrowsedPart, 0, kLedOn);
        else
            SetButton(1, onlyIfChanged, "", kIconEmptyPart, 0, kLedOn);
    } else if (current.id.IsTwoPartMulti() && controlled != 0) {
        SetButton(1, onlyIfChanged, "P" + std::to_string(controlled), kIconControlledPart, 0, kLedOn);
    } else if (playlist) {
        SetButton(1, onlyIfChanged, "", 0, 0, kLedOff);
    } else {
        const bool liked = IsHighlightedLiked(browserController);
        SetButton(1, onlyIfChanged, "", liked ? kIconLiked : kIconUnliked, 0, liked ? kLedHighlighted : kLedOn);
    }
    if (playlist)
        SetButton(0, onlyIfChanged, "", 0, 0, kLedOff);
    else
        SetButton(0, onlyIfChanged, "Types", 0, 0, kLedOn);
    // The arrows pass false for onlyIfChanged, so their LEDs are sent on updates too.
    SetButton(2, false, "", kIconPrevious, 0, kLedOn);
    SetButton(3, false, "", kIconNext, 0, kLedOn);
}

void PNC3Browser::RefreshFilterButtons()
{
    // Indexed by button number, so the order must match the cases in
    // BrowsingFiltersState::OnButton.
    static constexpr int16_t kIcons[] = {kIconBack, kIconBrowsedPart, kIconFilterPrevious, kIconFilterNext};
    for (uint64_t button = 0; button < 4; ++button)
        SetButton(button, false, "", kIcons[button], 0, kLedOn);
}

void PNC3Browser::RefreshPartsButtons()
{
    SetButton(0, false, "", kIconBack, 0, kLedOn);
    SetButton(1, false, "P1", kIconPart, 0, kLedOn);
    SetButton(2, false, "P2", kIconPart, 0, kLedOn);
    // The second "P2" is the button that leads to the removal question, told apart from button 2
    // by its icon.
    SetButton(3, false, "P2", kIconEmptyPart, 0, kLedOn);
}

void PNC3Browser::RefreshPartButtons(bool full, int32_t part, int32_t setting)
{
    const bool onlyIfChanged = !full;
    // Buttons 0 and 1 depend only on the part, which is fixed for the life of the state, so the
    // full refresh on entry is enough for them.
    if (full) {
        SetButton(0, false, "", kIconBack, 0, kLedOn);
        SetButton(1, false, "P" + std::to_string(part), kIconControlledPart, 0, kLedOn);
    }
    const int32_t octave = setting == kSettingOctave ? kLedHighlighted : kLedOn;
    const int32_t channel = setting == kSettingMidiChannel ? kLedHighlighted : kLedOn;
    // The same value serves as display state and LED state: with the octave chosen, "Oct" gets 2
    // for both and "Chan" gets 1.
    SetButton(2, onlyIfChanged, "Oct", 0, octave, octave);
    SetButton(3, onlyIfChanged, "Chan", 0, channel, channel);
}

void PNC3Browser::RefreshRemovePart2Buttons()
{
    SetButton(0, false, "No", 0, 0, kLedOn);
    SetButton(1, false, "Yes", 0, 0, kLedOn);
    // Blanked because the state doesn't handle buttons 2 and 3; otherwise the entries of the
    // former state would stay on the screen.
    SetButton(2, false, "", 0, 0, kLedOff);
    SetButton(3, false, "", 0, 0, kLedOff);
}

} // namespace Vellmar::WrapperLib
