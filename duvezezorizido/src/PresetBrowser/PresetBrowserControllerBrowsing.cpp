// PresetBrowserController: browse mode, browse node, the favourites and playlists sections of
// the filter menu, and the preset list's keys.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/IPlaylistsMenu.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The same name goes into the SQL text and into the parameter list in AppendBrowseModeCondition,
// and the two must match for the tag to be bound.
const char* const kBrowsingTagParameter = ":browseTag";

// The favourites entry that stands for the browse mode; empty in mode 0.
std::string PresetBrowserBrowsingEntryOfMode(PresetBrowserController& browser)
{
    const int32_t mode = browser.GetBrowserMode();
    if (mode == PresetBrowserController::kLikedPresetsCategory)
        return PresetBrowserController::kLikedSoundsEntry;
    if (mode != TagsListModel::kTagBrowseMode)
        return {};
    const TagsListModel& tags = browser.GetTagsListModel();
    if (tags.selectedTag == TagsListModel::kLikedSelection)
        return PresetBrowserController::kLikedSoundsEntry;
    // In tag mode selectedTag holds the tag's name while the section's entries are display names,
    // so the row is looked up to translate. A selected tag without a row gives an empty entry,
    // which SetCurrentEntry takes as no current entry.
    if (const auto row = tags.FindTag(tags.selectedTag))
        return tags.GetRows()[*row].displayName;
    return {};
}

// Leaving the playlist for another view runs the playlist controller's deactivation step.
void PresetBrowserBrowsingLeavePlaylist(PresetBrowserController& browser)
{
    if (browser.IsPlaylistViewShown())
        browser.GetPlaylistController()->Deactivate();
}

bool PresetBrowserBrowsingListed(const std::vector<std::string>& items, const std::string& name)
{
    return std::find(items.begin(), items.end(), name) != items.end();
}

} // namespace

// ---- Browse node

std::shared_ptr<const PresetBrowserController::BrowseNode>
PresetBrowserController::MakeBrowseNode(BrowseNode::Kind kind, const std::string& name,
                                        std::shared_ptr<const BrowseNode> parent)
{
    return std::make_shared<const BrowseNode>(BrowseNode{kind, name, std::move(parent)});
}

// Returns true when the current node was a subtype and its parent took its place. The parent may
// be null, and then no node is current although the result is still true.
bool PresetBrowserController::LeaveSubtypeBrowseNode()
{
    if (!currentBrowseNode || currentBrowseNode->kind != BrowseNode::Kind::Subtype)
        return false;
    currentBrowseNode = currentBrowseNode->parent;
    return true;
}

