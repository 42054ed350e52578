/*
 * Checks buttons built from XML by calling their mouse handlers, slots and attribute table
 * directly. The fixture writes the signals and the listener's calls into one journal, so a test
 * compares both which notifications came and in what order. Taking the journal empties it, so each
 * comparison covers only what happened since the previous one. Further tests read the attribute
 * structs without building a button, or check build errors, colours and icon geometry.
 */
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// A press and release at one point: position and mouse-down position are both (5, 5), with one
// click and no drag. The modifiers are a parameter so that a test can choose the mouse button.
juce::MouseEvent ButtonClick(juce::Component& widget, juce::ModifierKeys mods)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                            juce::Time::getCurrentTime(), 1, false);
}

// A button "b" built from XML with its six signals and listener calls journaled.
struct ButtonFixture
{
    // Only composes the XML. The width of 100 is what the icon tests rely on: 10 pixels there are
    // the fraction 0.1.
    explicit ButtonFixture(const std::string& attributes, const char* tag = "button")
        : tree(std::string("<") + tag + R"( title="b" x="0" y="0" w="100" h="20" )" + attributes + "/>")
    {
    }
    std::string Build()
    {
        std::string error = tree.Build(false);
        // Return before any connection is made: after a failed build there may be no button to
        // look up.
        if (!error.empty())
            return error;
        Button& b = Get();
        // Connected after the build, so whatever the button emits while being built is not
        // journaled. The lambdas keep this pointer, so the fixture must stay where it was created;
        // its scoped connections already forbid copying it.
        for (const char* name : {"ToggleStateChanged", "ToggleStateChangedInverted", "ToggleStatus",
                                 "ToggleStatusInverted"})
            connections.emplace_back(b.GetSignalAs<void(int)>(name)->connect(
                [this, name](int v) { events.push_back(std::string(name) + " " + std::to_string(v)); }));
        for (const char* name : {"ToggleOn", "ToggleOff"})
            connections.emplace_back(
                b.GetSignalAs<void()>(name)->connect([this, name] { events.push_back(name); }));
        SmartComponent::AddListener(&b, &listener);
        return {};
    }
    ~ButtonFixture()
    {
        // A test of a failing build may leave no component "b", and looking it up would then fail.
        // The members are destroyed only after this body, so the tree and the listener are still
        // alive here.
        if (built())
            SmartComponent::RemoveListener(&Get(), &listener);
    }
    bool built() { return tree.builder.shared.components.count("b") != 0; }
    Button& Get() { return tree.As<Button>("b"); }
    // Hands over the journal and leaves an empty one in its place.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    // Writes into the same journal as the signals, which is what makes the listener's place among
    // them visible.
    struct Listener : ISmartComponentListener
    {
        explicit Listener(std::vector<std::string>& events) : events(events) {}
        void OnButtonStateChanged(SmartComponent*) override { events.push_back("listener"); }
        std::vector<std::string>& events;
    };

    // The icon fonts the product installs.
    laftest::FontResources fonts;
    // The order of these members matters: the fonts are installed before the tree and outlive it,
    // the events exist before the listener that refers to them, and the connections come last so
    // that they are cut first, while the journal they write to still exists.
    Tree tree;
    std::vector<std::string> events;
    Listener listener{events};
    std::vector<boost::signals2::scoped_connection> connections;
};

// A real change reports in two groups: first the change signals and the listener, then the status
// pair. The order is part of the expectation.
const std::vector<std::string> kTurnedOn = {"ToggleStateChanged 1", "ToggleStateChangedInverted 0", "ToggleOn",
                                            "listener", "ToggleStatus 1", "ToggleStatusInverted 0"};
const std::vector<std::string> kTurnedOff = {"ToggleStateChanged 0", "ToggleStateChangedInverted 1", "ToggleOff",
                                             "listener", "ToggleStatus 0", "ToggleStatusInverted 1"};
// Setting the state the button already has gives only the status pair: no change signal and no
// listener call.
const std::vector<std::string> kStatusOff = {"ToggleStatus 0", "ToggleStatusInverted 1"};

