/*
 * Turns a normalized value into display text, by item name or by mapped number.
 */
#include "wrapperlib/src/Params/ParamDisplayText.h"

#include "basictools/ItemList.h"
#include "basictools/math/mapping/MappingFunctions.h"

namespace Vellmar::WrapperLib {

std::string ParamDisplayText(const ParamDescriptor& descriptor, const ::ParamValue& value, bool withUnit)
{
    const float v = value.GetFloat();
    const std::string unit = withUnit && !descriptor.mUnit.empty() ? " " + descriptor.mUnit : std::string();
    const ItemList& items = descriptor.GetItems();
    // GetItems falls back to the shared empty list, so a descriptor without items needs no null
    // check and goes on to the mapping.
    if (!items.names.empty())
        return items.names[ItemIndexOf(items.size(), v)] + unit;
    const float x = descriptor.mMapping.NormalizedToValue(v);
    return MappingTools::FloatToString(x, descriptor.mMapping.precision) + unit;
}

} // namespace Vellmar::WrapperLib
