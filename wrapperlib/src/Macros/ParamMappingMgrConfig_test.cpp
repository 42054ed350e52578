/*
 * Drives a ParamMappingMgr against a fake host and checks two things: how Init turns the text of
 * mapping.pref.xml into family descriptions, and how ResolveDest picks a parameter from a
 * destination's conditions. The file tests go through ConfigRig, which writes the text into a
 * temporary folder, points the process-wide Resources singleton at it and runs Init in its
 * constructor, so a test only reads the result, the family names and the captured log. The
 * condition test needs no mapping file; it sets host parameters and resolves hand-built
 * destinations against one manager.
 */
#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "wrapperlib/src/Params/ISamplesManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::WrapperLib {
namespace {

using testing::FakeMappingHost;

// A manager initialised from a mapping file with the given text (none for nullptr).
struct ConfigRig
{
    // Members are built in declaration order, so the host exists before the manager that is
    // constructed on it and outlives it on destruction. The host's 4 is the number of macros,
    // which is why a readable file yields Macro1 to Macro4.
    explicit ConfigRig(const char* text, std::vector<std::string> controllers = {})
        : host({{"Cutoff", 0.5f}}, 4, 2), manager(host, nullptr, nullptr)
    {
        // With nullptr no file is written at all, which is a different case from a file with an
        // empty root.
        if (text)
            folder.MakeFile("mapping.pref.xml", text);
        // The resources folder is global state, so a rig built later redirects it. Each rig
        // therefore runs Init straight away, while the folder is still its own.
        Vellmar::Resources::GetInstance().SetResourcesFolder(folder.path);
        // The controller names have to be in place before Init, because Init checks the file's
        // layouts against them and fails on an unknown one.
        manager.SetMidiControllerNames(std::move(controllers));
        result = manager.Init(nullptr, kProductInstrumentId, &host.table);
    }
    std::vector<std::string> Names() const
    {
        // The names keep the order of the descriptions, which the tests rely on when they index
        // GetFamilyDescs directly.
        std::vector<std::string> names;
        for (const MappingFamilyDesc& desc : manager.GetFamilyDescs())
            names.push_back(desc.name);
        return names;
    }
    testsupport::TempFolder folder;
    FakeMappingHost host;
    ParamMappingMgr manager;
    bool result = false;
};

TEST(MappingPrefsFile, MissingFileDeclaresNothing)
{
    // A missing file counts as success and leaves even the generated macro families out; an empty
    // root element is what brings those in.
    ConfigRig rig(nullptr);
    EXPECT_TRUE(rig.result);
    EXPECT_TRUE(rig.Names().empty());
    // A second Init is a no-op.
    EXPECT_TRUE(rig.manager.Init(nullptr, kProductInstrumentId, &rig.host.table));
}

TEST(MappingPrefsFile, EmptyRootGeneratesOneFamilyPerMacro)
{
    ConfigRig rig("<rootnode/>");
    ASSERT_TRUE(rig.result);
    EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped", "Macro4_Mapped"}));
    // Names count from 1 but blockIndex from 0, so Macro4_Mapped carries index 3.
    const MappingFamilyDesc& last = rig.manager.GetFamilyDescs().back();
    EXPECT_EQ(last.kind, 0);
    EXPECT_EQ(last.blockIndex, 3);
    EXPECT_EQ(last.destSlot, -2);
    EXPECT_FALSE(last.defaultMapping);
}

TEST(MappingPrefsFile, BlocksNameAndNumberTheirFamilies)
{
    // The text covers the naming rules together. A block repeated twice numbers its families, Env1
    // and Env2; a block with nbblock 1 adds its name without a number; nested blocks chain their
    // names, so A with two repetitions around B gives A1_B_P and A2_B_P. A param outside a block
    // keeps its bare name, and an unknown element does not make the file fail.
    ConfigRig rig(R"(<rootnode>
      <block name="Env" nbblock="2"><param name="Amt" dest_slot="1"><dest name="Cutoff"/></param></block>
      <block name="One" nbblock="1"><param name="P" dest_slot="any" default_mapping="false"><dest name="Cutoff"/></param></block>
      <block name="A" nbblock="2"><block name="B" nbblock="1"><param name="P" dest_slot="current"><dest name="Cutoff"/></param></block></block>
      <param name="Slots" dest_slot="2" prefix_slot1="P1 "><slot id="3"><dest name="Cutoff"/></slot><slot id="1"><dest name="Cutoff"/></slot></param>
      <ignored name="x"/>
    </rootnode>)");
    ASSERT_TRUE(rig.result);
    // Families from the file come first in document order, and the generated macro families
    // follow.
    const std::vector<std::string> expected = {"Env1_Amt", "Env2_Amt", "One_P", "A1_B_P", "A2_B_P", "Slots",
                                               "Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped", "Macro4_Mapped"};
    EXPECT_EQ(rig.Names(), expected);
    const auto& descs = rig.manager.GetFamilyDescs();
    EXPECT_EQ(descs[1].blockIndex, 1);
    EXPECT_EQ(descs[0].destSlot, -1); // "dest" pages always place in the current slot
    EXPECT_FALSE(descs[2].defaultMapping);
    EXPECT_EQ(descs[5].kind, 2);
    EXPECT_EQ(descs[5].destSlot, 2);
    // Slot ids index the pages directly: ids 3 and 1, declared in that order, fill pages 3 and 1,
    // and page 0 exists but stays empty. The size is asserted first because the lines below index
    // into the pages.
    ASSERT_EQ(descs[5].pages.size(), 4u);
    EXPECT_TRUE(descs[5].pages[0].empty());
    EXPECT_EQ(descs[5].pages[3].size(), 1u);
    EXPECT_EQ(descs[5].slotPrefixes[1], "P1 ");
}

// The repetitions of a block, and every manager that reads the same file, hold
// one copy of a family's lists; a family with other lists holds its own.
TEST(MappingPrefsFile, EqualDestinationListsAreHeldOnce)
{
    const char* text = R"(<rootnode>
      <block name="Macro" nbblock="3"><param name="Mapped" dest_slot="current">
        <dest name="Cutoff" display_name="Cut"/><dest name="Reso"/></param></block>
      <param name="Other" dest_slot="1"><dest name="Cutoff"/></param>
    </rootnode>)";
    ConfigRig first(text);
    // The second rig reads a file of its own in another folder with equal text, so sharing across
    // managers follows from the content and not from the path.
    ConfigRig second(text);
    ASSERT_TRUE(first.result);
    ASSERT_TRUE(second.result);
    const auto& descs = first.manager.GetFamilyDescs();
    ASSERT_GE(descs.size(), 4u);
    ASSERT_EQ(descs[0].pages.size(), 1u);
    ASSERT_EQ(descs[0].pages[0].size(), 2u);
    EXPECT_EQ(descs[0].pages[0][0].displayName, "Cut");
    // SharesListsWith asks for the same storage, a stronger claim than equal content. Index 0 to 2
    // are the three repetitions of the block, index 3 is Other, whose single destination differs
    // from their two.
    EXPECT_TRUE(descs[1].pages.SharesListsWith(descs[0].pages));
    EXPECT_TRUE(descs[2].pages.SharesListsWith(descs[0].pages));
    EXPECT_FALSE(descs[3].pages.SharesListsWith(descs[0].pages));
    EXPECT_EQ(descs[3].pages[0].size(), 1u);
    const auto& others = second.manager.GetFamilyDescs();
    ASSERT_EQ(others.size(), descs.size());
    for (size_t k = 0; k < descs.size(); ++k)
        EXPECT_TRUE(others[k].pages.SharesListsWith(descs[k].pages)) << k;
}

