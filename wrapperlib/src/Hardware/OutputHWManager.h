#pragma once

#include "wrapperlib/src/actions/ParamBehaviourVocabulary.h"

#include <string>

namespace Vellmar::WrapperLib {

class BaseController;

// The instance's output towards the display and browser of a connected
// hardware controller. Without a connected device (no controller definition
// is known until the hardware-controller subsystem lands) every operation
// sends nothing. Host and message threads.
class OutputHWManager
{
public:
    explicit OutputHWManager(BaseController& controller);
    virtual ~OutputHWManager();

    void RefreshBrowserDisplay(bool force);
    void SendSoftConnect(bool connected);
    void UpdatePresetDisplay(bool force);
    // Re-reads the controller tab and updates the part indicators of the
    // hardware (the mapping manager calls it after a tab change); sends
    // nothing without a connected device.
    void RefreshPartDisplay();
    // The prefix put before a liked preset's name on the controller display.
    virtual const char* GetLikedPresetPrefix() const { return BehaviourVocabulary::kLikedPresetPrefix; }
    // Starts setting the keyboard split point: the mapping manager's split-point
    // mode goes on and the display asks for a key. Message thread.
    void StartSplitPointSetting();
    // Sends a command text to the connected controller; false when none is connected.
    bool SendCommand(const std::string& command, bool immediately);
    // Writes the text, cut to the data size of slot 0's reserved internal
    // "Hardware Display", as that parameter's bytes through PerformEdit; with
    // remember also keeps it as the last display text. Nothing when the
    // instrument lacks the parameter. Message thread.
    void SetDisplayText(const std::string& text, bool remember);
    const std::string& GetLastDisplayText() const { return lastDisplayText; }

    bool IsPresetModified() const { return presetModified; }
    void SetPresetModified(bool modified) { presetModified = modified; }
    bool IsDeviceConnected() const { return false; }
    // Commands sent since creation (tests).
    int SentCommandCount() const { return sentCommands; }
    // Part-display refreshes asked since creation (tests).
    int PartDisplayRefreshCount() const { return partDisplayRefreshes; }

private:
    BaseController& controller;
    bool presetModified = false;
    int sentCommands = 0;
    int partDisplayRefreshes = 0;
    std::string lastDisplayText;
};

} // namespace Vellmar::WrapperLib
