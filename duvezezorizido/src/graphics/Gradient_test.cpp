/*
 * Tests the gradient value from text to pixels: parsing of stops and directions, reading from XML
 * attributes, the ramp built for a rectangle, comparison and text forms, and the colours painted.
 * Most cases sit in tables of rows, and SCOPED_TRACE names the row that failed. The parsing tests
 * catch the thrown message and compare it with the expected one, an empty string meaning that
 * nothing was thrown. The painting tests render into a 100 by 100 image and read single pixels.
 * The last test works on the image cached inside a gradient, which is copied along with the value.
 */
#include "duvezezorizido/src/graphics/Gradient.h"

#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"
#include "duvezezorizido/src/graphics/FilledDrawable.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using drawabletest::Element;
using drawabletest::ThrownMessage;

// Shared by the row whose first position is not 0 and the row whose last position is not 1, since
// both break the same rule.
constexpr const char* kMalformed = "gradient-color attribute malformed. You must define at least 2 positions & "
                                   "colors. First position must be 0.0 and last one must be 1.0.";

TEST(Gradient, ColourStopsAndTheirErrors)
{
    // The stop count is 0 in the rows that expect an error, because the assignment from
    // ParseColours does not happen when it throws. The rule about 0.0 and 1.0 applies from two
    // stops on, so the single piece at 0.5 passes.
    const struct { const char* text; size_t stops; const char* error; } rows[] = {
        {"", 0, ""},
        {"FF112233", 1, ""},
        {"0,FF000000;1,FFFFFFFF;", 2, ""},
        {"0,FF000000;0.3,FF00FF00;1,FFFFFFFF", 3, ""},
        {"0.1,FF000000;0.5,FF00FF00;1,FFFFFFFF", 0, kMalformed},
        {"0,FF000000;0.5,FF00FF00", 0, kMalformed},
        // One piece with a trailing ";" is one stop where it is written.
        {"0,FF000000;", 1, ""},
        {"0.5,FF000000;;", 1, ""},
        {"0,FF000000;FF00FF00", 0, "Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\""},
        {"0,FF000000;1,nocolour", 0, "Attribute color malformed nocolour"},
        {"0,FF000000;1x,FFFFFFFF", 0, "Unknown character or missing operator"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Declared inside the loop so that a row that throws is checked against an empty list and
        // not against the stops of the row before.
        std::vector<Gradient::Stop> stops;
        const std::string error = ThrownMessage([&] { stops = Gradient::ParseColours(row.text, nullptr); });
        // Only the beginning of the message is compared, as long as the expected text, so a
        // message may carry further detail after it.
        EXPECT_EQ(error.substr(0, std::string(row.error).size()), row.error);
        // Needed besides the prefix check: for a row that expects no error, the prefix has length
        // 0 and would match whatever was thrown.
        EXPECT_EQ(error.empty(), std::string(row.error).empty());
        EXPECT_EQ(stops.size(), row.stops);
    }
    // A colour written without a position gets 1.0, the end of the ramp, while a single piece that
    // names its position keeps it.
    EXPECT_EQ(Gradient::ParseColours("FF112233", nullptr)[0].position, 1.0f);
    EXPECT_EQ(Gradient::ParseColours("0.5,FF000000;", nullptr)[0].position, 0.5f);
}

TEST(Gradient, DirectionsAndTheirErrors)
{
    // The component name at the end is the one passed to ParseDirection below, so this also checks
    // that the name reaches the message.
    const std::string wrongCount =
        "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component Knob";
    // Values are x0, y0, x1, y1 in fractions of the rectangle with y growing downwards, so "up"
    // starts at the bottom edge (0,1) and ends at (0,0). In "0,,0,1/2,1" the empty piece is
    // skipped and 1/2 is evaluated to 0.5, which leaves the four numbers needed. "Down" shows that
    // the words are case-sensitive: it is taken as a coordinate list with too few entries.
    const struct { const char* text; std::array<float, 4> direction; std::string error; } rows[] = {
        {"up", {0, 1, 0, 0}, ""},
        {"down", {0, 0, 0, 1}, ""},
        {"left", {1, 0, 0, 0}, ""},
        {"right", {0, 0, 1, 0}, ""},
        {"0.5,0.5,1,0.5", {0.5f, 0.5f, 1, 0.5f}, ""},
        {"0,,0,1/2,1", {0, 0, 0.5f, 1}, ""},
        {"0,0,1", {}, wrongCount},
        {"Down", {}, wrongCount},
        {"0,0,1,1x", {}, "Unknown character or missing operator"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::array<float, 4> direction{};
        const std::string error = ThrownMessage([&] { direction = Gradient::ParseDirection(row.text, "Knob"); });
        EXPECT_EQ(error.substr(0, row.error.size()), row.error);
        // A failed parse leaves nothing to compare, and the direction in those rows is only a
        // filler.
        if (row.error.empty()) {
            EXPECT_EQ(direction, row.direction);
        }
    }
}

TEST(Gradient, TypesFromXML)
{
    // When both attributes are given, gradient-type wins over radial-gradient, as the angular row
    // shows. The value is case-sensitive, so "Radial" throws and the type stays at the linear
    // default it had before the call.
    const struct { const char* attributes; int type; const char* error; } rows[] = {
        {R"(radial-gradient="true")", Gradient::kRadial, ""},
        {R"(radial-gradient="0")", Gradient::kLinear, ""},
        {R"(gradient-type="angular" radial-gradient="1")", Gradient::kAngular, ""},
        {R"(gradient-type="linear")", Gradient::kLinear, ""},
        {R"(gradient-type="Radial")", Gradient::kLinear,
         "Unknown gradient-type value. Authorized values are: linear, radial & angular."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const Element element(std::string("<w ") + row.attributes + "/>");
        Gradient gradient = Gradient::ReadingDefault();
        EXPECT_EQ(ThrownMessage([&] { Gradient::InitFromXML(gradient, element.Node(), nullptr, element.shared, "W", ""); }),
                  row.error);
        EXPECT_EQ(gradient.type, row.type);
        // For a row that throws, the read is repeated on a fresh gradient, this time to check
        // which source name the exception carries.
        if (*row.error != '\0') {
            Gradient again = Gradient::ReadingDefault();
            EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource(
                          [&] { Gradient::InitFromXML(again, element.Node(), nullptr, element.shared, "W", ""); })),
                      "duvezezorizido/src/graphics/Gradient");
        }
    }
    // Neither attribute sets a direction, so y1 of 1 below shows that reading began from the
    // top-to-bottom default and not from a zeroed gradient. With an empty prefix the same node
    // holds no gradient attribute, because its names start with "p-", and the result is empty.
    const Element sized(R"(<w p-gradient-size="0.5" p-mirror-gradient="1"/>)");
    const std::optional<Gradient> read = Gradient::ReadOptional(sized.Node(), nullptr, sized.shared, "p-");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size, 0.5f);
    EXPECT_TRUE(read->mirror);
    EXPECT_EQ(read->y1, 1.0f);
    EXPECT_FALSE(Gradient::ReadOptional(sized.Node(), nullptr, sized.shared, "").has_value());
}

