/*
 * Checks the pin's reports to its owner with synthetic mouse events, and the loop attributes by
 * parsing a small XML node and by drawing into an image. PinJournal writes each call down as text,
 * so one comparison covers the order, the pin index and the position.
 */
#include "duvezezorizido/src/widgets/envelopes/LooperPin.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct PinJournal : LooperPin::Owner
{
    void OnPinPressed(int32_t pin) override { calls.push_back("press " + std::to_string(pin)); }
    int32_t OnPinReleased(int32_t pin) override
    {
        calls.push_back("release " + std::to_string(pin));
        // The pin ignores this result in mouseUp, so the journal can report that no pin was being
        // dragged.
        return -1;
    }
    void OnPinDragged(int32_t pin, juce::Point<int> position) override
    {
        calls.push_back("drag " + std::to_string(pin) + " " + position.toString().toStdString());
    }
    std::vector<std::string> calls;
};

TEST(LooperPin, ADragReportsThePressPositionPlusTheMouseOffset)
{
    PinJournal owner;
    SmartComponent parent("Editor");
    parent.setSize(200, 100);
    LooperPin pin("EditorEndPin", 1, &owner);
    // The pin needs a parent because its position, and so the reported one, is relative to it.
    parent.addAndMakeVisible(pin);
    pin.setBounds(40, 10, 8, 8);
    pin.mouseDown(widgettest::EventAt(pin, 2.0f, 2.0f));
    pin.setTopLeftPosition(60, 10); // the owner moving it does not change the origin
    // The mouse moves by 12.6 and -3, rounded to 13 and -3. Added to the press position 40, 10
    // this gives 53, 7; counting from the moved pin would give 73, 7.
    pin.mouseDrag(widgettest::DragEventAt(pin, 2.0f, 2.0f, 14.6f, -1.0f));
    pin.mouseUp(widgettest::EventAt(pin, 14.0f, 2.0f));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"press 1", "drag 1 53, 7", "release 1"}));
    EXPECT_EQ(pin.pressPosition, juce::Point<int>(40, 10));
}

TEST(LooperPinAttributes, ReadsItsAttributesAndKeepsAbsentOnes)
{
    widgettest::Tree tree("");
    // pin-color and loop-on-last-point are left out on purpose, to show that their defaults stay.
    auto document = xml_tools::CreateDocumentFromString(
        R"(<editor pin-size="0.1" loop-color="80112233" support-empty-loop="1" pin-line-size="3"/>)", false);
    LooperPinAttributes attributes;
    attributes.InitFromXml(document->root, tree.builder.shared);
    EXPECT_FLOAT_EQ(attributes.pinSize, 0.1f);
    EXPECT_EQ(attributes.loopColour.getARGB(), 0x80112233u);
    EXPECT_EQ(attributes.pinColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_TRUE(attributes.supportEmptyLoop);
    EXPECT_FALSE(attributes.loopOnLastPoint);
    EXPECT_FLOAT_EQ(attributes.pinLineSize, 3.0f);
}

TEST(LooperPinAttributes, TheLoopIsFilledBetweenThePins)
{
    LooperPinAttributes attributes;
    attributes.pinColour = juce::Colour(0xFF00FF00u);
    juce::Component start;
    juce::Component end;
    // The loop reaches from x 20 to the end pin's right edge, 60 + 10 = 70. Its fill starts at
    // half the pin height, y 5, and is 40 high, so the samples at y 30 are well within it.
    start.setBounds(20, 0, 10, 10);
    end.setBounds(60, 0, 10, 10);
    juce::Image image(juce::Image::ARGB, 100, 50, true);
    {
        // The graphics context lives in its own block so that drawing is finished before the
        // pixels are read.
        juce::Graphics g(image);
        attributes.DrawLoop(g, start, end, 40, 0);
    }
    EXPECT_EQ(image.getPixelAt(45, 30).getARGB(), 0xFFFF0000u) << "inside the loop";
    EXPECT_EQ(image.getPixelAt(10, 30).getAlpha(), 0) << "left of the start pin";
    EXPECT_EQ(image.getPixelAt(75, 30).getAlpha(), 0) << "right of the end pin's right edge";
    // The boundary line is 1.77 wide around x 20 and ends before pixel 21, so this sample tests
    // the flag and not the line.
    EXPECT_EQ(image.getPixelAt(21, 5).getARGB(), 0xFF00FF00u) << "the start flag";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
