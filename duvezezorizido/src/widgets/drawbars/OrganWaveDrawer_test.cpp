/*
 * Checks the drawer through real XML builds: a fixture writes an image strip, builds the tree with
 * nine known parameters and plays presses, drags and releases on the widget. The tests then
 * compare parameter values, edit counts and child positions with numbers worked out by hand. They
 * cover writing by mouse, scaling after a resize, a parameter count that differs from the slider
 * count, failing attributes and a drawer without sliders.
 */
#include "duvezezorizido/src/widgets/drawbars/OrganWaveDrawer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 200 x 100 drawer of nine 10 x 30 sliders from "bar_9.astr" over the
// parameters 10 .. 10 + count - 1.
struct DrawerFixture
{
    // The parameters get value 0.25 and default 0.75 before the build, because building already
    // places the sliders by their values. On a build error drawer stays null, so a test has to
    // assert on error before it uses drawer.
    explicit DrawerFixture(int paramCount = 9, int sliderCount = 9) : tree(Xml(paramCount, sliderCount))
    {
        std::vector<std::string> frames(9, viewtest::PngBytes(10, 30, juce::Colours::white));
        images.Make("bar_9.astr", viewtest::StripBytes(frames, 10, 30));
        for (int id = 10; id < 19; ++id)
            tree.parameters.params[id].Set(0.25f, 0.75f);
        error = tree.Build();
        if (error.empty())
            drawer = &tree.As<OrganWaveDrawer>("Drawer");
    }
    // The modifier keys are a static of JUCE shared by the whole process; without this reset a
    // held Ctrl or Shift would leak into the next test, even after a failed assertion.
    ~DrawerFixture() { juce::ModifierKeys::currentModifiers = {}; }
    static std::string Xml(int paramCount, int sliderCount)
    {
        std::string xml = R"(<organ-wavedrawer title="Drawer" x="0" y="0" w="200" h="100" image="bar_9.astr" )"
                          R"(nb-sliders=")" + std::to_string(sliderCount) + R"(">)";
        for (int i = 0; i < paramCount; ++i)
            xml += R"(<multiple_params param=")" + std::to_string(10 + i) + R"("/>)";
        return xml + "</organ-wavedrawer>";
    }
    float Value(int id) { return tree.parameters.params[id].value; }
    // A press at (x, y), drags through the points, then the release.
    void Sweep(float x, float y, const std::vector<juce::Point<float>>& through)
    {
        drawer->mouseDown(widgettest::EventAt(*drawer, x, y));
        for (juce::Point<float> point : through)
            drawer->mouseDrag(widgettest::DragEventAt(*drawer, x, y, point.x, point.y));
        drawer->mouseUp(widgettest::EventAt(*drawer, x, y));
    }

    viewtest::ImageFolder images;
    widgettest::BoundTree tree;
    std::string error;
    OrganWaveDrawer* drawer = nullptr;
};

} // namespace

TEST(OrganWaveDrawer, ClicksAndSweepsSetTheSlidersUnderThePointer)
{
    DrawerFixture fixture;
    ASSERT_EQ(fixture.error, "");
    OrganWaveDrawer& drawer = *fixture.drawer;
    ASSERT_NE(drawer.GetSlider(8), nullptr);
    EXPECT_EQ(drawer.GetSlider(0)->GetComponentName(), "DrawerSlider1");
    EXPECT_EQ(drawer.GetSliderBaseX(8), 174); // 200 x 0.98 x 8 / 9
    // Value 0.25 of 100 pixels for a 30-pixel slider: y = (100 - 30) x 0.75.
    EXPECT_EQ(drawer.GetSlider(4)->getY(), 52);
    // Slider 4 has base x 200 x 0.98 x 4 / 9 = 87, and its value of 0.25 shifts it by the factor 1
    // + 0.015 x 0.75 = 1.01125.
    EXPECT_EQ(drawer.GetSlider(4)->getX(), static_cast<int>(1.01125f * 87.0f));

    fixture.Sweep(2.0f, 0.0f, {});
    EXPECT_FLOAT_EQ(fixture.Value(10), 1.0f);
    // Parameter 14 was not under the pointer, yet its edit is opened and closed once, like that of
    // the others.
    EXPECT_EQ(fixture.tree.parameters.params[14].begins, 1);
    EXPECT_EQ(fixture.tree.parameters.params[14].ends, 1);
    fixture.Sweep(2.0f, 100.0f, {});
    EXPECT_FLOAT_EQ(fixture.Value(10), 0.0f);

    // A sweep at mid height sets every slider it passes.
    std::vector<juce::Point<float>> row;
    // At mid height a slider is drawn at most 1.3 pixels right of its base x, far less than half
    // the spacing of about 22, so each point hits its own slider.
    for (int k = 0; k < 9; ++k)
        row.push_back({static_cast<float>(drawer.GetSliderBaseX(k)), 50.0f});
    fixture.Sweep(2.0f, 50.0f, row);
    for (int id = 10; id < 19; ++id)
        EXPECT_FLOAT_EQ(fixture.Value(id), 0.5f) << id;

    // Ctrl at the press keeps the drag on the first slider.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    // The press writes 0.8 and the drags 0.4 and then 0.9, all to parameter 10. The point at x =
    // 150 is nearest to slider 7, so an unlocked drag would have written 0.4 to parameter 17.
    fixture.Sweep(2.0f, 20.0f, {{150.0f, 60.0f}, {90.0f, 10.0f}});
    EXPECT_FLOAT_EQ(fixture.Value(10), 0.9f);
    EXPECT_FLOAT_EQ(fixture.Value(17), 0.5f);

    // Shift with a double click resets every slider.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    drawer.mouseDoubleClick(widgettest::EventAt(drawer, 50.0f, 50.0f, 2));
    for (int id = 10; id < 19; ++id)
        EXPECT_FLOAT_EQ(fixture.Value(id), 0.75f) << id;
}

