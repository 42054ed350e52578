#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;

// The preset toolbar's quick menu: one submenu per preset type, each listing
// its presets (in subtype submenus where asked) with the current preset
// ticked, and at its end an entry that filters the browser by the type (or
// the subtype). Preset entries are numbered 1 to GetLastPresetEntry(); the
// filter entries follow. Message thread.
class PresetPopupMenu
{
public:
    // One preset the menu may list.
    struct Item
    {
        PresetDataId identity;
        std::string path;
        std::vector<std::string> characteristics; // names, for the shown ones
    };
    // Shows the menu at anchor (null: at the mouse) with a minimum width; the
    // picked entry's number, 0 or less when dismissed. Tests replace it.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth)>;

    PresetPopupMenu();

    // "popup-show-subtype", "popup-shown-characs" (comma-separated
    // characteristic names shown after a preset's name), "popup-preserve-type-
    // order" (types in the order first met, else sorted without regard to
    // case) and "popup-show-subtype-for-types" (comma-separated types).
    void Configure(bool showSubtype, const std::string& shownCharacteristics, bool preserveTypeOrder,
                   const std::string& subtypeTypes);
    void SetAnchor(juce::Component* anchor, int minimumWidth);
    void SetCurrentIdentity(const PresetDataId& identity) { current = identity; }
    // True: the presets of the browser's current result list; false: every
    // browsable preset of the product.
    void SetMode(bool resultListOnly) { resultList = resultListOnly; }
    bool GetMode() const { return resultList; }

    // Collects the presets from the browser, builds and shows the menu and
    // keeps what was picked. The picked number (0 or less when dismissed).
    int ShowPopupMenu(PresetBrowserController& browser);
    // Builds the menu over items (numbers as ShowPopupMenu gives them).
    juce::PopupMenu BuildMenu(const std::vector<Item>& items);
    // Takes the pick of a menu BuildMenu made; false for a dismissal or an
    // unknown number.
    bool TakePick(int picked);
    // The items ShowPopupMenu lists (the browser's rows or database).
    std::vector<Item> CollectItems(PresetBrowserController& browser) const;

    // True when the type shows its subtypes (the option or the type list).
    bool ShowsSubtypesOf(const std::string& type) const;
    const PresetDataId& GetChosenIdentity() const { return chosenIdentity; }
    const std::string& GetChosenPath() const { return chosenPath; }
    const std::string& GetChosenType() const { return chosenType; }
    const std::string& GetChosenSubtype() const { return chosenSubtype; }
    int GetLastPresetEntry() const { return lastPresetEntry; }

    MenuRunner runMenu;

private:
    struct Filter
    {
        std::string type;
        std::string subtype;
    };

    bool showSubtype = false;
    bool preserveTypeOrder = true;
    std::set<std::string> shownCharacteristics;
    std::set<std::string> subtypeTypes;
    juce::Component* anchor = nullptr; // not owned
    int minimumWidth = 0;
    PresetDataId current;
    bool resultList = false;

    // Of the menu built last: the items by number - 1, the filters by number
    // - lastPresetEntry - 1.
    std::vector<Item> shownItems;
    std::vector<Filter> shownFilters;
    int lastPresetEntry = 0;

    PresetDataId chosenIdentity;
    std::string chosenPath;
    std::string chosenType;
    std::string chosenSubtype;
};

} // namespace Vellmar::DuveZezorizIdo
