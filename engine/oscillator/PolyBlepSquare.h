#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/framework/UnitModule.h"
#include "engine/oscillator/Lanes.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

template <int Voices>
class PolyBlepSquareBase;

// Pulse wave (+1 while the phase is below the width w, else -1) from a phase ramp,
// band-limited with PolyBLEP residuals at both edges of each cycle and, as a hard-sync
// slave, at the resets announced on the event channels. The channels are those of the saw
// plus input 5, a per-sample width used with "PWMOn" (clamped to [0, 1]). Audio thread;
// only Prepare allocates.
template <>
class PolyBlepSquareBase<1> : public UnitModule
{
public:
    enum Parameter : std::uint32_t
    {
        kOn,
        kHSSlave,
        kHSPhase0,
        kAAOn,
        kPulseWidth,  // w when "PWMOn" is off, clamped to [0, 1]
        kPWMOn,       // width per sample from input 5
        kFMOn,
        kParameterCount
    };
    enum Input : std::uint32_t
    {
        kPhaseIn,
        kIncrementIn,
        kEventIn,
        kUntilIn,
        kSinceIn,
        kWidthIn,
        kInputCount
    };

    explicit PolyBlepSquareBase(std::string name);

    float GetPulseWidth() const { return width; }

    // Sizes the two per-sample scratch blocks (allocates).
    void Prepare(float sampleRate, std::uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    // Needs the phase and increment inputs and the output; without a width input the
    // "PulseWidth" value serves, a slave without event inputs is corrected as free-running.
    bool Process(const ProcessContext& context) override;

private:
    // psi0 and the four-lane copies from p0 and w.
    void UpdateDerived();
    void ProcessFree(std::uint32_t count, const float* phaseIn, const float* incrementIn, const float* widthIn,
                     float* out) const;
    void ProcessSlave(std::uint32_t count, const float* const* in, const float* widthIn, float* out);

    float syncPhase = -1.0f;  // p0
    float width = -1.0f;      // w
    float resetPsi = 0.0f;    // psi0 = wrap(p0 - w): distance past the falling edge after a reset
    Float4 syncPhase4 = Broadcast4(-1.0f);
    Float4 width4 = Broadcast4(-1.0f);
    Float4 resetPsi4 = Float4{};
    float latched = 0.0f;              // L
    float predicted = 0.0f;            // E
    bool on = false;
    bool slave = false;
    bool antiAlias = false;
    bool pwm = false;
    bool fm = false;
    std::uint32_t blockSize = 0;
    AlignedFloatArray scratch;
    float* latchedBlock = nullptr;
    float* predictedBlock = nullptr;
};

}  // namespace Vellmar::dsp
