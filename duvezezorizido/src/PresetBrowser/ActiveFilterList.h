#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;

// The browser's active filters: one (category, name) entry per selected name
// of every filter category, in the browser's category order. Message thread.
class ActiveFilterList
{
public:
    struct Entry
    {
        std::string category;
        std::string name;
        bool operator==(const Entry& other) const { return category == other.category && name == other.name; }
    };
    // The active-filters view's update; called after every rebuild.
    using ViewUpdate = std::function<void(const std::vector<Entry>&)>;

    explicit ActiveFilterList(PresetBrowserController& browser) : browser(browser) {}

    // Collects the selections again and pushes them to the view.
    void Rebuild();
    const std::vector<Entry>& GetEntries() const { return entries; }
    void SetViewUpdate(ViewUpdate update) { viewUpdate = std::move(update); }

private:
    PresetBrowserController& browser;
    std::vector<Entry> entries;
    ViewUpdate viewUpdate;
};

} // namespace Vellmar::DuveZezorizIdo
