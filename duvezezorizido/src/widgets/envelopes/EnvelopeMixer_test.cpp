/*
 * Checks the mixer's geometry, picking, dragging, corner weights, highlighting, tooltip
 * registration and refusal of bad XML. MixerTree writes the XML for a mixer on fake parameters; a
 * test builds the tree, places the points through the fakes, and then calls the mouse handlers
 * directly or paints into an image. MixerAt converts square points to mouse positions, so the
 * tests can state presses and drags in value units and compare the fakes' values with them.
 */
#include "duvezezorizido/src/widgets/envelopes/EnvelopeMixer.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A mixer of 401 x 401 built from XML on parameters 1..count (positions 0..).
struct MixerTree : widgettest::BoundTree
{
    static std::string Params(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return text;
    }
    // A non-empty params text replaces the generated list and makes count irrelevant; a test uses
    // it to put an id of -1 in the middle.
    explicit MixerTree(const std::string& attributes = "", int count = 10, const std::string& params = "")
        : widgettest::BoundTree(R"(<envelopemixer title="Mix" x="0" y="0" w="401" h="401" )"
                                R"(line-color="FF00FF00" hl-line-color="FFFF0000" )"
                                + attributes + ">" + (params.empty() ? Params(count) : params) + "</envelopemixer>")
    {
        root.setBounds(0, 0, 440, 440);
    }
    EnvelopeMixer& Mixer() { return As<EnvelopeMixer>("Mix"); }
    // Parameter ids start at 1 and positions at 0, hence the + 1: Position(2) is parameter 3, the
    // X of point 2.
    widgettest::FakeParameter& Position(int position) { return parameters.params[position + 1]; }
    // Call this after Build, as it needs the mixer. The values go straight into the fakes, so the
    // mixer is told to read them again; it ignores the id, and -1 will do.
    void SetPoints(const std::vector<juce::Point<float>>& points)
    {
        for (size_t k = 0; k < points.size(); ++k) {
            Position(static_cast<int>(2 * k)).value = points[k].x;
            Position(static_cast<int>(2 * k + 1)).value = points[k].y;
        }
        Mixer().UpdateViewFromModel(-1);
    }
};

juce::MouseEvent MixerEvent(EnvelopeMixer& mixer, juce::Point<float> at, juce::Point<float> down,
                            juce::ModifierKeys mods)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &mixer, &mixer, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1,
                            at != down);
}

// The mouse position of a square point: the inverse of PixelToValue.
juce::Point<float> MixerAt(juce::Point<float> value)
{
    // The angle, scales and margins repeat constants that are private to EnvelopeMixer.cpp and
    // have to follow them. The centre (0.5, 0.5) gives 0.58 / 1.16 * 401 = 200.5 on both axes.
    const float c = std::cos(-0.785379f);
    const float s = std::sin(-0.785379f);
    const float dx = value.x - 0.5f;
    const float dy = value.y - 0.5f;
    const float x = 0.5f + 0.707107f * (c * dx - s * dy);
    const float y = 0.5f + 0.707107f * (s * dx + c * dy);
    return {(x + 0.08f) / 1.16f * 401.0f, (y + 0.08f) / 1.16f * 401.0f};
}

TEST(EnvelopeMixer, TheSquareIsShownAsADiamond)
{
    // With 117 pixels, one unit of the turned square is 116 / 1.16 = 100 pixels and the margin is
    // 8, so the expected corners are whole numbers.
    EXPECT_EQ(EnvelopeMixer::ValueToPixel({0.0f, 0.0f}, 117, 117), juce::Point<int>(8, 58));
    EXPECT_EQ(EnvelopeMixer::ValueToPixel({1.0f, 1.0f}, 117, 117), juce::Point<int>(108, 58));
    EXPECT_EQ(EnvelopeMixer::ValueToPixel({1.0f, 0.0f}, 117, 117), juce::Point<int>(58, 8));
    EXPECT_EQ(EnvelopeMixer::ValueToPixel({0.5f, 0.5f}, 117, 117), juce::Point<int>(58, 58));
    for (const juce::Point<float> value : {juce::Point<float>(0.2f, 0.7f), juce::Point<float>(0.9f, 0.1f)}) {
        // MixerAt is used instead of ValueToPixel because rounding to whole pixels would lose far
        // more than the tolerance of 1e-4.
        const juce::Point<float> back = EnvelopeMixer::PixelToValue(MixerAt(value), 401, 401);
        EXPECT_NEAR(back.x, value.x, 1e-4f);
        EXPECT_NEAR(back.y, value.y, 1e-4f);
    }
}

