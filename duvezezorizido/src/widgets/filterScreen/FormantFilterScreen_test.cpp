#include "duvezezorizido/src/widgets/filterScreen/FormantFilterScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Cutoff, 5 FreqShift (0..2), 6 Q (0..10), 7 Vowel.
struct FormantTree : filterscreentest::ScreenTree<FormantFilterScreen>
{
    explicit FormantTree(bool withShift = true)
        : ScreenTree("filterscreen_formant",
                     withShift ? std::vector<std::pair<std::string, int>>{{"Cutoff", 1}, {"FreqShift", 5}, {"Q", 6},
                                                                          {"Vowel", 7}}
                               : std::vector<std::pair<std::string, int>>{{"Cutoff", 1}, {"Q", 6}, {"Vowel", 7}})
    {
        param(5).mapping.emplace(0.0f, 2.0f, 1, 1.0f);
        param(6).mapping.emplace(0.0f, 10.0f, 1, 1.0f);
    }
};

TEST(FormantFilterScreen, TheFirstVowelPeaksAtItsFirstFormantAboveTheFifteenDecibelLift)
{
    FormantTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.Set(5, 0.5f); // shift 1
    tree.Set(6, 0.1f); // Q 1
    tree.Set(7, 0.0f);
    EXPECT_FLOAT_EQ(tree.screen().GetFreqShift(), 1.0f);
    EXPECT_FLOAT_EQ(tree.screen().GetQ(), 1.0f);
    // 1.0 from the first formant, about 0.049 from the three others.
    EXPECT_NEAR(tree.At(650.0f), 15.41, 0.01);
}

TEST(FormantFilterScreen, TheVowelPositionBlendsNeighboursAndStopsAtTheLastVowel)
{
    struct Row
    {
        float vowel;   // normalized
        float peakHz;  // first formant
    };
    const Row rows[] = {{0.625f, 345.0f}, {0.0f, 650.0f}, {1.0f, 202.0f}, {0.25f, 400.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.vowel);
        FormantTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.Set(5, 0.5f);
        tree.Set(6, 1.0f); // Q 10: narrow formants
        tree.Set(7, row.vowel);
        EXPECT_FLOAT_EQ(tree.screen().GetVowel(), row.vowel * 4.0f);
        EXPECT_GT(tree.At(row.peakHz), tree.At(row.peakHz * 0.97f));
        EXPECT_GT(tree.At(row.peakHz), tree.At(row.peakHz * 1.03f));
    }
}

TEST(FormantFilterScreen, TheShiftScalesEveryFormant)
{
    FormantTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.Set(6, 0.1f);
    tree.Set(5, 0.5f);
    const double atOne = tree.At(650.0f);
    tree.Set(5, 1.0f); // shift 2
    EXPECT_NEAR(tree.At(1300.0f), atOne, 1e-4);
}

// Without a shift every centre is 0 and the response is no number, so the
// whole curve lies below the screen; a screen under 2 pixels wide has no vertex.
TEST(FormantFilterScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    FormantTree tree(false);
    ASSERT_EQ(tree.Build(), "");
    tree.Set(6, 0.1f);
    EXPECT_TRUE(std::isnan(tree.At(650.0f)));
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()),
              tree.screen().GetFrequencies().size());
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
