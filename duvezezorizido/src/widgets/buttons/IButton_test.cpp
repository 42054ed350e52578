/*
 * Builds buttons from small XML snippets and checks the values, events, pictures and hit areas
 * that result. The Buttons fixture supplies a model whose journal lists parameter writes as
 * "id=value", and a Recorder lists signals and listener calls in the order they arrive. Most tests
 * build first, attach the recorder next and only then act, so that events of the build don't mix
 * with those under test. State is either set through SetToggleState, which has the side effects,
 * or assigned to the field directly when a case needs a silent starting point.
 */
#include "duvezezorizido/src/widgets/buttons/Buttons.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/graphics/IComponentFX.h"
#include "duvezezorizido/src/graphics/ImageResourcesTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/resources/Resources.h"
#include "duvezezorizido/src/widgets/buttons/ButtonsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Buttons;
using widgettest::EventOn;
using widgettest::Recorder;

// Makes a single, undragged click at (5, 5) whose modifiers hold only the right button. The widget
// is both the event's component and its originator, so the handlers can be called directly without
// a window.
juce::MouseEvent RightClickOn(juce::Component& widget)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                            juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                            juce::Time::getCurrentTime(), 1, false);
}

// Covers defaults, normalized values and item indexes. For parameter 2 the expected numbers match
// three evenly spaced items: index 1 gives 0.5 and index 2 gives 1.0. A value left out falls back
// to 1 for active and 0 for inactive, also when only the other one is given, and an unbound button
// keeps the same defaults.
TEST(IButton, ActiveAndInactiveValuesComeFromTheAttributesOrTheItems)
{
    struct Case
    {
        const char* attributes;
        float active;
        float inactive;
    };
    const Case cases[] = {
        {R"(param="1")", 1.0f, 0.0f},
        {R"(param="1" active-value="0.75" inactive-value="0.25")", 0.75f, 0.25f},
        {R"(param="2")", 1.0f, 0.0f},
        {R"(param="2" active-discrete-value="1")", 0.5f, 0.0f},
        {R"(param="2" active-discrete-value="0" inactive-discrete-value="2")", 0.0f, 1.0f},
        {"", 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" )") + c.attributes + "/>");
        ASSERT_EQ(buttons.Build(), "");
        EXPECT_FLOAT_EQ(buttons.Button().activeValue, c.active);
        EXPECT_FLOAT_EQ(buttons.Button().inactiveValue, c.inactive);
    }
}

// The two values must differ, or the parameter could not tell the states apart. Parameter 3 fails
// without explicit values, so the check covers derived values as well as those written in the XML.
// The thrown source must name the button itself.
TEST(IButton, EqualActiveAndInactiveValuesFailTheBuild)
{
    for (const char* attributes : {R"(param="3")", R"(param="1" active-value="0.5" inactive-value="0.5")"}) {
        SCOPED_TRACE(attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" )") + attributes + "/>");
        EXPECT_EQ(buttons.Build(), "[IButton] b: active-value and inactive-value cannot be the same.");
        EXPECT_EQ(testsupport::SourceNameOf(buttons.tree.thrownSource), "duvezezorizido/src/widgets/buttons/IButton");
    }
}

TEST(IButton, TheStateFollowsTheParameterWithoutWritingBack)
{
    struct Case
    {
        float value;
        bool invert;
        bool state;
    };
    // Active value 0.75, inactive 0.25.
    const Case cases[] = {
        {0.75f, false, true}, {0.25f, false, false}, {0.5f, false, false}, {0.0f, false, false},
        {0.75f, true, false}, {0.25f, true, true},   {0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.invert ? " inverted" : ""));
        Buttons buttons(std::string(R"(<ibutton title="b" param="1" active-value="0.75" inactive-value="0.25" )")
                        + (c.invert ? R"(invert="1")" : "") + "/>");
        ASSERT_EQ(buttons.Build(), "");
        // Start from the other state, so that the model's state is a change.
        buttons.Button().state = !c.state;
        Recorder recorder(buttons.Button());
        // The change comes from the model, so the button must take the new state without writing
        // to the parameter again; hence the empty journal below.
        buttons.generator.model.Set(1, c.value);
        EXPECT_EQ(buttons.Button().GetToggleState(), c.state);
        EXPECT_TRUE(buttons.Journal().empty());
        // The order is part of the expectation: first the signal carrying the number, then the on
        // or off signal, then the listener.
        const std::vector<std::string> expected = {"changed " + std::to_string(c.state ? 1 : 0), c.state ? "on" : "off",
                                                   "listener"};
        EXPECT_EQ(recorder.events, expected);
    }
}

