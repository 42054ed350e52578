#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Built widgets, nested ones too, take the root's render context: their text
// sizes follow the GUI scale that a resolution change gives the root.
TEST(UIBuilderComponents, BuiltWidgetsTakeTheRootsRenderContextAndTheirTextScales)
{
    guitest::Tree tree(R"(<label title="Panel" x="0" y="0" w="200" h="100">
        <label title="Caption" x="0" y="0" w="200" h="20" text="Cutoff" text-fontsize="20"/>
    </label>)");
    RenderContext context;
    tree.root.SetRenderContext(&context);
    ASSERT_EQ(tree.Build(), "");
    const SmartComponent& caption = tree.Widget("Caption");
    EXPECT_EQ(caption.GetRenderContext(), &context);
    EXPECT_EQ(tree.Widget("Caption").GetTextDrawable().GetOwnScaleContext(), &context);
    const struct { float scale; float size; } rows[] = {{1.0f, 20.0f}, {0.5f, 10.0f}, {0.75f, 15.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        context.scale = row.scale;
        EXPECT_FLOAT_EQ(caption.GetTextDrawable().GetFontSize(), row.size);
    }
}

// With the check on, each attribute of a widget's element that no step of
// the widget's reading looked up is listed as "tag title attribute" (and
// written into the named file): a name the widget does not know, whatever
// another widget calls it. A name the widget reads is never listed.
TEST(UIBuilderComponents, TheAttributesNoStepOfItsWidgetReadsAreListed)
{
    const struct
    {
        const char* components;
        std::vector<std::string> listed;
        const char* style = nullptr; // the style "S"
    } rows[] = {
        {R"(<button title="B" x="0" y="0" w="40" h="20" bg-active-color="#FF102030" text-color-active="#FF203040"/>)",
         {}},
        // The composed button's names: a plain button ignores them.
        {R"(<button title="B" x="0" y="0" w="40" h="20" active-bg-color="#FF102030" active-text-color="#FF203040"/>)",
         {"button B active-bg-color", "button B active-text-color"}},
        {R"(<label title="Panel" x="0" y="0" w="200" h="100" bg-color="#FF000000">
                <label title="Caption" x="0" y="0" w="200" h="20" text="Cutoff" text-colour="#FFFFFFFF"/>
            </label>)",
         {"label Caption text-colour"}},
        // What the style supplies counts as written on the element.
        {R"(<button title="B" x="0" y="0" w="40" h="20" predefined-style="S" text-color-active="#FF203040"/>)",
         {"button B active-text-color (style S)"},
         R"(<predefined-style title="S" bg-active-color="#FF102030" active-text-color="#FF203040"/>)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.components);
        const testsupport::TempFolder folder;
        guitest::Tree tree(row.components);
        const std::unique_ptr<xml_tools::XmlDocument> style =
            xml_tools::CreateDocumentFromString(row.style ? row.style : "<none/>", false);
        if (row.style)
            tree.builder.shared.predefinedStyles.emplace("S", style->root);
        tree.builder.shared.checkAttributeReads = true;
        tree.builder.shared.unreadAttributesFile = folder / "unread.txt";
        ASSERT_EQ(tree.Build(), "");
        std::vector<std::string> listed;
        std::string written;
        for (const auto& unread : tree.builder.shared.unreadAttributes) {
            listed.push_back(unread.tag + " " + unread.title + " " + unread.attribute);
            written += unread.tag + "\t" + unread.title + "\t" + unread.attribute + "\n";
        }
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(testsupport::ReadFile(folder / "unread.txt"), written);

        // The check off, nothing is listed.
        guitest::Tree unchecked(row.components);
        if (row.style)
            unchecked.builder.shared.predefinedStyles.emplace("S", style->root);
        ASSERT_EQ(unchecked.Build(), "");
        EXPECT_TRUE(unchecked.builder.shared.unreadAttributes.empty());
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
