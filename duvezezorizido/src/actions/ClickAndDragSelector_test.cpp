/*
 * Runs whole sweeps against a real widget tree with fake parameters and checks button states,
 * parameter values and the presses and releases each widget receives. A build fixture makes the
 * panel and creates the action through the builder's factory; its helpers then send hand-made
 * mouse events to the pressed widget, just as a real drag would arrive. A recording listener
 * counts what reaches the sliders, synthetic events included. The later tests destroy widgets
 * before or during a sweep and check the texts of refused declarations.
 */
#include "duvezezorizido/src/actions/ClickAndDragSelector.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include <gtest/gtest.h>

#include <map>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Journals the presses and releases its widgets get.
struct ClickAndDragSelectorRecorder : ISmartComponentListener
{
    void onSmartComponentMouseDown(SmartComponent* widget, const juce::MouseEvent&) override
    {
        ++downs[widget->GetComponentName()];
    }
    void onSmartComponentMouseUp(SmartComponent* widget, const juce::MouseEvent&) override
    {
        ++ups[widget->GetComponentName()];
    }
    // A name that got no event has no entry, so comparing the whole map also proves that no other
    // recorded widget was pressed or released.
    std::map<std::string, int> downs;
    std::map<std::string, int> ups;
};

// In "Panel": the buttons "B0".."B4" in a row at y 0 (B0..B2 declared
// children), the vertical bar sliders "K0".."K2" at y 100 over the
// parameters 5..7 (all children), the slider "K3" (no child) at x 250 and,
// outside the panel, "Far".
struct ClickAndDragSelectorBuild
{
    ClickAndDragSelectorBuild()
        : tree(R"(<component title="Panel" x="0" y="0" w="300" h="200"><components>)"
               R"(<button title="B0" alpha-hit-test="0" istrigonmousedown="1" x="0" y="0" w="30" h="30"/>)"
               R"(<button title="B1" alpha-hit-test="0" istrigonmousedown="1" x="40" y="0" w="30" h="30"/>)"
               R"(<button title="B2" alpha-hit-test="0" istrigonmousedown="1" x="80" y="0" w="30" h="30"/>)"
               R"(<button title="B3" alpha-hit-test="0" istrigonmousedown="1" x="120" y="0" w="30" h="30"/>)"
               R"(<button title="B4" alpha-hit-test="0" x="160" y="0" w="30" h="30"/>)"
               R"(<knob title="K0" istrigonmousedown="1" param="5" style="kVerticalBar" unbounded-drag="0" x="0" y="100" w="30" h="50"/>)"
               R"(<knob title="K1" istrigonmousedown="1" param="6" style="kVerticalBar" unbounded-drag="0" x="40" y="100" w="30" h="50"/>)"
               R"(<knob title="K2" istrigonmousedown="1" param="7" style="kVerticalBar" unbounded-drag="0" x="80" y="100" w="30" h="50"/>)"
               R"(<knob title="K3" param="8" style="kVerticalBar" unbounded-drag="0" x="250" y="100" w="30" h="50"/>)"
               R"(</components></component><button title="Far" istrigonmousedown="1"/>)")
    {
        // Has to be in place before the build, as the knobs bind to their parameters while the
        // tree is made.
        tree.builder.shared.parameterControllerGenerator = &generator;
        built = tree.Build();
    }
    // Gives back the exception's text, or an empty string when the action was made. The document
    // is a member, so the parsed element outlives the call.
    std::string Create(const std::string& element)
    {
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "click_and_drag_selector", "Sweep");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        // Reached only when nothing was thrown; after a refusal the pointer is still null.
        selector = dynamic_cast<ClickAndDragSelector*>(action.get());
        return {};
    }
    std::string CreateDefault()
    {
        // B3, B4 and K3 are left out on purpose: they lie in the panel without being children,
        // which lets the tests show that a sweep also reaches such controls.
        return Create(R"(<click_and_drag_selector title="Sweep" parent-name="Panel">)"
                      R"(<children component="B0"/><children component="B1"/><children component="B2"/>)"
                      R"(<children component="K0"/><children component="K1"/><children component="K2"/>)"
                      R"(</click_and_drag_selector>)");
    }
    // An event on the source at the centre of the widget, pressed at the source's centre.
    juce::MouseEvent Over(SmartComponent& source, const std::string& widget, int modifiers = 0)
    {
        // Positions are local to the source, even when the pointer is far outside it. From K0, at
        // (0, 100) in the panel, the centre of B1 at (55, 15) becomes (55, -85), while the press
        // stays at K0's own centre, (15, 25).
        const juce::Point<float> centre = source.getLocalBounds().getCentre().toFloat();
        const juce::Point<float> at =
            source.getLocalPoint(&tree.Widget(widget), tree.Widget(widget).getLocalBounds().getCentre()).toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | modifiers), 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &source, &source, now, centre, now, 1, false);
    }
    Button& ButtonNamed(const std::string& name) { return tree.As<Button>(name); }
    // Presses the source, drags over the widgets, releases.
    void Sweep(const std::string& source, const std::vector<std::string>& path, int modifiers = 0)
    {
        // All events go to the pressed widget, since a drag stays with the component it began on.
        // The modifiers apply to the drags and the release but not to the press; with an empty
        // path the release falls on the source itself.
        SmartComponent& pressed = tree.Widget(source);
        pressed.mouseDown(Over(pressed, source));
        for (const std::string& widget : path)
            pressed.mouseDrag(Over(pressed, widget, modifiers));
        pressed.mouseUp(Over(pressed, path.empty() ? source : path.back(), modifiers));
    }

    // The order of the members matters at destruction, which runs backwards: the action goes
    // first, while the widgets it listens to still exist, and the generator goes after the tree
    // that uses it.
    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::string built;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    ClickAndDragSelector* selector = nullptr;
};

} // namespace

