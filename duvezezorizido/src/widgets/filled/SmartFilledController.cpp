/*
 * Holds one filter's items, selection and matching names, and pushes them to the registered lists
 * and the main view. LoadItems fills the items from a query run through the owning browser;
 * toggles and setters then change the selection, refresh the views and, when asked, tell the
 * browser that the filter changed. For searching, BuildWhereClause turns the selected names into
 * key ids and those into an SQL condition. Init has to run before any query is built, since table,
 * column and owner come from it; without an owner the database and browser steps are skipped.
 */
#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/banks/BankImages.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// (name, description) rows with both columns set; the first row of a name wins.
int SmartFilledControllerDescriptionRow(void* argument, int count, char** values, char**)
{
    if (count >= 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::map<std::string, std::string>*>(argument)->emplace(values[0], values[1]);
    return 0;
}

// The first column of every row whose first column is set.
int SmartFilledControllerNameRow(void* argument, int count, char** values, char**)
{
    if (count >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::string>*>(argument)->emplace_back(values[0]);
    return 0;
}

// A key of a one-column row, kept only when it is a decimal integer: keys go
// into statement text.
int SmartFilledControllerKeyRow(void* argument, int count, char** values, char**)
{
    if (count != 1 || values[0] == nullptr)
        return 0;
    const std::string key = values[0];
    // "12" and "-12" pass, while "", "1a" and "-" are dropped. The lone minus needs its own test
    // because all_of is true for the empty range that remains after the sign.
    const bool numeric = !key.empty() && std::all_of(key.begin() + (key[0] == '-' ? 1 : 0), key.end(), [](char c) {
                             return std::isdigit(static_cast<unsigned char>(c)) != 0;
                         }) && key != "-";
    if (numeric)
        static_cast<std::vector<std::string>*>(argument)->push_back(key);
    return 0;
}

// Orders names without regard to case, and a prefix comes before the longer name: "Bass" before
// "Bass 2".
bool SmartFilledControllerLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes are compared as signed values, so those from 0x80 up are negative and sort before
        // ASCII. In the C locale a name starting with byte 0xC3 (-61) comes before one starting
        // with "A" (65). The unsigned cast is needed because toupper is undefined for negative
        // values other than EOF.
        const auto ca = static_cast<int8_t>(std::toupper(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<int8_t>(std::toupper(static_cast<unsigned char>(b[i])));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

// A list that reacts to the mouse while disabled counts as shown even when hidden, so SetListAll
// can still reach it and bring it back.
bool SmartFilledControllerShown(SimpleFilledComponent& view)
{
    return view.isShowing() || view.reactToMouseWhenDisabled;
}

} // namespace

void SortFilterNames(std::vector<std::string>& list)
{
    // A stable sort keeps names that differ only in case, such as "bass" and "Bass", in the order
    // they arrived.
    std::stable_sort(list.begin(), list.end(), SmartFilledControllerLess);
}

// The operator carries its own spaces because BuildItemsQuery places it directly between column
// and value.
std::string FixedComparisonOperator(int32_t comparison)
{
    switch (comparison) {
    case 0:
        return " = ";
    case 1:
        return " != ";
    default:
        return {};
    }
}

SmartFilledController::~SmartFilledController()
{
    // Views may outlive their controller: they forget it.
    for (SimpleFilledComponent* view : views)
        ReleaseView(view);
    ReleaseView(mainView);
}

void SmartFilledController::ReleaseView(SimpleFilledComponent* view) const
{
    // A view that has since been given another controller keeps it; only views still pointing here
    // are detached.
    if (view != nullptr && view->GetFilterController() == this)
        view->SetGroupController(nullptr);
}

void SmartFilledController::Init(const FilterCategoryDescriptor& descriptor, PresetBrowserController* browser)
{
    table = descriptor.table;
    column = descriptor.column;
    category = descriptor.category;
    alias = descriptor.alias;
    fixedColumn = descriptor.fixedColumn;
    fixedValue = descriptor.fixedValue;
    fixedComparison = descriptor.fixedComparison;
    sorted = descriptor.sorted;
    multiSelect = descriptor.multiSelect;
    // The owner is stored before the early return, so a null browser also resets the controller to
    // working without a database.
    owner = browser;
    if (owner == nullptr)
        return;
    // The category is bound as a parameter, and the rows land in descriptions, where ShowItemInfo
    // looks them up by translated name.
    if (Database* database = owner->GetFilterDatabase())
        database->Execute("SELECT name, description FROM Descriptions WHERE table_display_name = ?", {category},
                          SmartFilledControllerDescriptionRow, &descriptions);
}

// The views are detached before the list is cleared, since afterwards they could no longer be
// reached to forget this controller.
void SmartFilledController::ClearViews()
{
    for (SimpleFilledComponent* view : views)
        ReleaseView(view);
    ReleaseView(mainView);
    views.clear();
    mainView = nullptr;
}

SimpleFilledComponent* SmartFilledController::GetMainView() const
{
    return mainView.getComponent();
}

void SmartFilledController::SetMainViewPointer(SimpleFilledComponent* view)
{
    mainView = view;
}

// Skips the entries of lists that have been destroyed. The returned pointers are plain ones, so
// they hold only as long as the lists themselves.
std::vector<SimpleFilledComponent*> SmartFilledController::GetViews() const
{
    std::vector<SimpleFilledComponent*> live;
    for (SimpleFilledComponent* view : views)
        if (view != nullptr)
            live.push_back(view);
    return live;
}

// The where text has to bring its own WHERE keyword, because the fixed condition is joined to it
// with AND. With where empty, alias t, fixed column type, comparison 1 and value 3, the statement
// ends in " WHERE t.type != 3". The fixed value is inserted as written, so it must already be a
// valid SQL literal.
std::string SmartFilledController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                                   const std::string& itemAlias, const std::string& extraColumns,
                                                   const std::string& prefix)
{
    std::string sql = prefix + "SELECT DISTINCT " + itemAlias + "." + NameColumn() + " " + extraColumns +
                      " FROM Preset_Id pi " + joins + where;
    if (!fixedColumn.empty())
        sql += (where.empty() ? " WHERE " : " AND ") + itemAlias + "." + fixedColumn +
               FixedComparisonOperator(fixedComparison) + fixedValue;
    return sql;
}

// Replaces the items, then sorts them, and makes all of them matching, which also refreshes the
// views. A query that yields nothing leaves at most the all item.
void SmartFilledController::LoadItems(const std::string& query, bool prune)
{
    items.clear();
    if (HasAllItem())
        items.emplace_back(kAllItem);
    if (owner != nullptr)
        Execute(query, SmartFilledControllerNameRow, &items);
    SortItems(items);
    ResetMatching(items);
    if (!prune)
        return;
    // Pruning drops selected names that are no longer listed. Continuing from the iterator that
    // erase returns keeps the loop valid after a removal.
    for (auto it = selected.begin(); it != selected.end();)
        it = std::find(items.begin(), items.end(), *it) == items.end() ? selected.erase(it) : std::next(it);
}

void SmartFilledController::SortItems(std::vector<std::string>& list)
{
    if (sorted)
        SortFilterNames(list);
}

// Views are asked in registration order and the first non-empty path wins; the main view is not
// asked.
std::string SmartFilledController::GetItemImagePath(const std::string& item)
{
    for (SimpleFilledComponent* view : views) {
        if (view == nullptr)
            continue;
        std::string path = view->GetElementImagePath(item, false, true);
        if (!path.empty())
            return path;
    }
    return {};
}

void SmartFilledController::OnItemChosen(bool closeRequested)
{
    if (owner == nullptr)
        return;
    // While several values can be picked, by setting or by the command key held at this moment, a
    // close request is ignored.
    if (multiSelect || juce::ModifierKeys::getCurrentModifiers().isCommandDown()) {
        owner->NotifyFilterPopupMode(true);
        return;
    }
    if (closeRequested)
        owner->CloseFilterPopup();
    owner->NotifyFilterPopupMode(false);
}

void SmartFilledController::ShowItemInfo(SmartComponent* itemComponent, float value, bool flagA, bool flagB)
{
    if (itemComponent == nullptr || owner == nullptr)
        return;
    // The bubble is anchored at the item's centre on screen: an item at x 300 and 80 wide gives
    // 340.
    const juce::Rectangle<int> bounds = itemComponent->getScreenBounds();
    const std::string label = itemComponent->GetText();
    const std::string name = TranslateInstrumentName(label);
    // Using find instead of operator[] keeps names without a description from being added to the
    // map as empty entries.
    const auto found = descriptions.find(name);
    const std::string description = found != descriptions.end() ? found->second : std::string();
    owner->ShowItemInfo(this, bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getHeight() / 2, name,
                        label, description, GetItemImagePath(name), value, flagA, flagB);
}

// Each view receives the complete item list; which of those names are available or selected is
// answered separately by this controller.
void SmartFilledController::UpdateViews()
{
    CountUpdate();
    for (SimpleFilledComponent* view : views)
        FillView(view, items);
    FillView(mainView, items);
}

void SmartFilledController::NotifyController()
{
    if (owner != nullptr)
        owner->OnFilterChanged();
}

// The index is stored without a range check, so its readers check it, as ActivateFocusedItem does.
// All live views highlight the element, but only the front one is asked to show it.
void SmartFilledController::SetFocusIndex(int32_t index, double position)
{
    focusIndex = index;
    for (SimpleFilledComponent* view : views)
        if (view != nullptr)
            view->HighlightElement(index, position);
    if (!views.empty() && views.front() != nullptr)
        views.front()->ShowElement(index);
}

void SmartFilledController::ActivateFocusedItem()
{
    if (focusIndex < 0 || static_cast<size_t>(focusIndex) >= items.size())
        return;
    // The copy pins the row, because ToggleItem calls out to the views and the browser before the
    // updates below.
    const int32_t index = focusIndex;
    ToggleItem(items[static_cast<size_t>(index)], false, false);
    for (SimpleFilledComponent* view : views)
        if (view != nullptr)
            view->UpdateElement(index);
    if (mainView != nullptr)
        mainView->UpdateElement(index);
}

std::vector<int32_t> SmartFilledController::GetAvailableIndices()
{
    return CollectAvailableIndices(items, showEmptyItems);
}

std::vector<std::string> SmartFilledController::GetAvailableItems()
{
    std::vector<std::string> names;
    for (int32_t index : GetAvailableIndices())
        names.push_back(items[static_cast<size_t>(index)]);
    return names;
}

// Unlike the available indices, these depend on the matching test alone, and the result is empty
// without an owner.
std::vector<int32_t> SmartFilledController::GetMatchingIndices()
{
    std::vector<int32_t> indices;
    if (owner == nullptr)
        return indices;
    for (size_t i = 0; i < items.size(); ++i)
        if (IsMatching(items[i]))
            indices.push_back(static_cast<int32_t>(i));
    return indices;
}

int32_t SmartFilledController::FindNextAvailableIndex(int32_t from, int32_t step, bool singleStep)
{
    return FindNextAvailableIndexIn(items, from, step, singleStep);
}

// Walks from the given index in steps until it meets an available name or the all item, optionally
// wrapping once past the end. With 5 items, stepping +1 from 4 goes to 5, wraps to 0 and walks on
// from there; stepping -1 from 0 wraps to 4.
int32_t SmartFilledController::FindNextAvailableIndexIn(const std::vector<std::string>& list, int32_t from,
                                                        int32_t step, bool singleStep) const
{
    if (step == 0 || list.empty())
        return from;
    // Only the direction of the step remains here, so a step of 10 becomes 1 and no available item
    // is jumped over.
    if (singleStep)
        step = std::clamp(step, -1, 1);
    const auto n = static_cast<int32_t>(list.size());
    // Positions are 64-bit so that adding a large step to the start cannot overflow.
    auto inside = [n](int64_t pos) { return pos >= 0 && pos < n; };
    auto at = [&list, &inside](int64_t pos) { return inside(pos) ? list[static_cast<size_t>(pos)] : std::string(); };
    auto walk = [&](int64_t pos) {
        // Reaching the start again ends the walk, as does leaving the list, so it always
        // terminates.
        while (inside(pos) && pos != from && !IsAvailable(at(pos), showEmptyItems) &&
               !(allItemMode && at(pos) == kAllItem))
            pos += step;
        return pos;
    };
    int64_t pos = walk(int64_t(from) + step);
    // The double remainder makes negative positions valid too: with n = 5, pos -1 gives 4 and pos
    // 7 gives 2.
    if (!inside(pos) && wrapNavigation)
        pos = walk(((n + pos) % n + n) % n);
    // When nothing was found, an available start is kept. An unavailable start is given up for the
    // nearest end of the list.
    if (inside(pos) || !IsAvailable(at(from), showEmptyItems))
        return static_cast<int32_t>(std::clamp<int64_t>(pos, 0, n - 1));
    return from;
}

std::string SmartFilledController::GetItemAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return {};
    return items[static_cast<size_t>(index)];
}

// Returns the first match when a name occurs twice, and -1 when it is not listed.
int32_t SmartFilledController::IndexOfItem(const std::string& name)
{
    const auto found = std::find(items.begin(), items.end(), name);
    return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
}

void SmartFilledController::BuildWhereClause(const std::string& separator, std::string& out, std::string& joins)
{
    (void)joins;
    // The output must start empty because BuildKeyCondition decides from it whether to open the
    // parenthesis or write a separator.
    out.clear();
    if (!selected.empty() || !fixedColumn.empty())
        BuildKeyCondition(separator, out, GetSelectedItems());
}

// Null and already registered views are ignored. A new view is filled at once, so it does not have
// to wait for the next update.
void SmartFilledController::RegisterView(SimpleFilledComponent* view)
{
    if (view == nullptr || std::find(views.begin(), views.end(), view) != views.end())
        return;
    // Entries of lists that went are dropped on the way.
    views.erase(std::remove_if(views.begin(), views.end(), [](const auto& held) { return held == nullptr; }),
                views.end());
    views.emplace_back(view);
    FillView(view, ItemsForViews());
}

// Switching to the short form leaves only the selected names on show and hides a list that has
// none. The flag also feeds IsAvailable, where unselected names are unavailable while it is off.
void SmartFilledController::SetListAll(bool all)
{
    listAll = all;
    std::vector<SimpleFilledComponent*> targets = GetViews();
    // The main view may be null here; the loop skips it.
    targets.push_back(mainView);
    for (SimpleFilledComponent* view : targets) {
        if (view == nullptr || !SmartFilledControllerShown(*view))
            continue;
        view->setVisible(listAll || !selected.empty());
        view->SetShowOnlySelected(!listAll && !selected.empty());
    }
}

void SmartFilledController::SetAllItemMode(bool enabled, bool unlisted)
{
    // A call that leaves the mode unchanged returns before looking at unlisted, so changing that
    // alone requires switching the mode off first.
    if (enabled == allItemMode)
        return;
    if (!enabled || unlisted) {
        // The entry is removed only from the front, the place where this method inserts it.
        if (!items.empty() && items.front() == kAllItem)
            items.erase(items.begin());
        matching.erase(kAllItem);
    } else {
        items.insert(items.begin(), kAllItem);
        matching.insert(kAllItem);
    }
    // Both flags are set before the refresh, so views that ask back during it see the new mode.
    allItemMode = enabled;
    allItemUnlisted = unlisted;
    UpdateViews();
}

// Flips one name. In an exclusive filter with {A} selected, toggling B gives {B}; with additive
// set it gives {A, B}; toggling A instead gives an empty selection.
void SmartFilledController::ToggleItem(const std::string& name, bool additive, bool notify)
{
    if (selected.count(name) == 0) {
        if (!multiSelect && !additive) {
            if (!selected.empty())
                selected.clear();
            OnExclusiveSelection();
        }
        // The name is selected before the browser is told, so the browser finds it in the
        // selection if it asks.
        selected.insert(name);
        if (owner != nullptr)
            owner->BrowseIntoFilterValue(*this, name);
    } else {
        selected.erase(name);
    }
    // Views are refreshed before the browser hears of the change. The active filter list below is
    // rebuilt even for silent toggles, because the selection has changed either way.
    UpdateViews();
    if (notify)
        NotifyController();
    if (owner != nullptr)
        owner->GetActiveFilterList().Rebuild();
}

// Replaces the whole selection, duplicates collapsing in the set. Clearing an already empty
// selection does nothing, so no needless notification goes out.
void SmartFilledController::SetSelectedItems(const std::vector<std::string>& names, bool notify)
{
    if (names.empty() && selected.empty())
        return;
    selected = std::set<std::string>(names.begin(), names.end());
    // Choosing the all item means no restriction, which is stored as an empty selection.
    if (allItemMode && selected.count(kAllItem) != 0)
        selected.clear();
    UpdateViews();
    if (notify)
        NotifyController();
}

void SmartFilledController::ResetMatching(const std::vector<std::string>& list)
{
    matching = std::set<std::string>(list.begin(), list.end());
    if (HasAllItem())
        matching.insert(kAllItem);
    UpdateViews();
}

// Takes the names that match from outside, whereas ResetMatching declares a complete list to
// match. The all item is put back in both, or it would stop matching whenever the given names lack
// it.
void SmartFilledController::SetMatchingNames(const std::set<std::string>& names)
{
    matching = names;
    if (HasAllItem())
        matching.insert(kAllItem);
    UpdateViews();
}

// The order of the tests matters: a selected name stays available even when it does not match or
// the full list is off, so it can still be deselected. A blank name is refused before that unless
// the caller allows it.
bool SmartFilledController::IsAvailable(const std::string& name, bool allowEmpty) const
{
    if (name.empty() && !allowEmpty)
        return false;
    if (selected.count(name) != 0)
        return true;
    if (!listAll)
        return false;
    return allAvailable || matching.count(name) != 0;
}

std::vector<int32_t> SmartFilledController::CollectAvailableIndices(const std::vector<std::string>& list,
                                                                    bool allowEmpty) const
{
    std::vector<int32_t> indices;
    for (size_t i = 0; i < list.size(); ++i)
        if (IsAvailable(list[i], allowEmpty))
            indices.push_back(static_cast<int32_t>(i));
    return indices;
}

// Looks up the key ids of the names and chains them into one parenthesised condition. With column
// c, separator " OR " and keys 3 and 7 the result is "(c=3 OR c=7)", so the separator must bring
// its own spaces.
void SmartFilledController::BuildKeyCondition(const std::string& separator, std::string& out,
                                              std::vector<std::string> names)
{
    // Blank names are removed first, since SelectNames can leave an empty name in the selection
    // and it stands for no filter value.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    if (names.empty())
        return;
    // The names are bound, never written into the statement.
    std::string placeholders;
    SqlParameters values;
    for (const std::string& name : names) {
        placeholders += placeholders.empty() ? "?" : ",?";
        values.emplace_back(name);
    }
    // Table and column names are part of the text because SQL parameters can stand only for
    // values.
    std::string sql = "SELECT key_id FROM " + table + " WHERE " + NameColumn() + " IN(" + placeholders + ")";
    if (!fixedColumn.empty())
        sql += " AND " + fixedColumn + " = " + fixedValue;
    std::vector<std::string> keys;
    if (Database* database = owner != nullptr ? owner->GetFilterDatabase() : nullptr)
        database->Execute(sql, values, SmartFilledControllerKeyRow, &keys);
    for (const std::string& key : keys)
        out += (out.empty() ? "(" : separator) + column + "=" + key;
    // When no key was found, or there is no database, the output stays empty and adds no
    // condition.
    if (!out.empty())
        out += ")";
}

// Puts the name at the end of the items, already selected, without sorting and without checking
// whether it is listed. The next LoadItems rebuilds the items, so the name remains listed only if
// the query returns it.
void SmartFilledController::AddUserItem(const std::string& name)
{
    matching.insert(name);
    selected.insert(name);
    items.push_back(name);
    // This makes all items match again, dropping any narrower set given to SetMatchingNames.
    ResetMatching(items);
    UpdateViews();
}

// Changes only the set: neither views nor browser are told, so a caller that wants the change seen
// has to call UpdateViews.
void SmartFilledController::SetSelected(const std::string& item, bool isSelected)
{
    if (isSelected)
        selected.insert(item);
    else
        selected.erase(item);
}

// Forgets the view on this side only; unlike ClearViews, it leaves the view's own controller
// pointer alone.
void SmartFilledController::RemoveView(SimpleFilledComponent* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
    if (mainView == view)
        mainView = nullptr;
}

std::string SmartFilledController::GetImagePath(const std::string& item) const
{
    // A folder or bank that cannot be resolved ends as an empty path, which callers can treat as
    // having no picture.
    try {
        return BankImagePath(mImagesFolder.empty() ? BankPacksFolder() : mImagesFolder, item);
    } catch (const std::runtime_error&) {
        return {};
    }
}

bool SmartFilledController::Execute(const std::string& sql, int (*callback)(void*, int, char**, char**),
                                    void* argument)
{
    return owner != nullptr && owner->ExecuteFilterStatement(sql, callback, argument);
}

void SmartFilledController::FillView(SimpleFilledComponent* view, const std::vector<std::string>& list)
{
    // Entries of destroyed lists arrive here as null, so the update loops can pass them on
    // unchecked.
    if (view != nullptr)
        view->Fill(list, false, true);
}

} // namespace Vellmar::DuveZezorizIdo
