#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

#include <vector>

namespace Vellmar::MappingTools {

// Piecewise-linear curve through N strictly increasing outputs at evenly
// spaced positions; absolute. Owned by whoever reads it from the content and
// referred to by pointer from PotardMappingVariant.
class TablePotardMapping final : public IPotardMappingCustom
{
public:
    // Takes the table over. Throws std::invalid_argument for an empty or not
    // strictly increasing table. An infinite entry stands for the largest float
    // of its sign, so that every output stays finite.
    explicit TablePotardMapping(std::vector<float> table);

    // Positions outside 0..1 give the end values.
    float NormalizedToValue(float x) const override;
    // Below the first entry 0; above the last +infinity.
    float ValueToNormalized(float y) const override;
    float GetOrder() const override { return 0.f; }
    float GetCenter() const override { return 0.f; }
    void NormalizedToValueBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override { return true; }

    float GetMinValue() const override { return table.front(); }
    float GetMaxValue() const override { return table[table.size() - 2]; }

private:
    std::vector<float> table; // the supplied entries, then a copy of the last one
};

} // namespace Vellmar::MappingTools
