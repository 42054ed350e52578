/*
 * Checks id arithmetic, name and descriptor lookups, MIDI assignments, derived lists, engine
 * bindings, lock-free reading and the XML dump. Tables made through the array's singleton last for
 * the whole process, so tests that fill one use instrument ids of their own, and TableFixture
 * fills its shared table only once. Expected ids follow from the order of insertion, because each
 * test passes the current position as local id. Tests that need no registered instrument build a
 * bare InstrumentParamDesc instead.
 */
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamEngineBinding.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

using namespace Vellmar::WrapperLib;

namespace Vellmar::WrapperLib {
// Holds the array's writer lock, as a writer busy creating a table would.
class InstrumentParamDescArrayTestPeer
{
public:
    // Writers stay blocked until the caller unlocks or drops the returned lock. The calling thread
    // must not call Create meanwhile, since the mutex is not recursive.
    static std::unique_lock<std::mutex> HoldWriters()
    {
        return std::unique_lock<std::mutex>(InstrumentParamDescArray::GetInstance().mWriteMutex);
    }
};
} // namespace Vellmar::WrapperLib

namespace {

ParamDescriptor Named(const std::string& name)
{
    ParamDescriptor d;
    d.mName = name;
    d.mDisplayName = name;
    return d;
}

// A table under its own instrument id: VST "A", "B", "Cutoff" and internals "I0".."I5".
struct TableFixture : ::testing::Test
{
    static constexpr uint32_t kId = 9001;
    // Create hands back the existing table from the second test on, so the tests of this fixture
    // share one table and must leave its contents as they found them.
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kId);

    void SetUp() override
    {
        // The table outlives the fixture object; filling it again would run into the duplicate
        // name check.
        if (table.GetVstParamCount() > 0)
            return;
        table.Reserve(8, 8);
        // The count before each insertion serves as the local id: A is 0, B is 1, Cutoff is 2.
        for (const char* name : {"A", "B", "Cutoff"})
            table.AddParamDescriptor(true, Named(name), static_cast<uint32_t>(table.GetVstParamCount()));
        // Internal ids carry bit 31 on top of their position, so I5 becomes 0x80000005.
        for (int i = 0; i < 6; ++i)
            table.AddParamDescriptor(false, Named("I" + std::to_string(i)),
                                     kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount()));
    }
};

} // namespace

TEST(ParamIds, ArithmeticOfSlotsAndKinds)
{
    // Internal position 5 of slot 2.
    const uint32_t id = kInternalParamBit | MakeFullParamId(2, 5);
    // 2 x 1000000 + 5 is 2000005, or 0x1E8485; bit 31 adds the leading 8.
    EXPECT_EQ(id, 0x801E8485u);
    EXPECT_EQ(GetSlotFromParamId(id), 2u);
    EXPECT_EQ(GetLocalParamId(id), 0x80000005u);
    // Even the "no parameter" value yields a slot number, one far above what a default proxy
    // accepts, so it ends up refused as out of range.
    EXPECT_EQ(GetSlotFromParamId(kNoParamId), 2147u);
    EXPECT_EQ(GetSlotParamName(2, "Cutoff"), "_Slot2_Cutoff");
    EXPECT_EQ(GetSlotParamName(0, "Cutoff"), "Cutoff");
    // Each step of the second argument covers 130 helpers, so this is 100 + 260 + 129 = 489.
    EXPECT_EQ(GetMidiCCHelperVstIndex(100, 2, 129), 100u + 2 * 130 + 129);
    // 16 blocks of 130 make 2080 helpers, so offset 2079 is the last one inside and 2080 the first
    // outside.
    EXPECT_TRUE(IsMIDICCHelperIndex(100, 100 + 2079));
    EXPECT_FALSE(IsMIDICCHelperIndex(100, 100 + 2080));
    EXPECT_FALSE(IsMIDICCHelperIndex(100, 99));
}

