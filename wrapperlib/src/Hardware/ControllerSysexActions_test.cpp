#include "wrapperlib/src/Hardware/ControllerSysexActions.h"

#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <functional>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
using SysexBytes = std::vector<uint8_t>;
using SysexMessages = std::vector<SysexBytes>;

constexpr uint8_t kSysexPs = 0x10; // patchid_setvalues
constexpr uint8_t kSysexPg = 0x09; // patchid_global

// F0, the maker's id, the body, F7.
SysexBytes SysexFramed(const SysexBytes& body)
{
    SysexBytes bytes = {0xF0, 0x00, 0x6F, 0x4B};
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xF7);
    return bytes;
}

ParamValue SysexText(const std::string& text) { return ParamValue(text.data(), text.size()); }

// A manager whose current controller has the patch ids above, and a port
// of its own for the routines under test.
struct SysexFixture : ManagerFixture
{
    SysexFixture()
    {
        juce::MessageManager::getInstance();
        devices.add("Keys");
        ControllerDefinition keys;
        keys.controllerName = "Keys";
        keys.outputNames = {"Keys"};
        keys.inputNames = {"Keys"};
        keys.patchIdSetValues = kSysexPs;
        keys.patchIdGlobal = kSysexPg;
        EXPECT_EQ(manager.SetCurrentController(keys, devices, {}, {}), 1);
    }
    // What the action's routine of the sender table sends for the value.
    SysexMessages Send(const ControllerAction& action, const ParamValue& value)
    {
        const ActionSender sender = ActionSenderTable()[action.actionType][action.protocolVersion - 1];
        EXPECT_NE(sender, nullptr);
        RecordingPort port;
        if (sender != nullptr)
            sender(port, action, value, manager);
        return port.journal->Messages();
    }
};

ControllerAction SysexAction(ControllerActionType type, uint32_t version, std::function<void(ControllerAction&)> set)
{
    ControllerAction action;
    action.actionType = type;
    action.protocolVersion = version;
    if (set)
        set(action);
    return action;
}

auto SysexItem(int32_t id)
{
    return [id](ControllerAction& a) { a.itemId = id; };
}

struct SysexCase
{
    const char* name;
    ControllerAction action;
    ParamValue value;
    SysexMessages expected;
};
} // namespace