TEST(Button, ToggleAttributesGiveTheImageNamesAndFlags)
{
    struct Case
    {
        const char* attributes;
        const char* on;
        const char* hoverOn;
        const char* off;
        const char* hoverOff;
        bool toggle;
        bool onMouseDown;
    };
    // img-path supplies four names by suffix, and without it or an explicit name they stay empty.
    // An explicit img-on replaces the hover name of its state too, unless a hover image is given
    // as for img-off="Y" with img-hover-off="Z". monostable clears the toggle flag and makes the
    // press the trigger, but an explicit istrigonmousedown overrides the latter.
    const Case cases[] = {
        {R"(img-path="P")", "POn.png", "PHoverOn.png", "POff.png", "PHoverOff.png", true, false},
        {R"(img-path="P" no-hover-img="1")", "POn.png", "POn.png", "POff.png", "POff.png", true, false},
        {R"(img-path="P" img-on="X")", "X", "X", "POff.png", "PHoverOff.png", true, false},
        {R"(img-off="Y" img-hover-off="Z")", "", "", "Y", "Z", true, false},
        {R"(monostable="1")", "", "", "", "", false, true},
        {R"(monostable="1" istrigonmousedown="0")", "", "", "", "", false, false},
        {R"(istrigonmousedown="true")", "", "", "", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Tree tree(std::string(R"(<button title="b" )") + c.attributes + "/>");
        // The root's first child is the button element. It is read directly and no button is
        // built, so the image names need not resolve to files.
        const xml_tools::Node* node = tree.document->root->first_node();
        const ButtonToggleAttributes a = Button::GetToggleAttribute(node, tree.builder.shared);
        EXPECT_EQ(a.onImage, c.on);
        EXPECT_EQ(a.hoverOnImage, c.hoverOn);
        EXPECT_EQ(a.offImage, c.off);
        EXPECT_EQ(a.hoverOffImage, c.hoverOff);
        EXPECT_EQ(a.toggle, c.toggle);
        EXPECT_EQ(a.triggerOnMouseDown, c.onMouseDown);
    }
}

// The numbers must run without a gap: fx2 is missing, so fx3 is never read and one entry remains.
// In that entry the second flag is the on state's, here read as 0, and the first keeps its default
// of true.
TEST(Button, EffectStatesStopAtTheFirstMissingEffect)
{
    Tree tree(R"(<button title="b" fx1="shadow" fx1-on-state-on="0" fx3="glow"/>)");
    const ButtonToggleAttributes a =
        Button::GetToggleAttribute(tree.document->root->first_node(), tree.builder.shared);
    ASSERT_EQ(a.effectStates.size(), 1u);
    EXPECT_TRUE(a.effectStates[0].first);
    EXPECT_FALSE(a.effectStates[0].second);
}

TEST(Button, BuildErrorsNameTheAttributes)
{
    struct Case
    {
        const char* tag;
        const char* attributes;
        const char* message;
        const char* source; // the operation that throws; empty: the number reader's
    };
    const char* const toggle = "Vellmar::DuveZezorizIdo::Button::GetToggleAttribute";
    const char* const icon = "Vellmar::DuveZezorizIdo::Button::GetIconAttribute";
    const Case cases[] = {
        {"button", R"(left-click-only="1" right-click-only="1")",
         "Does not support both left-click-only and right-click-only used together.", toggle},
        {"button", R"(text-color-active="00FFFFFF")",
         "Cannot use transparentwhite colour for attribute text-color-active on component buttonas it is the "
         "default value",
         toggle},
        {"icon-button", R"(icon-margin="2" icon-margin-before="1")",
         "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set.", icon},
        {"icon-button", R"(icon-x="2" vertical-icon="1")",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.", icon},
        {"icon-button", R"(icon-rotation="400")", "attribute icon-rotation too big: 400.000000 (max 360.000000)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ButtonFixture button(c.attributes, c.tag);
        const std::string error = button.Build();
        // A substring match, so the error may carry more text around the message.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (*c.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(button.tree.thrownSource), c.source);
        }
    }
    // The attribute reader accepts any image name. The failure comes only when the name is applied
    // to the button and no image is found, hence the other operation in the source check.
    ButtonFixture unresolved(R"(img-on="no_such_button_image.png")");
    EXPECT_EQ(unresolved.Build(), "Can't find image for button b");
    EXPECT_EQ(testsupport::SourceNameOf(unresolved.tree.thrownSource),
              "Vellmar::DuveZezorizIdo::Button::SetToggleAttributes");
}

TEST(Button, ToggleFlipsOnReleaseOverTheButtonOnly)
{
    ButtonFixture button("");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    const juce::MouseEvent click = EventOn(b);
    // The button is 100 wide, so x = 150 lies outside it.
    const juce::MouseEvent away = EventOn(b, {150.0f, 5.0f});
    int mouseUps = 0;
    boost::signals2::scoped_connection released =
        b.GetSignalAs<void()>("MouseUpVoid")->connect([&mouseUps] { ++mouseUps; });
    // Released away from the button with a mouse: nothing, not even the
    // mouse-up signals.
    b.mouseDown(click);
    b.mouseUp(away);
    EXPECT_FALSE(b.GetState());
    EXPECT_TRUE(button.Take().empty());
    EXPECT_EQ(mouseUps, 0);
    // Released over it while the pointer has gone by the time the release is
    // handled: the release's own place counts.
    b.mouseDown(click);
    b.mouseUp(click);
    EXPECT_TRUE(b.GetState());
    EXPECT_EQ(button.Take(), kTurnedOn);
    EXPECT_EQ(mouseUps, 1);
    b.mouseDown(click);
    b.mouseUp(click);
    EXPECT_EQ(button.Take(), kTurnedOff);
    // Hovered, wherever the release lies.
    b.forcedHover = true;
    b.mouseDown(click);
    b.mouseUp(click);
    EXPECT_TRUE(b.GetState());
    EXPECT_EQ(button.Take(), kTurnedOn);
    b.mouseDown(click);
    b.mouseUp(away);
    EXPECT_EQ(button.Take(), kTurnedOff);
    // Four handled releases: two without forced hover and two with it. The release away from the
    // button at the start added none.
    EXPECT_EQ(mouseUps, 4);
}

TEST(Button, MomentaryIsOnWhilePressedEvenReleasedOutside)
{
    ButtonFixture button(R"(monostable="1")");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    // Hover is not forced here: a momentary button must turn off again on release without it, or
    // it would stay on.
    const juce::MouseEvent click = EventOn(b);
    b.mouseDown(click);
    EXPECT_TRUE(b.GetState());
    EXPECT_EQ(button.Take(), kTurnedOn);
    b.mouseUp(click);
    EXPECT_FALSE(b.GetState());
    EXPECT_EQ(button.Take(), kTurnedOff);

    // Without the trigger on press, a momentary button has nothing left to turn it on. A full
    // click keeps it off, and only the status pair is reported.
    ButtonFixture never(R"(monostable="1" istrigonmousedown="0")");
    ASSERT_EQ(never.Build(), "");
    never.Get().forcedHover = true;
    never.Get().mouseDown(EventOn(never.Get()));
    never.Get().mouseUp(EventOn(never.Get()));
    EXPECT_FALSE(never.Get().GetState());
    EXPECT_EQ(never.Take(), kStatusOff);
}

TEST(Button, ClickRestrictionsFilterTheButtons)
{
    struct Case
    {
        const char* attributes;
        bool right;
        bool flips;
    };
    // Without a restriction the right button flips the state as well.
    const Case cases[] = {
        {R"(right-click-only="1")", false, false}, {R"(right-click-only="1")", true, true},
        {R"(left-click-only="1")", true, false},   {R"(left-click-only="1")", false, true},
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + (c.right ? " right" : " left"));
        ButtonFixture button(c.attributes);
        ASSERT_EQ(button.Build(), "");
        Button& b = button.Get();
        b.forcedHover = true;
        // The left click carries no button flag at all, so for these filters left means not right.
        const juce::MouseEvent click = ButtonClick(
            b, c.right ? juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier) : juce::ModifierKeys());
        b.mouseDown(click);
        b.mouseUp(click);
        EXPECT_EQ(b.GetState(), c.flips);
    }
}

