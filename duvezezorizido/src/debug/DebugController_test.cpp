// The debug tool window over a built editor: opening and closing through the
// builder, Alt+click selection, the component mover, the parameter editor,
// the log level editor and the rebuild and repaint buttons.
#include "duvezezorizido/src/debug/DebugController.h"

#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/debug/LogLevelEditor.h"
#include "duvezezorizido/src/debug/SmartComponentMover.h"
#include "duvezezorizido/src/debug/SmartComponentParamEditor.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo::Debug {
namespace {

// A click (or, with drag, a drag of (dx, dy) from (5, 5)) on the widget with
// the modifier keys.
juce::MouseEvent DebugClick(juce::Component& widget, juce::ModifierKeys::Flags mods, float dx = 0.0f, float dy = 0.0f)
{
    // The press stays at (5, 5) and the current position is moved by (dx, dy), so the offset from
    // the drag start is exactly the one asked for. A nonzero offset also marks the event as a drag
    // in the last argument.
    const juce::Point<float> down(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), down + juce::Point<float>(dx, dy),
                            juce::ModifierKeys(mods | juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, dx != 0.0f || dy != 0.0f);
}

// A base view over the tree's builder whose rebuild is counted.
class CountingBaseView : public BaseView
{
public:
    CountingBaseView(UIBuilder* builder, ViewComp* view) : BaseView(builder, view, true) {}
    // Reports success without rebuilding anything, so that a test sees just the steps around the
    // rebuild.
    bool RebuildGUI() override
    {
        ++rebuilds;
        // Noted at the moment of the call, because the window is open again by the time the test
        // can look.
        openDuringRebuild = builder->GetDebugToolWindow() != nullptr;
        return true;
    }
    int rebuilds = 0;
    bool openDuringRebuild = false;
};

// A parameter "Cutoff" shown as "Filter Cutoff" at 0.25.
class DebugParamController : public DeclarativeUI::IParameterController
{
public:
    // The parameter editor shows this value with four decimals, as "0.2500".
    float GetValue() const override { return 0.25f; }
    const std::vector<std::string>& GetTextArray() const override { return texts; }
    bool SetValue(float, bool) override { return true; }
    // Returned by reference, so the name has to be a member and not a temporary.
    const std::string& GetName() const override { return name; }
    std::string GetDisplayName() const override { return "Filter Cutoff"; }

private:
    std::vector<std::string> texts;
    std::string name = "Cutoff";
};

// Gives out the same kind of controller whatever parameter index, widget or view it is asked for.
class DebugParamGenerator : public DeclarativeUI::IParameterControllerGenerator
{
public:
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t, SmartComponent*,
                                                                                   IViewControlled*) override
    {
        return std::make_unique<DebugParamController>();
    }
};

// A widget bound to a parameter. SmartComponent is the first base, so it is already constructed
// when IViewControlled receives this. The index 7 has no effect on the result, as
// DebugParamGenerator ignores it.
struct DebugBoundWidget : SmartComponent, IViewControlled
{
    DebugBoundWidget(DeclarativeUI::IParameterControllerGenerator* generator)
        : SmartComponent("Bound"), IViewControlled(generator, 7, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
};

// The bounds expected in the tests follow from these numbers. Panel is 200 by 100 and Knob 40 by
// 20, so Knob fits inside for x from 0 to 160 and y from 0 to 80.
constexpr const char* kDebugTree = R"(<component title="Panel" x="0" y="0" w="200" h="100">)"
                                   R"(<component title="Knob" x="20" y="30" w="40" h="20"/>)"
                                   R"(<button title="Switch" x="100" y="10" w="30" h="30"/>)"
                                   R"(</component>)";

// Builds the tree first and then opens the debug window over it, without the widget editor. Tests
// drive the controller and its editors by calling their callbacks directly.
struct DebugWindowTest : testing::Test
{
    DebugWindowTest()
    {
        EXPECT_EQ(tree.Build(), "");
        tree.builder.OpenDebugToolWindow(false);
        // The cast gives null if no debug window was opened; the first test checks for that.
        window = dynamic_cast<DebugWindow*>(tree.builder.GetDebugToolWindow());
    }
    // Runs also after tests that closed the window themselves, so a second close must do nothing.
    ~DebugWindowTest() override { tree.builder.CloseDebugToolWindow(); }
    DebugController& Controller() { return window->GetController(); }
    SmartComponentMover& Mover() { return Controller().GetComponentMover(); }
    std::string RowText(DebugComponentEditor& editor, const std::string& label)
    {
        // The label must name an existing row, because the result of the search is used without a
        // check.
        return editor.FindAttributeEditor(label)->GetValue();
    }
    void AltClick(SmartComponent& widget)
    {
        // Hands the click straight to the controller; the widget's own mouse handling does not
        // run, so a toggle clicked this way keeps its state.
        Controller().onSmartComponentClicked(&widget, DebugClick(widget, juce::ModifierKeys::altModifier));
    }

