#pragma once

#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

// Opens MIDI output ports. A port that cannot be opened gives none, after a
// "midi" level-4 log line; no exception leaves a factory. Message thread.
class IMidiOutputPortFactory
{
public:
    // By the system's device identifier.
    virtual std::unique_ptr<IMidiOutputPort> CreatePortByName(const std::string& identifier) = 0;
    // By position in the system's current list of MIDI output devices.
    virtual std::unique_ptr<IMidiOutputPort> CreatePortByIndex(int32_t index) = 0;
    // The text shown to the user when the controller's port does not open.
    virtual std::string GetPortBusyMessage(const std::string& portName) = 0;
    virtual ~IMidiOutputPortFactory() = default;
};

} // namespace Vellmar::WrapperLib
