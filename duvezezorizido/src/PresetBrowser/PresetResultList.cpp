/*
 * Shows the preset browser's result rows as a list and turns clicks, keys, drags and the row menu
 * into likes, tag changes, playlist additions and deletions. The displayed rows are paired purely
 * by index with the model's result rows, where a row's file path and identity come from. Menu
 * picks and shortcuts meet in the same few helpers: rows become tags and paths, and those go to
 * the browser's tag model, while deletion passes through a confirmation first. The selection is
 * the usual source of rows, but during a drag the dragged rows take its place. Much of the mouse,
 * key and paint handling ends in the base list, so the early returns decide what it gets to see.
 */
#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"

#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Proportions of one column; they are copied one to one into a ResultListColumn's relative width,
// relative padding and justification.
struct PresetsResultListColumnLayout
{
    float width;
    float inset;
    int justification;
};

constexpr int kPresetsResultListCentred = 36;    // juce::Justification::centred
constexpr int kPresetsResultListLeftCentre = 33; // centredLeft

std::vector<ResultListColumn> PresetsResultListColumns(int mode)
{
    std::vector<PresetsResultListColumnLayout> layouts;
    // Mode 0 gives one column and mode 1 two; every other value, negative ones included, gives the
    // three-column layout.
    if (mode == 0)
        layouts = {{1.0f, 0.0f, kPresetsResultListCentred}};
    else if (mode == 1)
        layouts = {{0.64f, 0.11f, kPresetsResultListLeftCentre}, {0.5f, 0.04f, kPresetsResultListLeftCentre}};
    else
        layouts = {{0.36f, 0.07f, kPresetsResultListLeftCentre},
                 {0.3f, 0.02f, kPresetsResultListLeftCentre},
                 {0.3f, 0.02f, kPresetsResultListLeftCentre}};
    std::vector<ResultListColumn> columns;
    for (const PresetsResultListColumnLayout& layout : layouts) {
        ResultListColumn column;
        column.relativeWidth = layout.width;
        column.relativePadding = layout.inset;
        column.justification = layout.justification;
        columns.push_back(column);
    }
    return columns;
}

// Row menu ids after the tags'.
constexpr int kPresetsResultListDeleteId = 100000;
// The fixed ids and the id ranges must not overlap: they are all keys of one action map, where a
// later entry would replace an earlier one. Playlists count up from 100100 and sections from
// 200000, which leaves room for 99,900 playlists.
constexpr int kPresetsResultListNewPlaylistId = 100001;
constexpr int kPresetsResultListFirstPlaylistId = 100100;
constexpr int kPresetsResultListFirstSectionId = 200000;

using PresetsResultListMenuItem = PresetBrowserController::PresetMenuItem;

// Whether an entry can be chosen, directly or inside its submenus.
bool PresetsResultListHasEnabledItem(const std::vector<PresetsResultListMenuItem>& items)
{
    for (const PresetsResultListMenuItem& item : items) {
        // An empty text stands for a separator, so it never counts. A disabled submenu hides
        // whatever it holds, and an enabled one counts only if something inside it can be chosen.
        if (item.text.empty() || !item.enabled)
            continue;
        if (item.subItems.empty() || PresetsResultListHasEnabledItem(item.subItems))
            return true;
    }
    return false;
}

// The entries as menu items with ids from nextId; each id's action.
juce::PopupMenu PresetsResultListSectionMenu(const std::vector<PresetsResultListMenuItem>& items, int& nextId,
                                             std::map<int, std::function<void()>>& actions)
{
    juce::PopupMenu menu;
    for (const PresetsResultListMenuItem& item : items) {
        const juce::String text = juce::String::fromUTF8(item.text.c_str());
        if (item.text.empty()) {
            menu.addSeparator();
        } else if (!item.subItems.empty()) {
            menu.addSubMenu(text, PresetsResultListSectionMenu(item.subItems, nextId, actions), item.enabled);
        } else {
            // nextId is shared by reference through the recursion, so ids stay unique across
            // levels. Starting at 200000, the entries A, a submenu B with C and D, then E get A
            // 200000, C 200001, D 200002 and E 200003; B itself uses no id.
            const int id = nextId++;
            menu.addItem(id, text, item.enabled);
            // An entry without an action still takes an id, but picking it finds nothing in the
            // map and so does nothing.
            if (item.action)
                actions[id] = item.action;
        }
    }
    return menu;
}

