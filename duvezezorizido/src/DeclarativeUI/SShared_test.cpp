/*
 * Checks constant expansion, attribute reading, style lookup and component lookup against small
 * XML strings and stub objects. Each test builds its own context, so no state passes between
 * tests, but within a test the order of calls matters: constants added and the syntax version set
 * earlier shape the later results. Failures are compared by message text through a helper that
 * strips the source position. Two stubs stand in for parameter controllers, so item lists can be
 * expanded without real parameters.
 */
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

// Returns the message of the exception that the call throws, or an empty string when it throws
// nothing, so a missing exception fails the comparison with an expected message.
std::string ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        const std::string text = error.what();
        // The source position follows the message in parentheses, so the text is cut at the last
        // "(". Earlier ones, as in "(one is a substring of the other)", stay. Without any "(" the
        // whole text is returned.
        return text.substr(0, text.rfind('('));
    }
    return {};
}

TEST(SShared, ConstantsAndTheirSyntax)
{
    SShared context;
    context.AddStringConstant("Gain", "Level", false);
    EXPECT_EQ(ErrorOf([&] { context.AddStringConstant("Gain", "x", false); }), "String constant Gain already exists !");
    // "GainMax" contains "Gain", which the bare syntax refuses. The same name is accepted further
    // down, once version 2 is set.
    EXPECT_EQ(ErrorOf([&] { context.AddStringConstant("GainMax", "x", false); }),
              "Conflict in constant names (one is a substring of the other): GainMax vs Gain ");
    // allowExisting makes the repeat silent but does not replace the value: the expansion below
    // still gives "Level".
    context.AddStringConstant("Gain", "kept", true);
    EXPECT_EQ(context.ExpandConstants("Gain_1"), "Level_1");
    context.SetSyntaxVersion(2);
    context.AddStringConstant("GainMax", "Top", false);
    // In the braced syntax the bare "Gain" after the slash is ordinary text, although a constant
    // of that name exists.
    EXPECT_EQ(context.ExpandConstants("${GainMax}/Gain"), "Top/Gain");
    EXPECT_EQ(ErrorOf([&] { context.ExpandConstants("${Nope}"); }), "In string \"${Nope}\", constant not found: Nope");
    // 0.6 is chosen to show the rounding: it becomes 1, so the attribute "${On}" reads as true
    // below.
    context.AddNumericConstant("On", 0.6, false);
    EXPECT_EQ(ErrorOf([&] { context.AddNumericConstant("On", 1.0, false); }), "Double constant Onalready exists !");

    auto document = xml_tools::CreateDocumentFromString("<node a=\"${On}\" b=\"yes\" c=\"${GainMax}\"/>", false);
    EXPECT_TRUE(GetBoolAttributeWithConstant(document->root, "a", context.numericConstants));
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstant(document->root, "b", context.numericConstants); }),
              "Invalid argument for attribute b in node node: required one of 0, false, 1, true instead of : yes");
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstant(document->root, "z", context.numericConstants); }),
              "Attribute empty for node z");
    EXPECT_EQ(context.GetAttributeWithConstants("c", document->root, nullptr, "none"), "Top");
    // The node has no attribute "d" and no style node is given, so the default comes back.
    EXPECT_EQ(context.GetAttributeWithConstants("d", document->root, nullptr, "none"), "none");

    EXPECT_EQ(ErrorOf([&] { GetConstStringAlias(context, "Nope"); }), "String constant is missing : Nope");
    const std::string alias = testsupport::ThrownSource([&] { GetConstStringAlias(context, "Nope"); });
    EXPECT_EQ(testsupport::SourceNameOf(alias), "Vellmar::DuveZezorizIdo::DeclarativeUI::GetConstStringAlias");
    // The position must carry a line other than 0. The number itself is not fixed, so edits that
    // move the throwing line do not break the test.
    EXPECT_NE(alias, "(Vellmar::DuveZezorizIdo::DeclarativeUI::GetConstStringAlias:0)");
}

TEST(BasicShared, IsUsingPlaylists)
{
    // The row with 2 shows that the value is compared with 1 and not merely tested for being
    // non-zero.
    const struct { const char* label; std::optional<double> value; bool expected; } rows[] = {
        {"absent", std::nullopt, true}, {"1", 1.0, true}, {"0", 0.0, false}, {"2", 2.0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        BasicShared context;
        // The row without a value leaves the table empty, which is a different case from storing
        // 0.
        if (row.value)
            context.numericConstants["IS_USING_PLAYLISTS"] = *row.value;
        EXPECT_EQ(context.IsUsingPlaylists(), row.expected);
    }
}

TEST(BasicShared, RequiredAttributeExpandsTextConstantsOnly)
{
    SShared context;
    context.AddStringConstant("COL", "red", false);
    auto document = xml_tools::CreateDocumentFromString("<knob a=\"MYCOL\" b=\"${COL}\"/>", false);
    // Version 1 replaces the name inside a longer word, so "MYCOL" becomes "MYred".
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(context, "a", document->root, nullptr, "Knob"), "MYred");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::GetRequiredAttribute(context, "c", document->root, nullptr, "Knob"); }),
              "Knob: Attribute (c) required not defined");
    // The same constant stays in the table after the switch; what changes is how texts refer to
    // it. "MYCOL" is now left alone and "${COL}" is replaced.
    context.SetSyntaxVersion(2);
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(context, "a", document->root, nullptr, ""), "MYCOL");
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(context, "b", document->root, nullptr, ""), "red");
}

