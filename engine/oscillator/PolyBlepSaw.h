#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/framework/UnitModule.h"
#include "engine/oscillator/Lanes.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

template <int Voices>
class PolyBlepSawBase;

// Saw 2 phase - 1 from a phase ramp (the channels of a phase generator's five outputs),
// band-limited with PolyBLEP residuals at its own wraps and, as a hard-sync slave, at the
// resets announced on the event channels. Audio thread; only Prepare allocates.
template <>
class PolyBlepSawBase<1> : public UnitModule
{
public:
    enum Parameter : std::uint32_t
    {
        kOn,       // off writes silence
        kHSSlave,  // the event inputs are sync resets to be corrected
        kHSPhase0, // phase the input ramp takes at a reset
        kAAOn,     // apply the residual corrections
        kFMOn,     // the increment varies per sample
        kParameterCount
    };
    enum Input : std::uint32_t
    {
        kPhaseIn,
        kIncrementIn,
        kEventIn,
        kUntilIn,
        kSinceIn,
        kInputCount
    };

    explicit PolyBlepSawBase(std::string name);

    // Sizes the two per-sample scratch blocks (allocates).
    void Prepare(float sampleRate, std::uint32_t blockSize) override;
    // Latched pre-reset phase 0, scratch zeroed.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Needs the phase and increment inputs and the output; a slave without event inputs
    // is corrected as a free-running saw.
    bool Process(const ProcessContext& context) override;

private:
    void ProcessFree(std::uint32_t count, const float* phaseIn, const float* incrementIn, float* out) const;
    void ProcessSlave(std::uint32_t count, const float* const* in, float* out);

    float syncPhase = -1.0f;       // p0
    Float4 syncPhase4 = Broadcast4(-1.0f);
    float latched = 0.0f;          // L: phase at the last reset
    float predicted = 0.0f;        // E: phase at the next reset
    bool on = false;
    bool slave = false;
    bool antiAlias = false;
    bool fm = false;
    std::uint32_t blockSize = 0;
    AlignedFloatArray scratch;
    float* latchedBlock = nullptr;
    float* predictedBlock = nullptr;
};

}  // namespace Vellmar::dsp