void PresetsResultListAddSection(juce::PopupMenu& menu, const PresetBrowserController::PresetMenuSection& section,
                                 int& nextId, std::map<int, std::function<void()>>& actions)
{
    // A section in which nothing can be chosen is left out entirely and uses up no ids.
    if (PresetsResultListHasEnabledItem(section.items))
        menu.addSubMenu(juce::String::fromUTF8(section.name.c_str()),
                        PresetsResultListSectionMenu(section.items, nextId, actions));
}

int PresetsResultListShowMenu(const juce::PopupMenu& menu, juce::Component& list)
{
#if JUCE_MODAL_LOOPS_PERMITTED
    return ShowPopupMenuAt(menu, &list);
#else
    (void)menu, (void)list;
    // Where modal loops are not permitted the menu is not shown, and 0 reads as a dismissal.
    return 0;
#endif
}

void PresetsResultListAnnounce(const std::string& text)
{
    AccessibilityAnnounce(text, AnnouncementPriority::High);
}

} // namespace

// The model pointer is taken once, here. A null browser gives a null model, which is why the
// list's methods test both before use.
PresetsResultListController::PresetsResultListController(PresetBrowserController* browser)
    : browserController(browser), model(browser != nullptr ? browser->GetModel() : nullptr)
{
}

PresetsResultList::PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> owned,
                                     const ResultListAttribute& style, int mode, const std::string& firstRowFont)
    : ResultList(name, style, this, firstRowFont), controller(std::move(owned)), columnMode(mode)
{
    columns = PresetsResultListColumns(mode);
    dragEnabled = true;
    rightClickActivates = true;
    // For instrument kind 9 a right click opens no menu and runs through the ordinary click
    // handling in mouseUp.
    rightClickOpensMenu = GetInstrumentKind(kOwnInstrumentId) != 9;
    runMenu = PresetsResultListShowMenu;
    announce = PresetsResultListAnnounce;
    confirm = [this](const std::string& title, const std::string& message, std::function<void()> onOk) {
        // The popup is looked up when the question is asked, not when the list is built. Without
        // one, onOk is never called and nothing is confirmed.
        if (messagePopup == nullptr)
            return;
        messagePopup->Reset(0);
        messagePopup->SetTitle(title);
        messagePopup->SetMessage(message);
        // The popup keeps the button's callback and may outlive the list; the safe pointer turns a
        // late "Ok" into a mere closing of the popup.
        juce::Component::SafePointer<PresetsResultList> self(this);
        messagePopup->SetButton(0, "Ok", true, [self, onOk] {
            if (self != nullptr && onOk)
                onOk();
            return true;
        });
        messagePopup->SetButton(1, "Cancel", true, [] { return true; });
        messagePopup->Open();
    };
    RegisterSignal("StartDraggingPreset", &startDraggingPreset);
    RegisterSignal("StartDraggingPresetRestricted", &startDraggingPresetRestricted);
    RegisterSignal("StartDraggingPresetList", &startDraggingPresetList);
    RegisterSignal("PresetDropped", &presetDropped);
    RegisterSignal("OpenRecommendation", &openRecommendation);
    RegisterSignal("EscapePressed", &escapePressed);
    RegisterSignal("CreateNewPlaylist", &createNewPlaylist);
    RegisterSignal("NbPresetsChanged", &nbPresetsChanged);
    // The name is used in both directions: a call to this slot runs RunRecommendation, which in
    // turn emits the signal of the same name.
    RegisterSlot<void()>("OpenRecommendation", [this] { RunRecommendation(); });
}

PresetsResultList::~PresetsResultList() = default;

std::string PresetsResultList::CountText(int count)
{
    // The plural starts at two, so the texts run "0 preset", "1 preset", "2 presets".
    return std::to_string(count) + " preset" + (count >= 2 ? "s" : "");
}

std::string PresetsResultList::CellText(const SBrowserRow& row, int column) const
{
    // Columns out of range are pulled to the nearest end: -1 reads column 0 and 5 reads column 2.
    return row.columns[static_cast<size_t>(std::clamp(column, 0, 2))];
}

