/*
 * Keeps a column of rows in step with one folder and tracks which row is selected. SetFolder drops
 * the old rows, has the subclass fill and lay out new ones, and resizes the list to the height
 * they need. Clicks and arrow keys both end in the subclass's SelectItem, while SelectByName and
 * ClearSelection do the recolouring. The item style is captured from the list's own drawables, so
 * it has to be read before rows are laid out with it. A removal passes from the row through the
 * popup to RemoveItem.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBrowserList.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

SampleBrowserList::SampleBrowserList(const std::string& name)
    : SmartComponent(name),
      ISmartComponentListener(name),
      isAdditionalElementClick(std::make_unique<DeclarativeUI::Signal<void(int)>>())
{
    RegisterSignal("IsAdditionalElementClick", isAdditionalElementClick.get());
}

// The rows are deleted here, while the list is still whole enough to unregister itself as their
// listener.
SampleBrowserList::~SampleBrowserList() { DeleteRows(); }

// A missing attribute leaves the colour already in the style unchanged.
void SampleBrowserList::ReadSelectionColours(const xml_tools::Node* node, DeclarativeUI::SShared& context)
{
    const xml_tools::Node* style = context.GetStyleNode(node);
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("text-color-selected", node, style))
        itemStyle.selectedTextColour = AColour::ReadColourAttribute(attribute, context).getARGB();
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("border-color-selected", node, style))
        itemStyle.selectedBorderColour = AColour::ReadColourAttribute(attribute, context).getARGB();
}

float SampleBrowserList::BorderThickness() const
{
    if (!GetBorderEnabled())
        return 0.0f;
    const float thickness = GetBorder().GetThickness();
    // A positive thickness below 0.1 is raised, so 0.04 gives 0.1, while 0 stays 0 and still means
    // no border to the rows.
    return thickness > 0.0f && thickness < 0.1f ? 0.1f : thickness;
}

// Reads just the values that follow size and scale, as UpdateChildrenBounds calls this on each
// layout. Colours and justification are taken once, in UpdateAfterChildrenLoading.
void SampleBrowserList::CaptureGeometryStyle()
{
    itemStyle.font = GetTextDrawable().GetFont();
    itemStyle.textOffsetX = static_cast<int>(GetTextDrawable().GetScaledBounds().getX());
    itemStyle.borderThickness = BorderThickness();
    itemStyle.roundedCornerSize = GetRoundedCornersSize();
}

void SampleBrowserList::UpdateAfterChildrenLoading()
{
    CaptureGeometryStyle();
    itemStyle.textColour = GetTextColour();
    itemStyle.justification = GetTextDrawable().GetJustification();
    // Without a background of its own the list passes on kNoColour, which makes ApplyStyle clear
    // the row's background.
    itemStyle.backgroundColour =
        GetBackground().HasOwnColour() ? GetBackgroundColour() : SampleBrowserItemStyle::kNoColour;
    itemStyle.borderColour = GetBorder().GetColour();
}

void SampleBrowserList::InitAfterAllGUILoaded()
{
    // Without shared the popup stays null, and RemoveRequested then does nothing.
    if (shared != nullptr)
        messagePopup = &shared->GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
    parentZoomable = nullptr;
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(parent)) {
            // The search stops at the nearest SmartComponent ancestor. Plain juce components in
            // between are skipped, but a zoomable one further up does not count.
            parentZoomable = dynamic_cast<ZoomableComponent*>(smart);
            break;
        }
    if (parentZoomable == nullptr)
        throw std::runtime_error("Parent of SampleBrowserList \"" + GetComponentName()
                                 + "\" should be a zoomablecomponent");
}

void SampleBrowserList::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // SetFolder sets this flag around its own layout passes, so the resize it makes does not start
    // another one from here.
    if (layoutInProgress)
        return;
    CaptureGeometryStyle();
    LayoutItems();
}

void SampleBrowserList::TakeKeyboardFocus()
{
    if (hasKeyboardFocus(false))
        return;
    savedWantsFocus = getWantsKeyboardFocus();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

// Only the sign of step counts; zero moves down.
void SampleBrowserList::SelectNeighbour(int step)
{
    if (rows.empty())
        return;
    const auto last = static_cast<int64_t>(rows.size()) - 1;
    int64_t index = 0;
    // With 5 rows last is 4: up from 0 gives 4, and down from 4 gives 0. An index left over from a
    // longer list is clamped, so up from 9 gives min(9, 5) - 1 = 4.
    if (step < 0)
        index = selectedIndex < 0 ? 0 : (selectedIndex == 0 ? last : std::min(selectedIndex, last + 1) - 1);
    else
        index = selectedIndex < 0 || selectedIndex >= last ? 0 : selectedIndex + 1;
    SelectItem(rows[static_cast<size_t>(index)]);
    // Set after SelectItem so that this index wins. SelectByName records the last of several equal
    // names, which could otherwise hold the stepping at one place.
    selectedIndex = index;
}

void SampleBrowserList::focusLost(FocusChangeType cause)
{
    SmartComponent::focusLost(cause);
    setWantsKeyboardFocus(savedWantsFocus);
}

SampleBrowserItem& SampleBrowserList::AddRow(std::unique_ptr<SampleBrowserItem> row)
{
    AddRowAt(rows.size(), std::move(row));
    return *rows.back();
}

void SampleBrowserList::AddRowAt(size_t index, std::unique_ptr<SampleBrowserItem> row)
{
    SampleBrowserItem* made = row.get();
    // The row must have its parent before it, its button and its logo attach to the parent's
    // render context. The raw pointer stays valid after the move, since ownership passes to the
    // smart child store.
    addAndMakeVisible(made);
    // The row's drawables scale with the GUI from here on.
    made->AttachToParentRenderContext();
    if (made->GetRemoveButton() != nullptr)
        made->GetRemoveButton()->AttachToParentRenderContext();
    if (made->GetLogo() != nullptr)
        made->GetLogo()->AttachToParentRenderContext();
    AddSmartChild(std::move(row));
    AddListener(made, this);
    // An index past the end appends: 9 with 3 rows inserts at 3. selectedIndex is not shifted.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows.size())), made);
}

void SampleBrowserList::DeleteRows()
{
    std::vector<SampleBrowserItem*> old;
    // rows is emptied first, so code that runs during the deletions finds no pointer to a row
    // being destroyed. The selected name and index are kept.
    old.swap(rows);
    for (SampleBrowserItem* row : old) {
        RemoveListener(row, this);
        removeChildComponent(row);
        RemoveAndDeleteSmartChild(row);
    }
}

void SampleBrowserList::SetFolder(const std::string& path, bool force, bool flagA, bool flagB)
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(path), error))
        return;
    if (path == folder && !force)
        return;
    // Stored before the rows are made, because FillItems works from the current folder.
    folder = path;
    DeleteRows();
    FillItems(flagA, flagB);
    layoutInProgress = true;
    // The first pass finds the content height, which the bounds need; the width stays the same.
    const int height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    // The resize re-placed the rows by their recorded proportions: place them again.
    LayoutItems();
    layoutInProgress = false;
}

// Compares with the shown text, so the name needs its extension exactly when the rows show theirs.
// With extensions hidden, "Kick.wav" and "Kick.aif" both match "Kick": both are highlighted and
// the later index is kept. Without a match the name stays empty and the index -1.
void SampleBrowserList::SelectByName(const std::string& name)
{
    if (name.empty()) {
        ClearSelection();
        return;
    }
    selectedName.clear();
    selectedIndex = -1;
    const std::filesystem::path wanted = std::filesystem::path(name);
    for (size_t i = 0; i < rows.size(); ++i) {
        SampleBrowserItem* row = rows[i];
        const std::string shown = SampleBrowserItem::DisplayName(row->GetComponentName(), itemStyle.showFileExtensions);
        if (std::filesystem::path(shown) == wanted) {
            selectedName = name;
            selectedIndex = static_cast<int64_t>(i);
            row->SetColours(itemStyle.selectedTextColour, itemStyle.selectedBorderColour);
        } else {
            row->SetColours(itemStyle.textColour, itemStyle.borderColour);
        }
        row->repaint();
    }
}

void SampleBrowserList::ClearSelection()
{
    // The index is checked because SetSelectedIndex accepts any value and the rows may have been
    // rebuilt since.
    if (selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < rows.size())
        rows[static_cast<size_t>(selectedIndex)]->SetColours(itemStyle.textColour, itemStyle.borderColour);
    selectedIndex = -1;
    selectedName.clear();
    repaint();
}

void SampleBrowserList::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    auto* row = dynamic_cast<SampleBrowserItem*>(widget);
    if (row == nullptr || row->GetComponentName() == selectedName)
        return;
    // The signal goes out before the selection changes, with 1 for the additional element and 0
    // for other rows. A nameless row sends none.
    if (!row->GetComponentName().empty())
        (*isAdditionalElementClick)(row->GetComponentName() == additionalElementName ? 1 : 0);
    SelectItem(row);
}

void SampleBrowserList::RemoveRequested(SampleBrowserItem& row)
{
    if (messagePopup == nullptr)
        return;
    const std::string name = row.GetComponentName();
    messagePopup->Reset(1);
    messagePopup->SetMessage(GetRemoveConfirmationText(name));
    // The name is captured by value because the row may be gone by the time the user answers. The
    // list itself is captured by pointer and has to outlive the callback.
    messagePopup->SetButton(0, "Ok", true, [this, name] {
        RemoveItem(name);
        return true;
    });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

// An arrow key counts as handled even when there are no rows. JUCE's comparison with a key code
// also requires that no modifier is held, so Shift with an arrow returns false.
bool SampleBrowserList::HandleUpDownKey(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey) {
        SelectNeighbour(key == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
