/*
 * Checks the attribute readers against one-line documents parsed in memory. A test usually builds
 * a Knob, passes its two elements as the node and the style, and compares the value returned or
 * the text thrown. ThrownMessage yields that text without the source location that what() ends
 * with, so the location is checked separately. The constant tables are const, so no test depends
 * on another having run. Where only the start of a message matters, rfind from position 0 serves
 * as a starts-with test.
 */
#include "basictools/xml/XMLUtils.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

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
        // Parsing works inside text: rapidxml writes terminators into the buffer and the nodes
        // point into it, which is why value() and name() can be compared as C strings and why text
        // must not be changed or moved after this line.
        document.parse<0>(text.data());
        node = document.first_node()->first_node("knob");
        style = document.first_node()->first_node("predefined-style");
    }
    // Declared before document, so it is constructed first and destroyed last; names and values in
    // the parsed tree are pointers into this buffer.
    std::string text;
    xml_tools::Document document;
    xml_tools::Node* node = nullptr;
    xml_tools::Node* style = nullptr;
};

const Constants kConstants = {{"W", 100.0}, {"MINUS", -1.0}};

// w stands in both elements and the knob's own value 1 wins; x stands in the style alone, so it is
// found there and lost as soon as the style argument is null.
TEST(GetNodeAttribute, NodeFirstThenStyle)
{
    Knob knob("w=\"1\" h=\"2\"", "w=\"10\" x=\"30\"");
    EXPECT_STREQ(GetNodeAttribute("w", knob.node, knob.style)->value(), "1");
    EXPECT_STREQ(GetNodeAttribute("x", knob.node, knob.style)->value(), "30");
    EXPECT_EQ(GetNodeAttribute("x", knob.node, nullptr), nullptr);
    EXPECT_EQ(GetNodeAttribute("y", knob.node, knob.style), nullptr);
    EXPECT_STREQ(GetNodeAttribute("", knob.node, knob.style)->name(), "w");
    // A null node throws although the style does hold w: the style is a fallback for a missing
    // attribute, not for a missing node.
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttribute("w", nullptr, knob.style); }),
              "Node null when accessing to attribute w");
}

TEST(GetAttributeWithMax, IntegersTruncateTowardZero)
{
    // W/3 is 33.33 and becomes 33; -2.9 becomes -2, where rounding down would give -3. The last
    // row shows the braced form of a constant accepted beside the bare one.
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
    // The maximum itself is accepted, since the check is value > maximum: 11 passes against 11 and
    // fails against 10.
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("i", knob.node, nullptr, 0, kConstants, 11), 11);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<int32_t>("i", knob.node, nullptr, 0, kConstants, 10); }),
              "attribute i too big: 11 (max 10)");

    // The wrap happens before the bound is checked. -1.0 truncates to the 64-bit integer -1, whose
    // cast to uint32_t is 4294967295, so it passes against UINT32_MAX and exceeds the 100 of the
    // next check.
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

TEST(GetAttributeWithMax, BooleansAreOnForAnyNumberButZero)
{
    // W-100 evaluates to 0 and is off like a literal 0. In the last row both quotients are
    // infinite and their difference is NaN, which Convert tests for separately because NaN != 0.0
    // is true.
    const struct { const char* text; bool expected; } rows[] = {
        {"0", false}, {"0.0", false}, {"W-100", false}, {"1", true}, {"2", true},
        {"0.5", true}, {"-1", true}, {"ON", true}, {"1/0-1/0", false}}; // the last is not a number
    const Constants constants = {{"W", 100.0}, {"ON", 1.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Knob knob(std::string("b=\"") + row.text + "\"");
        // Passing the opposite of the expected value as the default makes a row fail if the
        // attribute is not found.
        EXPECT_EQ(XMLUtils::GetAttributeWithMax<bool>("b", knob.node, nullptr, !row.expected, constants, true),
                  row.expected);
    }
    Knob knob("one=\"1\" zero=\"0\"", "styled=\"1\"");
    EXPECT_TRUE(XMLUtils::GetAttributeWithMax<bool>("absent", knob.node, knob.style, true, constants, true));
    EXPECT_FALSE(XMLUtils::GetAttributeWithMax<bool>("absent", knob.node, knob.style, false, constants, true));
    EXPECT_TRUE(XMLUtils::GetAttributeWithMax<bool>("styled", knob.node, knob.style, false, constants, true));
    // With false as the maximum only an off value fits: false > false does not hold, while true >
    // false compares as 1 > 0 and throws. std::to_string turns the two bools into the 1 and 0 of
    // the message.
    EXPECT_FALSE(XMLUtils::GetAttributeWithMax<bool>("zero", knob.node, nullptr, true, constants, false));
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<bool>("one", knob.node, nullptr, false, constants, false); }),
              "attribute one too big: 1 (max 0)");
    // The source named is the kSource constant, not the header's own path. Only the text up to the
    // colon is compared, so the line number may change freely.
    EXPECT_EQ(testsupport::ThrownSource([&] {
                  XMLUtils::GetAttributeWithMax<bool>("one", knob.node, nullptr, false, constants, false);
              }).rfind("(duvezezorizido/src/Utils/XMLUtils:", 0),
              0u);
}