TEST_F(TableFixture, WholeNameLookupsResolveSlotPrefixes)
{
    const uint32_t cutoff = *table.FindParamIndex("Cutoff");
    struct Row
    {
        const char* name;
        std::optional<uint32_t> expected;
    };
    // A prefix counts only with digits and a closing underscore. "_Slot2-Cutoff" has the digits
    // but not the underscore, and the very long number overflows, so both are looked up as whole
    // names and miss.
    const Row rows[] = {
        {"Cutoff", cutoff},
        {"_Slot2_Cutoff", cutoff + 2000000},
        {"_Slot1_I5", kInternalParamBit | 1000005},
        {"_Slot", std::nullopt},       // whole name, unknown
        {"_SlotX_Cutoff", std::nullopt},
        {"_Slot2", std::nullopt},
        {"_Slot2-Cutoff", std::nullopt},
        {"_Slot2_", std::nullopt},     // empty bare name
        {"_Slot99999999999999999999999_Cutoff", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetParamIdFromName(kId, row.name), row.expected);
    }
    EXPECT_EQ(GetSlotParamIdFromName(kId, 1, "B"), 1000001u);
    EXPECT_EQ(GetParamIdFromName(12345, "Cutoff"), std::nullopt);
}

TEST_F(TableFixture, DuplicateNameLeavesTableUnchanged)
{
    // Taken before the failing call, since the counts depend on what the fixture put in.
    const size_t vst = table.GetVstParamCount();
    const size_t state = table.mVstStateParams.size();
    // The refusal has to come before anything is stored: afterwards both the descriptor vector and
    // the state list derived from it must have their old sizes.
    EXPECT_EQ(testsupport::ThrownMessage([&] { table.AddParamDescriptor(true, Named("A"), 99); }),
              "A: duplicate parameter name.");
    EXPECT_EQ(table.GetVstParamCount(), vst);
    EXPECT_EQ(table.mVstStateParams.size(), state);
}

TEST_F(TableFixture, ProxyDecomposesAndRefusesSlotThree)
{
    InstrumentParamDescProxy proxy;
    uint32_t slot = 0;
    // Bit 31 is dropped before the division, so this internal id gives slot 2 and not a huge
    // number.
    EXPECT_TRUE(proxy.GetSlotIdFromParamId(kInternalParamBit | 2000005, slot));
    EXPECT_EQ(slot, 2u);
    EXPECT_FALSE(proxy.GetSlotIdFromParamId(3000000, slot));
    EXPECT_EQ(slot, 3u);
    // Comparing addresses proves that the default object itself is returned; an equal copy would
    // not pass.
    EXPECT_EQ(&proxy.GetDescriptorFromParamId(3000000, kId), &proxy.mDefaultDescriptor);
    EXPECT_EQ(proxy.GetDescriptorFromParamId(kInternalParamBit | 2000005, kId).mName, "I5");
    // Slot 1, position 2: the slot is stripped and the table sees local id 2, which is Cutoff.
    EXPECT_EQ(proxy.GetDescriptorFromParamId(1000002, kId).mName, "Cutoff");
    // Slot 0 is in range here, so the default comes from the instrument having no table.
    EXPECT_EQ(&proxy.GetDescriptorFromParamId(2, 4242), &proxy.mDefaultDescriptor);
    // A known table answers an unknown local id with its own default, not the proxy's; the
    // mandatory lookup below throws instead.
    EXPECT_EQ(&table.GetDescriptor(77), &table.mDefaultDescriptor);
    EXPECT_THROW(table.GetDescriptorForVellmarMandatoryParameter(77), Vellmar::CException);
}

TEST(InstrumentParamDescArray, UnknownInstrumentMissValues)
{
    constexpr uint32_t unknown = 777777;
    uint32_t local = 5;
    EXPECT_EQ(GetVstParamCount(unknown), 0u);
    EXPECT_EQ(GetInternalParamCount(unknown), 0u);
    EXPECT_FALSE(InstrumentParamDesc::FindParamByName(unknown, "A"));
    EXPECT_EQ(GetMidiChannelAssignment(unknown, 0, 129, local), 1);
    EXPECT_EQ(GetInstrumentFirstMIDICCHelperIndex(unknown), kNoParamId);
    EXPECT_TRUE(IsParamIndexOutOfRange(unknown, 0, true));
    EXPECT_THROW(InstrumentParamDescArray::GetInstance().Find(unknown), std::out_of_range);
    // Id 0 is refused before the array is searched.
    EXPECT_FALSE(FindInstrumentParamDesc(0));
}

