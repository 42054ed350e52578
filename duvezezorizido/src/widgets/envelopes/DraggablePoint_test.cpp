/*
 * Exercises a draggable point widget without a real editor around it: a small owner component
 * holds one point and records the centres that the point reports. Mouse events are built by hand
 * and passed straight to the point's handlers, and timer ticks are called directly, so no test
 * waits for the message loop. The remaining tests cover position keeping, style reading, painting
 * and hover growth. Painting is judged by reading pixels from an image of the component, mostly at
 * (13, 13), the middle of the 26 x 26 point.
 */
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 200 x 100 owner recording what its one point reports.
struct DraggablePointOwner : SmartComponent, DraggablePoint::Owner
{
    // The owner gets its size before the point is placed, because a position is kept as a fraction
    // of the owner: (50, 50) in 200 x 100 becomes (0.25, 0.5). With no size yet there would be
    // nothing to divide by. The unique_ptr owns the point; addAndMakeVisible only makes it a
    // child.
    DraggablePointOwner() : SmartComponent("Owner")
    {
        setBounds(0, 0, 200, 100);
        point = std::make_unique<DraggablePoint>("P", this, 3, juce::Point<float>(50.0f, 50.0f));
        addAndMakeVisible(*point);
        point->SetPosition(50.0f, 50.0f);
    }
    void OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        reported.push_back({index, centre});
    }
    void OnPointMouseDown(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        reported.push_back({index, centre});
    }
    struct Report
    {
        int index;
        juce::Point<int> centre;
    };
    std::vector<Report> reported;
    std::unique_ptr<DraggablePoint> point;
};

// Builds an event in the component's own coordinates with the button pressed at (13, 13) and the
// mouse now dx, dy away. With a zero offset the same helper serves as the press itself, so press
// and drag agree on where the mouse went down.
juce::MouseEvent DraggablePointDrag(juce::Component& on, float dx, float dy, juce::ModifierKeys mods)
{
    const juce::Point<float> down(13.0f, 13.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), down + juce::Point<float>(dx, dy), mods,
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, true);
}

TEST(DraggablePoint, DragsReportClampedPositionsAndLeaveThePointToItsOwner)
{
    struct Case
    {
        const char* name;
        float dx, dy;
        bool control;
        juce::Point<int> expected;
    };
    // The point starts at (50, 50), so the plain case gives 50 + 30 = 80 and 50 + 10 = 60. In the
    // rounded case 52.6 becomes 53 and 49.6 becomes 50. With control the offset is quartered, 40
    // to 10, and its fraction is then dropped: 3 / 4 = 0.75 counts as 0, whereas rounding 50.75
    // would have given 51. The edge cases stop at the owner's 200 x 100 bounds.
    const Case cases[] = {
        {"plain", 30.0f, 10.0f, false, {80, 60}},
        {"rounded", 2.6f, -0.4f, false, {53, 50}},
        {"past the right and top edges", 500.0f, -500.0f, false, {200, 0}},
        {"past the left and bottom edges", -80.0f, 90.0f, false, {0, 100}},
        {"control: a quarter", 40.0f, -40.0f, true, {60, 40}},
        {"control: truncated", 3.0f, -3.0f, true, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DraggablePointOwner owner;
        DraggablePoint& point = *owner.point;
        // JUCE maps commandModifier to Ctrl on Windows and Linux and to Cmd on macOS, so the
        // control cases hold on each platform.
        const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier
                                      | (c.control ? juce::ModifierKeys::commandModifier : 0));
        point.mouseDown(DraggablePointDrag(point, 0.0f, 0.0f, mods));
        point.mouseDrag(DraggablePointDrag(point, c.dx, c.dy, mods));
        // One report comes from the press and one from the drag. This has to be an assertion,
        // since the lines below index both entries.
        ASSERT_EQ(owner.reported.size(), 2u);
        EXPECT_EQ(owner.reported[0].centre, juce::Point<int>(50, 50));
        EXPECT_EQ(owner.reported[1].index, 3);
        EXPECT_EQ(owner.reported[1].centre, c.expected);
        EXPECT_EQ(point.GetCentre(), juce::Point<int>(50, 50)); // the owner moves it
    }
}