// Makes a node for the chosen value and hangs it under the closest higher level of the current
// chain; the rest of the old chain is dropped. With Type Bass over Subtype Acid current, choosing
// another subtype that Bass lists yields Type Bass over the new subtype. The empty value and
// kAllItem leave the current node alone.
void PresetBrowserController::BrowseIntoFilterValue(const SmartFilledController& filter, const std::string& value)
{
    using Kind = BrowseNode::Kind;
    using Node = std::shared_ptr<const BrowseNode>;
    if (value.empty() || value == SmartFilledController::kAllItem)
        return;
    FilterSubtypesController& subtypes = GetSubtypesController();
    // The filter is recognised by its address, so the caller has to pass this controller's own
    // filter object; another one changes nothing. Both bank filters yield nodes of the same kind.
    const std::pair<const SmartFilledController*, Kind> levels[] = {
        {&GetInstrumentsController(), Kind::Instrument}, {&GetTypesController(), Kind::Type},
        {&subtypes, Kind::Subtype},
        {&GetStylesController(), Kind::Characteristic},
        {&GetBanksController(), Kind::Bank},
        {&GetSoundBanksController(), Kind::Bank},
        {&GetArtistsController(), Kind::Artist},
    };
    const auto level = std::find_if(std::begin(levels), std::end(levels),
                                    [&filter](const auto& entry) { return entry.first == &filter; });
    if (level == std::end(levels))
        return;
    const Kind kind = level->second;
    // The kinds are declared from the top level down.
    const auto nearestAbove = [this](Kind below) {
        Node node = currentBrowseNode;
        // Equal kinds are passed over as well, so a new value replaces its sibling instead of
        // nesting under it. Null results when the chain has no higher level.
        while (node && node->kind >= below)
            node = node->parent;
        return node;
    };
    Node parent = nearestAbove(kind);
    // A subtype needs a type above it that holds it. The type already in the chain comes first,
    // because several types may list the same subtype; then the first match in the by-type
    // listing; last the lookup for kOwnInstrumentId. When none is found, the nearest higher node
    // remains the parent.
    if (kind == Kind::Subtype) {
        const auto holds = [&subtypes, &value](const std::string& type) {
            const std::vector<std::string> listed = subtypes.GetSubtypesOf(type);
            return std::find(listed.begin(), listed.end(), value) != listed.end();
        };
        const bool underType = parent && parent->kind == Kind::Type;
        std::string type = underType && holds(parent->name) ? parent->name : std::string();
        for (const auto& entry : subtypes.GetSubtypesByType())
            if (type.empty() && holds(entry.first))
                type = entry.first;
        if (type.empty())
            type = FindTypeOfSubtype(kOwnInstrumentId, value);
        // The current type node is reused if it is the right one. Otherwise a new type node is
        // hung above the type level, so that the wrong type is not left in the chain.
        if (!type.empty() && !(underType && parent->name == type))
            parent = MakeBrowseNode(Kind::Type, type, nearestAbove(Kind::Type));
    }
    currentBrowseNode = MakeBrowseNode(kind, value, std::move(parent));
}

// ---- Sections of the filter menu

void PresetBrowserController::BrowseSectionController::SetEntries(const std::vector<std::string>& names)
{
    // The items must be replaced first, since the current entry is checked against them. An entry
    // that is gone is cleared here, so a caller that wants to follow a rename notes beforehand
    // that there was one and sets the new name afterwards.
    items = names;
    if (!PresetBrowserBrowsingListed(items, mCurrent))
        mCurrent.clear();
    selected.clear();
    if (!mCurrent.empty())
        selected.insert(mCurrent);
    ResetMatching(items); // every entry is available; refills the views
}

void PresetBrowserController::BrowseSectionController::SetCurrentEntry(const std::string& name)
{
    // A name that is not listed clears the entry; callers pass an empty name for that. The
    // selection is rebuilt to hold the current entry or nothing, which lets NotifyController tell
    // a new click apart.
    mCurrent = PresetBrowserBrowsingListed(items, name) ? name : std::string();
    selected.clear();
    if (!mCurrent.empty())
        selected.insert(mCurrent);
    UpdateViews();
}

void PresetBrowserController::BrowseSectionController::NotifyController()
{
    // A click on the current entry deselected it: it stays current and nothing is chosen.
    if (selected.empty() || (selected.size() == 1 && *selected.begin() == mCurrent)) {
        SetCurrentEntry(mCurrent);
        return;
    }
    // The selection may hold the old entry beside the clicked one. With "Red" current and "Green"
    // clicked it holds both, and the loop picks "Green" because it differs from mCurrent.
    std::string chosen = *selected.begin();
    for (const std::string& name : selected)
        if (name != mCurrent)
            chosen = name;
    SetCurrentEntry(chosen);
    if (owner == nullptr)
        return;
    // The section finds its role by comparing addresses with the owner's two sections. The entry
    // is already current when the owner acts, so the owner has to put the old one back if the
    // choice fails.
    if (this == &owner->GetFavoritesController())
        owner->ChooseFavoritesEntry(chosen);
    else if (this == &owner->GetPlaylistsFilterController())
        owner->ChoosePlaylistEntry(chosen);
}

void PresetBrowserController::UpdateFavoritesFilters()
{
    std::vector<std::string> names{kLikedSoundsEntry};
    for (const TagRow& row : GetTagsListModel().GetRows())
        names.push_back(row.displayName);
    // Read before SetEntries, which may clear it. A section without a current entry stays that way
    // even if the mode would name one, as after ChoosePlaylistEntry cleared it.
    const bool hadCurrent = !mFavoritesSection.GetCurrentEntry().empty();
    mFavoritesSection.SetEntries(names);
    // A renamed tag keeps its entry current under the new name.
    if (hadCurrent)
        mFavoritesSection.SetCurrentEntry(PresetBrowserBrowsingEntryOfMode(*this));
    UpdateBrowseHighlights();
}