    widgettest::Tree tree{kDebugTree};
    // Not updated when the window closes or is reopened. After either, a test has to ask the
    // builder and must not use this pointer, Controller() or Mover().
    DebugWindow* window = nullptr;
};

TEST_F(DebugWindowTest, TheBuilderOpensOneWindowListeningToEveryWidgetAndItsCloseButtonEndsIt)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Debug Tool Window");
    // The size 500 by 680 is the basis of the positions checked in the layout test.
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_EQ(window->getContentComponent(), &Controller());
    EXPECT_EQ(Controller().GetListenerName(), "Debug Tool Listener");
    for (const char* name : {"Panel", "Knob", "Switch"})
        EXPECT_EQ(tree.Widget(name).GetListeners().count(&Controller()), 1u) << name;

    // A second request changes nothing.
    tree.builder.OpenDebugToolWindow(false);
    EXPECT_EQ(tree.builder.GetDebugToolWindow(), window);

    // The callback set by the builder deletes the window here, so what follows goes through the
    // builder and the tree.
    window->closeButtonPressed();
    EXPECT_EQ(tree.builder.GetDebugToolWindow(), nullptr);
    EXPECT_EQ(tree.builder.GetComponentListener(), nullptr);
    for (const char* name : {"Panel", "Knob", "Switch"})
        EXPECT_TRUE(tree.Widget(name).GetListeners().empty()) << name;
}

// While the window listens, the builder's mark is on every widget: an Alt
// click is the tool's and leaves a toggle as it is.
TEST_F(DebugWindowTest, WhileTheWindowListensAnAltClickLeavesAToggleAsItIs)
{
    Button& toggle = tree.As<Button>("Switch");
    // Sends the release to the button itself, unlike AltClick, and tells whether its state
    // changed. Comparing with the state before makes the checks independent of the side the toggle
    // is on.
    const auto release = [&toggle](juce::ModifierKeys::Flags mods) {
        const bool before = toggle.GetState();
        toggle.mouseUp(DebugClick(toggle, mods));
        return toggle.GetState() != before;
    };
    // Index 0 is the builder's mark for the listening window; index 1 is the one that the
    // controller sets on the selected widget.
    for (const char* name : {"Panel", "Knob", "Switch"})
        EXPECT_TRUE(tree.Widget(name).clickModifierFlags[0]) << name;
    EXPECT_FALSE(release(juce::ModifierKeys::altModifier));
    EXPECT_TRUE(release(juce::ModifierKeys::noModifiers));

    tree.builder.CloseDebugToolWindow();
    for (const char* name : {"Panel", "Knob", "Switch"})
        EXPECT_FALSE(tree.Widget(name).clickModifierFlags[0]) << name;
    // The same Alt+click that was ignored above switches the toggle once the window is closed.
    EXPECT_TRUE(release(juce::ModifierKeys::altModifier));
}

// A tool listener that is a widget too, as the tutorial editor's controller.
struct ToolListenerWidget : ISmartComponentListener, SmartComponent
{
    // Counts its initialisations, so that a repeated registration can be told from a new one.
    ToolListenerWidget() : SmartComponent("Tool") {}
    void InitAfterAllGUILoaded() override { ++inits; }
    int inits = 0;
};

