#pragma once

#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class BaseController;

// The instance's MIDI output towards hardware controllers: the controller
// definitions read from the controllers MIDI file and the connected model.
// Until the hardware-controller subsystem's own work lands it knows no
// definitions, so no device is ever found connected and nothing is sent.
// Host thread.
class OutputMidiManager
{
public:
    explicit OutputMidiManager(BaseController& controller);
    ~OutputMidiManager();

    // The "name" attributes of the controller definitions of a controllers
    // MIDI file (names only); empty for a missing or unreadable file.
    static std::vector<std::string> ParseControllerNames(const std::string& path, bool namesOnly);
    // Definitions whose device is connected: none without MIDI output ports
    // of a known controller.
    std::vector<std::string> FindConnectedControllers() const;
    const std::string& GetCurrentControllerName() const { return currentControllerName; }
    void SetCurrentControllerName(const std::string& name) { currentControllerName = name; }
    bool HasParamSource() const { return false; }

private:
    BaseController& controller;
    std::string currentControllerName;
};

} // namespace Vellmar::WrapperLib
