/*
 * Checks TextDrawable in three ways: static helpers against tables of literals, attributes read
 * from one-element XML, and text laid out or rendered so that its glyphs or pixels can be
 * examined. The drawables get no parent, so a property a test leaves alone comes back as its
 * getter's default. That default colour is 0, fully transparent, which is why the rendering tests
 * set a colour before they look for ink. Pixel checks compare proportions and edges instead of
 * exact images, because glyph shapes depend on the installed font.
 */
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using drawabletest::Element;
using drawabletest::ThrownMessage;

TEST(TextDrawable, JustificationWordsAndNumbers)
{
    // The sums use JUCE's flags: left 1, right 2, horizontally centred 4, top 8, bottom 16,
    // vertically centred 32, justified 64. An axis that no letter names is centred, so "l" is 1 +
    // 32 = 33, "b" is 16 + 4 = 20 and "j" is 64 + 32 = 96. Letter order and letter case don't
    // matter. A number is taken as it stands, so "0" stays 0 and gains no centring.
    const struct { const char* value; int flags; } accepted[] = {
        {"tl", 9}, {"lt", 9}, {"c", 36}, {"cc", 36}, {"0", 0}, {"0x22", 34},
        {"l", 33}, {"b", 20}, {"j", 96}, {"R", 34}, {"36", 36},
    };
    for (const auto& row : accepted) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(TextDrawable::GetJustificationFromAttribute(row.value, "Label"), row.flags);
    }
    // "j" counts as a horizontal flag, hence the clash in "jl". "ltc" is refused for its length
    // although each of its letters is valid.
    const struct { const char* value; const char* message; } refused[] = {
        {"lr", "2 horizontal flags in justification type for drawable Label: \"lr\"."},
        {"jl", "2 horizontal flags in justification type for drawable Label: \"jl\"."},
        {"tb", "2 vertical flags in justification type for drawable Label: \"tb\"."},
        {"lx", "Unknown justification flag 'x' for drawable Label: \"lx\"."},
        {"ltc", "Bad justification type for drawable Label: \"ltc\"."},
        {"", "Bad justification type for drawable Label: \"\"."},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ThrownMessage([&] { TextDrawable::GetJustificationFromAttribute(row.value, "Label"); }),
                  row.message);
        // The call is repeated because this check needs the exception's source, while the one
        // above kept only its message.
        EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource(
                      [&] { TextDrawable::GetJustificationFromAttribute(row.value, "Label"); })),
                  "Vellmar::DuveZezorizIdo::TextDrawable::GetJustificationFromAttribute");
    }
}

TEST(TextDrawable, RotationIsReadInDegreesAndKeptInRadians)
{
    // Degrees are multiplied by pi / 180, about 0.017453294, so 90 becomes 1.5707964. The last row
    // is refused, and both getters still give their defaults.
    const struct { const char* attributes; float radians; int style; const char* error; } rows[] = {
        {R"(text-rotate="90")", 1.5707964f, 0, ""},
        {R"(text-rotate="-45" text-rotate-style="left")", -45.0f * 0.017453294f, 1, ""},
        {R"(text-rotate="180" text-rotate-style="center")", 180.0f * 0.017453294f, 0, ""},
        {R"(text-rotate-style="diagonal")", 0.0f, 0, "[TextDrawable] Invalid rotation type attribute: diagonal"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const Element element(std::string("<t ") + row.attributes + "/>");
        // A new drawable for each row keeps values stored by one row from reaching the next.
        TextDrawable text;
        EXPECT_EQ(ThrownMessage([&] { element.Read(text, "", false); }), row.error);
        EXPECT_FLOAT_EQ(text.GetRotation(), row.radians);
        EXPECT_EQ(text.GetRotationStyle(), row.style);
        // The editor shows radians.
        EXPECT_FLOAT_EQ(static_cast<float>(text.DescribeAttributes().GetAttribute("text-rotate").getter(text)),
                        row.radians);
    }
}

// The ink of a text drawn across a wide area turns upright at 90 degrees.
TEST(TextDrawable, RotatedTextIsDrawnUpright)
{
    const auto inkBox = [](float radians) {
        TextDrawable text;
        text.SetBounds({0.0f, 0.0f, 100.0f, 100.0f});
        // The area is 100 by 20 with its centre at (50, 50). Turned by 90 degrees about that point
        // it spans y from 0 to 100, so the upright text still fits in the image.
        text.SetSubBounds({0.0f, 40.0f, 100.0f, 20.0f});
        text.SetText("HHHHHH");
        text.SetTextColour(0xFF000000u);
        text.SetRotation(radians);
        const juce::Image image = drawabletest::Render(100, 100, [&](juce::Graphics& g) { text.Draw(g); });
        juce::Rectangle<int> box;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.getPixelAt(x, y).getBrightness() < 0.5f)
                    box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
        return box;
    };
    const juce::Rectangle<int> flat = inkBox(0.0f);
    const juce::Rectangle<int> upright = inkBox(1.5707964f);
    ASSERT_FALSE(flat.isEmpty());
    EXPECT_GT(flat.getWidth(), flat.getHeight());
    // An upright rendering without ink would fail here too, since its empty box compares 0 with 0.
    EXPECT_GT(upright.getHeight(), upright.getWidth());
    // Turned about the centre of the area.
    EXPECT_NEAR(upright.getCentreX(), 50, 3);
    EXPECT_NEAR(upright.getCentreY(), 50, 3);
}