// An out-of-range position is reported with the instrument table's name of
// the instrument, empty for an id the table has no entry for.
TEST(InstrumentParamDescArray, AnOutOfRangePositionIsReportedWithTheInstrumentTablesName)
{
    struct Row
    {
        uint32_t instrumentId;
        bool vst;
        const char* message;
        const char* name;
    };
    const Row rows[] = {
        {17, true, "InstrumentParamDescProxy: out of range vst param index ", "Instrument 17"},
        {17, false, "InstrumentParamDescProxy: out of range internal param index ", "Instrument 17"},
        {97917, true, "InstrumentParamDescProxy: out of range vst param index ", ""}, // no other test uses it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.instrumentId);
        // Needed for the log: an instrument without a table is also out of range, but returns
        // before anything is logged.
        InstrumentParamDescArray::GetInstance().Create(row.instrumentId);
        testsupport::LogCapture log("parameters debug\n");
        EXPECT_TRUE(IsParamIndexOutOfRange(row.instrumentId, 3, row.vst));
        // Joining with line ends lets the searches below include "\n", so the row with the empty
        // name matches only if nothing follows the equals sign.
        std::string text;
        for (const std::string& line : log.lines)
            text += line + "\n";
        EXPECT_NE(text.find(row.message), std::string::npos) << text;
        EXPECT_NE(text.find("[LOG] ## inSlotParamIdx = 3\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("[LOG] ## inInstrumentId = ") + row.name + "\n"), std::string::npos) << text;
    }
}

TEST(InstrumentParamDescArrayThreaded, ReadersAreNotHeldUpByAWriter)
{
    constexpr uint32_t kId = 0x7E560000;
    InstrumentParamDescArray& array = InstrumentParamDescArray::GetInstance();
    // Has to precede HoldWriters: Create takes the same mutex and would block this thread for
    // good.
    InstrumentParamDesc& table = array.Create(kId);
    auto writers = InstrumentParamDescArrayTestPeer::HoldWriters();
    // The async policy forces a separate thread. A deferred task would never become ready in
    // wait_for.
    auto reader = std::async(std::launch::async, [&] {
        return array.Contains(kId) && &array.Find(kId) == &table && FindInstrumentParamDesc(kId) == &table &&
               !array.Contains(kId + 1);
    });
    // The time limit turns a reader stuck on the mutex into a failed check rather than a hanging
    // test.
    const bool answered = reader.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Released before the result is fetched, because get would otherwise wait for a reader that
    // waits for this lock.
    writers.unlock();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(reader.get());
}

TEST(InstrumentParamDescArrayThreaded, TablesCreatedWhileOthersAreReadAreFoundWhole)
{
    constexpr uint32_t kFirst = 0x7E570000;  // ids no other test creates: new tables are empty
    constexpr uint32_t kCount = 64;
    InstrumentParamDescArray& array = InstrumentParamDescArray::GetInstance();
    // Present before the reader starts, so a lookup that fails to return it at any time counts as
    // a miss.
    InstrumentParamDesc& existing = array.Create(kFirst - 1);
    std::atomic<bool> done{false};
    std::atomic<uint32_t> misses{0};
    std::thread reader([&] {
        while (!done.load())
        {
            if (FindInstrumentParamDesc(kFirst - 1) != &existing)
                misses.fetch_add(1);
            // An id may be absent or present at any moment here. Once Contains has said yes, Find
            // must succeed, because tables are not removed.
            for (uint32_t id = kFirst; id < kFirst + kCount; ++id)
                if (array.Contains(id) && array.Find(id).GetVstParamCount() > 1)
                    misses.fetch_add(1);
        }
    });
    // Each call publishes another index, so the reader sees up to 64 replacements while it
    // searches.
    for (uint32_t id = kFirst; id < kFirst + kCount; ++id)
        array.Create(id);
    done.store(true);
    // Joined before the counter is checked, so no later miss can be lost.
    reader.join();
    EXPECT_EQ(misses.load(), 0u);
    for (uint32_t id = kFirst; id < kFirst + kCount; ++id)
        EXPECT_TRUE(array.Contains(id)) << id;
}

TEST(InstrumentParamDesc, MidiControllerVariantsAndLookups)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(9002);
    table.Reserve(16, 0);
    // The order fixes the local ids: ModWheel has 0 to 3, Breath 4 and 5, Expression 6 to 11.
    for (const char* name : {"VST3_CtrlModWheel", "Channel1_VST3_CtrlModWheel", "Channel2_VST3_CtrlModWheel",
                             "Channel3_VST3_CtrlModWheel", "VST3_CtrlBreath", "Channel2_VST3_CtrlBreath",
                             "VST3_CtrlExpression", "Channel1_VST3_CtrlExpression", "Channel2_VST3_CtrlExpression",
                             "Channel3_VST3_CtrlExpression", "Channel4_VST3_CtrlExpression",
                             "Channel6_VST3_CtrlExpression"})
        table.AddParamDescriptor(true, Named(name), static_cast<uint32_t>(table.GetVstParamCount()));

    testsupport::LogCapture log("parameters debug\n");
    table.RegisterMidiControllerParam("VST3_CtrlModWheel", 1);
    table.RegisterMidiControllerParam("VST3_CtrlBreath", 2);      // variant 1 missing: no log
    table.RegisterMidiControllerParam("VST3_CtrlExpression", 11); // variant 5 missing: one log
    table.RegisterMidiControllerParam("Unknown", 64);

    // The base parameter and channels 1 to 3.
    EXPECT_EQ(table.mMidiControllerParams[1].size(), 4u);
    // Only the base: the run of channels ends at the first gap, so Channel2 is not taken when
    // Channel1 is absent.
    EXPECT_EQ(table.mMidiControllerParams[2].size(), 1u);
    // Base plus channels 1 to 4. Channel6 lies behind the gap at 5 and is left out.
    EXPECT_EQ(table.mMidiControllerParams[11].size(), 5u);
    // count is used because [] would insert the very entry whose absence is being checked.
    EXPECT_FALSE(table.mMidiControllerParams.count(64));
    if (testsupport::LogCapture::Active("parameters", 4)) {
        EXPECT_EQ(log.Matching(4, "A MIDI channel VST3 param is missing: Channel5_VST3_CtrlExpression").size(), 1u);
        EXPECT_EQ(log.Matching(4, "A MIDI channel VST3 param is missing").size(), 2u); // ModWheel's channel 4 too
    }
    const ParamDescriptor& base = table.mVstParamDescriptors[0];
    EXPECT_EQ(base.mVstFlags, 0u);
    EXPECT_FALSE(base.HasFlag(MidiAssignable));
    EXPECT_TRUE(base.mIsMidiControllerParam);
    EXPECT_TRUE(table.mVstParamDescriptors[3].mIsMidiControllerParam);
    EXPECT_FALSE(table.mVstParamDescriptors[11].mIsMidiControllerParam); // after the gap

    EXPECT_EQ(GetMidiControllerParam(9002, 1, 17), 0u);
    // Channel 16 asks for entry 17 of 4 and falls back to the base.
    EXPECT_EQ(GetMidiControllerParam(9002, 1, 16), 0u);
    // The channel argument starts at 0 while the names start at 1, so channel 0 selects
    // Channel1_VST3_CtrlModWheel, local id 1.
    EXPECT_EQ(GetMidiControllerParam(9002, 1, 0), 1u);
    EXPECT_EQ(GetMidiControllerParam(9002, 1, 2), 3u);
    EXPECT_EQ(GetMidiControllerParam(9002, 1, 3), 0u); // only channels 1 to 3 present
    EXPECT_EQ(GetMidiControllerParam(9002, 7, 0), std::nullopt);

    table.SetMidiChannelAssignment("VST3_CtrlBreath", -1, 129);
    table.SetMidiChannelAssignment("Nothing", -1, 128);
    uint32_t local = 0;
    // Here -1 is an ordinary part of the key and must match exactly; in GetMidiControllerParam a
    // negative channel selects the base.
    EXPECT_EQ(GetMidiChannelAssignment(9002, -1, 129, local), 0);
    EXPECT_EQ(local, 4u);
    // The assignment for the unknown name "Nothing" stored no entry.
    EXPECT_EQ(GetMidiChannelAssignment(9002, -1, 128, local), 1);
}

TEST(InstrumentParamDesc, DerivedListsFollowTheFlags)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(9003);
    table.Reserve(2, 2); // outgrown on purpose: the lists must follow reallocation
    ParamDescriptor stateOnly = Named("StateOnly");
    stateOnly.SetFlag(SavedInPreset, false);
    ParamDescriptor unsaved = Named("Unsaved");
    unsaved.mFlags = 0;
    unsaved.mTransmission = Transmission::NotTransmitted;
    ParamDescriptor ignored = Named("Ignored");
    // Keeps the parameter out of the state and preset lists, yet it must still appear among the
    // engine listeners and streams.
    ignored.SetFlag(IgnoreOnLoad, true);
    ignored.mEngineListener = true;
    ignored.mHasStream = true;
    ParamDescriptor pref = Named("Pref");
    pref.SetFlag(SavedInPrefFile, true);
    pref.SetMappingFlag(Mappable, true);
    table.AddParamDescriptor(true, stateOnly, 0);
    table.AddParamDescriptor(true, unsaved, 1);
    table.AddParamDescriptor(true, ignored, 2);
    table.AddParamDescriptor(true, pref, 3);
    ParamDescriptor data = Named("Data");
    // A data default, even with a null pointer, steers the parameter into the data state list and
    // not the float one.
    data.mDefaultValue.SetData(nullptr, 8);
    table.AddParamDescriptor(false, data, kInternalParamBit | 0);

    EXPECT_EQ(table.mStateOnlyParamIds, std::vector<uint32_t>{0});
    EXPECT_EQ(table.mUnsavedParamIds, std::vector<uint32_t>{1});
    ASSERT_EQ(table.mVstStateParams.size(), 2u); // StateOnly, Pref
    // With room reserved for two, the third descriptor moves the vector. A list still holding
    // addresses from before the move would fail this comparison.
    EXPECT_EQ(table.mVstStateParams[0].descriptor, &table.mVstParamDescriptors[0]);
    EXPECT_EQ(table.mVstStateParams[1].descriptor, &table.mVstParamDescriptors[3]);
    EXPECT_EQ(table.mVstPresetParams.size(), 1u); // Pref
    ASSERT_EQ(table.mEngineListenerParams.size(), 1u);
    EXPECT_EQ(table.mEngineListenerParams[0].descriptor->mName, "Ignored");
    EXPECT_EQ(table.mStreamParamIds, std::set<uint32_t>{2});
    ASSERT_EQ(table.mPrefFileParams.size(), 1u);
    EXPECT_EQ(table.mPrefFileParams[0].descriptor, &table.mVstParamDescriptors[3]);
    EXPECT_EQ(table.mMappingParams.size(), 1u);
    ASSERT_EQ(table.mInternalDataStateParams.size(), 1u);
    EXPECT_EQ(table.mInternalDataStateParams[0].id, 0u); // position, bit 31 cleared
    EXPECT_TRUE(table.mInternalFloatStateParams.empty());
}

