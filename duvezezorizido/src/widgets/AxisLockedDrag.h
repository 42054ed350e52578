#pragma once

#include <cstdlib>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

// A screen drag that waits out a dead zone, then moves along one axis: the
// horizontal one is kept while |dx| >= |dy| - 1 and taken again only when
// |dx| >= |dy| + 2. Positions in pixels, y down; deltas are rightwards and
// upwards. Message thread.
struct AxisLockedDrag
{
    struct Step
    {
        bool horizontal;
        int delta;
    };

    void Begin(int x, int y)
    {
        lastX = x;
        lastY = y;
        horizontal = vertical = false;
    }
    // The axis and the step since the last event; none inside the dead zone.
    std::optional<Step> Move(int x, int y, int deadZone)
    {
        if (!horizontal && !vertical) {
            if (std::abs(x - lastX) > deadZone)
                horizontal = true;
            else if (std::abs(y - lastY) > deadZone)
                vertical = true;
            else
                return std::nullopt;
            lastX = x;
            lastY = y;
        }
        const int dx = x - lastX;
        const int dy = lastY - y;
        horizontal = std::abs(dx) >= std::abs(dy) + (horizontal ? -1 : 2);
        vertical = !horizontal;
        lastX = x;
        lastY = y;
        return Step{horizontal, horizontal ? dx : dy};
    }
    void End() { horizontal = vertical = false; }

    int lastX = 0;
    int lastY = 0;
    bool horizontal = false;
    bool vertical = false;
};

} // namespace Vellmar::DuveZezorizIdo
