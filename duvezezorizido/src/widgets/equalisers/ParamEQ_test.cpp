/*
 * Tests the five-point editor by building it from a markup string over fake parameters, then
 * checking parameter values, the computed response and curve, and pixels of the painted image. A
 * shared fixture supplies the markup, the starting values and mouse events. Build has to succeed
 * before the view is used. Most expected rows and columns follow from the fixture's 301 x 121
 * size, which gives a plot of 300 x 120, so changing that size means recalculating them.
 */
#include "duvezezorizido/src/widgets/equalisers/ParamEQ.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 301 x 121 editor over parameters 1..18 (index + 1), every point on at
// 0 dB unless a test says otherwise.
struct FivePointEq
{
    explicit FivePointEq(const std::string& attributes = "", int count = 18)
        : tree(R"(<param-eq title="EQ" x="0" y="0" w="301" h="121" color="FFFF0000" )" + attributes + ">"
               + Params(count) + "</param-eq>")
    {
        // Sets eighteen values whatever count the markup lists. They are in place before Build, so
        // the first refresh already sees them.
        for (int id = 1; id <= 18; ++id)
            tree.parameters.params[id].value = 0.5f;
        // These ids are the on parameters, one above their indices 2, 6, 10, 14 and 17.
        for (const int on : {3, 7, 11, 15, 18})
            tree.parameters.params[on].value = 1.0f;
    }
    static std::string Params(int count)
    {
        std::string text;
        for (int id = 1; id <= count; ++id)
            text += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
        return text;
    }
    std::string Build() { return tree.Build(); }
    ParamEQ& view() { return tree.As<ParamEQ>("EQ"); }
    float Value(int id) { return tree.parameters.params[id].value; }
    // Changes the stored value directly and then delivers the refresh by hand, with the id, so
    // that id 19 takes the selection branch.
    void Set(int id, float value)
    {
        tree.parameters.params[id].value = value;
        view().UpdateViewFromModel(id);
    }
    // The handlers read the button flags and the distance between the two positions, so a test can
    // set a right drag's travel independently of the centre it passes.
    juce::MouseEvent Event(juce::Point<float> at, juce::Point<float> down, bool right)
    {
        const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button),
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view(), &view(), juce::Time::getCurrentTime(), down,
                                juce::Time::getCurrentTime(), 2, false);
    }
    widgettest::BoundTree tree;
};

TEST(ParamEQ, FreqLinesBelowOneRefuseTheWidgetWithTheEditorsException)
{
    FivePointEq eq(R"(freq-lines="0")");
    EXPECT_NE(eq.Build().find("mNumGridLines must be greater than 0. ParamEQEditor"), std::string::npos);

    widgettest::FakeParameters parameters;
    ParamEQAttribute attributes;
    attributes.freqLines = 0;
    // Eighteen valid ids leave the line count as the sole reason for a refusal.
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 18; ++id)
        ids.push_back(id);
    try {
        ParamEQ refused("EQ", attributes, &parameters, ids);
        ADD_FAILURE() << "constructed with no frequency line";
    } catch (const CException&) {
        ADD_FAILURE() << "a CException in place of the standard runtime error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "mNumGridLines must be greater than 0. ParamEQEditor");
    }
}

// Each paint draws every grid line: counts (and a point size) no screen needs
// are refused; a count beyond int's range is held at its limit before that.
TEST(ParamEQ, GridCountsAndPointSizeAbove4096AreRefused)
{
    // The limit itself is accepted and one more is refused. 2147483648 is held at 2147483647 and
    // then refused under that number, while the large negative count is held at int's lower limit
    // and passes, drawing no level lines.
    const std::pair<const char*, const char*> rows[] = {
        {R"(dB-lines="4097")", "attribute dB-lines too big: 4097 (max 4096)"},
        {R"(freq-lines="100000")", "attribute freq-lines too big: 100000 (max 4096)"},
        {R"(point-size="2147483648")", "attribute point-size too big: 2147483647 (max 4096)"},
        {R"(dB-lines="-99999999999")", ""},
        {R"(dB-lines="4096" freq-lines="4096" point-size="4096")", ""},
    };
    for (const auto& [attributes, error] : rows) {
        SCOPED_TRACE(attributes);
        FivePointEq eq(attributes);
        EXPECT_EQ(eq.Build(), error);
        // Accepted extremes must also paint, which runs the grid loops at their highest count and
        // at a negative one.
        if (*error == '\0') {
            EXPECT_NO_THROW(widgettest::PaintedImage(eq.view()));
        }
    }
}

// At no height the grid's dashes have no length: the paint returns.
TEST(ParamEQ, PaintsAtNoHeight)
{
    FivePointEq eq;
    ASSERT_EQ(eq.Build(), "");
    eq.view().setSize(301, 0);
    // One pixel is enough, since the test only needs the paint to return.
    juce::Image image(juce::Image::ARGB, 1, 1, true);
    juce::Graphics g(image);
    eq.view().PaintDrawables(g);
}

