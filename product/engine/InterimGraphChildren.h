#pragma once

#include "engine/filter/KestrolynVCFVec.h"
#include "engine/framework/ModuleCloner.h"
#include "engine/framework/TableDisperser.h"
#include "engine/framework/UnitModule.h"
#include "engine/oscillator/KestrolynVCO.h"
#include "engine/oversampling/ModuleUpsamplerContainer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Vellmar::Processor::interim {

// Place holders for two children of the synth graph whose modules are not in
// the engine yet. Each has the channel counts, the parameter count and the
// operations the synth calls of the module it stands for, so that the flat
// index space and the wiring are final; neither makes a sound of its own.
// KestrolynGraph.h switches to the real modules once they exist.

using OscillatorCloner = dsp::ModuleCloner<KestrolynVCO, 8, 0, 12>;
using FilterCloner = dsp::ModuleCloner<KestrolynVCFVec<1>, 2, 0, 0>;

// Oscillator and filter core without its connections: the two cloners at the
// host rate, 225 inputs and 8 outputs that stay unconnected, so its voices are
// silent.
class CoreStandIn : public dsp::ModuleUpsamplerContainer<OscillatorCloner, FilterCloner>
{
    using Base = dsp::ModuleUpsamplerContainer<OscillatorCloner, FilterCloner>;

public:
    static constexpr uint32_t kInputCount = 225;
    static constexpr uint32_t kOutputCount = 8;

    CoreStandIn()
        : Base(std::string(), kInputCount, kOutputCount, {},
               std::make_tuple(std::string("KestrolynVCO"), dsp::MakeOscillatorDispersion()),
               std::make_tuple(std::string("KestrolynVCF")))
    {
    }

    void SetVoiceConnectionsEnabled(uint32_t voice, bool on)
    {
        if (voice < voiceConnections.size())
            voiceConnections[voice] = on;
    }
    bool AreVoiceConnectionsEnabled(uint32_t voice) const { return voice < voiceConnections.size() && voiceConnections[voice]; }

private:
    std::array<bool, 8> voiceConnections{};
};

// Effect bus without effects: 2,133 raw parameters (four slots of 532, then
// five of the bus), 10 inputs, 2 outputs; the voice mix (inputs 0 and 1)
// passes unchanged to the outputs.
class EffectBusStandIn : public dsp::UnitModule
{
public:
    static constexpr uint32_t kSlotCount = 4;
    static constexpr uint32_t kSlotParameterCount = 532;
    static constexpr uint32_t kBusParameterCount = 5;
    static constexpr uint32_t kParameterCount = kSlotCount * kSlotParameterCount + kBusParameterCount;

    EffectBusStandIn() : UnitModule(std::string(), 10, 2, MakeNames()) {}

    void Prepare(float, uint32_t) override {}
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const dsp::ProcessContext&) override { return true; }
    bool Process(const dsp::ProcessContext& context) override
    {
        for (uint32_t c = 0; c < 2 && c < context.outputCount; ++c)
        {
            float* output = context.outputs != nullptr ? context.outputs[c] : nullptr;
            const float* input = context.inputs != nullptr && c < context.inputCount ? context.inputs[c] : nullptr;
            if (output == nullptr)
                continue;
            if (input != nullptr)
                std::copy_n(input, context.sampleCount, output);
            else
                std::fill_n(output, context.sampleCount, 0.0f);
        }
        return true;
    }

private:
    static std::vector<std::string> MakeNames()
    {
        std::vector<std::string> names;
        names.reserve(kParameterCount);
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            for (uint32_t k = 0; k < kSlotParameterCount; ++k)
                names.push_back("FX" + std::to_string(slot + 1) + "_Param" + std::to_string(k));
        for (uint32_t k = 0; k < kBusParameterCount; ++k)
            names.push_back("FXBus_Param" + std::to_string(k));
        return names;
    }
};

}  // namespace Vellmar::Processor::interim
