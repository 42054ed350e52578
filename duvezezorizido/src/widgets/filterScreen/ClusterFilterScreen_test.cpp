/*
 * Drives a cluster screen through declared parameters and compares its centres, magnitude axis and
 * response with values worked out by hand. A test makes a ClusterTree, calls Build, which must
 * return an empty text, and then sets normalized values that the screen turns into mode, spread
 * and count. Centres and responses are read straight after a change, while the axis and the curve
 * points are read after RebuildCurve.
 */
#include "duvezezorizido/src/widgets/filterScreen/ClusterFilterScreen.h"

#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ids: 1 Cutoff, 3 Resonance (0..1), 5 Mode (7 modes), 6 Spread, 7 NbFilters (1..5).
struct ClusterTree : filterscreentest::ScreenTree<ClusterFilterScreen>
{
    explicit ClusterTree(bool withMode = true, const std::string& attributes = "")
        : ScreenTree("filterscreen_cluster", Declared(withMode), attributes)
    {
        // Seven equal texts are enough: SetMode relies on the number of items, not on their
        // wording.
        param(5).items.assign(7, "mode");
        param(7).items = {"1", "2", "3", "4", "5"};
    }
    // Static because its result is an argument of the base constructor, which runs before this
    // object is complete.
    static std::vector<std::pair<std::string, int>> Declared(bool withMode)
    {
        std::vector<std::pair<std::string, int>> declared{
            {"Cutoff", 1}, {"Resonance", 3}, {"Spread", 6}, {"NbFilters", 7}};
        if (withMode)
            declared.emplace_back("Mode", 5);
        return declared;
    }
    // Aims at the middle of the mode's seventh of the 0..1 range, so rounding cannot tip it into a
    // neighbour: mode 6 is sent as 6.5 / 7, about 0.929.
    void SetMode(int mode) { Set(5, (mode + 0.5f) / 7.0f); }
    // Counts start at 1, hence the minus: 1 is sent as 0.1 and 5 as 0.9.
    void SetCount(int n) { Set(7, (n - 0.5f) / 5.0f); }
};

