/*
 * Checks how MIDI configurations are read from XML, written back and selected, from single
 * assignment elements up to a full load, edit, save and reload. The first tests turn text into
 * configurations through ReadText and write them out again with WriteMidiConfigXml; the later ones
 * mostly drive a TestManager over files made in a temporary folder. Saved files are read back by a
 * second manager, so that nothing the first one still holds in memory can hide a missing element.
 * Log lines are compared only while the midi log is active at level 4; the resulting tables and
 * names are checked either way.
 */
#include "wrapperlib/src/Midi/MidiConfigXml.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
// The body lands directly under the root element, so a test passes just the elements it is about.
// The closing tag follows without a line break of its own, which makes no difference to the
// reader.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n" + body + "</rootnode>\n";
}

// The configurations are filled into a local vector and stay usable after the parsed document is
// gone. With the default, empty resolver an assignment that names its parameter by text cannot be
// resolved; tests that use 'param' pass their own.
std::vector<MidiAssignmentConfig> ReadText(const std::string& text, const ParamNameResolver& resolver = {})
{
    auto document = xml_tools::CreateDocumentFromString(text, false);
    std::vector<MidiAssignmentConfig> configs;
    GetMidiConfigsFromXmlDocument(configs, document->root, resolver);
    return configs;
}
} // namespace

