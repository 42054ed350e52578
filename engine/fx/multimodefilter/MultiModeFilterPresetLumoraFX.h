#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/multimodefilter/MultiModeFilter.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// The effect slot's filter: a MultiModeFilter limited to eleven modes behind a front panel
// of filter type, slope, frequency, resonance and comb frequency, with a smoothed dry/wet
// mix. Parameters: 0 to 11 the filter's, 12 to 17 below ("Freq", "Q" and "CombFreq" pass
// their normalized value on to the filter's parameter of the same range). Inputs: 0 left,
// 1 right, 2 modulation of "Wet", 3 of the filter's "Freq" (or "CombFreq"), 4 of its "Q".
// Outputs: 0 left, 1 right; an absent output is not written, an absent input reads as
// silence. Owner thread only; allocates in the constructor and Prepare.
class MultiModeFilterPresetLumoraFX : public ModuleContainer<MultiModeFilter>
{
public:
    enum Parameter : uint32_t
    {
        kWet = 12,       // raw 0..1
        kMode = 13,      // stepped 0..4: low-pass, high-pass, band-pass, comb, feed-forward comb
        kFreq = 14,      // Hz 20..20000 -> filter "Freq"
        kQ = 15,         // 0.5..15 -> filter "Q"
        kSlope = 16,     // stepped 12, 24, 36 dB/octave
        kCombFreq = 17,  // Hz 20..2000 -> filter "CombFreq"
        kParameterCount = 18,
    };
    enum Input : uint32_t
    {
        kLeftInput = 0,
        kRightInput = 1,
        kWetModInput = 2,
        kFreqModInput = 3,
        kQModInput = 4,
        kInputCount = 5,
    };

    // The filter's mode list; "Mode" and "Slope" select among these IDs.
    static constexpr std::array<uint32_t, 11> kModeList{1, 2, 3, 5, 6, 7, 9, 10, 11, 19, 20};

    explicit MultiModeFilterPresetLumoraFX(std::string name = "MultiModeFilter");
    ~MultiModeFilterPresetLumoraFX() override;

    MultiModeFilter& GetFilter() { return GetChild<0>(); }
    const MultiModeFilter& GetFilter() const { return GetChild<0>(); }

    // Makes childIndex the only index that follows the own parameter at ownIndex (both
    // container indices). Graph building; allocates.
    bool LinkParameter(uint32_t ownIndex, uint32_t childIndex);

    // Filter mode ID for plain "Mode" and "Slope" values, -1 when the pair is outside the
    // table.
    static int32_t ModeIdFor(float modePlain, float slopePlain);

    // One block of wet gains and the wet glide. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // The wet glide jumps to "Wet".
    void ResetState(bool full) override;
    // Wet glide for the block; a changed "Mode" or "Slope" selects the filter's mode.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Runs the filter into the outputs, then mixes the dry input back by the wet gains.
    bool Process(const ProcessContext& context) override;

private:
    AlignedFloatArray blockStorage;
    float* wetBuffer = nullptr;
    std::array<float*, 2> dryCopies{};  // the dry input when an output shares its buffer
    SmootherInterpLPF wetSmoother{0.01};
};

}  // namespace Vellmar::dsp
