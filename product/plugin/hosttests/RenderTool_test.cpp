// The render tool's plug-in mode on the built bundle, as the main command runs it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "TestPaths.h"

extern char** environ;

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Exit status of the tool run with the arguments; stdout and stderr into files.
int RunTool(std::vector<std::string> arguments, const std::filesystem::path& out, const std::filesystem::path& err)
{
    arguments.insert(arguments.begin(), KESTROLYN_RENDER_TOOL);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The tool unloads the module, which keeps process-wide objects (its factory,
    // the loaded descriptions) it does not free then: under AddressSanitizer the
    // tool's own leak check is off, as it is for the host tests' processes.
    // Memory errors still fail it.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0)
            environment.emplace_back(*entry);
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asanOptions != nullptr ? asanOptions : "") +
                          ":detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The float samples of a 32-bit float WAV file written by the tool.
std::vector<float> ReadFloatWav(const std::filesystem::path& path)
{
    const std::string bytes = ReadText(path);
    const size_t data = bytes.find("data");
    if (data == std::string::npos || data + 8 > bytes.size())
        return {};
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, 4);
    std::vector<float> samples(std::min<size_t>(size, bytes.size() - data - 8) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * sizeof(float));
    return samples;
}

class RenderToolPlugin : public ::testing::Test
{
protected:
    // A folder of the test's own: the host tests run beside each other.
    void SetUp() override
    {
        std::string pattern = (std::filesystem::path(KESTROLYN_BINARY_DIR) / "render-tool-plugin-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

TEST_F(RenderToolPlugin, TheDemoRendersThroughTheBundleWithEverySettingFound)
{
    const std::filesystem::path wav = folder / "demo.wav";
    ASSERT_EQ(RunTool({"--plugin", KESTROLYN_BUNDLE_PATH, "--demo", "--out", wav.string()}, folder / "out.txt",
                      folder / "err.txt"),
              0)
        << ReadText(folder / "err.txt");
    const std::string err = ReadText(folder / "err.txt");
    EXPECT_EQ(err.find("skipped"), std::string::npos) << err;
    EXPECT_NE(err.find("hosting Kestrolyn One"), std::string::npos) << err;
    EXPECT_NE(ReadText(folder / "out.txt").find("wrote " + wav.string()), std::string::npos);

    const std::vector<float> samples = ReadFloatWav(wav);
    ASSERT_EQ(samples.size(), size_t{13 * 48000 * 2});
    // Each section of the demo sounds (chords, arpeggio, mono line); nothing
    // clips or is not finite; the tail falls quiet.
    auto rms = [&](double from, double to) {
        double sum = 0.0;
        const size_t a = static_cast<size_t>(from * 48000) * 2;
        const size_t b = static_cast<size_t>(to * 48000) * 2;
        for (size_t i = a; i < b; ++i)
            sum += samples[i] * samples[i];
        return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(b - a)) + 1e-12);
    };
    for (const std::array<double, 2> section : {std::array{0.5, 3.5}, std::array{4.5, 7.5}, std::array{8.5, 10.5}})
        EXPECT_GT(rms(section[0], section[1]), -40.0) << section[0];
    EXPECT_LT(rms(12.5, 13.0), rms(8.5, 10.5) - 30.0);
    float peak = 0.0f;
    for (float sample : samples)
    {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_LT(peak, 1.0f);
}

TEST_F(RenderToolPlugin, ParametersAreTheTitlesHostsSee)
{
    ASSERT_EQ(RunTool({"--plugin", KESTROLYN_BUNDLE_PATH, "--list-parameters"}, folder / "out.txt",
                      folder / "err.txt"),
              0);
    const std::string list = ReadText(folder / "out.txt");
    EXPECT_NE(list.find(" Cutoff\n"), std::string::npos);
    EXPECT_NE(list.find(" Master Volume\n"), std::string::npos);

    EXPECT_EQ(RunTool({"--plugin", KESTROLYN_BUNDLE_PATH, "--demo", "--set", "No Such Knob=0.5", "--out",
                       (folder / "x.wav").string()},
                      folder / "out.txt", folder / "err.txt"),
              1);
    EXPECT_NE(ReadText(folder / "err.txt").find("the plug-in has no parameter \"No Such Knob\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.wav"));

    EXPECT_EQ(RunTool({"--plugin", (folder / "missing.vst3").string(), "--demo", "--out", (folder / "x.wav").string()},
                      folder / "out.txt", folder / "err.txt"),
              1);
    EXPECT_NE(ReadText(folder / "err.txt").find("is not a folder"), std::string::npos);
}

} // namespace
