/*
 * Checks how an XML content description becomes parameter tables, and which message a faulty
 * description produces. Tests assemble a document from replaceable pieces, write it to a temporary
 * folder and load it under an instrument id not used before; they then look parameters up in the
 * process-wide table for that id, or search the captured log. A load result of 1 stands for
 * success and 2 for a refused document. The processor table is also shared by the whole process,
 * so it has to be emptied before a document that declares its processor is read again.
 */
#include "wrapperlib/src/Params/ContentLoader.h"

#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;

namespace {

// A small complete description; tests replace one piece at a time.
struct Doc
{
    std::string rootAttributes = R"(version="1.2.3")";
    std::string processors = R"(<processor instance="synth" libname="engine" libpath="." libpath64="."/>)";
    // NB is 2 here, so the Osc block below repeats twice and "NB - 1" evaluates to 1. Tests that
    // append to this string add to the same constants element, which is why a second NB collides
    // with this one.
    std::string constants = R"(<double name="NB" value="2"/><string name="VER" value="1.1.0"/>)";
    std::string tables = R"(<item_list name="Waves"><item text="Saw"/><item text="Square"/><item text="Tri"/></item_list>
        <mapping-table name="Steps" values="0f, 0.25f,1f"/>)";
    // The ~ delimiter is needed because the text contains a closing parenthesis followed by a
    // quote, in mapping="Exp(3)", which would end a plain raw string there. The section yields
    // nine host parameters: Cutoff, Wave, Osc1_Level, Osc2_Level, Shown and the four VST3_Ctrl
    // ones. Changing that number means changing the counts expected further down.
    std::string vst = R"~(<param name="Cutoff" mapping="Exp(3)" mapping-min="20" mapping-max="20000" unit="Hz"/>
        <param name="Wave"><item_list name="Waves"/></param>
        <block name="Osc" nbblock="NB" display_name="Oscillator" group_name="Osc IDX_Osc">
          <param name="Level" display_name="Level IDX_Osc" singleid="IDX_Osc"/>
        </block>
        <if constant="NB - 1"><param name="Shown"/></if>
        <if constant="0.9"><param name="Hidden"/></if>
        <param name="VST3_CtrlAllSoundsOff"/><param name="VST3_CtrlAllNotesOff"/>
        <param name="VST3_CtrlModWheel"/><param name="Channel1_VST3_CtrlModWheel"/>)~";
    // Lands inside the same vst element, after everything in vst, so a test can add a parameter
    // while the valid ones, including the mandatory controllers, stay declared ahead of it.
    std::string vstTail;
    // CPU is a name the loader also adds by itself, which provokes the warning checked below. Blob
    // takes 8 bytes, room for two floats of the initial value.
    std::string internal = R"(<param name="CPU"/><param name="Blob" datasize="8" datainitval="1.5"/>)";
    // Goes after the closing internal tag but still under the root, the place for a second vst or
    // internal section or for internal_appended.
    std::string extraSections;

    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode " + rootAttributes + ">\n" + processors +
               "\n<constants>" + constants + "</constants>\n" + tables + "\n<vst>" + vst + vstTail +
               "</vst>\n<internal>" + internal + "</internal>\n" + extraSections + "</rootnode>\n";
    }
};

struct LoaderFixture : ::testing::Test
{
    static uint32_t NextInstrumentId()
    {
        // A description already read for an id is not read again, so every load that must parse
        // its document needs an id of its own. The counter is atomic, so two threads drawing ids
        // cannot get the same one.
        static std::atomic<uint32_t> next{20000};
        return next++;
    }

    // Each read starts on an empty processor table; the table the program's
    // other tests rely on (the product's processor, at the ids its parameters
    // were read with) is put back afterwards.
    void SetUp() override { ProcessorDescriptors::DestroyInstance(); }
    void TearDown() override
    {
        ProcessorDescriptors::DestroyInstance();
        for (const ProcessorDescriptor& d : savedProcessors)
            ProcessorDescriptors::GetInstance().AddProcessorDescriptor(d.mLibPath, d.mProcessorInstanceName, d.mIsMain);
    }

    // Loads the document as the controller does; returns the loader's result.
    int Load(const Doc& doc, const std::vector<std::string>& controllers = {})
    {
        // The id and path are kept in the fixture because Table(), Param() and the expected error
        // texts refer to the latest load. A test that loads twice must copy what it needs from the
        // first table, or remember its id, before loading again.
        instrumentId = NextInstrumentId();
        path = folder.MakeFile("desc" + std::to_string(instrumentId) + ".xml", doc.Text());
        ContentLoader loader(instrumentId, true, controllers);
        std::string host = "TestHost";
        return loader.Load(path, &host);
    }
    const InstrumentParamDesc& Table() { return InstrumentParamDescArray::GetInstance().Find(instrumentId); }
    const ParamDescriptor& Param(const std::string& name)
    {
        // A missing name is recorded as a failure that shows the name, and the test goes on:
        // value_or supplies kNoParamId, so the empty optional is never dereferenced.
        const auto id = Table().FindParamIndex(name);
        EXPECT_TRUE(id) << name;
        return Table().GetDescriptor(id.value_or(kNoParamId));
    }

    // Member initializers run when the fixture is constructed, which is before SetUp empties the
    // table. Taking this snapshot inside SetUp after DestroyInstance would save nothing. It is a
    // vector of its own, so it outlives the destroyed instance and TearDown can add its entries
    // back in their old order.
    const std::vector<ProcessorDescriptor> savedProcessors = ProcessorDescriptors::GetInstance().GetDescriptors();
    testsupport::TempFolder folder;
    uint32_t instrumentId = 0;
    std::string path;
};

} // namespace

