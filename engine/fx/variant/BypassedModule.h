#pragma once

#include "engine/framework/UnitModule.h"

#include <string>

namespace Vellmar::dsp {

// The "no effect" choice of an effect slot: copies inputs 0 and 1 to outputs 0 and 1.
// Inputs: 0 left, 1 right, 2 ignored. One parameter, "BypassUselessParam", which nothing
// reads. No state; allocates nothing after construction.
class BypassedModule : public UnitModule
{
public:
    explicit BypassedModule(std::string name = {});

    void Clear() override {}
    void Prepare(float, uint32_t) override {}
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const ProcessContext&) override { return true; }
    // Copies sampleCount samples per channel (in place or overlapping is fine); an absent
    // input copies silence, an absent output is skipped. Always true.
    bool Process(const ProcessContext& context) override;
};

}  // namespace Vellmar::dsp

namespace Vellmar::Processor {
using dsp::BypassedModule;
}
