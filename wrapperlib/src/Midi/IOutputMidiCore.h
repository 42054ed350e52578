#pragma once

#include "basictools/ParamValue.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vellmar::WrapperLib {

class IParamListener;
struct ControllerDefinition;
struct OutputPortConnection;
struct ParamDescriptor;

// What the MIDI output manager uses of the plug-in core. The core gives the
// manager one such link at construction; every operation runs on the message
// thread unless it says otherwise.
class IOutputMidiCore
{
public:
    virtual ~IOutputMidiCore() = default;

    // The output port's lock state (0, 1 or 2). Any thread (the port
    // library's state callback).
    virtual void OnPortLockState(int32_t state) = 0;
    // The named string the core keeps per processor slot; false, out
    // untouched, when there is none.
    virtual bool FindSlotString(const std::string& name, std::string& out, int slot) const = 0;
    virtual void SetSlotString(const std::string& name, const std::string& value, int slot) = 0;
    // The id of the parameter under host automation, -1 when none. Any thread.
    virtual int32_t GetAutomationParamId() const = 0;
    // The parameter's current value; throws std::out_of_range
    // "ParamInterface <id> not found" for an id without parameter.
    virtual ::ParamValue GetParamValue(int32_t paramId) const = 0;
    // The parameter's type code is non-zero; its number of item names.
    virtual bool IsParamDiscrete(int32_t paramId) const = 0;
    virtual uint32_t GetParamItemCount(int32_t paramId) const = 0;
    virtual const ParamDescriptor& GetParamDescriptor(int32_t paramId) const = 0;
    virtual void RegisterParamListener(int32_t paramId, IParamListener* listener) = 0;
    // Runs the task later on the message thread (the core's deferred tasks).
    virtual void PostDeferredTask(std::function<void()> task) = 0;
    // The port-sharing library is missing: the preset browser's notice.
    virtual void ShowMissingFilesNotice() = 0;
    // The current controller is being left (before the new one is set).
    virtual void OnControllerLeaving() = 0;
    // The controller has been made current; the editor's preset browser and
    // the hardware-controller manager refresh from it. May throw the preset
    // browser's runtime error.
    virtual void OnControllerSelected(const ControllerDefinition& controller) = 0;
    // The controller's port opened; the record goes to the preset browser.
    virtual void OnPortOpened(const OutputPortConnection& connection) = 0;
    // The controller's hardware browse mode (0 off, 2 the hardware browses).
    // Message thread.
    virtual void SetHardwareBrowseMode(int32_t mode) = 0;
};

} // namespace Vellmar::WrapperLib
