#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/pitchdelay/PitchShiftDelay.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Pitch-shifting delay of an effect slot, built from two pitch-shift delays.
// Mode 0: one shifting delay with its own feedback. Modes 1 and 2: the second
// delay shifts the first one's echo so that the pair lands one octave above
// (1) or below (2) the first delay's shift, and the feedback runs through
// both, so every further pass climbs or falls one more octave. Dry and wet
// are mixed here (the children are wet only).
// Inputs: 0 and 1 audio (absent channels read as silence), 2 to 10 modulation
// (see the parameter list). Outputs 0 and 1 (absent channels are skipped).
// Owner thread; allocates in the constructor and Prepare only.
class OctaverDelay : public ModuleContainer<PitchShiftDelay, PitchShiftDelay>
{
public:
    // Container indices: child 0 at 0..15, child 1 at 16..31, then the own ones.
    static constexpr uint32_t kChild0 = 0;
    static constexpr uint32_t kChild1 = 16;
    enum Parameter : uint32_t
    {
        kMode = 32,             // stepped 0..2
        kStereo = 33,           // raw, also sets both children's "Stereo"
        kDryWet = 34,           // raw; modulation input 2
        kDelayTimeMs = 35,      // linear 1..2000 ms; input 3
        kDelayTimeSynced = 36,  // stepped 0..8; input 3
        kFeedback = 37,         // raw; input 4
        kPitchShift = 38,       // linear -24..24 half-steps; input 7
        kWindow = 39,           // stepped 0..2
        kSpray = 40,            // exponential 0..500 ms; input 8
        kHPFreq = 41,           // exponential 20..10000 Hz; input 5
        kLPFreq = 42,           // exponential 250..20000 Hz; input 6
        kMidiSync = 43,         // raw, also sets both children's
        kRateSyncedType = 44,   // stepped 0..2, also sets both children's
        kDelayOffset = 45,      // linear -20..20 ms; input 9
        kDetune = 46,           // linear -100..100; input 10
        kParameterCount = 47,
    };
    enum ModulationInput : uint32_t
    {
        kDryWetInput = 2,
        kDelayTimeInput = 3,
        kFeedbackInput = 4,
        kHPFreqInput = 5,
        kLPFreqInput = 6,
        kPitchShiftInput = 7,
        kSprayInput = 8,
        kDelayOffsetInput = 9,
        kDetuneInput = 10,
        kInputCount = 11,
    };

    explicit OctaverDelay(std::string name = "OctaverDelay");
    ~OctaverDelay() override;

    int32_t GetMode() const { return mode; }

    // Eleven block slices. Allocates. A sample rate not above 0 leaves the
    // module unprepared: its blocks are then refused.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Silences the children's feed and output slices.
    void ResetState(bool full) override;
    // Drives both children from the own parameters; a Mode change resets the
    // whole effect first. False (block skipped) while unprepared.
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    float Value(uint32_t index, const ProcessContext& context, uint32_t input);
    float Value(uint32_t index);
    bool RunChild(PitchShiftDelay& child, const ProcessContext& context, float* left, float* right, float* outLeft,
                  float* outRight);

    int32_t mode = 0;
    uint32_t blockSize = 0;
    bool prepared = false;
    SmootherInterpLPF dryWetSmoother{0.01};     // twice DryWet
    SmootherInterpLPF crossFeedSmoother{0.05};

    AlignedFloatArray slices;
    float* wetGain = nullptr;
    float* dryGain = nullptr;
    float* crossFeedGain = nullptr;
    float* child0In[2] = {};
    float* child0Out[2] = {};
    float* child1In[2] = {};
    float* child1Out[2] = {};
};

}  // namespace Vellmar::dsp