TEST_F(LoaderFixture, ReadsAWholeDescription)
{
    // The capture has to exist before the load, since the warning about CPU is logged while the
    // document is read.
    testsupport::LogCapture log("description warning\n");
    ASSERT_EQ(Load(Doc{}), 1);
    const InstrumentParamDesc& table = Table();
    EXPECT_EQ(table.mVersionMajor, 1);
    EXPECT_EQ(table.mVersionBugfix, 3);
    // 9 declared host parameters (Hidden skipped), then 94 reserved and 2080 helpers.
    EXPECT_EQ(table.GetVstParamCount(), 9u + 2174u);
    // The table is laid out as declared, then reserved, then helper parameters, so the first
    // helper sits at 9 + 94 = 103, and the first reserved one, VST_ProgramChange_0, at 9, right
    // after the declared ones.
    EXPECT_EQ(table.mFirstMIDIHelper, 9u + 94u);
    EXPECT_EQ(*table.FindParamIndex("VST_ProgramChange_0"), 9u);
    // The 2080 helpers are 130 controllers, 0 to 129, on each of 16 channels, so the last name
    // carries controller 129 and channel 16.
    EXPECT_EQ(table.mVstParamDescriptors.back().mName, "MIDI CC helper 129 [16]");
    // CPU declared by the document: kept, with a warning; 2 declared + 63 added - CPU.
    EXPECT_EQ(table.GetInternalParamCount(), 2u + 62u);
    // The keyboards' lights and buttons are the description's to declare.
    for (const char* name : {"HardwarePartLEDControl", "ControlPartShortcuts", "ControllerTabSelect1"})
        EXPECT_FALSE(table.FindParamIndex(name)) << name;
    // The warning can be counted only if that log level is really on; the other expectations hold
    // with or without logging.
    if (testsupport::LogCapture::Active("description", 3)) {
        EXPECT_EQ(log.Matching(3, "Internal parameter CPU is automatically added on the ContentLoader - please "
                                  "remove it from the param xml file").size(), 1u);
    }

    // Second repetition of the Osc block. The parameter name gets the prefix "Osc2_", the block's
    // display name gets the number and goes in front, and IDX_Osc in the parameter's own text
    // becomes 2, giving "Oscillator2 Level 2".
    const ParamDescriptor& level2 = Param("Osc2_Level");
    EXPECT_EQ(level2.mDisplayName, "Oscillator2 Level 2");
    EXPECT_EQ(level2.mParentGroupName, "Osc 2");
    // In singleid the index counts from zero, unlike in the texts: the same IDX_Osc that reads 2
    // in the display name gives 1 here.
    EXPECT_EQ(level2.mSingleId, 1);
    // Without an explicit processor-side name the full host name is taken, block prefix included.
    EXPECT_EQ(level2.mProcessorParamName, "Osc2_Level");
    // The condition of an if element is truncated before it is tested. "NB - 1" is 2 - 1 = 1 and
    // keeps Shown; 0.9 becomes 0, so Hidden is dropped without an error, whereas a constant of 2
    // is refused.
    EXPECT_TRUE(table.FindParamIndex("Shown"));
    EXPECT_FALSE(table.FindParamIndex("Hidden"));

    const ParamDescriptor& cutoff = Param("Cutoff");
    EXPECT_EQ(cutoff.mUnit, "Hz");
    EXPECT_FLOAT_EQ(cutoff.mMapping.minValue, 20.f);
    EXPECT_FLOAT_EQ(cutoff.mMapping.maxValue, 20000.f);
    // The top of the normalized range must land on mapping-max whatever the curve between the
    // ends.
    EXPECT_FLOAT_EQ(cutoff.mMapping.NormalizedToValue(1.f), 20000.f);
    EXPECT_TRUE(Param("Wave").mHasItems);
    EXPECT_EQ(Param("Wave").GetNbItems(), 3u);

    const ParamDescriptor& blob = Param("Blob");
    ASSERT_EQ(blob.mDefaultValue.GetSize(), 8u);
    // The initial value 1.5 is repeated over the 8 bytes as two 4-byte floats. The second cell is
    // the one compared, because it would stay unset if only the first were filled. The bytes are
    // copied out with memcpy, which asks nothing of the buffer's alignment.
    float cells[2];
    std::memcpy(cells, blob.mDefaultValue.GetData(), sizeof cells);
    EXPECT_FLOAT_EQ(cells[1], 1.5f);
    EXPECT_EQ(blob.mVstFlags, 0u);

    // Reserved controller parameters and mandatory flags.
    EXPECT_EQ(table.mMidiControllerParams.at(1).size(), 2u);
    EXPECT_TRUE(Param("VST3_CtrlModWheel").mIsMidiControllerParam);
    // This parameter sets no flag in the document; the loader gives it IgnoreOnLoad and leaves
    // SavedInState off because of its name.
    EXPECT_TRUE(Param("VST3_CtrlAllSoundsOff").HasFlag(IgnoreOnLoad));
    EXPECT_FALSE(Param("VST3_CtrlAllSoundsOff").HasFlag(SavedInState));
    uint32_t local = 0;
    // Controller 129 on channel 3 resolves to MPE_PitchBend_3, one of the reserved parameters the
    // document does not declare. The result 0 reports that an assignment was found, and the
    // parameter's id comes back through the last argument.
    EXPECT_EQ(GetMidiChannelAssignment(instrumentId, 3, 129, local), 0);
    EXPECT_EQ(local, *table.FindParamIndex("MPE_PitchBend_3"));
    EXPECT_EQ(Param("MIDI Controller").GetItems().names, std::vector<std::string>{"None"});
    EXPECT_EQ(Param("PluginHostType").GetNbItems(), 48u);
    EXPECT_EQ(Param("PolyBudget").GetItems().values.back(), 1000);
    EXPECT_EQ(Param("MIDITakeOverMode").mDisplayName, "Fader Pick-Up Mode");
    EXPECT_EQ(Param("HardwareReceiveSoftConnect").mVstFlags, VstFlags::ReadOnly);
    // The stored path joins libpath and libname with a backslash and a .dll ending, and
    // GetModuleFilePath turns it into the form this platform loads: ".\engine.dll" is returned as
    // "./engine.so". Code that opens the module needs the second form.
    EXPECT_EQ(ProcessorDescriptors::GetInstance().Find("synth").mLibPath, ".\\engine.dll");
    EXPECT_EQ(ProcessorDescriptors::GetInstance().Find("synth").GetModuleFilePath(), "./engine.so");
}

// Parameters of the appended internal section come after the loader's own, so
// a description that declares one keeps every identifier it had.
TEST_F(LoaderFixture, AppendedInternalParametersFollowTheLoadersOwn)
{
    ASSERT_EQ(Load(Doc{}), 1);
    // The names are copied out because the second load changes instrumentId, and Table() then
    // answers for the new instrument.
    std::vector<std::string> before;
    for (const ParamDescriptor& d : Table().mInternalParamDescriptors)
        before.push_back(d.mName);

    Doc appended;
    appended.extraSections =
        R"(<internal_appended><param name="Late"><item text="A"/><item text="B"/></param></internal_appended>)";
    ProcessorDescriptors::DestroyInstance(); // the second read declares the processor again
    ASSERT_EQ(Load(appended), 1);
    const std::vector<ParamDescriptor>& after = Table().mInternalParamDescriptors;
    ASSERT_EQ(after.size(), before.size() + 1);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].mName, before[i]) << i;
    // An internal parameter's id is its position in the internal list with kInternalParamBit set.
    // The plain document gives 64 internal parameters at positions 0 to 63, so Late gets position
    // 64 and no earlier id moves.
    EXPECT_EQ(Table().FindParamIndex("Late"), kInternalParamBit | static_cast<uint32_t>(before.size()));
    EXPECT_EQ(Param("Late").GetItems().names, (std::vector<std::string>{"A", "B"}));
}

