#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(context.SubstituteConstants("Gain_1"), "Level_1");
    context.SetSyntaxVersion(2);
    context.AddStringConstant("GainMax", "Top", false);
    EXPECT_EQ(context.SubstituteConstants("${GainMax}/Gain"), "Top/Gain");
    EXPECT_EQ(ErrorOf([&] { context.SubstituteConstants("${Nope}"); }), "In string \"${Nope}\", constant not found: Nope");
    context.AddDoubleConstant("On", 0.6, false);
    EXPECT_EQ(ErrorOf([&] { context.AddDoubleConstant("On", 1.0, false); }), "Double constant Onalready exists !");

    auto document = xml_tools::CreateDocumentFromString("<node a=\"${On}\" b=\"yes\" c=\"${GainMax}\"/>", false);
    EXPECT_TRUE(GetBoolAttributeWithConstant(document->root, "a", context.doubleConstants));
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstant(document->root, "b", context.doubleConstants); }),
              "Invalid argument for attribute b in node node: required one of 0, false, 1, true instead of : yes");
    EXPECT_EQ(ErrorOf([&] { GetBoolAttributeWithConstant(document->root, "z", context.doubleConstants); }),
              "Attribute empty for node z");
    EXPECT_EQ(context.GetAttributeWithConstants("c", document->root, nullptr, "none"), "Top");
    EXPECT_EQ(context.GetAttributeWithConstants("d", document->root, nullptr, "none"), "none");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