// Each row puts one assignment in an otherwise valid configuration. A refused assignment must cost
// that assignment alone: the configuration itself is still returned, with an empty table.
TEST(MidiConfigFiles, AssignmentElementsAreCheckedOneRuleAtATime)
{
    testsupport::LogCapture capture("midi error\n");
    struct Case
    {
        // Attributes of the single assignment element, pasted into the configuration text as they
        // stand.
        std::string assignment;
        std::size_t ccEntries;
        // Sum of the RPN and NRPN tables, so a row need not say which of the two its entry goes
        // to.
        std::size_t rpnEntries;
        std::string message; // empty: none
    };
    // The resolver reports an unknown name with -1, which the reader turns into the "Can't load
    // param name" error instead of storing an assignment without a parameter.
    const ParamNameResolver resolver = [](const std::string& name) { return name == "Cutoff" ? 77 : -1; };
    // An error does not always mean a refusal. CC 32 and CC 121 are reported as used internally
    // and still give one entry, while CC 130, CC -1 and a missing controller are out of range and
    // give none. NRPN 300 shows that the CC limit does not apply to parameter numbers.
    const Case cases[] = {
        {R"(controller="7" channel="0" paramid="3")", 1, 0, ""},
        {R"(controller="7" channel="0" param="Cutoff")", 1, 0, ""},
        {R"(controller="7" channel="0" param="Cutoff" paramid="3")", 0, 0, " Can't have both 'param' and 'paramid' attributes."},
        {R"(controller="7" channel="0" param="Nothing")", 0, 0, "Can't load param name Nothing"},
        {R"(controller="7" channel="0" paramid="3" takeover="sometimes")", 0, 0, " Unknown takeover mode : sometimes"},
        {R"(controller="7" rpn="4" channel="0" paramid="3")", 0, 0, " Error : We cannot have CC and RPN/NRPN assigned to the same param"},
        {R"(controller="32" channel="0" paramid="3")", 1, 0, " Error : CC 32 is used internally for playlist/song selection. Please use another CC"},
        {R"(controller="121" channel="0" paramid="3")", 1, 0, " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another CC."},
        {R"(channel="1" paramid="3")", 0, 0, " is out of range"},
        {R"(controller="-1" channel="1" paramid="3")", 0, 0, " is out of range"},
        {R"(controller="130" channel="0" paramid="3")", 0, 0, " is out of range"},
        {R"(nrpn="300" channel="2" paramid="3" sendrpnbyaction="1")", 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        // The capture lives for the whole loop. Without this the counts below would include lines
        // logged by earlier rows, and the four "out of range" style messages could satisfy one
        // another.
        capture.lines.clear();
        const auto configs =
            ReadText(Document("<midiconfig name=\"A\"><assignment " + c.assignment + "/></midiconfig>"), resolver);
        // Must hold before the tables are read, since configs[0] would otherwise be out of bounds.
        ASSERT_EQ(configs.size(), 1u);
        EXPECT_EQ(configs[0].ccTable.size(), c.ccEntries);
        EXPECT_EQ(configs[0].rpnTable.size() + configs[0].nrpnTable.size(), c.rpnEntries);
        if (!c.message.empty() && testsupport::LogCapture::Active("midi", 4)) {
            EXPECT_EQ(capture.Matching(4, c.message).size(), 1u);
            // One line from the reader's source file means that the expected message is also the
            // sole error it logged: a row that breaks one rule must not set off a second report.
            EXPECT_EQ(capture.Matching(4, "MidiConfigXml.cpp:").size(), 1u);
        }
    }
    // A configuration without a name is dropped whole, unlike one with a faulty assignment, which
    // stays in the result.
    EXPECT_TRUE(ReadText(Document("<midiconfig><assignment controller=\"1\" channel=\"0\"/></midiconfig>")).empty());
    const auto names = ReadText(Document("<midiconfig name=\"A\"><assignment controller=\"1\" channel=\"0\" "
                                         "param=\"Cutoff\"/></midiconfig>"));
    EXPECT_TRUE(names[0].ccTable.empty()); // no resolver
    // A flag that cannot be read as a value is not skipped with a log line like the rules above:
    // the exception leaves the reader and no configuration is returned.
    EXPECT_THROW(ReadText(Document("<midiconfig name=\"A\"><assignment controller=\"1\" channel=\"0\" "
                                   "onlyifchanged=\"yes\"/></midiconfig>")),
                 Vellmar::CException);
}

TEST(MidiConfigFiles, RangesAreClampedAtTheirOuterEnds)
{
    // Ranges are given as fractions but held in controller steps from 0 to 127. A minimum of -0.5
    // ends at step 0 and a maximum of 1.5 at step 127, so values outside the range are pulled in
    // and the assignment is kept.
    const auto configs = ReadText(Document(
        R"(<midiconfig name="A" factory="1" readonly="1"><assignment controller="3" channel="2" paramid="5" min="-0.5" max="1.5"/></midiconfig>)"));
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].ccTable.at(MidiAssignmentConfig::CCKey(3, 2)).min, 0);
    EXPECT_EQ(configs[0].ccTable.at(MidiAssignmentConfig::CCKey(3, 2)).max, 127);
    EXPECT_TRUE(configs[0].factory);
    EXPECT_TRUE(configs[0].readonly);
}

