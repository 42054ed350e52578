/*
 * Fills the preset list from the controller's model and turns list, header and toolbar events into
 * controller calls and changes of the model's browsing state. UpdateAfterChildrenLoading finds the
 * widgets and attaches to the controller, and DetachFromController undoes this before a rebuild
 * and on destruction. The header's handlers write the sort or filter into the browsing state or
 * controller, then call Requery. FillResultRows copies the results into the list and builds
 * rowKeys in step with them, so a row number can be turned back into a preset key when liked marks
 * or the selection are handled. The controller, model and widgets may each be null, hence the
 * checks at every entry.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include <algorithm>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Sort kinds of the browsing state.
constexpr int32_t kPresetBrowserViewSortName = 1;
constexpr int32_t kPresetBrowserViewSortType = 2;
constexpr int32_t kPresetBrowserViewSortDesigner = 3;
constexpr int32_t kPresetBrowserViewSortBank = 5;

// The first component of the type below parent, depth first; null when none.
template <typename T>
T* PresetBrowserViewFindFirst(const juce::Component& parent)
{
    // The parent itself is not tested. A matching child is returned before its own children are
    // looked at, and a child's whole subtree is searched before its next sibling.
    for (int i = 0; i < parent.getNumChildComponents(); ++i) {
        juce::Component* child = parent.getChildComponent(i);
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* below = PresetBrowserViewFindFirst<T>(*child))
            return below;
    }
    return nullptr;
}

// The type column's text stands for the preset: for a preset with a subtype
// the text after its first "> " (the whole text without one) is the subtype,
// otherwise the whole text is the type.
bool PresetBrowserViewTypeMatches(const std::string& text, const PresetDataId& identity)
{
    // For type "Bass" and subtype "Sub" the row text is "Bass > Sub": the arrow is found at index
    // 5, the text from index 7 is "Sub", and the row matches. The type in front of the arrow is
    // not compared in that case.
    if (identity.subtype.empty())
        return text == identity.type;
    const size_t arrow = text.find("> ");
    return (arrow == std::string::npos ? text : text.substr(arrow + 2)) == identity.subtype;
}

} // namespace

PresetBrowser::PresetBrowser(const std::string& name, IPresetManager* manager)
    : SmartComponent(name), presetManager(manager)
{
    // Without a manager the controller stays null, and the methods that need it return early.
    if (presetManager != nullptr)
        controller = presetManager->FindBrowserController();
    RegisterSignal("FilterPopupMode", &filterPopupMode);
    RegisterSignal("Notification", &notification);
    RegisterSignal("OpenFilterPanel", &openFilterPanel);
    RegisterSlot<void()>("DeletePreset", [this] { DeleteCurrentPreset(); });
}

PresetBrowser::~PresetBrowser() { DetachFromController(); }

// Also runs before the first attachment, when the widget pointers are still null and attached is
// false, so it must cope with nothing to undo.
void PresetBrowser::DetachFromController()
{
    // The listeners go before the check of attached, because they are registered even when there
    // is no controller.
    if (resultList != nullptr)
        resultList->RemoveListener(this);
    if (header != nullptr)
        header->RemoveListener(this);
    if (controller == nullptr || !attached)
        return;
    // Cleared first, so a second call leaves the controller alone. The pointer below is reset only
    // while it still names this view, which keeps another view's registration intact.
    attached = false;
    if (controller->presetBrowserView == this)
        controller->presetBrowserView = nullptr;
    // The home lists keep a bare pointer to their view: drop the ones of this view.
    for (SmartFilledController* category : controller->GetFilterControllers())
        if (SimpleFilledComponent* view = category->GetMainView();
            view != nullptr && isParentOf(view))
            category->SetMainViewPointer(nullptr);
    if (controller->GetBrowserComponent() == this)
        controller->setBrowserComponent(nullptr);
    controller->selectedRows.clear();
}

PresetBrowserModel* PresetBrowser::Model() const { return controller != nullptr ? controller->GetModel() : nullptr; }

void PresetBrowser::FindChildren()
{
    // The name is tried first. A child of that name but of another type casts to null, and the
    // search by type then takes over, as it does for the search bar.
    resultList = dynamic_cast<PresetBrowserResultList*>(FindChildByName(kResultListName, true));
    if (resultList == nullptr)
        resultList = PresetBrowserViewFindFirst<PresetBrowserResultList>(*this);
    header = PresetBrowserViewFindFirst<PresetsResultListHeader>(*this);
    searchBar = dynamic_cast<SmartSearchBarPresetBrowser*>(FindChildByName(kSearchBarName, true));
    if (searchBar == nullptr)
        searchBar = PresetBrowserViewFindFirst<SmartSearchBarPresetBrowser>(*this);
    tagsList = PresetBrowserViewFindFirst<TagsListComponent>(*this);
    likedEntry = dynamic_cast<Button*>(FindChildByName(kLikedEntryName, true));
    midiControllerLock = FindChildByName(kMidiControllerLockName, true);
    midiControllerName = FindChildByName(kMidiControllerNameName, true);
    secondPanel = FindChildByName(kSecondPanelName, true);
}

bool PresetBrowser::IsSecondPanelShowing() const
{
    // The tab in sight of the side panels, also while the view's page is hidden.
    return secondPanel != nullptr && secondPanel->isVisible();
}

void PresetBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Must come before FindChildren, which overwrites resultList and header: the widgets found
    // earlier would otherwise keep this view as a listener with no pointer left to remove it by.
    DetachFromController();
    FindChildren();
    if (resultList != nullptr) {
        resultList->AddListener(this);
        // The view fills, loads and likes in the list's place.
        resultList->SetHandlesRowsItself(false);
    }
    if (header != nullptr)
        header->AddListener(this);
    if (controller == nullptr)
        return;
    // The bar is a child: it goes before the view.
    if (searchBar != nullptr)
        searchBar->focusFirstRow = [this] { FocusFirstRow(); };
    // The pointer and the flag are set before setBrowserComponent, which can throw when the filter
    // lists are missing. With attached already true, the destructor still takes this view out of
    // the controller.
    controller->presetBrowserView = this;
    attached = true;
    controller->setBrowserComponent(this);
    ShowMidiControllerLock(controller->GetMidiControllerLock());
    ShowMidiControllerName(controller->GetMidiControllerName());
}

void PresetBrowser::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    FillResultRows();
}

void PresetBrowser::ShowMidiControllerLock(int32_t mode)
{
    if (midiControllerLock != nullptr)
        midiControllerLock->SetShown(mode == PresetBrowserController::kMidiControllerLocked);
}

void PresetBrowser::ShowMidiControllerName(const std::string& name)
{
    if (midiControllerName != nullptr)
        midiControllerName->SetText(name);
}

std::vector<int> PresetBrowser::GetSelectedRows() const
{
    return resultList != nullptr ? resultList->GetSelection() : std::vector<int>{};
}

void PresetBrowser::Search(const std::string& text, bool showResults)
{
    if (controller == nullptr)
        return;
    if (searchBar == nullptr) {
        controller->SetSearchText(text);
        return;
    }
    // ApplySearchText is given no text, so the box has to be filled before it is called.
    searchBar->SetTextBoxText(text);
    searchBar->ApplySearchText();
    if (showResults)
        searchBar->OnSearchChanged();
}

void PresetBrowser::OnPresetChanged()
{
    // A selection of several rows is left as it is, so a preset change does not collapse it to one
    // row.
    if (controller == nullptr || presetManager == nullptr || resultList == nullptr ||
        resultList->GetSelection().size() > 1)
        return;
    PresetBrowserModel* model = Model();
    if (model == nullptr)
        return;
    // An empty path ends the lookup here; otherwise it would equal the path of a result row that
    // has no file.
    const std::string path = controller->GetPresetFilePath(presetManager->GetCurrentPresetId());
    if (path.empty())
        return;
    // The model's results can differ in number from the rows last put into the list. Bounding by
    // rowKeys too keeps the index within what the list was filled with.
    for (size_t row = 0; row < model->resultRows.size() && row < rowKeys.size(); ++row)
        if (model->resultRows[row].filePath == path) {
            const std::vector<int> selection{static_cast<int>(row)};
            if (resultList->GetSelection() != selection)
                resultList->SetSelection(selection, true);
            return;
        }
}

void PresetBrowser::FocusFirstRow()
{
    if (resultList == nullptr)
        return;
    // The view hears the selection as from a click (counts, the controller's rows).
    if (resultList->GetRowCount() > 0)
        resultList->SetSelection({0}, true);
    FocusResultList();
}

void PresetBrowser::FocusResultList()
{
    if (resultList == nullptr)
        return;
    // The list takes its keys (liking, escape) once it has been focused so.
    resultList->setWantsKeyboardFocus(true);
    resultList->ShowAndFocus();
}

int32_t PresetBrowser::SortKindOfColumn(int column, int thirdChoice)
{
    // The third column's choice matters for column 2 alone: column 2 gives 5 with choice 1 and 3
    // with choice 0. Columns outside 1 and 2 sort by name.
    switch (column) {
    case 1:
        return kPresetBrowserViewSortType;
    case 2:
        return thirdChoice == 1 ? kPresetBrowserViewSortBank : kPresetBrowserViewSortDesigner;
    default:
        return kPresetBrowserViewSortName;
    }
}

void PresetBrowser::FillResultRows()
{
    if (resultList == nullptr)
        return;
    // The selection follows its presets (by key) into the new rows.
    std::set<int64_t> selectedKeys;
    // Read before rowKeys is cleared, since the old row numbers mean something only with the old
    // keys. With keys 10, 20, 30 and row 1 selected, key 20 is remembered; if the new keys are 20,
    // 40, row 0 becomes selected. A preset that is no longer listed drops out of the selection.
    for (const int row : resultList->GetSelection())
        if (row >= 0 && static_cast<size_t>(row) < rowKeys.size())
            selectedKeys.insert(rowKeys[static_cast<size_t>(row)]);
    std::vector<SBrowserRow> rows;
    rowKeys.clear();
    // Without a model both the rows and the keys stay empty, and the list is emptied below.
    if (PresetBrowserModel* model = Model()) {
        rows.reserve(model->resultRows.size());
        rowKeys.reserve(model->resultRows.size());
        for (const PresetBrowserRow& entry : model->resultRows) {
            const PresetDataId& identity = entry.identity;
            SBrowserRow row;
            row.columns[0] = identity.name;
            // PresetBrowserViewTypeMatches takes this text apart again at "> ", so the separator
            // must be changed in both places.
            row.columns[1] = identity.subtype.empty() ? identity.type : identity.type + " > " + identity.subtype;
            row.columns[2] = thirdColumnChoice == 1 ? identity.bankName : identity.soundDesigner;
            row.liked = identity.liked;
            row.featured = entry.featured;
            row.multiPart = identity.mode == 1;
            rows.push_back(std::move(row));
            // One key for each row, in the same order: rowKeys[i] belongs to list row i. An entry
            // skipped in one of the two vectors would make likes reach the wrong preset.
            rowKeys.push_back(entry.presetKey);
        }
    }
    resultList->SetRows(std::move(rows));
    std::vector<int> selection;
    for (size_t i = 0; i < rowKeys.size(); ++i)
        if (selectedKeys.count(rowKeys[i]) != 0)
            selection.push_back(static_cast<int>(i));
    if (selection != resultList->GetSelection())
        resultList->SetSelection(selection, false);
    // The controller's rows and the header's counts are set directly here, so they are right even
    // if OnSelectionChanged is not called for the refill.
    if (controller != nullptr)
        controller->selectedRows = resultList->GetSelection();
    if (header != nullptr)
        header->SetCounts(static_cast<int>(resultList->GetSelection().size()), resultList->GetRowCount());
}

bool PresetBrowser::MarkRowLiked(const PresetDataId& identity, bool liked)
{
    if (resultList == nullptr)
        return false;
    const std::vector<SBrowserRow>& rows = resultList->GetRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The designer and the bank are not compared, so of two rows with equal name and type text
        // the upper one is marked.
        if (rows[i].columns[0] != identity.name || !PresetBrowserViewTypeMatches(rows[i].columns[1], identity))
            continue;
        // The mark only: the change is already stored.
        resultList->RemoveListener(this);
        // While the view is not registered, SetLiked cannot come back through OnLikedChanged,
        // which would store the state a second time.
        resultList->SetLiked({static_cast<int>(i)}, liked);
        resultList->AddListener(this);
        return true;
    }
    return false;
}

void PresetBrowser::Requery()
{
    // The handlers change the browsing state or the category before calling Requery, so that the
    // search sees the new values.
    if (controller != nullptr)
        controller->UpdatePresetList(true, true);
}

// ---- IPresetBrowserFilterView

void PresetBrowser::EmitFilterPopupMode(bool stayOpen) { filterPopupMode(stayOpen ? 1 : 0); }

void PresetBrowser::CloseFilterPopup() { filterPopupMode(0); }

// ---- PresetsResultList::IListener

void PresetBrowser::OnRowActivated(int row, int type)
{
    if ((type != 1 && type != 2) || controller == nullptr)
        return;
    // When the load reports false, the model is not asked to move its selection to this row.
    if (controller->LoadResultRow(row))
        if (PresetBrowserModel* model = Model())
            model->SelectFirstValidFrom(row);
}

void PresetBrowser::OnSelectionChanged(const std::vector<int>& selection)
{
    if (controller != nullptr)
        controller->selectedRows = selection;
    // Needs no controller: the counts, such as 3 selected of 120, follow the list alone.
    if (header != nullptr && resultList != nullptr)
        header->SetCounts(static_cast<int>(selection.size()), resultList->GetRowCount());
}

void PresetBrowser::OnLikedChanged(const std::map<int, SBrowserRow>& rows)
{
    PresetBrowserModel* model = Model();
    if (controller == nullptr || model == nullptr || rows.empty())
        return;
    // Each file takes the state; one statement then stores every stored one.
    std::vector<std::string> likedKeys;
    std::vector<std::string> unlikedKeys;
    bool failed = false;
    for (const auto& [row, shown] : rows) {
        // A row without a key cannot be traced to a preset and is skipped without counting as
        // failed.
        if (row < 0 || static_cast<size_t>(row) >= rowKeys.size())
            continue;
        const std::string key = std::to_string(rowKeys[static_cast<size_t>(row)]);
        // A key joins the batch only when SetFavorite succeeds, so the statements below store no
        // state that the preset's file did not take.
        if (controller->SetFavorite(key, shown.liked, row == model->currentIndex, row, false))
            (shown.liked ? likedKeys : unlikedKeys).push_back(key);
        else
            failed = true;
    }
    model->SetFavorites(likedKeys, true);
    model->SetFavorites(unlikedKeys, false);
    // In these two cases a like changes the order or the membership of the results, so a new
    // search is needed. Otherwise the rows stay where they are, and a refill is needed only after
    // a failure.
    if (model->browsing.favouritesFirst ||
        controller->GetCurrentFilterCategory() == PresetBrowserController::kLikedPresetsCategory)
        Requery();
    else if (failed)
        FillResultRows(); // a row whose file kept its state shows it again
}

// ---- PresetsResultListHeader::IListener

void PresetBrowser::OnFavoritesFilterChanged(bool on, bool /*byUser*/)
{
    if (controller == nullptr)
        return;
    // Switching the filter off selects all presets, not the category that was current before it
    // was switched on.
    controller->SetCurrentFilterCategory(on ? PresetBrowserController::kLikedPresetsCategory
                                            : PresetBrowserController::kAllPresetsCategory,
                                         false);
    Requery();
}

