/*
 * Each test builds a screen from an XML node listing role names, and the geometry tests then set
 * parameters by id, draw, and measure the result. Ids follow the order of the roles in the node,
 * starting at 1, so Set(1, ...) moves the first role listed. Any parameter mapping goes into the
 * generator before Build, and the curve checks read the screen's polygon or the recorded
 * primitives only after Draw, which brings the geometry up to date. A new fixture per table row
 * keeps one row's state out of the next.
 */
#include "ombrelcommon/src/gui/effects/ModulationScreens.h"

#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"

#include "basictools/math/mapping/PotardMappingVariant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::ScreenFixture;
using fxtest::ScreenNode;

// The y of every curve point (fillPolygon without its three closing vertices).
std::vector<float> PointYs(const IFXScreen& screen)
{
    std::vector<float> ys;
    // Vertices are stored as x, y pairs, so the odd indices are the y values and the last six
    // floats are the closing vertices. Adding 6 to i, rather than subtracting it from the size,
    // keeps an empty polygon from wrapping the unsigned count.
    for (size_t i = 1; i + 6 < screen.fillPolygon.size(); i += 2)
        ys.push_back(screen.fillPolygon[i]);
    return ys;
}

TEST(DriveScreen, DriveClipsTheSineAtTheFrame)
{
    // 300 x 200: py = 20, inner height 160; drive, share of the points at the frame's edges
    for (const auto& [drive, clipped] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 2.0f / 3.0f}}) {
        SCOPED_TRACE(drive);
        ScreenFixture fixture(ScreenNode("drivescreen", {"View", "Control"}));
        auto* screen = dynamic_cast<DriveScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        // Going through 0.5 first makes the row's value a real change, even for drive 0, which is
        // also the field's initial value.
        fixture.Set(1, 0.5f);
        fixture.Set(1, drive);
        fixture.Draw();
        const std::vector<float> ys = PointYs(*screen);
        // One point per pixel with both ends included gives 270 + 1.
        ASSERT_EQ(ys.size(), 271u); // inner width 270
        EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), 180.0f, 0.01f);
        EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), 20.0f, 0.01f);
        const auto atEdge = std::count_if(ys.begin(), ys.end(), [](float y) { return y >= 180.0f || y <= 20.0f; });
        EXPECT_NEAR(static_cast<float>(atEdge) / static_cast<float>(ys.size()), clipped, 0.02f);
    }
}

// "SetAlphaColor" reads AARRGGBB, alpha first: six digits are transparent,
// a text without digits transparent white (no colour).
TEST(DriveScreen, TheAlphaColourSlotReadsAlphaFirst)
{
    ScreenFixture fixture(ScreenNode("drivescreen", {}));
    auto* screen = dynamic_cast<IFXScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    auto slot = screen->GetSlotAs<void(const std::string&)>("SetAlphaColor");
    ASSERT_TRUE(slot.has_value());
    for (const auto& [text, colour] :
         {std::pair{"FF0000", 0x00FF0000u}, std::pair{"zz", 0x00FFFFFFu}, std::pair{"80102030", 0x80102030u}}) {
        SCOPED_TRACE(text);
        (*slot)(text);
        EXPECT_EQ(screen->alphaColour, colour);
    }
}

TEST(DriveScreen, ANoAlphaAmountDrawsNoFill)
{
    // Both screens read the same attribute, and an amount of 0 must leave out the fill primitives
    // altogether, not merely draw them transparent.
    for (const std::string tag : {"drivescreen", "compressorscreen"}) {
        SCOPED_TRACE(tag);
        ScreenFixture fixture(ScreenNode(tag, {}, R"(pretty-alpha-amount="0")"));
        ASSERT_NE(fixture.Build(), nullptr);
        const fxtest::RecordingPainter painter = fixture.Draw();
        for (const auto& primitive : painter.primitives)
            EXPECT_FALSE(primitive.insideFill) << primitive.kind;
    }
}

// A ratio of 0 divides by nothing: the screen draws no curve.
TEST(CompressorScreen, ARatioOfZeroDrawsNothing)
{
    ScreenFixture fixture(ScreenNode("compressorscreen", {"ThresholdView", "RatioView", "RatioControl", "MakeUp"}));
    // Id 3 is RatioControl, whose mapping turns the value of RatioView (id 2) into a ratio. With a
    // range starting at 0, the normalized 0 set below gives a ratio of exactly 0.
    fixture.generator.mappings.emplace(
        3, MappingTools::RangedPotardMapping(0.0f, 10.0f, static_cast<int>(MappingTools::PotardMappingType::Linear),
                                             1.0f));
    auto* screen = dynamic_cast<CompressorScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Set(1, 0.5f);
    fixture.Set(2, 0.0f);
    fixture.Set(4, 1.0f);
    fixture.Draw();
    EXPECT_TRUE(screen->fillPolygon.empty());
    EXPECT_TRUE(screen->curveStrip.empty());
}