TEST(InstrumentParamDesc, FirstMidiHelperUnsetLogsTheFailedCondition)
{
    InstrumentParamDesc table;
    testsupport::LogCapture log("internal debug\n");
    EXPECT_EQ(table.GetFirstMIDICCHelperVstIndex(), kNoParamId);
    if (testsupport::LogCapture::Active("internal", 4)) {
        EXPECT_EQ(log.Matching(4, "First midi helper index is not initialized ").size(), 1u);
    }
}

// A description's second mapping table of one name is refused naming the
// descriptors' source; the first table stays.
TEST(InstrumentParamDesc, ASecondMappingTableOfANameNamesTheDescriptorsSource)
{
    InstrumentParamDesc table;
    ContentLoader::ParseContext context(&table, nullptr);
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<tables><mapping-table name="Steps" values="0, 0.25, 1"/><mapping-table name="Steps" values="1, 2"/></tables>)",
        false);
    std::string message;
    std::string source;
    try {
        ContentLoader::ReadMappingTableDefinitions(document->root, context);
        ADD_FAILURE() << "no CException thrown";
    } catch (const Vellmar::CException& error) {
        // Copied out inside the handler so that the checks can run after it.
        message = testsupport::MessageOf(error);
        source = testsupport::SourceNameOf(testsupport::SourceOf(error));
    }
    EXPECT_EQ(message, "Custom mapping 'Steps' already defined");
    EXPECT_EQ(source, "wrapperlib/src/Params/ParameterDescriptors");
    const auto* steps = table.FindCustomMapping("Steps");
    // Stops the test here on null, before the pointer is used below.
    ASSERT_NE(steps, nullptr);
    // The range 0 to 1 belongs to the first table; the refused one would give 1 to 2.
    EXPECT_FLOAT_EQ(steps->GetMinValue(), 0.0f);
    EXPECT_FLOAT_EQ(steps->GetMaxValue(), 1.0f);
}

