/*
 * Checks the index arithmetic on its own, then the whole path from XML element through Create to
 * the changes seen on a test controller. Selector changes are made with Set, which has to reach
 * the listener that Create registered. The refusal tests compare the exact error texts and source
 * strings, so rewording a message in the code means changing the tables here.
 */
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

// The rows cover the last item, truncation just below it, fractions that have no exact binary form
// and zero. 0.99 on 4 items scales to 2.97 and must give 2, not 3, while 5/6 on 7 items must come
// back as 5 and not slip to 4.
TEST(ParamInfoModifier, SelectsTheEntryOfTheSelectorItem)
{
    struct Case
    {
        size_t items;
        float value;
        int32_t entry;
    };
    // Item k of n is stored as the single-precision k / (n - 1).
    const Case cases[] = {{4, 1.0f, 3}, {4, 0.99f, 2}, {7, 5.0f / 6.0f, 5}, {7, 1.0f / 6.0f, 1}, {3, 0.0f, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(ParamInfoModifier::SelectEntry(row.items, row.value), row.entry);
    }
}

TEST(ParamInfoModifier, AppliesNameMappingUnitAndDefault)
{
    TestController controller;
    // Three items, so the selector values 0, 0.5 and 1 scale by 2 to entries 0, 1 and 2.
    controller.Add(1, "Selector", 0.0f, {"Rate", "Sync", "Free"});
    controller.Add(2, "Knob", 0.2f);
    ActionsContext context;
    Element element(R"(<param_info_modifier src="Selector" dest="Knob">
        <child name="Rate" mapping="linear" mapping-min="0" mapping-max="10" defaultvalmapped="5" unit="Hz" reset_on_change="0"/>
        <child name="Sync" defaultvalnorm="0.25"/>
        <child name=""/>
      </param_info_modifier>)");
    // Create only registers the listener and applies nothing to the knob; the first Set below does
    // that.
    auto modifier = ParamInfoModifier::Create(element.get(), ResolverOf(controller), &controller, context);
    controller.Set(1, 0.0f);
    EXPECT_EQ(controller.Param(2).name, "Rate");
    EXPECT_EQ(controller.Param(2).unit, "Hz");
    // 5 on the linear 0 to 10 mapping is 0.5 normalized.
    EXPECT_FLOAT_EQ(controller.Param(2).defaultNormalized, 0.5f);
    // "reset_on_change" counts whatever its value: the knob moves to the default.
    EXPECT_FLOAT_EQ(controller.Value(2), 0.5f);
    controller.Set(1, 0.5f);
    EXPECT_EQ(controller.Param(2).name, "Sync");
    EXPECT_EQ(controller.Param(2).unit, "Hz"); // kept from the earlier entry
    // This entry has a default of 0.25 but no "reset_on_change", so the knob stays where the first
    // entry put it.
    EXPECT_FLOAT_EQ(controller.Value(2), 0.5f);
    controller.Set(1, 1.0f);
    EXPECT_EQ(controller.Param(2).name, "Knob"); // empty name: the description's own
    // Changes of the target are never acted on.
    controller.Param(2).name = "Other";
    // The name was changed by hand just before; had the modifier reacted to id 2, an entry's name
    // would have replaced it.
    controller.Set(2, 0.9f);
    EXPECT_EQ(controller.Param(2).name, "Other");
}

TEST(ParamInfoModifier, AMappingTableOfTheSlotsDescription)
{
    constexpr uint32_t kInstrument = 9410;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    // The description array is shared by the whole process, so a repeated run may find the table
    // already there; the check avoids adding it twice.
    if (!table.FindCustomMapping("Steps"))
        table.AddCustomMapping("Steps", {0.0f, 0.25f, 1.0f});
    TestController controller;
    // Has to be set before Create, which looks up the slot's instrument to find the tables a
    // "mapping-table" may name.
    controller.slotInstrument = kInstrument;
    controller.Add(1, "Selector", 0.0f, {"Table", "Plain"});
    controller.Add(2, "Knob", 0.2f);
    ActionsContext context;
    Element element(R"(<param_info_modifier src="Selector" dest="Knob">
        <child name="Stepped" mapping-table="Steps" defaultvalmapped="0.25"/>
        <child name="Plain"/>
      </param_info_modifier>)");
    auto modifier = ParamInfoModifier::Create(element.get(), ResolverOf(controller), &controller, context);
    controller.Set(1, 0.0f);
    ASSERT_TRUE(controller.Param(2).mapping.has_value());
    EXPECT_FLOAT_EQ(controller.Param(2).mapping->minValue, 0.0f);
    EXPECT_FLOAT_EQ(controller.Param(2).mapping->maxValue, 1.0f);
    // The middle of the three table points sits at 0.5 and holds 0.25; a linear mapping from 0 to
    // 1 would give 0.5 here.
    EXPECT_NEAR(controller.Param(2).mapping->NormalizedToValue(0.5f), 0.25f, 1e-6f);
    // The same point in the other direction: "defaultvalmapped" 0.25 is converted through the
    // table to 0.5.
    EXPECT_NEAR(controller.Param(2).defaultNormalized, 0.5f, 1e-6f);

    // A table the slot's description lacks is refused at load.
    Element unknown(R"(<param_info_modifier src="Selector" dest="Knob">
        <child name="A" mapping-table="Nope"/><child name="B"/></param_info_modifier>)");
    // The children are parsed before the item count is compared, so the error comes from the first
    // child. Only a part of the message is searched for.
    EXPECT_NE(ErrorOf([&] { ParamInfoModifier::Create(unknown.get(), ResolverOf(controller), &controller, context); })
                  .find("mapping-table 'Nope' not found."),
              std::string::npos);
}

// Each element breaks one rule of Create. Several have a single child for a selector of two items
// and still expect the child's own error, which holds only while parsing comes before the count
// check.
TEST(ParamInfoModifier, Refusals)
{
    TestController controller;
    controller.Add(1, "Selector", 0.0f, {"A", "B"});
    controller.Add(2, "Knob");
    // Added without a list of items, it serves as the selector that is not discrete.
    controller.Add(3, "Continuous");
    ActionsContext context;
    struct Case
    {
        const char* element;
        const char* expected;
    };
    const Case cases[] = {
        {"<param_info_modifier src=\"Selector\" dest=\"Knob\"><item name=\"A\"/></param_info_modifier>",
         "[DISCRETE PARAM CONVERTER] Unknown node item"},
        {"<param_info_modifier src=\"Selector\" dest=\"Knob\"><child/></param_info_modifier>",
         "Attribute (name) required not defined"},
        {"<param_info_modifier src=\"Selector\" dest=\"Knob\"><child name=\"A\" defaultvalmapped=\"1\"/></param_info_modifier>",
         "Param A: can't defaultvalmapped without a mapping."},
        {"<param_info_modifier src=\"Selector\" dest=\"Knob\"><child name=\"A\" defaultvalmapped=\"1\" defaultvalnorm=\"0\" "
         "mapping=\"linear\" mapping-min=\"0\" mapping-max=\"1\"/></param_info_modifier>",
         "Param A: can't have both defaultvalnorm and defaultvalmapped."},
        {"<param_info_modifier src=\"Selector\" dest=\"Knob\"><child name=\"A\"/></param_info_modifier>",
         "[DISCRETE PARAM CONVERTER] Number of child: 1 < Numbers of param values: 2"},
        {"<param_info_modifier src=\"Continuous\" dest=\"Knob\"><child name=\"A\"/></param_info_modifier>",
         "[DISCRETE PARAM CONVERTER] src param must be discrete"},
        // An unknown selector resolves to 0xFFFFFFFF, which no parameter is.
        {"<param_info_modifier src=\"Nope\" dest=\"Knob\"><child name=\"A\"/><child name=\"B\"/></param_info_modifier>",
         "ParamInterface 4294967295 not found"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.element);
        Element element(row.element);
        // Compared as a whole, so prefix, spacing and numbers of each message are fixed here.
        EXPECT_EQ(ErrorOf([&] { ParamInfoModifier::Create(element.get(), ResolverOf(controller), &controller, context); }),
                  row.expected);
    }
    // One child would be too few for a selector of two items, but the unknown id is refused before
    // any count is asked. The type is checked here because the table above compares texts only.
    Element unknown(R"(<param_info_modifier src="Nope" dest="Knob"><child name="A"/></param_info_modifier>)");
    EXPECT_THROW(ParamInfoModifier::Create(unknown.get(), ResolverOf(controller), &controller, context),
                 std::out_of_range);
}

// Refusals of Create itself name Create; those of a child entry name the file.
TEST(ParamInfoModifier, RefusalsNameTheirSource)
{
    TestController controller;
    controller.Add(1, "Selector", 0.0f, {"A", "B"});
    controller.Add(2, "Knob");
    ActionsContext context;
    struct Case
    {
        const char* children;
        const char* message;
        const char* source;
    };
    // The first row fails on the node name, before an entry is begun; the other two fail while the
    // attributes of an entry are read, which is where the second source string is used.
    const Case cases[] = {
        {"<item name=\"A\"/>", "[DISCRETE PARAM CONVERTER] Unknown node item",
         "Vellmar::WrapperLib::ParamInfoModifier::Create"},
        {"<child/>", "Attribute (name) required not defined", "wrapperlib/src/actions/ParamInfoModifier"},
        {"<child name=\"A\" defaultvalmapped=\"1\"/>", "Param A: can't defaultvalmapped without a mapping.",
         "wrapperlib/src/actions/ParamInfoModifier"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.children);
        // The rows hold only the children; "src" and "dest" are valid in each, so the error can
        // only come from the child.
        Element element(std::string("<param_info_modifier src=\"Selector\" dest=\"Knob\">") + row.children
                        + "</param_info_modifier>");
        // Message and source are taken from the same throw, so a right text reported from the
        // wrong place still fails.
        const LocatedError error = LocatedErrorOf(
            [&] { ParamInfoModifier::Create(element.get(), ResolverOf(controller), &controller, context); });
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(error.source, row.source);
    }
}

} // namespace
} // namespace Vellmar::WrapperLib
