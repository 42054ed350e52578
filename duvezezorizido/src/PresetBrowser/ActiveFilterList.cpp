/*
 * Keeps the list of active filters in step with what the filter views have selected and hands the
 * values to the chip view. Rebuild goes through the categories, and SyncCategory compares one view
 * with the list, removing and appending items. In the other direction an item's toggle changes its
 * filter controller, which usually leads back into a nested Rebuild before the toggle returns.
 * Code that runs a toggle must therefore hold no index, reference or iterator into filters across
 * the call without checking it again.
 */
#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/ActiveFiltersComponent.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace SearchFilters {
namespace {

// The category's filter controller of the browser, or null outside the table.
SmartFilledController* ActiveFilterListControllerOf(FiltersCategories category, PresetBrowserController& browser)
{
    switch (category) {
    case FiltersCategories::Variations: return &browser.GetInstrumentsController();
    case FiltersCategories::Types: return &browser.GetTypesController();
    case FiltersCategories::Subtypes: return &browser.GetSubtypesController();
    case FiltersCategories::Characteristics: return &browser.GetStylesController();
    case FiltersCategories::Packs: return &browser.GetBanksController();
    case FiltersCategories::Designers: return &browser.GetDesignersController();
    case FiltersCategories::Artists: return &browser.GetArtistsController();
    }
    // Reached by numbers without an enumerator, such as 5 or 6 cast from an integer.
    return nullptr;
}

// An empty name stands for an unknown category. A new category needs a case in both switches: with
// a name but no controller, its items could be made but their toggle would do nothing.
bool ActiveFilterListKnown(FiltersCategories category)
{
    return !GetCategoryName(category).empty();
}

} // namespace

std::string GetCategoryName(FiltersCategories category)
{
    switch (category) {
    case FiltersCategories::Variations: return "Instruments";
    case FiltersCategories::Types: return "Types";
    case FiltersCategories::Subtypes: return "Subtypes";
    case FiltersCategories::Characteristics: return "Styles";
    case FiltersCategories::Packs: return "Banks";
    case FiltersCategories::Designers: return "Sound Designers";
    case FiltersCategories::Artists: return "Artists";
    }
    return {};
}

FilterItem::FilterItem(FiltersCategories category, std::string value, PresetBrowserController* controller)
    : category(category), value(std::move(value)), controller(controller)
{
    if (!ActiveFilterListKnown(category))
        throw std::runtime_error("Filter callback not found");
    // Captures the category by value and not this, so the function stays valid when the item is
    // copied or moved within the vector. The browser comes in as an argument and may be null for
    // items made while detached.
    toggle = [category](const std::string& toggled, PresetBrowserController* browser) {
        if (browser == nullptr)
            return;
        if (SmartFilledController* filter = ActiveFilterListControllerOf(category, *browser))
            filter->ToggleItem(toggled, true, true);
    };
}

} // namespace SearchFilters

using SearchFilters::FilterItem;
using SearchFilters::FiltersCategories;

void ActiveFilterList::Attach(ActiveFiltersComponent* filtersView)
{
    controller = &owner;
    // A view being replaced must lose its pointer to this list first. Attaching the same view
    // again skips this step.
    if (view != nullptr && view != filtersView)
        view->SetActiveFilterList(nullptr);
    view = filtersView;
    if (view != nullptr)
        view->SetActiveFilterList(this);
}

void ActiveFilterList::Detach()
{
    if (view != nullptr)
        view->SetActiveFilterList(nullptr);
    // The items stay in the list. With a null controller Rebuild returns at once, so they remain
    // as they are until the next Attach.
    view = nullptr;
    controller = nullptr;
}

bool ActiveFilterList::Contains(FiltersCategories category, const std::string& value) const
{
    return std::any_of(filters.begin(), filters.end(), [&](const FilterItem& item) {
        return item.category == category && item.value == value;
    });
}

bool ActiveFilterList::Add(FilterItem item)
{
    // Has to run before the move below, which leaves item without its value.
    if (Contains(item.category, item.value))
        return false;
    filters.push_back(std::move(item));
    return true;
}

