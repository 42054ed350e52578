/*
 * Checks the colour syntax, the default table with its handling of unknown names, and the
 * attribute readers. The syntax and reader tests parse against a local SShared holding a few
 * colour constants and do not touch the table. The table tests work on the process-wide instance
 * and therefore use a fixture that destroys it before and after each test. Failures are compared
 * by their exact message, so rewording an exception breaks these tests.
 */
#include "duvezezorizido/src/AColour.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Each row holds a text with either the expected ARGB value or the expected message. An empty
// message means that parsing must succeed.
TEST(AColour, TheColourSyntax)
{
    // Each row must give the same result under both syntax versions.
    for (const int version : {1, 2}) {
        DeclarativeUI::SShared shared;
        shared.SetSyntaxVersion(version);
        shared.AddColourConstant("accent", 0xFF008FF7u, false);
        shared.AddColourConstant("half", 0x80FFFFFFu, false);
        // Some rows show limits: "accent/50" rounds 127.5 up to 0x80, "accent/150" stays at full
        // alpha, and "accent/-5" drops to alpha 0 but keeps its RGB part. The message for " white"
        // has two spaces because the text brings its own. "accent/x" expects the message of the
        // failed number conversion, which ParseColour passes on unchanged.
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
            {"mix(black,white,-1)", 0xFF000000u, ""},
            {"mix(mix(black,white,1),black,0)", 0xFFFFFFFFu, ""},
            {"  RED ", 0xFFFF0000u, ""},
            {"Red", 0xFFFF0000u, ""},
            {"#FFF", 0, "Attribute color malformed #FFF"},
            {"White", 0, "Attribute color malformed White"},
            {"WHITE", 0, "Attribute color malformed WHITE"},
            {" white", 0, "Attribute color malformed  white"},
            {"#1234567", 0, "Attribute color malformed #1234567"},
            {"nosuchcolour", 0, "Attribute color malformed nosuchcolour"},
            {"/50", 0, "Attribute color malformed /50. Expecting color formated as COLOR_NAME/alpha_value."},
            {"accent/x", 0, "stof"},
            {"remix", 0,
             "Attribute color malformed remix. Expecting color formated as mix(colorA,colorB,amountOfB)."},
            {"", 0, "Attribute color empty"},
            {"accent/", 0, "Attribute color malformed accent/. Expecting color formated as COLOR_NAME/alpha_value."},
            {"red/50", 0, "red is not a valid color constant name."},
            {"mix(black,white)", 0,
             "Attribute color malformed mix(black,white). Expecting color formated as mix(colorA,colorB,amountOfB)."},
        };
        for (const auto& row : rows) {
            // Names the version and text in a failure, since the rows share the same assertions.
            SCOPED_TRACE(std::to_string(version) + ": " + row.text);
            juce::Colour colour;
            EXPECT_EQ(drawabletest::ThrownMessage([&] { colour = AColour::ParseColour(shared, row.text); }), row.error);
            // After a throw the colour was never assigned and the row's 0 is only a filler, so the
            // value is compared for valid texts alone.
            if (*row.error == '\0') {
                EXPECT_EQ(colour.getARGB(), row.argb);
            }
        }
    }
}

// The table starts from its defaults in every test that changes it.
struct FreshColourTable : ::testing::Test
{
    // Removes a table that an earlier test may have changed; the next GetInstance() builds one
    // from the defaults. The destructor does the same for the tests that follow.
    FreshColourTable() { AColour::DestroyInstance(); }
    ~FreshColourTable() override { AColour::DestroyInstance(); }
};

