/*
 * Builds small GUI trees from XML text and checks what the resulting cable input reports. One test
 * runs a table of attribute strings, good and bad, through the same build; the other covers
 * parameters given as child elements.
 */
#include "duvezezorizido/src/widgets/cables/CableInput.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(CableInput, ReadsItsIndexesAsExpressionsAndRequiresItsParameter)
{
    // The numbers in a row with an error text are fillers, as the loop leaves such a row before
    // comparing them. "7/2" evaluates to 3.5 and is cut to 3.
    const struct
    {
        const char* attributes;
        int32_t routing;
        int none;
        int bypass;
        const char* error; // part of the build's message; empty: none
    } rows[] = {
        {R"(param="101" none-index="0" bypass-index="2")", 101, 0, 2, ""},
        {R"(param="101")", 101, -1, -1, ""},
        {R"(param="101" none-index="1+1" bypass-index="7/2")", 101, 2, 3, ""},
        {R"(none-index="0")", -1, 0, 0, "In: Attribute (param) required not defined"},
        {R"(param="101" none-index="two")", -1, 0, 0, "Unknown constant: two"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(std::string(R"(<cableinput title="In" )") + row.attributes + "/>");
        const std::string error = tree.Build();
        if (*row.error != '\0') {
            // A substring is enough, since the build may wrap the message in more text.
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            continue;
        }
        // Fatal on purpose: the lookup below needs a tree that was built.
        ASSERT_EQ(error, "");
        const auto& jack = tree.As<CableInput>("In");
        EXPECT_EQ(jack.GetRoutingParamId(), row.routing);
        EXPECT_EQ(jack.GetNoneIndex(), row.none);
        EXPECT_EQ(jack.GetBypassIndex(), row.bypass);
    }
}

TEST(CableInput, TakesTheFirstOfItsParameterList)
{
    widgettest::Tree tree(R"(<cableinput title="In"><multiple_params param="105"/><multiple_params param="106"/>
                             </cableinput>)");
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.As<CableInput>("In").GetRoutingParamId(), 105);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
