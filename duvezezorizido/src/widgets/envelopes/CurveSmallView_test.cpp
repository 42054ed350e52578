/*
 * Checks CurveSmallView by building it from markup against fake parameters and comparing its
 * getters, paths and painted pixels with values worked out by hand. The Preview helper owns one
 * such tree. A test writes parameter data first, calls Build, which lays the view out and
 * refreshes it once, and may then change the data and call Update. Parameter ids are fixed by the
 * role strings, so the number given to param() has to match the string that was passed in.
 */
#include "duvezezorizido/src/widgets/envelopes/CurveSmallView.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// A 128 x 100 preview of a 64-point curve on parameter 1 with the roles
// asked for: Remanence 2, Quantization 3, Tracking 4, Active 5.
struct Preview
{
    // The roles text goes inside the tag, after the curve entry. The curve data is stored here,
    // ahead of Build, because the first layout takes the point count from it.
    explicit Preview(const std::string& roles, float level = 0.0f)
        : tree(R"(<curve-small-view title="Lfo" x="0" y="0" w="128" h="100" color="FFFF0000">
                    <multiple_params title="Curve" param="1"/>)"
               + roles + "</curve-small-view>")
    {
        tree.parameters.params[1].SetFloats(std::vector<float>(64, level));
    }
    // Returns the tree's error text, where empty means success. The view is looked up only then,
    // so callers assert on the result before they use view().
    std::string Build()
    {
        const std::string error = tree.Build();
        if (error.empty())
            view().UpdateViewFromModel(1);
        return error;
    }
    CurveSmallView& view() { return tree.As<CurveSmallView>("Lfo"); }
    widgettest::FakeParameter& param(int id) { return tree.parameters.params[id]; }
    void Update()
    {
        // The id matches none of the parameters 1 to 5 used here, so the refresh is not tied to
        // one of them.
        view().UpdateViewFromModel(-1);
    }

    BoundTree tree;
};

const char* kRemanence = R"(<multiple_params title="Remanence" param="2"/>)";
const char* kQuantization = R"(<multiple_params title="Quantization" param="3"/>)";
const char* kTracking = R"(<multiple_params title="Tracking" param="4"/>)";
const char* kActive = R"(<multiple_params title="Active" param="5"/>)";

TEST(CurveSmallView, TheFirstLayoutFixesThePointCountAndRefusesOtherLengths)
{
    Preview preview("");
    ASSERT_EQ(preview.Build(), "");
    EXPECT_EQ(preview.view().GetSampleCount(), 64);
    EXPECT_FLOAT_EQ(preview.view().GetHalf(), 31.5f);
    EXPECT_FALSE(preview.view().GetCurvePath().isEmpty());

    // Capturing starts after Build, so what is matched below comes from the 63-float refresh.
    testsupport::LogCapture log("parameters error\n");
    preview.param(1).SetFloats(std::vector<float>(63, 0.0f));
    preview.Update();
    // A curve of the wrong length clears the drawn path instead of leaving the previous one on
    // show.
    EXPECT_TRUE(preview.view().GetCurvePath().isEmpty());
    // The log is checked only when this channel records level 4; otherwise the capture would have
    // nothing to match.
    if (testsupport::LogCapture::Active("parameters", 4)) {
        EXPECT_FALSE(log.Matching(4, "Data number incorrect").empty());
    }
}