void PresetBrowserController::UpdatePlaylistFilter()
{
    std::vector<std::string> names;
    if (mPlaylistController)
        for (const Playlists::Playlist& playlist : mPlaylistController->GetPlaylists())
            names.push_back(playlist.name);
    const bool hadCurrent = !mPlaylistsSection.GetCurrentEntry().empty();
    mPlaylistsSection.SetEntries(names);
    // A renamed playlist stays current under its new name; a deleted one leaves none.
    if (hadCurrent && mPlaylistController)
        mPlaylistsSection.SetCurrentEntry(mPlaylistController->GetCurrentPlaylistName());
    UpdateBrowseHighlights();
}

void PresetBrowserController::ChooseFavoritesEntry(const std::string& displayName)
{
    TagsListModel& tags = GetTagsListModel();
    std::string tagName;
    if (displayName != kLikedSoundsEntry) {
        tagName = mModel != nullptr ? mModel->GetTagNameFromDisplayName(displayName) : std::string();
        if (tagName.empty()) {
            // The tag went away since the entries were made.
            mFavoritesSection.SetCurrentEntry(PresetBrowserBrowsingEntryOfMode(*this));
            UpdateFavoritesFilters();
            return;
        }
    }
    // Done here because SetBrowserMode returns early in an unchanged mode and would then leave the
    // playlist view in place.
    PresetBrowserBrowsingLeavePlaylist(*this);
    mPlaylistsSection.SetCurrentEntry({});
    // Must come before the mode change: the preset query reads selectedTag while it is built.
    tags.selectedTag = tagName.empty() ? std::string(TagsListModel::kLikedSelection) : tagName;
    tags.PostListRefresh(false); // the posted call holds the model weakly
    if (tagName.empty())
        SetBrowserMode(kLikedPresetsCategory, true);
    else
        ShowTagPresets(tagName);
    mFavoritesSection.SetCurrentEntry(displayName);
    UpdateBrowseHighlights();
}

void PresetBrowserController::ChoosePlaylistEntry(const std::string& name)
{
    if (!mPlaylistController || !PresetBrowserBrowsingListed(mPlaylistsSection.GetItems(), name)) {
        mPlaylistsSection.SetCurrentEntry({});
        return;
    }
    mPlaylistController->SetCurrentPlaylist(name);
    mFavoritesSection.SetCurrentEntry({});
    mPlaylistsSection.SetCurrentEntry(name);
    UpdateBrowseHighlights();
}

// Derives both highlights from the sections' current entries, so it has to run after those are
// set. A list or menu that is absent is skipped.
void PresetBrowserController::UpdateBrowseHighlights()
{
    if (mTagsListModel)
        if (TagsListComponent* list = mTagsListModel->GetList()) {
            std::optional<size_t> row;
            const std::string entry = mFavoritesSection.GetCurrentEntry();
            const std::vector<TagRow>& rows = mTagsListModel->GetRows();
            if (!entry.empty() && entry != kLikedSoundsEntry)
                for (size_t i = 0; i < rows.size() && !row; ++i)
                    if (rows[i].displayName == entry)
                        row = i;
            list->SetHighlight(row);
        }
    if (mPlaylistController)
        if (IPlaylistsMenu* menu = mPlaylistController->GetMenu()) {
            const std::vector<std::string>& entries = mPlaylistsSection.GetItems();
            const auto found = std::find(entries.begin(), entries.end(), mPlaylistsSection.GetCurrentEntry());
            // With "Gig" and "Tour" listed and "Tour" current the index is 1; without a current
            // entry it is -1. The number fits as long as the menu keeps the playlists in the same
            // order.
            menu->SetHighlightedIndex(mPlaylistsSection.GetCurrentEntry().empty() || found == entries.end()
                                          ? -1
                                          : static_cast<int>(found - entries.begin()));
        }
}