// A main-side configuration keeps its slots, parameters, ranges and relative
// flags; the behaviour attributes of the description files and the RPN and
// NRPN entries are not written.
TEST(MidiConfigFiles, SavedConfigurationsReadBackUnchanged)
{
    // The two fractions of CC 1 are whole controller steps: 32 / 127 is 0.251969 and 96 / 127 is
    // 0.755906 at six decimals. Values between two steps would be rounded on reading and could not
    // come back with the same text.
    const std::string source = Document(R"(<midiconfig name="Setup A" factory="0">
<assignment controller="1" paramid="10" isrelative="1" min="0.251969" max="0.755906" channel="0" takeover="scale" ignore="1" onlyifchanged="1" non-exclusive-param-assignment="1"/>
<assignment controller="129" paramid="11" channel="15" takeover="hook"/>
<assignment nrpn="300" paramid="12" min="0.5" channel="2" non-exclusive-param-assignment="1" sendrpnbyaction="1"/>
<assignment rpn="5" paramid="13" channel="1"/>
</midiconfig>)");
    const auto first = ReadText(source);
    ASSERT_EQ(first.size(), 1u);
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    // The last argument chooses the form. With false the CC assignments are written without their
    // editable flag; with true, further down, the slots marked editable are written.
    WriteMidiConfigXml(document, root, first[0], false);
    const std::string written = xml_tools::NodeToString(&document);
    const auto second = ReadText(written);
    ASSERT_EQ(second.size(), 1u);
    xml_tools::Document again;
    WriteMidiConfigXml(again, xml_tools::CreateDocument(&again), second[0], false);
    // The second text is compared with the first written one and not with the source, because the
    // first writing already leaves out attributes that the source has. From then on, reading and
    // writing must change nothing.
    EXPECT_EQ(xml_tools::NodeToString(&again), written);
    const CCAssignmentInfo info = second[0].GetCCInfo(1, 0);
    EXPECT_EQ(info.paramId, 10);
    EXPECT_TRUE(info.isRelative);
    EXPECT_EQ(second[0].ccTable.at(MidiAssignmentConfig::CCKey(1, 0)).min, 32);
    EXPECT_EQ(second[0].ccTable.at(MidiAssignmentConfig::CCKey(1, 0)).max, 96);
    // CC 129 on channel 15 lies above the 0 to 127 of ordinary controllers and is still a valid
    // slot that survives the round trip.
    EXPECT_EQ(second[0].GetCCInfo(129, 15).paramId, 11);
    // "rpn=" is also part of "nrpn=", so this one entry rules out both kinds of assignment in the
    // written text.
    for (const char* attribute : {"takeover", "ignore", "onlyifchanged", "non-exclusive-param-assignment",
                                  "sendrpnbyaction", "readonly", "rpn=", "editable"}) {
        SCOPED_TRACE(attribute);
        EXPECT_EQ(written.find(attribute), std::string::npos) << written;
    }
    // The source set these for CC 1. As they were not written, the reread assignment has their
    // defaults.
    EXPECT_FALSE(info.ignore || info.onlyIfChanged);
    EXPECT_EQ(info.takeover, none);
    EXPECT_TRUE(second[0].rpnTable.empty() && second[0].nrpnTable.empty());

    // With its editable slots (the controller side), the editable RPN and
    // NRPN slots follow the CC ones, NRPN first.
    MidiAssignmentConfig editable = first[0];
    editable.SetEditable(1, 0, true);
    editable.SetRpnEditable(300, 2, true, true);
    editable.SetRpnEditable(5, 1, true, false);
    xml_tools::Document slots;
    WriteMidiConfigXml(slots, xml_tools::CreateDocument(&slots), editable, true);
    const std::string withSlots = xml_tools::NodeToString(&slots);
    // The whole element is matched, so neither takeover nor ignore can stand between the expected
    // attributes although the source sets both.
    EXPECT_NE(withSlots.find("<assignment controller=\"1\" paramid=\"10\" isrelative=\"1\" min=\"0.251969\" "
                             "max=\"0.755906\" channel=\"0\" editable=\"1\"/>"),
              std::string::npos)
        << withSlots;
    // The NRPN minimum has finer steps than a CC one: 0.5 of 16383 is 8191.5, rounded to 8192, and
    // 8192 / 16383 is written as 0.500031.
    EXPECT_LT(withSlots.find("nrpn=\"300\" paramid=\"12\" min=\"0.500031\" channel=\"2\" editable=\"1\"/>"),
              withSlots.find("rpn=\"5\" paramid=\"13\" channel=\"1\" editable=\"1\"/>"))
        << withSlots;
    // CC 129 was not marked editable, so this form leaves it out although it has a parameter.
    EXPECT_EQ(withSlots.find("controller=\"129\""), std::string::npos);
    EXPECT_EQ(withSlots.find("sendrpnbyaction"), std::string::npos);
}

