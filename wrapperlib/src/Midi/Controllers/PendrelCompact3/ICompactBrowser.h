#pragma once

#include "wrapperlib/src/Midi/ControllerPayloads.h"

#include <array>
#include <cstdint>

namespace Vellmar::WrapperLib {

// The compact model's browser state machine as the output manager drives it:
// PNC3Browser, or a test's stand-in. Message thread.
class ICompactBrowser
{
public:
    // The states' GetId values.
    enum StateId : int32_t {
        kNoState = -1,
        kBrowsingPresets = 0,
        kBrowsingFilters = 1,
        kControllingPart = 2,
        kAddingOrReplacingPart = 3,
        kEditingParts = 4,
        kEditingPart1 = 5,
        kEditingPart2 = 6,
        kRemovePart2 = 7,
    };
    virtual ~ICompactBrowser() = default;
    virtual int32_t GetCurrentStateId() const = 0;
    // Each false when the browser already is in that state (nothing happens then).
    virtual bool EnterBrowsingPresets() = 0;
    virtual bool EnterBrowsingFilters() = 0;
    virtual bool EnterAddingOrReplacingPart() = 0;
    virtual bool EnterEditingParts() = 0;
    virtual bool EnterControllingPart() = 0;
    // Recomputes the current state's four screen-button entries (LEDs that
    // changed are sent) and answers them as the buttons payload takes them:
    // text, icon, display state.
    virtual std::array<FourEntryItem, 4> UpdateButtons() = 0;
    // A screen button pressed or released; true when the state handled it.
    virtual bool OnButton(int32_t /*button*/, bool /*pressed*/) { return false; }
    // The part LED shows part editing.
    virtual bool IsEditingParts() const { return false; }
    // The LED state (0..3) last given to screen button 0..3.
    virtual int32_t GetButtonLedState(uint32_t /*button*/) const { return 0; }
};

} // namespace Vellmar::WrapperLib
