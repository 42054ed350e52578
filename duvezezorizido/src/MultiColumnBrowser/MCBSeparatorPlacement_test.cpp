/*
 * Checks separator rectangles and copy names with plain numbers, without building a component. One
 * test stacks rows in a single column, another runs a table of template and grid cases, and the
 * last covers names.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparatorPlacement.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(MCBSeparatorPlacement, OneItemPerRowFollowsEachItem)
{
    // Template of height 2 after scaling, items 40 high: bottoms of rows 0, 1, 2.
    const juce::Rectangle<float> separator(3.0f, 500.0f, 100.0f, 1.0f);
    // 40, then 2 * 40 + 2, then 3 * 40 + 2 * 2. The template's y of 500 plays no part.
    const std::vector<int> expectedY = {40, 82, 124};
    for (std::uint64_t row = 0; row < expectedY.size(); ++row) {
        SCOPED_TRACE(row);
        // The scale of 2 turns x 3 into 6, width 100 into 200 and height 1 into 2, but leaves the
        // item height of 40 alone.
        EXPECT_EQ(PlaceSeparator(separator, 2.0f, row, 40.0f, 100.0f, 1, false),
                  juce::Rectangle<int>(6, expectedY[row], 200, 2));
    }
}

TEST(MCBSeparatorPlacement, GridAndTemplateCases)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<float> bounds;
        float scale;
        std::uint64_t index;
        int itemsPerRow;
        bool vertical;
        juce::Rectangle<int> expected;
    };
    // Items 30 high and 50 wide.
    const std::vector<Case> cases = {
        {"template kept", {1.7f, 2.2f, 10.9f, 3.5f}, 1.5f, 4, -1, false, {2, 3, 16, 5}},
        {"no items per row", {4.0f, 5.0f, 6.0f, 7.0f}, 1.0f, 9, 0, true, {4, 5, 6, 7}},
        {"vertical after item 0 of 3", {0.0f, 2.0f, 2.0f, 30.0f}, 1.0f, 0, 3, true, {50, -30, 2, 30}},
        {"vertical after item 4 of 3", {0.0f, 2.0f, 2.0f, 30.0f}, 1.0f, 4, 3, true, {100, 2, 2, 30}},
        {"horizontal after row 1", {5.0f, 2.0f, 150.0f, 2.0f}, 1.0f, 5, 3, false, {5, 64, 150, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first case 1.7, 2.2, 10.9 and 3.5 times 1.5 are 2.55, 3.3, 16.35 and 5.25, each
        // rounded down.
        EXPECT_EQ(PlaceSeparator(c.bounds, c.scale, c.index, 30.0f, 50.0f, c.itemsPerRow, c.vertical), c.expected);
    }
}

TEST(MCBSeparatorPlacement, CopiesForARowCarryItsIndex)
{
    EXPECT_EQ(SeparatorCopyName("Sep", -1), "Sep");
    EXPECT_EQ(SeparatorCopyName("Sep", 7), "Sep_7");
    // Index 0 is an ordinary row and gets its suffix; -1 is what keeps the plain name.
    EXPECT_EQ(SeparatorCopyName("Sep", 0), "Sep_0");
}

}  // namespace
}  // namespace Vellmar::DuveZezorizIdo
