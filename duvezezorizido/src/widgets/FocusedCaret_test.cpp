// A text editor's caret blinks only while the editor has the keyboard focus.
#include "duvezezorizido/src/widgets/FocusedCaret.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"

#include <gtest/gtest.h>

namespace {

using Vellmar::DuveZezorizIdo::BaseLookAndFeel;
using Vellmar::DuveZezorizIdo::FocusedCaret;

// Searches depth first, the component itself before its children, and returns the first caret met.
// Null means that no caret exists anywhere below, which is different from a caret that exists but
// is hidden.
FocusedCaret* FocusedCaretOf(juce::Component& component)
{
    if (auto* caret = dynamic_cast<FocusedCaret*>(&component))
        return caret;
    for (juce::Component* child : component.getChildren())
        if (FocusedCaret* caret = FocusedCaretOf(*child))
            return caret;
    return nullptr;
}

// Two editors in a window on the desktop, drawn by the library's look-and-feel.
struct FocusedCaretWindow
{
    FocusedCaretWindow()
    {
        juce::MessageManager::getInstance();
        // The editors look up their look-and-feel through their parent, so setting it on the
        // window is enough for both to get their carets from it.
        window.setLookAndFeel(&lookAndFeel);
        window.setBounds(100, 100, 300, 100);
        for (juce::TextEditor* editor : {&first, &second}) {
            editor->setWantsKeyboardFocus(true);
            window.addAndMakeVisible(*editor);
        }
        first.setBounds(10, 10, 280, 30);
        second.setBounds(10, 50, 280, 30);
        first.setText("first");
        second.setText("second");
        // Keyboard focus needs a native window, so the component must be on the desktop and
        // visible before a test grabs the focus.
        window.addToDesktop(0);
        window.setVisible(true);
        Pump();
    }
    ~FocusedCaretWindow()
    {
        window.removeFromDesktop();
        window.setLookAndFeel(nullptr);
    }
    // Runs the message loop for 50 ms so that pending focus changes and timers are handled before
    // a test looks at the carets.
    void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(50); }

    // Declared first and so destroyed last, after the window and editors that use it.
    BaseLookAndFeel lookAndFeel{"FocusedCaretTest"};
    juce::Component window;
    juce::TextEditor first{"first"};
    juce::TextEditor second{"second"};
};

TEST(FocusedCaret, OnlyTheFocusedEditorsCaretIsShownAndBlinks)
{
    FocusedCaretWindow ui;
    FocusedCaret* firstCaret = FocusedCaretOf(ui.first);
    FocusedCaret* secondCaret = FocusedCaretOf(ui.second);
    ASSERT_NE(firstCaret, nullptr);
    ASSERT_NE(secondCaret, nullptr);

    struct Row
    {
        juce::TextEditor* focus; // null: nothing focused
        bool firstShown;
        bool secondShown;
    };
    // The order matters: the third row moves the focus straight from the first editor to the
    // second, and the last one takes it away from an editor that had it.
    const Row rows[] = {{nullptr, false, false}, {&ui.first, true, false}, {&ui.second, false, true},
                        {nullptr, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.focus == nullptr ? "none" : row.focus->getName().toStdString());
        if (row.focus != nullptr)
            row.focus->grabKeyboardFocus();
        else if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
            focused->giveAwayKeyboardFocus();
        ui.Pump();
        // Some displays refuse the focus; the expectations would then say nothing about the caret,
        // so the test is skipped.
        if (row.focus != nullptr && !row.focus->hasKeyboardFocus(false))
            GTEST_SKIP() << "the display gives no keyboard focus";
        EXPECT_EQ(firstCaret->IsBlinking(), row.firstShown);
        EXPECT_EQ(firstCaret->isVisible(), row.firstShown);
        EXPECT_EQ(secondCaret->IsBlinking(), row.secondShown);
        EXPECT_EQ(secondCaret->isVisible(), row.secondShown);
    }
}

TEST(FocusedCaret, AFocusedCaretBlinksAndAnUnfocusedOneStaysHidden)
{
    FocusedCaretWindow ui;
    FocusedCaret* caret = FocusedCaretOf(ui.first);
    ASSERT_NE(caret, nullptr);
    ui.first.grabKeyboardFocus();
    ui.Pump();
    if (!ui.first.hasKeyboardFocus(false))
        GTEST_SKIP() << "the display gives no keyboard focus";
    ASSERT_TRUE(caret->isVisible());
    // Steps the blink by hand: shown, then hidden, then shown again, with blinking still on.
    caret->Blink();
    EXPECT_FALSE(caret->isVisible());
    caret->Blink();
    EXPECT_TRUE(caret->isVisible());
    EXPECT_TRUE(caret->IsBlinking());

    // Unfocused, a step keeps it hidden and ends the blinking.
    juce::Component::unfocusAllComponents();
    ui.Pump();
    caret->Blink();
    EXPECT_FALSE(caret->isVisible());
    EXPECT_FALSE(caret->IsBlinking());
}

TEST(FocusedCaret, AReadOnlyEditorHasNoCaret)
{
    FocusedCaretWindow ui;
    ui.first.setReadOnly(true);
    ui.Pump();
    // The caret component must be gone, not merely invisible.
    EXPECT_EQ(FocusedCaretOf(ui.first), nullptr);
}

} // namespace
