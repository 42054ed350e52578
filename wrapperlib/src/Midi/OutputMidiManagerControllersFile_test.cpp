/*
 * Feeds small controller XML documents to LoadMIDIControllers and checks the definitions, port
 * settings and actions that come out, or the exact refusal text when a document is rejected.
 * FileFixture wraps a body in a root node, writes it as main.xml and passes Resolve along for
 * parameter names, so a test needs to spell out just the nodes it is about. The ControllersFile
 * tests deal with names, ports and includes, the ControllerActions tests with the nodes inside a
 * controller. Tables of cases build a new fixture per row, because a load also selects a
 * controller and would otherwise leave state for the next row.
 */
#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
// Parameters "Cutoff" (1), "Mode" (2, three items), "Level" (3).
int32_t Resolve(const std::string& name)
{
    // The ids returned here are the keys the tests later look up in paramActions, so changing one
    // means changing the matching at() and count() calls.
    if (name == "Cutoff")
        return 1;
    if (name == "Mode")
        return 2;
    if (name == "Level")
        return 3;
    // An id of -1 marks an unknown name. The loader turns it into a refusal, as the "bad parameter
    // name: Nope" case shows.
    return -1;
}

// The manager and the core it talks to are inherited. This type adds the folder and the path of
// the last document written, which some expected messages quote.
struct FileFixture : ManagerFixture
{
    FileFixture()
    {
        // Creates JUCE's message manager, which makes the creating thread the message thread.
        // Without an instance, OnMessageThread in the manager answers false and
        // SelectControllerByName refuses to select.
        juce::MessageManager::getInstance();
        // Gives "Mode" (id 2) its three items. An item list for it must have exactly three
        // entries, so a list of two is refused with "nb items (2) MUST BE EQUAL to param nb items
        // (3)".
        core.itemCounts[2] = 3;
    }
    // Loads <rootnode> + body + </rootnode> written as main.xml.
    bool Load(const std::string& body)
    {
        // The file name is the same for every call, so a test can load a second document into the
        // same manager and see what remains of the first.
        path = folder.MakeFile("main.xml", "<rootnode>" + body + "</rootnode>");
        return manager.LoadMIDIControllers(path, Resolve);
    }
    std::string Refusal(const std::string& body)
    {
        // Gives the text of the exception that Load throws. The bool result of Load is dropped, so
        // a load that merely returns false cannot be told apart here.
        return testsupport::ThrownMessage([&] { Load(body); });
    }
    testsupport::TempFolder folder;
    std::string path;
};

// A document that defines a controller must also name a default one, or it is refused before the
// part under test is reached. Bodies therefore start with this node unless the default itself is
// being tested.
const std::string kDefault = R"(<defaultcontroller name="Pad"/>)";
} // namespace

