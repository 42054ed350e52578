/*
 * Checks the bar editor through its public calls: an XML layout is built into a widget on fake
 * parameters, synthetic mouse events or direct calls drive it, and parameter values, shown bars
 * and recorded edit gestures are compared. Bars is the shared fixture: set starting values in its
 * parameters first, then call Build, which carries them into the view. Bars count from 0 but
 * parameter ids and harmonics from 1, so bar 2 is parameter 3 and harmonic 3.
 */
#include "duvezezorizido/src/widgets/curves/Histogram.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// Makes a left-button event in the widget's own coordinates. It counts as dragged once the
// position differs from the press, and its times are fixed rather than read from the clock.
juce::MouseEvent BarMouse(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt)
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// "H", 80 x 100 with 10-pixel slots, on parameters 1 to bars.
struct Bars
{
    explicit Bars(int bars = 8, const std::string& attributes = R"(bars-count="8")", int params = -1)
        : tree(Xml(bars, attributes, params < 0 ? bars : params))
    {
    }
    static std::string Xml(int bars, const std::string& attributes, int params)
    {
        // Ten pixels of width per bar and a height of 100 let mouse positions be read as numbers:
        // x 25 is bar 2, y 20 is the value 0.8.
        std::string xml = R"(<histogram title="H" x="0" y="0" w=")" + std::to_string(10 * bars)
                          + R"(" h="100" fg-color="#FF00FF00" )" + attributes + ">";
        for (int id = 1; id <= params; ++id)
            xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
        return xml + "</histogram>";
    }
    // The first view update shows the parameters, as the editor's refresh does.
    std::string Build()
    {
        std::string error = tree.Build();
        if (error.empty())
            view().UpdateViewFromModel(-1);
        return error;
    }
    Histogram& view() { return tree.As<Histogram>("H"); }
    float param(int bar) { return tree.parameters.params[bar + 1].value; }
    std::vector<float> Params(int bars = 8)
    {
        std::vector<float> values;
        for (int i = 0; i < bars; ++i)
            values.push_back(param(i));
        return values;
    }
    // Plays a full press, drag and release. Each event carries the press position, and the release
    // repeats the last drag point, so lifting the button adds no movement.
    void Gesture(juce::Point<float> at, const std::vector<juce::Point<float>>& drags)
    {
        view().mouseDown(BarMouse(view(), at, at));
        juce::Point<float> last = at;
        for (const juce::Point<float> to : drags) {
            view().mouseDrag(BarMouse(view(), to, at));
            last = to;
        }
        view().mouseUp(BarMouse(view(), last, at));
    }

    BoundTree tree;
};

