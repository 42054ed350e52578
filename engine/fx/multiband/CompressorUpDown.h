#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/fx/dynamics/DynamicsModuleInterface.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// One band of the multiband compressor: a single gain computer doing upward
// compression below "ThresholdBelow" and downward compression above
// "ThresholdAbove" with a shared soft knee, an attack/release level detector
// (peak or power), a gain smoother, input and output gains scaled by
// "Amount", and four level meters written back as parameters. A key signal
// drives a gate that, in power mode, holds back upward gain while the key is
// far below the level floor.
// Inputs: 0-1 band signal (1 absent: mono), 2-3 key, 4 modulation of
// "OutputGain". Outputs 0-1: the gain, multiplied by inputs 0-1 by the base
// unless "ConfOnlyComputeGain" is on. Absent key inputs count as silence,
// absent outputs are not written. Allocates in the constructor and Prepare
// only; owner thread.
class CompressorUpDown
    : public DynamicsModuleInterface<DynamicsTools::SmootherFixed, DynamicsTools::SmootherFixed,
                                     DynamicsTools::SmootherAR, DynamicsTools::SmootherAR, DynamicsTools::SmootherAR>
{
public:
    enum Parameter : uint32_t
    {
        kInputGain = 1,
        kOutputGain,
        kAttackGR,
        kReleaseGR,
        kEnvFollowerAttack,
        kEnvFollowerRelease,
        kThresholdBelow,
        kThresholdAbove,
        kRatioBelow,
        kRatioAbove,
        kKneeWidth,
        kStereoMode,
        kRMS,
        kAmount,
        kTime,
        kOutInputLevelL,
        kOutInputLevelR,
        kOutOutputLevelL,
        kOutOutputLevelR,
        kLinkedInputGains,
        kAttack,
        kRelease,
        kBelowEnabled,
        kParameterCount
    };
    static constexpr uint32_t kInputChannels = 5;
    static constexpr uint32_t kOutputChannels = 2;
    static constexpr uint32_t kOutputGainModulationInput = 4;

    explicit CompressorUpDown(std::string name);
    ~CompressorUpDown() override;

    // Level floor max(-100, ThresholdBelow + (k2 y + k1) y + k0), y the
    // upward inverse-ratio term; all 0 after construction.
    void SetFloorCoefficients(float k0, float k1, float k2);

    // Attack/release coefficient for time scale (%), base time (ms) and time
    // factor at sampleRate: the time clamped to 0.1..5000 ms, times 0.10811.
    static float TimeCoefficient(float timePercent, float baseMs, float factor, float sampleRate);

    const SmootherFixed& GetKeySmoother() const { return GetSmoother<0>(); }
    const SmootherFixed& GetLevelSmoother() const { return GetSmoother<1>(); }
    const SmootherAR& GetGainSmoother() const { return GetSmoother<2>(); }
    const SmootherAR& GetGateSmoother() const { return GetSmoother<3>(); }
    const SmootherAR& GetEnvelopeSmoother() const { return GetSmoother<4>(); }
    bool IsLinked() const { return linked; }
    bool IsRms() const { return rms; }
    bool IsHardKnee() const { return hardKnee; }
    float GetBelowEnabled() const { return belowEnabled; }

protected:
    void PrepareDynamics(float sampleRate, uint32_t blockSize) override;
    void ResetDynamics(bool full) override;
    bool ApplyDynamicsParameters(const ProcessContext& context) override;
    void ProcessDynamics(const ProcessContext& context) override;

private:
    float Plain(uint32_t index) { return GetParameter(index).GetPlain(); }
    float Normalized(uint32_t index) { return GetParameter(index).GetNormalized(); }

    float sampleRate = 48000.0f;
    float floorK0 = 0.0f;
    float floorK1 = 0.0f;
    float floorK2 = 0.0f;
    bool linked = false;
    bool rms = false;
    float kneeWidth = 0.0f;  // dB
    bool hardKnee = false;
    bool linkedInputGains = true;
    float belowEnabled = 0.0f;

    // Block buffers, stride BlockStride(blockSize) each, in one allocation.
    AlignedFloatArray scratch;
    float* amountRamp = nullptr;
    float* upwardY = nullptr;
    float* level = nullptr;
    float* levelFloor = nullptr;
    float* keyAndGate = nullptr;
    float* gainDb = nullptr;
    float* outputRamp = nullptr;
    float* mainLeft = nullptr;
    float* mainRight = nullptr;
    float* keyLeft = nullptr;
    float* keyRight = nullptr;
    float* silence = nullptr;  // stands in for absent inputs

    SmootherLPF inputGainSmoother{0.05};  // linear, one step per block
    SmootherLPF outputGainSmoother{0.05};  // linear, per sample
    SmootherLPF ratioBelowSmoother{0.05};
    SmootherLPF ratioAboveSmoother{0.05};
    SmootherLPF thresholdBelowSmoother{0.05};  // dB
    SmootherLPF thresholdAboveSmoother{0.05};  // dB
    SmootherInterpLPF amountSmoother{0.05};  // percent, per sample
    int32_t blockSize = 0;
};

}  // namespace Vellmar::dsp