void PresetsResultList::SetRows(std::vector<SBrowserRow> newRows)
{
    rowsData = std::move(newRows);
    // The new rows are in place first, so the bound is the new count. The selection survives by
    // position, not by preset: {1, 7} over five new rows becomes {1}, and row 1 may now show a
    // different preset.
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [this](int row) { return row < 0 || row >= GetRowCount(); }),
                    selection.end());
    OnRowsChanged();
}

void PresetsResultList::SendCount() { nbPresetsChanged(CountText(GetRowCount())); }

void PresetsResultList::OnRowsChanged()
{
    // The hovered index belonged to the old rows. Auto-scrolling is held off only while the bounds
    // are updated, so a refresh does not move the view; the listeners hear of the change after
    // that.
    hoverRow = -1;
    suppressAutoScroll = true;
    UpdateChildrenBounds();
    suppressAutoScroll = false;
    repaint();
    listChanged();
    SendCount();
}

// The model entry behind a displayed row, or null for a missing model or an index outside the
// model's rows. The pointer leads into the model's vector, so it must not be kept across anything
// that refills the results.
const PresetBrowserRow* PresetsResultList::ResultEntry(int row) const
{
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    if (model == nullptr || row < 0 || static_cast<size_t>(row) >= model->resultRows.size())
        return nullptr;
    return &model->resultRows[static_cast<size_t>(row)];
}

std::pair<std::set<std::string>, std::vector<std::string>>
PresetsResultList::GetTagsAndPaths(const std::vector<int>& indices)
{
    std::pair<std::set<std::string>, std::vector<std::string>> result;
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    for (const int index : indices) {
        // With no model this yields null for every index, so the model is not dereferenced below.
        // Entries lacking a name or a bank are skipped, and the returned paths can therefore be
        // fewer than the indices.
        const PresetBrowserRow* entry = ResultEntry(index);
        if (entry == nullptr || entry->identity.name.empty() || entry->identity.bankName.empty())
            continue;
        result.second.push_back(entry->filePath);
        // The tags are a union over all presets: one with Bass and Warm plus one with Warm gives
        // {Bass, Warm}. A tag in the set is thus carried by at least one preset, not necessarily
        // by each.
        for (std::string& tag : model->GetTagsOfPreset(entry->filePath))
            result.first.insert(std::move(tag));
    }
    return result;
}

PresetDataId PresetsResultList::GetPresetIdentity(int row)
{
    const PresetBrowserRow* entry = ResultEntry(row);
    return entry != nullptr ? entry->identity : PresetDataId();
}

void PresetsResultList::SetLiked(const std::vector<int>& indices, bool liked)
{
    // Keyed by row, so an index given twice is reported once. Only the displayed copy changes
    // here; the listeners receive the changed rows to act on.
    std::map<int, SBrowserRow> changed;
    for (const int index : indices) {
        if (index < 0 || index >= GetRowCount())
            continue;
        rowsData[static_cast<size_t>(index)].liked = liked;
        changed[index] = rowsData[static_cast<size_t>(index)];
    }
    // The loop runs over a copy of the set, so a callback that adds or removes a listener does not
    // upset the iteration. Listeners without this list's extended interface are passed over.
    for (ResultList::IListener* listener : std::set<ResultList::IListener*>(listeners))
        if (auto* presetListener = dynamic_cast<IListener*>(listener))
            presetListener->OnLikedChanged(changed);
    repaint();
}

// The rows a drag or a path query refers to: the dragged rows while this list or its container is
// dragging, else the selection. The result refers to a member, so it changes along with it.
const std::vector<int>& PresetsResultList::SourceRows() const
{
    if (dragging)
        return draggedRows;
    // The release ends the list's drag before the drop target asks for the
    // dragged rows: they stay the source while the container's drag lasts.
    auto* self = const_cast<PresetsResultList*>(this);
    // The container may be carrying something else, so its description must equal this list's
    // before the kept rows count as the source.
    const juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(self);
    if (!draggedRows.empty() && container != nullptr && container->isDragAndDropActive()
        && container->getCurrentDragDescription().toString().toStdString() == GetDragDescription())
        return draggedRows;
    return selection;
}

