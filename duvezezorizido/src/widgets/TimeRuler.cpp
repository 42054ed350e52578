/*
 * Moves a ruler within the limits its visible width sets and counts the pixels scrolled.
 */
#include "duvezezorizido/src/widgets/TimeRuler.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

TimeRuler::TimeRuler(const std::string& name) : SmartComponent(name) {}

void TimeRuler::ScrollBy(int delta)
{
    // Capped at 0 for a ruler narrower than its visible width, since clamp needs its low bound not
    // above its high one.
    const int lowest = std::min(visibleWidth - getWidth(), 0);
    setTopLeftPosition(std::clamp(getX() + delta, lowest, 0), getY());
    scrollPosition += delta;
}

} // namespace Vellmar::DuveZezorizIdo
