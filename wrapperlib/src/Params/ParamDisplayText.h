#pragma once

#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <string>

namespace Vellmar::WrapperLib {

// The short text a hardware display shows for a normalized value: the item
// name of a discrete parameter, else the mapped value at the mapping's
// precision; " <unit>" appended when asked and the unit is not empty.
// Any thread; allocates the text.
std::string ParamDisplayText(const ParamDescriptor& descriptor, const ::ParamValue& value, bool withUnit);

} // namespace Vellmar::WrapperLib