TEST(ClusterFilterScreen, TheFiltersSpreadAroundTheCutoff)
{
    struct Row
    {
        int count;
        float spread;
        std::vector<float> centres;
    };
    // The outer centres are the cutoff divided and multiplied by count^spread, the rest at equal
    // ratios between them: 4 filters at spread 0.5 reach 4^0.5 = 2 either way, in steps of 4^(1/3)
    // = 1.587. Spread 0 stacks them on the cutoff, and a single filter stays there at full spread.
    const Row rows[] = {
        {3, 1.0f, {333.333f, 1000.0f, 3000.0f}},
        {4, 0.5f, {500.0f, 793.7f, 1259.9f, 2000.0f}},
        {5, 1.0f, {200.0f, 447.21f, 1000.0f, 2236.07f, 5000.0f}},
        {2, 0.0f, {1000.0f, 1000.0f}},
        {1, 1.0f, {1000.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        ClusterTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetCutoff(1000.0f);
        tree.SetCount(row.count);
        tree.Set(6, row.spread);
        ASSERT_EQ(tree.screen().GetFilterCount(), row.count);
        for (int i = 0; i < row.count; ++i)
            EXPECT_NEAR(tree.screen().FilterCentre(i), row.centres[i], 0.05f) << i;
    }
    // Centres stay within 20..20000 Hz.
    ClusterTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(15000.0f);
    tree.SetCount(2);
    // Without the limit the upper centre would be 15000 x 2 = 30000 Hz.
    tree.Set(6, 1.0f);
    EXPECT_FLOAT_EQ(tree.screen().FilterCentre(1), 20000.0f);
}

TEST(ClusterFilterScreen, EachModeGroupDrawsOnItsOwnAxis)
{
    struct Row
    {
        int mode;
        float minDb, maxDb;
        double atCentre; // one filter, at the cutoff
    };
    // The peak modes expect a scaled linear gain minus 1, the other modes dB: 1.76 for kBP12 and
    // twice that for kBP24.
    const Row rows[] = {
        {ClusterFilterScreen::kPeak9, -1.0f, 5.0f, (std::pow(10.0, 9.0 / 20.0) - 1.0) * 1.05},
        {ClusterFilterScreen::kPeak18, -1.0f, 5.0f, (std::pow(10.0, 18.0 / 20.0) - 1.0) * 0.6},
        {ClusterFilterScreen::kBP12, -20.0f, 20.0f, 10.0 * std::log10(1.5)},
        {ClusterFilterScreen::kBP24, -20.0f, 20.0f, 20.0 * std::log10(1.5)},
        {ClusterFilterScreen::kNotch24, -60.0f, 10.0f, -HUGE_VAL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ClusterTree tree(true, R"(adaptative-y-axis="true")");
        ASSERT_EQ(tree.Build(), "");
        tree.SetCutoff(1000.0f);
        tree.Set(3, 0.0f); // the lowest Q of each mapping
        tree.SetMode(row.mode);
        tree.screen().RebuildCurve();
        EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().minValue, row.minDb);
        EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().maxValue, row.maxDb);
        // The difference of two equal infinities is not a number, so the notch is compared exactly
        // instead of within a tolerance.
        if (std::isinf(row.atCentre))
            EXPECT_EQ(tree.At(1000.0f), row.atCentre);
        else
            EXPECT_NEAR(tree.At(1000.0f), row.atCentre, 1e-3);
        // Holds for the notch row too, whose response at the centre is infinite.
        for (const auto& p : tree.screen().GetCurvePoints())
            ASSERT_TRUE(std::isfinite(p.y));
    }
    // Pins the formula of the kPeak9 row to a plain number: (2.818 - 1) x 1.05.
    EXPECT_NEAR((std::pow(10.0, 9.0 / 20.0) - 1.0) * 1.05, 1.909, 1e-3);
}

TEST(ClusterFilterScreen, ThePairOfLowAndHighPassIgnoresTheCount)
{
    ClusterTree tree;
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(1000.0f);
    tree.Set(3, 0.0f); // Q 1.5
    tree.Set(6, 0.5f);
    tree.SetMode(ClusterFilterScreen::kLPHP12);
    const std::vector<float> frequencies{50.0f, 1000.0f, 15000.0f};
    const std::vector<float> single = tree.screen().ResponseOver(frequencies);
    // Changed after the first response was taken, so the exact comparison below shows that the
    // count has no part in this mode.
    tree.SetCount(5);
    EXPECT_EQ(tree.screen().ResponseOver(frequencies), single);
    tree.screen().RebuildCurve();
    EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().minValue, -40.0f);
    EXPECT_FLOAT_EQ(tree.screen().GetMagnitudeAxis().maxValue, 30.0f);
    // The low-pass edge is 1000 x 5^-0.807: its resonance peak there is 10 log10(Q^2).
    const float low = static_cast<float>(1000.0 * std::pow(5.0, -(0.5 * 0.793 * 2.0 + 0.014)));
    // The edge lies near 272.9 Hz, and Q^2 = 2.25 gives 3.52 dB.
    EXPECT_NEAR(tree.At(low), 10.0 * std::log10(1.5 * 1.5), 1e-3);
    tree.SetMode(ClusterFilterScreen::kLPHP24);
    // The steeper pair keeps the same edge and doubles the peak in dB, to 7.04.
    EXPECT_NEAR(tree.At(low), 20.0 * std::log10(1.5 * 1.5), 1e-3);
}

TEST(ClusterFilterScreen, WithoutModeTheSlotSetsIt)
{

    ClusterTree tree(false);
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.screen().GetMode(), ClusterFilterScreen::kNotch24);
    // Leaves the screen clean, so that IsDirty below tells the effect of the slot alone.
    tree.screen().RebuildCurve();
    const auto setMode = [&](const std::string& text) {
        filterscreentest::CallScreenSlot<void(const std::string&)>(tree.screen(), "SetMode", text);
    };
    // A name that is no mode changes nothing and asks for no rebuild.
    setMode("eBP48");
    EXPECT_EQ(tree.screen().GetMode(), ClusterFilterScreen::kNotch24);
    EXPECT_FALSE(tree.screen().IsDirty());
    setMode("eBP24");
    EXPECT_EQ(tree.screen().GetMode(), ClusterFilterScreen::kBP24);
    EXPECT_TRUE(tree.screen().IsDirty());
}

// One notch at the cutoff is -infinity there and is drawn below the screen;
// a screen under 2 pixels wide adds no vertex at all.
TEST(ClusterFilterScreen, NonFiniteResponsesAreDrawnOffTheScreenAndNarrowScreensAddNoVertex)
{
    ClusterTree tree(true, filterscreentest::kFirstPointOnTheCutoff);
    ASSERT_EQ(tree.Build(), "");
    tree.SetCutoff(filterscreentest::kExactCutoffHz);
    tree.SetMode(ClusterFilterScreen::kNotch24);
    tree.SetCount(1);
    // Must be exactly equal: a first point slightly beside the centre would give a deep but finite
    // value, and the count of 1 below would fail.
    ASSERT_EQ(tree.screen().FilterCentre(0), tree.screen().GetFrequencies().at(0));
    EXPECT_EQ(filterscreentest::ExpectNonFiniteResponsesDrawnOffTheScreen(tree.screen()), 1u);
    filterscreentest::ExpectNarrowScreenHasNoVertex(tree.screen());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
