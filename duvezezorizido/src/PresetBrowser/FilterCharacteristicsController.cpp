/*
 * Keeps one flat list of characteristic names and the same names grouped by type, so that each
 * registered view can show one group. LoadItems runs a query whose rows fill both containers,
 * sorts the groups and resets the matching state; UpdateViews then pushes the groups into the
 * views. Navigation and lookup work on the group named by currentGroup and fall back to the whole
 * list when that group has no entries. The selected names also become an SQL condition for
 * filtering presets.
 */
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"

#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Holds references, so both containers must outlive the Execute call that carries a pointer to
// this struct.
struct FilterCharacteristicsLoad
{
    std::vector<std::string>& items;
    std::map<std::string, std::vector<std::string>>& namesByType;
};

// (name, type) rows: a set name is listed; with its type it joins that group.
int FilterCharacteristicsRow(void* argument, int count, char** values, char**)
{
    auto& load = *static_cast<FilterCharacteristicsLoad*>(argument);
    // A row without a name is skipped. One with a name but a null type still reaches the flat
    // list, just no group.
    if (count < 1 || values[0] == nullptr)
        return 0;
    load.items.emplace_back(values[0]);
    if (count >= 2 && values[1] != nullptr)
        load.namesByType[values[1]].emplace_back(values[0]);
    return 0;
}

} // namespace

FilterCharacteristicsController::~FilterCharacteristicsController()
{
    for (const auto& group : groupViews)
        ReleaseView(group.second);
}

// Keeps what follows the last space: in "Main Genre" the space is at 4, so the key is "Genre". A
// name without a space is its own key.
std::string FilterCharacteristicsController::GroupLookupKey(const std::string& name)
{
    const size_t space = name.rfind(' ');
    return space == std::string::npos ? name : name.substr(space + 1);
}

void FilterCharacteristicsController::RegisterGroupView(const std::string& name, SimpleFilledComponent* view)
{
    const auto found = std::find_if(groupViews.begin(), groupViews.end(),
                                    [&name](const auto& entry) { return entry.first == name; });
    if (found != groupViews.end()) {
        // The pointer is null here if DetachGroupView ran for the old view, while its name stayed
        // registered.
        if (found->second != nullptr)
            if (juce::Component* parent = found->second->getParentComponent())
                parent->removeChildComponent(found->second);
        groupViews.erase(found);
    }
    // With the old entry erased, each name has at most one view. The new view is filled at once
    // from the groups already loaded.
    groupViews.emplace_back(name, view);
    FillView(view, GetGroupItems(GroupLookupKey(name)));
}

std::vector<std::string> FilterCharacteristicsController::GetGroupItems(const std::string& type) const
{
    // A lookup with find leaves the map unchanged for an unknown type, where operator[] would add
    // an empty group.
    const auto found = namesByType.find(type);
    return found != namesByType.end() ? found->second : std::vector<std::string>();
}

void FilterCharacteristicsController::DetachGroupView(SimpleFilledComponent* view)
{
    for (auto& entry : groupViews)
        if (entry.second == view)
            entry.second = nullptr;
}

void FilterCharacteristicsController::ClearViews()
{
    SmartFilledController::ClearViews();
    groupViews.clear();
}

std::string FilterCharacteristicsController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                                             const std::string& itemAlias,
                                                             const std::string& extraColumns,
                                                             const std::string& prefix)
{
    // The inner select picks the presets, the outer joins turn them into (name, type) pairs, and
    // DISTINCT collapses pairs shared by several presets. FilterCharacteristicsRow reads the
    // columns by position, so their order matters. A non-empty extraColumns must start with a
    // comma, as it directly follows pKey.
    return prefix + "SELECT DISTINCT " + itemAlias +
           ".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey " + extraColumns + " FROM Preset_Id pi " +
           joins + where + ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics " +
           itemAlias + " ON pc.characteristic_key = " + itemAlias +
           ".key_id JOIN Characteristics_Types ct ON ct.key_id = " + itemAlias + ".type_key ";
}

