#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/filter/DcBlocker1Hz.h"
#include "engine/filter/FilterCircuit.h"
#include "engine/filter/LaneMath.h"
#include "engine/framework/UnitModule.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::Processor {

// Filter and amplifier of four voices, one voice per lane: the diode circuit model of
// FilterCircuit with its cutoff control path (envelope, LFO, key tracking, smoothing, bias
// currents), the "BruteFactor" feedback around it and the output stage (gain staging, soft
// clip, amplifier, 15 Hz high-pass). Runs at the oversampled filter rate; every rate and
// block size it sees is already oversampled.
//
// Channels: input 4 g + l is group g of lane l, output l is lane l. Groups: 0 audio (a lane
// is active while this buffer is present), 1 cutoff envelope, 2 amplifier envelope, 3 cutoff
// LFO, 4 amplifier LFO, 5 key note (semitones, first sample), 6 unused, 7 to 12 modulation
// of "Cutoff", "Resonance", "BruteFactor", "AmtEnvCutoff", "AmtLfoCutoff", "AmtLfoAmp"
// (first sample). Audio-thread only; Prepare allocates, nothing else does.
template <uint32_t VectorCount>
class KestrolynVCFVec : public dsp::UnitModule
{
    static_assert(VectorCount == 1, "one four-lane vector per object");

public:
    static constexpr uint32_t kLanes = 4;
    static constexpr uint32_t kInputCount = 52;
    static constexpr uint32_t kOutputCount = 4;

    enum Parameter : uint32_t
    {
        kCutoff = 0,
        kResonance,
        kBruteFactor,
        kAmtEnvCutoff,
        kAmtKbd,
        kMode,
        kAmtLfoCutoff,
        kAmtLfoAmp,
        kDispVintageAmount,
        kDispCutoffAmount,
        kDispFeedbackAmount,
        kDispGainStagingAmount,
        kConfDispCutoff0 = 12,  // + lane, for each of the four templates
        kConfDispResonance0 = 16,
        kConfDispBruteFactor0 = 20,
        kConfDispGain0 = 24,
        kParameterCount = 28,
    };

    enum Group : uint32_t
    {
        kAudio = 0,
        kCutoffEnvelope,
        kAmpEnvelope,
        kCutoffLfo,
        kAmpLfo,
        kKeyNote,
        kUnused,
        kCutoffMod,
        kResonanceMod,
        kBruteFactorMod,
        kAmtEnvCutoffMod,
        kAmtLfoCutoffMod,
        kAmtLfoAmpMod,
    };

    // Input gain in front of the circuit.
    static constexpr float kInputGain = 0.8056308f;

    explicit KestrolynVCFVec(std::string name);
    ~KestrolynVCFVec() override;

    // Cutoff control value of the bias-current curve for a cutoff in Hz (20 Hz gives -1,
    // 20 kHz gives 50).
    static float CutoffToControl(float cutoffHz);
    // Soft clip of the gain-staged core output: saturates at -1.01967 below -3.5 (and for
    // NaN), rises linearly above 3.5.
    static float SoftClip(float x);
    // Starting wave states of the three core capacitors for a cutoff control value.
    static std::array<float, 3> CoreCapacitorOperatingPoint(float control);

    // Back to the state of a fresh note on one lane (0 to 3): rest values of the circuit and
    // output stage, "BruteFactor" and "AmtLfoAmp" smoothers at their current values, and the
    // next block jumps the cutoff smoother and sets the core capacitors to their operating
    // point. Allocates nothing.
    void ResetLane(uint32_t lane);

    // Sizes the lane buffers (allocates) and computes every rate-dependent coefficient.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    // With no active lane the outputs are zeroed and every state is left as it is.
    bool Process(const dsp::ProcessContext& context) override;

    // Runs two objects as dsp::RunModule would run first and then second, with the same
    // outputs and states. When both have playing voices, the same mode and block size, and
    // the processor has AVX2, their sample loops run together as eight lanes.
    static void RunPair(KestrolynVCFVec& first, const dsp::ProcessContext& firstContext, KestrolynVCFVec& second,
                        const dsp::ProcessContext& secondContext);

    // Bias currents of one lane for n samples (times the source port resistance) from its
    // cutoffControl buffer and the given envelope and LFO (null: 0).
    void ComputeBiasCurrents(uint32_t lane, uint32_t n, const float* envelope, const float* lfo);

