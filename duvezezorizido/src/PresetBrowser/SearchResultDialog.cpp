/*
 * Shows the filter names that match a search text as chips, one row per category, and moves a
 * highlight among them with the arrow keys. ShowResults asks the controller for names, PlaceChip
 * adds those that fit to their row, and the zones left empty are hidden. The chips are also kept
 * in one list, grouped by category from top to bottom; the highlight is an index into it, and the
 * arrow key methods rely on that grouping. The rows and zones are children found by name, so
 * UpdateAfterChildrenLoading has to run before results can be shown.
 */
#include "duvezezorizido/src/PresetBrowser/SearchResultDialog.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kSearchResultDialogSource = "duvezezorizido/src/PresetBrowser/SearchResultDialog";

// What the dialog needs to know of one category. Categories with a null table and a limit of 0 are
// not searched by ShowResults, but their zone and row must still exist.
struct SearchResultCategoryRow
{
    const char* displayName;
    const char* word;    // of "Filter by"
    const char* table;   // searched table, or null
    const char* column;  // Preset_Id column
    int32_t limit;
    // Child that is shown or hidden as a whole; the result child named next holds the chips.
    const char* zone;
    const char* result;
};

// The order must follow the values of SearchResultCategory, because the category is used directly
// as the index here and in the dialog's rows and zones.
constexpr SearchResultCategoryRow kSearchResultCategories[kSearchResultCategoryCount] = {
    {"Instrument", "instrument", nullptr, "instrument_id", 0, "Instrument Filter Zone", "Instrument Filter Result"},
    {"Type", "type", "Types_V2", "type_v2", 3, "Type Filter Zone", "Type Filter Result"},
    {"Subtype", "sub-type", "Subtypes_V2", "subtype_v2", 2, "Subtype Filter Zone", "Subtype Filter Result"},
    {"Style", "style", "Characteristics", "characteristic_key", 3, "Style Filter Zone", "Style Filter Result"},
    {"Bank", "bank", "Packs", "pack", 2, "Banks Filter Zone", "Banks Filter Result"},
    {"Designer", "designer", nullptr, "sound_designer", 0, "Designer Filter Zone", "Designer Filter Result"},
    {"Artist", "artist", nullptr, "artist", 0, "Artist Filter Zone", "Artist Filter Result"},
};

// A negative value becomes a very large size_t, so the single comparison rejects values on both
// sides of the range.
const SearchResultCategoryRow* SearchResultRowOf(SearchResultCategory category)
{
    const auto index = static_cast<size_t>(category);
    return index < kSearchResultCategoryCount ? &kSearchResultCategories[index] : nullptr;
}

SmartFilledController* SearchResultFilterOf(PresetBrowserController& controller, SearchResultCategory category)
{
    switch (category) {
    case SearchResultCategory::Instrument: return &controller.GetInstrumentsController();
    case SearchResultCategory::Type: return &controller.GetTypesController();
    case SearchResultCategory::Subtype: return &controller.GetSubtypesController();
    case SearchResultCategory::Style: return &controller.GetStylesController();
    case SearchResultCategory::Bank: return &controller.GetBanksController();
    case SearchResultCategory::Designer: return &controller.GetDesignersController();
    case SearchResultCategory::Artist: return &controller.GetArtistsController();
    }
    return nullptr;
}

// The key of the variation of this product's instrument that the browser's
// instruments filter selects alone; 0 when it selects none, several, the
// multi presets or a name that is not such a variation.
int32_t SearchResultSelectedVariation(PresetBrowserController& controller)
{
    const std::set<std::string>& selection = controller.GetInstrumentsController().GetSelection();
    PresetBrowserModel* model = controller.GetModel();
    // The size is tested first because begin() of an empty set must not be dereferenced.
    if (selection.size() != 1 || *selection.begin() == FilterVariationsController::kMultiItem || model == nullptr)
        return 0;
    // The selected name is bound twice, since it may match either the variation's display name or
    // its plain name.
    return model->GetDatabase().ExecuteInt(
        "SELECT key_id FROM Variations WHERE instrument_id = ? AND (display_name = ? OR name = ?)",
        {static_cast<int64_t>(kOwnInstrumentId), *selection.begin(), *selection.begin()});
}

