/*
 * Builds a label from XML, narrows it until its text overflows and drives the scrolling by calling
 * timerCallback directly, so simulated time passes without waiting. Hovering is likewise made by
 * calling mouseEnter and mouseExit. The expected offsets follow from the default 60 ms per pixel
 * and 500 ms delay unless a test sets its own. The tests check the error string before they touch
 * the label, which is null after a failed build.
 */
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct AutoScrollLabelTree
{
    // The attributes follow the closing quote of the text directly, so a non-empty string has to
    // begin with a space.
    explicit AutoScrollLabelTree(const std::string& attributes, const std::string& text = "A status line text")
        : tree(R"(<autoscroll-label title="L" x="0" y="0" w="400" h="20" text=")" + text + "\"" + attributes + "/>")
    {
        error = tree.Build();
        if (error.empty())
            label = &tree.As<AutoScrollLabel>("L");
    }
    // Narrows the label so that its text is `overflow` pixels too wide.
    void Overflow(int overflow)
    {
        // The width is rounded up to whole pixels first, so the real overflow can be up to a pixel
        // less: a text of 95.3 and an overflow of 30 give a label of 66 and 29.3 too many.
        label->setSize(static_cast<int>(std::ceil(label->GetTextWidth())) - overflow, 20);
    }
    // The offsets after each of n timer ticks.
    std::vector<float> Ticks(int n)
    {
        std::vector<float> offsets;
        for (int i = 0; i < n; ++i) {
            // A tick sets the offset before it advances the time, so the first entry belongs to
            // time 0.
            label->timerCallback();
            offsets.push_back(label->GetScrollOffset());
        }
        return offsets;
    }
    // The label pointer below refers into this tree and is valid as long as the tree lives.
    widgettest::Tree tree;
    std::string error;
    AutoScrollLabel* label = nullptr;
};

} // namespace

TEST(AutoScrollLabel, ATextThatFitsStaysOnHover)
{
    AutoScrollLabelTree built("");
    ASSERT_EQ(built.error, "");
    EXPECT_FALSE(built.label->NeedsScrolling());
    built.label->mouseEnter(widgettest::EventOn(*built.label));
    EXPECT_FALSE(built.label->IsScrolling());
    EXPECT_EQ(built.label->GetScrollOffset(), 0.0f);
}

TEST(AutoScrollLabel, AnOverflowingTextRestsMovesRestsAndReturns)
{
    AutoScrollLabelTree built("");
    ASSERT_EQ(built.error, "");
    AutoScrollLabel& label = *built.label;
    built.Overflow(30);
    ASSERT_TRUE(label.NeedsScrolling());
    label.mouseEnter(widgettest::EventOn(label));
    EXPECT_TRUE(label.IsScrolling());
    // The same sum as in StartScrolling, taken after the narrowing.
    const float extent = static_cast<float>(label.getWidth()) - label.GetTextWidth();
    ASSERT_NEAR(extent, -30.0f, 1.0f);
    const float duration = -extent * 60.0f;

    // 200 ticks make 12 seconds; a round trip of 30 pixels takes about 4.6, so the second
    // departure is covered too.
    const std::vector<float> offsets = built.Ticks(200);
    // Tick k shows the time 60 k ms: at rest for 500 ms.
    for (int k = 0; k * 60 <= 500; ++k)
        EXPECT_EQ(offsets[k], 0.0f) << k;
    // Then one pixel per 60 ms until the end shows.
    const int arrival = static_cast<int>(std::ceil((500.0f + duration) / 60.0f));
    // Tick 9, at 540 ms, is the first to move, so tick 10 is the first with a moved predecessor.
    // For 30 pixels arrival is tick 39, as 2300 / 60 is 38.3.
    for (int k = 10; k < arrival; ++k) {
        EXPECT_LT(offsets[k], offsets[k - 1]) << k;
        EXPECT_GT(offsets[k], extent) << k;
    }
    // The clamp makes this the exact extent although tick 39 stands at 2340 ms, past the 2300
    // needed.
    EXPECT_FLOAT_EQ(offsets[arrival], extent);
    // At the end the time runs on for half a delay and back, then the text
    // returns at the same speed: at the start again 500 ms + the movement later.
    EXPECT_FLOAT_EQ(offsets[arrival + 3], extent);
    // The clamp gives exactly zero at the start; it may be -0.0f, which compares equal to 0.0f.
    const auto back = std::find(offsets.begin() + arrival, offsets.end(), 0.0f);
    ASSERT_NE(back, offsets.end());
    // Turning happens on whole ticks, hence the tolerance of three. For 30 pixels the text is back
    // at tick 78, 39 ticks or 2340 ms after arrival, against 2300 expected.
    EXPECT_NEAR(static_cast<float>(back - offsets.begin() - arrival) * 60.0f, duration + 500.0f, 180.0f);
    // And again.
    EXPECT_LT(*std::min_element(back, offsets.end()), 0.0f);

    label.mouseExit(widgettest::EventOn(label));
    EXPECT_FALSE(label.IsScrolling());
    EXPECT_EQ(label.GetScrollOffset(), 0.0f);
    EXPECT_EQ(label.GetTextDrawable().GetBounds().getX(), 0.0f);
}

