#include "duvezezorizido/src/widgets/text/FocusedCaret.h"

namespace Vellmar::DuveZezorizIdo {

FocusedCaret::FocusedCaret(juce::Component* keyFocusOwner) : juce::CaretComponent(keyFocusOwner), owner(keyFocusOwner)
{
}

FocusedCaret::~FocusedCaret() { blink.stopTimer(); }

// The base class's own blink timer is never started: this replaces its
// placement, which would run it for every editor, focused or not.
void FocusedCaret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    setBounds(characterArea.withWidth(2));
    const bool shown = ShouldBeShown();
    setVisible(shown);
    if (shown)
        blink.startTimer(kBlinkPeriodMs);
    else
        blink.stopTimer();
}

void FocusedCaret::Blink()
{
    // Under a modal component the focused editor's caret stays hidden but
    // keeps blinking, to show again once the modal component is gone.
    if (!OwnerHasFocus()) {
        setVisible(false);
        blink.stopTimer();
        return;
    }
    setVisible(ShouldBeShown() && !isVisible());
}

bool FocusedCaret::OwnerHasFocus() const { return owner == nullptr || owner->hasKeyboardFocus(false); }

bool FocusedCaret::OwnerIsBlocked() const
{
    return owner != nullptr && owner->isCurrentlyBlockedByAnotherModalComponent();
}

bool FocusedCaret::ShouldBeShown() const { return OwnerHasFocus() && !OwnerIsBlocked(); }

} // namespace Vellmar::DuveZezorizIdo
