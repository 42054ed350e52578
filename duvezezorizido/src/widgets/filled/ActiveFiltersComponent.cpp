/*
 * Shows the preset browser's active filters as a row of chips and turns clicks and keys on the row
 * into actions on the filter list and the search bar. OnElementUpdated styles each item, a click
 * removes the matching filter from the attached ActiveFilterList, and keys that run off the row go
 * through LeaveToSearchBar. The list pointer is not owned and may be null, in which case removal,
 * focus highlighting and the move to the search bar do nothing.
 */
#include "duvezezorizido/src/widgets/filled/ActiveFiltersComponent.h"

#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"
#include "duvezezorizido/src/widgets/filled/EditableButton.h"

namespace Vellmar::DuveZezorizIdo {

ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name, const FilledComponentAttributes& attributes)
    : SimpleFilledComponent(name, attributes)
{
    SetNavigationHint(kActiveFilterSuffix);
}

ActiveFiltersComponent::~ActiveFiltersComponent()
{
    // The list may outlive the row, so it has to drop its pointer to this view before the view is
    // gone.
    if (activeFilterList != nullptr)
        activeFilterList->ForgetView(this);
}

bool ActiveFiltersComponent::IsLastElementEntry(int index) const
{
    // With three chips and the extra entry the count is 4 and index 3 matches. The test for a
    // negative index matters on an empty row, where count - 1 is -1 and would match an unknown
    // item's -1.
    return GetAttributes().lastElement && index >= 0 && index == GetElementCount() - 1;
}

void ActiveFiltersComponent::LeaveToSearchBar(bool startEditing)
{
    PresetBrowserController* browser = activeFilterList != nullptr ? activeFilterList->GetController() : nullptr;
    if (browser == nullptr)
        return;
    // The popup closes even when there turns out to be no search bar to move to.
    browser->CloseFilterPopup();
    SmartSearchBarPresetBrowser* searchBar =
        browser->presetBrowserView != nullptr ? browser->presetBrowserView->GetSearchBar() : nullptr;
    if (searchBar == nullptr || !searchBar->isVisible() || !searchBar->isShowing())
        return;
    if (startEditing)
        searchBar->SetEditorVisible(true);
    else
        searchBar->grabKeyboardFocus();
}

void ActiveFiltersComponent::OnElementUpdated(EditableButton& item, const std::string&, bool, bool)
{
    const FilledComponentAttributes& a = GetAttributes();
    item.SetSelected(false);
    // The colours are set before AddDeleteCross runs at the end, because the cross copies the
    // item's hover and on colours when it is created.
    item.textHoverColourOn = a.textColorActive;
    item.textHoverColour = a.textColorActive;
    if (IsLastElementEntry(IndexOfItem(&item))) {
        item.toggle = false;
        const uint32_t own = GetTextDrawable().GetTextColour();
        // Without a text colour of its own the row uses opaque black here. On and off get the same
        // colour, so the entry's state does not alter its look.
        const uint32_t colour = own != FilledComponentAttributes::kFilledUnsetColour ? own : 0xFF000000u;
        item.textColourOn = colour;
        item.textColourOff = colour;
        item.GetTextDrawable().SetTextColour(colour);
        // A count of 1 means that this entry stands alone, with no chip beside it.
        if (GetElementCount() == 1)
            item.setVisible(false);
        return;
    }
    item.toggle = true;
    // An unset title colour falls back to the list's text colour.
    const uint32_t caption = a.titleTextColor != FilledComponentAttributes::kFilledUnsetColour
                                 ? a.titleTextColor
                                 : GetTextDrawable().GetTextColour();
    item.textColourOn = caption;
    item.textColourOff = caption;
    item.GetTextDrawable().SetTextColour(caption);
    // Updates can repeat for the same item; AddDeleteCross returns early when a cross exists, so a
    // chip gets just one.
    if (a.cross)
        item.AddDeleteCross(kCrossGlyph);
}

void ActiveFiltersComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const int index = IndexOfItem(component);
    if (IsLastElementEntry(index)) {
        if (auto* signal = GetSignalAs<void()>("LastAdditionalElementClicked"))
            (*signal)();
    }
    auto* item = dynamic_cast<EditableButton*>(component);
    if (item == nullptr || activeFilterList == nullptr || index < 0)
        return;
    // The chip's position among the chips is its filter's position in the list;
    // the last-element entry has none and removes nothing.
    if (static_cast<size_t>(index) < activeFilterList->GetFilters().size()
        && activeFilterList->GetFilters()[static_cast<size_t>(index)].value == item->GetItem())
        activeFilterList->Remove(static_cast<size_t>(index), true);
}

void ActiveFiltersComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    SimpleFilledComponent::onSmartComponentFocusGained(component);
    if (activeFilterList == nullptr || component == nullptr)
        return;
    component->highlighted = true;
    component->repaint();
}

void ActiveFiltersComponent::onSmartComponentFocusLost(SmartComponent* component)
{
    SimpleFilledComponent::onSmartComponentFocusLost(component);
    if (activeFilterList == nullptr || component == nullptr)
        return;
    component->highlighted = false;
    component->repaint();
}

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // An arrow with Shift, Ctrl or Alt goes to the base class even at the row's ends, whereas Tab
    // leaves with or without modifiers.
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    const int focus = GetFocusIndex();
    const bool rightAtEnd = plain && code == juce::KeyPress::rightKey && focus == GetElementCount() - 1;
    const bool leftAtStart = plain && code == juce::KeyPress::leftKey && focus == 0;
    const bool tab = code == juce::KeyPress::tabKey;
    if (rightAtEnd || leftAtStart || tab) {
        LeaveToSearchBar(!tab);
        // The key counts as used even if LeaveToSearchBar found nowhere to go.
        return true;
    }
    return SimpleFilledComponent::keyPressed(key);
}

} // namespace Vellmar::DuveZezorizIdo