TEST(Gradient, RampsForMissingStopsMirrorAndSize)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, 100.0f, 100.0f);
    // The brightness is the largest channel, 0x80 of 255 or about 0.50, so the ramp without stops
    // should run from about 0.45 to 0.55. The tolerance of 0.01 covers rounding to 8-bit channels.
    const juce::Colour fill(0xFF804020u);
    Gradient gradient = Gradient::ReadingDefault();
    // No stops: 90 % to 110 % of the fill's brightness.
    juce::ColourGradient ramp = gradient.ToColourGradient(area, fill);
    EXPECT_NEAR(ramp.getColourAtPosition(0.0).getBrightness(), fill.getBrightness() * 0.9f, 0.01f);
    EXPECT_NEAR(ramp.getColourAtPosition(1.0).getBrightness(), std::min(1.0f, fill.getBrightness() * 1.1f), 0.01f);
    // One stop: from the fill to it.
    gradient.stops = {{1.0f, 0xFF00FF00u}};
    ramp = gradient.ToColourGradient(area, fill);
    EXPECT_EQ(ramp.getColourAtPosition(0.0), fill);
    EXPECT_EQ(ramp.getColourAtPosition(1.0).getARGB(), 0xFF00FF00u);
    // Mirror with size 1: B, A, B over the doubled line, A at the first point.
    gradient.stops = {{0.0f, 0xFF0000FFu}, {1.0f, 0xFFFF0000u}};
    gradient.mirror = true;
    ramp = gradient.ToColourGradient(area, fill);
    // The default direction gives a line from y 0 to y 100. Mirroring extends it by its own length
    // behind the start, to 0 - 100 = -100, so the old start at y 0 now lies at position 0.5.
    EXPECT_EQ(ramp.point1, juce::Point<float>(0.0f, -100.0f));
    EXPECT_EQ(ramp.point2, juce::Point<float>(0.0f, 100.0f));
    EXPECT_EQ(ramp.getColourAtPosition(0.0).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(ramp.getColourAtPosition(0.5).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(ramp.getColourAtPosition(1.0).getARGB(), 0xFFFF0000u);
    // Size 0.5 without mirror starts halfway between the two points.
    gradient.mirror = false;
    gradient.size = 0.5f;
    ramp = gradient.ToColourGradient(area, fill);
    // The end point stays and the start moves towards it: 100 - 0.5 * 100 = 50.
    EXPECT_EQ(ramp.point1, juce::Point<float>(0.0f, 50.0f));
    EXPECT_EQ(ramp.point2, juce::Point<float>(0.0f, 100.0f));
}

TEST(Gradient, ComparisonAndTextForms)
{
    Gradient empty;
    Gradient twoStops;
    twoStops.stops = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    EXPECT_TRUE(empty != twoStops);
    EXPECT_FALSE(empty != Gradient());
    Gradient one;
    one.stops = {{1.0f, 0xFF112233u}};
    Gradient oneElsewhere;
    oneElsewhere.stops = {{0.25f, 0xFF112233u}};
    // Two gradients with one stop each compare equal when the colours match, even though the
    // positions 1.0 and 0.25 differ.
    EXPECT_FALSE(one != oneElsewhere);
    EXPECT_EQ(twoStops.ColoursToText(), "0.000000,FF000000;1.000000,FFFFFFFF");
    EXPECT_EQ(one.ColoursToText(), "FF112233");
    EXPECT_EQ(Gradient::ReadingDefault().DirectionToText(), "0.000000,0.000000,0.000000,1.000000");
    // The text written for the stops can be read back, which an editor needs to round-trip a
    // value.
    EXPECT_EQ(Gradient::ParseColours(twoStops.ColoursToText(), nullptr).size(), 2u);
}

// A linear ramp down the area and an angular sweep centred in it, drawn.
TEST(Gradient, LinearAndAngularFillsPaintTheirRamps)
{
    // Goes through the attributes and a FilledDrawable, so reading, bounds and drawing are covered
    // together. The drawable fills the whole image, which makes pixel coordinates equal to
    // percentages of the area.
    const auto render = [](const char* attributes) {
        const Element element(std::string(R"(<w bg-color="FF000000" bg-gradient="1" )") + attributes + "/>");
        FilledDrawable fill;
        element.Read(fill, "bg-", false);
        fill.SetBounds({0.0f, 0.0f, 100.0f, 100.0f});
        return drawabletest::Render(100, 100, [&](juce::Graphics& g) { fill.Draw(g); });
    };
    // The ramps run from black to white with equal channels, so red alone gives the grey level.
    const auto grey = [](const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getRed(); };

    const juce::Image linear = render(R"(bg-gradient-color="0,FF000000;1,FFFFFFFF")");
    // Pixels are sampled at their centres: row 1 lies at 1.5 % of the ramp, about 4 of 255, row 50
    // at 50.5 %, about 129, and row 98 at 98.5 %, about 251.
    EXPECT_LT(grey(linear, 50, 1), 8);
    EXPECT_NEAR(grey(linear, 50, 50), 128, 4);
    EXPECT_GT(grey(linear, 50, 98), 247);
    EXPECT_EQ(grey(linear, 10, 50), grey(linear, 90, 50));

    const juce::Image angular = render(
        R"(bg-gradient-type="angular" bg-gradient-direction="0.5,0.5,1,0.5" bg-gradient-color="0,FF000000;1,FFFFFFFF")");
    // The centre is (50,50) and the sweep starts on the ray to the right. Each expected value is
    // the fraction of a turn times 255, such as 0.25 * 255 = 64. The first point must lie just
    // below the ray, because just above it the sweep is at its end and nearly white.
    const struct { int x; int y; int expected; } points[] = {
        {95, 50, 0},    // on the ray to the right, just below it
        {50, 95, 64},   // straight below: a quarter turn clockwise
        {5, 50, 128},   // left: half a turn
        {50, 5, 191},   // above: three quarters
    };
    for (const auto& row : points) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_NEAR(grey(angular, row.x, row.y), row.expected, 5);
    }
}

