/*
 * Exercises the optional button types toggle-switch, icon, increment and mousegroup, and the
 * attribute tables they bring along. Most tests build an ibutton from XML, cast it to its composed
 * class and then drive it with mouse events, state changes or direct calls to the hook that
 * painting would use. The geometry helpers for knobs and icons are static and are also called
 * without a tree. Parameter steps are read back from a fake model, while failed declarations are
 * compared by their error text. Build has to succeed before a button is fetched.
 */
#include "duvezezorizido/src/widgets/buttons/ButtonsTestSupport_test.h"

#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Buttons;
using widgettest::EventOn;

// ---- Toggle switch

TEST(WithToggleSwitch, KnobsArePlacedAtTheirSides)
{
    // Expected top-left corners of the knob for the off state and the on state, inside a button of
    // 60 x 20.
    struct Case
    {
        const char* attributes;
        juce::Point<float> off;
        juce::Point<float> on;
    };
    // The margin is half the height left over and applies to both axes. A knob of 18 x 18 has
    // margin (20 - 18) / 2 = 1, so off is at x = 1 and on at 60 - 18 - 1 = 41. A knob of 20 x 10
    // has margin 5, so top gives y = 5 and bottom gives 20 - 10 - 5 = 5, the same spot.
    const Case cases[] = {
        {R"(switch-w="20" switch-h="20")", {0.0f, 0.0f}, {40.0f, 0.0f}},
        {R"(switch-w="18" switch-h="18")", {1.0f, 1.0f}, {41.0f, 1.0f}},
        {R"(switch-w="20" switch-h="10" switch-pos="t" switch-active-pos="b")", {5.0f, 5.0f}, {5.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" x="0" y="0" w="60" h="20" type="toggle-switch" )")
                        + c.attributes + "/>");
        ASSERT_EQ(buttons.Build(), "");
        auto& button = dynamic_cast<ToggleSwitchIButton&>(buttons.Button());
        EXPECT_EQ(button.switchSet.GetScaledBounds().getTopLeft(), c.off);
        EXPECT_EQ(button.switchActiveSet.GetScaledBounds().getTopLeft(), c.on);
        // Addresses are compared, as the two sets could look alike: the toggle state picks which
        // one is current.
        EXPECT_EQ(&button.CurrentKnob(), &button.switchSet);
        button.SetToggleState(true);
        EXPECT_EQ(&button.CurrentKnob(), &button.switchActiveSet);
    }
}

TEST(WithToggleSwitch, TheKnobIsPaintedAtTheSideOfTheState)
{
    // Only the off knob is given a colour, yet the on knob is expected in the same red, so the
    // active set falls back to it.
    Buttons buttons(R"(<ibutton title="b" x="0" y="0" w="60" h="20" type="toggle-switch" switch-w="20" )"
                    R"(switch-h="20" switch-bg-color="FFFF0000"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        button.SetToggleState(on);
        // The last argument clears the image, so a pixel nobody painted reads as 0.
        juce::Image canvas(juce::Image::ARGB, 60, 20, true);
        {
            // The graphics context ends with this scope, which completes the drawing before the
            // pixels are read.
            juce::Graphics g(canvas);
            button.PaintDrawables(g);
        }
        // The knob covers x from 0 to 20 when off and from 40 to 60 when on; 10 and 50 are the
        // centres of those ranges.
        EXPECT_EQ(canvas.getPixelAt(10, 10).getARGB(), on ? 0u : 0xFFFF0000u);
        EXPECT_EQ(canvas.getPixelAt(50, 10).getARGB(), on ? 0xFFFF0000u : 0u);
    }
}

TEST(WithToggleSwitch, AKnobLargerThanTheButtonGetsANegativeMargin)
{
    // Margin (20 - 30) / 2 = -5. On the right the position is 20 - 30 + 5 = -5 as well, so an
    // oversized knob is centred and overhangs equally.
    EXPECT_EQ(WithToggleSwitch::KnobPosition(kSideLeft, 20.0f, 20.0f, 30.0f, 30.0f), juce::Point<float>(-5.0f, -5.0f));
    EXPECT_EQ(WithToggleSwitch::KnobPosition(kSideRight, 20.0f, 20.0f, 30.0f, 30.0f), juce::Point<float>(-5.0f, -5.0f));
    EXPECT_EQ(WithToggleSwitch::KnobPosition(kSideBottom, 60.0f, 20.0f, 10.0f, 10.0f), juce::Point<float>(5.0f, 5.0f));
    // Without a side no margin is applied and the knob sits at the origin.
    EXPECT_EQ(WithToggleSwitch::KnobPosition(0, 60.0f, 20.0f, 10.0f, 10.0f), juce::Point<float>(0.0f, 0.0f));
}

