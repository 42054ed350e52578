#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class PresetBrowserController;
}

namespace Vellmar::WrapperLib {

class BaseController;
class OutputHWManager;

// A browser entry the output manager shows while filters are browsed.
struct FilterInfo
{
    std::string name;      // the filter value
    std::string header;    // its category ("Types", "Genres"...) or the type whose subtypes are shown
    std::string secondary;
    bool liked = false;
};

// What the PN3 browser and screens ask of the output manager, the preset
// manager and the preset browser controller, in one place. The browser owns
// one (PN3ControllerHost unless a test gives another). Every call that needs
// the preset browser controller throws std::runtime_error "The preset Browser
// Controller hasn't been created yet" when there is none. Message thread.
class PN3BrowserHost
{
public:
    static constexpr int kNoFilterCategory = 5;

    virtual ~PN3BrowserHost() = default;

    // ---- Output manager: what it shows ----
    // The preset the output manager showed last.
    virtual const DuveZezorizIdo::PresetDataId& ShownPreset() const = 0;
    // The shown preset is another than the loaded one.
    virtual bool BrowsingOtherPreset() const = 0;
    virtual bool PresetModified() const = 0;
    virtual void SetPresetModified(bool modified) = 0;
    // The output manager's display of the preset it shows now.
    virtual void DisplayShownPreset(bool resetBrowser, bool markAsLoaded) = 0;
    // The current preset's name line as the controller shows it.
    virtual std::string GetPresetNameLine(const DuveZezorizIdo::PresetDataId& preset) const = 0;

    // ---- Output manager: browsing commands ----
    virtual void SetFilterMode(bool on) = 0;
    virtual void SetFilterCategory(int category) = 0;
    virtual void ResetPartMappings() = 0;
    virtual void OnMappingPageChanged(int slot) = 0;
    virtual void RemoveSlotOnCurrentPreset(int slot) = 0;
    // The entry steps away is shown; with load, loaded 300 ms later.
    virtual void DisplayBrowserEntry(int steps, bool load) = 0;
    virtual void ValidatePreset(int mode) = 0;
    virtual void BrowseFilter(int steps, float fraction, int mode) = 0;
    virtual void ValidateFilter(bool pressed) = 0;
    // False when there was nothing to close.
    virtual bool CloseSearchOrReturn() = 0;
    virtual void SetActivePlaylist(int index) = 0;
    virtual void SendSoftConnect(bool active) = 0;
    virtual void RedisplayCurrentPreset(bool force) = 0;

    // ---- Output manager: state the screens share ----
    bool filterSelectionPending = false;
    // The output manager's filter category, set last by whoever opened a
    // filter list (kNoFilterCategory: none).
    virtual int FilterCategory() const = 0;
    // Per filter category, the value chosen there last.
    std::array<std::string, kNoFilterCategory> rememberedFilters;
    bool offsetControlActive = false;
    virtual void SetOffsetPart(int32_t part) = 0;
    virtual void UpdateOffsetLEDColors() = 0;
    virtual bool IsPendrelMk3() const = 0;

    // ---- Plug-in object ----
    virtual bool HasController() const = 0;
    virtual bool HasPresetManager() const = 0;
    // Reserved internal "ControlPartShortcuts" to on or off (origin 2); false without it.
    virtual bool SetPartShortcuts(bool on) = 0;
    virtual void SetSplitPointMode(bool on) = 0;
    virtual DuveZezorizIdo::PresetDataId CurrentPreset() const = 0;
    virtual std::string CurrentPresetPath() const = 0;
    virtual bool IsCurrentPresetModified() const = 0;
    // The number of the instrument of that name; 0 when unknown.
    virtual int32_t InstrumentNumberOf(const std::string& name) const = 0;
    // The part the controls address (0 both, 1 or 2), from "MapControllerTab".
    virtual int32_t ControlledPart() const = 0;

    // ---- Preset browser controller ----
    virtual int32_t GetBrowsedPart() = 0;
    virtual void SelectFirstResult() = 0;
    virtual void LoadPresetFromPath(const std::string& path) = 0;
    virtual void SetKeyboardSettingsMode(bool on) = 0;
    virtual void SetEditPresetMode(bool on) = 0;
    virtual void UpdatePresetList(bool requery, bool followUp) = 0;
    // The value names of a filter category (0 types, 2 instruments, 3 genres,
    // 4 banks) in display order.
    virtual std::vector<std::string> FilterNames(int mode) = 0;
    virtual std::vector<std::string> SubtypesOf(const std::string& type) = 0;
    // The position of a value in its category's list; 0 when not there.
    virtual int32_t FilterIndexOf(int mode, const std::string& name) = 0;
    virtual std::vector<std::string> PlaylistNames() = 0;
};

// The host over the plug-in object and its output manager: the browsing
// commands go to the plug-in object's, the displays to the output manager.
class PN3ControllerHost : public PN3BrowserHost
{
public:
    // controller may be null: nothing of the plug-in object is reached then.
    PN3ControllerHost(OutputHWManager& manager, BaseController* controller);

    const DuveZezorizIdo::PresetDataId& ShownPreset() const override;
    bool BrowsingOtherPreset() const override;
    bool PresetModified() const override;
    void SetPresetModified(bool modified) override;
    void DisplayShownPreset(bool resetBrowser, bool markAsLoaded) override;
    std::string GetPresetNameLine(const DuveZezorizIdo::PresetDataId& preset) const override;
    void SetFilterMode(bool on) override;
    void SetFilterCategory(int category) override;
    int FilterCategory() const override;
    void ResetPartMappings() override;
    void OnMappingPageChanged(int slot) override;
    void RemoveSlotOnCurrentPreset(int slot) override;
    void DisplayBrowserEntry(int steps, bool load) override;
    void ValidatePreset(int mode) override;
    void BrowseFilter(int steps, float fraction, int mode) override;
    void ValidateFilter(bool pressed) override;
    bool CloseSearchOrReturn() override;
    void SetActivePlaylist(int index) override;
    void SendSoftConnect(bool active) override;
    void RedisplayCurrentPreset(bool force) override;
    void SetOffsetPart(int32_t part) override;
    void UpdateOffsetLEDColors() override;
    bool IsPendrelMk3() const override;
    bool HasController() const override { return controller != nullptr; }
    bool HasPresetManager() const override;
    bool SetPartShortcuts(bool on) override;
    void SetSplitPointMode(bool on) override;
    DuveZezorizIdo::PresetDataId CurrentPreset() const override;
    std::string CurrentPresetPath() const override;
    bool IsCurrentPresetModified() const override;
    int32_t InstrumentNumberOf(const std::string& name) const override;
    int32_t ControlledPart() const override;
    int32_t GetBrowsedPart() override;
    void SelectFirstResult() override;
    void LoadPresetFromPath(const std::string& path) override;
    void SetKeyboardSettingsMode(bool on) override;
    void SetEditPresetMode(bool on) override;
    void UpdatePresetList(bool requery, bool followUp) override;
    std::vector<std::string> FilterNames(int mode) override;
    std::vector<std::string> SubtypesOf(const std::string& type) override;
    int32_t FilterIndexOf(int mode, const std::string& name) override;
    std::vector<std::string> PlaylistNames() override;

private:
    DuveZezorizIdo::PresetBrowserController& Browser() const;

    OutputHWManager& manager;
    BaseController* controller;
};

} // namespace Vellmar::WrapperLib
