#include "wrapperlib/src/Params/SndfileWrapper.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>
// Format constants only: the library itself is reached through the binding.
#include <sndfile.h>

#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

using Vellmar::SndfileFunctions;
using Vellmar::SndfileWrapper;
namespace Sndfile = Vellmar::Sndfile;

namespace {

constexpr const char* kDebianSoname = "libsndfile.so.1";

// Frames of a ramp, channel c of frame f at (f + 1) / frames * (c + 1) / channels.
std::vector<float> Ramp(int frames, int channels)
{
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(f * channels + c)] =
                0.5f * static_cast<float>(f + 1) / static_cast<float>(frames) * static_cast<float>(c + 1)
                / static_cast<float>(channels);
    return samples;
}

// Writes the file through the same binding.
void WriteAudioFile(const SndfileFunctions& functions, const std::string& path, int format, int rate, int channels,
                    const std::vector<float>& samples)
{
    Sndfile::Info info{};
    info.sampleRate = rate;
    info.channels = channels;
    info.format = format;
    Sndfile::File* file = functions.open(path.c_str(), Sndfile::kModeWrite, &info);
    ASSERT_NE(file, nullptr) << functions.strerror(nullptr);
    const auto frames = static_cast<Sndfile::Count>(samples.size() / static_cast<size_t>(channels));
    EXPECT_EQ(functions.writefFloat(file, samples.data(), frames), frames);
    EXPECT_EQ(functions.close(file), 0);
}

} // namespace

TEST(SndfileWrapper, ReadsWavAndFlacFilesItWrote)
{
    static_assert(SFM_READ == Sndfile::kModeRead && SFM_WRITE == Sndfile::kModeWrite);
    static_assert(sizeof(SF_INFO) == sizeof(Sndfile::Info));
    const SndfileFunctions& functions = SndfileWrapper::LoadFunctions();
    testsupport::TempFolder folder;
    struct Row
    {
        const char* name;
        int format;
        int rate;
        int channels;
        float tolerance;
    };
    const std::vector<Row> rows = {
        {"mono44.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, 0.0f},
        {"stereo48.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 1.0f / 32768},
        {"mono96.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 1, 1.0f / 8388608},
        {"stereo22.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, 1.0f / 32768},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int frames = 1000;
        const std::vector<float> written = Ramp(frames, row.channels);
        const std::string path = folder / row.name;
        WriteAudioFile(functions, path, row.format, row.rate, row.channels, written);

        SndfileWrapper wrapper;
        ASSERT_TRUE(wrapper.Open(path));
        EXPECT_EQ(wrapper.info.frames, frames);
        EXPECT_EQ(wrapper.info.sampleRate, row.rate);
        EXPECT_EQ(wrapper.info.channels, row.channels);
        EXPECT_EQ(wrapper.info.format & SF_FORMAT_TYPEMASK, row.format & SF_FORMAT_TYPEMASK);
        std::vector<float> read(written.size() + 8, -1.0f);
        EXPECT_EQ(wrapper.ReadFramesFloat(read.data(), frames + 4), frames);
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_NEAR(read[i], written[i], row.tolerance) << i;
    }
}

TEST(SndfileWrapper, OpenReplacesClosesAndRefuses)
{
    const SndfileFunctions& functions = SndfileWrapper::LoadFunctions();
    testsupport::TempFolder folder;
    const std::string first = folder / "a.wav";
    const std::string second = folder / "b.wav";
    WriteAudioFile(functions, first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, Ramp(10, 1));
    WriteAudioFile(functions, second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Ramp(20, 2));
    const std::string corrupt = folder.MakeFile("corrupt.wav", "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk");

    testsupport::LogCapture log("audio_engine debug\n");
    SndfileWrapper wrapper;
    ASSERT_TRUE(wrapper.Open(first));
    ASSERT_TRUE(wrapper.Open(second));
    EXPECT_EQ(wrapper.info.frames, 20);
    EXPECT_TRUE(log.Matching(4, "libsndfile: error while closing sample file").empty());
    EXPECT_EQ(log.Matching(2, "libsndfile: Opened sample file " + second).size(), 1u);

    // The empty path closes and opens nothing.
    EXPECT_TRUE(wrapper.Open(""));
    EXPECT_FALSE(wrapper.IsOpen());
    float buffer[4];
    EXPECT_EQ(wrapper.ReadFramesFloat(buffer, 2), 0);

    // A damaged file and a missing one: false, the library's own text logged.
    for (const std::string& path : {corrupt, folder / "missing.wav"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(wrapper.Open(path));
        EXPECT_FALSE(wrapper.IsOpen());
        const std::string text = wrapper.LastErrorText();
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(log.Matching(4, "[open_impl] libsndfile error: " + text).empty());
    }
}

TEST(SndfileFunctions, AMissingModuleFailsUntilItIsInPlace)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "libsndfile-2.so";
    SndfileFunctions functions;
    try {
        functions.Bind({path});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("ERROR : unable to load libsndfile at " + path + ": ", 0), 0u)
            << error.what();
    }
    EXPECT_FALSE(functions.library.IsLoaded());
    EXPECT_FALSE(functions.open);

    // The module put in place later binds.
    DynamicLibrary system;
    ASSERT_TRUE(system.Load(kDebianSoname));
    Dl_info where{};
    ASSERT_NE(dladdr(system.GetSymbol("sf_open"), &where), 0);
    std::filesystem::copy_file(where.dli_fname, path);
    functions.Bind({path});
    EXPECT_TRUE(functions.library.IsLoaded());
    EXPECT_TRUE(functions.open && functions.close && functions.readfFloat && functions.strerror);
    // This platform's library has no wide-character open.
    EXPECT_FALSE(functions.wcharOpen);
}

TEST(SndfileFunctions, AMissingExportIsABadFunctionCallNotACrash)
{
    // A module without the library's exports: every member stays empty.
    SndfileFunctions functions;
    functions.Bind({"libz.so.1"});
    EXPECT_TRUE(functions.library.IsLoaded());
    EXPECT_FALSE(functions.open);
    SndfileWrapper wrapper(functions);
    EXPECT_THROW(wrapper.Open("/tmp/x.wav"), std::bad_function_call);
    EXPECT_FALSE(wrapper.IsOpen());
    EXPECT_THROW(wrapper.LastErrorText(), std::bad_function_call);
}

TEST(SndfileFunctions, ConcurrentFirstUsesShareOneTable)
{
    std::vector<const SndfileFunctions*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &SndfileWrapper::LoadFunctions(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const SndfileFunctions* table : seen)
        EXPECT_EQ(table, seen[0]);
    EXPECT_TRUE(seen[0]->library.IsLoaded());
}
