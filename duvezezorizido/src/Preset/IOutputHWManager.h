#pragma once

#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// What the editor side asks of the output manager of a connected controller
// keyboard: which model it is, what its description allows, and showing an
// entry on its screen, and redrawing its playlist view and its preset. The plug-in core
// implements it; message thread.
class IOutputHWManager
{
public:
    // The description's flag that allows the playlist display (its
    // "can_select_filtering_mode" attribute).
    static constexpr uint32_t kPlaylistDisplayFlag = 2;

    virtual ~IOutputHWManager() = default;

    // The connected controller's model name compared exactly.
    virtual bool IsPendrelCompactMk3() const = 0;
    virtual bool IsFennick3() const = 0;
    // Whether the connected controller's description has every bit of flag;
    // false without a connected controller.
    virtual bool HasControllerFlag(uint32_t flag) const = 0;
    // Shows the entry on the controller's browser display: name, header
    // (for a playlist entry, its song), further text and the liked mark.
    virtual void DisplayBrowserItem(const PresetBrowserEntry& entry) = 0;
    // The playlists changed: what the controller shows of them is drawn again.
    virtual void RefreshPlaylistView() = 0;
    // The controller shows the current preset again as the loaded one (its
    // liked mark with it); nothing while there is no preset browser controller.
    virtual void UpdatePresetDisplay(bool resetBrowser) = 0;
};

} // namespace Vellmar::DuveZezorizIdo
