// What the controller shows while presets, filters and playlists are browsed
// from the keyboard: the preset, one browser entry, the liked message, filter
// browsing and the delayed load of a browsed preset.
#include "wrapperlib/src/Hardware/OutputHWManager.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"

#include <map>
#include <stdexcept>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::PresetBrowserController;
using DuveZezorizIdo::PresetBrowserEntry;
using DuveZezorizIdo::PresetData;
using DuveZezorizIdo::PresetDataId;

namespace {
// How long the liked message stays before OnLikedEnd draws the preset again.
constexpr int kLikedMessageMs = 2000;
// Counted from the latest browsing step, as each step with restartLoadTimer set starts the timer
// anew.
constexpr int kBrowsedLoadDelayMs = 300;
constexpr int kCompactLedThrottleMs = 100;
constexpr int32_t kMultiInstrument = 60;
// Instrument numbers from here on have no name: GetInstrumentLine returns an empty string for 0
// and for 105 and above.
constexpr uint32_t kInstrumentTableSize = 105;

// Three fields decide. Differences in type, subtype or the liked flag do not make two ids
// different, so liking a preset does not turn it into another one.
bool SameIdentity(const PresetDataId& a, const PresetDataId& b)
{
    return a.name == b.name && a.bankName == b.bankName && a.instrumentId == b.instrumentId;
}

// SysEx data bytes stay below 0x80: text is masked to its low 7 bits.
std::string PresetText7(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(static_cast<uint8_t>(c) & 0x7F);
    return text;
}

// The lines payload with every text masked to 7 bits.
std::string PresetLinesPayload(std::map<int32_t, std::string> fields)
{
    // The map is taken by value, so masking the texts here leaves the caller's own map as it was.
    for (auto& field : fields)
        field.second = PresetText7(field.second);
    return BuildItemListPayload(fields);
}

// A compact screen payload: the screen byte, then per field in key order the
// key byte, the text and 00.
std::string PresetScreenPayload(uint8_t screen, const std::map<int32_t, std::string>& fields)
{
    std::string payload(1, static_cast<char>(screen));
    for (const auto& [key, text] : fields) {
        payload += static_cast<char>(key & 0x7F);
        payload += PresetText7(text);
        payload += '\0';
    }
    return payload;
}

// The subtype is the more specific text and wins; an empty one falls back to the type, which may
// be empty itself.
std::string TypeOrSubtype(const PresetDataId& id)
{
    return id.subtype.empty() ? id.type : id.subtype;
}
} // namespace

