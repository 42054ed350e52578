/*
 * Checks how a poly limiter binds to an instrument's parameters and which values it then hands to
 * the engine. The fixture fills a test controller with four discrete parameters, and Make builds a
 * limiter from XML and selects its instrument in single mode. Tests then move parameters through
 * the controller and compare the limiter's engine values with the controller's own values, which
 * must stay as set. Others cover the errors thrown at creation or binding and the fixed values
 * written when an instrument is selected.
 */
#include "wrapperlib/src/actions/PolyLimiter.h"

#include "wrapperlib/src/actions/ActionsTestController_test.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib {
namespace {

using namespace ActionsTesting;

// The internal bit is required: Make uses slot 0, and binding a poly parameter of slot 0 throws
// unless it is internal.
constexpr uint32_t kPoly = kInternalParamBit | 10;
constexpr uint32_t kUnison = kInternalParamBit | 11;
constexpr uint32_t kUnisonOn = kInternalParamBit | 12;
constexpr uint32_t kDisplay = kInternalParamBit | 13;

// gtest builds a new fixture for each test, so values, added parameters and internalKinds entries
// do not carry over from one test to the next.
class PolyLimiterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four items lie evenly on 0..1 at 0, 1/3, 2/3 and 1, so the start value 1.0 is "8
        // Voices".
        controller.Add(kPoly, "Poly", 1.0f, {"Mono", "2 Voices", "4 Voices", "8 Voices"});
        controller.Add(kUnison, "Unison", 0.0f, {"1", "2", "4", "16"});
        controller.Add(kUnisonOn, "UnisonOn", 0.0f, {"Off", "On"});
        // Same item list as Poly, so the display value can be compared directly with the limited
        // poly value.
        controller.Add(kDisplay, "PolyDisplay", 0.0f, {"Mono", "2 Voices", "4 Voices", "8 Voices"});
    }
    // The attributes are pasted into the instrument element, so a test adds only what it needs,
    // such as max_voices. The returned limiter outlives the XML element but must not outlive the
    // fixture, whose controller it points to.
    std::unique_ptr<PolyLimiter> Make(const std::string& instrumentAttributes)
    {
        Element element("<poly_limiter poly_display_param=\"PolyDisplay\"><instrument name=\"Kestrolyn One\" "
                        "poly_param=\"Poly\" unison_param=\"Unison\" unison_on_param=\"UnisonOn\" "
                        + instrumentAttributes + "/></poly_limiter>");
        auto limiter = PolyLimiter::Create(element.get(), 0, &controller, context);
        // Until this call no instrument is bound and there are no engine values to ask for.
        limiter->SetInstrument(kProductInstrumentId, false);
        return limiter;
    }
    TestController controller;
    ActionsContext context;
};

TEST_F(PolyLimiterTest, VoiceCountsOfItemNames)
{
    // "Mono" has no digits and counts as item 0 plus one, so 1 voice; the other items take the
    // number in their name.
    EXPECT_EQ(PolyLimiter::VoiceCounts(controller.Param(kPoly).descriptor), (std::vector<int32_t>{1, 2, 4, 8}));
    controller.Add(kInternalParamBit | 20, "Modes", 0.0f, {"Legato", "Poly", "Wide"});
    // Without digits an item counts its processor value plus one.
    EXPECT_EQ(PolyLimiter::VoiceCounts(controller.Param(kInternalParamBit | 20).descriptor),
              (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PolyLimiterTest, UnisonShrinksThePolyphonySentToTheEngine)
{
    auto limiter = Make("max_voices=\"8\"");
    // Unison off, 8 voices: nothing is limited.
    EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kPoly), 1.0f);
    EXPECT_FLOAT_EQ(controller.Value(kDisplay), 1.0f);
    // Unison at 4 voices: 2 poly voices are allowed (item 1, 1/3); the parameter keeps its item.
    controller.Set(kUnisonOn, 1.0f);
    // 2/3 is item 2 of the unison list, 4 voices, and 8 / 4 leaves 2 for polyphony.
    controller.Set(kUnison, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kPoly), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(controller.Value(kPoly), 1.0f);
    EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kUnisonOn), 1.0f);
    // The display follows the limited value, not the 8 voices the user set.
    EXPECT_FLOAT_EQ(controller.Value(kDisplay), 1.0f / 3.0f);
}