TEST(Button, SlotsSetTheStateAndTheSameStateOnlyReportsStatus)
{
    ButtonFixture button("");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    // The threshold is exclusive: 0.5 is still off, and 0.51 is on.
    const auto middle = b.GetSlotAs<void(double)>("ChangeToggleStateBasedOnMiddle");
    const auto reversed = b.GetSlotAs<void(int)>("ChangeToggleStateReversed");
    const auto off = b.GetSlotAs<void()>("SwitchOff");
    ASSERT_TRUE(middle && reversed && off);
    (*middle)(0.5);
    EXPECT_FALSE(b.GetState());
    // The button was already off, so this call reports status without a change.
    EXPECT_EQ(button.Take(), kStatusOff);
    (*middle)(0.51);
    EXPECT_TRUE(b.GetState());
    EXPECT_EQ(button.Take(), kTurnedOn);
    (*off)();
    EXPECT_EQ(button.Take(), kTurnedOff);
    (*reversed)(0);
    // The reversed slot turns the button on for 0.
    EXPECT_TRUE(b.GetState());
    EXPECT_EQ(button.Take(), kTurnedOn);
}

// At start-up the current state is announced through the status pair only, so receivers learn it
// without seeing a change that did not happen.
TEST(Button, InitReportsTheInitialStatus)
{
    ButtonFixture button("");
    ASSERT_EQ(button.Build(), "");
    button.Get().InitAfterAllGUILoaded();
    EXPECT_EQ(button.Take(), kStatusOff);
}

