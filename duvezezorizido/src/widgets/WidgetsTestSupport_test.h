#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::widgettest {

// Counts the repaint requests of the component it is installed on.
using guitest::RepaintCounter;

// A drag of the main mouse from (5, 5) of the widget by (dx, dy).
inline juce::MouseEvent DragFromCorner(juce::Component& widget, float dx, float dy)
{
    const juce::Point<float> down(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), down + juce::Point<float>(dx, dy),
                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget,
                            juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, true);
}

// The builder test tree (guitest::Tree), under the widget tests' name.
using guitest::Tree;

inline juce::MouseEvent EventOn(juce::Component& widget, juce::Point<float> at = {5.0f, 5.0f})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

} // namespace Vellmar::DuveZezorizIdo::widgettest
