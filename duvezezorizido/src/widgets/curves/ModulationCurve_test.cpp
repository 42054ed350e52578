/*
 * Checks the modulation curve widget through a tree built from XML over four fake parameters,
 * using synthetic mouse events in place of a real pointer. CurveOnFour sets the parameter values,
 * builds the tree and keeps the build error, so a test asserts that the error is empty before it
 * asks for the view. Presses, drags and releases then go straight to the widget's handlers, and
 * the results are read back from the fakes' values, writes and gesture counters. Host changes take
 * the opposite path: the fake's value is set first, then the view is told which parameter changed.
 */
#include "duvezezorizido/src/widgets/curves/ModulationCurve.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// Both positions are relative to the widget. The event counts as dragged as soon as the two
// positions differ, and the fixed time keeps the tests independent of the clock.
juce::MouseEvent ModulationMouse(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt)
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// A 111 x 121 curve over parameters 1 to 4: one value unit is 100 pixels
// across and 100 down, x = 0 at pixel 6 and y = 0 at pixel 110.
struct CurveOnFour
{
    explicit CurveOnFour(float p0, float p1, float p2, float p3, const std::string& attributes = "")
        : tree(R"(<modulation-curve title="Mod" x="0" y="0" w="111" h="121" line-color="#FFFFFFFF" )" + attributes
               + ">" + Params() + "</modulation-curve>")
    {
        // The values go in before Build, so the curve is built over them. Parameter ids start at 1
        // and the array at 0, hence id - 1.
        const float values[] = {p0, p1, p2, p3};
        for (int id = 1; id <= 4; ++id)
            tree.parameters.params[id].value = values[id - 1];
        error = tree.Build();
    }
    // Static because the constructor calls it while tree, the first member, is still being
    // initialized.
    static std::string Params()
    {
        std::string xml;
        for (int id = 1; id <= 4; ++id)
            xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
        return xml;
    }
    ModulationCurve& view() { return tree.As<ModulationCurve>("Mod"); }
    widgettest::FakeParameter& param(int id) { return tree.parameters.params[id]; }
    // A press at a pixel, dragged to the others, released at the last.
    void Gesture(juce::Point<float> at, std::initializer_list<juce::Point<float>> drags)
    {
        // The press position travels with every event of the gesture. With an empty list the
        // release happens at the press itself.
        view().mouseDown(ModulationMouse(view(), at, at));
        juce::Point<float> last = at;
        for (const juce::Point<float> to : drags) {
            view().mouseDrag(ModulationMouse(view(), to, at));
            last = to;
        }
        view().mouseUp(ModulationMouse(view(), last, at));
    }

    BoundTree tree;
    std::string error;
};

TEST(ModulationCurve, PixelsAndValueUnits)
{
    CurveOnFour curve(0, 0, 0, 0);
    ASSERT_EQ(curve.error, "");
    EXPECT_EQ(curve.view().ToPixel(0.0f, 0.0f), juce::Point<int>(6, 110));
    EXPECT_EQ(curve.view().ToPixel(1.0f, 1.0f), juce::Point<int>(106, 10));
    const juce::Point<float> value = curve.view().ToValue({111, 0});
    EXPECT_NEAR(value.x, 1.045f, 1e-5f);
    EXPECT_NEAR(value.y, 1.1f, 1e-5f);
}