// The fill laid over a rectangle: the plain colour without stops, the ramp
// for a linear gradient, the sweep as an image fill for an angular one.
TEST(Gradient, TheFillTypeOverARectangleFollowsTheStopsAndTheType)
{
    // The rectangle does not start at the origin, so a fill that ignored its position would put
    // the points and the sweep in the wrong place.
    const juce::Rectangle<float> area(10.0f, 10.0f, 80.0f, 80.0f);
    const juce::Colour colour(0xFF804020u);
    Gradient gradient = Gradient::ReadingDefault();
    juce::FillType fill = gradient.GetFillType(area, colour);
    EXPECT_TRUE(fill.isColour());
    EXPECT_EQ(fill.colour, colour);

    gradient.stops = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    fill = gradient.GetFillType(area, colour);
    ASSERT_TRUE(fill.isGradient());
    EXPECT_EQ(fill.gradient->point1, juce::Point<float>(10.0f, 10.0f));
    EXPECT_EQ(fill.gradient->point2, juce::Point<float>(10.0f, 90.0f));

    gradient.type = Gradient::kAngular;
    // A centre at half of each side is 10 + 0.5 * 80 = 50, so the sweep turns about (50,50) in the
    // rendered image.
    gradient.x0 = gradient.y0 = 0.5f;
    gradient.x1 = 1.0f;
    gradient.y1 = 0.5f;
    fill = gradient.GetFillType(area, colour);
    ASSERT_TRUE(fill.isTiledImage());
    const juce::Image drawn = drawabletest::Render(100, 100, [&](juce::Graphics& g) {
        g.setFillType(fill);
        g.fillRect(area);
    });
    const struct { int x; int y; int expected; } points[] = {
        {50, 85, 64},  // below the centre: a quarter turn
        {15, 50, 128}, // left: half a turn
        {50, 15, 191}, // above: three quarters
    };
    for (const auto& row : points) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_NEAR(drawn.getPixelAt(row.x, row.y).getRed(), row.expected, 5);
    }
    EXPECT_TRUE(gradient.GetFillType({}, colour).isColour()) << "an empty rectangle has no sweep";
}

