#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Wavefolding distortion: drives the input into a sine or triangle fold,
// optionally at twice the sample rate and, for the triangle fold, with
// antiderivative anti-aliasing; then output gain, optional level compensation
// and a wet/dry mix. Net level path: fold(x g^1.25) g^-0.25.
//
// Inputs: 0, 1 audio; 2 "Wet" and 3 "Drive" modulation (normalized offsets,
// first sample of the block, when connected); 4, 5 feedback return. Outputs:
// 0, 1 audio; 2, 3 feedback send (the folded signal before gains and mix).
// Feedback runs only with "eConfFeedbackOn"; absent (null) buffers are skipped.
// Frame counts are multiples of 4. Owner thread only; allocates only in the
// constructor and Prepare.
class Wavefolder : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kType = 0,               // plain < 0.5 sine fold, else triangle fold
        kWet = 1,                // 1 = wet only
        kDrive = 2,              // dB, plus gain staging in
        kOutputGain = 3,         // dB, plus gain staging out
        kOverload = 4,           // written: 1 while a fold input exceeded 1
        kStereo = 5,             // stepped 0..1: channels = plain + 1
        kUpsmp = 6,              // plain >= 0.5: 2x oversampling
        kAntiAl = 7,             // plain >= 0.5: anti-aliased triangle fold
        kAutoComp = 8,           // normalized > 0.5: level compensation
        kConfFeedbackOn = 9,     // normalized > 0.5: feedback send and return
        kConfGainStagingIn = 10,   // linear -60..60 dB
        kConfGainStagingOut = 11,  // linear -60..60 dB
        kParameterCount = 12,
    };

    Wavefolder();
    ~Wavefolder() override;

    int32_t GetChannelCount() const { return channelCount; }
    bool IsOverloaded() const { return overload; }
    int32_t GetOverloadHoldBlocks() const { return holdLength; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears filter states, previous fold inputs and the overload indicator.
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

    float DriveTargetDb(const ProcessContext& context);
    float WetTarget(const ProcessContext& context);
    float OutputGainTarget();
    void ClearChannels();
    float Fold(float x, float previous) const;

    bool sineFold = true;
    bool oversampling = true;
    bool antiAliasing = true;
    bool compensation = false;
    bool feedback = false;
    float gainStagingInDb = 0.0f;
    float gainStagingOutDb = 0.0f;
    int32_t channelCount = 0;

    bool overload = false;
    int32_t holdLength = 0;
    int32_t holdCounter = 0;

    std::array<ChannelState, 2> channels{};

    SmootherInterpLPF driveSmoother{0.005};
    SmootherInterpLPF wetSmoother{0.005};
    SmootherLPF outputGainSmoother{0.005};

    float compensationGain = 1.0f;  // of the last sample of the previous block
    float inverseBlockSize = 1.0f;
    uint32_t blockSize = 1;

    AlignedFloatArray storage;
    float* drive = nullptr;          // dB, then linear gain
    float* wet = nullptr;
    float* drivePowQuarter = nullptr;
    float* driveInvPowQuarter = nullptr;
    float* outputGain = nullptr;
    float* compensationBlock = nullptr;
    float* preFold = nullptr;
};

}  // namespace Vellmar::dsp