std::string PresetsResultList::GetFirstPresetPath()
{
    const std::vector<int>& source = SourceRows();
    if (source.empty())
        return {};
    const PresetBrowserRow* entry = ResultEntry(source.front());
    return entry != nullptr ? entry->filePath : std::string();
}

std::vector<DraggedPreset> PresetsResultList::GetDraggedPresets()
{
    std::vector<DraggedPreset> presets;
    for (const int row : SourceRows()) {
        const PresetBrowserRow* entry = ResultEntry(row);
        if (entry == nullptr || entry->identity.name.empty() || entry->identity.bankName.empty())
            continue;
        DraggedPreset dragged;
        // An unreadable file is logged and left out without ending the loop, so a drop of five
        // rows may deliver four presets.
        if (!PresetData::ReadPresetFile(entry->filePath, dragged.preset,
                                        PresetData::kReadCheckFileSystem | PresetData::kReadNormalize)) {
            CLog::Log("internal", 4, "Preset ", entry->filePath, " could not be read");
            continue;
        }
        dragged.path = entry->filePath;
        presets.push_back(std::move(dragged));
    }
    return presets;
}

// Counts the source rows without reading the files, so it can exceed the number of presets
// GetDraggedPresets returns.
int PresetsResultList::GetDraggedPresetCount() { return static_cast<int>(SourceRows().size()); }

bool PresetsResultList::InLikeZone(int x) const
{
    if (columns.empty())
        return false;
    const int inset = columns[0].textX - columns[0].x;
    // The zone is centred where PaintDrawables centres the heart. With an inset of 40, a margin of
    // 4 and a row height of 32 the centre is 24, and x from 17 to 31 hits, half the width of the
    // mark's box.
    return std::abs(x - (inset / 2 + GetMargin())) < GetRowHeight() / 4;
}

void PresetsResultList::mouseUp(const juce::MouseEvent& e)
{
    if (dragging) {
        // The drop is signalled before the base class handles the release, while this list still
        // counts as dragging.
        presetDropped();
        if (dragFinished) {
            // The callback is moved out and cleared before it is posted, so it runs once, and only
            // after this mouse event has been dealt with.
            std::function<void()> finished = std::move(dragFinished);
            dragFinished = nullptr;
            juce::MessageManager::callAsync(std::move(finished));
        }
        ResultList::mouseUp(e);
        return;
    }
    if (e.mods.isRightButtonDown() && rightClickOpensMenu) {
        ShowContextMenu(e);
        return;
    }
    if (recommendationMark && !columns.empty()) {
        const int inset = columns[0].textX - columns[0].x;
        // With a width of 600, an inset of 40, a row height of 32 and a margin of 4, the mark's
        // zone begins right of x = 568.
        if (e.x > getWidth() - inset / 2 - GetRowHeight() / 4 - GetMargin()) {
            const int row = RowAt(e.y);
            // This must be read before the base class handles the click, since that may change the
            // selection.
            const bool wasSelected = std::find(selection.begin(), selection.end(), row) != selection.end();
            if (!wasSelected)
                ResultList::mouseUp(e);
            // With a pinned first row, row 0 has no recommendation and any other row runs it at
            // once, being selected first if needed. Without one, the first click only selects and
            // a click on an already selected row runs it.
            if (pinnedFirstRow ? row == 0 : !wasSelected)
                return;
            RunRecommendation();
            return;
        }
    }
    if (InLikeZone(e.x)) {
        // The heart zone likes without changing the selection.
        const int row = RowAt(e.y);
        if (row >= 0 && row < GetRowCount()) {
            // The flag makes OnRowClicked toggle the like instead of selecting. It has to be
            // cleared again right away, or later clicks would no longer select.
            suppressSelection = true;
            OnRowClicked(1, row, e.x, &e.mods);
            suppressSelection = false;
        }
        return;
    }
    ResultList::mouseUp(e);
}

void PresetsResultList::RunRecommendation()
{
    // During a drag the signal is withheld, though the view still scrolls.
    if (!dragging)
        openRecommendation();
    // The view's top-left corner goes to the first selected row.
    if (viewport != nullptr && !selection.empty())
        viewport->setViewPosition(0, RowTop(selection.front()));
}

