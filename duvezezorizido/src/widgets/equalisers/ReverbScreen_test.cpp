/*
 * Checks the room widget's geometry, fill opacity, painted pixels, colour attribute and click
 * timing on a 200 x 100 view built from markup. RoomView holds the built tree. Its Set puts a
 * value into the test parameters and then notifies the view by hand, the way a model change would
 * reach it. Build has to succeed before the view is looked up, which is why each test asserts on
 * its result first.
 */
#include "duvezezorizido/src/widgets/equalisers/ReverbScreen.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 200 x 100 room over parameters 1 (size) and 2 (fill).
struct RoomView
{
    // The extra attributes land inside the opening tag, after the size, so a test can add a colour
    // without repeating the markup.
    explicit RoomView(const std::string& attributes = "")
        : tree(R"(<reverb-screen title="Room" x="0" y="0" w="200" h="100" )" + attributes
               + R"(><multiple_params param="1"/><multiple_params param="2"/></reverb-screen>)")
    {
    }
    std::string Build() { return tree.Build(); }
    ReverbScreen& view() { return tree.As<ReverbScreen>("Room"); }
    void Set(int id, float value)
    {
        // The value goes in before the notification, because the view reads its parameters again
        // during that call.
        tree.parameters.params[id].value = value;
        view().UpdateViewFromModel(id);
    }
    widgettest::BoundTree tree;
};

TEST(ReverbRoomScreen, TheRoomFillsHalfTheWidgetAtSizeZeroAndAllOfItAtOne)
{
    struct Row
    {
        float room;
        juce::Rectangle<float> bounds;
    };
    // Size 0: front face (50, 30, 90, 45), back wall (69, 25, 81, 40).
    // Size 1: front face (0, 10, 180, 90), back wall (38, 0, 162, 81).
    const Row rows[] = {{0.0f, {50.0f, 25.0f, 100.0f, 50.0f}}, {1.0f, {0.0f, 0.0f, 200.0f, 100.0f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.room);
        RoomView room;
        ASSERT_EQ(room.Build(), "");
        room.Set(1, row.room);
        const juce::Rectangle<float> bounds = room.view().RoomPath(200, 100).getBounds();
        // The joining edges are strips 0.5 wide and can stick out by up to 0.25 past a corner,
        // hence the tolerance of 0.3.
        EXPECT_NEAR(bounds.getX(), row.bounds.getX(), 0.3f);
        EXPECT_NEAR(bounds.getY(), row.bounds.getY(), 0.3f);
        EXPECT_NEAR(bounds.getRight(), row.bounds.getRight(), 0.3f);
        EXPECT_NEAR(bounds.getBottom(), row.bounds.getBottom(), 0.3f);
    }
}

TEST(ReverbRoomScreen, TheFillOpacityIsHalfTheFillValueAsAByte)
{
    struct Row
    {
        float fill;
        uint8_t alpha;
    };
    // Half of 0.5 is 0.25, which is 63.75 of 255 and rounds to 64; 1 gives 127.5 and rounds to
    // 128. The negative row checks the cut at 0.
    const Row rows[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 64}, {1.0f, 128}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fill);
        RoomView room;
        ASSERT_EQ(room.Build(), "");
        room.Set(2, row.fill);
        EXPECT_EQ(room.view().FillAlpha(), row.alpha);
    }
}

TEST(ReverbRoomScreen, AFullSizeRoomWithoutFillIsAnOutlineTouchingTheBounds)
{
    RoomView room(R"(color="FF00FF00")");
    ASSERT_EQ(room.Build(), "");
    room.Set(1, 1.0f);
    room.Set(2, 0.0f);
    const juce::Image image = widgettest::PaintedImage(room.view());
    // The front face's left edge and the back wall's top edge.
    EXPECT_GT(image.getPixelAt(0, 50).getGreen(), 100);
    // The outline is 1 pixel wide and centred on the bounds, so half of it falls outside the
    // image; the threshold leaves room for a half-covered pixel.
    EXPECT_GT(image.getPixelAt(100, 0).getGreen(), 100);
    EXPECT_EQ(image.getPixelAt(100, 50).getAlpha(), 0) << "no fill";
    room.Set(2, 1.0f);
    const juce::Image filled = widgettest::PaintedImage(room.view());
    // This pixel lies inside both the front face and the back wall. About 128 shows that the
    // overlap is filled once and not blended twice.
    EXPECT_NEAR(filled.getPixelAt(100, 50).getAlpha(), 128, 2);
}

TEST(ReverbRoomScreen, TheColourIsGreyUnlessTheNodeOrItsStyleGivesOne)
{
    RoomView grey;
    ASSERT_EQ(grey.Build(), "");
    EXPECT_EQ(grey.view().colour, 0xFF808080u);
    RoomView red(R"(color="FFFF0000")");
    ASSERT_EQ(red.Build(), "");
    EXPECT_EQ(red.view().colour, 0xFFFF0000u);
}

// A listener hears the room's click on the press, not on the release.
TEST(ReverbRoomScreen, ItsClickComesOnThePress)
{
    struct Clicks : ISmartComponentListener
    {
        Clicks() : ISmartComponentListener("Clicks") {}
        void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++count; }
        int count = 0;
    };
    RoomView room;
    ASSERT_EQ(room.Build(), "");
    Clicks clicks;
    SmartComponent::AddListener(&room.view(), &clicks);
    // The handlers are called directly, so the count after each one shows which of the two sent
    // the click.
    room.view().mouseDown(widgettest::EventOn(room.view()));
    EXPECT_EQ(clicks.count, 1);
    room.view().mouseUp(widgettest::EventOn(room.view()));
    EXPECT_EQ(clicks.count, 1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
