/*
 * Builds the control from markup over two fake parameters and checks dragging, catching up after
 * being hidden, the initial nudge off the centre, painting, resetting and both tag names. Mouse
 * handlers and slots are called directly, and results are read from the parameters, from GetX and
 * GetY, or from a painted image. The Y parameter counts from the bottom while GetY counts from the
 * top, so expected values for the two differ by 1 - y.
 */
#include "duvezezorizido/src/widgets/pads/VocalFilterComponentXY.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;
using widgettest::DragEventAt;
using widgettest::EventAt;

// Reports a load in progress by default; the test switches it through the public field.
struct LoadingPresets : IPresetManager
{
    bool IsPresetLoading() const override { return loading; }
    bool loading = true;
};

// The order of the entries matters: parameter 1 becomes X and parameter 2 becomes Y.
const char* kControl = R"(<vocalfilter title="Vocal" x="0" y="0" w="200" h="200" fg-color="FF00FF00">
      <multiple_params param="1"/>
      <multiple_params param="2"/>
    </vocalfilter>)";

TEST(VocalFilterComponentXY, DragsStayInsideTheDisc)
{
    struct Row
    {
        float px, py, x, y;
    };
    // The corner (200, 200) is pulled back to the disc's edge at 170.7, so X is 0.854 and Y is 1 -
    // 0.854 = 0.146. The other points are on or inside the disc and pass through unscaled: y 50 of
    // 200 is 0.25 from the top, hence 0.75.
    const Row rows[] = {{200, 100, 1.0f, 0.5f}, {200, 200, 0.854f, 0.146f}, {100, 50, 0.5f, 0.75f}, {0, 100, 0.0f, 0.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.px) + "," + std::to_string(row.py));
        BoundTree tree(kControl);
        ASSERT_EQ(tree.Build(), "");
        auto& control = tree.As<VocalFilterComponentXY>("Vocal");
        control.mouseDown(EventAt(control, 100, 100));
        control.mouseDrag(DragEventAt(control, 100, 100, row.px, row.py));
        control.mouseUp(EventAt(control, row.px, row.py));
        EXPECT_NEAR(tree.parameters.params[1].value, row.x, 5.0e-4f);
        EXPECT_NEAR(tree.parameters.params[2].value, row.y, 5.0e-4f);
        // Without a press, a drag changes nothing.
        control.mouseDrag(DragEventAt(control, 100, 100, 10, 100));
        // The single write is the one from the pressed drag; the drag after the release added
        // none.
        EXPECT_EQ(tree.parameters.params[1].writes.size(), 1u);
    }
}

TEST(VocalFilterComponentXY, AHiddenControlCatchesUpWhenShownAgain)
{
    BoundTree tree(kControl);
    ASSERT_EQ(tree.Build(), "");
    // Needed because UpdateViewFromModel returns early unless the component is showing.
    tree.Show();
    auto& control = tree.As<VocalFilterComponentXY>("Vocal");
    tree.parameters.params[1].value = 0.25f;
    tree.parameters.params[2].value = 0.75f;
    control.UpdateViewFromModel(1);
    EXPECT_FLOAT_EQ(control.GetX(), 0.25f);
    // Y is 1 - 0.75, counted from the top.
    EXPECT_FLOAT_EQ(control.GetY(), 0.25f);
    control.setVisible(false);
    tree.parameters.params[1].value = 0.8f;
    control.UpdateViewFromModel(1);
    // The update while hidden was ignored, so the old position remains even though the parameter
    // is already at 0.8.
    EXPECT_FLOAT_EQ(control.GetX(), 0.25f);
    control.setVisible(true);
    // No update call is made here: becoming visible alone triggers the reading.
    EXPECT_FLOAT_EQ(control.GetX(), 0.8f);
    tree.root.removeFromDesktop();
}

TEST(VocalFilterComponentXY, InitCurrentXYMovesACentredPinUnlessAPresetLoads)
{
    for (bool loading : {true, false}) {
        SCOPED_TRACE(loading);
        // Declared before the tree, which keeps a pointer to it, so that it is destroyed after the
        // tree.
        LoadingPresets presets;
        presets.loading = loading;
        BoundTree tree(kControl);
        tree.parameters.presetManager = &presets;
        ASSERT_EQ(tree.Build(), "");
        auto& control = tree.As<VocalFilterComponentXY>("Vocal");
        const auto slot = control.GetSlotAs<void()>("initcurrentxy");
        ASSERT_TRUE(slot.has_value());
        (*slot)();
        EXPECT_FLOAT_EQ(control.GetX(), loading ? 0.5f : 0.6f);
        EXPECT_FLOAT_EQ(control.GetY(), loading ? 0.5f : 0.6f);
        EXPECT_EQ(tree.parameters.params[1].writes, loading ? std::vector<float>{} : std::vector<float>{0.6f});
        // The pin's 0.6 from the top is 0.4 as a parameter value. While a preset loads, neither
        // parameter is written at all.
        EXPECT_EQ(tree.parameters.params[2].writes, loading ? std::vector<float>{} : std::vector<float>{0.4f});
    }
}

TEST(VocalFilterComponentXY, PaintsTheRingTheDiscAndThePin)
{
    BoundTree tree(kControl);
    ASSERT_EQ(tree.Build(), "");
    auto& control = tree.As<VocalFilterComponentXY>("Vocal");
    control.mouseDown(EventAt(control, 100, 100));
    control.mouseDrag(DragEventAt(control, 100, 100, 200, 100));
    // The pin sits at the right edge: (200 - 24) x 1, (200 - 24) x 0.5.
    const juce::Image image = widgettest::PaintedImage(control);
    // Inside the pin and the disc, off the ring through the pin's centre.
    const juce::Colour pin = image.getPixelAt(180, 100);
    EXPECT_NEAR(pin.getGreen(), 255, 2);
    // The pin covers 204 / 255 of what the disc left open: 255 - 51 x 204 / 255 is about 215.
    EXPECT_NEAR(pin.getAlpha(), 255 - (255 - 204) * (255 - 51) / 255, 2);
    // The component's centre is covered by the disc alone, while (5, 5) lies about 134 pixels
    // away, beyond the ring's radius of 88.
    EXPECT_NEAR(image.getPixelAt(100, 100).getAlpha(), 51, 1);
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
}

TEST(VocalFilterComponentXY, ResetSetsTheParametersToTheirDefaults)
{
    BoundTree tree(kControl);
    // Set before Build with a value and a default that differ, so the final 0.3 and 0.7 can only
    // come from the reset.
    tree.parameters.params[1].Set(0.9f, 0.3f);
    tree.parameters.params[2].Set(0.9f, 0.7f);
    ASSERT_EQ(tree.Build(), "");
    tree.As<VocalFilterComponentXY>("Vocal").ResetToDefaults(false);
    EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 0.3f);
    EXPECT_FLOAT_EQ(tree.parameters.params[2].value, 0.7f);
}

TEST(VocalFilterComponentXY, BothTagSpellingsBuildIt)
{
    for (const char* tag : {"vocalfilter", "vocalfiltercomponentxy"}) {
        SCOPED_TRACE(tag);
        // One bound parameter is enough to build the control; the Y axis then has no id of its
        // own.
        BoundTree tree(std::string("<") + tag + R"( title="Vocal" x="0" y="0" w="50" h="50"><multiple_params param="1"/></)"
                       + tag + ">");
        ASSERT_EQ(tree.Build(), "");
        EXPECT_NE(dynamic_cast<VocalFilterComponentXY*>(&tree.Widget("Vocal")), nullptr);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
