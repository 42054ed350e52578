/*
 * Tests the two stackable jacks by building them from XML through widgettest::Tree and then
 * driving them directly. The first tests fill and release connections through the shared interface
 * and read back the attributes. The later ones check the ring: its default colour, the colour
 * attribute, the slot, and the pixels it paints on a 30 by 30 jack.
 */
#include "duvezezorizido/src/widgets/cables/IStackableCableIO.h"

#include "duvezezorizido/src/widgets/cables/StackableCableOutput.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/cables/StackableCableInput.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The connection positions AddConnection hands out while CanConnect allows.
std::vector<int> FillStack(IStackableCableIO& jack)
{
    std::vector<int> positions;
    // The guard ends the loop even if CanConnect stays true; 10 is well above the three
    // connections of the largest row.
    for (int guard = 0; guard < 10 && jack.CanConnect(); ++guard)
        positions.push_back(jack.AddConnection());
    return positions;
}

TEST(StackableCableOutput, StacksUpToItsMaximum)
{
    // The rows cover a plain number, the default of one when the attribute is absent, an
    // expression that evaluates to 3, and a maximum of zero that refuses even the first
    // connection.
    const struct
    {
        const char* attributes;
        std::vector<int> positions;
    } rows[] = {
        {R"(stack-max="2")", {0, 1}},
        {"", {0}},
        {R"(stack-max="1+2")", {0, 1, 2}},
        {R"(stack-max="0")", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(std::string(R"(<stackable_cableoutput title="Out" out-target="item1" )")
                              + row.attributes + "/>");
        // Build returns the error text, which is empty on success; stopping here keeps the lookup
        // below from running on a failed tree.
        ASSERT_EQ(tree.Build(), "");
        auto& jack = tree.As<StackableCableOutput>("Out");
        EXPECT_EQ(FillStack(jack), row.positions);
        EXPECT_FALSE(jack.CanConnect());
        EXPECT_EQ(jack.GetConnectionCount(), static_cast<int>(row.positions.size()));
        // Four releases are one more than the largest stack of three, so every row also releases
        // an empty jack at least once.
        jack.RemoveConnection();
        jack.RemoveConnection();
        jack.RemoveConnection();
        jack.RemoveConnection();
        // A release without a connection leaves the count at none.
        EXPECT_EQ(jack.GetConnectionCount(), 0);
        // Once emptied, a jack has room again, except in the row whose maximum is zero.
        EXPECT_EQ(jack.CanConnect(), !row.positions.empty());
    }
}

TEST(StackableCableOutput, KeepsTheOutputsTargetAndColourAndRequiresTheTarget)
{
    widgettest::Tree tree(R"(<stackable_cableoutput title="Out" out-target="item2" cable-color="FF0000FF"/>)");
    ASSERT_EQ(tree.Build(), "");
    const auto& jack = tree.As<StackableCableOutput>("Out");
    EXPECT_EQ(jack.GetTarget(), "item2");
    EXPECT_EQ(jack.GetCableColour(), 0xFF0000FFu);

    // Without the target the build must fail, and the message has to name both the component and
    // the attribute.
    widgettest::Tree missing(R"(<stackable_cableoutput title="Out" stack-max="2"/>)");
    EXPECT_NE(missing.Build().find("Out: Attribute (out-target) required not defined"), std::string::npos);
}

TEST(StackableCableInput, TakesOneConnectionAtATime)
{
    // The parameter list is 101 followed by 102, so the routing parameter is the first entry and
    // the second parameter comes from the child node.
    widgettest::Tree tree(R"(<stackable_cableinput title="In" param="101" none-index="0">
                               <multiple_params param="102"/>
                             </stackable_cableinput>)");
    ASSERT_EQ(tree.Build(), "");
    auto& jack = tree.As<StackableCableInput>("In");
    EXPECT_EQ(jack.GetRoutingParamId(), 101);
    EXPECT_EQ(jack.GetSecondParamId(), 102);
    EXPECT_EQ(jack.GetNoneIndex(), 0);
    EXPECT_EQ(jack.GetConnectionCount(), 0);
    // FillStack stops after one connection because the jack is then taken, so the only position
    // handed out is 0.
    EXPECT_EQ(FillStack(jack), std::vector<int>{0});
    EXPECT_EQ(jack.GetConnectionCount(), 1);
    EXPECT_FALSE(jack.CanConnect());
    jack.RemoveConnection();
    EXPECT_EQ(jack.GetConnectionCount(), 0);
    EXPECT_TRUE(jack.CanConnect());
}

// The colour of an opaque ring pixel, unpremultiplied.
juce::Colour RingPixel(SmartComponent& jack)
{
    // A 30 x 30 jack: the ring crosses the middle row at x = 15 - 10.
    return widgettest::PaintedImage(jack).getPixelAt(5, 15);
}

void ExpectColourNear(juce::Colour actual, uint32_t expected)
{
    // Each channel may differ by 3 levels, which absorbs rounding in painting and blending; on
    // failure the whole colour is printed in hex.
    const juce::Colour wanted(expected);
    EXPECT_NEAR(actual.getAlpha(), wanted.getAlpha(), 3) << std::hex << actual.getARGB();
    EXPECT_NEAR(actual.getRed(), wanted.getRed(), 3) << std::hex << actual.getARGB();
    EXPECT_NEAR(actual.getGreen(), wanted.getGreen(), 3) << std::hex << actual.getARGB();
    EXPECT_NEAR(actual.getBlue(), wanted.getBlue(), 3) << std::hex << actual.getARGB();
}

TEST(StackableCableJacks, HighlightColourDefaultsAttributeAndSlot)
{
    const char* xml = R"(<stackable_cableinput title="In" x="0" y="0" w="30" h="30" param="101"/>
                         <stackable_cableinput title="Blue In" x="0" y="0" w="30" h="30" param="101"
                                               highlight-color="FF0000FF"/>
                         <stackable_cableoutput title="Out" x="0" y="0" w="30" h="30" out-target="a"/>)";
    widgettest::Tree tree(xml);
    ASSERT_EQ(tree.Build(), "");
    auto& input = tree.As<StackableCableInput>("In");
    auto& output = tree.As<StackableCableOutput>("Out");
    EXPECT_EQ(input.GetRing().colour.getARGB(), 0x99FF0000u); // red at 60 %
    EXPECT_EQ(tree.As<StackableCableInput>("Blue In").GetRing().colour.getARGB(), 0xFF0000FFu);
    // Hue 0.36 lies 0.16 past pure green on the way to blue, so red is 0, green is full and blue
    // is about 0.16 * 255 = 41. The alpha of 153 is 60 % of 255.
    const juce::Colour green = output.GetRing().colour;
    EXPECT_EQ(green.getAlpha(), 153);
    EXPECT_EQ(green.getRed(), 0);
    EXPECT_EQ(green.getGreen(), 255);
    EXPECT_LT(green.getBlue(), 64);

    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (SmartComponent* jack : {static_cast<SmartComponent*>(&input), static_cast<SmartComponent*>(&output)}) {
        SCOPED_TRACE(jack->GetComponentName());
        const auto slot = jack->GetSlotAs<void(const std::string&)>("SetHighlightColor");
        ASSERT_TRUE(slot.has_value());
        (*slot)("80FF0000");
    }
    EXPECT_EQ(input.GetRing().colour.getARGB(), 0x80FF0000u);
    EXPECT_EQ(output.GetRing().colour.getARGB(), 0x80FF0000u);
}