void ActiveFilterList::Remove(size_t index, bool notify)
{
    if (index >= filters.size())
        return;
    // Copies of the pair identify the item after the toggle, when the index may point at another
    // one.
    const std::string value = filters[index].value;
    const FiltersCategories category = filters[index].category;
    // The toggle runs from a copy, because the nested Rebuild can erase the element that owns the
    // running function.
    if (notify) {
        // The toggle usually leads to a nested Rebuild that drops the item.
        const FilterItem copy = filters[index];
        if (copy.toggle)
            copy.toggle(copy.value, copy.controller);
    }
    // With Bass and Mine listed, Remove(0, true) lets the nested Rebuild drop Bass, and Mine moves
    // to index 0. The pair no longer matches, so Mine is not erased by mistake.
    if (index >= filters.size() || filters[index].value != value || filters[index].category != category)
        return;
    if (filters.size() == 1) {
        // The last filter gone, a subtype node has nothing left to narrow.
        owner.LeaveSubtypeBrowseNode();
        filters.clear();
    }
    else
        filters.erase(filters.begin() + static_cast<std::ptrdiff_t>(index));
}

void ActiveFilterList::SyncCategory(SimpleFilledComponent* filterView, FiltersCategories category)
{
    if (filterView == nullptr)
        return;
    const std::vector<std::string> selected = filterView->GetSelectedNames();
    const std::vector<std::string> names = filterView->GetAllNames();
    std::vector<size_t> removals;
    std::vector<FilterItem> deselections;
    // An item stays only while the view both lists and selects its value. One that is selected but
    // disabled stays for now and is queued for its toggle.
    for (size_t i = 0; i < filters.size(); ++i) {
        const FilterItem& item = filters[i];
        if (item.category != category)
            continue;
        // A value missing here can still be among the selected names. It is then removed and
        // appended again below, which moves it to the end of the list.
        if (std::find(names.begin(), names.end(), item.value) == names.end())
            removals.push_back(i);
        else if (filterView->IsNameSelected(item.value)) {
            if (filterView->IsNameDisabled(item.value))
                deselections.push_back(item);
        } else
            removals.push_back(i);
    }
    // Highest index first, so that an erase does not shift the ones still to come: 0 and 2 are
    // removed as 2, then 0.
    std::sort(removals.rbegin(), removals.rend());
    // No notification, since the view has already dropped these values and a toggle would select
    // them again.
    for (size_t index : removals)
        Remove(index, false);
    for (const std::string& name : selected)
        if (!Contains(category, name))
            Add(FilterItem(category, name, controller));
    // After the walk: each toggle leads to a nested Rebuild that changes filters.
    for (const FilterItem& item : deselections)
        if (item.toggle)
            item.toggle(item.value, item.controller);
}

void ActiveFilterList::Rebuild()
{
    if (controller == nullptr)
        return;
    // A filter without views gives null, which SyncCategory ignores.
    const auto first = [](SmartFilledController& filter) -> SimpleFilledComponent* {
        return filter.GetViews().empty() ? nullptr : filter.GetViews().front();
    };
    // Joins the filter's own views with its group views and leaves out duplicates, so no view is
    // synced twice.
    const auto every = [this](SmartFilledController& filter,
                              const std::vector<std::pair<std::string, SimpleFilledComponent*>>& groups,
                              FiltersCategories category) {
        std::vector<SimpleFilledComponent*> views = filter.GetViews();
        for (const auto& group : groups)
            if (std::find(views.begin(), views.end(), group.second) == views.end())
                views.push_back(group.second);
        for (SimpleFilledComponent* groupView : views)
            SyncCategory(groupView, category);
    };
    // The order of these calls decides the order of values that turn up in the same Rebuild. Items
    // already listed keep their places.
    SyncCategory(first(controller->GetTypesController()), FiltersCategories::Types);
    every(controller->GetSubtypesController(), controller->GetSubtypesController().GetGroupViews(),
          FiltersCategories::Subtypes);
    if (instrumentsFilterUsed)
        SyncCategory(first(controller->GetInstrumentsController()), FiltersCategories::Variations);
    every(controller->GetStylesController(), controller->GetStylesController().GetGroupViews(),
          FiltersCategories::Characteristics);
    SyncCategory(first(controller->GetBanksController()), FiltersCategories::Packs);
    SyncCategory(first(controller->GetDesignersController()), FiltersCategories::Designers);
    SyncCategory(first(controller->GetArtistsController()), FiltersCategories::Artists);
    if (view == nullptr)
        return;
    // Gathered after the last sync, because a toggle on the way may have changed the list through
    // a nested Rebuild.
    std::vector<std::string> values;
    for (const FilterItem& item : filters)
        values.push_back(item.value);
    view->Fill(values, false, true);
    // Leaves no chip selected after the refill.
    view->SetSelectedNames({}, false);
}

std::vector<ActiveFilterList::Entry> ActiveFilterList::GetEntries() const
{
    std::vector<Entry> entries;
    for (const FilterItem& item : filters)
        entries.push_back({SearchFilters::GetCategoryName(item.category), item.value});
    return entries;
}

} // namespace Vellmar::DuveZezorizIdo
