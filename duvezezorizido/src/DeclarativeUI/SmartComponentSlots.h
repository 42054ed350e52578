#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// Logs ("gui", 4) that slot of the widget failed with what.
void LogSlotFailure(const SmartComponent* widget, std::string_view slot, std::string_view what);

// The attribute name of a "Set<Name>" slot: camel case to lower-case words
// joined by '-', a run of capitals kept as one word ("BgImageMarginX" gives
// "bg-image-margin-x", "XMLFile" gives "xml-file").
std::string SlotNameToAttributeName(std::string_view name);

// A synthetic mouse event for handing straight to a widget's mouse handlers:
// position (0, 0), no modifiers, pressure and angles 0, no event or
// originating component, time 0, no click, the desktop's main mouse source.
juce::MouseEvent MakeSimulatedMouseEvent();
// A synthetic click on the widget: at its centre, the widget the event's and
// the originating component, no modifiers, one click, the current time.
juce::MouseEvent MakeSimulatedClickEvent(juce::Component& widget);

} // namespace Vellmar::DuveZezorizIdo
