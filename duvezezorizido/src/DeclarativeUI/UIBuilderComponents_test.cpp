#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Vellmar::DuveZezorizIdo