TEST(GetAttributeWithMax, AbsentGivesUnboundedDefaultAndStyleIsSecondPlace)
{
    Knob knob("w=\"1\"", "h=\"7\" w=\"5\"");
    // The default 50 comes back although the maximum is 10, because an absent attribute returns
    // before anything is converted or compared.
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("x", knob.node, knob.style, 50, kConstants, 10), 50);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("h", knob.node, knob.style, 0, kConstants, 10), 7);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int32_t>("w", knob.node, knob.style, 0, kConstants, 10), 1);
}

TEST(GetAttributeWithMax, ExpressionErrorsPassThrough)
{
    // kConstants has no height; the evaluator's exception reaches the caller without a prefix
    // added by the reader.
    Knob knob("w=\"height\"");
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<float>("w", knob.node, nullptr, 0.f, kConstants, FLT_MAX); })
                  .rfind("Unknown constant: height", 0),
              0u);
}

TEST(GetRequiredAttributeWithMax, MessagesNameTheContext)
{
    Knob knob("f=\"2\"", "s=\"0.5\"");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithMax<float>("s", knob.node, knob.style, kConstants, "knob", 1.f), 0.5f);
    // An empty context is treated differently by the two errors. RequireAttribute drops the
    // separator with it, while the bound check puts the context and ": " in front unconditionally,
    // so the third message begins with a colon.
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
    // The exception is caught by hand because the location is the point of this test: what()
    // carries the path and line that were passed in, which ThrownMessage leaves out.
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
    // The result is still text: W+1 becomes 100+1 and is not added up. WIDTH has to match as a
    // whole name, as replacing the W inside it would leave 100IDTH. In version 2 a bare W stays as
    // it is.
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

namespace {

// ON is 0.6 so that reading it as a boolean depends on rounding; TWO rounds to a number that is no
// boolean.
const std::unordered_map<std::string, double> kLayout = {{"PW", 300.0}, {"ON", 0.6}, {"TWO", 2.0}};

TEST(GetPrefixedNodeAttribute, PrefixAndNameAreOneName)
{
    Knob knob("hover-bg-color=\"FF000000\"", "hover-text-color=\"FF111111\"");
    // Prefix and name are joined before the search, so the fallback to the style is decided on the
    // joined name.
    EXPECT_STREQ(GetPrefixedNodeAttribute("bg-color", "hover-", knob.node, knob.style)->value(), "FF000000");
    EXPECT_STREQ(GetPrefixedNodeAttribute("text-color", "hover-", knob.node, knob.style)->value(), "FF111111");
    EXPECT_EQ(GetPrefixedNodeAttribute("bg-color", "disable-", knob.node, knob.style), nullptr);
    EXPECT_EQ(ThrownMessage([&] { GetPrefixedNodeAttribute("bg-color", "hover-", nullptr, knob.style); }),
              "Node null when accessing to attribute hover-bg-color");
}

TEST(HasAttributeWithPrefix, NamesThatBeginWithThePrefix)
{
    // A name equal to the prefix counts. hover is one character too short, and xhover- contains
    // the prefix but does not begin with it.
    const struct { const char* knob; const char* style; bool expected; } rows[] = {
        {"hover-bg-color=\"1\"", "", true},
        {"hover-=\"1\"", "", true},
        {"hover=\"1\"", "", false},
        {"x=\"1\"", "hover-color=\"1\"", true},
        {"xhover-=\"1\"", "", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.knob) + " / " + row.style);
        Knob knob(row.knob, row.style);
        EXPECT_EQ(HasAttributeWithPrefix("hover-", knob.node, knob.style), row.expected);
    }
    EXPECT_FALSE(HasAttributeWithPrefix("hover-", nullptr, nullptr));
}