TEST(WithToggleSwitch, TheDefaultShadowIsNeverDrawn)
{
    Buttons buttons(R"(<ibutton title="b" type="toggle-switch"/>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& button = dynamic_cast<ToggleSwitchIButton&>(buttons.Button());
    // Visibility depends on a scale, so an undeclared shadow is tried at normal size and at two
    // enlargements.
    for (const float scale : {1.0f, 2.0f, 8.0f})
        EXPECT_FALSE(button.knobShadow.IsVisibleAt(scale));
}

TEST(WithToggleSwitch, SidesTakeOneLetter)
{
    // Two letters are refused even though each alone names a side. Just the failure is checked,
    // not its wording.
    Buttons buttons(R"(<ibutton title="b" type="toggle-switch" switch-pos="lr"/>)");
    EXPECT_NE(buttons.Build(), "");
}

// ---- Icon

TEST(WithIcon, TextAndIconAreCentredTogetherAtTheirSide)
{
    // Left: 16 + 10 + 40 = 66 leaves 34, so the pair starts at 17 and the text at 17 + 16 + 10 =
    // 43. Right mirrors the order, with the icon at 17 + 40 + 10 = 67. Top needs 12 + 10 + 14 = 36
    // of 30, so the text starts at 22 and is cut to a height of 8. Bottom keeps the icon inside at
    // 30 - 12 = 18, which shrinks the gap to 4.
    struct Case
    {
        int side;
        juce::Rectangle<float> icon;
        juce::Rectangle<float> text;
    };
    // Button 100 x 30, text box 40 x 14, icon box 16 x 12, padding 10.
    const Case cases[] = {
        {kSideLeft, {17.0f, 0.0f, 16.0f, 30.0f}, {43.0f, 0.0f, 40.0f, 30.0f}},
        {kSideRight, {67.0f, 0.0f, 16.0f, 30.0f}, {17.0f, 0.0f, 40.0f, 30.0f}},
        {kSideTop, {0.0f, 0.0f, 100.0f, 12.0f}, {0.0f, 22.0f, 100.0f, 8.0f}},
        {kSideBottom, {0.0f, 18.0f, 100.0f, 12.0f}, {0.0f, 0.0f, 100.0f, 14.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const auto [icon, text] =
            WithIcon::Layout(c.side, 100.0f, 30.0f, {0.0f, 0.0f, 40.0f, 14.0f}, {0.0f, 0.0f, 16.0f, 12.0f}, 10.0f);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, c.text);
    }
}

TEST(WithIcon, AutoPositionIsOneSideOrNone)
{
    struct Case
    {
        const char* value;
        std::string error;
        int side;
    };
    // A value of 0 is accepted and means no automatic position; the error must match in full, and
    // an empty one stands for a successful build.
    const Case cases[] = {
        {"1", "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or 'r'.", 0},
        {"a", "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or 'r'.", 0},
        {"r", "", kSideRight},
        {"0", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Buttons buttons(std::string(R"(<ibutton title="b" type="icon" icon-auto-position=")") + c.value + R"("/>)");
        EXPECT_EQ(buttons.Build(), c.error);
        // The button is fetched only after a successful build.
        if (c.error.empty()) {
            EXPECT_EQ(dynamic_cast<IconIButton&>(buttons.Button()).autoPosition, c.side);
        }
    }
}

TEST(WithIcon, LinkedColoursPaintTheIconInTheTextColour)
{
    // The icon declares blue for its hover text while the button declares red. No attribute asks
    // for linking, so red winning shows that it is on by default.
    Buttons buttons(R"(<ibutton title="b" type="icon" text="Go" hover-text-color="FFFF0000" )"
                    R"(icon-text="*" icon-hover-text-color="FF0000FF"/>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& button = dynamic_cast<IconIButton&>(buttons.Button());
    // Puts the button into its hover state without a pointer event.
    button.forcedHover = true;
    // The hook hands the text colour to the icon, so it must run before the colour is read; no
    // actual painting is needed.
    button.BeforePaintFeature();
    EXPECT_EQ(&button.CurrentIcon(), &button.iconHover);
    EXPECT_EQ(button.iconHover.GetTextColour(), 0xFFFF0000u);
}

// ---- Increment

TEST(WithParamIncrement, AClickStepsTheParameter)
{
    struct Case
    {
        const char* attributes;
        int32_t param;
        float start;
        float expected;
    };
    // Parameter 2 has three values (0, 0.5, 1) and parameter 4 has five, a quarter apart. With 1
    // skipped, a step from 0 lands on 2, which is 0.5. With 4 skipped, a step from 3 wraps to 0.
    // With 3 and 4 skipped and no wrap, nothing is left above 2 and the value stays. Going down
    // from 2 with 0 and 1 skipped wraps to 4, which is 1.0.
    const Case cases[] = {
        {"", 2, 0.0f, 0.5f},
        {"", 2, 1.0f, 0.0f},
        {R"(wrap="0")", 2, 1.0f, 1.0f},
        {R"(increment="-1")", 2, 0.0f, 1.0f},
        {R"(increment="-1" wrap="false")", 2, 0.0f, 0.0f},
        {R"(increment="4")", 2, 0.0f, 0.5f}, // 4 mod 3
        {R"(skip-values="1")", 4, 0.0f, 0.5f},
        {R"(skip-values="4")", 4, 0.75f, 0.0f},
        {R"(skip-values="3,4" wrap="0")", 4, 0.5f, 0.5f},
        {R"(increment="-1" skip-values="0,1")", 4, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" type="increment" param=")") + std::to_string(c.param)
                        + R"(" )" + c.attributes + "/>");
        ASSERT_EQ(buttons.Build(), "");
        buttons.generator.model.params[c.param].value = c.start;
        IButton& button = buttons.Button();
        // The type makes the button monostable by itself; no attribute in the cases asks for it.
        EXPECT_TRUE(button.monostable);
        button.mouseDown(EventOn(button));
        EXPECT_TRUE(button.GetToggleState());
        // The press only changes the toggle state. The parameter moves on release, which also lets
        // the button spring back.
        EXPECT_FLOAT_EQ(buttons.generator.model.Value(c.param), c.start);
        button.mouseUp(EventOn(button));
        EXPECT_FALSE(button.GetToggleState());
        EXPECT_FLOAT_EQ(buttons.generator.model.Value(c.param), c.expected);
    }
}

TEST(WithParamIncrement, WithTrigOnMouseDownThePressSteps)
{
    Buttons buttons(R"(<ibutton title="b" type="increment" param="2" trig-on-mouse-down="1"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    button.mouseDown(EventOn(button));
    EXPECT_FLOAT_EQ(buttons.generator.model.Value(2), 0.5f);
    button.mouseUp(EventOn(button));
    // The release must not step a second time; another step would give 1.0.
    EXPECT_FLOAT_EQ(buttons.generator.model.Value(2), 0.5f);
}

TEST(WithParamIncrement, BadDeclarationsFailTheBuild)
{
    struct Case
    {
        const char* attributes;
        std::string error;
    };
    // In order: no parameter at all, a parameter without discrete steps, a skipped value beyond
    // the range 0 to 4, and a skip list that leaves no value to land on.
    const Case cases[] = {
        {"", "[WithParamIncrement] b doesn't control any parameter."},
        {R"(param="1")", "[WithParamIncrement] b doesn't control a discrete parameter."},
        {R"(param="4" skip-values="5")",
         "[WithParamIncrement] b: invalid skipped value 5. Parameter only has 5 discrete values."},
        {R"(param="2" skip-values="0,1,2")", "[WithParamIncrement] b: all its values are skipped, wtf bro ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" type="increment" )") + c.attributes + "/>");
        EXPECT_EQ(buttons.Build(), c.error);
        EXPECT_EQ(testsupport::SourceNameOf(buttons.tree.thrownSource),
                  "duvezezorizido/src/widgets/buttons/features/WithParamIncrement");
    }
}

TEST(ButtonComposer, TheAttributeTableNamesTheType)
{
    Buttons buttons(R"(<ibutton title="a"/><ibutton title="b" type="increment" param="2" increment="2"/>)");
    ASSERT_EQ(buttons.Build(), "");
    const AttributesDescription& plain = buttons.Button("a").DescribeAttributes();
    EXPECT_EQ(plain.className, "ibutton");
    EXPECT_NE(plain.FindAttribute("monostable"), nullptr);
    // A plain button has no type entry; the composed one has it beside its own increment and the
    // inherited monostable.
    EXPECT_EQ(plain.FindAttribute("type"), nullptr);
    IButton& button = buttons.Button();
    const AttributesDescription& composed = button.DescribeAttributes();
    EXPECT_EQ(static_cast<const std::string&>(composed.GetAttribute("type").getter(button)), "increment");
    EXPECT_EQ(static_cast<int>(composed.GetAttribute("increment").getter(button)), 2);
    // Reads true although the XML leaves it out, since the table shows the live state of the
    // button and not the declared text.
    EXPECT_TRUE(static_cast<bool>(composed.GetAttribute("monostable").getter(button)));

    Buttons icons(R"(<ibutton title="b" type="icon" icon-auto-position="t" icon-auto-position-padding="4"/>)");
    ASSERT_EQ(icons.Build(), "");
    IButton& icon = icons.Button();
    const AttributesDescription& iconTable = icon.DescribeAttributes();
    EXPECT_EQ(static_cast<int>(iconTable.GetAttribute("icon-auto-position").getter(icon)), kSideTop);
    EXPECT_DOUBLE_EQ(static_cast<double>(iconTable.GetAttribute("icon-auto-position-padding").getter(icon)), 4.0);
    // Writing through the table must reach the field of the composed class, which is why the
    // result is checked on the cast button.
    iconTable.GetAttribute("icon-auto-position").setter(icon, AttributeValue(kSideRight));
    EXPECT_EQ(dynamic_cast<IconIButton&>(icon).autoPosition, kSideRight);
}

// The composition's table holds its feature's six drawable sets, so the
// attribute slots reach them as they reach the button's own sets.
TEST(ButtonComposer, TheFeatureSetsAreInTheTable)
{
    Buttons buttons(R"(<ibutton title="b" type="toggle-switch"/><ibutton title="i" type="icon"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    DeclarativeUI::SignalSlotEntry slot;
    ASSERT_TRUE(button.GetSlot("SetAttributeColor", slot));
    // The any_cast needs this exact function signature and throws on a different one. The slot
    // takes the attribute name and the colour as text.
    boost::any_cast<std::function<void(const std::string&, const std::string&)>>(slot.value)("switch-active-bg-color",
                                                                                             "FF112233");
    EXPECT_EQ(dynamic_cast<ToggleSwitchIButton&>(button).switchActiveSet.GetBackgroundColour(), 0xFF112233u);

    IButton& icon = buttons.Button("i");
    const AttributesDescription& iconTable = icon.DescribeAttributes();
    // One prefix for each drawable set; the text colour serves as the sample attribute to show
    // that the set is present.
    for (const char* prefix :
         {"icon-", "icon-hover-", "icon-disable-", "icon-active-", "icon-hover-active-", "icon-disable-active-"})
        EXPECT_NE(iconTable.FindAttribute(std::string(prefix) + "text-color"), nullptr) << prefix;
    // The setter takes a typed colour here, unlike the slot above, which is given text.
    iconTable.GetAttribute("icon-hover-active-text-color").setter(icon, AttributeValue(juce::Colour(0xFF445566u)));
    EXPECT_EQ(dynamic_cast<IconIButton&>(icon).iconHoverActive.GetTextColour(), 0xFF445566u);
}

// ---- Group hover

TEST(WithMouseOverGroup, MovingOntoAChildKeepsTheHoverLook)
{
    Buttons buttons(R"(<ibutton title="b" type="mousegroup"><label title="inner"/></ibutton>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& button = dynamic_cast<MouseGroupIButton&>(buttons.Button());
    ASSERT_TRUE(button.listener);
    WithMouseOverGroup::MouseOverListener& listener = *button.listener;
    const juce::MouseEvent e = EventOn(button);
    listener.mouseEnter(e);
    // Enter and exit only schedule an update; this runs the pending one at once, so the test needs
    // no message loop.
    listener.handleUpdateNowIfNeeded();
    EXPECT_TRUE(button.IsHovered());
    // Leaving the button for its child: an exit and an entry before the update.
    listener.mouseExit(e);
    listener.mouseEnter(e);
    // The exit and the entry collapse into one update that sees the final state, inside, so the
    // hover look never drops in between.
    listener.handleUpdateNowIfNeeded();
    EXPECT_TRUE(button.IsHovered());
    // This exit has no entry after it, so the next update ends the hover.
    listener.mouseExit(e);
    listener.handleUpdateNowIfNeeded();
    EXPECT_FALSE(button.IsHovered());
}

TEST(WithMouseOverGroup, ReadingTheAttributesAgainLeavesOneListener)
{
    Buttons buttons(R"(<ibutton title="b" type="mousegroup"/>)");
    ASSERT_EQ(buttons.Build(), "");
    auto& button = dynamic_cast<MouseGroupIButton&>(buttons.Button());
    // Reads the attributes a second time and replaces the listener, so a reference taken before
    // this call must not be used afterwards.
    button.ReadFeatureAttributes(nullptr, nullptr, buttons.tree.builder.shared);
    ASSERT_NE(button.listener, nullptr);
    // The new listener starts outside and follows the pointer on its own.
    EXPECT_FALSE(button.listener->IsInside());
    button.listener->mouseEnter(EventOn(button));
    button.listener->handleUpdateNowIfNeeded();
    EXPECT_TRUE(button.IsHovered());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