TEST_F(TableFixture, EngineBindingLivesWithTheInstance)
{
    ParamEngineBinding first(kId);
    ParamEngineBinding second(kId);
    EXPECT_TRUE(first.SetDescriptorPlugInsBinding(2, std::nullopt, 40));
    // Only the reverse lookup changes hands: index 40 now leads to parameter 0, while parameter 2
    // still reports 40 as its own index.
    EXPECT_TRUE(first.SetDescriptorPlugInsBinding(0, 7u, 40)); // later binding of index 40 wins
    EXPECT_TRUE(first.SetDescriptorPlugInsBinding(kInternalParamBit | 5, std::nullopt, 41));
    EXPECT_TRUE(first.SetShouldBeSentToEngine(1));
    // An id that the table does not know is refused with false, for VST and internal parameters
    // alike.
    EXPECT_FALSE(first.SetDescriptorPlugInsBinding(99, std::nullopt, 1));
    EXPECT_FALSE(first.SetShouldBeSentToEngine(kInternalParamBit | 99));

    EXPECT_EQ(first.GetEngineParamIndex(2), 40);
    EXPECT_EQ(first.GetPreProcessorParamIndex(0), 7u);
    EXPECT_EQ(first.FindLocalIdFromEngineIndex(40), 0u);
    // The preprocessor index 7 can be searched as well and leads to the same parameter as 40.
    EXPECT_EQ(first.FindLocalIdFromEngineIndex(7), 0u);
    EXPECT_EQ(first.GetTransmission(1), Transmission::NotTransmitted);
    // The other instance and the shared descriptors are untouched.
    EXPECT_EQ(second.GetEngineParamIndex(2), -1);
    EXPECT_EQ(second.GetTransmission(1), Transmission::ToProcessor);
    EXPECT_EQ(table.mVstParamDescriptors[2].mEngineParamIndex, -1);
    EXPECT_EQ(table.mVstParamDescriptors[1].mTransmission, Transmission::ToProcessor);

    uint32_t out = 123;
    EXPECT_TRUE(first.GetParamIdFromEngineIndex(2, 41, out));
    // Index 41 belongs to internal position 5; slot 2 adds 2000000 and bit 31 is kept.
    EXPECT_EQ(out, kInternalParamBit | 2000005u);
    EXPECT_TRUE(first.GetParamIdFromEngineIndex(1, 40, out));
    EXPECT_EQ(out, 1000000u);
    // Reset to a marker value to show that a miss leaves the output untouched.
    out = 123;
    EXPECT_FALSE(first.GetParamIdFromEngineIndex(0, 999, out));
    EXPECT_EQ(out, 123u);
}

