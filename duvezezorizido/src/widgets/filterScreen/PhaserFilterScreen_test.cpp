/*
 * Checks the phaser curve, its drag handling and its "SetOrder" slot with screens built through
 * PhaserTree. The expected values come from the phase phi at which cos(order * phi) is 1 or -1, so
 * peaks and notches can be placed exactly. Some tests leave "Order" undeclared, which moves
 * control of the stage count from the parameter to the slot.
 */
#include "duvezezorizido/src/widgets/filterScreen/PhaserFilterScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Cutoff, 2 Cutoff_Cont, 4 Resonance_Cont, 5 Order (2, 4, 6, 8 stages).
struct PhaserTree : filterscreentest::ScreenTree<PhaserFilterScreen>
{
    explicit PhaserTree(bool withOrder = true, const std::string& attributes = "")
        : ScreenTree("filterscreen_phaser",
                     withOrder ? std::vector<std::pair<std::string, int>>{{"Cutoff", 1}, {"Cutoff_Cont", 2},
                                                                          {"Resonance_Cont", 4}, {"Order", 5}}
                               : std::vector<std::pair<std::string, int>>{{"Cutoff", 1}, {"Cutoff_Cont", 2}},
                     attributes)
    {
        // Set even when Order isn't declared, as the test without it still looks at parameter 5 to
        // see that nothing was written there.
        param(5).items = {"2", "4", "6", "8"};
    }
};

TEST(PhaserFilterScreen, FourStagesHaveAFlatTopAtTheCutoffAndNotchesAroundIt)
{
    PhaserTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    tree.Set(5, 0.3f); // index 1
    EXPECT_EQ(tree.screen().GetOrder(), 4);
    // phi is pi / 2 here, so cos(4 phi) = cos(2 pi) = 1 and the curve is at its peak of about 0.02
    // dB.
    EXPECT_NEAR(tree.At(1000.0f), 10.0 * std::log10(2.0) - 2.9896998, 1e-4);
    // cos(4 phi) = -1 where phi = pi / 4 and 3 pi / 4.
    const float upper = 1000.0f * (1.0f + std::sqrt(2.0f));
    // The notches lie at about 2414 and 414 Hz, mirrored around the cutoff on a logarithmic axis.
    // As floats they miss the exact zero slightly, so the check asks for a deep value and not for
    // -infinity.
    const float lower = 1000.0f * (std::sqrt(2.0f) - 1.0f);
    for (const float notch : {upper, lower})
        EXPECT_LT(tree.At(notch), -60.0) << notch;
}

TEST(PhaserFilterScreen, AVerticalDragEditsTheOrderAndAHorizontalOneTheCutoff)
{
    PhaserTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.param(5).value = 0.3f;
    tree.screen().BeginDragAt(100, 50);
    tree.screen().DragTo(100, 30);
    // The first move settles the drag's direction without editing, so of the 40 pixels only the
    // last 20 count. At 750 pixels for the whole range, 0.3 becomes about 0.3267, and moving up
    // raises the value.
    tree.screen().DragTo(100, 10);
    tree.screen().EndDrag();
    ASSERT_FALSE(tree.param(5).writes.empty());
    EXPECT_NEAR(tree.param(5).value, 0.3f + 20.0f / 750.0f, 1e-6);
    // The vertical drag goes to Order in place of Resonance_Cont, though both are declared.
    EXPECT_TRUE(tree.param(4).writes.empty());
    tree.param(2).value = 0.5f;
    tree.screen().BeginDragAt(100, 50);
    tree.screen().DragTo(120, 50);
    tree.screen().DragTo(140, 50);
    tree.screen().EndDrag();
    EXPECT_NEAR(tree.param(2).value, 0.5f + 20.0f / 750.0f, 1e-6);
}

TEST(PhaserFilterScreen, WithoutOrderTheSlotGivesIt)
{

    PhaserTree tree(false);
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    // Rebuilding clears the dirty flag, so the flag seen after the slot call can come only from
    // the slot.
    tree.screen().RebuildCurve();
    ASSERT_FALSE(tree.screen().IsDirty());
    filterscreentest::CallScreenSlot<void(int)>(tree.screen(), "SetOrder", 6);
    EXPECT_EQ(tree.screen().GetOrder(), 6);
    EXPECT_TRUE(tree.screen().IsDirty());
    // Six stages: cos(6 phi) = -1 at phi = pi / 2, the cutoff.
    EXPECT_LT(tree.At(1000.0f), -60.0);
    // A vertical drag has no order to edit.
    tree.screen().BeginDragAt(100, 50);
    tree.screen().DragTo(100, 20);
    tree.screen().EndDrag();
    for (const int id : {1, 2, 5})
        EXPECT_TRUE(tree.param(id).writes.empty()) << id;
}

// Six stages cancel at the cutoff (-infinity), drawn below the screen; a
// screen under 2 pixels wide adds no vertex at all.
TEST(PhaserFilterScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    PhaserTree tree(true, filterscreentest::kFirstPointOnTheCutoff);
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(filterscreentest::kExactCutoffHz);
    tree.Set(5, 0.6f); // index 2: six stages
    ASSERT_EQ(tree.screen().GetOrder(), 6);
    ASSERT_EQ(tree.screen().GetCutoff(), tree.screen().GetFrequencies().at(0));
    // A lower bound, because six stages also cancel at about 0.27 and 3.73 times the cutoff, where
    // a point could be infinite too.
    EXPECT_GE(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()), 1u);
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