// A host's comma-decimal locale: the ranges used to be written "0,251969"
// and read back as 0.
TEST(MidiConfigFiles, ACommaDecimalLocaleWritesTheSameFile)
{
    const std::string source = Document(R"(<midiconfig name="Setup A" factory="0">
<assignment controller="1" paramid="10" min="0.251969" max="0.755906" channel="0"/>
<assignment nrpn="300" paramid="12" min="0.5" channel="2"/>
</midiconfig>)");
    // Reads the source anew on each call, so that under the changed locale both the parsing and
    // the formatting of numbers are put to the test. If the reading fails, the document stays
    // without a configuration and the comparison fails instead of indexing an empty vector.
    const auto write = [&] {
        const auto configs = ReadText(source);
        xml_tools::Document document;
        if (configs.size() == 1)
            WriteMidiConfigXml(document, xml_tools::CreateDocument(&document), configs[0], false);
        return xml_tools::NodeToString(&document);
    };
    // The reference text has to be made before the locale object below exists.
    const std::string inC = write();
    EXPECT_NE(inC.find("min=\"0.251969\""), std::string::npos) << inC;
    // Has to stay in scope until the second write has finished, as the locale is changed for its
    // lifetime.
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    EXPECT_EQ(write(), inC);
}

TEST(MidiConfigFiles, FactoryMainFileTakesOnlyTheFamilyNames)
{
    testsupport::TempFolder folder;
    testsupport::LogCapture capture("midi error\n");
    {
        TestManager manager;
        const std::string path = folder.MakeFile(
            "factory.xml", Document(R"(<midiconfig name="Default"><assignment controller="7" channel="0" paramid="1"/></midiconfig><midiconfig name="Fennick 3"/>)"));
        // The element called "Default" is listed as "Generic", while "Fennick 3" is a family name
        // already and is kept. "Empty" is not in the file: the load adds it at the end of the
        // list.
        EXPECT_TRUE(manager.LoadMIDIConfigs(path, true));
        EXPECT_EQ(manager.GetMidiConfigNames(true), (std::vector<std::string>{"Generic", "Fennick 3", "Empty"}));
        EXPECT_EQ(manager.GetMidiConfig({"Generic", true}).GetParamForCC(7, 0), 1);
    }
    {
        TestManager manager;
        const std::string path = folder.MakeFile("studio.xml", Document(R"(<midiconfig name="Studio"/>)"));
        capture.lines.clear();
        // "Studio" is not a family name, so the load as a whole fails. Two lines are logged, one
        // for the configuration and one for the file.
        EXPECT_FALSE(manager.LoadMIDIConfigs(path, true));
        if (testsupport::LogCapture::Active("midi", 4)) {
            EXPECT_EQ(capture.Matching(4, "The factory midi config Studio is not recognized as one of the expected layout").size(), 1u);
            EXPECT_EQ(capture.Matching(4, "Failed to load factory MIDI Config on file " + path).size(), 1u);
        }
        EXPECT_FALSE(manager.LoadMIDIConfigs(folder / "missing.xml", true));
    }
}

