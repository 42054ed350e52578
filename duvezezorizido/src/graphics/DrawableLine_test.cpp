/*
 * Checks that a line drawable stores its XML coordinates as fractions of its bounds and paints
 * from those fractions after a resize. The bounds are set before the read, because the fractions
 * are taken from the size at that moment.
 */
#include "duvezezorizido/src/graphics/DrawableLine.h"

#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using drawabletest::Element;
using drawabletest::Pixel;

TEST(DrawableLine, EndPointsAreFractionsOfTheBounds)
{
    // The second row gives 10 / 100 = 0.1 and 25 / 50 = 0.5. A coordinate left out counts as 0,
    // and empty bounds give 0 instead of a division by zero.
    const struct { const char* attributes; juce::Rectangle<float> bounds; juce::Rectangle<float> line; } rows[] = {
        {R"(x2="50")", {0, 0, 100, 50}, {0, 0, 0.5f, 0}},
        {R"(x1="10" y1="25" x2="90" y2="25")", {0, 0, 100, 50}, {0.1f, 0.5f, 0.9f, 0.5f}},
        {R"(x1="10" x2="90")", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {R"(line-thickness="2")", {0, 0, 100, 50}, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const Element element(std::string("<line ") + row.attributes + "/>");
        DrawableLine line("L");
        line.SetBounds(row.bounds);
        element.Read(line, "", true);
        EXPECT_EQ(line.GetLine(), row.line);
    }
}

// A line from x 10 to x 90 across a 100-wide widget runs from 20 to 180 once
// the widget is twice as wide.
TEST(DrawableLine, TheLineFollowsAResize)
{
    const Element element(R"(<line x1="10" y1="25" x2="90" y2="25" line-thickness="2" line-color="FF000000"/>)");
    DrawableLine line("L");
    line.SetBounds({0, 0, 100, 50});
    element.Read(line, "", true);
    line.SetBounds({0, 0, 200, 100});
    EXPECT_FLOAT_EQ(line.GetScaledX1(), 20.0f);
    const juce::Image image = drawabletest::Render(200, 100, [&](juce::Graphics& g) { line.Draw(g); });
    // The ends scale to x 20 and 180, and y to 25 / 50 * 100 = 50. So x 18 and 181 lie just
    // outside the line, while rows 49 and 50 touch it on either side.
    const struct { int x; int y; uint32_t argb; } pixels[] = {
        {18, 50, 0xFFFFFFFFu}, {21, 50, 0xFF000000u}, {100, 49, 0xFF000000u},
        {178, 50, 0xFF000000u}, {181, 50, 0xFFFFFFFFu}, {100, 52, 0xFFFFFFFFu},
    };
    for (const auto& row : pixels) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(Pixel(image, row.x, row.y), row.argb);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
