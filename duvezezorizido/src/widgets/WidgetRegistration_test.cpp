#include "duvezezorizido/src/widgets/WidgetRegistration.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// count bound parameters (ids 1..count), as the curve editors list them.
std::string RegistrationParams(int count)
{
    std::string xml;
    for (int id = 1; id <= count; ++id)
        xml += R"(<multiple_params param=")" + std::to_string(id) + R"("/>)";
    return xml;
}

} // namespace

// These widgets read their child elements themselves: a widget element among
// them is not built as a widget of its own.
TEST(WidgetRegistration, WidgetsThatReadTheirChildrenGetNoChildWidgets)
{
    struct Case
    {
        const char* tag;
        std::string attributes;
        std::string children;
    };
    const Case cases[] = {
        {"softvumeter", R"(param="3")", ""},
        {"modulation-curve", "", RegistrationParams(4)},
        {"envelopeeditor", "", RegistrationParams(11)},
        {"multibandeq", "", ""},
        {"knob", R"(param="3")", ""},
        {"opengl_knob", R"(param="3")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string element = std::string("<") + c.tag + R"( title="W" x="0" y="0" w="100" h="100" )"
                                    + c.attributes + ">" + c.children + R"(<label title="Inside"/></)" + c.tag + ">";
        widgettest::BoundTree tree(element);
        EXPECT_EQ(tree.Build(), "");
        EXPECT_EQ(tree.builder.shared.components.count("W"), 1u);
        EXPECT_EQ(tree.builder.shared.components.count("Inside"), 0u);
    }
    // A plain widget builds its children.
    widgettest::BoundTree tree(R"(<label title="W" x="0" y="0" w="100" h="100"><label title="Inside"/></label>)");
    EXPECT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.builder.shared.components.count("Inside"), 1u);
}

} // namespace Vellmar::DuveZezorizIdo