TEST(MappingPrefsFile, MalformedFilesFailAndKeepOnlyWholeFamilies)
{
    // Each text breaks one rule: dest and slot mixed in a param, a param without destinations, a
    // param without a name, a block without nbblock, a dest_slot that is no number or keyword, a
    // default_mapping that is no boolean, a slot without an id, a wrong root, and an incomplete
    // for inside a destination. The last text has a whole family before the broken one.
    const char* cases[] = {
        R"(<rootnode><param name="P" dest_slot="1"><dest name="A"/><slot id="1"/></param></rootnode>)",
        R"(<rootnode><param name="P" dest_slot="1"/></rootnode>)",
        R"(<rootnode><param dest_slot="1"><dest name="A"/></param></rootnode>)",
        R"(<rootnode><block name="B"/></rootnode>)",
        R"(<rootnode><param name="P" dest_slot="x"><dest name="A"/></param></rootnode>)",
        R"(<rootnode><param name="P" dest_slot="1" default_mapping="maybe"><dest name="A"/></param></rootnode>)",
        R"(<rootnode><param name="P" dest_slot="1"><slot/></param></rootnode>)",
        R"(<notroot/>)",
        R"(<rootnode><param name="Good" dest_slot="1"><dest name="A"/></param>
           <param name="Bad" dest_slot="1"><dest name="A"><for from="1"/></dest></param></rootnode>)",
    };
    for (const char* text : cases) {
        // The capture must exist before the rig, since the warning is logged while the rig's
        // constructor runs Init.
        testsupport::LogCapture capture("parameters warning\n");
        ConfigRig rig(text);
        EXPECT_FALSE(rig.result) << text;
        EXPECT_EQ(capture.Matching(4, "[XML] Error on parse mapping file").size(), 1u) << text;
        for (const std::string& name : rig.Names())
            EXPECT_NE(name, "Bad");
    }
    // Index 8 is the text with Good and Bad, so new cases have to go after it or this index must
    // move. The exact comparison also shows that no macro families are generated once parsing has
    // failed.
    ConfigRig partial(cases[8]);
    EXPECT_EQ(partial.Names(), std::vector<std::string>{"Good"});
}

