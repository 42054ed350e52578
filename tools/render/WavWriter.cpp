/*
 * Builds RIFF/WAVE headers and writes planar float blocks as interleaved little-endian samples. A
 * file starts with a header for zero frames, blocks follow it, and Finish goes back to put the
 * reached sizes in. A non-null `file` marks a file in progress, which Write and Finish require.
 * Until Finish succeeds the file counts as partial: a failed Finish or an Abandon deletes it.
 */
#include "tools/render/WavWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace Vellmar::RenderTool {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

uint32_t BytesPerSample(WavFormat format) { return format == WavFormat::kFloat32 ? 4 : 2; }

// Float: 12 bytes up to "WAVE", 26 for "fmt ", 12 for "fact", 8 before the samples. Must match
// what MakeWavHeader appends, as the RIFF size is computed from it.
uint32_t HeaderSize(WavFormat format) { return format == WavFormat::kFloat32 ? 58 : 44; }

std::string SystemError() { return std::strerror(errno); }

}  // namespace

std::vector<uint8_t> MakeWavHeader(WavFormat format, uint32_t sampleRate, uint16_t channels, uint64_t frames)
{
    const bool isFloat = format == WavFormat::kFloat32;
    const uint32_t blockAlign = channels * BytesPerSample(format);
    const uint32_t dataBytes = static_cast<uint32_t>(frames * blockAlign);
    std::vector<uint8_t> header;
    header.reserve(HeaderSize(format));
    PutTag(header, "RIFF");
    // The size leaves out the tag and itself: 10 stereo float frames give 58 - 8 + 80 = 130.
    Put32(header, HeaderSize(format) - 8 + dataBytes);
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put32(header, isFloat ? 18 : 16);
    Put16(header, isFloat ? 3 : 1);
    Put16(header, channels);
    Put32(header, sampleRate);
    Put32(header, sampleRate * blockAlign);
    Put16(header, blockAlign);
    Put16(header, BytesPerSample(format) * 8);
    if (isFloat)
    {
        Put16(header, 0);  // no extension
        PutTag(header, "fact");
        Put32(header, 4);
        Put32(header, static_cast<uint32_t>(frames));
    }
    PutTag(header, "data");
    Put32(header, dataBytes);
    return header;
}

uint64_t MaxWavFrames(WavFormat format, uint16_t channels)
{
    const uint64_t blockAlign = uint64_t{channels} * BytesPerSample(format);
    // Stereo float allows (4294967295 - 58) / 8 = 536870904 frames. Zero channels give 0 instead
    // of a division by zero.
    return blockAlign == 0 ? 0 : (0xFFFFFFFFull - HeaderSize(format)) / blockAlign;
}

int16_t ToPcm16(float sample)
{
    // NaN fails both comparisons below, so it would pass the clamp and reach lround, whose result
    // is then unspecified.
    if (std::isnan(sample))
        return 0;
    const float clamped = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

WavWriter::~WavWriter() { Abandon(); }

bool WavWriter::Open(const std::filesystem::path& path_, WavFormat format_, uint32_t sampleRate_, uint16_t channels_,
                     std::string& error)
{
    // Deletes an unfinished file of an earlier Open, even if the new arguments are then refused; a
    // finished one stays.
    Abandon();
    if (channels_ == 0 || sampleRate_ == 0)
    {
        error = "a WAV file needs at least one channel and a sample rate";
        return false;
    }
    file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot create \"" + path_.string() + "\": " + SystemError();
        return false;
    }
    path = path_;
    format = format_;
    sampleRate = sampleRate_;
    channels = channels_;
    framesWritten = 0;
    // Holds the place for the final header, whose length depends on the format alone.
    const std::vector<uint8_t> header = MakeWavHeader(format, sampleRate, channels, 0);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
    {
        // The message is built first, since closing and removing may change errno.
        error = "cannot write \"" + path.string() + "\": " + SystemError();
        Abandon();
        return false;
    }
    return true;
}

bool WavWriter::Write(const float* const* channelData, uint32_t frames, std::string& error)
{
    if (file == nullptr)
    {
        error = "no WAV file is open";
        return false;
    }
    // Tested before writing, so after a refusal the frames so far can still be finished.
    if (framesWritten + frames > MaxWavFrames(format, channels))
    {
        error = "\"" + path.string() + "\" would grow beyond the 4 GiB a WAV file can hold";
        return false;
    }
    const uint32_t bytesPerSample = BytesPerSample(format);
    scratch.resize(size_t{frames} * channels * bytesPerSample);
    uint8_t* out = scratch.data();
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
        {
            // Shifts put out the low byte first on any host: -0.25 as 16-bit is -8192, 0xE000,
            // stored as 00 E0.
            uint32_t bits = 0;
            if (format == WavFormat::kFloat32)
                std::memcpy(&bits, &channelData[c][i], 4);
            else
                bits = static_cast<uint16_t>(ToPcm16(channelData[c][i]));
            for (uint32_t b = 0; b < bytesPerSample; ++b)
                *out++ = static_cast<uint8_t>(bits >> (8 * b));
        }
    if (std::fwrite(scratch.data(), 1, scratch.size(), file) != scratch.size())
    {
        error = "cannot write \"" + path.string() + "\": " + SystemError();
        return false;
    }
    framesWritten += frames;
    return true;
}

bool WavWriter::Finish(std::string& error)
{
    if (file == nullptr)
    {
        error = "no WAV file is open";
        return false;
    }
    const std::vector<uint8_t> header = MakeWavHeader(format, sampleRate, channels, framesWritten);
    // Each step runs only if the one before succeeded; the close is tried regardless, and its
    // failure also deletes the file.
    const bool written = std::fseek(file, 0, SEEK_SET) == 0 &&
                         std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
                         std::fflush(file) == 0;
    const std::string reason = SystemError();
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!written || !closed)
    {
        error = "cannot finish \"" + path.string() + "\": " + reason;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

void WavWriter::Abandon()
{
    if (file == nullptr)
        return;
    std::fclose(file);
    file = nullptr;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace Vellmar::RenderTool