void PresetsResultList::ShowContextMenu(const juce::MouseEvent& e)
{
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    PresetBrowserController* browser = controller ? controller->GetBrowserController() : nullptr;
    if (model == nullptr || browser == nullptr)
        return;
    // 1. The working selection: the selection of two or more rows, else the
    // clicked row, which a right click selects and activates first.
    const int clicked = std::clamp(RowAt(e.y), 0, GetRowCount());
    std::vector<int> working = selection.size() >= 2 ? selection : std::vector<int>{clicked};
    const bool clickedSelected = std::find(selection.begin(), selection.end(), clicked) != selection.end();
    // With rows 2 and 5 selected, a right click on 5 works on both. A right click on 8 goes to the
    // base class first, and the menu then works on whatever selection that leaves.
    if (!GetCellText(clicked, 0).empty() && !clickedSelected) {
        ResultList::mouseUp(e);
        working = selection;
    }
    // 2. Without a preset there is no menu.
    const auto [tags, paths] = GetTagsAndPaths(working);
    if (paths.empty())
        return;
    juce::PopupMenu menu;
    std::map<int, std::function<void()>> actions;
    // 3. Deleting: a factory preset only in sound-design mode (a playlist's
    // copy is the user's).
    const bool soundDesign = IsSoundDesignMode();
    // One protected factory preset among the rows removes the delete entry for the whole group.
    bool deletable = deleteKeyEnabled;
    for (const int row : working)
        if (const PresetBrowserRow* entry = ResultEntry(row))
            if (entry->identity.factory && entry->identity.playlistPreset == 0 && !soundDesign)
                deletable = false;
    if (deletable) {
        menu.addItem(kPresetsResultListDeleteId, "Delete Preset");
        actions[kPresetsResultListDeleteId] = [this, working] { ConfirmDelete(working); };
        menu.addSeparator();
    }
    // 4. The tags, ticked when a preset carries them.
    menu.addItem(kMenuTagsTitleId, "Tags...", false);
    const std::vector<TagMenuEntry> allTags = model->GetTags(false);
    for (size_t i = 0; i < allTags.size(); ++i) {
        const bool carried = tags.count(allTags[i].name) != 0;
        // The id encodes the tag's position in GetTags(false), the same order the digit shortcuts
        // use.
        const int id = kMenuFirstTagId + static_cast<int>(i);
        juce::PopupMenu::Item item(juce::String::fromUTF8(allTags[i].displayName.c_str()));
        item.itemID = id;
        item.isTicked = carried;
        item.image = std::make_unique<juce::DrawableImage>(
            TagsListModel::CreateTagColourImage(allTags[i].colour, carried));
        menu.addItem(std::move(item));
        // The copies are named captures because tags and paths are structured bindings, which
        // C++17 lambdas cannot capture directly.
        actions[id] = [this, name = allTags[i].name, tagSet = tags, tagPaths = paths] {
            ToggleTag(name, tagSet, tagPaths);
        };
    }
    // 5. The playlists of this product's instrument.
    if (playlistMenu) {
        juce::PopupMenu playlists;
        const std::vector<std::string> names = model->GetPlaylistNames(std::to_string(kOwnInstrumentId));
        for (size_t i = 0; i < names.size(); ++i) {
            const int id = kPresetsResultListFirstPlaylistId + static_cast<int>(i);
            playlists.addItem(id, juce::String::fromUTF8(names[i].c_str()));
            actions[id] = [browser, name = names[i], tagPaths = paths] {
                // Appending through the playlist controller saves and refreshes, so the
                // playlist's "Last updated on" and an open editor follow.
                if (IPlaylistController* playlists = browser->GetPlaylistController())
                    playlists->AppendPresets(tagPaths, name, -1);
            };
        }
        if (!names.empty())
            playlists.addSeparator();
        playlists.addItem(kPresetsResultListNewPlaylistId, "+ New Playlist");
        actions[kPresetsResultListNewPlaylistId] = [this] { createNewPlaylist(); };
        menu.addSubMenu("Add To Playlist", playlists);
    }
    // 6. The browser's "Copy To Bank".
    int nextSectionId = kPresetsResultListFirstSectionId;
    // The running id is passed on to the sections below, so their entries continue the numbering
    // rather than reuse it.
    PresetsResultListAddSection(menu, browser->BuildCopyToBankMenu(clicked, paths, this), nextSectionId, actions);
    // 7. The browser's further sections, by name.
    bool separatorBefore = false;
    std::vector<PresetBrowserController::PresetMenuSection> sections =
        browser->BuildPresetMenuSections(paths, this, separatorBefore);
    // The sort is stable, so sections with equal names keep the browser's order.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
    if (separatorBefore)
        menu.addSeparator();
    for (const PresetBrowserController::PresetMenuSection& section : sections)
        PresetsResultListAddSection(menu, section, nextSectionId, actions);
    // 8. The chosen entry's action.
    // The menu's loop may outlive the list.
    const juce::Component::SafePointer<PresetsResultList> self(this);
    const int chosen = runMenu ? runMenu(menu, *this) : 0;
    if (self == nullptr)
        return;
    // A dismissal and an entry without an action both miss here, and nothing happens.
    const auto action = actions.find(chosen);
    if (action != actions.end())
        action->second();
}

