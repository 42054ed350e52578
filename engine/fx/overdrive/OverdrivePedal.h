#pragma once

#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/fx/overdrive/OverdriveCircuit.h"

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Pedal overdrive: the OverdriveCircuit model per channel, a level control, a
// dry/wet mix and a clip indicator ("ClippingLED", from the envelope of input
// 0 and the drive). Dry/wet, drive, tone and level are smoothed once per block
// (0.25 s) and held within it.
//
// Inputs: 0, 1 audio; 2..5 modulation of "DryWet", "Drive", "Tone", "Level"
// (normalized offsets, first sample of the block, when connected). Outputs 0,
// 1 audio; a null output channel is skipped. Owner thread only; allocates only
// in the constructor.
class OverdrivePedal : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kDryWet = 0,             // 1 = wet only
        kDrive = 1,              // 0..1
        kTone = 2,               // 0..1
        kLevel = 3,              // 0..1
        kStereo = 4,             // normalized >= 0.5: two channels
        kInGainCompensated = 5,  // linear -40..40 dB before the model, undone on the wet output
        kClippingLED = 6,        // written: clip indicator 0..1
        kParameterCount = 7,
    };

    OverdrivePedal();
    ~OverdrivePedal() override;

    int32_t GetChannelCount() const { return channelCount; }
    const OverdriveCircuit& GetCircuit() const { return circuit; }

    // Sample-rate coefficients; the smoothers step once per block.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Circuit back at drive 0 and tone 0, states and indicator cleared,
    // smoothers jumped to the current parameter values.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    static constexpr uint32_t kSmoothedCount = 4;  // dry/wet, drive, tone, level

    // "ClippingLED" from the envelope and the drive.
    void SetClipIndicator();

    float inputGain = 1.0f;
    float inverseInputGain = 1.0f;
    int32_t channelCount = 2;
    float lambda = 0.0f;
    float envelope = 0.0f;

    OverdriveCircuit circuit;
    std::array<OverdriveCircuit::State, 2> states{};
    std::array<SmootherLPF, kSmoothedCount> smoothers{SmootherLPF{0.25}, SmootherLPF{0.25}, SmootherLPF{0.25},
                                                     SmootherLPF{0.25}};
};

}  // namespace Vellmar::dsp