TEST(TextDrawable, GlowTakesATenthOfTheTextAlpha)
{
    // The tenth is rounded to the nearest integer: 25.5 gives 26 and 1.6 gives 2.
    const struct { uint8_t alpha; uint8_t glow; } rows[] = {{255, 26}, {100, 10}, {16, 2}, {0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.alpha));
        const juce::Colour glow = TextDrawable::GlowColour(juce::Colour(0x00336699u).withAlpha(row.alpha));
        EXPECT_EQ(glow.getAlpha(), row.glow);
        EXPECT_EQ(glow.getARGB() & 0xFFFFFFu, 0x336699u);
    }
}

// The mirror is x' = area.w - x: an area from x = 10 to 10 + w lands on
// -10 ... w - 10, twenty units to the left of itself.
TEST(TextDrawable, MirroredTextLandsTwiceTheAreasLeftEdgeToTheLeft)
{
    const juce::Rectangle<float> area(10.0f, 0.0f, 60.0f, 30.0f);
    // With a width of 60, x = 10 maps to 60 - 10 = 50 and x = 70 to -10. The area's centre, 40,
    // moves to 20, so this is not a reflection about the centre.
    const struct { float x; float mirrored; } points[] = {{10.0f, 50.0f}, {70.0f, -10.0f}, {40.0f, 20.0f}, {25.0f, 35.0f}};
    for (const auto& row : points) {
        SCOPED_TRACE(row.x);
        EXPECT_FLOAT_EQ(juce::Point<float>(row.x, 7.0f).transformedBy(TextDrawable::MirrorTransform(area)).x,
                        row.mirrored);
    }

    TextDrawable text;
    text.SetBounds({0.0f, 0.0f, 100.0f, 30.0f});
    text.SetSubBounds(area);
    text.SetText("WWW");
    text.SetTextColour(0xFF000000u);
    text.SetJustification(juce::Justification::centredRight);
    text.SetFlipHorizontally(true);
    const juce::Image image = drawabletest::Render(100, 30, [&](juce::Graphics& g) { text.Draw(g); });
    // Both start outside the image's range, so a rendering without ink leaves right at -1 and
    // stops at the assertion below.
    int left = 100;
    int right = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.9f) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    // Right-justified text ends at the area's right edge, 70, mirrored to -10:
    // it starts at the image's left edge, 20 pixels left of the area's own.
    EXPECT_LE(left, 1);
    // The area's left edge, 10, is mirrored to 50, which bounds the ink on the right. Without the
    // mirror, right-justified text would reach towards 70.
    EXPECT_LT(right, 50);
}

