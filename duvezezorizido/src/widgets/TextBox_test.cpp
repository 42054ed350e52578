#include "duvezezorizido/src/widgets/TextBox.h"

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
    box.SetInputRestrictions(0, "abc");
    box.SetTextBoxText("a-b-c-d");
    EXPECT_EQ(box.GetText(), "abc");

    Tree bound(R"(<textbox title="Bound" param="3"/>)");
    EXPECT_EQ(bound.Build(), "Bound: a textbox bound to a parameter cannot be built: its class is not available");
}

TEST(TextBox, ReturnAppliesTheEntryAndReportsItOnce)
{
    Tree tree(R"(<textbox title="Name" x="0" y="0" w="200" h="24" editable="1" immediate-text-update="0"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    auto& box = tree.As<TextBox>("Name");
    Journal journal(box);
    box.SetTextBoxText("Pad");
    box.mouseDown(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_TRUE(box.GetEditor().hasKeyboardFocus(true));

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
    box.mouseDown(EventOn(box));
    EXPECT_TRUE(box.IsEditorShown());
}

} // namespace Vellmar::DuveZezorizIdo
