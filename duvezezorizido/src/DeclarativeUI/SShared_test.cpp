#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

std::string ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        const std::string text = error.what();
        return text.substr(0, text.rfind('('));
    }
    return {};
}

TEST(SShared, ConstantsAndTheirSyntax)
{
    SShared context;
    context.AddStringConstant("Gain", "Level", false);
    EXPECT_EQ(ErrorOf([&] { context.AddStringConstant("Gain", "x", false); }), "String constant Gain already exists !");
    EXPECT_EQ(ErrorOf([&] { context.AddStringConstant("GainMax", "x", false); }),
              "Conflict in constant names (one is a substring of the other): GainMax vs Gain ");
    context.AddStringConstant("Gain", "kept", true);
    EXPECT_EQ(context.ExpandConstants("Gain_1"), "Level_1");
    context.SetSyntaxVersion(2);
    context.AddStringConstant("GainMax", "Top", false);
    EXPECT_EQ(context.ExpandConstants("${GainMax}/Gain"), "Top/Gain");
    EXPECT_EQ(ErrorOf([&] { context.ExpandConstants("${Nope}"); }), "In string \"${Nope}\", constant not found: Nope");
    context.AddNumericConstant("On", 0.6, false);
    EXPECT_EQ(ErrorOf([&] { context.AddNumericConstant("On", 1.0, false); }), "Double constant Onalready exists !");

    auto document = xml_tools::CreateDocumentFromString("<node a=\"${On}\" b=\"yes\" c=\"${GainMax}\"/>", false);
    EXPECT_TRUE(GetBoolAttributeWithConstant(document->root, "a", context.numericConstants));
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstant(document->root, "b", context.numericConstants); }),
              "Invalid argument for attribute b in node node: required one of 0, false, 1, true instead of : yes");
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstant(document->root, "z", context.numericConstants); }),
              "Attribute empty for node z");
    EXPECT_EQ(context.GetAttributeWithConstants("c", document->root, nullptr, "none"), "Top");
    EXPECT_EQ(context.GetAttributeWithConstants("d", document->root, nullptr, "none"), "none");
}

TEST(BasicShared, IsUsingPlaylists)
{
    const struct { const char* label; std::optional<double> value; bool expected; } rows[] = {
        {"absent", std::nullopt, true}, {"1", 1.0, true}, {"0", 0.0, false}, {"2", 2.0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        BasicShared context;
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
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(context, "a", document->root, nullptr, "Knob"), "MYred");
    EXPECT_EQ(ErrorOf([&] { XMLUtils::GetRequiredAttribute(context, "c", document->root, nullptr, "Knob"); }),
              "Knob: Attribute (c) required not defined");
    context.SetSyntaxVersion(2);
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(context, "a", document->root, nullptr, ""), "MYCOL");
    EXPECT_EQ(XMLUtils::GetRequiredAttribute(context, "b", document->root, nullptr, ""), "red");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
