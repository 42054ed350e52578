/*
 * Builds PN3 screens and popups from small XML trees and compares the bytes they send. A test
 * usually calls Take to drop what the build sent, then triggers a send through SendDisplay, a
 * named slot or Dispatch, and reads the outcome with Take again. Expected messages are joined from
 * a command byte, line texts, colour runs and icon fields, so a changed command, field number or
 * field order shows up here.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Screen2L.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

TEST(PN3Screen2L, ItsLookIsOneMessageWhoseCommandFollowsTheIcons)
{
    struct Case
    {
        const char* attributes;
        Bytes sent;
    };
    // With edit on the left the command is 16 and field 6 carries 77. A right icon alone stays at
    // command 12 with no icon field, and both icons give 17 with fields 6, 7 and 8. Black is
    // expected as 01 01 01, and an unknown icon keyword counts as no icon.
    const Case cases[] = {
        {"icon-left='edit'", Join({{16}, Text(0, ""), kNoColour1, Text(3, ""), kNoColour2, {0x06, 77, 0x00}})},
        {"icon-right='delete'", Join({{12}, Text(0, ""), kNoColour1, Text(3, ""), kNoColour2})},
        {"icon-left='settings' icon-right='delete' text-l1='A' color-l2='000000' text-l2='B'",
         Join({{17}, Text(0, "A"), kNoColour1, Text(3, "B"), {0x04, 0x01, 0x00, 0x05, 0x01, 0x01, 0x01, 0x00},
               {0x06, 66, 0x00, 0x07, 70, 0x00, 0x08, 0x00, 0x00}})},
        {"icon-left='nothing' text-l1='X&#10;Y'", Join({{12}, Text(0, "X"), kNoColour1, Text(3, ""), kNoColour2})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.attributes);
        PN3Tree tree(std::string("<pn3_screen2l title='s' ") + row.attributes + "/>");
        // Drops the messages of the build; the comparison below expects exactly one, the one from
        // SendDisplay.
        tree.Take();
        tree.Get<PN3Screen2L>("s").SendDisplay();
        EXPECT_EQ(tree.Take(), std::vector<Bytes>{row.sent});
    }
}

TEST(PN3Screen2L, LineTextsStopAtALineFeedAndOtherLinesAreRefused)
{
    testsupport::LogCapture log("controllers error\n");
    PN3Tree tree("<pn3_screen2l title='s'/>");
    PN3Screen2L& screen = tree.Get<PN3Screen2L>("s");
    // The slot takes the text first and the index second, the reverse of the method SetLineText.
    CallSlot<void(const std::string&, int)>(screen, "SetLineText", std::string("AB\nCD"), 1);
    EXPECT_EQ(screen.GetLine(1).text, "AB");
    CallSlot<void(const std::string&, int)>(screen, "SetLineText", std::string("Z"), 2);
    EXPECT_EQ(screen.GetLine(0).text, "");
    EXPECT_EQ(screen.GetLine(1).text, "AB");
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "Cannot change line text at index=2 on PN3Screen2L s").size(), 1u);
    }
}

TEST(PN3Screen2L, AHiddenScreenSendsNothing)
{
    // The hide flag sits on the parent, so the text change has to be held back because of a hidden
    // ancestor, not the screen's own state.
    PN3Tree tree("<syxcomponent title='page' hide='1'><pn3_screen2l title='s' text-l1='A'/></syxcomponent>");
    tree.Take();
    CallSlot<void(const std::string&, int)>(tree.Get<PN3Screen2L>("s"), "SetLineText", std::string("B"), 0);
    EXPECT_TRUE(tree.Take().empty());
}

TEST(PN3Popup, ASplitPointEventShowsTheNoteAndItsState)
{
    PN3Tree tree("<pn3_popup title='p' event-type='split-point' text-l1='SPLIT'/>");
    tree.Take();
    ControllerEvent split;
    split.kind = ControllerEvent::SplitPoint;
    // Note 60 is written as C3 and follows the configured text-l1 after a space; enabled becomes
    // ON in the second line.
    split.note = 60;
    split.enabled = true;
    EXPECT_TRUE(tree.Dispatch(split));
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{Join({{24}, Text(0, "SPLIT C3"), kNoColour1, Text(3, "ON"), kNoColour2})}));
    // Another kind of event is not the popup's.
    EXPECT_FALSE(tree.Dispatch(Turn(1)));
}

TEST(PN3Popup, ATransposeEventShowsThePartItsTextAndTheDirectionIcon)
{
    PN3Tree tree("<pn3_popup title='p' event-type='transpose-event'/>");
    tree.Take();
    ControllerEvent offset;
    offset.kind = ControllerEvent::PartOffset;
    offset.part = 2;
    offset.valueText = "-1";
    offset.isTranspose = true;
    offset.value = -1;
    EXPECT_TRUE(tree.Dispatch(offset));
    // Icon 81 goes with the transpose of -1 here and 83 with the octave shift of +1 below, both
    // under command 27.
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{Join({{27}, Text(0, "Part 2 - Transp"), kNoColour1, Text(3, "-1"),
                                                     {0x04, 0x01, 0x00, 0x05, 0x15, 0x7F, 0x43, 0x00},
                                                     {0x06, 81, 0x00}})}));
    // An octave shift of part 1 upwards.
    offset.part = 1;
    // The event object is reused, so its kind is still PartOffset.
    offset.valueText = "+1";
    offset.isTranspose = false;
    offset.value = 1;
    EXPECT_TRUE(tree.Dispatch(offset));
    const std::vector<Bytes> octave = tree.Take();
    ASSERT_EQ(octave.size(), 1u);
    const Bytes expectedStart = Join({{27}, Text(0, "Part 1 - Oct")});
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), octave[0].begin()));
    // The start and the last field are compared, so the colour bytes between them go unchecked in
    // this case.
    EXPECT_EQ(std::vector<uint8_t>(octave[0].end() - 3, octave[0].end()), (std::vector<uint8_t>{0x06, 83, 0x00}));
}

TEST(PN3Popup, AParameterValueIsSentAsThePopupMessageInTheBrowsersColour)
{
    PN3Tree tree("<pn3_popup title='p' event-type='param-value'/>");
    tree.Take();
    ControllerEvent display;
    display.kind = ControllerEvent::ParameterDisplay;
    display.absolute = true;
    display.name = "Cutoff";
    display.valueText = "50 %";
    display.value7 = 64;
    EXPECT_TRUE(tree.Dispatch(display));
    // Field 0 holds the value text and field 1 the name, field 2 the 7-bit value 64, and field 3
    // is 1 because a colour follows in field 4.
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{Join({{29}, Text(0, "50 %"), Text(1, "Cutoff"), {0x02, 64, 0x00},
                                                     {0x03, 0x01, 0x00}, {0x04, 0x01, 0x5D, 0x7C, 0x00}})}));
    // Nothing changed: nothing is sent again.
    tree.Get<PN3Popup>("p").Display(true);
    EXPECT_TRUE(tree.Take().empty());
}

// "SetParamValueColor" reads 0xAARRGGBB: six digits leave the alpha at 0, and
// a text that is no number is transparent white.
TEST(PN3Popup, TheParamValueColourIsReadAsAlphaRedGreenBlue)
{
    PN3Tree tree("<pn3_popup title='p' event-type='param-value'/>");
    PN3Popup& popup = tree.Get<PN3Popup>("p");
    const struct
    {
        const char* text;
        uint32_t argb;
    } rows[] = {{"FF0000", 0x00FF0000u}, {"zz", 0x00FFFFFFu}};
    // Both rows use the same popup, so the second also shows that a text with no number replaces
    // the earlier red instead of keeping it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        CallSlot<void(const std::string&)>(popup, "SetParamValueColor", std::string(row.text));
        EXPECT_EQ(popup.GetPopupColour(), row.argb);
    }
}
