#pragma once

#include "engine/modulation/PolyModulations.h"

#include <cstdint>

namespace Vellmar::engine {

// Which destinations of the synth's matrix are computed once rather than per
// voice, and which sources those always read globally.
struct ModulationPolicy
{
    // Destinations 27, 28 and 30 to 38.
    static constexpr uint64_t kGlobalDestinations = (uint64_t{1} << 27) | (uint64_t{1} << 28) |
                                                    (((uint64_t{1} << 9) - 1) << 30);
    // Source 0 (key pressure).
    static constexpr uint32_t kGlobalOnlySources = 1u;
};

// The synth's modulation matrix "Modulations": source 0 key pressure, source 1
// brightness, 40 destinations, 8 voices, 160 parameters ("Modulations_Dst1_
// Src1_Amount" .. "Modulations_Dst40_Src2_Activated"). Amounts map normalized
// 0..1 to -1..+1, except slots 22 and 78 (destinations 11 and 39, source 0),
// which map to 0..1. Constructing allocates the buffers (one value per block).
// Run it with RunModule on a context without channels (no inputs, no outputs)
// once per block, after the sources were written.
class ModulationsManager : public PolyModulations<2, 40, 8, 0, ModulationPolicy>
{
public:
    static constexpr uint32_t kPressureSource = 0;
    static constexpr uint32_t kBrightnessSource = 1;

    ModulationsManager();
    ~ModulationsManager() override;
};

}  // namespace Vellmar::engine