TEST_F(FreshColourTable, HoldsTheDefaultColours)
{
    // A second copy of the constructor's list: changing a default means changing it here too. An
    // entry added only to the constructor is not noticed.
    const struct { const char* name; uint32_t argb; } rows[] = {
        {"combobox-text", 0xFFFFFFFFu},
        {"combobox-bg", 0xFF050505u},
        {"popupmenu-bg", 0xFF2E3033u},
        {"popupmenu-active-bg", 0xFF1B1C1Fu},
        {"popupmenu-text", 0xFFF0F0F0u},
        {"popupmenu-active-text", 0xFFFFFFFFu},
        {"popupmenu-separator-color", 0xFFF0F0F0u},
        {"popupmenu-header-color", 0xFFF0F0F0u},
        {"scrollbar-bg", 0x00FFFFFFu},
        {"scrollbar-thumb", 0xFF878584u},
        {"label-passive", 0xFF7AACDEu},
        {"label-active-blue", 0xFFBFDFFFu},
        {"label-active-orange", 0xFFFF9900u},
        {"bg-darkblue", 0xFF0F1D2Au},
        {"spark-darkgrey", 0xFF1A1A1Au},
        {"spark-grey", 0xFFD1D1D1u},
        {"spark-blue", 0xFF008FF7u},
        {"sc-default-text", 0xFF000000u},
        {"sc-hover", 0x00FFFFFFu},
        {"window-bg", 0xFF27272Du},
        {"window-title-text", 0xFFB3B3B3u},
        {"window-title-text-inactive", 0xFFB3B3B3u},
        {"window-title-bg", 0xFF111015u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A missing name would come back as 0xFFFF0000, which no row expects, so this also proves
        // that the entry exists.
        EXPECT_EQ(AColour::GetInstance().GetColour(row.name).getARGB(), row.argb);
    }
}

TEST_F(FreshColourTable, UnknownNamesGiveRedAndCannotBeSet)
{
    // Must exist before the lookup below, whose log line it is to catch.
    testsupport::LogCapture log("gui debug\n");
    AColour& table = AColour::GetInstance();
    // The table does hold "spark-blue"; the capitals alone make this lookup fail.
    EXPECT_EQ(table.GetColour("Spark-Blue").getARGB(), 0xFFFF0000u);
    // The log line is expected only while level 4 of "gui" is active; the red result is checked
    // either way.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Colour Spark-Blue not found.").size(), 1u);
    }
    EXPECT_EQ(drawabletest::ThrownMessage([&] { table.SetColour("no-such-colour", juce::Colours::blue); }),
              "Colour no-such-colour not defined.");
    // Still red and not blue, so the refused SetColour has not added the name.
    EXPECT_EQ(table.GetColour("no-such-colour").getARGB(), 0xFFFF0000u);

    // A half-transparent value shows that alpha is stored along with the RGB part.
    table.SetColour("window-bg", juce::Colour(0x80102030u));
    EXPECT_EQ(table.GetColour("window-bg").getARGB(), 0x80102030u);
    // A new table starts again from the defaults.
    AColour::DestroyInstance();
    // The reference "table" belongs to the destroyed instance, so the new one has to be fetched
    // through GetInstance().
    EXPECT_EQ(AColour::GetInstance().GetColour("window-bg").getARGB(), 0xFF27272Du);
}

// "fg-color" is on both nodes, "bg-color" only on the style and "bad" only on the node, which
// covers precedence, fallback and errors.
TEST(AColour, ReadersLookOnTheNodeThenOnItsStyle)
{
    DeclarativeUI::SShared shared;
    shared.AddColourConstant("accent", 0xFF008FF7u, false);
    // The literal needs its own delimiter because the value mix(a) is followed by a quote, and
    // that pair would end a plain raw string.
    const auto node = xml_tools::CreateDocumentFromString(R"xml(<w fg-color="accent" bad="mix(a)"/>)xml", false);
    const auto style = xml_tools::CreateDocumentFromString(R"(<s fg-color="red" bg-color="#102030"/>)", false);
    // These pointers lead into the two documents, which must stay alive until the last check.
    const xml_tools::Node* n = node->root;
    const xml_tools::Node* s = style->root;

    // The node's "accent" wins over the style's "red".
    EXPECT_EQ(AColour::ReadRequiredColourAttribute("fg-color", n, s, shared, "knob").getARGB(), 0xFF008FF7u);
    EXPECT_EQ(AColour::ReadRequiredColourAttribute("bg-color", n, s, shared, "knob").getARGB(), 0xFF102030u);
    // With a null style node "bg-color" is missing everywhere, so only the label changes the
    // message.
    const auto requiredError = [&](const std::string& label) {
        return drawabletest::ThrownMessage(
            [&] { AColour::ReadRequiredColourAttribute("bg-color", n, nullptr, shared, label); });
    };
    EXPECT_EQ(requiredError("knob"), "knob: Attribute (bg-color) required not defined");
    // The exception must also carry the source name set in the implementation, not just the right
    // text.
    EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource(
                  [&] { AColour::ReadRequiredColourAttribute("bg-color", n, nullptr, shared, "knob"); })),
              "duvezezorizido/src/AColour");
    EXPECT_EQ(requiredError(""),
              "Attribute (bg-color) required not defined");
    EXPECT_EQ(drawabletest::ThrownMessage([&] { AColour::ReadColourAttribute(nullptr, shared); }),
              "Attribute color empty - should be tested before calling function");

    // A colour that none of the attributes contains, so getting it back can only mean that the
    // default was used.
    const juce::Colour fallback(0x12345678u);
    EXPECT_EQ(AColour::ReadColourAttributeOrDefault("fg-color", n, s, fallback, shared).getARGB(), 0xFF008FF7u);
    EXPECT_EQ(AColour::ReadColourAttributeOrDefault("bg-color", n, s, fallback, shared).getARGB(), 0xFF102030u);
    EXPECT_EQ(AColour::ReadColourAttributeOrDefault("bg-color", n, nullptr, fallback, shared).getARGB(), 0x12345678u);
    // The default stands in for a missing attribute only; one that is present but malformed still
    // throws.
    EXPECT_EQ(
        drawabletest::ThrownMessage([&] { AColour::ReadColourAttributeOrDefault("bad", n, s, fallback, shared); }),
              "Attribute color malformed mix(a). Expecting color formated as mix(colorA,colorB,amountOfB).");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
