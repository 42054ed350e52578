/*
 * Shows the names of one filter category as a list and keeps it in step with the plug-in's filter
 * browsing. Encoder turns and presses go to the host; filter entries come back through the
 * browser's filterEntry signal to OnFilter, which switches the mode, rebuilds the list if needed
 * and selects the entry. The host object holds the state that outlives a mode change: the filter
 * remembered for each category and the pending flag that asks for it to be restored.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowseFiltersScreen.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

namespace {
// The mode values also index the titles in Refresh and are passed to the host's FilterNames, so
// they cannot be renumbered here alone.
constexpr int32_t kTypesMode = 0;
constexpr int32_t kSubtypesMode = 1;
constexpr int32_t kInstrumentsMode = 2;

// Never returns 1: the subtypes are reached through a type name, not a mode name. An empty result
// therefore means that the text may still be a type.
std::optional<int32_t> PN3FilterModeOf(const std::string& text)
{
    if (text == "Types")
        return 0;
    if (text == "Instruments")
        return 2;
    if (text == "Genres" || text == "Characteristics")
        return 3;
    if (text == "Sound Banks")
        return 4;
    return std::nullopt;
}
} // namespace

PN3BrowseFiltersScreen::PN3BrowseFiltersScreen(const std::string& screenName, OutputHWManager& manager)
    : PN3PlainListView(screenName, "TYPES", manager)
{
    // Rebuilds the list without sending it.
    browser->Shown.connect([this] { Refresh(false); });
    if (PN3Browser* pn3 = dynamic_cast<PN3Browser*>(browser))
        pn3->filterEntry.connect([this](const FilterInfo& filter) { OnFilter(filter); });
}

// The reference cast throws std::bad_cast for another kind of browser, where the constructor's
// pointer cast just leaves out the connection.
PN3Browser& PN3BrowseFiltersScreen::Browser() const { return dynamic_cast<PN3Browser&>(*browser); }
PN3BrowserHost& PN3BrowseFiltersScreen::Host() const { return Browser().GetHost(); }

std::string PN3BrowseFiltersScreen::SelectedText() const
{
    return list.entries.empty() ? std::string() : list.entries[list.selected].text;
}

// From mode 0 the name of a listed type stores it in selectedType and leads to mode 1. In mode 1 a
// text that names no mode leaves everything as it is, without a log entry; in modes 2 to 4 it is
// logged and refused.
void PN3BrowseFiltersScreen::SetFilteringModeFromString(const std::string& text)
{
    if (text.empty())
        return;
    int32_t newMode = mode;
    if (const std::optional<int32_t> named = PN3FilterModeOf(text)) {
        newMode = *named;
    } else if (mode == kTypesMode) {
        const std::vector<std::string> types = Host().FilterNames(kTypesMode);
        if (std::find(types.begin(), types.end(), text) == types.end()) {
            CLOG_TRACE("controllers", 4, "Cannot set filtering mode to ", text, ": unknown type");
            return;
        }
        CLOG_TRACE("controllers", 0, "Setting selected type: ", text);
        selectedType = text;
        newMode = kSubtypesMode;
    } else if (mode != kSubtypesMode) {
        CLOG_TRACE("controllers", 4, "Cannot set filtering mode to ", text, ": unknown mode");
        return;
    }
    if (newMode == mode)
        return;
    const int32_t oldMode = mode;
    // Set before Refresh, which picks title, names and icons by mode.
    mode = newMode;
    Refresh(true);
    // Stepping back from the subtypes to the types asks for no restore; each other change of mode
    // does, and the next OnFilter uses it up.
    if (!(oldMode == kSubtypesMode && newMode == kTypesMode))
        Host().filterSelectionPending = true;
}

// Takes the first entry with this name and leaves the selection alone if there is none.
void PN3BrowseFiltersScreen::SetSelected(const std::string& entryName)
{
    if (entryName.empty())
        return;
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].text == entryName) {
            list.SetSelectedIndex(i);
            return;
        }
    CLOG_TRACE("controllers", 4, "Filter ", entryName, " not found in list view");
}

void PN3BrowseFiltersScreen::Refresh(bool display)
{
    static const char* const titles[] = {"TYPES", "", "INSTRUMENTS", "GENRES", "BANKS"};
    // The title for mode 1 is blank in the table because the chosen type's name is used instead.
    list.title = mode == kSubtypesMode ? selectedType : titles[std::clamp(mode, 0, 4)];
    list.active = false;
    // Has to be read before the entries are cleared. If the name is missing from the new list, the
    // selection stays at 0.
    const std::string remembered = SelectedText();
    const bool hadEntries = hasEntries;
    list.entries.clear();
    list.selected = 0;
    list.hasSideIcons = false;
    // In mode 1 the loop gives the entries no icon of their own; the parent type's icon is the
    // default for all of them.
    list.defaultIcon = mode == kSubtypesMode ? PN3CategoryIcon(selectedType) : std::nullopt;
    PN3BrowserHost& host = Host();
    const std::vector<std::string> names = mode == kSubtypesMode ? host.SubtypesOf(selectedType) : host.FilterNames(mode);
    bool added = false;
    for (const std::string& entryName : names) {
        if (entryName.empty())
            continue;
        std::optional<uint16_t> icon;
        if (mode == kTypesMode)
            icon = PN3CategoryIcon(entryName);
        else if (mode == kInstrumentsMode)
            icon = PN3InstrumentIcon(host.InstrumentNumberOf(entryName));
        list.AddEntry({entryName, {}, icon});
        added = true;
        // Selected in place: nothing is sent while the list is rebuilt.
        if (entryName == remembered && hadEntries)
            list.selected = list.entries.size() - 1;
    }
    // Counts just names that are not empty, so a host list of blank names also leads to the "No
    // presets found" screen.
    hasEntries = added;
    list.active = true;
    if (display)
        SysexComponent::Display(false);
}

void PN3BrowseFiltersScreen::SendDisplay()
{
    if (hasEntries) {
        list.FullRefresh();
        return;
    }
    PN3Line none{"No presets found", 0xFF000000u, true};
    PN3Line clear{"CLEAR BROWSING FILTERS", 0, false};
    SendToHardware(PN3Message(13).AddLine(0, none).AddLine(3, clear).Serialize());
}

void PN3BrowseFiltersScreen::OnFilter(const FilterInfo& filter)
{
    // Comes first because it may rebuild the list and set the pending flag that is read next.
    SetFilteringModeFromString(filter.header);
    PN3BrowserHost& host = Host();
    if (host.filterSelectionPending) {
        // Cleared before BrowseFilter, so one change of mode restores at most once, even if that
        // call brings further filter entries.
        host.filterSelectionPending = false;
        const int category = host.FilterCategory();
        // The range check guards the array index; without a category nothing is restored and the
        // reported filter is selected.
        const std::string remembered = category >= 0 && category < PN3BrowserHost::kNoFilterCategory
                                           ? host.rememberedFilters[static_cast<size_t>(category)]
                                           : std::string();
        if (!remembered.empty() && remembered != filter.name) {
            SetSelected(remembered);
            host.BrowseFilter(host.FilterIndexOf(mode, remembered), 0.0f, 0);
            return;
        }
    }
    SetSelected(filter.name);
}

bool PN3BrowseFiltersScreen::HandleEvent(const ControllerEvent& event)
{
    PN3BrowserHost& host = Host();
    switch (event.kind) {
    case ControllerEvent::EncoderTurn:
        host.BrowseFilter(event.value, event.fraction, 1);
        return true;
    case ControllerEvent::EncoderPress: {
        host.ValidateFilter(event.pressed);
        // Read after ValidateFilter, so the text and the mode reflect any change that call has
        // made by the time it returns.
        const std::string selectedText = SelectedText();
        const int category = host.FilterCategory();
        // Subtypes are not remembered. For the other modes OnFilter reads this entry back when the
        // category is opened again.
        if (mode != kSubtypesMode && !selectedText.empty() && category >= 0 && category < PN3BrowserHost::kNoFilterCategory)
            host.rememberedFilters[static_cast<size_t>(category)] = selectedText;
        return true;
    }
    case ControllerEvent::Back:
        if (event.value == 0)
            return false;
        // With an empty list the screen offers to clear the filters, so Back resets the browser
        // state and stops here.
        if (!hasEntries) {
            Browser().SetState(0, true);
            Browser().UndoState();
            return true;
        }
        if (host.CloseSearchOrReturn())
            return true;
        // The list is updated, but false leaves the event unhandled for the caller.
        host.UpdatePresetList(true, true);
        return false;
    default:
        return false;
    }
}

} // namespace Vellmar::WrapperLib
