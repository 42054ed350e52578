#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// A ruler inside a horizontally scrolled parent: its x is 0 or negative, its
// visible width is the part of it the parent shows, and its scroll position
// counts the pixels scrolled. Message thread.
class TimeRuler : public SmartComponent
{
public:
    explicit TimeRuler(const std::string& name);

    int GetVisibleWidth() const { return visibleWidth; }
    void SetVisibleWidth(int width) { visibleWidth = width; }
    int GetScrollPosition() const { return scrollPosition; }

    // x becomes x + delta within visible width - width .. 0 (the bounds are
    // set), and the scroll position grows by delta.
    void ScrollBy(int delta);

private:
    int visibleWidth = 0;
    int scrollPosition = 0;
};

} // namespace Vellmar::DuveZezorizIdo
