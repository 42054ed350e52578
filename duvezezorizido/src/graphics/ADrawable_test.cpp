/*
 * Checks drawable sets by three routes: attributes read from a one-element XML text, properties
 * set from code, and pixels of a small rendered image. Results are read back through getters, the
 * attribute table, path rectangles or pixel colours, so parsing, inheritance and geometry are
 * covered separately. Tabled cases run in loops whose trace text tells which row failed, and a set
 * needed by a row is built inside the loop, so nothing carries over from the row before. Where
 * sets are linked, the parent is declared before the child and so outlives it.
 */
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using drawabletest::Element;
using drawabletest::Pixel;
using drawabletest::ThrownMessage;

TEST(ADrawable, SideFlagsFromNumbersAndLetters)
{
    // The flags add up: "tl" is 1 + 4 = 5, "lr" is 4 + 8 = 12 and "tlb" is 1 + 4 + 2 = 7, which
    // needs a limit of three letters. Numbers are not masks: "1" means all sides, 15, while "2"
    // gives none. Capital letters count as small ones.
    const struct { const char* text; size_t letters; int sides; } accepted[] = {
        {"1", 2, 15}, {"2", 2, 0}, {"0", 2, 0}, {"a", 2, 15}, {"t", 2, 1}, {"tl", 2, 5},
        {"B", 2, 2}, {"lr", 2, 12}, {"tlb", 3, 7},
    };
    for (const auto& row : accepted) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ADrawable::GetSidesFromAttribute(row.text, "Knob", row.letters), row.sides);
    }
    // With the limit of two used below, "tlb" is refused for its length although its letters are
    // valid. An empty text is refused too, unlike "0", which means no sides. In "tx" the message
    // names the letter that failed and then the whole text.
    const struct { const char* text; const char* message; } refused[] = {
        {"tlb", "Bad corner flag for drawable Knob: \"tlb\"."},
        {"", "Bad corner flag for drawable Knob: \"\"."},
        {"tx", "Unknown Corner flag 'x' for drawable Knob: \"tx\"."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ThrownMessage([&] { ADrawable::GetSidesFromAttribute(row.text, "Knob", 2); }), row.message);
    }
}

