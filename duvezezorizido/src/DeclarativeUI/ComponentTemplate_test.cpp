/*
 * Feeds small templates and component lists through a builder and checks which body elements come
 * out, with which parameter values, or which error text. TemplateWalk does the work in its
 * constructor and leaves the results in its seen and error members, which the tests compare. Every
 * walk has a builder of its own, so constants and templates from one row cannot affect the next.
 * Both syntax versions are covered, as they key string parameters differently.
 */
#include "duvezezorizido/src/DeclarativeUI/ComponentTemplate.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

using Texts = std::vector<std::string>;

// A document "<r><templates>...</templates><components>...</components></r>":
// the templates read by a builder, then the components walked as the builder
// walks component lists; each element handed over is written as
// "<name>=<v expanded>" (or "<name>" without "v").
struct TemplateWalk
{
    TemplateWalk(const std::string& templates, const std::string& components, int syntaxVersion = 2)
    {
        // Set before the templates are read, because the version decides under which key a string
        // parameter is bound.
        builder.shared.SetSyntaxVersion(syntaxVersion);
        // Kept as a member because the template definitions point at nodes of this document and
        // are used during the walk.
        document = xml_tools::CreateDocumentFromString(
            "<r><templates>" + templates + "</templates><components>" + components + "</components></r>", false);
        SShared& shared = builder.shared;
        try {
            builder.BuildTemplatesNode(document->root->first_node("templates"));
            ForEachChildNode(document->root->first_node("components"), shared, {}, [&](const xml_tools::Node* node) {
                // Built from pointer and size, so it does not depend on a terminating zero in the
                // parsed text.
                std::string entry(node->name(), node->name_size());
                if (const xml_tools::Attribute* v = node->first_attribute("v"))
                    entry += "=" + ExpandStrict(shared, std::string(v->value(), v->value_size()));
                seen.push_back(entry);
            }, DefineNumbers | TimeExpansions);
        } catch (const CException& exception) {
            const std::string what = exception.what();
            // Drops the last parenthesised part of the message. Searching from the end keeps
            // earlier parentheses, as in "Attribute (id) required not defined"; with none at all,
            // the whole text stays.
            error = what.substr(0, what.rfind('('));
        }
    }

    UIBuilder builder{nullptr, nullptr, nullptr, 0};
    std::unique_ptr<xml_tools::XmlDocument> document;
    Texts seen;
    // Stays empty when nothing was thrown. Elements handed over before an error remain in seen.
    std::string error;
};

// Shows the types side by side: label and slot appear as text in "v", while size is used as a
// number. At the default 10 the condition fails, so "big" comes out only for sizes above 20.
constexpr const char* kKnob = R"(<template id="knob"><attribute type="string" name="label" default="Cutoff"/>)"
                              R"(<attribute type="double" name="size" default="10"/>)"
                              R"(<attribute type="index" name="slot" default="0"/>)"
                              R"(<knob v="${label}/${slot}"/><if constant="size > 20"><big/></if></template>)";

