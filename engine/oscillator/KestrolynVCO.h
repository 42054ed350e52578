#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/UnitModule.h"
#include "engine/oscillator/OscillatorFilters.h"
#include "engine/oscillator/PolyBlepPhaseGen.h"
#include "engine/oscillator/PolyBlepSaw.h"
#include "engine/oscillator/PolyBlepSquare.h"
#include "engine/oscillator/SplineInterp.h"
#include "engine/oscillator/Xorshift32.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::Processor {

// One voice of the analog oscillator model, run at the oversampled rate: the weighted sum
// of a pulse with width modulation, a saw thickened by two detuned saws ("Ultrasaw"), a
// rectified saw shaped by the two-dimensional Metalizer table and a four-stage wavefolder,
// a sub oscillator one or two octaves down, and band-limited noise. Each voice's analog
// spread comes from its dispersion parameters 22 to 33, scaled by the global amounts 18
// to 21.
//
// Inputs: 0 vibrato, 1 LFO, 2 envelope (signals; the voice sounds only when 1 and 2 are
// present), 3 to 16 modulation of one parameter each (first sample, once per block, when
// the connected marker is set). Output 0: the mixed signal.
//
// Construction and Prepare allocate; ApplyParameterChanges and Process allocate nothing,
// lock nothing and touch no file. The owner runs blocks of the prepared length (a
// multiple of 4); a shorter block is rendered as far as it goes.
class KestrolynVCO : public dsp::UnitModule
{
public:
    enum Parameter : std::uint32_t
    {
        kFreq,                 // Hz, linear 10 .. 3000
        kSubOscWave,           // 0 square, 1 shaped
        kSubOscOctave,         // -1 or -2
        kUltrasawAmount,       // raw 0 .. 1
        kUltrasawRate,         // Hz, exponential 0.005 .. 43
        kPulseWidth,           // linear 0.52 .. 0.13
        kAmtEnvPW,             // linear 1 .. -1
        kMetalizer,            // linear -10.95 .. 8.2, used through its normalized value
        kAmtEnvMet,            // linear -1 .. 1
        kAmtLfoPWMet,          // linear -1 .. 1
        kAmtLfoPitch,          // exponential -1 .. 1
        kVibratoAmount,        // raw 0 .. 1
        kGenerateOutput,       // voice gate, on above 0.5
        kVolumeSubOsc,         // exponential 0 .. 1
        kVolumeSaw,
        kVolumeSquare,
        kVolumeTriangle,
        kVolumeNoise,
        kDispVintageAmount,    // V, scales every dispersion
        kDispPitchAmount,
        kDispWaveShapersAmount,
        kDispGainStagingAmount,
        kConfDispPitch,        // this voice's deviations, linear -1 .. 1
        kConfDispSubOscVol,
        kConfDispSawVol,
        kConfDispSawAmount,
        kConfDispSawRate,
        kConfDispSquareVol,
        kConfDispSquarePW,
        kConfDispTriangleVol,
        kConfDispTriangleAmount,
        kConfDispNoiseVol,
        kConfDispMetalizerGainStaging,
        kConfDispRawSawHP,
        kParameterCount
    };
    enum Input : std::uint32_t
    {
        kVibratoIn,
        kLfoIn,
        kEnvelopeIn,
        kVibratoAmountMod,
        kAmtLfoPitchMod,
        kAmtLfoPWMetMod,
        kPulseWidthMod,
        kAmtEnvPWMod,
        kMetalizerMod,
        kAmtEnvMetMod,
        kUltrasawAmountMod,
        kUltrasawRateMod,
        kVolumeSubOscMod,
        kVolumeSawMod,
        kVolumeSquareMod,
        kVolumeTriangleMod,
        kVolumeNoiseMod,
        kInputCount
    };

    // Relative name of the Metalizer table among the resource folders.
    static constexpr const char* kMetalizerTableFile = "tables/Metal_NL_Table.bin";

    // Random generators seeded from the steady clock.
    explicit KestrolynVCO(std::string name);
    // Random generators seeded from seed, seed + 1, ... (reproducible renders).
    KestrolynVCO(std::string name, std::uint32_t seed);
    ~KestrolynVCO() override;

