/*
 * Feeds small XML texts to the mapping description reader and checks the destinations, conditions,
 * links, displays and macros that come out, along with the return values and exceptions. Parsed
 * holds the document while it is read, and Load wraps LoadDefaultParams so that a test gets the
 * return value and both filled containers in one Loaded. Tests on instruments and default macros
 * call the reader directly, because their results go into per-instrument arrays that one test
 * fills several times to see what a second read replaces. The last test needs no XML and works on
 * the index helpers and FindDisplay with a stub lookup.
 */
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace Vellmar::WrapperLib {
namespace {

// Root() hands out a pointer into the document member, so a Parsed must outlive every use of that
// node. That is why the tests keep it in a named local.
struct Parsed
{
    explicit Parsed(std::string text) : document(std::move(text), false, "test.xml") {}
    const xml_tools::Node* Root() const { return document.root; }
    xml_tools::XmlDocument document;
};

struct Loaded
{
    bool result = false;
    ParamMappingDestList dests;
    ParamMappingExtras data;
};

// The parsed document is destroyed on return, so Loaded carries only strings, numbers and vectors
// of its own and no nodes. An exception from the reader passes straight through, which the tests
// on malformed input rely on; the partly filled lists are then lost.
Loaded Load(const std::string& text)
{
    Parsed parsed(text);
    Loaded loaded;
    loaded.result = ParamMappingInstrumentData::LoadDefaultParams(parsed.Root(), loaded.dests, loaded.data);
    return loaded;
}

// An "instrument" node names any entry of the product's instrument table, by
// identifier or by full name.
TEST(MappingDescriptionReader, InstrumentNodesNameEntriesOfTheInstrumentTable)
{
    struct Row
    {
        std::string name;
        int index;
    };
    // Index 60 is reached twice, once by identifier and once by the full name taken from the table
    // itself, so the test does not repeat that name as text. An unknown name and an empty one both
    // give 0 without throwing.
    const std::vector<Row> rows = {
        {"Morvelt", 60},
        {DuveZezorizIdo::GetInstrumentName(60, true), 60},
        {"Instrument 12", 12},
        {"Kestrolyn One", 91},
        {"Nosuch", 0},
        {"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Parsed parsed("<instrument name=\"" + row.name + "\"/>");
        EXPECT_EQ(ParamMappingInstrumentData::ReadInstrumentIndex(parsed.Root()), row.index);
    }
}

TEST(MappingDescriptionReader, LoadsTheDestsOfAnotherInstrument)
{
    Parsed parsed(R"(<m>
      <instrument name="Morvelt"><dest name="Volume"/></instrument>
      <instrument name="Kestrolyn One"><dest name="Cutoff"/><dest name="Resonance"/></instrument>
    </m>)");
    std::vector<ParamMappingDestList> dests;
    // These arrays hold 105 entries of several vectors each, so they are put on the heap instead
    // of the test's stack. The dests vector starts empty and gets its size from the reader.
    auto macros = std::make_unique<DefaultMacrosByInstrument>();
    auto data = std::make_unique<InstrumentDataByInstrument>();
    ASSERT_TRUE(ParamMappingInstrumentData::LoadInstruments(parsed.Root(), dests, *macros, *data));
    ASSERT_EQ(dests.size(), kMappingInstrumentCount);
    ASSERT_EQ(dests[60].size(), 1u);
    EXPECT_EQ(dests[60][0].name, "Volume");
    EXPECT_EQ(dests[91].size(), 2u);

    Parsed unknown(R"(<m><instrument name="Nosuch"><dest name="Volume"/></instrument></m>)");
    // The same containers are passed in again, still holding the first read's data; the result
    // must nevertheless be false, because it reports on this description, whose only instrument is
    // unknown.
    EXPECT_FALSE(ParamMappingInstrumentData::LoadInstruments(unknown.Root(), dests, *macros, *data));
}

TEST(MappingDescriptionReader, ReadsDestsRangesConditionsAndLayouts)
{
    const Loaded loaded = Load(R"(<m>
      <dest name="Cutoff" display_name="Filter" display_param_name="CutoffName" min="0.1" max="_CUR_+0.2"
            env_ymid="0.3" selectable="0">
        <condition if="Type" discrete_value="2" param="CutoffB" display_name="B" else_param="CutoffC" env_step1="1"/>
        <for from="1" to="3" idx2="IDX*2">
          <condition if="Env_IDX2_IDX" value="0.5" param="P_IDX"/>
        </for>
        <layout name="Pad" param="PadCutoff"/>
      </dest>
    </m>)");
    ASSERT_TRUE(loaded.result);
    ASSERT_EQ(loaded.dests.size(), 1u);
    const ParamMappingDest& dest = loaded.dests[0];
    EXPECT_FALSE(dest.selectable);
    EXPECT_EQ(dest.range.min, "0.1");
    EXPECT_EQ(dest.range.max, "_CUR_+0.2");
    EXPECT_EQ(dest.range.envYMid, "0.3");
    // One condition stands alone and the loop from 1 to 3 adds three more.
    ASSERT_EQ(dest.conditions.size(), 4u);
    EXPECT_EQ(dest.conditions[0].param, "CutoffB");
    EXPECT_FLOAT_EQ(dest.conditions[0].discreteValue, 2.0f);
    EXPECT_EQ(dest.conditions[0].elseDisplayName, "B"); // defaults to display_name
    EXPECT_EQ(dest.conditions[0].range.min, "0.1");     // copy of the dest's range
    EXPECT_EQ(dest.conditions[0].range.envSteps, std::vector<std::string>{"1"});
    // With idx2="IDX*2" the loop index 1 gives a second index of 2, so "Env_IDX2_IDX" becomes
    // "Env_2_1". The longer token has to be replaced first: replacing "IDX" first would turn
    // "IDX2" into "12".
    EXPECT_EQ(dest.conditions[1].ifParam, "Env_2_1");
    EXPECT_EQ(dest.conditions[2].ifParam, "Env_4_2");
    EXPECT_EQ(dest.conditions[3].ifParam, "Env_6_3");
    EXPECT_EQ(dest.conditions[3].param, "P_3");
    ASSERT_EQ(dest.layouts.size(), 1u);
    EXPECT_EQ(dest.layouts[0], std::make_pair(std::string("Pad"), std::string("PadCutoff")));
    // Displays from conditions then dests; the dest's name source.
    ASSERT_EQ(loaded.data.displays.size(), 3u);
    // The first condition yields two displays, one for param and one for else_param. The loop's
    // conditions have no display_name and add none, which leaves the dest's own display as the
    // third.
    EXPECT_EQ(loaded.data.displays[0].param, "CutoffB");
    EXPECT_EQ(loaded.data.displays[1].param, "CutoffC");
    EXPECT_EQ(loaded.data.displays[2].displayName, "Filter");
    EXPECT_EQ(loaded.data.displays[2].condDiscreteValue, -1);
    ASSERT_EQ(loaded.data.nameSources.size(), 1u);
    EXPECT_EQ(loaded.data.nameSources[0].second, "CutoffName");
}

TEST(MappingDescriptionReader, ReadsExtrasAndLoops)
{
    const Loaded loaded = Load(R"(<m>
      <link name="A" linked_param="B" linked_value="0.25" linked_if_value="0.5" linked_param2="C"/>
      <link name="A" linked_param="D" linked_value="1" linked_param2="E" linked_value2="0" linked_if_value2="0.5"/>
      <link name="A" linked_param="F"/>
      <names name="Osc" display_param_name="OscName"/>
      <display param="Lfo" display_name="LFO"/>
      <for from="2" to="2"><display param="Env_IDX_IDX" display_name="Env IDX" cond_param="Sel_IDX" cond_discrete_value="1"/></for>
      <for from="3" to="1"><display param="X" display_name="X" cond_param="Y" cond_discrete_value="1"/></for>
      <bipolar name="Pan"/>
      <for from="1" to="2"><bipolar name="Detune_IDX"/></for>
    </m>)");
    EXPECT_FALSE(loaded.result); // no dest, but the lists are rebuilt
    // The third link has no linked_value and is not kept.
    ASSERT_EQ(loaded.data.links.size(), 2u);
    EXPECT_FLOAT_EQ(loaded.data.links[0].linkedIfValue, 0.5f);
    // The first link names a linked_param2 but gives no number for it, so the second target is
    // dropped and its fields stay at their defaults. The second link does give numbers and keeps
    // "E".
    EXPECT_TRUE(loaded.data.links[0].linkedParam2.empty());
    EXPECT_FLOAT_EQ(loaded.data.links[0].linkedValue2, 1.0f);
    EXPECT_FLOAT_EQ(loaded.data.links[0].linkedIfValue2, -1.0f);
    EXPECT_EQ(loaded.data.links[1].linkedParam2, "E");
    EXPECT_FLOAT_EQ(loaded.data.links[1].linkedIfValue2, 0.5f);
    // The loop from 3 to 1 runs zero times and is no error, so only the plain display and the one
    // from the loop 2 to 2 remain.
    ASSERT_EQ(loaded.data.displays.size(), 2u);
    // A display node without cond_discrete_value reads as 0 here, while a display made from a dest
    // has -1. With an empty condParam the number has no effect.
    EXPECT_EQ(loaded.data.displays[0].condDiscreteValue, 0);
    EXPECT_EQ(loaded.data.displays[1].param, "Env_2_2");
    // The index is put into param and cond_param but not into display_name, which keeps its
    // literal "IDX".
    EXPECT_EQ(loaded.data.displays[1].displayName, "Env IDX");
    EXPECT_EQ(loaded.data.displays[1].condParam, "Sel_2");
    EXPECT_EQ(loaded.data.bipolars, (std::vector<std::string>{"Pan", "Detune_1", "Detune_2"}));
}

TEST(MappingDescriptionReader, ValuesReadTheSameUnderACommaDecimalLocale)
{
    // Must stay in scope during Load. A conversion that follows the C locale, such as strtof,
    // would stop at the point and read "0.75" as 0.
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    const Loaded loaded = Load(R"(<m>
      <dest name="Cutoff"><condition if="Type" value="0.75" param="CutoffB"/></dest>
      <link name="A" linked_param="B" linked_value="0.25" linked_if_value="0.5" linked_param2="C"/>
    </m>)");
    ASSERT_TRUE(loaded.result);
    ASSERT_EQ(loaded.dests.size(), 1u);
    ASSERT_EQ(loaded.dests[0].conditions.size(), 1u);
    EXPECT_FLOAT_EQ(loaded.dests[0].conditions[0].value, 0.75f);
    ASSERT_EQ(loaded.data.links.size(), 1u);
    EXPECT_FLOAT_EQ(loaded.data.links[0].linkedValue, 0.25f);
    EXPECT_FLOAT_EQ(loaded.data.links[0].linkedIfValue, 0.5f);
}

TEST(MappingDescriptionReader, RejectsMalformedDescriptions)
{
    struct Case
    {
        const char* xml;
        // Null where only the exception type is checked.
        const char* message;
    };
    // The idx2 rows cover results that fit no 32-bit integer: 0/0 at index 0, 1/0, and 1*2^31 =
    // 2147483648, one above the largest value. The row with dests A and B fails because of their
    // order: B has steps and follows the continuous A.
    const Case cases[] = {
        {R"(<m><dest/></m>)", "Attribute (name) required not defined"},
        {R"(<m><dest name="A"><layout name="x"/></dest></m>)", "Attribute (param) required not defined"},
        {R"(<m><dest name="A"><for from="1"/></dest></m>)",
         "[XML] Mapping : For Node bad formed (from and to are mandatory)"},
        {R"(<m><dest name="A"><for from="0" to="1" idx2="IDX/0"><condition if="T" value="0" param="P"/></for></dest></m>)",
         "[XML] Mapping : For Node idx2 IDX/0 is out of the integer range."},
        {R"(<m><dest name="A"><for from="1" to="1" idx2="1/0"><condition if="T" value="0" param="P"/></for></dest></m>)",
         "[XML] Mapping : For Node idx2 1/0 is out of the integer range."},
        {R"(<m><dest name="A"><for from="1" to="2" idx2="IDX*2^31"><condition if="T" value="0" param="P"/></for></dest></m>)",
         "[XML] Mapping : For Node idx2 IDX*2^31 is out of the integer range."},
        {R"(<m><dest name="A"/><dest name="B" env_step1="0"/></m>)",
         "[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping"},
        {R"(<m><dest name="A" selectable="yes"/></m>)", nullptr},
    };
    for (const Case& c : cases) {
        if (c.message)
            EXPECT_EQ(testsupport::ThrownMessage([&] { Load(c.xml); }), c.message) << c.xml;
        else
            EXPECT_THROW(Load(c.xml), Vellmar::CException);
    }
    // Text that is no number surfaces as std::invalid_argument, not as CException, so a caller has
    // to expect both.
    EXPECT_THROW(Load(R"(<m><link name="A" linked_param="B" linked_value="x"/></m>)"), std::invalid_argument);
    EXPECT_THROW(Load(R"(<m><dest name="A"><for from="a" to="2"/></dest></m>)"), std::invalid_argument);
    // A "for" may end on the largest index.
    const Loaded largest = Load(R"(<m><dest name="A"><for from="2147483647" to="2147483647" idx2="IDX-2147483647">)"
                                R"(<condition if="T_IDX2" value="0.5" param="P"/></for></dest></m>)");
    // The body must run exactly once. A 32-bit counter stepped past 2147483647 before the end test
    // would overflow.
    ASSERT_EQ(largest.dests.size(), 1u);
    ASSERT_EQ(largest.dests[0].conditions.size(), 1u);
    EXPECT_EQ(largest.dests[0].conditions[0].ifParam, "T_0");
    // Discrete dests first, and an unnamed continuous dest does not count.
    EXPECT_TRUE(Load(R"(<m><dest name="" /><dest name="A" env_step1="0"/><dest name="C"/></m>)").result);
}

TEST(MappingDescriptionReader, LimitsEnvelopeSteps)
{
    // Writes env_step1 to env_step<count> and leaves out number skip; 0 leaves out none, since
    // numbering starts at 1.
    auto steps = [](int count, int skip) {
        std::string attributes;
        for (int k = 1; k <= count; ++k)
            if (k != skip)
                attributes += " env_step" + std::to_string(k) + "=\"0\"";
        return "<m><dest name=\"A\"" + attributes + "/></m>";
    };
    EXPECT_EQ(Load(steps(31, 0)).dests[0].range.envSteps.size(), 31u);
    EXPECT_EQ(Load(steps(4, 3)).dests[0].range.envSteps.size(), 2u); // stops at the missing env_step3
    // One step over the limit throws; the list is not cut to 31.
    EXPECT_EQ(testsupport::ThrownMessage([&] { Load(steps(32, 0)); }),
              "Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both gui-macro.xml "
              "and macro-internal-params.xml");
}

TEST(MappingDescriptionReader, EachDefaultMacroKeepsItsOwnExtras)
{
    Parsed parsed(R"(<defaultmappingmacro>
      <macro name="One"><dest name="A"/><link name="A" linked_param="B" linked_value="1"/><bipolar name="A"/></macro>
      <macro name="Two" display_param_name="TwoName"><dest name="C"/><bipolar name="C"/></macro>
    </defaultmappingmacro>)");
    auto macros = std::make_unique<DefaultMacrosByInstrument>();
    auto data = std::make_unique<InstrumentDataByInstrument>();
    EXPECT_TRUE(ParamMappingInstrumentData::LoadDefaultMappingMacros(parsed.Root(), *macros, *data, 91));
    const auto& list = (*macros)[91];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].extras.links.size(), 1u);
    EXPECT_EQ(list[0].extras.bipolars, std::vector<std::string>{"A"});
    EXPECT_EQ(list[1].extras.bipolars, std::vector<std::string>{"C"});
    EXPECT_EQ(list[1].displayParamName, "TwoName");
    // The instrument's record keeps both macros' extras.
    EXPECT_EQ((*data)[91].links.size(), 1u);
    EXPECT_EQ((*data)[91].bipolars, (std::vector<std::string>{"A", "C"}));
    // Read again, the record holds them once, beside what else it holds.
    (*data)[91].bipolars.insert((*data)[91].bipolars.begin(), "Own");
    // The second read has to take out what the first one appended before adding it again;
    // otherwise the bipolars would be Own, A, C, A, C. "Own" was inserted by hand and belongs to
    // no macro, so it must survive.
    EXPECT_TRUE(ParamMappingInstrumentData::LoadDefaultMappingMacros(parsed.Root(), *macros, *data, 91));
    EXPECT_EQ((*macros)[91].size(), 2u);
    EXPECT_EQ((*data)[91].links.size(), 1u);
    EXPECT_EQ((*data)[91].bipolars, (std::vector<std::string>{"Own", "A", "C"}));
    // Without a node the macros and their extras go.
    EXPECT_TRUE(ParamMappingInstrumentData::LoadDefaultMappingMacros(nullptr, *macros, *data, 91));
    // A null node counts as success and still clears the earlier macros.
    EXPECT_TRUE((*macros)[91].empty());
    EXPECT_TRUE((*data)[91].links.empty());
    EXPECT_EQ((*data)[91].bipolars, std::vector<std::string>{"Own"});
}

