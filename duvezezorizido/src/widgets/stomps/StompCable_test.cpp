/*
 * Builds single cable tags and checks either the two slot numbers read back or the error for a
 * missing attribute.
 */
#include "duvezezorizido/src/widgets/stomps/StompCable.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The first row gives "to-slot" as "1+2" and expects 3, so the attribute is evaluated and not just
// parsed as digits. The other two leave out one attribute each.
TEST(StompCable, NamesItsTwoSlots)
{
    const struct
    {
        const char* xml;
        const char* error; // part of the message; empty: builds
        int from, to;
    } rows[] = {
        {R"(<stomp-cable title="Cable" from-slot="1" to-slot="1+2"/>)", "", 1, 3},
        {R"(<stomp-cable title="Cable" to-slot="2"/>)", "Attribute (from-slot) required not defined", 0, 0},
        {R"(<stomp-cable title="Cable" from-slot="1"/>)", "Attribute (to-slot) required not defined", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        widgettest::Tree tree(row.xml);
        const std::string error = tree.Build();
        // A row that expects an error has no cable to look up, so it ends here after checking
        // message and source.
        if (*row.error != '\0') {
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/widgets/Stomps");
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(tree.As<StompCable>("Cable").GetFromSlot(), row.from);
        EXPECT_EQ(tree.As<StompCable>("Cable").GetToSlot(), row.to);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
