#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"
#include "tools/render/EngineHost.h"

#include <string>
#include <vector>

namespace Vellmar::FactoryBank {

// What one preset sounds like over the test phrase: a chord of three notes
// (C3, G3, E4, velocity 100) held for kHoldSeconds, then kTailSeconds of
// silence in which everything must die away.
struct RenderStats
{
    static constexpr float kSampleRate = 44100.0f;
    static constexpr double kHoldSeconds = 1.5;
    static constexpr double kTailSeconds = 5.0;
    static constexpr double kLastSeconds = 0.25; // the window judged silent

    float peakDb = -200.0f;     // whole render, both channels
    float heldRmsDb = -200.0f;  // while the notes are held
    float lastPeakDb = -200.0f; // over the last kLastSeconds
    float echoPeakDb = -200.0f; // 0.5 to 1.0 s after release: what echoes and tails carry
    std::uint64_t nonFinite = 0;
    std::vector<std::string> unknownParameters;
};

// Loads nothing: the host holds a freshly loaded engine. Sets the preset's
// values by name in the first block, plays the phrase and measures it.
bool RenderPreset(RenderTool::EngineHost& host, const DuveZezorizIdo::PresetData& preset, RenderStats& stats,
                  std::string& error);

} // namespace Vellmar::FactoryBank