TEST_F(PolyLimiterTest, EachUnisonItemLimitsThePolyphonyItAllows)
{
    // Max 8 voices, poly at its 8-voice item, unison items 1, 2, 4, 16.
    struct Row
    {
        float unison;
        float engineUnison;
        float enginePoly;
    };
    const Row rows[] = {
        {0.0f, 0.0f, 1.0f},                        // 1 voice: 8 allowed, nothing limited
        {1.0f / 3.0f, 1.0f / 3.0f, 2.0f / 3.0f},   // 2 voices: 4 allowed
        {2.0f / 3.0f, 2.0f / 3.0f, 1.0f / 3.0f},   // 4 voices: 2 allowed
        {1.0f, 2.0f / 3.0f, 0.0f},                 // 16: the engine's unison is cut to 4, the poly counts 16: item 0
    };
    auto limiter = Make("max_voices=\"8\"");
    controller.Set(kUnisonOn, 1.0f);
    // One limiter runs through all rows, so each result must come from the current unison value
    // and not from a limit left by the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unison);
        controller.Set(kUnison, row.unison);
        // In the last row 4 is the largest listed unison count that fits within 8, while 8 / 16 is
        // below one voice, so poly falls to its lowest item.
        EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kUnison), row.engineUnison);
        EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kPoly), row.enginePoly);
        EXPECT_FLOAT_EQ(controller.Value(kPoly), 1.0f) << "the parameter keeps its item";
        EXPECT_FLOAT_EQ(controller.Value(kUnison), row.unison);
    }
}

TEST_F(PolyLimiterTest, NoBudgetPassesValuesThrough)
{
    // Zero means no limit, so even 16-voice unison and poly at 4 voices reach the engine
    // unchanged.
    auto limiter = Make("max_voices=\"0\"");
    controller.Set(kUnison, 1.0f);
    controller.Set(kPoly, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kPoly), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kUnison), 1.0f);
    EXPECT_FLOAT_EQ(*limiter->GetEngineValue(kUnisonOn), 0.0f);
    // The display is not a limited parameter, so it has no engine value.
    EXPECT_FALSE(limiter->GetEngineValue(kDisplay).has_value());
    limiter->SetInstrument(0, false);
    EXPECT_FALSE(limiter->GetEngineValue(kPoly).has_value());
}

