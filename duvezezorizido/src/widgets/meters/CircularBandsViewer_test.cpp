/*
 * Checks the band curve at three depths: creation from XML, the geometry and colours computed
 * without OpenGL, and pixels read back from a real OpenGL window. BandsTree builds a 100 x 100
 * widget bound to a fake generator, and its tests change the fake model, call RebuildCurve
 * themselves and look at the stored points. Each band contributes 20 curve points, so point 20 j
 * is the exact position of band j. The last test creates the viewer directly and lets the drawing
 * pass do the rebuild.
 */
#include "duvezezorizido/src/widgets/meters/CircularBandsViewer.h"

#include "duvezezorizido/src/graphics/GLTestWindow_test.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Four bands on parameters 1..4 unless the declarations are given.
struct BandsTree
{
    explicit BandsTree(const std::string& attributes = R"(nb-bands="4")",
                       const std::string& declarations = R"(<multiple_params title="Band0" param="1"/>)"
                                                         R"(<multiple_params title="Band1" param="2"/>)"
                                                         R"(<multiple_params title="Band2" param="3"/>)"
                                                         R"(<multiple_params title="Band3" param="4"/>)")
        : tree(R"(<circular-bands-view title="Ring" x="0" y="0" w="100" h="100" )" + attributes + ">" + declarations
               + "</circular-bands-view>")
    {
        // Has to precede Build, which creates the widget and hands it this generator.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    CircularBandsViewer& Viewer() { return tree.As<CircularBandsViewer>("Ring"); }
    void SetAll(float value)
    {
        for (int32_t id = 1; id <= 4; ++id)
            generator.model.Set(id, value);
    }
    // Declared before the tree, so it is destroyed after the tree that holds a pointer to it.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

using BandsGLWindow = gltest::GLWindow;

// The fixed centre fits only the 100 x 100 size that BandsTree declares.
float DistanceFromCentre(juce::Point<float> point)
{
    return point.getDistanceFrom({50.0f, 50.0f});
}

} // namespace

TEST(CircularBandsViewer, CreationNeedsFourBands)
{
    // Rows with an error leave bands and colour at 0; the loop moves on before reading them. The
    // limits are probed from both sides: 3 and 4 at the bottom, 4097 just above the maximum, and
    // 6.9 for the dropped fraction.
    const struct
    {
        const char* attributes;
        const char* error;
        size_t bands;
        uint32_t colour;
    } rows[] = {
        {"", "Ring: You must have at least 4 bands", 0, 0},
        {R"(nb-bands="3")", "Ring: You must have at least 4 bands", 0, 0},
        {R"(nb-bands="-8")", "Ring: You must have at least 4 bands", 0, 0},
        {R"(nb-bands="0/0")", "Ring: You must have at least 4 bands", 0, 0},
        {R"(nb-bands="10^30")", "attribute nb-bands too big: ", 0, 0},
        {R"(nb-bands="4097")", "attribute nb-bands too big: 4097.000000 (max 4096.000000)", 0, 0},
        {R"(nb-bands="4")", "", 4, 0xFFFF0000u},
        {R"(nb-bands="6.9" curve-color="FF00FF00")", "", 6, 0xFF00FF00u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        // The empty declarations leave each band without a parameter, which is why paramList is
        // expected to hold only -1.
        BandsTree built(row.attributes, "");
        if (*row.error != '\0') {
            EXPECT_NE(built.error.find(row.error), std::string::npos) << built.error;
            continue;
        }
        ASSERT_EQ(built.error, "");
        CircularBandsViewer& viewer = built.Viewer();
        EXPECT_EQ(viewer.bandCount, row.bands);
        EXPECT_EQ(viewer.curveColour, row.colour);
        EXPECT_TRUE(viewer.IsOpenGLRendered());
        EXPECT_EQ(viewer.paramList, std::vector<int32_t>(row.bands, -1));
    }
    // With four bands the accepted titles end at Band3, so Band4 is the first one out of range.
    BandsTree wrongTitle(R"(nb-bands="4")", R"(<multiple_params title="Band4" param="1"/>)");
    EXPECT_NE(wrongTitle.error.find("unsupported parameter Band4"), std::string::npos) << wrongTitle.error;
}

TEST(CircularBandsViewer, BandsSitBetweenTheAxesCounterClockwise)
{
    BandsTree built;
    ASSERT_EQ(built.error, "");
    CircularBandsViewer& viewer = built.Viewer();
    const float pi = 3.14159265f;
    ASSERT_EQ(viewer.bandAngles.size(), 4u);
    for (size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(viewer.bandAngles[j], pi / 4.0f + static_cast<float>(j) * pi / 2.0f, 1e-6f) << j;

    built.SetAll(1.0f);
    viewer.RebuildCurve();
    ASSERT_EQ(viewer.curvePoints.size(), 81u) << "20 points a band, then the first again";
    // y grows upwards: band 0 lies towards the bottom-right corner, band 1 the top-right.
    const float r = 46.0f * 0.70710678f;
    EXPECT_NEAR(viewer.curvePoints[0].x, 50.0f + r, 1e-3f);
    EXPECT_NEAR(viewer.curvePoints[0].y, 50.0f - r, 1e-3f);
    EXPECT_NEAR(viewer.curvePoints[20].x, 50.0f + r, 1e-3f);
    EXPECT_NEAR(viewer.curvePoints[20].y, 50.0f + r, 1e-3f);
    EXPECT_NEAR(viewer.curvePoints[40].x, 50.0f - r, 1e-3f);
    // Exact equality: the closing point has to repeat the first one, or the outline would show a
    // gap.
    EXPECT_EQ(viewer.curvePoints.back(), viewer.curvePoints.front());
}

TEST(CircularBandsViewer, AllBandsEqualGiveANearCircle)
{
    // The last row by hand: the radius is 3.5 + 21.25 = 24.75, and the level (0.5 - 1)^3 + 1 =
    // 0.875.
    const struct
    {
        float value;
        float radius;
        float level;
    } rows[] = {{0.0f, 3.5f, 0.0f}, {1.0f, 46.0f, 1.0f}, {0.5f, 0.035f * 100.0f + 0.425f * 50.0f, 0.875f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        BandsTree built;
        ASSERT_EQ(built.error, "");
        CircularBandsViewer& viewer = built.Viewer();
        built.SetAll(row.value);
        EXPECT_TRUE(viewer.dirty);
        viewer.RebuildCurve();
        EXPECT_FALSE(viewer.dirty);
        EXPECT_FLOAT_EQ(viewer.level, row.level);
        // Cubic segments only approximate a circle, so the points between the bands get a
        // tolerance of 0.2 percent of the radius.
        for (const juce::Point<float> point : viewer.curvePoints)
            EXPECT_NEAR(DistanceFromCentre(point), row.radius, row.radius * 0.002f);
        // A line of width 2 around it.
        ASSERT_FALSE(viewer.curveStrip.empty());
        // The strip is a flat list of x, y pairs. Its vertices lie half the line width, 1 pixel,
        // to either side of the curve; the limit of 1.1 adds a little slack.
        for (size_t i = 0; i + 1 < viewer.curveStrip.size(); i += 2) {
            const float distance = DistanceFromCentre({viewer.curveStrip[i], viewer.curveStrip[i + 1]});
            EXPECT_GT(distance, row.radius - 1.1f);
            EXPECT_LT(distance, row.radius + 1.1f);
        }
    }
}

TEST(CircularBandsViewer, OneBandPushesItsDirectionOut)
{
    BandsTree built;
    ASSERT_EQ(built.error, "");
    CircularBandsViewer& viewer = built.Viewer();
    // Parameter ids start at 1 and bands at 0, so id 2 drives band 1 and moves point 20.
    built.generator.model.Set(2, 1.0f); // band 1
    viewer.RebuildCurve();
    EXPECT_NEAR(DistanceFromCentre(viewer.curvePoints[20]), 46.0f, 1e-3f);
    for (const size_t band : {0u, 2u, 3u})
        EXPECT_NEAR(DistanceFromCentre(viewer.curvePoints[20 * band]), 3.5f, 1e-3f) << band;
    // (0.25 - 1)^3 + 1 = 0.578125.
    EXPECT_FLOAT_EQ(viewer.level, 0.578125f) << "mean 0.25, eased out";

    // Only Band2 is declared here, so bands 0, 1 and 3 have no parameter, yet the curve must still
    // be built with all four.
    BandsTree partial(R"(nb-bands="4")", R"(<multiple_params title="Band2" param="3"/>)");
    ASSERT_EQ(partial.error, "");
    partial.generator.model.Set(3, 1.0f);
    CircularBandsViewer& sparse = partial.Viewer();
    EXPECT_EQ(sparse.BandValue(0), 0.0f) << "a band without parameter counts as 0";
    sparse.RebuildCurve();
    EXPECT_NEAR(DistanceFromCentre(sparse.curvePoints[40]), 46.0f, 1e-3f);
}

TEST(CircularBandsViewer, TheFillFollowsTheEasedLevel)
{
    EXPECT_FLOAT_EQ(CircularBandsViewer::EaseInOutCubic(0.875f), 0.9921875f);
    EXPECT_FLOAT_EQ(CircularBandsViewer::EaseInOutCubic(0.25f), 0.0625f);
    EXPECT_EQ(CircularBandsViewer::EaseInOutCubic(1.0f), 1.0f);
    // 0.1 and 0.5 scale to 25.5 and 127.5, ties that go to the even neighbours 26 and 128. Amounts
    // outside 0 to 1 are clamped.
    const struct
    {
        float amount;
        uint8_t alpha;
    } alphas[] = {{-1.0f, 0}, {0.0f, 0}, {0.1f, 26}, {0.5f, 128}, {0.8f, 204}, {1.0f, 255}, {3.0f, 255}};
    for (const auto& row : alphas)
        EXPECT_EQ(CircularBandsViewer::AlphaByte(row.amount), row.alpha) << row.amount;

    BandsTree built(R"(nb-bands="4" curve-color="FF123456")");
    ASSERT_EQ(built.error, "");
    CircularBandsViewer& viewer = built.Viewer();
    // Not square on purpose: the radius has to come from the shorter side, 80 / 2 = 40, while the
    // centre is halved on each axis.
    viewer.setSize(120, 80);
    // At level 1 the alphas are 204 (CC) and 26 (1A). The FF in the curve colour must not survive,
    // and the level of -0.5 must end at alpha 0 instead of wrapping round.
    const struct
    {
        float level;
        uint32_t rim, centre;
    } fills[] = {{1.0f, 0xCC123456u, 0x1A123456u}, {0.0f, 0x00123456u, 0x00123456u}, {-0.5f, 0x00123456u, 0x00123456u}};
    for (const auto& row : fills) {
        SCOPED_TRACE(row.level);
        const CircularBandsViewer::BandFill fill = viewer.FillFor(row.level);
        EXPECT_EQ(fill.rimColour, row.rim);
        EXPECT_EQ(fill.centreColour, row.centre);
        EXPECT_EQ(fill.radius, 40.0f);
        EXPECT_EQ(fill.centre, juce::Point<float>(60.0f, 40.0f));
        EXPECT_EQ(fill.segments, 40);
        EXPECT_EQ(fill.fromAngle, 0.0f);
        EXPECT_EQ(fill.toAngle, 6.2831855f);
    }
    EXPECT_TRUE(viewer.dirty) << "a resize marks the geometry";
    EXPECT_TRUE(built.generator.model.journal.empty());
}

TEST(CircularBandsViewer, TheOpenGLPassFillsInsideTheCurveOnly)
{
    BandsGLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    widgettest::FakeGenerator generator;
    CircularBandsViewer viewer("Ring", &generator, {1, 2, 3, 4}, {"Band0", "Band1", "Band2", "Band3"}, 4,
                               0xFFFF0000u);
    viewer.setSize(BandsGLWindow::kSize, BandsGLWindow::kSize);
    for (int32_t id = 1; id <= 4; ++id)
        generator.model.Set(id, 1.0f);
    std::map<std::string, juce::Colour> seen;
    // Draws and reads the pixels back within one callback, and leaves the results in seen for
    // checks after Run returns. The curve probe sits on the outline: its radius is 0.46 x 64 =
    // 29.44, and the centre of pixel 61 is 29.5 above the middle.
    const auto draw = [&] {
        BandsGLWindow::Clear();
        viewer.RenderOwnOpenGL();
        seen["centre"] = BandsGLWindow::Pixel(32, 32);
        seen["inside"] = BandsGLWindow::Pixel(52, 32);
        seen["curve"] = BandsGLWindow::Pixel(32, 32 + 29);
        seen["outside"] = BandsGLWindow::Pixel(1, 1);
    };
    ASSERT_TRUE(window.Run(draw));
    for (const auto& [place, colour] : seen)
        EXPECT_EQ(colour.getARGB() & 0x00FFFFFFu, 0u) << place << ": nothing without a scale context";

    RenderContext context;
    viewer.SetRenderContext(&context);
    ASSERT_TRUE(window.Run(draw));
    EXPECT_FALSE(viewer.dirty);
    // Level 1: the disc runs from alpha 26 at the centre to 204 at radius 32,
    // blended over black; the outline is opaque.
    EXPECT_NEAR(seen["centre"].getRed(), 26, 6); // the pixel centre lies 0.7 from the disc centre
    // Linear gradient 20 of 32 pixels out from the centre: 26 + 111 = 137.
    EXPECT_NEAR(seen["inside"].getRed(), 26 + (204 - 26) * 20 / 32, 8);
    EXPECT_EQ(seen["inside"].getGreen(), 0);
    EXPECT_GT(seen["curve"].getRed(), 200);
    EXPECT_EQ(seen["outside"].getRed(), 0);

    // The previous run cleared dirty, so this passes only if the model changes mark the geometry
    // again. The curve does not vanish at 0, its radius is still 0.035 x 64 = 2.24; it is the
    // level of 0 that makes the disc and the outline transparent.
    for (int32_t id = 1; id <= 4; ++id)
        generator.model.Set(id, 0.0f);
    ASSERT_TRUE(window.Run(draw));
    for (const auto& [place, colour] : seen)
        EXPECT_EQ(colour.getRed(), 0) << place << ": level 0 is transparent";
}

} // namespace Vellmar::DuveZezorizIdo
