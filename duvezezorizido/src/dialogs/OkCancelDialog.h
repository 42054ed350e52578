#pragma once

#include "duvezezorizido/src/dialogs/VellmarDialog.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Whether a configuration name may be used, which also makes it a file name:
// at most maximumLength bytes, not empty, only letters, digits and
// "._- (){}[]&'", and not beginning with a dot (so neither "." nor "..").
// On failure the reason is written to message.
bool ValidateName(const std::string& name, int32_t maximumLength, std::string& message);

// A dialog with the buttons, in this order: 0 an extra button (hidden, its
// place kept), 1 "Cancel", 2 "Ok". Ok first checks every name field and keeps
// the dialog open with the reason in red when one fails. Message thread.
class OkCancelDialog : public VellmarDialog
{
public:
    static constexpr size_t kExtraButton = 0;
    static constexpr size_t kCancelButton = 1;
    static constexpr size_t kOkButton = 2;

    // An empty text gives that button's default text.
    OkCancelDialog(const std::string& name, const std::string& description, Callback okCallback,
                   const std::string& okText = "Ok", const std::string& cancelText = "Cancel",
                   Callback extraCallback = {}, const std::string& extraText = "Don't show this again");

    // The "okcanceldialog" tag: "window-title" (required, the context's text
    // constants replaced), "label".
    static std::unique_ptr<OkCancelDialog> Create(const xml_tools::Node* node, const std::string& name,
                                                  const DeclarativeUI::SShared& shared);

    // The description 50 high; later fields lie 20 from the dialog's edges.
    void SetDescription(const std::string& text, int height = -1) override;
    // Enables Ok by the flag, then shows the text as an error.
    void SetErrorDescription(const std::string& text, bool enable) override;
    // A field of height 25 and at most 32 characters, checked by CheckName on Ok.
    virtual void AddNameEditor(const std::string& name, const std::string& labelText, const std::string& initialText);

    // On failure the reason replaces the description and Ok is disabled.
    bool CheckName(const std::string& text);
    // CheckName on every field in order; false at the first failure.
    bool CheckAllNames();

    void buttonClicked(juce::Button* button) override;
    // A non-empty text enables Ok.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    // With a non-empty text: enables and clicks Ok (posted, as a click).
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    // Clicks Cancel (posted).
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
};

} // namespace Vellmar::DuveZezorizIdo