// A slot id "-1", which stoul would wrap to the largest value, is out of range:
// the file fails before any page is written.
TEST(MappingPrefsFile, ANegativeSlotIdIsOutOfRange)
{
    // The second text is 2^64 - 1 written out, the value "-1" wraps to in a 64-bit unsigned long,
    // so both spellings must be refused with the same message.
    for (const char* id : {"-1", "18446744073709551615"}) {
        SCOPED_TRACE(id);
        testsupport::LogCapture capture("parameters warning\n");
        const std::string text = std::string(R"(<rootnode><param name="P" dest_slot="1"><slot id=")") + id
                                 + R"("><dest name="A"/></slot></param></rootnode>)";
        ConfigRig rig(text.c_str());
        EXPECT_FALSE(rig.result);
        // The message can only be matched when this log level is active; the failed result is
        // checked either way.
        if (testsupport::LogCapture::Active("parameters", 4)) {
            const std::string path = rig.folder.path + "/mapping.pref.xml";
            EXPECT_EQ(capture.Matching(4, "[XML] Error on parse mapping file " + path + " : stoul argument out of range")
                          .size(),
                      1u);
        }
    }
}

TEST(MappingPrefsFile, AFileThatDoesNotParseCannotBeOpened)
{
    // A truncated element, a well-formed file with the wrong root and plain text all end in the
    // same message, in which the path appears twice: once from the outer report and once from the
    // inner cause.
    for (const char* text : {"<rootnode><param name=\"P\"", "<notroot/>", "not xml at all <"}) {
        SCOPED_TRACE(text);
        testsupport::LogCapture capture("parameters warning\n");
        ConfigRig rig(text);
        EXPECT_FALSE(rig.result);
        const std::string path = rig.folder.path + "/mapping.pref.xml";
        if (testsupport::LogCapture::Active("parameters", 4)) {
            EXPECT_EQ(capture
                          .Matching(4, "[XML] Error on parse mapping file " + path
                                           + " : Error on opening mapping XML file : " + path)
                          .size(),
                      1u);
        }
    }
}

TEST(MappingPrefsFile, LayoutsMustNameKnownControllers)
{
    // The layouts name Zeta before Alpha, while the passing rig below lists Alpha first, so the
    // check cannot depend on order.
    const char* text = R"(<rootnode><param name="__HW_Mapped__" dest_slot="1"><dest name="A"><layout name="Zeta" param="B"/>
      <layout name="Alpha" param="C"/></dest></param></rootnode>)";
    {
        testsupport::LogCapture capture("parameters warning\n");
        ConfigRig rig(text, {"Zeta"});
        EXPECT_FALSE(rig.result);
        EXPECT_EQ(capture
                      .Matching(4, "Midi Controller name Alpha used in mapping.pref.xml not existing in controllers.pref.xml")
                      .size(),
                  1u);
        EXPECT_EQ(rig.Names().front(), "__HW_Mapped__"); // read before the check
    }
    EXPECT_TRUE(ConfigRig(text, {"Alpha", "Zeta"}).result);
    // With no controllers known, a file that uses layouts fails; the next line shows that a file
    // without layouts needs none.
    EXPECT_FALSE(ConfigRig(text).result);
    EXPECT_TRUE(ConfigRig(R"(<rootnode><param name="P" dest_slot="1"><dest name="A"/></param></rootnode>)").result);
}