TEST(ComponentTemplates, InstancesBindTheirParameters)
{
    struct Row
    {
        std::string templates;
        const char* components;
        Texts seen;
    };
    // "res:knob" defines "res" on the base "knob". Its size of 21 is just above the limit, so
    // "big" follows, while slot keeps the base's 0. In the last row slot="i" is evaluated anew on
    // each pass, giving 1 and then 2.
    const Row rows[] = {
        {kKnob, R"(<template:knob/>)", {"knob=Cutoff/0"}},
        // An index argument is truncated: the number 2 and the text "2".
        {kKnob, R"(<template:knob slot="2.7" size="30" label="Res" other="ignored"/>)", {"knob=Res/2", "big"}},
        // An inheriting template changes defaults only; the first definition of a name wins.
        {std::string(kKnob) + R"(<template id="res:knob" label="Res" size="21"/><template id="res" />)",
         R"(<template:res/><template:res label="Q"/>)",
         {"knob=Res/0", "big", "knob=Q/0", "big"}},
        // An instance inside a body shadows the outer parameter until its body ends.
        {R"(<template id="inner"><attribute type="string" name="x"/><e v="in ${x}"/></template>)"
         R"(<template id="outer"><attribute type="string" name="x"/><template:inner x="B"/><e v="out ${x}"/></template>)",
         R"(<template:outer x="A"/>)",
         {"e=in B", "e=out A"}},
        // A string parameter without default and argument is empty.
        {R"(<template id="t"><attribute type="string" name="s"/><e v="[${s}]"/></template>)", R"(<template:t/>)",
         {"e=[]"}},
        {kKnob, R"(<for src="i" from="1" to="2"><template:knob slot="i"/></for>)", {"knob=Cutoff/1", "knob=Cutoff/2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.components);
        TemplateWalk walk(row.templates, row.components);
        EXPECT_EQ(walk.error, "");
        EXPECT_EQ(walk.seen, row.seen);
        // After the walk no trace of the instance may remain: the flag is down and the parameters
        // are gone. Under syntax version 2 the string key is the bare name, so "label" is the key
        // to look for.
        EXPECT_FALSE(walk.builder.shared.inTemplateExpansion);
        EXPECT_EQ(walk.builder.shared.constants.count("label"), 0u);
        EXPECT_EQ(walk.builder.shared.numericConstants.count("slot"), 0u);
    }
}

TEST(ComponentTemplates, RefusalsCarryTheirTexts)
{
    struct Row
    {
        const char* templates;
        const char* components;
        const char* error;
    };
    // Rows with no components fail while the templates are read, the others while the components
    // are walked. In "loop", n="n" evaluates to the outer 1, so the second instance repeats the
    // first. In "deep", n runs from 0 to 63 in the 64 open instances, and the one with n = 64 is
    // refused.
    const Row rows[] = {
        {R"(<template id="a:base"/>)", "", "template: trying to inherit from undefined template \"base\""},
        {R"(<other/>)", "", "templates can only have template children"},
        {R"(<template/>)", "", "Attribute (id) required not defined"},
        {R"(<template id="t"><attribute type="int" name="x"/></template>)", "",
         "<attribute>: type int is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<template id="t"><attribute type="string" name="predefined-style"/></template>)", "",
         "Template: attribute name 'predefined-style' is not allowed."},
        {R"(<template id="t"/><template id="u:t"><e/></template>)", "",
         "Template: defining extra XML nodes is not supported when inheriting from a base template."},
        {"", R"(<template:none/>)", "template: invalid id: 'none' not found in the component template map"},
        {R"(<template id="t"/>)", R"(<template:t id=""/>)", "template:: attribute has no value"},
        {R"(<template id="t"><attribute type="double" name="d"/></template>)", R"(<template:t/>)",
         "template:: attribute d must be defined or have a default value"},
        // Outside any body, a parameter may not take the name of a constant.
        {R"(<template id="t"><attribute type="double" name="d" default="1"/></template>)",
         R"(<with src="d" double="3"><template:t/></with>)",
         "template:: attribute d is already defined in the map, probably declared twice in the definition node"},
        // A body that instantiates its own template with the same values would never end.
        {R"(<template id="loop"><attribute type="double" name="n" default="1"/><template:loop n="n"/></template>)",
         R"(<template:loop/>)", "template: 'loop' includes itself with the same attribute values"},
        {R"(<template id="a"><template:b/></template><template id="b"><template:a/></template>)", R"(<template:a/>)",
         "template: 'a' includes itself with the same attribute values"},
        // Values that keep changing stop at the nesting limit.
        {R"(<template id="deep"><attribute type="double" name="n" default="0"/><template:deep n="n+1"/></template>)",
         R"(<template:deep/>)", "template: 'deep' nests template instances more than 64 levels deep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.templates) + row.components);
        TemplateWalk walk(row.templates, row.components);
        // An empty error would differ from the expected text too, so a row also fails when nothing
        // is thrown.
        EXPECT_EQ(walk.error, row.error);
    }
}

TEST(ComponentTemplates, RecursionWithAFalseConditionEnds)
{
    // Passes through n = 3, 2 and 1; at 1 the condition "n > 1" is false and the recursion stops.
    // The value differs at each level, so the check for repeated instances does not step in.
    TemplateWalk walk(R"(<template id="count"><attribute type="index" name="n"/><e v="${n}"/>)"
                      R"(<if constant="n > 1"><template:count n="n-1"/></if></template>)",
                      R"(<template:count n="3"/>)");
    EXPECT_EQ(walk.error, "");
    EXPECT_EQ(walk.seen, (Texts{"e=3", "e=2", "e=1"}));
}

TEST(ComponentTemplates, PlainSyntaxKeysStringParametersInBraces)
{
    // The body writes ${label} just as under version 2, but here the braces are part of the
    // constant's key.
    TemplateWalk walk(R"(<template id="t"><attribute type="string" name="label"/><e v="${label}"/></template>)",
                      R"(<template:t label="Drive"/>)", 1);
    EXPECT_EQ(walk.error, "");
    EXPECT_EQ(walk.seen, (Texts{"e=Drive"}));

    // To collide, the outer constant must be named with its braces. The template has no body,
    // which shows that the refusal comes from binding the parameter, before any walk.
    TemplateWalk clash(R"(<template id="t"><attribute type="string" name="label"/></template>)",
                       R"(<with src="${label}" string="x"><template:t label="Drive"/></with>)", 1);
    EXPECT_EQ(clash.error,
              "template:: attribute ${label} is already defined in the map, probably declared twice in the definition "
              "node");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
