/*
 * Builds single shapes from XML and checks their pixels, outlines, stretching and error texts.
 * ShapedBuild wraps the points and attributes in one element and keeps either the finished shape
 * or the error text. Paint then draws the shape into an image of its own size. Expected positions
 * follow from the geometry, so the probes sit just inside or just outside an edge.
 */
#include "duvezezorizido/src/widgets/panels/CustomShapedComponent.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct ShapedBuild
{
    // attributes is placed directly after the quote that closes h, so a non-empty value has to
    // begin with a space.
    explicit ShapedBuild(const std::string& attributes, const std::string& points, int w = 40, int h = 40)
        : tree(R"(<custom-shaped-component title="Shape" x="0" y="0" w=")" + std::to_string(w) + R"(" h=")"
               + std::to_string(h) + "\"" + attributes + ">" + points + "</custom-shaped-component>")
    {
        error = tree.Build();
        // After a failed build shape stays null, so a test must check error before it uses the
        // shape or calls Paint.
        if (error.empty())
            shape = &tree.As<CustomShapedComponent>("Shape");
    }
    juce::Image Paint()
    {
        // The image starts out transparent, so an alpha of 0 means that nothing was drawn there.
        juce::Image image(juce::Image::ARGB, shape->getWidth(), shape->getHeight(), true);
        juce::Graphics g(image);
        shape->PaintDrawables(g);
        return image;
    }
    widgettest::Tree tree;
    std::string error;
    CustomShapedComponent* shape = nullptr;
};

// The slanted edge runs from (40, 0) to (0, 40): a point is inside while x + y is below 40, so (5,
// 5) is in and (35, 35) is out.
const char* const kShapedTriangle = R"(<point x="0" y="0"/><point x="40" y="0"/><point x="0" y="40"/>)";

} // namespace

TEST(CustomShapedComponent, AClosedTriangleFillsAndBordersOnlyItsShape)
{
    ShapedBuild built("", kShapedTriangle);
    ASSERT_EQ(built.error, "");
    built.shape->SetBackgroundColour(0xFF0000FFu);
    juce::Image image = built.Paint();
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(35, 35).getAlpha(), 0);

    // A border of 4 inside the shape: the stroke is doubled and its outer half clipped.
    built.shape->SetBorderEnabled(true);
    built.shape->GetBorder().SetThickness(4.0f);
    built.shape->SetBorderColour(0xFFFF0000u);
    image = built.Paint();
    // Rows 0 and 3 lie within the 4-pixel band along the top edge; row 5 is past it and shows the
    // background again.
    EXPECT_EQ(image.getPixelAt(20, 0).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(20, 3).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(20, 5).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(35, 35).getAlpha(), 0);
    EXPECT_TRUE(built.shape->GetOutlinePath().path.contains(5.0f, 5.0f));
    EXPECT_FALSE(built.shape->GetOutlinePath().path.contains(35.0f, 35.0f));
}

TEST(CustomShapedComponent, AnOpenLineIsDrawnOnlyWithAnEnabledBorder)
{
    ShapedBuild built(R"( closed-shape="false" end-cap-style="rounded")",
                      R"(<point x="10" y="20"/><point x="30" y="20"/>)");
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.shape->endCap, CustomShapedComponent::kRounded);
    built.shape->SetBorderColour(0xFFFF0000u);
    // A border colour alone draws nothing, because the thickness counts as 0 while the border is
    // disabled.
    EXPECT_EQ(built.Paint().getPixelAt(20, 20).getAlpha(), 0);
    EXPECT_TRUE(built.shape->GetOutlinePath().path.isEmpty());

    built.shape->SetBorderEnabled(true);
    built.shape->GetBorder().SetThickness(4.0f);
    const juce::Image image = built.Paint();
    // A thickness of 4 around y = 20 covers 18 to 22, so row 19 is painted and row 23 is not.
    EXPECT_EQ(image.getPixelAt(20, 19).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(20, 23).getAlpha(), 0);
    // Round ends reach 2 pixels beyond the points.
    EXPECT_GT(image.getPixelAt(8, 20).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(8, 16).getAlpha(), 0);
    const juce::Rectangle<float> outline = built.shape->GetOutlinePath().path.getBounds();
    // The round caps extend the line from 10..30 to 8..32, a width of 24.
    EXPECT_NEAR(outline.getX(), 8.0f, 0.01f);
    EXPECT_NEAR(outline.getWidth(), 24.0f, 0.01f);
    EXPECT_TRUE(built.shape->GetBorderPath().path.isEmpty());
}

