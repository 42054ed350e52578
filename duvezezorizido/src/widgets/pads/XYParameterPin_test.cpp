/*
 * Checks a draggable pin that shows two parameters as its position inside a parent panel. Each
 * test builds a small widget tree from XML and reads or writes the fake parameters 1 and 2
 * directly. UpdateViewFromModel carries values to the position, while mouse events carry the
 * position back to the values. Most expectations rest on the free room, 300 - 20 = 280 across and
 * 200 - 20 = 180 down, with Y growing upwards.
 */
#include "duvezezorizido/src/widgets/pads/XYParameterPin.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;
using widgettest::DragEventAt;
using widgettest::EventAt;

// A 20 x 20 pin on parameters 1 (X) and 2 (Y) inside a panel.
std::string PinXml(const std::string& attributes, const std::string& panelSize = R"(w="300" h="200")")
{
    return R"(<smartcomponent title="Panel" x="0" y="0" )" + panelSize + R"(>
        <xyparameterpin title="Pin" x="0" y="0" w="20" h="20" )"
           + attributes + R"(>
          <multiple_params param="1"/>
          <multiple_params param="2"/>
        </xyparameterpin>
      </smartcomponent>)";
}

// Left is x * 280 and top is (1 - y) * 180, so 0.5 and 0.25 give 140 and 135. The corner rows show
// the inversion: y = 0 puts the pin at the bottom, y = 1 at the top.
TEST(XYParameterPin, PlacesItselfInItsParentByBothParameters)
{
    struct Row
    {
        float x, y;
        int left, top;
    };
    const Row rows[] = {{0.5f, 0.25f, 140, 135}, {0.0f, 0.0f, 0, 180}, {1.0f, 1.0f, 280, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        BoundTree tree(PinXml(""));
        tree.parameters.params[1].value = row.x;
        tree.parameters.params[2].value = row.y;
        ASSERT_EQ(tree.Build(), "");
        auto& pin = tree.As<XYParameterPin>("Pin");
        pin.UpdateViewFromModel(1);
        EXPECT_EQ(pin.getPosition(), juce::Point<int>(row.left, row.top));
    }
}

TEST(XYParameterPin, GlidesInStepsAndEndsOnTheTargetAfterAnImmediateFirstPlacement)
{
    BoundTree tree(PinXml(R"(time-ms="200")"));
    ASSERT_EQ(tree.Build(), "");
    auto& pin = tree.As<XYParameterPin>("Pin");
    // The first update has no earlier position to glide from, so it lands at once even with a
    // glide time. The glide below needs this placement as its start.
    pin.UpdateViewFromModel(1);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 180));
    EXPECT_FALSE(pin.IsGliding());

    tree.parameters.params[1].value = 1.0f;
    pin.UpdateViewFromModel(1);
    EXPECT_TRUE(pin.IsGliding());
    // Setting the target does not move the pin; only GlideStep does.
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 180));
    EXPECT_EQ(pin.GetGlideTarget(), juce::Point<int>(280, 180));
    // 100 of the 200 ms covers half of the 280 pixels, hence 140. The step of 200 then lands
    // exactly on the target and ends the glide.
    pin.GlideStep(100);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(140, 180));
    pin.GlideStep(200);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(280, 180));
    EXPECT_FALSE(pin.IsGliding());
}

TEST(XYParameterPin, ANegativeGlideTimeMovesAtOnce)
{
    BoundTree tree(PinXml(R"(time-ms="-50")"));
    ASSERT_EQ(tree.Build(), "");
    auto& pin = tree.As<XYParameterPin>("Pin");
    // A first placement is immediate for a positive glide time too, so only the second update,
    // after the value changes, tells whether a negative time glides.
    pin.UpdateViewFromModel(1);
    tree.parameters.params[1].value = 1.0f;
    pin.UpdateViewFromModel(1);
    EXPECT_FALSE(pin.IsGliding());
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(280, 180));
}

TEST(XYParameterPin, ADragBeyondTheParentKeepsTheValuesInRange)
{
    BoundTree tree(PinXml(""));
    ASSERT_EQ(tree.Build(), "");
    auto& pin = tree.As<XYParameterPin>("Pin");
    pin.UpdateViewFromModel(1);
    pin.mouseDown(EventAt(pin, 5, 5));
    // The pointer moves 1000 pixels right and 1000 up, far past the free room. Both values stop at
    // 1, which is the top right corner, (280, 0).
    pin.mouseDrag(DragEventAt(pin, 5, 5, 1005, -995));
    EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 1.0f);
    EXPECT_FLOAT_EQ(tree.parameters.params[2].value, 1.0f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(280, 0));
    pin.mouseDown(EventAt(pin, 5, 5));
    // From (280, 0) the pointer moves 140 left and 90 down, to (140, 90). That is 140 / 280 = 0.5
    // across and 1 - 90 / 180 = 0.5 up.
    pin.mouseDrag(DragEventAt(pin, 5, 5, -135, 95));
    EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 0.5f);
    EXPECT_FLOAT_EQ(tree.parameters.params[2].value, 0.5f);
}

