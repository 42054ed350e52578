/*
 * Tests the wrapper and its function table with three kinds of source. Real WAV and FLAC files are
 * written through the bound library and read back, which needs libsndfile installed. A fake table
 * delivers a chosen number of frames, to reach short files, odd channel counts and huge announced
 * lengths without such files on disk. The binding itself is tried with a missing module, a copied
 * one, one without the exports, and several threads at once.
 */
#include "wrapperlib/src/Params/SndfileWrapper.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
// Format constants only: the library itself is reached through the binding.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    // The samples are scaled by 0.5, so the ramp peaks at half of full scale. Ramp(1500, 2) ends
    // with 0.25 on the left and 0.5 on the right; the channels differ in each frame, so swapped
    // ones would show.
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
    // A failed ASSERT leaves only this helper: the calling test goes on and fails at its own open.
    ASSERT_NE(file, nullptr) << functions.strerror(nullptr);
    // The library counts frames, not samples: 2000 samples in 2 channels are 1000 frames.
    const auto frames = static_cast<Sndfile::Count>(samples.size() / static_cast<size_t>(channels));
    EXPECT_EQ(functions.writefFloat(file, samples.data(), frames), frames);
    // Closing completes the file's header, so this has to come before the file is read back.
    EXPECT_EQ(functions.close(file), 0);
}

} // namespace

TEST(SndfileWrapper, ReadsWavAndFlacFilesItWrote)
{
    // The wrapper declares its own mode constants and Info struct instead of including sndfile.h.
    // These checks stop the build when the modes or the struct's size differ from the library's;
    // the size alone does not prove the order of the fields, which the info checks below exercise.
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
        // The largest difference allowed after the round trip: none for float samples, 1/32768
        // (2^-15) for 16 bits and 1/8388608 (2^-23) for 24 bits.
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
        // The mask keeps the container type, WAV or FLAC, and leaves the sample encoding out of
        // the comparison.
        EXPECT_EQ(wrapper.info.format & SF_FORMAT_TYPEMASK, row.format & SF_FORMAT_TYPEMASK);
        // Asking for 4 frames more than the file has must still return 1000. The 8 spare samples
        // are room for those 4 frames in stereo, should they be written.
        std::vector<float> read(written.size() + 8, -1.0f);
        EXPECT_EQ(wrapper.ReadFramesFloat(read.data(), frames + 4), frames);
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_NEAR(read[i], written[i], row.tolerance) << i;
    }
}

TEST(SndfileWrapper, ReadsChannelsOfWavFiles)
{
    const SndfileFunctions& functions = SndfileWrapper::LoadFunctions();
    testsupport::TempFolder folder;
    const std::string mono = folder / "mono.wav";
    const std::string stereo = folder / "stereo.wav";
    WriteAudioFile(functions, mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, Ramp(100000, 1));
    const std::vector<float> interleaved = Ramp(1500, 2);
    // At 1000 Hz one frame lasts one millisecond, so this file is 1.5 seconds long.
    WriteAudioFile(functions, stereo, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1000, 2, interleaved);

    SndfileWrapper wrapper;
    std::vector<float> left{9.0f};
    std::vector<float> right{9.0f};
    ASSERT_TRUE(wrapper.Open(mono));
    EXPECT_TRUE(wrapper.ReadChannels(left, right, 500));
    // 500 ms at 48000 Hz: 500 * 48000 / 1000 = 24000 of the 100000 frames.
    EXPECT_EQ(left.size(), 24000u);
    EXPECT_EQ(right, std::vector<float>{9.0f}); // mono leaves the right list alone
    // Index 23999 is the 24000th frame, where the ramp stands at 0.12; a limited read therefore
    // starts at the beginning of the file.
    EXPECT_FLOAT_EQ(left[23999], 0.5f * 24000 / 100000);

    ASSERT_TRUE(wrapper.Open(stereo));
    EXPECT_TRUE(wrapper.ReadChannels(left, right, 60000)); // longer than the file: the whole file
    // The left list still held 24000 mono samples, so this also shows that a later read shrinks
    // it.
    ASSERT_EQ(left.size(), 1500u);
    ASSERT_EQ(right.size(), 1500u);
    for (size_t f = 0; f < 1500; ++f) {
        ASSERT_EQ(left[f], interleaved[2 * f]) << f;
        ASSERT_EQ(right[f], interleaved[2 * f + 1]) << f;
    }

    // Not an audio file: nothing opens, nothing is read.
    const std::string broken = folder / "broken.wav";
    std::FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF\x10\0\0\0WAVEjunk", file);
    std::fclose(file);
    EXPECT_FALSE(wrapper.Open(broken));
    // Open zeroes info before it tries the file, so the stereo file's channel count does not carry
    // over. ReadChannels returns before it touches the lists, and left keeps its 1500 samples.
    EXPECT_FALSE(wrapper.ReadChannels(left, right, 0));
    EXPECT_EQ(left.size(), 1500u);
}

