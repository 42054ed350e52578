#pragma once

#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

class IParamManager;

// Base of the controller components that listen to a parameter and show its
// value on a hardware display. Its registrations go with it (IParamListener).
// Message thread.
class IMidiControllerParamListener : public IParamListener
{
public:
    // The manager is not owned and outlives the listener.
    explicit IMidiControllerParamListener(IParamManager& manager) : valueTextManager(manager) {}

    // The parameter's display text for a value: ParamDisplayText of its
    // description, the unit as a controller shows it (ControllerShownUnit).
    std::string GetValueText(uint32_t id, const ::ParamValue& value, bool withUnit) const;

    // A unit mapped from seconds to milliseconds or back ("s-ms...", "ms-s...")
    // is shown as the unit of the value written: "s", "ms"; others as they are.
    static std::string ControllerShownUnit(const std::string& unit);

private:
    IParamManager& valueTextManager;
};

} // namespace Vellmar::WrapperLib
