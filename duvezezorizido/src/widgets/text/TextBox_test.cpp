/*
 * Drives text boxes built from XML through their handlers and compares the text, the editor state
 * and the reported events. Where keyboard focus is checked the tree must be shown first. The
 * juce::TextEditor callbacks are called by hand, since JUCE would deliver them later through the
 * message loop. Journal collects listener calls and signals in one list so that their relative
 * order can be compared. Bound boxes write to a fake parameter model, whose own journal records
 * the gestures and the writes.
 */
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/text/TextBoxControlled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// Journals what a text box tells its listeners and signals.
struct Journal : ISmartComponentListener
{
    // Signals and listener calls go into the same vector, so a test can check their order across
    // both channels. Tests clear the entries after setting a start text, which would otherwise
    // appear as a "Changed" entry.
    explicit Journal(TextBox& box)
    {
        SmartComponent::AddListener(&box, this);
        box.GetSignalAs<void()>("ReturnKeyPressed")->connect([this] { entries.push_back("ReturnKeyPressed"); });
        box.GetSignalAs<void()>("EscapeKeyPressed")->connect([this] { entries.push_back("EscapeKeyPressed"); });
        box.GetSignalAs<void(const std::string&)>("TextValidatedSuccessfully")->connect([this](const std::string& text) {
            entries.push_back("Validated " + text);
        });
        box.GetSignalAs<void()>("TextEditorFocusLost")->connect([this] { entries.push_back("TextEditorFocusLost"); });
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { entries.push_back("Click"); }
    void onSmartComponentReturnPressed(SmartComponent* widget) override
    {
        entries.push_back("Return " + widget->GetText());
    }
    void onTextBoxTextChanged(SmartComponent* widget) override { entries.push_back("Changed " + widget->GetText()); }
    void onTextBoxEditingFinished(SmartComponent*, bool validated) override
    {
        entries.push_back(validated ? "Finished validated" : "Finished cancelled");
    }
    std::vector<std::string> entries;
};

} // namespace

TEST(TextBox, BuiltFromXml)
{
    // The length is given as an expression, 2+3, and works as 5, which is why "Bright Lead" is cut
    // to "Brigh" below.
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" max-length="2+3" empty-text="Preset name"/>)"
              R"(<textbox title="Shown" x="0" y="30" w="200" h="24"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBox>("Name");
    EXPECT_TRUE(box.IsEditable());
    EXPECT_FALSE(tree.As<TextBox>("Shown").IsEditable());
    EXPECT_EQ(box.GetEditor().getTextToShowWhenEmpty(), "Preset name");
    EXPECT_EQ(box.GetEditor().getName(), "Name TextEditor");
    // The editor shows the text in place of the drawn text.
    EXPECT_FALSE(box.GetTextDisplay());
    // A text set by the owner obeys the length typing obeys.
    box.SetTextBoxText("Bright Lead");
    EXPECT_EQ(box.GetText(), "Brigh");
    EXPECT_EQ(box.GetEditorText(), "Brigh");
    // Length 0 lifts the limit of five, and the character set then drops the dashes and the d from
    // "a-b-c-d".
    box.SetInputRestrictions(0, "abc");
    box.SetTextBoxText("a-b-c-d");
    EXPECT_EQ(box.GetText(), "abc");

    widgettest::FakeGenerator generator;
    generator.model.params[3] = {"Index", 0.0f, 3};
    Tree bound(R"(<textbox title="Bound" param="3" data-type="dec"/>)");
    // The generator has to be in place before Build, since the bound box looks up its parameter
    // while it is created.
    bound.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(bound.Build(), "");
    EXPECT_NE(dynamic_cast<TextBoxControlled*>(&bound.Widget("Bound")), nullptr);
}

