/*
 * Builds mouse events and off-screen paintings for widget tests, so that handlers and painting can
 * be called directly without a window or a real pointer.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::widgettest {

using guitest::BoundTree;
using guitest::FakeBoundController;
using guitest::FakeParameter;
using guitest::FakeParameters;
using guitest::FakeParametersHolder;

// Press point and event point are the same, so the event has no drag distance. The modifiers are
// empty: no mouse button counts as down, and a right-button test gives false.
inline juce::MouseEvent EventAt(juce::Component& widget, float x, float y, int clicks = 1)
{
    const juce::Point<float> at{x, y};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), clicks, false);
}

// A drag event at (x, y) of a press made at (downX, downY).
inline juce::MouseEvent DragEventAt(juce::Component& widget, float downX, float downY, float x, float y)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, juce::ModifierKeys(), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), {downX, downY},
                            juce::Time::getCurrentTime(), 1, false);
}

// The widget's own painting into a transparent ARGB image of its size.
inline juce::Image PaintedImage(SmartComponent& widget)
{
    // A widget without a size still gets an image of at least 1 x 1, because JUCE images need
    // positive dimensions.
    juce::Image image(juce::Image::ARGB, std::max(1, widget.getWidth()), std::max(1, widget.getHeight()), true);
    juce::Graphics g(image);
    widget.PaintDrawables(g);
    return image;
}

} // namespace Vellmar::DuveZezorizIdo::widgettest
