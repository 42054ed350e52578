/*
 * Checks how StateVariableFilterScreen picks its shape and what it then draws. One test goes
 * through the "Mode" parameter and compares gains in the passed and rejected regions, and another
 * builds the tree without it and uses the "SetMode" slot. The last one places a curve point
 * exactly on a notch to get an infinite value.
 */
#include "duvezezorizido/src/widgets/filterScreen/StateVariableFilterScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Cutoff, 3 Resonance (0..1), 5 Mode.
struct StateVariableTree : filterscreentest::ScreenTree<StateVariableFilterScreen>
{
    explicit StateVariableTree(bool withMode = true, const std::string& attributes = "")
        : ScreenTree("filterscreen_statevariable",
                     withMode ? std::vector<std::pair<std::string, int>>{{"Cutoff", 1}, {"Resonance", 3}, {"Mode", 5}}
                              : std::vector<std::pair<std::string, int>>{{"Cutoff", 1}, {"Resonance", 3}},
                     attributes)
    {
    }
};

TEST(StateVariableFilterScreen, TheModeValueChoosesBandPassOrTheMixOfLowAndHighPass)
{
    struct Row
    {
        // The rows include 0.175 itself, the first value that is no longer band-pass and gives a
        // pure low-pass.
        float mode;
        bool bandPass;
        float mix;
        // A frequency well inside the passed region, or the cutoff for the band-pass. There the
        // low-pass and high-pass come within 0.02 dB of 0.
        float passHz;
        double passDb;
        float rejectedHz; // far below 0 dB there
    };
    // k at resonance 0.5 is 1.0181794: the band-pass shows -20 log10(k) at the
    // cutoff; the notch passes half of each output.
    const Row rows[] = {
        {0.1f, true, 0.0f, 1000.0f, -20.0 * std::log10(1.0181794), 10.0f},
        {0.175f, false, 0.0f, 10.0f, 0.0, 19000.0f},
        {0.5875f, false, 0.5f, 10.0f, -6.0206, 1000.0f},
        {1.0f, false, 1.0f, 19000.0f, 0.0, 20.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // A new tree for each row, so no shape carries over from the row before.
        StateVariableTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetCutoff(1000.0f);
        tree.Set(3, 0.5f);
        tree.Set(5, row.mode);
        EXPECT_EQ(tree.screen().IsBandPass(), row.bandPass);
        EXPECT_NEAR(tree.screen().GetMix(), row.mix, 1e-5);
        // For the notch at 10 Hz the ratio is 0.01 and the numerator about -0.5, hence 20
        // log10(0.5) = -6.02 dB.
        EXPECT_NEAR(tree.At(row.passHz), row.passDb, 0.02);
        // The band-pass at 10 Hz is the closest to this limit, at about -40 dB.
        EXPECT_LT(tree.At(row.rejectedHz), -30.0);
    }
}

TEST(StateVariableFilterScreen, WithoutModeTheSlotSetsTheShape)
{

    StateVariableTree tree(false);
    ASSERT_EQ(tree.Build(), "");
    const auto setMode = [&](const std::string& text) {
        filterscreentest::CallScreenSlot<void(const std::string&)>(tree.screen(), "SetMode", text);
    };
    struct Row
    {
        const char* text;
        bool bandPass;
        float mix;
    };
    // The order matters: "other" follows "bp" and expects band-pass again, which shows that an
    // unknown text leaves the shape alone.
    const Row rows[] = {{"hp", false, 1.0f}, {"bp", true, 0.0f}, {"other", true, 0.0f},
                        {"notch", false, 0.5f}, {"lp", false, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Clears the dirty flag left by the row before, so each slot call has to raise it anew,
        // "other" included.
        tree.screen().RebuildCurve();
        setMode(row.text);
        EXPECT_TRUE(tree.screen().IsDirty());
        EXPECT_EQ(tree.screen().IsBandPass(), row.bandPass);
        EXPECT_FLOAT_EQ(tree.screen().GetMix(), row.mix);
    }
}

// The notch's point at the cutoff is -infinity, drawn below the screen; a
// screen under 2 pixels wide adds no vertex at all.
TEST(StateVariableFilterScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    // Built without Mode so that the slot can store a mix of exactly 0.5. A mix computed from a
    // normalized value could be off by a rounding step and leave the notch finite.
    StateVariableTree tree(false, filterscreentest::kFirstPointOnTheCutoff);
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(filterscreentest::kExactCutoffHz);
    tree.Set(3, 0.5f);
    filterscreentest::CallScreenSlot<void(const std::string&)>(tree.screen(), "SetMode", std::string("notch"));
    // Only when the two are equal is the ratio exactly 1 and the numerator 0.5 + (0.5 - 1) exactly
    // 0.
    ASSERT_EQ(tree.screen().GetCutoff(), tree.screen().GetFrequencies().at(0));
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()), 1u);
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
