/*
 * Builds the preset browser's drop-down and carries the picked or typed value to the combobox's
 * listeners. The button, the Down key and a click lead to OpenDropDown, which refreshes the items
 * and runs the menu for the item type. A pick goes through ValidateText to the text box, whose end
 * of editing comes back as onTextBoxEditingFinished and is passed on by OnTextBoxValidated;
 * without a text box ValidateText takes that last step itself. The child pointers are null until
 * UpdateAfterChildrenLoading binds them, and stay null for an absent child.
 */
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopup.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Stated as the source of the CExceptions thrown here. The test compares it literally, so it stays
// as it is although it differs from this file's path.
constexpr const char* kBrowserComboboxSource = "duvezezorizido/src/PresetBrowser/BrowserCombobox";

// Shared by the combobox and its editor's key listener, so both open the menu on the same key.
// Shift+Down, for example, is refused and stays with the normal key handling.
bool BrowserComboboxOpensOn(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::downKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown() &&
           !modifiers.isAltDown();
}

} // namespace

// The button width is read before construction because it goes into a const member. As the
// constructor throws without a browser controller, that error comes before the one for a missing
// "item-type".
std::unique_ptr<BrowserCombobox> BrowserCombobox::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared, IPresetManager* presetManager)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const bool fixedButtonWidth =
        GetNodeAttributeAsBool("fixed-button-w", node, style, false, shared.numericConstants);
    auto combobox = std::make_unique<BrowserCombobox>(name, presetManager, fixedButtonWidth);
    combobox->SetComboboxViewAttributes(node, style, shared);
    const xml_tools::Attribute* type = GetNodeAttribute("item-type", node, style);
    if (type == nullptr)
        throw CException(std::string("Attribute (") + "item-type" + ") required not defined", kBrowserComboboxSource,
                         __LINE__);
    // Takes the length from value_size() instead of relying on a terminating zero.
    const std::string text(type->value(), type->value_size());
    combobox->itemType = text == "Types" ? kTypes : text == "Packs" ? kPacks : kOtherItems;
    return combobox;
}

// The unnamed flag is left as the caller set it.
std::unique_ptr<SmartComponent> BrowserCombobox::CreateForBuild(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name, bool&)
{
    return Create(node, name, builder.shared, builder.GetPresetManager());
}

