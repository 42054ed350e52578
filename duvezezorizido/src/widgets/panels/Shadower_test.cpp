/*
 * Builds small widget trees from XML and checks either the settings after loading or the pixels of
 * one widget painted into an empty picture. Tree::Build comes first and gives an empty text on
 * success, or the message of the exception; only then are widgets fetched by title. Besides the
 * shadower, the tests cover the glower, which also takes one child and keeps its thickness as a
 * fraction of the height, and the copies a dynamic list makes of a shadower.
 */
#include "duvezezorizido/src/widgets/panels/Shadower.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/panels/DynaList.h"
#include "duvezezorizido/src/widgets/panels/Glower.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The widget painted alone into a transparent picture of its size.
juce::Image ShadowerPaint(SmartComponent& widget)
{
    // The last argument clears the picture, so any alpha found later was painted by the widget.
    juce::Image image(juce::Image::ARGB, widget.getWidth(), widget.getHeight(), true);
    juce::Graphics g(image);
    widget.PaintDrawables(g);
    return image;
}

// A 100 x 100 shadower around a 40 x 40 child at (30, 30).
std::string ShadowerXml(const std::string& attributes, const std::string& child = "label")
{
    // The child argument is the element's tag, so "button" puts a button in the same place.
    return R"(<shadower title="Shade" x="0" y="0" w="100" h="100" )" + attributes + R"(><)" + child
           + R"( title="Inner" x="30" y="30" w="40" h="40"/></shadower>)";
}

} // namespace

TEST(Shadower, ReadsItsSettingsAsFractionsOfItsHeight)
{
    // At height 100 the pixels turn into hundredths: 10 gives 0.1 and -5 gives -0.05, so an offset
    // keeps its sign. Alpha is not scaled.
    widgettest::Tree tree(ShadowerXml(R"(radius="10" off-x="5" off-y="-5" alpha="0.8" clip-shadow="1" toggle-mode="0")"));
    ASSERT_EQ(tree.Build(), "");
    const Shadower& shadower = tree.As<Shadower>("Shade");
    EXPECT_FLOAT_EQ(shadower.radius, 0.1f);
    EXPECT_FLOAT_EQ(shadower.offsetX, 0.05f);
    EXPECT_FLOAT_EQ(shadower.offsetY, -0.05f);
    EXPECT_FLOAT_EQ(shadower.alpha, 0.8f);
    EXPECT_TRUE(shadower.clipShadow);
    EXPECT_EQ(shadower.toggleMode, 0);

    // Without attributes the defaults are scaled as well: 4 / 100 = 0.04 and 2 / 100 = 0.02.
    widgettest::Tree defaults(ShadowerXml(""));
    ASSERT_EQ(defaults.Build(), "");
    const Shadower& plain = defaults.As<Shadower>("Shade");
    EXPECT_FLOAT_EQ(plain.radius, 0.04f);
    EXPECT_FLOAT_EQ(plain.offsetX, 0.02f);
    EXPECT_FLOAT_EQ(plain.alpha, 0.4f);
    EXPECT_FALSE(plain.clipShadow);
    EXPECT_EQ(plain.toggleMode, 1);
}

// Built below one pixel high (its child unchecked), the settings stay finite: once sized, the shadow
// paints as a radius of one pixel without offset, the glow as its outline.
TEST(Shadower, AShadowerOrGlowerBuiltWithoutHeightKeepsFiniteSettings)
{
    // The height of 0.4 ends up as 0 whole pixels, which takes the branch that sets the fractions
    // to 0 instead of dividing.
    widgettest::Tree tree(R"(<shadower title="Shade" x="0" y="0" w="100" h="0.4" radius="10" off-x="5" off-y="5" alpha="1">)"
                          R"(<label title="Inner" x="30" y="30" w="40" h="40" check-bounds="0"/></shadower>)");
    ASSERT_EQ(tree.Build(), "");
    Shadower& shadower = tree.As<Shadower>("Shade");
    EXPECT_EQ(shadower.radius, 0.0f);
    EXPECT_EQ(shadower.offsetX, 0.0f);
    EXPECT_EQ(shadower.offsetY, 0.0f);
    // Fractions of 0 stay 0 at any height, so painting raises the radius to one pixel, and (5, 5)
    // stays clear of the child at (30, 30).
    shadower.setSize(100, 100);
    const juce::Image shade = ShadowerPaint(shadower);
    EXPECT_EQ(shade.getPixelAt(5, 5).getAlpha(), 0);

    widgettest::Tree glow(R"(<glower title="Glow" x="0" y="0" w="100" h="0.4" glow-thickness="10" glow-color="FFFF0000">)"
                          R"(<label title="Inner" x="30" y="30" w="40" h="40" check-bounds="0"/></glower>)");
    ASSERT_EQ(glow.Build(), "");
    auto& glower = glow.As<Glower>("Glow");
    EXPECT_EQ(glower.glowThickness, 0.0f);
    glower.setSize(100, 100);
    // Declared after the tree, so destroyed before it: the glower must let go of it through
    // setLookAndFeel(nullptr) before the scope ends.
    BaseLookAndFeel lookAndFeel("test");
    glower.setLookAndFeel(&lookAndFeel);
    const juce::Image image = ShadowerPaint(glower);
    glower.setLookAndFeel(nullptr);
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
}

