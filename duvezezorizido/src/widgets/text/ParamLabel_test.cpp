/*
 * Builds a param-label from XML over a fake parameter and checks the text it shows at
 * construction, after model changes and when a bound is missing. ParamLabelTree sets the fake up,
 * builds the tree and keeps the build error, which the tests check before they touch the label.
 */
#include "duvezezorizido/src/widgets/text/ParamLabel.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct ParamLabelTree
{
    // The value and the generator go in before Build, because the label reads its parameter in its
    // constructor.
    explicit ParamLabelTree(const std::string& attributes, float value = 0.0f)
        : tree(R"(<param-label title="Value" param="7" x="0" y="0" w="60" h="20" )" + attributes + "/>")
    {
        generator.model.params[7].value = value;
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    ParamLabel& Label() { return tree.As<ParamLabel>("Value"); }
    std::string Text() { return Label().GetTextDrawable().GetText(); }
    // Declared before the tree, so it is destroyed after the label that refers to it.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(ParamLabel, ShowsTheValueBetweenItsBoundsWithTheUnit)
{
    // The result is truncated: 127 x 0.5 = 63.5 shows 63. Reversed bounds count down, (0 - 10) x 1
    // + 10 = 0. Without a unit the separating blank stays.
    const struct
    {
        const char* attributes;
        float value;
        const char* text;
    } rows[] = {
        {R"(min-val="0" max-val="127" unit="ms")", 0.5f, "63 ms"},
        {R"(min-val="0" max-val="127")", 0.5f, "63 "},
        {R"(min-val="10" max-val="0")", 1.0f, "0 "},
        {R"(min-val="10" max-val="0")", 0.0f, "10 "},
        {R"(min-val="-12" max-val="12" unit="st")", 0.75f, "6 st"},
        {R"(min-val=" -5x" max-val="abc")", 0.0f, "-5 "},
        {R"(min-val="abc" max-val="100")", 0.333f, "33 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        ParamLabelTree built(row.attributes, row.value);
        ASSERT_EQ(built.error, "");
        EXPECT_EQ(built.Text(), row.text) << "shown from construction on";
    }
}

TEST(ParamLabel, FollowsItsParameter)
{
    ParamLabelTree built(R"(min-val="0" max-val="100" unit="%")");
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.Text(), "0 %");
    // 0.42f lies just below 0.42, but the single-precision product with 100 rounds to 42, so
    // truncation does not give 41.
    built.generator.model.Set(7, 0.42f);
    EXPECT_EQ(built.Text(), "42 %");
    built.generator.model.Set(7, 1.0f);
    EXPECT_EQ(built.Text(), "100 %");
    EXPECT_TRUE(built.generator.model.journal.empty()) << "never writes its parameter";
}

TEST(ParamLabel, BothBoundsAreRequired)
{
    // min-val is read first, so it is the one reported when both are absent.
    const struct
    {
        const char* attributes;
        const char* error;
    } rows[] = {
        {R"(max-val="10")", "Attribute (min-val) required not defined"},
        {R"(min-val="0")", "Attribute (max-val) required not defined"},
        {"", "Attribute (min-val) required not defined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        ParamLabelTree built(row.attributes);
        EXPECT_NE(built.error.find(row.error), std::string::npos) << built.error;
    }
}

} // namespace Vellmar::DuveZezorizIdo
