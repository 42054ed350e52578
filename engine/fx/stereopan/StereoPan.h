#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/bandsplitter/MultibandSplitter.h"
#include "engine/lfo/LFO.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Pan and auto-pan: a static position plus a control-rate LFO movement (the
// right LFO output in opposite phase, interpolated per sample), a linear or a
// sine-ratio pan law, an inverted-LFO option, and mono lows: below a cutoff
// the signal is split off, summed to mono and added to both outputs, and
// only the rest is panned. Indices 0-24 are the LFO's, 25-29 the splitter's,
// 30-35 the own parameters.
// Inputs: 0 left, 1 right (absent: the other one is used), 2 handed to the
// LFO, 3 "Amount" modulation, 4 "Pan" modulation. Outputs: 0 left, 1 right
// (absent ones are skipped). Owner thread only; allocates in the constructor
// and Init only.
class StereoPan : public ModuleContainer<LFO, MultibandSplitter>
{
public:
    enum Parameter : uint32_t
    {
        kAmount = 30,  // 30: auto-pan depth
        kLoMono,        // above 0.5: mono lows
        kLoMonoCutoff,  // Hz 50 .. 200
        kPan,           // -1 left .. +1 right
        kPanMode,       // stepped: 0 linear law, 1 sine-ratio law
        kInvert,        // above 0.5: LFO movement inverted
        kParameterCount,  // 36
    };

    explicit StereoPan(std::string name = "StereoPan");
    ~StereoPan() override;

    // Gains of one sample for pan p, effective amount a and LFO values l, r
    // (the LFO terms already signed by the invert switch).
    struct PanGains
    {
        float left;
        float right;
    };
    static PanGains LinearLaw(float pan, float amount, float lfoLeft, float lfoRight);
    static PanGains SineRatioLaw(float pan, float amount, float lfoLeft, float lfoRight);

    LFO& GetLfo() { return GetChild<0>(); }
    MultibandSplitter& GetSplitter() { return GetChild<1>(); }
    bool IsMonoLowsOn() const { return monoLows; }
    // The block's mono-lows cutoff, Hz.
    float GetCutoff() const { return static_cast<float>(cutoffSmoother.GetCurrent()); }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    static constexpr uint32_t kChannels = 2;

    std::array<SmootherInterpLPF, kChannels> lfoSmoothers{SmootherInterpLPF{0.05}, SmootherInterpLPF{0.05}};
    SmootherInterpLPF amountSmoother{0.05};
    SmootherInterpLPF panSmoother{0.05};
    SmootherLPF cutoffSmoother{0.05};  // one step per block

    AlignedFloatArray workArea;
    std::array<float*, kChannels> lfoBuffers{};
    float* amountBuffer = nullptr;
    float* panBuffer = nullptr;
    std::array<float*, MultibandSplitter::kOutputCount> bands{};

    bool monoLows = false;
    int32_t panMode = 0;
    bool inverted = false;
};

}  // namespace Vellmar::dsp
