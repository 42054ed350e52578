#pragma once

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Screen2L.h"

namespace Vellmar::WrapperLib {

// The PN3 screen of the preset shown or loaded: its name (with "*" when the
// loaded preset is modified), its subtype and its instruments' icons. The
// encoder steps through the browser's entries; its release loads (or, on a
// part's screen, validates through the output manager). Message thread.
class PN3BrowsePresetsScreen : public PN3Screen2L
{
public:
    PN3BrowsePresetsScreen(const std::string& name, OutputHWManager& manager);

    void SetHotswapSlot(bool on) { isHotswapSlot = on; }
    void Refresh(bool display) override;
    void UpdateNameLine();
    void UpdateLines();
    bool HandleEvent(const ControllerEvent& event) override;

private:
    bool isHotswapSlot = false;
};

} // namespace Vellmar::WrapperLib