TEST(MidiConfigFiles, UserFileSelectsItsDefaultAndSavesEverything)
{
    testsupport::TempFolder folder;
    TestManager manager;
    // The file covers the three things a user file can carry here: the configuration to select,
    // the choice for one controller model, and the configurations themselves. The last one claims
    // to be a factory configuration and must be ignored.
    const std::string path = folder.MakeFile("user.xml", Document(R"(<defaultmidiconfig deprecated="1" name="Setup A" factory="0"/>
<defaultconfigcontrollers midicontrollername="Pendrel mk3" config="Setup B"/>
<midiconfig name="Setup A" factory="0"><assignment controller="3" channel="1" paramid="8" takeover="knob"/></midiconfig>
<midiconfig name="Setup B" factory="0"/>
<midiconfig name="Empty" factory="1"/>)"));
    ASSERT_TRUE(manager.LoadMIDIConfigs(path, false));
    // The selection comes from the defaultmidiconfig element, which is honoured even when it is
    // marked deprecated.
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Setup A");
    EXPECT_EQ(manager.GetCurrentMidiConfig(false).GetParamForCC(3, 1), 8);
    // Slot 5 is the position of "Pendrel mk3" in the manager's table of controller names, counted
    // from 0.
    EXPECT_EQ(manager.GetDefaultConfigPerController()[5], "Setup B");
    EXPECT_FALSE(manager.HasMidiConfig({"Empty", true}));

    // Saving to a different path keeps the source file out of the check: whatever the second
    // manager finds must have been written by the save.
    const std::string saved = folder / "saved.xml";
    ASSERT_TRUE(manager.SaveMIDIConfigs(saved, false));
    TestManager reread;
    ASSERT_TRUE(reread.LoadMIDIConfigs(saved, false));
    EXPECT_EQ(reread.GetMidiConfigNames(false), (std::vector<std::string>{"Setup A", "Setup B"}));
    // The takeover a controller binding stamps on the working copy stays out of the user's file.
    EXPECT_EQ(reread.GetCurrentMidiConfig(false).GetCCInfo(3, 1).takeover, none);
    EXPECT_EQ(testsupport::ReadFile(saved).find("takeover"), std::string::npos);
    EXPECT_EQ(reread.GetDefaultConfigPerController()[5], "Setup B");
    // Both searches have to stop at the same place, so the first root element of the saved file
    // carries the version as its first attribute.
    EXPECT_EQ(testsupport::ReadFile(saved).find("<rootnode version=\"2\">"), 0u + testsupport::ReadFile(saved).find("<rootnode"));
}

TEST(MidiConfigFiles, UserControllersFileMergesIntoEditableSlots)
{
    testsupport::LogCapture capture("midi error\ndescription error\n");
    testsupport::TempFolder folder;
    TestManager manager;
    // The factory file has one slot open to the user, CC 20 with no parameter, and one fixed slot,
    // CC 21, whose parameter name goes through the resolver. The include is looked up beside the
    // including file, in the controllers folder.
    const std::string factory = folder.MakeFile("controllers/controllers.prefmidi.xml", Document(R"(<include controllers="more.xml"/>
<defaultmidiconfig name="Pendrel"/>
<midiconfig name="Pendrel"><assignment controller="20" channel="0" paramid="-1" editable="1"/><assignment controller="21" channel="0" param="Cutoff"/></midiconfig>)"));
    folder.MakeFile("controllers/more.xml", Document(R"(<midiconfig name="Fennick"/>)"));
    const ParamNameResolver resolver = [](const std::string& name) { return name == "Cutoff" ? 77 : -1; };
    // With false as its last argument the load adds the configurations it finds; with true, as for
    // the user file below, it merges into those already there. The factory file therefore has to
    // be loaded first.
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(factory, resolver, false));
    EXPECT_EQ(manager.GetCurrentFallbackMidiConfigName(), "Pendrel");
    EXPECT_TRUE(manager.HasFallbackMidiConfig("Fennick"));
    EXPECT_EQ(manager.GetCurrentMidiConfig(true).GetParamForCC(21, 0), 77);

    const std::string user = folder.MakeFile("user.xml", Document(R"(<midiconfig name="Pendrel"><assignment controller="20" channel="0" paramid="5"/></midiconfig><midiconfig name="Unknown"/>)"));
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(user, resolver, true));
    // The merge has to reach the selected working copy as well as the list, since the current
    // configuration is what is read here.
    EXPECT_EQ(manager.GetCurrentMidiConfig(true).GetParamForCC(20, 0), 5);
    // A user file cannot introduce a controller configuration: one without a counterpart from the
    // factory file is dropped.
    EXPECT_FALSE(manager.HasFallbackMidiConfig("Unknown"));

    const std::string saved = folder / "saved.xml";
    ASSERT_TRUE(manager.SaveMIDIConfigs(saved, true));
    const std::string text = testsupport::ReadFile(saved);
    // The slot is written as editable although the user file did not say so, because the flag
    // stays that of the factory slot. CC 21 is fixed and need not be saved.
    EXPECT_NE(text.find("controller=\"20\" paramid=\"5\" channel=\"0\" editable=\"1\""), std::string::npos);
    EXPECT_EQ(text.find("controller=\"21\""), std::string::npos);
    EXPECT_NE(text.find("name=\"Fennick\""), std::string::npos);
}