TEST(ControllersFile, ControllerAttributesAndDevices)
{
    FileFixture f;
    // The repeated midiname is deliberate: both values must be kept in order, although standard
    // XML forbids duplicate attributes, so the parser behind the loader has to tolerate them.
    ASSERT_TRUE(f.Load(kDefault + R"(<controller name="Pad" midiname="A" midiname="B" substr="1"
        patchid_setvalues="0x10" patchid_global="7" openoutput="0" synth="true" sleep_between_messages="0"
        midiforward="parts"><device inputname="In C" outputname="Out C"/><device midiname="D"/></controller>)"));
    ASSERT_EQ(f.manager.GetControllers().size(), 1u);
    const ControllerDefinition& pad = f.manager.GetControllers()[0];
    // Names from the controller node come first, then those of the device nodes in document order.
    // A midiname goes into both lists, while an inputname/outputname pair fills the same index in
    // each. Index 2 thus pairs "In C" with "Out C", and SelectControllerForInputPort depends on
    // that pairing.
    EXPECT_EQ(pad.outputNames, (std::vector<std::string>{"A", "B", "Out C", "D"}));
    EXPECT_EQ(pad.inputNames, (std::vector<std::string>{"A", "B", "In C", "D"}));
    EXPECT_TRUE(pad.matchSubstring);
    // Numbers may be hexadecimal: "0x10" is read as 16, while the plain "7" below stays decimal.
    EXPECT_EQ(pad.patchIdSetValues, 16);
    EXPECT_EQ(pad.patchIdGlobal, 7);
    EXPECT_FALSE(pad.openOutput);
    EXPECT_TRUE(pad.isSynth);
    EXPECT_FALSE(pad.sleepBetweenMessages);
    // The word "parts" is stored as 2. SetCurrentController copies this number into partsMode.
    EXPECT_EQ(pad.midiForward, 2u);
    EXPECT_EQ(f.manager.GetCurrentControllerName(), "Pad");
}

TEST(ControllersFile, MidiForwardValues)
{
    // A missing attribute means 0, and the words are other spellings of numbers: "all" equals 1
    // and "parts" equals 2.
    const std::pair<const char*, uint32_t> cases[] = {{"", 0}, {"midiforward=\"0\"", 0}, {"midiforward=\"1\"", 1},
                                                      {"midiforward=\"all\"", 1}, {"midiforward=\"parts\"", 2}};
    for (const auto& [attribute, expected] : cases) {
        SCOPED_TRACE(attribute);
        FileFixture f;
        ASSERT_TRUE(f.Load(kDefault + "<controller name=\"Pad\" midiname=\"A\" " + attribute + "/>"));
        EXPECT_EQ(f.manager.GetControllers()[0].midiForward, expected);
    }
    FileFixture f;
    // Any other word is refused instead of falling back to 0. The message has the file path in
    // front but no controller name.
    const std::string message = f.Refusal(kDefault + R"(<controller name="Pad" midiname="A" midiforward="yes"/>)");
    EXPECT_EQ(message, f.path + ": midiforward: expected (0/1/all/parts), got 'yes'.");
}

TEST(ControllersFile, RefusalsNameTheFault)
{
    struct Case
    {
        const char* body;
        const char* message; // after "<path>: Pad : ", or whole when it starts with "!"
    };
    // The rows go from missing nodes and attributes, through port names, to contradictory
    // standalone settings. For port names the rule is that inputs are either absent or as many as
    // outputs: two midiname values with one inputname fail. A device node takes one midiname alone
    // or a full outputname/inputname pair, so an outputname by itself fails as well.
    const Case cases[] = {
        {R"(<controller name="Pad" midiname="A"/>)", "!Node (defaultcontroller) required not defined "},
        {R"(<defaultcontroller name="Pad"/><controller midiname="A"/>)", "!Attribute (name) required not defined"},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad" outputname="A"/>)",
         "outputname is not supported on the main <controller> node. Please use one <device> node per "
         "inputname/outputname pair."},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad" midiname="A" midiname="B" inputname="C"/>)",
         "there must be as much midi input names as output names.(or don't give any input name to use the same as "
         "output)."},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad"><device outputname="A" midiname="B"/></controller>)",
         "In device nodes, you must give both outputname and inputname, or just midiname by itself."},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad"><device outputname="A"/></controller>)",
         "In device nodes, you must give both outputname and inputname, or just midiname by itself."},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad"><device midiname=""/></controller>)",
         "output name required in device node."},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad"><device midiname="A" midiname="B"/></controller>)",
         "device node can have only 1 input name and 1 output name."},
        {R"(<defaultcontroller name="Pad"/><controller name="Pad"/>)",
         "You must give at least 1 output name (the prefered way is to have a <device> node for each outputname + "
         "inputname)."},
        {R"(<defaultcontroller name="Pad"/><standalone openallports="1" openallinputs="0"/><controller name="Pad" midiname="A"/>)",
         "!<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)"},
        {R"(<defaultcontroller name="Pad"/><standalone openalloutputs="1" enablemidioutput="0"/><controller name="Pad" midiname="A"/>)",
         "!<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" are incompatible."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        FileFixture f;
        // The path is put together from the folder because f.path is still empty at this point;
        // Load sets it later, inside Refusal. Adding 1 to the message skips the "!" marker.
        const std::string expected =
            c.message[0] == '!' ? std::string(c.message + 1) : f.folder.path + "/main.xml: Pad : " + c.message;
        EXPECT_EQ(f.Refusal(c.body), expected);
    }
}

