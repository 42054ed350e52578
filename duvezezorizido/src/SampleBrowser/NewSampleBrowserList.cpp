/*
 * Keeps the rows of a sample browser list, their common style and the selection. SetFolder drops
 * the old rows, has FillItems make new ones and lays them out. The style comes from XML
 * attributes, then from the list's own drawables once its children are loaded, and lengths are
 * read again at each change of bounds. Clicks and relative steps both lead to ChooseItem, while
 * SelectItemByName does the colouring. InitAfterAllGUILoaded has to find the popup before a
 * deletion request has any effect.
 */
#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserList.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

// Gives paths one kind of separator so that they can be compared: "a\b.wav" becomes "a/b.wav".
std::string GenericPathText(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

NewSampleBrowserList::NewSampleBrowserList(const std::string& title, DeclarativeUI::SShared& sharedContext)
    : SmartComponent(title), ISmartComponentListener(title), shared(sharedContext)
{
    // Makes a slot that parses a colour text into one field of the style. It does not repaint
    // rows; the colour shows when the selection is next applied.
    const auto colourSlot = [this](uint32_t ItemStyle::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            itemStyle.*field = AColour::ParseColour(shared, text).getARGB();
        });
    };
    RegisterSlot("SetTextColorSelected", colourSlot(&ItemStyle::selectedTextColour));
    RegisterSlot("SetBorderColorSelected", colourSlot(&ItemStyle::selectedBorderColour));
    RegisterSlot("SetBgColorSelected", colourSlot(&ItemStyle::selectedBackgroundColour));
}

NewSampleBrowserList::~NewSampleBrowserList()
{
    for (const auto& row : rows)
        removeChildComponent(row.get());
    rows.clear();
}

void NewSampleBrowserList::ReadListAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& context)
{
    const xml_tools::Node* style = context.GetStyleNode(node);
    // An attribute that is absent leaves the field as it was, so the values already in the style
    // serve as defaults.
    const auto colour = [&](const char* name, uint32_t& field) {
        if (const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style))
            field = AColour::ReadColourAttribute(attribute, context).getARGB();
    };
    const auto number = [&](const char* name, float& field) {
        field = XMLUtils::GetAttributeWithMax<float>(name, node, style, field, context.numericConstants, FLT_MAX);
    };
    const auto text = [&](const char* name, std::string& field) {
        // The value is taken with its length and does not depend on a terminator.
        if (const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style))
            field = context.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
    };
    colour("text-color-selected", itemStyle.selectedTextColour);
    colour("border-color-selected", itemStyle.selectedBorderColour);
    colour("bg-color-selected", itemStyle.selectedBackgroundColour);
    number("item-height", itemStyle.itemHeight);
    number("item-padding-x", itemStyle.paddingX);
    number("item-padding-y", itemStyle.paddingY);
    itemStyle.displayIcons =
        GetNodeAttributeAsBool("display-icon", node, style, itemStyle.displayIcons, context.numericConstants);
    // Reset first, so that without the attribute the size is 14 and not the result of an earlier
    // read.
    itemStyle.fontSize = 14.0f;
    number("fontsize", itemStyle.fontSize);
    text("sample-icon", itemStyle.sampleIcon);
    text("folder-icon", itemStyle.folderIcon);
}

// ---- Selection

void NewSampleBrowserList::SelectItemByName(const std::string& name, bool)
{
    if (name.empty()) {
        ClearSelection();
        return;
    }
    // Cleared before the search: a name that no row carries leaves nothing selected, with index
    // -1.
    selectedName.clear();
    selectedIndex = -1;
    const std::string wanted = GenericPathText(name);
    // Runs through all rows even after a match, since the others have to return to their normal
    // colours. If several rows match, the last one gives the index.
    for (size_t i = 0; i < rows.size(); ++i) {
        NewSampleBrowserItem& row = *rows[i];
        if (GenericPathText(row.GetItemName()) == wanted) {
            // Keeps the row's own spelling, because the click handler compares it with the row's
            // name exactly.
            selectedName = row.GetItemName();
            selectedIndex = static_cast<int64_t>(i);
            // The selected background doubles as the hover colour, so hovering does not change a
            // selected row.
            row.SetItemColours(itemStyle.selectedTextColour, itemStyle.selectedBorderColour,
                               itemStyle.selectedBackgroundColour, itemStyle.selectedBackgroundColour);
        } else {
            row.SetItemColours(itemStyle.textColour, itemStyle.borderColour, itemStyle.backgroundColour,
                               itemStyle.overColour);
        }
        row.repaint();
    }
}

