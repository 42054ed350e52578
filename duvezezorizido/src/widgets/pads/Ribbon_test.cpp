/*
 * Drives the ribbon with synthetic mouse events inside a tree built from markup, and checks the
 * values written to a fake parameter, the cursor's position and the hiding timer. A RibbonTree
 * first writes the cursor image to disk, then sets the parameter to 0.5 and builds the widget.
 * Press, Drag and Release follow in that order, with the press x handed along to the later two.
 * The timer's work is triggered by hand, so no test waits out the delay.
 */
#include "duvezezorizido/src/widgets/pads/Ribbon.h"

#include "duvezezorizido/src/graphics/ImageResourcesTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// The event's drag flag comes from comparing x with pressedX, so a drag that ends where it began
// arrives as an unmoved one.
juce::MouseEvent RibbonMouse(juce::Component& widget, float x, float pressedX)
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, 10.0f},
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, time, {pressedX, 10.0f}, time, 1, x != pressedX);
}

// A red 10 x 20 cursor in a resources folder of its own.
struct RibbonImages : imagetest::ImageResourcesFolder
{
    RibbonImages() : ImageResourcesFolder("ribbon_images")
    {
        juce::Image image(juce::Image::ARGB, 10, 20, true);
        image.clear(image.getBounds(), juce::Colours::red);
        // The stream closes when the constructor returns, so the PNG is complete before a tree
        // asks for it.
        juce::FileOutputStream out(folder.getChildFile("cursor.png"));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
};

// "R", 201 x 20 (c = 200), on parameter 1 resting at 0.5.
struct RibbonTree
{
    explicit RibbonTree(const std::string& image = R"(image="cursor.png")")
        : tree(R"(<ribbon title="R" x="0" y="0" w="201" h="20" param="1" )" + image + "/>")
    {
        tree.parameters.params[1].value = 0.5f;
        // Kept instead of asserted, because the tests with faulty markup compare the text.
        error = tree.Build();
    }
    Ribbon& view() { return tree.As<Ribbon>("R"); }
    widgettest::FakeParameter& param() { return tree.parameters.params[1]; }
    void Press(float x) { view().mouseDown(RibbonMouse(view(), x, x)); }
    void Drag(float x, float from) { view().mouseDrag(RibbonMouse(view(), x, from)); }
    void Release(float x, float from) { view().mouseUp(RibbonMouse(view(), x, from)); }

    // Must stay ahead of tree: members are constructed in declaration order, so the PNG exists
    // before the tree does, and the folder object outlives the tree.
    RibbonImages images;
    BoundTree tree;
    std::string error;
};

TEST(Ribbon, TheValueMovesByTheTravelFromThePressAndReturnsToTheCentre)
{
    struct Case
    {
        const char* name;
        float press, drag;
        int reference;
        float value;
    };
    // A press within 2 % of an end snaps to it (4.02 pixels of 201).
    const Case cases[] = {
        {"back to the press point", 100, 100, 100, 0.5f},
        {"left end to right end", 3, 250, 0, 1.0f},
        {"right end leftwards", 198, 100, 201, 0.2475f},
        {"half the width", 50, 150, 50, 0.75f},
    };
    // Expected values follow 0.5 + (drag - reference) / 200 x 0.5. For 198 to 100 the reference
    // snaps to 201, giving 0.5 - 101 / 400 = 0.2475; 0 to 250 would exceed the range and ends at
    // 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RibbonTree ribbon;
        ASSERT_EQ(ribbon.error, "");
        ribbon.Press(c.press);
        EXPECT_EQ(ribbon.view().GetPressPosition(), c.reference);
        EXPECT_TRUE(ribbon.param().writes.empty()) << "a press writes nothing";
        ribbon.Drag(c.drag, c.press);
        EXPECT_NEAR(ribbon.param().value, c.value, 1e-6f);
        ribbon.Release(c.drag, c.press);
        EXPECT_FLOAT_EQ(ribbon.param().value, 0.5f);
        // One begin and one end frame the whole press, drag and release.
        EXPECT_EQ(ribbon.param().begins, 1);
        EXPECT_EQ(ribbon.param().ends, 1);
    }
}

TEST(Ribbon, TheCursorGoesOnceTheValueRestsAtTheCentre)
{
    RibbonTree ribbon;
    ASSERT_EQ(ribbon.error, "");
    EXPECT_FALSE(ribbon.view().IsShown());
    ribbon.Press(100);
    ribbon.Drag(150, 100);
    EXPECT_TRUE(ribbon.view().IsShown());
    // Dragging: x = e - e / c x iw.
    EXPECT_EQ(ribbon.view().GetImageX(), 142);
    ribbon.Release(150, 100);
    EXPECT_TRUE(ribbon.view().IsHideTimerRunning());
    // 100 - 100 / 200 x 10 is 95, while the drag to 150 gave 142.5, cut to 142.
    EXPECT_EQ(ribbon.view().GetImageX(), 95) << "at the press point while returning";
    ribbon.view().HideTimerFired();
    EXPECT_FALSE(ribbon.view().IsShown());
    EXPECT_EQ(ribbon.view().GetPressPosition(), -1);

    // A value from outside shows the cursor where the value is.
    ribbon.param().value = 0.75f;
    // 0.75 x 200 is 150, the same place as the earlier drag, so the image again covers x 142 to
    // 151 and leaves 100 clear.
    ribbon.view().UpdateViewFromModel(1);
    EXPECT_TRUE(ribbon.view().IsShown());
    EXPECT_EQ(ribbon.view().GetImageX(), 142);
    const juce::Image image = widgettest::PaintedImage(ribbon.view());
    EXPECT_EQ(image.getPixelAt(150, 10), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(100, 10).getAlpha(), 0);
}

// With a controller that calls the view back on a notified write, the
// released cursor still returns from the press point (50: 50 - 50 / 200 x 10).
TEST(Ribbon, TheReleasedCursorReturnsFromThePressPointUnderAnEchoingController)
{
    RibbonTree ribbon;
    ASSERT_EQ(ribbon.error, "");
    ribbon.param().echo = [&ribbon] { ribbon.view().UpdateViewFromModel(1); };
    ribbon.Press(50);
    ribbon.Drag(150, 50);
    EXPECT_FLOAT_EQ(ribbon.param().value, 0.75f);
    ribbon.Release(150, 50);
    EXPECT_FLOAT_EQ(ribbon.param().value, 0.5f);
    // 47.5 is cut to 47. A cursor placed by the echoed value 0.5 would stand at 95 instead.
    EXPECT_EQ(ribbon.view().GetImageX(), 47);
    EXPECT_TRUE(ribbon.view().IsHideTimerRunning());
}

TEST(Ribbon, ACursorImageIsRequiredAndMustExist)
{
    {
        RibbonTree ribbon("");
        EXPECT_EQ(ribbon.error, "Attribute (image) required not defined");
        EXPECT_EQ(testsupport::SourceNameOf(ribbon.tree.thrownSource), "duvezezorizido/src/widgets/Ribbon");
    }
    {
        // The attribute is present but names no file, which fails at a different source than the
        // absent attribute above.
        RibbonTree ribbon(R"(image="missing.png")");
        EXPECT_EQ(ribbon.error, "Can't find image missing.png for ribbon R");
        EXPECT_EQ(testsupport::SourceNameOf(ribbon.tree.thrownSource), "Vellmar::DuveZezorizIdo::Ribbon::Create");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
