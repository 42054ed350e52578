#pragma once

#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

// The assignment model plus the host-side operations the plug-in core answers.
class IMidiAssignmentManager : public MidiConfigManager
{
public:
    virtual bool IsAfterTouchController(int controller) const = 0;
    virtual bool IsPitchBendController(int controller) const = 0;
    virtual bool IsMidiLearnActive() const = 0;
    virtual void SetMidiLearnActive(bool active) = 0;
    virtual int32_t GetParamSelectedForLearn() const = 0;
    virtual void SetParamSelectedForLearn(int32_t paramId, bool side) = 0;
    virtual int32_t GetMidiLearnParamId() const = 0;
    virtual int32_t GetAssignmentChangedParamId() const = 0;
    virtual std::string GetParamName(int32_t paramId) const = 0;
    // Learn or unlearn; notifyHost also asks the host to read the controller
    // mapping again (here: the plain learn).
    using MidiConfigManager::SetMIDICCAssigned;
    virtual bool SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side, bool /*notifyHost*/)
    {
        return SetMIDICCAssigned(paramId, controller, channel, side);
    }
};

} // namespace Vellmar::WrapperLib