// At 100 pixels per unit, the start case goes up 20 pixels, so 0.2 becomes about 0.4 and the
// sideways travel is dropped. The middle case travels 2.44 and 1.0 units and stops at 1 on both
// axes. The end case goes down 2.7 units and stops at 0.
TEST(ModulationCurve, APressNearAPointDragsItAloneInOneGesturePerParameter)
{
    struct Case
    {
        const char* name;
        juce::Point<float> press, drag;
        int selected;
        float expected[4];
        // Expected begins, and equally ends, for parameters 1 to 4. The middle point owns two
        // parameters, so its drag opens one gesture on each.
        int gestures[4];
    };
    // Start (0, 0.2), middle (0.5, 0.5), end (1, 0.8). A drag moves the point
    // by the pointer's travel; the ends keep their x, values stay in 0..1.
    const Case cases[] = {
        {"start", {6, 90}, {60, 70}, ModulationCurve::kStart, {0.4074f, 0.5f, 0.5f, 0.8f}, {1, 0, 0, 0}},
        {"middle", {56, 60}, {300, -40}, ModulationCurve::kMiddle, {0.2f, 1.0f, 1.0f, 0.8f}, {0, 1, 1, 0}},
        {"end", {106, 30}, {106, 300}, ModulationCurve::kEnd, {0.2f, 0.5f, 0.5f, 0.0f}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveOnFour curve(0.2f, 0.5f, 0.5f, 0.8f);
        ASSERT_EQ(curve.error, "");
        curve.view().mouseDown(ModulationMouse(curve.view(), c.press, c.press));
        EXPECT_EQ(curve.view().GetSelected(), c.selected);
        curve.view().mouseDrag(ModulationMouse(curve.view(), c.drag, c.press));
        curve.view().mouseUp(ModulationMouse(curve.view(), c.drag, c.press));
        EXPECT_EQ(curve.view().GetSelected(), ModulationCurve::kNone);
        for (int id = 1; id <= 4; ++id) {
            EXPECT_NEAR(curve.param(id).value, c.expected[id - 1], 0.01f) << id;
            EXPECT_EQ(curve.param(id).begins, c.gestures[id - 1]) << id;
            EXPECT_EQ(curve.param(id).ends, c.gestures[id - 1]) << id;
            // The view's own copy must agree with the parameter after the release, clamped values
            // included.
            EXPECT_NEAR(curve.view().GetValues()[static_cast<size_t>(id - 1)], curve.param(id).value, 1e-6f);
        }
    }
}

TEST(ModulationCurve, APressFarFromEveryPointChangesNothing)
{
    // 0.2 value units above the middle point: farther than sqrt(0.02).
    CurveOnFour curve(0.2f, 0.5f, 0.5f, 0.8f);
    ASSERT_EQ(curve.error, "");
    // The drag that follows must be ignored too: a missed press leaves no point selected for it to
    // move.
    curve.Gesture({56, 40}, {{80, 20}});
    for (int id = 1; id <= 4; ++id) {
        EXPECT_TRUE(curve.param(id).writes.empty()) << id;
        EXPECT_EQ(curve.param(id).begins, 0) << id;
    }
}

TEST(ModulationCurve, ADisabledCurveTakesThePressOnlyWhenAskedTo)
{
    for (const bool react : {false, true}) {
        SCOPED_TRACE(react);
        CurveOnFour curve(0.2f, 0.5f, 0.5f, 0.8f, react ? R"(react-to-mouse-when-disabled="1")" : "");
        ASSERT_EQ(curve.error, "");
        // Disabled after the build, so the attribute alone decides whether the press on the start
        // point gets through.
        curve.view().setEnabled(false);
        curve.Gesture({6, 90}, {{6, 70}});
        EXPECT_EQ(curve.param(1).writes.empty(), !react);
    }
}

TEST(ModulationCurve, HostChangesMoveTheCurve)
{
    CurveOnFour curve(0.2f, 0.5f, 0.5f, 0.8f);
    ASSERT_EQ(curve.error, "");
    // Parameter 3 is the middle's y, which GetValues holds at index 2.
    curve.param(3).value = 0.9f;
    curve.view().UpdateViewFromModel(3);
    EXPECT_FLOAT_EQ(curve.view().GetValues()[2], 0.9f);
    // The middle point is now drawn at (0.5, 0.9).
    const juce::Image image = widgettest::PaintedImage(curve.view());
    // Value 0.9 lies at row 110 - 90 = 20. The Bezier itself passes x = 0.5 at 0.25 * 0.2 + 0.5 *
    // 0.9 + 0.25 * 0.8 = 0.7, which is row 40, so the ink found here belongs to the control point
    // and not to the curve line.
    EXPECT_GT(image.getPixelAt(56, 20).getAlpha(), 0);
}

TEST(ModulationCurve, FewerThanFourParametersAreRefused)
{
    BoundTree tree(R"(<modulation-curve title="Mod" x="0" y="0" w="111" h="121">)"
                   R"(<multiple_params param="1"/><multiple_params param="2"/></modulation-curve>)");
    // The failure arrives as Build's text, with the widget's title in front of the message.
    EXPECT_EQ(tree.Build(), "Mod: ModulationCurve needs 4 parameters");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
