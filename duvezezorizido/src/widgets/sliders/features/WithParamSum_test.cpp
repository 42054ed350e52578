/*
 * Checks the sum relation by setting one parameter as the host would and reading the other two.
 * Each slider starts from values placed in the bank before it is built, so nothing is computed
 * until the first HostSet. The list bank.writes is emptied after the build and then shows whether
 * the feature itself wrote anything.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithParamSum.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// Parameter 1 is the result (the slider's), 2 the base, 3 the offset.
std::string SumSlider(const std::string& attributes = "")
{
    return R"(<slider param="1" )" + attributes
           + R"(><multiple_params param="1" title="sum-result"/><multiple_params param="2" title="sum-base"/>)"
             R"(<multiple_params param="3" title="sum-offset"/></slider>)";
}

// Kept apart from the gtest fixture so that the table tests can create a new one for each row.
struct SumParams
{
    void Build(const std::string& attributes, float result, float base, float offset)
    {
        // Values go in before the slider exists, so the starting three need not satisfy the
        // relation and no update reports them.
        slider.bank[1].value = result;
        slider.bank[2].value = base;
        slider.bank[3].value = offset;
        ASSERT_EQ(slider.Build(SumSlider(attributes)), "");
        slider.bank.writes.clear();
    }
    float Result() { return slider.bank[1].value; }
    float Offset() { return slider.bank[3].value; }
    ComposedSlider<WithParamSum> slider;
};

struct SumFixture : ::testing::Test, SumParams
{
};

TEST_F(SumFixture, AnOffsetChangeWritesTheResult)
{
    struct Case
    {
        const char* attributes;
        float base, offset, expected;
    };
    const Case cases[] = {
        {"", 0.3f, 0.75f, 0.8f},                                // bipolar: 0.3 + 0.5
        {R"(sum-offset-type="bipolar")", 0.3f, 0.25f, 0.0f},    // 0.3 - 0.5, clamped
        {R"(sum-offset-type="positive")", 0.8f, 0.5f, 1.0f},    // 1.3, clamped
        {R"(sum-offset-type="positive")", 0.2f, 0.5f, 0.7f},
        {R"(sum-offset-type="negative")", 0.6f, 0.25f, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " base " << c.base << " offset " << c.offset);
        // A new slider for each row, so no values carry over from the row before.
        SumParams fixture;
        fixture.Build(c.attributes, 0.0f, c.base, 0.0f);
        fixture.slider.bank.HostSet(3, c.offset);
        EXPECT_NEAR(fixture.Result(), c.expected, 1e-6f);
    }
}

// Raw parameter values (result 1, base 2, offset 3) after the host sets one
// of them; a reversed slider computes with 1 - value.
TEST(WithParamSum, TheRelationHoldsInBothDirections)
{
    struct Case
    {
        const char* attributes;
        float result, base;
        int32_t changed;
        float value, expectedResult, expectedOffset;
    };
    // In the 1.25 row the offset must stay at 0.75: recomputing it from the clamped result would
    // give 0.5. The first reversed row has base 0.8 shown as 0.2 and offset 0.25 shown as 0.75,
    // which counts as 0.5; the shown sum 0.7 is 0.3 raw. In the last row the shown offset 0.7 is
    // likewise 0.3 raw.
    const Case cases[] = {
        {"", 0.0f, 0.5f, 3, 0.5f, 0.5f, 0.5f},
        {"", 0.0f, 0.5f, 3, 0.25f, 0.0f, 0.25f},
        {R"(sum-offset-type="positive")", 0.0f, 0.5f, 3, 0.25f, 0.75f, 0.25f},
        {R"(sum-offset-type="positive")", 0.0f, 0.5f, 3, 0.75f, 1.0f, 0.75f}, // 1.25, clamped
        {R"(sum-offset-type="positive")", 0.0f, 0.5f, 1, 0.8f, 0.8f, 0.3f},
        {"", 0.0f, 0.5f, 1, 0.8f, 0.8f, 0.65f},
        {R"(sum-offset-type="positive")", 0.2f, 0.0f, 2, 0.5f, 0.2f, 0.0f}, // -0.3, clamped
        {R"(reverse="1")", 0.0f, 0.8f, 3, 0.25f, 0.3f, 0.25f},              // shown 0.2 + 0.5
        {R"(reverse="1")", 0.0f, 0.5f, 1, 0.1f, 0.1f, 0.3f},                // shown (0.9 - 0.5 + 1) / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " " << c.result << " " << c.base << " set " << c.changed
                                        << " to " << c.value);
        SumParams fixture;
        fixture.Build(c.attributes, c.result, c.base, 0.0f);
        fixture.slider.bank.HostSet(c.changed, c.value);
        EXPECT_NEAR(fixture.Result(), c.expectedResult, 1e-6f);
        EXPECT_NEAR(fixture.Offset(), c.expectedOffset, 1e-6f);
    }
}

TEST_F(SumFixture, AClampedSumIsLogged)
{
    testsupport::LogCapture log("gui debug\n");
    Build(R"(sum-offset-type="positive")", 0.5f, 0.5f, 0.0f); // the sum holds: nothing written
    // 0.5 + 0.75 = 1.25 leaves the range, which must produce exactly one message.
    slider.bank.HostSet(3, 0.75f);
    EXPECT_FLOAT_EQ(Result(), 1.0f);
    EXPECT_EQ(log.Matching(3, "is outside 0..1, written as 1").size(), 1u);
    slider.bank.HostSet(3, 0.25f); // 0.75: in range, nothing logged
    EXPECT_EQ(log.Matching(3, "is outside 0..1").size(), 1u);
}

TEST_F(SumFixture, ABaseOrResultChangeWritesTheOffsetBack)
{
    // The start satisfies the relation: a bipolar 0.75 counts as 0.5, and 0.3 + 0.5 = 0.8.
    Build("", 0.8f, 0.3f, 0.75f);
    slider.bank.HostSet(1, 0.5f);
    EXPECT_NEAR(Offset(), 0.6f, 1e-6f); // (0.2 + 1) / 2
    EXPECT_NEAR(Result(), 0.5f, 1e-6f);
    slider.bank.HostSet(2, 0.1f);
    EXPECT_NEAR(Offset(), 0.7f, 1e-6f); // the result stays, the offset moves
    EXPECT_NEAR(Result(), 0.5f, 1e-6f);
}

// Replaces the write-back of d + 1, which a following offset change did not
// undo: the negative offset's two rules are now inverses.
TEST_F(SumFixture, TheNegativeOffsetRulesAreInverses)
{
    // 0.6 - 0.25 = 0.35, so the relation holds before the base moves.
    Build(R"(sum-offset-type="negative")", 0.35f, 0.6f, 0.25f);
    slider.bank.HostSet(2, 0.5f);
    EXPECT_NEAR(Offset(), 0.15f, 1e-6f); // -(0.35 - 0.5)
    EXPECT_NEAR(Result(), 0.35f, 1e-6f);
    slider.bank.writes.clear();
    // Computing the result from the offset just written gives the value already held, so no write
    // may follow.
    slider.bank.HostSet(3, Offset()); // the offset as it is: the sum holds
    EXPECT_NEAR(Result(), 0.35f, 1e-6f);
    EXPECT_EQ(slider.bank.writes, std::vector<std::string>{});
}

TEST_F(SumFixture, MappedValuesAddInPlainUnits)
{
    // The mappings are in place before the build. On the -50 to 50 range 0.7 is 20, and the sum 50
    // is 0.5 on the result's 0 to 100 range. On the way back, -10 is 0.4 on the offset's range.
    slider.bank[1].mapping = Linear(0.0f, 100.0f);
    slider.bank[2].mapping = Linear(0.0f, 100.0f);
    slider.bank[3].mapping = Linear(-50.0f, 50.0f);
    Build(R"(sum-mapped-values="1")", 0.0f, 0.3f, 0.5f);
    slider.bank.HostSet(3, 0.7f); // 30 + 20
    EXPECT_NEAR(Result(), 0.5f, 1e-6f);
    slider.bank.HostSet(1, 0.2f); // 20 - 30 = -10
    EXPECT_NEAR(Offset(), 0.4f, 1e-6f);
}

TEST_F(SumFixture, WhileAPresetLoadsOnlyTheOffsetDrivesTheSum)
{
    Build("", 0.8f, 0.3f, 0.75f);
    slider.bank.loadingPreset = true;
    // Outside a preset load this would write the offset as (0.8 - 0.1 + 1) / 2 = 0.85; here it has
    // to remain 0.75.
    slider.bank.HostSet(2, 0.1f);
    slider.bank.HostSet(1, 0.2f);
    EXPECT_NEAR(Offset(), 0.75f, 1e-6f);
    // A bipolar 0.5 counts as 0, so the result becomes the base, 0.1, and replaces the 0.2 set
    // above.
    slider.bank.HostSet(3, 0.5f);
    EXPECT_NEAR(Result(), 0.1f, 1e-6f);
}

TEST_F(SumFixture, AValueAlreadyInPlaceIsNotWrittenAgain)
{
    Build("", 0.8f, 0.3f, 0.75f);
    // Both directions are tried: 0.3 + 0.5 gives the held 0.8, and 0.8 - 0.3 gives back the held
    // offset 0.75.
    slider.bank.HostSet(3, 0.75f);
    slider.bank.HostSet(1, 0.8f);
    EXPECT_EQ(slider.bank.writes, std::vector<std::string>{});
}

TEST(WithParamSum, DeclarationErrorsAreReported)
{
    // One missing title is enough for the first error. The second row shows that the type is
    // case-sensitive, as "bipolar" in lower case is accepted.
    const std::pair<std::string, const char*> cases[] = {
        {R"(<slider param="1"><multiple_params param="2" title="sum-base"/></slider>)",
         "(s) WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\""},
        {SumSlider(R"(sum-offset-type="Bipolar")"), "(s) WithParamSum invalid offset type Bipolar"},
    };
    for (const auto& [xml, message] : cases) {
        SCOPED_TRACE(xml);
        ComposedSlider<WithParamSum> slider;
        EXPECT_EQ(slider.Build(xml), message);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
