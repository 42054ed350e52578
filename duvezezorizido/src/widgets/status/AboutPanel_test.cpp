/*
 * Builds small widget trees from XML and checks how the about panel fills its labels, opens and
 * closes. A test first asserts that Build() gave an empty error and then looks widgets up by their
 * title. Opening goes through OpenAboutBox() on the tree's builder, while closing is driven by
 * mouse and key events sent straight to the components.
 */
#include "duvezezorizido/src/widgets/status/AboutPanel.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// The about panel the editor declares; its node asks for options the panel does not take.
const char* kAboutXml =
    R"(<aboutpanel title="AboutPanel" x="100" y="50" w="200" h="150" hide="1" close-on-click="0")"
    R"( close-on-escape="0" capture-all-keys="1">)"
    R"(<smartcomponent title="AboutPanel_Content" x="10" y="10" w="180" h="130">)"
    R"(<label title="AboutPanel_Name" x="0" y="0" w="180" h="20"/>)"
    R"(<label title="AboutPanel_Version" x="0" y="20" w="180" h="20" text="Version 1.0.6"/>)"
    R"(<label title="AboutPanel_BuildTime" x="0" y="60" w="180" h="20"/>)"
    R"(</smartcomponent>)"
    R"(<label title="AboutPanel_BuildArch" x="10" y="140" w="80" h="10"/>)"
    R"(</aboutpanel>)"
    R"(<label title="Elsewhere" x="0" y="0" w="20" h="20"/>)";

// Looks the panel up only after a successful build. After a failed one panel stays null, so a test
// must assert that error is empty before it uses the pointer.
struct Built
{
    Built() : tree(kAboutXml)
    {
        error = tree.Build();
        if (error.empty())
            panel = &tree.As<AboutPanel>("AboutPanel");
    }
    Tree tree;
    std::string error;
    AboutPanel* panel = nullptr;
};

} // namespace

TEST(AboutPanel, FillsTheTextsTheXmlLeavesEmpty)
{
    Built built;
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.panel->GetFlags(), 27);
    EXPECT_EQ(built.tree.Widget("AboutPanel_Name").GetText(), "Kestrolyn One");
    // A text the XML gives stays.
    EXPECT_EQ(built.tree.Widget("AboutPanel_Version").GetText(), "Version 1.0.6");
    EXPECT_EQ(built.tree.Widget("AboutPanel_BuildArch").GetText(), "(x64)");
    const std::string buildTime = built.tree.Widget("AboutPanel_BuildTime").GetText();
    // Checks the shape and not the value: month, day, year, a dash and the time. A day below ten
    // has a space in place of its first digit.
    EXPECT_TRUE(std::regex_match(buildTime, std::regex(R"([A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}-[0-9]{2}:[0-9]{2}:[0-9]{2}_6366)")))
        << buildTime;
    EXPECT_FALSE(built.panel->IsShown());
}

TEST(AboutPanel, OpensThroughTheBuilderAndCloses)
{
    struct Row
    {
        const char* what;
        std::function<void(AboutPanel&)> act;
        bool open;
    };
    // The first three rows expect the panel to close although the XML sets close-on-click and
    // close-on-escape to 0.
    const Row rows[] = {
        {"click on the darkened editor", [](AboutPanel& panel) {
             SmartComponent& overlay = panel.GetTransparentPanel();
             overlay.mouseDown(EventOn(overlay));
         }, false},
        {"click on the content", [](AboutPanel& panel) {
             SmartComponent& content = *panel.GetContent();
             content.mouseDown(EventOn(content));
             content.mouseUp(EventOn(content));
         }, false},
        {"Escape", [](AboutPanel& panel) { EXPECT_TRUE(panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))); },
         false},
        {"another key", [](AboutPanel& panel) { panel.keyPressed(juce::KeyPress('a')); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh tree for each row, since the previous row may have closed its panel.
        Built built;
        ASSERT_EQ(built.error, "");
        // Opening also places the panel: x = (400 - 200) / 2 = 100 and y = (300 - 150) / 2 = 75,
        // so the y of 50 from the XML is replaced.
        built.tree.builder.OpenAboutBox();
        AboutPanel& panel = *built.panel;
        // Without this check the rows that expect a closed panel would also pass on one that never
        // opened.
        ASSERT_TRUE(panel.IsShown());
        EXPECT_TRUE(panel.GetTransparentPanel().isVisible());
        // Centred in the editor (400 x 300).
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(100, 75, 200, 150));
        row.act(panel);
        EXPECT_EQ(panel.IsShown(), row.open);
        EXPECT_EQ(panel.GetTransparentPanel().isVisible(), row.open);
    }
}

TEST(AboutPanel, OpenAboutBoxNeedsAnAboutPanel)
{
    // A widget of another class under the name is not opened.
    Tree tree(R"(<label title="AboutPanel" x="0" y="0" w="20" h="20" hide="1"/>)");
    // The label starts hidden, so only OpenAboutBox() could make it shown below.
    ASSERT_EQ(tree.Build(), "");
    tree.builder.OpenAboutBox();
    EXPECT_FALSE(tree.Widget("AboutPanel").IsShown());
}

} // namespace Vellmar::DuveZezorizIdo
