/*
 * Offers the preset filter of a compact toolbar as one popup menu and turns the chosen item id
 * back into a bank or type filter of the preset browser. Choosing a bank clears the types and the
 * other way round, and filterKind remembers which kind was set so that the next menu can tick it.
 * The menu can also lead to a confirmation popup that deletes the preset shown.
 */
#include "duvezezorizido/src/PresetBrowser/SimpleBrowserToolbarPreset.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

namespace Vellmar::DuveZezorizIdo {

void SimpleBrowserToolbarPreset::OnPresetButtonClicked()
{
    PresetBrowserController& browser = Browser();
    // The bank and type lists are copied once and used both to number the items and to read the
    // result, so an id still means the same name after the menu closes.
    const std::vector<std::string> banks = browser.GetBankNames(PresetBrowserController::kAllBanks);
    const std::vector<std::string> bankSelection = browser.GetBanksController().GetSelectedItems();
    const std::string currentBank = bankSelection.empty() ? std::string() : bankSelection.front();
    const std::vector<std::string> types = browser.GetTypeNames(kOwnInstrumentId);
    const std::vector<std::string> typeSelection = browser.GetTypesController().GetSelectedItems();
    const std::string currentType = typeSelection.empty() ? std::string() : typeSelection.front();

    // Id 0 means nothing was chosen and 1 is "ALL", so banks start at 2 and types follow them.
    // With three banks, the banks take 2 to 4 and the types start at 5.
    const int firstBank = 2;
    const int firstType = firstBank + static_cast<int>(banks.size());
    juce::PopupMenu bankMenu;
    for (size_t i = 0; i < banks.size(); ++i)
        bankMenu.addItem(firstBank + static_cast<int>(i), juce::String::fromUTF8(banks[i].c_str()), true,
                         filterKind == kOneBank && banks[i] == currentBank);
    juce::PopupMenu typeMenu;
    for (size_t i = 0; i < types.size(); ++i)
        typeMenu.addItem(firstType + static_cast<int>(i), juce::String::fromUTF8(types[i].c_str()), true,
                         filterKind == kOneType && types[i] == currentType);
    juce::PopupMenu menu;
    menu.addItem(1, "ALL", true, filterKind == kAllPresets || (banks.empty() && types.empty()));
    menu.addSeparator();
    menu.addSubMenu("Banks", bankMenu);
    menu.addSubMenu("Types", typeMenu);
    if (inlineDelete) {
        menu.addItem(kDeleteCurrentId, "Delete current");
        menu.addSeparator();
    }

    if (presetButton != nullptr)
        presetButton->SetToggleState(true);
    // A long bank or type list folds into at most five columns.
    menuMaximumColumns = kFilterMenuColumns;
    // The column limit is set just for this call and reset after it. Without a runMenu function
    // the result is 0, as for a dismissed menu, and the filters stay as they are.
    const int result = runMenu ? runMenu(menu, presetButton, presetButton != nullptr ? presetButton->getWidth() : 0)
                               : 0;
    menuMaximumColumns = 0;
    if (presetButton != nullptr)
        presetButton->SetToggleState(false);

    if (result == 0)
        return;
    // Tested before the ranges, so this id must differ from every bank and type id.
    if (result == kDeleteCurrentId) {
        ConfirmDeleteCurrent();
        return;
    }
    if (result == 1) {
        browser.GetBanksController().SetSelectedItems({}, false);
        browser.GetTypesController().SetSelectedItems({}, false);
        filterKind = kAllPresets;
    } else if (result >= firstBank && result < firstType) {
        browser.GetBanksController().SetSelectedItems({banks[static_cast<size_t>(result - firstBank)]}, false);
        browser.GetTypesController().SetSelectedItems({}, false);
        filterKind = kOneBank;
    } else if (result >= firstType && result < firstType + static_cast<int>(types.size())) {
        // With three banks, result 6 gives 6 - 5 = 1, the second type.
        browser.GetTypesController().SetSelectedItems({types[static_cast<size_t>(result - firstType)]}, false);
        browser.GetBanksController().SetSelectedItems({}, false);
        filterKind = kOneType;
    } else
        return;
    // One refresh after both filters are set, so the list is not rebuilt for a half-changed
    // filter.
    browser.UpdatePresetList(true, true);
}

void SimpleBrowserToolbarPreset::ConfirmDeleteCurrent()
{
    const PresetDataId shown = GetShownPresetId();
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(1);
    // Factory presets can be deleted only in sound design mode; a missing preset manager counts as
    // not being in it.
    if (shown.factory && (presetManager == nullptr || !presetManager->IsSoundDesignMode())) {
        messagePopup->SetMessage("You are not allowed to delete the selected preset");
        messagePopup->SetButton(0, "Ok", true, [] { return true; });
        messagePopup->Open();
        return;
    }
    messagePopup->SetMessage("Are you sure you want to delete preset " + shown.name + "?");
    // The button keeps its own copy of the identity, so it deletes the preset named in the message
    // even if another one is shown by then. It also uses this toolbar, which must still exist when
    // the button is pressed.
    messagePopup->SetButton(0, "Ok", true, [this, shown] {
        PresetBrowserController& browser = Browser();
        const std::vector<std::string> paths = browser.GetPresetPaths(shown);
        // The path is looked up at the press. Without a path or a model nothing is deleted, but
        // the list is still refreshed.
        if (!paths.empty() && browser.GetModel() != nullptr)
            browser.DeletePreset(browser.GetModel()->GetPresetKeyFromPath(paths.front()), paths.front());
        browser.UpdatePresetList(true, true);
        return true;
    });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

} // namespace Vellmar::DuveZezorizIdo