TEST_F(LoaderFixture, SecondInstanceReusesTheFirstRead)
{
    ASSERT_EQ(Load(Doc{}), 1);
    // Same id and same path, and the processor table is deliberately left filled. A second parse
    // would declare synth twice and return 2, or add the parameters again, so the result 1 and the
    // unchanged count together show that the stored read was used.
    ContentLoader second(instrumentId, true, {});
    std::string host;
    EXPECT_EQ(second.Load(path, &host), 1);
    EXPECT_EQ(Table().GetVstParamCount(), 9u + 2174u); // not read twice
}

TEST_F(LoaderFixture, InstancesStartingTogetherReadOnce)
{
    // The id and path are set by hand, not through Load(), because both threads must ask for the
    // same instrument and the same file.
    instrumentId = NextInstrumentId();
    path = folder.MakeFile("together.xml", Doc{}.Text());
    int results[2] = {0, 0};
    std::thread threads[2];
    // The loop counter is captured by value since it changes while the threads run; everything
    // else is shared by reference. Each thread writes its own element of results, and nothing is
    // checked until both are joined, so the array needs no lock.
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            ContentLoader loader(instrumentId, true, {});
            results[i] = loader.Load(path, nullptr);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    EXPECT_EQ(Table().GetVstParamCount(), 9u + 2174u);
    // One entry means the processor was declared once, so the thread that came second waited for,
    // or found, the result of the first.
    EXPECT_EQ(ProcessorDescriptors::GetInstance().GetDescriptors().size(), 1u);
}