    // Inspection of the per-lane values for the owner and tests.
    const dsp::FilterCircuit& GetCircuit() const { return circuit; }
    dsp::FilterCircuit& GetCircuit() { return circuit; }
    int GetMode() const { return mode; }
    uint32_t GetActiveLaneCount() const { return activeCount; }
    float GetBruteGain(uint32_t lane) const { return dsp::LaneGet(bruteGain, static_cast<int>(lane)); }
    float GetOutputGain(uint32_t lane) const { return dsp::LaneGet(outputGain, static_cast<int>(lane)); }
    float GetGainStaging(uint32_t lane) const { return dsp::LaneGet(gainStaging, static_cast<int>(lane)); }
    float GetCutoffHz(uint32_t lane) const { return cutoffHz[lane]; }
    float GetCutoffTarget(uint32_t lane) const { return static_cast<float>(cutoffSmoothers[lane].GetTarget()); }
    float GetCutoffCurrent(uint32_t lane) const { return static_cast<float>(cutoffSmoothers[lane].GetCurrent()); }
    const float* GetBiasCurrent1(uint32_t lane) const { return LaneBuffer(0, lane); }
    const float* GetBiasCurrent2(uint32_t lane) const { return LaneBuffer(1, lane); }
    const float* GetCutoffControl(uint32_t lane) const { return LaneBuffer(2, lane); }

private:
    friend class dsp::FilterPairKernel;

    // Lane pointers of one block's sample loop; absent inputs point at zeroBuffer, absent
    // outputs are null.
    struct SampleInputs
    {
        uint32_t n = 0;
        const float* audio[kLanes];
        const float* ampEnvelope[kLanes];
        const float* ampLfo[kLanes];
        float* outputs[kLanes];
    };

    // Block work of Process before the sample loop (smoothers, bias currents). False when
    // nothing is left to do: an empty block, or no active lane (outputs already zeroed).
    bool BeginSamples(const dsp::ProcessContext& context, SampleInputs& inputs);
    void RunSamples(const SampleInputs& inputs);
    void AllocateLaneBuffers(uint32_t n);
    float* LaneBuffer(uint32_t k, uint32_t lane) { return laneBuffers.data() + (4 * k + lane) * laneStride; }
    const float* LaneBuffer(uint32_t k, uint32_t lane) const { return laneBuffers.data() + (4 * k + lane) * laneStride; }
    void ResetOutputStageLane(int lane);
    // The lanes of settlePending that are active in this block at the circuit's rest for
    // their first bias currents, with the output stage at rest for a core output of 0.
    void SettlePendingLanes();
    void JumpBlockSmoothers(uint32_t lane);
    void UpdateResonance(uint32_t lane, const dsp::ProcessContext& context);
    float ConfDisp(uint32_t first, uint32_t lane) { return GetParameter(first + lane).GetPlain(); }
    template <int Mode>
    void ProcessSamples(uint32_t n, const float* const* audio, const float* const* ampEnvelope,
                        const float* const* ampLfo, float* const* outputs);
    dsp::Lanes OutputStage(dsp::Lanes core, dsp::Lanes envelope, dsp::Lanes lfo);
    void RecoverLanes(int laneMask, uint32_t sample);

    dsp::FilterCircuit circuit;
    dsp::DcBlocker1Hz feedbackBlocker;

    // Block values, broadcast where shared, per lane otherwise.
    dsp::Lanes bruteGain{}, outputGain{}, bruteFeedback{};
    dsp::Lanes gainStaging{};
    dsp::Lanes ampLfoDepth{}, ampLfoOffset{};
    dsp::Lanes lowPassB0{}, lowPassB1{}, lowPassA1{}, lowPassState{};  // input low-pass, mode 0
    dsp::Lanes highPassB0{}, highPassB1{}, highPassB2{}, highPassA1{}, highPassA2{};
    dsp::Lanes highPassZ1{}, highPassZ2{};
    std::array<float, kLanes> envAmount{}, lfoAmount{}, cutoffHz{}, lastKeyNote{};
    std::array<uint8_t, kLanes> resetPending{}, modWasConnected{};
    // Set with resetPending and kept until the lane's first active block, whose start puts
    // the lane at rest for its bias currents (a voice starting with silent sources is then
    // silent).
    std::array<uint8_t, kLanes> settlePending{};
    std::array<dsp::SmootherLPF, kLanes> cutoffSmoothers;
    std::array<dsp::SmootherLPF, kLanes> bruteSmoothers;
    std::array<dsp::SmootherLPF, kLanes> ampLfoSmoothers;

    std::array<uint8_t, kLanes> activeLanes{}, idleLanes{};
    uint32_t activeCount = 0, idleCount = 0;
    std::array<uint8_t, kLanes> biasSourceLane{0, 1, 2, 3};  // lane whose bias currents a lane runs on

    int mode = 0;
    float vintage = 0.0f;
    float keyTrackAmount = 0.0f;
    float sampleRate = 0.0f;

    dsp::AlignedFloatArray laneBuffers;  // biasCurrent1, biasCurrent2, cutoffControl per lane
    dsp::AlignedFloatArray zeroBuffer;   // stands in for absent inputs
    uint32_t laneStride = 0;             // block size rounded up to a multiple of 4
};

extern template class KestrolynVCFVec<1>;

}  // namespace Vellmar::Processor

namespace Vellmar::dsp {
using Processor::KestrolynVCFVec;
}