void PresetsResultList::ToggleTag(const std::string& tag, const std::set<std::string>& tags,
                                  const std::vector<std::string>& paths)
{
    PresetBrowserController* browser = controller ? controller->GetBrowserController() : nullptr;
    if (paths.empty() || browser == nullptr)
        return;
    TagsListModel& model = browser->GetTagsListModel();
    TagRow row;
    row.name = tag;
    // The row is copied out before the model is changed. A tag the model does not know is passed
    // on with its name alone.
    if (const auto found = model.FindTag(tag))
        row = model.GetRows()[*found];
    // The direction is decided once for the group. If one of three presets carries the tag, the
    // tag counts as present and removal is requested for all three; only when none carries it is
    // it added.
    const bool adding = tags.count(tag) == 0;
    if (adding)
        model.AddPresetsToTag(paths, row);
    else
        model.RemovePresetsFromTag(paths, row);
    std::string names;
    for (const std::string& path : paths) {
        std::string text = path;
        std::replace(text.begin(), text.end(), '\\', '/');
        // Both kinds of slash count as separators, so "a/Pad.x" and "b\Lead.x" are announced as
        // "Pad.x, Lead.x", with their extensions.
        const size_t slash = text.find_last_of('/');
        names += (names.empty() ? "" : ", ") + (slash == std::string::npos ? text : text.substr(slash + 1));
    }
    if (announce)
        announce("Preset " + names + " " + (adding ? "added to" : "removed from") + " tag " + tag);
}

void PresetsResultList::ToggleTagOfSelection(size_t index)
{
    PresetBrowserModel* model = controller ? controller->GetModel() : nullptr;
    if (model == nullptr || selection.empty())
        return;
    const std::vector<TagMenuEntry> allTags = model->GetTags(false);
    // A digit beyond the number of tags changes nothing, though keyPressed still consumes the key.
    if (index >= allTags.size())
        return;
    const auto [tags, paths] = GetTagsAndPaths(selection);
    ToggleTag(allTags[index].name, tags, paths);
}

void PresetsResultList::ConfirmDelete(const std::vector<int>& rows)
{
    PresetBrowserController* browser = controller ? controller->GetBrowserController() : nullptr;
    if (rows.empty() || browser == nullptr || !confirm)
        return;
    const size_t count = rows.size();
    const std::string plural = count >= 2 ? "s" : "";
    confirm("Delete Preset" + plural,
            "Are you sure you want to delete " + std::to_string(count) + " preset" + plural + "?",
            [browser, rows] {
                // DeleteSelectedPresets takes no rows itself, so the confirmed ones are put into
                // the browser's selection just before the call.
                browser->selectedRows.assign(rows.begin(), rows.end());
                browser->DeleteSelectedPresets();
            });
}