TEST(CustomShapedComponent, CubicCornersAreQuarterCurvesWithControlsAtFortyFivePercent)
{
    ShapedBuild built(R"( cubic-rounded-corners="1" rounded-corners-size="10")",
                      R"(<point x="0" y="0"/><point x="100" y="0"/><point x="100" y="50"/><point x="0" y="50"/>)",
                      100, 50);
    ASSERT_EQ(built.error, "");
    const juce::Path& path = built.shape->GetCurrentPath();
    EXPECT_EQ(path.getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 50.0f));
    // The curve from (0, 10) to (10, 0) with controls (0, 4.5) and (4.5, 0)
    // passes through (2.9375, 2.9375).
    for (const auto& corner : {juce::Point<float>(0, 0), juce::Point<float>(100, 0), juce::Point<float>(100, 50),
                               juce::Point<float>(0, 50)}) {
        // Points from the corner towards the middle: for (100, 50) it is (-1, -1), so the first
        // probe lands on (97.2, 47.2).
        const juce::Point<float> inward((corner.x == 0 ? 1.0f : -1.0f), (corner.y == 0 ? 1.0f : -1.0f));
        // Halfway along the curve each coordinate is (3 * 4.5 + 10) / 8 = 2.9375. Probes at 2.8
        // and 3.1 enclose that value closely, so a noticeably different control fraction would
        // fail one of them.
        EXPECT_FALSE(path.contains(corner + inward * 2.8f)) << corner.toString();
        EXPECT_TRUE(path.contains(corner + inward * 3.1f)) << corner.toString();
    }
    // Between the corners the edge stays straight, right up to the top.
    EXPECT_TRUE(path.contains(50.0f, 0.5f));
}

TEST(CustomShapedComponent, TheShapeStretchesWithTheWidget)
{
    ShapedBuild built("", kShapedTriangle);
    ASSERT_EQ(built.error, "");
    // Only the width doubles, so x is scaled by 2 and y by 1, and the resize alone has to bring
    // the path up to date.
    built.shape->setSize(80, 40);
    EXPECT_EQ(built.shape->GetCurrentPath().getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 80.0f, 40.0f));
}

TEST(CustomShapedComponent, ItsConfigurationIsChecked)
{
    const char* const tooFew = "CustomShapedComponent Shape needs at least 2 points to be drawn, 3 points if closed";
    // closed-shape defaults to true, so two points are too few here; the next case is open and
    // fails with a single point.
    ShapedBuild two("", R"(<point x="0" y="0"/><point x="4" y="0"/>)");
    EXPECT_EQ(two.error, tooFew);
    ShapedBuild one(R"( closed-shape="0")", R"(<point x="0" y="0"/>)");
    EXPECT_EQ(one.error, tooFew);
    ShapedBuild cap(R"( closed-shape="0" end-cap-style="arrow")", R"(<point x="0" y="0"/><point x="4" y="0"/>)");
    EXPECT_EQ(cap.error, "CustomShapedComponent Shape has invalid end-cap-style : arrow");
    // The exceptions carry the source name held in kShapedSource, which differs from the file's
    // own path.
    for (const ShapedBuild* refused : {&two, &one, &cap}) {
        EXPECT_EQ(testsupport::SourceNameOf(refused->tree.thrownSource),
                  "duvezezorizido/src/widgets/CustomShapedComponent");
    }
    // A point without one of its coordinates is no vertex at 0.
    const std::pair<const char*, const char*> missing[] = {{R"(<point y="40"/>)", "x"}, {R"(<point x="40"/>)", "y"}};
    // Dropping the incomplete point would leave two for a closed shape and give the error about
    // the number of points; the text expected here names the absent coordinate instead.
    for (const auto& [point, axis] : missing) {
        SCOPED_TRACE(point);
        ShapedBuild built("", std::string(R"(<point x="0" y="0"/><point x="40" y="0"/>)") + point);
        EXPECT_EQ(built.error, std::string("Attribute (") + axis + ") required not defined");
    }
}

} // namespace Vellmar::DuveZezorizIdo
