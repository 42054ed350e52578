/*
 * Exercises Write, which encodes parameter attributes and navigation pages as MessagePack or
 * reports a code and a message. One test fixes the smallest output byte for byte and another
 * decodes a fuller output and compares it with the input. The remaining two hand in data that
 * breaks a rule and check the message or the code. OneKnob supplies navigation that passes, so a
 * failure there comes from what the row changed. Text, Keys and Value read the decoded maps, and
 * what they throw on a wrong type or a missing key fails the test.
 */
#include "wrapperlib/src/nks/NKSMetadata.h"

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace v1 = Vellmar::WrapperLib::nks::metadata::v1;

// About the least navigation that passes: one named performance section with one assigned
// parameter and no groups. The code table shows that dropping the section, its name or its
// parameter gives 9, 11 or 12.
v1::ParameterNavigation OneKnob()
{
    v1::ParameterNavigation navigation;
    navigation.performanceMode.push_back({"Main", {{1, "A"}}});
    return navigation;
}

// The MessagePack of a short text (fixstr).
void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    // The length sits in the low five bits, so this holds up to 31 bytes; a longer text would
    // spill into the type bits. The longest key here, "parameter_descriptive_info", has 26 bytes
    // and gives 0xBA.
    out.push_back(static_cast<uint8_t>(0xA0 | text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::string Text(const msgpack::object& object)
{
    // Throws a msgpack type error when the object is, say, a number, so a wrongly typed field ends
    // the test instead of comparing as empty.
    return object.as<std::string>();
}

// The map's keys in order.
std::vector<std::string> Keys(const msgpack::object& map)
{
    // A decoded map is an array of pairs in the order of the bytes, not a sorted container.
    // Comparing the whole list therefore checks order, missing keys, extra keys and duplicates at
    // once.
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < map.via.map.size; ++i)
        keys.push_back(Text(map.via.map.ptr[i].key));
    return keys;
}

// Finds the first entry with this key. The reference points into the decoded object, so the
// object_handle must outlive it. The key's type is looked at before Text, which would throw on the
// integer keys of the descriptive map.
const msgpack::object& Value(const msgpack::object& map, const std::string& key)
{
    for (uint32_t i = 0; i < map.via.map.size; ++i)
        if (map.via.map.ptr[i].key.type == msgpack::type::STR && Text(map.via.map.ptr[i].key) == key)
            return map.via.map.ptr[i].val;
    throw std::out_of_range(key);
}

} // namespace

// Every header in its shortest form, keys as texts, in the order of the format.
TEST(NKSMetadata, TheSmallestMetadataIsEncodedByteForByte)
{
    std::vector<uint8_t> bytes;
    const v1::Result result = v1::Write({}, OneKnob(), bytes);
    ASSERT_EQ(result.code, 0) << result.message;
    // The low four bits of a short map header count its pairs: 0x83 is a map of three. Array
    // headers work alike, so 0x91 below is an array of one.
    std::vector<uint8_t> expected = {0x83};
    AppendText(expected, "version");
    expected.push_back(0x01);
    AppendText(expected, "parameter_descriptive_info");
    // Without attributes the key stays and holds an empty map; it is not left out.
    expected.push_back(0x80);
    AppendText(expected, "parameter_navigation");
    expected.push_back(0x82);
    AppendText(expected, "performance_mode");
    expected.push_back(0x91);
    expected.push_back(0x82);
    AppendText(expected, "name");
    AppendText(expected, "Main");
    AppendText(expected, "parameters");
    expected.push_back(0x91);
    expected.push_back(0x82);
    AppendText(expected, "id");
    expected.push_back(0x01);
    AppendText(expected, "name");
    AppendText(expected, "A");
    AppendText(expected, "groups");
    // Likewise an empty group list is written as an array of zero entries.
    expected.push_back(0x90);
    EXPECT_EQ(bytes, expected);
}

