/*
 * Checks the animated layout by driving its engine with a hand-set clock and direct timer
 * callbacks, so no test waits for real time. Each move test builds a GUI, changes an item's
 * visibility, then ticks at chosen milliseconds and compares positions and sizes. A move's time
 * counts from its first tick, not from the visibility change, so a starting tick has to come
 * before the one measured.
 */
#include "duvezezorizido/src/actions/AnimatedLayout.h"

#include "duvezezorizido/src/actions/ActionTestGui_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using actiontest::ActionGui;

// A 300 x 20 "Row" with the 100-wide labels "A", "B", "C" laid out by the
// animated layout "AL", whose clock is set by hand.
struct AnimatedLayoutGui
{
    // itemC replaces the third item, while children are appended after it. A non-empty group must
    // define a group titled "G", since the layout then refers to it by that name; label "Z" lies
    // outside the row and can serve as its controller.
    explicit AnimatedLayoutGui(const std::string& children = "", const std::string& itemC = R"(<smartcomponent title="C"/>)",
                               const std::string& group = "")
        : gui(R"(<smartcomponent title="Row" x="0" y="0" w="300" h="20">)"
              R"(<label title="A" x="0" y="0" w="100" h="20"/><label title="B" x="100" y="0" w="100" h="20"/>)"
              R"(<label title="C" x="200" y="0" w="100" h="20"/></smartcomponent><label title="Z"/>)",
              group + R"(<animated-layout title="AL" component="Row" horizontal="1")"
                  + (group.empty() ? "" : R"( tabbed-group="G")") + ">"
              R"(<smartcomponent title="A"/><smartcomponent title="B"/>)" + itemC
                  + children + "</animated-layout>")
    {
    }
    std::string Build()
    {
        std::string error = gui.Build();
        // The clock can be set only after a successful build, because Engine() looks the action up
        // by name. It returns nanoseconds, hence the factor on nowMs.
        if (error.empty())
            Engine().SetClock([this] { return nowMs * 1000000; });
        return error;
    }
    LayoutMoveEngine& Engine() { return gui.As<AnimatedLayout>("AL").GetMoveEngine(); }
    void TickAt(int64_t ms)
    {
        nowMs = ms;
        Engine().timerCallback();
    }

    ActionGui gui;
    int64_t nowMs = 1000;
};

} // namespace

TEST(AnimatedLayout, HidingAnItemSlidesTheOthersAndShrinksAtTheEnd)
{
    AnimatedLayoutGui layout;
    ASSERT_EQ(layout.Build(), "");
    EXPECT_EQ(layout.gui.tree.builder.layouts.size(), 1u);
    ASSERT_EQ(layout.gui.Bounds("Row").getWidth(), 300);
    layout.gui.Widget("B").setVisible(false);
    EXPECT_FALSE(layout.gui.Widget("B").isVisible()); // at once
    EXPECT_EQ(layout.gui.Bounds("A").getX(), 0);
    // C travels from 200 to 100 in 500 ms: 250 ms after the first tick it is halfway, at 150. The
    // row is still 300 wide at 1500, though C has arrived.
    const std::pair<int64_t, int> ticks[] = {{1000, 200}, {1250, 150}, {1500, 100}};
    for (const auto& [atMs, x] : ticks) {
        SCOPED_TRACE(atMs);
        layout.TickAt(atMs);
        EXPECT_EQ(layout.gui.Bounds("C").getX(), x);
        EXPECT_EQ(layout.gui.Bounds("Row").getWidth(), 300);
    }
    // One millisecond past the duration ends the move: the row shrinks to its two visible items, 2
    // x 100, and the timer stops.
    layout.TickAt(1501);
    EXPECT_EQ(layout.gui.Bounds("Row").getWidth(), 200);
    EXPECT_FALSE(layout.Engine().IsTicking());
    // Shown again: the row grows at once, C slides back.
    layout.gui.Widget("B").setVisible(true);
    EXPECT_EQ(layout.gui.Bounds("Row").getWidth(), 300);
    // This tick starts the slide back from 100 to 200, so 2250 is its halfway point. Counted from
    // the change at 1501, the move would already be over by then.
    layout.TickAt(2000);
    layout.TickAt(2250);
    EXPECT_EQ(layout.gui.Bounds("C").getX(), 150);
}

