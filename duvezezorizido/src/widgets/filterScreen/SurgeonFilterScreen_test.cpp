/*
 * Checks the steep curves of SurgeonFilterScreen and the link between its mode and its width. The
 * same normalized width is read by a narrow mapping in the notch and a wide one elsewhere, so
 * several tests change the mode without touching "Width" and expect a new width. Others cover
 * vertical drags, the "SetMode" slot, a cutoff of 0 Hz and a tree without "Width".
 */
#include "duvezezorizido/src/widgets/filterScreen/SurgeonFilterScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Cutoff, 2 Cutoff_Cont, 4 Resonance_Cont, 5 Mode (4 modes), 6 Width, 7 Width_Cont.
struct SurgeonTree : filterscreentest::ScreenTree<SurgeonFilterScreen>
{
    explicit SurgeonTree(bool withMode = true)
        : ScreenTree("filterscreen_surgeon", Declared(withMode))
    {
        param(5).items = {"LP", "HP", "Notch", "BP"};
    }
    static std::vector<std::pair<std::string, int>> Declared(bool withMode)
    {
        std::vector<std::pair<std::string, int>> declared{
            {"Cutoff", 1}, {"Cutoff_Cont", 2}, {"Resonance_Cont", 4}, {"Width", 6}, {"Width_Cont", 7}};
        // Leaving Mode out is what makes the screen offer its SetMode slot.
        if (withMode)
            declared.emplace_back("Mode", 5);
        return declared;
    }
    // Aims at the middle of the mode's quarter of the range: the notch, 2, gives 0.625.
    void SetMode(int mode) { Set(5, (mode + 0.5f) / 4.0f); }
};

TEST(SurgeonFilterScreen, TheModesDrawTheirSteepShapes)
{
    SurgeonTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    tree.SetMode(SurgeonFilterScreen::kLowPass);
    EXPECT_NEAR(tree.At(1000.0f), -30.103, 1e-3);
    EXPECT_NEAR(tree.At(20.0f), 0.0, 1e-3);
    tree.SetMode(SurgeonFilterScreen::kHighPass);
    EXPECT_NEAR(tree.At(1000.0f), -30.103, 1e-3);
    EXPECT_NEAR(tree.At(19000.0f), 0.0, 1e-3);

    // Notch of width 50: edges at 500 and 2000 Hz, deepest at the cutoff.
    tree.Set(6, 1.0f);
    tree.SetMode(SurgeonFilterScreen::kNotch);
    // Width was set to 1 while the high-pass was active, where it meant 200. Entering the notch
    // reads it again through the narrow mapping.
    EXPECT_FLOAT_EQ(tree.screen().GetWidth(), 50.0f);
    // With r = 2 the low-pass term at the cutoff is (1/16) / (1 + 1/16) = 1/17, and the high-pass
    // term is the same. That is about -123 dB.
    EXPECT_NEAR(tree.At(1000.0f), 100.0 * std::log10(1.0 / 17.0), 1e-3);
    // The low-pass term is 0.5 at its edge, and the high-pass term, 1/257 there, loses to it in
    // the maximum.
    EXPECT_NEAR(tree.At(500.0f), 100.0 * std::log10(0.5), 0.1);
    EXPECT_GT(tree.At(900.0f), tree.At(1000.0f));
    EXPECT_GT(tree.At(1100.0f), tree.At(1000.0f));

    // Band-pass of width 200 (the wide mapping): passes the cutoff nearly whole.
    tree.SetMode(SurgeonFilterScreen::kBandPass);
    EXPECT_FLOAT_EQ(tree.screen().GetWidth(), 200.0f);
    const double r4 = std::pow(2.0, 0.02 * 200.0 * 4.0);
    // Both terms are equal at the cutoff, so their product doubles the factor 100. r4 is 2^16 =
    // 65536, which leaves a loss of about 0.0013 dB.
    EXPECT_NEAR(tree.At(1000.0f), 200.0 * std::log10(r4 / (1.0 + r4)), 1e-3);
    // The lower edge is at 1000 / 16 = 62.5 Hz, so 20 Hz lies well outside the band, near -198 dB.
    EXPECT_LT(tree.At(20.0f), -100.0);
}

