#pragma once

#include "processorsdk/IProcessor.h"
#include "processorsdk/IProcessorFactory.h"
#include "processorsdk/IProcessorHandler.h"
#include "processorsdk/ProcessorRecords.h"
#include "tools/render/RenderHost.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::RenderTool {

// Exact name lookup in a list of parameter names (index = position).
std::optional<uint32_t> FindParameter(std::span<const std::string> names, std::string_view name);
// The exact name joined from the fragments with "_" if present; otherwise the
// shortest name containing every fragment (the lowest index among equals).
// Empty fragments are left out.
std::optional<uint32_t> SearchParameter(std::span<const std::string> names, std::span<const std::string_view> fragments);

// An engine library loaded the way a host loads it: by path, through
// GetProcessorFactory alone, driving one processor in the interface's
// calling order. Engine log lines go to `log`.
class EngineHost : public RenderHost
{
public:
    explicit EngineHost(std::ostream& log);
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;
    // Reset, then processor, factory and library are released in that order.
    ~EngineHost() override;

    // dlopen, GetProcessorFactory, interface level check, CreateProcessor,
    // Init, then every parameter description. False with a message otherwise.
    bool Load(const std::filesystem::path& libraryPath, std::string& error);

    const std::vector<std::string>& GetParameterNames() const override { return names; }
    float GetMinSampleRate() const;
    float GetMaxSampleRate() const;
    uint32_t GetOutputCount() const override;

    // GetBlockSize for the rate, written into the record, then SetSampleRate.
    // The rate must lie in the engine's range.
    bool Prepare(float sampleRate, std::string& error) override;
    uint32_t GetBlockSize() const override { return blockSize; }

    // One block of GetBlockSize samples into `outputs` (GetOutputCount
    // channels): ClearEventQueues, the parameter changes, BeginEvents, the
    // MIDI events (at most the engine's 256), Process,
    // GetOutputParameterEvents.
    bool ProcessBlock(std::span<const Processor::ParameterChange> changes, std::span<const Processor::MidiEvent> midi,
                      const Processor::Transport& transport, float* const* outputs) override;
    // After the last block: GetOutputPackets and Reset.
    void Finish() override;

private:
    class LogHandler : public Processor::IProcessorHandler
    {
    public:
        explicit LogHandler(std::ostream& log) : log(log) {}
        void Log(const char* text, int32_t type) override;
        void Dump(const uint8_t*, uint64_t) override {}

    private:
        std::ostream& log;
    };

    void Release();

    LogHandler handler;
    void* library = nullptr;
    Processor::IProcessorFactory* factory = nullptr;
    Processor::IProcessor_V9* processor = nullptr;
    Processor::Info_V6* info = nullptr;  // the processor's live record
    std::vector<std::string> names;
    uint32_t blockSize = 0;
    bool finished = false;
    std::vector<std::vector<float>> feedbackBuffers;
    std::vector<float*> feedbackPointers;
    Processor::VellmarProcessData record;
};

}  // namespace Vellmar::RenderTool
