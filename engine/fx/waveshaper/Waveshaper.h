#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Soft-clipping distortion: drive gain, a cubic soft clipper run at twice the
// sample rate with antiderivative anti-aliasing, output gain with an optional
// drive-dependent level compensation, and a wet/dry mix. An envelope of the
// driven signal lights "Overload" above 0.25.
//
// Inputs: 0, 1 audio; 2 "Wet" and 3 "Drive" modulation (normalized offsets,
// first sample of the block, when connected). Outputs 0, 1 audio; a null
// output channel is skipped. Frame counts are multiples of 4. Owner thread
// only; allocates only in the constructor and Prepare.
class Waveshaper : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kDrive = 0,     // dB
        kOutGain = 1,   // dB
        kWet = 2,       // 1 = wet only
        kOverload = 3,  // written: 1 while the driven envelope exceeds 0.25
        kStereo = 4,    // stepped 0..1: channels = plain + 1
        kAutoComp = 5,  // normalized > 0.5: level compensation
        kParameterCount = 6,
    };

    Waveshaper();
    ~Waveshaper() override;

    int32_t GetChannelCount() const { return channelCount; }
    float GetEnvelope() const { return envelope; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears filter states, previous inputs and the envelope; jumps the
    // smoothers to the plain drive, gain and wet values.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    struct ChannelState
    {
        float previous = 0.0f;
        float up[4] = {};
        float down[4] = {};
    };

    void ClearChannels();

    int32_t channelCount = 1;
    bool compensation = false;

    float envelopeB = 0.0f;
    float envelopeA1 = 0.0f;
    float envelope = 0.0f;
    float envelopeState = 0.0f;

    std::array<ChannelState, 2> channels{};

    SmootherInterpLPF driveSmoother{0.002};
    SmootherInterpLPF wetSmoother{0.002};
    SmootherInterpLPF outputGainSmoother{0.002};

    uint32_t blockSize = 1;
    AlignedFloatArray storage;
    float* driveGain = nullptr;
    float* wet = nullptr;
    float* outputGain = nullptr;
    float* compensationGain = nullptr;
};

}  // namespace Vellmar::dsp
