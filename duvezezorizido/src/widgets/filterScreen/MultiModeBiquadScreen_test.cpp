/*
 * Checks the response, phase and mode selection of MultiModeBiquadScreen against closed-form
 * filter values. Each test builds a screen from XML-style attributes through a ScreenTree, whose
 * Build() gives an empty string on success, then sets parameters by id in 0..1 and reads the curve
 * at single frequencies. The mode can come from the Type parameter, the mode attribute, the
 * SetMode slot, or Family with Slope, and the tests pin down which of these wins. Build() comes
 * before any use of screen().
 */
#include "duvezezorizido/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr double kMultiModePi = 3.14159265358979;

// Ids: 1 Cutoff, 3 Resonance (0..1), 5 Type (17 modes), 6 Family, 7 Slope.
struct MultiModeTree : filterscreentest::ScreenTree<MultiModeBiquadScreen>
{
    explicit MultiModeTree(const std::string& attributes = "")
        : ScreenTree("filterscreen_multimode", {{"Cutoff", 1}, {"Resonance", 3}, {"Type", 5}}, attributes)
    {
        // The number of items is what lets a normalized value stand for one of 17 indices. The
        // labels can all be alike because the screen finds names such as eHP24 without them.
        param(5).items.assign(17, "mode");
    }
    // Aims at the middle of the index's seventeenth of the range, so float rounding can't tip it
    // into a neighbour: index 11 gives 11.5 / 17 = 0.676.
    void SetMode(int index) { Set(5, (index + 0.5f) / 17.0f); }
};

