#pragma once

#include "engine/framework/ModuleContainer.h"
#include "engine/fx/chorus/Chorus.h"

#include <cstdint>

namespace Vellmar::dsp {

// Flanger: one Chorus re-ranged for short delays (0 .. 30 ms centre, 0 .. 10
// ms depth, 1 .. 8 voice steps of which the chorus runs at most 3, both tone
// filters on, mix 0, feedback -1 .. 1), its "Delay" and "Depth" driven from
// the own "MinDelay" and "DepthFlanger": Delay = MinDelay + DepthFlanger,
// Depth = DepthFlanger (ms). Indices 0-15 are the chorus's, 16 and 17 the own.
// Inputs and outputs are the chorus's (5, 2). Owner thread only; allocates in
// the constructor and Init only.
class Flanger : public ModuleContainer<Chorus>
{
public:
    enum Parameter : uint32_t
    {
        kMinDelay = Chorus::kParameterCount,      // ms
        kDepthFlanger = Chorus::kParameterCount + 1,  // ms
        kParameterCount = Chorus::kParameterCount + 2,
    };

    Flanger();
    ~Flanger() override;

    Chorus& GetChorus() { return GetChild<0>(); }
    const Chorus& GetChorus() const { return GetChild<0>(); }

    void Prepare(float sampleRate, uint32_t blockSize) override;
    void ResetState(bool full) override;
    bool ApplyParameterChanges(const ProcessContext& context) override;
    bool Process(const ProcessContext& context) override;

private:
    void DriveChorusDelay();
};

}  // namespace Vellmar::dsp