TEST(Button, StateColoursAndTextsFollowTheState)
{
    // Colours are hexadecimal with alpha first: FF112233 is opaque and becomes 0xFF112233.
    ButtonFixture button(
        R"(text="Off" text-active="On" text-color="FF112233" text-color-active="FF445566" bg-color="FF000001" bg-active-color="FF000002")");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    EXPECT_EQ(b.GetText(), "Off");
    EXPECT_EQ(b.textColourOff, 0xFF112233u);
    b.SetState(true);
    EXPECT_EQ(b.GetText(), "On");
    EXPECT_EQ(b.GetTextColour(), 0xFF445566u);
    EXPECT_EQ(b.GetBackgroundColour(), 0xFF000002u);
    // Going back to off must bring back the first text and colours, so switching on may not
    // overwrite the stored off values.
    b.SetState(false);
    EXPECT_EQ(b.GetText(), "Off");
    EXPECT_EQ(b.GetTextColour(), 0xFF112233u);
    EXPECT_EQ(b.GetBackgroundColour(), 0xFF000001u);
}

// In XML this colour is a build error for text-color-active, because it is the value that means no
// colour was given. At run time the slot accepts it, which removes the colour set before.
TEST(Button, SlotColourOfTransparentWhiteIsTheUnsetColour)
{
    ButtonFixture button(R"(text-color-active="FF445566")");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    (*b.GetSlotAs<void(const std::string&)>("SetTextColorActive"))("00FFFFFF");
    EXPECT_EQ(b.textColourOn, kTransparentWhite);
}

TEST(Button, ExplicitIconBoxIsAFractionOfTheButton)
{
    ButtonFixture button(R"(icon-text="A" icon-x="10")", "icon-button");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    // 10 of 100 pixels is 0.1. With no icon-w the box runs to the right edge, so its width is 0.9.
    // Giving any explicit coordinate, as here icon-x, turns off the automatic layout.
    EXPECT_FLOAT_EQ(b.icon.box[0], 0.1f);
    EXPECT_FLOAT_EQ(b.icon.box[0] + b.icon.box[2], 1.0f);
    EXPECT_FALSE(b.icon.automaticLayout);
}

TEST(Button, IconOnlyButtonCentresItsGlyph)
{
    ButtonFixture button(R"(icon-text="A")", "icon-button");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    EXPECT_GT(b.icon.box[2], 0.0f);
    // The free width is split evenly on both sides: a glyph box 0.2 wide would start at 0.4.
    EXPECT_FLOAT_EQ(b.icon.box[0], (1.0f - b.icon.box[2]) / 2.0f);
    EXPECT_EQ(b.GetRoundedCorners(), 15);
}

