/*
 * Connects two widgets to the build's undo system: a group of buttons that undo and redo, and a
 * list of the history's states. Both get the system from UndoSystemOfBuild and register as its
 * listeners, and a notification ends in Refresh, which reads the state again. A click or a
 * selected row calls Undo, Redo or GoTo and leaves the update of tooltips and rows to that
 * notification. The system is not owned and must outlive both widgets, whose destructors
 * unregister from it.
 */
#include "duvezezorizido/src/widgets/status/UndoSystemDisplay.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The casts are unchecked. They hold because the table with this reader is returned by
// UndoSystemDisplay::DescribeAttributes and applied in Create to a display.
UndoSystemDisplay& UndoDisplayOf(AttributesHolder& holder)
{
    return static_cast<UndoSystemDisplay&>(static_cast<SmartComponent&>(holder));
}

UndoSystemDisplayList& UndoListOf(AttributesHolder& holder)
{
    return static_cast<UndoSystemDisplayList&>(static_cast<SmartComponent&>(holder));
}

AttributesDescription BuildUndoDisplayDescription(const UndoSystemDisplay& any)
{
    AttributesDescription description = WidgetDescription(any, "undosystemdisplay");
    DeclareWidgetAttribute(
        description, "tooltip-max-length",
        WidgetAttributeEntry<UndoSystemDisplay>(
            kAttributeInt, AttributeValue(UndoSystemDisplay::kDefaultTooltipMaxLength),
            [](const UndoSystemDisplay& d) { return AttributeValue(d.GetTooltipMaxLength()); },
            [](UndoSystemDisplay& d, const AttributeValue& v) { d.SetTooltipMaxLength(static_cast<int>(v)); }),
        XmlForm::kInteger, AttributeValue(UndoSystemDisplay::kDefaultTooltipMaxLength),
        [](AttributesHolder& holder, XmlAttributeReader& read) {
            // The value goes through the setter, so a negative one becomes 0; INT_MAX adds no
            // limit beyond the int range.
            UndoDisplayOf(holder).SetTooltipMaxLength(XMLUtils::GetAttributeWithMax<int32_t>(
                "tooltip-max-length", read.node, read.style, UndoSystemDisplay::kDefaultTooltipMaxLength,
                read.shared.numericConstants, INT_MAX));
        });
    return description;
}

AttributesDescription BuildUndoListDescription(const UndoSystemDisplayList& any)
{
    AttributesDescription description = WidgetDescription(any, "undosystemdisplaylist");
    DeclareWidgetAttribute(
        description, "text-gradient",
        WidgetAttributeEntry<UndoSystemDisplayList>(
            kAttributeBool, AttributeValue(true),
            [](const UndoSystemDisplayList& l) { return AttributeValue(l.textGradient); },
            [](UndoSystemDisplayList& l, const AttributeValue& v) { l.textGradient = static_cast<bool>(v); }),
        XmlForm::kStrictBool, AttributeValue(true), [](AttributesHolder& holder, XmlAttributeReader& read) {
            UndoListOf(holder).textGradient = GetNodeAttributeAsBool("text-gradient", read.node, read.style, true);
        });
    return description;
}

} // namespace

// A null at any step, be it the parameter side, the preset manager or its undo system, gives null,
// which both widgets accept and treat as having no history.
IUndoSystem* UndoSystemOfBuild(const DeclarativeUI::SShared& shared)
{
    IPresetManager* presets =
        shared.parameterControllerGenerator ? shared.parameterControllerGenerator->GetPresetManager() : nullptr;
    return presets ? presets->GetUndoSystem() : nullptr;
}

// ---- The buttons

UndoSystemDisplay::UndoSystemDisplay(const std::string& name, IUndoSystem* undo)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), undoGetter(undo)
{
}

UndoSystemDisplay::~UndoSystemDisplay()
{
    // Listening starts in UpdateAfterChildrenLoading and not in the constructor, so registered
    // tells whether there is anything to remove.
    if (undoGetter != nullptr && registered)
        undoGetter->RemoveListener(this);
}

const AttributesDescription& UndoSystemDisplay::DescribeAttributes() const
{
    // Built once, from the first instance that asks, and shared by all later ones, so it must not
    // hold anything that belongs to a single widget.
    static const AttributesDescription description = BuildUndoDisplayDescription(*this);
    return description;
}

std::unique_ptr<UndoSystemDisplay> UndoSystemDisplay::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto display = std::make_unique<UndoSystemDisplay>(name, UndoSystemOfBuild(shared));
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    display->DescribeAttributes().ReadXml(*display, read, kWidgetOwnSteps);
    return display;
}

void UndoSystemDisplay::SetTooltipMaxLength(int length)
{
    // Room for the three dots comes out of the limit: 150 keeps 147 characters. The floor of 3
    // leaves some text at small limits, so 4 keeps 3 and not 1.
    tooltipMaxLength = std::max(length, 0);
    tooltipKeepLength = std::max(tooltipMaxLength - 3, 3);
}

std::string UndoSystemDisplay::ShortenTooltip(const std::string& text) const
{
    // Counted and cut in characters, never inside a UTF-8 sequence.
    const juce::String characters = juce::String::fromUTF8(text.c_str());
    // A text exactly as long as the limit is cut too: with 150, a text of 149 characters stays
    // whole and one of 150 becomes 147 plus the dots.
    if (characters.length() < tooltipMaxLength)
        return text;
    return characters.substring(0, tooltipKeepLength).toStdString() + ellipsis;
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    if (undoGetter != nullptr && !registered) {
        undoGetter->AddListener(this);
        registered = true;
    }
    undoButton = dynamic_cast<Button*>(FindChildByName("Undo", false));
    redoButton = dynamic_cast<Button*>(FindChildByName("Redo", false));
    historyButton = dynamic_cast<Button*>(FindChildByName("ShowHistory", false));
    for (Button* button : {undoButton, redoButton, historyButton})
        if (button != nullptr)
            SmartComponent::AddListener(button, this);
    Refresh();
}

