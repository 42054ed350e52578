/*
 * Builds a dispatcher from XML text on top of a fake parameter model and checks what it writes and
 * in which order. The generator hands out controllers that share one model and one byte map, so a
 * test can prepare values without the dispatcher noticing, notify it, and read the outcome from
 * the model's journal. Make has to come first, as it creates the dispatcher; SetMain or a direct
 * model call then triggers it, and Take returns the journal and empties it. In the journal "="
 * marks a write with notification and "~" a silent one.
 */
#include "duvezezorizido/src/actions/DataDispatcher.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Strings = std::vector<std::string>;

// Data parameters of the fake model: their bytes by id; a write journals
// "<id> data <n>" (n bytes) and, with update, refreshes the bound views.
struct DataDispatcherController : widgettest::FakeController
{
    // Keeps a reference to the caller's map, not a copy, so what one controller writes is what the
    // others and the test read. The map must outlive the controller.
    DataDispatcherController(int32_t id, widgettest::FakeModel& model, IViewControlled* view,
                             std::map<int32_t, std::string>& bytes)
        : FakeController(id, model, view), bytes(bytes)
    {
    }
    // The pointer leads into the string held in the map, so it is good only until the bytes of
    // this id are written again.
    const char* GetData(size_t& size) const override
    {
        const auto found = bytes.find(id);
        // An id without an entry reads as a null pointer with size 0, and the lookup adds no entry
        // for it.
        if (found == bytes.end()) {
            size = 0;
            return nullptr;
        }
        size = found->second.size();
        return found->second.data();
    }
    bool SetData(const void* data, size_t size, bool update) override
    {
        // Copies the bytes and creates the entry on the first write to an id, replacing the whole
        // former content whatever its length.
        bytes[id].assign(static_cast<const char*>(data), size);
        // Journaled before the views are refreshed, so writes that a refresh causes stand after
        // this entry.
        model.journal.push_back(std::to_string(id) + " data " + std::to_string(size));
        if (update)
            model.Notify(id);
        return true;
    }
    std::map<int32_t, std::string>& bytes;
};

struct DataDispatcherGenerator : widgettest::FakeGenerator
{
    // Ties the new controller to the view that asked for it; that link lets a later Notify for the
    // id reach the dispatcher.
    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(int32_t id, SmartComponent*,
                                                                                    IViewControlled* view) override
    {
        return std::make_unique<DataDispatcherController>(id, model, view, bytes);
    }
    // Owned here and referenced by every controller this generator makes, so the generator has to
    // outlive them.
    std::map<int32_t, std::string> bytes;
};

// Copies the float as it lies in memory, which on a little-endian host is the form a 4-byte block
// expects: 0.625 gives 00 00 20 3F.
std::string DataDispatcherFloatBytes(float value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A dispatcher made by the action factory; the main parameter is id 1.
struct DataDispatcherBuild
{
    // The generator must be in place before Make, because building the action asks it for the
    // parameter controllers.
    DataDispatcherBuild() : tree("") { tree.builder.shared.parameterControllerGenerator = &generator; }
    // Returns an empty string on success, otherwise the text of the caught CException or "no
    // dispatcher" when the action has another type. Tests therefore compare the result with "" or
    // with the expected error.
    std::string Make(const std::string& element)
    {
        // Held in a member so the XML tree stays alive as long as the action built from it.
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "data_dispatcher", "DD");
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        dispatcher = dynamic_cast<DataDispatcher*>(action.get());
        return dispatcher ? std::string() : "no dispatcher";
    }
    // The host writes the main buffer: the dispatcher hears of it.
    void SetMain(const std::string& bytes)
    {
        // Goes straight into the map instead of through SetData, so the main parameter's change
        // leaves no journal entry and only the dispatcher's own writes show up.
        generator.bytes[1] = bytes;
        generator.model.Notify(1);
    }
    Strings Take()
    {
        // Swapping with an empty list also clears the journal, so a second call returns only what
        // was written since the first.
        Strings taken;
        taken.swap(generator.model.journal);
        return taken;
    }
    // Declared first and so destroyed last: the action goes before the document, the tree and the
    // generator that it was built with.
    DataDispatcherGenerator generator;
    guitest::Tree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    // Not owning; it points into action and stays null if Make fails.
    DataDispatcher* dispatcher = nullptr;
};

// Covers 8 bytes: byte 0 for parameter 2, bytes 1 to 3 skipped, bytes 4 to 7 for parameter 3,
// whose block names no size and so takes 4 bytes.
const char kDataDispatcherLayout[] = R"(<data_dispatcher param="1">)"
                                     R"(<data_block forward_to="2" block_size="1"/><data_block skip="3"/>)"
                                     R"(<data_block forward_to="3"/></data_dispatcher>)";

} // namespace

