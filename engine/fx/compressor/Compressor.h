#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoother.h"
#include "engine/fx/compressor/LookaheadGainLine.h"
#include "engine/fx/dynamics/DynamicsModuleInterface.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Feed-forward peak compressor of the effect slots: the (optionally
// side-chained, optionally smoothed) peak level in dB meets a static curve
// with threshold, ratio (up to infinite) and soft knee; a per-detector
// attack/release smoother shapes the gain reduction, an optional floor caps
// it, an optional lookahead of up to 10 ms ramps the gain down ahead of the
// signal; input gain, output gain, automatic make-up and a wet/dry mix follow.
// Inputs: 0-1 audio, 2-5 modulation of "Wet", "Release", "Threshold",
// "Ratio", 6-7 side chain; outputs 0-1 audio. "ConfOnlyComputeGain" starts
// on, so the outputs carry the processed signal. Absent side-chain or audio
// inputs count as silence; absent outputs are not written.
// Allocates in the constructor and Prepare only; owner thread.
class Compressor : public DynamicsModuleInterface<DynamicsTools::SmootherAR, DynamicsTools::SmootherAR>
{
public:
    enum Parameter : uint32_t
    {
        kWet = 1,
        kInGainCompensated,
        kInputGain,
        kOutputGain,
        kAttack,
        kRelease,
        kThreshold,
        kRatio,
        kRatioInfinite,
        kKneeWidth,
        kMakeup,
        kStereoMode,
        kOutGainReduction,
        kLevelMeasureSmoothAR,
        kLevelMeasureAtMs,
        kLevelMeasureReMs,
        kLookaheadEnable,
        kLookaheadTimeMs,
        kConfStereo,
        kSideChain,
        kGRLimitEnable,
        kGRLimit,
        kParameterCount
    };
    static constexpr uint32_t kInputChannels = 8;
    static constexpr uint32_t kOutputChannels = 2;
    static constexpr uint32_t kWetModulationInput = 2;
    static constexpr uint32_t kReleaseModulationInput = 3;
    static constexpr uint32_t kThresholdModulationInput = 4;
    static constexpr uint32_t kRatioModulationInput = 5;
    static constexpr uint32_t kSideChainInput = 6;

    explicit Compressor(std::string name = "Compressor");
    ~Compressor() override;

    // Smoothed gain reduction (dB, >= 0) of detector j; level smoother state.
    float GetGainReductionDb(uint32_t j) const { return GetSmoother<0>().state[j & 1u]; }
    const SmootherAR& GetGainSmoother() const { return GetSmoother<0>(); }
    const SmootherAR& GetLevelSmoother() const { return GetSmoother<1>(); }
    int32_t GetLookaheadSamples() const { return lookaheadSamples; }
    int32_t GetDelayCapacity() const { return audioLines[0].GetLength(); }
    float GetMakeupGain() const { return makeupGain; }
    bool IsHardKnee() const { return hardKnee; }

    // Static curve: reduction in dB (>= 0) of a level D dB against threshold
    // T dB with c = 1 / ratio (0 infinite) and knee width K dB (0: hard).
    static float GainReductionDb(float levelDb, float thresholdDb, float inverseRatio, float kneeDb, bool hard);
    // Automatic make-up factor (linear) for threshold T, c, knee K.
    static float MakeupGain(float thresholdDb, float inverseRatio, float kneeDb);
    // Meter value 0..1 of a gain reduction in dB.
    static float GainReductionMeter(float reductionDb);

protected:
    void PrepareDynamics(float sampleRate, uint32_t blockSize) override;
    void ResetDynamics(bool full) override;
    bool ApplyDynamicsParameters(const ProcessContext& context) override;
    void ProcessDynamics(const ProcessContext& context) override;

private:
    SmootherAR& GainSmoother() { return GetSmoother<0>(); }
    SmootherAR& LevelSmoother() { return GetSmoother<1>(); }
    float Plain(uint32_t index) { return GetParameter(index).GetPlain(); }
    float Normalized(uint32_t index) { return GetParameter(index).GetNormalized(); }
    void ClearDelayLines();

    float sampleRate = 48000.0f;  // read by the time callbacks when they run
    DelayLineBase<float> audioLines[2];
    LookaheadGainLine gainLines[2];
    int32_t lookaheadSamples = 0;  // 0: off
    float inputGainNow = 1.0f;     // linear, one smoother step per block
    float outputGainNow = 1.0f;
    bool linked = false;
    int32_t detectorCount = 1;
    float kneeWidth = 0.0f;  // dB
    bool hardKnee = false;
    float makeupGain = 1.0f;  // linear
    bool autoMakeup = false;
    bool levelSmoothing = false;
    bool infiniteRatio = false;
    SmootherLPF inputGainSmoother{0.05};   // linear
    SmootherLPF outputGainSmoother{0.05};  // linear
    SmootherLPF ratioSmoother{0.05};
    SmootherLPF thresholdSmoother{0.05};  // dB
    SmootherInterpLPF wetSmoother{0.01};
    AlignedFloatArray blockStore;  // wet ramp, then a block of zeros
    float* wetBuffer = nullptr;
    float* silence = nullptr;  // stands in for absent inputs
    bool stereo = true;
    bool sideChain = false;
    bool limit = false;
    float gainLimitDb = -140.0f;
};

}  // namespace Vellmar::dsp