// Looks the controller up once and keeps the plain pointer, so the controller has to outlive the
// combobox. A null manager ends in the same exception as a manager without a controller; past this
// point both pointers are used without a check.
BrowserCombobox::BrowserCombobox(const std::string& name, IPresetManager* manager, bool fixedButtonWidth)
    : ComboboxView(name), ISmartComponentListener(name + "_Listener"), presetManager(manager),
      browserController(manager != nullptr ? manager->FindBrowserController() : nullptr),
      fixedButtonWidth(fixedButtonWidth)
{
    if (browserController == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    RegisterSlot<void()>("SetEllipsis", [this] { SetEllipsis(); });
    RegisterSlot<void()>("SetNoEllipsis", [this] { SetNoEllipsis(); });
    RegisterSignal("TextIsEditable", &textIsEditable);
}

// Runs at each opening, so banks added since the last menu show up. For kOtherItems neither branch
// applies and mItems keeps what SetItems gave it.
void BrowserCombobox::FillItems()
{
    if (itemType == kTypes) {
        mItems.clear();
        for (const auto& [type, subtypes] : GetSubtypeTable(kOwnInstrumentId))
            mItems.push_back(type);
    } else if (itemType == kPacks) {
        // Sound design: every bank holding a shown preset of the product,
        // alphabetical without regard to case; otherwise the user banks.
        if (presetManager->IsSoundDesignMode())
            mItems = browserController->GetBankNamesForInstrument(PresetBrowserController::kAllBanks,
                                                                  PresetBrowserController::kAnyMode, kOwnInstrumentId);
        else
            mItems = browserController->GetBankNames(PresetBrowserController::kUserBanks);
    }
}

// Example with two types of 3 and 2 subtypes: the subtype ids are 1 to 3 and 4 to 5, totals is {3,
// 5} and the new entries get 6 and 7. Id 4 passes totals[0] and lands in the second type; id 7
// gives 7 - 5 - 1 = 1, the second type again.
void BrowserCombobox::OpenTypesMenu()
{
    PresetBrowserModel* model = browserController->GetModel();
    mSubItems.clear();
    std::vector<size_t> totals;
    std::vector<juce::PopupMenu> submenus(mItems.size());
    for (size_t t = 0; t < mItems.size(); ++t) {
        std::vector<std::string> subtypes;
        // The model's subtypes come first; the built-in table serves when the controller has no
        // model. The key is checked beforehand because at() throws for an unknown type.
        if (model != nullptr) {
            subtypes = model->GetSubtypesOfType(mItems[t], kOwnInstrumentId);
        } else if (const auto& table = GetSubtypeTable(kOwnInstrumentId); table.count(mItems[t]) != 0) {
            subtypes = table.at(mItems[t]);
        }
        for (const std::string& subtype : subtypes) {
            mSubItems.push_back(subtype);
            submenus[t].addItem(static_cast<int>(mSubItems.size()), subtype);
        }
        // Pushed for a type without subtypes too, so an index into totals is also an index into
        // mItems.
        totals.push_back(mSubItems.size());
    }
    juce::PopupMenu menu;
    // A second pass, because the new entries' ids start after the last subtype of all types, a
    // number known only now.
    for (size_t t = 0; t < mItems.size(); ++t) {
        submenus[t].addItem(static_cast<int>(mSubItems.size() + 1 + t), kNewEntryLabel);
        menu.addSubMenu(mItems[t], submenus[t]);
    }
    menu.setLookAndFeel(&getLookAndFeel());
    const int result = RunMenu(menu);
    if (result <= 0)
        return;
    const auto chosen = static_cast<size_t>(result);
    if (chosen <= mSubItems.size()) {
        // Finds the first type whose running total reaches the id. An empty type repeats the total
        // before it and is stepped over: with totals {0, 3}, id 1 belongs to the second type.
        size_t type = 0;
        while (type < totals.size() && totals[type] < chosen)
            ++type;
        // Mode and group are set before ValidateText, since the listeners are told during that
        // call and may read them.
        newEntryMode = false;
        currentGroup = type < mItems.size() ? mItems[type] : std::string();
        ValidateText(mSubItems[chosen - 1]);
    } else if (chosen - mSubItems.size() - 1 < mItems.size()) {
        // Kept so that OnTextBoxValidated can put the type back when the new entry ends with an
        // empty text.
        previousGroup = currentGroup;
        currentGroup = mItems[chosen - mSubItems.size() - 1];
        if (mTextBox != nullptr)
            mTextBox->SetTextBoxText("");
        SetTextEditable(true);
        newEntryMode = true;
    }
}

// Shows the ticks without telling the listeners; OpenBanksMenu does that itself after a toggle.
// Ticks "Warm" and "Dark" show as "Warm, Dark"; no ticks and no shownInstead show an empty text.
void BrowserCombobox::SetTickedItems(std::vector<std::string> ticked, const std::string& shownInstead)
{
    mTicked = std::move(ticked);
    std::string shown = shownInstead;
    if (shown.empty())
        for (const std::string& item : mTicked)
            shown += (shown.empty() ? "" : ", ") + item;
    SetDisplayedText(shown);
    if (mTextBox != nullptr)
        mTextBox->SetTextBoxText(shown);
}

// showMenu returns only when the menu has closed, so the callers can act on the id right away.
int BrowserCombobox::RunMenu(juce::PopupMenu& menu)
{
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()).withMaximumNumColumns(1);
    return runMenu ? runMenu(menu, options) : menu.showMenu(options);
}