TEST(StackableCableJacks, PaintTheRingOnlyWhenShownAndBrighterWhenHighlighted)
{
    // The green background would show at the centre if the common drawables were painted, so a
    // transparent centre proves that they are skipped.
    widgettest::Tree tree(R"(<stackable_cableoutput title="Out" x="0" y="0" w="30" h="30" out-target="a"
                                                     highlight-color="FFFF0000" bg-color="FF00FF00"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& jack = tree.As<StackableCableOutput>("Out");
    // Hidden ring: nothing at all, not even the common drawables.
    EXPECT_EQ(widgettest::PaintedImage(jack).getPixelAt(15, 15).getAlpha(), 0);
    EXPECT_EQ(RingPixel(jack).getAlpha(), 0);

    jack.SetRingShown(true);
    // The 2.4 pixel line runs from x = 3.8 to 6.2 on the middle row, so pixel 5 is fully covered
    // and shows the pure ring colour.
    ExpectColourNear(RingPixel(jack), 0xFFFF0000u);
    EXPECT_EQ(widgettest::PaintedImage(jack).getPixelAt(15, 15).getAlpha(), 0);

    // 40 % of the way to white; the ring grows to 3.6 pixels.
    jack.SetRingHighlighted(true);
    // Green and blue rise from 0 to 0.4 * 255 = 102, which is 0x66, while red is already full.
    ExpectColourNear(RingPixel(jack), 0xFFFF6666u);
    // The thicker line starts at x = 3.2 and covers about 80 % of pixel 3, an alpha near 204. At
    // normal thickness it would cover only about 20 %.
    EXPECT_GT(widgettest::PaintedImage(jack).getPixelAt(3, 15).getAlpha(), 150);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
