#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;
class IPresetManager;
class PresetBrowserController;
class SmartSearchBarPresetBrowser;
class SmartFilledController;

// The filter categories of the search drop-down, in row order.
enum class SearchResultCategory : int
{
    Instrument,
    Type,
    Subtype,
    Style,
    Bank,
    Designer,
    Artist,
};
inline constexpr size_t kSearchResultCategoryCount = 7;
// "Instrument", "Type", ...; throws std::runtime_error "Invalid filter type
// conversion." outside the table.
std::string GetSearchResultCategoryName(SearchResultCategory category);

// One match of the search: a chip whose text is the value. A press asks the
// owner search bar to apply it. Message thread.
class SearchResultComponent : public SmartComponent
{
public:
    SearchResultComponent(SearchResultCategory category, const std::string& value,
                          PresetBrowserController& controller, SmartSearchBarPresetBrowser* owner);

    SearchResultCategory GetCategory() const { return category; }
    const std::string& GetValue() const { return value; }
    int GetIndex() const { return index; }
    void SetIndex(int newIndex) { index = newIndex; }
    // Toggles the value in the browser's filter of the category, with
    // notification. Throws std::runtime_error "Filter callback not found" for
    // a category without filter.
    void Toggle();

    void mouseDown(const juce::MouseEvent& e) override;
    // For assistive technology a chip is a button.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    SearchResultCategory category;
    std::string value;
    PresetBrowserController& controller;
    SmartSearchBarPresetBrowser* owner; // not owned, may be null
    int index = 0;
};

// The drop-down of the preset search ("search-result-dialog"): per category a
// zone (shown only when it has chips) holding a result row of chips for the
// type, subtype, style and bank names that contain the typed text.
// Message thread.
class SearchResultDialog : public SmartComponent
{
public:
    static constexpr int kChipGap = 10;
    static constexpr int kChipBaseWidth = 30;
    static constexpr int kWidthPerCharacter = 16;
    static constexpr int kChipHeight = 45;
    static constexpr float kChipFontHeight = 28.0f;
    // The flex "align-self" of a chip: centred across its row.
    static constexpr int kChipAlignCentre = static_cast<int>(juce::FlexItem::AlignSelf::center);
    // The flex attributes of a chip chipWidth wide (at scale 1): centred,
    // "flex-margin-right" kChipGap, "max-height" kChipHeight and
    // "min-width" chipWidth.
    static FlexItemAttributes ChipFlexItem(int chipWidth);

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without one.
    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);
    SearchResultDialog(const std::string& name, IPresetManager* presetManager);
    ~SearchResultDialog() override;

    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Finds the zones and result rows; throws std::runtime_error when one is missing.
    void UpdateAfterChildrenLoading() override;

    // Rebuilds every chip for the text and shows the dialog at (x, y) with
    // that width (or the "search-result-width"), or hides it without match.
    void ShowResults(const std::string& text, int x, int y, int width);
    // Hides the dialog; a highlighted chip takes the dialog's text colour and
    // stays the highlight.
    void Hide();
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void UpdateHighlights();

    bool IsDialogVisible() const { return visibleFlag; }
    const std::vector<SearchResultComponent*>& GetResults() const { return results; }
    int GetHighlightIndex() const { return highlightIndex; }
    bool IsHighlightSet() const { return highlightSet; }
    void SetHighlight(int index, bool set);
    int GetRowsShown() const { return rowsShown; }
    SmartComponent* GetZone(SearchResultCategory category) const { return zones[static_cast<size_t>(category)]; }
    SmartComponent* GetResultRow(SearchResultCategory category) const
    {
        return resultRows[static_cast<size_t>(category)];
    }
    void SetOwner(SmartSearchBarPresetBrowser* searchBar) { owner = searchBar; }
    SmartSearchBarPresetBrowser* GetOwner() const { return owner; }
    uint32_t GetItemTextColour() const { return itemTextColour; }
    uint32_t GetActiveItemTextColour() const { return activeItemTextColour; }

    bool keyPressed(const juce::KeyPress& key) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    // Hides the dialog (Hide) before the re-layout, also when already hidden.
    void UpdateChildrenBounds() override;
    // A hide request (the "CloseComponent" slot) goes through Hide, so the
    // visible flag the search bar reads is cleared too.
    void Close() override;

private:
    void ClearResults();
    // Adds the chip to its category's row when it fits after the row's last
    // chip (else it is dropped); placed is its index.
    void PlaceChip(std::unique_ptr<SearchResultComponent> chip, int placed);
    // The row of a chip's category; -1 outside the table.
    int RowOf(const SearchResultComponent& chip) const;
    void FocusHighlighted();
    void GiveFocusToOwner();
    bool IsActiveFilter(const SearchResultComponent& chip) const;

    PresetBrowserController* controller = nullptr; // not owned
    SmartSearchBarPresetBrowser* owner = nullptr;  // not owned
    std::array<SmartComponent*, kSearchResultCategoryCount> zones{};
    std::array<SmartComponent*, kSearchResultCategoryCount> resultRows{};
    std::vector<SearchResultComponent*> results; // owned by their rows
    int highlightIndex = -1;
    bool highlightSet = false;
    bool visibleFlag = false;
    int rowsShown = 0;
    uint32_t itemBackgroundColour = 0;
    uint32_t itemTextColour = 0;
    uint32_t activeItemTextColour = 0;
    int resultWidth = 0; // 0: the search bar's width
};

} // namespace Vellmar::DuveZezorizIdo