TEST(EnvelopeMixer, APressPicksWithinTheThresholdAndADragMovesThePoint)
{
    // The threshold of 0.013 applies to the squared distance: 0.11 squared is 0.0121 and picks,
    // 0.12 squared is 0.0144 and does not. In the fine rows a drag of 0.1 moves the point by a
    // fifth of that, from 0.5 to 0.52.
    const struct
    {
        const char* name;
        juce::Point<float> press;
        juce::ModifierKeys mods;
        int picked;
        juce::Point<float> moved; // of point 2, after a drag by (0.1, -0.1)
    } rows[] = {
        {"on the point", {0.5f, 0.5f}, juce::ModifierKeys::leftButtonModifier, 2, {0.6f, 0.4f}},
        {"0.11 away", {0.61f, 0.5f}, juce::ModifierKeys::leftButtonModifier, 2, {0.6f, 0.4f}},
        {"0.12 away", {0.62f, 0.5f}, juce::ModifierKeys::leftButtonModifier, -1, {0.5f, 0.5f}},
        {"fine with ctrl", {0.5f, 0.5f},
         juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), 2,
         {0.52f, 0.48f}},
        {"fine with the right button", {0.5f, 0.5f}, juce::ModifierKeys::rightButtonModifier, 2, {0.52f, 0.48f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MixerTree tree;
        ASSERT_EQ(tree.Build(), "");
        tree.SetPoints({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}});
        EnvelopeMixer& mixer = tree.Mixer();
        const juce::Point<float> down = MixerAt(row.press);
        // The drag is relative to the press, so grabbing the point 0.11 off its centre still moves
        // it to 0.6 and not to 0.71.
        const juce::Point<float> to = MixerAt(row.press + juce::Point<float>(0.1f, -0.1f));
        mixer.mouseDown(MixerEvent(mixer, down, down, row.mods));
        EXPECT_EQ(mixer.GetSelectedPoint(), row.picked);
        mixer.mouseDrag(MixerEvent(mixer, to, down, row.mods));
        mixer.mouseUp(MixerEvent(mixer, to, down, row.mods));
        EXPECT_NEAR(tree.Position(2).value, row.moved.x, 1e-4f);
        EXPECT_NEAR(tree.Position(3).value, row.moved.y, 1e-4f);
        // One press opens and closes one gesture on the point's parameters; a press that misses
        // must leave both counts at 0.
        EXPECT_EQ(tree.Position(2).begins, row.picked == -1 ? 0 : 1);
        EXPECT_EQ(tree.Position(3).ends, row.picked == -1 ? 0 : 1);
        EXPECT_EQ(mixer.GetSelectedPoint(), -1);
    }
}

TEST(EnvelopeMixer, TheCornerWeightsOfTheDraggedPointSumToOne)
{
    MixerTree tree(R"(compute-coeff="1")", 14);
    ASSERT_EQ(tree.Build(), "");
    tree.SetPoints({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}});
    EnvelopeMixer& mixer = tree.Mixer();
    const juce::Point<float> down = MixerAt({0.5f, 0.5f});
    mixer.mouseDown(MixerEvent(mixer, down, down, juce::ModifierKeys::leftButtonModifier));
    // All targets belong to one press at (0.5, 0.5), and each result depends on that press, not on
    // the target before it. The third lies outside the square and is clamped to (1, 0), where the
    // weights are 0, 1, 0 and 0.
    for (const juce::Point<float> target : {juce::Point<float>(0.8f, 0.3f), juce::Point<float>(0.1f, 0.95f),
                                            juce::Point<float>(1.4f, -0.3f), juce::Point<float>(0.25f, 0.25f)}) {
        SCOPED_TRACE(std::to_string(target.x) + "," + std::to_string(target.y));
        const juce::Point<float> to = MixerAt(target);
        mixer.mouseDrag(MixerEvent(mixer, to, down, juce::ModifierKeys::leftButtonModifier));
        const float x = std::clamp(target.x, 0.0f, 1.0f);
        const float y = std::clamp(target.y, 0.0f, 1.0f);
        EXPECT_NEAR(tree.Position(2).value, x, 1e-4f);
        EXPECT_NEAR(tree.Position(10).value, (1.0f - x) * (1.0f - y), 1e-4f);
        EXPECT_NEAR(tree.Position(11).value, x * (1.0f - y), 1e-4f);
        EXPECT_NEAR(tree.Position(12).value, x * y, 1e-4f);
        EXPECT_NEAR(tree.Position(13).value, (1.0f - x) * y, 1e-4f);
        EXPECT_NEAR(tree.Position(10).value + tree.Position(11).value + tree.Position(12).value
                        + tree.Position(13).value,
                    1.0f, 1e-5f);
    }
    mixer.mouseUp(MixerEvent(mixer, down, down, juce::ModifierKeys::leftButtonModifier));
}

