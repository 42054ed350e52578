/*
 * Builds the stereo pan, bit crusher and distortion screens from XML nodes through a fixture, sets
 * parameter values, draws into a recording painter and compares the resulting geometry with worked
 * numbers. Parameter ids count from 1 in the order of the roles given to the node, so Set(1, ...)
 * feeds the first role listed. Curve points are read after Draw, while mapped values such as bits
 * or gain are checked before it. The last case sends mouse events straight to the pan screen and
 * looks at its drag state and at the model's journal.
 */
#include "ombrelcommon/src/gui/effects/CurveScreens.h"

#include "ombrelcommon/src/gui/effects/FXScreenTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

using fxtest::ScreenFixture;
using fxtest::ScreenNode;


// The y of every curve point (fillPolygon without its closing vertices).
std::vector<float> CurveYs(const IFXScreen& screen, size_t closing)
{
    // The polygon is a flat list of x, y pairs, so the y values sit at the odd indices. With
    // closing = 3, a polygon of 204 points (408 floats) stops after index 401 and gives 201
    // values; a wrong closing count would mix corner points into the curve.
    std::vector<float> ys;
    for (size_t i = 1; i + 2 * closing < screen.fillPolygon.size(); i += 2)
        ys.push_back(screen.fillPolygon[i]);
    return ys;
}

TEST(StereoPanScreen, TheArcOpensWithThePan)
{
    // 250 wide: inner width 210. pan, arc points (round(sin A x 210) + 1)
    for (const auto& [pan, points] : {std::pair{0.0f, 4u}, std::pair{1.0f, 211u}}) {
        SCOPED_TRACE(pan);
        ScreenFixture fixture(ScreenNode("stereopanscreen", {"View", "Control"}));
        auto* screen = dynamic_cast<StereoPanScreen*>(fixture.Build(250, 100));
        ASSERT_NE(screen, nullptr);
        fixture.Set(1, pan); // the first report, even of the initial 0, opens the arc
        const fxtest::RecordingPainter painter = fixture.Draw();
        // Two closing vertices follow the arc, hence points + 2 pairs. With 4 points the polygon
        // has 12 floats: 0 to 7 are the arc, 8 and 9 the bottom centre.
        ASSERT_EQ(screen->fillPolygon.size(), 2u * (points + 2));
        // From the right to the left over the top, closed through the centre of the bottom.
        EXPECT_GT(screen->fillPolygon[0], screen->fillPolygon[2 * (points - 1)]);
        EXPECT_FLOAT_EQ(screen->fillPolygon[2 * points], 125.0f);
        EXPECT_FLOAT_EQ(screen->fillPolygon[2 * points + 1], 20.0f);
        const auto fans = painter.Of("fan");
        ASSERT_EQ(fans.size(), 1u);
        // The fan is the arc plus one shared centre. The centre comes first with alpha 0, so the
        // fill fades from the rim inwards.
        EXPECT_EQ(fans[0]->vertices.size(), points + 1);
        EXPECT_EQ(fans[0]->vertices[0].argb >> 24, 0u);
        EXPECT_EQ(fans[0]->vertices[1].argb >> 24, 76u);
    }
}

TEST(StereoPanScreen, WithoutAValueNothingIsDrawn)
{
    // The node binds only Control and no value is set, so the screen has nothing to open the arc
    // with.
    ScreenFixture fixture(ScreenNode("stereopanscreen", {"Control"}));
    auto* screen = dynamic_cast<StereoPanScreen*>(fixture.Build(250, 100));
    ASSERT_NE(screen, nullptr);
    const fxtest::RecordingPainter painter = fixture.Draw();
    EXPECT_TRUE(screen->fillPolygon.empty());
    EXPECT_TRUE(painter.Of("fan").empty());
}