void FilterCharacteristicsController::LoadItems(const std::string& query, bool prune)
{
    (void)prune;
    items.clear();
    // Added before the query so that it stays at index 0; it belongs to no group.
    if (HasAllItem())
        items.emplace_back(kAllItem);
    namesByType.clear();
    FilterCharacteristicsLoad load{items, namesByType};
    // Without an owner no query runs, and the list holds at most the all-item.
    if (owner != nullptr)
        Execute(query, FilterCharacteristicsRow, &load);
    for (auto& entry : namesByType)
        SortItems(entry.second);
    ResetMatching(items);
}

void FilterCharacteristicsController::UpdateViews()
{
    CountUpdate();
    for (const auto& entry : namesByType)
        for (const auto& [name, view] : groupViews)
            if (name == entry.first)
                FillView(view, GetGroupItems(GroupLookupKey(entry.first)));
}

void FilterCharacteristicsController::SetFocusIndex(int32_t index, double position)
{
    SmartFilledController::SetFocusIndex(index, position);
    for (const auto& [name, view] : groupViews)
        if (name == currentGroup && view != nullptr)
            view->HighlightElement(focusIndex, position);
}

std::vector<int32_t> FilterCharacteristicsController::GetAvailableIndices()
{
    const std::vector<std::string> group = GetGroupItems(currentGroup);
    if (group.empty())
        return SmartFilledController::GetAvailableIndices();
    // These are positions inside the group, not in items: a group of three gives 0, 1, 2.
    std::vector<int32_t> indices(group.size());
    for (size_t i = 0; i < group.size(); ++i)
        indices[i] = static_cast<int32_t>(i);
    return indices;
}

std::vector<std::string> FilterCharacteristicsController::GetAvailableItems()
{
    const std::vector<std::string> group = GetGroupItems(currentGroup);
    if (group.empty())
        return SmartFilledController::GetAvailableItems();
    std::vector<std::string> names;
    for (const std::string& name : group)
        if (IsMatching(name))
            names.push_back(name);
    return names;
}

int32_t FilterCharacteristicsController::FindNextAvailableIndex(int32_t from, int32_t step, bool singleStep)
{
    const std::vector<std::string> group = GetGroupItems(currentGroup);
    return FindNextAvailableIndexIn(group.empty() ? items : group, from, step, singleStep);
}

std::string FilterCharacteristicsController::GetItemAt(int32_t index)
{
    const std::vector<std::string> group = GetGroupItems(currentGroup);
    // An index outside the group goes to the base class instead of reading past the end.
    if (!group.empty() && index >= 0 && static_cast<size_t>(index) < group.size())
        return group[static_cast<size_t>(index)];
    return SmartFilledController::GetItemAt(index);
}

int32_t FilterCharacteristicsController::IndexOfItem(const std::string& name)
{
    const std::vector<std::string> available = GetAvailableItems();
    const auto found = std::find(available.begin(), available.end(), name);
    // An unknown name gives 0, the same result as the first available item.
    return found == available.end() ? 0 : static_cast<int32_t>(found - available.begin());
}

void FilterCharacteristicsController::BuildWhereClause(const std::string& separator, std::string& out,
                                                       std::string& joins)
{
    (void)separator;
    out.clear();
    if (selected.empty())
        return;
    // Appended to the caller's joins, whereas out is overwritten. An empty selection leaves joins
    // untouched and out empty.
    joins += " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
             "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ";
    // The fragment goes into the preset statement's text: every quote doubled.
    out = "c0.name IN ( '";
    bool first = true;
    for (const std::string& name : selected) {
        // The separator closes one literal and opens the next: Bright and Warm become c0.name IN (
        // 'Bright' , 'Warm' ), which accepts a preset having either.
        out += (first ? "" : "' , '") + EscapeQuotes(name);
        first = false;
    }
    out += "' )";
}

} // namespace Vellmar::DuveZezorizIdo
