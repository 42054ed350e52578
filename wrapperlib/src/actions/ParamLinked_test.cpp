/*
 * Exercises ParamLinked against a test controller: a case builds the object from an element
 * string, sets one parameter on the controller and reads what the other members hold afterwards.
 * The fixture supplies three internal parameters and one host parameter, and the part-slot cases
 * add their own. The refusal cases compare the exact error text, and one test also compares the
 * source name reported with it.
 */
#include "wrapperlib/src/actions/ParamLinked.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

// A and B pass Create's member checks as internal parameters; the plain id 7, added below as Host,
// is refused.
constexpr uint32_t kA = kInternalParamBit | 1;
constexpr uint32_t kB = kInternalParamBit | 2;
constexpr uint32_t kLink = kInternalParamBit | 3;

class ParamLinkedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.Add(kA, "A", 0.5f);
        controller.Add(kB, "B", 0.5f);
        controller.Add(kLink, "Link", 0.0f);
        controller.Add(7, "Host", 0.0f);
    }
    std::unique_ptr<ParamLinked> Make(const std::string& element)
    {
        // The parsed element ends with this call. That is enough, because ParamLinked keeps ids
        // and flags and no pointer into the XML.
        Element parsed(element);
        return ParamLinked::Create(parsed.get(), "param_linked", ResolverOf(controller), &controller, context);
    }
    // Fixture members outlive the locals of a test body, so the raw controller pointer inside a
    // ParamLinked stays valid until that object is gone.
    TestController controller;
    ActionsContext context;
};

TEST_F(ParamLinkedTest, ReversedMembersMirror)
{
    auto linked = Make("<param_linked><param name=\"A\"/><param name=\"B\" reverse=\"1\"/></param_linked>");
    controller.Set(kA, 0.3f);
    EXPECT_FLOAT_EQ(controller.Value(kB), 0.7f);
    // Now the reversed member is the source, so A gets 1 - 0.9. In float that is not exactly 0.1f,
    // hence the tolerance. A is the last member written, so the last gesture recorded is its end.
    controller.Set(kB, 0.9f);
    EXPECT_NEAR(controller.Value(kA), 0.1f, 1e-6f);
    EXPECT_EQ(controller.gestures.back(), "end " + std::to_string(kA));
}

TEST_F(ParamLinkedTest, UnidirectionalFollowsMastersOnly)
{
    auto linked = Make("<param_linked unidirectional=\"1\"><param name=\"A\" master=\"1\"/><param name=\"B\"/></param_linked>");
    // B is not a master, so its change stops at the unidirectional test and A keeps the 0.5 from
    // SetUp.
    controller.Set(kB, 0.2f);
    EXPECT_FLOAT_EQ(controller.Value(kA), 0.5f);
    controller.Set(kA, 0.8f);
    EXPECT_FLOAT_EQ(controller.Value(kB), 0.8f);
}

TEST_F(ParamLinkedTest, LinkParameterSwitchesAndAligns)
{
    auto linked = Make("<param_linked link=\"Link\"><param name=\"A\"/><param name=\"B\"/></param_linked>");
    // The group has a link parameter and starts switched off, so B stays at 0.5.
    controller.Set(kA, 0.3f);
    EXPECT_FLOAT_EQ(controller.Value(kB), 0.5f);
    // Switching on aligns to the first member: A holds 0.3, so B moves from 0.5 to 0.3.
    controller.Set(kLink, 1.0f);
    EXPECT_FLOAT_EQ(controller.Value(kB), 0.3f);
    // Switching off writes nothing. B keeps 0.3 and no longer follows when A goes to 0.6.
    controller.Set(kLink, 0.0f);
    controller.Set(kA, 0.6f);
    EXPECT_FLOAT_EQ(controller.Value(kB), 0.3f);
}

