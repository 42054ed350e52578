// The status line of an editor built by the plug-in's builder over a real
// controller: hovering a bound control shows its parameter's name and the
// value text the controller formats, with its unit.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ProductEditorFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"

#include "duvezezorizido/src/widgets/popups/TooltipManager.h"
#include "duvezezorizido/src/widgets/text/AutoScrollLabel.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;
using namespace GuiBindingTesting;

// A mouse event at (x, y) of a press made at (downX, downY).
juce::MouseEvent EventAt(juce::Component& widget, float x, float y, float downX, float downY)
{
    // The last argument marks the event as a drag as soon as its position differs from the press:
    // (20, 0) after a press at (20, 30) is a drag, (20, 30) is a plain press. The five zeros are
    // pressure, orientation, rotation and the two tilts.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), {downX, downY},
                            juce::Time::getCurrentTime(), 1, x != downX || y != downY);
}

// The shared components, then the components, then the message manager
// placed and the pass after the whole build, as a document build runs them.
struct Editor
{
    // The builder receives the address of root, which is declared before it and so is constructed
    // earlier and destroyed later.
    explicit Editor(Vellmar::WrapperLib::BaseController& controller)
        : builder(Vellmar::WrapperLib::MakeZevevUIBuilder(controller, 0, &root))
    {
        root.setBounds(0, 0, 400, 300);
        const auto shared = xml_tools::CreateDocumentFromString(
            R"(<sharedcomponents><messagemanager show-description="2"/></sharedcomponents>)", false);
        const auto components = xml_tools::CreateDocumentFromString(
            R"(<components><autoscroll-label title="Toolbar_bottom_Description" x="0" y="280" w="400" h="20"/>)"
            R"(<softknob title="ModeKnob" param="Mode" x="10" y="10" w="40" h="40"/>)"
            R"(<softknob title="CutoffKnob" param="Cutoff" x="60" y="10" w="40" h="40"/></components>)",
            false);
        builder->BuildSharedComponentsNode(shared->root);
        builder->BuildChildComponents(components->root, root, 0);
        builder->PlaceMessageManager();
        // This waits until every widget is built and the message manager is placed; names
        // registered without a widget are skipped.
        for (const auto& [name, widget] : builder->shared.components)
            if (widget)
                widget->InitAfterAllGUILoaded();
    }
    // at() throws for an unknown name, so a mistyped title fails the test instead of adding an
    // empty entry.
    Dz::SmartComponent& Widget(const std::string& name) { return *builder->shared.components.at(name); }
    std::string Status()
    {
        return dynamic_cast<Dz::AutoScrollLabel&>(Widget("Toolbar_bottom_Description")).GetText();
    }
    std::string Hover(const std::string& name)
    {
        // The text has to be read between enter and exit, because leaving the widget empties the
        // status line.
        Widget(name).mouseEnter(EditorTesting::EventOn(Widget(name)));
        const std::string shown = Status();
        Widget(name).mouseExit(EditorTesting::EventOn(Widget(name)));
        return shown;
    }

    Dz::SmartComponent root{"Root"};
    std::unique_ptr<Vellmar::WrapperLib::ZevevUIBuilder> builder;
};

TEST(EditorTooltips, HoveringAKnobShowsItsParameterNameAndValueText)
{
    GuiControllerPtr controller = MakeGuiController();
    // Set before the editor exists, so the hover text must come from the controller's current
    // value and not from a change notice.
    ASSERT_EQ(controller->setParamNormalized(kMode, 0.5), Steinberg::kResultOk);
    Editor editor(*controller);
    EXPECT_EQ(editor.Hover("ModeKnob"), "Mode: Tri");
    EXPECT_EQ(editor.Status(), "");
    // The test never sets Cutoff, so this is the text of its initial value.
    EXPECT_EQ(editor.Hover("CutoffKnob"), "Cutoff: 0.0 Hz");
}

TEST(EditorTooltips, DraggingAKnobUpdatesTheStatusLine)
{
    GuiControllerPtr controller = MakeGuiController();
    Editor editor(*controller);
    Dz::SmartComponent& knob = editor.Widget("CutoffKnob");
    knob.mouseEnter(EditorTesting::EventOn(knob));
    ASSERT_EQ(editor.Status(), "Cutoff: 0.0 Hz");
    knob.mouseDown(EventAt(knob, 20, 30, 20, 30));
    // The pointer moves 30 pixels up from the press, which raises the value.
    knob.mouseDrag(EventAt(knob, 20, 0, 20, 30));
    ASSERT_GT(controller->getParamNormalized(kCutoff), 0.0);
    // Runs the tooltip manager's tick directly, since the test has no message loop turning that
    // would fire the timer.
    editor.builder->paramTooltipManager->timerCallback();
    const std::string dragged = editor.Status();
    // The dragged value itself is left open: the text has to differ from the first one and keep
    // the parameter name in front and the unit behind.
    EXPECT_NE(dragged, "Cutoff: 0.0 Hz");
    EXPECT_EQ(dragged.rfind("Cutoff: ", 0), 0u) << dragged;
    EXPECT_EQ(dragged.substr(dragged.size() - 3), " Hz") << dragged;
}

} // namespace