TEST(DraggablePoint, PositionsAreKeptRelativeOnlyWhileTheOwnerHasASize)
{
    DraggablePointOwner owner;
    DraggablePoint& point = *owner.point;
    point.SetPosition(150.0f, 25.0f);
    // 150 / 200 = 0.75 and 25 / 100 = 0.25. The bounds below are centred on the point: 150 - 13 =
    // 137 and 25 - 13 = 12.
    EXPECT_EQ(point.GetPosition(), juce::Point<float>(0.75f, 0.25f));
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(137, 12, 26, 26));
    // With a width of 0 no horizontal fraction can be formed, so the calls that follow must leave
    // the stored 0.75 as it is.
    owner.setSize(0, 100);
    point.SetPosition(10.0f, 90.0f);
    point.SetX(40);
    EXPECT_EQ(point.GetPosition(), juce::Point<float>(0.75f, 0.25f));
    // SetY alone updates its fraction, because the height is still 100: 50 / 100 = 0.5. The pixel
    // bounds do follow the earlier SetX(40) although its fraction was not kept: 40 - 13 = 27
    // across and 50 - 13 = 37 down.
    point.SetY(50);
    EXPECT_EQ(point.GetPosition(), juce::Point<float>(0.75f, 0.5f));
    EXPECT_EQ(point.getBounds(), juce::Rectangle<int>(27, 37, 26, 26));
}

// A centre beyond int's range places the point at the limit, without an
// overflowing cast or subtraction.
TEST(DraggablePoint, ACentreBeyondIntsRangeIsPlacedAtTheLimit)
{
    DraggablePointOwner owner;
    DraggablePoint& point = *owner.point;
    point.SetPosition(1e30f, -1e30f);
    EXPECT_EQ(point.getPosition(), juce::Point<int>(INT_MAX, INT_MIN));
    // Here the centre itself fits an int, but taking half the point's size from it would not, so
    // the left edge has to stay at INT_MIN.
    point.SetX(INT_MIN);
    EXPECT_EQ(point.getX(), INT_MIN);
}

TEST(DraggablePoint, TheOwnersStyleIsReadFromItsNode)
{
    struct Case
    {
        const char* attributes;
        int32_t shape;
        juce::Colour colour;
        juce::Colour fill;
        float shadowSize;
        float border;
        bool filled;
    };
    // The rows share one owner and depend on their order. Absent sizes, the filled flag and an
    // absent shape return to their defaults, while colours carry over: the last row still expects
    // the red set by the second. Its unknown shape "triangle" likewise keeps the 1 that "square"
    // gave.
    const Case cases[] = {
        {"", 0, juce::Colour(0xFFFFFFFFu), juce::Colour(0x00FFFFFFu), 1.5f, 2.0f, false},
        {R"(pt-shape="square" pt-color="#FF0000" pt-fill="1" pt-border-thickness="3" pt-shadow-size="0.5")", 1,
         juce::Colour(0xFFFF0000u), juce::Colour(0x00FFFFFFu), 0.5f, 3.0f, true},
        // an absent colour is left as the case before set it
        {R"(pt-shape="triangle" pt-fill-color="#00FF00")", 1, juce::Colour(0xFFFF0000u), juce::Colour(0xFF00FF00u), 1.5f,
         2.0f, false},
    };
    widgettest::Tree tree("");
    DraggablePointOwner owner;
    // Starting from 1 also makes the first row meaningful: without a shape attribute the value has
    // to return to 0.
    owner.pointStyle.shape = 1; // an unknown shape leaves it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto document = xml_tools::CreateDocumentFromString(std::string("<ed ") + c.attributes + "/>", false);
        owner.ReadPointStyle(document->root, tree.builder.shared);
        const PointStyle& s = owner.pointStyle;
        EXPECT_EQ(s.shape, c.shape);
        EXPECT_EQ(s.colour, c.colour);
        EXPECT_EQ(s.fillColour, c.fill);
        EXPECT_FLOAT_EQ(s.shadowSize, c.shadowSize);
        EXPECT_FLOAT_EQ(s.borderThickness, c.border);
        EXPECT_EQ(s.filled, c.filled);
        // Reading changes the owner's style; the point takes it over through ApplyStyle, which is
        // why the point's own fields are checked after this call.
        owner.point->ApplyStyle(s);
        EXPECT_EQ(owner.point->colour, c.colour);
        EXPECT_EQ(owner.point->filled, c.filled);
    }
}

TEST(DraggablePoint, AnUnfilledPointIsFilledTranslucentlyWithItsColour)
{
    DraggablePointOwner owner;
    PointStyle style;
    style.colour = juce::Colour(0xFFFF0000u);
    owner.point->ApplyStyle(style);
    const juce::Image image = widgettest::PaintedImage(*owner.point);
    const juce::Colour centre = image.getPixelAt(13, 13);
    // An alpha of 76 out of 255 is about 30 percent. Red gets just a lower bound, because
    // translucent pixels are stored premultiplied and lose some accuracy when converted back.
    EXPECT_EQ(centre.getAlpha(), 76);
    EXPECT_GT(centre.getRed(), 200);
    style.filled = true;
    style.fillColour = juce::Colour(0xFF0000FFu);
    owner.point->ApplyStyle(style);
    EXPECT_EQ(widgettest::PaintedImage(*owner.point).getPixelAt(13, 13), juce::Colour(0xFF0000FFu));
}

