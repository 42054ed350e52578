#include "basictools/math/mapping/TablePotardMapping.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vellmar::MappingTools {

TablePotardMapping::TablePotardMapping(std::vector<float> entries) : table(std::move(entries))
{
    if (table.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (!(table[i] > table[i - 1]))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!std::isfinite(table[i]) || (i > 0 && !std::isfinite(table[i] - table[i - 1])))
            THROW_CEXCEPTION("TablePotardMapping: table entries and steps must be finite.");
    }
    table.push_back(table.back());
}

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
    return table[i] + (scaled - static_cast<float>(i)) * (table[i + 1] - table[i]);
}

float TablePotardMapping::ValueToNormalized(float y) const
{
    const std::size_t count = table.size() - 1; // N
    if (!(y > table[0]))
        return 0.f;
    // The appended copy answers for y above the last entry: a zero step, so +infinity.
    const std::size_t i =
        static_cast<std::size_t>(std::lower_bound(table.begin(), table.begin() + count, y) - table.begin());
    return (static_cast<float>(i - 1) + (y - table[i - 1]) / (table[i] - table[i - 1]))
           / static_cast<float>(count - 1);
}

void TablePotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    for (unsigned i = 0; i < count; ++i)
        values[i] = TablePotardMapping::NormalizedToValue(values[i]);
}

} // namespace Vellmar::MappingTools
