// The widget preview: the preview document made of a component's text and
// its styles, the centring, the constants, and the builds into the area.
#include "duvezezorizido/src/debug/WidgetPreviewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/debug/WidgetEditorTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Debug {
namespace {

TEST(WidgetPreviewer, StripStyleElementKeepsTheAttributesButTheTitle)
{
    // The first result keeps the space that followed the title, which separates the attributes
    // when they are inlined. The third title has no closing quote, so all the rest is dropped. The
    // last text has 17 characters, one short of the opening.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<predefined-style title="Big:Base" w="40" h="20"/>)", R"( w="40" h="20")"},
        {R"(<predefined-style w="1" title = "T" h="2"/>)", R"(w="1"  h="2")"},
        {R"(<predefined-style title="open)", ""},
        {"<predefined-style", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StripStyleElement(text), expected) << text;
}

TEST(WidgetPreviewer, StylesAreCollectedOwnAttributesFirstAndLoopsOnce)
{
    // "Big" takes its own w and then the h of "Base". "Loop" names itself as parent and still
    // counts once. A name that no style has gives an empty text.
    const std::vector<std::string> styles = {R"(<predefined-style title="Big:Base" w="40"/>)",
                                             R"(<predefined-style title="Base" h="20"/>)",
                                             R"(<predefined-style title="Loop:Loop" a="1"/>)"};
    EXPECT_EQ(WidgetPreviewer::CollectStyleAttributes("Big", styles), R"( w="40" h="20")");
    EXPECT_EQ(WidgetPreviewer::CollectStyleAttributes("Loop", styles), R"( a="1")");
    EXPECT_EQ(WidgetPreviewer::CollectStyleAttributes("None", styles), "");
}

struct WidgetPreviewerTest : testing::Test
{
    WidgetPreviewerTest() { area.setBounds(0, 0, 300, 200); }

    // The order of the members matters: the previewer keeps pointers to the manager and the area,
    // so it is declared last and destroyed first.
    debugtest::WidgetEditorResources resources;
    debugtest::PreviewPresetManager presetManager;
    SmartComponent area{"Preview Area"};
    WidgetPreviewer previewer{&presetManager, &area};
};

TEST_F(WidgetPreviewerTest, TheDocumentTurnsOffBoundsChecksInlinesStylesAndAppliesConstants)
{
    // W is an ordinary constant and gets replaced. PW is one of the layout constants, so its value
    // 5 must not turn up in the text.
    presetManager.main.shared.numericConstants["W"] = 12.0;
    presetManager.main.shared.numericConstants["PW"] = 5.0;
    const std::string text =
        previewer.BuildPreviewXml(R"(<button title="b" x="1" y="2" w="PW" h="4" predefined-style="Big"/>)",
                                  {R"(<predefined-style title="Big:Base" w="40"/>)",
                                   R"(<predefined-style title="Base" h="20"/>)"},
                                  {});
    // Names are matched as plain substrings, so the W inside w="PW" becomes 12 and gives "P12".
    // The PW of the surrounding root stays, because the root is added after the substitution. The
    // two spaces before w="40" are the one before the style reference and the one that the
    // stripped style begins with.
    EXPECT_EQ(text, R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)"
                    R"(<button title="b" x="1" y="2" w="P12" h="4"  w="40" h="20" check-bounds="0"/>)"
                    R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1"/> </components>)");
}

TEST_F(WidgetPreviewerTest, VariablesExpandInTheMainGuisSyntaxAndAnEmptyTextGivesTheMessage)
{
    // A version above 1 selects ReplaceConstants, which knows the ${i} form.
    presetManager.main.shared.SetSyntaxVersion(2);
    const std::string text = previewer.BuildPreviewXml(R"(<a title="Key${i}"/>)", {}, {{"i", "2"}});
    EXPECT_NE(text.find(R"(<a title="Key2" check-bounds="0"/>)"), std::string::npos) << text;
    // BuildPreviewXml lets the exception out; ParsePreviewXml is the one that turns it into a
    // message.
    EXPECT_THROW(previewer.BuildPreviewXml(R"(<a title="${missing}"/>)", {}, {}), CException);
    EXPECT_NE(previewer.BuildPreviewXml("", {}, {}).find(R"(text="No widget to show")"), std::string::npos);
}

TEST_F(WidgetPreviewerTest, TheWidgetIsCentredFromItsSecondAttributeOn)
{
    // The bounds attribute is inserted in front of "/>", so it comes last. Centring renames x and
    // y in place and leaves the order and the size alone.
    const auto document = previewer.ParsePreviewXml(R"(<a title="t" x="1" y="2" w="3" h="4"/>)", {}, {});
    ASSERT_NE(document, nullptr);
    CentreWidget(document->root);
    const xml_tools::Node* widget = document->root->first_node();
    EXPECT_EQ(xml_tools::NodeToString(widget),
              "<a title=\"t\" center-x=\"PW/2\" center-y=\"PH/2\" w=\"3\" h=\"4\" check-bounds=\"0\"/>\n");

    // Here x is the first attribute and is passed over, while y as the second is centred.
    const auto first = previewer.ParsePreviewXml(R"(<a x="1" y="2"/>)", {}, {});
    CentreWidget(first->root);
    EXPECT_EQ(xml_tools::NodeToString(first->root->first_node()),
              "<a x=\"1\" center-y=\"PH/2\" check-bounds=\"0\"/>\n");
}

TEST_F(WidgetPreviewerTest, EachPreviewBuildsWithANewBuilderIntoTheArea)
{
    // BuildUI needs the main GUI file to exist; FailuresAreShownInTheArea covers the case without
    // it.
    resources.WriteMainGui("");
    previewer.Preview(R"(<component title="Shown" x="0" y="0" w="20" h="10"/>)", {}, {});
    // The previewer owns this builder and destroys it during the next successful parse, so the
    // pointer is not used after the second Preview.
    const UIBuilder* first = previewer.GetBuilder();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(area.FindChildByName("Shown", true), nullptr);
    // Preview clears the text at its start, and a successful build sets no message.
    EXPECT_EQ(area.GetText(), "");

    previewer.Preview(R"(<component title="Again" x="0" y="0" w="20" h="10"/>)", {}, {});
    EXPECT_NE(previewer.GetBuilder(), nullptr);
    // One builder for each preview; the first preview's widget is gone because the area is emptied
    // before the second build.
    EXPECT_EQ(presetManager.createdBuilders, 2);
    EXPECT_EQ(area.FindChildByName("Shown", true), nullptr);
    EXPECT_NE(area.FindChildByName("Again", true), nullptr);

    // An empty text leaves the preview as it is.
    previewer.Preview("", {}, {});
    EXPECT_NE(area.FindChildByName("Again", true), nullptr);
}

TEST_F(WidgetPreviewerTest, FailuresAreShownInTheArea)
{
    // The element is never closed, so parsing fails and Preview returns before it asks the manager
    // for a builder. The message is checked by its prefix only, as the rest depends on the parser.
    previewer.Preview(R"(<component title="Open">)", {}, {});
    EXPECT_EQ(area.GetText().rfind("Failed to parse file: ", 0), 0u) << area.GetText();
    EXPECT_EQ(presetManager.createdBuilders, 0);

    // No main GUI file in the resources.
    previewer.Preview(R"(<component title="Shown" x="0" y="0" w="20" h="10"/>)", {}, {});
    // This document parses, so a builder is created and the failure comes from BuildUI. The
    // message replaces any children in the area.
    EXPECT_EQ(area.GetText(), "Preview not available");
    EXPECT_EQ(area.GetSmartChildren().size(), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Debug