TEST(MappingDescriptionReader, ReplacesIndexTokensAndFindsDisplays)
{
    EXPECT_EQ(ReplaceIndexToken("IDX_IDX", "IDX", -2), "-2_-2");
    // 4 x 1.0 = 4 is clamped to the last item, 3; below, 4 x 0.74 = 2.96 is truncated to 2, not
    // rounded.
    EXPECT_EQ(MappingItemIndex(4, 1.0f), 3);
    EXPECT_EQ(MappingItemIndex(4, 0.74f), 2);
    EXPECT_EQ(MappingItemIndex(0, 0.5f), 0);

    // "Sel" is a stepped parameter with 4 items at value 1.0, hence on item 3; "Knob" is
    // continuous.
    struct Lookup final : ParamMappingInstrumentData::DisplayLookup
    {
        std::optional<Facts> GetParamFacts(const std::string& name, uint32_t) const override
        {
            if (name == "Sel")
                return Facts{1, 4, 1.0f};
            if (name == "Knob")
                return Facts{0, 0, 1.0f};
            return std::nullopt;
        }
    } lookup;
    const std::vector<ParamMappingDisplay> displays = {
        {"P", "continuous", "Knob", 0}, {"P", "item 2", "Sel", 2}, {"P", "item 3", "Sel", 3}, {"P", "plain", "", -1}};
    // The "Knob" entry is passed over although its item index would compute to 0 and equal its
    // condition, because a continuous parameter satisfies no discrete condition. "item 2" does not
    // match item 3, and "item 3" wins over the unconditional "plain" only by coming earlier in the
    // list.
    const ParamMappingDisplay* found = ParamMappingInstrumentData::FindDisplay(displays, "P", 0, lookup);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->displayName, "item 3");
    EXPECT_EQ(ParamMappingInstrumentData::FindDisplay(displays, "Q", 0, lookup), nullptr);
}

} // namespace
} // namespace Vellmar::WrapperLib
