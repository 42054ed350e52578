/*
 * Builds graduation widgets from short XML elements through BoundTree and checks the majors,
 * minors, mapping, error texts and pixels that come out. Build returns an empty string on success
 * and the error text otherwise, so the tests look at its result before they ask the tree for the
 * component titled G. Expected positions are pixels along the axis, and the default style puts the
 * start of the scale at the largest y. The table-driven tests make a new tree per row, so nothing
 * carries over from one row to the next.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/GraduationComponent.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;
using Major = GraduationComponent::Major;

std::vector<float> Positions(const std::vector<Major>& majors)
{
    std::vector<float> positions;
    for (const Major& major : majors)
        positions.push_back(major.position);
    return positions;
}

std::vector<float> Values(const std::vector<Major>& majors)
{
    std::vector<float> values;
    for (const Major& major : majors)
        values.push_back(major.value);
    return values;
}

// A size mismatch returns from this helper alone: the loop can't index past the shorter vector,
// and the calling test still runs its later checks. The tolerance absorbs float rounding in steps
// such as 0.1 and 0.3.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1.0e-3f) << "at " << i;
}

// The attributes text is pasted into the element as it stands, and positions[i] and values[i]
// describe the same major.
struct Case
{
    const char* name;
    std::string attributes;
    std::vector<float> positions;
    std::vector<float> values;
};

TEST(GraduationComponent, MajorsFollowTheStepAndEndOnTheScale)
{
    // Step 0.3 on 100 px would put majors at 100, 70, 40 and 10. The end of the scale at 0 is 10
    // px from the last of them, under the default minimum of 15, so 0.9 goes and 1.0 stays.
    // Padding 10 on 120 px leaves an axis of 100 px from 110 to 10, with 0.5 at 60.
    const Case cases[] = {
        {"linear 0..1 step 0.1 on 200 px",
         R"(h="200" factor="100")",
         {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 0},
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"step 0.3 on 100 px drops the 0.9 major 10 px before the end",
         R"(h="100" graduation-step="0.3")",
         {100, 70, 40, 0},
         {0, 0.3f, 0.6f, 1.0f}},
        {"top-to-bottom starts at the top",
         R"(h="100" graduation-step="0.5" style="top-to-bottom")",
         {0, 50, 100},
         {0, 0.5f, 1.0f}},
        {"padding shortens the axis",
         R"(h="120" padding="10" graduation-step="0.5")",
         {110, 60, 10},
         {0, 0.5f, 1.0f}},
        {"a reversed range counts down",
         R"(h="100" mapping-min="1" mapping-max="0" graduation-step="0.25")",
         {100, 75, 50, 25, 0},
         {1, 0.75f, 0.5f, 0.25f, 0}},
        {"left-to-right runs along the width",
         R"(w="100" h="20" graduation-step="0.5" style="left-to-right")",
         {0, 50, 100},
         {0, 0.5f, 1.0f}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The left-to-right row brings its own width, so the default is added only where none is
        // given; otherwise the element would carry the attribute twice.
        const std::string width = row.attributes.find("w=") == std::string::npos ? R"(w="40" )" : "";
        BoundTree tree(R"(<graduation title="G" x="0" y="0" )" + width + row.attributes + "/>");
        ASSERT_EQ(tree.Build(), "");
        const auto& ruler = tree.As<GraduationComponent>("G");
        ExpectNear(Positions(ruler.GetMajors()), row.positions);
        ExpectNear(Values(ruler.GetMajors()), row.values);
    }
}

TEST(GraduationComponent, MinorsFillBetweenMajorsAtTheirDistance)
{
    BoundTree tree(R"(<graduation title="G" x="0" y="0" w="40" h="100" graduation-step="0.5" sub-graduation-step="0.1"/>)");
    ASSERT_EQ(tree.Build(), "");
    const auto& ruler = tree.As<GraduationComponent>("G");
    ExpectNear(Positions(ruler.GetMajors()), {100, 50, 0});
    // Step 0.1 on 100 px is a minor every 10 px, above the default minimum of 5. The places 100,
    // 50 and 0 are absent because majors stand there.
    ExpectNear(ruler.GetMinors(), {90, 80, 70, 60, 40, 30, 20, 10});
}

TEST(GraduationComponent, AParameterGivesItsMapping)
{
    BoundTree tree(R"(<graduation title="G" x="0" y="0" w="40" h="100" param="4" graduation-step="50"/>)");
    // Has to be in place before Build, which reads the attributes and resolves param="4" to this
    // mapping.
    tree.parameters.params[4].mapping.emplace(-100.0f, 100.0f, MappingTools::CreatePotardMappingByName("linear"));
    ASSERT_EQ(tree.Build(), "");
    const auto& ruler = tree.As<GraduationComponent>("G");
    EXPECT_FLOAT_EQ(ruler.GetMapping().minValue, -100.0f);
    ExpectNear(Values(ruler.GetMajors()), {-100, -50, 0, 50, 100});
}

TEST(GraduationComponent, AttributeErrorsStopTheBuild)
{
    const std::pair<std::string, std::string> rows[] = {
        {R"(style="sideways")", "Graduation component G: unknown style 'sideways'."},
        {R"(param="4" mapping-max="3")",
         "Graduation component G: can't define mapping-type, mapping-min or mapping-max if param is defined."},
        {R"(graduation-step="0")", "Graduation component G: graduation-step must not be 0."},
        {R"(sub-graduation-step="0")", "Graduation component G: sub-graduation-step must not be 0."},
        {R"(min-distance="1000000")", "attribute min-distance too big: 1000000 (max 100000)"},
    };
    for (const auto& [attributes, message] : rows) {
        SCOPED_TRACE(attributes);
        BoundTree tree(R"(<graduation title="G" x="0" y="0" w="40" h="100" )" + attributes + "/>");
        const std::string error = tree.Build();
        // Compares only the start of the error, so a row still passes when more text follows the
        // expected message.
        EXPECT_EQ(error.substr(0, message.size()), message);
    }
}

TEST(GraduationComponent, TicksAreDrawnInTheGraduationColour)
{
    BoundTree tree(R"(<graduation title="G" x="0" y="0" w="40" h="100" graduation-step="0.5"
                       graduation-color="FFFF0000" draw-text="false" text-justify="l"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& ruler = tree.As<GraduationComponent>("G");
    const juce::Image image = widgettest::PaintedImage(ruler);
    // The middle major: an 8 x 2 tick at the left edge, y 50.
    EXPECT_EQ(image.getPixelAt(3, 50).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(3, 51).getARGB(), 0xFFFF0000u);
    // The tick covers x 0 to 7, so x 9 is just past its end. Below, y 40 lies between the majors
    // at 0 and 50, and no minors were asked for.
    EXPECT_EQ(image.getPixelAt(9, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(3, 40).getAlpha(), 0);
}

TEST(GraduationComponent, AuthoringToolsEditItsAttributesThroughItsTable)
{
    BoundTree tree(R"(<graduation title="G" x="0" y="0" w="40" h="100" graduation-step="0.5"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& ruler = tree.As<GraduationComponent>("G");
    const AttributesDescription& table = ruler.DescribeAttributes();
    EXPECT_EQ(table.className, "graduation");
    EXPECT_NE(table.FindAttribute("bg-color"), nullptr);
    // The setter alone moves the majors, with no Layout call here: padding 10 leaves 80 px, from
    // 90 to 10.
    table.GetAttribute("padding").setter(ruler, AttributeValue(10));
    EXPECT_EQ(static_cast<int>(table.GetAttribute("padding").getter(ruler)), 10);
    ExpectNear(Positions(ruler.GetMajors()), {90, 50, 10});
    // A zero step is not taken.
    table.GetAttribute("graduation-step").setter(ruler, AttributeValue(0.0f));
    // The same zero given in XML stops the build with an error, whereas the setter keeps the step
    // of 0.5 read earlier.
    EXPECT_FLOAT_EQ(static_cast<float>(table.GetAttribute("graduation-step").getter(ruler)), 0.5f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