TEST(ControllerSysexActions, MessagesByTypeAndVersion)
{
    const std::string longText(120, 'a');
    const SysexCase cases[] = {
        {"set_value 1, half", SysexAction(set_value, 1, SysexItem(5)), ParamValue(0.5f),
         {SysexFramed({0x02, 0x02, 0x03, 0x05, 0x40})}},
        {"set_value 1, 128 clamped", SysexAction(set_value, 1, SysexItem(5)), ParamValue(1.0f),
         {SysexFramed({0x02, 0x02, 0x03, 0x05, 0x7F})}},
        {"set_value 2, discrete 0.99", SysexAction(set_value, 2, [](ControllerAction& a) {
             a.itemId = 1;
             a.discreteItemCount = 3;
         }),
         ParamValue(0.99f), {SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x01, 0x02})}},
        {"set_value 2, discrete 1.0", SysexAction(set_value, 2, [](ControllerAction& a) {
             a.itemId = 1;
             a.discreteItemCount = 3;
         }),
         ParamValue(1.0f), {SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x01, 0x02})}},
        {"set_value 2, onvalue and subcommand", SysexAction(set_value, 2, [](ControllerAction& a) {
             a.itemId = 2;
             a.onValue = 64;
             a.subcommandId = 0x21;
         }),
         ParamValue(0.1f), {SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x21, 0x02, 0x40})}},
        {"set_value 2, radio group, item 0 selected",
         SysexAction(set_value, 2, [](ControllerAction& a) { a.items = {3, 0, 7}; }), ParamValue(0.5f),
         {SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x03, 0x00}),
          SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x07, 0x00})}},
        {"set_value 2, radio group, last selected",
         SysexAction(set_value, 2, [](ControllerAction& a) { a.items = {3, 0, 7}; }), ParamValue(1.0f),
         {SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x03, 0x00}), SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x07, 0x00}),
          SysexFramed({0x7F, 0x42, 0x02, kSysexPs, 0x00, 0x07, 0x7F})}},
        {"set_value, multiple items", SysexAction(set_value, 2, [](ControllerAction& a) {
             a.items = {3, 7};
             a.multipleItems = true;
         }),
         ParamValue(1.0f), {}},
        {"set_led 1, half is off", SysexAction(set_led, 1, SysexItem(4)), ParamValue(0.5f),
         {SysexFramed({0x02, 0x08, 0x03, 0x04, 0x00})}},
        {"set_led 1, above half", SysexAction(set_led, 1, SysexItem(4)), ParamValue(0.51f),
         {SysexFramed({0x02, 0x08, 0x03, 0x04, 0x7F})}},
        {"set_led 2, radio group with onvalue", SysexAction(set_led, 2, [](ControllerAction& a) {
             a.items = {1, 2};
             a.onValue = 5;
         }),
         ParamValue(0.0f), {SysexFramed({0x7F, 0x42, 0x02, kSysexPg, 0x10, 0x01, 0x00}),
          SysexFramed({0x7F, 0x42, 0x02, kSysexPg, 0x10, 0x02, 0x00}), SysexFramed({0x7F, 0x42, 0x02, kSysexPg, 0x10, 0x01, 0x05})}},
        {"set_led_color, single", SysexAction(set_led_color, 2, SysexItem(4)), ParamValue(1.0f),
         {SysexFramed({0x7F, 0x42, 0x02, kSysexPg, 0x11, 0x04, 0x7F})}},
        {"set_led_color, list all on", SysexAction(set_led_color, 2, [](ControllerAction& a) { a.items = {2, 0, 5}; }),
         ParamValue(0.0f), {SysexFramed({0x7F, 0x42, 0x02, kSysexPg, 0x11, 0x02, 0x7F}),
          SysexFramed({0x7F, 0x42, 0x02, kSysexPg, 0x11, 0x05, 0x7F})}},
        {"set_value_wide, full", SysexAction(set_value_wide, 2, SysexItem(6)), ParamValue(1.0f),
         {SysexFramed({0x7F, 0x42, 0x0A, kSysexPs, 0x00, 0x06, 0x7F, 0x7F})}},
        {"set_value_wide, half", SysexAction(set_value_wide, 2, SysexItem(6)), ParamValue(0.5f),
         {SysexFramed({0x7F, 0x42, 0x0A, kSysexPs, 0x00, 0x06, 0x40, 0x00})}},
        {"set_value_wide, selected item", SysexAction(set_value_wide, 2, [](ControllerAction& a) { a.items = {6}; }),
         ParamValue(0.0f), {SysexFramed({0x7F, 0x42, 0x0A, kSysexPs, 0x00, 0x06, 0x00, 0x00}),
          SysexFramed({0x7F, 0x42, 0x0A, kSysexPs, 0x00, 0x06, 0x00, 0x7F})}},
        {"lcd 2, Hello", SysexAction(lcd, 2, nullptr), SysexText("Hello"),
         {SysexFramed({0x7F, 0x42, 0x04, kSysexPg, 0x60, 'H', 'e', 'l', 'l', 'o'})}},
        {"lcd 2, float", SysexAction(lcd, 2, nullptr), ParamValue(0.5f), {}},
        {"lcd 2, empty", SysexAction(lcd, 2, nullptr), SysexText(""), {}},
        {"lcd 2, both lines empty", SysexAction(lcd, 2, nullptr), SysexText(std::string("\0\0y", 3)), {}},
        {"lcd 2, only the second line", SysexAction(lcd, 2, nullptr), SysexText(std::string("\0x", 2)),
         {SysexFramed({0x7F, 0x42, 0x04, kSysexPg, 0x60, 0x00, 'x'})}},
        // Mended: text bytes are 7-bit inside SysEx (the byte was sent as is).
        {"lcd 2, byte E9 masked", SysexAction(lcd, 2, nullptr), SysexText("\xE9t\xE9"),
         {SysexFramed({0x7F, 0x42, 0x04, kSysexPg, 0x60, 0x69, 't', 0x69})}},
        {"lcd 3, text with subcommand", SysexAction(lcd, 3, [](ControllerAction& a) { a.subcommandId = 5; }),
         SysexText("Hi\xE9"), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x05, 'H', 'i', 0x69})}},
        {"lcd 3, empty text", SysexAction(lcd, 3, [](ControllerAction& a) { a.subcommandId = 5; }), SysexText(""),
         {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x05})}},
        {"lcd 3, float as its bytes", SysexAction(lcd, 3, [](ControllerAction& a) { a.subcommandId = 5; }),
         ParamValue(1.0f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x05, 0x00, 0x00, 0x00, 0x3F})}},
        {"set_led_color_string 2", SysexAction(set_led_color_string, 2, [](ControllerAction& a) {
             a.itemId = 6;
             a.values = {"AB", "C\xE9"};
         }),
         ParamValue(1.0f), {SysexFramed({0x7F, 0x42, 0x04, kSysexPg, 0x16, 0x06, 'C', 0x69})}},
        {"set_led_color_string 3, red", SysexAction(set_led_color_string, 3, [](ControllerAction& a) {
             a.itemId = 6;
             a.values = {"FF0000", "0000FF,2"};
         }),
         ParamValue(0.0f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x03, 0x06, 0x7F, 0x01, 0x01, 0x00})}},
        {"set_led_color_string 3, blue and index", SysexAction(set_led_color_string, 3, [](ControllerAction& a) {
             a.itemId = 6;
             a.values = {"FF0000", "0000FF,2"};
         }),
         ParamValue(0.5f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x03, 0x06, 0x01, 0x01, 0x7F, 0x02})}},
        {"set_led_color_string, no item", SysexAction(set_led_color_string, 3, [](ControllerAction& a) {
             a.values = {"FF0000"};
         }),
         ParamValue(0.0f), {}},
        // Mended: no string, or one that is no colour, sends nothing instead
        // of throwing out of the routine.
        {"set_led_color_string, no strings", SysexAction(set_led_color_string, 3, SysexItem(6)), ParamValue(0.0f), {}},
        {"set_led_color_string, malformed", SysexAction(set_led_color_string, 3, [](ControllerAction& a) {
             a.itemId = 6;
             a.values = {"FF0000,x"};
         }),
         ParamValue(0.0f), {}},
        {"connect", SysexAction(connect, 3, [](ControllerAction& a) {
             a.itemId = 0x11;
             a.subcommandId = 2;
         }),
         ParamValue(0.0f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x02, 0x11})}},
        {"set_property, single", SysexAction(set_property, 3, [](ControllerAction& a) {
             a.itemId = 4;
             a.subcommandId = 7;
             a.groupIndex = 2;
         }),
         ParamValue(0.5f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPs, 0x07, 0x04, 0x02, 0x40, 0x00})}},
        {"set_property, multiple items with 0", SysexAction(set_property, 3, [](ControllerAction& a) {
             a.items = {0, 3};
             a.multipleItems = true;
             a.subcommandId = 7;
             a.groupIndex = 2;
         }),
         ParamValue(1.0f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPs, 0x07, 0x00, 0x02, 0x7F, 0x00}),
          SysexFramed({0x7F, 0x42, 0x00, kSysexPs, 0x07, 0x03, 0x02, 0x7F, 0x00})}},
        {"set_property, group without multiple", SysexAction(set_property, 3, [](ControllerAction& a) {
             a.items = {0, 3};
         }),
         ParamValue(1.0f), {}},
        // Mended: a byte of 0x80 or more (index 255 of an "actions" group
        // without index) keeps its low 7 bits inside SysEx.
        {"set_property, index 255", SysexAction(set_property, 3, [](ControllerAction& a) {
             a.itemId = 4;
             a.subcommandId = 7;
             a.groupIndex = 255;
         }),
         ParamValue(0.0f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPs, 0x07, 0x04, 0x7F, 0x00, 0x00})}},
        {"soft_connect 0.99", SysexAction(soft_connect, 3, [](ControllerAction& a) { a.subcommandId = 3; }),
         ParamValue(0.99f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x03, 0x00})}},
        {"soft_connect 1.0", SysexAction(soft_connect, 3, [](ControllerAction& a) { a.subcommandId = 3; }),
         ParamValue(1.0f), {SysexFramed({0x7F, 0x42, 0x00, kSysexPg, 0x03, 0x01})}},
    };
    SysexFixture f;
    for (const SysexCase& c : cases)
        EXPECT_EQ(f.Send(c.action, c.value), c.expected) << c.name;

    // The text family holds 99 bytes.
    const SysexMessages cut = f.Send(SysexAction(lcd, 2, nullptr), SysexText(longText));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].size(), 10u + 99u);
    const SysexMessages colourCut =
        f.Send(SysexAction(set_led_color_string, 2, [&](ControllerAction& a) {
                   a.itemId = 1;
                   a.values = {longText};
               }),
               ParamValue(0.0f));
    ASSERT_EQ(colourCut.size(), 1u);
    EXPECT_EQ(colourCut[0].size(), 11u + 98u);
}