TEST(NodeAttributeTexts, RawTextsDefaultsAndRequiredMessage)
{
    Knob knob("label=\"PW\"", "font=\"Sans\"");
    EXPECT_EQ(GetNodeAttributeAsString("label", knob.node, knob.style, "none"), "PW");
    EXPECT_EQ(GetNodeAttributeAsString("font", knob.node, knob.style, "none"), "Sans");
    EXPECT_EQ(GetNodeAttributeAsString("size", knob.node, knob.style, "none"), "none");
    EXPECT_EQ(GetRequiredNodeAttributeAsString("label", knob.node, knob.style, "Knob1"), "PW");
    EXPECT_EQ(ThrownMessage([&] { GetRequiredNodeAttributeAsString("size", knob.node, knob.style, "Knob1"); }),
              "Knob1: Attribute (size) required not defined");
    EXPECT_EQ(ThrownMessage([&] { GetRequiredNodeAttributeAsString("size", knob.node, knob.style, ""); }),
              "Attribute (size) required not defined");
}

TEST(GetNodeAttributeAsBool, StrictAndConstantForms)
{
    Knob knob("t=\"true\" z=\"0\" y=\"yes\" on=\"${ON}\" two=\"${TWO}\" unknown=\"${NOPE}\"");
    EXPECT_TRUE(GetNodeAttributeAsBool("t", knob.node, nullptr, false));
    EXPECT_FALSE(GetNodeAttributeAsBool("z", knob.node, nullptr, true));
    EXPECT_TRUE(GetNodeAttributeAsBool("absent", knob.node, nullptr, true));
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttributeAsBool("y", knob.node, nullptr, false); }),
              "Invalid argument for attribute y in node y: required one of 0, false, 1, true instead of : yes");

    // 0.6 rounds to 1 and is read as true. Further down, 2.0 becomes the text 2, which is refused,
    // and the message then quotes the rounded value instead of the reference.
    EXPECT_TRUE(GetNodeAttributeAsBool("on", knob.node, nullptr, false, kLayout));
    EXPECT_FALSE(GetNodeAttributeAsBool("absent", knob.node, nullptr, false, kLayout));
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttributeAsBool("two", knob.node, nullptr, false, kLayout); }),
              "Invalid argument for attribute two in node two: required one of 0, false, 1, true instead of : 2");
    // An unknown reference is not replaced, so the strict reader refuses it as written and no
    // unknown-constant error appears.
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttributeAsBool("unknown", knob.node, nullptr, false, kLayout); }),
              "Invalid argument for attribute unknown in node unknown: required one of 0, false, 1, true instead of : "
              "${NOPE}");
}

TEST(EvaluateNodeAttribute, NumbersWithoutConstants)
{
    Knob knob("a=\" 1 + 2 \" b=\"3)\" c=\"PW\"");
    EXPECT_EQ(EvaluateNodeAttribute("a", knob.node, nullptr), 3.0);
    EXPECT_EQ(EvaluateNodeAttribute("absent", knob.node, nullptr), std::nullopt);
    EXPECT_EQ(ThrownMessage([&] { EvaluateNodeAttribute("b", knob.node, nullptr); })
                  .rfind("Unknown character or missing operator", 0),
              0u);
    EXPECT_EQ(ThrownMessage([&] { EvaluateNodeAttribute("c", knob.node, nullptr); }).rfind("Unknown constant: PW", 0),
              0u);
}