TEST(BitCrusherScreen, FewBitsKeepOnlyTheirLevels)
{
    ScreenFixture fixture(ScreenNode("bitcrusherscreen", {"BitDepthView", "BitDepthControl"},
                               R"(default-bitdepth-mapping="true" padding-y-ratio="0")"));
    auto* screen = dynamic_cast<BitCrusherScreen*>(fixture.Build(300, 300));
    ASSERT_NE(screen, nullptr);
    fixture.Set(1, 1.0f);
    EXPECT_FLOAT_EQ(screen->bits, 1.5f);
    fixture.Draw();
    // y / 150 - 1 maps the height of 300 to -1..1, and the factor 3 then counts thirds: y = 250
    // gives 2 and y = 50 gives -2. Rounding absorbs float error before the values enter the set.
    std::set<long> levels;
    for (const float y : CurveYs(*screen, 3))
        levels.insert(std::lround((y / 150.0f - 1.0f) * 3.0f)); // thirds of the half height
    // Plus or minus 1 only where the sine peaks.
    for (const long level : levels)
        EXPECT_TRUE(level == 0 || std::abs(level) == 2 || std::abs(level) == 3) << level;
    // A flat line at level 0 would pass the loop above; this makes sure that the curve really
    // swings both ways.
    EXPECT_TRUE(levels.count(-2) && levels.count(0) && levels.count(2));
}

TEST(BitCrusherScreen, DownsamplingHoldsTheSineInSteps)
{
    // Inner width 200 at scale 1: 200 / 80 rounds up to three steps.
    ScreenFixture fixture(ScreenNode("bitcrusherscreen", {"DownSampleView", "DownSampleControl"},
                               R"(default-downsample-mapping="1" padding-x-ratio="0")"));
    auto* screen = dynamic_cast<BitCrusherScreen*>(fixture.Build(200, 100));
    ASSERT_NE(screen, nullptr);
    fixture.Set(1, 1.0f);
    EXPECT_FLOAT_EQ(screen->downsample, 80.0f);
    fixture.Draw();
    const std::vector<float> ys = CurveYs(*screen, 3);
    ASSERT_EQ(ys.size(), 201u);
    // Counts runs of equal y. Each change begins a new run, so the first run is counted in
    // advance.
    int pieces = 1;
    for (size_t i = 1; i + 2 < ys.size(); ++i) // from t = 1 the next period starts
        pieces += ys[i] != ys[i - 1] ? 1 : 0;
    EXPECT_EQ(pieces, 3);
}

// A downsample of 0 holds no step: the screen draws no curve.
TEST(BitCrusherScreen, ADownsampleOfZeroDrawsNothing)
{
    ScreenFixture fixture(ScreenNode("bitcrusherscreen", {"DownSampleView", "DownSampleControl"}));
    // The range starts at 0, so the normalised value 0 set below gives a downsample of exactly 0.
    // The entry is keyed by id 2, the control, although the value arrives through id 1, the view.
    fixture.generator.mappings.emplace(
        2, MappingTools::RangedPotardMapping(0.0f, 80.0f, static_cast<int>(MappingTools::PotardMappingType::Linear),
                                             1.0f));
    auto* screen = dynamic_cast<BitCrusherScreen*>(fixture.Build(200, 100));
    ASSERT_NE(screen, nullptr);
    fixture.Set(1, 0.0f);
    EXPECT_FLOAT_EQ(screen->downsample, 0.0f);
    fixture.Draw();
    EXPECT_TRUE(screen->fillPolygon.empty());
    EXPECT_TRUE(screen->curveStrip.empty());
}

TEST(BitCrusherScreen, PaddingRatiosApplyOverThePresets)
{
    ScreenFixture preset(ScreenNode("bitcrusherscreen", {"BitDepthView"}));
    auto* screen = dynamic_cast<BitCrusherScreen*>(preset.Build(300, 200));
    ASSERT_NE(screen, nullptr);
    // The presets come to 0.05 of the width (15 of 300) and 0.1 of the height (20 of 200).
    EXPECT_FLOAT_EQ(screen->paddingX, 15.0f);
    EXPECT_FLOAT_EQ(screen->paddingY, 20.0f);
    ScreenFixture given(ScreenNode("bitcrusherscreen", {"BitDepthView"}, R"(padding-x-ratio="0.1")"));
    screen = dynamic_cast<BitCrusherScreen*>(given.Build(300, 200));
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->paddingX, 30.0f);
    // The padding is taken off both sides: 300 - 2 x 30.
    EXPECT_FLOAT_EQ(screen->innerWidth, 240.0f);
}

