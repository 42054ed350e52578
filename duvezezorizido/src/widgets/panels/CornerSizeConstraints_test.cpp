/*
 * Runs the size limits and the screen-height calculation over tables of named cases, with plain
 * rectangles in place of real displays. Each row holds the input and the expected result, and
 * SCOPED_TRACE puts the row's name into a failure message.
 */
#include "duvezezorizido/src/widgets/panels/CornerSizeConstraints.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(CornerSizeConstraints, ClampsThenKeepsTheAspectRatio)
{
    struct Row
    {
        const char* name;
        CornerSizeConstraints limits;
        juce::Rectangle<int> target, current, expected;
    };
    // The same proportions as the 1000x600 current size used in most rows with this ratio.
    const double ratio = 1000.0 / 600.0;
    // The limits are listed as minimum and maximum width, minimum and maximum height, then ratio.
    // In the last row the current ratio 10 exceeds the new 1, so the width becomes 100 * 1e30,
    // saturates and is clamped to kUnbounded; the height derived from it is 0.
    const Row rows[] = {
        {"free", {}, {5, 6, 900, 700}, {0, 0, 1000, 600}, {5, 6, 900, 700}},
        {"clamped", {100, 500, 50, 400, 0.0}, {0, 0, 900, 20}, {0, 0, 300, 300}, {0, 0, 500, 50}},
        // The current ratio 1.667 is above the new 1.5: the width follows the height.
        {"narrower", {0, CornerSizeConstraints::kUnbounded, 0, CornerSizeConstraints::kUnbounded, ratio},
         {0, 0, 900, 600}, {0, 0, 1000, 600}, {0, 0, 1000, 600}},
        {"flatter", {0, CornerSizeConstraints::kUnbounded, 0, CornerSizeConstraints::kUnbounded, ratio},
         {0, 0, 1200, 600}, {0, 0, 1000, 600}, {0, 0, 1200, 720}},
        // The followed side leaves its limits: it is clamped and the other follows, rounded.
        {"width out of range", {0, 950, 0, CornerSizeConstraints::kUnbounded, ratio}, {0, 0, 900, 600},
         {0, 0, 1000, 600}, {0, 0, 950, 570}},
        {"height out of range", {0, CornerSizeConstraints::kUnbounded, 0, 650, ratio}, {0, 0, 1200, 600},
         {0, 0, 1000, 600}, {0, 0, 1083, 650}},
        {"no current height", {0, CornerSizeConstraints::kUnbounded, 0, CornerSizeConstraints::kUnbounded, 2.0},
         {0, 0, 300, 100}, {0, 0, 10, 0}, {0, 0, 300, 150}},
        // A minimum above its maximum gives way to the maximum.
        {"minimum above maximum", {500, 400, 300, 200, 0.0}, {0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 400, 200}},
        {"minimum above maximum with a ratio", {0, CornerSizeConstraints::kUnbounded, 300, 200, 2.0},
         {0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 400, 200}},
        // A ratio whose products leave int's range stays within it.
        {"huge ratio", {0, CornerSizeConstraints::kUnbounded, 0, CornerSizeConstraints::kUnbounded, 1e30},
         {0, 0, 100, 100}, {0, 0, 100, 10}, {0, 0, CornerSizeConstraints::kUnbounded, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Constrain changes its argument in place and the rows are const, so it works on a copy.
        juce::Rectangle<int> target = row.target;
        row.limits.Constrain(target, row.current);
        // Whole rectangles are compared; the first row, with its target at (5, 6), shows that the
        // position is kept.
        EXPECT_EQ(target, row.expected);
    }
}

TEST(CornerSizeConstraints, AvailableHeightSpansTheDisplays)
{
    struct Row
    {
        const char* name;
        std::vector<juce::Rectangle<int>> areas;
        int top, expected;
    };
    // In the last row the top is -100 and the bottom 1280, a height of 1380; adding the top back
    // gives 1280. With no displays both start at 0, which leaves minus the edge.
    const Row rows[] = {
        {"none", {}, 100, -100},
        {"one", {{0, 0, 1920, 1080}}, 100, 980},
        {"stacked", {{0, 0, 1920, 1080}, {0, 1080, 1280, 800}}, 100, 1780},
        {"side by side, one higher", {{0, 200, 1920, 1080}, {1920, -100, 1280, 1024}}, 0, 1280},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AvailableHeightBelow(row.areas, row.top), row.expected);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