void UndoSystemDisplay::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // A button that was not found is a null pointer too, so a null widget would match it in the
    // comparisons below.
    if (undoGetter == nullptr || widget == nullptr)
        return;
    if (widget == undoButton)
        undoGetter->Undo();
    else if (widget == redoButton)
        undoGetter->Redo();
    else
        return;
    // Reached for the undo and redo buttons only, so the cast holds; a click on ShowHistory has
    // already returned above.
    static_cast<Button*>(widget)->SetState(false);
}

void UndoSystemDisplay::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget != nullptr && (widget == undoButton || widget == redoButton || widget == historyButton))
        Refresh();
}

void UndoSystemDisplay::Refresh()
{
    if (undoGetter == nullptr)
        return;
    IUndoSystem& u = *undoGetter;
    if (undoButton != nullptr)
        undoButton->setEnabled(u.CanUndo());
    if (redoButton != nullptr)
        redoButton->setEnabled(u.CanRedo());
    const int32_t current = u.GetCurrentIndex();
    // The transaction at the current index is the one to undo and the next one is the one to redo:
    // at index 2, Undo names 2 and Redo names 3. Testing possible first avoids asking for a name
    // past the end of the history.
    const auto text = [&](const char* verb, bool possible, const Button* button, int32_t index) {
        if (!possible || (button != nullptr && button->tooltipParamNameOnly))
            return std::string(verb);
        return std::string(verb) + " \"" + u.GetTransactionName(index) + "\"";
    };
    if (undoButton != nullptr)
        undoButton->tooltip = ShortenTooltip(text("Undo", u.CanUndo(), undoButton, current));
    if (redoButton != nullptr)
        redoButton->tooltip = ShortenTooltip(text("Redo", u.CanRedo(), redoButton, current + 1));
}

// ---- The history list

UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, const ResultListAttribute& style,
                                             IUndoSystem* undo)
    : ResultList(name, style, this, ""), undoGetter(undo)
{
    extraRows = 0;
    marqueeEnabled = true;
    ResultListColumn column;
    column.relativeWidth = 1.0f;
    column.relativePadding = 0.005f;
    column.justification = 33;
    columns.push_back(column);
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    if (undoGetter != nullptr)
        undoGetter->RemoveListener(this);
}

const AttributesDescription& UndoSystemDisplayList::DescribeAttributes() const
{
    static const AttributesDescription description = BuildUndoListDescription(*this);
    return description;
}

std::unique_ptr<UndoSystemDisplayList> UndoSystemDisplayList::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const ResultListAttribute style = GetResultListAttribute(node, name, shared);
    auto list = std::make_unique<UndoSystemDisplayList>(name, style, UndoSystemOfBuild(shared));
    // Registration happens here and not in the constructor, so a list made by the constructor
    // alone does not follow the undo system.
    if (list->undoGetter != nullptr)
        list->undoGetter->AddListener(list.get());
    list->Refresh();
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    list->DescribeAttributes().ReadXml(*list, read, kWidgetOwnSteps);
    return list;
}

void UndoSystemDisplayList::Refresh()
{
    if (undoGetter == nullptr)
        return;
    IUndoSystem& u = *undoGetter;
    const int32_t current = u.GetCurrentIndex();
    const int32_t last = u.GetTransactionCount();
    rowsData.clear();
    // Runs up to and including last because row 0 is the initial state: three transactions give
    // four rows, and row i is state i.
    for (int32_t i = 0; i <= last; ++i)
        rowsData.push_back({u.GetTransactionName(i)});
    // Set directly and not through NotifySelectionChanged, which would call GoTo and send the
    // change back to the undo system.
    selection = {current};
    cursorRow = -1;
    suppressAutoScroll = true;
    UpdateChildrenBounds();
    suppressAutoScroll = false;
    repaint();
    listChanged();
    // With current at 5, row 3 goes to the top and the current row is third; up to 2 the view
    // starts at row 0.
    if (viewport != nullptr)
        viewport->setViewPosition(0, RowTop(current >= 3 ? current - 2 : 0));
}

void UndoSystemDisplayList::OnRowsChanged()
{
    // The old index may now belong to another row. Unlike Refresh, this neither reads the undo
    // system nor moves the viewport.
    hoverRow = -1;
    suppressAutoScroll = true;
    UpdateChildrenBounds();
    suppressAutoScroll = false;
    repaint();
    listChanged();
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<int>& rowsSelected)
{
    ResultList::NotifySelectionChanged(rowsSelected);
    // Several rows or none name no single state, so the history stays where it is. The row index
    // is passed on as it is because rows and states share their numbering.
    if (rowsSelected.size() == 1 && undoGetter != nullptr)
        undoGetter->GoTo(rowsSelected.front());
}

void UndoSystemDisplayList::AdjustRowColours(juce::Colour& primary, juce::Colour&, int row)
{
    if (!textGradient)
        return;
    const int n = GetRowCount();
    // The oldest state at 60 % of the brightness, the newest at 100 %; a
    // single row has no gradient and full brightness.
    if (n <= 1) {
        primary = primary.withBrightness(1.0f);
        return;
    }
    // With five rows the factors are 0.6, 0.7, 0.8, 0.9 and 1.0. The early return above keeps n -
    // 1 from being zero.
    const float factor = static_cast<float>(row) / static_cast<float>(n - 1) * 0.4f + 0.6f;
    primary = primary.withBrightness(std::min(primary.getBrightness() * factor, 1.0f));
}

} // namespace Vellmar::DuveZezorizIdo
