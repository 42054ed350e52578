/*
 * Drives the text box widgets through trees built from XML snippets, calling their mouse and
 * editor callbacks directly and then reading back the text, the editor and the signals. An entry
 * starts in the editor, is formatted and limited by the box, becomes the box's text, and for a
 * bound box also moves a parameter. Events are sent by hand, so a test controls when an entry is
 * only typed and when it is applied. The code box is checked for its colour runs and for keeping
 * text and editor equal.
 */
#include "duvezezorizido/src/widgets/TextBox.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/TextBoxControlled.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// Journals what a text box tells its listeners and signals.
struct Journal : ISmartComponentListener
{
    // Listener calls and signals land in the same vector, so a test can compare their order across
    // the two channels and not only their presence.
    explicit Journal(TextBox& box)
    {
        SmartComponent::AddListener(&box, this);
        box.GetSignalAs<void()>("ReturnKeyPressed")->connect([this] { entries.push_back("ReturnKeyPressed"); });
        box.GetSignalAs<void()>("EscapeKeyPressed")->connect([this] { entries.push_back("EscapeKeyPressed"); });
        box.GetSignalAs<void(const std::string&)>("TextValidatedSuccessfully")->connect([this](const std::string& text) {
            entries.push_back("Validated " + text);
        });
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { entries.push_back("Click"); }
    void onSmartComponentReturnPressed(SmartComponent* widget) override
    {
        entries.push_back("Return " + widget->GetText());
    }
    std::vector<std::string> entries;
};

} // namespace

TEST(TextBox, BuiltFromXml)
{
    // The length is given as an expression: 2+3 makes 5, which is why "Bright Lead" is cut to
    // "Brigh" further down.
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" max-length="2+3" empty-text="Preset name"/>)"
              R"(<textbox title="Shown" x="0" y="30" w="200" h="24"/>)");
    // Build returns the error message, empty on success. The assertion stops the test here, since
    // the lookups below need the built widgets.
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
    // A length of 0 lifts the earlier limit of 5 instead of allowing no characters. Only the
    // character set remains, so "a-b-c-d" loses its dashes and the d.
    box.SetInputRestrictions(0, "abc");
    box.SetTextBoxText("a-b-c-d");
    EXPECT_EQ(box.GetText(), "abc");

    widgettest::FakeGenerator generator;
    generator.model.params[3] = {"Index", 0.0f, 3};
    Tree bound(R"(<textbox title="Bound" param="3" data-type="dec"/>)");
    // Set before Build, because the param attribute is resolved while the widget is being made.
    bound.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(bound.Build(), "");
    // The tag is still textbox; the param attribute alone changes the class that gets built.
    EXPECT_NE(dynamic_cast<TextBoxControlled*>(&bound.Widget("Bound")), nullptr);
}

TEST(TextBox, ReturnAppliesTheEntryAndReportsItOnce)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="0"/>)");
    ASSERT_EQ(tree.Build(), "");
    // JUCE gives keyboard focus only to a component that is showing, and the focus is checked
    // below.
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    Journal journal(box);
    // The journal is already listening, so the empty check further down also shows that setting a
    // text from code reports nothing.
    box.SetTextBoxText("Pad");
    box.mouseDown(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(true));

    // Passing false keeps JUCE from sending its change message; the next line delivers the
    // callback by hand, exactly once.
    box.GetEditor().setText("Pad 2", false);
    box.textEditorTextChanged(box.GetEditor());
    // Applied on Return only.
    EXPECT_EQ(box.GetText(), "Pad");
    // The key reaches the box after the editor: it is the editor's.
    EXPECT_TRUE(box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(journal.entries.empty());
    box.textEditorReturnKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetText(), "Pad 2");
    EXPECT_FALSE(box.IsEditorShown());
    // The signal comes first, then the validated text, then the listener. The last entry reads the
    // text from the widget, so the new text must be in place before listeners are told.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"ReturnKeyPressed", "Validated Pad 2", "Return Pad 2"}));
}

TEST(TextBox, EscapeRestoresTheText)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="0"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    Journal journal(box);
    box.SetTextBoxText("Bass");
    box.mouseDown(EventOn(box));
    box.GetEditor().setText("Bass 2", false);
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetText(), "Bass");
    EXPECT_EQ(box.GetEditorText(), "Bass");
    EXPECT_FALSE(box.IsEditorShown());
    // One entry only: a cancelled edit is neither validated nor reported as Return.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"EscapeKeyPressed"}));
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
    box.SetEditable(true);
    // The same click on the same widget now opens the editor, so the flag is read per click and
    // not fixed at build time.
    box.mouseDown(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
}

