/*
 * Exercises the step sequencer through XML trees built over fake parameters. The Sequence fixture
 * writes a node with bar sliders, builds it and keeps the error text, which most tests require to
 * be empty before they touch the view. Tests then call the sliders' mouse handlers, the view's
 * slot methods or its model update, and check parameter values, gesture counts, geometry or
 * painted pixels. A parameter value set directly does not reach the view's caches until an update
 * or an edit refreshes them.
 */
#include "duvezezorizido/src/widgets/sequencers/StepSequencer.h"

#include "duvezezorizido/src/graphics/ADrawable.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// These three repeat the fg-color, current-color and accent-color written by Sequence::Xml, so
// both places must change together.
constexpr uint32_t kStepColour = 0xFF0000FFu;
constexpr uint32_t kCurrentColour = 0xFF00FF00u;
constexpr uint32_t kAccentColour = 0xFFFF0000u;

// Both points are in the widget's own coordinates. The last event argument marks the mouse as
// moved once the two points differ.
juce::MouseEvent StepMouse(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt,
                           juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// "Seq", 100 pixels high, over parameters 1 (length) and 2 (playing step)
// and, with links and accents, 3 onwards; step k is the bar "S<k>" 20 wide
// at x = left + 20 k on parameter 20 + k.
struct Sequence
{
    // A negative child count means one slider per step; giving another number produces a node
    // whose sliders do not match. The flags are extra parameters after the two leading ones, used
    // as links, accents or grid choices according to the attributes.
    explicit Sequence(int steps = 4, const std::string& attributes = R"(link="0" accent="0")", int left = 0,
                      int flags = 0, int children = -1)
        : tree(Xml(steps, attributes, left, flags, children < 0 ? steps : children))
    {
        // The error is kept and not asserted here, so the test of faulty nodes can compare it.
        error = tree.Build();
    }
    // Static, so that a test can alter the text or prepare parameters before anything is built.
    static std::string Xml(int steps, const std::string& attributes, int left, int flags, int children)
    {
        std::string xml = R"(<step-sequencer title="Seq" x="0" y="0" w=")" + std::to_string(2 * left + 20 * steps)
                          + R"(" h="100" max-step=")" + std::to_string(steps)
                          + R"(" min-step="2" current-color="#FF00FF00" accent-color="#FFFF0000" )" + attributes
                          + R"(><multiple_params param="1"/><multiple_params param="2"/>)";
        // Ids run from 3 upwards, so fewer than 18 flags stay clear of the steps' own ids, which
        // begin at 20.
        for (int k = 0; k < flags; ++k)
            xml += R"(<multiple_params param=")" + std::to_string(3 + k) + R"("/>)";
        for (int k = 0; k < children; ++k)
            xml += R"(<fader title="S)" + std::to_string(k) + R"(" x=")" + std::to_string(left + 20 * k)
                   + R"(" y="0" w="20" h="100" style="kVerticalBar" fg-color="#FF0000FF" param=")"
                   + std::to_string(20 + k) + R"("/>)";
        return xml + "</step-sequencer>";
    }
    StepSequencer& view() { return tree.As<StepSequencer>("Seq"); }
    Slider& step(int k) { return tree.As<Slider>("S" + std::to_string(k)); }
    widgettest::FakeParameter& param(int id) { return tree.parameters.params[id]; }
    // Reads the parameter itself, which for a reversed slider is the mirror of what is shown.
    float value(int k) { return param(20 + k).value; }
    // A press on S0 at (x, y) of the editor, dragged through the points.
    void Gesture(juce::Point<float> at, const std::vector<juce::Point<float>>& drags,
                 juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        // The pressed slider is the one StepAt finds under the first point, as a real press would
        // land on it.
        Slider& pressed = step(view().StepAt(at.x));
        // Shifts editor coordinates into the slider's: x = 50 on the step at 40 becomes 10. The
        // sliders sit at y = 0, so y needs no shift.
        const juce::Point<float> offset(static_cast<float>(-pressed.getX()), 0.0f);
        pressed.mouseDown(StepMouse(pressed, at + offset, at + offset, button));
        juce::Point<float> last = at;
        // Every drag goes to the slider that was pressed, even over its neighbours, which is how
        // JUCE delivers them.
        for (const juce::Point<float> to : drags) {
            pressed.mouseDrag(StepMouse(pressed, to + offset, at + offset, button));
            last = to;
        }
        pressed.mouseUp(StepMouse(pressed, last + offset, at + offset, button));
    }
    uint32_t Colour(int k) { return step(k).GetCurrentDrawables().GetForeground().GetColour(); }

    BoundTree tree;
    std::string error;
};

