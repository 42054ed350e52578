#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ActiveFiltersComponent;
class PresetBrowserController;
class SimpleFilledComponent;

namespace SearchFilters {

// One value per filter kind; the numbers are stable.
enum class FiltersCategories : int32_t
{
    Variations = 0,
    Types = 1,
    Subtypes = 2,
    Characteristics = 3,
    Packs = 4,
    Designers = 7,
    Artists = 8,
};

// The category's name as its filter controller's descriptor gives it
// ("Instruments", "Types", ...); empty outside the table.
std::string GetCategoryName(FiltersCategories category);

// A filter value of one category, able to take itself out of its filter
// view's selection again.
struct FilterItem
{
    using Toggle = std::function<void(const std::string& value, PresetBrowserController* controller)>;

    // Throws std::runtime_error "Filter callback not found" for a category
    // outside the table.
    FilterItem(FiltersCategories category, std::string value, PresetBrowserController* controller);

    FiltersCategories category;
    std::string value;
    // Toggles the value in the category's controller, keeping the other
    // selected values, and notifies the controller.
    Toggle toggle;
    PresetBrowserController* controller; // not owned
};

} // namespace SearchFilters

// The browser's active filters: one (category, value) item per selected
// value of every filter view, in the order the values became active; the
// "Active Filters" component shows them as removable chips. Message thread.
class ActiveFilterList
{
public:
    struct Entry
    {
        std::string category;
        std::string name;
        bool operator==(const Entry& other) const { return category == other.category && name == other.name; }
    };

    explicit ActiveFilterList(PresetBrowserController& owner) : owner(owner) {}

    // Called when the browser view is attached: the owner becomes the
    // controller; the view may be null (a GUI without "Active Filters").
    void Attach(ActiveFiltersComponent* filtersView);
    // Back to no controller and no view (the view's pointer is cleared).
    void Detach();
    // The view is going away; the list keeps its items and controller.
    void ForgetView(const ActiveFiltersComponent* filtersView)
    {
        if (view == filtersView)
            view = nullptr;
    }
    PresetBrowserController* GetController() const { return controller; }
    ActiveFiltersComponent* GetView() const { return view; }

    // False, and no change, when an item of the same category and value is
    // already listed; otherwise appended.
    bool Add(SearchFilters::FilterItem item);
    // Takes the item at index out; with notify its toggle runs first so that
    // its view drops the value too. An index outside the list does nothing.
    void Remove(size_t index, bool notify);
    // Brings the items in line with the selections of every filter view,
    // then shows the values in the view. Nothing without a controller.
    void Rebuild();
    // Empties the list without running a toggle or touching the view.
    void Clear() { filters.clear(); }
    // The per-view step of Rebuild; a null view does nothing.
    void SyncCategory(SimpleFilledComponent* filterView, SearchFilters::FiltersCategories category);

    // Whether Rebuild looks at the instruments filter (off: its items are
    // neither added nor removed).
    void SetInstrumentsFilterUsed(bool used) { instrumentsFilterUsed = used; }

    const std::vector<SearchFilters::FilterItem>& GetFilters() const { return filters; }
    // (category name, value) of every item, in list order.
    std::vector<Entry> GetEntries() const;

private:
    bool Contains(SearchFilters::FiltersCategories category, const std::string& value) const;

    PresetBrowserController& owner;
    std::vector<SearchFilters::FilterItem> filters;
    PresetBrowserController* controller = nullptr; // not owned
    ActiveFiltersComponent* view = nullptr;        // not owned
    bool instrumentsFilterUsed = true;
};

} // namespace Vellmar::DuveZezorizIdo