TEST(AnimatedLayout, ACompleteChildSetsTheDurationOfEveryMove)
{
    AnimatedLayoutGui layout("", R"(<smartcomponent title="C" time-ms="200" nb-step="5"/>)");
    ASSERT_EQ(layout.Build(), "");
    EXPECT_EQ(layout.Engine().GetDurationMs(), 200);
    EXPECT_EQ(layout.Engine().GetStepCount(), 5);
    // The duration given on C also governs B. After 100 of 200 ms, B is halfway from 100 to 0 and
    // C halfway from 200 to 100. Positions follow the elapsed time: whole steps of a fifth would
    // put B at 60 or 40.
    layout.gui.Widget("A").setVisible(false);
    layout.TickAt(1000);
    layout.TickAt(1100);
    EXPECT_EQ(layout.gui.Bounds("B").getX(), 50);
    EXPECT_EQ(layout.gui.Bounds("C").getX(), 150);
}

TEST(AnimatedLayout, WithATabbedGroupAShowingItemHidesAtTheEndOfTheNextMoves)
{
    AnimatedLayoutGui layout("", R"(<smartcomponent title="C"/>)",
                             R"(<tabbed_group title="G"><controller component="Z"/></tabbed_group>)");
    ASSERT_EQ(layout.Build(), "");
    // Hiding is delayed only for an item that is showing, so the tree has to be on screen first.
    layout.gui.tree.Show();
    ASSERT_TRUE(layout.gui.Widget("B").isShowing());
    layout.gui.Widget("B").setVisible(false);
    EXPECT_TRUE(layout.gui.Widget("B").isVisible());
    // The refused hide started no layout pass, so the slot starts one. It already leaves B out of
    // the line: C ends at 100 while B stays visible until the last tick.
    layout.gui.Slot("AL", "resizelayout");
    layout.TickAt(1000);
    EXPECT_TRUE(layout.gui.Widget("B").isVisible());
    layout.TickAt(1501);
    EXPECT_EQ(layout.gui.Bounds("C").getX(), 100);
    EXPECT_FALSE(layout.gui.Widget("B").isVisible());
}

// Without the horizontal attribute the same rules apply to y and height: halfway, B is at 40
// between 80 and 0, and C at 120 between 160 and 80. The height drops from 240 to 160 only once
// the move has ended.
TEST(AnimatedLayout, AColumnSlidesAlongItsHeight)
{
    int64_t nowMs = 1000;
    ActionGui gui(R"(<smartcomponent title="Col" x="0" y="0" w="20" h="240">)"
                  R"(<label title="A" x="0" y="0" w="20" h="80"/><label title="B" x="0" y="80" w="20" h="80"/>)"
                  R"(<label title="C" x="0" y="160" w="20" h="80"/></smartcomponent>)",
                  R"(<animated-layout title="AL" component="Col"><smartcomponent title="A"/>)"
                  R"(<smartcomponent title="B"/><smartcomponent title="C"/></animated-layout>)");
    ASSERT_EQ(gui.Build(), "");
    LayoutMoveEngine& engine = gui.As<AnimatedLayout>("AL").GetMoveEngine();
    engine.SetClock([&nowMs] { return nowMs * 1000000; });
    gui.Widget("A").setVisible(false);
    engine.timerCallback();
    nowMs = 1250;
    engine.timerCallback();
    EXPECT_EQ(gui.Bounds("B").getY(), 40);
    EXPECT_EQ(gui.Bounds("C").getY(), 120);
    EXPECT_EQ(gui.Bounds("Col").getHeight(), 240);
    nowMs = 1501;
    engine.timerCallback();
    EXPECT_EQ(gui.Bounds("C").getY(), 80);
    EXPECT_EQ(gui.Bounds("Col").getHeight(), 160);
}

TEST(AnimatedLayout, BuildErrorsNameTheirCause)
{
    const std::pair<const char*, const char*> rows[] = {
        {"<group/>", "[LAYOUT] Unknown node group"},
        {R"(<smartcomponent title="C" time-ms="0" nb-step="5"/>)",
         "[LAYOUT] Layout item C: attribute time-ms must be at least 1 (is 0)"},
        {R"(<smartcomponent title="C" time-ms="100" nb-step="0"/>)",
         "[LAYOUT] Layout item C: attribute nb-step must be at least 1 (is 0)"},
    };
    for (const auto& [children, error] : rows) {
        SCOPED_TRACE(children);
        // A row that defines C takes the place of the default third item, so C isn't listed twice;
        // other rows are appended as an extra child.
        const bool itemC = std::string(children).find("title=\"C\"") != std::string::npos;
        AnimatedLayoutGui layout(itemC ? "" : children, itemC ? children : R"(<smartcomponent title="C"/>)");
        EXPECT_EQ(layout.Build(), error);
        // The source is the path that Create passes to ReadSettings, so the two strings must stay
        // equal.
        EXPECT_EQ(testsupport::SourceNameOf(layout.gui.tree.thrownSource), "duvezezorizido/src/actions/AnimatedLayout");
    }
}

} // namespace Vellmar::DuveZezorizIdo
