/*
 * Builds the editor from a tag without parameters, then grows, binds and shrinks its entry list
 * the way an owner of a curve would. Ids set by index take effect as controllers only after
 * RecreateParameterControllers, so each round of changes ends with that call.
 */
#include "duvezezorizido/src/widgets/BasicMultiPointEnvelopEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(BasicMultiPointEnvelopEditor, TheTagBindsItsParametersAndMakesRoomForTheCurvesPoints)
{
    widgettest::BoundTree tree(R"(<multisegment title="Env"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
    EXPECT_TRUE(editor.GetEntries().empty());

    // Two points (x0, y0, x1, y1), then the final parameter.
    editor.SetParamCount(5);
    ASSERT_EQ(editor.GetEntries().size(), 5u);
    // A freshly added entry has id -1 until one is set.
    EXPECT_EQ(editor.GetParamIdFromIdx(4), -1);
    for (size_t i = 0; i < 5; ++i)
        editor.SetParamIdForIndex(i, static_cast<int32_t>(10 + i));
    editor.RecreateParameterControllers();
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor.GetParamIdFromIdx(i), static_cast<int32_t>(10 + i));
        EXPECT_NE(editor.GetEntries()[i].controller, nullptr);
    }

    // Fewer drops the last; an unbound entry gets no controller.
    editor.SetParamCount(3);
    EXPECT_EQ(editor.GetEntries().size(), 3u);
    // Entry 2 had a controller for id 12, so this checks that recreating also removes one.
    editor.SetParamIdForIndex(2, -1);
    editor.RecreateParameterControllers();
    EXPECT_EQ(editor.GetEntries()[2].controller, nullptr);
    // Entries 0 and 1 are still bound, which is enough for the whole view.
    EXPECT_TRUE(editor.HasController());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
