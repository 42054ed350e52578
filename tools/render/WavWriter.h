#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::RenderTool {

enum class WavFormat
{
    kFloat32,  // IEEE float samples (format tag 3, with a "fact" chunk)
    kPcm16,    // 16-bit integer samples (format tag 1)
};

// Header bytes of a file holding `frames` frames: 58 bytes for float, 44 for
// 16-bit. `frames` must not exceed MaxWavFrames. Allocates.
std::vector<uint8_t> MakeWavHeader(WavFormat format, uint32_t sampleRate, uint16_t channels, uint64_t frames);
// Most frames whose file size still fits the 32-bit RIFF sizes.
uint64_t MaxWavFrames(WavFormat format, uint16_t channels);
// A float sample as 16-bit PCM: clamped to -1..1, scaled by 32767, rounded to
// nearest; NaN gives 0.
int16_t ToPcm16(float sample);

// Writes a WAV file as frames arrive; Finish writes the final sizes. A writer
// destroyed before Finish removes its file.
class WavWriter
{
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    bool Open(const std::filesystem::path& path, WavFormat format, uint32_t sampleRate, uint16_t channels,
              std::string& error);
    // `frames` frames of each channel (planar). Refused past MaxWavFrames.
    bool Write(const float* const* channelData, uint32_t frames, std::string& error);
    bool Finish(std::string& error);
    // Closes and removes the file.
    void Abandon();

    uint64_t GetFramesWritten() const { return framesWritten; }

private:
    std::FILE* file = nullptr;
    std::filesystem::path path;
    WavFormat format = WavFormat::kFloat32;
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    uint64_t framesWritten = 0;
    std::vector<uint8_t> scratch;
};

}  // namespace Vellmar::RenderTool