TEST_F(DebugWindowTest, TheTutorialEditorsListenerIsRegisteredBesideTheDebugWindowsAndInitialised)
{
    ToolListenerWidget first;
    ToolListenerWidget second;
    const auto listens = [this](const ISmartComponentListener& listener) {
        // The set is searched by address, so the const_cast changes nothing in the listener.
        return tree.Widget("Knob").GetListeners().count(const_cast<ISmartComponentListener*>(&listener)) == 1;
    };
    tree.builder.SetTutorialEditorListener(&first);
    // Setting the same listener again must not initialise it a second time, hence the count of 1
    // below.
    tree.builder.SetTutorialEditorListener(&first);
    EXPECT_EQ(first.inits, 1);
    EXPECT_TRUE(listens(first));
    // A new listener replaces the previous one: the first is taken off the widgets before the
    // check, and the second is initialised in its turn.
    tree.builder.SetTutorialEditorListener(&second);
    EXPECT_FALSE(listens(first));
    EXPECT_TRUE(listens(second));
    EXPECT_EQ(second.inits, 1);
    // The builder has to let go of the listener before it leaves scope, since the tree lives on
    // until the fixture ends.
    tree.builder.SetTutorialEditorListener(nullptr);
    EXPECT_FALSE(listens(second));
    EXPECT_EQ(tree.builder.GetTutorialEditorListener(), nullptr);
    // The debug window's own listener is unaffected by the changes to the tutorial editor's.
    EXPECT_TRUE(listens(Controller()));
}

TEST_F(DebugWindowTest, TheContentIsLaidOutAtTheStatedPlaces)
{
    // The three parts are stacked without gaps: 250, then 180 and 180 high, ending at 610, which
    // leaves 20 above the buttons at 630.
    EXPECT_EQ(Mover().getBounds(), juce::Rectangle<int>(0, 0, 500, 250));
    EXPECT_EQ(Controller().GetParamEditor().getBounds(), juce::Rectangle<int>(0, 250, 500, 180));
    EXPECT_EQ(Controller().GetLogLevelEditor().getBounds(), juce::Rectangle<int>(0, 430, 500, 180));
    EXPECT_EQ(Controller().GetRebuildButton().getBounds(), juce::Rectangle<int>(30, 630, 140, 35));
    EXPECT_EQ(Controller().GetRepaintButton().getBounds(), juce::Rectangle<int>(180, 630, 140, 35));
    EXPECT_EQ(Controller().GetWidgetEditorButton().getBounds(), juce::Rectangle<int>(330, 630, 140, 35));
    EXPECT_EQ(Controller().GetRebuildButton().GetText(), "Rebuild");
    EXPECT_EQ(Controller().GetRepaintButton().GetText(), "Show Repaint Zones");
    EXPECT_TRUE(Controller().GetRepaintButton().IsToggle());
    // Five rows of 40 starting at y 50 end at 250, the full height of the mover.
    const char* rows[] = {"title", "x", "y", "w", "h"};
    int y = 50;
    for (const char* label : rows) {
        EXPECT_EQ(Mover().FindAttributeEditor(label)->getBounds(), juce::Rectangle<int>(50, y, 350, 40)) << label;
        y += 40;
    }
}

TEST_F(DebugWindowTest, AltClickSelectsMovesTheSelectionAndOnTheSelectionDeselects)
{
    SmartComponent& knob = tree.Widget("Knob");
    SmartComponent& toggle = tree.Widget("Switch");
    // Without Alt, a click on a widget is none of the tool's business and selects nothing.
    Controller().onSmartComponentClicked(&knob, DebugClick(knob, juce::ModifierKeys::noModifiers));
    EXPECT_EQ(Controller().GetSelectedComponent(), nullptr);

    AltClick(knob);
    EXPECT_EQ(Controller().GetSelectedComponent(), &knob);
    EXPECT_TRUE(knob.highlighted);
    EXPECT_TRUE(knob.clickModifierFlags[1]);
    EXPECT_EQ(RowText(Mover(), "title"), "Knob");
    EXPECT_EQ(Mover().GetComponent(), &knob);

    // Moving the selection takes one click and no timer: the old widget loses its highlight, its
    // flag and the mover's listener before the new one is shown.
    AltClick(toggle);
    EXPECT_EQ(Controller().GetSelectedComponent(), &toggle);
    EXPECT_FALSE(knob.highlighted);
    EXPECT_FALSE(knob.clickModifierFlags[1]);
    EXPECT_TRUE(knob.GetListeners().count(&Mover()) == 0);
    EXPECT_EQ(RowText(Mover(), "title"), "Switch");

    // On the selection: deselected once the timer fires.
    AltClick(toggle);
    EXPECT_EQ(Controller().GetSelectedComponent(), &toggle);
    EXPECT_TRUE(Controller().isTimerRunning());
    // Called by hand, so that the test neither waits 20 ms nor needs a running message loop.
    Controller().timerCallback();
    EXPECT_FALSE(Controller().isTimerRunning());
    EXPECT_EQ(Controller().GetSelectedComponent(), nullptr);
    EXPECT_FALSE(toggle.highlighted);
    EXPECT_EQ(RowText(Mover(), "title"), "");
}

