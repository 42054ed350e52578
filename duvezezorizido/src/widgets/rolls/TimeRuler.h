#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A ruler inside a horizontally scrolled parent: its x is 0 or negative, its
// visible width is the part of it the parent shows, and its scroll position
// counts the pixels scrolled. Message thread.
//
// This form scrolls only: the time scale, its ticks, zoom and mouse handling
// are not part of it, so its width stays the one its parent gives it.
class TimeRuler : public SmartComponent
{
public:
    explicit TimeRuler(const std::string& name);

    // "timeruler": a ruler with the common attributes the builder reads.
    static std::unique_ptr<TimeRuler> Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    // The visible width follows the width its parent sets.
    void UpdateChildrenBounds() override;
    // The visible width is the width the GUI was built with.
    void InitAfterAllGUILoaded() override;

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