TEST(DataDispatcher, BlocksGoToTheirTargetsAndSkippedBytesAreIgnored)
{
    DataDispatcherBuild built;
    ASSERT_EQ(built.Make(kDataDispatcherLayout), "");
    ASSERT_TRUE(built.dispatcher->IsBlockMode());
    // Byte 0x33 is 51, and 51 / 255 = 0.2. The skipped bytes are nonzero, so reading the float
    // from a wrong offset would give a different value.
    std::string bytes = std::string("\x33\x01\x02\x03", 4) + DataDispatcherFloatBytes(0.625f);
    built.SetMain(bytes);
    // The byte block is written with notification, the float one silently.
    EXPECT_EQ(built.Take(), (Strings{"2=0.2", "3~0.625"}));
    EXPECT_FLOAT_EQ(built.generator.model.Value(2), 51.0f / 255.0f);
}

TEST(DataDispatcher, AShortBufferStopsAtTheFirstBlockThatDoesNotFit)
{
    DataDispatcherBuild built;
    ASSERT_EQ(built.Make(kDataDispatcherLayout), "");
    // A nonzero start value makes an unwanted write to parameter 3 visible.
    built.generator.model.params[3].value = 0.9f;
    // The length is passed explicitly because the zero bytes would end a plain C string. After the
    // byte block and the skip, 4 of the 6 bytes are used and 2 remain, too few for the float,
    // while the block before it is still delivered.
    built.SetMain(std::string("\xff\x00\x00\x00\x00\x00", 6));
    EXPECT_EQ(built.Take(), (Strings{"2=1"}));
    EXPECT_FLOAT_EQ(built.generator.model.Value(3), 0.9f);
}

TEST(DataDispatcher, CheckValueSkipsAFloatEqualToTheTargetsValue)
{
    // The target already holds 0.5 and the buffer brings 0.5 again: with "1" nothing is written,
    // with "0" the equal value is written anyway.
    for (const auto& [check, expected] : {std::pair{"1", Strings{}}, std::pair{"0", Strings{"2~0.5"}}}) {
        SCOPED_TRACE(check);
        DataDispatcherBuild built;
        ASSERT_EQ(built.Make(std::string(R"(<data_dispatcher param="1"><data_block forward_to="2" check_value=")") + check
                             + R"("/></data_dispatcher>)"),
                  "");
        built.generator.model.params[2].value = 0.5f;
        built.SetMain(DataDispatcherFloatBytes(0.5f));
        EXPECT_EQ(built.Take(), expected);
    }
}

TEST(DataDispatcher, OtherSizesCarryTheTargetsOwnBytes)
{
    DataDispatcherBuild built;
    ASSERT_EQ(built.Make(R"(<data_dispatcher param="1"><data_block forward_to="2" block_size="3"/>)"
                         R"(<data_block forward_to="3" block_size="2"/></data_dispatcher>)"),
              "");
    // Sizes 3 and 2 are neither a byte nor a float, so "abc" and "de" go out through SetData
    // unconverted.
    built.SetMain("abcde");
    EXPECT_EQ(built.Take(), (Strings{"2 data 3", "3 data 2"}));
    EXPECT_EQ(built.generator.bytes[2], "abc");
    EXPECT_EQ(built.generator.bytes[3], "de");
}