void BrowserCombobox::ValidateText(const std::string& text)
{
    if (mTextBox == nullptr) {
        // The combobox shows the value itself.
        SetDisplayedText(text);
        // No text box will report the end of editing, so it is reported here.
        OnTextBoxValidated(true);
        return;
    }
    mTextBox->SetTextBoxText(text);
    // The text box reports back through onTextBoxEditingFinished. Calling OnTextBoxValidated here
    // as well would tell the listeners twice.
    mTextBox->ValidateText(text);
}

void BrowserCombobox::OnTextBoxValidated(bool validated)
{
    // An abandoned new entry gives the type back.
    if (itemType == kTypes && mTextBox != nullptr && mTextBox->GetText().empty() && !previousGroup.empty())
        currentGroup = previousGroup;
    // A copy taken after the type is restored: a listener may add or remove listeners while being
    // told, and it already sees the final currentGroup.
    const auto notified = GetListeners();
    for (ISmartComponentListener* listener : notified)
        listener->onTextBoxEditingFinished(this, validated);
    // Subtypes are typed only after " + New", so the text box turns read-only again. newEntryMode
    // stays set, which lets a later click resume the typing.
    if (itemType == kTypes)
        SetTextEditable(false);
}

void BrowserCombobox::SetTextEditable(bool editable)
{
    if (mTextBox == nullptr)
        return;
    if (!editable) {
        // Committed while the editor is still shown, before hiding it, so the typed text reaches
        // the text box.
        if (mTextBox->IsEditorShown())
            mTextBox->CommitEditorText();
        mTextBox->SetEditorVisible(false);
    }
    mTextBox->GetEditor().setEnabled(editable);
    mTextBox->SetEditable(editable);
    mTextBox->repaint();
    // Emitted at each call that gets this far, even when the state is unchanged.
    textIsEditable(editable ? 1 : 0);
    if (editable && itemType == kTypes) {
        mTextBox->SetEditorVisible(true);
        mTextBox->StartEditing();
    }
}

// The children belong to the base class and outlive this class's members. The editor has to let go
// of editorKeys here, or it would keep a pointer to a destroyed listener.
BrowserCombobox::~BrowserCombobox()
{
    if (mTextBox != nullptr)
        mTextBox->GetEditor().removeKeyListener(&editorKeys);
}

void BrowserCombobox::SetItems(std::vector<std::string> items)
{
    mItems = std::move(items);
    // The old index meant a place in the old list.
    mSelectedIndex = -1;
}

// Changes what is shown without a validation, so unlike a pick from the menu it does not call the
// listeners.
void BrowserCombobox::SelectItem(int index)
{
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
    if (mTextBox != nullptr)
        return mTextBox->GetText();
    // Checked again because FillItems can shorten mItems without touching the index.
    if (mSelectedIndex >= 0 && static_cast<size_t>(mSelectedIndex) < mItems.size())
        return mItems[static_cast<size_t>(mSelectedIndex)];
    return {};
}

void BrowserCombobox::OpenDropDown()
{
    FillItems();
    if (itemType == kTypes)
        OpenTypesMenu();
    else
        OpenBanksMenu();
}

