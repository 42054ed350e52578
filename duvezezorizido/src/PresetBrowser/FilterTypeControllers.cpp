/*
 * Couples the filter for preset types with the filter for their subtypes; the two controllers
 * reach each other through their owner. Loading a query builds a map from type to subtypes, and
 * the views, focus and index lookups of the subtypes draw on that map. A refresh of the types is
 * followed by one of the subtypes, because what the subtype lists show depends on the chosen
 * types. For a search, both selections are merged into one condition in which a chosen subtype
 * stands in for its type.
 */
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// (subtype, type) rows with both columns set.
int FilterTypeControllersPairRow(void* argument, int count, char** values, char**)
{
    if (count >= 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(argument)->emplace_back(values[0], values[1]);
    // Zero lets the query continue with the next row; in an SQLite row callback another value
    // would abort it.
    return 0;
}

// Takes the view off the screen without deleting it, since JUCE's removeChildComponent leaves
// ownership untouched.
void FilterTypeControllersRemoveFromParent(SimpleFilledComponent* view)
{
    if (view != nullptr)
        if (juce::Component* parent = view->getParentComponent())
            parent->removeChildComponent(view);
}

} // namespace

// Rebuilds the list by walking the canonical order, so names unknown to that order are dropped and
// duplicates collapse: {"Pad", "X", "Pad"} becomes {"Pad"} when "X" is not a canonical type.
void FilterTypesController::SortItems(std::vector<std::string>& list)
{
    std::vector<std::string> ordered;
    // The listed "All" of all-item mode stays first.
    if (HasAllItem() && std::find(list.begin(), list.end(), kAllItem) != list.end())
        ordered.emplace_back(kAllItem);
    for (const std::string& type : CanonicalTypeOrder())
        if (std::find(list.begin(), list.end(), type) != list.end())
            ordered.push_back(type);
    list = std::move(ordered);
}

// The types come first, because the subtype views are filled according to the types on show and
// selected.
void FilterTypesController::UpdateViews()
{
    SmartFilledController::UpdateViews();
    if (owner != nullptr)
        owner->GetSubtypesController().UpdateViews();
}

// Once a type is chosen on its own, subtypes selected earlier may belong to other types, so the
// selection is emptied and the focus returns to the first entry.
void FilterTypesController::OnExclusiveSelection()
{
    if (owner == nullptr)
        return;
    FilterSubtypesController& subtypes = owner->GetSubtypesController();
    subtypes.SetSelectedItems({}, false);
    subtypes.SetFocusIndex(0, 0.0);
}

bool FilterTypesController::HasSelectedSubtype(const std::string& type)
{
    if (owner == nullptr)
        return false;
    const FilterSubtypesController& subtypes = owner->GetSubtypesController();
    // The first selected name decides. In all-item mode "All" stands at the front of the list, so
    // when it is selected the answer is false, even if a real subtype is selected too.
    for (const std::string& name : subtypes.GetSubtypesOf(type))
        if (subtypes.IsSelected(name))
            return !(subtypes.IsAllItemMode() && name == kAllItem);
    return false;
}

void FilterTypesController::BuildWhereClause(const std::string& separator, std::string& out, std::string& joins)
{
    std::vector<std::string> types = GetSelectedItems();
    // A type with a selected subtype is left out, as its own condition would let in the whole type
    // and undo the narrowing. With Bass, Pad and the subtype Acid selected, the condition asks for
    // Pad or Acid.
    if (owner != nullptr && !types.empty())
        types.erase(std::remove_if(types.begin(), types.end(),
                                   [this](const std::string& type) { return HasSelectedSubtype(type); }),
                    types.end());
    std::string own;
    BuildKeyCondition(separator, own, types);
    out += own;
    std::string subtypes;
    // The merge below cuts the last character of one text and the first of the other, so both must
    // be wrapped in parentheses: "(A)" and "(B)" become "(A OR B)".
    if (owner != nullptr)
        owner->GetSubtypesController().BuildWhereClause(" OR ", subtypes, joins);
    // Both lists share one pair of parentheses.
    if (!out.empty() && !subtypes.empty())
        out = out.substr(0, out.size() - 1) + " OR " + subtypes.substr(1);
    else
        out += subtypes;
}

