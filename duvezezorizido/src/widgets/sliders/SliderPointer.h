#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Vellmar::DuveZezorizIdo {

// The pointer operations of unbounded dragging: hiding the pointer and
// lifting the screen edges for the event's source, and putting the pointer
// back on release. Sliders reach the system pointer only through this, so
// tests can record the calls instead of warping the X11 pointer. Message
// thread.
class ISliderPointerControl
{
public:
    virtual ~ISliderPointerControl() = default;

    // Switches unbounded movement on for the event's pointer source.
    virtual void EnableUnboundedMovement(const juce::MouseEvent& e) = 0;
    // Switches unbounded movement off and moves the pointer to the screen
    // point, or to the event's press point on the screen when none is given.
    virtual void RestorePointer(const juce::MouseEvent& e, std::optional<juce::Point<int>> screenPoint) = 0;

    // The process-wide control over JUCE's MouseInputSource.
    static ISliderPointerControl& GetSystemControl();
};

} // namespace Vellmar::DuveZezorizIdo
