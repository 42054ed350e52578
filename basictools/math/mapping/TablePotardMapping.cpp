/*
 * Evaluates a table of increasing outputs as a piecewise-linear curve, and its inverse by binary
 * search. The constructor checks the entries and appends a copy of the last one; the methods rely
 * on that extra entry, so N is the vector's size minus one.
 */
#include "basictools/math/mapping/TablePotardMapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vellmar::MappingTools {

TablePotardMapping::TablePotardMapping(std::vector<float> entries) : table(std::move(entries))
{
    if (table.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    // The negated comparison also rejects a NaN next to another entry.
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (!(table[i] > table[i - 1]))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    }
    constexpr float largest = std::numeric_limits<float>::max();
    for (float& entry : table)
        entry = std::clamp(entry, -largest, largest);
    table.push_back(table.back());
}

// For entries 0, 10, 30 and x = 0.25, `scaled` is 0.5, so the result is halfway through the first
// step, 5. At x = 1, i + 1 is the appended copy.
float TablePotardMapping::NormalizedToValue(float x) const
{
    const float last = static_cast<float>(table.size() - 2); // N - 1
    float scaled = last * x;
    // Out-of-range positions stay on the table instead of reading past it.
    if (!(scaled > 0.f))
        scaled = 0.f;
    if (scaled > last)
        scaled = last;
    const std::size_t i = static_cast<std::size_t>(scaled);
    const float f = scaled - static_cast<float>(i);
    const float step = table[i + 1] - table[i];
    if (!std::isfinite(step)) // entries near both ends of the float range
        return (1.f - f) * table[i] + f * table[i + 1];
    return table[i] + f * step;
}

// For entries 0, 10, 30 and y = 20 the search finds index 2, giving (1 + 10 / 20) / 2 = 0.75. NaN
// fails the first test and gives 0.
float TablePotardMapping::ValueToNormalized(float y) const
{
    const std::size_t count = table.size() - 1; // N
    if (!(y > table[0]))
        return 0.f;
    // The appended copy answers for y above the last entry: a zero step, so +infinity.
    const std::size_t i =
        static_cast<std::size_t>(std::lower_bound(table.begin(), table.begin() + count, y) - table.begin());
    const float step = table[i] - table[i - 1];
    // A difference that overflows a float still fits in a double.
    if (!std::isfinite(step) || !std::isfinite(y - table[i - 1])) {
        const double fraction = (static_cast<double>(y) - table[i - 1]) / (static_cast<double>(table[i]) - table[i - 1]);
        return static_cast<float>((static_cast<double>(i - 1) + fraction) / static_cast<double>(count - 1));
    }
    return (static_cast<float>(i - 1) + (y - table[i - 1]) / step) / static_cast<float>(count - 1);
}

void TablePotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    for (unsigned i = 0; i < count; ++i)
        values[i] = TablePotardMapping::NormalizedToValue(values[i]);
}

} // namespace Vellmar::MappingTools
