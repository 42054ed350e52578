#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// A text editor's caret that blinks only while its editor has the keyboard
// focus (hidden while a modal component blocks it): an unfocused editor's
// caret keeps no timer, so a page of text boxes costs nothing while idle.
// The editor places it on every focus change. Message thread.
class FocusedCaret : public juce::CaretComponent
{
public:
    static constexpr int kBlinkPeriodMs = 380;

    // The owner is the editor whose focus shows the caret; null shows it always.
    explicit FocusedCaret(juce::Component* keyFocusOwner);
    ~FocusedCaret() override;

    // Shows the caret beside the character, blinking from visible, when its
    // editor has the focus; hides it and stops the blinking otherwise.
    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

    bool IsBlinking() const { return blink.isTimerRunning(); }
    // One blink step, as the timer takes it.
    void Blink();

protected:
    // The owner's state (none: always focused, never blocked).
    virtual bool OwnerHasFocus() const;
    virtual bool OwnerIsBlocked() const;

private:
    class BlinkTimer : public juce::Timer
    {
    public:
        explicit BlinkTimer(FocusedCaret& caretIn) : caret(caretIn) {}
        void timerCallback() override { caret.Blink(); }

    private:
        FocusedCaret& caret;
    };

    bool ShouldBeShown() const;

    juce::Component* owner;
    BlinkTimer blink{*this};
};

} // namespace Vellmar::DuveZezorizIdo
