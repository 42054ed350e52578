#pragma once

#include "wrapperlib/src/Hardware/ControllerEvent.h"
#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"

#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/Midi/Controllers/PendrelCompact3/PNC3Browser.h"

#include "duvezezorizido/src/Preset/IOutputHWManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"

#include <juce_events/juce_events.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
class IAccessibilityAnnouncer;
class PresetBrowserController;
}

namespace Vellmar::WrapperLib {

class BaseController;

// The instance's single agent for what a connected controller keyboard shows:
// display payloads and LED values written into the instrument's reserved
// parameters (the MIDI output side turns them into the controller's
// messages), events handed to a controller browser when one is built. It
// never writes MIDI itself. Every write is a PerformEdit of origin 2.
// Message thread (its timers included).
class OutputHWManager : public juce::MultiTimer,
                        public DuveZezorizIdo::IUndoSystem::Listener,
                        public DuveZezorizIdo::IOutputHWManager
{
public:
    // The timers; all one-shot.
    enum TimerId : int {
        kParamDisplayEnd = 0,   // 2000 ms after the last parameter display
        kParamDisplaySend = 1,  // 33 ms rate limit of parameter displays
        kParamDisplayAgain = 2, // a further 33 ms pass
        kParamTooltip = 3,      // 300 ms of polling the engine's tooltip text
        kLikedEnd = 5,          // 2000 ms of the liked message
        kScreenRate = 6,        // 33 ms rate limit of the compact screen
        kCompactLeds = 7,       // 100 ms LED refresh throttle
        kBrowserEntry = 8,      // 300 ms after the last browsed preset: load it
        kParamLock = 9,         // 200 ms during which other parameters are not shown
    };

    explicit OutputHWManager(BaseController& controller);
    ~OutputHWManager() override;
    OutputHWManager(const OutputHWManager&) = delete;
    OutputHWManager& operator=(const OutputHWManager&) = delete;

    // ---- The three models with built-in displays: the current controller's
    // name compared exactly ----
    bool IsPendrelCompactMk3() const override;
    bool IsFennick3() const override;
    bool IsPendrelMk3() const;

    // ---- Display payloads (OutputHWManager.cpp) ----
    // Writes the payload into slot 0's reserved internal "Hardware Display".
    // A payload longer than that parameter's data size is refused, logged and
    // not remembered (a cut would end the controller's message inside a
    // field). Nothing, not even remembering, when the instrument lacks the
    // parameter.
    // Allocates.
    void SendDisplayMessage(const std::string& payload, bool remember);
    void SetDisplayText(const std::string& text, bool remember) { SendDisplayMessage(text, remember); }
    const std::string& GetLastDisplayText() const { return lastDisplay; }
    // The compact model's screen, header and buttons payloads: sent at once
    // unless timer 6 runs, else the last set queued goes when it expires.
    void QueueScreenMessages(const std::string& screen, const std::string& header, const std::string& buttons);
    void SendQueuedScreenMessages();
    // The icon of a preset category (0 for an unknown name).
    uint16_t GetCategoryIcon(const std::string& name, bool forList) const;
    // The prefix that marks liked entries in controller lists.
    std::string GetLikedPrefix() const { return BehaviourVocabulary::kLikedPresetPrefix; }
    virtual const char* GetLikedPresetPrefix() const { return BehaviourVocabulary::kLikedPresetPrefix; }

    // ---- Controller browser ----
    // False when there is no browser, else whether it consumed the event.
    bool DispatchToBrowser(const ControllerEvent& event);
    // The browser registers itself while it is built; not owned.
    void SetBrowser(IControllerBrowser* newBrowser) { browser = newBrowser; }
    IControllerBrowser* GetBrowser() const { return browser; }

    // ---- LEDs, buttons and soft connect (OutputHWManagerLeds.cpp) ----
    // Screen-button LED b (0..3) to state s (0..3) when its parameter has 4 items.
    void SetHardwareScreenButtonLEDState(uint32_t button, int32_t state);
    // The compact model's part LED: 0 single preset, 1..3 the part a two-part
    // multi preset's controls address (both, part 1, part 2), 4..6 part
    // editing (whole preset, part 1, part 2).
    void UpdatePartLEDState();
    int32_t GetPartLedValue() const { return partLedValue; }
    void UpdateUndoRedoLED(bool undo, bool pressed);
    void OnUndoStateChanged();
    void UndoSystemChanged() override { OnUndoStateChanged(); }
    // The Pendrel mk3's octave and transpose LED colours for `offsetPart`.
    void UpdateOffsetLEDColors();
    void OnScreenButton(int32_t button, bool pressed);
    void SendBrowserEventKind4(int32_t value);
    void SendSoftConnect(bool active);
    bool OnSoftConnect();
    int32_t GetOffsetPart() const { return offsetPart; }
    void SetOffsetPart(int32_t part) { offsetPart = part; }

    // ---- Parameter display (OutputHWManagerParamDisplay.cpp) ----
    // Shows a parameter moved through a MIDI controller assignment for 2 s:
    // its name and value text; cc 0..129 (128 aftertouch, 129 pitch bend).
    void DisplayParameter(uint32_t paramId, float value, int32_t ccNumber, bool isKnob, bool pickedUp);
    const std::string& GetParamName() const { return paramName; }
    const std::string& GetParamValueText() const { return paramValueText; }
    const std::string& GetParamPayload() const { return paramPayload; }
    // What the open editor shows of the controller's last move; empty after the display ended.
    const std::string& GetControllerFeedbackText() const { return feedbackText; }
    // Not owned; null restores the toolkit's announcement.
    void SetAnnouncer(DuveZezorizIdo::IAccessibilityAnnouncer* announcer);

    // ---- Presets, browser and filters (OutputHWManagerPresetDisplay.cpp) ----
    // Every operation that needs the preset browser controller throws
    // std::runtime_error "The preset Browser Controller hasn't been created
    // yet" when the preset manager has none.
    void DisplayPreset(const DuveZezorizIdo::PresetData& preset, bool resetBrowser, bool markAsLoaded);
    // The current preset as loaded; nothing without a preset manager.
    void RedisplayCurrentPreset(bool resetBrowser);
    void DisplayBrowserItem(const DuveZezorizIdo::PresetBrowserEntry& entry) override;
    // The browser's hardware line on the controller's browser display (as its entry).
    void ShowBrowserLine(const DuveZezorizIdo::HardwareBrowserLine& line) { DisplayBrowserItem(line.ToEntry()); }
    // "Liked <name>" or "Unliked <name>" for 2 s; false when nothing is shown.
    bool DisplayLiked(bool liked, const std::string& name);
    void SetFilterMode(bool on);
    bool IsFilterMode() const { return filterMode; }
    // The browser controller's filters are cleared, then 0 its category 1
    // (liked), 1 its genres list (category 4), 2 its playlists, 3 its
    // category 0 (all); other categories are logged and change nothing more.
    void SetFilterCategory(int32_t category);
    int32_t GetFilterCategory() const { return filterCategory; }
    void SyncBrowserSelection();
    void DisplayBrowserSelection();
    // Moves the browser's highlight by step and shows it; with restart the
    // highlighted preset loads 300 ms after the last call.
    void DisplayBrowserEntry(int32_t step, bool restartLoadTimer);
    // The back action while filters are browsed; true when the browser went back a level.
    bool CloseSearchOrReturn(int32_t a, int32_t b, int32_t c);
    void OnMappingPageChanged(int32_t page);
    void RefreshBrowsing(bool refresh, int32_t ignored, int32_t value);
    void SetActivePlaylist(const std::string& playlist);
    bool CanSelectFilteringMode() const;
    // The current controller's description has every bit of flag.
    bool HasControllerFlag(uint32_t flag) const override;
    void SetLikedMode(bool on);
    void RefreshFilters();
    const DuveZezorizIdo::PresetData& GetShownPreset() const { return shownPreset; }
    // The preset's name line: with a browsed part, that part's name; "Browse
    // to load" when there is none to show.
    std::string GetPresetNameLine(const DuveZezorizIdo::PresetData& preset) const;
    bool IsBrowsingOtherPreset() const { return browsingOtherPreset; }
    // The plug-in object's "Validate Preset" command.
    void ValidatePreset(int32_t pressed);
    // The browser controller's controller-browsing query (true in this product).
    bool QueryPresetBrowser(int32_t slot) const;
    // The browser controller's liked filter; nothing without its browser view.
    void SetLikedFilter(bool on);
    // Flips the liked flag of the highlighted preset while another than the
    // loaded one is shown, else that of the loaded preset.
    void LikeShownPreset();

    // ---- Parts, split point and multi-part (OutputHWManagerParts.cpp) ----
    void DisplaySplitPoint(uint8_t note, bool enabled);
    void DisplaySplitPointPrompt();
    // edge: 0 part 1 start, 1 part 1 stop, 2 part 2 start, 3 part 2 stop.
    void DisplayMultiPart(int32_t edge, bool editing);
    void RedisplayMultiPart();
    void DisplayPartOctave(int32_t part);
    void DisplayPartMidiChannel(int32_t part);
    void DisplayPartSetting(int32_t part, const std::string& value);
    void DisplayRemovePart2Prompt();
    void DisplayPopupCompact(const std::string& line1, const std::string& line2);
    void OnControlledPartChanged();
    bool StartAddOrReplacePart(uint32_t part);
    void ResetPartMappings();
    void RemoveSlotOnCurrentPreset(uint32_t part);
    void DisplayPartOffset(int32_t part, const std::string& valueText, bool isTranspose, int32_t value);
    const std::string& GetAddOrReplaceText() const { return addOrReplaceText; }
    // Written by the compact browser's states before RedisplayMultiPart.
    void SetMultiPartEdit(int32_t edge, bool editing)
    {
        multiPartEdge = edge;
        multiPartEditing = editing;
    }
    int32_t GetMultiPartEdge() const { return multiPartEdge; }
    bool IsMultiPartEditing() const { return multiPartEditing; }

    // ---- The compact model's browser ----
    PNC3Browser& GetCompactBrowser() { return compactBrowser; }
    // A stand-in that the displays drive instead of compactBrowser (tests);
    // not owned; null returns to compactBrowser.
    void SetCompactBrowser(ICompactBrowser* standIn) { compactStandIn = standIn; }
    // The part the controls address: int(3 x "MapControllerTab") clamped to
    // 0..2 (0 both parts); 0 without that parameter.
    int32_t GetControlledPart() const;
    // The compact model's part LED and the four screen-button LEDs from the
    // compact browser's entries.
    void RefreshCompactLEDs();

    // ---- Calls of the plug-in object ----
    // The browsing display again (RefreshBrowsing) and the current preset
    // shown again as the loaded one (RedisplayCurrentPreset); each does
    // nothing while there is no preset browser controller.
    void RefreshBrowserDisplay(bool force);
    void UpdatePresetDisplay(bool resetBrowser) override;
    bool HasBrowserController() const;
    // The preset-modified mark was set: the controller browser's screens
    // (their save state) hear it; nothing without a controller browser.
    void EmitPresetModifiedChanged();
    // The playlists changed: a playlist preset shown on the controller is
    // shown again with its playlist's and song's current names; nothing while
    // the controller shows no playlist preset or there is no preset browser
    // controller.
    void RefreshPlaylistView() override;
    // The controller tab changed (the mapping manager calls it):
    // OnControlledPartChanged, unless the preset manager or its browser
    // controller is missing.
    void RefreshPartDisplay();
    // Writes a command text ("_Q") to the controller as a display payload;
    // false without the "Hardware Display" parameter.
    bool SendCommand(const std::string& command, bool remember);

    bool IsPresetModified() const { return presetModified; }
    void SetPresetModified(bool modified) { presetModified = modified; }

    void timerCallback(int timerId) override;

private:
    // Reserved parameters of slot 0 by name; nullopt when absent.
    std::optional<uint32_t> WellKnownParam(const char* name) const;
    std::optional<uint32_t> InternalParam(const char* name) const;
    size_t ItemCount(uint32_t id) const;
    bool WriteFloat(uint32_t id, float value);
    bool IsController(const char* name) const;
    bool IsOffsetActive(const char* valueParam, bool plus) const;
    void UpdateOffsetLEDColor(const char* ledParam, const char* valueParam, bool plus);

    // Parameter display steps.
    // A mapped proxy resolves to its destination ("Unassigned" without one).
    bool ResolveParameter(uint32_t& id, float value);
    void SetShownParamName(const std::string& name);
    void PrepareParamOutput(float value);
    void BuildParamPayloadLines(float value);
    void BuildParamPayloadCompact(float value);
    void StoreParamDisplayEvent(float value);
    void SendParamDisplayEvent();
    void OnParamDisplayTimer(bool first);
    void EndParamDisplay();
    void AnnounceParameter();
    bool IsAccessibilityOn() const;

    // Preset and browser display steps.
    DuveZezorizIdo::PresetBrowserController& RequireBrowserController() const;
    void CompareWithLoadedPreset(const DuveZezorizIdo::PresetData& preset);
    std::string GetInstrumentLine(const DuveZezorizIdo::PresetData& preset) const;
    bool IsPlaylistPreset(const DuveZezorizIdo::PresetData& preset) const;
    std::pair<std::string, std::string> BuildPlaylistLines(bool other, bool forLines) const;
    void DisplayPresetLines(const DuveZezorizIdo::PresetData& preset);
    void DisplayPresetCompact(const DuveZezorizIdo::PresetData& preset, bool resetBrowser);
    void DisplayBrowserItemLines(const DuveZezorizIdo::PresetBrowserEntry& entry, bool decorateHeader,
                                 bool decorateName, uint8_t info);
    void DisplayBrowserItemCompact(const DuveZezorizIdo::PresetBrowserEntry& entry);
    std::string CompactButtonsPayload();
    void RefreshCompactLEDsThrottled();
    ICompactBrowser& CompactBrowser()
    {
        return compactStandIn != nullptr ? *compactStandIn : static_cast<ICompactBrowser&>(compactBrowser);
    }
    const ICompactBrowser& CompactBrowser() const
    {
        return compactStandIn != nullptr ? *compactStandIn : static_cast<const ICompactBrowser&>(compactBrowser);
    }
    void OnLikedEnd();
    // Parts.
    std::optional<int32_t> NoteOf(const char* name) const;
    void QueuePartScreen(const std::string& screen, const std::string& header);

    int32_t filterCategory = 0;
    BaseController& controller;
    std::string lastDisplay;
    std::string paramPayload;
    std::array<std::string, 3> screenQueue; // screen, header, buttons
    std::string paramName;
    std::string paramValueText;
    int32_t paramCcNumber = 0;
    bool paramIsKnob = false;
    int32_t tooltipTextParamId = -1;
    uint32_t displayedParamId = 0xFFFFFFFFu;
    uint32_t tooltipUpdateParamId = 0xFFFFFFFFu;
    int32_t tooltipEngineIndex = -1;
    bool paramNameChanged = true;
    std::chrono::steady_clock::time_point lastAnnouncementTime;
    DuveZezorizIdo::PresetData shownPreset;
    bool browsingOtherPreset = false;
    bool screenPending = false;
    bool compactLedsPending = false;
    bool filterMode = false;
    bool presetModified = false;
    ControllerEvent browserParamEvent;
    bool browserParamEventValid = false;
    std::string addOrReplaceText;
    int32_t offsetPart = 0;
    int32_t undoLedState = 0;
    int32_t redoLedState = 0;
    IControllerBrowser* browser = nullptr;
    PNC3Browser compactBrowser;
    ICompactBrowser* compactStandIn = nullptr;
    int32_t multiPartEdge = 0;
    bool multiPartEditing = false;
    int32_t partLedValue = 0;
    uint8_t nameLengthLimit = 14;
    uint8_t displayRateMs = 33;
    uint8_t paramLockMs = 200;
    std::map<std::string, std::pair<uint16_t, uint16_t>> categoryTable; // listIcon, typeIcon
    std::string feedbackText;
    DuveZezorizIdo::IAccessibilityAnnouncer* announcer = nullptr;

    // ---- The controller browser built from the current controller's SysEx
    // UI description "controllers/browser/<name>-generated.xml"
    // (OutputHWManagerBrowser.cpp) ----
public:
    // Builds the tree for controller `name` (force: again, under the current
    // root's name). True when the browser is current or the controller has
    // no description (the built-in displays then serve); false, logged, when
    // the description fails to build or declares no browser. Message thread.
    bool BuildSysexBrowser(const std::string& name, bool force);
    // What both callers do after a build that answered true: RefreshBrowsing
    // (true); skipped, logged, while the preset manager has no browser
    // controller yet (nothing is shown before it exists).
    void RefreshBrowsingAfterBuild();
    // The built tree and its build context; null without a description.
    class SysexComponent* GetRootComponent() const { return rootComponent.get(); }
    class SysexShared* GetSysexShared() const { return sysexShared.get(); }

private:
    // The tree's types stay out of this header.
    struct SysexTreeDeleter
    {
        void operator()(SysexComponent* component) const;
        void operator()(SysexShared* shared) const;
    };
    // Declared in this order so that the context, which points into the
    // tree, goes first.
    std::unique_ptr<SysexComponent, SysexTreeDeleter> rootComponent;
    std::unique_ptr<SysexShared, SysexTreeDeleter> sysexShared;
};

} // namespace Vellmar::WrapperLib