void PresetBrowserController::BindBrowseSections()
{
    if (mBrowserView == nullptr)
        return;
    for (auto [name, section] : {std::pair{"List Favorites Filter", &mFavoritesSection},
                                 std::pair{"List Playlists Filter", &mPlaylistsSection}})
        if (auto* view = dynamic_cast<SimpleFilledComponent*>(mBrowserView->FindChildByName(name, true)))
            view->SetFilterController(section);
    // A shown tags list keeps the rows it refreshed itself.
    if (mModel != nullptr && GetTagsListModel().GetList() == nullptr)
        GetTagsListModel().Refresh();
    UpdateFavoritesFilters();
    UpdatePlaylistFilter();
}

// ---- Browse mode

void PresetBrowserController::SetBrowserMode(int32_t mode, bool refresh)
{
    // An unchanged mode runs no query, which is why ShowTagPresets refreshes the list itself when
    // just the tag differs.
    if (mode == mCurrentFilterCategory)
        return;
    // The category is stored first because the favourites entry and the preset query are both
    // worked out from it.
    SetCurrentFilterCategory(mode, refresh);
    PresetBrowserBrowsingLeavePlaylist(*this);
    mPlaylistsSection.SetCurrentEntry({});
    mFavoritesSection.SetCurrentEntry(PresetBrowserBrowsingEntryOfMode(*this));
    UpdatePresetList(true, true);
    UpdateBrowseHighlights();
}

void PresetBrowserController::ShowTagPresets(const std::string& tagName)
{
    GetTagsListModel().selectedTag = tagName;
    if (mCurrentFilterCategory != TagsListModel::kTagBrowseMode) {
        SetBrowserMode(TagsListModel::kTagBrowseMode, true);
        return;
    }
    // Another tag in the same mode: the query must run again.
    mFavoritesSection.SetCurrentEntry(PresetBrowserBrowsingEntryOfMode(*this));
    UpdatePresetList(true, true);
    UpdateBrowseHighlights();
}

// Adds the mode's restriction to the conditions of a preset query; modes other than liked and tag
// add none. The tag's name travels as a bound value, so quotes or percent signs in it stay plain
// characters.
void PresetBrowserController::AppendBrowseModeCondition(std::vector<std::string>& conditions,
                                                        SqlParameters& parameters) const
{
    if (mCurrentFilterCategory == kLikedPresetsCategory) {
        conditions.emplace_back("(pi.favorite = 1)");
        return;
    }
    if (mCurrentFilterCategory != TagsListModel::kTagBrowseMode)
        return;
    const std::string tag = mTagsListModel ? mTagsListModel->selectedTag : std::string();
    if (tag == TagsListModel::kLikedSelection) {
        conditions.emplace_back("(pi.favorite = 1)");
        return;
    }
    // No tag selected binds the empty name, which no tag has: nothing is listed.
    conditions.emplace_back(std::string("(pi.key_id IN (SELECT bpt.preset_key FROM Preset_Tags_V2 bpt INNER JOIN "
                                        "Tags_V2 btg ON btg.key_id = bpt.tag_key WHERE btg.name = ") +
                            kBrowsingTagParameter + "))");
    parameters.emplace_back(kBrowsingTagParameter, SqlValue(tag));
}

// ---- Keys

bool PresetBrowserController::IsPlaylistViewShown() const
{
    return mPlaylistController && mPlaylistController->IsAnnounced() &&
           !mPlaylistController->GetCurrentPlaylistName().empty();
}

// Returns true for keys that were used, so that the caller can handle the others itself. Up and
// down count as used even when the cue cannot move further.
bool PresetBrowserController::HandleKey(int keyCode)
{
    if (!IsPlaylistViewShown())
        return false;
    if (keyCode == juce::KeyPress::upKey) {
        mPlaylistController->CuePreviousPreset();
        return true;
    }
    if (keyCode == juce::KeyPress::downKey) {
        mPlaylistController->CueNextPreset();
        return true;
    }
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
