#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::RenderTool::fixtures {

// A small valid format 1 file, built field by field so that a test can break
// one field. Track 1: 120 bpm, then 60 bpm from tick 960. Track 2 (480 ticks
// per quarter): program change and note-on at 0, the note ends at 480 by a
// running-status note-on of velocity 0, modulation wheel 64 and a system
// exclusive event at 960, pitch bend centre at 1440.
struct MidiFixture
{
    std::string magic = "MThd";
    uint32_t headerLength = 6;
    uint16_t format = 1;
    uint16_t trackCount = 2;
    uint16_t division = 480;
    std::vector<std::vector<uint8_t>> tracks = {
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000 us per quarter
         0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1000000 us per quarter at 960
         0x00, 0xFF, 0x2F, 0x00},
        {0x00, 0xC0, 0x05,                      // program change
         0x00, 0x90, 0x3C, 0x64,                // note-on
         0x83, 0x60, 0x3C, 0x00,                // running status, velocity 0
         0x83, 0x60, 0xB0, 0x01, 0x40,          // modulation wheel
         0x00, 0xF0, 0x03, 0x01, 0x02, 0xF7,    // system exclusive
         0x83, 0x60, 0xE0, 0x00, 0x40,          // pitch bend centre
         0x00, 0xFF, 0x2F, 0x00},
    };
    std::vector<uint8_t> chunksBeforeLastTrack;
    int32_t lastTrackLengthDelta = 0;  // added to the stored length of the last track
    std::vector<uint8_t> trailing;

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out(magic.begin(), magic.end());
        Put32(out, headerLength);
        Put16(out, format);
        Put16(out, trackCount);
        Put16(out, division);
        if (headerLength > 6 && headerLength < 64)
            out.resize(out.size() + headerLength - 6, 0);
        for (size_t t = 0; t < tracks.size(); ++t)
        {
            const bool last = t + 1 == tracks.size();
            if (last)
                out.insert(out.end(), chunksBeforeLastTrack.begin(), chunksBeforeLastTrack.end());
            out.insert(out.end(), {'M', 'T', 'r', 'k'});
            Put32(out, static_cast<uint32_t>(static_cast<int32_t>(tracks[t].size()) + (last ? lastTrackLengthDelta : 0)));
            out.insert(out.end(), tracks[t].begin(), tracks[t].end());
        }
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }

private:
    static void Put16(std::vector<uint8_t>& out, uint32_t value)
    {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value));
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t value)
    {
        Put16(out, value >> 16);
        Put16(out, value & 0xFFFF);
    }
};

}  // namespace Vellmar::RenderTool::fixtures