TEST_F(LoaderFixture, ErrorTextsOfBrokenDocuments)
{
    // Two files that include each other, through the constants and through
    // the parameters.
    folder.MakeFile("ca.xml", R"(<rootnode><constants><xmlfile filename="cb.xml"/></constants></rootnode>)");
    folder.MakeFile("cb.xml", R"(<rootnode><constants><xmlfile filename="ca.xml"/></constants></rootnode>)");
    folder.MakeFile("pa.xml", R"(<rootnode><param name="A"/><xmlfile_parameters filename="pb.xml"/></rootnode>)");
    folder.MakeFile("pb.xml", R"(<rootnode><param name="B"/><xmlfile_parameters filename="pa.xml"/></rootnode>)");
    // The loader's message names the resolved path of the file, so the expected text is resolved
    // the same way, which matters where the temporary folder is reached through a symbolic link.
    // The canonical form exists only for existing files, so the four files above have to be
    // written before the rows are built.
    const auto canonical = [this](const std::string& name) {
        return std::filesystem::canonical(std::filesystem::path(folder.path) / name).string();
    };
    // One faulty document: a label for the failure trace, an edit applied to a fresh Doc, and the
    // text the log must carry after the file name.
    struct Row
    {
        const char* what;
        std::function<void(Doc&)> breakIt;
        // May be only the beginning of the logged text: the missing include is matched by "xml
        // file '" alone, as the path follows it.
        std::string message;
    };
    // Each row spoils a document that otherwise loads, so the logged text can be tied to that one
    // edit. Some rows sit exactly on a limit. The byte list "1,,2,3" counts as three values
    // because the empty one is skipped. nb="2^31" is 2147483648, one more than a 32-bit integer
    // holds. From 1 to 3 with a first value of 2147483646 gives ...646, ...647 and ...648, and the
    // third is refused. A step of 2e38 fits a float, but with nb="3" the third value would be
    // 4e38, which does not.
    const std::vector<Row> rows = {
        {"major", [](Doc& d) { d.rootAttributes = R"(version="128.0.0")"; }, "Version major should be inferior to 127"},
        {"bugfix", [](Doc& d) { d.rootAttributes = R"(version="1.0.128")"; }, "Version bugfix should be inferior to 127"},
        {"one dot", [](Doc& d) { d.rootAttributes = R"(version="1.2")"; }, "Version without 2 . : 1.2"},
        {"not a number", [](Doc& d) { d.rootAttributes = R"(version="1.x.0")"; }, "invalid stoi argument"},
        {"too big", [](Doc& d) { d.rootAttributes = R"(version="1.99999999999.0")"; }, "stoi argument out of range"},
        {"no version", [](Doc& d) { d.rootAttributes = ""; }, "Attribute (version) required not defined"},
        {"two internal", [](Doc& d) { d.extraSections = "<internal/>"; }, "Only one internal node is allowed"},
        {"two vst", [](Doc& d) { d.extraSections = "<vst/>"; }, "Only one vst node is allowed"},
        {"two internal_appended", [](Doc& d) { d.extraSections = "<internal_appended/><internal_appended/>"; },
         "Only one internal_appended node is allowed"},
        {"unknown node", [](Doc& d) { d.vstTail = "<foo/>"; }, "Node not enabled foo under parent vst"},
        {"double twice", [](Doc& d) { d.constants += R"(<double name="NB" value="3"/>)"; },
         "Arithmetic constant \"NB\" already exists !"},
        {"ignore-if-exists true", [](Doc& d) { d.constants += R"(<double name="NB" value="3" ignore-if-exists="true"/>)"; },
         "Arithmetic constant \"NB\" already exists !"},
        {"substring", [](Doc& d) { d.constants += R"(<string name="VOL" value="a"/><string name="VOLUME" value="b"/>)"; },
         "Conflict in constant names (one is a substring of the other): VOLUME vs VOL "},
        {"digit", [](Doc& d) { d.constants += R"(<double name="1A" value="3"/>)"; },
         "Constants can't begin with a '-' or a number: 1A"},
        {"reserved", [](Doc& d) { d.constants += R"(<double name="A+B" value="3"/>)"; },
         "Invalid arithmetic constant name \"A+B\": contains reserved characters ( ()*/\\%+-<>=!&|)"},
        {"bad constants child", [](Doc& d) { d.constants += R"(<int name="X" value="3"/>)"; },
         "[Param XML] Couldn't parse constants node."},
        {"if 2", [](Doc& d) { d.vstTail = R"(<if constant="2"><param name="Z"/></if>)"; },
         "<if>: constant must evaluate to 0 or 1."},
        {"if without constant", [](Doc& d) { d.vstTail = R"(<if><param name="Z"/></if>)"; },
         "if: Attribute (constant) required not defined"},
        {"negative nbblock", [](Doc& d) { d.vstTail = R"(<block name="B" nbblock="-1"><param name="Z"/></block>)"; },
         "Bad nbblock in block B: -1"},
        {"name_list count", [](Doc& d) { d.vstTail = R"(<block name="B" nbblock="4" name_list="Waves"><param name="Z"/></block>)"; },
         "item_list Waves has 3 values but block B expects 4"},
        {"missing name_list", [](Doc& d) { d.vstTail = R"(<block name="B" name_list="Nope"><param name="Z"/></block>)"; },
         "can't find item_list Nope for block B"},
        {"empty IDX", [](Doc& d) { d.vstTail = R"(<block name="B" nbblock="2"><param name="Z" display_name="IDX_"/></block>)"; },
         "Empty block name in 'IDX_' for parameter B1"},
        {"unknown IDX", [](Doc& d) { d.vstTail = R"(<block name="B" nbblock="2"><param name="Z" display_name="IDX_Zed"/></block>)"; },
         "Couldn't find idx in block Zed for parameter B1"},
        {"automatable order", [](Doc& d) { d.vst = R"(<param name="X" automatable="0"/><param name="Y"/>)" + d.vst; },
         "Parameter Y can't be automatable because the previous parameter  is non automatable."},
        {"duplicate", [](Doc& d) { d.vstTail = R"(<param name="Cutoff"/>)"; }, "Cutoff: duplicate parameter name."},
        {"unknown processor", [](Doc& d) { d.vstTail = R"(<param name="Z" processor_instance="nope"/>)"; },
         "Processor name not defined nope"},
        {"preprocessor untransmitted", [](Doc& d) { d.vstTail = R"(<param name="Z" transmittedtoprocessor="0" preprocessor="1"/>)"; },
         "Z: `preprocessor` param MUST have transmittedtoprocessor=\"1\""},
        {"exclusive pre", [](Doc& d) { d.vstTail = R"(<param name="Z" preprocessor="1" shared_by_pre_and_processor="1"/>)"; },
         "Z: `shared_by_pre_and_processor=\"1\"` and `processor=\"1\"` are exclusive"},
        {"trigger untransmitted", [](Doc& d) { d.vstTail = R"(<param name="Z" transmittedtoprocessor="0" trigger_transition="0"/>)"; },
         "Z: `trigger_transition=\"1\"` requires to be sent to processor or preprocessor"},
        {"data in vst", [](Doc& d) { d.vstTail = R"(<param name="Z" datasize="4"/>)"; }, "Param Data not allowed in vst params Z"},
        {"float cells", [](Doc& d) { d.internal += R"(<param name="Z" datasize="6" datainitval="1.5"/>)"; },
         "Z: When using datainitval, the datasize should be a multiple of 4"},
        {"bytes count", [](Doc& d) { d.internal += R"(<param name="Z" datasize="4" datainittype="bytes" datainitval="1,,2,3"/>)"; },
         "Z: you need to provide as many values as there are bytes in the data. Expected `4` but found `3`"},
        {"byte range", [](Doc& d) { d.internal += R"(<param name="Z" datasize="4" datainittype="byte" datainitval="-1"/>)"; },
         "Z: byte datainitval must be between 0 and 255."},
        {"init type", [](Doc& d) { d.internal += R"(<param name="Z" datasize="4" datainittype="word" datainitval="1"/>)"; },
         "Z: unknown value `word` for attribute `datainittype`"},
        {"variablesize transmitted", [](Doc& d) { d.internal += R"(<param name="Z" datasize="4" variablesize="1"/>)"; },
         "Z: variablesize param MUST have transmittedtoprocessor=\"0\""},
        {"internal midi", [](Doc& d) { d.internal += R"(<param name="Z" midiassignable="1"/>)"; },
         "An internal parameter cannot be midiassignable : Z"},
        {"internal flags", [](Doc& d) { d.internal += R"(<param name="Z" vstnoflag="1"/>)"; },
         "Internal parameter Z can't have vst flags."},
        {"exclusive flags", [](Doc& d) { d.vstTail = R"(<param name="Z" vstnoflag="1" bypass="1"/>)"; },
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"useless midicc", [](Doc& d) { d.vstTail = R"(<param name="Z" midicc="0"/>)"; }, "Useless parameters IsMidiCCHelper"},
        {"mappable without param", [](Doc& d) { d.vstTail = R"(<param name="Z" mappable="0"/>)"; },
         "Attribute (mapping_param) required not defined"},
        {"role without index", [](Doc& d) { d.vstTail = R"(<param name="Z" is_mapping_amount_param="0" mappable_param="A"/>)"; },
         "Attribute (mapping_index) required not defined"},
        {"macro name float", [](Doc& d) { d.vstTail = R"(<param name="Z" is_macro_name_param="0"/>)"; },
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {"mapping-min alone", [](Doc& d) { d.vstTail = R"(<param name="Z" mapping-min="0"/>)"; },
         "Z: Attribute (mapping-max) required not defined"},
        {"table and max", [](Doc& d) { d.vstTail = R"(<param name="Z" mapping-table="Steps" mapping-max="2"/>)"; },
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"unknown table", [](Doc& d) { d.vstTail = R"(<param name="Z" mapping-table="Nope"/>)"; }, "mapping-table 'Nope' not found."},
        {"table not increasing", [](Doc& d) { d.tables += R"(<mapping-table name="T2" values="1,1,2"/>)"; },
         "TablePotardMapping: table is not striclty increasing."},
        {"table twice", [](Doc& d) { d.tables += R"(<mapping-table name="Steps" values="1,2"/>)"; },
         "Custom mapping 'Steps' already defined"},
        {"table text", [](Doc& d) { d.tables += R"(<mapping-table name="T3" values="1, x2"/>)"; },
         "mapping-table 'T3': Can't convert value to float: x2"},
        {"unknown kind", [](Doc& d) { d.vstTail = R"(<param name="Z" mapping="Wobble" mapping-min="0" mapping-max="1"/>)"; },
         "Potard Mapping not found Wobble"},
        {"mapping children order", [](Doc& d) { d.vstTail = R"(<param name="Z"><mapping version="1.2.0" mapping-min="0" mapping-max="1"/><mapping version="1.1.9" mapping-min="0" mapping-max="2"/></param>)"; },
         "Versionned mappings must be ordered by version number"},
        {"attributes and children", [](Doc& d) { d.vstTail = R"(<param name="Z" mapping-min="0" mapping-max="1"><mapping version="1.0.0" mapping-min="0" mapping-max="1"/></param>)"; },
         "Z: can't have <mapping> child node if the param already has mapping attributes"},
        {"empty mapping child", [](Doc& d) { d.vstTail = R"(<param name="Z"><mapping version="1.0.0"/></param>)"; },
         "Z: missing mapping info in <mapping> child node."},
        {"non-integer value", [](Doc& d) { d.vstTail = R"(<param name="Z"><item text="a" processorvalue="2.5"/></param>)"; },
         "Z uses a non int discrete value, the items should be mapped to int values for the processor"},
        {"missing value", [](Doc& d) { d.vstTail = R"(<param name="Z"><item text="a" processorvalue="5"/><item text="b"/></param>)"; },
         "Attribute (processorvalue) required not defined"},
        {"long item", [](Doc& d) { d.vstTail = "<param name=\"Z\"><item text=\"" + std::string(257, 'x') + "\"/></param>"; },
         "Item too long " + std::string(257, 'x')},
        {"default item", [](Doc& d) { d.vstTail = R"(<param name="Z" default_item="3"><item_list name="Waves"/></param>)"; },
         "Z: default_item 3 invalid. Parameter has 3 discrete values."},
        {"from alone", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="1"/></param>)"; }, "Z: 'from' requires 'to' or 'nb'."},
        {"to and nb", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="1" to="3" nb="2"/></param>)"; },
         "Z: 'to' and 'nb' are mutually exclusive."},
        {"versioned and plain", [](Doc& d) { d.vstTail = R"(<param name="Z"><item_list name="Waves" version="1.0.0"/><item text="x"/></param>)"; },
         "Z: can't have versionned item_list and normal items in the same param."},
        {"versioned order", [](Doc& d) { d.vstTail = R"(<param name="Z"><item_list name="Waves" version="2.0.0"/><item_list name="Waves" version="1.0.0"/></param>)"; },
         "Versionned item lists must be ordered by version number"},
        {"unknown list", [](Doc& d) { d.vstTail = R"(<param name="Z"><item_list name="Nope"/></param>)"; }, "Item List Nope not existing"},
        {"duplicate list", [](Doc& d) { d.tables += R"(<item_list name="Waves"><item text="a"/></item_list>)"; },
         "Duplicated Item List name Waves"},
        {"duplicate processor", [](Doc& d) { d.processors += R"(<processor instance="synth" libname="e" libpath="." libpath64="."/>)"; },
         "Duplicate processor name synth"},
        {"processor without libpath", [](Doc& d) { d.processors = R"(<processor instance="synth" libname="e" libpath64="."/>)"; },
         "Attribute (libpath) required not defined"},
        {"two unmarked processors", [](Doc& d) {
             // Two processors and neither marked as main. The parameters are cleared as well,
             // which shows that the check does not wait for a declared parameter to need a
             // processor. A single unmarked processor, as in the default document, is accepted.
             d.processors += R"(<processor instance="other" libname="e" libpath="." libpath64="."/>)";
             d.vst.clear();
             d.internal.clear();
         },
         "No main processor !"},
        {"added name declared", [](Doc& d) { d.internal += R"(<param name="PolyLimiter"/>)"; }, "PolyLimiter: duplicate parameter name."},
        {"missing include", [](Doc& d) { d.vstTail = R"(<xmlfile_parameters filename="missing.xml"/>)"; }, "xml file '"},
        {"constants include cycle", [](Doc& d) { d.constants += R"(<xmlfile filename="ca.xml"/>)"; },
         "xmlfile: File " + canonical("ca.xml") + " includes itself"},
        {"parameters include cycle", [](Doc& d) { d.vstTail = R"(<xmlfile_parameters filename="pa.xml"/>)"; },
         "xmlfile_parameters: File " + canonical("pa.xml") + " includes itself"},
        // Values no integer holds, refused before any cast.
        {"if not finite", [](Doc& d) { d.vstTail = R"(<if constant="0/0"><param name="Z"/></if>)"; },
         "<if>: constant must evaluate to 0 or 1."},
        {"huge nbblock", [](Doc& d) { d.vstTail = R"(<block name="B" nbblock="10^30"><param name="Z"/></block>)"; },
         "block B: nbblock 10^30 is out of the integer range."},
        {"infinite firstblock", [](Doc& d) { d.vstTail = R"(<block name="B" nbblock="2" firstblock="1/0"><param name="Z"/></block>)"; },
         "block B: firstblock 1/0 is out of the integer range."},
        {"huge to", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="1" to="10^10"/></param>)"; },
         "Z: to 10^10 is out of the integer range."},
        {"huge from", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="10^30" nb="2"/></param>)"; },
         "Z: from 10^30 is out of the integer range."},
        {"nb past any list", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="0" nb="2^31"/></param>)"; },
         "Z: nb 2^31 is out of the integer range."},
        {"huge first value", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="0" nb="2" first-processor-value="1e30"/></param>)"; },
         "Z: first-processor-value 1e30 is out of the integer range."},
        {"huge processorvalue", [](Doc& d) { d.vstTail = R"(<param name="Z"><item text="a" processorvalue="1e30"/></param>)"; },
         "Z: processorvalue 1e30 is out of the integer range."},
        {"default item not finite", [](Doc& d) { d.vstTail = R"(<param name="Z" default_item="0/0"><item_list name="Waves"/></param>)"; },
         "Z: default_item 0/0 is out of the integer range."},
        {"huge datasize", [](Doc& d) { d.internal += R"(<param name="Z" datasize="2^31"/>)"; },
         "Z: datasize 2^31 is out of the integer range."},
        {"huge mapping_index", [](Doc& d) { d.vstTail = R"(<param name="Z" is_mapping_amount_param="0" mappable_param="A" mapping_index="10^10"/>)"; },
         "Z: mapping_index 10^10 is out of the integer range."},
        {"huge automatable", [](Doc& d) { d.vstTail = R"(<param name="Z" automatable="10^20"/>)"; },
         "Z: automatable 10^20 is out of the integer range."},
        {"infinite nb_mapping", [](Doc& d) { d.vstTail = R"(<param name="Z" mappable="1" mapping_param="M" nb_mapping="1/0"/>)"; },
         "Z: nb_mapping 1/0 is out of the integer range."},
        {"huge nb_mapping", [](Doc& d) { d.vstTail = R"(<param name="Z" mappable="1" mapping_param="M" nb_mapping="10^30"/>)"; },
         "Z: nb_mapping 10^30 is out of the integer range."},
        {"generated values past the integer range", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="0" nb="2" first-processor-value="2147483647"/></param>)"; },
         "Z: processorvalue 2147483648 is out of the integer range."},
        {"counted range past the integer range", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="1" to="3" first-processor-value="2147483646"/></param>)"; },
         "Z: processorvalue 2147483648 is out of the integer range."},
        {"counted item after the largest value", [](Doc& d) {
             // Top is valid by itself: its one value is the largest a 32-bit integer holds. In Big
             // the plain item b continues from there and would get 2147483648, so the error names
             // Big and not Top.
             d.tables += R"(<item_list name="Top"><item from="1" nb="1" first-processor-value="2147483647"/></item_list>)"
                         R"(<item_list name="Big"><item_list name="Top"/><item text="b"/></item_list>)";
         },
         "Big: processorvalue 2147483648 is out of the integer range."},
        {"a list ending on the largest value appended after an item", [](Doc& d) {
             // The mirror of the case above. Item a takes value 0, so the list appended after it
             // moves up by one, and Top's 2147483647 would become 2147483648 inside Late.
             d.tables += R"(<item_list name="Top"><item from="1" nb="1" first-processor-value="2147483647"/></item_list>)"
                         R"(<item_list name="Late"><item text="a"/><item_list name="Top"/></item_list>)";
         },
         "Late: processorvalue 2147483648 is out of the integer range."},
        {"generated from not a number", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="0/0" nb="2" step="0.5"/></param>)"; },
         "Z: from 0/0 is out of the float range."},
        {"generated from past a float", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="10^39" nb="2" step="0.5"/></param>)"; },
         "Z: from 10^39 is out of the float range."},
        {"generated integral from past an integer", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="10^20" nb="2"/></param>)"; },
         "Z: from 10^20 is out of the integer range."},
        {"generated step not a number", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="0.5" nb="2" step="0/0"/></param>)"; },
         "Z: step 0/0 is out of the float range."},
        {"generated step past a float", [](Doc& d) { d.vstTail = R"(<param name="Z"><item from="0.5" nb="3" step="10^38 * 2"/></param>)"; },
         "Z: step 10^38 * 2 is out of the float range."},
        {"huge precision", [](Doc& d) { d.vstTail = R"(<param name="Z" mapping-min="0" mapping-max="1" mapping-precision="1e30"/>)"; },
         "Z: mapping-precision 1e30 is out of the integer range."},
    };
    testsupport::LogCapture log("description error\n");
    // Every row returns the same 2, so only the logged text tells one error from another. Without
    // logging the rows would prove little, and the whole test is skipped.
    if (!testsupport::LogCapture::Active("description", 4))
        GTEST_SKIP() << "logging cannot be switched on";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The fixture runs SetUp once per test, not per row. Without this call the synth processor
        // declared by one row would still be there for the next, which would then fail on the
        // duplicate processor and not on its own fault.
        SetUp();
        // Built anew for each row, so that edits do not pile up.
        Doc doc;
        row.breakIt(doc);
        // Drops the lines of earlier rows; the count below and the last line printed on failure
        // then belong to this row alone.
        log.lines.clear();
        EXPECT_EQ(Load(doc), 2);
        // Has to be put together after Load, which sets path to the file just written.
        const std::string expected = "[XML] Error on parse file " + path + " : " + row.message;
        // Exactly one match is wanted, so an error logged twice fails too. On failure the last
        // captured line is printed to show what came instead; the empty check is there because
        // back() on an empty vector is undefined.
        EXPECT_EQ(log.Matching(4, expected).size(), 1u) << expected << "\n"
                                                        << (log.lines.empty() ? "" : log.lines.back());
    }
}

