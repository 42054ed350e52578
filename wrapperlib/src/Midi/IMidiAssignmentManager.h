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
};

} // namespace Vellmar::WrapperLib