namespace {

// A file of `frames` announced frames that delivers `delivered` of them, each
// sample the frame's number plus the channel / 10; counts the reads.
struct SndfileWrapperShortFile
{
    // The read function captures this, so the object must not be copied or moved once built. It
    // must also outlive the wrapper, which closes through functions in its destructor; the tests
    // declare the source first for that reason.
    SndfileWrapperShortFile(int32_t channels, int64_t delivered) : channels(channels), delivered(delivered)
    {
        functions.close = [](Sndfile::File*) { return 0; };
        functions.readfFloat = [this](Sndfile::File*, float* buffer, Sndfile::Count frames) -> Sndfile::Count {
            // With 700 frames delivered of 1000 announced, the wrapper asks for 512, 488 and 300
            // frames and gets 512, 188 and 0.
            const int64_t count = std::min<int64_t>(frames, this->delivered - position);
            for (int64_t f = 0; f < count; ++f)
                for (int32_t c = 0; c < this->channels; ++c)
                    buffer[f * this->channels + c] = static_cast<float>(position + f) + 0.1f * static_cast<float>(c);
            position += count;
            // Reads that deliver nothing are not counted, so the final empty read of a short file
            // does not show in reads.
            if (count > 0)
                ++reads;
            return count;
        };
    }

    // Sets the wrapper's public fields in place of SndfileWrapper::Open, since this table has no
    // open function. The position is not rewound, so a second read would go on where the first
    // stopped.
    void Open(SndfileWrapper& wrapper, int64_t frames, int32_t rate)
    {
        // Any non-null pointer would do: the fake functions ignore the handle, and the wrapper
        // only tests it and passes it on.
        wrapper.handle = reinterpret_cast<Sndfile::File*>(this);
        wrapper.info.frames = frames;
        wrapper.info.sampleRate = rate;
        wrapper.info.channels = channels;
    }

    SndfileFunctions functions;
    int32_t channels;
    int64_t delivered;
    int64_t position = 0;
    int reads = 0;
};

} // namespace