TEST(BasicShared, LenientRequiredAttributeKeepsUnknownReferences)
{
    BasicShared context;
    context.AddStringConstant("COL", "red", false);
    // One attribute mixes a known and an unknown reference, so a single read shows that the first
    // is replaced while the second survives.
    auto document = xml_tools::CreateDocumentFromString(R"(<template name="${COL}-${NONE}" bare="MYCOL"/>)", false);
    const xml_tools::Node* node = document->root;
    EXPECT_EQ(context.GetRequiredAttributeLenient("bare", node, ""), "MYred");
    context.SetSyntaxVersion(2);
    // ExpandConstants would throw on "${NONE}"; the lenient read keeps it in the result.
    EXPECT_EQ(context.GetRequiredAttributeLenient("name", node, ""), "red-${NONE}");
    EXPECT_EQ(context.GetRequiredAttributeLenient("bare", node, ""), "MYCOL");
    EXPECT_EQ(ErrorOf([&] { context.GetRequiredAttributeLenient("title", node, ""); }),
              "Attribute (title) required not defined");
    // A non-empty context is put before the message with a colon, while the empty one above adds
    // neither.
    EXPECT_EQ(ErrorOf([&] { context.GetRequiredAttributeLenient("title", node, "Template"); }),
              "Template: Attribute (title) required not defined");
}

// Controller stub that serves a fixed list of item names. The list is returned by reference to its
// own member, so a caller must copy it before the controller is destroyed.
struct Items : IParameterController
{
    explicit Items(std::vector<std::string> names) : names(std::move(names)) {}
    const std::vector<std::string>& GetTextArray() const override { return names; }
    float GetValue() const override { return 0.0; }
    bool SetValue(float /*value*/, bool /*update*/) override { return true; }
    std::vector<std::string> names;
};

// Parameter 1 has the items Saw, Square and Tri; every other one is continuous.
struct ItemsGenerator : IParameterControllerGenerator
{
    std::unique_ptr<IParameterController> CreateParameterController(int32_t paramId, SmartComponent* /*component*/, IViewControlled* /*view*/) override
    {
        // Counts each request, including those for parameters without items, so a test can tell
        // whether an expansion got as far as asking for a controller.
        ++created;
        return std::make_unique<Items>(paramId == 1 ? std::vector<std::string>{"Saw", "Square", "Tri"}
                                                    : std::vector<std::string>{});
    }
    int created = 0;
};

TEST(SShared, ExpandsItemListsOfDiscreteParameters)
{
    SShared context;
    // "Wave" resolves to parameter 1, which has items, and any other text to 2, which has none.
    // The component name passed in must be "with".
    context.getParamId = [](const std::string& component, const std::string& text, bool&) {
        EXPECT_EQ(component, "with");
        return text == "Wave" ? 1u : 2u;
    };
    EXPECT_EQ(context.ExpandConstants("item_list(Wave)"), "item_list(Wave)"); // no generator: unchanged
    ItemsGenerator generator;
    // The context keeps a plain pointer, so the generator has to stay alive during the expansions
    // below.
    context.parameterControllerGenerator = &generator;
    EXPECT_EQ(context.ExpandConstants("item_list(Wave)"), "Saw,Square,Tri");
    // Without the closing bracket the text is not a call and comes back unchanged, with no
    // controller requested.
    EXPECT_EQ(context.ExpandConstants("item_list(Wave"), "item_list(Wave");
    EXPECT_EQ(ErrorOf([&] { context.ExpandConstants("item_list(Cutoff)"); }),
              "item_list(param) needs a discrete parameter. Cutoff is not discrete.");
    // The call text comes from a constant here, which works because constants are replaced before
    // the item list is recognised.
    context.AddStringConstant("WAVES", "item_list(Wave)", false);
    EXPECT_EQ(context.ExpandConstants("WAVES"), "Saw,Square,Tri");
    // The three requests come from "Wave", "Cutoff" and "WAVES". The text expanded before the
    // generator was set and the one without a closing bracket add none.
    EXPECT_EQ(generator.created, 3);
}