// A save that cannot be written keeps every configuration of the old file.
TEST(MidiConfigFiles, AFailedSaveKeepsTheUserFileWhole)
{
    testsupport::TempFolder folder;
    TestManager manager;
    const std::string path = folder.MakeFile("user.xml", Document(R"(<midiconfig name="Setup A" factory="0"><assignment controller="3" channel="1" paramid="8"/></midiconfig>)"));
    ASSERT_TRUE(manager.LoadMIDIConfigs(path, false));
    // Adds a second configuration in memory alone, so that a successful save would differ from the
    // file on disk.
    manager.StoreMidiConfig({"Setup B", false}, MakeConfig("Setup B", false), false);
    const std::string before = testsupport::ReadFile(path);
    {
        // Sixteen bytes are less than the XML needs, so the write breaks off after it has begun.
        // The inner scope lifts the limit again before the save is repeated.
        testsupport::ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(manager.SaveMIDIConfigs(path, false));
    }
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The same manager saves again, which shows that the failed attempt lost nothing in memory and
    // left nothing on disk that blocks the next one.
    ASSERT_TRUE(manager.SaveMIDIConfigs(path, false));
    TestManager reread;
    ASSERT_TRUE(reread.LoadMIDIConfigs(path, false));
    EXPECT_EQ(reread.GetMidiConfigNames(false), (std::vector<std::string>{"Setup A", "Setup B"}));
}

// A save into a folder that cannot be written names the file asked for, not
// the temporary file beside it.
TEST(MidiConfigFiles, AFailedSaveLogsTheTargetPath)
{
    testsupport::LogCapture capture("midi error\n");
    testsupport::TempFolder folder;
    TestManager manager;
    manager.StoreMidiConfig({"Setup A", false}, MakeConfig("Setup A", false), false);
    manager.SetCurrentMidiConfigName({"Setup A", false});
    // A folder that is a file: no user, not even an administrator, writes in it.
    const std::string unwritable = folder.MakeFile("folder", "not a folder");
    const std::string path = unwritable + "/user.xml";
    EXPECT_FALSE(manager.SaveMIDIConfigs(path, false));
    EXPECT_FALSE(manager.ExportCurrentMIDIConfigOnFile(path, "Shared"));
    if (testsupport::LogCapture::Active("midi", 4)) {
        // Saving and exporting must each log one line, hence two.
        EXPECT_EQ(capture.Matching(4, " Failed to save midi config pref on file " + path).size(), 2u);
        // The target path is the beginning of the temporary one, so the match above would accept
        // either; this check tells them apart.
        EXPECT_TRUE(capture.Matching(4, path + ".tmp").empty());
    }
}

// An included file that is not well-formed, or missing, adds nothing; the
// including file and its other includes still load.
TEST(MidiConfigFiles, AnUnreadableIncludeContributesNothing)
{
    testsupport::LogCapture capture("midi error\ndescription error\n");
    testsupport::TempFolder folder;
    TestManager manager;
    const std::string factory = folder.MakeFile("controllers/controllers.prefmidi.xml", Document(R"(<include controllers="broken.xml"/>
<include controllers="missing.xml"/>
<include controllers="more.xml"/>
<defaultmidiconfig name="Pendrel"/>
<midiconfig name="Pendrel"/>)"));
    // The name stands before the point where the text breaks off. A reader that kept what it had
    // parsed so far would add "Broken", which is checked below.
    folder.MakeFile("controllers/broken.xml", "<rootnode><midiconfig name=\"Broken\"></rootnode");
    folder.MakeFile("controllers/more.xml", Document(R"(<midiconfig name="Fennick"/>)"));
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(factory, {}, false));
    EXPECT_EQ(manager.GetCurrentFallbackMidiConfigName(), "Pendrel");
    EXPECT_TRUE(manager.HasFallbackMidiConfig("Fennick"));
    EXPECT_FALSE(manager.HasFallbackMidiConfig("Broken"));
    if (testsupport::LogCapture::Active("midi", 4)) {
        // The error has to give the full path of the included file and to appear once.
        EXPECT_EQ(capture.Matching(4, "Error on opening included XML file : " + (folder / "controllers/broken.xml")).size(), 1u);
    }
}

