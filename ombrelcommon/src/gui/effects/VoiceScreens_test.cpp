/*
 * Builds each screen from a small XML node, sets model parameters through the fixture, draws into
 * a recording painter and compares the geometry with hand-computed values. Parameters are numbered
 * from 1 in the order of the names given to ScreenNode, so the same role can have another number
 * in another test. The expected figures depend on the paddings and constants of the screens and
 * have to change with them.
 */
#include "ombrelcommon/src/gui/effects/VoiceScreens.h"

#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::ScreenFixture;
using fxtest::ScreenNode;

const std::vector<std::string> kUnisonRoles{"VoicesView", "VoicesControl", "DetuneView", "DetuneControl",
                                            "BlendView"};

TEST(UnisonScreen, TheFactoryNeedsExactlyFiveParameters)
{
    // DetuneControl is left out, so only four names reach the factory, which has to return null
    // and report the error text.
    ScreenFixture fixture(ScreenNode("unison-screen", {"VoicesView", "VoicesControl", "DetuneView", "BlendView"}));
    EXPECT_EQ(fixture.Build(), nullptr);
    EXPECT_EQ(fixture.error, "UnisonScreen now needs 5 params : Voice View, VoicesControl, DetuneView,  "
                             "DetuneControl, BlendView (in this order)");
}

TEST(UnisonScreen, OneVoiceDrawsThreeBarsSpreadByTheDetune)
{
    // 300 x 200: px = 18, D = 264, py = 16, bar tops in units of H = 184.
    for (const auto& [detune, spread] : {std::pair{0.0f, 0.15f}, std::pair{1.0f, 1.0f}}) {
        SCOPED_TRACE(detune);
        ScreenFixture fixture(ScreenNode("unison-screen", kUnisonRoles));
        // With 8 items the normalized value 0 selects index 0, which the screen reads as one
        // voice, and 1 selects index 7, eight voices.
        fixture.generator.model.params[1].items = 8;
        auto* screen = dynamic_cast<UnisonScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        fixture.Set(1, 0.0f);
        fixture.Set(3, detune);
        const fxtest::RecordingPainter painter = fixture.Draw();
        ASSERT_EQ(screen->bars.size(), 3u);
        EXPECT_NEAR(screen->bars[2].x - screen->bars[0].x, spread * 264.0f, 1e-3f);
        EXPECT_FLOAT_EQ(screen->bars[1].y, 184.0f);
        // Blend stays at 0 here, so the outer bars keep the parabola's minimum of 0.2.
        EXPECT_NEAR(screen->bars[0].y, 0.2f * 184.0f, 1e-3f);
        EXPECT_FLOAT_EQ(screen->bars[2].y, screen->bars[0].y);
        const auto quads = painter.Of("quads");
        ASSERT_EQ(quads.size(), 1u);
        // The bottom alpha follows from the padding alone: 2 x 16 / 168 gives g of about 0.571,
        // and (2 - g) x g x 230 rounds to 188.
        EXPECT_EQ(quads[0]->vertices[0].argb >> 24, 188u);
        EXPECT_EQ(quads[0]->vertices[2].argb >> 24, 38u);
    }
}

TEST(UnisonScreen, FullBlendRaisesEveryBarAndEightVoicesMakeSeventeen)
{
    ScreenFixture fixture(ScreenNode("unison-screen", kUnisonRoles));
    fixture.generator.model.params[1].items = 8;
    auto* screen = dynamic_cast<UnisonScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Set(1, 1.0f);
    fixture.Set(5, 1.0f);
    fixture.Draw();
    ASSERT_EQ(screen->bars.size(), 17u);
    for (const juce::Point<float>& bar : screen->bars)
        EXPECT_FLOAT_EQ(bar.y, 184.0f);
}

TEST(UnisonScreen, BeforeAVoiceCountNoBarIsDrawn)
{
    ScreenFixture fixture(ScreenNode("unison-screen", kUnisonRoles));
    auto* screen = dynamic_cast<UnisonScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    // Only the detune is set. The voice count keeps its initial 0, which gives n = 1 and no bars.
    fixture.Set(3, 0.5f);
    fixture.Draw();
    EXPECT_EQ(screen->voices, 0.0f);
    EXPECT_TRUE(screen->bars.empty());
}

