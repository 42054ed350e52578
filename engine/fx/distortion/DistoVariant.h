#pragma once

#include "engine/fx/distortion/IgnoreInputs.h"
#include "engine/fx/multidist/MultiDist.h"
#include "engine/fx/overdrive/OverdrivePedal.h"
#include "engine/fx/variant/IOSubset.h"
#include "engine/fx/variant/ModuleVariant.h"
#include "engine/fx/wavefolder/Wavefolder.h"
#include "engine/fx/waveshaper/Waveshaper.h"

#include <cstdint>
#include <string>

namespace Vellmar::Processor {

// The four distortion models of the distortion effect behind one switch. The models see
// the variant's first inputs: the waveshaper 4, the pedal and the wavefolder 6, the
// multi-distortion inputs 0, 1, 3, 4 and 5; inputs 6 and 7 reach no model, and no model's
// feedback send is connected. "InternalDistoType" (0 to 15) chooses the model and, for the
// multi-distortion, its curve; "Drive", "AutoGain" and "OutputGain" drive the matching
// parameters of every model from one value.
//
// Parameters: 0-5 waveshaper, 6-12 pedal, 13-24 wavefolder, 25-34 multi-distortion, 35-39
// the variant's switches, 40-43 below. Owner thread only; allocates in the constructor and
// Prepare only.
class DistoVariant
    : public dsp::ModuleVariant<8, 2, dsp::Waveshaper, dsp::OverdrivePedal, dsp::IOSubset<dsp::Wavefolder, 6, 2>,
                                dsp::IOSubset<dsp::IgnoreInputs<dsp::MultiDist, 2>, 6, 2>>
{
    using Variant = dsp::ModuleVariant<8, 2, dsp::Waveshaper, dsp::OverdrivePedal, dsp::IOSubset<dsp::Wavefolder, 6, 2>,
                                       dsp::IOSubset<dsp::IgnoreInputs<dsp::MultiDist, 2>, 6, 2>>;

public:
    // "ModuleType" values.
    enum Model : uint32_t
    {
        kWaveshaperModel = 0,
        kPedalModel = 1,
        kWavefolderModel = 2,
        kMultiDistModel = 3,
    };
    // First index of each model's parameters.
    static constexpr uint32_t kWaveshaperFirst = 0;
    static constexpr uint32_t kPedalFirst = 6;
    static constexpr uint32_t kWavefolderFirst = 13;
    static constexpr uint32_t kMultiDistFirst = 25;
    enum Parameter : uint32_t
    {
        kModuleTypeIndex = 35,
        kBypassIndex = 36,
        kInternalDistoType = 40,  // stepped 0..15
        kDrive = 41,              // raw, to the four models' drives
        kAutoGain = 42,           // raw, to three models' level compensation
        kOutputGain = 43,         // linear -24..3, to the models' output gains and the pedal's level
        kParameterCount = 44,
    };
    static constexpr uint32_t kDistortionTypeCount = 16;
    // -12 dB on the pedal's output while "AutoGain" is on.
    static constexpr float kPedalAutoGain = 0.251189f;

    // linkOutputGain: "OutputGain" drives the models (the distortion effect sets it).
    explicit DistoVariant(std::string name = {}, bool linkOutputGain = true);
    ~DistoVariant() override;

    // The model and the multi-distortion curve position of a distortion type 0..15.
    static Model ModelOfType(uint32_t type);
    static uint32_t MultiDistPositionOfType(uint32_t type);

    // A changed "InternalDistoType" sets "ModuleType" (and the curve) by plain value, then
    // the variant's own rules.
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    // The variant's block; the pedal model with "AutoGain" on is 12 dB lower.
    bool Process(const dsp::ProcessContext& context) override;

protected:
    // A model working on one channel writes output 0 only; output 1 then gets the
    // same block, so no stale buffer content is mixed (and re-gained) block after block.
    void OnMemberProcessed(const dsp::ProcessContext& context, uint32_t type) override;

private:
    static constexpr uint32_t kInternalDistoTypeOwn = kInternalDistoType - kModuleTypeIndex;
    static constexpr uint32_t kAutoGainOwn = kAutoGain - kModuleTypeIndex;
};

}  // namespace Vellmar::Processor