TEST(WriteParamNamesXML, EscapesAndSkipsPureHelpers)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(9004);
    table.Reserve(4, 1);
    ParamDescriptor quoted = Named("Q");
    quoted.mDisplayName = "A \"B\" & <C>";
    ParamDescriptor helper = Named("MIDI CC helper 0 [1]");
    helper.mVstFlags = VstFlags::MidiCCHelper;
    ParamDescriptor readOnlyHelper = Named("H402");
    // Differs from the plain helper value, so this entry must appear in the file while the one
    // above is skipped.
    readOnlyHelper.mVstFlags = 0x402;
    table.AddParamDescriptor(true, quoted, 0);
    table.AddParamDescriptor(true, helper, 1);
    table.AddParamDescriptor(true, readOnlyHelper, 2);
    table.AddParamDescriptor(false, Named("In"), kInternalParamBit);

    testsupport::TempFolder folder;
    const std::string path = folder.path + "/names.xml";
    ASSERT_TRUE(WriteParamNamesXML(path, 9004));
    EXPECT_EQ(testsupport::ReadFile(path),
              "<rootnode>\n<vst>\n"
              "<param name=\"Q\" display_name=\"A &quot;B&quot; &amp; &lt;C&gt;\"/>\n"
              "<param name=\"H402\" display_name=\"H402\"/>\n"
              "</vst>\n<internal>\n"
              "<param name=\"In\" display_name=\"In\"/>\n"
              "</internal>\n</rootnode>\n\n");
    // The parent folder does not exist, so opening fails and the result is false, not an
    // exception.
    EXPECT_FALSE(WriteParamNamesXML(folder.path + "/missing/names.xml", 9004));
}
