/*
 * Connects a selector combobox, two buttons and the Return key to one confirm callback.
 * UpdateAfterChildrenLoading has to run first, as it finds the selector and registers the popup as
 * listener. After that the Ok button, Return on the popup and Return in the text box all lead to
 * Confirm, which reads the selector and calls the callback. The selector pointer is null until
 * then, so the other methods check it.
 */
#include "duvezezorizido/src/dialogs/BrowserComboboxMessagePopup.h"

#include "duvezezorizido/src/dialogs/PopupCreation.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<BrowserComboboxMessagePopup> BrowserComboboxMessagePopup::Create(const xml_tools::Node* node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    return CreatePopupFromNode<BrowserComboboxMessagePopup>(node, name, shared);
}

BrowserComboboxMessagePopup::BrowserComboboxMessagePopup(const std::string& name) : TextEntryPopup(name, kInitialFlags)
{
}

BrowserComboboxMessagePopup::~BrowserComboboxMessagePopup() = default;

void BrowserComboboxMessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
    // The cast gives null both for a missing child and for one of another type, so either case
    // throws.
    mSelector = dynamic_cast<BrowserCombobox*>(
        FindChildByName("BrowserComboboxMessagePopup Save Pack Selector", true));
    if (mSelector == nullptr)
        THROW_CEXCEPTION("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup");
    // The Return handlers call Close themselves; this one confirms and returns true to the button
    // code.
    SetOkCancelButtons([this] {
        Confirm();
        return true;
    });
    // The buttons report to the popup already (GetButtonListener).
    SmartComponent::AddListener(mSelector, this);
    if (TextBox* box = mSelector->GetTextBox()) {
        SmartComponent::AddListener(box, this);
        box->SetInputRestrictions(kMaxNameLength, kNameCharacters);
    }
}

void BrowserComboboxMessagePopup::Confirm()
{
    // Calling a copy keeps the function object alive even if the callback replaces confirmCallback
    // while it runs.
    const std::function<void(const std::string&)> callback = confirmCallback;
    if (!callback)
        return;
    const std::string text = mSelector != nullptr ? mSelector->GetEntryText() : std::string();
    // With an empty entry and a defaultText of "Pack", the callback receives "Pack".
    callback(text.empty() ? defaultText : text);
}

void BrowserComboboxMessagePopup::StartTextEntry()
{
    StopFocusStep();
    if (mSelector == nullptr)
        return;
    if (TextBox* box = mSelector->GetTextBox())
        box->SetEditorVisible(true);
    // JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
}

bool BrowserComboboxMessagePopup::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown()
        && !modifiers.isAltDown()) {
        // Close follows even when no callback is set, since Confirm then simply returns. If the
        // callback throws, Close is skipped.
        GuardCallback(*this, "Return", [this] {
            Confirm();
            Close();
        });
        return true;
    }
    return ATopLevelComponent::keyPressed(key);
}

void BrowserComboboxMessagePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    // A null component would otherwise compare equal to a button slot that holds none.
    if (component == nullptr)
        return;
    GuardCallback(*this, "click", [&] {
        // Only Ok and Cancel.
        for (int i = 0; i < 2; ++i)
            if (GetButton(i).component == component) {
                // Index 0 is Ok and 1 is Cancel. The return leaves only the lambda, and a click on
                // another component goes on to the top level.
                OnButtonClicked(i);
                return;
            }
        ATopLevelComponent::onSmartComponentClicked(component, e);
    });
}

void BrowserComboboxMessagePopup::onSmartComponentReturnPressed(SmartComponent* component)
{
    const TextBox* box = mSelector != nullptr ? mSelector->GetTextBox() : nullptr;
    // The sender is matched by component name, not by pointer, so Return from a component named
    // differently from the text box is ignored.
    if (component == nullptr || box == nullptr || component->GetComponentName() != box->GetComponentName())
        return;
    GuardCallback(*this, "Return", [this] {
        Confirm();
        Close();
    });
}

} // namespace Vellmar::DuveZezorizIdo