TEST(CurveSmallView, QuantizationDrawsAStaircase)
{
    struct Row
    {
        int index;
        std::vector<int> drawn; // points 0 .. 13
    };
    // Each entry is the sample drawn at that point. Index 0 leaves the curve as it is, index 3
    // holds every sixth sample (0, 6, 12), and index 7 holds sample 0 across all 14 points
    // checked.
    const Row rows[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {3, {0, 0, 0, 0, 0, 0, 6, 6, 6, 6, 6, 6, 12, 12}},
        {7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        Preview preview(kQuantization);
        preview.param(3).items.resize(8);
        // The extra 0.01 keeps the value just above the item's own fraction, so float rounding
        // cannot drop it to the item below. Index 3 gives about 0.439, where 3/7 is about 0.429.
        preview.param(3).value = static_cast<float>(row.index) / 7.0f + 0.01f;
        ASSERT_EQ(preview.Build(), "");
        std::vector<int> drawn;
        for (int i = 0; i < 14; ++i)
            drawn.push_back(preview.view().QuantizedIndex(i));
        EXPECT_EQ(drawn, row.drawn);
    }
}

TEST(CurveSmallView, RemanenceRowsDrawFromTheirHeadAndEmptyRowsNothing)
{
    Preview preview(kRemanence);
    // The traces are one flat array of 32 rows with 32 samples each, so row r starts at element 32
    // r.
    std::vector<float> traces(32 * 32, 0.0f);
    traces[0] = 10.0f; // row 0: 10, 8, 8, ...
    for (int l = 1; l < 32; ++l)
        traces[static_cast<size_t>(l)] = 8.0f;
    // A head of -1 marks the whole row as empty, whatever its other samples hold.
    traces[32] = -1.0f; // row 1 empty
    preview.param(2).SetFloats(traces);
    ASSERT_EQ(preview.Build(), "");
    const auto& paths = preview.view().GetRemanencePaths();
    ASSERT_EQ(paths.size(), 32u);
    EXPECT_TRUE(paths[0].isEmpty());
    // Segment 1 runs back from point 10 to point 8: x 20 .. 16 at 2 pixels a point.
    const juce::Rectangle<float> first = paths[1].getBounds();
    EXPECT_FLOAT_EQ(first.getX(), 16.0f);
    EXPECT_FLOAT_EQ(first.getRight(), 20.0f);
    // One head dot, 16 pixels round at point 10 on the middle row.
    EXPECT_EQ(preview.view().GetHeadDotsPath().getBounds(), juce::Rectangle<float>(12.0f, 42.0f, 16.0f, 16.0f));
}

// Samples name curve points; one outside the curve, or not a number, must
// not read a value outside it.
TEST(CurveSmallView, RemanenceSamplesOutsideTheCurveAreHeldAtItsEdge)
{
    Preview preview(kRemanence);
    std::vector<float> traces(32 * 32, 0.0f);
    traces[0] = 5000.0f;
    traces[1] = -7000.0f;
    traces[32] = std::numeric_limits<float>::quiet_NaN();
    traces[64] = 3.0f;
    traces[65] = std::numeric_limits<float>::infinity();
    preview.param(2).SetFloats(traces);
    ASSERT_EQ(preview.Build(), "");
    // At 2 pixels a point, 5000 is held at point 63, which is x 126, and -7000 at point 0.
    EXPECT_FLOAT_EQ(preview.view().GetRemanencePaths()[1].getBounds().getRight(), 126.0f);
    EXPECT_FLOAT_EQ(preview.view().GetRemanencePaths()[1].getBounds().getX(), 0.0f);
}

TEST(CurveSmallView, TrackingValuesEncodeDirectionAndPosition)
{
    struct Row
    {
        float value;
        int direction, position;
    };
    // An offset of 100 or -100 carries the direction and the rest is the position in -1 to 1. For
    // 100.4 the rest is 0.4, and (0.4 + 1) x 31.5 = 44.1 gives point 44.
    const Row rows[] = {{100.4f, 1, 44}, {0.4f, 0, 44}, {-99.6f, -1, 44}, {-1.0f, 0, 0}, {1.0f, 0, 63}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Preview preview(kTracking);
        preview.param(4).value = row.value;
        ASSERT_EQ(preview.Build(), "");
        EXPECT_EQ(preview.view().GetTrackingDirection(), row.direction);
        EXPECT_EQ(preview.view().GetTrackingPosition(), row.position);
        if (row.direction == 0) {
            EXPECT_EQ(preview.view().GetTrackingAges(), std::vector<int>(64, 0));
        }
    }
}

TEST(CurveSmallView, AForwardWrapLightsTheEndAndTheStart)
{
    Preview preview(kTracking);
    // The inverse of the position formula: point p is p / 31.5 - 1, plus 100 for forward.
    preview.param(4).value = 100.0f + 60.0f / 31.5f - 1.0f; // forward to point 60
    ASSERT_EQ(preview.Build(), "");
    preview.Update();
    preview.param(4).value = 100.0f + 3.0f / 31.5f - 1.0f; // forward to point 3
    preview.Update();
    const std::vector<int>& ages = preview.view().GetTrackingAges();
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        // Going forward from 60 to 3 passes 63 and 0, so both ends are freshly lit while points 4
        // to 59 have aged to 2.
        EXPECT_EQ(ages[static_cast<size_t>(i)], (i <= 3 || i >= 60) ? 0 : 2);
    }
}

