#pragma once

#include "duvezezorizido/src/dialogs/IMessagePopup.h"
#include "duvezezorizido/src/widgets/ATopLevelComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include <juce_events/juce_events.h>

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
// keyboard focus. Closing drops the callbacks. Message thread.
class BrowserComboboxMessagePopup : public ATopLevelComponent, public IMessagePopup, private juce::Timer
{
public:
    static constexpr uint8_t kInitialFlags = kDarkenParent | kCentreOnOpening | kCloseOnEscape;
    static constexpr int kFocusDelayMs = 500;
    static constexpr int kMaxNameLength = 32;
    static constexpr const char* kNameCharacters = ActionNames::kNameCharacterSet;

    // The widget: the initial flags, scaled bounds, then the top-level attributes.
    static std::unique_ptr<BrowserComboboxMessagePopup> Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    explicit BrowserComboboxMessagePopup(const std::string& name);
    ~BrowserComboboxMessagePopup() override;

    SmartComponent& GetPopupComponent() override { return *this; }
    std::string GetTypeName() const override { return "BrowserComboboxMessagePopup"; }
    void Open() override { IMessagePopup::Open(); }
    void Close() override { IMessagePopup::Close(); }
    // The top-level panel's, the parts, then the selector and the two buttons.
    // Throws CException "Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup".
    void UpdateAfterChildrenLoading() override;
    // Nothing while the popup lays itself out; afterwards measures the fixed height again.
    void UpdateChildrenBounds() override;
    // Return without Shift, Control or Alt confirms and closes; then the top level's keys.
    bool keyPressed(const juce::KeyPress& key) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentReturnPressed(SmartComponent* component) override;

    // The step of the Ok button: the selector's text, or the default text
    // when it is empty, to the confirm callback.
    void Confirm();
    // The focus step that follows an opening (the timer's).
    void StartTextEntry();
    BrowserCombobox* GetSelector() const { return mSelector; }
    bool IsFocusStepPending() const { return isTimerRunning(); }

    // Used when the user confirms an empty text.
    std::string defaultText;
    // Takes the chosen text.
    std::function<void(const std::string&)> confirmCallback;

protected:
    ISmartComponentListener* GetButtonListener() override { return this; }
    void ShowPopupComponent(bool shown) override;

private:
    void timerCallback() override;

    BrowserCombobox* mSelector = nullptr; // non-owning, a descendant
};

} // namespace Vellmar::DuveZezorizIdo