int64_t NewSampleBrowserList::GetSelectedIndex(bool) const { return selectedIndex; }

// Stores the number only; colours and selected name stay as they are.
void NewSampleBrowserList::SetSelectedIndex(int64_t index, bool) { selectedIndex = index; }

void NewSampleBrowserList::ClearSelection()
{
    // Only the selected row differs in colour, so it alone is reset. The check also covers the
    // index -1.
    if (IsValidIndex(selectedIndex))
        rows[static_cast<size_t>(selectedIndex)]->SetItemColours(itemStyle.textColour, itemStyle.borderColour,
                                                                 itemStyle.backgroundColour, itemStyle.overColour);
    selectedIndex = -1;
    selectedName.clear();
    repaint();
}

void NewSampleBrowserList::SelectRelative(int64_t delta, bool flag, bool which)
{
    const auto count = static_cast<int64_t>(rows.size());
    const int64_t current = GetSelectedIndex(which);
    int64_t target = 0;
    if (current == -1) {
        // With nothing selected, a step of 1 goes to the first row and a step of 3 to the third,
        // index 2; steps backwards also start at the first row.
        target = delta > 0 ? delta - 1 : 0;
    } else {
        // Guards the remainder below against a division by zero.
        if (count == 0)
            return;
        // Wraps at both ends. The second remainder is needed because C++ keeps the sign: with 5
        // rows, -1 from row 0 gives (-1 + 5) % 5 = 4.
        target = ((current + delta) % count + count) % count;
    }
    // Catches a first step beyond the last row, and an empty list.
    if (!IsValidIndex(target))
        return;
    ChooseItem(*rows[static_cast<size_t>(target)], flag);
    SetSelectedIndex(target, flag);
}

// ---- Rows

void NewSampleBrowserList::SetFolder(const std::string& path, bool force, bool factory, bool extra)
{
    // The same folder is read again only when forced, for instance after its content changed.
    if (path == folder && !force)
        return;
    folder = path;
    for (const auto& row : rows) {
        // Announced while the row is still alive and still a child.
        ItemAboutToBeDeleted(*row);
        removeChildComponent(row.get());
    }
    rows.clear();

    std::error_code error;
    // The path is UTF-8. A folder that is missing or cannot be queried leaves the list without
    // rows, and no layout is run.
    if (!std::filesystem::exists(std::filesystem::u8path(path), error))
        return;
    FillItems(factory, extra);
    Relayout();
}

void NewSampleBrowserList::Relayout()
{
    // Setting the new height can bring control back into UpdateChildrenBounds, which would lay the
    // rows out a second time; the flag makes it return early.
    layoutInProgress = true;
    const int height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    layoutInProgress = false;
}

NewSampleBrowserItem& NewSampleBrowserList::InsertItem(std::unique_ptr<NewSampleBrowserItem> row, size_t index)
{
    // Taken before the pointer is moved into the vector. The row itself does not move, so the
    // reference stays good.
    NewSampleBrowserItem& added = *row;
    // An index past the end appends: 9 in a list of 3 rows becomes 3.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows.size())), std::move(row));
    added.setVisible(true);
    addAndMakeVisible(added);
    SmartComponent::AddListener(&added, this);
    return added;
}

void NewSampleBrowserList::EraseItem(size_t index)
{
    // The index has to be below the number of rows; it is not checked here.
    NewSampleBrowserItem* row = rows[index].get();
    removeChildComponent(row);
    // Has to come before the erase, which destroys the row.
    SmartComponent::RemoveListener(row, this);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void NewSampleBrowserList::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<NewSampleBrowserItem*>(component);
    // A click on the row already selected does not choose it again.
    if (row != nullptr && row->GetItemName() != selectedName)
        ChooseItem(*row, false);
}

