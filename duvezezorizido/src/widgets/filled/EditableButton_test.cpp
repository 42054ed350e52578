/*
 * Checks EditableButton from the outside: how captions are shortened, how an in-place edit opens
 * and closes, what the editor accepts, and where the child buttons sit and when they show. Most
 * tests build an EditableButtonFixture, which puts one button on a root that is on the desktop,
 * then call the mouse, group and text-editor callbacks directly instead of waiting for real input.
 * Typed text goes through the JUCE editor's key handling, so its input restrictions apply. The tag
 * test goes through the XML builder instead. An edit runs in a fixed order: mouseUp creates and
 * opens the editor, typing fills it, and one closing callback settles caption and state.
 */
#include "duvezezorizido/src/widgets/filled/EditableButton.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An event over the component, for driving the group callbacks directly.
juce::MouseEvent EditableButtonHoverEvent(juce::Component& component)
{
    // The component is both the event component and the originator, at (1, 1) inside it, as one
    // click without a drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, juce::ModifierKeys(),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            {1.0f, 1.0f}, juce::Time::getCurrentTime(), 1, false);
}


using widgettest::EventOn;

// An editable button on a shown root, so that its editor can take the focus.
struct EditableButtonFixture
{
    // The raw pointer is taken before the move, because the root owns the button from
    // AddSmartChild on. The root goes on the desktop and is made visible because JUCE gives
    // keyboard focus to components that are showing.
    explicit EditableButtonFixture(bool editable, const std::string& caption = "Pad")
    {
        root.setBounds(0, 0, 400, 300);
        auto made = std::make_unique<EditableButton>("Item", caption, editable);
        button = made.get();
        button->setBounds(10, 10, 200, 40);
        root.AddSmartChild(std::move(made));
        root.addToDesktop(0);
        root.setVisible(true);
        button->setVisible(true);
        button->forcedHover = true;
    }
    // Valid after the first mouseUp on an editable button; before that GetTextEditor returns null
    // and this would dereference it.
    juce::TextEditor& Editor() { return button->GetTextEditor()->GetEditor(); }
    // Types through the editor's own key handling, then delivers the change
    // notification that JUCE posts.
    void Type(const std::string& text)
    {
        // Each char becomes one key press with key code 0 and the character as its text, so this
        // suits ASCII; a multi-byte UTF-8 character would arrive as separate bytes. An empty
        // string presses nothing but still delivers the change notification below.
        for (const char c : text)
            Editor().keyPressed(juce::KeyPress(0, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
        button->textEditorTextChanged(Editor());
    }
    const std::string& Shown() const { return button->GetTextDrawable().GetText(); }

    // Declared before the root, so it is constructed first and destroyed last: the fonts outlive
    // the button and its cross.
    laftest::FontResources fonts; // the delete cross's icon font
    SmartComponent root{"Root"};
    EditableButton* button = nullptr;
};

} // namespace

// Shortening affects what the drawable shows, while GetText and GetItem keep returning the whole
// caption, which lists rely on to match a button to its item.
TEST(EditableButton, LongCaptionsAreShortenedInTheMiddleButReadWhole)
{
    struct Case
    {
        int limit;
        const char* caption;
        const char* shown;
    };
    // With limit 10 the 20 letters keep 10 - 4 = 6 in front and 4 at the end, so 13 characters
    // show, dots included. A caption of exactly 10 stays whole, since it has to be longer than the
    // limit. The accented row is 12 characters in 24 bytes and is cut the same way. With limit 2
    // the front part would be -2 characters, so it counts as none, and the tail is all three
    // letters.
    const Case cases[] = {
        {10, "ABCDEFGHIJKLMNOPQRST", "ABCDEF...QRST"},
        {10, "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {10, "Short", "Short"},
        {0, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        // Characters, not bytes: a cut never splits one.
        {10, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        // A limit below 5 on a caption shorter than four characters.
        {2, "abc", "...abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EditableButton button("Item", false);
        // Set before the caption, so that the limit is in force when the text arrives.
        button.captionLimit = c.limit;
        button.SetText(c.caption);
        EXPECT_EQ(button.GetTextDrawable().GetText(), c.shown);
        EXPECT_EQ(button.GetText(), c.caption);
        EXPECT_EQ(button.GetItem(), c.caption);
    }
}

TEST(EditableButton, AClickOpensTheEditorOverTheCaption)
{
    EditableButtonFixture f(true);
    // The editor is created by the first edit, not by the constructor.
    EXPECT_EQ(f.button->GetTextEditor(), nullptr);
    f.button->mouseUp(EventOn(*f.button));
    ASSERT_NE(f.button->GetTextEditor(), nullptr);
    TextBox& box = *f.button->GetTextEditor();
    EXPECT_EQ(box.GetComponentName(), "Item_textEditor");
    EXPECT_TRUE(f.button->IsEditing());
    EXPECT_FALSE(f.button->GetTextDisplay());
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_TRUE(f.Editor().isEnabled());
    // The editor starts at the caption's left edge and runs to the button's right edge at full
    // height; a caption starting at 35 would give an editor 165 wide. An icon left of the caption
    // thus stays uncovered.
    const int left = static_cast<int>(f.button->GetTextDrawable().GetScaledBounds().getX());
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(left, 0, 200 - left, 40));
}

// Each row opens a fresh button captioned "Pad", types, and closes the editor in one way.
// Whichever way is taken, the editor ends hidden and emptied and the caption is displayed again.
TEST(EditableButton, EachWayOfClosingTheEditorSetsCaptionAndState)
{
    enum class End
    {
        kReturn,
        kEscape,
        kFocusLost,
    };
    struct Case
    {
        const char* name;
        End end;
        const char* typed;
        bool stateAfterReturn;
        const char* caption;
        bool state;
    };
    // stateAfterReturn counts for Return alone: Escape and lost focus leave the button off
    // although their rows set it. The third row shows that the editor opens empty rather than
    // filled with "Pad", and that Return stores an empty caption; a listening list has to deal
    // with that case itself.
    const Case cases[] = {
        {"Return", End::kReturn, "Lead", false, "Lead", false},
        {"Return, on after it", End::kReturn, "Lead", true, "Lead", true},
        {"Return with an empty editor", End::kReturn, "", false, "", false},
        {"Escape", End::kEscape, "Lead", true, "Pad", false},
        {"Focus lost", End::kFocusLost, "Bass", true, "Bass", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditableButtonFixture f(true);
        f.button->stateAfterReturn = c.stateAfterReturn;
        f.button->mouseUp(EventOn(*f.button));
        f.Type(c.typed);
        switch (c.end) {
        case End::kReturn: f.button->textEditorReturnKeyPressed(f.Editor()); break;
        case End::kEscape: f.button->textEditorEscapeKeyPressed(f.Editor()); break;
        case End::kFocusLost: f.button->textEditorFocusLost(f.Editor()); break;
        }
        EXPECT_EQ(f.button->GetText(), c.caption);
        EXPECT_EQ(f.button->GetState(), c.state);
        EXPECT_FALSE(f.button->IsEditing());
        EXPECT_TRUE(f.button->GetTextDisplay());
        EXPECT_TRUE(f.Editor().isEmpty());
    }
}

// Without editability a click is a plain toggle: the state turns on and no editor is created.
TEST(EditableButton, ANotEditableButtonOnlyToggles)
{
    EditableButtonFixture f(false);
    f.button->mouseUp(EventOn(*f.button));
    EXPECT_EQ(f.button->GetTextEditor(), nullptr);
    EXPECT_TRUE(f.button->GetState());
    EXPECT_TRUE(f.button->IsSelected());
    EXPECT_TRUE(f.button->GetTextDisplay());
}

TEST(EditableButton, TheEditorTakesTheButtonsInputRestrictions)
{
    EditableButtonFixture f(true);
    // Both restrictions are set before the click, since that is what creates the editor.
    f.button->maxLength = 5;
    f.button->allowedCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    f.button->mouseUp(EventOn(*f.button));
    f.Type("Ab#c1defg");
    // "#" and "1" are refused and do not use up the length: A, b, c, d, e fill the five places,
    // and "fg" no longer fits.
    EXPECT_EQ(f.Editor().getText().toStdString(), "Abcde");
}

TEST(EditableButton, ItsTagMakesAnEditableButtonTakingAShortName)
{
    laftest::FontResources fonts;
    guitest::Tree tree(R"(<editablebutton title="Rename" x="10" y="10" w="200" h="40" text-color-active="FF00FF00"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto* button = dynamic_cast<EditableButton*>(&tree.Widget("Rename"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEditable());
    EXPECT_EQ(button->textColourOn, 0xFF00FF00u);
    // Shown before the click for the same reason as the fixture's root: the editor needs a showing
    // parent to take the focus.
    tree.Show();
    button->mouseUp(widgettest::EventOn(*button));
    ASSERT_TRUE(button->IsEditing());
    juce::TextEditor& editor = button->GetTextEditor()->GetEditor();
    for (const char c : std::string("My (Pad) #1 & [Keys]_v2.0 - 'old' {x} and more"))
        editor.keyPressed(juce::KeyPress(0, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    // "#" is refused; the name stops at 32 characters.
    EXPECT_EQ(editor.getText().toStdString(), "My (Pad) 1 & [Keys]_v2.0 - 'old'");
}

// Closing through SetEditing drops the typed text as Escape does, so "Pad" stays, and it also
// withdraws editability.
TEST(EditableButton, SetEditingFalseEndsAnOpenEdit)
{
    EditableButtonFixture f(true);
    f.button->mouseUp(EventOn(*f.button));
    f.Type("Lead");
    f.button->SetEditing(false);
    EXPECT_FALSE(f.button->IsEditing());
    EXPECT_FALSE(f.button->IsEditable());
    EXPECT_TRUE(f.button->GetTextDisplay());
    EXPECT_EQ(f.button->GetText(), "Pad");
    // No longer editable: a click opens nothing.
    f.button->mouseUp(EventOn(*f.button));
    EXPECT_FALSE(f.button->IsEditing());
}

TEST(EditableButton, IconAndTrailingButtonsFollowTheHeight)
{
    EditableButtonFixture f(false);
    f.button->SetIcon(std::make_unique<juce::Component>());
    f.button->SetSecondButton(std::make_unique<Button>("Item second", false));
    f.button->SetWideElement(std::make_unique<juce::Component>());
    f.button->AddDeleteCross("\xEE\xA4\x85");
    // These are the bounds the button already has, and JUCE calls resized only when the size
    // changes, so the explicit call makes sure the children added above are laid out.
    f.button->setBounds(10, 10, 200, 40);
    f.button->resized();
    // Height 40, icon side 30, margin 5.
    EXPECT_EQ(f.button->GetIconSide(), 30);
    // The side is three quarters of 40 and the margin (40 - 30) / 2 = 5. The icon sits at half a
    // margin, 5 / 2 = 2 in whole pixels, and the caption starts at side plus margin, 35.
    EXPECT_EQ(f.button->GetIcon()->getBounds(), juce::Rectangle<int>(2, 5, 30, 30));
    EXPECT_EQ(static_cast<int>(f.button->GetTextDrawable().GetBounds().getX()), 35);
    // From the right edge inwards: the cross spans 159 to 189, one pixel lower than its
    // neighbours, the second button 124 to 154, and the wide element, two sides wide, 60 to 120.
    EXPECT_EQ(f.button->GetDeleteCross()->getBounds(), juce::Rectangle<int>(200 - 36 - 5, 6, 30, 30));
    EXPECT_EQ(f.button->GetSecondButton()->getBounds(), juce::Rectangle<int>(200 - 66 - 10, 5, 30, 30));
    EXPECT_EQ(f.button->GetWideElement()->getBounds(), juce::Rectangle<int>(200 - 4 * 35, 5, 60, 30));
    EXPECT_EQ(f.button->GetDeleteCross()->GetComponentName(), "Item delete");
    EXPECT_EQ(f.button->GetDeleteCross()->icon.iconText, "\xEE\xA4\x85");
}

TEST(EditableButton, TrailingButtonsShowWhileThePointerIsOver)
{
    EditableButtonFixture f(false);
    f.button->crossOnHoverOnly = true;
    f.button->AddDeleteCross("x");
    f.button->SetSecondButton(std::make_unique<Button>("Item second", false));
    // Both children start hidden, before the pointer has entered or left.
    EXPECT_FALSE(f.button->GetDeleteCross()->isVisible());
    EXPECT_FALSE(f.button->GetSecondButton()->isVisible());
    f.button->mouseEnterGroup(EditableButtonHoverEvent(*f.button));
    EXPECT_TRUE(f.button->GetDeleteCross()->isVisible());
    EXPECT_TRUE(f.button->GetSecondButton()->isVisible());
    f.button->mouseExitGroup(EditableButtonHoverEvent(*f.button));
    EXPECT_FALSE(f.button->GetDeleteCross()->isVisible());
    EXPECT_FALSE(f.button->GetSecondButton()->isVisible());

    // Without crossOnHoverOnly the cross always shows.
    EditableButtonFixture always(false);
    always.button->AddDeleteCross("x");
    EXPECT_TRUE(always.button->GetDeleteCross()->isVisible());
    always.button->mouseExitGroup(EditableButtonHoverEvent(*always.button));
    EXPECT_TRUE(always.button->GetDeleteCross()->isVisible());
}

TEST(EditableButton, TheDeleteCrossCaptionTakesTheLookAndFeelsTextFont)
{
    // Drops an instance left by an earlier test, so that the look-and-feel is built anew with this
    // fixture's fonts present.
    ALookAndFeel::DestroyInstance();
    {
        // The inner scope destroys the fixture's widgets before the look-and-feel is destroyed
        // below.
        EditableButtonFixture f(false);
        // Gives the button a typeface different from the look-and-feel's; otherwise the last check
        // could not tell whether the cross had copied the button's font.
        f.button->SetFont(juce::Font(31.0f), true); // the default typeface
        f.button->AddDeleteCross("\xEE\xA4\x85");
        const juce::Font expected = ALookAndFeel::GetInstance().GetTextFont();
        const juce::Font cross = f.button->GetDeleteCross()->GetTextDrawable().GetFont();
        // The cross keeps its own size; the typeface is the look-and-feel's.
        EXPECT_EQ(cross.getTypefaceName(), expected.getTypefaceName());
        EXPECT_NE(cross.getTypefaceName(), f.button->GetTextDrawable().GetFont().getTypefaceName());
    }
    ALookAndFeel::DestroyInstance();
}

} // namespace Vellmar::DuveZezorizIdo