TEST(SndfileWrapper, ReadsStereoInBlocksAndReportsShortFiles)
{
    {
        SndfileWrapperShortFile source(2, 100000);
        SndfileWrapper wrapper(source.functions);
        source.Open(wrapper, 100000, 44100);
        std::vector<float> left, right;
        EXPECT_TRUE(wrapper.ReadChannels(left, right, 0));
        EXPECT_EQ(source.reads, 196); // 195 blocks of 512 frames and one of 160
        ASSERT_EQ(right.size(), 100000u);
        // The last frame comes from the short final block, so its value shows that no block was
        // skipped or written twice.
        EXPECT_FLOAT_EQ(left[99999], 99999.0f);
        // Frame 512 is the first of the second block: the right channel adds 0.1 to the frame's
        // number.
        EXPECT_FLOAT_EQ(right[512], 512.1f);
    }
    {
        SndfileWrapperShortFile source(2, 700); // announces 1000
        SndfileWrapper wrapper(source.functions);
        source.Open(wrapper, 1000, 44100);
        std::vector<float> left, right;
        EXPECT_FALSE(wrapper.ReadChannels(left, right, 0));
        ASSERT_EQ(left.size(), 1000u);
        EXPECT_FLOAT_EQ(left[699], 699.0f);
        // The list started empty, so growing it filled it with zeros, and the frames that never
        // came stay 0.
        EXPECT_EQ(left[700], 0.0f);
        EXPECT_EQ(right[999], 0.0f);
    }
    {
        // Mono is read with one call straight into the left list. It returns 10 of the 20 frames,
        // and that alone makes the result false.
        SndfileWrapperShortFile source(1, 10);
        SndfileWrapper wrapper(source.functions);
        source.Open(wrapper, 20, 44100);
        std::vector<float> left, right;
        EXPECT_FALSE(wrapper.ReadChannels(left, right, 0));
        EXPECT_EQ(left.size(), 20u);
    }
    {
        SndfileWrapperShortFile source(2, 10);
        SndfileWrapper wrapper(source.functions);
        source.Open(wrapper, 10, 44100);
        std::vector<float> same;
        EXPECT_TRUE(wrapper.ReadChannels(same, same, 0));
        // Frame 3 is first written as 3.0 from the left channel, then as 3.1 from the right.
        EXPECT_FLOAT_EQ(same[3], 3.1f); // each frame's second sample wins
    }
    {
        // Three channels are refused before the lists are sized or the source is read.
        SndfileWrapperShortFile source(3, 10);
        SndfileWrapper wrapper(source.functions);
        source.Open(wrapper, 10, 44100);
        std::vector<float> left{1.0f}, right{2.0f};
        EXPECT_FALSE(wrapper.ReadChannels(left, right, 0));
        EXPECT_EQ(left, std::vector<float>{1.0f});
        EXPECT_EQ(right, std::vector<float>{2.0f});
        EXPECT_EQ(source.reads, 0);
    }
}