void NewSampleBrowserList::RequestItemDeletion(NewSampleBrowserItem& row)
{
    if (messagePopup == nullptr)
        return;
    // Copied, and captured by value below, because the row may be gone by the time the user
    // answers.
    const std::string name = row.GetItemName();
    messagePopup->Reset(1);
    messagePopup->SetMessage(GetDeleteConfirmationText(name));
    messagePopup->SetButton(0, "Ok", true, [this, name] {
        DeleteItem(name);
        return true;
    });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

// ---- Focus

void NewSampleBrowserList::TakeKeyboardFocus()
{
    // Without this return, a second call would save the true set below as the earlier state, and
    // focusLost could not restore it.
    if (hasKeyboardFocus(false))
        return;
    wantsFocusBefore = getWantsKeyboardFocus();
    // JUCE gives the focus only to a component that wants it, so this comes before the grab.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void NewSampleBrowserList::focusLost(FocusChangeType cause)
{
    setWantsKeyboardFocus(wantsFocusBefore);
    SmartComponent::focusLost(cause);
}

// ---- Build and layout

float NewSampleBrowserList::EnabledBorderThickness() const
{
    // A disabled border counts as 0, which ApplyStyle takes as leaving the row's border alone.
    if (!GetBorderEnabled())
        return 0.0f;
    const float thickness = GetBorder().GetThickness();
    // Very thin borders are raised to 0.1, so 0.05 becomes 0.1, while 0 stays 0.
    return thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
}

void NewSampleBrowserList::ReadDrawableStyle()
{
    // These values can change with the size of the list, so they are read again at each change of
    // bounds. Colours and justification are read once, after loading.
    itemStyle.font = GetTextDrawable().GetFont();
    itemStyle.textOffsetX = static_cast<int>(GetTextDrawable().GetScaledBounds().getX());
    itemStyle.borderThickness = EnabledBorderThickness();
    itemStyle.roundedCornerSize = GetRoundedCornersSize();
}

void NewSampleBrowserList::UpdateAfterChildrenLoading()
{
    itemStyle.justification = GetTextDrawable().GetJustification();
    itemStyle.textColour = GetTextDrawable().GetTextColour();
    // Without a hover colour of its own the list passes on kTransparentWhite, which gives its rows
    // none either.
    itemStyle.overColour =
        GetHoverSet().GetBackground().HasOwnColour() ? GetHoverSet().GetBackground().GetColour() : kTransparentWhite;
    itemStyle.borderColour = GetBorder().GetColour();
    itemStyle.backgroundColour = GetBackground().GetColour();
    ReadDrawableStyle();
}

void NewSampleBrowserList::InitAfterAllGUILoaded()
{
    const auto popup = shared.components.find("MessagePopup");
    messagePopup = popup != shared.components.end() ? dynamic_cast<MessagePopup*>(popup->second) : nullptr;
    if (messagePopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    SmartComponent* ancestor = findParentComponentOfClass<SmartComponent>();
    // The nearest SmartComponent above the list has to be the zoomable one itself; another
    // SmartComponent in between makes this throw.
    parentZoomable = dynamic_cast<ZoomableComponent*>(ancestor);
    if (parentZoomable == nullptr)
        throw std::runtime_error("Parent of SampleBrowserList \"" + GetComponentName() +
                                 "\" should be a zoomablecomponent");
}

void NewSampleBrowserList::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    if (layoutInProgress)
        return;
    // Style and scale have to be current before the rows are laid out with them.
    ReadDrawableStyle();
    itemStyle.guiScale = GetScale();
    LayoutItems();
}

void NewSampleBrowserList::NotifyShowingChanged(bool showing)
{
    if (parentZoomable != nullptr && IsValidIndex(selectedIndex)) {
        // A valid index means there is at least one row, so front() exists. With rows 30 high and
        // index 4, the call passes 120 and 90.
        const int h = rows.front()->getHeight();
        parentZoomable->AutoScroll(0, h * static_cast<int>(selectedIndex), 3 * h, INT_MAX);
    }
    SmartComponent::NotifyShowingChanged(showing);
}

} // namespace Vellmar::DuveZezorizIdo