void PresetsResultList::OnRowClicked(int type, int row, int x, const juce::ModifierKeys* mods)
{
    if (suppressSelection && type != 0 && row >= 0 && row < GetRowCount()) {
        // The clicked row sets the new state for the whole selection it belongs to. If row 3 is
        // liked and row 5 is not, clicking 3 with both selected leaves both unliked.
        const bool liked = !rowsData[static_cast<size_t>(row)].liked;
        const bool inSelection = std::find(selection.begin(), selection.end(), row) != selection.end();
        SetLiked(inSelection ? selection : std::vector<int>{row}, liked);
        return;
    }
    ResultList::OnRowClicked(type, row, x, mods);
}

bool PresetsResultList::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    // The browser takes the keys it uses first (the playlist view's cue moves).
    if (PresetBrowserController* browser = controller ? controller->GetBrowserController() : nullptr;
        browser != nullptr && browser->HandleKey(code))
        return true;
    // Plain Escape is signalled and still handed to the base class; with Shift, Ctrl or Alt it
    // sends no signal.
    if (code == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown()) {
        escapePressed();
        return ResultList::keyPressed(key);
    }
    if (mods.isCommandDown() && !mods.isAltDown() && !selection.empty()) {
        for (int digit = 1; digit <= 9; ++digit)
            if (code == '0' + digit || code == juce::KeyPress::numberPad0 + digit) {
                // Digit 1 stands for the first tag, hence the shift by one. Command is Cmd on
                // macOS and Ctrl elsewhere.
                ToggleTagOfSelection(static_cast<size_t>(digit - 1));
                return true;
            }
    }
    if (code == juce::KeyPress::deleteKey && controller && controller->GetBrowserController() != nullptr) {
        // A tag's presets are shown: Delete takes the selection out of it.
        const std::string& shown = controller->GetBrowserController()->GetTagsListModel().selectedTag;
        // The liked view is excluded because it is not a tag; there Delete goes on to the base
        // class.
        if (!shown.empty() && shown != TagsListModel::kLikedSelection && !selection.empty()) {
            const auto [tags, paths] = GetTagsAndPaths(selection);
            ToggleTag(shown, tags, paths);
            return true;
        }
    }
    if (mods.isCommandDown() && !mods.isAltDown() && (code == 'L' || code == 'l') && !selection.empty()) {
        // The first selected row decides, and every selected row gets the opposite of its state.
        const int first = selection.front();
        if (first >= 0 && first < GetRowCount())
            SetLiked(selection, !rowsData[static_cast<size_t>(first)].liked);
        return true;
    }
    return ResultList::keyPressed(key);
}

void PresetsResultList::focusGained(FocusChangeType cause)
{
    PresetBrowserController* browser = controller ? controller->GetBrowserController() : nullptr;
    UpdateAccessibilityTitle(browser != nullptr ? browser->GetTagsListModel().GetSelectedTagDisplayName() : "",
                             false);
    SmartComponent::focusGained(cause);
    SendCount();
}

void PresetsResultList::InitAfterAllGUILoaded()
{
    ResultList::InitAfterAllGUILoaded();
    if (popupsBuilder != nullptr)
        InitPopups(*popupsBuilder);
    SendCount();
}

void PresetsResultList::UpdateAccessibilityTitle(const std::string& prefix, bool force)
{
    // Without a selection the title gives the count, such as "Bass presets, 12 presets found", or
    // "12 presets found" without a prefix. It is set each time, whatever force says.
    if (selection.empty()) {
        std::string title = prefix.empty() ? std::string() : prefix + " presets, ";
        title += std::to_string(GetRowCount()) + " presets found";
        SetAccessibilityTexts(title, getHelpText().toStdString(), "", false);
        return;
    }
    const int last = selection.back();
    if (last < 0 || last >= GetRowCount())
        return;
    const SBrowserRow& row = rowsData[static_cast<size_t>(last)];
    const std::string title = row.columns[0] + (row.liked ? ", liked" : "");
    // Unless forced, an unchanged title is not set again.
    if (force || getTitle() != juce::String::fromUTF8(title.c_str()))
        SetAccessibilityTexts(title, "", "", false);
}

int PresetsResultList::GetColumnTextWidth(int column)
{
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return 0;
    // One row height is held back, the width of the box a mark is drawn in.
    return ResultList::GetColumnTextWidth(column) - GetRowHeight();
}