TEST_F(DebugWindowTest, DeletingTheSelectedWidgetLeavesNoSelectionBehind)
{
    AltClick(tree.Widget("Knob"));
    // The returned pointer takes ownership, so the widget leaves the tree here but lives on until
    // reset().
    std::unique_ptr<SmartComponent> removed = tree.Widget("Panel").RemoveSmartChildByName("Knob", false);
    ASSERT_NE(removed, nullptr);
    // The builder's table loses the name first, so that it keeps no entry for a widget that no
    // longer exists.
    tree.builder.shared.components.erase("Knob");
    // The destruction reaches the controller, the mover and the parameter editor as separate
    // listeners; each of them has to drop its own pointer.
    removed.reset();
    EXPECT_EQ(Controller().GetSelectedComponent(), nullptr);
    EXPECT_EQ(Mover().GetComponent(), nullptr);
    EXPECT_EQ(Controller().GetParamEditor().GetComponent(), nullptr);
    EXPECT_EQ(RowText(Mover(), "title"), "");
    // Closing the window afterwards touches no dead widget.
    tree.builder.CloseDebugToolWindow();
    EXPECT_EQ(tree.builder.GetDebugToolWindow(), nullptr);
}

TEST_F(DebugWindowTest, TheMoverShowsTheBoundsAndTakesTypedExpressions)
{
    SmartComponent& knob = tree.Widget("Knob");
    AltClick(knob);
    EXPECT_EQ(RowText(Mover(), "x"), "20");
    EXPECT_EQ(RowText(Mover(), "y"), "30");
    EXPECT_EQ(RowText(Mover(), "w"), "40");
    EXPECT_EQ(RowText(Mover(), "h"), "20");
    struct Row
    {
        const char* label;
        const char* text;
        juce::Rectangle<int> bounds;
    };
    // The rows build on each other, as the bounds are not reset in between. (300-40)/2 gives y
    // 130, which lies below the Panel's height of 100: typed values are not held inside the parent
    // as drags are. An empty width counts as 0.
    const Row rows[] = {
        {"x", "10*3", {30, 30, 40, 20}},
        {"y", "(300-40)/2", {30, 130, 40, 20}},
        {"w", "", {30, 130, 0, 20}},
        {"h", "12 apples", {30, 130, 0, 20}}, // not an expression: unchanged
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ComponentAttributeEditor& editor = *Mover().FindAttributeEditor(row.label);
        editor.SetValue(row.text);
        // The return key is what applies the row; it is delivered by hand after the text is set.
        Mover().textEditorReturnKeyPressed(editor.GetEditor());
        EXPECT_EQ(knob.getBounds(), row.bounds);
    }
}