// The button starts off, so setting it to off is no change: no signal, no listener call and no
// write.
TEST(IButton, SettingTheCurrentStateDoesNothing)
{
    Buttons buttons(R"(<ibutton title="b" param="1"/>)");
    ASSERT_EQ(buttons.Build(), "");
    Recorder recorder(buttons.Button());
    buttons.Button().SetToggleState(false);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(buttons.Journal().empty());
}

// With invert set, the on state equals invert and writes the inactive value 0.1, and the off state
// writes the active value 0.9. Hence the journal reads 0.1 first although the button is switched
// on first.
TEST(IButton, StateValuesAreSwappedByInvert)
{
    Buttons buttons(R"(<ibutton title="b" param="1" invert="true" active-value="0.9" inactive-value="0.1"/>)");
    ASSERT_EQ(buttons.Build(), "");
    buttons.Button().SetToggleState(true);
    buttons.Button().SetToggleState(false);
    EXPECT_EQ(buttons.Journal(), (std::vector<std::string>{"1=0.1", "1=0.9"}));
}

// A plain toggle changes on release, or on press with trig-on-mouse-down, and then the release
// leaves it alone. A monostable button is on only while held and so writes twice, 1 and then 0;
// the trigger attribute makes no difference to it. The last case is unbound: its state still
// changes, but nothing is written.
TEST(IButton, PressAndReleaseSwitchByKind)
{
    struct Case
    {
        const char* attributes;
        bool afterPress;
        bool afterRelease;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {R"(param="1")", false, true, {"1=1"}},
        {R"(param="1" trig-on-mouse-down="1")", true, true, {"1=1"}},
        {R"(param="1" monostable="1")", true, false, {"1=1", "1=0"}},
        {R"(param="1" monostable="1" trig-on-mouse-down="1")", true, false, {"1=1", "1=0"}},
        {"", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" )") + c.attributes + "/>");
        ASSERT_EQ(buttons.Build(), "");
        IButton& button = buttons.Button();
        Recorder recorder(button);
        button.mouseDown(EventOn(button));
        EXPECT_EQ(button.GetToggleState(), c.afterPress);
        button.mouseUp(EventOn(button));
        EXPECT_EQ(button.GetToggleState(), c.afterRelease);
        EXPECT_EQ(buttons.Journal(), c.writes);
        // Checked for the unbound case too: signals and listeners don't depend on a parameter.
        EXPECT_FALSE(recorder.events.empty());
    }
}

// The two clicks together return to the off state, and each click writes once, on its release.
TEST(IButton, ASecondClickOfAToggleSwitchesBack)
{
    Buttons buttons(R"(<ibutton title="b" param="1"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    for (int i = 0; i < 2; ++i) {
        button.mouseDown(EventOn(button));
        button.mouseUp(EventOn(button));
    }
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_EQ(buttons.Journal(), (std::vector<std::string>{"1=1", "1=0"}));
}

// When the controller takes the press for an assignment, the release must be ignored as well;
// otherwise this toggle, which acts on release, would still switch.
TEST(IButton, APressTakenByAnAssignmentModeIsIgnoredWithItsRelease)
{
    Buttons buttons(R"(<ibutton title="b" param="1"/>)");
    ASSERT_EQ(buttons.Build(), "");
    buttons.generator.model.assignmentTakesClicks = true;
    IButton& button = buttons.Button();
    button.mouseDown(RightClickOn(button));
    button.mouseUp(RightClickOn(button));
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_TRUE(buttons.Journal().empty());
    // The controller heard a right-button press, and then a left one.
    button.mouseDown(EventOn(button));
    button.mouseUp(EventOn(button));
    // Each entry holds the parameter id and the mouse button, so a press is reported to the
    // controller even when the button itself then ignores it.
    EXPECT_EQ(buttons.generator.model.presses, (std::vector<std::string>{"1 right", "1 left"}));
}

// Disabling blocks the click unless react-to-mouse-when-disabled is set, so the expected state
// after one full click is simply the value of that flag.
TEST(IButton, ADisabledButtonIgnoresTheMouseUnlessItReactsWhenDisabled)
{
    for (const bool reacts : {false, true}) {
        SCOPED_TRACE(reacts);
        Buttons buttons(std::string(R"(<ibutton title="b" param="1" )")
                        + (reacts ? R"(react-to-mouse-when-disabled="1")" : "") + "/>");
        ASSERT_EQ(buttons.Build(), "");
        IButton& button = buttons.Button();
        button.setEnabled(false);
        button.mouseDown(EventOn(button));
        button.mouseUp(EventOn(button));
        EXPECT_EQ(button.GetToggleState(), reacts);
    }
}