TEST(Shadower, OneChildOnly)
{
    widgettest::Tree none(R"(<shadower title="Shade" x="0" y="0" w="100" h="100"/>)");
    EXPECT_EQ(none.Build(), "Shadower component Shade must have only one child.");
    EXPECT_EQ(none.thrownSource, "(duvezezorizido/src/widgets/Shadower:50)");
    widgettest::Tree two(R"(<shadower title="Shade" x="0" y="0" w="100" h="100"><label title="A"/><label title="B"/></shadower>)");
    EXPECT_EQ(two.Build(), "Shadower component Shade must have only one child.");
    EXPECT_EQ(two.thrownSource, "(duvezezorizido/src/widgets/Shadower:50)");
}

TEST(Shadower, AlphaByteTable)
{
    // 0.4 x 255 = 102; 0.5 x 255 = 127.5, rounded up to 128; values outside 0 to 1 end at the
    // limits.
    const struct
    {
        float alpha;
        uint8_t byte;
    } rows[] = {{-1.0f, 0}, {0.0f, 0}, {0.4f, 102}, {0.5f, 128}, {1.0f, 255}, {1.5f, 255}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.alpha);
        EXPECT_EQ(Shadower::ShadowAlpha(row.alpha), row.byte);
    }
}

// The shadow falls around the child; clip-shadow keeps the child's own area
// clear; alpha 0 draws nothing; a radius under one pixel still draws.
TEST(Shadower, DrawsTheShadowAroundTheChild)
{
    // In the last row the radius of half a pixel is cut to 0 and raised to 1, too narrow to reach
    // the sample beside the child, while alpha 1.5 counts as fully opaque beneath it.
    const struct
    {
        const char* attributes;
        bool besideChild; // shadow just right of the child
        bool insideChild; // shadow under the child
    } rows[] = {
        {R"(radius="8" off-x="0" off-y="0" alpha="1")", true, true},
        {R"(radius="8" off-x="0" off-y="0" alpha="1" clip-shadow="true")", true, false},
        {R"(radius="8" off-x="0" off-y="0" alpha="0")", false, false},
        {R"(radius="0.5" off-x="0" off-y="0" alpha="1.5")", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(ShadowerXml(row.attributes));
        ASSERT_EQ(tree.Build(), "");
        const juce::Image image = ShadowerPaint(tree.Widget("Shade"));
        // The child covers 30 to 70 on both axes, so x = 72 is just past its right edge and (50,
        // 50) is its centre. The child itself is not painted, so alpha there comes from the
        // shadow; the thresholds leave room for the blur.
        EXPECT_EQ(image.getPixelAt(72, 50).getAlpha() > 20, row.besideChild);
        EXPECT_EQ(image.getPixelAt(50, 50).getAlpha() > 200, row.insideChild);
        // Far from the child: nothing.
        EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
    }
}

TEST(Shadower, FollowsTheButtonStateUnderTheToggleMode)
{
    const struct
    {
        const char* mode;
        bool visibleOff, visibleOn;
    } rows[] = {{"1", true, false}, {"2", false, true}, {"0", true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        widgettest::Tree tree(ShadowerXml(std::string(R"(toggle-mode=")") + row.mode + R"(")", "button"));
        ASSERT_EQ(tree.Build(), "");
        Shadower& shadower = tree.As<Shadower>("Shade");
        auto& button = tree.As<Button>("Inner");
        button.SetState(false);
        // Called by hand, so the result does not hang on whether SetState notifies listeners.
        shadower.OnButtonStateChanged(&button);
        EXPECT_EQ(shadower.IsShadowVisible(), row.visibleOff);
        button.SetState(true);
        shadower.OnButtonStateChanged(&button);
        EXPECT_EQ(shadower.IsShadowVisible(), row.visibleOn);
        // The button is still on here, so modes 2 and 0 go from shown to hidden: a hidden child
        // outweighs the mode.
        button.setVisible(false);
        shadower.onSmartComponentShowingChanged(&button, false);
        EXPECT_FALSE(shadower.IsShadowVisible());
    }
}

TEST(Shadower, ADynamicListCopiesTheShadowSettings)
{
    widgettest::Tree tree(R"(<dynalist title="List" x="0" y="0" w="100" h="300" template-comp="Row" initial-nb-elem="2">)"
                          R"(<shadower title="Row" x="0" y="0" w="100" h="50" radius="10" off-x="5" alpha="0.7")"
                          R"( clip-shadow="1"><label title="Inner" x="10" y="10" w="80" h="30"/></shadower></dynalist>)");
    ASSERT_EQ(tree.Build(), "");
    const auto& list = tree.As<DynaList>("List");
    ASSERT_EQ(list.GetElements().size(), 2u);
    const auto* copy = dynamic_cast<const Shadower*>(list.GetElements()[1]);
    ASSERT_NE(copy, nullptr);
    // The row is 50 high: 10 / 50 = 0.2, 5 / 50 = 0.1, and the absent off-y gives 2 / 50 = 0.04.
    // Dividing a second time would leave a radius of 0.004.
    EXPECT_FLOAT_EQ(copy->radius, 0.2f);
    EXPECT_FLOAT_EQ(copy->offsetX, 0.1f);
    EXPECT_FLOAT_EQ(copy->offsetY, 0.04f);
    EXPECT_FLOAT_EQ(copy->alpha, 0.7f);
    // The template sets clip-shadow, yet a copy is expected to have it off.
    EXPECT_FALSE(copy->clipShadow);
}

TEST(Glower, RequiresItsAttributesAndOneChild)
{
    // Each tree lacks one thing only, as a single message comes back per build: first the
    // thickness, then the colour, then the child.
    widgettest::Tree noThickness(R"(<glower title="Glow" glow-color="FFFF0000"><label title="A"/></glower>)");
    EXPECT_EQ(noThickness.Build(), "Glow: Attribute (glow-thickness) required not defined");
    widgettest::Tree noColour(R"(<glower title="Glow" glow-thickness="4"><label title="A"/></glower>)");
    EXPECT_EQ(noColour.Build(), "Glow: Attribute (glow-color) required not defined");
    widgettest::Tree none(R"(<glower title="Glow" glow-thickness="4" glow-color="FFFF0000"/>)");
    EXPECT_EQ(none.Build(), "Glower component Glow must have only one child.");
    EXPECT_EQ(none.thrownSource, "(duvezezorizido/src/widgets/Glower:34)");
}

TEST(Glower, GlowsAlongTheChildOutline)
{
    widgettest::Tree tree(R"(<glower title="Glow" x="0" y="0" w="100" h="100" glow-thickness="10" glow-color="FFFF0000">)"
                          R"(<label title="Inner" x="30" y="30" w="40" h="40"/></glower>)");
    ASSERT_EQ(tree.Build(), "");
    auto& glower = tree.As<Glower>("Glow");
    EXPECT_FLOAT_EQ(glower.glowThickness, 0.1f);
    BaseLookAndFeel lookAndFeel("test");
    glower.setLookAndFeel(&lookAndFeel);
    const juce::Image image = ShadowerPaint(glower);
    glower.setLookAndFeel(nullptr);
    // The outline itself is the full colour; the glow fades outward; the
    // child's centre and the far corner stay clear.
    const juce::Colour onEdge = image.getPixelAt(30, 50);
    EXPECT_GT(onEdge.getRed(), 200);
    EXPECT_GT(onEdge.getAlpha(), 100);
    // Three pixels outside the left edge at 30, well within the glow's 10.
    const juce::Colour nearEdge = image.getPixelAt(27, 50);
    EXPECT_GT(nearEdge.getAlpha(), 0);
    EXPECT_LT(nearEdge.getAlpha(), onEdge.getAlpha());
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
}

TEST(Glower, RoundsTheCornersTheChildRounds)
{
    SmartComponent child("Child");
    child.setBounds(0, 0, 40, 40);
    child.SetRoundedCornersSize(10.0f);
    // The rows show that bits 1 and 4 each round the top-left corner and bits 2 and 8 the
    // bottom-right; 15 sets all four.
    const struct
    {
        int flags;
        bool topLeftRounded, bottomRightRounded;
    } rows[] = {{0, false, false}, {15, true, true}, {1, true, false}, {2, false, true}, {4, true, false}, {8, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        child.SetRoundedCorners(row.flags);
        const juce::Path path = Glower::ChildOutline(child);
        // Rounding a corner cuts the point half a pixel inside it out of the path, hence
        // EXPECT_NE: a contained point means a square corner.
        EXPECT_NE(path.contains(0.5f, 0.5f), row.topLeftRounded);
        EXPECT_NE(path.contains(39.5f, 39.5f), row.bottomRightRounded);
    }
}

} // namespace Vellmar::DuveZezorizIdo
