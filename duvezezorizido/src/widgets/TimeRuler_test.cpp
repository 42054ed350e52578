/*
 * Scrolls a ruler from several start positions and checks that its x stops at either limit while
 * the scroll position takes the whole delta.
 */
#include "duvezezorizido/src/widgets/TimeRuler.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {

TEST(TimeRuler, ScrollByKeepsTheRulerOverTheVisibleArea)
{
    struct Row
    {
        int x;
        int delta;
        int expectedX;
    };
    // Width 1200 seen through 400 pixels: x stays within -800 .. 0.
    const Row rows[] = {{-300, -25, -325}, {-790, -25, -800}, {-10, 25, 0}, {0, -900, -800}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        TimeRuler ruler("Ruler");
        ruler.setBounds(row.x, 0, 1200, 20);
        ruler.SetVisibleWidth(400);
        ruler.ScrollBy(row.delta);
        EXPECT_EQ(ruler.getX(), row.expectedX);
        // Not limited as x is: from -790 a delta of -25 moves x by only 10, yet counts as -25.
        EXPECT_EQ(ruler.GetScrollPosition(), row.delta);
    }
}

} // namespace Vellmar::DuveZezorizIdo
