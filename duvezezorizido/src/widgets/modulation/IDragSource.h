#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// What a modulation drag carries: the component a drag starts on (a source
// button or its display) implements it. Message thread.
class IDragSource
{
public:
    virtual ~IDragSource() = default;

    // The drag is over: the source clears its dragging state.
    virtual void OnDragEnded() = 0;
    // The modulation source index the drag carries.
    virtual uint8_t GetSourceIndex() = 0;
    // Whether the current drag position lies inside the component.
    virtual bool IsDraggedOver(juce::Component& component) = 0;
};

} // namespace Vellmar::DuveZezorizIdo
