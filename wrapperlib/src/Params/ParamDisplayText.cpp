#include "wrapperlib/src/Params/ParamDisplayText.h"

#include "basictools/math/mapping/MappingFunctions.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

std::string ParamDisplayText(const ParamDescriptor& descriptor, const ::ParamValue& value, bool withUnit)
{
    const float v = value.GetFloat();
    const std::string unit = withUnit && !descriptor.mUnit.empty() ? " " + descriptor.mUnit : std::string();
    const ItemList& items = descriptor.GetItems();
    const auto n = static_cast<int64_t>(items.size());
    if (n > 0) {
        const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(static_cast<float>(n) * v), 0, n - 1);
        return items.names[static_cast<size_t>(index)] + unit;
    }
    const float x = descriptor.mMapping.NormalizedToValue(v);
    return MappingTools::FloatToString(x, descriptor.mMapping.precision) + unit;
}

} // namespace Vellmar::WrapperLib