// Throws instead of returning null, so a dialog that has been constructed has a controller to
// refer to.
PresetBrowserController& SearchResultRequireController(IPresetManager* presetManager)
{
    PresetBrowserController* controller = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

// Shift, Ctrl or Alt rules out a match, so Shift+Tab is not taken for Tab and Ctrl+Right does not
// move the highlight.
bool SearchResultPlainKey(const juce::KeyPress& key, int code)
{
    return key.getKeyCode() == code && !key.getModifiers().isShiftDown() && !key.getModifiers().isCtrlDown() &&
           !key.getModifiers().isAltDown();
}

} // namespace

// Also guards the chip's constructor, which calls it first: an invalid category throws before the
// chip is built.
std::string GetSearchResultCategoryName(SearchResultCategory category)
{
    const SearchResultCategoryRow* row = SearchResultRowOf(category);
    if (row == nullptr)
        throw std::runtime_error("Invalid filter type conversion.");
    return row->displayName;
}

// The component's name joins category and value, for example "Type Bass Filter Result".
SearchResultComponent::SearchResultComponent(SearchResultCategory resultCategory, const std::string& resultValue,
                                             PresetBrowserController& browserController,
                                             SmartSearchBarPresetBrowser* searchBar)
    : SmartComponent(GetSearchResultCategoryName(resultCategory) + " " + resultValue + " Filter Result"),
      category(resultCategory), value(resultValue), controller(browserController), owner(searchBar)
{
    SetText(value);
    GetTextDrawable().SetJustification(juce::Justification::centred);
    // Needed for FocusHighlighted, which moves the keyboard focus onto the chip.
    setWantsKeyboardFocus(true);
}

// The category chooses the filter controller and the chip's text is the item toggled in it, so the
// text must be the exact name the filter uses.
void SearchResultComponent::Toggle()
{
    SmartFilledController* filter = SearchResultFilterOf(controller, category);
    if (filter == nullptr)
        throw std::runtime_error("Filter callback not found");
    filter->ToggleItem(value, true, true);
}

void SearchResultComponent::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
    // The index is the chip's place in the dialog's result list, as given by PlaceChip.
    if (owner != nullptr)
        owner->SelectResult(index);
}

std::unique_ptr<juce::AccessibilityHandler> SearchResultComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this, juce::AccessibilityRole::button);
}

std::unique_ptr<SmartComponent> SearchResultDialog::Create(UIBuilder& builder,
                                                           const xml_tools::Node*, const std::string& name, bool&)
{
    return std::make_unique<SearchResultDialog>(name, builder.GetPresetManager());
}

// Throws when there is no preset manager or it has no browser controller yet, so the controller
// must exist before the interface is built.
SearchResultDialog::SearchResultDialog(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), controller(&SearchResultRequireController(presetManager))
{
    setWantsKeyboardFocus(true);
}

SearchResultDialog::~SearchResultDialog() = default;

void SearchResultDialog::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                       DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    // Writes the colour only when the attribute is present, so a missing one leaves the current
    // value.
    auto colour = [&](std::string_view attribute, uint32_t& out) {
        if (const xml_tools::Attribute* found = GetNodeAttribute(attribute, node, styleNode))
            out = AColour::ReadColourAttribute(found, shared).getARGB();
    };
    colour("item-bg-color", itemBackgroundColour);
    colour("item-text-color", itemTextColour);
    colour("item-text-color-active", activeItemTextColour);
    if (const xml_tools::Attribute* width = GetNodeAttribute("search-result-width", node, styleNode)) {
        // The width may be an arithmetic expression using the shared numeric constants, not just a
        // number.
        const double value =
            ArithmeticExpression::Evaluate(std::string(width->value(), width->value_size()), shared.numericConstants);
        // Checked before the cast, because converting a double outside the range of int is
        // undefined behaviour.
        if (!FitsInt(value))
            THROW_CEXCEPTION_AT(GetComponentName() + ": search-result-width is not finite or out of the integer range.",
                                kSearchResultDialogSource, __LINE__);
        // Drops the fraction, so 320.7 becomes 320. A result of zero or less makes ShowResults
        // keep the width its caller passes.
        resultWidth = static_cast<int>(std::trunc(value));
    }
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (size_t i = 0; i < kSearchResultCategoryCount; ++i) {
        resultRows[i] = FindChildByName(kSearchResultCategories[i].result, true);
        zones[i] = FindChildByName(kSearchResultCategories[i].zone, true);
    }
    // All seven rows and zones are required here, so the other methods can use them without null
    // checks once loading has succeeded.
    for (SmartComponent* row : resultRows)
        if (row == nullptr)
            throw std::runtime_error("SearchResultDialog not all mandatory Results component have been found.");
    for (SmartComponent* zone : zones)
        if (zone == nullptr)
            throw std::runtime_error("SearchResultDialog not all mandatory Zones component have been found.");
    // The top byte is the alpha, so the rows become fully transparent.
    for (SmartComponent* row : resultRows)
        row->SetBackgroundColour(0x00FFFFFF);
    setAlwaysOnTop(true);
}