// A parent no larger than the pin leaves no room to divide by.
TEST(XYParameterPin, AParentTheSizeOfThePinGivesFiniteValues)
{
    BoundTree tree(PinXml("", R"(w="20" h="20")"));
    ASSERT_EQ(tree.Build(), "");
    auto& pin = tree.As<XYParameterPin>("Pin");
    pin.mouseDown(EventAt(pin, 5, 5));
    pin.mouseDrag(DragEventAt(pin, 5, 5, 15, 15));
    // With no free room the position fraction counts as 0 on both axes, so X reads 0 and the
    // inverted Y reads 1. A NaN from 0 / 0 would fail these comparisons.
    EXPECT_EQ(tree.parameters.params[1].value, 0.0f);
    EXPECT_EQ(tree.parameters.params[2].value, 1.0f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 0));
}

TEST(XYParameterPin, ADoubleClickOnTheParentResetsOnlyWithResetFromParent)
{
    for (bool fromParent : {false, true}) {
        SCOPED_TRACE(fromParent);
        BoundTree tree(PinXml(std::string(R"(reset-from-parent=")") + (fromParent ? "true" : "false") + "\""));
        // The second number is the value a reset returns to: 0.5 and 0.25 here, both different
        // from the starting 0.9, so a reset is visible.
        tree.parameters.params[1].Set(0.9f, 0.5f);
        tree.parameters.params[2].Set(0.9f, 0.25f);
        ASSERT_EQ(tree.Build(), "");
        auto& pin = tree.As<XYParameterPin>("Pin");
        SmartComponent& panel = tree.Widget("Panel");
        panel.mouseDoubleClick(EventAt(panel, 100, 100, 2));
        EXPECT_FLOAT_EQ(tree.parameters.params[1].value, fromParent ? 0.5f : 0.9f);
        EXPECT_FLOAT_EQ(tree.parameters.params[2].value, fromParent ? 0.25f : 0.9f);
        // A double click on the pin itself resets in both passes, whatever reset-from-parent says.
        // The reset also moves the pin, to the place 0.5 and 0.25 give.
        pin.mouseDoubleClick(EventAt(pin, 5, 5, 2));
        EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 0.5f);
        EXPECT_EQ(pin.getPosition(), juce::Point<int>(140, 135));
    }
}

TEST(XYParameterPin, ADoubleClickDoesNothingInLearnModeOrWhenNotResettable)
{
    BoundTree tree(PinXml(""));
    tree.parameters.params[1].Set(0.9f, 0.5f);
    tree.parameters.params[1].resettable = false;
    ASSERT_EQ(tree.Build(), "");
    auto& pin = tree.As<XYParameterPin>("Pin");
    pin.mouseDoubleClick(EventAt(pin, 5, 5, 2));
    EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 0.9f);
    // Allowing the reset again leaves learn mode as the one reason for the second double click to
    // change nothing.
    tree.parameters.params[1].resettable = true;
    pin.GetEntries()[0].midiAssignable.midiLearnOn = true;
    pin.mouseDoubleClick(EventAt(pin, 5, 5, 2));
    EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 0.9f);
}

TEST(XYParameterPin, ParameterInfoGivesBothValues)
{
    BoundTree tree(PinXml(""));
    tree.parameters.params[1].value = 0.5f;
    tree.parameters.params[2].value = 0.25f;
    ASSERT_EQ(tree.Build(), "");
    auto& pin = tree.As<XYParameterPin>("Pin");
    pin.UpdateViewFromModel(1);
    std::vector<ParamTooltipInfo> lines;
    pin.CollectParamInfo(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "X:0.500, Y:0.250");
}

TEST(XYParameterPin, AttributeErrorsStopTheBuild)
{
    BoundTree badTime(PinXml(R"(time-ms="soon")"));
    EXPECT_EQ(badTime.Build(), "XYParameterPin Pin: time-ms is not a decimal integer: soon");
    BoundTree badBool(PinXml(R"(reset-from-parent="maybe")"));
    EXPECT_NE(badBool.Build(), "");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