TEST(ControllerSysexActions, ErrorAndTraceTexts)
{
    testsupport::LogCapture log("midi debug\n");
    SysexFixture f;
    f.Send(SysexAction(set_value, 2, [](ControllerAction& a) {
               a.items = {1};
               a.multipleItems = true;
           }),
           ParamValue(0.0f));
    f.Send(SysexAction(set_value_wide, 2, [](ControllerAction& a) {
               a.items = {1};
               a.multipleItems = true;
           }),
           ParamValue(0.0f));
    f.Send(SysexAction(set_property, 3, [](ControllerAction& a) { a.items = {1}; }), ParamValue(0.0f));
    f.Send(SysexAction(set_led_color_string, 3, [](ControllerAction& a) {
               a.itemId = 2;
               a.values = {"FF0000,x"};
           }),
           ParamValue(0.0f));
    f.Send(SysexAction(set_value, 1, SysexItem(5)), ParamValue(0.5f));
    f.Send(SysexAction(set_value, 2, [](ControllerAction& a) { a.items = {3, 0, 7}; }), ParamValue(1.0f));
    f.Send(SysexAction(set_led, 2, [](ControllerAction& a) {
               a.items = {3, 7};
               a.onValue = 0;
           }),
           ParamValue(1.0f));
    f.Send(SysexAction(lcd, 2, nullptr), SysexText("Hello"));
    if (!testsupport::LogCapture::Active("midi", 0))
        GTEST_SKIP() << "this build's logger stays off";
    for (const char* text : {"SetValue: mUseMultipleItems support not implemented.",
                             "SetValueWide: mUseMultipleItems support not implemented.",
                             "SetProperty: Group ids classic behavior not implemented.",
                             "SetLedColorString: 'FF0000,x' is not a colour."})
        EXPECT_EQ(log.Matching(4, text).size(), 1u) << text;
    for (const char* text : {"SetValue: itemid 5, value 64 (float val: 0.5)", "SetValue: set itemids [3,0,7] values to 0.",
                             "SetValue: set itemid 7 value to 127", "SetLedColorString: itemid 2, LED colorFF0000,x",
                             "SetLed: set itemid 7 LED to 0", "DisplayString: value Hello"})
        EXPECT_EQ(log.Matching(0, text).size(), 1u) << text;
    EXPECT_EQ(log.Matching(1, "[DisplayString] Hello").size(), 1u);
}

TEST(ControllerSysexActions, ColourStrings)
{
    struct Case
    {
        const char* text;
        std::optional<std::array<uint8_t, 4>> bytes;
    };
    const Case cases[] = {
        {"FF0000", {{0x7F, 0x01, 0x01, 0x00}}},
        {"0000FF,2", {{0x01, 0x01, 0x7F, 0x02}}},
        {"#80ff40, +3 lamps", {{0x40, 0x7F, 0x20, 0x03}}},
        {"FF0000,-1", {{0x7F, 0x01, 0x01, 0x7F}}},
        {"", {{0x01, 0x01, 0x01, 0x00}}},
        {"FF0000,x", std::nullopt},
        {"FF0000,", std::nullopt},
        {"FF0000,99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ControllerSysex::LedColourBytes> colour = ControllerSysex::ParseLedColour(c.text);
        ASSERT_EQ(colour.has_value(), c.bytes.has_value()) << c.text;
        if (colour) {
            EXPECT_EQ((std::array<uint8_t, 4>{colour->red, colour->green, colour->blue, colour->index}), *c.bytes)
                << c.text;
        }
    }
}
