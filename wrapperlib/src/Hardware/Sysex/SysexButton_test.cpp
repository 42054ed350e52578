/*
 * Checks which signals a button emits, in which order, and how its attributes are read. A journal
 * connected to the button's signals turns them into text lines, which the tests compare with the
 * expected sequence. Some tests construct a button directly; those about attributes build it from
 * an XML element through the real builder. Events go straight into HandleEvent, and the long press
 * is triggered by calling the timer callback, so no test waits for real time.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexButton.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// Every signal of a button, in order.
struct ButtonJournal
{
    // The lambdas capture this, so a journal must not be copied or moved and has to exist whenever
    // the button signals.
    explicit ButtonJournal(SysexButton& button)
    {
        button.ToggleOn.connect([this] { lines.push_back("on"); });
        button.ToggleOff.connect([this] { lines.push_back("off"); });
        button.ToggleStatus.connect([this](int v) { lines.push_back("status " + std::to_string(v)); });
        button.ButtonPressed.connect([this](int v) { lines.push_back("pressed " + std::to_string(v)); });
        button.ButtonLongPressed.connect([this] { lines.push_back("long"); });
    }
    std::vector<std::string> lines;
};

ControllerEvent ScreenButton(uint32_t number, bool pressed)
{
    ControllerEvent event;
    event.kind = ControllerEvent::ScreenButton;
    event.button = number;
    event.pressed = pressed;
    return event;
}

// A button built from its element by the description's builder.
struct ButtonBuild
{
    // Members are initialised in declaration order: shared needs both the controller and root, so
    // it is declared last.
    ButtonBuild() : controller(MakeHardwareController()), root("root"), shared(controller->Hardware(), controller.get(), &root) {}
    // Pastes the attributes into a single element titled 'b', the name it is looked up by
    // afterwards. The THIRD constant lets a test use an expression as a value.
    SysexButton& Button(const std::string& attributes)
    {
        const std::string text = "<rootnode><constants><double name='THIRD' value='3'/></constants><syxcomponents>"
                                 "<pn3_back_button title='b' "
                                 + attributes + "/></syxcomponents></rootnode>";
        // ASSERT_TRUE needs a function returning void, so a failed build is recorded here and the
        // at() below throws if the button is missing.
        EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(shared, text, "keys-generated.xml"));
        return dynamic_cast<SysexButton&>(*shared.GetComponents().at("b"));
    }
    HardwareControllerPtr controller;
    SysexComponent root;
    SysexShared shared;
};

using Lines = std::vector<std::string>;
} // namespace

TEST(SysexButton, AToggleChangesOnReleaseAndAMonostableGoesOnThenOff)
{
    struct Case
    {
        const char* label;
        bool monostable;
        Lines signals;
        bool endsOn;
    };
    // On release the toggle ends on, while the monostable passes through on and off before
    // "pressed 0" and ends off.
    const Case cases[] = {
        {"toggle", false, {"pressed 1", "status 1", "on", "pressed 0"}, true},
        {"monostable", true, {"pressed 1", "status 1", "on", "status 0", "off", "pressed 0"}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        SysexButton button("b", 2);
        button.SetMonostable(row.monostable);
        button.MarkBuilt();
        ButtonJournal journal(button);
        EXPECT_TRUE(button.HandleEvent(ScreenButton(2, true)));
        // The press alone must not change the status.
        EXPECT_FALSE(button.IsOn());
        EXPECT_TRUE(button.HandleEvent(ScreenButton(2, false)));
        EXPECT_EQ(journal.lines, row.signals);
        EXPECT_EQ(button.IsOn(), row.endsOn);
    }
}

TEST(SysexButton, OnlyItsOwnScreenButtonIsConsumed)
{
    SysexButton indexed("a", 3);
    SysexButton unindexed("b");
    ButtonJournal journal(indexed);
    EXPECT_FALSE(indexed.HandleEvent(ScreenButton(4, false)));
    // A button without an index must not be taken for button 0.
    EXPECT_FALSE(unindexed.HandleEvent(ScreenButton(0, false)));
    ControllerEvent back;
    back.kind = ControllerEvent::Back;
    // The number matches the button's index, so the refusal can come just from the event kind.
    back.button = 3;
    EXPECT_FALSE(indexed.HandleEvent(back));
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(indexed.IsOn());
}

TEST(SysexButton, ALongPressKeepsTheStateOnlyWithActionOnLongPress)
{
    struct Case
    {
        const char* attributes;
        bool toggled;
    };
    // The same hold is played twice: with the attribute the release leaves the button off, without
    // it the release turns it on.
    const Case cases[] = {{"index='1' action-on-long-press='1'", false}, {"index='1'", true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.attributes);
        ButtonBuild build;
        SysexButton& button = build.Button(row.attributes);
        ButtonJournal journal(button);
        // The back button's tag builds a plain button behaviour under its monostable mode.
        button.SetMonostable(false);
        // The qualified call bypasses PN3BackButton's override, which refuses screen-button
        // events.
        ASSERT_TRUE(button.SysexButton::HandleEvent(ScreenButton(1, true)));
        // Stands in for the 500 ms passing: sets the long-press flag and emits "long" while the
        // button is still held.
        button.timerCallback(SysexButton::kLongPressTimer);
        button.SysexButton::HandleEvent(ScreenButton(1, false));
        EXPECT_EQ(button.IsOn(), row.toggled);
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "long"), 1);
        // The next short press toggles again.
        button.SysexButton::HandleEvent(ScreenButton(1, true));
        button.SysexButton::HandleEvent(ScreenButton(1, false));
        // The long press must not affect the next one: the first case goes from off to on, the
        // second from on to off.
        EXPECT_EQ(button.IsOn(), !row.toggled);
    }
}

TEST(SysexButton, PressSlotAndSetStatusSignalOnlyWhenAskedAndOnlyOnAChange)
{
    SysexButton button("b", 0);
    ButtonJournal journal(button);
    auto press = *button.GetSlotAs<void(int, int)>("Press");
    // Notify 0 changes the status silently.
    press(1, 0);
    EXPECT_TRUE(button.IsOn());
    EXPECT_TRUE(journal.lines.empty());
    // Already on, so even notify 1 has nothing to report.
    press(1, 1);
    EXPECT_TRUE(journal.lines.empty());
    press(0, 1);
    EXPECT_EQ(journal.lines, (Lines{"status 0", "off"}));
}

TEST(SysexButton, ActiveColourSlotParsesHexOrNamesAndRefusesOtherText)
{
    SysexButton button("b");
    auto setColour = *button.GetSlotAs<void(const std::string&)>("SetColorActive");
    // Eight digits include the alpha: FF is opaque, followed by 10, 20 and 30 for red, green and
    // blue.
    setColour("FF102030");
    EXPECT_TRUE(button.HasColourActive());
    EXPECT_EQ(button.GetColourActive(), 0xFF102030u);
    {
        // The slot registry reports a failing slot instead of throwing on.
        testsupport::LogCapture log("gui error\n");
        setColour("#12345");
        // The log line is checked just when that level is active; the unchanged colour below is
        // checked either way.
        if (testsupport::LogCapture::Active("gui", 4)) {
            EXPECT_EQ(log.Matching(4, "Attribute color malformed #12345").size(), 1u);
        }
    }
    EXPECT_EQ(button.GetColourActive(), 0xFF102030u);
    setColour("");
    EXPECT_FALSE(button.HasColourActive());
}

TEST(SysexButton, BuiltAttributesAreReadBeforeTheCommonOnes)
{
    ButtonBuild build;
    SysexButton& button = build.Button("index='${THIRD}-1' text='T' color='FF0000'");
    // The constant is replaced and the expression evaluated: 3 - 1 gives 2.
    EXPECT_EQ(button.GetIndex(), std::optional<uint64_t>(2));
    EXPECT_EQ(button.GetText(), "T");
    // The active text falls back to the text held before 'T' is read, which is still empty. The
    // active colour behaves the same way.
    EXPECT_TRUE(button.GetTextActive().empty());
    EXPECT_FALSE(button.HasColourActive());
    // The element sets no monostable attribute, so this mode comes with the pn3_back_button tag.
    EXPECT_TRUE(button.IsMonostable());

    ButtonBuild negative;
    SysexButton& wrapped = negative.Button("index='-1' text-active='A' color-active='00FF00'");
    // The index is unsigned, so -1 wraps to the largest 64-bit value instead of being refused.
    EXPECT_EQ(wrapped.GetIndex(), std::optional<uint64_t>(UINT64_MAX));
    EXPECT_EQ(wrapped.GetTextActive(), "A");
    // Six digits carry no alpha and come out opaque: 00FF00 becomes 0xFF00FF00.
    EXPECT_EQ(wrapped.GetColourActive(), 0xFF00FF00u);
}

TEST(SysexButton, TheBackButtonFollowsTheLowByteOfTheBackValue)
{
    PN3BackButton button("back");
    ButtonJournal journal(button);
    ControllerEvent back;
    back.kind = ControllerEvent::Back;
    // 0x101 has low byte 1 and 0x100 has low byte 0. The high bit stays set in both, so a test of
    // the whole value would never turn the button off.
    back.value = 0x101;
    EXPECT_TRUE(button.HandleEvent(back));
    EXPECT_TRUE(button.IsOn());
    back.value = 0x100;
    EXPECT_TRUE(button.HandleEvent(back));
    EXPECT_FALSE(button.IsOn());
    EXPECT_EQ(journal.lines, (Lines{"status 1", "on", "status 0", "off"}));
    // Screen buttons are refused, even number 0.
    EXPECT_FALSE(button.HandleEvent(ScreenButton(0, false)));
}
