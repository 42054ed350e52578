/*
 * Feeds values to the two delay screens and checks tap counts, bar lists, grid lines and the alpha
 * of the recorded shapes. The role lists below fix the parameter ids, counted from 1, so
 * reordering a list changes what each Set call addresses. The expected positions rest on a default
 * screen of 300 x 200, with a padding of 20 and an inner height of 160. Cases about repainting
 * draw once first, so that the geometry is up to date before the value under test changes.
 */
#include "ombrelcommon/src/gui/effects/DelayScreens.h"

#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::ScreenFixture;
using fxtest::ScreenNode;

const std::vector<std::string> kDelayRoles{"TimeView", "Sync", "FeedbackView", "LPFreq", "StereoWidth", "Pingpong"};
const std::vector<std::string> kPitchRoles{"TimeView", "Sync", "Feedback", "PitchShift", "Offset"};


TEST(DelayScreen, TheTimeSetsTheTapCount)
{
    // time, taps (10 steps without a synced parameter)
    for (const auto& [time, taps] : {std::pair{0.0f, 10.0f}, std::pair{1.0f, 2.0f}, std::pair{0.5f, 6.0f}}) {
        SCOPED_TRACE(time);
        ScreenFixture fixture(ScreenNode("delayscreen", kDelayRoles));
        auto* screen = dynamic_cast<DelayScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        fixture.Set(6, 1.0f); // ping-pong
        // Passing through 0.3 makes the last Set a change in each row, even for time 0, which is
        // the screen's starting value.
        fixture.Set(1, 0.3f);
        fixture.Set(1, time);
        fixture.Draw();
        EXPECT_FLOAT_EQ(screen->tapCount, taps);
        EXPECT_EQ(screen->upperBars.size(), static_cast<size_t>(std::ceil(taps)));
        EXPECT_EQ(screen->lowerBars.size(), screen->upperBars.size());
    }
}

TEST(DelayScreen, WithSyncOnTheTimeViewMovesTheSyncedSteps)
{
    ScreenFixture fixture(ScreenNode("delayscreen", kDelayRoles));
    auto* screen = dynamic_cast<DelayScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Set(2, 1.0f);
    ASSERT_TRUE(screen->sync);
    fixture.Set(1, 0.5f);
    // The 10 default steps give (10 - 2) x 0.5 = 4, which leaves 10 - 4 = 6 taps. The free time
    // must stay at its initial 0.
    EXPECT_FLOAT_EQ(screen->syncTime, 4.0f);
    EXPECT_FLOAT_EQ(screen->time, 0.0f);
    fixture.Draw();
    EXPECT_FLOAT_EQ(screen->tapCount, 6.0f);
    EXPECT_EQ(screen->GetHorizontalDragParamIndex(), 3);
}

TEST(DelayScreen, TheLowPassOnlyShadesTheBars)
{
    ScreenFixture fixture(ScreenNode("delayscreen", kDelayRoles));
    auto* screen = dynamic_cast<DelayScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    // This draw brings the geometry up to date; otherwise the flag checked below could still be
    // set from the build.
    fixture.Draw();
    fixture.Set(4, 1.0f);
    EXPECT_FALSE(screen->geometryDirty);
    const fxtest::RecordingPainter painter = fixture.Draw();
    const auto quads = painter.Of("quads");
    ASSERT_EQ(quads.size(), 1u);
    // The first bar (height H/2 = 80: g = 1) shades at 0.5 (byte 128).
    EXPECT_EQ(quads[0]->vertices[0].argb >> 24, 128u);
    // Vertex 2 is on the centre line, where the shade runs out.
    EXPECT_EQ(quads[0]->vertices[2].argb >> 24, 0u);
}

TEST(DelayScreen, PingPongAtFullWidthSilencesEverySecondBarOfEachChannel)
{
    ScreenFixture fixture(ScreenNode("delayscreen", kDelayRoles));
    auto* screen = dynamic_cast<DelayScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Set(6, 1.0f);
    fixture.Set(5, 1.0f);
    fixture.Draw();
    // The time is still 0, so the full 10 steps appear. Full width multiplies the even upper and
    // the odd lower bars by 1 - 1 = 0.
    ASSERT_EQ(screen->upperBars.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen->upperBars[i].y == 0.0f, i % 2 == 0);
        EXPECT_EQ(screen->lowerBars[i].y == 0.0f, i % 2 == 1);
    }
    EXPECT_FLOAT_EQ(screen->lowerBars[0].y, 80.0f) << "the first bar is half the inner height";
}