TEST(StepSequencer, FaultyNodesAreRefusedAtCreation)
{
    struct Case
    {
        const char* name;
        int steps;
        std::string attributes;
        int flags;
        int children;
        std::string error;
    };
    // The flag counts sit right at the limits for 4 steps: links alone need 2 + 4 = 6 parameters
    // and the row has 5, links with accents need 10 and the row has 9. The last row has exactly 10
    // and builds.
    const Case cases[] = {
        {"one step", 1, R"(link="0" accent="0")", 0, 1, "Invalid number of steps, must be at least 2"},
        {"links missing", 4, R"(accent="0")", 3, 4, "[StepSequencer] Not enough link parameters given"},
        {"accents missing", 4, "", 7, 4, "[StepSequencer] Not enough accent parameters given"},
        {"a slider short", 4, R"(link="0" accent="0")", 0, 3, "Incompatible number of steps and sliders in sequencer"},
        // A grid of no divisions divided the editor by zero.
        {"no columns", 4, R"(link="0" accent="0" horizontal-grid="0")", 0, 4,
         "Seq: horizontal-grid and vertical-grid must be at least 1"},
        {"no rows", 4, R"(link="0" accent="0" vertical-grid="0")", 0, 4,
         "Seq: horizontal-grid and vertical-grid must be at least 1"},
        {"links and accents given", 4, "", 8, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sequence sequence(c.steps, c.attributes, 0, c.flags, c.children);
        EXPECT_EQ(sequence.error, c.error);
        if (!c.error.empty()) {
            EXPECT_EQ(testsupport::SourceNameOf(sequence.tree.thrownSource),
                      "duvezezorizido/src/widgets/StepSequencer");
        }
    }
    // Written out by hand because Sequence::Xml puts a max-step into every node.
    BoundTree noSteps(R"(<step-sequencer title="Seq" x="0" y="0" w="80" h="100" min-step="2">)"
                      R"(<multiple_params param="1"/><multiple_params param="2"/></step-sequencer>)");
    EXPECT_EQ(noSteps.Build(), "Seq: Attribute (max-step) required not defined");
}

TEST(StepSequencer, TheToolsWriteTheStepsUnderThePointer)
{
    struct Case
    {
        const char* name;
        int tool;
        juce::Point<float> press;
        std::vector<juce::Point<float>> drags;
        std::vector<float> values;
    };
    // Values start at 0.1; a pixel row y is the value (100 - y) / 100.
    const Case cases[] = {
        {"draw", StepSequencer::kDraw, {10, 75}, {{30, 50}, {70, 25}}, {0.25f, 0.5f, 0.1f, 0.75f}},
        {"line", StepSequencer::kLine, {10, 80}, {{50, 50}, {70, 20}}, {0.2f, 0.4f, 0.6f, 0.8f}},
        {"line leftwards", StepSequencer::kLine, {70, 20}, {{10, 80}}, {0.2f, 0.4f, 0.6f, 0.8f}},
        {"line on one step", StepSequencer::kLine, {50, 20}, {{55, 30}}, {0.1f, 0.1f, 0.7f, 0.1f}},
        {"erase", StepSequencer::kErase, {30, 10}, {{50, 10}}, {0.1f, 0.5f, 0.5f, 0.1f}},
        {"above the top", StepSequencer::kDraw, {10, 50}, {{10, -40}}, {1.0f, 0.1f, 0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sequence sequence;
        ASSERT_EQ(sequence.error, "");
        for (int k = 0; k < 4; ++k)
            sequence.param(20 + k).value = 0.1f;
        sequence.view().SelectCurrentTool(c.tool);
        sequence.Gesture(c.press, c.drags);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(sequence.value(k), c.values[static_cast<size_t>(k)], 1e-5f) << k;
            // One gesture on every slider written, none left open.
            const bool written = !sequence.param(20 + k).writes.empty();
            EXPECT_EQ(sequence.param(20 + k).begins, sequence.param(20 + k).ends) << k;
            // The pressed slider opens a gesture by its own press, while the other written ones
            // are opened by the editor. Two begins on one step would mean that both had opened it.
            EXPECT_EQ(sequence.param(20 + k).begins, written || k == sequence.view().StepAt(c.press.x) ? 1 : 0)
                << k;
        }
        // The release must also empty the list of written steps, otherwise the next drag would not
        // open their gestures.
        EXPECT_EQ(sequence.view().GetTouchedCount(), 0u);
    }
}

TEST(StepSequencer, StepsAreFoundByTheirLeftEdges)
{
    Sequence sequence(4, R"(link="0" accent="0")", 10);
    ASSERT_EQ(sequence.error, "");
    // The left edges are at 10, 30, 50 and 70. The points 0 and 100 lie outside the row and go to
    // the first and last step.
    const std::pair<float, int> cases[] = {{0, 0}, {29.5f, 0}, {30, 1}, {69, 2}, {70, 3}, {100, 3}};
    for (const auto& [x, step] : cases)
        EXPECT_EQ(sequence.view().StepAt(x), step) << x;
}

TEST(StepSequencer, ARightPressHandsTheSlidersTheirOwnDragUntilTheRelease)
{
    Sequence sequence;
    ASSERT_EQ(sequence.error, "");
    // Choosing the line tool first shows that the refused 7 leaves the tool alone and does not
    // reset it to the default.
    sequence.view().SelectCurrentTool(StepSequencer::kLine);
    sequence.view().SelectCurrentTool(7); // ignored
    EXPECT_EQ(sequence.view().GetTool(), StepSequencer::kLine);
    // The hand-over happens from the free tool, so it has to be selected again before the press.
    sequence.view().SelectCurrentTool(StepSequencer::kDraw);
    Slider& pressed = sequence.step(1);
    pressed.mouseDown(StepMouse(pressed, {5, 40}, {5, 40}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(sequence.view().GetTool(), StepSequencer::kSingleSlider);
    // Step 3 is checked although step 1 was pressed, since the flags change on the whole row.
    EXPECT_FALSE(sequence.step(3).dragIgnore);
    EXPECT_TRUE(sequence.step(3).unboundedDrag);
    // Calls the editor directly, so that the slider's own drag stays out of it. Local x = 45 on
    // the step at 20 is 65 in the editor, which is step 3 with parameter 23.
    sequence.view().onSmartComponentMouseDrag(&pressed, StepMouse(pressed, {45, 10}, {5, 40}));
    EXPECT_TRUE(sequence.param(23).writes.empty()) << "the editor draws nothing";
    pressed.mouseUp(StepMouse(pressed, {5, 40}, {5, 40}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(sequence.view().GetTool(), StepSequencer::kDraw);
    EXPECT_TRUE(sequence.step(3).dragIgnore);
    EXPECT_FALSE(sequence.step(3).unboundedDrag);
}

TEST(StepSequencer, SlotsEraseRandomizeAndRotateTheSteps)
{
    Sequence sequence(3);
    ASSERT_EQ(sequence.error, "");
    // Sets the parameters directly; the shifts read the sliders' current values when they run, so
    // no update call is needed.
    const auto set = [&](float a, float b, float c) {
        sequence.param(20).value = a;
        sequence.param(21).value = b;
        sequence.param(22).value = c;
    };
    const auto values = [&] { return std::vector<float>{sequence.value(0), sequence.value(1), sequence.value(2)}; };
    set(0.1f, 0.2f, 0.3f);
    sequence.view().ShiftRight();
    EXPECT_EQ(values(), (std::vector<float>{0.3f, 0.1f, 0.2f}));
    set(0.1f, 0.2f, 0.3f);
    sequence.view().ShiftLeft();
    EXPECT_EQ(values(), (std::vector<float>{0.2f, 0.3f, 0.1f}));
    sequence.view().EraseAll();
    EXPECT_EQ(values(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    sequence.view().Randomize();
    // The upper bound is strict because nextFloat stays below 1.
    for (float v : values()) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    // The slots' gestures stay open until the next release on a step.
    EXPECT_EQ(sequence.param(20).begins, 1);
    EXPECT_EQ(sequence.param(20).ends, 0);
    // The press lands on step 2, yet its release closes the gestures of all three. Step 2 has by
    // then been opened twice, by the slots and by its own press, and closed twice.
    sequence.Gesture({50, 50}, {});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(sequence.param(20 + k).begins, sequence.param(20 + k).ends) << k;
}

TEST(StepSequencer, StepsOfTheSliderBaseAreDrivenReadReversedAndWrittenAlike)
{
    std::string xml = Sequence::Xml(3, R"(link="0" accent="0")", 0, 0, 3);
    // The replaced text no longer contains the searched one, so the loop ends once the last fader
    // is changed. The tags close themselves and need no second replacement.
    for (std::string::size_type at = xml.find("<fader "); at != std::string::npos; at = xml.find("<fader "))
        xml.replace(at, 7, "<softbar ");
    // The 10 characters replaced are the whole title attribute, which is put back with the reverse
    // flag after it.
    xml.replace(xml.find(R"(title="S0")"), 10, R"(title="S0" reverse="1")");
    BoundTree tree(xml);
    ASSERT_EQ(tree.Build(), "");
    auto& view = tree.As<StepSequencer>("Seq");
    auto& params = tree.parameters.params;
    ISlider& first = tree.As<ISlider>("S0");
    EXPECT_TRUE(first.externallyDriven);
    EXPECT_FALSE(first.unboundedDrag);
    params[20].value = 0.1f; // shown as 0.9
    params[21].value = 0.2f;
    params[22].value = 0.3f;
    // Shifting works on what is shown: 0.9, 0.2, 0.3 becomes 0.3, 0.9, 0.2. Step 0 must then show
    // 0.3, so its parameter becomes 0.7.
    view.ShiftRight();
    EXPECT_NEAR(params[20].value, 0.7f, 1e-4f); // shows 0.3
    EXPECT_NEAR(params[21].value, 0.9f, 1e-4f);
    EXPECT_NEAR(params[22].value, 0.2f, 1e-4f);
    EXPECT_EQ(params[21].begins, 1);
    // A right press hands the sliders their own drag until the release,
    // which also ends the gestures the shift opened.
    ISlider& middle = tree.As<ISlider>("S1");
    const auto right = juce::ModifierKeys::rightButtonModifier;
    middle.mouseDown(StepMouse(middle, {5, 40}, {5, 40}, right));
    EXPECT_EQ(view.GetTool(), StepSequencer::kSingleSlider);
    EXPECT_FALSE(tree.As<ISlider>("S2").externallyDriven);
    EXPECT_TRUE(tree.As<ISlider>("S2").unboundedDrag);
    middle.mouseUp(StepMouse(middle, {5, 40}, {5, 40}, right));
    EXPECT_TRUE(tree.As<ISlider>("S2").externallyDriven);
    EXPECT_EQ(params[22].begins, params[22].ends);
    // Drawing on the reversed step writes the mirrored parameter value.
    first.mouseDown(StepMouse(first, {5, 25}, {5, 25}));
    // A press 25 pixels from the top of 100 shows 0.75, which the reversed slider stores as 0.25.
    first.mouseUp(StepMouse(first, {5, 25}, {5, 25}));
    EXPECT_NEAR(params[20].value, 0.25f, 1e-4f); // shows 0.75
}

TEST(StepSequencer, LengthPlayingStepAccentsAndLinksFollowTheParameters)
{
    // Four steps with links (parameters 3 to 6) and accents (7 to 10).
    Sequence sequence(4, "", 0, 8);
    ASSERT_EQ(sequence.error, "");
    // Sets the value and then notifies the view.
    const auto update = [&](int id, float value) {
        sequence.param(id).value = value;
        sequence.view().UpdateViewFromModel(id);
    };
    // Four steps times 0.5 gives index 2.
    update(2, 0.5f); // step 2 plays
    update(7 + 3, 0.0f);
    update(7, 1.0f); // step 0 accented
    EXPECT_EQ(sequence.view().GetCurrentStep(), 2);
    EXPECT_EQ(sequence.Colour(2), kCurrentColour);
    EXPECT_EQ(sequence.Colour(0), kAccentColour);
    EXPECT_EQ(sequence.Colour(1), kStepColour);
    // Step 1 tied to step 2 spans up to it; untied again it shrinks back.
    update(4, 1.0f);
    // Parameter 4 is the link of step 1, and the bars touch, so the linked width of 40 - 20 equals
    // the unlinked one.
    EXPECT_EQ(sequence.step(1).getWidth(), 20);
    // Shrunk by hand, so that untying has a visible width to restore: the 20 noted at loading.
    sequence.step(1).setSize(15, 100);
    update(4, 0.0f);
    EXPECT_EQ(sequence.step(1).getWidth(), 20);
    // Length: round(v x (4 - 2) + 2).
    const std::pair<float, int> lengths[] = {{0.0f, 2}, {0.5f, 3}, {0.8f, 4}, {1.0f, 4}};
    for (const auto& [v, length] : lengths) {
        update(1, v);
        EXPECT_EQ(sequence.view().GetLength(), length) << v;
    }
}

// Values from outside the unit range count as their bound: NaN and values
// below 0 as 0, values above 1 as 1; so do the grid choices.
TEST(StepSequencer, ParameterValuesOutsideTheUnitRangeCountAsTheirBound)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float value;
        int step;   // of four
        int length; // 2 to 4
        int grid;   // of the choices 1, 2, 4, 8
    };
    // The infinities and 1e30 would not fit an int after scaling, so the values have to be limited
    // before the conversion. The value 1 checks that the top end picks the last step and the last
    // choice, not one past it.
    const Row rows[] = {{std::numeric_limits<float>::quiet_NaN(), 0, 2, 1},
                        {kInf, 3, 4, 8},
                        {-kInf, 0, 2, 1},
                        {1e30f, 3, 4, 8},
                        {-1.0f, 0, 2, 1},
                        {0.0f, 0, 2, 1},
                        {1.0f, 3, 4, 8}};
    BoundTree tree(Sequence::Xml(4, R"(link="0" accent="0")", 0, 2, 4));
    // Must be set before the build, because the constructor reads the item names. With links and
    // accents off, parameters 3 and 4 are the grid choices.
    tree.parameters.params[3].items = {"1", "2", "4", "8"};
    ASSERT_EQ(tree.Build(), "");
    auto& view = tree.As<StepSequencer>("Seq");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        for (int id : {1, 2, 3})
            tree.parameters.params[id].value = row.value;
        // One update refreshes both the playing step and the length. The grid needs its own, since
        // it changes just for its own parameter.
        view.UpdateViewFromModel(2);
        view.UpdateViewFromModel(3);
        EXPECT_EQ(view.GetCurrentStep(), row.step);
        EXPECT_EQ(view.GetLength(), row.length);
        EXPECT_EQ(view.GetHorizontalGrid(), row.grid);
    }
}

TEST(StepSequencer, StepsBeyondTheLengthAreShadedWithTheFirstStepsDisabledColour)
{
    // Gradient off and a transparent axis leave the shading as the only thing that changes the
    // image's alpha.
    Sequence shaded(4, R"(link="0" accent="0" draw-gradient="0" axis-color="#00000000")");
    ASSERT_EQ(shaded.error, "");
    shaded.param(1).value = 0.0f; // length 2
    shaded.view().UpdateViewFromModel(1);
    juce::Image image(juce::Image::ARGB, 80, 100, true);
    {
        // The inner block ends the Graphics object before the pixels are read.
        juce::Graphics g(image);
        shaded.view().PaintHighlightOverlay(g);
    }
    const juce::Colour disabled(shaded.step(0).disabledOverlayColour);
    // The shading starts at x = 40, the left edge of step 2, so x = 10 is clear while 50 and 70
    // are covered. Row 30 also keeps away from the axis at half the height.
    EXPECT_EQ(image.getPixelAt(10, 30).getAlpha(), 0) << "inside the length";
    EXPECT_EQ(image.getPixelAt(50, 30).getAlpha(), disabled.getAlpha());
    EXPECT_EQ(image.getPixelAt(70, 30).getAlpha(), disabled.getAlpha());
    // The full length shades nothing.
    shaded.param(1).value = 1.0f;
    shaded.view().UpdateViewFromModel(1);
    juce::Image full(juce::Image::ARGB, 80, 100, true);
    {
        juce::Graphics g(full);
        shaded.view().PaintHighlightOverlay(g);
    }
    EXPECT_EQ(full.getPixelAt(70, 30).getAlpha(), 0);
}

TEST(StepSequencer, GridLinesFadeBetweenTheBeats)
{
    struct Case
    {
        int divisions, line;
        float alpha;
    };
    // 24 divisions have no rule of their own and fall under the general one, where each eighth
    // line is full.
    const Case cases[] = {{8, 3, 1.0f},    {12, 3, 1.0f},  {12, 4, 0.35f},  {16, 4, 1.0f},  {16, 5, 0.35f},
                          {32, 8, 1.0f},   {32, 4, 0.675f}, {32, 2, 0.35f}, {24, 8, 1.0f},  {24, 3, 0.35f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StepSequencer::GridLineAlpha(c.line, c.divisions), c.alpha)
            << c.divisions << " " << c.line;
}

TEST(StepSequencer, GridChoiceParametersPickTheDivisionsFromTheirItemNames)
{
    BoundTree tree(Sequence::Xml(2, R"(link="0" accent="0")", 0, 2, 2));
    tree.parameters.params[3].items = {"1", "2", "4", "8"};
    const std::string error = tree.Build();
    ASSERT_EQ(error, "");
    auto& view = tree.As<StepSequencer>("Seq");
    // Names of parameter 3 replace the built-in columns, while parameter 4 has none and keeps the
    // rows from 1 to 24.
    EXPECT_EQ(view.GetHorizontalChoices(), (std::vector<int>{1, 2, 4, 8}));
    EXPECT_EQ(view.GetVerticalChoices().size(), 24u);
    // 0.6 x 4 = 2.4 selects index 2, the choice 4.
    tree.parameters.params[3].value = 0.6f;
    view.UpdateViewFromModel(3);
    EXPECT_EQ(view.GetHorizontalGrid(), 4);
    // 0.5 x 24 = 12 selects index 12, and as the choices start at 1 that is 13.
    tree.parameters.params[4].value = 0.5f;
    view.UpdateViewFromModel(4);
    EXPECT_EQ(view.GetVerticalGrid(), 13);
}

TEST(StepSequencer, AutoLayoutSpreadsTheStepsWithTheirMargins)
{
    Sequence sequence(4, R"(link="0" accent="0" auto-layout="1" step-margin="4")");
    ASSERT_EQ(sequence.error, "");
    // The first step gets (80 - 3 x 4) / 4 = 17 and the second starts at 17 + 4 = 21. Each later
    // one divides what remains, here again 17.
    sequence.view().UpdateChildrenBounds();
    // 80 pixels, three margins of 4: steps of 17.
    const int lefts[] = {0, 21, 42, 63};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sequence.step(k).getX(), lefts[k]) << k;
        EXPECT_EQ(sequence.step(k).getWidth(), 17) << k;
    }
}

TEST(StepSequencer, StepsDeletedUnderTheEditorAreNoLongerDriven)
{
    Sequence sequence;
    ASSERT_EQ(sequence.error, "");
    // Deleting the sliders makes the view drop its whole list, which the null step below confirms.
    sequence.view().DeleteAllSmartChildren();
    EXPECT_EQ(sequence.view().GetStep(0), nullptr);
    // The remaining calls have no expectation of their own: they must get through with no steps,
    // where erasing writes nothing, shifting returns at once and painting skips the steps.
    sequence.view().EraseAll();
    sequence.view().ShiftLeft();
    juce::Image image(juce::Image::ARGB, 80, 100, true);
    juce::Graphics g(image);
    sequence.view().PaintDrawables(g);
    sequence.view().PaintHighlightOverlay(g);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