// Decoded, the metadata holds what was handed over, in order.
TEST(NKSMetadata, DecodedMetadataIsWhatWasHandedOver)
{
    // The ids go in as 70000, 5, 9 so that the ascending order expected below cannot come from the
    // order of insertion. 70000 is also above 65535, which takes an id wider than 16 bits.
    v1::ParameterDescriptiveInfo info;
    info[70000] = {3, 6, 5, {"sine", "saw", "saw2", "square", "S&H"}};
    info[5] = {1, 0, 0, {}};
    info[9] = {2, 0, 2, {"Off", "On"}};
    v1::ParameterNavigation navigation;
    // The middle entry is an unassigned place. It must come back between its neighbours with both
    // its keys, because the position in a section is part of the data.
    navigation.performanceMode.push_back({"Main", {{5, "Cutoff"}, {v1::kNoParameter, ""}, {70000, "LFO Wave"}}});
    navigation.groups.push_back({"Filter", {{"Main", {{9, "Filter"}}}, {"Envelope", {{12, "Attack"}}}}});
    std::vector<uint8_t> bytes;
    const v1::Result result = v1::Write(info, navigation, bytes);
    ASSERT_EQ(result.code, 0) << result.message;

    // The handle owns the memory that root and the references below point into, so it stays in
    // scope to the end of the test.
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const msgpack::object& root = handle.get();
    ASSERT_EQ(root.type, msgpack::type::MAP);
    EXPECT_EQ(Keys(root), (std::vector<std::string>{"version", "parameter_descriptive_info", "parameter_navigation"}));
    EXPECT_EQ(Value(root, "version").as<int>(), 1);

    const msgpack::object& described = Value(root, "parameter_descriptive_info");
    ASSERT_EQ(described.via.map.size, 3u);
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < described.via.map.size; ++i) {
        const msgpack::object_kv& entry = described.via.map.ptr[i];
        ids.push_back(entry.key.as<uint32_t>());
        // at() throws for an id that was not handed in, so an invented entry fails here.
        const v1::Attributes& wanted = info.at(ids.back());
        EXPECT_EQ(Keys(entry.val), (std::vector<std::string>{"type", "style", "value_count", "display_values"}));
        EXPECT_EQ(Value(entry.val, "type").as<int>(), wanted.type);
        EXPECT_EQ(Value(entry.val, "style").as<int>(), wanted.style);
        EXPECT_EQ(Value(entry.val, "value_count").as<uint32_t>(), wanted.valueCount);
        EXPECT_EQ(Value(entry.val, "display_values").as<std::vector<std::string>>(), wanted.displayValues);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 9, 70000})) << "ascending ids";

    const msgpack::object& pages = Value(root, "parameter_navigation");
    EXPECT_EQ(Keys(pages), (std::vector<std::string>{"performance_mode", "groups"}));
    // Rebuilds a Section from its decoded map. The checks inside are EXPECT because a failing
    // ASSERT returns without a value, which does not compile in a lambda that returns a Section.
    const auto sectionOf = [](const msgpack::object& object) {
        v1::Section section;
        EXPECT_EQ(Keys(object), (std::vector<std::string>{"name", "parameters"}));
        section.name = Text(Value(object, "name"));
        const msgpack::object& parameters = Value(object, "parameters");
        for (uint32_t i = 0; i < parameters.via.array.size; ++i) {
            EXPECT_EQ(Keys(parameters.via.array.ptr[i]), (std::vector<std::string>{"id", "name"}));
            section.parameters.push_back({Value(parameters.via.array.ptr[i], "id").as<uint32_t>(),
                                          Text(Value(parameters.via.array.ptr[i], "name"))});
        }
        return section;
    };
    const auto same = [](const v1::Section& a, const v1::Section& b) {
        // The sizes are compared first, so the index below is valid in both lists.
        if (a.name != b.name || a.parameters.size() != b.parameters.size())
            return false;
        for (size_t i = 0; i < a.parameters.size(); ++i)
            if (a.parameters[i].id != b.parameters[i].id || a.parameters[i].name != b.parameters[i].name)
                return false;
        return true;
    };
    const msgpack::object& performance = Value(pages, "performance_mode");
    // ASSERT rather than EXPECT: with an empty array the access to ptr[0] below would read past
    // it.
    ASSERT_EQ(performance.via.array.size, 1u);
    EXPECT_TRUE(same(sectionOf(performance.via.array.ptr[0]), navigation.performanceMode[0]));
    const msgpack::object& groups = Value(pages, "groups");
    ASSERT_EQ(groups.via.array.size, 1u);
    const msgpack::object& group = groups.via.array.ptr[0];
    EXPECT_EQ(Keys(group), (std::vector<std::string>{"name", "sections"}));
    EXPECT_EQ(Text(Value(group, "name")), "Filter");
    const msgpack::object& sections = Value(group, "sections");
    ASSERT_EQ(sections.via.array.size, 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(same(sectionOf(sections.via.array.ptr[i]), navigation.groups[0].sections[i])) << i;
}