// One file included twice side by side is read twice: only a file that
// includes itself is refused.
TEST_F(LoaderFixture, AFileIncludedTwiceSideBySideIsReadTwice)
{
    folder.MakeFile("one.xml", R"(<rootnode><param name="One"/></rootnode>)");
    Doc doc;
    // The block repeats its content twice, so one.xml is opened twice in a row but never while it
    // is still being read, which is what sets this apart from the pa.xml and pb.xml cycle. The
    // block prefix gives the two parameters different names, so the duplicate name check is not
    // triggered.
    doc.vstTail = R"(<block name="Twice" nbblock="2"><xmlfile_parameters filename="one.xml"/></block>)";
    EXPECT_EQ(Load(doc), 1);
}

TEST_F(LoaderFixture, MandatoryParametersAreChecked)
{
    testsupport::LogCapture log("description error\n");
    Doc doc;
    // Replaces the whole section, so only one of the two mandatory controllers is left and the
    // message must name the other.
    doc.vst = R"(<param name="VST3_CtrlAllNotesOff"/>)";
    EXPECT_EQ(Load(doc), 2);
    if (testsupport::LogCapture::Active("description", 4)) {
        EXPECT_EQ(log.Matching(4, "[XML] Cannot find mandatory parameter VST3_CtrlAllSoundsOff").size(), 1u);
    }
    doc.vst += R"(<param name="VST3_CtrlAllSoundsOff"/><param name="KeyboardNote1"/>)";
    EXPECT_EQ(Load(doc), 2);
}

