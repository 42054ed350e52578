#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Vellmar::DuveZezorizIdo {

class DraggablePoint;

// Implemented by the envelope editors whose points a MouseBoundsScroll
// follows: the drag in progress (the point's x in the editor's content, its
// index, a copy of the last drag event) and the point of an index. Message
// thread.
class IMouseBoundsScrollComp
{
public:
    virtual ~IMouseBoundsScrollComp() = default;

    // The point component of the index; null for an index the editor lacks.
    virtual DraggablePoint* GetPoint(int index) = 0;

    // Called by the editor while a point is dragged; keeps a copy of the
    // event (allocates).
    void SetDragInfo(int x, int index, const juce::MouseEvent& event)
    {
        dragX = x;
        draggedPointIndex = index;
        lastDragEvent = std::make_unique<juce::MouseEvent>(event);
    }

    int dragX = 0;
    int draggedPointIndex = -1; // -1: none
    std::unique_ptr<juce::MouseEvent> lastDragEvent;
};

} // namespace Vellmar::DuveZezorizIdo
