/*
 * Drives a VellmarViewport without a window: the fixture calls its handlers directly and the tests
 * look at the view position, the reported areas and what arrives at the parent. The viewport is
 * 200 by 200, so the content size given to the fixture decides which axis has room to scroll.
 */
#include "duvezezorizido/src/widgets/zoom/VellmarViewport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Records the wheel movements that reach it.
struct WheelParent : juce::Component
{
    // Does not call the base handler, so a movement that was passed on ends here.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        received.push_back({wheel.deltaX, wheel.deltaY});
    }
    std::vector<std::pair<float, float>> received;
};

struct AreaListener : VellmarViewport::IListener
{
    void VisibleAreaChanged(const juce::Rectangle<int>& area) override { areas.push_back(area); }
    std::vector<juce::Rectangle<int>> areas;
};

struct ViewportFixture
{
    ViewportFixture(int contentWidth, int contentHeight, bool vertical, bool horizontal)
    {
        content.setSize(contentWidth, contentHeight);
        // The viewport must not delete the content, which is a member of the fixture.
        viewport.setViewedComponent(&content, false);
        viewport.SetScrollBarsShown(vertical, horizontal);
        viewport.setBounds(0, 0, 200, 200);
        parent.setBounds(0, 0, 300, 300);
        parent.addAndMakeVisible(viewport);
    }
    void Wheel(float dx, float dy, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaX = dx;
        wheel.deltaY = dy;
        const juce::Point<float> at(10.0f, 10.0f);
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &viewport, &viewport, juce::Time::getCurrentTime(), at,
                                 juce::Time::getCurrentTime(), 0, false);
        viewport.mouseWheelMove(e, wheel);
    }
    WheelParent parent;
    VellmarViewport viewport;
    juce::Component content;
};

} // namespace

TEST(VellmarViewport, ShiftScrollsHorizontallyByTheVerticalMovement)
{
    // Content 1000 wide leaves 800 pixels to scroll, so the 112 expected below is not cut off at
    // the end.
    ViewportFixture fixture(1000, 200, false, true);
    AreaListener listener;
    fixture.viewport.AddListener(&listener);
    // Added twice on purpose: the single recorded area shows that the listener is called once per
    // change.
    fixture.viewport.AddListener(&listener);
    fixture.Wheel(0.0f, -0.5f, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    // -0.5 × 14 × 16 pixels.
    EXPECT_EQ(fixture.viewport.getViewPositionX(), 112);
    EXPECT_TRUE(fixture.parent.received.empty());
    ASSERT_EQ(listener.areas.size(), 1u);
    EXPECT_EQ(listener.areas[0].getX(), 112);
}

TEST(VellmarViewport, WhatItCannotUseGoesToTheParent)
{
    ViewportFixture fixture(200, 1000, true, false);
    // No horizontal bar is shown and scrolling without one is off, so the x movement cannot be
    // used.
    fixture.Wheel(0.25f, 0.0f);
    EXPECT_EQ(fixture.viewport.getViewPosition(), juce::Point<int>(0, 0));
    ASSERT_EQ(fixture.parent.received.size(), 1u);
    EXPECT_EQ(fixture.parent.received[0], (std::pair<float, float>{0.25f, 0.0f}));

    // Both deltas are set but only the vertical axis can scroll: -0.25 × 14 × 16 is -56, which
    // moves the view down by 56, and x alone goes on to the parent.
    fixture.Wheel(0.25f, -0.25f);
    EXPECT_EQ(fixture.viewport.getViewPositionY(), 56);
    EXPECT_EQ(fixture.parent.received.back(), (std::pair<float, float>{0.25f, 0.0f}));

    // Alt or Ctrl: everything goes on.
    fixture.Wheel(0.0f, -0.25f, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(fixture.viewport.getViewPositionY(), 56);
    EXPECT_EQ(fixture.parent.received.back(), (std::pair<float, float>{0.0f, -0.25f}));
}

TEST(VellmarViewport, KeysScrollOnlyWithoutModifiers)
{
    ViewportFixture fixture(200, 1000, true, false);
    // False lets the key travel on to other handlers, and the view has to stay at 0.
    EXPECT_FALSE(fixture.viewport.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(fixture.viewport.getViewPositionY(), 0);
    EXPECT_TRUE(fixture.viewport.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // The bar moves now; the view follows it on the message loop.
    EXPECT_GT(fixture.viewport.getVerticalScrollBar().getCurrentRangeStart(), 0.0);
}

// A bar given a start and a length keeps them through the base layout.
TEST(VellmarViewport, APlacedBarKeepsItsStartAndLength)
{
    ViewportFixture fixture(1000, 1000, true, true);
    fixture.viewport.SetHorizontalBarPlacement(30, 120);
    // Scrolling and the new width both make the base viewport lay out its bars again, which would
    // stretch the bar along the whole edge if the watcher did not put it back.
    fixture.viewport.setViewPosition(100, 100);
    fixture.viewport.setBounds(0, 0, 190, 200);
    const juce::ScrollBar& bar = fixture.viewport.getHorizontalScrollBar();
    EXPECT_EQ(bar.getX(), 30);
    EXPECT_EQ(bar.getWidth(), 120);
    // The thickness remains the one the base viewport gives.
    EXPECT_EQ(bar.getHeight(), fixture.viewport.getScrollBarThickness());
}

} // namespace Vellmar::DuveZezorizIdo