TEST(PitchShiftDelayScreen, NoShiftIsAFlatLineWithTheWidestGrid)
{
    // 300 x 200: py = 20, inner height 160.
    ScreenFixture fixture(ScreenNode("pitchshiftdelayscreen", kPitchRoles));
    auto* screen = dynamic_cast<PitchShiftDelayScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Set(4, 0.5f);
    const fxtest::RecordingPainter painter = fixture.Draw();
    // Half of 160 plus the padding of 20.
    EXPECT_FLOAT_EQ(screen->baseY, 100.0f);
    EXPECT_FLOAT_EQ(screen->slope, 0.0f);
    const auto rects = painter.Of("rect");
    // The tap line, then one grid line each side at H/2 (y 20 and 180).
    ASSERT_EQ(rects.size(), 3u);
    // Rectangles arrive in drawing order: the tap line, the grid downwards, then the grid upwards.
    // Vertex 1 holds the upper corner, which is the y the grid loop had reached.
    EXPECT_FLOAT_EQ(rects[1]->vertices[1].y, 20.0f);
    EXPECT_FLOAT_EQ(rects[2]->vertices[1].y, 180.0f);
}

TEST(PitchShiftDelayScreen, FullShiftsGiveTheDensestGrid)
{
    for (const float pitch : {0.0f, 1.0f}) {
        SCOPED_TRACE(pitch);
        ScreenFixture fixture(ScreenNode("pitchshiftdelayscreen", kPitchRoles));
        auto* screen = dynamic_cast<PitchShiftDelayScreen*>(fixture.Build());
        ASSERT_NE(screen, nullptr);
        fixture.Set(4, 0.5f);
        // Goes by way of 0.5, so that pitch 0, the initial value, is also reached by a change.
        fixture.Set(4, pitch);
        const fxtest::RecordingPainter painter = fixture.Draw();
        // The line starts at the end of the frame opposite to the shift: on top for 0 and falling,
        // at the bottom for 1 and rising. The grid therefore extends to one side only.
        EXPECT_FLOAT_EQ(screen->baseY, pitch == 0.0f ? 180.0f : 20.0f);
        EXPECT_EQ(screen->slope > 0.0f, pitch == 1.0f);
        // Spacing 160 x 0.0909: eleven lines across the frame besides the tap line.
        EXPECT_EQ(painter.Of("rect").size(), 12u);
    }
}

TEST(PitchShiftDelayScreen, WithoutFeedbackTheTapsFadeToTheLast)
{
    ScreenFixture fixture(ScreenNode("pitchshiftdelayscreen", kPitchRoles));
    auto* screen = dynamic_cast<PitchShiftDelayScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Set(3, 0.5f);
    fixture.Set(3, 0.0f);
    // The fade is 1 - feedback, so no feedback means the fastest fade.
    EXPECT_FLOAT_EQ(screen->feedbackFade, 1.0f);
    const fxtest::RecordingPainter painter = fixture.Draw();
    // Two taps without a synced parameter: halo and dot each.
    const auto ellipses = painter.Of("ellipse");
    // The order is halo, dot, halo, dot, so the odd indices are the dots. The last one sits at t =
    // 1 with a fade of 1: 255 - 229.5 = 25.5, rounded to 26.
    ASSERT_EQ(ellipses.size(), 4u);
    EXPECT_EQ(ellipses[1]->vertices[0].argb >> 24, 255u);
    // Vertex 1 carries the radii; the first dot is half as large again as the others.
    EXPECT_FLOAT_EQ(ellipses[1]->vertices[1].x, 1.5f * screen->dotRadius);
    EXPECT_EQ(ellipses[3]->vertices[0].argb >> 24, 26u);
    EXPECT_EQ(ellipses[0]->vertices[0].argb >> 24, 64u);
}

TEST(PitchShiftDelayScreen, TheOffsetRepaintsWithoutNewTaps)
{
    ScreenFixture fixture(ScreenNode("pitchshiftdelayscreen", kPitchRoles));
    auto* screen = dynamic_cast<PitchShiftDelayScreen*>(fixture.Build());
    ASSERT_NE(screen, nullptr);
    fixture.Draw();
    fixture.Set(5, 1.0f);
    EXPECT_FALSE(screen->geometryDirty);
    // The value 1 is at full distance from the middle: |2 x 1 - 1| = 1.
    EXPECT_FLOAT_EQ(screen->offset, 1.0f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