// A header may announce any count: one no memory can hold is refused before
// a read, the lists as they were; a millisecond limit beyond 64 bits of
// frames is the whole file.
TEST(SndfileWrapper, HugeAnnouncedCountsAreRefused)
{
    for (const int32_t channels : {1, 2}) {
        // On a 64-bit platform 2^60 floats are still within a vector's max_size, so that row is
        // refused by the wrapper's own limit of 2^34 frames.
        for (const int64_t frames : {std::numeric_limits<int64_t>::max(), int64_t{1} << 60}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, " << frames << " frames");
            SndfileWrapperShortFile source(channels, 10);
            SndfileWrapper wrapper(source.functions);
            source.Open(wrapper, frames, 44100);
            std::vector<float> left{1.0f}, right{2.0f};
            EXPECT_FALSE(wrapper.ReadChannels(left, right, 0));
            EXPECT_EQ(left, std::vector<float>{1.0f});
            EXPECT_EQ(right, std::vector<float>{2.0f});
            // The refusal comes before the first read, so the source is still at its start.
            EXPECT_EQ(source.reads, 0);
        }
    }
    SndfileWrapperShortFile source(2, 10);
    SndfileWrapper wrapper(source.functions);
    source.Open(wrapper, 10, 48000);
    std::vector<float> left, right;
    // The largest limit times 48000 would wrap past 64 bits. It is clamped instead, and the
    // smaller of that and the file's 10 frames is read.
    EXPECT_TRUE(wrapper.ReadChannels(left, right, std::numeric_limits<uint64_t>::max()));
    EXPECT_EQ(left.size(), 10u);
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
    // No Close in between: Open itself closes the first file, and the log check below shows that
    // this close reported no error.
    ASSERT_TRUE(wrapper.Open(second));
    EXPECT_EQ(wrapper.info.frames, 20);
    EXPECT_TRUE(log.Matching(4, "libsndfile: error while closing sample file").empty());
    EXPECT_EQ(log.Matching(2, "libsndfile: Opened sample file " + second).size(), 1u);

    // The empty path closes and opens nothing.
    EXPECT_TRUE(wrapper.Open(""));
    EXPECT_FALSE(wrapper.IsOpen());
    // Room for 2 frames of 2 channels. The empty path returns before info is reset, so info still
    // describes the second file.
    float buffer[4];
    EXPECT_EQ(wrapper.ReadFramesFloat(buffer, 2), 0);

    // A damaged file and a missing one: false, the library's own text logged.
    for (const std::string& path : {corrupt, folder / "missing.wav"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(wrapper.Open(path));
        EXPECT_FALSE(wrapper.IsOpen());
        // Asked before another open is tried, because the library's text belongs to the latest
        // failed one.
        const std::string text = wrapper.LastErrorText();
        EXPECT_FALSE(text.empty());
        // The expected line carries the name of the function that logs it, so renaming open_impl
        // or logging from elsewhere breaks this check.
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
        // rfind from position 0 matches only at the start. The text after the prefix is the
        // loader's own and differs between systems, so it is not compared.
        EXPECT_EQ(std::string(error.what()).rfind("ERROR : unable to load libsndfile at " + path + ": ", 0), 0u)
            << error.what();
    }
    EXPECT_FALSE(functions.library.IsLoaded());
    // Bind throws before it binds an export, so the table stays empty after the failure.
    EXPECT_FALSE(functions.open);

    // The module put in place later binds.
    DynamicLibrary system;
    ASSERT_TRUE(system.Load(kDebianSoname));
    Dl_info where{};
    // The soname is resolved by the loader's search, so the test asks dladdr which file sf_open
    // came from. The name it returns belongs to the loaded module, so system has to stay loaded
    // until the copy is made.
    ASSERT_NE(dladdr(system.GetSymbol("sf_open"), &where), 0);
    std::filesystem::copy_file(where.dli_fname, path);
    // The same table object is bound again: an earlier failure leaves nothing behind that prevents
    // a later success.
    functions.Bind({path});
    EXPECT_TRUE(functions.library.IsLoaded());
    EXPECT_TRUE(functions.open && functions.close && functions.readfFloat && functions.strerror);
    EXPECT_TRUE(functions.getChunkIterator && functions.getChunkSize && functions.getChunkData &&
                functions.openVirtual && functions.command && functions.readfShort);
    // This platform's library has no wide-character open.
    EXPECT_FALSE(functions.wcharOpen);
}

TEST(SndfileFunctions, AMissingExportIsABadFunctionCallNotACrash)
{
    // A module without the library's exports: every member stays empty.
    SndfileFunctions functions;
    // zlib loads but exports none of the sf_ names, so Bind succeeds without filling a member.
    functions.Bind({"libz.so.1"});
    EXPECT_TRUE(functions.library.IsLoaded());
    EXPECT_FALSE(functions.open);
    SndfileWrapper wrapper(functions);
    // The empty open function throws before the path is used, so the file need not exist, and
    // handle stays null.
    EXPECT_THROW(wrapper.Open("/tmp/x.wav"), std::bad_function_call);
    EXPECT_FALSE(wrapper.IsOpen());
    // The error text has no fallback: strerror is an empty member here as well.
    EXPECT_THROW(wrapper.LastErrorText(), std::bad_function_call);
}

TEST(SndfileFunctions, ConcurrentFirstUsesShareOneTable)
{
    // Sized before the threads start and never grown, so each thread writes its own slot without a
    // lock.
    std::vector<const SndfileFunctions*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &SndfileWrapper::LoadFunctions(); });
    // Joining first makes each thread's write visible to the comparisons below.
    for (std::thread& thread : threads)
        thread.join();
    for (const SndfileFunctions* table : seen)
        EXPECT_EQ(table, seen[0]);
    EXPECT_TRUE(seen[0]->library.IsLoaded());
}
