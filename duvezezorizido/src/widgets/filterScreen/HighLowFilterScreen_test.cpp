/*
 * Checks the high-pass and low-pass curves through a widget tree built from XML. Each test builds
 * the tree first, then sets parameters as normalized values, which updates the view, and reads
 * single responses or the rebuilt curve.
 */
#include "duvezezorizido/src/widgets/filterScreen/HighLowFilterScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Cutoff, 3 Resonance (0..1), 5 Type (high-pass, low-pass).
struct HighLowTree : filterscreentest::ScreenTree<HighLowFilterScreen>
{
    explicit HighLowTree(const std::string& attributes = "")
        : ScreenTree("filterscreen_highlow", {{"Cutoff", 1}, {"Resonance", 3}, {"Type", 5}}, attributes)
    {
        // Two items let the normalized values 0 and 1 select index 0 and index 1.
        param(5).items = {"HP", "LP"};
    }
};

// At the cutoff the low-pass shows 10 log10(1 / d); from a Q of 4 on the
// damping d is 0 and the cutoff's point is no number (0 / 0).
TEST(HighLowFilterScreen, TheLowPassShowsItsResonanceAtTheCutoff)
{
    for (const float resonance : {0.0f, 0.3f, 0.6f, 0.8f, 1.0f}) {
        SCOPED_TRACE(resonance);
        HighLowTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetCutoff(1000.0f);
        tree.Set(3, resonance);
        tree.Set(5, 1.0f);
        EXPECT_EQ(tree.screen().GetType(), 1);
        // Resonance maps linearly over 0..1 here, so the screen's chained Q equals this mapping
        // applied to the normalized value.
        const double q = MappingTools::RangedPotardMapping(0.1f, 15.0f, 4, 5.0f).NormalizedToValue(resonance);
        const double d = 2.0 - std::min(q * 0.5, 2.0);
        if (d > 0.0) {
            EXPECT_NEAR(tree.At(1000.0f), 10.0 * std::log10(1.0 / d), 1e-3);
        } else {
            EXPECT_TRUE(std::isnan(tree.At(1000.0f)));
        }
        // Away from the cutoff the denominator keeps its (e - h) term, so even zero damping gives
        // a number.
        EXPECT_TRUE(std::isfinite(tree.At(1100.0f)));
    }
}

TEST(HighLowFilterScreen, TheTypeChoosesWhichEndPasses)
{
    struct Row
    {
        float type;
        float passHz;
        float stopHz;
    };
    const Row rows[] = {{0.0f, 20000.0f, 20.0f}, {1.0f, 20.0f, 20000.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        HighLowTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetCutoff(2000.0f);
        tree.Set(3, 0.2f);
        tree.Set(5, row.type);
        EXPECT_NEAR(tree.At(row.passHz), 0.0, 0.1);
        // The stop frequency is a factor of 100 below the cutoff for neither row: it is 20 Hz or
        // 20000 Hz against 2000 Hz, and both ratios come out near 0.01, which 10 log10 turns into
        // -20.
        EXPECT_NEAR(tree.At(row.stopHz), -20.0, 0.2);
    }
}

TEST(HighLowFilterScreen, ACutoffUnderTwentyHertzIsDrawnAtTwenty)
{
    HighLowTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.Set(3, 0.2f);
    tree.SetCutoff(0.0f);
    const double atZero = tree.At(500.0f);
    EXPECT_TRUE(std::isfinite(atZero));
    // This is the lower limit that ComputeResponse puts on the cutoff, so both settings must give
    // the same curve.
    tree.SetCutoff(20.001f);
    EXPECT_NEAR(tree.At(500.0f), atZero, 1e-3);
}

// Without damping the low-pass's point at the cutoff is 0 / 0, drawn below
// the screen; a screen under 2 pixels wide adds no vertex at all.
TEST(HighLowFilterScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    HighLowTree tree(filterscreentest::kFirstPointOnTheCutoff);
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(filterscreentest::kExactCutoffHz);
    tree.Set(3, 1.0f);
    tree.Set(5, 1.0f);
    // The 0 / 0 needs exact equality; a cutoff slightly off would give a finite point and make the
    // count below fail.
    ASSERT_EQ(tree.screen().GetCutoff(), tree.screen().GetFrequencies().at(0));
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()), 1u);
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
