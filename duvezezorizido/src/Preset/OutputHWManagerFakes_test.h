/*
 * Stands in for the hardware output in tests: it answers no to every question about the device,
 * ignores browser output and keeps the resetBrowser flag of each UpdatePresetDisplay call in call
 * order.
 */
#pragma once

#include "duvezezorizido/src/Preset/IOutputHWManager.h"

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hardwarefakes {

// A controller keyboard's output that records its preset redisplays.
struct RecordingOutputHW : IOutputHWManager
{
    bool IsPendrelCompactMk3() const override { return false; }
    bool IsFennick3() const override { return false; }
    bool HasControllerFlag(uint32_t) const override { return false; }
    void DisplayBrowserItem(const PresetBrowserEntry&) override {}
    void RefreshPlaylistView() override {}
    void UpdatePresetDisplay(bool resetBrowser) override { redisplays.push_back(resetBrowser); }
    std::vector<bool> redisplays;
};

} // namespace Vellmar::DuveZezorizIdo::hardwarefakes
