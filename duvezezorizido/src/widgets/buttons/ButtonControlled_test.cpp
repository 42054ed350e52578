/*
 * Builds bound buttons from XML over fake parameters and checks both directions of the binding:
 * the state shown after a parameter changes, and the values a click writes. The fixture installs
 * the parameters and their generator, then a test calls Build and goes on to change the model or
 * click. The fake model journals writes, so a test clears the journal just before the click it
 * measures. Stepping by the circular button is checked by the parameter value that one click
 * leaves.
 */
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::FakeGenerator;
using widgettest::Tree;

// Bound buttons "b" over the fake parameters: id 1 continuous, id 4 with
// four values, id 5 with five.
struct BoundButtons
{
    explicit BoundButtons(const std::string& element) : tree(element)
    {
        generator.model.params[1] = {"Gain", 0.0f};
        generator.model.params[4] = {"Steps", 0.0f, 4};
        generator.model.params[5] = {"Five", 0.0f, 5};
        // The builder gets the address of this struct's own generator. It has to be in place
        // before Build, which is why building is a separate call and not part of the constructor.
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    std::string Build() { return tree.Build(); }
    template <typename T>
    T& Get()
    {
        return tree.As<T>("b");
    }
    void Click(Button& b)
    {
        // With hover forced, the release counts as over the button wherever the real pointer is.
        // The flag stays set after the click.
        b.forcedHover = true;
        b.mouseDown(EventOn(b));
        b.mouseUp(EventOn(b));
    }
    std::vector<std::string>& Journal() { return generator.model.journal; }

    // Declared before the tree and so destroyed after it: the builder holds this object's address
    // while the widgets are torn down.
    FakeGenerator generator;
    Tree tree;
};

TEST(ButtonControlled, StatesWriteTheirValuesAndFollowTheParameter)
{
    struct Case
    {
        const char* attributes;
        float host;
        bool shown;
        const char* clickWrites;
    };
    // With the default values 1 and 0, a continuous 0.3 already shows as on, so the click turns
    // the button off and writes 0. Inverted, the same 0.3 shows as off and the click to on also
    // writes 0. For five values, index 2 is 2 / (5 - 1) = 0.5: a host value of 0.5 shows on, while
    // 0.75 is another value, shows off, and the click writes 0.5.
    const Case cases[] = {
        {R"(param="1")", 0.3f, true, "1=0"},
        {R"(param="1")", 0.0f, false, "1=1"},
        {R"(param="1" invert="1")", 0.3f, false, "1=0"},
        {R"(param="5" state-on-discrete-value="2")", 0.5f, true, "5=0"},
        {R"(param="5" state-on-discrete-value="2")", 0.75f, false, "5=0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " host " + std::to_string(c.host));
        BoundButtons buttons(std::string(R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" )") + c.attributes
                             + "/>");
        ASSERT_EQ(buttons.Build(), "");
        auto& b = buttons.Get<ButtonControlled>();
        buttons.generator.model.Set(b.GetParamIdFromIdx(0), c.host);
        EXPECT_EQ(b.GetState(), c.shown);
        buttons.Journal().clear();
        buttons.Click(b);
        const std::string id = std::to_string(b.GetParamIdFromIdx(0));
        // One click makes exactly one write, enclosed by the begin and end of the same parameter
        // id.
        EXPECT_EQ(buttons.Journal(), (std::vector<std::string>{"begin " + id, c.clickWrites, "end " + id}));
    }
}

// Two ways for a click to leave the parameter alone: a midi-only button still changes its state
// and emits its signal, while a click taken by MIDI learn does not even change the state.
TEST(ButtonControlled, MidiOnlyAndTakenClicksLeaveTheParameter)
{
    BoundButtons midiOnly(R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="1" midi-only="1"/>)");
    ASSERT_EQ(midiOnly.Build(), "");
    auto& b = midiOnly.Get<ButtonControlled>();
    std::vector<float> written;
    boost::signals2::scoped_connection signal = b.GetSignalAs<void(int, float)>("ParameterValueChangedWithParamId")
                                                    ->connect([&](int, float v) { written.push_back(v); });
    midiOnly.Journal().clear();
    midiOnly.Click(b);
    EXPECT_TRUE(b.GetState());
    EXPECT_TRUE(midiOnly.Journal().empty());
    // The state's value, though nothing was written.
    ASSERT_FALSE(written.empty());
    // Only the last emission is compared, so the click may emit more than once.
    EXPECT_EQ(written.back(), 1.0f);

    BoundButtons learning(R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="1"/>)");
    ASSERT_EQ(learning.Build(), "");
    learning.generator.model.assignmentTakesClicks = true;
    learning.Journal().clear();
    learning.Click(learning.Get<ButtonControlled>());
    EXPECT_FALSE(learning.Get<ButtonControlled>().GetState());
    EXPECT_TRUE(learning.Journal().empty());
}

TEST(ButtonControlled, AttributeErrorsNameTheButton)
{
    struct Case
    {
        const char* attributes;
        const char* message;
    };
    // Five discrete values have the indexes 0 to 4, so 5 is the first one rejected. The last two
    // rows separate text that is no number from a number too large for an int.
    const Case cases[] = {
        {R"(param="5" state-on-value="1" state-on-discrete-value="1")",
         "buttoncontrolled b: state-on-value and state-on-discrete-value are exclusive."},
        {R"(param="1" state-on-discrete-value="1")",
         "buttoncontrolled b: can't use state-on-discrete-value with non-discrete parameter."},
        {R"(param="1" state-off-discrete-value="1")",
         "buttoncontrolled b: can't use state-off-discrete-value with non-discrete parameter Gain"},
        {R"(param="5" state-off-discrete-value="5")",
         "buttoncontrolled b: using state-off-discrete-value=\"5\" but param has 5 discrete values."},
        {R"(param="1" automatic-reset-ms="soon")", "invalid stoi argument"},
        {R"(param="1" automatic-reset-ms="99999999999")", "stoi argument out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        BoundButtons buttons(std::string(R"(<buttoncontrolled title="b" )") + c.attributes + "/>");
        EXPECT_EQ(buttons.Build(), c.message);
    }
}

TEST(ButtonControlled, AutomaticResetFadesBeforeSwitchingOff)
{
    BoundButtons buttons(R"(<buttoncontrolled title="b" x="0" y="0" w="40" h="20" param="1" automatic-reset-ms="500"/>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& b = buttons.Get<ButtonControlled>();
    buttons.generator.model.Set(1, 1.0f);
    ASSERT_TRUE(b.GetState());
    // The return to 0 starts the fade instead of switching off at once, so the state must still
    // read on afterwards.
    buttons.generator.model.Set(1, 0.0f);
    EXPECT_TRUE(b.GetState());
    EXPECT_TRUE(b.mTimerReset.isTimerRunning());
    int ticks = 0;
    // The callback is called by hand, so the test does not wait for real time. The limit of 100
    // ends the loop if the state never falls.
    while (b.GetState() && ticks < 100) {
        b.mTimerReset.timerCallback();
        ++ticks;
        // Opacity is checked only while the button is on: the tick that switches it off also
        // restores full opacity.
        if (b.GetState()) {
            EXPECT_LT(b.getAlpha(), 1.0f);
        }
    }
    EXPECT_FALSE(b.GetState());
    EXPECT_FLOAT_EQ(b.getAlpha(), 1.0f);
    // About half of the 50 steps.
    EXPECT_EQ(ticks, 26);
}

TEST(ButtonControlled, RecordsTheResetTimeItReadsByItsElement)
{
    struct Row
    {
        const char* xml;
        bool recording;
        std::set<std::string> recorded;
    };
    // Presence counts, not the value: a reset time of 0 is recorded like 500, and an absent
    // attribute adds only the element's name. With recording off the set stays empty.
    const Row rows[] = {
        {R"(<buttoncontrolled title="b" param="1" automatic-reset-ms="500"/>)", true,
         {"buttoncontrolled", "buttoncontrolled_automatic-reset-ms"}},
        {R"(<buttoncontrolled title="b" param="1" automatic-reset-ms="0"/>)", true,
         {"buttoncontrolled", "buttoncontrolled_automatic-reset-ms"}},
        {R"(<buttoncontrolled title="b" param="1"/>)", true, {"buttoncontrolled"}},
        {R"(<buttoncontrolled title="b" param="1" automatic-reset-ms="500"/>)", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        BoundButtons buttons(row.xml);
        // Set before Build, because the names are collected while the element is read.
        buttons.tree.builder.shared.recordUsedComponents = row.recording;
        ASSERT_EQ(buttons.Build(), "");
        EXPECT_EQ(buttons.tree.builder.shared.usedComponents, row.recorded);
    }
}

TEST(CircularButton, StepsWrapStopAndSkip)
{
    struct Case
    {
        const char* attributes;
        int from;
        int to;
    };
    // Parameter 4 has the indexes 0 to 3. From 3 a step of 1 wraps to 0, and if 0 is skipped it
    // goes on to 1. With only 2 allowed, a step from 2 comes round to 2 again. A step of 0 stays
    // put, unless the current value is itself skipped: from 2 it then moves to 1. Without
    // wrapping, the step from 2 reaches the end value 3 even though 3 is skipped.
    const Case cases[] = {
        {"", 3, 0},
        {R"(wrap="0")", 3, 3},
        {R"(values-skipped="0")", 3, 1},
        {R"(step="-1")", 0, 3},
        {R"(step="-1" wrap="0")", 0, 0},
        {R"(step="2")", 1, 3},
        {R"(values-skipped="0,1,3")", 2, 2},
        {R"(values-skipped="0,1,3")", 3, 2},
        {R"(step="0")", 2, 2},
        {R"(step="0" values-skipped="2")", 2, 1},
        {R"(wrap="0" values-skipped="3")", 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " from " + std::to_string(c.from));
        BoundButtons buttons(std::string(R"(<circularbutton title="b" x="0" y="0" w="40" h="20" param="4" )")
                             + c.attributes + "/>");
        ASSERT_EQ(buttons.Build(), "");
        // Index to normalized value for four values: index 1 is 1/3 and index 3 is 1.
        buttons.generator.model.Set(4, static_cast<float>(c.from) / 3.0f);
        buttons.Click(buttons.Get<CircularButton>());
        EXPECT_FLOAT_EQ(buttons.generator.model.Value(4), static_cast<float>(c.to) / 3.0f);
        // The press only steps the parameter; the button does not stay on.
        EXPECT_FALSE(buttons.Get<CircularButton>().GetState());
    }
}

TEST(CircularButton, SkippingEveryValueFailsTheBuild)
{
    BoundButtons buttons(R"(<circularbutton title="b" param="4" values-skipped="0,1,2,3"/>)");
    EXPECT_EQ(buttons.Build(), "[CircularButton] You should not skip as many values as the number of discrete values "
                               "of the parameter controlled");
    BoundButtons bad(R"(<circularbutton title="b" param="4" values-skipped="1,x"/>)");
    EXPECT_EQ(bad.Build(), "invalid stoi argument");
}

TEST(CircularButton, AnUnboundPressChangesNothing)
{
    BoundButtons buttons(R"(<circularbutton title="b" x="0" y="0" w="40" h="20" param="4"/>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& b = buttons.Get<CircularButton>();
    // Giving index 0 the id -1 through this slot removes the controller, so the click below has no
    // parameter to read or write.
    const auto unbind = b.GetSlotAs<void(int, int)>("SetParamIdForIndex");
    ASSERT_TRUE(unbind.has_value());
    (*unbind)(0, -1);
    ASSERT_FALSE(b.HasController());
    buttons.Journal().clear();
    EXPECT_NO_THROW(buttons.Click(b));
    EXPECT_TRUE(buttons.Journal().empty());
    EXPECT_FALSE(b.GetState());
}

TEST(CircularButton, SlotChangesTheSkippedValues)
{
    BoundButtons buttons(R"(<circularbutton title="b" x="0" y="0" w="40" h="20" param="4"/>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& b = buttons.Get<CircularButton>();
    (*b.GetSlotAs<void(int, int)>("SetValueSkipped"))(1, 1);
    // From 0 the step would land on 1, which is now skipped, so it goes on to index 2, normalized
    // 2/3.
    buttons.Click(b);
    EXPECT_FLOAT_EQ(buttons.generator.model.Value(4), 2.0f / 3.0f);
    (*b.GetSlotAs<void(int, int)>("SetValueSkipped"))(1, 0);
    EXPECT_EQ(b.mValuesSkipped.count(1), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