TEST(ContentLoaderPieces, ReplaceBlockIndicesAndOffsets)
{
    // Each IDX_ token is replaced by the number that follows its block name in the second
    // argument, plus the offset. The name ends at the underscore, so IDX_Voice gives 2, IDX_Osc
    // gives 3 and the separator between them stays.
    EXPECT_EQ(ContentLoader::ReplaceBlockIndices("IDX_Voice_IDX_Osc", "Voice2_Osc3", 0), "2_3");
    // An offset of -1 turns the one-based block numbers into zero-based ones: 2 and 3 become 1 and
    // 2.
    EXPECT_EQ(ContentLoader::ReplaceBlockIndices("IDX_Voice IDX_Osc", "Voice2_Osc3", -1), "1 2");
    // The start of another IDX_ also ends a name, so tokens may touch: Osc gives 3, Voice gives 2,
    // and the output follows the order of the text and not that of the blocks.
    EXPECT_EQ(ContentLoader::ReplaceBlockIndices("IDX_OscIDX_Voice", "Voice2_Osc3", 0), "32");
    EXPECT_EQ(ContentLoader::ReplaceBlockIndices("plain", "X", 0), "plain");
    // A name also matches inside a longer one, when digits follow.
    EXPECT_EQ(ContentLoader::ReplaceBlockIndices("IDX_Env", "FilterEnv_Env12", 0), "12");
}