void PresetBrowser::OnFeaturedFilterChanged(bool on, bool /*byUser*/)
{
    PresetBrowserModel* model = Model();
    if (model == nullptr)
        return;
    // Both flags move together, so switching the filter off also gives up the featured order.
    model->browsing.featuredFirst = on;
    model->browsing.featuredOnly = on;
    Requery();
}

void PresetBrowser::OnSortChanged(int column, int /*choice*/, bool reversed)
{
    if (header != nullptr)
        if (ButtonBase* random = header->GetRandomButton())
            random->SetToggleState(false);
    PresetBrowserModel* model = Model();
    if (model == nullptr)
        return;
    PresetBrowsingState& state = model->browsing;
    // The third column's choice comes from the member, not from the event. The secondary kind
    // always differs from the primary: column 0 gives name (1) then designer (3), while column 1
    // reversed gives type (2) descending, then name (1) ascending.
    state.primarySortKind = SortKindOfColumn(column, thirdColumnChoice);
    state.primaryDescending = reversed;
    state.secondarySortKind =
        state.primarySortKind == kPresetBrowserViewSortName ? kPresetBrowserViewSortDesigner : kPresetBrowserViewSortName;
    state.secondaryDescending = false;
    Requery();
}

void PresetBrowser::OnColumnChoiceSelected(int column, int choice, bool /*flag*/)
{
    if (column != 2 || choice < 0)
        return;
    // Choices above 1 fall back to 0, the designer.
    thirdColumnChoice = choice == 1 ? 1 : 0;
    PresetBrowserModel* model = Model();
    // When the list is sorted by this column, the new choice also changes the order: choice 1 sets
    // sort kind 5 and searches again, keeping the direction. Under another sort the order stands,
    // and a refill from the same results swaps the column's text, as each result holds both
    // designer and bank.
    if (model != nullptr && header != nullptr && header->GetSortColumn() == 2) {
        model->browsing.primarySortKind = SortKindOfColumn(2, thirdColumnChoice);
        Requery();
        return;
    }
    FillResultRows();
}

} // namespace Vellmar::DuveZezorizIdo
