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

// The slot body made to log what it raises instead of letting it reach the
// emitter, which is often a JUCE mouse or key callback.
template <typename... Args>
std::function<void(Args...)> GuardSlotBody(const SmartComponent* widget, std::string slot,
                                           std::function<void(Args...)> body)
{
    return [widget, slot = std::move(slot), body = std::move(body)](Args... args) {
        try {
            body(args...);
        } catch (const std::exception& error) {
            LogSlotFailure(widget, slot, error.what());
        } catch (...) {
            LogSlotFailure(widget, slot, "unknown exception");
        }
    };
}

// The attribute name of a "Set<Name>" slot: camel case to lower-case words
// joined by '-', a run of capitals kept as one word ("BgImageMarginX" gives
// "bg-image-margin-x", "XMLFile" gives "xml-file").
std::string SlotNameToAttributeName(std::string_view name);

// A synthetic mouse event for handing straight to a widget's mouse handlers:
// position (0, 0), no modifiers, pressure and angles 0, no event or
// originating component, time 0, no click, the desktop's main mouse source.
juce::MouseEvent MakeSimulatedMouseEvent();

} // namespace Vellmar::DuveZezorizIdo