TEST(ClickAndDragSelector, ButtonsMetTakeTheStateOfTheControlPressed)
{
    struct Row
    {
        std::vector<bool> before; // B0..B4
        const char* pressed;
        float sliderValue; // K0's parameter, when pressed
        std::vector<std::string> path;
        std::vector<bool> after;
    };
    // The state painted is the one the pressed button has after its click: in the first row B0
    // goes from off to on, so the others are switched on. In the last row K0 stands at 0. Over B0
    // the probe at (15, 125) meets K0 itself, and over B3 it meets no slider, so no other slider
    // changes the drag value and both buttons go off.
    const Row rows[] = {
        // B0 turns on; B3 is no child but lies in the parent.
        {{false, false, false, false, false}, "B0", 0.0f, {"B1", "B2", "B3"}, {true, true, true, true, false}},
        {{true, true, true, true, true}, "B0", 0.0f, {"B1", "B2", "B3", "B4"}, {false, false, false, false, false}},
        {{false, false, true, false, false}, "B0", 0.0f, {"B2", "B1"}, {true, true, true, false, false}},
        // From a slider: above 0 switches on, 0 switches off.
        // (Over B1 the probe below it meets K1, which jumps to the pointer's
        // height, the top: its value, 1, is the drag value for what follows.)
        {{false, false, false, false, false}, "K0", 0.6f, {"B4", "B1"}, {false, true, false, false, true}},
        {{false, false, false, false, false}, "K0", 0.6f, {"B1", "B4"}, {false, true, false, false, true}},
        {{true, true, true, true, true}, "K0", 0.0f, {"B0", "B3"}, {false, true, true, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pressed + std::to_string(row.path.size()));
        // A new tree for each row, so that no button state or parameter value carries over.
        ClickAndDragSelectorBuild build;
        ASSERT_EQ(build.built, "");
        ASSERT_EQ(build.CreateDefault(), "");
        for (size_t i = 0; i < row.before.size(); ++i)
            build.ButtonNamed("B" + std::to_string(i)).SetState(row.before[i]);
        // Harmless in the rows that press a button, since a button as source drives no sliders.
        build.generator.model.Set(5, row.sliderValue);
        build.Sweep(row.pressed, row.path);
        std::vector<bool> after;
        for (size_t i = 0; i < row.before.size(); ++i)
            after.push_back(build.ButtonNamed("B" + std::to_string(i)).GetState());
        EXPECT_EQ(after, row.after);
    }
}

TEST(ClickAndDragSelector, EachSliderDrivenByTheSweepGetsOneRelease)
{
    ClickAndDragSelectorBuild build;
    ASSERT_EQ(build.CreateDefault(), "");
    ClickAndDragSelectorRecorder recorder;
    for (const char* name : {"K0", "K1", "K2"})
        SmartComponent::AddListener(&build.tree.Widget(name), &recorder);
    // K1 is met twice and pressed twice, but it is listed once for the release. K0's single press
    // is the real one, because the sweep never returns to it.
    build.Sweep("K0", {"K1", "K2", "K1"});
    EXPECT_EQ(recorder.downs, (std::map<std::string, int>{{"K0", 1}, {"K1", 2}, {"K2", 1}}));
    // K0's release is its own.
    EXPECT_EQ(recorder.ups, (std::map<std::string, int>{{"K0", 1}, {"K1", 1}, {"K2", 1}}));
    EXPECT_FALSE(build.selector->HasLeftSource());
    EXPECT_EQ(build.selector->GetDragValue(), -1.0f);

    // Back onto the pressed slider after leaving it presses it too; with
    // shift the sweep keeps to the slider last driven.
    recorder.downs.clear();
    recorder.ups.clear();
    SmartComponent& k0 = build.tree.Widget("K0");
    // Step by step: the real press on K0, a press on K1, one on K0 on the way back, one on K1, and
    // with shift another on K1 although the pointer is over K2. That makes two for K0, three for
    // K1 and no entry for K2.
    k0.mouseDown(build.Over(k0, "K0"));
    k0.mouseDrag(build.Over(k0, "K1"));
    k0.mouseDrag(build.Over(k0, "K0"));
    k0.mouseDrag(build.Over(k0, "K1"));
    k0.mouseDrag(build.Over(k0, "K2", juce::ModifierKeys::shiftModifier));
    k0.mouseUp(build.Over(k0, "K2"));
    EXPECT_EQ(recorder.downs, (std::map<std::string, int>{{"K0", 2}, {"K1", 3}}));
    EXPECT_EQ(recorder.ups, (std::map<std::string, int>{{"K0", 1}, {"K1", 1}}));
    // The recorder is declared after the build and so is destroyed before the widgets; it is taken
    // off them first.
    for (const char* name : {"K0", "K1", "K2"})
        SmartComponent::RemoveListener(&build.tree.Widget(name), &recorder);
}

TEST(ClickAndDragSelector, SlidersMetJumpToThePointerWhileThePressedOneIgnoresItsOwnDrag)
{
    ClickAndDragSelectorBuild build;
    ASSERT_EQ(build.CreateDefault(), "");
    auto& k0 = build.tree.As<Slider>("K0");
    EXPECT_FALSE(k0.unboundedDrag);
    // Starting values away from 0.5, so that a jump to the middle of a bar shows up as a change.
    build.generator.model.Set(5, 0.6f);
    build.generator.model.Set(6, 0.2f);
    build.generator.model.Set(7, 0.9f);

    k0.mouseDown(build.Over(k0, "K0"));
    EXPECT_FALSE(k0.dragIgnore);
    EXPECT_TRUE(k0.jumpOnlyOutsideHandle);
    // The pointer is at K1's centre, so K1 has to leave 0.2 for 0.5.
    k0.mouseDrag(build.Over(k0, "K1"));
    EXPECT_TRUE(k0.dragIgnore);
    // Half way up each bar.
    EXPECT_FLOAT_EQ(build.generator.model.Value(6), 0.5f);
    // Down K1: K1 follows the pointer, the pressed slider's own drag is ignored.
    const juce::MouseEvent overK1 = build.Over(k0, "K1");
    // The bar is 50 pixels high, so 20 pixels down takes off 20 / 50 = 0.4 and leaves 0.1. The
    // point is still inside K1, which is therefore hit directly and without a probe.
    k0.mouseDrag(overK1.withNewPosition(overK1.position + juce::Point<float>(0.0f, 20.0f)));
    EXPECT_NEAR(build.generator.model.Value(6), 0.1f, 1e-5f);
    // K0 was pressed at half height and has since seen two drags, yet keeps 0.6: neither the press
    // nor the drags moved it.
    EXPECT_FLOAT_EQ(build.generator.model.Value(5), 0.6f);
    k0.mouseDrag(build.Over(k0, "K2"));
    EXPECT_FLOAT_EQ(build.generator.model.Value(7), 0.5f);
    EXPECT_FLOAT_EQ(build.generator.model.Value(5), 0.6f);
    k0.mouseUp(build.Over(k0, "K2"));
}

TEST(ClickAndDragSelector, AfterADeletionSweepsDoNothing)
{
    ClickAndDragSelectorBuild build;
    ASSERT_EQ(build.CreateDefault(), "");
    // The name is taken out of the shared map first, so that the map does not keep a pointer to
    // the button destroyed on the next line.
    build.tree.builder.shared.components.erase("B2");
    build.tree.Widget("Panel").RemoveSmartChildByName("B2", false).reset();
    // The panel itself still exists; the selector has let go of it because one child went.
    EXPECT_EQ(build.selector->GetParent(), nullptr);
    EXPECT_TRUE(build.selector->GetChildren().empty());
    // B0 still reacts to its own press, but the drag over B1 ends at the selector's parent check.
    build.Sweep("B0", {"B1"});
    EXPECT_FALSE(build.ButtonNamed("B1").GetState());
}

// Replaces keeping plain pointers to the sliders a sweep meets, which are no
// children and send the selector no notice when they go.
TEST(ClickAndDragSelector, ASliderMetByTheSweepThatGoesGetsNoRelease)
{
    // K3 is no child, so its destruction does not reach the selector's deletion handler and the
    // sweep stays active. Only the watched pointers keep the selector from touching it.
    ClickAndDragSelectorBuild build;
    ASSERT_EQ(build.CreateDefault(), "");
    ClickAndDragSelectorRecorder recorder;
    for (const char* name : {"K0", "K1", "K3"})
        SmartComponent::AddListener(&build.tree.Widget(name), &recorder);
    SmartComponent& k0 = build.tree.Widget("K0");
    k0.mouseDown(build.Over(k0, "K0"));
    // K3 is hit directly at its centre, which makes it both the slider last met and the first one
    // owed a release.
    k0.mouseDrag(build.Over(k0, "K3"));
    EXPECT_EQ(recorder.downs["K3"], 1);
    build.tree.builder.shared.components.erase("K3");
    // Destroys K3 in the middle of the sweep, between its synthetic press and the release.
    build.tree.Widget("Panel").RemoveSmartChildByName("K3", false).reset();
    // With shift the sweep keeps to the slider last driven: it is gone.
    k0.mouseDrag(build.Over(k0, "K0", juce::ModifierKeys::shiftModifier));
    // The sweep goes on normally after the loss: K1 is pressed and becomes the only slider still
    // to be released.
    k0.mouseDrag(build.Over(k0, "K1"));
    k0.mouseUp(build.Over(k0, "K1"));
    // The missing entry for K3 is the point here; K0 has its own release and K1 the synthetic one.
    EXPECT_EQ(recorder.ups, (std::map<std::string, int>{{"K0", 1}, {"K1", 1}}));
    // K3 no longer exists, so it is not among the widgets to unhook.
    for (const char* name : {"K0", "K1"})
        SmartComponent::RemoveListener(&build.tree.Widget(name), &recorder);
}

TEST(ClickAndDragSelector, RefusesABadDeclarationWithItsText)
{
    struct Row
    {
        const char* element;
        const char* error;
    };
    // The rows follow the order in which creation checks things: parent attribute, parent, child
    // attribute, child inside the parent, click on mouse-down. Far does exist in the tree, but
    // outside Panel, and B4 is the panel button declared without istrigonmousedown.
    const Row rows[] = {
        {R"(<click_and_drag_selector title="Sweep"/>)", "Attribute (parent-name) required not defined"},
        {R"(<click_and_drag_selector title="Sweep" parent-name="Nobody"/>)",
         "Parentcomponent Nobody not found for ClickAndDragSelector Sweep"},
        {R"(<click_and_drag_selector title="Sweep" parent-name="Panel"><children/></click_and_drag_selector>)",
         "Attribute (component) required not defined"},
        {R"(<click_and_drag_selector title="Sweep" parent-name="Panel"><children component="Far"/>)"
         R"(</click_and_drag_selector>)",
         "Child component Far not found for ClickAndDragSelector Sweep"},
        {R"(<click_and_drag_selector title="Sweep" parent-name="Panel"><children component="B4"/>)"
         R"(</click_and_drag_selector>)",
         "Button B4 should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        ClickAndDragSelectorBuild build;
        EXPECT_EQ(build.Create(row.element), row.error);
        // A refused declaration leaves no selector behind, not even when its parent had been found
        // and the object already made.
        EXPECT_EQ(build.selector, nullptr);
    }
}

} // namespace Vellmar::DuveZezorizIdo