TEST_F(DebugWindowTest, ShiftDragStaysInsideTheParentAndArrowsMoveByOnePixel)
{
    SmartComponent& knob = tree.Widget("Knob");
    AltClick(knob);
    struct Row
    {
        float dx, dy;
        juce::Point<int> expected;
    };
    // Starting from (20, 30): -100 would give x -80 and stops at 0, and 500 stops at 200 - 40 =
    // 160. The offset 10.4, 5.6 is rounded to 10, 6 and gives (30, 36). A y offset of 200 stops at
    // 100 - 20 = 80.
    const Row rows[] = {{-100.0f, 0.0f, {0, 30}}, {500.0f, 0.0f, {160, 30}}, {10.4f, 5.6f, {30, 36}},
                        {0.0f, 200.0f, {20, 80}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dx);
        // Put back before each drag, so that a row does not depend on the one before it.
        knob.setTopLeftPosition(20, 30);
        Mover().onSmartComponentMouseDown(&knob, DebugClick(knob, juce::ModifierKeys::shiftModifier));
        Mover().onSmartComponentMouseDrag(&knob, DebugClick(knob, juce::ModifierKeys::shiftModifier, row.dx, row.dy));
        EXPECT_EQ(knob.getPosition(), row.expected);
        EXPECT_EQ(RowText(Mover(), "x"), std::to_string(row.expected.x));
    }
    // Without Shift a drag does nothing.
    Mover().onSmartComponentMouseDrag(&knob, DebugClick(knob, juce::ModifierKeys::noModifiers, 30.0f, 0.0f));
    // Still where the last row of the table left it, which is also the start for the arrow keys
    // below.
    EXPECT_EQ(knob.getPosition(), juce::Point<int>(20, 80));

    EXPECT_TRUE(Mover().keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // An arrow key counts as handled even when the widget is at the edge and cannot move.
    EXPECT_TRUE(Mover().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(knob.getPosition(), juce::Point<int>(19, 80)); // already at the bottom
    EXPECT_EQ(RowText(Mover(), "x"), "20");                      // the rows wait for the next refresh
    // A key the mover has no use for is reported as not handled.
    EXPECT_FALSE(Mover().keyPressed(juce::KeyPress('a')));
}

TEST_F(DebugWindowTest, AWidgetWithoutParameterEmptiesTheParamRows)
{
    // Knob is a plain component of the tree with no parameter behind it, so there is nothing to
    // show.
    AltClick(tree.Widget("Knob"));
    SmartComponentParamEditor& params = Controller().GetParamEditor();
    for (const char* label : {"param", "val", "display_name"})
        EXPECT_EQ(RowText(params, label), "") << label;
    // No parameter: a typed display name is kept for none.
    params.FindAttributeEditor("display_name")->SetValue("Cutoff");
    params.textEditorReturnKeyPressed(params.FindAttributeEditor("display_name")->GetEditor());
    EXPECT_TRUE(params.GetDisplayNames().empty());
}

TEST_F(DebugWindowTest, TheParamEditorShowsTheBoundParameterAndKeepsTheFirstDisplayNameTyped)
{
    // Declared before the widget, so that the generator outlives the widget that was given a
    // pointer to it.
    DebugParamGenerator generator;
    // Not built by the tree's builder, so the controller is not registered on it; AltClick works
    // nevertheless because it calls the controller directly.
    DebugBoundWidget bound(&generator);
    tree.Widget("Panel").addAndMakeVisible(bound);
    AltClick(bound);
    SmartComponentParamEditor& params = Controller().GetParamEditor();
    EXPECT_EQ(RowText(params, "param"), "Cutoff");
    EXPECT_EQ(RowText(params, "val"), "0.2500");
    EXPECT_EQ(RowText(params, "display_name"), "Filter Cutoff");

    ComponentAttributeEditor& row = *params.FindAttributeEditor("display_name");
    row.SetValue("Brightness");
    params.textEditorReturnKeyPressed(row.GetEditor());
    row.SetValue("Tone");
    // Return and loss of focus both commit the row. The second name arrives for a parameter that
    // already has one, so "Brightness" stays and "Tone" is not stored.
    params.textEditorFocusLost(row.GetEditor());
    EXPECT_EQ(params.GetDisplayNames().at("Cutoff"), "Brightness");

    // Shown again on the next selection of the widget.
    AltClick(tree.Widget("Knob"));
    // Knob has no parameter, so the rows are emptied in between and the name shown next must come
    // from the stored ones.
    EXPECT_EQ(RowText(params, "param"), "");
    AltClick(bound);
    EXPECT_EQ(RowText(params, "display_name"), "Brightness");
    // Ends the selection while the widget still exists: it is destroyed at the end of this body,
    // before the fixture closes the window.
    Controller().DeselectComponent();
}

TEST_F(DebugWindowTest, TheLogLevelEditorSetsTheLevelOfACategory)
{
    LogLevelEditor& editor = Controller().GetLogLevelEditor();
    CLog& log = CLog::GetInstance();
    struct Row
    {
        const char* category;
        const char* level;
        int expected; // the category's level afterwards
    };
    // The rows run in order on one category. The last two change nothing, so they expect the level
    // 4 that the unknown name "loud" left behind.
    const Row rows[] = {
        {"debugtoolcat", "debug", 0},
        {"debugtoolcat", "warning", 3},
        {"debugtoolcat", "loud", 4}, // not a level name: "error"
        {"debugtoolcat", "", 4},     // empty: nothing
        {"", "debug", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.category) + "/" + row.level);
        editor.GetCategoryRow().SetValue(row.category);
        editor.GetLevelRow().SetValue(row.level);
        // The editor reacts to the press on its update button; filling the two rows is not what
        // this test relies on.
        editor.onSmartComponentMouseDown(&editor.GetUpdateButton(),
                                         DebugClick(editor.GetUpdateButton(), juce::ModifierKeys::noModifiers));
        // Fetched again for each row, so that the check sees the levels after the press.
        const auto levels = log.GetCategoryLevels();
        const auto found = levels.find("debugtoolcat");
        ASSERT_NE(found, levels.end());
        EXPECT_EQ(found->second, row.expected);
    }
}

TEST_F(DebugWindowTest, RebuildRunsAfterItsDelayAndReopensTheWindowWhereItWas)
{
    ViewComp root("View Component");
    CountingBaseView view(&tree.builder, &root);
    view.setBounds(0, 0, 200, 100);
    view.setWantsKeyboardFocus(true);
    // A component can take the keyboard focus only when it is showing on the desktop, and the
    // focus is checked at the end.
    view.addToDesktop(0);
    view.setVisible(true);
    Controller().SetBaseView(&view);
    // Moved away from the default (100, 100), so that the bounds after reopening prove that the
    // old place was carried over.
    window->setBounds(140, 120, 500, 680);
    Button& rebuild = Controller().GetRebuildButton();
    Controller().onSmartComponentClicked(&rebuild, DebugClick(rebuild, juce::ModifierKeys::noModifiers));
    // The click just starts the delay; no rebuild has run yet.
    EXPECT_TRUE(view.rebuildHelper.isTimerRunning());
    EXPECT_EQ(view.rebuilds, 0);

    view.rebuildHelper.timerCallback();
    EXPECT_EQ(view.rebuilds, 1);
    // The window was closed before the rebuild began and opened again after it, so the fixture's
    // pointer is out of date from here on.
    EXPECT_FALSE(view.openDuringRebuild);
    ASSERT_NE(tree.builder.GetDebugToolWindow(), nullptr);
    EXPECT_EQ(tree.builder.GetDebugToolWindow()->getBounds(), juce::Rectangle<int>(140, 120, 500, 680));
    // The focus goes back to the view and does not stay with the reopened window.
    EXPECT_TRUE(view.hasKeyboardFocus(false));
    tree.builder.CloseDebugToolWindow();
    view.removeFromDesktop();
}

TEST_F(DebugWindowTest, RepaintZonesFollowTheToggleAndNeedABaseView)
{
    ViewComp root("View Component");
    Button& repaint = Controller().GetRepaintButton();
    // Set by hand, because the click below goes to the controller and does not switch the toggle.
    repaint.SetState(true);
    Controller().onSmartComponentClicked(&repaint, DebugClick(repaint, juce::ModifierKeys::noModifiers));
    // With no base view set there is no root to reach, so the click has no effect although the
    // toggle is on.
    EXPECT_FALSE(root.repaintFlash);

    BaseView view(&tree.builder, &root, true);
    Controller().SetBaseView(&view);
    Controller().onSmartComponentClicked(&repaint, DebugClick(repaint, juce::ModifierKeys::noModifiers));
    EXPECT_TRUE(root.repaintFlash);
    repaint.SetState(false);
    Controller().onSmartComponentClicked(&repaint, DebugClick(repaint, juce::ModifierKeys::noModifiers));
    EXPECT_FALSE(root.repaintFlash);
    // The view and its root are locals that end before the fixture does, so the controller must
    // not keep the pointer.
    Controller().SetBaseView(nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::Debug
