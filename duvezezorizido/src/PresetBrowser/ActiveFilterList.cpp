#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

void ActiveFilterList::Rebuild()
{
    entries.clear();
    for (SmartFilledController* category : browser.GetFilterControllers())
        for (const std::string& name : category->GetSelection()) {
            Entry entry{category->GetCategory(), name};
            // Both bank lists share their category.
            if (std::find(entries.begin(), entries.end(), entry) == entries.end())
                entries.push_back(std::move(entry));
        }
    if (viewUpdate)
        viewUpdate(entries);
}

} // namespace Vellmar::DuveZezorizIdo