// Which parameter and range a conditioned destination resolves to, for the
// current values of the parameters its conditions test.
TEST(MappingConditions, ResolveToTheFirstConditionThatDecides)
{
    using DuveZezorizIdo::EncodeAudioSample;
    using Sample = DuveZezorizIdo::ISamplesManager::AudioSample;
    // The folder stays empty, so Init succeeds without declaring families and the conditions are
    // tested on their own.
    testsupport::TempFolder folder;
    Vellmar::Resources::GetInstance().SetResourcesFolder(folder.path);
    FakeMappingHost host({{"Sel", 0.5f, 4}, {"Level", 0.5f}, {"Smp", 0.0f, 0, true}, {"A"}, {"B"}, {"C"}}, 1, 1);
    ParamMappingMgr manager(host, nullptr, nullptr);
    ASSERT_TRUE(manager.Init(nullptr, kProductInstrumentId, &host.table));

    // Builds a condition that names only its parameters and leaves the numeric tests at their
    // defaults. The tested name "1" stands for a condition that is always true.
    const auto condition = [](const char* tested, const char* param, const char* otherwise = "") {
        ParamMappingCondition c;
        c.ifParam = tested;
        c.param = param;
        c.elseParam = otherwise;
        return c;
    };
    // The pointer to member lets one helper set whichever numeric test a case needs, on a copy of
    // the condition.
    const auto withValue = [](ParamMappingCondition c, float ParamMappingCondition::*field, float value) {
        c.*field = value;
        return c;
    };
    const auto sampleActive = [&](const char* param) {
        ParamMappingCondition c = condition("Smp", param);
        c.sampleActive = true;
        return c;
    };
    const auto setSample = [&](const std::string& bytes) {
        host.PerformEdit(0, host.Id("Smp"), ::ParamValue(bytes.data(), bytes.size()));
    };
    struct Case
    {
        const char* what;
        std::vector<ParamMappingCondition> conditions;
        std::function<void()> arrange;
        const char* expected;
    };
    // Sel has 4 items, so 0.5 selects item 2 and 0.25 does not. With item 2 required, 0.5 gives A;
    // 0.25 gives B if there is an else, and otherwise moves on to the next condition, which gives
    // C. Where no condition decides, the expected "Dest" is the destination's own name.
    const Case cases[] = {
        {"always", {condition("1", "A"), condition("1", "B")}, [] {}, "A"},
        {"item 2 of 4 holds",
         {withValue(condition("Sel", "A", "B"), &ParamMappingCondition::discreteValue, 2), condition("1", "C")},
         [&] { host.Set("Sel", 0.5f); }, "A"},
        {"another item takes the else and ends the search",
         {withValue(condition("Sel", "A", "B"), &ParamMappingCondition::discreteValue, 2), condition("1", "C")},
         [&] { host.Set("Sel", 0.25f); }, "B"},
        {"a false condition without else passes on",
         {withValue(condition("Sel", "A"), &ParamMappingCondition::discreteValue, 2), condition("1", "C")},
         [&] { host.Set("Sel", 0.25f); }, "C"},
        {"none holds", {withValue(condition("Sel", "A"), &ParamMappingCondition::discreteValue, 2)},
         [&] { host.Set("Sel", 0.25f); }, "Dest"},
        {"greater_than is inclusive",
         {withValue(condition("Level", "A", "B"), &ParamMappingCondition::greaterThan, 0.5f)},
         [&] { host.Set("Level", 0.5f); }, "A"},
        {"less_than is inclusive", {withValue(condition("Level", "A", "B"), &ParamMappingCondition::lessThan, 0.5f)},
         [&] { host.Set("Level", 0.5f); }, "A"},
        {"an unknown tested parameter ends the search", {condition("Nope", "A"), condition("1", "B")}, [] {},
         "Dest"},
        {"no sample stored", {sampleActive("A"), condition("1", "C")}, [&] { setSample({}); }, "C"},
        {"an encoded record without a path", {sampleActive("A"), condition("1", "C")},
         [&] { setSample(EncodeAudioSample(Sample("", -1))); }, "C"},
        {"an encoded record naming a sample", {sampleActive("A"), condition("1", "C")},
         [&] { setSample(EncodeAudioSample(Sample("Kick.wav", 0))); }, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParamMappingDest dest;
        dest.name = "Dest";
        dest.conditions = c.conditions;
        // Host values persist from one case to the next, so a case that depends on a value sets it
        // here, before ResolveDest reads it.
        c.arrange();
        EXPECT_EQ(manager.ResolveDest(dest, kProductInstrumentId, 0).first, c.expected);
    }
}

} // namespace
} // namespace Vellmar::WrapperLib