TEST(WaveFolderScreen, TheFoldFollowsItsFunction)
{
    struct Row
    {
        float foldValue; // normalized: fold = 6 x value
        int type;
        float (*expected)(float s);
    };
    const Row rows[] = {
        {0.0f, 0, [](float s) { return s; }},
        {0.0f, 1, [](float s) { return s; }},
        {0.0f, 2, [](float s) { return s; }},
        {1.0f / 6.0f, 0, [](float s) { return std::sin(3.14159265f * s); }},
        {0.5f, 0, [](float s) { return std::sin(3.0f * 3.14159265f * s); }},
        {1.0f / 6.0f, 1, [](float s) { return s >= 0.0f ? (s <= 0.5f ? 2.0f * s : 2.0f - 2.0f * s) : 2.0f * s; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.foldValue) + " type " + std::to_string(row.type));
        // Zero padding and a width of 201 put one period on the points 0 to 200, so point i has
        // the phase i / 200.
        ScreenFixture fixture(ScreenNode("wavefolderscreen", {"FoldView", "FoldControl", "FoldType"},
                                         R"(padding-x-ratio="0" padding-y-ratio="0")"));
        fixture.generator.model.params[3].items = 3;
        auto* screen = dynamic_cast<WaveFolderScreen*>(fixture.Build(201, 200));
        ASSERT_NE(screen, nullptr);
        // The fold is moved to 3 first, so that a row with value 0 has to bring it back to 0
        // rather than find it there.
        fixture.Set(1, 0.5f);
        fixture.Set(1, row.foldValue);
        // Three items lie at 0, 0.5 and 1, hence the division of the type by 2.
        fixture.Set(3, static_cast<float>(row.type) / 2.0f);
        ASSERT_EQ(screen->foldType, row.type);
        fixture.Draw();
        const std::vector<float>& polygon = screen->fillPolygon;
        // The curve has 202 points, one more than the inner width, and three more close the
        // polygon; each takes two floats.
        ASSERT_EQ(polygon.size(), 2u * (202 + 3));
        for (size_t i = 0; i <= 200; i += 5) {
            const float s = std::sin(2.0f * 3.14159265f * static_cast<float>(i) / 200.0f);
            if (row.type == 1 && s < 0.0f)
                continue; // only the upper half is stated
            // Undoes the screen mapping: with a height of 200, y is (v + 1) x 100.
            EXPECT_NEAR(polygon[2 * i + 1] / 100.0f - 1.0f, row.expected(s), 0.01f) << i;
        }
    }
}

TEST(FlangerScreen, NoDelayShowsTwoSinesAFractionApartOverALightFill)
{
    // Only two names are given, so DelayView is parameter 1 and FeedbackView parameter 2.
    ScreenFixture fixture(ScreenNode("flangerscreen", {"DelayView", "FeedbackView"}));
    auto* screen = dynamic_cast<FlangerScreen*>(fixture.Build(300, 200));
    ASSERT_NE(screen, nullptr);
    const fxtest::RecordingPainter painter = fixture.Draw();
    const auto strips = painter.Of("strip");
    ASSERT_EQ(strips.size(), 2u);
    // Both strips come from the same points, so the gap between their first vertices is purely the
    // difference of the translations.
    EXPECT_NEAR(strips[1]->vertices[0].x - strips[0]->vertices[0].x, 15.0f, 1e-3f); // 0.05 x 300
    const auto quads = painter.Of("quads");
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0]->vertices[0].argb >> 24, 26u); // 0.1
    EXPECT_FLOAT_EQ(quads[0]->vertices[0].x, 37.5f + 15.0f) << "the fill follows the delayed copy";
    fixture.Set(1, 1.0f);
    const fxtest::RecordingPainter delayed = fixture.Draw();
    const auto apart = delayed.Of("strip");
    ASSERT_EQ(apart.size(), 2u);
    // At delay 1 the first copy sits at 0 and the second at 75 + 15 = 90.
    EXPECT_NEAR(apart[1]->vertices[0].x - apart[0]->vertices[0].x, 90.0f, 1e-3f); // 0.3 x 300
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