TEST(SShared, RequiredComponents)
{
    SShared context;
    SmartComponent knob("Knob");
    context.components["Knob"] = &knob;
    // Registers a name without a widget, which must give the same error as a name that was never
    // registered.
    context.components["Empty"] = nullptr;
    EXPECT_EQ(&context.GetRequiredComponent("Knob", "", ""), &knob);
    EXPECT_EQ(&context.GetRequiredComponentAs<SmartComponent>("Knob", "", ""), &knob);
    const struct { const char* name; const char* context; const char* detail; const char* message; } rows[] = {
        {"Nope", "", "", "Mandatory component Nope not found."},
        {"Empty", "", "", "Mandatory component Empty not found."},
        {"Nope", "Panel", "Needed for the tabs.", "[Panel] Mandatory component Nope not found. Needed for the tabs."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(ErrorOf([&] { context.GetRequiredComponent(row.name, row.context, row.detail); }), row.message);
    }
    // A derived type that the registered knob is not, so the lookup by name succeeds and the
    // down-cast fails.
    struct Popup : SmartComponent
    {
        Popup() : SmartComponent("Popup") {}
    };
    EXPECT_EQ(ErrorOf([&] { context.GetRequiredComponentAs<Popup>("Knob", "Panel", ""); }),
              "[Panel] Mandatory component Knob has wrong type.");
    // A wrong type names the typed form at its fixed line; a missing name the
    // lookup itself, at its own line, whichever form was called.
    EXPECT_EQ(testsupport::ThrownSource([&] { context.GetRequiredComponentAs<Popup>("Knob", "Panel", ""); }),
              "(Vellmar::DuveZezorizIdo::DeclarativeUI::SShared::GetRequiredComponentAs:167)");
    const std::string lookUp = "Vellmar::DuveZezorizIdo::DeclarativeUI::SShared::GetRequiredComponent";
    for (const std::string& source :
         {testsupport::ThrownSource([&] { context.GetRequiredComponent("Nope", "", ""); }),
          testsupport::ThrownSource([&] { context.GetRequiredComponentAs<Popup>("Nope", "", ""); })}) {
        EXPECT_EQ(testsupport::SourceNameOf(source), lookUp);
        // Both calls fail in the untyped lookup, which reports its own current line; just a value
        // of 0 is ruled out.
        EXPECT_NE(source, "(" + lookUp + ":0)");
    }
}

TEST(SShared, StylesAndLists)
{
    // The knob has its own "items" as well as a style with different ones, and "plain" has neither
    // items nor a style attribute, so both sources of an attribute can be told apart.
    auto document = xml_tools::CreateDocumentFromString(
        "<r><knob predefined-style=\"${S}\" colours=\",FF000001,,{RED},RED\" items=\"a;;b\"/>"
        "<predefined-style title=\"Round\" items=\"x;y\"/><bad predefined-style=\"Square\"/><plain/></r>",
        false);
    // These pointers refer to nodes inside the document, which therefore has to outlive their use
    // in the context.
    const xml_tools::Node* knob = document->root->first_node("knob");
    const xml_tools::Node* style = document->root->first_node("predefined-style");
    SShared context;
    context.SetSyntaxVersion(2);
    context.AddStringConstant("S", "Round", false);
    context.AddColourConstant("RED", 0xFFFF0000u, false);
    context.predefinedStyles["Round"] = style;
    EXPECT_EQ(context.GetStyleNode(knob), style);
    EXPECT_EQ(context.GetStyleNode(nullptr), nullptr);
    EXPECT_EQ(context.GetStyleNode(document->root->first_node("plain")), nullptr);
    EXPECT_EQ(ErrorOf([&] { context.GetStyleNode(document->root->first_node("bad")); }), "Style Square not existing");
    // The free function does not expand the value, so it looks for a style literally called
    // "${S}", while GetStyleNode above found "Round".
    EXPECT_EQ(ErrorOf([&] { GetPredefinedStyle(xml_tools::FindAttribute(knob, "predefined-style"),
                                                context.predefinedStyles); }),
              "Style ${S} not existing");
    // The knob's own "a;;b" wins over the style's "x;y", and the empty piece in the middle is
    // dropped.
    EXPECT_EQ(context.GetAttributeList("items", knob, style, ";"), (std::vector<std::string>{"a", "b"}));
    // "plain" has no items of its own, so the list is read from the style node passed in.
    EXPECT_EQ(context.GetAttributeList("items", document->root->first_node("plain"), style, ";"),
              (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(context.GetAttributeList("none", knob, style, ";").empty());
    // Of the five pieces two are empty and dropped. The hexadecimal one is read as ARGB, and
    // "{RED}" and "RED" both name the colour constant, which gives three colours.
    EXPECT_EQ(context.GetColourList("colours", knob, style, "Knob", ","),
              (std::vector<uint32_t>{0xFF000001u, 0xFFFF0000u, 0xFFFF0000u}));
}

TEST(SShared, ConstructionDefaults)
{
    SShared context;
    EXPECT_EQ(context.syntaxVersion, 1);
    EXPECT_FALSE(context.bracedConstants);
    EXPECT_EQ(context.scale, 1.0f);
    EXPECT_EQ(context.sizeParamId, -1);
    EXPECT_TRUE(context.checkPositions);
    // The flags are joined with "or", so a single one that starts as true fails the check, without
    // telling which.
    EXPECT_FALSE(context.strictParameters || context.recordUsedComponents || context.hosted || context.nksHost
                 || context.standaloneHost || context.inTemplateExpansion);
    EXPECT_EQ(context.parameterControllerGenerator, nullptr);
    // An unset std::function converts to false, the state that ExpandConstants tests before it
    // calls the resolver.
    EXPECT_FALSE(context.getParamId);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
