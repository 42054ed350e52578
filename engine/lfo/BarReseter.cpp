/*
 * Sets up the generator as a transport-synced bar clock and reduces its trigger output to one flag
 * per block.
 */
#include "engine/lfo/BarReseter.h"

#include "engine/tables/TempoSyncTables.h"

namespace Vellmar::dsp {

BarReseter::BarReseter() : IGenerator("BarReseter", 0, 0, kGeneratorParameterCount)
{
    SetParameterPlain(kMode, 2.0f);
    SetParameterNormalized(kMidiSync, 1.0f);
    SetParameterNormalized(kGateIn, 1.0f);
    SetParameterNormalized(kControlRate, 1.0f);
    SetParameterNormalized(kSppHardFollow, 0.0f);
    SetRateTables(BarRetrigLengths);
}

BarReseter::~BarReseter() = default;

void BarReseter::RenderWaveform(const ProcessContext& context)
{
    // An empty block clears the flag and leaves the trigger buffer unread.
    barBoundary = context.sampleCount > 0 && GetTriggerBuffer()[0] > 0.5f;
}

}  // namespace Vellmar::dsp