TEST(DataDispatcher, ForwardModeFollowsTheMainParameter)
{
    // One forward-mode case: the extra attributes, the state of both parameters before the
    // notification, and the journal expected after it. An item count of 0 means a continuous
    // parameter.
    struct Row
    {
        const char* attributes;
        int32_t targetItems;
        float targetValue;
        int32_t mainItems;
        float mainValue;
        Strings expected;
    };
    // With 5 items, step k has the value k / 4. An offset of 1.9 counts as 1, since 2 would land
    // on step 4 and give 1. The value 0.7 lies nearest to step 3, so it counts as being there and
    // is left as it is. On a continuous target the offset has no effect: 0.4 arrives as 0.4.
    const Row rows[] = {
        // Stepped target of 5 steps, offset 1, main at step 2: step 3 = 0.75.
        {R"(dest_offset="1")", 5, 0.0f, 5, 0.5f, {"2~0.75"}},
        {R"(dest_offset="1.9")", 5, 0.0f, 5, 0.5f, {"2~0.75"}},
        {R"(dest_offset="1")", 5, 0.7f, 5, 0.5f, {}}, // already at step 3
        {R"(dest_offset="4")", 5, 0.0f, 5, 0.5f, {"2~1"}}, // kept within the steps
        {R"(dest_offset="-2147483000")", 5, 0.5f, 5, 0.5f, {"2~0"}},
        {R"(if_dest_equals="1")", 5, 0.0f, 5, 0.5f, {}},
        {R"(if_dest_equals="0")", 5, 0.0f, 5, 0.5f, {"2~0.5"}},
        {"", 1, 0.0f, 5, 0.5f, {}}, // a single step: 0, where it is already
        // Continuous target.
        {R"(if_dest_equals="0")", 0, 0.3f, 0, 0.8f, {}},
        {R"(if_dest_equals="0.3")", 0, 0.3f, 0, 0.8f, {"2~0.8"}},
        {"", 0, 0.8f, 0, 0.8f, {}},
        {R"(dest_offset="2")", 0, 0.1f, 0, 0.4f, {"2~0.4"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " items " + std::to_string(row.targetItems));
        DataDispatcherBuild built;
        // Values and item counts are set before Make, so the dispatcher meets them already in
        // place.
        built.generator.model.params[1] = {"Main", row.mainValue, row.mainItems};
        built.generator.model.params[2] = {"Target", row.targetValue, row.targetItems};
        ASSERT_EQ(built.Make(std::string(R"(<data_dispatcher param="1" forward_to="2" )") + row.attributes + "/>"),
                  "");
        EXPECT_FALSE(built.dispatcher->IsBlockMode());
        // Reports parameter 1 as changed without altering its value.
        built.generator.model.Notify(1);
        EXPECT_EQ(built.Take(), row.expected);
    }
}

TEST(DataDispatcher, ATargetChangeRebuildsTheBufferOnlyWhenAsked)
{
    for (const bool build : {false, true}) {
        SCOPED_TRACE(build);
        DataDispatcherBuild built;
        ASSERT_EQ(built.Make(std::string(R"(<data_dispatcher param="1" build_data_when_children_changed=")")
                             + (build ? "true" : "0")
                             + R"("><data_block forward_to="2"/><data_block skip="4"/><data_block forward_to="3"/></data_dispatcher>)"),
                  "");
        // Two float blocks and a 4-byte skip make 12 bytes; the x filler shows which of them a
        // rebuild leaves alone.
        built.generator.bytes[1] = std::string(12, 'x');
        // Set without notification, so only the change of parameter 3 can start the rebuild. That
        // 0.25 still ends up in the buffer shows that a rebuild reads all targets, not just the
        // changed one.
        built.generator.model.params[2].value = 0.25f;
        built.generator.model.Set(3, 0.75f);
        if (!build) {
            EXPECT_TRUE(built.Take().empty());
            continue;
        }
        // The dispatcher's own write does not come back as a dispatch.
        EXPECT_EQ(built.Take(), Strings{"1 data 12"});
        // The skipped bytes 4 to 7 keep their old content between the two new floats.
        EXPECT_EQ(built.generator.bytes[1],
                  DataDispatcherFloatBytes(0.25f) + std::string(4, 'x') + DataDispatcherFloatBytes(0.75f));
    }
}

TEST(DataDispatcher, DeclarationErrorsStopTheBuildWithTheirText)
{
    // Each element with the exact message it must produce. For dest_offset, 1e60 already fails as
    // a float, while 1e30, -inf and nan parse and are then refused as step counts.
    const std::pair<const char*, const char*> rows[] = {
        {R"(<data_dispatcher forward_to="2"/>)", "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher param="1"/>)", "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher param="1"><data_block block_size="4"/></data_dispatcher>)",
         "No parameter attribute for node data_block"},
        {R"(<data_dispatcher param="1"><block forward_to="2"/></data_dispatcher>)", "[DATA DISPATCHER] Unknown node block"},
        {R"(<data_dispatcher param="1" forward_to="2" if_dest_equals="high"/>)", "invalid stof argument"},
        {R"(<data_dispatcher param="1" forward_to="2" dest_offset="1e60"/>)", "stof argument out of range"},
        {R"(<data_dispatcher param="1" forward_to="2" dest_offset="1e30"/>)",
         "[DATA DISPATCHER] dest_offset is no number of steps: 1e30"},
        {R"(<data_dispatcher param="1" forward_to="2" dest_offset="-inf"/>)",
         "[DATA DISPATCHER] dest_offset is no number of steps: -inf"},
        {R"(<data_dispatcher param="1" forward_to="2" dest_offset="nan"/>)",
         "[DATA DISPATCHER] dest_offset is no number of steps: nan"},
        {R"(<data_dispatcher param="1"><data_block forward_to="2" check_value="256"/></data_dispatcher>)",
         "attribute check_value too big: 256 (max 255)"},
        {R"(<data_dispatcher param="1"><data_block skip="-2"/></data_dispatcher>)",
         "[DATA DISPATCHER] skip can't be negative: -2"},
        {R"(<data_dispatcher param="1"><data_block forward_to="2" block_size="0"/></data_dispatcher>)",
         "[DATA DISPATCHER] block_size must be positive: 0"},
        {R"(<data_dispatcher param="1" build_data_when_children_changed="on"><data_block forward_to="2"/></data_dispatcher>)",
         "Invalid argument for attribute build_data_when_children_changed in node build_data_when_children_changed: "
         "required one of 0, false, 1, true instead of : on"},
    };
    for (const auto& [element, error] : rows) {
        SCOPED_TRACE(element);
        DataDispatcherBuild built;
        EXPECT_EQ(built.Make(element), error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
