#pragma once

#include "engine/framework/ParameterNameBuffer.h"
#include "engine/framework/ProcessContext.h"

#include <cstdint>
#include <string>

namespace Vellmar::dsp {

// Every signal-processing unit of the engine. Parameters arrive as normalized
// values (0 to 1) at any time between blocks; the module applies them at the
// start of the next block and renders one block per Process call. All
// operations run on the owner's thread (the host's audio thread during
// playback); nothing here locks. Only constructors, Init and Prepare allocate.
class Module
{
public:
    Module(std::string name, uint32_t inputCount, uint32_t outputCount);
    virtual ~Module();

    // Prepare (recording the block limit), ResetState(true), reset flag set.
    virtual void Init(float sampleRate, uint32_t blockSize);
    // Engine-wide clear of the audio state, parameters kept: Reset(true) here, not
    // nothing, so that the engine's reset also ends every leaf's tails and delay
    // memories; containers clear every child, so a variant's inactive members too.
    virtual void Clear();
    // ResetState(full), reset flag set.
    virtual void Reset(bool full);

    // An index at or beyond GetParameterCount is refused: setters give false,
    // the getter 0, names append nothing; each logs an "audio_engine" error.
    virtual bool SetParameterNormalized(uint32_t index, float value) = 0;
    virtual float GetParameterNormalized(uint32_t index) = 0;
    // Appends the full parameter name (owner prefixes first, "_" between parts).
    virtual void GetParameterName(uint32_t index, ParameterNameBuffer& buffer) = 0;

    // Sizes buffers and coefficients for at most blockSize samples per call.
    virtual void Prepare(float sampleRate, uint32_t blockSize) = 0;
    // Clears the DSP state (delay memories, phases, smoother values).
    virtual void ResetState(bool full) = 0;
    // Reads the changed flags and applies the changed parameters; false skips
    // the block. Never clears the flags itself. Allocates nothing.
    virtual bool ApplyParameterChanges(const ProcessContext& context) = 0;
    virtual void SetAllParametersChanged(bool value);
    // Renders context.sampleCount samples. Allocates nothing.
    virtual bool Process(const ProcessContext& context) = 0;

    // Size of the module's whole parameter index space.
    virtual uint32_t GetParameterCount() const = 0;

    const std::string& GetName() const { return name; }
    uint32_t GetInputCount() const { return inputCount; }
    uint32_t GetOutputCount() const { return outputCount; }

    // True after construction, Init and Reset; the owner clears it right after
    // each processed block. Modules jump their smoothers while it is set.
    bool IsResetPending() const { return resetPending; }
    void SetResetPending(bool pending) { resetPending = pending; }

    // Prepare through this so the run protocol knows the longest block the
    // module was sized for. Every Init (also overrides) prepares this way.
    void PrepareModule(float sampleRate, uint32_t blockSize);
    uint32_t GetMaxBlockSize() const { return maxBlockSize; }

    // Refusal logging of the run protocol, once per preparation.
    bool TakeRunRefusalReport();
    // Parameter calls refused since construction (an index outside the parameter
    // space, an operation a child lacks). Only the first is logged: the setters
    // and getters run on the audio thread.
    uint32_t GetParameterRefusalCount() const { return parameterRefusals; }

protected:
    void SetChannelCounts(uint32_t inputs, uint32_t outputs);
    // One "audio_engine" level 4 line for an index outside the parameter space,
    // for the module's first parameter refusal only; every refusal is counted.
    void LogIndexOutOfBounds(const char* operation, uint32_t index) const;
    // Counts a parameter refusal; true for the module's first one, which the caller logs.
    bool TakeParameterRefusalReport() const { return parameterRefusals++ == 0; }

private:
    std::string name;
    uint32_t inputCount = 0;
    uint32_t outputCount = 0;
    bool resetPending = true;
    bool runRefusalReported = false;
    mutable uint32_t parameterRefusals = 0;  // owner thread
    uint32_t maxBlockSize = 0;  // 0 until prepared: nothing runs
};

// Runs a module on one block the way every owner does:
// 1. a sampleCount above the module's prepared block size refuses the block;
// 2. ApplyParameterChanges; false skips the block;
// 3. the module's input and output counts must cover the context's;
// 4. Process, then the reset flag is cleared and SetAllParametersChanged(false).
// A skipped module keeps its pending changes and reset flag. Returns Process's
// result, false when skipped. Allocates nothing (a refusal is logged once per
// preparation of the module).
bool RunModule(Module& module, const ProcessContext& context);

}  // namespace Vellmar::dsp