TEST(DraggablePoint, ThePointShowsItsTextOnlyWhenItsOwnerTurnsTheTextOn)
{
    // A 60-pixel square point (diameter 24, outline 4.6) filled opaque blue
    // and drawn green: its text shows green on the blue.
    DraggablePointOwner owner;
    owner.point->setSize(60, 60);
    PointStyle style;
    style.shape = 1;
    style.filled = true;
    style.colour = juce::Colour(0xFF00FF00u);
    style.fillColour = juce::Colour(0xFF0000FFu);
    owner.point->ApplyStyle(style);
    owner.point->GetTextDrawable().SetText("W");
    // Counts green pixels in the 10 x 10 square around the centre (30, 30). The shape spans 18 to
    // 42, so even an outline lying wholly inside it would end at 22.6, short of the first sampled
    // pixel at 25. Any green found there therefore comes from the text and not from the outline.
    const auto greenInside = [&owner] {
        const juce::Image image = widgettest::PaintedImage(*owner.point);
        int green = 0;
        for (int y = 25; y < 35; ++y)
            for (int x = 25; x < 35; ++x)
                green += image.getPixelAt(x, y).getGreen() > 128 ? 1 : 0;
        return green;
    };
    EXPECT_FALSE(owner.point->GetTextDisplay());
    EXPECT_EQ(greenInside(), 0);
    owner.point->SetTextDisplay(true);
    EXPECT_GT(greenInside(), 0);
}

TEST(DraggablePoint, AMarkedPointDrawsTheSustainImageEvenWhenItsShapeWaitsForTheMouse)
{
    // The image manager is a shared instance, so it is dropped before the temporary resources
    // folder is set up and again once that folder is gone. Otherwise images loaded by one test
    // could still be there in another.
    VellmarImageManager::DestroyInstance();
    {
        guitest::ResourcesFolder resources;
        juce::Image red(juce::Image::ARGB, 8, 8, true);
        red.clear(red.getBounds(), juce::Colour(0xFFFF0000u));
        juce::MemoryOutputStream stream;
        juce::PNGImageFormat().writeImageToStream(red, stream);
        // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
        // string would end.
        resources.folder.MakeFile("mark.png",
                                  std::string(static_cast<const char*>(stream.getData()), stream.getDataSize()));
        DraggablePointOwner owner;
        PointStyle style;
        style.displayOnHover = true;
        style.sustainImage = "mark.png";
        owner.point->ApplyStyle(style);
        // Paints afresh on each call, so every check sees the mark as it was last set.
        const auto centre = [&owner] { return widgettest::PaintedImage(*owner.point).getPixelAt(13, 13); };
        EXPECT_EQ(centre().getAlpha(), 0) << "neither shape nor mark";
        owner.point->SetSustainMark(true);
        EXPECT_EQ(centre(), juce::Colour(0xFFFF0000u));
        owner.point->SetSustainMark(false);
        EXPECT_EQ(centre().getAlpha(), 0);
    }
    VellmarImageManager::DestroyInstance();
}

TEST(DraggablePoint, HoveringGrowsThePointByOnePixelATickToHalfAgainItsSize)
{
    DraggablePointOwner owner;
    DraggablePoint& point = *owner.point;
    EXPECT_FLOAT_EQ(point.GetDiameter(), 10.4f);
    point.mouseEnter(widgettest::EventOn(point));
    std::vector<float> sizes;
    // The limit of 8 ends the loop even if the timer does not stop by itself; the size comparison
    // below would then fail instead of the test hanging.
    for (int tick = 0; tick < 8 && point.isTimerRunning(); ++tick) {
        point.timerCallback();
        sizes.push_back(point.GetDiameter());
    }
    // The target is 10.4 * 1.5 = 15.6. Five whole steps reach 15.4, and the sixth is cut to 0.2 so
    // that the size lands on the target, after which the timer stops.
    const std::vector<float> grown = {11.4f, 12.4f, 13.4f, 14.4f, 15.4f, 15.6f};
    ASSERT_EQ(sizes.size(), grown.size());
    for (size_t k = 0; k < grown.size(); ++k)
        EXPECT_NEAR(sizes[k], grown[k], 1e-4f) << k;
    EXPECT_FALSE(point.isTimerRunning());
    point.mouseExit(widgettest::EventOn(point));
    for (int tick = 0; tick < 8 && point.isTimerRunning(); ++tick)
        point.timerCallback();
    EXPECT_FLOAT_EQ(point.GetDiameter(), 10.4f);
    EXPECT_FALSE(point.isTimerRunning());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
