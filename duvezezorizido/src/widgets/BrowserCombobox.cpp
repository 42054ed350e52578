/*
 * Offers a list of texts in a popup menu and shows the chosen one both on the combobox and in a
 * text box nested among its children. A mouse press opens the menu, and its result goes through
 * SelectItem, which updates index, label and box together. The text box is looked up once the
 * children are loaded; until then, or when there is none, the code that needs it does nothing.
 */
#include "duvezezorizido/src/widgets/BrowserCombobox.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/TextBox.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include <functional>

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<BrowserCombobox> BrowserCombobox::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    auto combobox = std::make_unique<BrowserCombobox>(name);
    combobox->SetComboboxViewAttributes(node, shared.GetStyleNode(node), shared);
    return combobox;
}

BrowserCombobox::BrowserCombobox(const std::string& name) : ComboboxView(name)
{
    RegisterSignal("TextIsEditable", &textIsEditable);
}

void BrowserCombobox::SetTextEditable(bool editable)
{
    // Without a text box nothing changes and the signal is not sent either.
    if (mTextBox == nullptr)
        return;
    if (!editable) {
        // The commit comes before hiding, while the editor still shows the typed text.
        if (mTextBox->IsEditorShown())
            mTextBox->CommitEditorText();
        mTextBox->SetEditorVisible(false);
    }
    mTextBox->GetEditor().setEnabled(editable);
    mTextBox->SetEditable(editable);
    mTextBox->repaint();
    textIsEditable(editable ? 1 : 0);
}

BrowserCombobox::~BrowserCombobox() = default;

void BrowserCombobox::SetItems(std::vector<std::string> items)
{
    mItems = std::move(items);
    // An old index could point at another text or past the end of the new list. The displayed text
    // stays as it was.
    mSelectedIndex = -1;
}

void BrowserCombobox::SelectItem(int index)
{
    // Ruling out negative values first keeps the cast to size_t from turning them into huge
    // indices. An index out of range leaves the selection alone.
    if (index < 0 || static_cast<size_t>(index) >= mItems.size())
        return;
    mSelectedIndex = index;
    const std::string& text = mItems[static_cast<size_t>(index)];
    SetDisplayedText(text);
    if (mTextBox != nullptr)
        mTextBox->SetTextBoxText(text);
}

std::string BrowserCombobox::GetEntryText() const
{
    return mTextBox != nullptr ? mTextBox->GetText() : std::string();
}

void BrowserCombobox::OpenDropDown()
{
    if (mItems.empty())
        return;
    juce::PopupMenu menu;
    // Menu ids start at 1 because JUCE returns 0 when a menu is dismissed: index 2 gets id 3, and
    // result 3 selects index 2 again. The current item is ticked; with index -1 none is.
    for (size_t i = 0; i < mItems.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, mItems[i], true, static_cast<int>(i) == mSelectedIndex);
    const juce::PopupMenu::Options options = juce::PopupMenu::Options().withTargetComponent(this);
    const int result = runMenu ? runMenu(menu, options) : menu.showMenu(options);
    if (result > 0)
        SelectItem(result - 1);
}

const AttributesDescription& BrowserCombobox::DescribeAttributes() const
{
    static const AttributesDescription description = WidgetDescription(*this, "browsercombobox");
    return description;
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    ComboboxView::UpdateAfterChildrenLoading();
    // Depth-first search for the first TextBox at any depth. The lambda calls itself, so it needs
    // a named std::function captured by reference.
    std::function<TextBox*(const juce::Component&)> findBox = [&findBox](const juce::Component& parent) -> TextBox* {
        for (juce::Component* child : parent.getChildren()) {
            if (auto* box = dynamic_cast<TextBox*>(child))
                return box;
            if (TextBox* inner = findBox(*child))
                return inner;
        }
        return nullptr;
    };
    mTextBox = findBox(*this);
}

void BrowserCombobox::mouseDown(const juce::MouseEvent& e)
{
    ComboboxView::mouseDown(e);
    // The base class sees the press even when the disabled state then keeps the menu shut.
    if (IsDisabledForEvents() && !reactToMouseWhenDisabled)
        return;
    OpenDropDown();
}

} // namespace Vellmar::DuveZezorizIdo