TEST(MidiConfigFiles, ImportAndExportKeepUserNames)
{
    testsupport::TempFolder folder;
    TestManager manager;
    // The same name exists as a user and as a factory configuration, which are two separate
    // entries. The import has to avoid the first and leave the second alone.
    manager.StoreMidiConfig({"Live", false}, MakeConfig("Live", false), false);
    manager.StoreMidiConfig({"Live", true}, MakeConfig("Live", true), false);
    const std::string one = folder.MakeFile("one.xml", Document(R"(<midiconfig name="Live" factory="1"><assignment controller="3" channel="0" paramid="4"/></midiconfig>)"));
    std::string name;
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(one, name));
    // The file says factory="1", but an import becomes a user configuration. "Live" is taken among
    // those, so the first free suffix is used.
    EXPECT_EQ(name, "Live_1");
    EXPECT_TRUE(manager.HasMidiConfig({"Live_1", false}));
    EXPECT_TRUE(manager.GetMidiConfig({"Live", true}).ccTable.empty()); // factory entry untouched
    const std::string two = folder.MakeFile("two.xml", Document(R"(<midiconfig name="X"/><midiconfig name="Y"/>)"));
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(two, name));
    // With two configurations in the file there is no single name to report. The import still
    // succeeds and the old value of the variable is cleared.
    EXPECT_EQ(name, "");
    EXPECT_FALSE(manager.ImportMIDIConfigFromFile(folder / "none.xml", name));

    manager.SetCurrentMidiConfigName({"Live_1", false});
    const std::string exported = folder / "exported.xml";
    // The exported file has the name given here and not "Live_1", the name of the current
    // configuration.
    ASSERT_TRUE(manager.ExportCurrentMIDIConfigOnFile(exported, "Shared"));
    const std::string text = testsupport::ReadFile(exported);
    EXPECT_EQ(text.find("version=\"2\""), std::string::npos);
    EXPECT_EQ(text.find("editable"), std::string::npos);
    EXPECT_NE(text.find("name=\"Shared\" factory=\"0\""), std::string::npos);
}

TEST(MidiConfigFiles, StateTextRestoresTheListedOrAModifiedCopy)
{
    TestManager manager;
    MidiAssignmentConfig listed = MakeConfig("Setup A", false);
    listed.AddCCAssignment(3, 0, 4, false, false);
    manager.StoreMidiConfig({"Setup A", false}, listed, false);
    manager.SetCurrentMidiConfigName({"Setup A", false});
    const std::string state = manager.GetCurrentMidiConfigAsXml();
    EXPECT_EQ(state.find("version"), state.find("version=\"1.0\""));

    TestManager restored;
    // The receiving manager lists the same configuration, so the state text matches an entry and
    // is restored as that entry, unmodified.
    restored.StoreMidiConfig({"Setup A", false}, listed, false);
    RecordingListener listener;
    restored.AddListener(&listener);
    ASSERT_TRUE(restored.SetCurrentMidiConfigFromXml(state));
    EXPECT_EQ(restored.GetCurrentMidiConfigName(), "Setup A");
    EXPECT_FALSE(restored.GetCurrentMidiConfig(false).modified);
    EXPECT_EQ(listener.events, std::vector<std::string>{"config"});

    // The state now differs from what the receiver has listed under this name, so it is restored
    // as a modified working copy. The minimum of 0.5 is 63.5 steps, held as 64, which is why 64 /
    // 127 is expected.
    manager.SetMinMax(0.5f, 1.0f, 3, 0, false);
    ASSERT_TRUE(restored.SetCurrentMidiConfigFromXml(manager.GetCurrentMidiConfigAsXml()));
    EXPECT_TRUE(restored.GetCurrentMidiConfig(false).modified);
    EXPECT_NEAR(restored.GetCurrentMidiConfig(false).GetMin(3, 0), 64.0f / 127.0f, 1e-6);
    // A well-formed text without a configuration is refused.
    EXPECT_FALSE(restored.SetCurrentMidiConfigFromXml("<rootnode/>"));
    // The listener is declared after the manager and is destroyed first, so it is taken off the
    // manager's list while both still exist.
    restored.RemoveListener(&listener);
}

