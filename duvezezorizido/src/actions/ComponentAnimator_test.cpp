/*
 * Checks the animator on a real row of three labels, driving time by hand. Build installs a clock
 * that reads nowMs, and TickAt sets that time and calls the engine's timer callback directly, so
 * each expected position belongs to an exact moment. The tests cover a toggle there and back, a
 * reversal in mid-move and the texts of build errors.
 */
#include "duvezezorizido/src/actions/ComponentAnimator.h"

#include "duvezezorizido/src/actions/ActionTestGui_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using actiontest::ActionGui;

// A 300 x 20 "Row" with the labels "A" (150 wide), "B" (100) and "C" (50);
// the animator "CA" toggles B between (150, 0) and (30, 0) in 400 ms.
struct ComponentAnimatorGui
{
    // The positions are fractions of the 300 wide row: 0.5 gives x = 150 and 0.1 gives x = 30.
    explicit ComponentAnimatorGui(const std::string& children = R"(<smartcomponent title="B" time-ms="400" nb-step="4")"
                                                                R"( initial-pos-x="0.5" final-pos-x="0.1"/>)")
        : gui(R"(<smartcomponent title="Row" x="0" y="0" w="300" h="20">)"
              R"(<label title="A" x="0" y="0" w="150" h="20"/><label title="B" x="150" y="0" w="100" h="20"/>)"
              R"(<label title="C" x="250" y="0" w="50" h="20"/></smartcomponent>)",
              R"(<component-animator title="CA" component="Row" horizontal="1">)"
              R"(<smartcomponent title="A"/><smartcomponent title="C"/>)"
                  + children + "</component-animator>")
    {
    }
    std::string Build()
    {
        // The clock is set only after a successful build, since Engine() has to find "CA" first.
        // It counts in nanoseconds, hence the factor of 1000000.
        std::string error = gui.Build();
        if (error.empty())
            Engine().SetClock([this] { return nowMs * 1000000; });
        return error;
    }
    LayoutMoveEngine& Engine() { return gui.As<ComponentAnimator>("CA").GetMoveEngine(); }
    void TickAt(int64_t ms)
    {
        nowMs = ms;
        Engine().timerCallback();
    }
    int BX() { return gui.Bounds("B").getX(); }

    ActionGui gui;
    int64_t nowMs = 1000;
};

} // namespace

TEST(ComponentAnimator, AnimateTogglesAnItemBetweenItsPositions)
{
    ComponentAnimatorGui animator;
    ASSERT_EQ(animator.Build(), "");
    EXPECT_TRUE(animator.gui.tree.builder.layouts.empty());
    EXPECT_EQ(animator.gui.Widget("B").resizeMode, 1);
    // Nothing moves by itself.
    EXPECT_EQ(animator.BX(), 150);
    animator.gui.Slot("CA", "animate");
    // The move covers 120 pixels in 400 ms: at 1200 half the time has passed, so x = 150 - 60 =
    // 90. The last tick lies 1 ms past the end.
    const std::pair<int64_t, int> there[] = {{1000, 150}, {1200, 90}, {1401, 30}};
    for (const auto& [atMs, x] : there) {
        SCOPED_TRACE(atMs);
        animator.TickAt(atMs);
        EXPECT_EQ(animator.BX(), x);
    }
    EXPECT_FALSE(animator.Engine().IsTicking());
    animator.gui.Slot("CA", "animate");
    // The slot fires while the clock still shows 1401, yet B is at 30 at 2000 and halfway at 2200:
    // the move is timed from its first tick, not from the slot call.
    const std::pair<int64_t, int> back[] = {{2000, 30}, {2200, 90}, {2401, 150}};
    for (const auto& [atMs, x] : back) {
        SCOPED_TRACE(atMs);
        animator.TickAt(atMs);
        EXPECT_EQ(animator.BX(), x);
    }
    // The other items stay where they are.
    EXPECT_EQ(animator.gui.Bounds("A").getX(), 0);
    EXPECT_EQ(animator.gui.Bounds("Row").getWidth(), 300);
}

TEST(ComponentAnimator, AnAnimateDuringAMoveReversesIt)
{
    ComponentAnimatorGui animator;
    ASSERT_EQ(animator.Build(), "");
    animator.gui.Slot("CA", "animate");
    animator.TickAt(1000);
    animator.TickAt(1200);
    ASSERT_EQ(animator.BX(), 90);
    // B is at 90 and turns round at the same speed, 30 pixels per 100 ms: 120 at 1300 and 150
    // again by 1401.
    animator.gui.Slot("CA", "animate");
    animator.TickAt(1300);
    EXPECT_EQ(animator.BX(), 120);
    animator.TickAt(1401);
    EXPECT_EQ(animator.BX(), 150);
}

TEST(ComponentAnimator, BuildErrorsNameTheirCause)
{
    const std::pair<const char*, const char*> rows[] = {
        {R"(<smartcomponent title="B"/><group/>)", "[ComponentAnimator] Unknown node group"},
        {R"(<smartcomponent title="B" time-ms="400" nb-step="0"/>)",
         "[ComponentAnimator] Layout item B: attribute nb-step must be at least 1 (is 0)"},
    };
    for (const auto& [children, error] : rows) {
        SCOPED_TRACE(children);
        ComponentAnimatorGui animator(children);
        EXPECT_EQ(animator.Build(), error);
        EXPECT_EQ(testsupport::SourceNameOf(animator.gui.tree.thrownSource),
                  "duvezezorizido/src/actions/ComponentAnimator");
    }
}

} // namespace Vellmar::DuveZezorizIdo
