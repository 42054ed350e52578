/*
 * Builds a dialog with an extra, a Cancel and an Ok button and lets Ok through only when the text
 * in every editor is a valid name. A click on Ok collects the results, checks the names and then
 * goes on to VellmarDialog, which handles other buttons directly. A refused name shows its reason
 * and disables Ok until the user types again.
 */
#include "duvezezorizido/src/dialogs/OkCancelDialog.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/xml/XMLUtils.h"

#include <string_view>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr std::string_view kAllowedNameCharacters = ActionNames::kNameCharacterSet;

bool DialogAnswerTrue(VellmarDialog&) { return true; }

std::string OrDefault(const std::string& text, const char* fallback) { return text.empty() ? fallback : text; }
} // namespace

// Checks run in the order length, empty, characters, leading dot, and the first failure sets the
// message; a valid name leaves it untouched. The length counts bytes and the limit itself is
// allowed: with 32, a 33rd byte is refused.
bool ValidateName(const std::string& name, int32_t maximumLength, std::string& message)
{
    if (static_cast<int32_t>(name.size()) > maximumLength) {
        message = "The name's length cannot exceed " + std::to_string(maximumLength) + " characters";
        return false;
    }
    if (name.empty()) {
        message = "Please enter a name for this config";
        return false;
    }
    if (name.find_first_not_of(kAllowedNameCharacters) != std::string::npos) {
        message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
        return false;
    }
    // The name becomes a file name: ".", ".." and hidden names are refused.
    if (name.front() == '.') {
        message = "The name cannot begin with '.'";
        return false;
    }
    return true;
}

// The buttons are addressed by index, so the order of the AddButton calls has to match
// kExtraButton, kCancelButton and kOkButton. The extra button starts hidden.
OkCancelDialog::OkCancelDialog(const std::string& name, const std::string& descriptionText, Callback okCallback,
                               const std::string& okText, const std::string& cancelText, Callback extraCallback,
                               const std::string& extraText)
    : VellmarDialog(name, 600, 130, nullptr, true)
{
    OkCancelDialog::SetDescription(descriptionText);
    AddButton(OrDefault(extraText, "Don't show this again"), std::move(extraCallback));
    AddButton(OrDefault(cancelText, "Cancel"), DialogAnswerTrue);
    AddButton(OrDefault(okText, "Ok"), std::move(okCallback));
    GetButton(kExtraButton).setVisible(false);
}

std::unique_ptr<OkCancelDialog> OkCancelDialog::Create(const xml_tools::Node* node, const std::string& name,
                                                      const DeclarativeUI::SShared& shared)
{
    const std::string windowTitle = XMLUtils::GetRequiredAttribute(shared, "window-title", node, nullptr, {});
    const std::string label = GetNodeAttributeAsString("label", node, nullptr, {});
    auto dialog = std::make_unique<OkCancelDialog>(name, label, DialogAnswerTrue, "Ok", "Cancel", DialogAnswerTrue);
    dialog->SetWindowTitle(windowTitle);
    return dialog;
}

// An empty text shrinks the label to nothing, so it takes no room. The height argument is ignored.
void OkCancelDialog::SetDescription(const std::string& text, int /*height*/)
{
    juce::Label& label = GetDescriptionLabel();
    label.setText(text, juce::dontSendNotification);
    if (text.empty())
        label.setBounds(horizontalMargin, verticalMargin, 0, 0);
    else
        label.setBounds(horizontalMargin, verticalMargin, getWidth() - 2 * horizontalMargin, 50);
    UpdateChildrenBounds();
    paddingWidth = 20;
}

void OkCancelDialog::SetErrorDescription(const std::string& text, bool enable)
{
    // Tolerates a call made before the three buttons exist.
    if (GetButtonCount() > kOkButton)
        GetButton(kOkButton).setEnabled(enable);
    VellmarDialog::SetErrorDescription(text, enable);
}

void OkCancelDialog::AddNameEditor(const std::string& name, const std::string& labelText,
                                   const std::string& initialText)
{
    AddTextEditor(name, labelText, initialText, 25, 32, DialogAnswerTrue);
}

bool OkCancelDialog::CheckName(const std::string& text)
{
    std::string message;
    const bool valid = ValidateName(text, maximumTextLength, message);
    if (!valid)
        SetErrorDescription(message, false);
    return valid;
}

// Stops at the first invalid name, so its message is the one shown. Without editors the answer is
// true.
bool OkCancelDialog::CheckAllNames()
{
    for (size_t i = 0; i < GetTextEditorCount(); ++i)
        if (!CheckName(GetTextEditor(i).getText().toStdString()))
            return false;
    return true;
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (GetButtonCount() > kOkButton && button == &GetButton(kOkButton)) {
        CollectResults();
        // Returning here keeps the click from VellmarDialog, so the dialog doesn't act on an
        // invalid name.
        if (!CheckAllNames())
            return;
    }
    VellmarDialog::buttonClicked(button);
}

// Any typed text enables Ok again after an error; the name itself is checked only on the click.
void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    if (!editor.isEmpty())
        GetButton(kOkButton).setEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (editor.isEmpty())
        return;
    // JUCE ignores a triggered click on a disabled button, so Ok is enabled first. The name check
    // still follows in buttonClicked.
    GetButton(kOkButton).setEnabled(true);
    GetButton(kOkButton).triggerClick();
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&) { GetButton(kCancelButton).triggerClick(); }

} // namespace Vellmar::DuveZezorizIdo