// The resources folder lies inside the bundle, which users cannot write: user
// configurations go to the instrument's per-user folder and survive a bundle
// update; factory configurations are still read from the bundle.
TEST(MidiConfigFiles, UserFilesGoToThePerUserFolderAndFactoryFilesStayInTheBundle)
{
    testsupport::TempFolder folder;
    // Redirects the per-user folder into the temporary one for the length of the test.
    testsupport::ScopedEnvironment dataRoot("KESTROLYN_DATA_ROOT", folder.path + "/data");
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    // The resources object is shared by the whole process. Its folder is kept here and put back at
    // the end, so that later tests do not look into a deleted folder.
    const std::string previous = resources.GetResourcesFolder();
    const std::string bundle = folder.MakeFolder("Kestrolyn One.vst3");
    resources.SetResourcesFolder(folder.MakeFolder("Kestrolyn One.vst3/Contents/Resources"));
    folder.MakeFile("Kestrolyn One.vst3/Contents/Resources/plugin.prefmidi.xml",
                    Document(R"(<midiconfig name="Generic"/>)"));
    // The instrument's part of the path is the bundle's folder name without ".vst3".
    const std::string userFolder = folder.path + "/data/Vellmar/Kestrolyn One/tmp";
    EXPECT_EQ(MidiConfigManager::GetUserMidiConfigPath(), userFolder + "/plugin.prefmidi.xml");
    EXPECT_EQ(MidiConfigManager::GetUserControllersConfigPath(), userFolder + "/controllers.prefmidi.xml");
    // Records path and size of each entry below the bundle, with 0 for folders. The list is sorted
    // because directory iteration promises no order, and the two recordings are compared element
    // by element.
    auto bundleFiles = [&] {
        std::vector<std::pair<std::string, std::uintmax_t>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle))
            files.emplace_back(entry.path().string(), entry.is_regular_file() ? entry.file_size() : 0);
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto before = bundleFiles();
    {
        TestManager manager;
        ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
        EXPECT_EQ(manager.GetMidiConfigNames(true), (std::vector<std::string>{"Generic", "Empty"}));
        // No default is stored for this controller, so the factory "Generic" is selected.
        manager.SelectMidiConfigForController("Generic MIDI Controller");
        ASSERT_TRUE(manager.SetMIDICCAssigned(6, 2, 0, false)); // becomes the user "Generic"
        // The edited copy has no list entry of its own yet; the commit appends it beside the
        // factory one.
        manager.CommitCurrentMidiConfig(false);
        EXPECT_TRUE(manager.SaveAllMIDIConfigs());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "/plugin.prefmidi.xml"));
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder + "/controllers.prefmidi.xml"));
    EXPECT_EQ(bundleFiles(), before);
    TestManager manager;
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    // The fresh manager finds both: the user version with parameter 6 on CC 2 from the per-user
    // folder, and the factory one from the bundle.
    EXPECT_EQ(manager.GetMidiConfig({"Generic", false}).GetParamForCC(2, 0), 6);
    EXPECT_TRUE(manager.HasMidiConfig({"Generic", true}));
    resources.SetResourcesFolder(previous);
}