TEST_F(LoaderFixture, BlocksNameTheirRepetitions)
{
    Doc doc;
    // Covers the ways a repetition gets its prefix. Env counts from firstblock, so it runs 0, 1,
    // 2, while block2_name counts repetitions from one and renames the middle one: Env0, Mid,
    // Env2. Without nbblock the name stays unnumbered, as in One_B, and an empty name adds no
    // prefix at all. name_list puts the item texts in place of W. A count of 0 yields nothing, and
    // 2.7 is truncated to 2.
    doc.vstTail = R"(<block name="Env" nbblock="3" firstblock="0" block2_name="Mid"><param name="A"/></block>
        <block name="One"><param name="B"/></block>
        <block name="" group_name="Filters"><param name="C"/></block>
        <block name="W" nbblock="2" name_list="Waves"><param name="D"/></block>
        <block name="Zero" nbblock="0"><param name="E"/></block>
        <block name="Frac" nbblock="2.7"><param name="F"/></block>)";
    // Waves is cut to two items to match nbblock="2" of block W; with the default three items the
    // document would be refused for the differing counts.
    doc.tables = R"(<item_list name="Waves"><item text="Saw"/><item text="Square"/></item_list>)";
    // Only the mandatory controllers remain, since a description without them does not load.
    doc.vst = R"(<param name="VST3_CtrlAllSoundsOff"/><param name="VST3_CtrlAllNotesOff"/>)";
    ASSERT_EQ(Load(doc), 1);
    for (const char* name : {"Env0_A", "Mid_A", "Env2_A", "One_B", "C", "Saw_D", "Square_D", "Frac1_F", "Frac2_F"})
        EXPECT_TRUE(Table().FindParamIndex(name)) << name;
    // A third repetition here would mean that 2.7 had been rounded instead of truncated.
    EXPECT_FALSE(Table().FindParamIndex("Frac3_F"));
    EXPECT_FALSE(Table().FindParamIndex("Zero_E"));
    EXPECT_EQ(Param("C").mParentGroupName, "Filters");
}

TEST_F(LoaderFixture, GeneratedItemListsAndTheirKeys)
{
    Doc doc;
    // Item names follow the range while item values count from zero. "to" is inclusive and may lie
    // below "from", as in Down. Ints and Ints2 describe the same range on purpose, to see whether
    // they share one list.
    doc.vstTail = R"(<param name="Ch"><item from="1" to="3" text="Ch"/></param>
        <param name="Down"><item from="3" to="1"/></param>
        <param name="Half"><item from="0" nb="3" step="0.5"/></param>
        <param name="Ints" default_item="2"><item from="1" nb="3"/></param>
        <param name="Ints2"><item from="1" nb="3"/></param>
        <param name="Mixed"><item_list name="Waves"/><item text="Noise"/></param>
        <param name="Explicit"><item text="a" processorvalue="5"/><item text="b" processorvalue="2.0"/></param>)";
    ASSERT_EQ(Load(doc), 1);
    EXPECT_EQ(Param("Ch").GetItems().names, (std::vector<std::string>{"Ch1", "Ch2", "Ch3"}));
    // The value sent is the position, 0 to 2, although the names read 1 to 3.
    EXPECT_EQ(Param("Ch").GetItems().values, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Param("Down").GetItems().names, (std::vector<std::string>{"3", "2", "1"}));
    // Whole numbers in a fractional range are written without decimals: 0, 0.5, then 1.
    EXPECT_EQ(Param("Half").GetItems().names, (std::vector<std::string>{"0", "0.5", "1"}));
    EXPECT_EQ(Param("Ints").GetItems().names, (std::vector<std::string>{"1", "2", "3"}));
    // default_item counts from zero and is stored normalized: item 2 of three is 2 / (3 - 1) =
    // 1.0. Counted from one, it would have given 0.5.
    EXPECT_FLOAT_EQ(Param("Ints").mDefaultValue.GetFloat(), 1.0f);
    // Compares the list pointers and not the contents: equal ranges are built once and shared, so
    // a list must not be changed through one of its parameters.
    EXPECT_EQ(Param("Ints").mItemList, Param("Ints2").mItemList); // one cached list
    EXPECT_EQ(Param("Mixed").GetItems().names, (std::vector<std::string>{"Saw", "Square", "Tri", "Noise"}));
    // Waves uses the values 0, 1 and 2, so the item added after it continues with 3.
    EXPECT_EQ(Param("Mixed").GetItems().values.back(), 3);
    EXPECT_NE(Param("Wave").mItemList, Param("Mixed").mItemList); // a reference plus an item builds a new list
    EXPECT_EQ(Param("Wave").GetNbItems(), 3u);                    // the shared registered list, untouched
    // Explicit values need not ascend, and "2.0" is accepted because it is a whole number; 2.5 is
    // refused.
    EXPECT_EQ(Param("Explicit").GetItems().values, (std::vector<int32_t>{5, 2}));
}

TEST_F(LoaderFixture, SampleParametersHoldTheirRecords)
{
    Doc doc;
    // No datasize is given for either parameter; the loader works out the content itself. Sample
    // is marked as not transmitted because it ends up with a variable size, and a data parameter
    // of variable size may not be sent to the processor.
    doc.internal += R"(<param name="Sample" is_audio_sample_object="1" default_sample_path="kick.wav" transmittedtoprocessor="0"/>
        <param name="SamplePath" is_audio_sample_path="1"/>)";
    ASSERT_EQ(Load(doc), 1);
    const ParamDescriptor& sample = Param("Sample");
    EXPECT_TRUE(sample.HasFlag(IsAudioSampleObject));
    EXPECT_TRUE(sample.HasFlag(VariableSize));
    // The record is binary and may hold zero bytes, so the string is built from pointer and
    // length; building it from the pointer alone would stop at the first zero.
    const std::string bytes(reinterpret_cast<const char*>(sample.mDefaultValue.GetData()), sample.mDefaultValue.GetSize());
    const auto decoded = Vellmar::DuveZezorizIdo::DecodeAudioSample(bytes);
    EXPECT_EQ(decoded.GetPathText(), "kick.wav");
    EXPECT_EQ(decoded.state, 0);
    EXPECT_EQ(decoded.folderIndex, -1);
    // The path parameter has a fixed size of 260 bytes, though the document states none.
    EXPECT_EQ(Param("SamplePath").mDefaultValue.GetSize(), 260u);

    ContentLoader::ParseContext context(&InstrumentParamDescArray::GetInstance().Create(instrumentId), nullptr);
    auto generated = xml_tools::CreateDocumentFromString(R"(<item from="0.5" nb="4" step="0.25"/>)", false);
    // Passed by reference through all the calls below: a range starts its values at this counter
    // and leaves it one past its last value.
    int64_t running = 0;
    ContentLoader::GetPrecomputedFromToList(nullptr, generated->root, "L", context, running);
    // The cache key is made of the text, the start, the step and the count. Fractional ranges
    // write start and step with six decimals, whole ones as plain integers. With no text the key
    // starts directly with the two underscores.
    EXPECT_TRUE(context.itemLists.count("__From0.500000_Step0.250000_Nb4"));
    auto integral = xml_tools::CreateDocumentFromString(R"(<item from="1" nb="3" text="N"/>)", false);
    ContentLoader::GetPrecomputedFromToList(nullptr, integral->root, "L", context, running);
    EXPECT_TRUE(context.itemLists.count("N__From1_Step1_Nb3"));
    // The first list used values 0 to 3 and the second 4 to 6, which leaves the counter at 7.
    EXPECT_EQ(running, 4 + 3); // values go on from the previous list's running value
    // A list may end on the largest value; only a value after it is refused.
    auto last = xml_tools::CreateDocumentFromString(R"(<item from="1" nb="1" first-processor-value="2147483647"/>)", false);
    // first-processor-value overrides the counter, which stood at 7.
    EXPECT_EQ(ContentLoader::GetPrecomputedFromToList(nullptr, last->root, "L", context, running).values,
              std::vector<int32_t>{2147483647});
    // One past the largest 32-bit value, which is why the counter has 64 bits. It is no error by
    // itself; it becomes one when another item needs that value.
    EXPECT_EQ(running, 2147483648);
}

