#include "duvezezorizido/src/widgets/meters/LiveClock.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 100 x 100 clock over parameter 3, black with a white needle.
struct LiveClockTree
{
    LiveClockTree()
        : tree(R"(<liveclock title="Clock" param="3" x="0" y="0" w="100" h="100" bg-color="#FF000000")"
               R"( fg-color="#FFFFFFFF"/>)")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    LiveClock& Clock() { return tree.As<LiveClock>("Clock"); }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        Clock().PaintDrawables(g);
        return image;
    }
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(LiveClock, KeepsSixteenAnglesAndUnwrapsTheCycle)
{
    LiveClockTree built;
    ASSERT_EQ(built.error, "");
    LiveClock& clock = built.Clock();
    for (int i = 0; i < 20; ++i)
        built.generator.model.Set(3, static_cast<float>(i) / 20.0f);
    ASSERT_EQ(clock.GetHistory().size(), 16u); // a trail of 15 segments
    EXPECT_FLOAT_EQ(clock.GetHistory().front(), 19.0f / 20.0f * LiveClock::kTurn);

    LiveClockTree wrapped;
    wrapped.generator.model.Set(3, 0.9f);
    wrapped.generator.model.Set(3, 0.1f);
    const std::deque<float>& history = wrapped.Clock().GetHistory();
    ASSERT_EQ(history.size(), 2u);
    // A short step forward across the top.
    EXPECT_FLOAT_EQ(history[0], 0.1f * LiveClock::kTurn);
    EXPECT_NEAR(history[1], 0.9f * LiveClock::kTurn - LiveClock::kTurn, 1e-5);
}

TEST(LiveClock, DrawsTheNeedleAndAFadingTrail)
{
    LiveClockTree built;
    ASSERT_EQ(built.error, "");
    // No value yet: the background only.
    EXPECT_EQ(built.Paint().getPixelAt(75, 50).getARGB(), 0xFF000000u);

    built.generator.model.Set(3, 0.25f); // a quarter turn: the needle points right
    juce::Image one = built.Paint();
    EXPECT_EQ(one.getPixelAt(75, 50).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(one.getPixelAt(65, 35).getARGB(), 0xFF000000u); // no trail

    built.generator.model.Set(3, 0.5f); // needle down; the segment from right to down
    juce::Image two = built.Paint();
    EXPECT_EQ(two.getPixelAt(50, 75).getARGB(), 0xFFFFFFFFu);
    // The older segment at half the foreground's alpha.
    EXPECT_NEAR(two.getPixelAt(65, 65).getRed(), 128, 3);
    EXPECT_EQ(two.getPixelAt(35, 35).getARGB(), 0xFF000000u);
}

} // namespace Vellmar::DuveZezorizIdo