TEST(Gradient, TheAngularSweepKeepsItsImageUntilItsBoxOrColoursChange)
{
    Gradient gradient = Gradient::ReadingDefault();
    gradient.type = Gradient::kAngular;
    gradient.stops = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    const juce::Rectangle<float> area(0.0f, 0.0f, 40.0f, 40.0f);
    const juce::ColourGradient ramp = gradient.ToColourGradient(area, juce::Colours::red);
    // This call also fills the cache inside the gradient, which the copies made in the loop below
    // take over.
    const auto [first, origin] = gradient.AngularImage(ramp, {0, 0, 40, 40});
    EXPECT_EQ(origin, juce::Point<int>(0, 0));
    EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(0, 0, 40, 40));

    // Only the last colour changes; the direction and area stay, so the two ramps have the same
    // points and differ in colour alone.
    Gradient recoloured = gradient;
    recoloured.stops.back().colour = 0xFF0000FFu;
    const juce::ColourGradient otherColours = recoloured.ToColourGradient(area, juce::Colours::red);
    // Each row changes one input from the first call. The last one keeps the box and the colours,
    // but a 20 by 20 area moves the end point of the ramp from y 40 to y 20.
    const struct
    {
        const char* what;
        juce::ColourGradient ramp;
        juce::Rectangle<int> box;
        bool kept;
    } rows[] = {
        {"the same sweep", ramp, {0, 0, 40, 40}, true},
        {"a part of it (a smaller clip)", ramp, {10, 10, 5, 5}, true},
        {"a larger box", ramp, {0, 0, 41, 40}, false},
        {"other colours", otherColours, {0, 0, 40, 40}, false},
        {"another size", gradient.ToColourGradient({0.0f, 0.0f, 20.0f, 20.0f}, juce::Colours::red), {0, 0, 40, 40},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row starts from the first image.
        Gradient copy = gradient;
        (void)copy.AngularImage(ramp, {0, 0, 40, 40});
        const auto [image, at] = copy.AngularImage(row.ramp, row.box);
        // Comparing two juce::Image objects tells whether they share the same pixel data, not
        // whether their pixels look alike, so this detects a redrawn image even if it came out
        // identical.
        EXPECT_EQ(image == first, row.kept);
        // Holds for kept and redrawn images alike: the 5 by 5 clip at (10,10) gets the full 40 by
        // 40 image with its corner at (0,0).
        EXPECT_TRUE(image.getBounds().withPosition(at).contains(row.box));
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