// The file's refusals, of its elements and of its actions alike, name the
// output manager's source.
TEST(ControllersFile, RefusalsNameTheOutputManagersSource)
{
    struct Case
    {
        // Owned strings are needed here, since most bodies are joined from kDefault at run time
        // and a plain pointer would outlive the joined text.
        std::string body;
        std::string message;
    };
    const Case cases[] = {
        {R"(<controller name="Pad" midiname="A"/>)", "Node (defaultcontroller) required not defined "},
        {kDefault + R"(<controller midiname="A"/>)", "Attribute (name) required not defined"},
        {kDefault + R"(<standalone openallports="1" openallinputs="0"/><controller name="Pad" midiname="A"/>)",
         "<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)"},
        {kDefault + R"(<controller name="Pad" midiname="A"><action type="blink" version="1" param="Cutoff" itemid="1"/>)"
             R"(</controller>)",
         "Pad: Unknown midi message type 'blink'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        FileFixture f;
        std::string message;
        std::string source;
        // The exception is caught by hand because the test needs its source as well as its
        // message, and Refusal returns the text alone.
        try {
            f.Load(c.body);
            // ADD_FAILURE records the failure without leaving the test, so the comparisons below
            // still run, against empty strings.
            ADD_FAILURE() << "no CException thrown";
        } catch (const Vellmar::CException& error) {
            message = testsupport::MessageOf(error);
            source = testsupport::SourceNameOf(testsupport::SourceOf(error));
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(source, "wrapperlib/src/Midi/OutputMidiManager");
    }
}

// Runs three loads on one manager: no controllers at all, a default name without a definition, and
// a plain document that must replace what came before.
TEST(ControllersFile, MissingControllersAndMissingDefaultDefinition)
{
    testsupport::LogCapture log("midi info\n");
    FileFixture f;
    // Without any controller node the load returns false and does not throw, even though
    // defaultcontroller is missing too. That node becomes mandatory once a controller is present,
    // as the refusal tables show.
    EXPECT_FALSE(f.Load(R"(<standalone openallports="1" openallinputs="1"/>)"));
    EXPECT_TRUE(f.manager.GetControllers().empty());
    // The log line can be checked only while the capture is active for this channel and level;
    // otherwise the check is skipped, not failed.
    if (testsupport::LogCapture::Active("midi", 1)) {
        EXPECT_EQ(log.Matching(1, ": no output midi config.").size(), 1u);
    }
    // "Keys" is named as default but has no controller node. The loader appends an empty
    // definition for it after "Pad", hence index 1, and selects it. Having no output names, it
    // makes SetCurrentController finish without trying to open a port.
    ASSERT_TRUE(f.Load(R"(<defaultcontroller name="Keys"/><controller name="Pad" midiname="A"/>)"));
    ASSERT_EQ(f.manager.GetControllers().size(), 2u);
    EXPECT_EQ(f.manager.GetControllers()[1].controllerName, "Keys");
    EXPECT_TRUE(f.manager.GetControllers()[1].outputNames.empty());
    EXPECT_EQ(f.core.selected.back(), "Keys");
    // A second load keeps only its own definitions.
    ASSERT_TRUE(f.Load(R"(<defaultcontroller name="Pad"/><controller name="Pad" midiname="A"/>)"));
    // If definitions piled up across loads, the count would be 3: the two from the previous load
    // plus this one.
    EXPECT_EQ(f.manager.GetControllers().size(), 1u);
}

TEST(ControllersFile, RememberedControllerIsSelected)
{
    FileFixture f;
    // This is the key under which SetCurrentController stores the name of the selected controller.
    // A stored name that matches a definition wins over defaultcontroller, so "Keys" is chosen
    // although the document says "Pad".
    f.core.slotStrings["MidiController"] = "Keys";
    ASSERT_TRUE(f.Load(kDefault + R"(<controller name="Pad" midiname="A"/><controller name="Keys" midiname="K"/>)"));
    EXPECT_EQ(f.manager.GetCurrentControllerName(), "Keys");
}

TEST(ControllersFile, StandaloneSettings)
{
    FileFixture f;
    // Settings from two nodes end up in one structure: standaloneopenallinputs on
    // defaultcontroller opens the inputs, and openalloutputs on standalone opens the outputs.
    ASSERT_TRUE(f.Load(R"(<defaultcontroller name="Pad" standaloneopenallinputs="1"/>
        <standalone openalloutputs="1" midiinputs="a,,b" excludedmidioutputs="x"/><controller name="Pad" midiname="A"/>)"));
    const StandalonePortSettings& s = f.manager.GetStandalonePortSettings();
    EXPECT_TRUE(s.openAllInputs);
    EXPECT_TRUE(s.openAllOutputs);
    // Output is enabled although enablemidioutput is not given. With openallports="1" in the same
    // situation it stays off, which the next test covers.
    EXPECT_TRUE(s.midiOutputEnabled);
    // The empty entry between the two commas of "a,,b" is dropped, leaving two names.
    EXPECT_EQ(s.inputsToOpen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.excludedOutputs, (std::vector<std::string>{"x"}));
}

TEST(ControllersFile, OpenAllPortsOpensBothSidesAndLeavesOutputToItsOwnAttribute)
{
    struct Case
    {
        const char* standalone;
        bool openAll;
        bool outputEnabled;
    };
    // openallports sets the input and output flags together but does not touch midiOutputEnabled,
    // which here follows enablemidioutput alone. The first row therefore ends with all outputs
    // marked for opening and output still disabled.
    const Case cases[] = {
        {R"(<standalone openallports="1"/>)", true, false},
        {R"(<standalone openallports="1" enablemidioutput="1"/>)", true, true},
        {R"(<standalone openallports="0"/>)", false, false},
        {R"(<standalone openallports="0" enablemidioutput="1"/>)", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standalone);
        FileFixture f;
        // The first literal is made a std::string so that + joins text; two character pointers
        // cannot be added.
        ASSERT_TRUE(f.Load(std::string(R"(<defaultcontroller name="Pad"/>)") + c.standalone +
                           R"(<controller name="Pad" midiname="A"/>)"));
        const StandalonePortSettings& s = f.manager.GetStandalonePortSettings();
        EXPECT_EQ(s.openAllInputs, c.openAll);
        EXPECT_EQ(s.openAllOutputs, c.openAll);
        EXPECT_EQ(s.midiOutputEnabled, c.outputEnabled);
    }
}

TEST(ControllersFile, NamesFollowIncludesOnceAndSurviveACycle)
{
    testsupport::TempFolder folder;
    // Include paths are relative to the file that contains them: "../main.xml" leads back to the
    // main document, closing a cycle, and "deeper/more.xml" means sub/deeper/more.xml.
    folder.MakeFile("sub/inc.xml", R"(<rootnode><controller name="Sub" midiname="S"/><controller name="Pad" midiname="P"/>
        <include controllers="../main.xml"/><include controllers="deeper/more.xml"/></rootnode>)");
    folder.MakeFile("sub/deeper/more.xml", R"(<rootnode><controller name="Deep" midiname="D"/></rootnode>)");
    // The main document also includes itself, so the loader meets a direct cycle as well as the
    // one through sub/inc.xml.
    const std::string main = folder.MakeFile("main.xml", R"(<rootnode><defaultcontroller name="Pad"/>
        <controller name="Pad" midiname="A"/><include controllers="sub/inc.xml"/><include controllers="main.xml"/></rootnode>)");
    // Name parsing goes down through nested includes, which is how "Deep" gets in. Returning to
    // main.xml adds no further names, and the walk ends.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(main, true),
              (std::vector<std::string>{"Pad", "Pad", "Sub", "Deep"}));

    // Definitions come from the main file and its direct includes only.
    FileFixture f;
    // Loads the files made above, not the fixture's own main.xml, so it calls the manager
    // directly.
    ASSERT_TRUE(f.manager.LoadMIDIControllers(main, Resolve));
    std::vector<std::string> names;
    for (const ControllerDefinition& c : f.manager.GetControllers())
        names.push_back(c.controllerName);
    // "Deep" is absent because its file is two includes away. Both "Pad" definitions are kept, the
    // main file's first, so a duplicate name is no reason for refusal.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Sub", "Pad"}));
}

TEST(ControllerActions, ParsedFieldsAndDefaults)
{
    FileFixture f;
    ASSERT_TRUE(f.Load(kDefault + R"(<controller name="Pad" midiname="A">
        <action type="set_value" version="1" param="Cutoff" itemid="5" onvalue="0x7f"/>
        <action type="rpn" init="" param="Level" itemid="3"/>
        <action type="set_led" version="2" on_close="" onlyfromcc="false" transmitfromrpn="1"><multiple_item itemid="4"/><multiple_item all_items_off="1"/></action>
        <actions type="set_value" version="2" index="4"><param param="Mode"><item itemid="1"/><item itemid="2"/><item itemid="3"/></param>
          <control control="20 + 1" itemid="9"/><control control="22" itemid="9" onlyifchanged="0"/></actions>
        <flags display_values="1" lock_in_category="1"/><flags lock_in_category="0" singleinstance_link="true"/>
        </controller>)"));
    const ControllerDefinition& pad = f.manager.GetControllers()[0];
    const ControllerAction& cutoff = pad.paramActions.at(1);
    // "0x7f" is 127, the highest onvalue accepted; 128 and -1 are refused in the table below.
    EXPECT_EQ(cutoff.onValue, 127);
    EXPECT_EQ(cutoff.itemId, 5);
    EXPECT_EQ(cutoff.protocolVersion, 1u);
    EXPECT_TRUE(cutoff.transmitFromOther);
    // An attribute such as init counts by being present, even when its value is empty. It also
    // takes precedence over param: the action names "Level", yet it lands in initActions with
    // paramId -1.
    ASSERT_EQ(pad.initActions.size(), 1u);
    EXPECT_EQ(pad.initActions[0].actionType, rpn);
    EXPECT_EQ(pad.initActions[0].paramId, -1);
    ASSERT_EQ(pad.closeActions.size(), 1u);
    EXPECT_TRUE(pad.closeActions[0].multipleItems);
    // all_items_off is stored as item 0, after the 4 in document order.
    EXPECT_EQ(pad.closeActions[0].items, (std::vector<uint32_t>{4, 0}));
    EXPECT_FALSE(pad.closeActions[0].transmitFromCc);
    // transmitfromrpn is accepted here because onlyfromcc is "false". With onlyfromcc="1" the same
    // attribute is refused.
    EXPECT_TRUE(pad.closeActions[0].transmitFromRpn);
    EXPECT_TRUE(pad.closeActions[0].transmitFromOther);
    const ControllerAction& mode = pad.paramActions.at(2);
    // index is allowed on an actions node and becomes the groupIndex of the actions in it. On a
    // single set_value action it is refused.
    EXPECT_EQ(mode.groupIndex, 4);
    // Three items, matching the item count the fixture sets for "Mode".
    EXPECT_EQ(mode.items.size(), 3u);
    // control takes a sum: "20 + 1" gives 21, which is both the map key and the controlNumber.
    // onlyIfChanged is on by default, and the second control turns it off with "0".
    EXPECT_TRUE(pad.controlActions.at(21).onlyIfChanged);
    EXPECT_EQ(pad.controlActions.at(21).controlNumber, 21);
    EXPECT_FALSE(pad.controlActions.at(22).onlyIfChanged);
    // Several flags nodes are merged in order. The first sets lock_in_category and the second
    // clears it again, while display_values, not mentioned there, stays set.
    EXPECT_EQ(pad.flags, ControllerFlag::display_values | ControllerFlag::singleinstance_link);
}

TEST(ControllerActions, RefusalsNameTheFault)
{
    struct Case
    {
        const char* action;
        const char* message; // after "Pad"
    };
    // Each row breaks one rule of an action node. Versions fail in three ways: "x" is not a
    // number, 4 is above the maximum of 3, and 3 is valid but not for set_value. Assigning a
    // parameter twice is caught between two action nodes and also between an action and an actions
    // node, with different texts; the latter quotes the id, 1 for "Cutoff".
    const Case cases[] = {
        {R"(<action type="blink" version="1" param="Cutoff" itemid="1"/>)", ": Unknown midi message type 'blink'"},
        {R"(<action type="set_value" version="x" param="Cutoff" itemid="1"/>)", ": Bad version for action node: 'x'"},
        {R"(<action type="set_value" version="4" param="Cutoff" itemid="1"/>)",
         ": Bad version for action node: '4'. Max version is 3"},
        {R"(<action type="set_value" version="3" param="Cutoff" itemid="1"/>)",
         ": Action 'set_value' not supported by protocol version 3"},
        {R"(<action type="lcd" version="2" init=""/>)", ": lcd or soft_connect action can't be done at init."},
        {R"(<action type="set_value" version="1" itemid="1"/>)",
         ": single action node requires \"init\" \"on_close\" or \"param\" attribute.\n  Did you mean \"actions\" "
         "instead of \"action\" ?\n"},
        {R"(<action type="set_value" version="1" param="Cutoff" itemid="1"/><action type="set_led" version="1" param="Cutoff" itemid="1"/>)",
         ": param Cutoff has been assigned twice."},
        {R"(<action type="set_value" version="1" param="Cutoff" itemid="1"/><actions type="set_led" version="1"><param param="Cutoff" itemid="1"/></actions>)",
         ": paramid 1 have been assigned two times."},
        {R"(<action type="set_value" version="1" param="Nope" itemid="1"/>)", ": bad parameter name: Nope"},
        {R"(<action type="set_value" version="1" param="Cutoff" itemid="1" onvalue="128"/>)",
         ": onvalue must be between 0 and 127."},
        {R"(<action type="set_value" version="1" param="Cutoff" itemid="1" onvalue="-1"/>)",
         ": onvalue must be between 0 and 127."},
        {R"(<action type="lcd" version="2" param="Cutoff" onvalue="1"/>)", ": lcd: can't have 'onvalue' attribute."},
        {R"(<action type="set_value" version="1" param="Cutoff" itemid="1" onlyfromcc="1" transmitfromrpn="0"/>)",
         ": onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother."},
        {R"(<action type="set_value" version="1" param="Mode"><item itemid="1"/><item itemid="2"/></action>)",
         ": nb items (2) MUST BE EQUAL to param nb items (3)"},
        {R"(<action type="set_value" version="1" param="Cutoff"><item all_items_off="true"/></action>)",
         ": noitem=1 is the only syntax enabled with attribute all_items_off"},
        {R"(<action type="set_value" version="1" param="Cutoff"><item itemid="0"/></action>)",
         ": cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {R"(<action type="set_value" version="1" param="Cutoff"/>)",
         ": action on init : must have either an itemid attribute or a list of items'"},
        {R"(<action type="set_value" version="1" param="Cutoff" itemid="1" index="2"/>)",
         ": action set_value does not support 'index' attribute"},
        {R"(<actions type="set_value" version="1" init=""/>)",
         ": actions node can't have \"init\" \"on_close\" or \"param\" attribute (must be child nodes).\n  Did you "
         "mean \"action\" instead of \"actions\" ?\n"},
        {R"(<actions type="set_value" version="1"><control control="7" itemid="1"/><control control="7" itemid="2"/></actions>)",
         ": cc 7 has been assigned twice."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        FileFixture f;
        const std::string message = f.Refusal(kDefault + "<controller name=\"Pad\" midiname=\"A\">" + c.action + "</controller>");
        const std::string expected = c.message[0] == ':' ? std::string("Pad") + c.message : std::string("  Pad") + c.message;
        // The controller name may come with or without two leading blanks; either form passes. The
        // actual text is streamed so that a mismatch shows what was thrown.
        EXPECT_TRUE(message == expected || message == "  Pad" + std::string(c.message)) << message;
    }
}

// Replaces a colour string that failed with std::invalid_argument at every
// send: the action is left out at load, the rest of the file kept.
TEST(ControllerActions, MalformedColourStringLeftOutAtLoad)
{
    testsupport::LogCapture log("midi error\n");
    FileFixture f;
    // One bad action does not make the load fail, unlike the refusals above.
    EXPECT_TRUE(f.Load(kDefault + R"(<controller name="Pad" midiname="A">
        <action type="set_led_color_string" version="3" param="Cutoff" itemid="2"><value string="00FF00"/><value string="FF0000,x"/></action>
        <action type="set_led_color_string" version="3" param="Level" itemid="3"><value string="FF0000,2"/></action>
        <action type="set_led_color_string" version="2" param="Mode" itemid="4"><value string="A,x"/><value string="B"/><value string="C"/></action>
        </controller>)"));
    const ControllerDefinition& pad = f.manager.GetControllers()[0];
    // The first string, "00FF00", is not the one reported; "FF0000,x" fails because of what
    // follows the comma. The whole action goes, not just that value, so "Cutoff" has no entry.
    EXPECT_EQ(pad.paramActions.count(1), 0u);
    // Asserted before the lookup below, since at() would throw on a missing key.
    ASSERT_EQ(pad.paramActions.count(3), 1u);
    EXPECT_EQ(pad.paramActions.at(3).values, std::vector<std::string>{"FF0000,2"});
    EXPECT_EQ(pad.paramActions.count(2), 1u) << "protocol 2 sends the string as text";
    if (testsupport::LogCapture::Active("midi", 4)) {
        EXPECT_EQ(log.Matching(4, "Pad: action set_led_color_string: bad colour string 'FF0000,x', action left out.").size(),
                  1u);
    }
}