TEST(OrganWaveDrawer, AWiderDrawerScalesItsSlidersAlike)
{
    DrawerFixture fixture;
    ASSERT_EQ(fixture.error, "");
    OrganWaveDrawer& drawer = *fixture.drawer;
    const int x = drawer.GetSlider(3)->getX();
    const int y = drawer.GetSlider(3)->getY();
    drawer.setSize(400, 200);
    const juce::AffineTransform transform = drawer.GetSlider(3)->getTransform();
    EXPECT_FLOAT_EQ(transform.mat00, 2.0f);
    EXPECT_FLOAT_EQ(transform.mat11, 2.0f);
    // JUCE reports the position before the transform, so doubling both sides leaves x and y as
    // they were.
    EXPECT_EQ(drawer.GetSlider(3)->getX(), x);
    EXPECT_EQ(drawer.GetSlider(3)->getY(), y);
    // The pointer is read in the unscaled place: slider 4 at 2 x 65.
    EXPECT_EQ(drawer.SliderAtX(130.0f, 0.0f), 3);
}

TEST(OrganWaveDrawer, AParameterCountOtherThanTheSlidersLeavesThemAtHalfHeight)
{
    // Eight parameters for nine sliders: each slider is placed as if its value were 0.5, which
    // gives y = (100 - 30) x 0.5 = 35, and the sweep must leave parameter 10 at 0.25.
    DrawerFixture fixture(8);
    ASSERT_EQ(fixture.error, "");
    EXPECT_TRUE(fixture.drawer->IsUnbound());
    EXPECT_EQ(fixture.drawer->GetSlider(0)->getY(), 35);
    fixture.Sweep(2.0f, 0.0f, {});
    EXPECT_FLOAT_EQ(fixture.Value(10), 0.25f);

    guitest::Tree noImage(R"(<organ-wavedrawer title="Drawer" nb-sliders="9"/>)");
    EXPECT_EQ(noImage.Build(), "Attribute (image) required not defined");
    guitest::Tree unknown(R"(<organ-wavedrawer title="Drawer" image="none.astr" nb-sliders="2"/>)");
    EXPECT_EQ(unknown.Build(), "Can't find image none.astr[1] for organ-wavedrawer Drawer");
}

TEST(OrganWaveDrawer, WithoutSlidersOrParametersItIgnoresPresses)
{
    DrawerFixture empty(0, 0);
    ASSERT_EQ(empty.error, "");
    // Zero parameters equal zero sliders, so the drawer counts as bound. The presses must then be
    // stopped by the check for an empty parameter list, since there is no slider to index.
    EXPECT_FALSE(empty.drawer->IsUnbound());
    empty.Sweep(2.0f, 10.0f, {{50.0f, 20.0f}});
    empty.drawer->mouseDoubleClick(widgettest::EventAt(*empty.drawer, 2.0f, 10.0f));
    EXPECT_FLOAT_EQ(empty.Value(10), 0.25f);
}

} // namespace Vellmar::DuveZezorizIdo
