#pragma once

// Small recording modules for the framework's tests.

#include "basictools/log/CLog.h"
#include "engine/framework/UnitModule.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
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

// Switches logging on through a temporary "log.conf" and collects the lines
// written while it lives. Active() is false with a logger that cannot be
// switched on that way.
class LogCapture : public CLog::Output
{
public:
    LogCapture()
        : folder(std::filesystem::temp_directory_path() / ("framework_log_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        Configure("LogInRelease 1\nLogOutputColors 0\n");
        CLog::GetInstance().SetOutput(this);
    }
    ~LogCapture() override
    {
        CLog::GetInstance().SetOutput(nullptr);
        Configure("LogInRelease 0\n");
        std::filesystem::remove_all(folder);
    }

    bool Active() { return CLog::GetInstance().IsActive("audio_engine", 4); }
    void WriteLine(const std::string& line) override { lines.push_back(line); }

    std::vector<std::string> lines;

private:
    void Configure(const std::string& text)
    {
        const std::filesystem::path path = folder / "log.conf";
        std::ofstream(path) << text;
        CLog& log = CLog::GetInstance();
        std::lock_guard<std::mutex> lock(log.Mutex());
        log.LoadConfiguration(path.string(), "", false);
    }

    std::filesystem::path folder;
};

}  // namespace Vellmar::dsp::testing
