#pragma once

#include <algorithm>
#include <span>

namespace Vellmar::DuveZezorizIdo {

// One tick of the played notes' marker fade of the velocity and note curve
// editors: each counter at or below the start loses one, down to 0. False
// once every marker has faded, so the editor stops its timer.
inline bool TickMarkerFades(std::span<int> counters, int start)
{
    int sum = 0;
    for (int& counter : counters) {
        if (counter <= start)
            counter = std::max(counter - 1, 0);
        sum += counter;
    }
    return sum != 0;
}

} // namespace Vellmar::DuveZezorizIdo