TEST_F(PolyLimiterTest, CreationRefusals)
{
    struct Case
    {
        const char* element;
        const char* expected;
    };
    const Case cases[] = {
        {"<poly_limiter><instrument name=\"Nothing\"/></poly_limiter>", "poly_limiter: Unknown instrument \"Nothing\"."},
        {"<poly_limiter><instrument name=\"Kestrolyn One\" max_voices_single=\"4\"/></poly_limiter>",
         "PolyLimiter: Kestrolyn One: max_voices_multi required if you have max_voices_single"},
        {"<poly_limiter><instrument name=\"Kestrolyn One\"><param name=\"Poly\"/></instrument></poly_limiter>",
         "Attribute (scaled_value) required not defined"},
        {"<poly_limiter slot_id=\"-1\"/>", "poly_limiter: slot_id -1 out of range (0 to 2)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.element);
        Element element(row.element);
        // The whole message is compared, so rewording an error means changing this table too.
        // These cases fail in Create, before an instrument is selected.
        EXPECT_EQ(ErrorOf([&] { PolyLimiter::Create(element.get(), 0, &controller, context); }), row.expected);
    }
    // A poly parameter of slot 0 must be internal.
    controller.Add(30, "HostPoly", 0.0f, {"Mono", "2 Voices"});
    // Id 30 lacks the internal bit. Create still accepts the name; the refusal comes when
    // SetInstrument binds it.
    Element element("<poly_limiter><instrument name=\"Kestrolyn One\" poly_param=\"HostPoly\"/></poly_limiter>");
    auto limiter = PolyLimiter::Create(element.get(), 0, &controller, context);
    EXPECT_EQ(ErrorOf([&] { limiter->SetInstrument(kProductInstrumentId, false); }),
              "PolyLimiter must be used with internal parameters only param:HostPoly");
}

TEST_F(PolyLimiterTest, InstrumentChangeWritesFixedValues)
{
    controller.Add(kInternalParamBit | 40, "Budget");
    controller.Add(kInternalParamBit | 41, "Cpu");
    controller.Add(kInternalParamBit | 42, "Spread", 0.0f);
    controller.Param(kInternalParamBit | 42).descriptor.mMapping.minValue = 0.0f;
    controller.Param(kInternalParamBit | 42).descriptor.mMapping.maxValue = 10.0f;
    // The XML names neither of these two parameters; the limiter finds them through the
    // controller's internalKinds entries.
    controller.internalKinds[{17, 0}] = kInternalParamBit | 40;
    controller.internalKinds[{18, 0}] = kInternalParamBit | 41;
    // No poly_param is given, so "Poly" is written as an ordinary fixed value and nothing limits
    // it.
    Element element(R"(<poly_limiter><instrument name="Kestrolyn One" budget_single="100" budget_multi="50" max_allowed_cpu="150">
        <param name="Spread" scaled_value="5"/><param name="Poly" scaled_value_single="2" scaled_value_multi="1"/>
      </instrument></poly_limiter>)");
    auto limiter = PolyLimiter::Create(element.get(), 0, &controller, context);
    // Multi mode picks the _multi values: budget 50 arrives as 0.05, and Poly takes scaled value 1
    // instead of 2. max_allowed_cpu has no mode suffix and applies here as well as in single mode.
    limiter->SetInstrument(kProductInstrumentId, true);
    EXPECT_FLOAT_EQ(controller.Value(kInternalParamBit | 40), 0.05f);
    EXPECT_FLOAT_EQ(controller.Value(kInternalParamBit | 41), 1.0f);
    EXPECT_FLOAT_EQ(controller.Value(kInternalParamBit | 42), 0.5f);
    // Scaled value 1 is item 1 of four, 1/3. Poly started at 1.0, so the write is visible.
    EXPECT_FLOAT_EQ(controller.Value(kPoly), 1.0f / 3.0f);
}

// "max_allowed_cpu" in percent becomes the normalized value of a 0..100
// parameter, held at 100; 0 leaves the parameter as it is.
TEST_F(PolyLimiterTest, TheCpuBudgetIsWrittenAsAFractionOfOneHundredPercent)
{
    struct Row
    {
        const char* percent;
        float expected;
    };
    const Row rows[] = {{"30", 0.3f}, {"80", 0.8f}, {"100", 1.0f}, {"150", 1.0f}, {"0", 0.42f}};
    controller.Add(kInternalParamBit | 41, "Cpu");
    controller.internalKinds[{18, 0}] = kInternalParamBit | 41;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        // Reset for each row; otherwise the "0" row would find the 1.0 written by the "150" row
        // and could not show that nothing was written.
        controller.Set(kInternalParamBit | 41, 0.42f);
        // The returned limiter is destroyed at the end of this statement; SetInstrument inside
        // Make has already written the value.
        Make(std::string("max_allowed_cpu=\"") + row.percent + "\"");
        EXPECT_FLOAT_EQ(controller.Value(kInternalParamBit | 41), row.expected);
    }
}

} // namespace
} // namespace Vellmar::WrapperLib
