#pragma once

#include "duvezezorizido/src/dialogs/IMessagePopup.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// What the popups built around one text entry share: "Ok" (button 1) and
// "Cancel" (button 2), the size the XML gives them, a fixed height measured
// without the message, and a focus step (StartTextEntry) half a second after
// each opening when the entry exists. Callbacks set by a caller stay, closed
// or open, until the next caller replaces them. Message thread.
class TextEntryPopup : public ATopLevelComponent, public IMessagePopup, private juce::Timer
{
public:
    static constexpr int kFocusDelayMs = 500;

    ~TextEntryPopup() override;

    SmartComponent& GetPopupComponent() override { return *this; }
    void Open() override { IMessagePopup::Open(); }
    void Close() override { IMessagePopup::Close(); }
    // Nothing while the popup lays itself out; afterwards measures the fixed height again.
    void UpdateChildrenBounds() override;

    // The focus step that follows an opening (the timer's).
    virtual void StartTextEntry() = 0;
    bool IsFocusStepPending() const { return isTimerRunning(); }

protected:
    TextEntryPopup(const std::string& name, uint8_t flags);

    // Ok runs confirm (true closes the popup), Cancel closes; each only where
    // the XML has the button.
    void SetOkCancelButtons(std::function<bool()> confirm);
    // Ends a pending focus step; StartTextEntry calls it first.
    void StopFocusStep() { stopTimer(); }

    ISmartComponentListener* GetButtonListener() override { return this; }
    void ShowPopupComponent(bool shown) override;
    // Whether the text entry was found (the focus step waits for it).
    virtual bool HasTextEntry() const = 0;
    // On closing, after the top-level close: the entry's own clean-up.
    virtual void OnTextEntryClosed() = 0;

private:
    void timerCallback() override;
};

} // namespace Vellmar::DuveZezorizIdo