TEST(SurgeonFilterScreen, AVerticalDragEditsTheWidthOnlyInNotchAndBandPass)
{
    struct Row
    {
        int mode;
        bool widthWritten;
    };
    const Row rows[] = {{SurgeonFilterScreen::kLowPass, false},
                        {SurgeonFilterScreen::kHighPass, false},
                        {SurgeonFilterScreen::kNotch, true},
                        {SurgeonFilterScreen::kBandPass, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        SurgeonTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetMode(row.mode);
        tree.param(7).value = 0.5f;
        tree.screen().BeginDragAt(100, 50);
        tree.screen().DragTo(100, 30);
        // A second move is needed because the first one settles the direction of the drag without
        // writing a value.
        tree.screen().DragTo(100, 20);
        tree.screen().EndDrag();
        EXPECT_EQ(!tree.param(7).writes.empty(), row.widthWritten);
        // In the low-pass and high-pass the drag is dropped, not passed on to the resonance or the
        // cutoff.
        EXPECT_TRUE(tree.param(4).writes.empty());
        EXPECT_TRUE(tree.param(2).writes.empty());
    }
}

TEST(SurgeonFilterScreen, WithoutModeTheSlotSetsItAndRereadsTheWidth)
{

    SurgeonTree tree(false);
    ASSERT_EQ(tree.Build(), "");
    tree.Set(6, 1.0f);
    // The screen starts as a low-pass, which reads the width through the wide mapping although it
    // doesn't draw with it.
    EXPECT_FLOAT_EQ(tree.screen().GetWidth(), 200.0f);
    const auto setMode = [&](const std::string& text) {
        filterscreentest::CallScreenSlot<void(const std::string&)>(tree.screen(), "SetMode", text);
    };
    setMode("eNotch");
    EXPECT_EQ(tree.screen().GetMode(), SurgeonFilterScreen::kNotch);
    // Parameter 6 hasn't been set again: the slot itself has the width reread, now with the narrow
    // mapping.
    EXPECT_FLOAT_EQ(tree.screen().GetWidth(), 50.0f);
    EXPECT_TRUE(tree.screen().IsDirty());
    // Clears the dirty flag so that the next call can show that an unknown name doesn't raise it.
    tree.screen().RebuildCurve();
    setMode("eBandPass");
    EXPECT_EQ(tree.screen().GetMode(), SurgeonFilterScreen::kNotch);
    EXPECT_FALSE(tree.screen().IsDirty());
    setMode("eBP");
    EXPECT_EQ(tree.screen().GetMode(), SurgeonFilterScreen::kBandPass);
    EXPECT_FLOAT_EQ(tree.screen().GetWidth(), 200.0f);
}

// At a cutoff of 0 Hz the low-pass is -infinity everywhere, drawn below the
// screen; a screen under 2 pixels wide adds no vertex at all.
TEST(SurgeonFilterScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    SurgeonTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetMode(SurgeonFilterScreen::kLowPass);
    // With an edge at 0 the low-pass term is 0 / f^4 = 0 for each frequency above 0, so every
    // point of the curve is infinite, not just one.
    tree.SetCutoff(0.0f);
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()),
              tree.screen().GetFrequencies().size());
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

// Mend: with "Mode" declared but not "Width", a mode change used to read the
// width from the undeclared role; the width now keeps its value.
TEST(SurgeonFilterScreen, AModeChangeReadsNoUndeclaredWidth)
{
    // SurgeonTree declares Width in both of its forms, so this test builds a plain ScreenTree.
    filterscreentest::ScreenTree<SurgeonFilterScreen> tree("filterscreen_surgeon", {{"Cutoff", 1}, {"Mode", 5}});
    tree.param(5).items = {"LP", "HP", "Notch", "BP"};
    ASSERT_EQ(tree.Build(), "");
    // Makes sure the tree really lacks the role; otherwise the checks below would prove nothing.
    ASSERT_EQ(tree.screen().RoleId(SurgeonFilterScreen::kWidth), -1);
    tree.SetCutoff(1000.0f);
    tree.Set(5, 2.5f / 4.0f);
    EXPECT_EQ(tree.screen().GetMode(), SurgeonFilterScreen::kNotch);
    // 0.5 is the field's initial value, which neither mapping can produce, so it shows that no
    // width was read.
    EXPECT_FLOAT_EQ(tree.screen().GetWidth(), 0.5f);
    // r = 2^0.01: the notch's edges sit just around the cutoff.
    const double r4 = std::pow(2.0, 0.04);
    // r4 is about 1.028, so the curve is near -30.7 dB, just under the -30.1 dB of a single edge.
    EXPECT_NEAR(tree.At(1000.0f), 100.0 * std::log10(1.0 / (1.0 + r4)), 1e-3);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
