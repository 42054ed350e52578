// The curve, step and bar editors bound through the editor's parameter
// controllers to a real controller: a mouse edit is one host gesture per
// parameter it writes, with the edited values; host changes move the view.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/ImageResourcesTestSupport_test.h"
#include "duvezezorizido/src/widgets/curves/Histogram.h"
#include "duvezezorizido/src/widgets/curves/ModulationCurve.h"
#include "duvezezorizido/src/widgets/pads/Ribbon.h"
#include "duvezezorizido/src/widgets/sequencers/StepSequencer.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace GuiBindingTesting;

// Builds a mouse event by hand, with positions relative to the widget. The event counts as a drag
// as soon as its position differs from the pressed one; the time is fixed and the click count is
// 1, so no test depends on the clock.
juce::MouseEvent EditorMouse(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt,
                             juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// What the host heard of one parameter, in order: "begin", "perform" and
// "end" words.
std::string GestureOf(const std::vector<std::string>& calls, uint32_t id)
{
    std::string words;
    // The space in front and the end or space required after the number keep ids apart: for id 1,
    // "perform 1 0.5" matches and "perform 12 0.5" does not.
    const std::string suffix = " " + std::to_string(id);
    for (const std::string& call : calls) {
        const size_t space = call.find(' ');
        const std::string word = call.substr(0, space);
        // Each call must contain a space: without one, substr would get npos and throw
        // std::out_of_range.
        const std::string rest = call.substr(space);
        if (rest == suffix || rest.rfind(suffix + " ", 0) == 0)
            words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

// The components built from XML by the plug-in's builder over the controller.
struct BoundEditors
{
    explicit BoundEditors(const std::string& components)
        : controller(MakeGuiController()), builder(MakeZevevUIBuilder(*controller, 0, &root))
    {
        root.setBounds(0, 0, 400, 300);
        builder->shared.rootComponent = &root;
        const auto document = xml_tools::CreateDocumentFromString("<components>" + components + "</components>", false);
        builder->SetBuildFlags(2u);
        builder->BuildChildComponents(document->root, root, 0);
        // Drops whatever calls the building caused, so a test sees only its own gestures.
        controller->handler.calls.clear();
    }
    template <typename T>
    T& As(const std::string& name)
    {
        // The cast to a reference throws std::bad_cast when the named component has another type,
        // which fails the test at once.
        return dynamic_cast<T&>(*builder->FindNamedComponent(name));
    }
    double Host(uint32_t id) { return controller->getParamNormalized(id); }

    GuiControllerPtr controller;
    Dz::SmartComponent root{"Root"};
    std::unique_ptr<ZevevUIBuilder> builder;
};

TEST(CurveEditorsBinding, AModulationCurvePointDragIsOneHostGestureWithTheDraggedValues)
{
    // 111 x 121: a value unit is 100 pixels, x = 0 at pixel 6, y = 0 at 110.
    BoundEditors editors(R"(<modulation-curve title="Mod" x="0" y="0" w="111" h="121">)"
                         R"(<multiple_params param="Attack"/><multiple_params param="Delay"/>)"
                         R"(<multiple_params param="Cutoff"/><multiple_params param="Level"/></modulation-curve>)");
    // Delay and Cutoff at 0.5 place the middle point at pixel (56, 60): 6 + 50 across and 110 - 50
    // down, where the second drag picks it up.
    ASSERT_EQ(editors.controller->setParamNormalized(kDelay, 0.5), Steinberg::kResultOk);
    ASSERT_EQ(editors.controller->setParamNormalized(kCutoff, 0.5), Steinberg::kResultOk);
    auto& curve = editors.As<Dz::ModulationCurve>("Mod");
    EXPECT_FLOAT_EQ(curve.GetValues()[1], 0.5f) << "host changes reach the curve";

    // The end point (1, 0) dragged up by half a unit.
    curve.mouseDown(EditorMouse(curve, {106, 110}, {106, 110}));
    curve.mouseDrag(EditorMouse(curve, {106, 60}, {106, 110}));
    curve.mouseUp(EditorMouse(curve, {106, 60}, {106, 110}));
    EXPECT_EQ(GestureOf(editors.controller->handler.calls, kLevel), "begin perform perform end");
    // From pixel 110 up to 60 is 50 of the 100 pixels in a value unit, so 0.5.
    EXPECT_NEAR(editors.Host(kLevel), 0.5, 0.01);

    // The middle point moves on both axes, kept inside 0..1.
    editors.controller->handler.calls.clear();
    curve.mouseDown(EditorMouse(curve, {56, 60}, {56, 60}));
    // Far outside the widget: unclamped, the point would be at (300 - 6) / 100 = 2.94 and (110 +
    // 50) / 100 = 1.6, so both parameters must stop at 1.
    curve.mouseDrag(EditorMouse(curve, {300, -50}, {56, 60}));
    curve.mouseUp(EditorMouse(curve, {300, -50}, {56, 60}));
    EXPECT_DOUBLE_EQ(editors.Host(kDelay), 1.0);
    EXPECT_DOUBLE_EQ(editors.Host(kCutoff), 1.0);
    EXPECT_DOUBLE_EQ(editors.Host(kAttack), 0.0) << "the start point was not touched";
    // An empty string means the host heard no call at all for this parameter.
    EXPECT_EQ(GestureOf(editors.controller->handler.calls, kAttack), "");
}

TEST(CurveEditorsBinding, DrawingOnAStepIsOneHostGestureAndThePlayingStepFollowsTheHost)
{
    // Two bars 20 x 100 on "Attack" and "Delay"; length "P5", playing step "P6".
    BoundEditors editors(R"(<step-sequencer title="Seq" x="0" y="0" w="40" h="100" max-step="2" min-step="1" )"
                         R"(link="0" accent="0" current-color="#FF00FF00">)"
                         R"(<multiple_params param="P5"/><multiple_params param="P6"/>)"
                         R"(<fader title="S0" x="0" y="0" w="20" h="100" style="kVerticalBar" param="Attack"/>)"
                         R"(<fader title="S1" x="20" y="0" w="20" h="100" style="kVerticalBar" param="Delay"/>)"
                         R"(</step-sequencer>)");
    auto& sequencer = editors.As<Dz::StepSequencer>("Seq");
    auto& step = editors.As<Dz::Slider>("S1");
    step.mouseDown(EditorMouse(step, {10, 70}, {10, 70}));
    // The sideways move from 10 to 12 stays within the 20-pixel bar, so only the height matters: 1
    // - 40 / 100 = 0.6.
    step.mouseDrag(EditorMouse(step, {12, 40}, {10, 70}));
    step.mouseUp(EditorMouse(step, {12, 40}, {10, 70}));
    EXPECT_NEAR(editors.Host(kDelay), 0.6, 1e-6);
    EXPECT_EQ(GestureOf(editors.controller->handler.calls, kDelay), "begin perform perform end");
    EXPECT_EQ(GestureOf(editors.controller->handler.calls, kAttack), "");

    // kPlain + 1 is "P6", the playing step. With two steps, 0.75 selects index 1, the second bar,
    // which then takes the current-color of the XML.
    ASSERT_EQ(editors.controller->setParamNormalized(kPlain + 1, 0.75), Steinberg::kResultOk);
    EXPECT_EQ(sequencer.GetCurrentStep(), 1);
    EXPECT_EQ(step.GetCurrentDrawables().GetForeground().GetColour(), 0xFF00FF00u);
    // kPlain is "P5", the length; its lowest value gives min-step, which is 1.
    ASSERT_EQ(editors.controller->setParamNormalized(kPlain, 0.0), Steinberg::kResultOk);
    EXPECT_EQ(sequencer.GetLength(), 1);

    sequencer.EraseAll();
    // Both bars go to 0.5, also the second one, which lies beyond the length of 1 just set.
    EXPECT_DOUBLE_EQ(editors.Host(kAttack), 0.5);
    EXPECT_DOUBLE_EQ(editors.Host(kDelay), 0.5);
}

TEST(CurveEditorsBinding, ARibbonDragIsOneHostGestureEndingAtTheCentre)
{
    Dz::imagetest::ImageResourcesFolder images("ribbon_binding");
    {
        juce::Image image(juce::Image::ARGB, 10, 20, true);
        juce::FileOutputStream out(images.folder.getChildFile("cursor.png"));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    ASSERT_TRUE(images.folder.getChildFile("cursor.png").existsAsFile());
    BoundEditors editors(R"(<ribbon title="R" x="0" y="0" w="201" h="20" param="Resonance" image="cursor.png"/>)");
    ASSERT_EQ(editors.controller->setParamNormalized(kResonance, 0.5), Steinberg::kResultOk);
    editors.controller->handler.calls.clear();
    auto& ribbon = editors.As<Dz::Ribbon>("R");
    ribbon.mouseDown(EditorMouse(ribbon, {50, 10}, {50, 10}));
    ribbon.mouseDrag(EditorMouse(ribbon, {150, 10}, {50, 10}));
    // Read before the button goes up, because the release returns the value to the centre. The 201
    // pixels hold positions 0 to 200, so 150 / 200 = 0.75.
    EXPECT_NEAR(editors.Host(kResonance), 0.75, 1e-6);
    ribbon.mouseUp(EditorMouse(ribbon, {150, 10}, {50, 10}));
    // The return to the centre belongs to the same gesture: there is no second begin.
    EXPECT_EQ(GestureOf(editors.controller->handler.calls, kResonance), "begin perform perform end");
    EXPECT_DOUBLE_EQ(editors.Host(kResonance), 0.5);
}

TEST(CurveEditorsBinding, HistogramBarsFollowTheHostAndADrawnBarIsOneGesture)
{
    // Four bars of 10 pixels on "Attack" to "Level".
    BoundEditors editors(R"(<histogram title="H" x="0" y="0" w="40" h="100" bars-count="4">)"
                         R"(<multiple_params param="Attack"/><multiple_params param="Delay"/>)"
                         R"(<multiple_params param="Cutoff"/><multiple_params param="Level"/></histogram>)");
    auto& histogram = editors.As<Dz::Histogram>("H");
    ASSERT_EQ(editors.controller->setParamNormalized(kCutoff, 0.25), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(histogram.GetBarValues()[2], 0.25f);

    editors.controller->handler.calls.clear();
    // Pixel 15 falls in the second bar, 10 to 19, which is Delay. The drag ends at height 20 of
    // 100, so the value is 1 - 0.2 = 0.8.
    histogram.mouseDown(EditorMouse(histogram, {15, 40}, {15, 40}));
    histogram.mouseDrag(EditorMouse(histogram, {15, 20}, {15, 40}));
    histogram.mouseUp(EditorMouse(histogram, {15, 20}, {15, 40}));
    EXPECT_NEAR(editors.Host(kDelay), 0.8, 1e-6);
    EXPECT_EQ(GestureOf(editors.controller->handler.calls, kDelay), "begin perform perform end");

    // Sawtooth harmonics fall as 1/n: the first bar gets 1 and the fourth 1/4 = 0.25.
    histogram.SawtoothHarmonics();
    EXPECT_DOUBLE_EQ(editors.Host(kAttack), 1.0);
    EXPECT_NEAR(editors.Host(kLevel), 0.25, 1e-6);
    EXPECT_FLOAT_EQ(histogram.GetBarValues()[3], 0.25f) << "the written values come back to the bars";
}

} // namespace
