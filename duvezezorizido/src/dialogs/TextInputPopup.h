#pragma once

#include "duvezezorizido/src/dialogs/TextEntryPopup.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class TextBox;

// The popup that asks for a text (a new name) with "Ok" (button 1) and
// "Cancel" (button 2); the editor's shared one is named "TextInputPopup".
// Its text box is the descendant TextBox named prefix + "TextInputPopup Text
// Entry". Ok hands the entry without surrounding white space to the confirm
// callback, Return in the box hands it as typed; the popup closes when the
// callback answers true (or when there is none). Escape in the box or on a
// button closes it. Half a second after opening, the box starts editing with
// the caret at the end. Message thread.
class TextInputPopup : public TextEntryPopup
{
public:
    static constexpr uint8_t kInitialFlags = kDarkenParent;

    // The widget: the initial flags, scaled bounds, then the top-level attributes.
    static std::unique_ptr<TextInputPopup> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    explicit TextInputPopup(const std::string& name);
    ~TextInputPopup() override;

    std::string GetTypeName() const override { return "TextInputPopup"; }
    // The top-level panel's, the parts, then the text box and the two
    // buttons. Throws CException "Missing mandatory TextBox in TextInputPopup".
    void UpdateAfterChildrenLoading() override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentReturnPressed(SmartComponent* component) override;
    bool onSmartComponentEscapePressed(SmartComponent* component) override;

    // The step of the Ok button: true closes the popup.
    bool Confirm();
    // The focus step: the box edits with the caret at the end.
    void StartTextEntry() override;
    TextBox* GetTextBox() const { return mTextBox; }

    // Takes the entered text; true closes the popup. Empty: the popup closes.
    // Kept across closing until a caller replaces it.
    std::function<bool(const std::string&)> confirmCallback;

protected:
    bool HasTextEntry() const override { return mTextBox != nullptr; }
    // The box stops editing.
    void OnTextEntryClosed() override;

private:
    TextBox* mTextBox = nullptr; // non-owning, a descendant
};

} // namespace Vellmar::DuveZezorizIdo