// Serves the kOtherItems list as well. An empty list opens no menu and changes nothing.
void BrowserCombobox::OpenBanksMenu()
{
    if (mItems.empty())
        return;
    const auto ticked = [this](size_t i) {
        if (multipleChoice)
            return std::find(mTicked.begin(), mTicked.end(), mItems[i]) != mTicked.end();
        // Compares with the shown text and not with mSelectedIndex, so a typed name that equals an
        // item is ticked too.
        return mItems[i] == GetEntryText();
    };
    juce::PopupMenu menu;
    // Ids are the index plus 1, as 0 stands for a dismissed menu.
    for (size_t i = 0; i < mItems.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, mItems[i], true, ticked(i));
    const int result = RunMenu(menu);
    if (result <= 0 || static_cast<size_t>(result) > mItems.size())
        return;
    if (multipleChoice) {
        const std::string& item = mItems[static_cast<size_t>(result - 1)];
        // Toggles in a copy, which SetTickedItems then takes over. With {"A", "B"} ticked, picking
        // "A" leaves {"B"}; picking it again gives {"B", "A"}, the order of ticking.
        std::vector<std::string> toggled = mTicked;
        const auto found = std::find(toggled.begin(), toggled.end(), item);
        if (found != toggled.end())
            toggled.erase(found);
        else
            toggled.push_back(item);
        SetTickedItems(std::move(toggled));
        OnTextBoxValidated(true);
        return;
    }
    // Set first: without a text box GetEntryText answers from this index, and the listeners may
    // ask during ValidateText.
    mSelectedIndex = result - 1;
    ValidateText(mItems[static_cast<size_t>(mSelectedIndex)]);
}

// The press runs through the button's own mouse handling, and the click it reports opens the menu
// in onSmartComponentClicked.
void BrowserCombobox::PressButton()
{
    if (mButton == nullptr) {
        OpenDropDown();
        return;
    }
    const juce::MouseEvent press = MakeSimulatedClickEvent(*mButton);
    mButton->mouseDown(press);
    mButton->mouseUp(press);
}

const AttributesDescription& BrowserCombobox::DescribeAttributes() const
{
    // Built at the first call and shared by all instances.
    static const AttributesDescription description = WidgetDescription(*this, "browsercombobox");
    return description;
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    ComboboxView::UpdateAfterChildrenLoading();
    for (const auto& entry : GetSmartChildren()) {
        SmartComponent* child = entry.child.get();
        // The search is case-sensitive: "Combo Text" would not bind. A name holding both words
        // counts as the text box, because "text" is tested first.
        if (child->GetComponentName().find("text") != std::string::npos) {
            mTextBox = dynamic_cast<TextBox*>(child);
            if (mTextBox == nullptr)
                throw CException("[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox",
                                 kBrowserComboboxSource, __LINE__);
            mTextBox->SetInputRestrictions(0, PresetSavePopup::kFileNameCharacters);
            mTextBox->mStartEditingWhenShown = false;
            mTextBox->setEnabled(true);
            SmartComponent::AddListener(mTextBox, this);
            mTextBox->GetEditor().addKeyListener(&editorKeys);
        } else if (child->GetComponentName().find("button") != std::string::npos) {
            mButton = dynamic_cast<ButtonBase*>(child);
            if (mButton == nullptr)
                throw CException(
                    "[BrowserCombobox] Missing mandatory component <button> or <ibutton> in BrowserCombobox",
                    kBrowserComboboxSource, __LINE__);
            SmartComponent::AddListener(mButton, this);
        }
    }
    // Return reaches the listeners as onSmartComponentReturnPressed.
    SetReturnKeyClicks(false);
    if (mTextBox != nullptr)
        mTextBox->SetReturnKeyClicks(false);
}

void BrowserCombobox::mouseDown(const juce::MouseEvent& e)
{
    ComboboxView::mouseDown(e);
    if (IsDisabledForEvents() && !reactToMouseWhenDisabled)
        return;
    // A press beside the text box and the button opens the menu as the
    // button does: a combobox without a text box shows its value itself.
    OpenDropDown();
}

// The null checks matter because mTextBox and mButton may be null themselves, and a null sender
// must not match them. A bank's text box opens no menu, since clicking it is for typing.
void BrowserCombobox::onSmartComponentClicked(SmartComponent* sender, const juce::MouseEvent& e)
{
    ComboboxView::mouseUp(e.getEventRelativeTo(this));
    const bool fromTextBox = sender != nullptr && sender == mTextBox;
    if ((sender != nullptr && sender == mButton) || (fromTextBox && itemType == kTypes && !newEntryMode))
        OpenDropDown();
    // Clicking the text box again resumes typing the new subtype.
    if (fromTextBox && itemType == kTypes && newEntryMode)
        SetTextEditable(true);
}