// Calls the slots as a connected signal would. The integer slot treats any nonzero number as on,
// which is why 3 is tried as well as 0. Each call here changes the state, so a slot that did
// nothing would be noticed.
TEST(IButton, SlotsSetTheState)
{
    Buttons buttons(R"(<ibutton title="b" param="1"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    (*button.GetSlotAs<void()>("SwitchOn"))();
    EXPECT_TRUE(button.GetToggleState());
    (*button.GetSlotAs<void(int)>("SetToggleState"))(0);
    EXPECT_FALSE(button.GetToggleState());
    (*button.GetSlotAs<void(int)>("SetToggleState"))(3);
    EXPECT_TRUE(button.GetToggleState());
    (*button.GetSlotAs<void()>("SwitchOff"))();
    EXPECT_FALSE(button.GetToggleState());
    // The component's and the view's own names still resolve.
    EXPECT_NE(button.GetSignalAs<void()>("MouseDownVoid"), nullptr);
    // This signal carries the parameter's value and shows that creating the button's own names
    // doesn't hide names from its base classes.
    EXPECT_NE(button.GetSignalAs<void(double)>("ParameterValueChanged"), nullptr);
}

// Building and initializing are done in two steps here, so that the recorder is attached before
// the final pass emits. Anything connected to the signals thus learns the starting state. The
// listener is not called, because the state has not changed, and nothing is written to the
// parameter.
TEST(IButton, TheEndOfTheBuildEmitsTheStateWithoutWriting)
{
    Buttons buttons(R"(<ibutton title="b" param="1"/>)");
    ASSERT_EQ(buttons.tree.Build(false), "");
    Recorder recorder(buttons.Button());
    buttons.tree.Init();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"changed 0", "off"}));
    EXPECT_TRUE(buttons.Journal().empty());
}

// The four colours differ only in their last digit, so each reading tells which set was chosen.
// The steps build on one another: hover is still forced when the button is disabled, which proves
// that disabled wins over hover.
TEST(IButton, TheOnStateShowsTheActiveSets)
{
    Buttons buttons(R"(<ibutton title="b" bg-color="FF000001" active-bg-color="FF000002" )"
                    R"(hover-active-bg-color="FF000003" disable-active-bg-color="FF000004"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    EXPECT_EQ(button.GetCurrentDrawables().GetBackgroundColour(), 0xFF000001u);
    button.SetToggleState(true);
    EXPECT_EQ(button.GetCurrentDrawables().GetBackgroundColour(), 0xFF000002u);
    button.forcedHover = true;
    EXPECT_EQ(button.GetCurrentDrawables().GetBackgroundColour(), 0xFF000003u);
    button.setEnabled(false);
    EXPECT_EQ(button.GetCurrentDrawables().GetBackgroundColour(), 0xFF000004u);
}

// Image files in a temporary folder that is the resources folder meanwhile.
struct ImageFiles : imagetest::ImageResourcesFolder
{
    ImageFiles() : ImageResourcesFolder("button_images") {}
    // An 8 x 8 picture: transparent left half, opaque right half.
    void HalfOpaque(const std::string& name) const
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true);
        // The image starts out cleared to transparent, so only columns 4 to 7 need filling.
        image.clear({4, 0, 4, 8}, juce::Colours::red);
        // A JUCE file stream appends to a file that already exists, so write each name only once
        // per folder.
        juce::FileOutputStream out(folder.getChildFile(name));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
};