TEST(Histogram, TheBarCountMustMatchTheParameters)
{
    // Without bars-count the widget expects 16 bars, so 16 parameters build and 15 are refused.
    Bars sixteen(16, "");
    EXPECT_EQ(sixteen.Build(), "");
    Bars fifteen(16, "", 15);
    EXPECT_EQ(fifteen.Build(), "Histogram: The number of bars is different from the number of parameters");
    EXPECT_EQ(testsupport::SourceNameOf(fifteen.tree.thrownSource), "duvezezorizido/src/widgets/Histogram");
    // Only the integer 1 makes the bars signed.
    for (const auto& [text, centre] : {std::pair<const char*, float>{"true", 0.0f}, {"1", 0.5f}}) {
        Bars bars(8, std::string(R"(bars-count="8" signed=")") + text + R"(")");
        // Calls the tree's Build, not the fixture's, whose view update would replace the centre
        // values set at creation with the parameters' values.
        ASSERT_EQ(bars.tree.Build(), "") << text;
        EXPECT_FLOAT_EQ(bars.view().GetCentre(), centre) << text;
        EXPECT_EQ(bars.view().GetBarValues(), std::vector<float>(8, centre)) << text;
    }
}

TEST(Histogram, AShiftThatIsNoNumberFailsTheCreation)
{
    Bars text(8, R"(bars-count="8" shift="half")");
    // The conversion's error reaches the builder, which reports it as the GUI file's.
    EXPECT_EQ(text.Build(), "invalid stof argument");
    Bars huge(8, R"(bars-count="8" shift="1e99")");
    EXPECT_EQ(huge.Build(), "stof argument out of range");
    // std::stof parses these words as non-finite floats without throwing; they still have to be
    // refused, with the same message as an overflow.
    for (const char* shift : {"nan", "inf", "-inf"}) {
        SCOPED_TRACE(shift);
        Bars unshifted(8, std::string(R"(bars-count="8" shift=")") + shift + R"(")");
        EXPECT_EQ(unshifted.Build(), "stof argument out of range");
    }
}

// Draw sets only the bars its events land on: y 50 and 20 give 0.5 and 0.8 in bars 0 and 2, and
// bar 1 between them stays 0. Line climbs from 0 at bar 0 to 0.6 at bar 3, so bar 1 ends at 0.2,
// not at the 0.1 of the earlier drag. Scale compounds per drag event: two moves of 25 pixels give
// 1.25 x 1.25, taking 0.5 to 0.78125.
TEST(Histogram, ToolsDrawLinesEraseAndScaleTheBars)
{
    struct Case
    {
        const char* name;
        int tool;
        std::vector<float> before;
        juce::Point<float> press;
        std::vector<juce::Point<float>> drags;
        std::vector<float> after;
    };
    const std::vector<float> zero(8, 0.0f);
    const std::vector<float> some = {0.5f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // A row y is the value (100 - y) / 100; bar i spans x 10 i to 10 i + 9.
    const Case cases[] = {
        {"draw", Histogram::kDraw, zero, {5, 50}, {{25, 20}}, {0.5f, 0, 0.8f, 0, 0, 0, 0, 0}},
        // From the press bar to the bar under the mouse, whatever the path.
        {"line", Histogram::kLine, zero, {5, 100}, {{15, 90}, {35, 40}}, {0, 0.2f, 0.4f, 0.6f, 0, 0, 0, 0}},
        {"erase", Histogram::kErase, some, {25, 0}, {{5, 0}}, zero},
        // Bars at the centre stay; each step scales by the travel upwards.
        {"scale", Histogram::kScale, some, {45, 50}, {{45, 25}, {45, 0}},
         {0.5f * 1.25f * 1.25f, 0, 0.2f * 1.25f * 1.25f, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bars bars;
        for (int i = 0; i < 8; ++i)
            bars.tree.parameters.params[i + 1].value = c.before[static_cast<size_t>(i)];
        ASSERT_EQ(bars.Build(), "");
        bars.view().SwitchTool(c.tool);
        bars.Gesture(c.press, c.drags);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(bars.param(i), c.after[static_cast<size_t>(i)], 1e-5f) << i;
            EXPECT_NEAR(bars.view().GetBarValues()[static_cast<size_t>(i)], c.after[static_cast<size_t>(i)], 1e-5f)
                << i;
            // One gesture on every bar written.
            const widgettest::FakeParameter& p = bars.tree.parameters.params[i + 1];
            // However many drags write a bar, its gesture may begin only once and has to end as
            // often; an unwritten bar must not open one.
            EXPECT_EQ(p.begins, p.writes.empty() ? 0 : 1) << i;
            EXPECT_EQ(p.ends, p.begins) << i;
        }
    }
}

// The numbers tell the two possible starting points apart: 0.4 x 1.5 is 0.6 and half of that 0.3,
// whereas values kept from the first press would give 0.2.
TEST(Histogram, ASecondScaleGestureStartsFromTheValuesAtItsPress)
{
    Bars bars;
    bars.tree.parameters.params[1].value = 0.4f;
    ASSERT_EQ(bars.Build(), "");
    bars.view().SwitchTool(Histogram::kScale);
    bars.Gesture({5, 50}, {{5, 0}}); // x 1.5
    EXPECT_NEAR(bars.param(0), 0.6f, 1e-6f);
    bars.Gesture({5, 50}, {{5, 100}}); // x 0.5 of the new value
    EXPECT_NEAR(bars.param(0), 0.3f, 1e-6f);
}

TEST(Histogram, LockedHarmonicsKeepTheirValues)
{
    struct Case
    {
        int mode;
        std::vector<int> editable; // bars
    };
    const Case cases[] = {
        {1, {0, 2, 4, 6}},     // odd harmonics
        {2, {1, 3, 5, 7}},     // even harmonics
        {3, {0, 1, 3, 7}},     // 1, 2, 4, 8
        {4, {2, 5}},           // 3, 6
        {0, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Bars bars;
        ASSERT_EQ(bars.Build(), "");
        bars.view().SwitchRestriction(c.mode);
        // A level line at 0.5 crosses all eight bars, so a bar still at 0 afterwards was locked.
        // In modes 2 and 4 the press itself lands on a locked bar, yet the line must still reach
        // the editable ones.
        bars.view().SwitchTool(Histogram::kLine);
        bars.Gesture({5, 50}, {{75, 50}});
        std::vector<int> changed;
        for (int i = 0; i < 8; ++i)
            if (bars.param(i) != 0.0f)
                changed.push_back(i);
        EXPECT_EQ(changed, c.editable);
    }
    // Locked bars are drawn at half alpha.
    Bars bars;
    for (int i = 1; i <= 8; ++i)
        bars.tree.parameters.params[i].value = 1.0f;
    ASSERT_EQ(bars.Build(), "");
    bars.view().SwitchRestriction(1);
    // Mode 1 leaves bar 0 at x 5 editable and locks bar 1 at x 15; both are full height, so row 50
    // lies inside them.
    const juce::Image image = widgettest::PaintedImage(bars.view());
    EXPECT_EQ(image.getPixelAt(5, 50).getAlpha(), 255);
    // 128 over the slot's own 26.
    EXPECT_EQ(image.getPixelAt(15, 50).getAlpha(), 141);
}

TEST(Histogram, PresetsWriteTheirSpectra)
{
    struct Case
    {
        const char* slot;
        void (Histogram::*preset)();
        std::vector<float> values;
    };
    const Case cases[] = {
        {"sine", &Histogram::SineHarmonics, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"sawtooth", &Histogram::SawtoothHarmonics, {1, 1 / 2.0f, 1 / 3.0f, 1 / 4.0f, 1 / 5.0f, 1 / 6.0f, 1 / 7.0f, 1 / 8.0f}},
        {"square", &Histogram::SquareHarmonics, {1, 0, 1 / 3.0f, 0, 1 / 5.0f, 0, 1 / 7.0f, 0}},
        {"triangle", &Histogram::TriangleHarmonics, {1, 0, 1 / 9.0f, 0, 1 / 25.0f, 0, 1 / 49.0f, 0}},
        {"triangle phases", &Histogram::TrianglePhases, {0, 0, 0.5f, 0, 0, 0, 0.5f, 0}},
        {"reset", &Histogram::Reset, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Bars bars;
        // No expected spectrum contains 0.3, so a 0 found afterwards proves that the preset wrote
        // the bar instead of skipping it.
        for (int i = 1; i <= 8; ++i)
            bars.tree.parameters.params[i].value = 0.3f;
        ASSERT_EQ(bars.Build(), "");
        (bars.view().*c.preset)();
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(bars.param(i), c.values[static_cast<size_t>(i)]) << i;
    }
}

TEST(Histogram, TheAnimationGrowsTheBarsWithoutTouchingTheParameters)
{
    Bars bars(2, R"(bars-count="2")");
    bars.tree.parameters.params[1].value = 0.8f;
    bars.tree.parameters.params[2].value = 0.4f;
    ASSERT_EQ(bars.Build(), "");
    bars.view().UpdateViewFromModel(-1);
    bars.view().Animate();
    EXPECT_TRUE(bars.view().IsAnimating());
    EXPECT_EQ(bars.view().GetBarValues(), (std::vector<float>{0.0f, 0.0f}));
    // The first tick still computes t = 0, so growth shows only from the second, where 0.8 x
    // 0.0008 is 0.00064.
    bars.view().AnimationTick(); // t = 0
    bars.view().AnimationTick(); // t = 0.1: 8 t^4 = 0.0008
    EXPECT_NEAR(bars.view().GetBarValues()[0], 0.8f * 0.0008f, 1e-6f);
    // A change meanwhile moves only the target.
    bars.tree.parameters.params[2].value = 0.6f;
    bars.view().UpdateViewFromModel(2);
    EXPECT_FLOAT_EQ(bars.view().GetTargets()[1], 0.6f);
    EXPECT_LT(bars.view().GetBarValues()[1], 0.01f);
    // The limit of 20 ticks turns an animation that never stops into a failed expectation instead
    // of an endless loop.
    for (int tick = 0; tick < 20 && bars.view().IsAnimating(); ++tick)
        bars.view().AnimationTick();
    EXPECT_FALSE(bars.view().IsAnimating());
    // Compared exactly: the last step has to land on the targets themselves, including the 0.6
    // that arrived midway.
    EXPECT_EQ(bars.view().GetBarValues(), (std::vector<float>{0.8f, 0.6f}));
    EXPECT_EQ(bars.tree.parameters.params[1].writes.size(), 0u);
}

TEST(Histogram, TheTooltipNamesTheHarmonicAndItsValue)
{
    Bars plain;
    plain.tree.parameters.params[3].value = 0.25f;
    ASSERT_EQ(plain.Build(), "");
    plain.view().UpdateViewFromModel(-1);
    EXPECT_EQ(plain.view().TooltipAt(25), "Harmonic 3 Level: 0.25");
    Bars labelled(8, R"(bars-count="8" tooltip-text="Phase")");
    // With item texts the tooltip shows a name in place of the number: 0.9 on two items gives the
    // second. The tooltip-text attribute replaces the word Level.
    labelled.tree.parameters.params[1].items = {"Off", "On"};
    labelled.tree.parameters.params[1].value = 0.9f;
    ASSERT_EQ(labelled.Build(), "");
    EXPECT_EQ(labelled.view().TooltipAt(0), "Harmonic 1 Phase: On");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