// Only Down on the button is consumed; false leaves the rest to others.
bool BrowserCombobox::onSmartComponentArrowPressed(SmartComponent* sender, bool up)
{
    if (sender == nullptr || sender != mButton || up)
        return false;
    PressButton();
    return true;
}

void BrowserCombobox::onTextBoxEditingFinished(SmartComponent* sender, bool validated)
{
    if (sender != nullptr && sender == mTextBox)
        OnTextBoxValidated(validated);
}

bool BrowserCombobox::keyPressed(const juce::KeyPress& key)
{
    if (BrowserComboboxOpensOn(key)) {
        PressButton();
        return true;
    }
    return ComboboxView::keyPressed(key);
}

// JUCE asks key listeners before the component's own keyPressed, so returning true keeps Down from
// moving the caret in the editor.
bool BrowserCombobox::EditorKeys::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (!BrowserComboboxOpensOn(key))
        return false;
    owner.PressButton();
    return true;
}

void BrowserCombobox::focusGained(FocusChangeType cause)
{
    ComboboxView::focusGained(cause);
    // A read-only text box leaves the focus here, where Down opens the menu.
    if (mTextBox != nullptr && mTextBox->IsEditable())
        mTextBox->StartEditing();
}

void BrowserCombobox::focusLost(FocusChangeType cause)
{
    ComboboxView::focusLost(cause);
    // The focus moving into the text box's editor is no end of editing.
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Ends the editing by calling the text box's focus handler directly, also when no component
    // has the focus any more.
    if (mTextBox != nullptr && (focused == nullptr || !isParentOf(focused)))
        mTextBox->textEditorFocusLost(mTextBox->GetEditor());
}

// Hiding the button and widening the text box belong together, as do their opposites. An
// ellipsizing text box 180 wide in a combobox 20 high is 160 wide while enabled and 180 while
// disabled.
void BrowserCombobox::enablementChanged()
{
    if (!isEnabled()) {
        if (mTextBox != nullptr) {
            mTextBox->setEnabled(false);
            mTextBox->SetEditorVisible(false);
        }
        if (mButton != nullptr) {
            mButton->setEnabled(false);
            mButton->setVisible(false);
        }
        SetNoEllipsis();
    } else {
        SetTextEditable(itemType != kTypes);
        if (mTextBox != nullptr) {
            mTextBox->setEnabled(true);
            mTextBox->ApplyFocusColours(mTextBox->GetEditor().hasKeyboardFocus(true));
        }
        if (mButton != nullptr) {
            mButton->setEnabled(true);
            mButton->setVisible(true);
        }
        SetEllipsis();
    }
    SmartComponent::enablementChanged();
}

void BrowserCombobox::SetEllipsis()
{
    // The mode check keeps a second call from narrowing again, 180 to 160 to 140.
    if (ellipsisMode || mTextBox == nullptr || !mTextBox->GetTextDrawable().GetEllipsize())
        return;
    ellipsisMode = true;
    ResizeForButton(-getHeight());
}

void BrowserCombobox::SetNoEllipsis()
{
    if (!ellipsisMode || mTextBox == nullptr)
        return;
    ellipsisMode = false;
    ResizeForButton(getHeight());
}

// Both callers have checked mTextBox. Width never goes below 0, and a button that isn't fixed
// becomes as wide as the combobox is high, whichever way the text box moves.
void BrowserCombobox::ResizeForButton(int delta)
{
    const auto resize = [this](SmartComponent& child, int width) {
        SetScaledRelativeLength(&child, static_cast<float>(width), false);
        child.SetWidth(width);
    };
    resize(*mTextBox, std::max(0, mTextBox->getWidth() + delta));
    if (mButton != nullptr && !fixedButtonWidth)
        resize(*mButton, getHeight());
}

} // namespace Vellmar::DuveZezorizIdo
