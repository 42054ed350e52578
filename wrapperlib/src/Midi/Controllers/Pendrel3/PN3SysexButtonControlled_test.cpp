/*
 * Checks the parameter-bound button against a test controller with real parameter names. The
 * fixture builds one button from XML, then tests call it directly, notify it of a value or
 * dispatch encoder events from the root, and read back its texts, signals or the parameter's
 * stored value. Parameters that matter to the first text are set before the build, because the
 * button reads its value text at that point.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButtonControlled.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// Holds a controller, a root component and the shared build state for one button with the title c.
// A test that needs another starting state creates a further instance.
struct ControlledBuild
{
    ControlledBuild() : controller(MakeHardwareController()), root("root"), shared(controller->Hardware(), controller.get(), &root) {}
    // The attributes go into the XML as they are, so they need single-quoted values. The result is
    // false when the builder fails, for instance on an unknown parameter.
    bool Build(const std::string& attributes)
    {
        const std::string text =
            "<rootnode><syxcomponents><pn3_buttoncontrolled title='c' " + attributes + "/></syxcomponents></rootnode>";
        return SysexUIBuilder::BuildSysexBrowserFromXML(shared, text, "keys-generated.xml");
    }
    // Call after a successful Build: at() throws if no component has the title c, and the
    // reference cast throws if it is of another type.
    PN3SysexButtonControlled& Button() { return dynamic_cast<PN3SysexButtonControlled&>(*shared.GetComponents().at("c")); }
    float Value(const std::string& name) { return controller->Value(name).GetFloat(); }
    // Sends the event in at the root, so visibility and the button's own conditions count. The
    // result tells whether a component took it.
    bool Dispatch(int32_t kind, int32_t value = 0, float fraction = 0.0f)
    {
        ControllerEvent event;
        event.kind = kind;
        event.value = value;
        event.fraction = fraction;
        return root.DispatchEvent(event);
    }

    // Declaration order matters: shared is constructed from controller and the address of root, so
    // both must come before it, and they are destroyed after it.
    HardwareControllerPtr controller;
    SysexComponent root;
    SysexShared shared;
};
} // namespace

TEST(PN3SysexButtonControlled, AParameterNameThatNamesNoParameterFailsTheBuild)
{
    testsupport::LogCapture log("controllers error\n");
    ControlledBuild build;
    EXPECT_FALSE(build.Build("param='No Such Parameter'"));
    if (testsupport::LogCapture::Active("controllers", 4)) {
        // The constructor's exception does not reach the test; it ends as one log entry and a
        // failed build.
        EXPECT_EQ(log.Matching(4, "PN3SysexButtonControlled - Unknown parameter for comp c").size(), 1u);
    }
}

TEST(PN3SysexButtonControlled, ItsSecondTextIsTheParametersValueText)
{
    ControlledBuild build;
    build.controller->Set("Filter Mode", 0.5f);
    ASSERT_TRUE(build.Build("index='2' text='Mode' param='Filter Mode'"));
    PN3SysexButtonControlled& button = build.Button();
    EXPECT_EQ(button.GetText(false), "Band");
    std::vector<std::pair<std::string, int>> emitted;
    button.SendParamValueAndIndex.connect([&](const std::string& text, int index) { emitted.emplace_back(text, index); });
    // Calls the listener directly, so the stored parameter stays at 0.5. The new text High must
    // therefore come from the value passed in.
    button.ParamChangedNotification(build.controller->Id("Filter Mode"), ::ParamValue(0.9f), 0);
    EXPECT_EQ(button.GetText(false), "High");
    EXPECT_EQ(emitted, (std::vector<std::pair<std::string, int>>{{"High", 2}}));
    // A unit is shown when asked for.
    ControlledBuild timed;
    ASSERT_TRUE(timed.Build("index='1' param='Decay' unit='1'"));
    EXPECT_EQ(timed.Button().GetValueText(), "0 ms");
}

TEST(PN3SysexButtonControlled, WithParamControlStateTheButtonFollowsAndDrivesItsParameter)
{
    ControlledBuild build;
    ASSERT_TRUE(build.Build("index='0' param='Filter Mode' param-control-state='1'"));
    PN3SysexButtonControlled& button = build.Button();
    const uint32_t id = build.controller->Id("Filter Mode");
    button.ParamChangedNotification(id, ::ParamValue(0.6f), 0);
    EXPECT_TRUE(button.IsOn());
    // The threshold is strict: 0.6 switches the button on, while exactly 0.5 switches it off.
    button.ParamChangedNotification(id, ::ParamValue(0.5f), 0);
    EXPECT_FALSE(button.IsOn());
    EXPECT_EQ(button.GetText(false), "");
    // Puts the stored value on the off side, so that SetStatus(true) finds a difference and writes
    // 1.0.
    build.controller->Set("Filter Mode", 0.0f);
    button.SetStatus(true, false);
    EXPECT_EQ(build.Value("Filter Mode"), 1.0f);
    // The false for notify does not hold back the parameter edit.
    button.SetStatus(false, false);
    EXPECT_EQ(build.Value("Filter Mode"), 0.0f);
}

TEST(PN3SysexButtonControlled, WhileOnTheEncoderMovesItsParameterAndItsPressAsksForAReset)
{
    struct Case
    {
        const char* param;
        float moved;
    };
    // One step of 1/127, widened to one item of the three of "Filter Mode".
    const Case cases[] = {{"Decay", 1.0f / 127.0f}, {"Filter Mode", 1.0f / 3.0f}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.param);
        ControlledBuild build;
        // Starting from 0 makes the value after one step equal to the step itself.
        build.controller->Set(row.param, 0.0f);
        ASSERT_TRUE(build.Build(std::string("index='3' param='") + row.param + "'"));
        PN3SysexButtonControlled& button = build.Button();
        // Off, the encoder is not the button's.
        EXPECT_FALSE(build.Dispatch(ControllerEvent::EncoderTurn, 1));
        button.SetStatus(true, false);
        EXPECT_TRUE(build.Dispatch(ControllerEvent::EncoderTurn, 1));
        EXPECT_NEAR(build.Value(row.param), row.moved, 1e-6);
        if (std::string(row.param) == "Decay") {
            // The fraction of a finer encoder adds to the step.
            EXPECT_TRUE(build.Dispatch(ControllerEvent::EncoderTurn, 1, 0.5f));
            // The second turn adds (1 + 0.5) / 127 to the 1 / 127 already there, giving 2.5 / 127.
            EXPECT_NEAR(build.Value(row.param), 2.5f / 127.0f, 1e-6);
        }
        int resets = 0;
        // The press is expected to raise the signal once; what a receiver then resets is not part
        // of this test.
        button.ResetControl.connect([&] { ++resets; });
        EXPECT_TRUE(build.Dispatch(ControllerEvent::EncoderPress));
        EXPECT_EQ(resets, 1);
    }
}

TEST(PN3SysexButtonControlled, ALongPressResetsTheParameterToItsDefault)
{
    ControlledBuild build;
    build.controller->Set("Decay", 0.7f);
    ASSERT_TRUE(build.Build("index='3' param='Decay'"));
    // The button was not switched on, so this also shows that a long press works while it is off.
    // Decay goes from 0.7 to its default 0.
    build.Button().MarkLongPress();
    EXPECT_EQ(build.Value("Decay"), 0.0f);
}
