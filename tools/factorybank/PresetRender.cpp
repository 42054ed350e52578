/*
 * Plays one preset through an already loaded engine and reduces the sound to a few levels in
 * decibels. Preparing the host comes first, because it fixes the block size that the buffers and
 * the main loop depend on. The preset's names are then resolved to parameter indices, and the loop
 * feeds those values, the note-ons and the note-offs to the engine in separate blocks. Each
 * rendered sample updates running peaks and a sum of squares, which become decibels after the last
 * block.
 */
#include "tools/factorybank/PresetRender.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::FactoryBank {

namespace {

float Decibels(double amplitude)
{
    // The floor joins up with the formula: 20 * log10(1e-10) is -200, so the result has no jump
    // there, and a silent render gives -200 instead of minus infinity. An amplitude of 0.5 gives
    // about -6.
    return amplitude > 1e-10 ? static_cast<float>(20.0 * std::log10(amplitude)) : -200.0f;
}

} // namespace

bool RenderPreset(RenderTool::EngineHost& host, const DuveZezorizIdo::PresetData& preset, RenderStats& stats,
                  std::string& error)
{
    // Clears results from an earlier call, so a failed Prepare leaves the defaults.
    stats = RenderStats();
    if (!host.Prepare(RenderStats::kSampleRate, error))
        return false;
    std::vector<Processor::ParameterChange> changes;
    for (const auto& [name, value] : preset.values)
    {
        // A name the engine lacks does not stop the render; it is listed in the stats and the
        // other values still apply.
        if (const std::optional<uint32_t> index = RenderTool::FindParameter(host.GetParameterNames(), name))
            changes.push_back({*index, 0, value});
        else
            stats.unknownParameters.push_back(name);
    }

    const uint32_t blockSize = host.GetBlockSize();
    const uint32_t outputCount = host.GetOutputCount();
    std::vector<std::vector<float>> buffers(outputCount, std::vector<float>(blockSize, 0.0f));
    std::vector<float*> outputs;
    // The pointers stay valid because neither the outer vector nor any channel is resized after
    // this.
    for (std::vector<float>& buffer : buffers)
        outputs.push_back(buffer.data());

    const double rate = RenderStats::kSampleRate;
    // At 44100 Hz the hold is 66150 frames, the whole render 286650, and the last window starts at
    // frame 275625.
    const auto holdFrames = static_cast<uint64_t>(RenderStats::kHoldSeconds * rate);
    const auto totalFrames = static_cast<uint64_t>((RenderStats::kHoldSeconds + RenderStats::kTailSeconds) * rate);
    const auto lastFrom = totalFrames - static_cast<uint64_t>(RenderStats::kLastSeconds * rate);
    const uint8_t notes[] = {48, 55, 64};

    const auto echoFrom = holdFrames + static_cast<uint64_t>(0.5 * rate);
    const auto echoTo = holdFrames + static_cast<uint64_t>(1.0 * rate);
    double peak = 0.0, heldSquares = 0.0, lastPeak = 0.0, echoPeak = 0.0;
    uint64_t heldCount = 0;
    bool notesOn = false, notesOff = false;
    // With a block of 512 this runs 560 times; the last block starts at frame 286208 and only 442
    // of its frames are measured.
    for (uint64_t start = 0; start < totalFrames; start += blockSize)
    {
        std::vector<Processor::MidiEvent> midi;
        // The values go in one block ahead of the notes, as a host loads a preset before playing.
        if (start > 0 && !notesOn)
        {
            for (const uint8_t note : notes)
                midi.push_back({{0x90, note, 100, 0}, 0, 3, 0});
            notesOn = true;
        }
        else if (start >= holdFrames && !notesOff)
        {
            // The release falls on a block boundary, not exactly on holdFrames: with blocks of 512
            // it comes at frame 66560, 410 frames late.
            for (const uint8_t note : notes)
                midi.push_back({{0x80, note, 0, 0}, 0, 3, 0});
            notesOff = true;
        }
        Processor::Transport transport;
        transport.mOffline = 1;
        transport.mSampleRate = RenderStats::kSampleRate;
        transport.mTempo = 120.0f;
        transport.mPlaying = true;
        // The factor 2.0 is quarter notes per second at the tempo of 120 set above, so the two
        // must change together.
        transport.mSongPosition = static_cast<float>(start / rate * 2.0);
        host.ProcessBlock(start == 0 ? std::span<const Processor::ParameterChange>(changes)
                                     : std::span<const Processor::ParameterChange>(),
                          midi, transport, outputs.data());
        const uint64_t frames = std::min<uint64_t>(blockSize, totalFrames - start);
        for (const std::vector<float>& channel : buffers)
            for (uint64_t i = 0; i < frames; ++i)
            {
                const float sample = channel[i];
                // Bad samples are kept out of the sums, since one NaN would spoil heldSquares for
                // the whole render. The count is per channel sample, not per frame.
                if (!std::isfinite(sample))
                {
                    ++stats.nonFinite;
                    continue;
                }
                const double magnitude = std::fabs(sample);
                peak = std::max(peak, magnitude);
                const uint64_t frame = start + i;
                // The first block is left out because no note has started yet. Samples of all
                // channels share one sum and one count.
                if (frame >= blockSize && frame < holdFrames)
                {
                    heldSquares += magnitude * magnitude;
                    ++heldCount;
                }
                if (frame >= echoFrom && frame < echoTo)
                    echoPeak = std::max(echoPeak, magnitude);
                if (frame >= lastFrom)
                    lastPeak = std::max(lastPeak, magnitude);
            }
    }
    host.Finish();
    stats.peakDb = Decibels(peak);
    stats.heldRmsDb = Decibels(heldCount > 0 ? std::sqrt(heldSquares / static_cast<double>(heldCount)) : 0.0);
    stats.lastPeakDb = Decibels(lastPeak);
    stats.echoPeakDb = Decibels(echoPeak);
    return true;
}

} // namespace Vellmar::FactoryBank
