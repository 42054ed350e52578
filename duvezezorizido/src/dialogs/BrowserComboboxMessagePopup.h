#pragma once

#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/dialogs/TextEntryPopup.h"

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class BrowserCombobox;

// The popup that lets the user pick or type a pack name in a browser
// combobox, the descendant named "BrowserComboboxMessagePopup Save Pack
// Selector", with "Ok" (button 1) and "Cancel" (button 2). Ok, Return in the
// selector's text box or Return on the popup hands the selector's text, or
// the default text when it is empty, to the confirm callback and closes.
// The text box takes at most 32 characters of a pack name's set. Half a
// second after opening, the text box's editor shows and the popup takes the
// keyboard focus. The callbacks stay across closing until a caller replaces
// them. Message thread.
class BrowserComboboxMessagePopup : public TextEntryPopup
{
public:
    static constexpr uint8_t kInitialFlags = kDarkenParent | kCentreOnOpening | kCloseOnEscape;
    static constexpr int kMaxNameLength = 32;
    static constexpr const char* kNameCharacters = ActionNames::kNameCharacterSet;

    // The widget: the initial flags, scaled bounds, then the top-level attributes.
    static std::unique_ptr<BrowserComboboxMessagePopup> Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    explicit BrowserComboboxMessagePopup(const std::string& name);
    ~BrowserComboboxMessagePopup() override;

    std::string GetTypeName() const override { return "BrowserComboboxMessagePopup"; }
    // The top-level panel's, the parts, then the selector and the two buttons.
    // Throws CException "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup".
    void UpdateAfterChildrenLoading() override;
    // Return without Shift, Control or Alt confirms and closes; then the top level's keys.
    bool keyPressed(const juce::KeyPress& key) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentReturnPressed(SmartComponent* component) override;

    // The step of the Ok button: the selector's text, or the default text
    // when it is empty, to the confirm callback.
    void Confirm();
    // The focus step: the text box's editor shows and the popup takes the keyboard focus.
    void StartTextEntry() override;
    BrowserCombobox* GetSelector() const { return mSelector; }

    // Used when the user confirms an empty text.
    std::string defaultText;
    // Takes the chosen text.
    std::function<void(const std::string&)> confirmCallback;

protected:
    bool HasTextEntry() const override { return mSelector != nullptr; }
    // Nothing of its own: the top-level close is all.
    void OnTextEntryClosed() override {}

private:
    BrowserCombobox* mSelector = nullptr; // non-owning, a descendant
};

} // namespace Vellmar::DuveZezorizIdo