// The rows own the chips and the list holds plain pointers to them. The list is emptied right
// after the deletion so that no pointer outlives its chip, and the highlight is dropped because
// its index no longer refers to anything.
void SearchResultDialog::ClearResults()
{
    for (SearchResultComponent* chip : results)
        if (auto* row = dynamic_cast<SmartComponent*>(chip->getParentComponent()))
            row->RemoveAndDeleteSmartChild(chip);
    results.clear();
    highlightSet = false;
}

void SearchResultDialog::ShowResults(const std::string& text, int x, int y, int width)
{
    // Done before any early return, so chips of an earlier text never remain.
    ClearResults();
    if (zones[0] == nullptr)
        return;
    const float scale = GetScale();
    // The first zone's height stands for all rows when the dialog's height is worked out.
    const int rowHeight = zones[0]->getHeight();
    // A width from the XML replaces the caller's and is scaled: 200 at scale 1.5 gives 300.
    if (resultWidth > 0)
        width = SaturatedInt(static_cast<double>(scale) * resultWidth);

    const int32_t variation = SearchResultSelectedVariation(*controller);
    // Searched in the order of the rows on screen, which keeps the result list grouped by row.
    // MoveDown and MoveUp depend on it.
    for (const SearchResultCategory category : {SearchResultCategory::Type, SearchResultCategory::Subtype,
                                                SearchResultCategory::Style, SearchResultCategory::Bank}) {
        const SearchResultCategoryRow& row = *SearchResultRowOf(category);
        // The current list size is the index the chip will have. If PlaceChip drops the chip, the
        // size stays the same and the next one takes that index.
        for (const std::string& name : controller->SearchNames(row.table, row.column, text, row.limit, variation))
            PlaceChip(std::make_unique<SearchResultComponent>(category, name, *controller, owner),
                      static_cast<int>(results.size()));
    }

    rowsShown = 0;
    // Counts the chips actually placed. Zones without any are hidden, and the dialog's height
    // covers the filled ones alone: two filled rows of 30 give 60.
    for (size_t i = 0; i < kSearchResultCategoryCount; ++i) {
        bool filled = false;
        for (const SearchResultComponent* chip : results)
            filled = filled || static_cast<size_t>(chip->GetCategory()) == i;
        rowsShown += filled ? 1 : 0;
        zones[i]->setVisible(filled);
    }
    if (rowsShown == 0) {
        Hide();
        return;
    }
    setBounds(x, y, width, rowHeight * rowsShown);
    UpdateHighlights();
    // Shown last, after the bounds are set, because UpdateChildrenBounds hides the dialog and a
    // layout run after this point would undo it.
    setVisible(true);
    visibleFlag = true;
}

FlexItemAttributes SearchResultDialog::ChipFlexItem(int chipWidth)
{
    // A flex child's values when its XML gives none, then the chip's own.
    FlexItemAttributes item;
    item.marginLeft = 0;
    item.marginTop = 0;
    item.marginBottom = 0;
    item.alignSelf = kChipAlignCentre;
    // The same gap that PlaceChip counts when it tests whether a chip fits.
    item.marginRight = kChipGap;
    item.maxHeight = kChipHeight;
    item.minWidth = chipWidth;
    return item;
}