// A float range's key and names keep "." under a comma-decimal locale.
TEST_F(LoaderFixture, GeneratedFloatRangesReadTheSameUnderACommaDecimalLocale)
{
    // Set before anything is parsed or formatted. The C library's number conversions follow the
    // global locale and would write 0,500000 here, giving a different cache key and different item
    // names.
    testsupport::ScopedCommaDecimalLocale locale;
    // The machine may not have a locale with a decimal comma installed; the test is then skipped.
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    ContentLoader::ParseContext context(&InstrumentParamDescArray::GetInstance().Create(NextInstrumentId()), nullptr);
    auto generated = xml_tools::CreateDocumentFromString(R"(<item from="0.5" nb="3" step="0.25"/>)", false);
    int64_t running = 0;
    const ItemList& list = ContentLoader::GetPrecomputedFromToList(nullptr, generated->root, "L", context, running);
    EXPECT_TRUE(context.itemLists.count("__From0.500000_Step0.250000_Nb3"));
    // The values are 0.5, 0.75 and 1.0; the last shows no decimals, just as under the default
    // locale.
    EXPECT_EQ(list.names, (std::vector<std::string>{"0.5", "0.75", "1"}));
}

// Only data parameters read variablesize: on a float or discrete parameter it
// is passed over, whatever its transmission.
TEST_F(LoaderFixture, VariableSizeIsReadOnDataParametersOnly)
{
    // Level and Mode are transmitted, the default, yet they load with variablesize="1", which
    // would be an error on a data parameter. Label is a data parameter through its string initial
    // value, so it has to switch transmission off.
    Doc doc;
    doc.internal += R"(<param name="Level" variablesize="1"/>
        <param name="Mode" variablesize="1"><item text="A"/><item text="B"/></param>
        <param name="Label" datainittype="string" datainitval="ab" variablesize="1" transmittedtoprocessor="0"/>)";
    ASSERT_EQ(Load(doc), 1);
    EXPECT_FALSE(Param("Level").HasFlag(VariableSize));
    EXPECT_FALSE(Param("Mode").HasFlag(VariableSize));
    EXPECT_TRUE(Param("Label").HasFlag(VariableSize));

    Doc transmittedString;
    transmittedString.internal += R"(<param name="Z" datainittype="string" datainitval="ab" variablesize="1"/>)";
    testsupport::LogCapture log("description warning\n");
    EXPECT_EQ(Load(transmittedString), 2);
}

// The product's description read under a comma-decimal locale gives every
// parameter the same default and range as under the "C" locale.
TEST_F(LoaderFixture, TheProductDescriptionReadsTheSameUnderACommaDecimalLocale)
{
    const std::string text = testsupport::ReadFile(KESTROLYN_CONTENT_DESCRIPTION);
    // Stops at once on an unreadable or empty file, which could only produce confusing failures
    // later.
    ASSERT_FALSE(text.empty());
    // Does what the fixture's Load() does, but with the given text in place of a Doc. The
    // processor table is emptied each time because both reads declare the product's processor, and
    // the new id and file name force a real second read.
    auto load = [&] {
        ProcessorDescriptors::DestroyInstance();
        instrumentId = NextInstrumentId();
        path = folder.MakeFile("product" + std::to_string(instrumentId) + ".xml", text);
        ContentLoader loader(instrumentId, true, {});
        std::string host = "TestHost";
        EXPECT_EQ(loader.Load(path, &host), 1);
        return instrumentId;
    };
    const uint32_t plain = load();
    // Declared outside the inner scope so that the id survives it. The locale object lives only
    // inside, so the comparisons below run after it has been destroyed.
    uint32_t comma = 0;
    {
        testsupport::ScopedCommaDecimalLocale locale;
        KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
        comma = load();
    }
    // Both tables are fetched by explicit id, because Table() would return only the latest load.
    const InstrumentParamDesc& expected = InstrumentParamDescArray::GetInstance().Find(plain);
    const InstrumentParamDesc& read = InstrumentParamDescArray::GetInstance().Find(comma);
    // The loop indexes both lists by the same position, so differing lengths must end the test
    // here.
    ASSERT_EQ(read.mVstParamDescriptors.size(), expected.mVstParamDescriptors.size());
    size_t fractional = 0;
    for (size_t i = 0; i < expected.mVstParamDescriptors.size(); ++i) {
        const ParamDescriptor& want = expected.mVstParamDescriptors[i];
        const ParamDescriptor& got = read.mVstParamDescriptors[i];
        SCOPED_TRACE(want.mName);
        EXPECT_TRUE(got.mDefaultValue == want.mDefaultValue);
        // Compared exactly and not with a tolerance: the same text read by the same code must give
        // identical floats.
        EXPECT_EQ(got.mMapping.minValue, want.mMapping.minValue);
        EXPECT_EQ(got.mMapping.maxValue, want.mMapping.maxValue);
        // A point inside the range, because the end points alone would not show a curve parameter
        // that was read differently.
        EXPECT_EQ(got.mMapping.NormalizedToValue(0.3f), want.mMapping.NormalizedToValue(0.3f));
        // Counts defaults that are not whole numbers. Only those can reveal a locale problem: "1"
        // reads the same everywhere, while "0.25" read with a decimal comma would stop at the
        // point and give 0.
        if (want.mDefaultValue.IsFloat() && want.mDefaultValue.GetFloat() != std::floor(want.mDefaultValue.GetFloat()))
            ++fractional;
    }
    // Guards the test itself: if the description held hardly any fractional defaults, the
    // comparisons above would pass without having tested the decimal point.
    EXPECT_GT(fractional, 10u) << "the description has fractional defaults to compare";
}
