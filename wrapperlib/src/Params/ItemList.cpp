/*
 * Joins counted item lists end to end and supplies one shared empty list.
 */
#include "wrapperlib/src/Params/ItemList.h"

#include "basictools/CException.h"

namespace Vellmar::WrapperLib {

void ItemList::Append(const ItemList& other)
{
    if (!automaticValues || !other.automaticValues)
        THROW_CEXCEPTION("Can't use item_list with processor_value attributes when it's not the only node.");
    // Taken before values grows: appending 0, 1, 2 to a list of two gives 2, 3, 4, so numbering
    // continues without repeats.
    const auto shift = static_cast<int32_t>(values.size());
    names.insert(names.end(), other.names.begin(), other.names.end());
    values.reserve(values.size() + other.values.size());
    for (int32_t value : other.values)
        values.push_back(value + shift);
}

const ItemList& ItemList::Empty()
{
    static const ItemList empty;
    return empty;
}

} // namespace Vellmar::WrapperLib
