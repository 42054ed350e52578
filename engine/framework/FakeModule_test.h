#pragma once

// Small recording modules for the framework's tests.

#include "basictools/log/CLog.h"
#include "basictools/testing/TestSupport.h"
#include "engine/framework/UnitModule.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vellmar::dsp::testing {

inline std::vector<std::string> NumberedNames(const std::string& stem, uint32_t count)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(stem + std::to_string(i));
    return names;
}

// Records the calls it receives; Process writes `outputValue` into sample 0
// of every output and remembers the first input pointer it was given.
class FakeModule : public UnitModule
{
public:
    FakeModule(std::string name, uint32_t inputs, uint32_t outputs, const std::vector<std::string>& names)
        : UnitModule(std::move(name), inputs, outputs, names)
    {
    }
    FakeModule(std::string name, uint32_t inputs, uint32_t outputs, uint32_t parameterCount)
        : FakeModule(std::move(name), inputs, outputs, NumberedNames("P", parameterCount))
    {
    }

    void Clear() override { ++clearCalls; }
    void Prepare(float sampleRate, uint32_t blockSize) override
    {
        preparedRate = sampleRate;
        preparedBlock = blockSize;
        ++prepareCalls;
    }
    void ResetState(bool full) override
    {
        ++resetStateCalls;
        lastResetFull = full;
    }
    bool ApplyParameterChanges(const ProcessContext&) override
    {
        ++applyCalls;
        changedAtApply.clear();
        for (uint32_t i = 0; i < GetParameterCount(); ++i)
            if (IsParameterChanged(i))
                changedAtApply.push_back(i);
        resetSeenAtApply = IsResetPending();
        return applyResult;
    }
    bool Process(const ProcessContext& context) override
    {
        ++processCalls;
        firstInput = context.inputCount > 0 ? context.inputs[0] : nullptr;
        inputCountSeen = context.inputCount;
        for (uint32_t o = 0; o < context.outputCount; ++o)
            context.outputs[o][0] = outputValue;
        return processResult;
    }

    float preparedRate = 0.0f;
    uint32_t preparedBlock = 0;
    int prepareCalls = 0;
    int resetStateCalls = 0;
    int clearCalls = 0;
    bool lastResetFull = false;
    int applyCalls = 0;
    int processCalls = 0;
    std::vector<uint32_t> changedAtApply;
    bool resetSeenAtApply = false;
    bool applyResult = true;
    bool processResult = true;
    const float* firstInput = nullptr;
    uint32_t inputCountSeen = 0;
    float outputValue = 1.0f;
};

// Fixed counts, constructible from a name alone (as cloners build their clones).
template <uint32_t Inputs, uint32_t Outputs, uint32_t Parameters>
class FakeUnit : public FakeModule
{
public:
    explicit FakeUnit(std::string name = {}) : FakeModule(std::move(name), Inputs, Outputs, Parameters) {}
};

// Logging switched on while it lives, with the lines written. Active() is false with a
// logger that a "log.conf" cannot switch on.
class LogCapture : public testsupport::LogCapture
{
public:
    LogCapture() : testsupport::LogCapture("") {}
    bool Active() const { return testsupport::LogCapture::Active("audio_engine", 4); }
};

// Whether an "audio_engine" line holds text.
inline bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("audio_engine") != std::string::npos && line.find(text) != std::string::npos;
    });
}

}  // namespace Vellmar::dsp::testing