// Each attribute rule reports in the host's own words, with the values.
TEST(NKSMetadata, AttributeRulesUseTheHostsTexts)
{
    // Write puts this before each attribute message; the rows hold only the part that differs.
    const std::string prefix = "Parameter Descriptive Information: ";
    struct Row
    {
        v1::Attributes attributes;
        std::string message;
    };
    // Each row is stored under id 9 and compared as a whole string. In the fifth row the value
    // count 0 beside two display values is not reported as a mismatch, as 4 beside three is; the
    // rule on fewer than three entries answers instead.
    const Row rows[] = {
        {{2, 1, 0, {}}, "Attributes for parameter id '9' define an incompatible style '1' for the given parameter type '2'"},
        {{3, 7, 5, {}}, "Attribute for parameter id '9' defines style '7' but no display values"},
        {{4, 0, 0, {}},
         "Attributes for parameter id '9' define it as a discrete parameter type, but 'display values' is empty and "
         "'value count' is set to `0`"},
        {{3, 0, 4, {"a", "b", "c"}},
         "Attributes for parameter id '9' define a 'value count' '4' that does not match the defined 'display values' "
         "size '3'"},
        {{3, 0, 0, {"a", "b"}},
         "Attributes for parameter id '9' define a 'value count' of '0' and 'display values' of size '2' of which at "
         "least one is less than '3'. Please consider either using a toggle parameter type instead or increasing the "
         "defined 'value count'/'display values'"},
        {{4, 0, 200, {}},
         "Attributes for parameter id '9' define a 'value count' of '200' and 'display values' of size '0' of which at "
         "least one is greater than '128'. Please consider either using a toggle parameter type instead or increasing "
         "the defined 'valuecount'/'display values'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        v1::ParameterDescriptiveInfo info;
        info[9] = row.attributes;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(v1::Write(info, OneKnob(), bytes).message, prefix + row.message);
    }
}

// The writer's checks: the first rule any attribute breaks, for the lowest
// id, then the pages in their order; nothing is encoded on a failure.
TEST(NKSMetadata, TheFirstBrokenRuleGivesTheCode)
{
    // arrange changes a passing start, code is what Write must then return, and mentioned is a
    // part of the message to look for; left empty, it is not checked.
    struct Row
    {
        const char* name;
        std::function<void(v1::ParameterDescriptiveInfo&, v1::ParameterNavigation&)> arrange;
        int32_t code;
        std::string mentioned = "";
    };
    using Info = v1::ParameterDescriptiveInfo;
    using Navigation = v1::ParameterNavigation;
    // The first row's lambda captures this by reference, which holds because the rows run while
    // the list is still in scope.
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    // Codes 2 to 8 come from attributes and 9 to 12 from the pages. The limits are probed from
    // both sides: a value count of 2 gives 5, 3 passes, and 129 gives 6.
    const Row rows[] = {
        {"valid attributes", [&](Info& i, Navigation&) {
             i[1] = {1, 1, 0, {}};
             i[2] = {2, 3, 2, {"Off", "On"}};
             i[3] = {3, 7, 5, five};
             i[4] = {4, 2, 3, {}};
         }, 0},
        {"a style the type does not take", [](Info& i, Navigation&) { i[1] = {2, 1, 0, {}}; }, 2},
        {"a style of type 4", [](Info& i, Navigation&) { i[1] = {4, 5, 3, {}}; }, 2},
        {"a list without values", [](Info& i, Navigation&) { i[1] = {3, 0, 0, {}}; }, 3},
        {"counts that differ", [](Info& i, Navigation&) { i[1] = {3, 0, 4, {"a", "b", "c"}}; }, 4},
        {"a list of two", [](Info& i, Navigation&) { i[1] = {3, 0, 2, {}}; }, 5},
        {"two display values", [](Info& i, Navigation&) { i[1] = {4, 0, 0, {"a", "b"}}; }, 5},
        {"a list of 129", [](Info& i, Navigation&) { i[1] = {3, 0, 129, {}}; }, 6},
        {"style 6 without display values", [](Info& i, Navigation&) { i[1] = {3, 6, 5, {}}; }, 7},
        {"the earlier rule first", [](Info& i, Navigation&) {
             // Id 0 alone would give 5 and id 1 gives 3. Expecting 3 for id 1 shows that one rule
             // is tried on the ids before the next rule starts.
             i[0] = {3, 0, 2, {}};
             i[1] = {3, 0, 0, {}};
         }, 3, "parameter id '1'"},
        {"the lowest id first", [](Info& i, Navigation&) {
             // Both ids break the same rule; 3 is reported although 7 was added first.
             i[7] = {2, 1, 0, {}};
             i[3] = {2, 5, 0, {}};
         }, 2, "parameter id '3'"},
        {"an empty list before a style without its display values",
         [](Info& i, Navigation&) { i[1] = {3, 6, 0, {}}; }, 3},
        {"a type beyond the format", [](Info& i, Navigation&) { i[1] = {5, 0, 0, {}}; }, 8},
        {"no performance section", [](Info&, Navigation& n) { n.performanceMode.clear(); }, 9},
        {"a group without name", [](Info&, Navigation& n) { n.groups.push_back({"", {{"Main", {{2, "B"}}}}}); }, 10},
        {"a performance section without name", [](Info&, Navigation& n) {
             // The unnamed performance section gives 11 and the group's empty section would give
             // 12, so 11 shows that performance sections are checked before groups.
             n.performanceMode[0].name.clear();
             n.groups.push_back({"G", {{"Main", {}}}});
         }, 11},
        {"an empty performance section", [](Info&, Navigation& n) { n.performanceMode[0].parameters.clear(); }, 12},
        {"a section of empty places", [](Info&, Navigation& n) {
             // Two places but no assigned parameter: a section counts as empty by its parameters,
             // not by its number of entries.
             n.performanceMode[0].parameters = {{v1::kNoParameter, ""}, {v1::kNoParameter, ""}};
         }, 12},
        {"an empty group section", [](Info&, Navigation& n) { n.groups.push_back({"G", {{"Main", {}}}}); }, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        v1::ParameterDescriptiveInfo info;
        v1::ParameterNavigation navigation = OneKnob();
        row.arrange(info, navigation);
        // Starts with a byte that MessagePack does not use, so the check on emptiness below proves
        // that a failing Write clears what the caller had in the vector.
        std::vector<uint8_t> bytes = {0xC1};
        const v1::Result result = v1::Write(info, navigation, bytes);
        EXPECT_EQ(result.code, row.code) << result.message;
        EXPECT_EQ(bytes.empty(), row.code != 0);
        if (row.code != 0) {
            EXPECT_FALSE(result.message.empty());
        }
        if (!row.mentioned.empty()) {
            EXPECT_NE(result.message.find(row.mentioned), std::string::npos) << result.message;
        }
    }
}