TEST(BoundedReaders, ConstantsOnlyInTheFormsThatTakeThem)
{
    // With kLayout the text 2*PW is 600; the overloads that take no table pass NoConstants() and
    // stop at the name PW.
    Knob knob("w=\"2*PW\" t=\"7.9\" n=\"-7.9\"");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithMax<int>("w", knob.node, nullptr, kLayout, "k", 1000), 600);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int>("w", knob.node, nullptr, 0, kLayout, 1000), 600);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetRequiredAttributeWithMax<int>("w", knob.node, "k", 1000); })
                  .rfind("Unknown constant: PW", 0),
              0u);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetAttributeWithMax<int>("w", knob.node, nullptr, 0, 1000); })
                  .rfind("Unknown constant: PW", 0),
              0u);
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithMax<int>("t", knob.node, "k", 100), 7);
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<int>("n", knob.node, nullptr, 0, 100), -7);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::GetRequiredAttributeWithMax<int>("absent", knob.node, "k", 100); }),
              "k: Attribute (absent) required not defined");
    // A default above the maximum is returned unchanged.
    EXPECT_EQ(XMLUtils::GetAttributeWithMax<unsigned int>("absent", knob.node, nullptr, 50u, 10u), 50u);
}

TEST(BoundedReaders, WideAndDoubleInstances)
{
    Knob knob("big=\"5000000000\" minus=\"-1\" d=\"2.5\"");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithMax<uint64_t>("big", knob.node, nullptr, kLayout, "k", UINT64_MAX),
              5000000000ull);
    // -1 lies outside the range that Convert casts directly, so it goes through TruncateToInt64
    // and wraps to 2^64 - 1.
    EXPECT_EQ(ThrownMessage([&] {
                  XMLUtils::GetAttributeWithMax<uint64_t>("minus", knob.node, nullptr, uint64_t(0), kLayout,
                                                          uint64_t(100));
              }),
              "attribute minus too big: 18446744073709551615 (max 100)");
    EXPECT_EQ(XMLUtils::GetRequiredAttributeWithMax<double>("d", knob.node, nullptr, kLayout, "k", 3.0), 2.5);
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttributeInRange("d", knob.node, nullptr, kLayout, "k", 2.0); }),
              "k: attribute d too big: 2.500000 (max 2.000000)");
    EXPECT_EQ(ThrownMessage([&] { GetNodeAttributeInRange("absent", knob.node, nullptr, kLayout, "k", 2.0); }),
              "k: Attribute (absent) required not defined");
    EXPECT_EQ(XMLUtils::ReadBoundedAttribute("absent", knob.node, nullptr, 9.0, kLayout, 2.0), 9.0);
    EXPECT_EQ(ThrownMessage([&] { XMLUtils::ReadBoundedAttribute("d", knob.node, nullptr, 0.0, kLayout, 2.0); }),
              "attribute d too big: 2.500000 (max 2.000000)");
}

// The optional readers give nothing for an absent attribute; a prefixed one
// names the bare attribute when its value is too big.
TEST(GetPrefixedAttributeWithMax, AbsentGivesNothingAndTheMaximumIsAccepted)
{
    // p-m is 100/10+1 = 11, just over the limit used below, and p-s exists only in the style.
    Knob knob("p-n=\"10\" p-m=\"W/10+1\"", "p-s=\"4\"");
    const auto read = [&](const char* name) {
        return XMLUtils::GetPrefixedAttributeWithMax<float>("p-", name, knob.node, knob.style, kConstants, 10.0f);
    };
    EXPECT_EQ(read("n"), 10.0f);
    EXPECT_EQ(read("s"), 4.0f);
    EXPECT_FALSE(read("absent").has_value());
    EXPECT_EQ(ThrownMessage([&] { read("m"); }), "attribute m too big: 11.000000 (max 10.000000)");
    EXPECT_EQ(XMLUtils::GetOptionalAttributeWithMax<int32_t>("p-n", knob.node, nullptr, kConstants, 10), 10);
    EXPECT_FALSE(XMLUtils::GetOptionalAttributeWithMax<int32_t>("n", knob.node, nullptr, kConstants, 10).has_value());
}

} // namespace
