/*
 * Builds a bound three-point editor from markup and checks that the adapter's calls reach the
 * parameters. The steps share one editor and depend on their order: the list must be full for the
 * refused insertion, and the later deletions bring it down to its minimum.
 */
#include "duvezezorizido/src/widgets/envelopes/MultiPointEditorAccess.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Three points (x, y at 1 .. 6, tensions at 7, 8, the count at 9) on 300 x 100.
TEST(MultiPointEditorAccess, ItsOperationsWriteThroughTheEditorAndKeepItsRules)
{
    widgettest::BoundTree tree(R"(<multisegment title="Env" x="0" y="0" w="300" h="100" segment-color="FFFFFFFF" )"
                               R"(max-points="3" widgets-scale="0.25">)"
                               + [] {
                                     // Produces nine parameter elements with the ids 1 to 9, in
                                     // the order the editor binds them.
                                     std::string params;
                                     for (int i = 1; i <= 9; ++i)
                                         params += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
                                     return params;
                                 }()
                               + "</multisegment>");
    auto& params = tree.parameters.params;
    params[9].name = "EnvelopLastActivePointIndex";
    params[9].items = {"1", "2", "3"};
    // Normalised over three items: 1 is the last item, "3", and so three points.
    params[9].value = 1.0f;
    for (const auto& [id, value] : std::vector<std::pair<int, float>>{{1, 0.0f}, {2, 0.0f}, {3, 0.5f}, {4, 1.0f},
                                                                       {5, 1.0f}, {6, 0.0f}, {7, 0.5f}, {8, 0.5f}})
        params[id].value = value;
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
    MultiPointEditorAccess access(editor);
    ASSERT_EQ(access.GetPointCount(), 3);
    EXPECT_EQ(access.GetMaxPointCount(), 3);
    EXPECT_FLOAT_EQ(access.GetPointLevel(1), 1.0f);
    // Straight segments: halfway along the first, halfway up.
    EXPECT_NEAR(access.CurveYAt(75.0f), (editor.Point(0).GetCentre().y + editor.Point(1).GetCentre().y) / 2.0f, 0.5f);
    EXPECT_EQ(access.CreatePointAt(200.0f, 50.0f), -1) << "full";
    // On 300 x 100 pixels, x 120 is 120 / 300 = 0.4 and y 100 is the bottom, level 0.
    access.MovePointTo(120.0f, 100.0f, 1);
    EXPECT_FLOAT_EQ(params[3].value, 0.4f);
    EXPECT_FLOAT_EQ(params[4].value, 0.0f);
    EXPECT_FALSE(access.DeletePointAt(2)) << "the constrained last point";
    EXPECT_TRUE(access.DeletePointAt(1));
    EXPECT_EQ(access.GetPointCount(), 2);
    // Two points are the middle one of three items, hence 0.5.
    EXPECT_FLOAT_EQ(params[9].value, 0.5f);
    // Index 1 is now the last point as well, and two points may not become fewer.
    EXPECT_FALSE(access.DeletePointAt(1)) << "the minimum count";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
