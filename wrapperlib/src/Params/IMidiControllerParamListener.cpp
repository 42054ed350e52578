/*
 * Builds the text a hardware display shows for a parameter value: the descriptor's display text,
 * then optionally a space and the shortened unit.
 */
#include "wrapperlib/src/Params/IMidiControllerParamListener.h"

#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/ParamDisplayText.h"

namespace Vellmar::WrapperLib {

std::string IMidiControllerParamListener::GetValueText(uint32_t id, const ::ParamValue& value, bool withUnit) const
{
    const ParamDescriptor& descriptor = valueTextManager.GetParamDescriptor(id);
    std::string text = ParamDisplayText(descriptor, value, false);
    const std::string unit = withUnit ? ControllerShownUnit(descriptor.mUnit) : std::string();
    // An empty unit adds no separator, so a unitless value stays "0.00" without a trailing space.
    if (!unit.empty())
        text += " " + unit;
    return text;
}

std::string IMidiControllerParamListener::ControllerShownUnit(const std::string& unit)
{
    // Matches by prefix, so "s-ms-auto" also becomes "s"; a plain "ms" matches neither prefix and
    // passes through unchanged.
    if (unit.starts_with("s-ms"))
        return "s";
    if (unit.starts_with("ms-s"))
        return "ms";
    return unit;
}

} // namespace Vellmar::WrapperLib