TEST(TextBox, ReturnAppliesTheEntryAndReportsItOnce)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="0"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    Journal journal(box);
    box.SetTextBoxText("Pad");
    // Setting the start text reports a change of its own, which is dropped so that the list holds
    // the edit alone.
    journal.entries.clear();
    box.mouseDown(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(true));

    // With false, setText sends no change message, so the callback is called by hand as typing
    // would cause it.
    box.GetEditor().setText("Pad 2", false);
    box.textEditorTextChanged(box.GetEditor());
    // Applied on Return only.
    EXPECT_EQ(box.GetText(), "Pad");
    // The key reaches the box after the editor: it is the editor's.
    EXPECT_TRUE(box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // Nothing is reported from the key press: the report comes from textEditorReturnKeyPressed,
    // and a second one here would double the Return entry.
    EXPECT_TRUE(journal.entries.empty());
    box.textEditorReturnKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetText(), "Pad 2");
    EXPECT_FALSE(box.IsEditorShown());
    // The text is applied before anything else is reported, so a handler of ReturnKeyPressed
    // already finds "Pad 2" in the box.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"Changed Pad 2", "ReturnKeyPressed", "Finished validated",
                                                         "Validated Pad 2", "Return Pad 2"}));
}

TEST(TextBox, EscapeRestoresTheText)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="0"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    Journal journal(box);
    box.SetTextBoxText("Bass");
    journal.entries.clear();
    box.mouseDown(EventOn(box));
    box.GetEditor().setText("Bass 2", false);
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetText(), "Bass");
    EXPECT_EQ(box.GetEditorText(), "Bass");
    EXPECT_FALSE(box.IsEditorShown());
    // Escape reports a change although the component text was "Bass" all along, so listeners must
    // expect a change event that carries the old text.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"Changed Bass", "EscapeKeyPressed", "Finished cancelled"}));
}