TEST(MultiModeBiquadScreen, TheModesDrawTheirResponses)
{
    MultiModeTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    tree.Set(3, 0.5f);
    // With Type declared but not yet set, the screen holds mode 1, not 0.
    EXPECT_EQ(tree.screen().GetMode(), 1);
    // Modes 0 and 4 are first-order and report kNotch as their family. The resonance of 0.5 must
    // not move them: both stay at half power, 10 log10(0.5), at the cutoff.
    for (const int firstOrder : {0, 4}) {
        tree.SetMode(firstOrder);
        EXPECT_EQ(tree.screen().GetFamily(), MultiModeBiquadScreen::kNotch);
        EXPECT_NEAR(tree.At(1000.0f), -3.0103, 1e-3) << firstOrder;
    }
    EXPECT_NEAR(tree.At(10.0f), -40.0, 0.01); // high-pass, two decades below
    tree.SetMode(1);
    std::vector<float> frequencies{30.0f, 400.0f, 1000.0f, 1700.0f, 9000.0f};
    const std::vector<float> twelve = tree.screen().ResponseOver(frequencies);
    tree.SetMode(2);
    EXPECT_EQ(tree.screen().GetSlope(), 1);
    const std::vector<float> twentyFour = tree.screen().ResponseOver(frequencies);
    // Mode 2 is two equal stages in series, so its gain is squared and its decibels double at each
    // frequency, whatever the resonance.
    for (size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR(twentyFour[i], 2.0f * twelve[i], 1e-4) << frequencies[i];
    tree.SetMode(11); // notch: nothing at the cutoff
    EXPECT_TRUE(std::isinf(tree.At(1000.0f)));
    EXPECT_FALSE(tree.screen().ShowsPhase());
}

TEST(MultiModeBiquadScreen, TheAllPassDrawsItsPhaseOnThePhaseAxis)
{
    MultiModeTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    tree.Set(3, 0.5f);
    tree.SetMode(14);
    // For the all-pass, At() returns radians instead of decibels. One second-order stage has
    // turned by half a circle at the cutoff and hardly at all at 20 Hz.
    EXPECT_NEAR(tree.At(1000.0f), -kMultiModePi, 1e-5);
    EXPECT_NEAR(tree.At(20.0f), 0.0, 0.05);
    EXPECT_TRUE(tree.screen().ShowsPhase());
    // More stages turn the phase past half a circle, so the curve has to be wrapped to stay within
    // -pi..pi. The added 1e-6 allows for float rounding at the wrap.
    tree.SetMode(15);
    for (const float f : {20.0f, 700.0f, 1500.0f, 19000.0f}) {
        const double phase = tree.At(f);
        EXPECT_LE(std::abs(phase), kMultiModePi + 1e-6) << f;
    }
}

TEST(MultiModeBiquadScreen, WithQTheResonanceIsTheQItself)
{
    MultiModeTree plain;
    MultiModeTree withQ(R"(with-q="true")");
    for (MultiModeTree* tree : {&plain, &withQ}) {
        ASSERT_EQ(tree->Build(), "");
        tree->SetCutoff(1000.0f);
        tree->Set(3, 0.5f);
    }
    // Low-pass at the cutoff: 10 log10(Q^2).
    EXPECT_NEAR(withQ.At(1000.0f), 20.0 * std::log10(0.5), 1e-4);
    // Without with-q the normalized resonance first goes through this mapping. The expected Q is
    // taken from the same mapping class, so this checks the ranges passed to it, not its curve.
    const double q = MappingTools::RangedPotardMapping(0.5f, 15.0f, 4, 5.0f).NormalizedToValue(0.5f);
    EXPECT_NEAR(plain.At(1000.0f), 20.0 * std::log10(q), 1e-3);
}

TEST(MultiModeBiquadScreen, TheModeAttributeAndSlotSetTheModeByName)
{
    MultiModeTree attribute(R"(mode="eHP24")");
    ASSERT_EQ(attribute.Build(), "");
    EXPECT_EQ(attribute.screen().GetMode(), 6);
    EXPECT_EQ(attribute.screen().GetFamily(), MultiModeBiquadScreen::kHighPass);

    MultiModeTree unknown(R"(mode="eLP48")");
    // A bad mode name in the attribute makes the build fail, and the message carries the name.
    EXPECT_NE(unknown.Build().find("Unknown filter mode eLP48"), std::string::npos);

    MultiModeTree slotOnly(R"(slotModeOnly="true")");
    ASSERT_EQ(slotOnly.Build(), "");
    // With slotModeOnly the Type parameter is ignored even though it is declared: index 5 is sent
    // and the mode stays 1.
    slotOnly.SetMode(5);
    EXPECT_EQ(slotOnly.screen().GetMode(), 1);
    filterscreentest::CallScreenSlot<void(const std::string&)>(slotOnly.screen(), "SetMode", std::string("eBP24"));
    EXPECT_EQ(slotOnly.screen().GetMode(), 9);
    EXPECT_EQ(slotOnly.screen().GetFamily(), MultiModeBiquadScreen::kBandPass);
    EXPECT_TRUE(slotOnly.screen().IsDirty());
    // The slot reports what it raises to the log, never to the emitter.
    {
        testsupport::LogCapture log("gui error\n");
        filterscreentest::CallScreenSlot<void(const std::string&)>(slotOnly.screen(), "SetMode", std::string("eBand"));
        // The message can be counted only while that log level is active. The check that the mode
        // is still 9 holds either way.
        if (testsupport::LogCapture::Active("gui", 4)) {
            EXPECT_EQ(log.Matching(4, "Unknown filter mode eBand").size(), 1u);
        }
    }
    EXPECT_EQ(slotOnly.screen().GetMode(), 9);
    EXPECT_EQ(testsupport::ThrownMessage([&] { slotOnly.screen().SetModeByName("eBand"); }),
              "Unknown filter mode eBand");

    // The reverse case: with Type declared and no slotModeOnly, the slot call doesn't touch the
    // mode.
    MultiModeTree typed;
    ASSERT_EQ(typed.Build(), "");
    filterscreentest::CallScreenSlot<void(const std::string&)>(typed.screen(), "SetMode", std::string("eBP24"));
    EXPECT_EQ(typed.screen().GetMode(), 1);
}

TEST(MultiModeBiquadScreen, FamilyAndSlopeParametersChooseTheShape)
{
    // Uses the plain ScreenTree because MultiModeTree declares Type, and here Family and Slope
    // must decide the shape.
    filterscreentest::ScreenTree<MultiModeBiquadScreen> tree(
        "filterscreen_multimode", {{"Cutoff", 1}, {"Resonance", 3}, {"Family", 6}, {"Slope", 7}}, "with-q=\"true\"");
    tree.param(6).items = {"LP", "HP", "BP", "Notch", "AP"};
    tree.param(7).items = {"12", "24", "36"};
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    // With with-q this is a Q of exactly 1, which keeps the expected values below simple.
    tree.Set(3, 1.0f);
    tree.Set(6, 0.5f); // band-pass
    // 0.9 among three items is index 2, and slope index i means i + 1 stages.
    tree.Set(7, 0.9f); // three stages
    EXPECT_EQ(tree.screen().GetFamily(), MultiModeBiquadScreen::kBandPass);
    EXPECT_EQ(tree.screen().GetSlope(), 2);
    EXPECT_NEAR(tree.At(1000.0f), 0.0, 1e-4);
    // At a tenth of the cutoff the squared ratio is 0.01, so one stage passes 0.01 / (0.01 +
    // 0.99^2) of the power. Three stages turn the factor 10 into 30, which gives about -59.9 dB.
    EXPECT_NEAR(tree.At(100.0f), 30.0 * std::log10(0.01 / (0.01 + 0.99 * 0.99)), 1e-3);
}

// The notch's point at the cutoff is -infinity, drawn below the screen; a
// screen under 2 pixels wide adds no vertex at all.
TEST(MultiModeBiquadScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    MultiModeTree tree(filterscreentest::kFirstPointOnTheCutoff);
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(filterscreentest::kExactCutoffHz);
    tree.Set(3, 0.5f);
    tree.SetMode(11);
    // The two must be equal to the last bit. A frequency just beside the cutoff would give a very
    // deep but finite value, and the count of 1 below would fail.
    ASSERT_EQ(tree.screen().GetCutoff(), tree.screen().GetFrequencies().at(0));
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()), 1u);
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
