#include "duvezezorizido/src/AColour.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(AColour, TheColourSyntax)
{
    for (const int version : {1, 2}) {
        DeclarativeUI::SShared shared;
        shared.SetSyntaxVersion(version);
        shared.AddColourConstant("accent", 0xFF008FF7u, false);
        shared.AddColourConstant("half", 0x80FFFFFFu, false);
        const struct { const char* text; uint32_t argb; const char* error; } rows[] = {
            {"#FF8000", 0xFFFF8000u, ""},
            {"0xff8000", 0xFFFF8000u, ""},
            {"FF8000", 0xFFFF8000u, ""},
            {"80FF8000", 0x80FF8000u, ""},
            {"white", 0xFFFFFFFFu, ""},
            {" red ", 0xFFFF0000u, ""},
            {"accent", 0xFF008FF7u, ""},
            {"{accent}", 0xFF008FF7u, ""},
            {"${accent}", 0xFF008FF7u, ""},
            {"accent/50", 0x80008FF7u, ""},
            {"accent//50", 0x80008FF7u, ""},
            {"half/50", 0x40FFFFFFu, ""},
            {"accent/150", 0xFF008FF7u, ""},
            {"accent/-5", 0x00008FF7u, ""},
            {"mix(black,white,0.5)", 0xFF7F7F7Fu, ""},
            {"mix(black,white,2)", 0xFFFFFFFFu, ""},
            {"#FFF", 0, "Attribute color malformed #FFF"},
            {"White", 0, "Attribute color malformed White"},
            {"", 0, "Attribute color empty"},
            {"accent/", 0, "Attribute color malformed accent/. Expecting color formated as COLOR_NAME/alpha_value."},
            {"red/50", 0, "red is not a valid color constant name."},
            {"mix(black,white)", 0,
             "Attribute color malformed mix(black,white). Expecting color formated as mix(colorA,colorB,amountOfB)."},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::to_string(version) + ": " + row.text);
            juce::Colour colour;
            EXPECT_EQ(drawabletest::ThrownMessage([&] { colour = AColour::ParseColour(shared, row.text); }), row.error);
            if (*row.error == '\0') {
                EXPECT_EQ(colour.getARGB(), row.argb);
            }
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
