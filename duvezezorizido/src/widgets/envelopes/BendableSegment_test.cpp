/*
 * Checks how the segment handle turns drags, direct values and double clicks into tension. A fake
 * owner supplies the end heights, records the calls it receives and passes each drag back to the
 * handle's DragTension, so the tests cover the round trip between the two. Synthetic mouse events
 * stand in for the pointer.
 */
#include "duvezezorizido/src/widgets/envelopes/BendableSegment.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An owner of one segment from y0 to y1 that bends it as the editors do.
struct BendableSegmentOwner : SmartComponent, BendableSegment::Owner
{
    BendableSegmentOwner(int y0, int y1) : SmartComponent("Owner"), ys{y0, y1}
    {
        // The segment member is already built when this body runs, so it can be added as a child
        // here.
        addAndMakeVisible(segment);
    }
    int GetPointY(int n) override { return ys[static_cast<size_t>(n)]; }
    void NotifyTensionChanged(int) override { calls.push_back("notify"); }
    void ApplyTension(int index) override { calls.push_back("apply " + std::to_string(index)); }
    void UpdateSegmentPosition(int index) override { calls.push_back("place " + std::to_string(index)); }
    void TensionReset(int index, bool reset) override
    {
        calls.push_back("reset " + std::to_string(index) + (reset ? " true" : " false"));
    }
    // Closes the loop that mouseDrag opens: without this call back into the handle a drag would
    // leave the tension unchanged. Ctrl or the right button selects the fine divisor.
    void SegmentDragged(BendableSegment& s, int, juce::Point<int>, const juce::MouseEvent& e) override
    {
        s.DragTension(static_cast<float>(juce::roundToInt(e.position.y - e.mouseDownPosition.y)),
                      e.mods.isCtrlDown() || e.mods.isRightButtonDown());
    }

    // The start and end heights, read by GetPointY(0) and GetPointY(1).
    std::vector<int> ys;
    std::vector<std::string> calls;
    BendableSegment segment{"S", this, 0};
};

juce::MouseEvent BendableSegmentDrag(juce::Component& on, float dy, bool fine)
{
    // The centre of the 26 x 38 handle. Only the vertical distance from this point matters to the
    // drag.
    const juce::Point<float> down(13.0f, 19.0f);
    const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier
                                  | (fine ? juce::ModifierKeys::ctrlModifier : 0));
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), down + juce::Point<float>(0.0f, dy), mods,
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, juce::Time::getCurrentTime(), down,
                            juce::Time::getCurrentTime(), 1, true);
}

TEST(BendableSegment, AVerticalDragBendsTheSegmentByItsDirection)
{
    struct Case
    {
        const char* name;
        int y0, y1;
        float start;
        float dy;
        bool fine;
        float expected;
    };
    // Heights are pixels, so 80 to 20 is a rising segment. In the last case 10 px up is a delta of
    // 0.2, and 1.5 * e^-0.2 - 1 is about 0.228. In the falling case the delta becomes -1, and e -
    // 1, about 1.718, is clamped to 0.95.
    const Case cases[] = {
        {"rising, 50 px up", 80, 20, 0.0f, -50.0f, false, std::expm1(-1.0f)},
        {"falling, 50 px up: clamped", 20, 80, 0.0f, -50.0f, false, 0.95f},
        {"rising, fine", 80, 20, 0.0f, -50.0f, true, std::expm1(-0.1f)},
        {"rising, 50 px down", 80, 20, 0.0f, 50.0f, false, 0.95f},
        {"negative start, 25 px up", 80, 20, -0.5f, -25.0f, false, -std::expm1(std::log(1.5f) + 0.5f) < -0.95f
                                                                         ? -0.95f
                                                                         : -std::expm1(std::log(1.5f) + 0.5f)},
        {"positive start, 10 px up", 80, 20, 0.5f, -10.0f, false, std::expm1(std::log(1.5f) - 0.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BendableSegmentOwner owner(c.y0, c.y1);
        BendableSegment& s = owner.segment;
        s.SetTension(c.start);
        // The press sets lastDragOffset to 0, so the single move that follows counts with its full
        // distance.
        s.mouseDown(BendableSegmentDrag(s, 0.0f, c.fine));
        s.mouseDrag(BendableSegmentDrag(s, c.dy, c.fine));
        EXPECT_NEAR(s.tension, c.expected, 1e-5f);
        // The raw offset is kept even where the tension was clamped; the next move is measured
        // from it.
        EXPECT_FLOAT_EQ(s.lastDragOffset, c.dy);
        s.mouseUp(BendableSegmentDrag(s, c.dy, c.fine));
    }
}

TEST(BendableSegment, TensionStaysWithinTheOwnersMaximum)
{
    struct Case
    {
        float value;
        float expected;
    };
    const Case cases[] = {{0.5f, 0.5f}, {2.0f, 0.95f}, {-2.0f, -0.95f}, {-0.95f, -0.95f},
                          {std::numeric_limits<float>::quiet_NaN(), -0.95f},
                          {std::numeric_limits<float>::infinity(), 0.95f}};
    // The fake does not override GetMaxTension, so the default limit of 0.95 applies.
    BendableSegmentOwner owner(0, 10);
    for (const Case& c : cases) {
        owner.segment.SetTension(c.value);
        EXPECT_FLOAT_EQ(owner.segment.tension, c.expected) << c.value;
    }
}

TEST(BendableSegment, ADoubleClickStraightensTheSegmentAndTellsTheOwnerInOrder)
{
    BendableSegmentOwner owner(0, 10);
    // A start value other than 0 makes the reset visible. SetTension itself calls none of the
    // recorded owner methods, so the list holds only the double click's calls.
    owner.segment.SetTension(0.7f);
    owner.segment.mouseDoubleClick(widgettest::EventOn(owner.segment));
    EXPECT_EQ(owner.segment.tension, 0.0f);
    // The tension is applied first, then the handle is placed, and the reset is reported last.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"apply 0", "place 0", "reset 0 true"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
