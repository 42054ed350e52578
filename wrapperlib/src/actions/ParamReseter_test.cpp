/*
 * Tests two behaviours that put parameters back to set values, one following the item of a
 * discrete master parameter and the other following preset loads. Create turns an XML element into
 * a live listener, and the tests then drive it through the controller and read back values and
 * logged edits. The listener has to stay alive while the controller is driven, so the tests hold
 * the returned pointer in a local. The refusal tests call Create only for its exception and
 * compare whole messages.
 */
#include "wrapperlib/src/actions/ParamReseter.h"
#include "wrapperlib/src/actions/ParamReseterOnLoad.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

class ParamReseterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Master has three items, so a value v picks item trunc(3 x v), limited to 2. The reset
        // targets start at 0.9, which no group in Make writes, so an untouched parameter can be
        // told from a reset one.
        controller.Add(1, "Master", 0.0f, {"A", "B", "C"});
        controller.Add(2, "Bypass", 0.0f);
        controller.Add(10, "P10", 0.9f);
        controller.Add(11, "P11", 0.9f);
        controller.Add(12, "P12", 0.9f);
        controller.Add(13, "Steps", 0.9f, {"1", "2", "3", "4", "5"});
        controller.AddData(14, "Table", 8);
    }
    std::unique_ptr<ParamReseter> Make()
    {
        // The all group applies whichever item is chosen. Group B covers a run: first P10 with nb
        // 1 + 2 = 3 reaches ids 10, 11 and 12, which also shows that nb is read as an expression.
        Element element(R"(<param_reseter src="Master" bypass-param="Bypass">
            <child name="A"><param name="P10" defaultvalnorm="0.1"/></child>
            <child name="B"><param first="P10" nb="1 + 2" defaultvalnorm="0.2"/></child>
            <child name="C"><param name="Steps" default_item="2"/></child>
            <all><param name="Table" datainitype="float" datainitval="0.25"/></all>
          </param_reseter>)");
        return ParamReseter::Create(element.get(), "param_reseter", ResolverOf(controller), &controller, context);
    }
    size_t EditsOf(uint32_t id) const
    {
        size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise. Edits the test makes through Set are
        // logged too, so the count means resets only for an id the test never sets itself, such as
        // 14.
        for (const Edit& edit : controller.edits)
            count += edit.id == id;
        return count;
    }
    TestController controller;
    ActionsContext context;
};

TEST_F(ParamReseterTest, ResetsTheGroupOfTheNewItem)
{
    auto reseter = Make();
    controller.Set(1, 0.5f); // 3 x 0.5 = 1.5: item B, parameters 10 to 12
    for (uint32_t id : {10u, 11u, 12u})
        EXPECT_FLOAT_EQ(controller.Value(id), 0.2f);
    float unit = 0.0f;
    // Table holds 8 bytes, room for two floats. Reading at offset 4 shows that the reset value is
    // repeated through the data and not just written at its start.
    std::memcpy(&unit, controller.Param(14).value.GetData() + 4, 4);
    EXPECT_FLOAT_EQ(unit, 0.25f);
    controller.Set(1, 1.0f); // clamped to item C: default_item 2 of 5 items
    EXPECT_FLOAT_EQ(controller.Value(13), 0.5f);
    // Edits are counted because a repeated reset would write the same 0.25 again and could not be
    // seen in the value.
    const size_t resets = EditsOf(14);
    controller.Set(1, 1.0f); // the same value again resets nothing
    EXPECT_EQ(EditsOf(14), resets);
}

TEST_F(ParamReseterTest, BypassLoadingAndUndoSkipResets)
{
    auto reseter = Make();
    controller.Set(2, 0.7f);
    controller.Set(1, 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(10), 0.9f);
    controller.Set(2, 0.3f);
    controller.Set(1, 0.0f); // remembered while bypassed: not a change
    EXPECT_FLOAT_EQ(controller.Value(10), 0.9f);
    // The move to B resets nothing but must still be remembered. Otherwise the next move to 0.0
    // would look like the value already known, and A's 0.1 would not be written.
    controller.Set(1, 0.5f, 4); // the refresh after a preset load
    EXPECT_FLOAT_EQ(controller.Value(10), 0.9f);
    controller.Set(1, 0.0f);
    EXPECT_FLOAT_EQ(controller.Value(10), 0.1f);
}

