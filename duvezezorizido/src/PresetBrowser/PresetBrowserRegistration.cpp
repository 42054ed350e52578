/*
 * Connects the element names of the declarative UI with the functions that create the preset
 * browser and playlist widgets. Registration has to come before a GUI with these elements is
 * built; the builder then calls the matching creator with itself, the XML node, the widget's name
 * and a flag that tells whether to build the children. Several creators depend on the slot index,
 * where 0 is the main slot and other values are part slots. Once the GUI is built, a second step
 * looks up a few finished widgets by name and keeps pointers to them in the builder.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserRegistration.h"

#include "duvezezorizido/src/DeclarativeUI/WidgetCreators.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/DropPresetComponent.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetInfoViewer.h"
#include "duvezezorizido/src/PresetBrowser/PresetMultiLoaderComponent.h"
#include "duvezezorizido/src/PresetBrowser/PresetLoaderComponent.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopup.h"
#include "duvezezorizido/src/PresetBrowser/SearchResultDialog.h"
#include "duvezezorizido/src/PresetBrowser/SimpleBrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/UserPresets/NewPlaylistButton.h"
#include "duvezezorizido/src/UserPresets/PlaylistComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistLivePanel.h"
#include "duvezezorizido/src/UserPresets/PlaylistsMenu.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// Part slots show neither the preset browser nor the preset viewer: an empty
// widget holds their place and their children are not built.
std::unique_ptr<SmartComponent> CreatePresetBrowserStandIn(UIBuilder& builder, const xml_tools::Node*,
                                                           const std::string& name, bool& buildChildren)
{
    if (builder.shared.slotIndex == 0)
        return nullptr;
    // Without this the builder would go on to create the element's children inside the empty
    // widget.
    buildChildren = false;
    return std::make_unique<SmartComponent>(name);
}

// The browser view in the main slot; part slots keep the stand-in.
std::unique_ptr<SmartComponent> CreatePresetBrowser(UIBuilder& builder, const xml_tools::Node* node,
                                                    const std::string& name, bool& buildChildren)
{
    if (builder.shared.slotIndex != 0)
        return CreatePresetBrowserStandIn(builder, node, name, buildChildren);
    return std::make_unique<PresetBrowser>(name, builder.GetPresetManager());
}

// The main slot asks the product's widget hook first.
std::unique_ptr<SmartComponent> CreateBrowserToolbarPreset(UIBuilder& builder, const xml_tools::Node* node,
                                                           const std::string& name, bool&)
{
    // The hook may return null, which means the product has no widget of its own for this node;
    // the standard toolbar is then created as in a part slot.
    if (builder.shared.slotIndex == 0)
        if (std::unique_ptr<SmartComponent> product = builder.CreateProductWidget(node, name))
            return product;
    auto toolbar = std::make_unique<BrowserToolbarPreset>(name, builder.GetPresetManager(),
                                                          builder.shared.standaloneHost, builder.shared.hostKind, builder.shared.slotIndex);
    toolbar->SetBuilder(&builder);
    return toolbar;
}

// Not offered to the product's widget hook.
std::unique_ptr<SmartComponent> CreateSimpleBrowserToolbarPreset(UIBuilder& builder, const xml_tools::Node*,
                                                                 const std::string& name, bool&)
{
    // Made in every slot; the slot index is handed on so that the toolbar itself can tell where it
    // stands.
    auto toolbar = std::make_unique<SimpleBrowserToolbarPreset>(
        name, builder.GetPresetManager(), builder.shared.standaloneHost, builder.shared.hostKind, builder.shared.slotIndex);
    toolbar->SetBuilder(&builder);
    return toolbar;
}

// This and the next two creators only adapt the argument order of the classes' own Create
// functions to what the registry expects. None of them changes the flag for the children.
std::unique_ptr<SmartComponent> CreateDropPresetComponent(UIBuilder& builder, const xml_tools::Node* node,
                                                          const std::string& name, bool&)
{
    return DropPresetComponent::Create(node, name, builder.shared);
}

std::unique_ptr<SmartComponent> CreatePresetBrowserResultList(UIBuilder& builder, const xml_tools::Node* node,
                                                              const std::string& name, bool&)
{
    return PresetBrowserResultList::Create(node, name, builder, builder.GetPresetManager());
}

std::unique_ptr<SmartComponent> CreatePresetBrowserResultListHeader(UIBuilder& builder, const xml_tools::Node* node,
                                                                    const std::string& name, bool&)
{
    return PresetBrowserResultListHeader::Create(node, name, builder);
}

// Main slot: the information panel; "editable-characteristics" from the
// element or its predefined style replaces the viewer's default.
std::unique_ptr<SmartComponent> CreatePresetInfoViewer(UIBuilder& builder, const xml_tools::Node* node,
                                                       const std::string& name, bool& buildChildren)
{
    // Has to come first: in a part slot the viewer must not be made at all. The result is null
    // only in slot 0, where the real viewer follows.
    if (std::unique_ptr<SmartComponent> standIn = CreatePresetBrowserStandIn(builder, node, name, buildChildren))
        return standIn;
    auto viewer = std::make_unique<PresetInfoViewer>(name, builder.GetPresetManager());
    viewer->SetBuilder(&builder);
    const xml_tools::Node* style = builder.shared.GetStyleNode(node);
    // The viewer must exist by now, because its current setting is passed as the fallback. An
    // element and a style without the attribute therefore leave the setting unchanged.
    viewer->SetEditableCharacteristics(GetNodeAttributeAsBool("editable-characteristics", node, style,
                                                              viewer->HasEditableCharacteristics(),
                                                              builder.shared.numericConstants));
    return viewer;
}

// Keeps the registered widget of that exact name when the reference is still
// empty and the widget has the reference's type.
template <typename T>
void FindPresetBrowserWidget(const DeclarativeUI::SShared& shared, const char* name, T*& reference)
{
    // The first match wins: once a pointer is set, later calls keep it, even when a newly built
    // GUI has another widget of that name.
    if (reference != nullptr)
        return;
    const auto found = shared.components.find(name);
    if (found != shared.components.end())
        reference = dynamic_cast<T*>(found->second);
}

} // namespace

// Must run before a GUI that uses these elements is built. Where one call lists several names,
// they are alternative spellings that lead to the same creator.
void RegisterPresetBrowserWidgets()
{
    DeclarativeUI::WidgetRegistry& registry = DeclarativeUI::WidgetRegistry::Library();
    registry.Register({"preset-viewer"}, CreatePresetInfoViewer);
    registry.Register({"presetbrowser"}, CreatePresetBrowser);
    registry.Register({"browser_toolbar_preset", "browsertoolbarpreset"}, CreateBrowserToolbarPreset);
    registry.Register({"droppresetcomponent"}, CreateDropPresetComponent);
    registry.Register({"presetbrowserresultlist"}, CreatePresetBrowserResultList);
    registry.Register({"presetbrowserresultlistheader"}, CreatePresetBrowserResultListHeader);
    // Classes whose static function already has the signature of a creator are registered
    // directly. The local functions above exist where arguments differ, a slot has to be checked
    // or the builder has to be set.
    registry.Register({"presetmultiloadercomponent"}, PresetMultiLoaderComponent::Create);
    registry.Register({"presetloader"}, PresetLoaderComponent::Create);
    registry.Register({"simple_browser_toolbar_preset", "simplebrowsertoolbarpreset"}, CreateSimpleBrowserToolbarPreset);
    registry.Register({"smartsearchbarpresetbrowser"}, SmartSearchBarPresetBrowser::Create);
    registry.Register({"searchresultdialog", "search-result-dialog"}, SearchResultDialog::Create);
    registry.Register({"presetsavepopup", "preset-save-popup"}, PresetSavePopup::Create);
    registry.Register({"tagslistcomponent"}, TagsListComponent::CreateWidget);
    registry.Register({"playlistsmenu"}, PlaylistsMenu::CreateWidget);
    registry.Register({"newplaylistbutton"}, NewPlaylistButton::CreateWidget);
    registry.Register({"playlistcomponent"}, PlaylistComponent::CreateWidget);
    registry.Register({"liveplaylistpanel"}, PlaylistLivePanel::Create);
    registry.Register({"liveplaylistcomponent", "playlistlivecomponent"}, PlaylistLiveComponent::Create);
}

// The browser views reach these widgets through the builder once the GUI is built.
void UIBuilder::FindPresetBrowserWidgets()
{
    // The names must match those in the GUI description exactly, including case and spaces: "Tags
    // List" is found, "tags list" is not. A name that is missing leaves its pointer null, so users
    // of these pointers have to allow for that.
    FindPresetBrowserWidget(shared, "ToolbarPreset", toolbarPreset);
    FindPresetBrowserWidget(shared, "searchbar", searchBar);
    FindPresetBrowserWidget(shared, "All Sounds Button", allSoundsButton);
    FindPresetBrowserWidget(shared, "Toolbar_Preset_Lib", presetLibraryButton);
    FindPresetBrowserWidget(shared, "Tags List", tagsList);
}

} // namespace Vellmar::DuveZezorizIdo