FilterSubtypesController::~FilterSubtypesController()
{
    for (const auto& group : groupViews)
        ReleaseView(group.second);
}

// The selection is a std::set, so this is the alphabetically first type and not the one clicked
// first: Pad and then Bass gives "Bass". Empty when nothing is selected.
std::string FilterSubtypesController::ChosenType() const
{
    if (owner == nullptr)
        return {};
    const std::set<std::string>& types = owner->GetTypesController().GetSelection();
    return types.empty() ? std::string() : *types.begin();
}

std::vector<std::string> FilterSubtypesController::GetSubtypesOf(const std::string& type) const
{
    for (const auto& [name, subtypes] : subtypesByType) {
        if (name != type)
            continue;
        std::vector<std::string> list = subtypes;
        // "All" is added to the returned copy and not to the map, so in all-item mode the indices
        // of the real subtypes start at 1. A type missing from the map gets an empty list without
        // "All".
        if (allItemMode)
            list.insert(list.begin(), kAllItem);
        return list;
    }
    return {};
}

// Keeps one entry per type: an earlier view of the type is taken off its parent and replaced, and
// the new view is filled at once.
void FilterSubtypesController::RegisterGroupView(const std::string& type, SimpleFilledComponent* view)
{
    const auto found = std::find_if(groupViews.begin(), groupViews.end(),
                                    [&type](const auto& entry) { return entry.first == type; });
    if (found != groupViews.end()) {
        FilterTypeControllersRemoveFromParent(found->second);
        groupViews.erase(found);
    }
    groupViews.emplace_back(type, view);
    FillView(view, GetSubtypesOf(type));
}

// Keeps the entry and clears its pointer, so a list that is being deleted is not filled or
// highlighted later. Code that walks the group views must therefore expect null.
void FilterSubtypesController::DetachGroupView(SimpleFilledComponent* view)
{
    const auto found = std::find_if(groupViews.begin(), groupViews.end(),
                                    [view](const auto& entry) { return entry.second == view; });
    if (found != groupViews.end())
        found->second = nullptr;
}

void FilterSubtypesController::ClearViews()
{
    SmartFilledController::ClearViews();
    groupViews.clear();
}

void FilterSubtypesController::LoadItems(const std::string& query, bool prune)
{
    SmartFilledController::LoadItems(query, prune);
    subtypesByType.clear();
    // The same query is run again with the type as second column: "SELECT x FROM Preset_Id pi"
    // becomes "SELECT x , t.name  FROM Preset_Id pi". The query must therefore define the alias t.
    // If the marker is not found, a one-column query yields no pairs, as the row callback skips
    // such rows.
    std::string rowQuery = query;
    const size_t from = rowQuery.find(" FROM Preset_Id pi");
    if (from != std::string::npos)
        rowQuery.insert(from, " , t.name ");
    std::vector<std::pair<std::string, std::string>> rows;
    if (owner != nullptr)
        Execute(rowQuery, FilterTypeControllersPairRow, &rows);
    for (const auto& [subtype, type] : rows) {
        // The init-capture is needed because C++17 does not allow a lambda to capture a structured
        // binding directly.
        auto entry = std::find_if(subtypesByType.begin(), subtypesByType.end(),
                                  [&type = type](const auto& e) { return e.first == type; });
        if (entry == subtypesByType.end())
            entry = subtypesByType.insert(subtypesByType.end(), {type, {}});
        entry->second.push_back(subtype);
    }
    for (auto& entry : subtypesByType)
        SortItems(entry.second);
    // Runs after the map is complete, so the group views show the new subtypes.
    UpdateViews();
}

