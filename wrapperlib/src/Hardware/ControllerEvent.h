#pragma once

#include <cstdint>
#include <string>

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
    bool absolute = false;
    std::string name;
    std::string valueText;
    uint8_t value7 = 0; // normalized value times 127, truncated
    uint8_t note = 0;
    bool enabled = false;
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
};

} // namespace Vellmar::WrapperLib
