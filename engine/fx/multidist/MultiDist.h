#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/oversampling/ResamplingFilter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::dsp {

// Multi-type distortion: drive gain, optional 2x oversampling (the factor-2
// recursive resampler), one of sixteen static transfer curves (optionally with
// antiderivative anti-aliasing), then output gain and optional level
// compensation. No dry/wet mix and no DC blocking.
//
// Inputs: 0, 1 audio; 2 "Drive" modulation (normalized offset, first sample of
// the block, when connected); 3, 4 feedback return. Outputs: 0, 1 audio; 2, 3
// feedback send (the curve output before the gains). Feedback runs only with
// "ConfFeedbackOn"; absent (null) buffers are skipped. Frame counts are
// multiples of 4. Owner thread only; allocates only in the constructor,
// SetTypeList and Prepare.
class MultiDist : public UnitModule
{
public:
    enum Parameter : uint32_t
    {
        kStereo = 0,              // stepped 0..1: normalized >= 0.5 two channels
        kDistType = 1,            // stepped index into the type list
        kDrive = 2,               // linear 0..60 dB, plus gain staging in
        kOutputGain = 3,          // linear -24..3 dB, plus gain staging out
        kAutoComp = 4,            // stepped 0..1: normalized > 0.5 level compensation
        kConfFeedbackOn = 5,      // stepped 0..1: normalized > 0.5
        kConfGainStagingIn = 6,   // linear -60..60 dB
        kConfGainStagingOut = 7,  // linear -60..60 dB
        kConfAntiAl = 8,          // stepped 0..1: plain > 0.5 anti-aliasing
        kConfUpsamp = 9,          // stepped 0..1: plain > 0.5 2x oversampling
        kParameterCount = 10,
    };

    explicit MultiDist(std::string name = "MultiDist");
    ~MultiDist() override;

    // Graph building (allocates): "DistType" position i selects curve types[i];
    // the parameter is re-stepped over the list, at position 0. Without a list
    // (or with an empty one) the position is the curve type itself.
    void SetTypeList(const std::vector<uint32_t>& types);
    const std::vector<uint32_t>& GetTypeList() const { return typeList; }

    int32_t GetCurveType() const { return curveType; }
    int32_t GetChannelCount() const { return channelCount; }
    float GetCompensationGain() const { return compensationGain; }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Clears the resamplers and the curve histories, jumps the output gain.
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    int32_t TypeAt(float position) const;
    float OutputGainTarget();
    void RecomputeAntiderivatives();
    void CurveStage(uint32_t channel, float* samples, uint32_t count);

    std::vector<uint32_t> typeList;
    int32_t curveType = 1;
    bool oversampling = false;
    bool antiAliasing = false;
    bool feedback = false;
    bool compensation = true;
    int32_t channelCount = 1;
    float gainStagingInDb = 0.0f;
    float gainStagingOutDb = 0.0f;

    std::array<ResamplingFilter, 2> resamplers;
    SmootherInterpLPF driveSmoother{0.002};
    SmootherInterpLPF outputGainSmoother{0.002};
    std::array<float, 2> previousInput{};
    std::array<float, 2> previousAntiderivative{};
    float compensationGain = 1.0f;  // of the last sample of the previous block

    uint32_t blockSize = 0;
    AlignedFloatArray blockStorage;
    float* drive = nullptr;  // dB
    float* preCurve = nullptr;
    float* outputGain = nullptr;
    float* compensationBlock = nullptr;
    AlignedFloatArray curveStorage;
    float* curveBuffer = nullptr;  // twice the block size
};

}  // namespace Vellmar::dsp