void FilterSubtypesController::UpdateViews()
{
    CountUpdate();
    // Both lists depend on the types controller.
    if (owner == nullptr)
        return;
    FilterTypesController& types = owner->GetTypesController();
    // A group view whose type is no longer listed is not refreshed and keeps its former contents.
    for (const std::string& type : types.GetItems())
        for (const auto& [name, view] : groupViews)
            if (name == type && view != nullptr) {
                FillView(view, GetSubtypesOf(type));
                break;
            }
    const std::vector<std::string> combined = ItemsForViews();
    for (SimpleFilledComponent* view : views)
        FillView(view, combined);
}

std::vector<std::string> FilterSubtypesController::ItemsForViews() const
{
    if (owner == nullptr)
        return items;
    // Types are taken from the selected subtypes as well: with the type Bass and the subtype Warm
    // of Pad selected, the combined list holds the subtypes of Bass followed by those of Pad.
    std::vector<std::string> chosen = owner->GetTypesController().GetSelectedItems();
    for (const std::string& subtype : selected) {
        const std::string type = FindTypeOfSubtype(kOwnInstrumentId, subtype);
        if (!type.empty() && std::find(chosen.begin(), chosen.end(), type) == chosen.end())
            chosen.push_back(type);
    }
    std::vector<std::string> combined;
    // GetSubtypesOf returns a copy, so moving the strings out of it leaves the map intact.
    for (const std::string& type : chosen)
        for (std::string& subtype : GetSubtypesOf(type))
            combined.push_back(std::move(subtype));
    return combined;
}

void FilterSubtypesController::SetFocusIndex(int32_t index, double position)
{
    SmartFilledController::SetFocusIndex(index, position);
    if (groupViews.empty())
        return;
    // Only the list of the chosen type is highlighted, since the index counts within that type's
    // subtypes.
    const std::string type = ChosenType();
    for (const auto& [name, view] : groupViews)
        if (name == type) {
            if (view != nullptr)
                view->HighlightElement(index, position);
            break;
        }
}

std::vector<int32_t> FilterSubtypesController::GetAvailableIndices()
{
    if (owner == nullptr)
        return {};
    if (!HasChosenGroup())
        return SmartFilledController::GetAvailableIndices();
    // These indices count within the chosen type's list, including its "All", and not within the
    // full list of subtypes.
    return CollectAvailableIndices(GetSubtypesOf(ChosenType()), showEmptyItems);
}

std::vector<std::string> FilterSubtypesController::GetAvailableItems()
{
    if (!HasChosenGroup())
        return SmartFilledController::GetAvailableItems();
    // The indices are positions in this very copy, so the names must be read from it as well.
    const std::vector<std::string> group = GetSubtypesOf(ChosenType());
    std::vector<std::string> names;
    for (int32_t index : CollectAvailableIndices(group, showEmptyItems))
        names.push_back(group[static_cast<size_t>(index)]);
    return names;
}

int32_t FilterSubtypesController::FindNextAvailableIndex(int32_t from, int32_t step, bool singleStep)
{
    if (!HasChosenGroup())
        return SmartFilledController::FindNextAvailableIndex(from, step, singleStep);
    return FindNextAvailableIndexIn(GetSubtypesOf(ChosenType()), from, step, singleStep);
}

std::string FilterSubtypesController::GetItemAt(int32_t index)
{
    if (!HasChosenGroup())
        return SmartFilledController::GetItemAt(index);
    const std::vector<std::string> group = GetSubtypesOf(ChosenType());
    // Has to come before the clamp: with an empty group the upper bound would be -1, below the
    // lower bound, which std::clamp does not permit. In a group of three, index 7 gives the last
    // entry and -1 the first.
    if (group.empty())
        return {};
    return group[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(group.size()) - 1))];
}

} // namespace Vellmar::DuveZezorizIdo
