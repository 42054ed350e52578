#pragma once

#include "engine/dsp/IGenerator.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// A bar clock for the arpeggiator and the effects: a generator that follows
// the host transport (mode 2, tempo synced, one step per block) through
// cycles of a length chosen from BarRetrigLengths (bars: 1/16 .. 16) by
// "RateSynced" (stepped 0..14; index 8 is one bar). It has no parameters of its
// own, no inputs and no outputs; its only result is the bar-boundary flag.
//
// Use, per control block on the owner's thread, after Init:
//   barReseter.SetParameterNormalized / SetParameterPlain(IGenerator::kRateSynced, ...);
//   RunModule(barReseter, context);   // context: the block's transport, no channels
//   if (barReseter.IsBarBoundary()) ...restart the owner's phase...
// Nothing here allocates after Prepare.
class BarReseter : public IGenerator
{
public:
    BarReseter();
    ~BarReseter() override;

    // True for the block in which a cycle started (set by the last Process).
    bool IsBarBoundary() const { return barBoundary; }

    // The flag follows the first step's trigger.
    void RenderWaveform(const ProcessContext& context) override;

private:
    bool barBoundary = false;
};

}  // namespace Vellmar::dsp