TEST(AutoScrollLabel, WithoutReverseScrollingTheEndStaysVisible)
{
    AutoScrollLabelTree built(R"( reverse-scroll="false" scroll-delay="0")");
    ASSERT_EQ(built.error, "");
    built.Overflow(30);
    built.label->mouseEnter(widgettest::EventOn(*built.label));
    const float extent = static_cast<float>(built.label->getWidth()) - built.label->GetTextWidth();
    // At 30 pixels the end is reached at tick 30, so both the middle and the last of 300 ticks
    // must show it.
    const std::vector<float> offsets = built.Ticks(300);
    EXPECT_FLOAT_EQ(offsets.back(), extent);
    EXPECT_FLOAT_EQ(offsets[offsets.size() / 2], extent);
    // The text drawable moved with it.
    EXPECT_FLOAT_EQ(built.label->GetTextDrawable().GetBounds().getX(), extent);
}

TEST(AutoScrollLabel, OutOfRangeSettingsAreLoggedAndTheDefaultsKept)
{
    struct Row
    {
        const char* attributes;
        float period;
        float delay;
        // Null where no warning is expected; the log is then not checked.
        const char* logged;
    } rows[] = {
        {R"( scroll-period="5")", 60.0f, 500.0f,
         "Scroll Period for component : L is out of range. Using default value of 60"},
        {R"( scroll-period="1500")", 60.0f, 500.0f,
         "Scroll Period for component : L is out of range. Using default value of 60"},
        {R"( scroll-delay="2500")", 60.0f, 500.0f,
         "Scroll Delay for component : L is out of range. Using default value of 500"},
        {R"( scroll-delay="0" scroll-period="10*3")", 30.0f, 0.0f, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        // Set up before the tree, because the warnings are logged while the attributes are read in
        // the build.
        testsupport::LogCapture log("GUI warning\n");
        AutoScrollLabelTree built(row.attributes);
        ASSERT_EQ(built.error, "");
        EXPECT_EQ(built.label->GetScrollPeriod(), row.period);
        EXPECT_EQ(built.label->GetScrollDelay(), row.delay);
        if (row.logged != nullptr && testsupport::LogCapture::Active("GUI", 3)) {
            EXPECT_EQ(log.Matching(3, row.logged).size(), 1u);
        }
    }
}

TEST(AutoScrollLabel, TheStatusLineRestartsAndStopsIt)
{
    AutoScrollLabelTree built(R"( scroll-delay="0")");
    ASSERT_EQ(built.error, "");
    AutoScrollLabel& label = *built.label;
    built.Overflow(30);
    label.mouseEnter(widgettest::EventOn(label));
    // Without a delay the last of these ticks stands at 19 x 60 ms, about 19 pixels to the left
    // and still short of the end.
    built.Ticks(20);
    ASSERT_LT(label.GetScrollOffset(), 0.0f);
    // Not hovered in the test's eyes: back at the start, waiting for the mouse.
    label.RestartScrolling();
    EXPECT_EQ(label.GetScrollOffset(), 0.0f);
    EXPECT_FALSE(label.IsScrolling());
    // Hovering starts a new movement, so StopScrolling is tried on a running timer and a text
    // already moved.
    label.mouseEnter(widgettest::EventOn(label));
    built.Ticks(5);
    label.StopScrolling();
    EXPECT_EQ(label.GetScrollOffset(), 0.0f);
    EXPECT_FALSE(label.IsScrolling());
}

} // namespace Vellmar::DuveZezorizIdo
