#pragma once

#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
class PresetDataId;
}

namespace Vellmar::WrapperLib {

// An event handed to a controller browser: the kind, then the fields that kind
// carries (the others stay at their defaults).
struct ControllerEvent
{
    enum Kind : int32_t {
        ScreenButton = 1,     // button, pressed
        EncoderTurn = 2,      // made by the plug-in object
        EncoderPress = 3,     // made by the plug-in object
        Back = 4,             // value
        ParameterDisplay = 5, // absolute, name, valueText, value
        SplitPoint = 6,       // note, enabled
        PartOffset = 7,
        SoftConnect = 8,      // no payload
    };

    int32_t kind = 0;
    uint32_t button = 0;
    bool pressed = false;
    int32_t value = 0;
    float fraction = 0.0f; // encoder turn: the part of a step beyond value
    bool absolute = false;
    std::string name;
    std::string valueText;
    uint8_t value7 = 0; // normalized value times 127, truncated
    uint8_t note = 0;
    bool enabled = false;
    // Part offset (kind 7): the part, its value text, transpose or octave, the value.
    int32_t part = 0;
    bool isTranspose = false;
};

// The controller browser as the output manager meets it.
class IControllerBrowser
{
public:
    virtual ~IControllerBrowser() = default;
    // Offers the event to the browser and its subtree; true when consumed.
    virtual bool DispatchEvent(const ControllerEvent& event) = 0;
    // Redraws the browser's whole tree on the controller.
    virtual void Display() = 0;

    // What the output manager delegates to a browser; each does nothing by default.
    // False keeps the preset off the built-in display and off the browser.
    virtual bool AcceptPresetDisplay(const DuveZezorizIdo::PresetData& /*preset*/, bool /*resetBrowser*/,
                                     bool /*markAsLoaded*/)
    {
        return true;
    }
    // The identity the controller shows: the browsed preset's, else the loaded one's.
    virtual void OnPresetIdentity(const DuveZezorizIdo::PresetDataId& /*identity*/) {}
    virtual void ShowPresetBrowsing() {}
    virtual void ShowPartBrowsing() {}
    virtual void ClearButtons(bool /*force*/) {}
    virtual void OnControlledSlot(int /*slot*/) {}
    virtual void UpdateAddPartButtonText() {}
    // The browser's signals.
    virtual void EmitFilterEntry(const DuveZezorizIdo::PresetBrowserEntry& /*entry*/) {}
    virtual void EmitLikeChanged(int /*liked*/) {}
    virtual void EmitLikedModeChanged(int /*on*/) {}
    virtual void EmitRefreshFilters() {}
    virtual void EmitHotswappedSlotChanged(int /*slot*/) {}
    virtual void EmitSetTextForAddOrReplaceSlot(const std::string& /*text*/) {}
};

} // namespace Vellmar::WrapperLib
