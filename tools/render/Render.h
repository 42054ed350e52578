#pragma once

#include "tools/render/RenderHost.h"
#include "tools/render/WavWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::RenderTool {

struct RenderOptions
{
    std::filesystem::path enginePath;
    std::filesystem::path pluginPath;  // a VST3 bundle; replaces the engine when given
    std::filesystem::path midiPath;  // empty with demo
    bool demo = false;
    bool listParameters = false;
    bool help = false;
    std::vector<std::pair<std::string, float>> settings;  // name, normalized value
    uint32_t sampleRate = 48000;                          // Hz
    std::optional<double> seconds;  // default: the music's length plus kReleaseTailSeconds
    std::filesystem::path outPath;
    WavFormat format = WavFormat::kFloat32;
};

inline constexpr double kReleaseTailSeconds = 2.0;
// Longest music rendered without an explicit --seconds.
inline constexpr double kMaxDefaultSeconds = 3600.0;

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Arguments after the program name. Starts from `options` (which holds the
// default engine path). False with a message for a bad command line.
bool ParseCommandLine(std::span<const std::string_view> arguments, RenderOptions& options, std::string& error);
std::string_view UsageText();

// Loads the engine, schedules the MIDI file or the demo, renders and writes
// the WAV file. Messages and notes go to `err`, the summary to `out`. Returns
// the process exit code; a failed run leaves no output file behind.
// Creates the plug-in host of --plugin at a sample rate, its notes going to
// the stream; null with a message when the bundle cannot be hosted.
using PluginLoader = std::function<std::unique_ptr<RenderHost>(const std::filesystem::path& bundle, double sampleRate,
                                                               std::ostream& log, std::string& error)>;

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err, const PluginLoader& loadPlugin = {});

}  // namespace Vellmar::RenderTool