void PresetsResultList::StartRowDrag(juce::DragAndDropContainer* container, const juce::Image& image,
                                     juce::Point<int> imageOffset)
{
    // draggedRows must be filled before this is called; a drag that starts on a row with an empty
    // first cell is ignored.
    if (draggedRows.empty() || GetCellText(draggedRows.front(), 0).empty())
        return;
    if (container != nullptr)
        container->startDragging(juce::String(GetDragDescription()), this, juce::ScaledImage(image), false,
                                 &imageOffset);
    // The signals go out even without a container. Three rows send only the list signal with 3; a
    // single valid row also sends the two single-preset signals.
    startDraggingPresetList(static_cast<int>(draggedRows.size()));
    if (draggedRows.size() == 1 && draggedRows.front() < GetRowCount()) {
        startDraggingPreset();
        startDraggingPresetRestricted();
    }
}

juce::juce_wchar PresetsResultList::MarkGlyph(RowMark mark)
{
    // The code points lie in Unicode's private use area and mean something only in the icon font
    // PaintDrawables sets.
    switch (mark) {
    case RowMark::featured:
        return 0xE900;
    case RowMark::liked:
        return 0xEAAD;
    case RowMark::likeHint:
        return 0xEAAC;
    case RowMark::recommend:
        return 0xEA0D;
    }
    return 0xEAAC;
}

void PresetsResultList::PaintDrawables(juce::Graphics& g)
{
    ResultList::PaintDrawables(g);
    const int rowH = GetRowHeight();
    if (!loaded || rowH <= 0 || columns.empty())
        return;
    const int margin = GetMargin();
    const int inset = columns[0].textX - columns[0].x;
    const int count = GetRowCount();
    // The end is exclusive and capped at the row count, since rowsData is indexed without a
    // further check.
    const int last = std::min(LastVisibleRow(), count);
    g.setFont(LoadFont("Vellmar.ttf", static_cast<float>(getWidth()) * fontSize * kMarkFontScale));
    // The row the recommendation mark stands on without a pinned row.
    const int referenceRow = !recommendationMark ? -1 : selection.size() == 1 ? selection.front() : GetCurrentPresetRow();
    for (int row = std::max(FirstVisibleRow(), 0); row < last; ++row) {
        const SBrowserRow& data = rowsData[static_cast<size_t>(row)];
        const bool selected = std::find(selection.begin(), selection.end(), row) != selection.end();
        const bool hovered = row == hoverRow || row == cursorRow;
        // Selection outranks hovering. The cursor row is coloured like a hovered one, but the
        // faint heart hint needs the real hover row.
        const juce::Colour text(selected ? textActiveColour : hovered ? textHoverColour : GetTextColour());
        const int top = row * rowH;
        if (pinnedFirstRow && row == 0) {
            g.setColour(juce::Colour(separatorColour));
            g.fillRect(margin, top + rowH - 1, getWidth() - 2 * margin, 1);
        }
        const auto mark = [&](RowMark kind, int x, juce::Colour colour) {
            g.setColour(colour);
            g.drawText(juce::String::charToString(MarkGlyph(kind)), juce::Rectangle<int>(x, top, rowH, rowH),
                       juce::Justification::centred, false);
        };
        // Before the offset is applied, the box is centred on the right edge of the first column.
        const int featuredX = ResultListOffsetX(margin + columns[0].width - rowH / 2, featuredOffset, GetScale());
        if (data.featured)
            mark(RowMark::featured, featuredX, text);
        if (data.liked)
            mark(RowMark::liked, margin + inset / 2 - rowH / 2, text);
        else if (row == hoverRow)
            mark(RowMark::likeHint, margin + inset / 2 - rowH / 2,
                 juce::Colour(textHoverColour).withAlpha(static_cast<juce::uint8>(51)));
        // With a pinned row, each selected or hovered row but the first is marked. Otherwise it is
        // the sole selected row, or, with several selected, the current preset's row if it is
        // among them.
        const bool marked = pinnedFirstRow ? row != 0 && (selected || hovered) : selected && row == referenceRow;
        if (recommendationMark && marked)
            mark(RowMark::recommend, getWidth() - rowH, text);
    }
}

} // namespace Vellmar::DuveZezorizIdo
