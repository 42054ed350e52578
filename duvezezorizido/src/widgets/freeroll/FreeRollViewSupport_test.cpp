/*
 * Checks the shared drawing helpers against values worked out by hand: note colours first, then
 * the areas repainted for a moved marker or a changed track length. No widget is needed, as the
 * functions depend on their arguments alone.
 */
#include "duvezezorizido/src/widgets/freeroll/FreeRollViewSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo::freeroll {
namespace {

TEST(FreeRollViewSupport, NoteColourScalesSaturationByTheWeightsAndBrightnessFromSixTenths)
{
    struct Row
    {
        float velocity, floor, span, expectedSaturation, expectedBrightness;
    };
    const juce::Colour base = juce::Colour::fromHSV(0.25f, 0.5f, 0.5f, 1.0f);
    // Third row: saturation 0.5 x (0.3 + 0.7 x 0.5) = 0.325, brightness 0.5 x 0.8 = 0.4. The last
    // row shows that velocity itself is not clamped.
    const Row rows[] = {
        {0.0f, 0.2f, 0.8f, 0.1f, 0.3f},
        {1.0f, 0.2f, 0.8f, 0.5f, 0.5f},
        {0.5f, 0.3f, 0.7f, 0.325f, 0.4f},
        {2.0f, 0.3f, 0.7f, 0.85f, 0.7f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "velocity " << row.velocity << " floor " << row.floor);
        const juce::Colour colour = NoteColour(base, row.velocity, row.floor, row.span);
        // The tolerance allows for the 8-bit channels a juce::Colour stores.
        EXPECT_NEAR(colour.getSaturation(), row.expectedSaturation, 0.01f);
        EXPECT_NEAR(colour.getBrightness(), row.expectedBrightness, 0.01f);
        EXPECT_NEAR(colour.getHue(), 0.25f, 0.01f);
    }
}

TEST(FreeRollViewSupport, NoteColourCapsSaturationAndBrightnessAtOne)
{
    // Uncapped, the results would be 0.9 x 1.35 = 1.215 and 0.9 x 1.2 = 1.08.
    const juce::Colour colour = NoteColour(juce::Colour::fromHSV(0.0f, 0.9f, 0.9f, 1.0f), 1.5f, 0.3f, 0.7f);
    EXPECT_NEAR(colour.getSaturation(), 1.0f, 0.01f);
    EXPECT_NEAR(colour.getBrightness(), 1.0f, 0.01f);
}

TEST(FreeRollViewSupport, TheMarkerStripStartsTwoScaledPixelsBeforeAndIsTenWide)
{
    // 3 x 10 - 2 = 28.
    EXPECT_EQ(StripArea(3.0f, 10.0f, 1.0f, 50), juce::Rectangle<int>(28, 0, 10, 50));
    EXPECT_EQ(StripArea(2.0f, 7.5f, 1.5f, 40), juce::Rectangle<int>(12, 0, 15, 40));
    // A fractional edge widens to whole pixels.
    EXPECT_EQ(StripArea(0.5f, 5.0f, 1.0f, 20), juce::Rectangle<int>(0, 0, 11, 20));
}

TEST(FreeRollViewSupport, ATrackLengthChangeRepaintsTheStepsBetweenEitherWay)
{
    EXPECT_EQ(TrackLengthChangeArea(4, 2, 10.0f, 1.0f, 50), juce::Rectangle<int>(18, 0, 30, 50));
    EXPECT_EQ(TrackLengthChangeArea(2, 4, 10.0f, 1.0f, 50), juce::Rectangle<int>(18, 0, 30, 50));
    // Equal lengths still give one strip: 5 x 4 - 2 x 2 = 16, 20 wide.
    EXPECT_EQ(TrackLengthChangeArea(5, 5, 4.0f, 2.0f, 30), juce::Rectangle<int>(16, 0, 20, 30));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::freeroll
