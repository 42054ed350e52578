#pragma once

#include "tools/render/RenderHost.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Vellmar::RenderTool {

// A VST3 bundle hosted through JUCE's VST3 hosting, as a Linux host loads it:
// scanned, its one instrument created, prepared and played in blocks. Every
// call runs on the thread that created the host, which becomes JUCE's message
// thread. Parameters are addressed by the titles the plug-in shows hosts; MIDI
// goes to the plug-in as MIDI.
class PluginHost : public RenderHost
{
public:
    explicit PluginHost(std::ostream& log);
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;
    ~PluginHost() override;

    // Scans the bundle, creates the instrument at the rate and lists its
    // parameters. False with a message otherwise.
    bool Load(const std::filesystem::path& bundlePath, double sampleRate, std::string& error);

    const std::vector<std::string>& GetParameterNames() const override { return names; }
    uint32_t GetOutputCount() const override;
    bool Prepare(float sampleRate, std::string& error) override;
    uint32_t GetBlockSize() const override { return kBlockSize; }
    bool ProcessBlock(std::span<const Processor::ParameterChange> changes, std::span<const Processor::MidiEvent> midi,
                      const Processor::Transport& transport, float* const* outputs) override;
    void Finish() override;

    // Frames per block, as a host with a 512-sample buffer plays.
    static constexpr uint32_t kBlockSize = 512;

private:
    struct State;

    std::ostream& log;
    std::unique_ptr<State> state;
    std::vector<std::string> names;
};

}  // namespace Vellmar::RenderTool
