#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/comboboxes/ComboboxView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

struct ParametersAttributes;

// A sub-menu of a combobox: the display positions of its entries.
struct ComboboxSubMenu
{
    std::string title;
    std::vector<int32_t> displayIndices;
    bool enabled = true;
};

// One row of a combobox menu drawn by the combobox ("uses-icon").
class ComboboxIconItem : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
};

// The selector of a discrete parameter ("combobox"): shows the current
// item's text and opens a menu of the items in a configurable order, with
// excluded, disabled and renamed items, sub-menus, a header and an optional
// on/off "additional-param" toggled from the same menu. A chosen row writes
// the main parameter only, inside one edit gesture. Disabled flags are kept
// by parameter item index. Message thread.
class Combobox : public ComboboxView, public IViewControlled
{
public:
    // Throws CException for a parameter without items or a malformed attribute.
    static std::unique_ptr<Combobox> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& paramIds);
    ~Combobox() override;

    void SetComboboxAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                               const ParametersAttributes& parameters);
    const AttributesDescription& DescribeAttributes() const override;

    // ---- Item model
    // Clear disabled flags, identity order, display value 0, refreshed.
    void ResetItems();
    void ResetDisplayOrder();
    // "2_0_4-6": throws CException for a malformed text.
    void SetDisplayOrder(const std::string& text);
    void SetDisplayOrder(const std::vector<int32_t>& order);
    void SetExcludedElements(const std::vector<std::string>& texts);
    void SetDisabledElements(const std::vector<std::string>& texts);
    void AddSubMenu(const std::string& title, const std::string& text);
    // Logs and skips the texts that are not item texts.
    void AddMainViewReplacementText(const std::map<std::string, std::string>& replacements);
    // By parameter item index; out-of-range indices are ignored.
    void SetItemDisabled(int32_t index, bool disabled);
    bool IsItemDisabled(int32_t index) const;

    // ---- View and writes
    void UpdateViewFromModel(int32_t paramId) override;
    virtual void UpdateTextValue();
    // Writes the display value's item to the main parameter.
    virtual void ApplyDisplayValue();
    // The parameter item index of the display value, or -1.
    int32_t GetParamIdxDisplayed() const;
    void SetParamIdx(int32_t index);
    void OpenDropDown();
    void SetNextItem();
    void SetPreviousItem();

    // ---- SmartComponent
    void mouseDown(const juce::MouseEvent& e) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    // "SwitchIdx", "ClickOnItem", "ClickOnItemString", then the view's.
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    int32_t ItemCount();
    int32_t GetMainParamId() const override { return mainParamId; }
    int32_t GetDisplayValue() const { return displayValue; }
    const std::vector<int32_t>& GetDisplayToParam() const { return displayToParam; }
    const std::vector<int32_t>& GetParamToDisplay() const { return paramToDisplay; }
    uint32_t GetDisplayEntryCount() const { return displayEntryCount; }
    uint64_t GetMainRowCount() const { return mainRowCount; }

    // Shows the menu and answers the chosen id (0: dismissed); tests put
    // their own in its place.
    std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)> runMenu;

    int32_t displayValue = 0;
    bool header = true;
    bool usesIcon = false;
    uint32_t activeRowBackground = 0x00FFFFFFu;
    int32_t itemHeight = -1;
    bool updateSelectedText = true;
    bool forceNotifyParam = false;
    bool alignPopupRight = false;
    bool hasAdditionalParam = false;
    std::string headerName;
    bool showPopup = true;
    float itemHeightRatio = 1.0f;
    std::unordered_map<int32_t, std::string> itemTexts;
    std::unordered_map<std::string, std::string> replacementTexts;
    std::vector<ComboboxSubMenu> subMenus;

protected:
    void PaintOverlay(juce::Graphics& g) override;

private:
    // The menu text of a parameter item.
    std::string RowText(int32_t paramIndex);
    // Tokens with their ranges expanded; throws CException.
    std::vector<std::string> ExpandTokens(const std::string& text, bool rejectNegative);
    // The combobox's own signal and slot names; false for any other.
    bool CreateOwnSignal(const std::string& name);
    bool CreateOwnSlot(const std::string& name);

    int32_t mainParamId = -1;
    int32_t additionalParamId = -1;
    std::vector<int32_t> paramToDisplay;
    std::vector<int32_t> displayToParam;
    uint32_t displayEntryCount = 0;
    uint64_t mainRowCount = 0;
    std::vector<bool> disabledFlags;

protected:
    std::unique_ptr<Signal<void(int)>> switchIdx;
    std::unique_ptr<Signal<void(int)>> clickOnItem;
    std::unique_ptr<Signal<void(const std::string&)>> clickOnItemString;
};

} // namespace Vellmar::DuveZezorizIdo
