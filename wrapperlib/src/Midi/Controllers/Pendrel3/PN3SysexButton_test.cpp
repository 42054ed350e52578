/*
 * Compares the exact bytes a screen button sends for its attributes and state. The fixture builds
 * one button from XML under a root that records what reaches it, so no device is needed. Tests set
 * the state, clear the record and then trigger the send they want to examine; other cases cover a
 * button without an index, hiding, and an index beyond the last slot.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButton.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
using Bytes = std::vector<uint8_t>;

// Keeps what the tree sends up.
class PN3RecordingRoot : public SysexComponent
{
public:
    using SysexComponent::SysexComponent;
    // Takes the place of a real output: messages passed up by the components below end here, in
    // the order they were sent.
    void SendToHardware(const std::vector<uint8_t>& bytes) override { sent.push_back(bytes); }
    std::vector<Bytes> sent;
};

// Keeps the controller and the recording root alive for the shared build state, which is
// constructed from both and so is declared last.
struct PN3ButtonBuild
{
    PN3ButtonBuild() : controller(MakeHardwareController()), root("root"), shared(controller->Hardware(), controller.get(), &root) {}
    // The returned button is looked up in shared, so use it just while this fixture exists. A
    // failed build is recorded as a test failure, and the lookup then throws if there is no
    // component p.
    PN3SysexButton& Build(const std::string& attributes)
    {
        const std::string text = "<rootnode><syxcomponents><pn3_button title='p' " + attributes + "/></syxcomponents></rootnode>";
        EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(shared, text, "keys-generated.xml"));
        return dynamic_cast<PN3SysexButton&>(*shared.GetComponents().at("p"));
    }
    HardwareControllerPtr controller;
    PN3RecordingRoot root;
    SysexShared shared;
};
} // namespace

TEST(PN3SysexButton, ItsLookIsSentAsItsButtonMessage)
{
    struct Case
    {
        const char* attributes;
        bool on;
        Bytes bytes;
    };
    // In the first row, command 3 is index 2 plus 1. Then field 0 has style code 1, field 1 counts
    // one text, field 2 says no colour, field 5 holds the text cut to 10 bytes and field 6 is
    // empty. A 00 closes each field. In colours, FF is expected as 7F and 00 as 01.
    const Case cases[] = {
        {"index='2' text='Filter cutoff'", false,
         {0x03, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x05, 'F', 'i', 'l', 't', 'e', 'r', ' ', 'c', 'u', 't', 0x00,
          0x06, 0x00}},
        {"index='0' text='A' text-active='B' color='FF0000' style='active'", true,
         {0x01, 0x00, 0x03, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x05, 'B', 0x00, 0x06, 0x00}},
        {"index='7' color-active='FFFFFF' style='folded' icon-active='edit'", true,
         {0x08, 0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x03, 24, 0x00, 0x04, 0x7F, 0x7F, 0x7F, 0x00, 0x05, 0x00,
          0x06, 0x00}},
        {"index='1' icon='search' color='000000'", false,
         {0x02, 0x00, 0x0A, 0x00, 0x02, 0x01, 0x00, 0x03, 22, 0x00, 0x04, 0x01, 0x01, 0x01, 0x00}},
        {"index='1' icon='search' icon-active='delete'", true, {0x02, 0x00, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x03, 16, 0x00}},
        {"index='1' icon='validate' style='on'", false, {0x02, 0x00, 0x0B, 0x00, 0x02, 0x00, 0x00, 0x03, 15, 0x00}},
        {"index='1' style='active-tab' text='T'", true,
         {0x02, 0x00, 0x07, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x05, 'T', 0x00, 0x06, 0x00}},
        {"index='1' style='folded-tab' text='T'", false,
         {0x02, 0x00, 0x05, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x05, 'T', 0x00, 0x06, 0x00}},
        {"index='1' style='folded-tab' text='T'", true,
         {0x02, 0x00, 0x06, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x05, 'T', 0x00, 0x06, 0x00}},
        // An unknown keyword is style 0.
        {"index='1' style='Folded-Tab' text='T'", true,
         {0x02, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x05, 'T', 0x00, 0x06, 0x00}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.attributes);
        PN3ButtonBuild build;
        PN3SysexButton& button = build.Build(row.attributes);
        // Set before the record is cleared, so anything the state change sends does not count
        // towards the single message expected below.
        button.SetStatus(row.on, false);
        build.root.sent.clear();
        button.SendDisplay();
        // An assertion rather than an expectation, because sent[0] is read next and must exist.
        ASSERT_EQ(build.root.sent.size(), 1u);
        EXPECT_EQ(build.root.sent[0], row.bytes);
    }
}

TEST(PN3SysexButton, WithoutIndexNothingIsSentAndHidingClearsItsSlot)
{
    PN3ButtonBuild unindexed;
    PN3SysexButton& silent = unindexed.Build("text='x'");
    // With no index, both the display and the hiding return before they form a message.
    silent.SendDisplay();
    silent.SetVisible(false);
    EXPECT_TRUE(unindexed.root.sent.empty());

    PN3ButtonBuild build;
    PN3SysexButton& button = build.Build("index='4' text='x'");
    build.root.sent.clear();
    button.SetVisible(false);
    ASSERT_FALSE(build.root.sent.empty());
    // Command 5 is index 4 plus 1, followed by field 0 with value 0 and its closing 00. Just the
    // first message after hiding is checked, so later ones are allowed.
    EXPECT_EQ(build.root.sent.front(), (Bytes{0x05, 0x00, 0x00, 0x00}));
}

TEST(PN3SysexButton, AnIndexOfEightOrMoreIsLoggedAndTheButtonKeepsWorking)
{
    testsupport::LogCapture log("midi error\n");
    PN3ButtonBuild build;
    PN3SysexButton& button = build.Build("index='8' text='x'");
    if (testsupport::LogCapture::Active("midi", 4)) {
        // The log text has the source path and line number in its middle, which vary, so the fixed
        // parts before and after them are matched separately.
        EXPECT_EQ(log.Matching(4, "Condition failed  => [PN3SysexButton] Index assignment must be within 1..8 (inclusive)\nin file : ")
                      .size(),
                  1u);
        EXPECT_EQ(log.Matching(4, "(title=p)").size(), 1u);
    }
    build.root.sent.clear();
    button.SendDisplay();
    ASSERT_EQ(build.root.sent.size(), 1u);
    // Index 8 is not clamped to the last slot: the command byte is 8 plus 1.
    EXPECT_EQ(build.root.sent[0][0], 0x09);
}
