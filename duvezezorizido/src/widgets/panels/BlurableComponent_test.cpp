/*
 * Checks the blur's pass planning and its message-thread life cycle without an OpenGL context. The
 * second test walks one page through start, update, cache refresh and end, and each step relies on
 * the state that the one before it left.
 */
#include "duvezezorizido/src/widgets/panels/BlurableComponent.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Tree;

// The unequal sides, 400 and 200, make a mix-up of width and height visible in the expected sizes.
const char* const kBlurableXml = R"(<blurable-component title="Page" x="0" y="0" w="400" h="200">)"
                                 R"(<label title="Knob A" x="10" y="10" w="50" h="50"/>)"
                                 R"(<label title="Knob B" x="70" y="10" w="50" h="50"/>)"
                                 "</blurable-component>";

} // namespace

// A blur size of 8 gives 8 + 1 = 9 for a full pass and 8 / 2 + 1 = 5 for the first of two.
TEST(BlurableComponent, PassesOfEachMode)
{
    using Pass = BlurableComponent::Pass;
    const struct
    {
        int mode;
        std::vector<Pass> passes;
    } cases[] = {
        {BlurableComponent::kNoBlur, {}},
        {BlurableComponent::kHorizontal, {{true, 400.0f, 9.0f, 1.0f}}},
        {BlurableComponent::kVertical, {{false, 200.0f, 9.0f, 1.0f}}},
        {BlurableComponent::kTwoPasses, {{true, 400.0f, 5.0f, 1.0f}, {false, 200.0f, 9.0f, 1.0f}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(BlurableComponent::PlanPasses(row.mode, 8.0f, 400, 200), row.passes);
    }
}

TEST(BlurableComponent, ABlurTakesASnapshotAndHidesTheChildrenUntilItEnds)
{
    Tree tree(kBlurableXml);
    ASSERT_EQ(tree.Build(), "");
    auto& page = tree.As<BlurableComponent>("Page");
    EXPECT_TRUE(page.IsOpenGLRendered());
    EXPECT_FALSE(page.HasOpenGLInSubtree());
    SmartComponent& knob = *page.FindChildByName("Knob A", false);
    // The pair (true, false) differs from both the blur's (false, false) and the members' initial
    // (true, true), so getting it back proves that it was saved.
    page.setInterceptsMouseClicks(true, false);

    page.StartOrUpdateBlur(0.5f, true);
    // 0.5 * 0.04 * 400 = 8.
    EXPECT_FLOAT_EQ(page.GetBlurSize(), 8.0f);
    EXPECT_EQ(page.GetMode(), BlurableComponent::kHorizontal);
    EXPECT_TRUE(page.IsSnapshotNeeded());
    bool self = true, children = true;
    page.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    // Hiding waits for the cache refresh, which has to draw the children first.
    EXPECT_TRUE(knob.isVisible());

    // Updating changes the size only.
    page.StartOrUpdateBlur(0.25f, false);
    // The vertical blur uses the height: 0.25 * 0.04 * 200 = 2.
    EXPECT_FLOAT_EQ(page.GetBlurSize(), 2.0f);
    EXPECT_EQ(page.GetMode(), BlurableComponent::kVertical);

    page.RefreshCachedImage();
    EXPECT_FALSE(page.IsSnapshotNeeded());
    EXPECT_FALSE(knob.isVisible());

    page.EndBlur();
    EXPECT_EQ(page.GetMode(), BlurableComponent::kNoBlur);
    EXPECT_TRUE(knob.isVisible());
    page.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children);
    // Without an OpenGL context nothing is rendered.
    page.StartOrUpdateBlur(0.5f, true);
    page.RenderOwnOpenGL();
    EXPECT_FALSE(page.IsTextureUploaded());
}

} // namespace Vellmar::DuveZezorizIdo
