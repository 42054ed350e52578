/*
 * Turns a scale mask into a lookup table and quantizes offsets through it, folding by octaves.
 * BuildScaleTable must have filled a table before QuantizeToScale reads it.
 */
#include "engine/arp/ScaleQuantizer.h"

#include <cmath>

namespace Vellmar::engine {

namespace {
constexpr uint32_t kNotAllowed = 13;
}

void BuildScaleTable(ScaleTable& table, uint32_t mask)
{
    if (mask == 0 || mask >= 4096)
        mask = 1;

    auto& slot = table.target;
    slot[0] = 0;
    for (uint32_t k = 1; k < 12; ++k)
        slot[k] = (mask >> k) & 1u ? k : kNotAllowed;

    // Only notes whose slot still holds their own index count as allowed.
    for (uint32_t k = 0; k < 12; ++k)
    {
        if (slot[k] == k)
            continue;
        // Slot 0 holds 0, so both searches end. Filling in place is possible because a replaced
        // slot never holds its own index. With 0 and 7 allowed, k = 10 finds 0 two steps up and 7
        // three steps down, and takes 0.
        uint32_t up = 1;
        while (slot[(k + up) % 12] != (k + up) % 12)
            ++up;
        uint32_t down = 1;
        while (slot[(k + 12 - down) % 12] != (k + 12 - down) % 12)
            ++down;
        slot[k] = up < down ? (k + up) % 12 : (k + 12 - down) % 12;
    }

    // Lifts targets that wrapped to the next root: 7, 0, 0 at steps 9 to 11 become 7, 12, 12.
    for (uint32_t k = 1; k < 12; ++k)
        if (slot[k] < slot[k - 1])
            slot[k] += 12;

    table.lowest = static_cast<float>(slot[0]);
    table.highest = table.lowest;
    for (const uint32_t value : slot)
        if (value < 12)
            table.highest = static_cast<float>(value);

    table.allowed.fill(kNotAllowed);
    table.allowed[0] = slot[0];
    table.allowedCount = 1;
    // Equal targets sit side by side, so comparing with the last listed note is enough.
    for (uint32_t k = 1; k < 12; ++k)
        if (slot[k] != table.allowed[table.allowedCount - 1] && slot[k] < 12)
            table.allowed[table.allowedCount++] = slot[k];
}

float QuantizeToScale(const ScaleTable& table, float x)
{
    const auto n = static_cast<int64_t>(std::fabs(x));
    if (x < 0.0f && n > 0)
    {
        // c counts up from the root of the octave below: -6 gives c = 6, the major target is 5,
        // and 5 - 12 = -7.
        const int64_t c = (12 - n % 12) % 12;
        return static_cast<float>(static_cast<int64_t>(table.target[static_cast<size_t>(c)]) -
                                  12 * ((n - 1) / 12 + 1));
    }
    return static_cast<float>(12 * (n / 12) + static_cast<int64_t>(table.target[static_cast<size_t>(n % 12)]));
}

}  // namespace Vellmar::engine
