#pragma once

#include "engine/dsp/IGenerator.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// The synth's global vibrato source: one output, no inputs, free rate 1..50 Hz,
// following the host transport ("Mode" 2) unless changed. Everything but the
// waveform is the generator base. Owner thread only.
class KestrolynVibrato : public IGenerator
{
public:
    static constexpr uint32_t kWaveform = kGeneratorParameterCount;  // stepped 0..2
    static constexpr uint32_t kParameterCount = kGeneratorParameterCount + 1;

    explicit KestrolynVibrato(std::string name = {});
    ~KestrolynVibrato() override;

    // Output 0 for context.sampleCount samples: 0 a falling step (-1, then 0),
    // 1 a smooth cosine-like wave (-1.9045686 at phase 0, 1.9379702 at 0.5),
    // 2 a rising step (0, then 1).
    void RenderWaveform(const ProcessContext& context) override;
};

}  // namespace Vellmar::dsp