TEST(MultiDistScreen, ALowDriveOfTheLinearPartIsAStraightFullHeightLine)
{
    ScreenFixture fixture(ScreenNode("multidistscreen", {"View", "Control", "DistoType"}, R"(padding-x-ratio="0")"));
    widgettest::FakeParam& type = fixture.generator.model.params[3];
    // Sixteen items number the types 0 to 15, so the normalised 2 / 15 set below selects type 2.
    type.items = 16;
    auto* screen = dynamic_cast<MultiDistScreen*>(fixture.Build(200, 100));
    ASSERT_NE(screen, nullptr);
    screen->UpdateAfterChildrenLoading(); // as the builder ends a build
    fixture.Set(3, 2.0f / 15.0f);
    EXPECT_EQ(screen->distoType, 2);
    EXPECT_NEAR(screen->gain, 0.2497f, 1e-4f); // read at the build, though the drive is the initial 0
    fixture.Draw();
    const std::vector<float> ys = CurveYs(*screen, 3);
    ASSERT_EQ(ys.size(), 201u); // inner width 200
    // A padding of 10 leaves 80 of the height for 200 steps in x, which is 0.4 a step: point 100
    // lies at y = 50.
    EXPECT_FLOAT_EQ(ys.front(), 10.0f);
    EXPECT_FLOAT_EQ(ys.back(), 90.0f);
    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i], 10.0f + 0.4f * static_cast<float>(i), 1e-3f) << i;
}

TEST(MultiDistScreen, Shapes)
{
    struct Row
    {
        int64_t type;
        float x;
        float y;
    };
    // Each row is a type, an input and the expected output. Types 16 and -1 lie outside 0 to 15;
    // their rows expect what a clip to plus or minus 1 gives, 3.0 becoming 1.0 and -0.5 staying as
    // it is.
    const Row rows[] = {
        {0, 0.0f, 0.0f},   {1, 0.2f, 0.4f},   {1, -0.9f, -1.0f}, {2, 0.6f, 1.0f},   {3, 1.5f, 1.0f},
        {4, -2.0f, -0.5821325f}, {4, 0.05f, 0.27096572f}, {5, 0.2f, 0.26666668f}, {6, -1.0f, -1.0f},
        {8, 0.5f, 0.5f},   {11, 0.15f, 0.25f}, {12, 0.1f, 0.2f},  {13, 0.8f, -1.0f}, {13, -0.8f, 1.0f},
        {14, 0.76f, -1.0f}, {14, 0.25f, 1.0f}, {15, 0.25f, -1.0f}, {16, 3.0f, 1.0f},  {-1, -0.5f, -0.5f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(MultiDistScreen::Shape(row.type, row.x), row.y, 1e-5f) << row.type << " at " << row.x;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {
namespace {

juce::MouseEvent PanDragEvent(juce::Component& widget, juce::Point<float> at, juce::Point<float> down)
{
    // at is the current position and down the point where the button was pressed. The widget is
    // passed twice, as the component receiving the event and as the one it began on.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1,
                            false);
}

TEST(StereoPanScreen, ADragAlongAnUnboundRoleNeitherReadsNorWrites)
{
    // Control (the vertical drag's role) is not declared; View is.
    ScreenFixture fixture(ScreenNode("stereopanscreen", {"View"}));
    auto* screen = dynamic_cast<StereoPanScreen*>(fixture.Build(250, 100));
    ASSERT_NE(screen, nullptr);
    fixture.Set(1, 0.5f);
    // The pointer moves only in y, so the first move locks the drag as vertical, the direction
    // whose role has no parameter here.
    const juce::Point<float> down(100.0f, 60.0f);
    screen->mouseDown(PanDragEvent(*screen, down, down));
    for (const float y : {40.0f, 20.0f, 10.0f})
        screen->mouseDrag(PanDragEvent(*screen, {100.0f, y}, down));
    EXPECT_TRUE(screen->verticalDrag);
    EXPECT_TRUE(fixture.generator.model.journal.empty());
    // The first move to y = 40 is stored when the direction locks; the moves to 20 and 10 leave
    // the position alone.
    EXPECT_EQ(screen->lastMousePosition, juce::Point<int>(100, 40)) << "kept from the lock";
    EXPECT_FLOAT_EQ(fixture.generator.model.Value(1), 0.5f);
    screen->mouseUp(PanDragEvent(*screen, {100.0f, 10.0f}, down));
    EXPECT_FALSE(screen->verticalDrag);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
