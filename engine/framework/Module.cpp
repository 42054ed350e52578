/*
 * Supplies the default life cycle of a module and the protocol that runs it on one block. Init and
 * Reset raise the reset flag, and RunModule lowers it once Process has returned. Preparing records
 * the block limit that RunModule checks and rearms the run refusal log; the parameter refusal log
 * is never rearmed.
 */
#include "engine/framework/Module.h"

#include "basictools/log/CLog.h"

#include <utility>

namespace Vellmar::dsp {

Module::Module(std::string name_, uint32_t inputCount_, uint32_t outputCount_)
    : name(std::move(name_)), inputCount(inputCount_), outputCount(outputCount_)
{
}

Module::~Module() = default;

void Module::Init(float sampleRate, uint32_t blockSize)
{
    PrepareModule(sampleRate, blockSize);
    ResetState(true);
    resetPending = true;
}

void Module::Clear() { Reset(true); }

void Module::Reset(bool full)
{
    ResetState(full);
    resetPending = true;
}

// Does nothing by default; a module that keeps changed flags overrides it, since RunModule calls
// it after Process.
void Module::SetAllParametersChanged(bool) {}

void Module::PrepareModule(float sampleRate, uint32_t blockSize)
{
    Prepare(sampleRate, blockSize);
    // Recorded once Prepare has returned, so a Prepare that throws leaves the old limit standing.
    maxBlockSize = blockSize;
    runRefusalReported = false;
}

bool Module::TakeRunRefusalReport()
{
    if (runRefusalReported)
        return false;
    runRefusalReported = true;
    return true;
}

void Module::SetChannelCounts(uint32_t inputs, uint32_t outputs)
{
    inputCount = inputs;
    outputCount = outputs;
}

void Module::LogIndexOutOfBounds(const char* operation, uint32_t index) const
{
    if (!TakeParameterRefusalReport())
        return;
    CLog::Log("audio_engine", 4, operation, ": paramId ", index, " out of bounds of module \"", name, "\" (",
              GetParameterCount(), " parameters)");
}

bool RunModule(Module& module, const ProcessContext& context)
{
    // Prepared for 64, a module accepts 64 samples and refuses 65.
    if (context.sampleCount > module.GetMaxBlockSize())
    {
        if (module.TakeRunRefusalReport())
            CLog::Log("audio_engine", 4, "RunModule: block of ", context.sampleCount, " samples refused by module \"",
                      module.GetName(), "\" prepared for ", module.GetMaxBlockSize());
        return false;
    }
    if (!module.ApplyParameterChanges(context))
        return false;
    // Parameter changes have already been applied when this refuses. Spare module channels are
    // fine: one input offered to a two-input module passes.
    if (module.GetInputCount() < context.inputCount || module.GetOutputCount() < context.outputCount)
    {
        if (module.TakeRunRefusalReport())
            CLog::Log("audio_engine", 4, "RunModule: ", context.inputCount, " inputs and ", context.outputCount,
                      " outputs refused by module \"", module.GetName(), "\" with ", module.GetInputCount(), " and ",
                      module.GetOutputCount());
        return false;
    }
    const bool result = module.Process(context);
    // Both are cleared even when Process gives false, so a failed block does not repeat its
    // changes.
    module.SetResetPending(false);
    module.SetAllParametersChanged(false);
    return result;
}

}  // namespace Vellmar::dsp