// Every image name is present in each case, so no fallback takes part and only the priority is
// tested. The last case is both hovered and disabled, and the disabled image wins.
TEST(IButton, TheStateImageFollowsStateHoverAndEnablement)
{
    struct Case
    {
        bool on;
        bool hovered;
        bool enabled;
        const char* key;
    };
    const Case cases[] = {
        {false, false, true, "bg-image"},
        {false, true, true, "bg-image-hover"},
        {false, false, false, "disable-bg-image"},
        {true, false, true, "active-bg-image"},
        {true, true, true, "hover-active-bg-image"},
        {true, true, false, "disable-active-bg-image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Buttons buttons(R"(<ibutton title="b"/>)");
        ASSERT_EQ(buttons.Build(), "");
        IButton& button = buttons.Button();
        // Names are put straight into the map, with the key as its own value, so no image files
        // are needed to test the choice of key.
        for (const char* key : {"bg-image", "bg-image-hover", "disable-bg-image", "active-bg-image",
                                "hover-active-bg-image", "disable-active-bg-image"})
            button.imageNames[key] = key;
        button.state = c.on;
        button.forcedHover = c.hovered;
        button.setEnabled(c.enabled);
        EXPECT_EQ(button.GetCurrentImageKey(), c.key);
    }
}

// The button is 80 wide and the picture 8, so ten button pixels share one column. x=10 falls in
// column 1, in the transparent half, and x=70 in column 7, in the opaque half. Both states have
// their own picture, so the loop covers both image keys.
TEST(IButton, ATransparentPixelOfTheStateImageMisses)
{
    ImageFiles files;
    files.HalfOpaque("off.png");
    files.HalfOpaque("on.png");
    Buttons buttons(R"(<ibutton title="b" x="0" y="0" w="80" h="80" bg-image="off.png" active-bg-image="on.png"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        button.SetToggleState(on);
        EXPECT_FALSE(button.hitTest(10, 10));
        EXPECT_TRUE(button.hitTest(70, 10));
    }
}

// Reports no assignments for any parameter and accepts every table size, so the overlay test runs
// without a real assignment manager.
struct NoButtonAssignments : IMidiAssignmentLookup
{
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
};

// The learn overlay must follow the picture rather than the button's rectangle. The picture is
// stretched from 8 to 80 pixels, so x=20 samples the transparent column 2 and x=60 the opaque
// column 6.
TEST(IButton, LearnModeTintsTheShapeOfTheStateImageOnly)
{
    ImageFiles files;
    files.HalfOpaque("off.png");
    Buttons buttons(R"(<ibutton title="b" param="1" x="0" y="0" w="80" h="80" bg-image="off.png"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    NoButtonAssignments assignments;
    MidiAssignable& record = button.GetMidiAssignable(1);
    // The record is given the address of a local object, which has to stay alive while the button
    // paints.
    record.manager = &assignments;
    record.view = &button;
    record.assignable = true;
    record.midiLearnOn = true;
    juce::Image image(juce::Image::ARGB, 80, 80, true);
    {
        // The inner scope ends the graphics context before the pixels are read, so that its
        // drawing is complete.
        juce::Graphics g(image);
        button.PaintDrawables(g);
    }
    EXPECT_EQ(image.getPixelAt(20, 40).getAlpha(), 0); // the transparent half stays untinted
    // Opaque red from the picture lies below and the half-transparent learn colour on top, which
    // also shows that the tint is painted after the image and exactly once.
    EXPECT_EQ(image.getPixelAt(60, 40).getARGB(),
              juce::Colour(0xFFFF0000u).overlaidWith(juce::Colour(0x808A2BE2u)).getARGB());
}

// The build fails even though the button is neither on nor hovered: on-state images are looked up
// while the attributes are read, not when they are first shown. The message names the file and the
// component's title.
TEST(IButton, AMissingOnStateImageFailsTheBuild)
{
    ImageFiles files;
    Buttons buttons(R"(<ibutton title="b" hover-active-bg-image="none.png"/>)");
    EXPECT_EQ(buttons.Build(), "Can't find image none.png for component b");
}

// With no image to sample, the alpha byte of the background colour decides: 00 misses and FF hits.
// With alpha-hit-test="0" the test ends before any colour is looked at, so even a fully
// transparent fill is hit.
TEST(IButton, WithoutAStateImageATransparentFillNeverHits)
{
    struct Case
    {
        const char* attributes;
        bool hits;
    };
    const Case cases[] = {
        {R"(bg-color="00FF0000")", false},
        {R"(bg-color="FFFF0000")", true},
        {R"(bg-color="00FF0000" alpha-hit-test="0")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Buttons buttons(std::string(R"(<ibutton title="b" )") + c.attributes + "/>");
        ASSERT_EQ(buttons.Build(), "");
        EXPECT_EQ(buttons.Button().hitTest(5, 5), c.hits);
    }
}

// Four effects are declared, and the fourth is off in the off state and on in the on state.
// BeforePaintDrawables is called by hand after each change, since that is the step that copies the
// state's flags to the effects.
TEST(IButton, AnEffectSwitchedOnForTheOnStateIsRebuilt)
{
    std::string effects;
    for (int n = 1; n <= 4; ++n)
        effects += " fx" + std::to_string(n) + R"(="drop-shadow")";
    Buttons buttons(R"(<ibutton title="b")" + effects + R"( fx4-on="0" active-fx4-on="true"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    ASSERT_TRUE(button.effectStack);
    ASSERT_EQ(button.effectStack->effects.size(), 4u);
    juce::Image canvas(juce::Image::ARGB, 10, 10, true);
    juce::Graphics g(canvas);
    IComponentFX& fourth = *button.effectStack->effects[3];
    button.BeforePaintDrawables(g);
    EXPECT_FALSE(fourth.enabled);
    button.SetToggleState(true);
    button.BeforePaintDrawables(g);
    EXPECT_TRUE(fourth.enabled);
    // An effect that has just been switched on must have no cached picture, or it could show one
    // made before it was switched off.
    EXPECT_FALSE(fourth.HasCache());
    button.SetToggleState(false);
    button.BeforePaintDrawables(g);
    EXPECT_FALSE(fourth.enabled);
    // The third effect has no per-state attributes and stays enabled, so switching the fourth
    // leaves its neighbour alone.
    EXPECT_TRUE(button.effectStack->effects[2]->enabled);
}

// Type names are case-sensitive and must match in full: "Icon" fails while "icon" builds, and
// "toggle" is not accepted as short for "toggle-switch". The error comes from the factory's
// source, not from the button's.
TEST(ButtonFactory, TypesAreExactNames)
{
    struct Case
    {
        const char* type;
        std::string error;
    };
    const Case cases[] = {
        {"Icon", "IButton: Button unknown type='Icon'"},
        {"toggle", "IButton: Button unknown type='toggle'"},
        {"icon", ""},
        {"toggle-switch", ""},
        {"mousegroup", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Buttons buttons(std::string(R"(<ibutton title="b" type=")") + c.type + R"("/>)");
        EXPECT_EQ(buttons.Build(), c.error);
        if (!c.error.empty()) {
            EXPECT_EQ(testsupport::SourceNameOf(buttons.tree.thrownSource),
                      "duvezezorizido/src/widgets/buttons/Buttons");
        }
    }
}

TEST(ButtonFactory, RecordsTheTypesInUse)
{
    Buttons buttons(R"(<ibutton title="a"/><ibutton title="b" type="icon"/>)");
    // Recording has to be switched on before the build, because the names are collected while
    // components are created.
    buttons.tree.builder.shared.recordUsedComponents = true;
    ASSERT_EQ(buttons.Build(), "");
    EXPECT_EQ(buttons.tree.builder.shared.usedComponents.count("IButton"), 1u);
    // A typed button is recorded under a name that includes its type, apart from the plain one.
    EXPECT_EQ(buttons.tree.builder.shared.usedComponents.count("IButton_icon"), 1u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

// Takes the drawable's own table as the reference, so an attribute added there must also turn up
// under all three prefixes with the same kind. Looking the names up is not enough, so the second
// half writes through the table.
TEST(IButton, TheDescriptionHoldsTheThreeActiveDrawableSets)
{
    Buttons buttons(R"(<ibutton title="b"/>)");
    ASSERT_EQ(buttons.Build(), "");
    IButton& button = buttons.Button();
    const AttributesDescription& description = button.DescribeAttributes();
    EXPECT_EQ(description.className, "ibutton");
    for (const auto& [name, entry] : ADrawable(std::string()).DescribeAttributes().attributes) {
        SCOPED_TRACE(name);
        for (const std::string prefix : {"active-", "hover-active-", "disable-active-"}) {
            const AttributeEntry* found = description.FindAttribute(prefix + name);
            ASSERT_NE(found, nullptr) << prefix;
            EXPECT_EQ(found->kind, entry.kind);
        }
    }
    // Each row pairs an attribute with the accessor of the set it must change. The colours differ,
    // so an entry wired to the wrong set would show up.
    const struct { const char* name; ADrawable& (IButton::*set)(); uint32_t colour; } rows[] = {
        {"active-bg-color", &IButton::GetActiveSet, 0xFF102030u},
        {"hover-active-bg-color", &IButton::GetHoverActiveSet, 0xFF405060u},
        {"disable-active-bg-color", &IButton::GetDisableActiveSet, 0xFF708090u}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry& entry = description.GetAttribute(row.name);
        entry.setter(button, juce::Colour(row.colour));
        EXPECT_EQ((button.*row.set)().GetBackgroundColour(), row.colour);
        // The getter must read from the same set that the setter wrote to.
        EXPECT_TRUE(entry.getter(button) == AttributeValue(juce::Colour(row.colour)));
    }
    // The component's own set is left alone.
    EXPECT_NE(button.GetBackgroundColour(), 0xFF102030u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