// A bypass set silently (a preset load notifies nothing) holds from then on,
// whether it was on when the behaviour was built or set after.
TEST_F(ParamReseterTest, ABypassSetSilentlyHoldsTheResets)
{
    for (const bool beforeCreation : {true, false}) {
        SCOPED_TRACE(beforeCreation ? "on at creation" : "set by a silent load");
        // Both rounds share one controller and the first leaves P10 at 0.1, so bypass, target and
        // master are put back before the next reseter is built.
        controller.SetParamValueDirect(2, 0.0f);
        controller.SetParamValueDirect(10, 0.9f);
        controller.SetParamValueDirect(1, 0.5f);
        if (beforeCreation)
            controller.SetParamValueDirect(2, 1.0f);
        auto reseter = Make();
        // Exactly 0.5 already counts as bypassed.
        if (!beforeCreation)
            controller.SetParamValueDirect(2, 0.5f);
        controller.Set(1, 0.0f);
        EXPECT_FLOAT_EQ(controller.Value(10), 0.9f);
        controller.SetParamValueDirect(2, 0.0f);
        // Master stands at 0.0 here, so it has to pass through B before a return to A is a change.
        // B writes 0.2 and A then 0.1, so the final value can only be A's.
        controller.Set(1, 0.5f);
        controller.Set(1, 0.0f);
        EXPECT_FLOAT_EQ(controller.Value(10), 0.1f);
    }
}

