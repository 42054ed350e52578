/*
 * Checks header bytes, sample conversion, whole files and refusals of the WAV writer. Header tests
 * compare with bytes written out by hand; the file test then takes MakeWavHeader as its reference
 * and decodes the samples behind it. Tests that touch the disk work in a TempFolder, declared
 * before the writer so that the writer closes and removes its partial file first.
 */
#include "tools/render/WavWriter.h"

#include "tools/render/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace Vellmar::RenderTool {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so the caller has to check the
// size.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

TEST(WavWriterTest, FloatHeaderBytes)
{
    // The sizes for 10 frames of 8 bytes: data 80 (0x50), RIFF 58 - 8 + 80 = 130 (0x82), and
    // "fact" holds the frame count 10 (0x0A).
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 0x82, 0x00, 0x00, 0x00, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 0x12, 0x00, 0x00, 0x00,
        0x03, 0x00,              // IEEE float
        0x02, 0x00,              // channels
        0x80, 0xBB, 0x00, 0x00,  // 48000 Hz
        0x00, 0xDC, 0x05, 0x00,  // 384000 bytes per second
        0x08, 0x00, 0x20, 0x00,  // 8 bytes per frame, 32 bits
        0x00, 0x00,              // no extension
        'f', 'a', 'c', 't', 0x04, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,
        'd', 'a', 't', 'a', 0x50, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(MakeWavHeader(WavFormat::kFloat32, 48000, 2, 10), expected);
}

TEST(WavWriterTest, Pcm16HeaderBytes)
{
    // Three frames of 4 bytes: data 12 (0x0C), RIFF 44 - 8 + 12 = 48 (0x30), with no "fact" chunk.
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 0x30, 0x00, 0x00, 0x00, 'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 0x10, 0x00, 0x00, 0x00,
        0x01, 0x00,              // integer PCM
        0x02, 0x00,              // channels
        0x44, 0xAC, 0x00, 0x00,  // 44100 Hz
        0x10, 0xB1, 0x02, 0x00,  // 176400 bytes per second
        0x04, 0x00, 0x10, 0x00,  // 4 bytes per frame, 16 bits
        'd', 'a', 't', 'a', 0x0C, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(MakeWavHeader(WavFormat::kPcm16, 44100, 2, 3), expected);
}

TEST(WavWriterTest, Pcm16Conversion)
{
    struct Row
    {
        float sample;
        int16_t expected;
    };
    // 0.5 scales to 16383.5 and rounds away from zero to 16384; -0.25 scales to -8191.75. Full
    // scale is symmetric, so -32768 does not occur.
    const Row rows[] = {
        {0.0f, 0},          {1.0f, 32767},  {-1.0f, -32767}, {2.0f, 32767},
        {-3.0f, -32767},    {0.5f, 16384},  {-0.25f, -8192}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {INFINITY, 32767},  {-INFINITY, -32767},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.sample);
        EXPECT_EQ(ToPcm16(row.sample), row.expected);
    }
}

TEST(WavWriterTest, WritesFramesInterleavedAndFinalSizes)
{
    fixtures::TempFolder folder;
    const float left[] = {0.5f, -0.25f, 1.0f};
    const float right[] = {-1.0f, 0.125f, 0.0f};
    const float* channels[] = {left, right};
    for (WavFormat format : {WavFormat::kFloat32, WavFormat::kPcm16})
    {
        SCOPED_TRACE(static_cast<int>(format));
        const std::filesystem::path path = folder.Path() / "out.wav";
        WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(path, format, 44100, 2, error)) << error;
        ASSERT_TRUE(writer.Write(channels, 2, error)) << error;
        // An empty block must succeed and leave the frame count as it was.
        ASSERT_TRUE(writer.Write(channels, 0, error)) << error;
        // Moves both channel pointers on to the third frame, so that the three frames arrive in
        // two uneven blocks.
        const float* tail[] = {left + 2, right + 2};
        ASSERT_TRUE(writer.Write(tail, 1, error)) << error;
        ASSERT_TRUE(writer.Finish(error)) << error;

        const std::vector<uint8_t> bytes = ReadBytes(path);
        const std::vector<uint8_t> header = MakeWavHeader(format, 44100, 2, 3);
        // Asserted so that the indexing below stays inside `bytes`: 58 + 24 = 82 for float, 44 +
        // 12 = 56 for 16-bit.
        ASSERT_EQ(bytes.size(), header.size() + 3 * 2 * (format == WavFormat::kFloat32 ? 4 : 2));
        EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
        const uint8_t* data = bytes.data() + header.size();
        for (int frame = 0; frame < 3; ++frame)
            for (int c = 0; c < 2; ++c)
            {
                SCOPED_TRACE(frame * 2 + c);
                if (format == WavFormat::kFloat32)
                {
                    float value = 0.0f;
                    std::memcpy(&value, data + (frame * 2 + c) * 4, 4);
                    EXPECT_EQ(value, channels[c][frame]);
                }
                else
                {
                    const int16_t value = static_cast<int16_t>(data[(frame * 2 + c) * 2] |
                                                               (data[(frame * 2 + c) * 2 + 1] << 8));
                    EXPECT_EQ(value, ToPcm16(channels[c][frame]));
                }
            }
    }
}

TEST(WavWriterTest, UnfinishedFilesAreRemoved)
{
    fixtures::TempFolder folder;
    const std::filesystem::path path = folder.Path() / "partial.wav";
    std::string error;
    {
        // Leaving the block destroys the writer without Finish, which must delete the file.
        WavWriter writer;
        ASSERT_TRUE(writer.Open(path, WavFormat::kFloat32, 48000, 2, error));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, WavFormat::kPcm16, 48000, 2, error));
    writer.Abandon();
    EXPECT_FALSE(std::filesystem::exists(path));
    // Abandon has cleared the handle, so there is nothing to finish.
    EXPECT_FALSE(writer.Finish(error));
}

TEST(WavWriterTest, RefusalsAreNamed)
{
    fixtures::TempFolder folder;
    WavWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(folder.Path() / "missing" / "out.wav", WavFormat::kFloat32, 48000, 2, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    // Refused for its zero channels before the file is created, hence none on disk.
    EXPECT_FALSE(writer.Open(folder.Path() / "out.wav", WavFormat::kFloat32, 48000, 0, error));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.wav"));
    // The null channels are never read: Write stops at the missing open file.
    const float* none[] = {nullptr, nullptr};
    EXPECT_FALSE(writer.Write(none, 0, error));
}

}  // namespace
}  // namespace Vellmar::RenderTool