TEST(EnvelopeMixer, OnlyTheFirstHighlightedSegmentTakesTheHighlightColour)
{
    MixerTree tree;
    ASSERT_EQ(tree.Build(), "");
    // Segment 1 along the top left edge, 2 the top right, 3 the bottom right, 4 the bottom left.
    tree.SetPoints({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}});
    EnvelopeMixer& mixer = tree.Mixer();
    // Segment 3 is switched on before segment 2 to show that the lower segment number wins, not
    // the earlier call.
    for (const char* slot : {"segment-3-hl", "segment-2-hl"}) {
        const auto body = mixer.GetSlotAs<void()>(slot);
        ASSERT_TRUE(body.has_value());
        (*body)();
    }
    const juce::Image image = widgettest::PaintedImage(mixer);
    const auto middle = [&](juce::Point<float> a, juce::Point<float> b) {
        const juce::Point<int> p = EnvelopeMixer::ValueToPixel(a, 401, 401);
        const juce::Point<int> q = EnvelopeMixer::ValueToPixel(b, 401, 401);
        return image.getPixelAt((p.x + q.x) / 2, (p.y + q.y) / 2);
    };
    const juce::Colour second = middle({1.0f, 0.0f}, {1.0f, 1.0f});
    const juce::Colour third = middle({1.0f, 1.0f}, {0.0f, 1.0f});
    const juce::Colour first = middle({0.0f, 0.0f}, {1.0f, 0.0f});
    // Lines are green and the highlight is red. The limit of 100 rather than 255 leaves room for
    // the smoothed edges of a thin slanted line.
    EXPECT_GT(second.getRed(), 100);
    EXPECT_EQ(second.getGreen(), 0);
    EXPECT_GT(third.getGreen(), 100);
    EXPECT_EQ(third.getRed(), 0);
    EXPECT_GT(first.getGreen(), 100);
    // Clearing segment 2 must leave the flag of segment 3 alone; it was set all along, though
    // segment 2 took the colour.
    const auto off = mixer.GetSlotAs<void()>("segment-2-no-hl");
    ASSERT_TRUE(off.has_value());
    (*off)();
    EXPECT_FALSE(mixer.IsSegmentHighlighted(2));
    EXPECT_TRUE(mixer.IsSegmentHighlighted(3));
}

// The mixer's points show their parameters in the parameter tooltips.
TEST(EnvelopeMixer, TheMixerJoinsTheParameterTooltips)
{
    // Declared before the tree so that it is destroyed after it, since the tree's shared data
    // holds a pointer to it.
    ParamTooltipManager tooltips(nullptr);
    MixerTree tree;
    tree.builder.shared.paramTooltipManager = &tooltips;
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tooltips.registered.count(&tree.Mixer()), 1u);
}

TEST(EnvelopeMixer, MissingParametersAndImagesAreRefused)
{
    // Nine parameters leave out position 9, Y4, and the -1 in the second list sits at position 3,
    // Y1. The compute-coeff row supplies all ten point parameters, because their check runs first
    // and would otherwise hide the count error. The last row expects no error, so ten parameters
    // without images are enough.
    const struct
    {
        const char* attributes;
        int count;
        std::string params;
        const char* error;
    } rows[] = {
        {"", 9, "", "EnvelopeMixer::Create : unable to find parameter attached to Y4"},
        {"", 0,
         R"(<multiple_params param="1"/><multiple_params param="2"/><multiple_params param="3"/>)"
         R"(<multiple_params param="-1"/><multiple_params param="5"/><multiple_params param="6"/>)"
         R"(<multiple_params param="7"/><multiple_params param="8"/><multiple_params param="9"/>)"
         R"(<multiple_params param="10"/>)",
         "EnvelopeMixer::Create : unable to find parameter attached to Y1"},
        {R"(compute-coeff="true")", 10, "", "EnvelopeMixer::Create : compute-coeff needs 14 parameters for Mix"},
        {R"(img-path="nowhere/mix")", 10, "", "Can't find image nowhere/mix0Off.png for envelopemixer Mix"},
        {R"(compute-coeff="2")", 14, "",
         "Invalid argument for attribute compute-coeff in node envelopemixer: required one of 0, false, 1, true "
         "instead of : 2"},
        {"", 10, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        MixerTree tree(row.attributes, row.count, row.params);
        EXPECT_EQ(tree.Build(), row.error);
        // Finding the prefix at position 0 selects the constructor's errors, which are thrown with
        // that source name; the image and attribute errors are not.
        if (std::string(row.error).rfind("EnvelopeMixer::Create", 0) == 0) {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/widgets/EnvelopeMixer");
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