TEST(ADrawable, RoundedCornersFromXML)
{
    // A size alone rounds all four corners, but named corners are kept beside a size, so "b" stays
    // 2. The limit here is two letters, which is why "tlr" fails. After a refusal the corners are
    // still at their default, 0.
    const struct { const char* attributes; int corners; const char* error; } rows[] = {
        {R"(rounded-corners-size="6")", 15, ""},
        {R"(rounded-corners-size="6" rounded-corners="b")", 2, ""},
        {R"(rounded-corners="1")", 15, ""},
        {R"(rounded-corners="tlr")", 0, "Bad corner flag for drawable Knob: \"tlr\"."},
        {R"(rounded-corners="q")", 0, "Unknown Corner flag 'q' for drawable Knob: \"q\"."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const Element element(std::string("<w ") + row.attributes + "/>");
        ADrawable set("Knob");
        // The exception ends inside the helper, which gives an empty text when nothing was thrown,
        // so the set can still be examined on the next line.
        EXPECT_EQ(ThrownMessage([&] { element.Read(set, "", false); }), row.error);
        EXPECT_EQ(set.GetRoundedCorners(), row.corners);
    }
}

TEST(ADrawable, BorderThicknessTurnsTheBorderOn)
{
    // Enabled and visible are separate answers. A thickness above 0 switches the border on unless
    // border="false" says otherwise. To be visible an enabled border also needs a thickness, at
    // least one side, and a colour that is not transparent or else a gradient; the last row has a
    // gradient and no border colour.
    const struct { const char* attributes; bool enabled; bool visible; } rows[] = {
        {R"(border-thickness="2" border-color="FF000000")", true, true},
        {R"(border="false" border-thickness="2" border-color="FF000000")", false, false},
        {R"(border-thickness="0" border-color="FF000000")", false, false},
        {R"(border="1" border-color="FF000000")", true, false},
        {R"(border="1" border-thickness="2" border-color="00000000")", true, false},
        {R"(border="1" border-thickness="2" border-style="0" border-color="FF000000")", true, false},
        {R"(border="1" border-thickness="2" border-gradient="1" border-gradient-color="0,00000000;1,FF000000")", true,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const Element element(std::string("<w ") + row.attributes + "/>");
        ADrawable set("Knob");
        element.Read(set, "", false);
        EXPECT_EQ(set.GetBorderEnabled(), row.enabled);
        EXPECT_EQ(set.IsBorderVisible(), row.visible);
    }
}

// Borders on the top and bottom only are open lines that reach both edges.
TEST(ADrawable, BorderStylePaintsTheSelectedSides)
{
    // The letters "tb" give 1 + 2 = 3, so the left and right sides stay open. Thickness 2 on a
    // height of 20 inks pixel rows 0 and 1 at the top and 18 and 19 at the bottom.
    const Element element(R"(<w border-thickness="2" border-color="FF000000" border-style="tb"/>)");
    ADrawable set("Knob");
    element.Read(set, "", false);
    // The element carries no bounds, so they have to be set before drawing; they match the image
    // size, which makes pixel and set coordinates the same.
    set.SetBounds({0.0f, 0.0f, 40.0f, 20.0f});
    const juce::Image image = drawabletest::Render(40, 20, [&](juce::Graphics& g) { set.Draw(g); });
    // The corner pixels (0, 0) and (39, 19) show that the lines run the full width. (20, 2) and
    // (0, 2) sit just under the top line and catch one that is too thick.
    const struct { int x; int y; bool inked; } pixels[] = {
        {20, 0, true}, {20, 1, true}, {20, 19, true}, {0, 0, true}, {39, 19, true},
        {20, 2, false}, {0, 10, false}, {39, 10, false}, {0, 2, false},
    };
    for (const auto& row : pixels) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        // Ink may be slightly off black, but a pixel without ink has to be exactly white, so even
        // a faint blended edge there fails.
        EXPECT_EQ(image.getPixelAt(row.x, row.y).getBrightness() < 0.1f, row.inked);
        if (!row.inked) {
            EXPECT_EQ(Pixel(image, row.x, row.y), 0xFFFFFFFFu);
        }
    }
}

TEST(ADrawable, OutlineFollowsTheBorderAndTheOffset)
{
    ADrawable set("Knob");
    set.SetBounds({0.0f, 0.0f, 40.0f, 20.0f});
    set.SetRoundedCorners(kSidesAll);
    set.SetRoundedCornersSize(6.0f);
    // A corner of 6 passes inside (2, 2); one of 8 leaves it out.
    EXPECT_TRUE(set.GetOutlinePath().path.contains(2.0f, 2.0f));
    // Switching on a border of 2 takes the corner from 6 to 8. The point (2, 2) is about 5.66 from
    // the arc centre (6, 6), within 6, but about 8.49 from (8, 8), beyond 8.
    set.SetBorderEnabled(true);
    set.GetBorder().SetThickness(2.0f);
    set.SetBorderColour(0xFF000000u);
    EXPECT_FALSE(set.GetOutlinePath().path.contains(2.0f, 2.0f));

    ADrawable plain("Plain");
    plain.SetBounds({0.0f, 0.0f, 40.0f, 20.0f});
    plain.SetBorderEnabled(true);
    plain.GetBorder().SetThickness(2.0f);
    plain.SetBorderOffset(3.0f);
    // The offset of 3 comes off each side, 40 - 6 = 34 and 20 - 6 = 14. The border thickness does
    // not shrink the outline.
    EXPECT_EQ(plain.GetOutlinePath().rectangle, juce::Rectangle<float>(3.0f, 3.0f, 34.0f, 14.0f));
    // The stroke path runs along the middle of the line, half the thickness inside the bounds, so
    // a line of 2 covers 0 to 2. The offset does not move it.
    EXPECT_EQ(plain.BuildBorderStrokePath(std::nullopt, std::nullopt).path.getBounds(),
              juce::Rectangle<float>(1.0f, 1.0f, 38.0f, 18.0f));
    // The area inside the border loses offset and thickness together, 3 + 2 = 5 on each side,
    // leaving 40 - 10 = 30 by 20 - 10 = 10.
    EXPECT_EQ(plain.GetBorderPath().rectangle, juce::Rectangle<float>(5.0f, 5.0f, 30.0f, 10.0f));

    // A transparent overlay draws nothing; an opaque one fills the outline.
    const juce::Image image = drawabletest::Render(40, 20, [&](juce::Graphics& g) {
        plain.FillOutlineWithColour(g, 0x00FF0000u);
        plain.FillOutlineWithColour(g, 0xFF0000FFu);
    });
    // The outline starts at 3, so (1, 1) lies in the margin left by the offset and keeps the white
    // ground, while (4, 4) is filled.
    EXPECT_EQ(Pixel(image, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(image, 4, 4), 0xFF0000FFu);
}

TEST(ADrawable, TextDisplayAndStateSets)
{
    const Element element(R"(<w text="Cutoff" text-display="false" fontsize="30" hover-fontsize="20"
        gradient-color="FF000000" uppercase="1"/>)");
    ADrawable set("Knob");
    element.Read(set, "", false);
    // Switching the display off does not discard the text, which is still stored and returned.
    EXPECT_FALSE(set.GetTextDisplay());
    EXPECT_EQ(set.GetText(), "Cutoff");
    EXPECT_FLOAT_EQ(set.GetTextDrawable().GetFontSize(), 30.0f);
    EXPECT_EQ(set.GetTextDrawable().GetCase(), TextDrawable::kUpperCase);
    // A gradient colour without positions makes a gradient of a single stop.
    EXPECT_EQ(set.GetBackground().FindGradient().stops.size(), 1u);

    // A state set reads its prefixed names only.
    ADrawable hover("Knob");
    hover.SetParent(&set);
    element.Read(hover, "hover-", false);
    // The prefixed size is spelled hover-text-fontsize, so hover-fontsize="20" is passed over and
    // the 30 comes from the parent set.
    EXPECT_FLOAT_EQ(hover.GetTextDrawable().GetFontSize(), 30.0f);
    // This getter does not look at the parent, so it shows that the unprefixed gradient-color was
    // not read into the hover set itself.
    EXPECT_FALSE(hover.GetBackground().GetOwnGradient().has_value());
    EXPECT_EQ(hover.GetText(), "Cutoff");
}

TEST(ADrawable, ChildSetsInheritFromTheParentSet)
{
    ADrawable parent("Parent");
    ADrawable child("Child");
    child.SetParent(&parent);
    // The parent is changed after linking, which shows that values are looked up when asked for
    // and not copied by SetParent.
    parent.SetBackgroundColour(0xFF112233u);
    parent.SetTextColour(0xFF445566u);
    parent.SetBorderStyle(kSideTop);
    EXPECT_EQ(child.GetBackgroundColour(), 0xFF112233u);
    EXPECT_EQ(child.GetTextColour(), 0xFF445566u);
    EXPECT_EQ(child.GetBorderStyle(), kSideTop);
    // An own value hides the parent's and must not be written through to it.
    child.SetBackgroundColour(0xFF000000u);
    EXPECT_EQ(parent.GetBackgroundColour(), 0xFF112233u);
    // Without a parent, properties the child never set fall back to defaults: text colour 0 and
    // all sides, 15.
    child.SetParent(nullptr);
    EXPECT_EQ(child.GetTextColour(), 0u);
    EXPECT_EQ(child.GetBorderStyle(), kSidesAll);
}

// Six hexadecimal digits are an opaque RRGGBB here as in the colour syntax.
// (They once gave a fully transparent colour here only.)
// Each attribute written under the set's prefix reads back through the
// set's table; the unprefixed text settings are the widget's own set's only.
TEST(ADrawable, AttributesUnderThePrefixReadBackThroughTheTable)
{
    const struct Row
    {
        const char* prefix;
        const char* attribute;
        // The name in the table, without the prefix. It can differ from the attribute:
        // text-spacing is read back as text-char-spacing.
        const char* entry;
        // The expected value as a number, with booleans as 1 or 0, so underline="2" gives 1. Where
        // the attribute is not taken, this is the default: 14 for the font size, or 1000 lines
        // when fitted-max-lines comes without text-fitted.
        double value;
    } rows[] = {
        {"hover-", R"(hover-border-thickness="3")", "border-thickness", 3.0},
        {"hover-", R"(hover-border-dash-length="4")", "border-dash-length", 4.0},
        {"hover-", R"(hover-text-fontsize="20")", "text-fontsize", 20.0},
        {"hover-", R"(hover-fg-gradient="1")", "fg-gradient", 1.0},
        {"hover-", R"(hover-rounded-corners="t")", "rounded-corners", 1.0},
        {"hover-", R"(hover-border-offset="2")", "border-offset", 2.0},
        {"hover-", R"(hover-border-style="lr")", "border-style", 12.0},
        {"hover-", R"(hover-text-display="false")", "text-display", 0.0},
        {"hover-", R"(hover-text-multiline="1")", "text-multiline", 1.0},
        {"hover-", R"(border-thickness="3")", "border-thickness", 0.0},
        {"hover-", R"(fontsize="30")", "fontsize", 14.0},
        {"", R"(fontsize="30")", "fontsize", 30.0},
        {"", R"(underline="2")", "underline", 1.0},
        {"", R"(text-spacing="2")", "text-char-spacing", 2.0},
        {"", R"(fitted-max-lines="3")", "fitted-max-lines", 1000.0},
        {"", R"(text-fitted="1" fitted-max-lines="3")", "fitted-max-lines", 3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.prefix) + " " + row.attribute);
        const Element element(std::string("<w ") + row.attribute + "/>");
        ADrawable set("Knob");
        element.Read(set, row.prefix, false);
        const AttributeEntry& entry = set.DescribeAttributes().GetAttribute(row.entry);
        const AttributeValue read = entry.getter(set);
        // The value is converted by the kind its entry declares; flags and integers are widened to
        // double so that one comparison serves all rows.
        const double number = entry.kind == kAttributeBool  ? (static_cast<bool>(read) ? 1.0 : 0.0)
                              : entry.kind == kAttributeInt ? static_cast<double>(static_cast<int>(read))
                                                            : static_cast<double>(read);
        EXPECT_NEAR(number, row.value, 1e-6);
    }
    // A colour does not fit the numeric rows, so it is checked apart. Both names are present, and
    // the prefixed one has to win.
    const Element coloured(R"(<w hover-bg-color="FF102030" bg-color="FF000000"/>)");
    ADrawable hover("Knob");
    coloured.Read(hover, "hover-", false);
    EXPECT_EQ(static_cast<juce::Colour>(hover.DescribeAttributes().GetAttribute("bg-color").getter(hover)),
              juce::Colour(0xFF102030u));
}

// The reading order of each table: the parts, then the set's own settings,
// then the bounds; a stroke's thickness before its colour and its dashes.
TEST(ADrawable, TablesReadInTheirOrder)
{
    // Collects the step names of one group in table order, so a moved step fails as well as a
    // missing one.
    const auto steps = [](const AttributesDescription& table, int32_t group) {
        std::vector<std::string> names;
        for (const XmlStep& step : table.xmlSteps)
            if (step.group == group)
                names.push_back(step.name);
        return names;
    };
    using Names = std::vector<std::string>;
    // Group 0 holds the steps under the set's prefix. The border switch follows border-line, so
    // the thickness is already known when the switch is read.
    EXPECT_EQ(steps(ADrawable().DescribeAttributes(), 0),
              (Names{"background", "border-line", "text-part", "foreground", "rounded-corners", "rounded-corners-size",
                     "border-offset", "border-style", "border", "text-display", "bounds"}));
    // Group 1 holds the unprefixed settings that only a widget's own set reads.
    EXPECT_EQ(steps(ADrawable().DescribeAttributes(), 1),
              (Names{"widget-gradient", "font", "fontsize", "ellipsize", "fitted-max-lines", "fitted-horizontal-squeeze",
                     "underline", "uppercase", "text-spacing"}));
    EXPECT_EQ(steps(StrokeDrawable().DescribeAttributes(), 0),
              (Names{"thickness", "color", "gradient", "gradient-definition", "dash-length", "bounds"}));
    EXPECT_EQ(steps(FilledDrawable().DescribeAttributes(), 0),
              (Names{"color", "gradient", "gradient-definition", "bounds"}));
    const Names text = steps(TextDrawable().DescribeAttributes(), 0);
    // A wrong count has to end the test here, because the lines below index into the list.
    ASSERT_EQ(text.size(), 18u);
    EXPECT_EQ(text.front(), "text");
    EXPECT_EQ(text[8], "fitting");
    EXPECT_EQ(text[12], "case");
    EXPECT_EQ(text.back(), "bounds");
}

TEST(ADrawable, HexadecimalColours)
{
    // Alpha comes from the top two of eight digits, so six digits leave it 0. The nine digits of
    // "1FF102030" exceed 32 bits and give the same transparent white as a text without digits.
    const struct { const char* text; uint32_t argb; } rows[] = {
        {"FF102030", 0xFF102030u}, {"80102030", 0x80102030u}, {"102030", 0x00102030u},
        {"0x102030", 0x00102030u}, {" 102030", 0x00102030u}, {"zz", 0x00FFFFFFu},
        {"", 0x00FFFFFFu},         {"1FF102030", 0x00FFFFFFu},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseHexColour(row.text), row.argb);
    }
    // The GUI files' colour syntax keeps six digits opaque.
    EXPECT_EQ(AColour::ParseHexColour("102030")->getARGB(), 0xFF102030u);
    EXPECT_EQ(AColour::ParseHexColour("#FF8000")->getARGB(), 0xFFFF8000u);
    // Three digits are not expanded, and failure shows as an empty result here, not as a special
    // colour.
    EXPECT_FALSE(AColour::ParseHexColour("#FFF").has_value());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