// Takes the chip over and passes it to its row. A chip that does not fit is destroyed on return
// and never enters the result list.
void SearchResultDialog::PlaceChip(std::unique_ptr<SearchResultComponent> chip, int placed)
{
    SmartComponent* row = resultRows[static_cast<size_t>(chip->GetCategory())];
    const float scale = GetScale();
    // Estimated from the length of the text, not measured with the font, and still at scale 1.
    const int chipWidth = kChipBaseWidth + kWidthPerCharacter * static_cast<int>(chip->GetValue().size());
    const SearchResultComponent* last = nullptr;
    for (const SearchResultComponent* placedChip : results)
        if (placedChip->GetCategory() == chip->GetCategory())
            last = placedChip;
    // The last chip's right edge is already scaled, while the new width and gap are not. With an
    // edge at 180, a scale of 1.5 and 80 for width and gap, 180 + 120 = 300 does not fit a row of
    // 300, as the sum must be smaller. A row's first chip skips the test, so a category with a
    // match shows at least one.
    if (last != nullptr && !(static_cast<float>(last->getRight()) + scale * static_cast<float>(chipWidth + kChipGap) <
                             static_cast<float>(row->getWidth())))
        return;
    // The row is a flex box: it places the chip after the last one, from
    // the chip's flex attributes and its size at scale 1.
    const SearchResultCategoryRow& category = *SearchResultRowOf(chip->GetCategory());
    chip->flexItem = ChipFlexItem(chipWidth);
    chip->setBounds(0, 0, chipWidth, kChipHeight);
    chip->setVisible(true);
    // Kept because the unique_ptr is empty once the row has taken the chip.
    SearchResultComponent* placedChip = chip.get();
    row->AddSmartChild(std::move(chip));
    row->addAndMakeVisible(placedChip);
    juce::Font font = placedChip->GetTextDrawable().GetFont();
    font.setHeight(scale * kChipFontHeight);
    placedChip->SetFont(font, true);
    // A hover colour of 0 is treated as not set and leaves the chip's own.
    if (const uint32_t hover = GetHoverSet().GetBackgroundColour(); hover != 0)
        placedChip->SetHoverColour(hover);
    placedChip->SetIndex(placed);
    // Reads, for example, "Filter by type : Bass. Press Enter to add this filter".
    placedChip->SetAccessibilityTexts(std::string("Filter by ") + category.word + " : " + placedChip->GetValue() +
                                          ". Press Enter to add this filter",
                                      {}, {}, false);
    results.push_back(placedChip);
    // Lays the row out at once, because the fit test for the next chip reads this one's right
    // edge.
    row->UpdateChildrenBounds();
}

void SearchResultDialog::Hide()
{
    // The index is checked against the list before use. The highlight itself is kept; callers that
    // want it gone clear it themselves.
    if (highlightSet && highlightIndex >= 0 && static_cast<size_t>(highlightIndex) < results.size())
        results[static_cast<size_t>(highlightIndex)]->SetTextColour(GetTextColour());
    setVisible(false);
    visibleFlag = false;
}

// Does not check the index. While the highlight is set it must lie within the results, since the
// move methods use it unchecked.
void SearchResultDialog::SetHighlight(int index, bool set)
{
    highlightIndex = index;
    highlightSet = set;
}

bool SearchResultDialog::IsActiveFilter(const SearchResultComponent& chip) const
{
    SmartFilledController* filter = SearchResultFilterOf(*controller, chip.GetCategory());
    return filter != nullptr && filter->IsSelected(chip.GetValue());
}

void SearchResultDialog::UpdateHighlights()
{
    for (size_t i = 0; i < results.size(); ++i) {
        SearchResultComponent& chip = *results[i];
        // The highlighted chip changes its background but keeps its text colour. The others get
        // both colours again, with active filters in their own text colour.
        if (highlightSet && static_cast<int>(i) == highlightIndex) {
            chip.SetBackgroundColour(GetHoverSet().GetBackgroundColour());
        } else {
            chip.SetBackgroundColour(itemBackgroundColour);
            chip.SetTextColour(IsActiveFilter(chip) ? activeItemTextColour : itemTextColour);
        }
        chip.repaint();
    }
}

int SearchResultDialog::RowOf(const SearchResultComponent& chip) const { return static_cast<int>(chip.GetCategory()); }

void SearchResultDialog::FocusHighlighted()
{
    // The chip must be on screen before it can take the keyboard focus. The colours are updated
    // below even when it cannot.
    if (highlightSet && highlightIndex >= 0 && static_cast<size_t>(highlightIndex) < results.size())
        if (results[static_cast<size_t>(highlightIndex)]->isShowing())
            results[static_cast<size_t>(highlightIndex)]->grabKeyboardFocus();
    UpdateHighlights();
}

void SearchResultDialog::GiveFocusToOwner()
{
    if (owner != nullptr && owner->isShowing())
        owner->grabKeyboardFocus();
}

void SearchResultDialog::MoveRight()
{
    if (!highlightSet || results.empty())
        return;
    const int last = static_cast<int>(results.size()) - 1;
    // Skips chips whose right edge lies beyond the dialog's width. The list runs on from row to
    // row, so the end of one row leads to the start of the next; if nothing further fits, the
    // highlight ends on the last chip.
    while (highlightIndex < last) {
        ++highlightIndex;
        if (results[static_cast<size_t>(highlightIndex)]->getRight() <= getWidth())
            break;
    }
    FocusHighlighted();
}