    // Control values derived by ApplyParameterChanges and ResetState.
    struct ControlValues
    {
        bool gate = false;
        float vintage = 0.0f;              // V
        float pitchDeviation = 0.0f;       // plain "ConfDispPitch"
        float baseFrequency = 0.0f;        // f0, Hz at the phase generator (a quarter of the pitch)
        float pulseWidthOffset = 0.0f;     // Pw(f0)
        float metalizerAmountFactor = 1.0f;
        float ultrasawRateFactor = 1.0f;
        float ultrasawAmountFactor = 1.0f;
        float metalizerLevelFactor = 1.0f;
        float sawLevelFactor = 1.0f;
        float noiseLevelFactor = 1.0f;
        float pulseWidthFactor = 1.0f;
        float pulseLevelFactor = 1.0f;
        float subLevelFactor = 1.0f;
        float metalizerOffset = 0.0f;
        float metalizerDepthTarget = 0.0f;
        float ultrasawRate = 0.0f;         // Hz
        float ultrasawAmount = 0.0f;
        float subLevel = 0.0f;             // level targets
        float sawLevel = 0.0f;
        float pulseLevel = 0.0f;
        float metalizerLevel = 0.0f;
        float noiseLevel = 0.0f;
        bool subSilent = true;
        bool sawSilent = true;
        bool metalizerSilent = true;
        bool noiseSilent = true;
        float pulseWidth = 0.5f;           // P before the envelope and LFO
        float envelopeToWidth = 0.0f;
        float envelopeToMetalizer = 0.0f;
        float lfoToMetalizer = 0.0f;
        float lfoToWidth = 0.0f;
        float vibratoAmount = 0.0f;
        float lfoToPitch = 0.0f;
        bool pitchModulation = false;
        float rawSawOffset = -0.035f;
        double rawSawCornerHz = 1.89;
        int subWave = 0;
        float lfoPhase1 = 0.0f;            // cycles
        float lfoPhase2 = 0.0f;
        float lfoIncrement1 = 0.0f;        // cycles per sample
        float lfoIncrement2 = 0.0f;
    };
    const ControlValues& GetControlValues() const { return control; }

    const dsp::SplineInterp1D<float>& GetCurveA() const { return curveA; }
    const dsp::SplineInterp1D<float>& GetCurveB() const { return curveB; }
    const dsp::SplineInterp2D<float>& GetMetalizerTable() const { return *metalizerTable; }
    const dsp::PolyBlepPhaseGenBase<1>& GetPhaseGenerator() const { return phaseGenerator; }
    const dsp::PolyBlepSquareBase<1>& GetPulse() const { return pulse; }

    // A work block's first count floats hold the float with these bits (count 0: unknown).
    struct HeldBlock
    {
        std::uint32_t count = 0;
        std::uint32_t bits = 0;
    };

