#include "basictools/xml/XMLUtils.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>

namespace {

using Vellmar::CException;
using Constants = std::map<std::string, double>;

using testsupport::ThrownMessage;

// A knob with its predefined style, parsed from one text that outlives them.
struct Knob
{
    explicit Knob(const std::string& knobAttributes, const std::string& styleAttributes = "")
        : text("<r><knob " + knobAttributes + "/><predefined-style " + styleAttributes + "/></r>")
    {
        document.parse<0>(text.data());
        node = document.first_node()->first_node("knob");
        style = document.first_node()->first_node("predefined-style");
    }
    std::string text;
    xml_tools::Document document;
    xml_tools::Node* node = nullptr;
    xml_tools::Node* style = nullptr;
};

const Constants kConstants = {{"W", 100.0}, {"MINUS", -1.0}};

TEST(GetNodeAttribute, NodeFirstThenStyle)
{
    Knob knob("w=\"1\" h=\"2\"", "w=\"10\" x=\"30\"");
    EXPECT_STREQ(GetNodeAttribute("w", knob.node, knob.style)->value(), "1");
    EXPECT_STREQ(GetNodeAttribute("x", knob.node, knob.style)->value(), "30");
    EXPECT_EQ(GetNodeAttribute("x", knob.node, nullptr), nullptr);
    EXPECT_EQ(GetNodeAttribute("y", knob.node, knob.style), nullptr);
    EXPECT_STREQ(GetNodeAttribute("", knob.node, knob.style)->name(), "w");
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttribute("w", nullptr, knob.style); }),
              "Node null when accessing to attribute w");
}

TEST(GetAttributeWithMax, IntegersTruncateTowardZero)
{
    const struct { const char* expression; int32_t expected; } rows[] = {
        {"2.9", 2}, {"-2.9", -2}, {"W/3", 33}, {"${W}+1", 101}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expression);
        Knob knob(std::string("n=\"") + row.expression + "\"");
        EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("n", knob.node, nullptr, 0, kConstants, INT32_MAX),
                  row.expected);
    }
}

TEST(GetAttributeWithMax, BoundsAndMessages)
{
    Knob knob("i=\"11\" u=\"MINUS\" f=\"2\" one=\"1\" big=\"99999999999\"");
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("i", knob.node, nullptr, 0, kConstants, 11), 11);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<int32_t>("i", knob.node, nullptr, 0, kConstants, 10); }),
              "attribute i too big: 11 (max 10)");

    EXPECT_EQ(XMLUtils::GetAttributeWithMax<uint32_t>("u", knob.node, nullptr, 0u, kConstants, UINT32_MAX), 4294967295u);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<uint32_t>("u", knob.node, nullptr, 0u, kConstants, 100u); }),
              "attribute u too big: 4294967295 (max 100)");

    EXPECT_EQ(XMLUtils::GetAttributeWithMax<float>("one", knob.node, nullptr, 0.f, kConstants, 1.f), 1.f);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<float>("f", knob.node, nullptr, 0.f, kConstants, FLT_MAX), 2.f);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<float>("f", knob.node, nullptr, 0.f, kConstants, 1.f); }),
              "attribute f too big: 2.000000 (max 1.000000)");

    // Beyond the int range the value saturates and still meets the bound.
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<int32_t>("big", knob.node, nullptr, 0, kConstants, 1000); }),
              "attribute big too big: 2147483647 (max 1000)");
}

TEST(GetAttributeWithMax, AbsentGivesUnboundedDefaultAndStyleIsSecondPlace)
{
    Knob knob("w=\"1\"", "h=\"7\" w=\"5\"");
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("x", knob.node, knob.style, 50, kConstants, 10), 50);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("h", knob.node, knob.style, 0, kConstants, 10), 7);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("w", knob.node, knob.style, 0, kConstants, 10), 1);
}

TEST(GetAttributeWithMax, ExpressionErrorsPassThrough)
{
    Knob knob("w=\"height\"");
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<float>("w", knob.node, nullptr, 0.f, kConstants, FLT_MAX); })
                  .rfind("Unknown constant: height", 0),
              0u);
}

TEST(GetRequiredAttributeWithMax, MessagesNameTheContext)
{
    Knob knob("f=\"2\"", "s=\"0.5\"");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithMax<float>("s", knob.node, knob.style, kConstants, "knob", 1.f), 0.5f);
    const struct { const char* name; const char* context; const char* message; } rows[] = {
        {"x", "", "Attribute (x) required not defined"},
        {"x", "knob", "knob: Attribute (x) required not defined"},
        {"f", "", ": attribute f too big: 2.000000 (max 1.000000)"},
        {"f", "knob", "knob: attribute f too big: 2.000000 (max 1.000000)"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "/" + row.context);
        EXPECT_EQ(ThrownMessage([&] {
                      XMLUtils::GetRequiredAttributeWithMax<float>(row.name, knob.node, knob.style, kConstants,
                                                                   row.context, 1.f);
                  }),
                  row.message);
    }
}

TEST(XMLUtils, RequireAttributeUsesCallerLocation)
{
    Knob knob("a=\"1\"");
    EXPECT_NO_THROW(XMLUtils::RequireAttribute(knob.node->first_attribute("a"), "x.cpp", 1, "a", "ctx"));
    try {
        XMLUtils::RequireAttribute(nullptr, "src/Reader.cpp", 42, "mapping", "ctx");
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.what(), "ctx: Attribute (mapping) required not defined(src/Reader.cpp:42)");
    }
    EXPECT_EQ(ThrownMessage([] { XMLUtils::RequireAttribute(nullptr, "f", 1, "mapping", ""); }),
              "Attribute (mapping) required not defined");
}

TEST(XMLUtils, IntAttributeWithMax)
{
    Knob knob("n=\"12\"");
    EXPECT_EQ(XMLUtils::GetIntAttributeWithMax("n", knob.node, 0, 12), 12);
    EXPECT_EQ(XMLUtils::GetIntAttributeWithMax("m", knob.node, 99, 12), 99);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetIntAttributeWithMax("n", knob.node, 0, 11); }),
              "attribute n too big: 12 (max 11)");
}

TEST(XMLUtils, ResolveConstantsBySyntaxVersion)
{
    XMLUtils utils;
    utils.SetTextConstants({{"W", "100"}, {"WIDTH", "200"}});
    const struct { int version; const char* text; const char* expected; } rows[] = {
        {1, "W+1", "100+1"}, {1, "WIDTH", "200"}, {2, "${W}+1", "100+1"}, {2, "W+1", "W+1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        utils.SetSyntaxVersion(row.version);
        EXPECT_EQ(utils.ResolveConstants(row.text), row.expected);
    }
    utils.SetSyntaxVersion(2);
    EXPECT_THROW(utils.ResolveConstants("${H}"), CException);
}

} // namespace