TEST(Button, IconFontFromXmlAndItsRunTimeEntries)
{
    ButtonFixture button(R"(icon-text="A" icon-font="Vellmar.ttf" icon-fontsize="20" icon-margin-before="10")",
                         "icon-button");
    ASSERT_EQ(button.Build(), "");
    Button& b = button.Get();
    const AttributesDescription& table = b.DescribeAttributes();
    // Reads an entry through its getter, as run-time access by attribute name does. The getters
    // convert back, so they return pixels although the fields hold fractions.
    const auto get = [&](const char* name) { return table.GetAttribute(name).getter(b); };
    EXPECT_EQ(b.icon.fontName, "Vellmar.ttf");
    EXPECT_EQ(static_cast<const std::string&>(get("icon-font")), "Vellmar.ttf");
    // Read in pixels, kept as fractions of the 100-pixel width.
    EXPECT_FLOAT_EQ(b.icon.marginBefore, 0.1f);
    EXPECT_DOUBLE_EQ(static_cast<double>(get("icon-margin-before")), 10.0);
    EXPECT_FLOAT_EQ(b.icon.fontSize, 0.2f);
    // Compared with a tolerance because the size passes through a float fraction on its way back
    // to pixels.
    EXPECT_NEAR(static_cast<double>(get("icon-fontsize")), 20.0, 1e-4);

    // The setter takes pixels too: 50 of 100 is stored as 0.5, and the font itself is rebuilt at a
    // height of 50.
    table.GetAttribute("icon-fontsize").setter(b, AttributeValue(50.0));
    EXPECT_FLOAT_EQ(b.icon.fontSize, 0.5f);
    EXPECT_FLOAT_EQ(b.icon.font.getHeight(), 50.0f);
    EXPECT_NEAR(static_cast<double>(get("icon-fontsize")), 50.0, 1e-4);
    table.GetAttribute("icon-margin-after").setter(b, AttributeValue(30.0));
    EXPECT_FLOAT_EQ(b.icon.marginAfter, 0.3f);
    EXPECT_NEAR(static_cast<double>(get("icon-margin-after")), 30.0, 1e-4);
    // Changing the font by name must not reset its size: 0.5 of the 100-pixel width gives a height
    // of 50 again.
    table.GetAttribute("icon-font").setter(b, AttributeValue(std::string("fontawesome-webfont.ttf")));
    EXPECT_EQ(b.icon.fontName, "fontawesome-webfont.ttf");
    // The font keeps the stored size, a fraction once laid out.
    EXPECT_FLOAT_EQ(b.icon.font.getHeight(), 50.0f);
}

TEST(Button, DisabledButtonIgnoresClicksUnlessItReactsWhenDisabled)
{
    for (const bool reacts : {false, true}) {
        SCOPED_TRACE(reacts);
        ButtonFixture button(reacts ? R"(react-to-mouse-when-disabled="1")" : "");
        ASSERT_EQ(button.Build(), "");
        Button& b = button.Get();
        b.setEnabled(false);
        b.forcedHover = true;
        // The handlers are called directly, so the result depends on the button's own check of its
        // enabled state.
        b.mouseDown(EventOn(b));
        b.mouseUp(EventOn(b));
        EXPECT_EQ(b.GetState(), reacts);
    }
}

TEST(Button, DisablingKeepsTheForegroundOfAButtonWithStateImages)
{
    struct Row {
        const char* attributes;
        bool keepsForeground;
    };
    // Without state images, disabling replaces the foreground with the overlay colour. Giving
    // img-off or img-disable is enough to keep it, even with the value NO_IMAGE.
    const Row rows[] = {
        {R"(fg-color="FF112233")", false},
        {R"(fg-color="FF112233" img-off="NO_IMAGE")", true},
        {R"(fg-color="FF112233" img-disable="NO_IMAGE")", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ButtonFixture button(row.attributes);
        ASSERT_EQ(button.Build(), "");
        Button& b = button.Get();
        // Taken before disabling, as the reference for both the disabled check and the return to
        // enabled.
        const uint32_t enabled = b.GetForeground().GetColour();
        b.setEnabled(false);
        EXPECT_EQ(b.GetForeground().GetColour() == enabled, row.keepsForeground);
        if (!row.keepsForeground) {
            EXPECT_EQ(b.GetForeground().GetColour(), b.disabledOverlayColour);
        }
        // Enabling must restore the original foreground in every row, including the one where the
        // overlay colour had replaced it.
        b.setEnabled(true);
        EXPECT_EQ(b.GetForeground().GetColour(), enabled);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