    void Prepare(float sampleRate, std::uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    bool Process(const dsp::ProcessContext& context) override;

    // Runs count voices as dsp::RunModule would run each in turn (contexts[k] is voices[k]'s),
    // with the same outputs and states. The serial filter sections of the voices that render
    // blocks of one length (the saws' DC blockers, the pulse's filters and the saw mix's DC
    // blocker) step side by side, one voice a lane. Audio thread; allocates nothing.
    static void RunVoices(KestrolynVCO* const* voices, const dsp::ProcessContext* contexts, std::uint32_t count);

private:
    // Per-sample work signals, one block each.
    enum Signal : std::uint32_t
    {
        kMasterPhase,
        kMasterIncrement,
        kEventFlag,
        kUntilEvent,
        kSinceEvent,
        kPhase,
        kIncrement,
        kOctavePhase,
        kOctaveIncrement,
        kLfo1,
        kLfo2,
        kShapedLfo1,
        kShapedLfo2,
        kOffset1,
        kOffset2,
        kExcess1,
        kExcess2,
        kUltrasawPhase1,
        kUltrasawPhase2,
        kRawSaw,
        kMainSaw,
        kUltrasaw1,
        kUltrasaw2,
        kRawSawSignal,
        kMainSawSignal,
        kSawMix,
        kMetalizerInput,
        kMetalizerStage,
        kMetalizerOutput,
        kSubOutput,
        kNoise,
        kPulseOutput,
        kPulseWidthSignal,
        kSubLevel,
        kSawLevel,
        kPulseLevel,
        kMetalizerLevel,
        kNoiseLevel,
        kMetalizerDepth,
        kMetalizerDepthGains,  // direct-signal gain of the depth crossfade
        kSignalCount
    };
    enum Source : std::uint32_t
    {
        kSubSource,
        kSawSource,
        kPulseSource,
        kMetalizerSource,
        kNoiseSource,
        kSourceCount
    };
    struct FolderStage
    {
        float gain;  // G
        float a;
        float b;
        float c;
        float d;
        float s;
        float m;
        float h;
        float t;
    };

    KestrolynVCO(std::string name, bool clockSeeded, std::uint32_t seed);
    void ConfigureSubModules();
    void LoadMetalizerTable();
    template <typename Sub>
    void PrepareSubModule(Sub& module, float sampleRate, std::uint32_t blockSize);
    void ResetSubModules();
    float ModulatedPlain(const dsp::ProcessContext& context, std::uint32_t parameter, std::uint32_t input);
    void ApplyChangedParameters();
    void ApplyBlockTargets(const dsp::ProcessContext& context, bool signalsPresent);

    // Process in steps around the sections that RunVoices steps side by side. RenderFront
    // is false when the voice renders nothing (its phases then only step).
    bool RenderFront(const dsp::ProcessContext& context, std::uint32_t count, const float* output);
    void RenderMiddle(const dsp::ProcessContext& context, std::uint32_t count);
    void BlockSaws(std::uint32_t count);
    void FilterPulse(std::uint32_t count);
    // BlockSaws and FilterPulse of up to eight voices at once, one voice a lane.
    static void BlockSawsOfVoices(KestrolynVCO* const* voices, std::uint32_t n, std::uint32_t count);
    static void FilterPulsesOfVoices(KestrolynVCO* const* voices, std::uint32_t n, std::uint32_t count);

    // Steps the phase generator's and the LFOs' phases for a block that renders nothing.
    void AdvanceUnrendered(const dsp::ProcessContext& context, std::uint32_t count);
    // AdvanceUnrendered of n distinct voices (at most eight) with the phase generators'
    // chains side by side; counts[k] samples of contexts[k] for voices[k].
    static void AdvanceUnrenderedOfVoices(KestrolynVCO* const* voices, const dsp::ProcessContext* const* contexts,
                                          const std::uint32_t* counts, std::uint32_t n);
    // Pieces of AdvanceUnrendered: the phase generator's context (written into context),
    // whether the LFO phases can ride along with its phase (and their phases and steps as
    // its lanes 0 and 1), taking the stepped LFO phases and stepping their last samples,
    // and the fallbacks and flags after the stepping.
    void BindPhaseGeneratorContext(dsp::ProcessContext& context, const dsp::ProcessContext& caller,
                                   std::uint32_t count);
    bool LfosRideAlong() const;
    dsp::Float4 LfoPhases() const;
    dsp::Float4 LfoSteps() const;
    void TakeLfoPhases(dsp::Float4 phases, std::uint32_t count);
    void FinishUnrendered(const dsp::ProcessContext& context, bool applied, bool lfosStepped, std::uint32_t count);
    // True when a block with this output renders (else its phases only step).
    bool Renders(const float* output) const { return control.gate && output != nullptr; }
    // The phase and increment blocks at four (and the octave's at two) times the master's.
    void ScalePhases(std::uint32_t groups);
    bool UltrasawEngaged() const;
    void MixSources(float* output, std::uint32_t count) const;
    void RenderLfos(std::uint32_t count, bool shaped);
    void RenderSawWaves(const dsp::ProcessContext& context, std::uint32_t count);
    void RenderSawMix(const dsp::ProcessContext& context, std::uint32_t count);
    void RenderMetalizer(std::uint32_t count, const float* lfo, const float* envelope);
    void RenderSub(const dsp::ProcessContext& context, std::uint32_t count);
    void RenderNoise(std::uint32_t count);

    std::uint32_t blockSize = 0;
    float sampleRate = 0.0f;

    dsp::PolyBlepPhaseGenBase<1> phaseGenerator;
    dsp::PolyBlepSawBase<1> rawSaw;
    dsp::PolyBlepSawBase<1> mainSaw;
    dsp::PolyBlepSawBase<1> ultrasaw1;
    dsp::PolyBlepSawBase<1> ultrasaw2;
    dsp::PolyBlepSquareBase<1> pulse;
    dsp::PolyBlepSquareBase<1> subSquare;

    ControlValues control;
    std::array<FolderStage, 4> folder;  // stage constants after gain staging

    dsp::FirstOrderSection<float> metalizerStageBlocker;
    dsp::FirstOrderSection<float> metalizerOutputBlocker;
    dsp::FirstOrderSection<float> sawMixBlocker;
    dsp::FirstOrderSection<double> rawSawBlocker;
    dsp::FirstOrderSection<double> mainSawBlocker;
    dsp::FirstOrderSection<float> subBlocker;
    dsp::BiquadSection metalizerNoiseFilter;
    dsp::FirstOrderSection<float> noiseLowPass;
    dsp::FirstOrderSection<float> rectifiedSawLowPass;
    dsp::FirstOrderSection<float> pulseBlocker;
    dsp::BiquadSection pulseBandFilter;
    dsp::FirstOrderSection<float> subLowPass1;
    dsp::FirstOrderSection<float> subLowPass2;
    dsp::FirstOrderSection<float> subLowPass3;
    std::array<dsp::FirstOrderSection<float>, 2> comparatorLowPass;

    std::array<dsp::SmootherLPF, kSourceCount> levelSmoothers;
    dsp::SmootherLPF depthSmoother;
    dsp::SmootherSRL pulseWidthSmoother;
    bool depthSteady = false;  // the depth block holds one value (set by ApplyParameterChanges)
    bool mixPending = false;   // the saw mix block holds its DC blocker's input (RenderSawMix to FilterPulse)
    bool targetsKept = false;  // ApplyBlockTargets would set what it set last (no modulation, reset or Prepare since)
    bool targetsSignalsPresent = false;  // ... for a block with the LFO and envelope channels present
    bool smoothersSettled = false;       // the level and depth smoothers were at their targets after the last block
    std::array<dsp::SmootherSRL, 2> comparatorSmoothers;

    dsp::Xorshift32 phaseRandom;      // "Phase0" and the LFO start phases
    dsp::Xorshift32 noiseRandom;
    dsp::Xorshift32 metalizerRandom;
    std::array<dsp::Xorshift32, 2> ultrasawRandom;

    // Loaded once per process and file, shared by every oscillator (immutable; never null after construction).
    std::shared_ptr<const dsp::SplineInterp2D<float>> metalizerTable;
    dsp::SplineInterp1D<float> curveA;          // Ultrasaw LFO shape
    dsp::SplineInterp1D<float> curveB;          // shaped sub nonlinearity

    dsp::AlignedFloatArray work;
    std::array<float*, kSignalCount> signal{};
    std::array<HeldBlock, kSignalCount> held{};  // each block's last constant fill, so that a repeat is skipped

    // Channel tables of the sub-modules, bound to the work blocks in Prepare.
    std::array<float*, 4> phaseGeneratorInputs{};
    std::array<float*, 5> phaseGeneratorOutputs{};
    std::array<float*, 5> sawInputs{};
    std::array<float*, 5> ultrasawInputs1{};
    std::array<float*, 5> ultrasawInputs2{};
    std::array<float*, 6> pulseInputs{};
    std::array<float*, 6> subInputs{};
    float* rawSawOutput[1] = {};
    float* mainSawOutput[1] = {};
    float* ultrasawOutput1[1] = {};
    float* ultrasawOutput2[1] = {};
    float* pulseOutput[1] = {};
    float* subOutput[1] = {};
};

}  // namespace Vellmar::Processor
