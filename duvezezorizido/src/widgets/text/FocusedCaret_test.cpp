// A text editor's caret blinks only while the editor has the keyboard focus.
#include "duvezezorizido/src/widgets/text/FocusedCaret.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Vellmar::DuveZezorizIdo::BaseLookAndFeel;
using Vellmar::DuveZezorizIdo::FocusedCaret;

// Searches depth first, the component itself before its children, and returns the first match or
// null. The recursion matters because an editor may hold its caret deeper than among its direct
// children.
FocusedCaret* FocusedCaretOf(juce::Component& component)
{
    if (auto* caret = dynamic_cast<FocusedCaret*>(&component))
        return caret;
    for (juce::Component* child : component.getChildren())
        if (FocusedCaret* caret = FocusedCaretOf(*child))
            return caret;
    return nullptr;
}

// The owner's focus and modal state as the test sets them.
class FocusedCaretOverState : public FocusedCaret
{
public:
    // With no owner the base class would count as focused and never blocked; the two overrides
    // below replace that with the flags.
    FocusedCaretOverState() : FocusedCaret(nullptr) {}
    bool focused = false;
    bool blocked = false;

protected:
    // The placing and blinking code asks through these virtual functions, so the real logic runs
    // without a window holding keyboard focus.
    bool OwnerHasFocus() const override { return focused; }
    bool OwnerIsBlocked() const override { return blocked; }
};

TEST(FocusedCaret, TheCaretShowsAndBlinksOnlyWhileItsEditorHasTheFocus)
{
    // JUCE components and timers rely on the message manager, so it is created before the first of
    // them.
    juce::MessageManager::getInstance();
    FocusedCaretOverState caret;
    const juce::Rectangle<int> character(10, 4, 8, 14);
    struct Row
    {
        const char* step;
        std::function<void()> act;
        bool visible;
        bool blinking;
    };
    // The rows are one sequence on one caret, each starting from the state the row before left, so
    // their order matters. While blocked, a blink hides the caret but the timer stays on; without
    // focus, a blink also stops the timer.
    const Row rows[] = {
        {"placed unfocused", [&] { caret.setCaretPosition(character); }, false, false},
        {"focus gained", [&] { caret.focused = true; caret.setCaretPosition(character); }, true, true},
        {"a blink", [&] { caret.Blink(); }, false, true},
        {"another", [&] { caret.Blink(); }, true, true},
        {"blocked by a modal component", [&] { caret.blocked = true; caret.Blink(); }, false, true},
        {"still blocked", [&] { caret.Blink(); }, false, true},
        {"unblocked", [&] { caret.blocked = false; caret.Blink(); }, true, true},
        {"focus gone, unplaced", [&] { caret.focused = false; caret.Blink(); }, false, false},
        {"focus again", [&] { caret.focused = true; caret.setCaretPosition(character); }, true, true},
        {"focus lost", [&] { caret.focused = false; caret.setCaretPosition(character); }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        EXPECT_EQ(caret.isVisible(), row.visible);
        EXPECT_EQ(caret.IsBlinking(), row.blinking);
        // Placing keeps the character's corner and height but makes the caret 2 wide, here (10, 4,
        // 2, 14), and blinking does not move it.
        EXPECT_EQ(caret.getBounds(), character.withWidth(2));
    }
}

// The library's look-and-feel gives editors this caret: none of an unfocused
// editor's runs, and a read-only editor has none.
TEST(FocusedCaret, TheLookAndFeelsEditorsHaveAnIdleCaretUnlessReadOnly)
{
    juce::MessageManager::getInstance();
    // Declared before the window and the editors, so it is destroyed after them.
    BaseLookAndFeel lookAndFeel("FocusedCaretTest");
    juce::Component window;
    window.setLookAndFeel(&lookAndFeel);
    window.setBounds(0, 0, 300, 80);
    juce::TextEditor editable("editable");
    juce::TextEditor readOnly("read only");
    readOnly.setReadOnly(true);
    // A child without a look-and-feel of its own uses its parent's, so joining the window is what
    // brings the editors this caret.
    for (juce::TextEditor* editor : {&editable, &readOnly})
        window.addAndMakeVisible(*editor);
    editable.setBounds(10, 10, 280, 30);
    readOnly.setBounds(10, 45, 280, 30);
    editable.setText("text");
    FocusedCaret* caret = FocusedCaretOf(editable);
    ASSERT_NE(caret, nullptr);
    // Neither editor was given focus, so placing the caret for the new text must not have started
    // its timer.
    EXPECT_FALSE(caret->IsBlinking());
    EXPECT_FALSE(caret->isVisible());
    EXPECT_EQ(FocusedCaretOf(readOnly), nullptr);
    // Detaches the look-and-feel while it, the window and the editors all still exist.
    window.setLookAndFeel(nullptr);
}

} // namespace