// How an edit of "Pad" into "Pad 2" ends: applied or restored, validated or not.
TEST(TextBox, EachWayOfEndingAnEditReportsItself)
{
    enum class End
    {
        kReturn,
        kEscape,
        kFocusLoss,
        kClickElsewhere,
    };
    struct Case
    {
        const char* name;
        End end;
        bool immediate;
        const char* text;
        std::vector<std::string> entries;
    };
    // A plain focus loss applies the entry but reports no finish, whereas a click elsewhere
    // reports a validated one. With immediate update, typing itself has already applied "Pad 2",
    // so Escape brings back that text and reports it a second time.
    const Case cases[] = {
        {"Return", End::kReturn, false, "Pad 2",
         {"Changed Pad 2", "ReturnKeyPressed", "Finished validated", "Validated Pad 2", "Return Pad 2"}},
        {"Escape", End::kEscape, false, "Pad", {"Changed Pad", "EscapeKeyPressed", "Finished cancelled"}},
        // Typed at once, restored by Escape, never validated.
        {"Escape after typing", End::kEscape, true, "Pad 2",
         {"Changed Pad 2", "Changed Pad 2", "EscapeKeyPressed", "Finished cancelled"}},
        {"focus loss", End::kFocusLoss, false, "Pad 2", {"Changed Pad 2", "TextEditorFocusLost"}},
        {"click elsewhere", End::kClickElsewhere, false, "Pad 2",
         {"Changed Pad 2", "Finished validated", "Validated Pad 2", "TextEditorFocusLost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree per case keeps the focus and validation state of one ending from reaching the
        // next. The second box is there to be clicked.
        Tree tree(std::string(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" )")
                  + R"(immediate-text-update=")" + (c.immediate ? "1" : "0") + R"("/>)"
                  + R"(<textbox title="Other" x="0" y="40" w="200" h="24"/>)");
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        auto& box = tree.As<TextBox>("Name");
        Journal journal(box);
        box.SetTextBoxText("Pad");
        journal.entries.clear();
        box.mouseDown(EventOn(box));
        ASSERT_TRUE(box.GetEditor().hasKeyboardFocus(true));
        box.GetEditor().setText("Pad 2", false);
        box.textEditorTextChanged(box.GetEditor());
        switch (c.end) {
        case End::kReturn: box.textEditorReturnKeyPressed(box.GetEditor()); break;
        case End::kEscape: box.textEditorEscapeKeyPressed(box.GetEditor()); break;
        // The mouse-up closes the editor and marks the coming focus loss as a validation; the
        // fall-through then delivers that loss, as JUCE would after the click.
        case End::kClickElsewhere: {
            auto& other = tree.Widget("Other");
            box.GetGlobalMouseHandler().mouseUp(EventOn(other));
            EXPECT_FALSE(box.IsEditorShown());
            [[fallthrough]];
        }
        case End::kFocusLoss: box.textEditorFocusLost(box.GetEditor()); break;
        }
        EXPECT_EQ(box.GetText(), c.text);
        EXPECT_EQ(journal.entries, c.entries);
        // A focus loss counts as a validation once only.
        journal.entries.clear();
        // The text is already applied and the validation mark is used up, so a second loss adds
        // neither a change nor a finish.
        box.textEditorFocusLost(box.GetEditor());
        EXPECT_EQ(journal.entries, (std::vector<std::string>{"TextEditorFocusLost"}));
    }
}

TEST(TextBox, AMouseUpOverTheBoxOrEndingADragSelectionKeepsEditing)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    box.SetTextBoxText("Lead");
    box.mouseDown(EventOn(box));
    // The handler hears mouse-ups from the whole desktop, so it has to tell its own box from other
    // components. An event on the box must leave the editor open and the next focus loss unmarked.
    box.GetGlobalMouseHandler().mouseUp(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_FALSE(box.GetValidateOnFocusLoss());
}

TEST(TextBox, TypingFollowsTheDataTypeAndTheLength)
{
    struct Case
    {
        const char* attributes;
        const char* before;
        // juce::Range excludes its end, so {1, 3} selects "bc" of "abcde".
        juce::Range<int> selected;
        const char* typed;
        const char* after;
    };
    // The x passes for hexadecimal since it belongs to the 0x prefix, while y and z do not. With a
    // limit of five, the three characters left unselected leave room for two, so "WXYZ" enters as
    // "WX". In "W/XYZ" the slash is removed before the count, otherwise only "W" would fit.
    const Case cases[] = {
        {R"(data-type="filename")", "", {0, 0}, "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij"},
        {R"(data-type="hex")", "", {0, 0}, "xyz", "x"},
        {R"(data-type="dec")", "", {0, 0}, "1a2", "12"},
        // Two of five selected: a paste of at most two characters.
        {R"(max-length="5")", "abcde", {1, 3}, "WXYZ", "aWXde"},
        {R"(data-type="filename" max-length="5")", "abcde", {1, 3}, "W/XYZ", "aWXde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Tree tree(std::string(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="0" )")
                  + c.attributes + "/>");
        ASSERT_EQ(tree.Build(), "");
        auto& editor = tree.As<TextBox>("T").GetEditor();
        editor.setText(c.before, false);
        editor.setHighlightedRegion(c.selected);
        editor.insertTextAtCaret(c.typed);
        EXPECT_EQ(editor.getText().toStdString(), c.after);
    }
    // The hexadecimal entry x has no digits: it validates to an empty text.
    Tree hex(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" data-type="hex"/>)");
    ASSERT_EQ(hex.Build(), "");
    hex.As<TextBox>("T").SetTextBoxText("x");
    EXPECT_EQ(hex.As<TextBox>("T").GetText(), "");
}

TEST(TextBox, ALongTextShowsShortenedUntilItIsEdited)
{
    Tree tree(R"(<textbox title="T" x="0" y="0" w="60" h="24" editable="1" ellipsize="1"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("T");
    const std::string whole = "A very long preset name indeed";
    box.SetTextBoxText(whole);
    EXPECT_EQ(box.GetText(), whole);
    EXPECT_TRUE(box.IsEllipsized());
    // The component keeps the whole text while the editor holds the shortened one, so an owner
    // must read GetText and not GetEditorText here.
    const std::string shown = box.GetEditorText();
    // Stops the test before size() - 3 can wrap below zero and make substr throw.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LT(shown.size(), whole.size());
    EXPECT_EQ(whole.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
    EXPECT_EQ(box.GetFullText(), whole);
    // A short text is shown whole.
    box.SetTextBoxText("Pad");
    EXPECT_FALSE(box.IsEllipsized());
    EXPECT_EQ(box.GetEditorText(), "Pad");
    box.SetTextBoxText(whole);
    // Opening the editor puts the full text back; otherwise Return would apply the name with its
    // dots.
    box.mouseDown(EventOn(box));
    EXPECT_EQ(box.GetEditorText(), whole);

    // A text the XML gave is shown shortened and edited whole, never lost.
    Tree given(R"(<textbox title="G" x="0" y="0" w="60" h="24" editable="1" ellipsize="1" )"
               R"(text="A very long preset name indeed"/>)");
    // This text arrives through the attribute and SetTextBoxText is not called, so the shortening
    // has to happen while the box loads or is shown.
    ASSERT_EQ(given.Build(), "");
    given.Show();
    auto& xmlBox = given.As<TextBox>("G");
    EXPECT_TRUE(xmlBox.IsEllipsized());
    xmlBox.mouseDown(EventOn(xmlBox));
    EXPECT_EQ(xmlBox.GetText(), whole);
    EXPECT_EQ(xmlBox.GetEditorText(), whole);
}

TEST(TextBox, FitToTextFollowsTheTextWidth)
{
    Tree tree(R"(<textbox title="T" x="0" y="0" w="60" h="24" fit-to-text="1"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBox>("T");
    box.SetTextBoxText("Pad");
    const int shortWidth = box.getWidth();
    // The expected width is measured by the box itself and rounded up to whole pixels, so the
    // check holds whatever font the machine supplies; 30 is the margin and the padding together.
    EXPECT_EQ(shortWidth, static_cast<int>(std::ceil(box.GetTextBoundingBox("Pad").getWidth())) + 30);
    box.SetTextBoxText("A much longer name");
    EXPECT_GT(box.getWidth(), shortWidth);
}

TEST(TextBox, RunTimeAttributesReadAndWriteTheBox)
{
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" discrete-offset="4" empty-text="Name"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBox>("T");
    const AttributesDescription& table = box.DescribeAttributes();
    EXPECT_EQ(table.className, "textbox");
    // The attribute's own getter and setter are used, so a missing or wrongly wired table entry
    // fails here even when the box's methods work.
    const auto get = [&](const char* name) { return table.GetAttribute(name).getter(box); };
    const auto set = [&](const char* name, AttributeValue value) { table.GetAttribute(name).setter(box, value); };
    // This attribute is read as a bool: offset 4 counts as true, and writing false below makes it
    // read false.
    EXPECT_TRUE(static_cast<bool>(get("discrete-offset")));
    EXPECT_EQ(static_cast<const std::string&>(get("empty-text")), "Name");
    set("editable", AttributeValue(false));
    EXPECT_FALSE(box.IsEditable());
    set("multiline", AttributeValue(true));
    EXPECT_TRUE(box.GetEditor().isMultiLine());
    set("empty-text", AttributeValue(std::string("Title")));
    EXPECT_EQ(box.GetEditor().getTextToShowWhenEmpty(), "Title");
    set("highlight-color", AttributeValue(juce::Colour(0xFF112233u)));
    EXPECT_EQ(box.GetEditor().findColour(juce::TextEditor::highlightColourId), juce::Colour(0xFF112233u));
    set("discrete-offset", AttributeValue(false));
    EXPECT_FALSE(static_cast<bool>(get("discrete-offset")));
}

TEST(TextBox, DoubleClickSelectsFromTheLineStartAndFocusStartsEditing)
{
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" hide-editor-if-not-focused="1"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("T");
    std::vector<int> editing;
    // The signal sends 1 on entering the editing state and 0 on leaving it. The checks read the
    // last value, as more than one may arrive.
    box.GetSignalAs<void(int)>("CurrentlyEditing")->connect([&editing](int on) { editing.push_back(on); });
    box.SetTextBoxText("Lead");
    box.mouseDoubleClick(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_TRUE(box.GetEditor().isVisible());
    EXPECT_EQ(box.GetEditor().getHighlightedRegion(), juce::Range<int>(0, 4));
    EXPECT_FALSE(editing.empty());
    EXPECT_EQ(editing.back(), 1);

    box.SetEditorVisible(false);
    EXPECT_EQ(editing.back(), 0);
    // The cause is passed by hand, as if the user had tabbed to the box; the keyboard focus must
    // move on to the child editor.
    box.focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(true));
    EXPECT_TRUE(box.IsEditorShown());
    box.mEditOnFocusGain = false;
    // The editor is closed again first, since IsEditorShown would otherwise still be true from the
    // step above.
    box.SetEditorVisible(false);
    box.focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_FALSE(box.IsEditorShown());
}

TEST(TextBox, AccessibilityIsEditableTextAndTheEditorSharesItsTexts)
{
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBox>("T");
    SmartComponent& widget = box;
    widget.SetAccessibilityTexts("Preset name", "The name", "Type a name", false);
    EXPECT_EQ(box.GetEditor().getTitle(), "Preset name");
    EXPECT_EQ(box.GetEditor().getDescription(), "The name");
    EXPECT_EQ(box.GetEditor().getHelpText(), "Type a name");
    EXPECT_EQ(box.getTitle(), "Preset name");
    EXPECT_EQ(box.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::editableText);
    box.SetStateFlag(true);
    EXPECT_TRUE(box.GetStateFlag());
}

TEST(TextBox, NotEditableDoesNotEdit)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    box.mouseDown(EventOn(box));
    EXPECT_FALSE(box.IsEditorShown());
    EXPECT_FALSE(box.GetEditor().hasKeyboardFocus(true));
    // The same click opens the editor once the box is editable, which shows that the flag was what
    // stopped it before.
    box.SetEditable(true);
    box.mouseDown(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
}

// A box that cannot be edited takes the component's disable colour as its
// background (the dark grey overlay unless the GUI names one).
TEST(TextBox, ABoxNotEditableOrNotEnabledTakesTheDisableColour)
{
    // The first row falls back on the default overlay. An editable but disabled box takes the same
    // colour as one that is not editable. In the last row, reacting to the mouse while disabled
    // counts as usable, so the normal background stays.
    const struct
    {
        const char* attributes;
        bool enabled;
        uint32_t background;
    } rows[] = {
        {R"(editable="0")", true, 0xD4555555u},
        {R"(editable="0" disable-color="FF405060")", true, 0xFF405060u},
        {R"(editable="1" disable-color="FF405060")", true, 0xFF102030u},
        {R"(editable="1" disable-color="FF405060")", false, 0xFF405060u},
        {R"(editable="0" disable-color="FF405060" react-to-mouse-when-disabled="1")", true, 0xFF102030u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        Tree tree(std::string(R"(<textbox title="Box" x="0" y="0" w="200" h="24" bg-color="FF102030" )")
                  + row.attributes + "/>");
        ASSERT_EQ(tree.Build(), "");
        auto& box = tree.As<TextBox>("Box");
        box.setEnabled(row.enabled);
        // JUCE calls enablementChanged from setEnabled only when the state changes, so the rows
        // with true need this direct call.
        box.enablementChanged();
        EXPECT_EQ(box.GetBackgroundColour(), row.background);
    }
}

TEST(TextBox, DataTypesFormatTheAppliedText)
{
    struct Case
    {
        const char* type;
        const char* entry;
        const char* shown;
    };
    // 4294967296 is one more than 32 bits can hold and is limited to 4294967295. Numbers are
    // written back from their value, which drops leading zeros and turns 0X1F into 0x1f. An entry
    // without digits becomes empty, not 0. A limited string keeps spaces and parentheses but loses
    // # and !.
    const Case cases[] = {
        {"dec", "00042", "42"},
        {"dec", "4294967296", "4294967295"},
        {"dec", "abc", ""},
        {"hex", "ff", "0xff"},
        {"hex", "0X1F", "0x1f"},
        {"hex", "x", ""},
        {"filename", "a/b:c*d?e\"f<g>h|i\\j", "abcdefghij"},
        {"limited-string", "Lead #1 (soft)!", "Lead 1 (soft)"},
        {"string", "any: thing", "any: thing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.entry);
        Tree tree(std::string(R"(<textbox title="T" x="0" y="0" w="200" h="24" data-type=")") + c.type + R"("/>)");
        ASSERT_EQ(tree.Build(), "");
        auto& box = tree.As<TextBox>("T");
        // The box is not editable here: the data type governs texts set by an owner as well as
        // typed ones.
        box.SetTextBoxText(c.entry);
        EXPECT_EQ(box.GetText(), c.shown);
    }
}

TEST(TextBox, MalformedAttributesFailTheBuild)
{
    struct Case
    {
        const char* attributes;
        const char* message;
        const char* source;
    };
    // 00FFFFFF stands for a colour that is not set, so it cannot be asked for; that error also
    // names a different source from the other two.
    const Case cases[] = {
        {R"(data-type="number")", "textbox: unknown data type 'number'", "duvezezorizido/src/widgets/TextBox"},
        {R"(password-char="ab")", "textbox: password-char: must be only one unicode character.",
         "duvezezorizido/src/widgets/TextBox"},
        {R"(focused-border-color="00FFFFFF")",
         "Cannot use transparentwhite colour for attribute focused-border-color on component textbox as it is the "
         "default value",
         "TextBox::GetTextBoxAttribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Tree tree(std::string(R"(<textbox title="T" )") + c.attributes + "/>");
        EXPECT_EQ(tree.Build(), c.message);
        EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), c.source);
    }
}

TEST(TextBoxControlled, DiscreteIndexIsTypedWithTheOffset)
{
    widgettest::FakeGenerator generator;
    // Parameter 8 has eight values and so is discrete; parameter 1 gives no count and serves as
    // the continuous one refused below.
    generator.model.params[8] = {"Octave", 0.0f, 8};
    generator.model.params[1] = {"Gain", 0.0f};
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" param="8" data-type="dec" discrete-offset="1" editable="1"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBoxControlled>("T");
    EXPECT_EQ(box.GetText(), "1");
    // A write in range goes without notification ("~"); a limited entry is
    // written with it ("="), which shows the written item again.
    struct Case
    {
        const char* entry;
        float value;
        const char* shown;
        std::vector<std::string> writes; // the journal's new entries, after the gesture
    };
    // With offset 1, the typed numbers 1 to 8 stand for index 0 to 7. "2" is index 1, written as
    // 1/7. "9" and "0" fall one outside and are limited. 4294967296 is formatted to ten digits,
    // too long to be written, so the value of the row before stays; the order of the rows matters.
    const Case cases[] = {{"8", 1.0f, "8", {"8~1"}},
                          {"9", 1.0f, "8", {"8=1"}},
                          {"0", 0.0f, "1", {"8=0"}},
                          {"2", 1.0f / 7.0f, "2", {"8~0.142857"}},
                          {"4294967296", 1.0f / 7.0f, "2", {}}};
    std::vector<std::string>& journal = generator.model.journal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Remembers where the shared journal ends, so that only this row's entries are compared.
        const size_t before = journal.size();
        box.SetTextBoxText(c.entry);
        EXPECT_FLOAT_EQ(generator.model.Value(8), c.value);
        EXPECT_EQ(box.GetText(), c.shown);
        std::vector<std::string> writes(journal.begin() + static_cast<std::ptrdiff_t>(before), journal.end());
        // The gesture opens with the first row's write and stays open for the others, so its entry
        // is taken out to give the rows one form.
        writes.erase(std::remove(writes.begin(), writes.end(), "begin 8"), writes.end());
        EXPECT_EQ(writes, c.writes);
    }
    // The first write opened one gesture; Return would close it.
    EXPECT_TRUE(box.IsEditGestureOpen());
    EXPECT_EQ(generator.model.journal.front(), "begin 8");

    Tree continuous(R"(<textbox title="T" param="1" data-type="dec"/>)");
    continuous.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(continuous.Build(), "T: TextBox parameter must be data or discrete.");
    EXPECT_EQ(testsupport::SourceNameOf(continuous.thrownSource), "duvezezorizido/src/widgets/TextBox");
    Tree text(R"(<textbox title="T" param="8"/>)");
    text.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(text.Build(), "T: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".");
}

TEST(TextBoxControlled, TextChangedComesAfterTheListenersAndTheParameterWrite)
{
    widgettest::FakeGenerator generator;
    generator.model.params[8] = {"Octave", 0.0f, 8};
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" param="8" data-type="dec" editable="1"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBoxControlled>("T");
    Journal journal(box);
    std::vector<float> valuesSeen;
    // Reading the model inside the handler shows which came first, the signal or the write.
    box.GetSignalAs<void(const std::string&)>("TextChanged")->connect([&](const std::string& text) {
        journal.entries.push_back("TextChanged " + text);
        valuesSeen.push_back(generator.model.Value(8));
    });
    box.GetSignalAs<void()>("TextChangedVoid")->connect([&] { journal.entries.push_back("TextChangedVoid"); });
    box.SetTextBoxText("7");
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"Changed 7", "TextChanged 7", "TextChangedVoid"}));
    // The parameter already holds the entry when the signal arrives.
    EXPECT_EQ(valuesSeen, (std::vector<float>{1.0f}));
    // An unchanged text signals nothing.
    journal.entries.clear();
    box.SetTextBoxText("7");
    EXPECT_TRUE(journal.entries.empty());
}

TEST(TextBox, SimpleClickOpensTheEditorUnlessAsked)
{
    for (const bool dontEdit : {false, true}) {
        SCOPED_TRACE(dontEdit);
        Tree tree(std::string(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" )")
                  + (dontEdit ? R"(dont-edit-on-simple-click="1")" : "") + "/>");
        ASSERT_EQ(tree.Build(), "");
        auto& box = tree.As<TextBox>("T");
        // The tree is not shown, and JUCE gives the keyboard focus to components on screen, so
        // entering the editing state must not ask for it.
        box.mStartEditingWhenShown = false;
        box.mouseDown(EventOn(box));
        EXPECT_EQ(box.IsEditorShown(), !dontEdit);
    }
}

TEST(TextBox, HiddenEditorShowsOnlyWhileEditingOrEmpty)
{
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" hide-editor-if-not-focused="1" empty-text="Name"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBox>("T");
    // Empty: the editor shows the placeholder.
    EXPECT_TRUE(box.GetEditor().isVisible());
    // With a text and no editing, the editor gives way to the drawn text; were both visible, they
    // would be drawn over each other.
    box.SetTextBoxText("Lead");
    EXPECT_FALSE(box.GetEditor().isVisible());
    EXPECT_TRUE(box.GetTextDisplay());
    box.mStartEditingWhenShown = false;
    box.SetEditorVisible(true);
    EXPECT_TRUE(box.GetEditor().isVisible());
    EXPECT_FALSE(box.GetTextDisplay());
    box.SetEditorVisible(false);
    EXPECT_FALSE(box.GetEditor().isVisible());
}

TEST(CodeBox, StringsAndSpecialCharactersTakeTheirColours)
{
    Tree tree(R"(<codebox title="C" x="0" y="0" w="200" h="24"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<CodeBox>("C");
    using Runs = std::vector<std::pair<std::string, uint32_t>>;
    const uint32_t plain = CodeBox::kPlainColour;
    const uint32_t grey = CodeBox::kSpecialColour;
    const uint32_t orange = CodeBox::kStringColour;
    // Both quotes belong to the string's run, spaces join the plain text, and special characters
    // get a run each, even when neighbours such as / and > share a colour.
    EXPECT_EQ(box.ColourRuns(R"(<a b="c"/>)"),
              (Runs{{"<", grey}, {"a b", plain}, {"=", grey}, {"\"c\"", orange}, {"/", grey}, {">", grey}}));
    // A string that is not closed runs to the end of the text.
    EXPECT_EQ(box.ColourRuns(R"(x="open)"), (Runs{{"x", plain}, {"=", grey}, {"\"open", orange}}));
    box.SetCode(R"(<a b="c"/>)");
    EXPECT_EQ(box.GetText(), R"(<a b="c"/>)");
    EXPECT_EQ(box.GetEditorText(), R"(<a b="c"/>)");
}

} // namespace Vellmar::DuveZezorizIdo