TEST_F(ParamLinkedTest, MorveltAndRefusals)
{
    EXPECT_EQ(Make("<param_linked morvelt=\"1\"><param name=\"A\"/></param_linked>"), nullptr);
    struct Case
    {
        const char* element;
        const char* expected;
    };
    // The first row has no members either, but morvelt is read before the children, so its error
    // is the one reported. The unresolved link name gets the float message because Create tests
    // both conditions together.
    const Case cases[] = {
        {"<param_linked morvelt=\"yes\"/>",
         "Invalid argument for attribute morvelt in node param_linked: required one of 0, false, 1, true instead of : yes"},
        {"<param_linked><param name=\"Host\"/></param_linked>", "ParamLinked must be used with internal parameters only"},
        {"<param_linked/>", "[ParamLinked] Found no parameters to link "},
        {"<param_linked><link name=\"A\"/></param_linked>", "[ParamLinked] Unknown node link"},
        {"<param_linked link=\"Nothing\"><param name=\"A\"/></param_linked>", "[ParamLinked] Link param must be a float param"},
        {"<param_linked link=\"Link\"><param name=\"A\" reverse=\"1\"/></param_linked>",
         "[ParamLinked] reverse and link_param does not work well together"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.element);
        EXPECT_EQ(ErrorOf([&] { Make(row.element); }), row.expected);
    }
    // A reversed part-slot member needs a master declared before it.
    controller.Add(1000005, "PartB", 0.0f).descriptor.mTransmission = Transmission::NotTransmitted;
    // Not transmitted and without flags, PartB passes both descriptor tests, so the refusal that
    // remains is the missing master.
    controller.Param(1000005).descriptor.mVstFlags = VstFlags::None;
    Element element("<param_linked><param name=\"PartB\" reverse=\"1\"/></param_linked>");
    EXPECT_EQ(ErrorOf([&] { ParamLinked::Create(element.get(), "", ResolverOf(controller, 1), &controller, context); }),
              "Reversed ParamLinked must be associated with a master parameter");
}

// The link, unknown-node and empty-group refusals name Create; a member's name the file.
TEST_F(ParamLinkedTest, RefusalsNameTheirSource)
{
    // Written out again because the constants in ParamLinked.cpp are local to that file.
    constexpr const char* kCreate = "Vellmar::WrapperLib::ParamLinked::Create";
    constexpr const char* kFile = "wrapperlib/src/actions/ParamLinked";
    struct Case
    {
        const char* element;
        const char* message;
        const char* source;
    };
    const Case cases[] = {
        {"<param_linked link=\"Nothing\"><param name=\"A\"/></param_linked>",
         "[ParamLinked] Link param must be a float param", kCreate},
        {"<param_linked><link name=\"A\"/></param_linked>", "[ParamLinked] Unknown node link", kCreate},
        {"<param_linked/>", "[ParamLinked] Found no parameters to link ", kCreate},
        {"<param_linked><param name=\"Nothing\"/></param_linked>", "[ParamLinked] param not found: Nothing", kFile},
        {"<param_linked><param name=\"Host\"/></param_linked>", "ParamLinked must be used with internal parameters only",
         kFile},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.element);
        const LocatedError error = LocatedErrorOf([&] { Make(row.element); });
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(error.source, row.source);
    }
}

TEST_F(ParamLinkedTest, AReversedPartMemberNamesItsMasterForTheEngine)
{
    controller.Add(1000004, "PartA", 0.0f);
    controller.Add(1000005, "PartB", 0.0f).descriptor.mTransmission = Transmission::NotTransmitted;
    controller.Param(1000005).descriptor.mVstFlags = VstFlags::None;
    Element element("<param_linked><param name=\"PartA\" master=\"1\"/><param name=\"PartB\" reverse=\"1\"/></param_linked>");
    auto linked = ParamLinked::Create(element.get(), "", ResolverOf(controller, 1), &controller, context);
    ASSERT_TRUE(linked);
    // The reversed member is recorded with its master's id, and the master has no entry of its
    // own.
    ASSERT_EQ(controller.reversedMasters.count(1000005), 1u);
    EXPECT_EQ(controller.reversedMasters.at(1000005), 1000004u);
    EXPECT_EQ(controller.reversedMasters.count(1000004), 0u);
    controller.Set(1000004, 0.3f);
    EXPECT_FLOAT_EQ(controller.Value(1000005), 0.7f);
}

TEST_F(ParamLinkedTest, PresetLoadPropagatesOnlyMasters)
{
    auto linked = Make("<param_linked><param name=\"A\" master=\"1\"/><param name=\"B\"/></param_linked>");
    controller.presetLoading = true;
    // While a preset loads, B is not a master and its change is not passed on, although the group
    // is not unidirectional.
    controller.Set(kB, 0.1f, 4);
    EXPECT_FLOAT_EQ(controller.Value(kA), 0.5f);
    // Emptied here so that the last check sees only what A's change adds.
    controller.gestures.clear();
    controller.Set(kA, 0.9f, 4);
    EXPECT_FLOAT_EQ(controller.Value(kB), 0.9f);
    EXPECT_TRUE(controller.gestures.empty()); // no gestures for the load's own writes
}

} // namespace
} // namespace Vellmar::WrapperLib
