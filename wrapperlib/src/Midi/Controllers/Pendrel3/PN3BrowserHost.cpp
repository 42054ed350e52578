/*
 * Carries out the browser's requests on the plug-in's objects. Display, filter mode and mapping
 * calls go to the output manager, which is held by reference and must outlive this host. The
 * controller may be null: calls that use it directly then do nothing or return a default. Calls on
 * the preset lists go through Browser(), which looks the browser controller up each time and
 * throws when there is none.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowserHost.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

PN3ControllerHost::PN3ControllerHost(OutputHWManager& outputManager, BaseController* owner)
    : manager(outputManager), controller(owner)
{
}

// Nothing is cached, so a browser controller created later is found on the next call. A missing
// controller, preset manager or browser controller all end in the same exception, so a caller that
// can run early has to check first, as SetActivePlaylist does.
DuveZezorizIdo::PresetBrowserController& PN3ControllerHost::Browser() const
{
    PresetManager* presets = controller ? controller->GetPresetManager() : nullptr;
    DuveZezorizIdo::PresetBrowserController* browser = presets ? presets->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

bool PN3ControllerHost::PresetModified() const { return manager.IsPresetModified(); }
void PN3ControllerHost::SetPresetModified(bool modified) { manager.SetPresetModified(modified); }

// A reference to the manager's own record, which changes when another preset is displayed; copy it
// to keep it across a display.
const DuveZezorizIdo::PresetDataId& PN3ControllerHost::ShownPreset() const { return manager.GetShownPreset().id; }
bool PN3ControllerHost::BrowsingOtherPreset() const { return manager.IsBrowsingOtherPreset(); }

void PN3ControllerHost::DisplayShownPreset(bool resetBrowser, bool markAsLoaded)
{
    // A copy: the display stores what it shows in place of the shown preset.
    const DuveZezorizIdo::PresetData shown = manager.GetShownPreset();
    manager.DisplayPreset(shown, resetBrowser, markAsLoaded);
}

// The output manager's line: the browsed part's name, or "Browse to load".
std::string PN3ControllerHost::GetPresetNameLine(const DuveZezorizIdo::PresetDataId& preset) const
{
    // The manager expects full preset data; only the id is filled in, and the other fields keep
    // their defaults.
    DuveZezorizIdo::PresetData data;
    data.id = preset;
    return manager.GetPresetNameLine(data);
}

void PN3ControllerHost::SetFilterMode(bool on) { manager.SetFilterMode(on); }
void PN3ControllerHost::SetFilterCategory(int category) { manager.SetFilterCategory(category); }
int PN3ControllerHost::FilterCategory() const { return manager.GetFilterCategory(); }
void PN3ControllerHost::ResetPartMappings() { manager.ResetPartMappings(); }
void PN3ControllerHost::OnMappingPageChanged(int slot) { manager.OnMappingPageChanged(slot); }
void PN3ControllerHost::RemoveSlotOnCurrentPreset(int slot)
{
    // A negative slot becomes 0; the cast alone would turn -1 into 4294967295.
    manager.RemoveSlotOnCurrentPreset(slot < 0 ? 0u : static_cast<uint32_t>(slot));
}
void PN3ControllerHost::DisplayBrowserEntry(int steps, bool load) { manager.DisplayBrowserEntry(steps, load); }
// The plug-in object's browsing commands; nothing without it.
void PN3ControllerHost::ValidatePreset(int mode)
{
    if (controller != nullptr)
        controller->ValidatePreset(mode != 0);
}
void PN3ControllerHost::BrowseFilter(int steps, float fraction, int mode)
{
    if (controller != nullptr)
        controller->BrowseFilter({steps, fraction}, mode != 0);
}
void PN3ControllerHost::ValidateFilter(bool pressed)
{
    if (controller != nullptr)
        controller->ValidateFilter(pressed);
}
bool PN3ControllerHost::CloseSearchOrReturn() { return manager.CloseSearchOrReturn(0, 0, 0); }
// The output manager takes the playlist by its name: empty for an index that
// names none, or without a browser controller to name it.
void PN3ControllerHost::SetActivePlaylist(int index)
{
    const PresetManager* presets = controller ? controller->GetPresetManager() : nullptr;
    std::string name;
    // The browser controller is tested here because PlaylistNames would throw without it. The sign
    // is tested first so that the cast below cannot turn -1 into a huge index.
    if (index >= 0 && presets != nullptr && presets->FindBrowserController() != nullptr) {
        const std::vector<std::string> names = PlaylistNames();
        if (static_cast<size_t>(index) < names.size())
            name = names[static_cast<size_t>(index)];
    }
    // Called even with an empty name, so an index that matches nothing still reaches the manager.
    manager.SetActivePlaylist(name);
}
void PN3ControllerHost::SendSoftConnect(bool active) { manager.SendSoftConnect(active); }
void PN3ControllerHost::RedisplayCurrentPreset(bool resetBrowser) { manager.RedisplayCurrentPreset(resetBrowser); }
void PN3ControllerHost::SetOffsetPart(int32_t part) { manager.SetOffsetPart(part); }
void PN3ControllerHost::UpdateOffsetLEDColors() { manager.UpdateOffsetLEDColors(); }
bool PN3ControllerHost::IsPendrelMk3() const { return manager.IsPendrelMk3(); }

// A true result also guarantees a controller, which is why the methods below use it without a null
// test of their own.
bool PN3ControllerHost::HasPresetManager() const { return controller != nullptr && controller->GetPresetManager() != nullptr; }

// Switches the shortcut parameter by performing an edit as the controller source. The result is
// false when there is no registry, when the name is not in the table or when the parameter is not
// registered; otherwise it is the result of the edit.
bool PN3ControllerHost::SetPartShortcuts(bool on)
{
    ParameterRegistry* registry = controller ? controller->GetParameterRegistry() : nullptr;
    if (registry == nullptr)
        return false;
    const auto& names = ParameterRegistry::WellKnownNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // The position of the name in the table is what the registry takes to find the id, so the
        // loop needs the index and not just a match. The names are C strings, hence strcmp: ==
        // would compare addresses.
        if (std::strcmp(names[i], "ControlPartShortcuts") != 0)
            continue;
        const std::optional<uint32_t> id = registry->GetWellKnownParamId(i, 0);
        // A known name may have no id, and an id may have no parameter behind it; either case ends
        // the search without an edit.
        if (!id || registry->FindParamInterface(*id) == nullptr)
            return false;
        return controller->PerformEdit(ToInt(EditSource::Controller), *id, ::ParamValue(on ? 1.0f : 0.0f));
    }
    return false;
}

void PN3ControllerHost::SetSplitPointMode(bool on)
{
    // Without a controller or a mapping manager the request is dropped.
    if (ParamMappingMgr* mapping = controller ? controller->GetParamMappingMgr() : nullptr)
        mapping->SetSplitPointMode(on);
}

DuveZezorizIdo::PresetDataId PN3ControllerHost::CurrentPreset() const
{
    // Without a preset manager the answer is a default id, so callers can read its fields without
    // a check.
    return HasPresetManager() ? controller->GetPresetManager()->GetCurrentPresetId() : DuveZezorizIdo::PresetDataId();
}

int32_t PN3ControllerHost::ControlledPart() const { return manager.GetControlledPart(); }

// The preset manager's own record, so a file the database does not list is
// answered too; a preset made current without a file (a restored state) has
// its database entry's file, when the database lists it.
std::string PN3ControllerHost::CurrentPresetPath() const
{
    std::string path;
    if (!HasPresetManager())
        return path;
    controller->GetPresetManager()->GetCurrentPresetPath(path);
    // Browser() is reached only when the recorded path is empty, so a preset with a path is
    // answered even before the browser controller exists.
    return path.empty() ? Browser().GetPresetPath(CurrentPreset(), true) : path;
}

bool PN3ControllerHost::IsCurrentPresetModified() const
{
    // Without a preset manager there is no current preset, which counts as unmodified.
    return HasPresetManager() && controller->GetPresetManager()->IsCurrentPresetModified();
}

int32_t PN3ControllerHost::InstrumentNumberOf(const std::string& name) const
{
    return static_cast<int32_t>(DuveZezorizIdo::FindInstrumentIndexByName(name));
}

// This product browses no part on its own.
int32_t PN3ControllerHost::GetBrowsedPart()
{
    // Called for its check alone: it throws when there is no browser controller. The 0 returned
    // keeps PN3Browser out of its browsed-part branches, so UpdateAddPartButtonText, for example,
    // returns at once.
    Browser();
    return 0;
}

void PN3ControllerHost::SelectFirstResult() { Browser().SelectFirstResult(); }

void PN3ControllerHost::LoadPresetFromPath(const std::string& path) { Browser().LoadPresetFromPath(true, 0, path, 3); }

// Both modes change nothing in this product.
void PN3ControllerHost::SetKeyboardSettingsMode(bool) { Browser(); }
void PN3ControllerHost::SetEditPresetMode(bool) { Browser(); }

void PN3ControllerHost::UpdatePresetList(bool requery, bool followUp) { Browser().UpdatePresetList(requery, followUp); }

// Lists the names of one filter category. Mode 1 is not among the cases because subtypes depend on
// a type and come from SubtypesOf; like an unknown mode, it gives an empty list.
std::vector<std::string> PN3ControllerHost::FilterNames(int mode)
{
    // Looked up before the switch, so even an unknown mode throws when there is no browser
    // controller.
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    switch (mode) {
    case 0:
        return browser.GetTypesController().GetItems();
    case 2:
        return browser.GetInstrumentsController().GetItems();
    case 3:
        return browser.GetStylesController().GetItems();
    case 4:
        return browser.GetBanksController().GetItems();
    default:
        return {};
    }
}

std::vector<std::string> PN3ControllerHost::SubtypesOf(const std::string& type)
{
    return Browser().GetSubtypesController().GetSubtypesOf(type);
}

int32_t PN3ControllerHost::FilterIndexOf(int mode, const std::string& name)
{
    DuveZezorizIdo::PresetBrowserController& browser = Browser();
    // The five lists are reached through this common type, so one search below serves them all.
    DuveZezorizIdo::SmartFilledController* filter = nullptr;
    switch (mode) {
    case 0:
        filter = &browser.GetTypesController();
        break;
    case 1:
        filter = &browser.GetSubtypesController();
        break;
    case 2:
        filter = &browser.GetInstrumentsController();
        break;
    case 3:
        filter = &browser.GetStylesController();
        break;
    case 4:
        filter = &browser.GetBanksController();
        break;
    default:
        return 0;
    }
    const int32_t index = filter->IndexOfItem(name);
    // A name that is not found gives 0, the same as the first item, so callers cannot tell the two
    // apart and get an index that is never negative.
    return index < 0 ? 0 : index;
}

std::vector<std::string> PN3ControllerHost::PlaylistNames()
{
    std::vector<std::string> names;
    // Without a playlist controller the list is empty. The order matters otherwise:
    // SetActivePlaylist uses its index on this list, so index 1 means the second playlist here.
    if (const DuveZezorizIdo::IPlaylistController* playlists = Browser().GetPlaylistController())
        for (const DuveZezorizIdo::Playlists::Playlist& playlist : playlists->GetPlaylists())
            names.push_back(playlist.name);
    return names;
}

} // namespace Vellmar::WrapperLib