TEST_F(ParamReseterTest, Refusals)
{
    // Eight bytes serve the count and range checks; six bytes are no multiple of 4 and cannot be
    // filled with whole floats.
    controller.AddData(20, "Blob", 8);
    controller.AddData(21, "Odd", 6);
    struct Case
    {
        const char* params;
        const char* expected;
    };
    // Steps has items 0 to 4, so default_item 5 is the first one refused. Tokens of a bytes list
    // are numbered from 0, which makes the eighth one index 7. A run of 4 from P12 would need ids
    // 12 to 15, and the fixture adds no 15.
    const Case cases[] = {
        {"<param name=\"Blob\" datainitype=\"bytes\" datainitval=\"1,2,3\"/>",
         "bytes datainitval : you need to provide as many values as there are bytes in the data. Expected `8` but found `3`"},
        {"<param name=\"Blob\" datainitype=\"bytes\" datainitval=\"1,2,3,4,5,6,7,300\"/>",
         "bytes datainitval must be between 0 and 255 (received token `300` at index 7)"},
        {"<param name=\"Blob\" datainitype=\"byte\" datainitval=\"-1\"/>", "byte datainitval must be between 0 and 255."},
        {"<param name=\"Odd\" datainitval=\"1\"/>", "When using datainitval, the datasize should be a multiple of 4"},
        {"<param name=\"Blob\"/>", "[ParamReseter] When using data, you must provide a data reset value."},
        {"<param name=\"Steps\" default_item=\"5\"/>", "[ParamReseter] Steps: default_item 5 invalid. Parameter has 5 discrete values."},
        {"<param name=\"Steps\" default_item=\"1/0\"/>", "[ParamReseter] Steps: default_item 1/0 invalid. Parameter has 5 discrete values."},
        {"<param name=\"Steps\" default_item=\"10^30\"/>", "[ParamReseter] Steps: default_item 10^30 invalid. Parameter has 5 discrete values."},
        {"<param name=\"Steps\" default_item=\"0/0\"/>", "[ParamReseter] Steps: default_item 0/0 invalid. Parameter has 5 discrete values."},
        {"<param name=\"P10\" first=\"P10\" nb=\"1\"/>",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes."},
        {"<param first=\"P10\" nb=\"1 / 0\"/>", "[ParamReseter] param P10: \"nb\" is not a finite count."},
        {"<param first=\"P12\" nb=\"4\"/>", "[ParamReseter] param P12: \"nb\" 4 passes the slot's last parameter."},
        {"<param first=\"P10\" nb=\"4000000\"/>",
         "[ParamReseter] param P10: \"nb\" 4000000 passes the slot's last parameter."},
        {"<param name=\"P10\" defaultvalnorm=\"0\" default_item=\"1\"/>",
         "[ParamReseter] param P10: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.params);
        // The empty children B and C make up the three children that three items require, leaving
        // the param under test as the only reason to refuse.
        Element element(std::string("<param_reseter src=\"Master\"><child name=\"A\">") + row.params
                        + "</child><child name=\"B\"/><child name=\"C\"/></param_reseter>");
        EXPECT_EQ(ErrorOf([&] { ParamReseter::Create(element.get(), "param_reseter", ResolverOf(controller), &controller, context); }),
                  row.expected);
    }
    Element tooFew("<param_reseter src=\"Master\"><child name=\"A\"/></param_reseter>");
    EXPECT_EQ(ErrorOf([&] { ParamReseter::Create(tooFew.get(), "", ResolverOf(controller), &controller, context); }),
              "[ParamReseter] Number of child:  1 != Numbers of param values: 3");
    // This element also has one child for three items, yet the name error is expected: names are
    // checked before the count.
    Element unknownItem("<param_reseter src=\"Master\"><child name=\"D\"/></param_reseter>");
    EXPECT_EQ(ErrorOf([&] { ParamReseter::Create(unknownItem.get(), "", ResolverOf(controller), &controller, context); }),
              "[ParamReseter] Child name:  D not in params names.");
    Element notDiscrete("<param_reseter src=\"P10\"/>");
    EXPECT_EQ(ErrorOf([&] { ParamReseter::Create(notDiscrete.get(), "", ResolverOf(controller), &controller, context); }),
              "[ParamReseter] SrcParam must be discrete: P10 [P10]");
}

// Refusals of Create itself name Create; those of the "param" and reset-value
// readers name the file.
TEST_F(ParamReseterTest, RefusalsNameTheirSource)
{
    constexpr const char* kCreate = "Vellmar::WrapperLib::ParamReseter::Create";
    constexpr const char* kFile = "wrapperlib/src/actions/ParamReseter";
    struct Case
    {
        const char* element;
        const char* message;
        const char* source;
    };
    // The third row has one child for three items and the fourth has none, yet both expect the
    // error of the param inside, so the groups are read before the children are counted.
    const Case cases[] = {
        {"<param_reseter src=\"Nothing\"/>", "[ParamReseter] master param not found", kCreate},
        {"<param_reseter src=\"Master\"><other/></param_reseter>", "[ParamReseter] Unknown node other", kCreate},
        {"<param_reseter src=\"Master\"><child name=\"A\"><param name=\"P10\" nb=\"1\"/></child></param_reseter>",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes.",
         kFile},
        {"<param_reseter src=\"Master\"><all><param name=\"Table\" datainitype=\"byte\" datainitval=\"-1\"/></all>"
         "</param_reseter>",
         "byte datainitval must be between 0 and 255.", kFile},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.element);
        Element element(row.element);
        const LocatedError error = LocatedErrorOf([&] {
            ParamReseter::Create(element.get(), "param_reseter", ResolverOf(controller), &controller, context);
        });
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(error.source, row.source);
    }
}

// A reset needs a preset notification with presetLoading set and restoringState clear. The three
// calls try one combination each, and only the last brings back the 0.25 given to Add.
TEST(ParamReseterOnLoad, ResetsOnlyOnPresetLoads)
{
    TestController controller;
    controller.Add(1, "View", 0.25f);
    ActionsContext context;
    Element element("<param_reseter_onload param=\"View\"/>");
    auto reseter = ParamReseterOnLoad::Create(element.get(), "", ResolverOf(controller), &controller, context);
    controller.Set(1, 0.8f);
    controller.PresetChanged(); // not during a preset load
    EXPECT_FLOAT_EQ(controller.Value(1), 0.8f);
    controller.presetLoading = true;
    controller.restoringState = true;
    controller.PresetChanged(); // a host state
    EXPECT_FLOAT_EQ(controller.Value(1), 0.8f);
    controller.restoringState = false;
    controller.PresetChanged();
    EXPECT_FLOAT_EQ(controller.Value(1), 0.25f);
    // Destroying the behaviour must take it off the controller's list, or a later preset change
    // would call through a dangling pointer.
    reseter.reset();
    EXPECT_TRUE(controller.presetListeners.empty());
}

} // namespace
} // namespace Vellmar::WrapperLib
