#pragma once

#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"

namespace Vellmar::DuveZezorizIdo {

// The preset toolbar of compact editors ("simple_browser_toolbar_preset"):
// the preset button opens a filter menu ("ALL", a bank, a type) instead of
// the quick menu and, with "inline-delete", deletes the shown preset after a
// confirmation. Message thread.
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    // Which group of the menu made the last choice (for its ticks).
    enum FilterKind : int
    {
        kAllPresets = 0,
        kOneBank = 1,
        kOneType = 2,
    };
    // The entry "Delete current": no other entry uses a negative id.
    static constexpr int kDeleteCurrentId = -1;
    // The filter menu's columns at most.
    static constexpr int kFilterMenuColumns = 5;

    using BrowserToolbarPreset::BrowserToolbarPreset;
    ~SimpleBrowserToolbarPreset() override = default;

    // Throws std::runtime_error without browser controller.
    void OnPresetButtonClicked() override;
    int GetFilterKind() const { return filterKind; }

private:
    void ConfirmDeleteCurrent();

    int filterKind = kAllPresets;
};

} // namespace Vellmar::DuveZezorizIdo