TEST(CompressorScreen, TheThresholdRatioAndMakeUpShapeTheCurve)
{
    struct Row
    {
        float threshold;
        float ratioValue; // normalized, ratio 1 + 9 x value
        bool makeUp;
        float start; // y at no input and at full input, as fractions of the inner height
        float end;
    };
    // With the threshold at 1 nothing is reduced, so make-up has nothing to lift. At threshold 0.5
    // and ratio 1 + 9 x 1/9 = 2, full input gives 0.5 + 0.5 / 2 = 0.75, a reduction of 0.25.
    // Make-up lifts the whole curve by half of that, 0.125, so it runs from 0.125 to 0.875.
    const Row rows[] = {
        {1.0f, 1.0f, false, 0.0f, 1.0f},
        {1.0f, 0.3f, true, 0.0f, 1.0f},
        {0.5f, 1.0f / 9.0f, true, 0.125f, 0.875f},
        {0.5f, 1.0f / 9.0f, false, 0.0f, 0.75f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.threshold) + " " + std::to_string(row.ratioValue));
        ScreenFixture fixture(ScreenNode("compressorscreen", {"ThresholdView", "RatioView", "RatioControl", "MakeUp"}));
        fixture.generator.mappings.emplace(
            3, MappingTools::RangedPotardMapping(1.0f, 10.0f, static_cast<int>(MappingTools::PotardMappingType::Linear),
                                                 1.0f));
        auto* screen = dynamic_cast<CompressorScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        fixture.Set(1, row.threshold);
        fixture.Set(2, row.ratioValue);
        fixture.Set(4, row.makeUp ? 1.0f : 0.0f);
        fixture.Draw();
        const std::vector<float> ys = PointYs(*screen);
        ASSERT_FALSE(ys.empty());
        const float py = screen->paddingY;
        const float h = screen->innerHeight;
        EXPECT_NEAR((ys.front() - py) / h, row.start, 1e-3f);
        EXPECT_NEAR((ys.back() - py) / h, row.end, 2e-3f);
    }
}

TEST(EnsembleChorusScreen, SwitchingSyncOnShowsTheSyncedRateAtOnce)
{
    ScreenFixture fixture(ScreenNode("ensemblechorusscreen", {"RateHzView", "RateSyncedView", "Sync", "DepthView"}));
    fixture.generator.model.params[3].items = 2;
    auto* screen = dynamic_cast<EnsembleChorusScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    // Both rates are set before sync goes on, so the later switch has to pick up 0.7 without a new
    // message from the synced rate.
    fixture.Set(1, 0.2f);
    fixture.Set(2, 0.7f);
    EXPECT_FLOAT_EQ(screen->rate, 0.2f);
    fixture.Set(3, 1.0f);
    EXPECT_TRUE(screen->sync);
    EXPECT_FLOAT_EQ(screen->rate, 0.7f);
    fixture.Set(1, 0.4f);
    EXPECT_FLOAT_EQ(screen->rate, 0.7f) << "the free rate is not shown while synced";
}

TEST(EnsembleChorusScreen, TheDepthSpreadsTheGhostsAroundTheWetCopy)
{
    for (const float depth : {0.0f, 1.0f}) {
        SCOPED_TRACE(depth);
        ScreenFixture fixture(ScreenNode("ensemblechorusscreen", {"DepthView"}, R"(depth-color="80FFFFFF")"));
        auto* screen = dynamic_cast<EnsembleChorusScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        fixture.Set(1, 0.5f);
        fixture.Set(1, depth);
        const fxtest::RecordingPainter painter = fixture.Draw();
        const auto strips = painter.Of("strip");
        ASSERT_EQ(strips.size(), 12u); // dry, wet, ten ghosts
        const float wet = strips[1]->vertices[0].x;
        EXPECT_NEAR(wet - strips[0]->vertices[0].x, 90.0f, 1e-3f); // 0.3 x 300
        // The outermost ghost, k = 5, lies 0.7 of the dry-to-wet distance away at full depth: 0.7
        // x 90 = 63, or 12.6 per step. At depth 0 the ghosts coincide with the wet copy.
        const float f = depth * 0.7f * 0.3f * 300.0f / 5.0f;
        // Strips 2 to 6 are the left ghosts from the inside out, and strips 7 to 11 the right
        // ones.
        for (int k = 1; k <= 5; ++k) {
            EXPECT_NEAR(strips[1 + k]->vertices[0].x, wet - k * f, 1e-3f) << "left " << k;
            EXPECT_NEAR(strips[6 + k]->vertices[0].x, wet + k * f, 1e-3f) << "right " << k;
        }
        // At rate 0 each ghost takes a fifth of the depth colour's alpha (128 x 0.2 = 25.6).
        EXPECT_EQ(strips[2]->vertices[0].argb >> 24, 26u);
        // The fill lies under the wet copy.
        const auto fills = painter.Of("quads");
        ASSERT_FALSE(fills.empty());
        EXPECT_TRUE(fills[0]->insideFill);
        EXPECT_FLOAT_EQ(fills[0]->vertices[0].x, 90.0f);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