// A position past the curve's ends must not write past the ages.
TEST(CurveSmallView, ATrackingPositionPastTheCurveIsHeldAtItsEnds)
{
    // Less their offset, 130 and -130 still leave 30 and -30, far outside -1 to 1; 40 carries no
    // full offset, and NaN fails every ordered comparison.
    for (float value : {130.0f, -130.0f, 40.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        Preview preview(kTracking);
        preview.param(4).value = value;
        ASSERT_EQ(preview.Build(), "");
        preview.Update();
        EXPECT_GE(preview.view().GetTrackingPosition(), 0);
        EXPECT_LE(preview.view().GetTrackingPosition(), 63);
        EXPECT_EQ(preview.view().GetTrackingAges().size(), 64u);
    }
}

TEST(CurveSmallView, AgesFadeTheHighlight)
{
    // The fade is linear and rounded: age 1 gives 255 x 0.99 = 252.45, so 252, and age 99 gives
    // 2.55, so 3. Ages outside 0 to 100 are held at the ends.
    const std::pair<int, int> rows[] = {{0, 255}, {1, 252}, {50, 128}, {99, 3}, {100, 0}, {150, 0}, {-5, 255}};
    for (const auto& [age, alpha] : rows) {
        SCOPED_TRACE(age);
        EXPECT_EQ(CurveSmallView::AlphaOfAge(age), alpha);
    }
}

// Scans the single pixel column x from fromY to toY, both included. Taking the largest alpha finds
// a line even when antialiasing spreads it over neighbouring rows.
int MaxAlphaInRow(const juce::Image& image, int x, int fromY, int toY)
{
    int alpha = 0;
    for (int y = fromY; y <= toY; ++y)
        alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    return alpha;
}

TEST(CurveSmallView, TheCurveIsDrawnOnlyWhileTrackingIsActive)
{
    struct Row
    {
        const char* name;
        std::string roles;
        float active;
        bool drawn;
    };
    const Row rows[] = {
        {"no tracking", "", 0.0f, true},
        {"tracking without Active", kTracking, 0.0f, true},
        {"Active at 0", std::string(kTracking) + kActive, 0.0f, false},
        {"Active at 1", std::string(kTracking) + kActive, 1.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Preview preview(row.roles);
        preview.param(5).value = row.active;
        ASSERT_EQ(preview.Build(), "");
        // Without an Active entry the view counts as active, although parameter 5 is 0 in those
        // rows.
        EXPECT_EQ(preview.view().IsTrackingActive(), row.active > 0.0f || row.roles.find("Active") == std::string::npos);
        const juce::Image image = widgettest::PaintedImage(preview.view());
        // A flat curve at 0 lies on row 50.
        EXPECT_EQ(MaxAlphaInRow(image, 64, 48, 52) > 100, row.drawn);
        EXPECT_EQ(MaxAlphaInRow(image, 64, 0, 40), 0);
    }
}

TEST(CurveSmallView, ATitleOutsideTheRolesIsIgnored)
{
    testsupport::LogCapture log("parameters error\n");
    Preview preview(R"(<multiple_params title="Speed" param="9"/>)");
    ASSERT_EQ(preview.Build(), "");
    EXPECT_EQ(preview.view().GetSampleCount(), 64);
    if (testsupport::LogCapture::Active("parameters", 4)) {
        // Exactly one record: the stray entry is reported once and the rest of the view still
        // builds.
        EXPECT_EQ(log.Matching(4, "Invalid param name for curve view").size(), 1u);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