TEST(TextDrawable, CaseAndLayoutFlagsAreExclusive)
{
    // Title case also lowers the rest of each word, starts a new word after a tab as well as a
    // space, and keeps the double space.
    EXPECT_EQ(TextDrawable::ApplyCase("hello  wORLD\tx", TextDrawable::kTitleCase), "Hello  World\tX");
    EXPECT_EQ(TextDrawable::ApplyCase("MiXed", TextDrawable::kUpperCase), "MIXED");
    // Exclusive means that two flags are switched on, not merely present: text-multiline="0"
    // beside text-fitted="1" is accepted. A refused element leaves fitting and case at their
    // defaults.
    const struct { const char* attributes; int fitting; int textCase; const char* error; } rows[] = {
        {R"(text-multiline="1" text-fitted="1")", 0, 0,
         "[TextDrawable] Attributes text-multiline and text-fitted are exclusive."},
        {R"(text-multiline="0" text-fitted="1")", 2, 0, ""},
        {R"(text-multiline="true")", 1, 0, ""},
        {R"(text-lowercase="1")", 0, 2, ""},
        {R"(text-uppercase="1" text-titlecase="1")", 0, 0,
         "[TextDrawable] Attributes text-uppercase and text-lowercase and text-titlecase are exclusive."},
        {R"(text-titlecase="1" text-uppercase="0")", 0, 3, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const Element element(std::string("<t ") + row.attributes + "/>");
        TextDrawable text;
        EXPECT_EQ(ThrownMessage([&] { element.Read(text, "", false); }), row.error);
        EXPECT_EQ(text.GetFitting(), row.fitting);
        EXPECT_EQ(text.GetCase(), row.textCase);
        if (*row.error != '\0') {
            TextDrawable again;
            EXPECT_EQ(testsupport::SourceNameOf(testsupport::ThrownSource([&] { element.Read(again, "", false); })),
                      "Vellmar::DuveZezorizIdo::TextDrawable::InitFromXML");
        }
    }
}

TEST(TextDrawable, NothingIsDrawnWithoutAColourAndTheDefaultSizeFollowsTheScale)
{
    TextDrawable text;
    text.SetBounds({0.0f, 0.0f, 80.0f, 20.0f});
    text.SetText("Cutoff");
    // Text and bounds are set by now, so the unset colour alone makes the drawable invisible.
    EXPECT_TRUE(text.IsInvisible());
    const juce::Image blank = drawabletest::Render(80, 20, [&](juce::Graphics& g) { text.Draw(g); });
    EXPECT_EQ(drawabletest::Pixel(blank, 40, 10), 0xFFFFFFFFu);
    text.SetTextColour(0xFF000000u);
    EXPECT_FALSE(text.IsInvisible());
    EXPECT_FLOAT_EQ(text.GetFontSize(), 14.0f);
    RenderContext context{2.0f, 1.0f};
    text.SetScaleContext(&context);
    // The scale also applies to the default size: 14 points at scale 2 give 28, though no size was
    // ever stored.
    EXPECT_FLOAT_EQ(text.GetFontSize(), 28.0f);
    EXPECT_FLOAT_EQ(text.GetFont().getHeightInPoints(), 28.0f);
}

TEST(TextDrawable, AutoReductionHalvesTheFontOfATextTwiceTooWide)
{
    TextDrawable text;
    text.SetTextColour(0xFF000000u);
    text.SetText("Resonance");
    // Measured at the full size first, so that bounds of half this width call for a factor of one
    // half.
    const float width = text.GetFont().getStringWidthFloat("Resonance");
    text.SetBounds({0.0f, 0.0f, width / 2.0f, 40.0f});
    text.SetAutoReduceFontSize(true);
    juce::GlyphArrangement glyphs;
    text.LayoutText(glyphs, "Resonance", true);
    ASSERT_GT(glyphs.getNumGlyphs(), 0);
    // A glyph's bounds take their height from its own font, which exposes the reduction. GetFont
    // still returns the unreduced font, as the shrinking affects only the arrangement.
    EXPECT_NEAR(glyphs.getGlyph(0).getBounds().getHeight(), text.GetFont().getHeight() / 2.0f, 0.01f);
}

TEST(TextDrawable, OverflowingLinesEndInAnEllipsis)
{
    TextDrawable text;
    text.SetFitting(TextDrawable::kMultiLine);
    text.SetEllipsize(true);
    text.SetJustification(juce::Justification::topLeft);
    const float lineHeight = text.GetFont().getHeight();
    // Room for two whole lines and half of a third. The third would end at 3 line heights, below
    // the area, so the text has to be cut after the second.
    text.SetBounds({0.0f, 0.0f, 60.0f, 2.5f * lineHeight});
    juce::GlyphArrangement glyphs;
    const std::string words = "one two three four five six seven eight nine ten";
    text.LayoutText(glyphs, words, true);
    const int count = glyphs.getNumGlyphs();
    // Keeps the index count - 3 valid and requires at least one glyph ahead of the three dots.
    ASSERT_GT(count, 3);
    EXPECT_LT(count, static_cast<int>(words.size()));
    for (int i = count - 3; i < count; ++i)
        EXPECT_EQ(glyphs.getGlyph(i).getCharacter(), '.');
    // The range 0, -1 covers the whole arrangement. Top justification starts the lines at y = 0,
    // so the bottom can be compared directly with the area's height.
    EXPECT_LE(glyphs.getBoundingBox(0, -1, true).getBottom(), 2.5f * lineHeight + 0.01f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