TEST(ParamEQ, TheValueTablesAndGridLabelsReadAsStated)
{
    EXPECT_FLOAT_EQ(ParamEQ::FrequencyOfValue(0.5f), 2018.0f);
    // Values outside 0..1 take the nearest end of the table.
    EXPECT_FLOAT_EQ(ParamEQ::FrequencyOfValue(-1.0f), 20.0f);
    EXPECT_FLOAT_EQ(ParamEQ::FrequencyOfValue(1.0f), 20000.0f);
    EXPECT_FLOAT_EQ(ParamEQ::GainOfValue(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(ParamEQ::GainOfValue(1.0f), 10.0f);
    // Position 1.5 in the Q table, halfway between 2 and 4.
    EXPECT_FLOAT_EQ(ParamEQ::QOfValue(0.3f), 3.0f);
    // 130.105 shows that digits past the tenth are dropped, and 12 that a whole number has no
    // decimal point.
    const std::pair<double, const char*> labels[] = {{20000.0, "20K"}, {2500.0, "2.5K"}, {130.105, "130.1"}, {12.0, "12"}};
    for (const auto& [value, text] : labels)
        EXPECT_EQ(ParamEQ::FormatGridValue(value), text) << value;
}

TEST(ParamEQ, NeutralGainsDrawAStraightLineAtTheMiddle)
{
    FivePointEq eq;
    ASSERT_EQ(eq.Build(), "");
    const std::vector<float>& ys = eq.view().CurveYs();
    // The 301 pixel width gives 299 samples; the check keeps the loop below from passing on an
    // empty curve.
    ASSERT_GT(ys.size(), 200u);
    for (const float y : ys)
        EXPECT_FLOAT_EQ(y, 61.0f) << "0 dB: 30 dB under the top of 120 rows";
}

TEST(ParamEQ, TheCurveIsStrokedInTheColourOverItsFaintFill)
{
    // Three frequency lines put the inner dashed lines near columns 100 and 200, and the default
    // level lines are on rows 31, 61 and 91, away from the pixels where fill or emptiness is
    // checked.
    FivePointEq eq(R"(freq-lines="3")");
    ASSERT_EQ(eq.Build(), "");
    // Id 9 is index 8, the gain of point 2. A value of 1 is a factor of 10, or +20 dB, at that
    // point's 2018 Hz.
    eq.Set(9, 1.0f);
    const juce::Image image = widgettest::PaintedImage(eq.view());
    // Flat at 0 dB far from the peak; the peak (column 207) rises to +20 dB
    // at row 21 with a faint fill down to the middle.
    EXPECT_GT(image.getPixelAt(20, 61).getRed(), 200);
    EXPECT_EQ(image.getPixelAt(20, 61).getGreen(), 0);
    EXPECT_GT(image.getPixelAt(207, 21).getAlpha(), 200);
    EXPECT_NEAR(image.getPixelAt(207, 45).getAlpha(), 51, 3) << "0.2 of the colour's alpha";
    // Above the flat part of the curve there is neither fill nor grid line.
    EXPECT_EQ(image.getPixelAt(20, 40).getAlpha(), 0);
}

TEST(ParamEQ, DrawGlowSurroundsTheCurveWithItsGlow)
{
    // The flat curve lies on row 61; ten rows above it only a glow draws.
    for (const bool glow : {false, true}) {
        SCOPED_TRACE(glow);
        // The grid is off so that nothing but the curve, its fill and the glow can colour the
        // sampled rows.
        FivePointEq eq(glow ? R"(draw-glow="1" draw-grid="0")" : R"(draw-grid="0")");
        ASSERT_EQ(eq.Build(), "");
        ASSERT_EQ(eq.view().GetAttributes().drawGlow, glow);
        const juce::Image image = widgettest::PaintedImage(eq.view());
        EXPECT_GT(image.getPixelAt(150, 61).getAlpha(), 200) << "the curve itself";
        // Ten rows is well outside the 3 pixel stroke and inside half of the glow's 30.
        const int aboveAlpha = image.getPixelAt(150, 51).getAlpha();
        EXPECT_EQ(aboveAlpha > 0, glow) << aboveAlpha;
        EXPECT_EQ(image.getPixelAt(150, 30).getAlpha(), 0) << "beyond half the glow's width";
    }
}

TEST(ParamEQ, APeaksQNarrowsItAndInvertedQSwapsThat)
{
    // Peak 2 (parameters 8..11) at +20 dB and 2018 Hz.
    double broad = 0.0;
    double narrow = 0.0;
    for (const bool inverted : {false, true}) {
        // The ends of the Q table: 0 reads as 1 and 1 as 20, the other way round when inverted.
        for (const float q : {0.0f, 1.0f}) {
            FivePointEq eq(inverted ? R"(inverted-q="1")" : "");
            ASSERT_EQ(eq.Build(), "");
            eq.Set(9, 1.0f);
            eq.Set(10, q);
            // The level at the centre doesn't depend on Q, so the width has to be compared
            // elsewhere; 4036 Hz is one octave up, where a broader peak keeps more of its gain.
            EXPECT_NEAR(eq.view().ResponseDb(2018.0), 20.0, 0.05);
            (q == 0.0f ? broad : narrow) = eq.view().ResponseDb(4036.0);
        }
        SCOPED_TRACE(inverted);
        if (inverted)
            EXPECT_LT(broad, narrow);
        else
            EXPECT_GT(broad, narrow);
    }
}

TEST(ParamEQ, DragsReachTheEdgesARightDragMovesOnlyAPeaksQ)
{
    FivePointEq eq;
    ASSERT_EQ(eq.Build(), "");
    ParamEQ& view = eq.view();
    const juce::Point<float> down(150.0f, 60.0f);
    view.OnPointMouseDown(view.Point(2), 2, {150, 60}, eq.Event(down, down, false));
    // Both coordinates overshoot: column 301 lies past 20 kHz and row 0 above the plot's top row,
    // and both values are held at 1.
    view.OnPointDragged(view.Point(2), 2, {301, 0}, eq.Event({301.0f, 0.0f}, down, false));
    EXPECT_FLOAT_EQ(eq.Value(8), 1.0f) << "20000 Hz";
    EXPECT_FLOAT_EQ(eq.Value(9), 1.0f) << "+20 dB";
    // Right drags: a shelf ignores them, a peak's Q rises with an upward drag.
    view.OnPointMouseDown(view.Point(0), 0, {150, 60}, eq.Event(down, down, true));
    // A right drag acts on Q alone, and point 0 is a shelf without one, so its frequency and gain
    // must stay at 0.5.
    view.OnPointDragged(view.Point(0), 0, {150, 30}, eq.Event({150.0f, 30.0f}, down, true));
    EXPECT_FLOAT_EQ(eq.Value(1), 0.5f);
    EXPECT_FLOAT_EQ(eq.Value(2), 0.5f);
    // The press stores the Q of 0.5 from which the drag is measured, so it can't be left out.
    view.OnPointMouseDown(view.Point(1), 1, {150, 60}, eq.Event(down, down, true));
    // The centre stays put while the event moves 30 pixels up, which shows that the Q change comes
    // from the event's travel.
    view.OnPointDragged(view.Point(1), 1, {150, 60}, eq.Event({150.0f, 30.0f}, down, true));
    EXPECT_NEAR(eq.Value(6), 0.5f + 30.0f / 120.0f, 1e-5);
    // A double click resets the gain, not with the right button held.
    view.OnPointDoubleClick(view.Point(2), 2, eq.Event(down, down, true));
    EXPECT_FLOAT_EQ(eq.Value(9), 1.0f);
    view.OnPointDoubleClick(view.Point(2), 2, eq.Event(down, down, false));
    EXPECT_FLOAT_EQ(eq.Value(9), 0.5f);
}

TEST(ParamEQ, APressMarksThePointOnlyWhenASelectionParameterIsBound)
{
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        // The nineteenth entry in the markup is what binds the selection parameter.
        FivePointEq eq("", bound ? 19 : 18);
        eq.tree.parameters.params[19].items = {"1", "2", "3", "4", "5"};
        ASSERT_EQ(eq.Build(), "");
        ParamEQ& view = eq.view();
        const juce::Point<float> down(150.0f, 60.0f);
        view.OnPointMouseDown(view.Point(3), 3, {150, 60}, eq.Event(down, down, false));
        // Without that parameter a press must leave every point unmarked.
        for (size_t i = 0; i < ParamEQ::kPointCount; ++i)
            EXPECT_EQ(view.Point(i).IsSelected(), bound && i == 3) << i;
        if (!bound)
            continue;
        // Point 3 times 0.25.
        EXPECT_FLOAT_EQ(eq.Value(19), 0.75f);
        // The parameter moves the mark the other way.
        eq.Set(19, 0.25f);
        EXPECT_EQ(view.SelectedPoint(), 1u);
        EXPECT_TRUE(view.Point(1).IsSelected());
        EXPECT_FALSE(view.Point(3).IsSelected());
    }
}

TEST(ParamEQ, APointThatIsOffIsHiddenAndLeftOutOfTheCurve)
{
    FivePointEq eq;
    ASSERT_EQ(eq.Build(), "");
    eq.Set(9, 1.0f);
    EXPECT_GT(eq.view().ResponseDb(2018.0), 19.0);
    // Id 11 is point 2's on parameter. Its gain stays at +20 dB, so the drop to 0 dB can only come
    // from leaving the point out; the remaining points are neutral.
    eq.Set(11, 0.0f);
    EXPECT_FALSE(eq.view().Point(2).isVisible());
    EXPECT_NEAR(eq.view().ResponseDb(2018.0), 0.0, 1e-6);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