TEST(TextBox, DataTypesFormatTheAppliedText)
{
    struct Case
    {
        const char* type;
        const char* entry;
        const char* shown;
    };
    // Numbers are rewritten from their value: 00042 loses its zeros, 4294967296 is held at the
    // largest 32-bit value 4294967295, and hex comes out in lower case with an 0x prefix. An entry
    // without a usable digit gives an empty text. The filename type drops the nine characters
    // between the letters, and limited-string drops # and ! but keeps spaces and parentheses.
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
    };
    // Messages are compared in full, so rewording one means changing its row. The last row is
    // refused because transparent white is that attribute's default.
    const Case cases[] = {
        {R"(data-type="number")", "textbox: unknown data type 'number'"},
        {R"(password-char="ab")", "textbox: password-char: must be only one unicode character."},
        {R"(focused-border-color="00FFFFFF")",
         "Cannot use transparentwhite colour for attribute focused-border-color on component textbox as it is the "
         "default value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Tree tree(std::string(R"(<textbox title="T" )") + c.attributes + "/>");
        EXPECT_EQ(tree.Build(), c.message);
    }
}

TEST(TextBoxControlled, DiscreteIndexIsTypedWithTheOffset)
{
    widgettest::FakeGenerator generator;
    // Eight positions, index 0 to 7, over the value range 0 to 1. The Gain entry below gives no
    // count and serves as the parameter that is not discrete.
    generator.model.params[8] = {"Octave", 0.0f, 8};
    generator.model.params[1] = {"Gain", 0.0f};
    Tree tree(R"(<textbox title="T" x="0" y="0" w="200" h="24" param="8" data-type="dec" discrete-offset="1" editable="1"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    auto& box = tree.As<TextBoxControlled>("T");
    // Value 0.0 is index 0, shown with the offset added: 0 + 1.
    EXPECT_EQ(box.GetText(), "1");
    struct Case
    {
        const char* entry;
        float value;
        const char* shown;
    };
    // Typed 8 is index 7, and 7 / 7 gives 1.0. Typed 9 would be index 8 and is held at 7, so the
    // box shows 8 again. Typed 0 ends at index 0, which reads 1.
    const Case cases[] = {{"8", 1.0f, "8"}, {"9", 1.0f, "8"}, {"0", 0.0f, "1"}, {"4294967296", 0.0f, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        box.SetTextBoxText(c.entry);
        EXPECT_FLOAT_EQ(generator.model.Value(8), c.value);
        EXPECT_EQ(box.GetText(), c.shown);
    }
    // The first write opened one gesture; Return would close it.
    EXPECT_TRUE(box.IsEditGestureOpen());
    // Only the first entry is checked: the gesture opens before the first value is written.
    EXPECT_EQ(generator.model.journal.front(), "begin 8");

    Tree continuous(R"(<textbox title="T" param="1" data-type="dec"/>)");
    continuous.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(continuous.Build(), "T: TextBox parameter must be data or discrete.");
    Tree text(R"(<textbox title="T" param="8"/>)");
    text.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(text.Build(), "T: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".");
}

TEST(TextBox, SimpleClickOpensTheEditorUnlessAsked)
{
    for (const bool dontEdit : {false, true}) {
        SCOPED_TRACE(dontEdit);
        Tree tree(std::string(R"(<textbox title="T" x="0" y="0" w="200" h="24" editable="1" )")
                  + (dontEdit ? R"(dont-edit-on-simple-click="1")" : "") + "/>");
        ASSERT_EQ(tree.Build(), "");
        auto& box = tree.As<TextBox>("T");
        // This test does not call Show, and with this flag off the click alone is enough to open
        // the editor.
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
    box.SetTextBoxText("Lead");
    EXPECT_FALSE(box.GetEditor().isVisible());
    EXPECT_TRUE(box.GetTextDisplay());
    box.mStartEditingWhenShown = false;
    // Editor and drawn text exclude each other, so the two checks below flip together.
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
    // Neighbouring plain characters share one run, as in "a b" with its space, while each special
    // character gets its own, so / and > stay apart although both are grey. The quotes belong to
    // the string's run.
    EXPECT_EQ(box.ColourRuns(R"(<a b="c"/>)"),
              (Runs{{"<", grey}, {"a b", plain}, {"=", grey}, {"\"c\"", orange}, {"/", grey}, {">", grey}}));
    // A quote that is never closed colours everything up to the end as a string.
    EXPECT_EQ(box.ColourRuns(R"(x="open)"), (Runs{{"x", plain}, {"=", grey}, {"\"open", orange}}));
    box.SetCode(R"(<a b="c"/>)");
    EXPECT_EQ(box.GetText(), R"(<a b="c"/>)");
    EXPECT_EQ(box.GetEditorText(), R"(<a b="c"/>)");
}

} // namespace Vellmar::DuveZezorizIdo
