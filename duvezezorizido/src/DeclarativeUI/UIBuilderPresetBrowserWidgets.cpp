// The builder's references to the preset browser widgets of the built GUI.
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/widgets/Button.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// Keeps the registered widget of that exact name when the reference is still
// empty and the widget has the reference's type.
template <typename T>
void UIBuilderFindPresetBrowserWidget(const DeclarativeUI::SShared& shared, const char* name, T*& reference)
{
    if (reference != nullptr)
        return;
    const auto found = shared.components.find(name);
    if (found != shared.components.end())
        reference = dynamic_cast<T*>(found->second);
}

} // namespace

void UIBuilder::FindPresetBrowserWidgets()
{
    UIBuilderFindPresetBrowserWidget(shared, "ToolbarPreset", toolbarPreset);
    UIBuilderFindPresetBrowserWidget(shared, "searchbar", searchBar);
    UIBuilderFindPresetBrowserWidget(shared, "All Sounds Button", allSoundsButton);
    UIBuilderFindPresetBrowserWidget(shared, "Toolbar_Preset_Lib", presetLibraryButton);
    UIBuilderFindPresetBrowserWidget(shared, "Tags List", tagsList);
}

} // namespace Vellmar::DuveZezorizIdo