void SearchResultDialog::MoveLeft()
{
    if (!highlightSet || results.empty())
        return;
    // The mirror of MoveRight: it can cross into the row above and stops at the first chip at the
    // latest.
    while (highlightIndex > 0) {
        --highlightIndex;
        if (results[static_cast<size_t>(highlightIndex)]->getRight() <= getWidth())
            break;
    }
    FocusHighlighted();
}

void SearchResultDialog::MoveDown()
{
    if (results.empty())
        return;
    // The first Down only sets the highlight, on the first chip.
    if (!highlightSet) {
        SetHighlight(0, true);
    } else {
        const int row = RowOf(*results[static_cast<size_t>(highlightIndex)]);
        // Used when no later row exists. With types at 0 and 1 and banks at 2 and 3, Down goes
        // from 0 to 2, and from 2 to the last chip, 3.
        int next = static_cast<int>(results.size()) - 1;
        for (size_t i = static_cast<size_t>(highlightIndex) + 1; i < results.size(); ++i)
            if (RowOf(*results[i]) != row) {
                next = static_cast<int>(i);
                break;
            }
        highlightIndex = next;
    }
    FocusHighlighted();
}

void SearchResultDialog::MoveUp()
{
    if (!highlightSet || results.empty()) {
        GiveFocusToOwner();
        return;
    }
    const int row = RowOf(*results[static_cast<size_t>(highlightIndex)]);
    // Up from the top row leaves the results: the highlight is cleared and the owner gets the
    // focus back.
    if (row == RowOf(*results.front())) {
        highlightSet = false;
        UpdateHighlights();
        GiveFocusToOwner();
        return;
    }
    // The first chip of the previous non-empty row.
    int previousRow = -1;
    // Walks back through the list and keeps lowering the highlight while it is in the row above.
    // With types at 0 to 2 and banks at 3 and 4, Up from 4 passes 3, then sets 2, 1 and finally 0.
    for (int i = highlightIndex - 1; i >= 0; --i) {
        const int chipRow = RowOf(*results[static_cast<size_t>(i)]);
        if (previousRow == -1 && chipRow != row)
            previousRow = chipRow;
        if (previousRow != -1 && chipRow == previousRow)
            highlightIndex = i;
    }
    FocusHighlighted();
}

bool SearchResultDialog::keyPressed(const juce::KeyPress& key)
{
    if (!visibleFlag)
        return SmartComponent::keyPressed(key);
    // Plain Tab goes to the base class and not to the owner.
    if (SearchResultPlainKey(key, juce::KeyPress::tabKey))
        return SmartComponent::keyPressed(key);
    // Arrow keys count as handled even when the highlight cannot move. Other keys go to the owner
    // if there is one, so it still receives what is typed while a chip has the focus.
    if (SearchResultPlainKey(key, juce::KeyPress::rightKey))
        MoveRight();
    else if (SearchResultPlainKey(key, juce::KeyPress::leftKey))
        MoveLeft();
    else if (SearchResultPlainKey(key, juce::KeyPress::downKey))
        MoveDown();
    else if (SearchResultPlainKey(key, juce::KeyPress::upKey))
        MoveUp();
    else if (owner != nullptr)
        return owner->keyPressed(key);
    else
        return SmartComponent::keyPressed(key);
    return true;
}

void SearchResultDialog::focusOfChildComponentChanged(FocusChangeType cause)
{
    SmartComponent::focusOfChildComponentChanged(cause);
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus on the dialog or anything inside it keeps it open, so moving between chips does not
    // close it. Focus elsewhere, or nowhere, hides it.
    if (focused != this && (focused == nullptr || !isParentOf(focused))) {
        Hide();
        // Cleared after Hide, which needs the highlight to restore that chip's text colour.
        highlightSet = false;
        UpdateHighlights();
    }
}

void SearchResultDialog::UpdateChildrenBounds()
{
    // Chip widths and fit were worked out for the old layout, so the dialog stays hidden until
    // ShowResults runs again.
    Hide();
    SmartComponent::UpdateChildrenBounds();
}

void SearchResultDialog::Close()
{
    // Also resets the visible flag, so later key presses go straight to the base class.
    Hide();
    SmartComponent::Close();
}

} // namespace Vellmar::DuveZezorizIdo