// Returns a reference or throws, so callers need no null test. A normal return also means that the
// preset manager exists. Functions that must work without a browser controller use
// FindBrowserController instead.
PresetBrowserController& OutputHWManager::RequireBrowserController() const
{
    const PresetManager* presets = controller.GetPresetManager();
    PresetBrowserController* browserController = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (browserController == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browserController;
}

bool OutputHWManager::CanSelectFilteringMode() const
{
    return HasControllerFlag(ControllerFlag::can_select_filtering_mode);
}

// The browser library has its own constant for this bit. The build stops here if the two values
// ever differ, instead of the flag test silently asking for the wrong bit.
static_assert(DuveZezorizIdo::IOutputHWManager::kPlaylistDisplayFlag == ControllerFlag::can_select_filtering_mode);

bool OutputHWManager::HasControllerFlag(uint32_t flag) const
{
    const OutputMidiManager* midi = controller.GetOutputMidiManager();
    // An empty name means that no controller is selected, so there is no entry whose flags could
    // be looked up.
    if (midi == nullptr || midi->GetCurrentControllerName().empty())
        return false;
    // Comparing with flag itself demands that all bits of a combined flag are set: flags 0110
    // asked for 0011 gives 0010 and fails.
    return (midi->FindController(midi->GetCurrentControllerName()).flags & flag) == flag;
}

// ---- Presets ----

void OutputHWManager::RedisplayCurrentPreset(bool resetBrowser)
{
    // Draws the current preset as the loaded one, which clears browsingOtherPreset; without a
    // preset manager nothing happens.
    if (const PresetManager* presets = controller.GetPresetManager())
        DisplayPreset(presets->GetCurrentPresetData(), resetBrowser, true);
}

// Decides whether the preset on display is the loaded one, and stores the opposite in
// browsingOtherPreset. Without a preset manager the old answer stays. DisplayPreset must have set
// shownPreset before, because one of the comparisons reads it instead of the argument.
void OutputHWManager::CompareWithLoadedPreset(const PresetData& preset)
{
    const PresetManager* presets = controller.GetPresetManager();
    if (presets == nullptr)
        return;
    const PresetData current = presets->GetCurrentPresetData();
    const PresetDataId& c = current.id;
    const std::vector<PresetDataId>& parts = current.parts;
    const int32_t k = RequireBrowserController().GetBrowsedPart();
    bool same = false;
    // What is compared depends on the current preset. While part k is browsed, it is the k-th
    // part, so k = 2 needs two entries and reads index 1. A preset that is not a multi, a two-part
    // multi and a multi without parts are compared as a whole. Other multis are compared by their
    // first parts; if the shown preset has none, its own id is held against the multi in mode 1
    // and against the multi's first part otherwise.
    if (k > 0 && parts.size() >= static_cast<size_t>(k))
        same = SameIdentity(preset.id, parts[static_cast<size_t>(k - 1)]);
    else if (c.instrumentId != kMultiInstrument || c.IsTwoPartMulti() || parts.empty())
        same = SameIdentity(preset.id, c);
    else if (!shownPreset.parts.empty())
        same = SameIdentity(shownPreset.parts.front(), parts.front());
    else
        same = SameIdentity(preset.id, c.mode == 1 ? c : parts.front());
    browsingOtherPreset = !same;
    // An exception for two-part multis with partBrowse set: a preset that matches one of the two
    // parts and bears the multi's name still counts as loaded. If multi "A" holds parts "A" and
    // "B", highlighting "A" counts as loaded and highlighting "B" does not.
    if (browsingOtherPreset && k == 0 && c.IsTwoPartMulti() && c.instrumentId == kMultiInstrument &&
        c.partBrowse && parts.size() >= 2 &&
        (SameIdentity(preset.id, parts[0]) || SameIdentity(preset.id, parts[1])) && preset.id.name == c.name)
        browsingOtherPreset = false;
}

void OutputHWManager::DisplayPreset(const PresetData& preset, bool resetBrowser, bool markAsLoaded)
{
    // The browser may refuse the preset. It is asked before the members are written, so a refusal
    // leaves shownPreset and browsingOtherPreset as they were.
    if (browser != nullptr && !browser->AcceptPresetDisplay(preset, resetBrowser, markAsLoaded))
        return;
    // The preset may be shownPreset itself (the liked message's end, a part change).
    const PresetData shown = preset;
    // Must precede CompareWithLoadedPreset, which reads shownPreset.
    shownPreset = shown;
    if (markAsLoaded)
        browsingOtherPreset = false;
    else
        CompareWithLoadedPreset(shown);
    if (browser != nullptr) {
        // When the shown preset counts as loaded, the browser gets the preset manager's own id for
        // it, since a match on three fields does not make the two ids equal throughout.
        if (const PresetManager* presets = controller.GetPresetManager())
            browser->OnPresetIdentity(browsingOtherPreset ? shown.id : presets->GetCurrentPresetData().id);
        if (resetBrowser)
            browser->ShowPresetBrowsing();
        return;
    }
    if (IsPendrelCompactMk3()) {
        // The LEDs are refreshed for the loaded preset; stepping through others leaves them alone.
        if (!browsingOtherPreset)
            RefreshCompactLEDsThrottled();
        DisplayPresetCompact(shown, resetBrowser);
        return;
    }
    DisplayPresetLines(shown);
}

std::string OutputHWManager::GetPresetNameLine(const PresetData& preset) const
{
    const PresetManager* presets = controller.GetPresetManager();
    // Without a preset manager k is 0, which avoids the exception of RequireBrowserController. The
    // line then is simply the preset's name.
    const int32_t k = presets != nullptr ? RequireBrowserController().GetBrowsedPart() : 0;
    std::string line = preset.id.name;
    if (k > 0) {
        const PresetData current = presets->GetCurrentPresetData();
        // With a part browsed, another preset shows its own name unless it shares the current
        // preset's name, which leaves the line empty. The loaded one shows the name of part k, or
        // nothing if there is no such part.
        if (browsingOtherPreset)
            line = preset.id.name == current.id.name ? std::string() : preset.id.name;
        else
            line = current.parts.size() >= static_cast<size_t>(k) ? current.parts[static_cast<size_t>(k - 1)].name
                                                                   : std::string();
    }
    // An empty line is replaced: on the mk3 with a part browsed by the preset's own name,
    // otherwise by the prompt.
    if (line.empty())
        line = (IsPendrelMk3() && k > 0) ? preset.id.name : std::string("Browse to load");
    return line;
}

std::string OutputHWManager::GetInstrumentLine(const PresetData& preset) const
{
    const PresetManager* presets = controller.GetPresetManager();
    const int32_t k = presets != nullptr ? RequireBrowserController().GetBrowsedPart() : 0;
    uint32_t instrument = 0;
    if (k > 0) {
        // A highlighted entry carries an id and no parts, so with a part browsed it has no
        // instrument line and the caller uses its fallback word.
        if (preset.parts.size() < static_cast<size_t>(k))
            return {};
        instrument = preset.parts[static_cast<size_t>(k - 1)].instrumentId;
    } else {
        instrument = preset.GetEffectiveInstrument();
    }
    if (instrument == 0 || instrument >= kInstrumentTableSize)
        return {};
    return controller.GetInstrumentName(instrument, false);
}

// True in two cases: the browser is in playlist mode, or the preset itself belongs to a playlist
// and is no marker. FindBrowserController keeps the test from throwing when there is no browser
// controller.
bool OutputHWManager::IsPlaylistPreset(const PresetData& preset) const
{
    const PresetManager* presets = controller.GetPresetManager();
    if (presets != nullptr && presets->FindBrowserController() != nullptr &&
        presets->FindBrowserController()->IsPlaylistMode())
        return true;
    return preset.id.playlistPreset != 0 && !preset.id.playlistMarker;
}

std::pair<std::string, std::string> OutputHWManager::BuildPlaylistLines(bool other, bool forLines) const
{
    const PresetManager* presets = controller.GetPresetManager();
    const PresetBrowserController* browserController = presets != nullptr ? presets->FindBrowserController() : nullptr;
    DuveZezorizIdo::IPlaylistController* playlists =
        browserController != nullptr ? browserController->GetPlaylistController() : nullptr;
    // Gives two empty lines, which the callers display like other texts.
    if (playlists == nullptr)
        return {};
    const std::string playlist = playlists->GetCurrentPlaylistName();
    // Another preset takes precedence over forLines: its second line is the cued song in both
    // layouts. For the loaded one, the line display gets the song name and the compact screen the
    // playlist info.
    if (other)
        return {playlist, playlists->GetCuedSongName()};
    if (forLines)
        return {playlist, playlists->GetCurrentSongAndPresetNames().first};
    return {playlist, playlists->GetCurrentPlaylistInfo()};
}

void OutputHWManager::DisplayPresetLines(const PresetData& preset)
{
    std::map<int32_t, std::string> fields;
    if (IsPlaylistPreset(preset)) {
        const auto [first, second] = BuildPlaylistLines(browsingOtherPreset, true);
        fields = {{1, first}, {2, second}, {3, first}};
    } else {
        const PresetManager* presets = controller.GetPresetManager();
        const int32_t k = presets != nullptr ? RequireBrowserController().GetBrowsedPart() : 0;
        const std::string instrument = GetInstrumentLine(preset);
        std::string name = GetPresetNameLine(preset);
        // A preset whose line equals the current preset's name is marked as loaded even while
        // browsingOtherPreset is set. The comparison must come before the mark is put in front of
        // the name.
        const bool loaded = !browsingOtherPreset ||
                            (presets != nullptr && name == presets->GetCurrentPresetData().id.name);
        // The blank takes the place of the star, so names stay aligned whether loaded or not.
        name = (loaded ? "*" : " ") + name;
        std::string line1 = instrument.empty() ? std::string("Preset") : instrument;
        // For a browsed part 2 without an instrument this gives "Part2 Replace"; with whole
        // presets browsed, a missing instrument reads "Preset".
        if (k > 0)
            line1 = "Part" + std::to_string(k) + " " + (instrument.empty() ? std::string("Replace") : instrument);
        fields = {{1, line1},
                  {2, name},
                  {3, TypeOrSubtype(preset.id)},
                  {4, (k == 0 && preset.id.liked) ? std::string(GetLikedPresetPrefix()) : std::string()}};
    }
    SendDisplayMessage(PresetLinesPayload(fields), true);
}

// Asks the compact browser for its four buttons at the time of the call, so state changes have to
// be made first. The texts are masked in a copy, which leaves the browser's own entries alone.
std::string OutputHWManager::CompactButtonsPayload()
{
    std::array<FourEntryItem, 4> entries = CompactBrowser().UpdateButtons();
    for (FourEntryItem& entry : entries)
        entry.text = PresetText7(entry.text);
    return BuildFourEntryPayload(entries);
}

void OutputHWManager::DisplayPresetCompact(const PresetData& preset, bool resetBrowser)
{
    // Comes first, because both the choice of the second line and the buttons depend on the state
    // set here.
    if (resetBrowser)
        CompactBrowser().EnterBrowsingPresets();
    const PresetManager* presets = controller.GetPresetManager();
    const int32_t k = presets != nullptr ? RequireBrowserController().GetBrowsedPart() : 0;
    // With a part browsed, the header carries the text stored by StartAddOrReplacePart. Otherwise
    // a header with an empty text is built, which is still a full payload and not an empty string.
    const std::string header = k > 0 ? BuildTextFieldPayload(0x2A, PresetText7(addOrReplaceText))
                                     : BuildTextFieldPayload(0, std::string());
    std::map<int32_t, std::string> fields = {{1, GetPresetNameLine(preset)}};
    if (k == 0 && CompactBrowser().GetCurrentStateId() == ICompactBrowser::kControllingPart) {
        // partLedValue lies one above the part number, so 2 reads "Controlling Part 1".
        fields[2] = "Controlling Part " + std::to_string(partLedValue - 1);
        fields[3] = "\t";
    } else if (IsPlaylistPreset(preset)) {
        fields[2] = BuildPlaylistLines(browsingOtherPreset, false).first;
        fields[3] = std::string();
    } else {
        fields[2] = TypeOrSubtype(preset.id);
        // The icon number travels as a one-character text, masked to fit a SysEx data byte.
        fields[3] = std::string(1, static_cast<char>(GetCategoryIcon(preset.id.type, false) & 0x7F));
    }
    uint8_t screen = 0x1F;
    if (presets != nullptr) {
        const std::filesystem::path& root = presets->mPresetRootPath;
        const PresetDataId current = presets->GetCurrentPresetData().id;
        // The shown preset gets screen 1C when its file path equals that of the current preset,
        // and 1F otherwise. Each path is built with the id's own factory flag. Without a preset
        // manager the value stays 1F.
        if (current.GetPresetFilePath(root, current.factory) == preset.id.GetPresetFilePath(root, preset.id.factory))
            screen = 0x1C;
    }
    QueueScreenMessages(PresetScreenPayload(screen, fields), header, CompactButtonsPayload());
}

void OutputHWManager::RefreshCompactLEDsThrottled()
{
    // The first call refreshes at once and starts the timer. Calls within the next 100 ms just set
    // the pending mark, so a burst of ten costs one immediate refresh.
    if (isTimerRunning(kCompactLeds)) {
        compactLedsPending = true;
        return;
    }
    RefreshCompactLEDs();
    startTimer(kCompactLeds, kCompactLedThrottleMs);
}

// ---- Browser entries ----

void OutputHWManager::DisplayBrowserItem(const PresetBrowserEntry& entry)
{
    if (browser != nullptr) {
        browser->EmitFilterEntry(entry);
        return;
    }
    if (IsPendrelCompactMk3()) {
        DisplayBrowserItemCompact(entry);
        return;
    }
    if (IsFennick3()) {
        uint8_t info = 0;
        if (const PresetManager* presets = controller.GetPresetManager()) {
            const PresetBrowserController::ControllerFilterList* list = RequireBrowserController().GetOpenFilterList();
            // An open list of kind 2 gives 2, everything else 1, no open list included. Without a
            // preset manager info stays 0 and the fourth field is left out.
            info = (list != nullptr && list->kind == 2) ? 2 : 1;
            (void)presets;
        }
        DisplayBrowserItemLines(entry, false, true, info);
        return;
    }
    bool decorateHeader = true;
    const PresetManager* presets = controller.GetPresetManager();
    if (presets != nullptr && presets->FindBrowserController() != nullptr &&
        presets->FindBrowserController()->IsPlaylistMode())
        decorateHeader = presets->FindBrowserController()->IsFilterMode();
    DisplayBrowserItemLines(entry, decorateHeader, false, 0);
}

void OutputHWManager::DisplayBrowserItemLines(const PresetBrowserEntry& entry, bool decorateHeader, bool decorateName,
                                              uint8_t info)
{
    std::string line1 = entry.header.substr(0, 16);
    // 14 centred characters and two brackets fill the line of 16.
    if (decorateHeader)
        line1 = "<" + CentreText(line1, 14) + ">";
    // The star counts towards the 16 characters, so a liked name of 16 letters loses its last one.
    std::string line2 = ((entry.liked ? std::string("*") : std::string()) + entry.name).substr(0, 16);
    // An empty name gets no brackets, as an empty pair would look like an entry.
    if (decorateName && !line2.empty())
        line2 = "<" + CentreText(line2, 14) + ">";
    else
        line2 = CentreText(line2, 16);
    // Without a secondary text the third field repeats the first line, brackets included.
    std::map<int32_t, std::string> fields = {
        {1, line1}, {2, line2}, {3, entry.secondary.empty() ? line1 : entry.secondary}};
    // The byte after the "i" is the number itself, 01 or 02, not a digit character.
    if (info != 0)
        fields[4] = std::string("i") + static_cast<char>(info);
    SendDisplayMessage(PresetLinesPayload(fields), true);
}

void OutputHWManager::DisplayBrowserItemCompact(const PresetBrowserEntry& entry)
{
    // Entries are shown in the filter state alone; in another state they would overwrite the
    // preset or part screen.
    if (CompactBrowser().GetCurrentStateId() != ICompactBrowser::kBrowsingFilters)
        return;
    if (entry.name.empty() && entry.header.empty())
        return;
    const std::string screen = PresetScreenPayload(
        0x1B, {{1, entry.name}, {3, std::string(1, static_cast<char>(GetCategoryIcon(entry.name, true) & 0x7F))}});
    const std::string header =
        BuildTextFieldPayload(static_cast<uint8_t>(GetCategoryIcon(entry.header, false) & 0x7F), PresetText7(entry.header));
    QueueScreenMessages(screen, header, CompactButtonsPayload());
}

// ---- Liked message ----

bool OutputHWManager::DisplayLiked(bool liked, const std::string& name)
{
    if (browser != nullptr) {
        browser->EmitLikeChanged(liked ? 1 : 0);
        return true;
    }
    const OutputMidiManager* midi = controller.GetOutputMidiManager();
    // The controller's entry can opt out of the message. Returning false tells the caller that
    // nothing was shown, and the timer is not started.
    if (midi != nullptr && !midi->GetCurrentControllerName().empty() &&
        (midi->FindController(midi->GetCurrentControllerName()).flags & ControllerFlag::dont_display_like_animation) != 0)
        return false;
    const std::string text = std::string(liked ? "Liked" : "Unliked") + " " + name;
    SendDisplayMessage(PresetLinesPayload({{1, text}, {2, std::string()}, {3, text}}), true);
    // Liking again while the message is up starts the two seconds anew.
    startTimer(kLikedEnd, kLikedMessageMs);
    return true;
}

void OutputHWManager::OnLikedEnd()
{
    // Read again before drawing, since the preset may have been saved or changed while the message
    // stood.
    if (const PresetManager* presets = controller.GetPresetManager())
        presetModified = presets->GetSaveIndicator();
    // Goes back to preset browsing, and lets the comparison decide whether the shown preset is the
    // loaded one instead of claiming that it is.
    DisplayPreset(shownPreset, true, false);
}

// ---- Filters ----

void OutputHWManager::SetFilterMode(bool on)
{
    if (on == filterMode)
        return;
    // Stored ahead of the returns below, so that the next call with the opposite value is not
    // taken for a repeat.
    filterMode = on;
    const bool compact = IsPendrelCompactMk3();
    const bool mk3 = IsPendrelMk3();
    if (on) {
        if (compact || mk3) {
            PresetBrowserController& browserController = RequireBrowserController();
            if (browserController.IsPlaylistMode())
                return;
            // The editor shows the filter lists too; on the mk3 not over its second panel.
            browserController.SetFilterMode(true, mk3);
            if (compact)
                CompactBrowser().EnterBrowsingFilters();
        }
        // The mk3 is sent no entry here; the other models show the filter entry currently
        // highlighted.
        if (!mk3)
            DisplayBrowserItem(RequireBrowserController().BrowseFilter(0, 0.0f, true));
        return;
    }
    if (!compact && !mk3)
        return;
    PresetBrowserController& browserController = RequireBrowserController();
    // The filters are left before the next state is chosen, which depends on whether a part is
    // still being browsed.
    browserController.LeaveFilterBrowsing(true);
    const bool partBrowsed = browserController.GetBrowsedPart() != 0;
    if (partBrowsed)
        CompactBrowser().EnterAddingOrReplacingPart();
    else
        CompactBrowser().EnterBrowsingPresets();
    if (browser != nullptr) {
        if (partBrowsed)
            browser->ShowPartBrowsing();
        else
            browser->ShowPresetBrowsing();
    }
}

void OutputHWManager::SetFilterCategory(int32_t category)
{
    PresetBrowserController& browserController = RequireBrowserController();
    browserController.ClearFilters(category == 1);
    filterCategory = category;
    // These numbers are the controller's own and differ from those of the browser controller: 0
    // maps to 1, 1 to 4 and 3 to 0, while 2 has a call of its own. An unknown number is logged,
    // but the filters are already cleared and the number is stored.
    switch (category) {
    case 0:
        browserController.SetCurrentFilterCategory(1, true);
        break;
    case 1:
        browserController.SetFilterListTitle("Genres");
        // The controller browses the styles category's genres list alone.
        browserController.GetStylesController().SetCurrentGroup("Genres");
        browserController.SetCurrentFilterCategory(4, true);
        break;
    case 2:
        browserController.ShowPlaylistsCategory();
        break;
    case 3:
        browserController.SetCurrentFilterCategory(0, true);
        break;
    default:
        CLOG_TRACE("controllers", 3, "OutputHWManager - Filter category not implemented : ", category);
        break;
    }
}

void OutputHWManager::SetLikedMode(bool on)
{
    if (browser != nullptr)
        browser->EmitLikedModeChanged(on ? 1 : 0);
}

void OutputHWManager::RefreshFilters()
{
    if (browser != nullptr)
        browser->EmitRefreshFilters();
}

// ---- Browser selection ----

void OutputHWManager::SyncBrowserSelection()
{
    const OutputMidiManager* midi = controller.GetOutputMidiManager();
    // One named port, input or output, is enough to count as connected.
    if (midi != nullptr && (!midi->GetConnection().inputName.empty() || !midi->GetConnection().outputPortName.empty())) {
        PresetBrowserController& browserController = RequireBrowserController();
        DuveZezorizIdo::IPlaylistController* playlists = browserController.GetPlaylistController();
        if (playlists != nullptr && browserController.IsPlaylistMode()) {
            playlists->EnsureCuedPreset();
        } else {
            // Without a highlighted entry the first one is taken.
            browserController.BrowsePreset(0, 0.0f);
        }
        // Controllers that can select the filtering mode are not sent the selection here.
        if (!CanSelectFilteringMode())
            DisplayBrowserSelection();
    }
    if (IsPendrelCompactMk3()) {
        // This part runs whether or not a port is connected. Leaving the filters with a part
        // browsed returns to adding or replacing it; every other case ends in preset browsing.
        if (CompactBrowser().GetCurrentStateId() == ICompactBrowser::kBrowsingFilters &&
            RequireBrowserController().GetBrowsedPart() != 0)
            CompactBrowser().EnterAddingOrReplacingPart();
        else
            CompactBrowser().EnterBrowsingPresets();
    }
}

void OutputHWManager::DisplayBrowserSelection()
{
    // Only the id is filled in. The empty part list matters later: comparisons fall back to the
    // id, and a browsed part has no instrument line.
    PresetData highlighted;
    highlighted.id = RequireBrowserController().BrowsePreset(0, 0.0f);
    DisplayPreset(highlighted, false, false);
}

void OutputHWManager::DisplayBrowserEntry(int32_t step, bool restartLoadTimer)
{
    PresetData highlighted;
    highlighted.id = RequireBrowserController().BrowsePreset(step, 0.0f);
    DisplayPreset(highlighted, false, false);
    // Starting a running timer restarts its count, so steps at 0, 200 and 400 ms make it fire
    // once, at 700 ms, for the entry the user stopped on.
    if (restartLoadTimer)
        startTimer(kBrowserEntry, kBrowsedLoadDelayMs);
}

void OutputHWManager::ValidatePreset(int32_t pressed) { controller.ValidatePreset(pressed != 0); }

bool OutputHWManager::QueryPresetBrowser(int32_t /*slot*/) const
{
    return RequireBrowserController().QueryControllerBrowsing();
}

void OutputHWManager::SetLikedFilter(bool on) { RequireBrowserController().SetLikedFilter(on); }

void OutputHWManager::LikeShownPreset()
{
    PresetBrowserController& browserController = RequireBrowserController();
    // A highlighted preset is toggled through the controller; the loaded one is set to the
    // opposite of the liked flag in the shown copy.
    if (browsingOtherPreset)
        controller.ToggleHighlightedPresetLiked(true);
    else
        browserController.SetLoadedPresetLiked(!shownPreset.id.liked);
}

bool OutputHWManager::CloseSearchOrReturn(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/)
{
    const bool compact = IsPendrelCompactMk3();
    if (compact) {
        // The compact model reacts in its filter state alone, whereas the mk3 goes straight on to
        // the list test.
        if (CompactBrowser().GetCurrentStateId() != ICompactBrowser::kBrowsingFilters)
            return false;
    } else if (!IsPendrelMk3()) {
        return false;
    }
    PresetBrowserController& browserController = RequireBrowserController();
    const PresetBrowserController::ControllerFilterList* list = browserController.GetOpenFilterList();
    // Inside a list below "Root" this goes up one level and reports true. In filter mode or at
    // "Root" there is nothing to go up to: the compact browser leaves the filters and the result
    // is false.
    if (!browserController.IsFilterMode() && (list == nullptr || list->name != "Root")) {
        browserController.GoBack();
        return true;
    }
    if (compact) {
        if (browserController.GetBrowsedPart() != 0)
            CompactBrowser().EnterAddingOrReplacingPart();
        else
            CompactBrowser().EnterBrowsingPresets();
    }
    return false;
}

void OutputHWManager::OnMappingPageChanged(int32_t page)
{
    ParamMappingMgr* mappings = controller.GetParamMappingMgr();
    if (mappings == nullptr)
        return;
    // Selects the hardware mapping page for both page numbers.
    mappings->HardwareSelectSlot(page, page);
    // The reference is not used; the call matters for its exception when no browser controller
    // exists.
    RequireBrowserController();
}

void OutputHWManager::RefreshBrowsing(bool refresh, int32_t /*ignored*/, int32_t value)
{
    const PresetManager* presets = controller.GetPresetManager();
    PresetBrowserController* browserController = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (browserController != nullptr && browserController->IsFilterMode()) {
        // While filters are browsed, an entry is drawn again only as long as one of the three
        // buttons is held, and only if it has both a name and a secondary text. The preset is not
        // redrawn in this mode.
        if (browserController->previousHeld || browserController->nextHeld || browserController->validateHeld) {
            const PresetBrowserEntry entry = browserController->GetCurrentEntry(refresh, value);
            if (!entry.name.empty() && !entry.secondary.empty())
                DisplayBrowserItem(entry);
        }
        return;
    }
    if (presets == nullptr)
        return;
    if (browser != nullptr)
        browser->ClearButtons(refresh);
    // The browser is reset when whole presets are browsed; with a part browsed a reset would leave
    // the part view.
    RedisplayCurrentPreset(RequireBrowserController().GetBrowsedPart() == 0);
}

void OutputHWManager::SetActivePlaylist(const std::string& /*playlist*/)
{
    CLOG_TRACE("controllers", 3, "TODO: setting active playlist not implemented");
}

} // namespace Vellmar::WrapperLib
